// The shop's gem tab: the party's gems beside its adamantite, and the table
// of gem adjectives that scripts register.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// Bounds both the drawing loop and the scroll limit, so the last page still fills the table.
constexpr int kVisibleRows = 17;

// Null when there is no inventory; the tick and the drawing both count that as a list of size
// zero.
AmberLinkedList* GemList()
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    return inventory ? inventory->GetGemList() : nullptr;
}
} // namespace

// Empties the adjective list, so adjectives registered before this call are lost.
void AdventureMenu::InitializeGemcutterMode()
{
    mEquip.mGemcuttingAllowed = true;
    if(xGemAdjectiveList) xGemAdjectiveList->ClearList();
    if(AdventureInventory* inventory = AdventureInventory::Fetch()) inventory->BuildGemList();
    AdventureItem::InitGemcutterCosts();
}

// On success the list owns the words and frees them through DeleteThis. A rejected call, such as
// one with an empty word list, leaves them with the caller.
void AdventureMenu::RegisterGemAdjective(const char* name, AmberLinkedList* words)
{
    if(!name || !words || words->GetListSize() < 1 || !xGemAdjectiveList) return;
    xGemAdjectiveList->AddElementAsTail(name, words, &AmberLinkedList::DeleteThis);
}

void AdventureMenu::UpdateGemcutterMode()
{
    AdvMenuEquipVars& e = mEquip;
    AmberLinkedList* gems = GemList();
    const int size = gems ? gems->GetListSize() : 0;
    // Kept so the scroll code below can tell which way the cursor moved; a press that leaves it in
    // place scrolls nothing.
    const int before = e.mGemcutterCursor;
    if(Pressed("Up"))
    {
        if(e.mGemcutterCursor > 0) e.mGemcutterCursor--;
        Sound("Menu|ChangeHighlight");
    }
    else if(Pressed("Down"))
    {
        e.mGemcutterCursor++;
        // A step past the end is undone: with 5 gems, 4 becomes 5 and returns to 4.
        if(e.mGemcutterCursor >= size) e.mGemcutterCursor--;
        if(e.mGemcutterCursor < 0) e.mGemcutterCursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    // "Activate" has no upgrade to start: the tab lists and shows only.
    if(Pressed("Activate") && gems && gems->GetElementBySlot(e.mGemcutterCursor)) AdventureItem::InitGemcutterCosts();

    // The scroll follows the cursor by the shop's list rules.
    const int cursor = e.mGemcutterCursor;
    int& scroll = e.mGemcutterScroll;
    if(cursor < before && cursor - scroll <= 1)
    {
        // Keeps two rows visible above the cursor: moving from 10 to 9 with scroll 8 gives scroll
        // 7.
        scroll = cursor - 2 < 0 ? 0 : cursor - 2;
    }
    else if(cursor > before && cursor - scroll > 14)
    {
        scroll = cursor - 14;
        // With 20 gems the scroll stops at 3. With 16 gems and the cursor on 15 this limit is -1,
        // which the next line raises to 0.
        if(scroll > size - kVisibleRows) scroll = size - kVisibleRows;
        if(scroll < 0) scroll = 0;
    }
}

void AdventureMenu::RenderGemcutterMode(bool active, float brightness)
{
    (void)active;
    if(!mAssetsReady) return;
    AmberFont* header = mEquip.mAssets->Font(EQ_FONT_HEADER);
    AmberFont* mainFont = mEquip.mAssets->Font(EQ_FONT_MAIN);
    if(!mEquip.mGemcuttingAllowed)
    {
        draw::Text(header, 19.0f, 124.0f, 0, "This vendor cannot modify gems.");
        return;
    }
    // Set after the early returns, so each path that sets the mixer also reaches the clear at the
    // end.
    QuillmossColor::SetMixer(brightness, brightness, brightness, 1.0f);
    draw::Text(header, 30.0f, 124.0f, 0, "Name");
    draw::Text(header, 370.0f, 124.0f, 0, "Rank");

    AmberLinkedList* gems = GemList();
    const int size = gems ? gems->GetListSize() : 0;
    // The size test also keeps a null list from being read, since its size is zero.
    for(int r = 0; r < kVisibleRows && mEquip.mGemcutterScroll + r < size; r++)
    {
        auto* gem = static_cast<AdventureItem*>(gems->GetElementBySlot(mEquip.mGemcutterScroll + r));
        if(gem) draw::Text(mainFont, 30.0f, 168.0f + 23.0f * r, 0, gem->GetName());
    }

    draw::Text(header, 762.0f, 125.0f, 0, "Adamantite");
    static const char* const kKinds[6] = {"Powder", "Flakes", "Shards", "Pieces", "Chunks", "Ore"};
    AdventureInventory* inventory = AdventureInventory::Fetch();
    // The index picks both the label and the inventory's count, so the order of the names must
    // match the crafting slots.
    for(int k = 0; k < 6; k++)
    {
        const float y = 160.0f + 23.0f * k;
        draw::Text(mainFont, 785.0f, y, 0, kKinds[k]);
        char count[16];
        snprintf(count, sizeof(count), "%3i", inventory ? inventory->GetCraftingCount(k) : 0);
        // Subtracting the text's width aligns the counts on their right edge at 935: a width of 30
        // starts at 905.
        draw::Text(mainFont, 935.0f - draw::TextWidth(mainFont, count), y, 0, count);
    }
    draw::Text(header, 1000.0f, 125.0f, 0, "Cost");
    QuillmossColor::ClearMixer();
}
