// The equipment screen's gem sockets: the sockets of one worn item and the
// gems that can go into them, on three panels that slide in over a veil.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
AmberLinkedList* GemList()
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    return inventory ? inventory->GetGemList() : nullptr;
}

// Without an inventory the size is 0, so the panel's row loop draws nothing and the cursor cannot
// move down.
int GemListSize()
{
    AmberLinkedList* list = GemList();
    return list ? list->GetListSize() : 0;
}

AdventureItem* GemEntry(int index)
{
    AmberLinkedList* list = GemList();
    return list ? static_cast<AdventureItem*>(list->GetElementBySlot(index)) : nullptr;
}
} // namespace

// Opens with the cursor on the first socket. A gem cursor of -1 means a socket is being chosen; 0
// or more is an index into the gem list. The list is built here because the lower panel draws it
// even while the cursor is still on the sockets.
void AdventureMenu::ActivateSocketMode()
{
    mEquip.mSocketsOpen = true;
    mEquip.mSocketCursor = 0;
    mEquip.mGemCursor = -1;
    mEquip.mGemScroll = 0;
    if(AdventureInventory* inventory = AdventureInventory::Fetch()) inventory->BuildGemListNoEquip();
}

// Runs one of two input states, told apart by the sign of mGemCursor: choosing a socket, then
// choosing a gem for it. Placing, removing or cancelling in the gem list leads back to the
// sockets, and cancelling there closes the mode.
void AdventureMenu::UpdateSocketMode()
{
    AdvMenuEquipVars& e = mEquip;
    AdventureItem* item = GetSocketItem();
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!item || !inventory) return;

    if(e.mGemCursor < 0)
    {
        const int sockets = item->GetGemSlots();
        if(Pressed("Up"))
        {
            if(e.mSocketCursor > 0) e.mSocketCursor--;
            Sound("Menu|ChangeHighlight");
        }
        if(Pressed("Down"))
        {
            if(e.mSocketCursor < sockets - 1) e.mSocketCursor++;
            Sound("Menu|ChangeHighlight");
        }
        if(Pressed("Activate"))
        {
            // An item with no sockets leaves the cursor at 0, which is not below 0 sockets, so the
            // press is refused and the gem list is never entered.
            if(e.mSocketCursor < 0 || e.mSocketCursor >= sockets)
            {
                Sound("Menu|Failed");
            }
            else
            {
                e.mGemCursor = 0;
                e.mGemScroll = 0;
                Sound("Menu|ChangeHighlight");
            }
        }
        else if(Pressed("Cancel"))
        {
            e.mSocketsOpen = false;
            Sound("Menu|ChangeHighlight");
        }
        // Ends the tick here. Otherwise the Activate press that just set mGemCursor to 0 would
        // also be read below, where index 0 removes the socket's gem.
        return;
    }

    const int size = GemListSize();
    if(Pressed("Up") && e.mGemCursor > 0)
    {
        e.mGemCursor--;
        // Scrolls back once the cursor is above the fifth of the ten rows. With a scroll of 2,
        // moving from 6 to 5 gives a scroll of 1.
        if(e.mGemCursor < e.mGemScroll + 4 && e.mGemScroll > 0) e.mGemScroll--;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Down") && e.mGemCursor < size - 1)
    {
        e.mGemCursor++;
        // Keeps the cursor on the fifth row until the list's end is in view. With 12 gems,
        // reaching 5 scrolls to 1 and reaching 6 to 2; reaching 7 gives 3, which the next line
        // takes back to 2, the last full window.
        if(e.mGemCursor > e.mGemScroll + 4) e.mGemScroll++;
        if(e.mGemScroll > size - 10) e.mGemScroll--;
        // With fewer than ten entries size - 10 is negative, so the line above turns even a scroll
        // of 0 into -1. This restores it.
        if(e.mGemScroll < 0) e.mGemScroll = 0;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Activate"))
    {
        // Index 0 is the removal row, so it is handled by position and its entry is not looked up.
        // An empty socket yields null and nothing is registered.
        if(e.mGemCursor == 0)
        {
            if(AdventureItem* gem = item->RemoveGemFromSlot(e.mSocketCursor)) inventory->RegisterItem(gem);
        }
        else if(AdventureItem* entry = GemEntry(e.mGemCursor))
        {
            AdventureItem* old = item->PlaceGemInSlot(e.mSocketCursor, entry);
            // A refused placement leaves the inventory as it was, though the cursor still returns
            // to the sockets.
            if(!item->GemPlacementFailed())
            {
                // The placed gem leaves the list before the old one comes
                // back, so the old one can never join the placed gem's stack.
                inventory->LiberateItemP(entry);
                if(old) inventory->RegisterItem(old);
            }
        }
        e.mGemCursor = -1;
        // The inventory may have gained or lost a gem, so the list is rebuilt before it is drawn
        // or indexed again.
        inventory->BuildGemListNoEquip();
        Sound("Menu|ChangeHighlight");
    }
    else if(Pressed("Cancel"))
    {
        e.mGemCursor = -1;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::RenderSocketMode()
{
    AdvMenuEquipVars& e = mEquip;
    const float eased = EasingFunction::QuadraticInOut(static_cast<float>(e.mGemFade), 15.0f);
    // The panels' distance from their resting place: 500 at an eased value of 0, and 0 at 1. Each
    // panel is drawn between a translate and its exact opposite, so the offset does not leak into
    // the next one.
    const float slide = 500.0f * (1.0f - eased);
    AmberBitmap::DrawFullBlack(0.75f * eased);
    AdventureItem* item = GetSocketItem();
    if(!item || !mAssetsReady) return;
    const AdvMenuAssetGroup& g = *e.mAssets;
    const AdvMenuAssetGroup& inventory = mAssets[AM_ASSETS_INVENTORY];
    AmberFont* header = g.Font(EQ_FONT_HEADER);
    AmberFont* mainFont = g.Font(EQ_FONT_MAIN);
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);
    // Only ever switches the tint on, so each use needs a ClearMixer after its text, or later
    // drawing would stay red.
    auto red = [](bool on) {
        if(on) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
    };

    // Upper panel: the item's sockets.
    gfx::Translate(0.0f, -slide);
    draw::Image(g.Image(EQ_SOCKETA));
    draw::Text(header, 683.0f, 59.0f, 8, "Equipped Gems");
    draw::Image(item->GetIconImage(), 352.0f, 120.0f);
    draw::Text(mainFont, 377.0f, 121.0f, 0, item->GetName());
    AdventureItem* highlightedGem = nullptr;
    for(int j = 0; j < item->GetGemSlots(); j++)
    {
        const float y = 145.0f + 25.0f * j;
        draw::Image(g.Image(EQ_GEMSLOT), 362.0f, y);
        AdventureItem* gem = item->GetGemInSlot(j);
        if(gem) draw::Image(gem->GetIconImage(), 362.0f, y);
        if(j == e.mSocketCursor) highlightedGem = gem;
        red(j == e.mSocketCursor);
        draw::Text(mainFont, 387.0f, y + 1.0f, 0, gem ? gem->GetName() : "(Empty Slot)");
        QuillmossColor::ClearMixer();
    }
    AmberBitmap::DrawRectFill(334.0f, 298.0f, 1032.0f, 300.0f, QuillmossColor(0.6f, 0.6f, 0.6f, 1.0f));
    if(highlightedGem) RenderEquipmentDescription(highlightedGem);
    gfx::Translate(0.0f, slide);

    // Lower panel: the gems on offer.
    gfx::Translate(0.0f, slide);
    draw::Image(g.Image(EQ_SOCKETC));
    draw::Text(header, 47.0f, 439.0f, 0, "Available Gems");
    draw::Text(mainFont, 350.0f, 451.0f, 0, "Upgrades");
    // Column k pairs image 3 + k with property k read further down, so the two orders must agree.
    // The last, k = 24, draws image 27 at x 1100.
    for(int k = 0; k < 25; k++) draw::Image(inventory.Image(3 + k), 500.0f + 25.0f * k, 454.0f);
    for(int r = 1; r < 10; r += 2)
        AmberBitmap::DrawRectFill(37.0f, 483.0f + 25.0f * r, 1034.0f, 508.0f + 25.0f * r,
                                  QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f));
    for(int k = 0; k < 25; k++)
    {
        const float x = 500.0f + 25.0f * k;
        AmberBitmap::DrawRectFill(x - 5.0f, 435.0f, x - 3.0f, 751.0f, QuillmossColor(0.3f, 0.3f, 0.3f, 1.0f));
    }
    AdventureItem* candidate = nullptr;
    const int size = GemListSize();
    for(int r = 0; r < 10 && e.mGemScroll + r < size; r++)
    {
        const int index = e.mGemScroll + r;
        AdventureItem* entry = GemEntry(index);
        if(!entry) continue;
        const float y = 484.0f + 25.0f * r;
        // While a socket is being chosen the cursor is -1 and matches no row, so candidate stays
        // null and the comparison shows base values alone.
        const bool highlighted = index == e.mGemCursor;
        if(highlighted) candidate = entry;
        // The removal entry is recognised by its pointer and has no property columns. It has
        // already become the candidate by now, so the comparison can show what removal would cost.
        if(entry == AdventureInventory::xrDummyUnequipItem)
        {
            draw::Image(g.Image(EQ_SYSTEMUNEQUIP), 57.0f, y);
            red(highlighted);
            draw::Text(mainFont, 82.0f, y + 1.0f, 0, "Remove Gem");
            QuillmossColor::ClearMixer();
            continue;
        }
        draw::Image(entry->GetIconImage(), 57.0f, y);
        red(highlighted);
        draw::Text(mainFont, 82.0f, y + 1.0f, 0, entry->GetName());
        for(int k = 0; k < 25; k++)
        {
            const int value = entry->GetPropertyByInventoryHeaders(k, false);
            if(value != 0) draw::Number(small, 500.0f + 25.0f * k + 9.0f, y + 4.0f, 8, "%i", value);
        }
        // Cleared only after the numbers, so the highlighted row's values are tinted along with
        // its name.
        QuillmossColor::ClearMixer();
    }
    if(size > 10)
    {
        RenderListScrollbar(g.Image(EQ_SCROLLBARFRONT), size, e.mGemScroll);
        draw::Image(g.Image(EQ_SOCKETSCROLL));
    }
    gfx::Translate(0.0f, -slide);

    // Right panel: the comparison.
    gfx::Translate(slide, 0.0f);
    draw::Image(g.Image(EQ_SOCKETB));
    RenderGemComparison(highlightedGem, candidate);
    gfx::Translate(-slide, 0.0f);
}

// Either argument may be null: gem for an empty socket, candidate when no list row is highlighted.
// Without a candidate only the gem's nonzero properties are listed; with one, each row reads base,
// arrow, new.
void AdventureMenu::RenderGemComparison(AdventureItem* gem, AdventureItem* candidate)
{
    if(!mAssetsReady) return;
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);
    draw::Text(mEquip.mAssets->Font(EQ_FONT_HEADER), 1211.0f, 65.0f, 8, "Properties");
    draw::Text(small, 1160.0f, 105.0f, 8, "Base");
    if(candidate) draw::Text(small, 1250.0f, 105.0f, 8, "New");
    const bool unequip = candidate == AdventureInventory::xrDummyUnequipItem;
    for(int k = 0; k < 25; k++)
    {
        const float y = 130.0f + 20.0f * k;
        draw::Image(mAssets[AM_ASSETS_INVENTORY].Image(3 + k), 1107.0f, y);
        const int b = gem ? gem->GetPropertyByInventoryHeaders(k, true) : 0;
        // The removal entry counts as 0 for every property instead of being asked for values.
        const int n = candidate && !unequip ? candidate->GetPropertyByInventoryHeaders(k, true) : 0;
        if(gem && !candidate)
        {
            if(b != 0) draw::Number(small, 1160.0f, y, 8, "%i", b);
            continue;
        }
        if(!candidate) continue;
        // Hides rows that are zero on both sides. A gem with 4 against a candidate with 0 still
        // shows 4 -> 0, so a loss is visible.
        const bool shown = unequip ? (gem && b != 0) : (b != 0 || n != 0);
        if(!shown) continue;
        draw::Number(small, 1160.0f, y, 8, "%i", b);
        draw::Text(small, 1205.0f, y, 0, "->");
        CompareColourNumber(small, 1250.0f, y, b, n);
    }
}
