// The pause menu's equipment screen: one party member's slots, the items that
// fit the highlighted slot and a comparison of their statistics.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <string>
#include <vector>

using namespace advmenu;
namespace draw = advcombat::draw;

// Both objects are allocated here and deleted in the destructor. LoadEquipMenu assigns into the
// existing asset group instead of replacing the pointer, so the pointer stays valid for the life
// of the struct.
AdvMenuEquipVars::AdvMenuEquipVars() : mItemList(new AmberLinkedList(false)), mAssets(new AdvMenuAssetGroup()) {}

AdvMenuEquipVars::~AdvMenuEquipVars()
{
    delete mItemList;
    delete mAssets;
}

namespace
{
// Indexed by statistic number: entry i becomes image EQ_STAT_FIRST + i and labels row i of the
// comparison. Statistics without a picture of their own here, such as 1 to 5 and 23 to 24, repeat
// the "Health" icon so that the later ones keep their index.
const char* const kEquipStatIcons[25] = {
    "Health",    "Health",     "Health", "Health",  "Health",  "Health",  "Attack",   "Initiative", "Accuracy",
    "Evade",     "Protection", "Slash",  "Strike",  "Pierce",  "Flaming", "Freezing", "Shocking",   "Crusading",
    "Obscuring", "Bleed",      "Poison", "Corrode", "Terrify", "Health",  "Health"};

// Null means there is no such member. The screen relies on this to find the end of the party and
// to leave when the shown member is gone.
AdvCombatEntity* Member(int index)
{
    AdvCombat* combat = AdvCombat::Fetch();
    return combat ? combat->GetActiveMemberI(index) : nullptr;
}

AdventureItem* ListEntry(AmberLinkedList* list, int index)
{
    return list ? static_cast<AdventureItem*>(list->GetElementBySlot(index)) : nullptr;
}

// Accepts a null member, so the render code can pass the next neighbour without checking whether
// the party has one.
void DrawPortrait(AdvCombatEntity* member, int position, bool lowRes)
{
    AmberBitmap* portrait = member ? member->GetCombatPortrait() : nullptr;
    if(!portrait) return;
    float x = 0.0f, y = 0.0f;
    member->GetUIRenderPosition(position, x, y);
    if(lowRes) portrait->DrawScaled(x, y, 4.0f, 4.0f);
    else portrait->Draw(x, y);
}

// Text in red when highlighted; the mixer is cleared afterwards.
void HighlightText(AmberFont* font, float x, float y, const char* text, bool highlighted)
{
    if(highlighted) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
    draw::Text(font, x, y, 0, text);
    QuillmossColor::ClearMixer();
}
} // namespace

namespace advmenu
{
void CompareColourNumber(AmberFont* font, float x, float y, int base, int value)
{
    if(value > base) QuillmossColor::SetMixer(0.0f, 1.0f, 0.0f, 1.0f);
    else if(value < base) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
    else QuillmossColor::cxWhite.SetAsMixer();
    draw::Number(font, x, y, 8, "%i", value);
    QuillmossColor::ClearMixer();
}

// The track is 259 pixels tall from y = 463, and the thumb covers the part of the list that ten
// rows starting at s take up. With n = 20 and s = 5 it runs from 527.75 to 657.25.
void RenderListScrollbar(AmberBitmap* front, int n, int s)
{
    // Both n and the bitmap's height are divisors below, so zero or less has to leave here.
    if(!front || n <= 0 || !front->GetGLTextureHandle() || front->GetHeight() <= 0) return;
    const float top = 463.0f + 259.0f * s / n;
    const float bottom = 463.0f + 259.0f * (s + 10) / n;
    const float left = 1034.0f;
    const float right = left + front->GetWidth();
    // The share of the bitmap's height that six pixels make up, used as a texture fraction. A
    // bitmap 24 pixels tall gives 0.25.
    const float cap = 6.0f / front->GetHeight();
    // The plan holds the texture coordinates of the bitmap's edges, and v() turns a fraction from
    // 0 at the top to 1 at the bottom into a coordinate between them.
    const AmberBitmap::QuadPlan plan = front->PlanQuad(0.0f, 0.0f, 0);
    auto v = [&](float t) { return plan.mTop + (plan.mBot - plan.mTop) * t; };
    // Each band is screen top, screen bottom, texture top and texture bottom. The two ends keep
    // their six-pixel height and the middle part stretches, so the thumb can take differing
    // lengths without distorting its ends.
    const float bands[3][4] = {{top, top + 6.0f, 0.0f, cap},
                               {bottom - 6.0f, bottom, 1.0f - cap, 1.0f},
                               {top + 6.0f, bottom - 6.0f, cap, 1.0f - cap}};
    for(const auto& band : bands)
        AmberBitmap::DrawTexturedQuad(front->GetGLTextureHandle(), left, band[0], right, band[1], plan.mLft, v(band[2]),
                                      plan.mRgt, v(band[3]));
}
} // namespace advmenu

// The images are pushed in the order of the EquipImage enumeration, because an image is later
// looked up by its position alone. An insertion in one list needs the same insertion in the other,
// before EQ_STAT_FIRST.
void AdventureMenu::LoadEquipMenu()
{
    std::vector<std::string> images;
    for(const char* name : {"Equipment/Frames", "Equipment/NamePlate", "Equipment/PortraitMaskA",
                            "Equipment/PortraitMaskB", "Equipment/PortraitMaskC", "Symbols22/SystemUnequip",
                            "Equipment/SocketA", "Equipment/SocketB", "Equipment/SocketC", "Symbols22/GemSlot",
                            "Equipment/FramesScroll", "Equipment/SocketScroll", "Inventory/ScrollbarFront"})
        images.push_back(std::string("Root/Images/AdventureUI/") + name);
    for(const char* icon : kEquipStatIcons)
        images.push_back(std::string("Root/Images/AdventureUI/StatisticIcons/") + icon);
    *mEquip.mAssets = AdvMenuAssetGroup({"Adventure Menu Equipment Header", "Adventure Menu Equipment Main"}, images);
    mEquip.mAssets->Resolve();
}

void AdventureMenu::SetToEquipMenu()
{
    // The first UpdateEquipMenu sees this flag and builds the item list for slot 0 of member 0.
    // Until then the list may still hold entries from an earlier visit.
    mEquip.mRebuildList = true;
    mEquip.mItemScroll = 0;
    mMode = AM_MODE_EQUIP;
    mScreenCursor = 0;
    mEquip.mCharacter = 0;
    mEquip.mChoosing = false;
    mEquip.mSavedSlot = 0;
}

void AdventureMenu::BuildSlotList(int character, const char* slot)
{
    // Clearing comes first, so a missing member or inventory leaves an empty list, which
    // OpenEquipItemList refuses to open.
    mEquip.mItemList->ClearList();
    AdvCombatEntity* member = Member(character);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(member && inventory) inventory->BuildEquippableList(member, slot, mEquip.mItemList);
}

// The worn item the gem sockets work on: the one in the slot whose list is
// open, so that "Socket Gems" always belongs to the slot it was listed for.
AdventureItem* AdventureMenu::GetSocketItem()
{
    AdvCombatEntity* member = Member(mEquip.mCharacter);
    if(!member) return nullptr;
    // mSavedSlot is used and not mScreenCursor, because while the item list is open the cursor
    // counts list entries and no longer slots.
    const char* slot = member->GetNameOfEquipmentSlot(mEquip.mSavedSlot);
    return slot ? member->GetEquipmentBySlot(slot) : nullptr;
}

// One tick runs in this order: sockets if open, movement, list rebuild, then "Activate" or
// "Cancel", and a second rebuild for what those changed. mScreenCursor is a slot index while
// mChoosing is false and an item list index while it is true.
void AdventureMenu::UpdateEquipMenu()
{
    AdvMenuEquipVars& e = mEquip;
    AdvCombatEntity* member = Member(e.mCharacter);
    // The member can be missing, for example with an empty party, and the code below uses the
    // pointer without further checks.
    if(!member)
    {
        SetToMainMenu();
        return;
    }
    if(e.mSocketsOpen)
    {
        // The fade climbs to 15 while the sockets are open and falls back to 0 after they close.
        // RenderEquipMenu goes on drawing the sockets until it reaches 0.
        if(e.mGemFade < 15) e.mGemFade++;
        UpdateSocketMode();
        return;
    }
    if(e.mGemFade > 0) e.mGemFade--;

    const int remembered = mScreenCursor;
    MoveEquipCursor(member);
    // A step to another member keeps the slot index; the slot list of the new
    // member may be shorter.
    member = Member(e.mCharacter);
    // The rebuild has to come before "Activate" is read. If the cursor moved and "Activate" was
    // pressed in the same tick, the list of the previous slot would otherwise open under the new
    // one.
    if(!e.mChoosing && (e.mRebuildList || mScreenCursor != remembered))
    {
        e.mRebuildList = false;
        BuildSlotList(e.mCharacter, member->GetNameOfEquipmentSlot(mScreenCursor));
    }

    if(Pressed("Activate"))
    {
        // A true result means the socket mode has just opened, so the tick ends without touching
        // the list.
        if(!e.mChoosing) OpenEquipItemList();
        else if(EquipChosenItem(member)) return;
    }
    else if(Pressed("Cancel"))
    {
        // "Cancel" goes back one level: from the item list to the slot it was opened from, or from
        // the slots to the main menu. The list is kept in the first case because it still belongs
        // to that slot.
        if(e.mChoosing)
        {
            e.mChoosing = false;
            mScreenCursor = e.mSavedSlot;
        }
        else
        {
            SetToMainMenu();
        }
        Sound("Menu|ChangeHighlight");
        // SetToMainMenu may have changed the mode, and then there is no equipment list left to
        // maintain.
        if(mMode != AM_MODE_EQUIP) return;
    }

    // Catches the rebuild requested by CloseEquipItemList during this tick. By then the cursor is
    // a slot index again, so it names the right slot.
    if(e.mRebuildList)
    {
        e.mRebuildList = false;
        BuildSlotList(e.mCharacter, member->GetNameOfEquipmentSlot(mScreenCursor));
    }
}

// Up and Down walk the slots (the item list for the slot is built again) or,
// while choosing, the item list with its scroll; Left and Right step to
// another member while not choosing.
void AdventureMenu::MoveEquipCursor(AdvCombatEntity* member)
{
    AdvMenuEquipVars& e = mEquip;
    const int slots = member->GetEquipmentSlotsTotal();
    const int listSize = e.mItemList->GetListSize();
    if(Pressed("Up"))
    {
        mScreenCursor = mScreenCursor - 1 < 0 ? 0 : mScreenCursor - 1;
        // Walking up, the scroll follows once the cursor rises above the fifth visible row: with
        // scroll 3, a step from entry 7 to 6 gives 6 < 7 and the scroll drops to 2. At scroll 0
        // the cursor alone moves.
        if(!e.mChoosing) e.mRebuildList = true;
        else if(mScreenCursor < e.mItemScroll + 4 && e.mItemScroll > 0) e.mItemScroll--;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Down"))
    {
        if(!e.mChoosing)
        {
            mScreenCursor = mScreenCursor + 1 > slots - 1 ? slots - 1 : mScreenCursor + 1;
            // A member with no slots gives slots - 1 = -1 above, and this brings the cursor back
            // to 0.
            if(mScreenCursor < 0) mScreenCursor = 0;
            e.mRebuildList = true;
        }
        else if(mScreenCursor < listSize - 1)
        {
            mScreenCursor++;
            // Walking down, the highlight stays on the fifth visible row: a step from entry 4 to 5
            // with scroll 0 gives 5 > 4, so the scroll becomes 1.
            if(mScreenCursor > e.mItemScroll + 4) e.mItemScroll++;
        }
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Left"))
    {
        if(!e.mChoosing && e.mCharacter > 0)
        {
            e.mCharacter--;
            e.mRebuildList = true;
        }
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Right"))
    {
        // Looking up the next index doubles as the range check, since null marks the end of the
        // party.
        if(!e.mChoosing && Member(e.mCharacter + 1))
        {
            e.mCharacter++;
            e.mRebuildList = true;
        }
        Sound("Menu|ChangeHighlight");
    }
}

// Activate on a slot: its item list opens, cursor at the top, unless empty.
void AdventureMenu::OpenEquipItemList()
{
    AdvMenuEquipVars& e = mEquip;
    if(e.mItemList->GetListSize() < 1)
    {
        Sound("Menu|ChangeHighlight");
        return;
    }
    e.mChoosing = true;
    // The slot has to be stored before the cursor is reset, because from here on mScreenCursor
    // indexes the item list and mSavedSlot is the sole record of the slot.
    e.mSavedSlot = mScreenCursor;
    mScreenCursor = 0;
    Sound("Menu|Select");
}

// The item list closes, the cursor back on the slot it was opened from.
void AdventureMenu::CloseEquipItemList()
{
    AdvMenuEquipVars& e = mEquip;
    e.mChoosing = false;
    mScreenCursor = e.mSavedSlot;
    // The old list no longer matches what is worn and held. It is emptied here, and the end of
    // UpdateEquipMenu fills it again in the same tick.
    e.mRebuildList = true;
    e.mItemList->ClearList();
}

// Activate in the item list: the gems entry opens the sockets of the worn
// item (true: the tick ends there), any other entry is equipped into the
// slot; the list closes.
bool AdventureMenu::EquipChosenItem(AdvCombatEntity* member)
{
    AdvMenuEquipVars& e = mEquip;
    AdventureItem* entry = ListEntry(e.mItemList, mScreenCursor);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    const char* saved = member->GetNameOfEquipmentSlot(e.mSavedSlot);
    // Without an entry, an inventory or a slot name nothing can be equipped, so the list simply
    // closes and nothing changes hands.
    if(!entry || !inventory || !saved)
    {
        CloseEquipItemList();
        return false;
    }
    // The gems entry is a shared marker object recognised by its address, so it has to be caught
    // before the code below would treat it as an item to wear.
    if(entry == AdventureInventory::xrDummyGemsItem)
    {
        AdventureItem* worn = GetSocketItem();
        if(worn && worn->GetGemSlots() > 0)
        {
            Sound("Menu|ChangeHighlight");
            ActivateSocketMode();
            return true;
        }
        Sound("Menu|Failed");
        Sound("Menu|Select");
        CloseEquipItemList();
        return false;
    }
    // Remembered before the swap, because afterwards the slot can no longer tell what it held.
    AdventureItem* before = member->GetEquipmentBySlot(saved);
    // The entry is taken out of the inventory only if the slot accepted it. A refused item stays
    // where it was.
    if(member->EquipItemToSlot(saved, entry)) inventory->LiberateItemP(entry);
    // The item handed back (or the stack that took it) gives up its gems,
    // each one a held item again. Nothing is handed back when the slot still
    // holds what it held.
    AdventureItem* returned = inventory->GetLastRegisteredItem();
    // Three things must hold: something was worn, the slot now holds something else, and the
    // inventory has a last registered item. That item was fetched before the loop, because
    // registering the gems may itself change which item counts as the last one.
    if(before && member->GetEquipmentBySlot(saved) != before && returned)
    {
        for(int socket = 0; socket < AdventureItem::cxMaxGemSlots; socket++)
            if(AdventureItem* gem = returned->RemoveGemFromSlot(socket)) inventory->RegisterItem(gem);
    }
    Sound("Menu|Select");
    CloseEquipItemList();
    return false;
}

// Draws in layers from the back: frames and masked portraits, name and totals, worn slots, the
// item list, the comparison and finally the sockets. The slot and list loops also pick out the two
// items that the comparison needs.
void AdventureMenu::RenderEquipMenu()
{
    if(!mAssetsReady) return;
    AdvMenuEquipVars& e = mEquip;
    AdvCombatEntity* member = Member(e.mCharacter);
    if(!member) return;
    const AdvMenuAssetGroup& g = *e.mAssets;
    const AdvMenuAssetGroup& status = mAssets[AM_ASSETS_STATUS];
    const AdvMenuAssetGroup& inventory = mAssets[AM_ASSETS_INVENTORY];
    AmberFont* header = g.Font(EQ_FONT_HEADER);
    AmberFont* mainFont = g.Font(EQ_FONT_MAIN);
    AmberFont* statusHeader = status.Font(ST_FONT_HEADER);
    AmberFont* equipFont = status.Font(ST_FONT_EQUIPMENT);

    draw::Image(g.Image(EQ_FRAMES));

    // The masks come before the portraits that are clipped by them. Number 20 belongs to the shown
    // member, and 21 is shared by the previous and next members, whose masks are drawn together.
    DisplayManager::ActivateMaskRender(20);
    draw::Image(g.Image(EQ_PORTRAITMASKA));
    DisplayManager::ActivateMaskRender(21);
    draw::Image(g.Image(EQ_PORTRAITMASKB));
    draw::Image(g.Image(EQ_PORTRAITMASKC));
    OptionsManager* options = OptionsManager::Fetch();
    const bool lowRes = options && options->GetOptionB("LowResAdventureMode");
    DisplayManager::ActivateStencilRender(20);
    DrawPortrait(member, 8, lowRes);
    DisplayManager::ActivateStencilRender(21);
    // Member 0 has no predecessor, so index -1 is not looked up. The next member needs no such
    // check because DrawPortrait accepts null.
    if(e.mCharacter > 0) DrawPortrait(Member(e.mCharacter - 1), 9, lowRes);
    DrawPortrait(Member(e.mCharacter + 1), 10, lowRes);
    DisplayManager::DeactivateStencilling();

    draw::Image(g.Image(EQ_NAMEPLATE));
    draw::Text(statusHeader, 684.0f, 18.0f, 8, "Equipment", 2.0f);
    draw::Image(g.Image(EQ_NAMEPLATE));
    draw::Text(statusHeader, 153.0f, 360.0f, 8, member->GetDisplayName());

    AmberBitmap::DrawRectFill(197.0f, 230.0f, 272.0f, 355.0f, QuillmossColor::cxBlack);
    for(int i = 0; i < 3; i++)
    {
        const float y = 231.0f + 20.0f * i;
        draw::Image(inventory.Image(3 + i), 198.0f, y);
        char number[16];
        snprintf(number, sizeof(number), "%i", member->GetPropertyByInventoryHeaders(i, false));
        // Subtracting the text width lines the numbers up on their right edge at x = 270: a number
        // 20 pixels wide starts at 250.
        draw::Text(mainFont, 270.0f - draw::TextWidth(mainFont, number), y - 4.0f, 0, number);
    }

    draw::Text(header, 343.0f, 100.0f, 0, "Name");
    draw::Text(header, 688.0f, 100.0f, 0, "Gems");
    AmberBitmap::DrawRectFill(334.0f, 298.0f, 1032.0f, 300.0f, QuillmossColor(0.6f, 0.6f, 0.6f, 1.0f));

    // While an item is being chosen the cursor counts list entries, so the slot that stays red has
    // to come from mSavedSlot.
    const int highlightedSlot = e.mChoosing ? e.mSavedSlot : mScreenCursor;
    AdventureItem* current = nullptr;
    for(int i = 0; i < member->GetEquipmentSlotsTotal(); i++)
    {
        const float y = 137.0f + 23.0f * i;
        const char* slot = member->GetNameOfEquipmentSlot(i);
        AdventureItem* item = slot ? member->GetEquipmentBySlot(slot) : nullptr;
        const bool highlighted = i == highlightedSlot;
        if(!item)
        {
            // An empty slot shows its own name in brackets. It then skips the rest of the loop
            // body, so current stays null when the highlighted slot is empty.
            const std::string label = std::string("(") + (slot ? slot : "") + ")";
            if(highlighted) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
            else QuillmossColor::cxGrey.SetAsMixer();
            draw::Text(equipFont, 343.0f, y + 2.0f, 0, label.c_str());
            QuillmossColor::ClearMixer();
            continue;
        }
        draw::Image(item->GetIconImage(), 343.0f, y);
        HighlightText(equipFont, 366.0f, y + 2.0f, item->GetName(), highlighted);
        for(int j = 0; j < item->GetGemSlots(); j++) draw::Image(g.Image(EQ_GEMSLOT), 688.0f + 22.0f * j, y);
        if(highlighted)
        {
            RenderEquipmentDescription(item);
            current = item;
        }
    }

    draw::Text(header, 54.0f, 449.0f, 0, "Available");
    draw::Text(header, 409.0f, 449.0f, 0, "Gems");

    // Stays null unless the player is choosing and the highlighted entry is something that can go
    // into the slot. A null candidate makes the comparison show the worn item's values alone.
    AdventureItem* candidate = nullptr;
    const int listSize = e.mItemList->GetListSize();
    for(int r = 0; r < 10 && e.mItemScroll + r < listSize; r++)
    {
        const int index = e.mItemScroll + r;
        AdventureItem* entry = ListEntry(e.mItemList, index);
        const float y = 484.0f + 25.0f * r;
        const bool highlighted = e.mChoosing && index == mScreenCursor && e.mSavedSlot >= 0 && e.mSavedSlot <= 9;
        // "Socket Gems" changes no equipment, so it is left out of the comparison. "Unequip" is
        // kept and stands for a change to nothing.
        if(highlighted && entry != AdventureInventory::xrDummyGemsItem) candidate = entry;
        // The two marker entries get fixed labels and a common icon, and continue before the item
        // drawing code asks them for a name or gem slots.
        if(entry == AdventureInventory::xrDummyUnequipItem || entry == AdventureInventory::xrDummyGemsItem)
        {
            draw::Image(g.Image(EQ_SYSTEMUNEQUIP), 54.0f, y);
            HighlightText(mainFont, 77.0f, y,
                          entry == AdventureInventory::xrDummyUnequipItem ? "Unequip" : "Socket Gems", highlighted);
            continue;
        }
        if(!entry) continue;
        draw::Image(entry->GetIconImage(), 54.0f, y);
        HighlightText(mainFont, 77.0f, y, entry->GetName(), highlighted);
        for(int j = 0; j < entry->GetGemSlots(); j++) draw::Image(g.Image(EQ_GEMSLOT), 411.0f + 22.0f * j, y);
    }

    if(listSize > 10)
    {
        // The thumb goes first and the scroll frame is drawn over it. Ten entries or fewer fit
        // without scrolling and get neither.
        RenderListScrollbar(g.Image(EQ_SCROLLBARFRONT), listSize, e.mItemScroll);
        draw::Image(g.Image(EQ_FRAMESSCROLL));
    }

    RenderEquipmentComparison(current, candidate);
    if(e.mSocketsOpen || e.mGemFade > 0) RenderSocketMode();
}

void AdventureMenu::RenderEquipmentDescription(AdventureItem* item)
{
    if(!mAssetsReady || !item || !item->GetDescription()) return;
    RenderLineBounded(353.0f, 303.0f, 669.0f, mEquip.mAssets->Font(EQ_FONT_MAIN), item->GetDescription());
}

// With a worn item and no candidate, its nonzero values are listed alone. With a candidate, each
// statistic that is nonzero on either side is shown as old, arrow, new. "Unequip" on an empty slot
// lists nothing, as there is nothing to lose.
void AdventureMenu::RenderEquipmentComparison(AdventureItem* current, AdventureItem* candidate)
{
    if(!mAssetsReady) return;
    const AdvMenuAssetGroup& g = *mEquip.mAssets;
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);
    draw::Text(g.Font(EQ_FONT_HEADER), 1211.0f, 65.0f, 8, "Properties");
    draw::Text(small, 1160.0f, 105.0f, 8, "Base");
    draw::Text(small, 1205.0f, 105.0f, 8, "Gems");
    if(candidate) draw::Text(small, 1295.0f, 105.0f, 8, "New");
    const bool unequip = candidate == AdventureInventory::xrDummyUnequipItem;
    for(int i = 0; i < 25; i++)
    {
        const float y = 130.0f + 20.0f * i;
        draw::Image(g.Image(EQ_STAT_FIRST + i), 1107.0f, y);
        const int c = current ? current->GetStatistic(i) : 0;
        // The unequip marker counts as 0 throughout, whatever statistics it carries itself, so
        // taking off an item with 5 in a statistic shows 5 -> 0 in red.
        const int n = candidate && !unequip ? candidate->GetStatistic(i) : 0;
        if(current && !candidate)
        {
            if(c != 0) draw::Number(small, 1160.0f, y, 8, "%i", c);
        }
        else if(candidate && (current || !unequip) && (c != 0 || n != 0))
        {
            draw::Number(small, 1160.0f, y, 8, "%i", c);
            draw::Text(small, 1250.0f, y, 0, "->");
            CompareColourNumber(small, 1295.0f, y, c, n);
        }
    }
}
