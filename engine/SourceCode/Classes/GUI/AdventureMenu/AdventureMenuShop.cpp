// The vendor overlay: a tab bar over a buy list, a sell list and the gem
// cutter, each purchase or sale confirmed before platina changes hands.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <utility>
#include <vector>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// The values are positions in the vendor asset group and go straight into its Image lookup, so
// their order must match the order in which that group's images are listed. A name inserted in the
// middle shifts the ones after it.
enum VendorImage
{
    VN_CONFIRMOVERLAY,
    VN_FRAMESBUY,
    VN_FRAMESSELL,
    VN_FRAMESPURIFY,
    VN_FRAMESGEMCUTTER,
    VN_GEMSLOT,
    VN_COMPARECURSOR,
    VN_SCROLLBARBACK,
    VN_SCROLLBARFRONT,
};
// Positions in the vendor group's font list, under the same ordering rule as VendorImage.
enum VendorFont
{
    VN_FONT_HEADER,
    VN_FONT_MAIN,
};

// These strings are stored as the entry names in the stock list and decide what a purchase does:
// an entry named kUnlimited stays in stock, while the other two leave it when bought. A sold item
// is filed under kSold, so the player can buy it back once.
constexpr const char* kUnlimited = "UNLIMITED";
constexpr const char* kLimited = "LIMITED";
constexpr const char* kSold = "X";

// A price as it changes hands: an item without a value ("N/A") costs and
// fetches nothing.
int PriceOf(const AdventureItem* item) { return item && item->GetValue() > 0 ? item->GetValue() : 0; }

// The sum is made in 64 bits and clamped to 0..INT32_MAX before it is stored. Holding 2147483600
// and gaining 100 gives 2147483647 instead of wrapping to a negative amount. A cost is passed as a
// negative delta.
void AddPlatina(AdventureInventory* inventory, int64_t delta)
{
    int64_t total = static_cast<int64_t>(inventory->GetPlatina()) + delta;
    if(total > INT32_MAX) total = INT32_MAX;
    inventory->SetPlatina(static_cast<int>(total < 0 ? 0 : total));
}

// Takes an entry off an owning list without deleting it.
void Release(AmberLinkedList* list, void* data)
{
    // Deallocation is off just for this one removal, because the caller still needs the item and
    // passes it on. It must be turned on again, or later removals from the list would leak their
    // entries.
    list->SetDeallocation(false);
    list->RemoveElementP(data);
    list->SetDeallocation(true);
}

// Runs the item list script with two arguments, the item's name as a string and the number 1.0.
// The number is written as a double because the arguments are variadic and are not converted. Does
// nothing without a script manager, a name or a script path.
void RunItemScriptOnce(const char* name)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !name || !AdventureLevel::xItemListPath) return;
    lua->ExecuteLuaFile(AdventureLevel::xItemListPath, 2, "S", name, "N", 1.0);
}

// The list rules shared by the vendor's lists: 17 rows shown.
void FollowCursor(int32_t& offset, int cursor, int before, int size)
{
    // The window scrolls before the cursor reaches its edge. Going up, offset 5 with the cursor
    // moving from 7 to 6 leaves one row above it, so offset becomes 4. Going down, offset 0 with
    // the cursor reaching 15 gives offset 1, unless the list has just 17 rows, where size - rows
    // holds it at 0.
    const int rows = AdvMenuItemShopVars::cxVisibleRows;
    if(cursor < before && cursor - offset <= 1)
    {
        offset = cursor - 2;
    }
    else if(cursor > before && cursor - offset > 14)
    {
        offset = cursor - 14;
        if(offset > size - rows) offset = size - rows;
    }
    // Comes last because both branches can go below zero: cursor 1 gives 1 - 2 = -1, and a list
    // shorter than the window makes size - rows negative.
    if(offset < 0) offset = 0;
}

// Activate without a question on screen: ask when the trade may go ahead.
void Ask(bool& confirming, bool allowed)
{
    confirming = allowed;
    Sound(allowed ? "Menu|Select" : "Menu|Failed");
}

// After a trade: an empty list returns to the tab bar on `tab`, otherwise a
// cursor past the last row moves to it.
void AfterTrade(AdvMenuItemShopVars& s, int size, int tab)
{
    // The cursor changes meaning here: with mSubMode 0 it selects a tab, otherwise a list row.
    // That is why the caller passes its own tab, 0 for buying and 1 for selling.
    if(size < 1)
    {
        s.mCursor = tab;
        s.mSubMode = 0;
        s.mOffset = 0;
    }
    else if(s.mCursor > size - 1)
    {
        s.mCursor = size - 1;
    }
}

// Up and Down over a list of `size` rows.
void StepCursor(int32_t& cursor, int size)
{
    // Down is handled before Up, so pressing both in the middle of the list leaves the cursor
    // where it was. With size 0 neither test lets it move past row 0.
    if(Pressed("Down") && cursor < size - 1) cursor++;
    if(Pressed("Up") && cursor > 0) cursor--;
    if(cursor < 0) cursor = 0;
}
} // namespace

// The record owns both lists and deletes them in its destructor. The stock's entries are added
// with RootObject::DeleteThis and the description lines with free, so entries need no separate
// cleanup.
AdvMenuItemShopVars::AdvMenuItemShopVars()
    : mStock(new AmberLinkedList(true)), mDescriptionLines(new AmberLinkedList(true))
{
}
AdvMenuItemShopVars::~AdvMenuItemShopVars()
{
    delete mStock;
    delete mDescriptionLines;
}

// ---- Opening and stock -----------------------------------------------------------------------------
void AdventureMenu::InitializeShopMode(const char* name, const char* stockScript, const char* closingScript)
{
    // Everything is reset before the arguments are checked, so a call with a null argument leaves
    // the shop closed and its stock empty. The reset must also come before the stock script, whose
    // registered items and permissions would otherwise be wiped.
    AdvMenuItemShopVars& s = mItemShop;
    mIsShopOpen = false;
    s.mSellAllowed = false;
    mEquip.mGemcuttingAllowed = false;
    s.mShopName.clear();
    s.mSubMode = 0;
    s.mCursor = 0;
    s.mOffset = 0;
    s.mConfirming = false;
    s.mCompareCharacter = 0;
    s.mClosingScript.clear();
    s.mStock->ClearList();
    if(!name || !stockScript || !closingScript) return;

    s.mShopName = CutToCharacters(name, 79);
    s.mClosingScript = closingScript;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(stockScript);
    // The stock was cleared above, so entries found here were added while the script ran. With no
    // stock and selling not allowed the shop stays closed; an empty stock with selling allowed
    // still opens.
    if(s.mStock->GetListSize() < 1 && !s.mSellAllowed) return;
    mIsShopOpen = true;
    // State 1 starts the opening fade. UpdateShopMenu advances it and takes no input until the
    // state is back to 0.
    s.mFadeState = 1;
    s.mFadeTimer = 0;
}

// Obtains a stock item by letting the item script add it to the party's inventory, then moving it
// from there to the stock. Whatever the script added must be taken out again, so that the party
// ends up with exactly what it held before.
void AdventureMenu::RegisterShopItem(const char* name, bool unlimited)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!name || !AdventureLevel::xItemListPath || !inventory) return;

    // The item script lands its item in the party's inventory. A stackable
    // one may join a stack the party holds: remember every stack so the
    // party's own units stay where they are.
    std::vector<std::pair<AdventureItem*, int>> stacks;
    // The sizes are recorded before the script runs, because afterwards the party's units and the
    // new ones can no longer be told apart within a stack.
    AmberLinkedList* held = inventory->GetItemList();
    for(int i = 0; i < held->GetListSize(); i++)
    {
        AdventureItem* item = static_cast<AdventureItem*>(held->GetElementBySlot(i));
        if(item) stacks.emplace_back(item, item->GetStackSize());
    }
    // The last-item and appended marks are cleared so that what is read after the script can only
    // come from this run. If the script registers nothing, the null check below leaves the stock
    // unchanged.
    inventory->ClearLastRegisteredItem();
    inventory->ClearAppendedFlag();
    inventory->SuppressNextStacking();
    RunItemScriptOnce(name);
    // Lifts the suppression again in case the script did not use it up; otherwise the party's next
    // ordinary pickup could fail to stack.
    inventory->ClearStackSuppression();

    AdventureItem* item = inventory->GetLastRegisteredItem();
    if(!item) return;
    // An appended item has its own list entry, so it can be taken out whole and ownership passes
    // to this method.
    if(inventory->WasLastItemAppended())
    {
        inventory->LiberateItemP(item);
    }
    else
    {
        int before = 0;
        for(const auto& stack : stacks)
            if(stack.first == item) before = stack.second;
        // The item joined an existing stack. If the party held 5 and the stack now has 7, added is
        // 2: the stack goes back to 5 and a clone of 2 goes to the stock. When the item was not
        // among the recorded stacks, or nothing was added, there is nothing to split off.
        const int added = item->GetStackSize() - before;
        if(before < 1 || added < 1) return;
        item->SetStackSize(before);
        AdventureItem* copy = item->Clone();
        copy->SetStackSize(added);
        item = copy;
    }
    // The new item has already left the inventory, so the count covers the party's own copies
    // alone. A unique item that is held or equipped is not offered, and since no list owns the new
    // one by now, it is deleted here.
    if(item->IsUnique() && (inventory->GetCountOf(item->GetName()) > 0 || inventory->IsItemEquipped(item->GetName())))
    {
        delete item;
        return;
    }
    mItemShop.mStock->AddElementAsTail(unlimited ? kUnlimited : kLimited, item, &RootObject::DeleteThis);
}

// Splits the text into lines and stores them in mDescriptionLines, replacing the previous ones.
// Null text, or no font to measure with, leaves the list empty.
void AdventureMenu::AssembleDescriptionLines(const char* text)
{
    AmberLinkedList* lines = mItemShop.mDescriptionLines;
    lines->ClearList();
    if(!text) return;
    // The menu's main font, as registered now (a game may register it after
    // the menu was made).
    AmberFont* font = mAssets[AM_ASSETS_CARD].Font(0);
    if(!font && DataLibrary::Fetch()) font = DataLibrary::Fetch()->GetFont("Adventure Menu Main");
    if(!font) return;
    const int length = static_cast<int>(strlen(text));
    int position = 0;
    while(position < length)
    {
        int consumed = 0;
        // SubdivideString reports through consumed how many characters it used, and the next call
        // continues from there. The returned line is handed to the list, which releases it with
        // free.
        char* line = Subdivide::SubdivideString(consumed, text + position, -1, 1229, font, 1.0f);
        if(line) lines->AddElementAsTail("X", line, &free);
        // Without progress position would stay the same and the loop would not end.
        if(consumed < 1) break;
        position += consumed;
    }
}

// Joins the stock's item names in list order with a separator after each entry, the last included,
// such as "Potion|Sword|". An entry without a name still adds its separator, so the number of bars
// equals the number of entries.
std::string AdventureMenu::AssembleInventoryString()
{
    std::string out;
    AmberLinkedList* stock = mItemShop.mStock;
    for(int i = 0; i < stock->GetListSize(); i++)
    {
        const AdventureItem* item = static_cast<AdventureItem*>(stock->GetElementBySlot(i));
        if(item && item->GetName()) out += item->GetName();
        out += "|";
    }
    return out;
}

// ---- Tick ------------------------------------------------------------------------------------------
void AdventureMenu::UpdateShopMenu()
{
    // While a fade runs it owns the tick and input is ignored. States 1 to 3 open the shop: to
    // black, black, then out of black. States 4 to 6 close it in the same way. The table gives
    // each state's length in ticks, so opening takes 16 + 31 + 16 = 63.
    AdvMenuItemShopVars& s = mItemShop;
    if(s.mFadeState != 0)
    {
        static const int kLengths[7] = {0, 16, 31, 16, 16, 31, 16};
        // A state outside the table is dropped before it is used as an index.
        if(s.mFadeState < 0 || s.mFadeState > 6)
        {
            s.mFadeState = 0;
            return;
        }
        if(++s.mFadeTimer < kLengths[s.mFadeState]) return;
        s.mFadeTimer = 0;
        if(s.mFadeState == 3)
        {
            s.mFadeState = 0;
        }
        else if(s.mFadeState == 6)
        {
            s.mFadeState = 0;
            mIsShopOpen = false;
            // The script's name is copied first, because a closing script that calls
            // InitializeShopMode clears mClosingScript while the call is still running. The shop
            // is also marked closed before the script starts.
            const std::string script = s.mClosingScript;
            if(!script.empty())
                if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
            Hide();
        }
        else
        {
            s.mFadeState++;
        }
        return;
    }

    // On the tab bar mCursor runs from 0 to 3. Activate turns it into a sub mode, tab 0 to 1, tab
    // 1 to 2 and tab 3 to 4, and sets it to 0, since from then on it counts rows.
    if(s.mSubMode == 0)
    {
        const int before = s.mCursor;
        if(Pressed("Left") && s.mCursor >= 1) s.mCursor--;
        if(Pressed("Right") && s.mCursor <= 2) s.mCursor++;
        if(s.mCursor != before)
        {
            Sound("Menu|ChangeHighlight");
            s.mOffset = 0;
            // The gem list is built on arrival at the tab and not on entering it, because
            // RenderShopMenu already draws the gemcutter dimmed while the tab is just highlighted.
            if(s.mCursor == 3)
                if(AdventureInventory* inventory = AdventureInventory::Fetch()) inventory->BuildGemList();
        }
        if(Pressed("Activate"))
        {
            switch(s.mCursor)
            {
            case 0:
                s.mSubMode = 1;
                s.mCursor = 0;
                Sound("Menu|Select");
                break;
            case 1:
                s.mSubMode = 2;
                s.mCursor = 0;
                Sound("Menu|Select");
                break;
            case 3:
                if(!mEquip.mGemcuttingAllowed)
                {
                    Sound("Menu|Failed");
                    break;
                }
                s.mSubMode = 4;
                s.mCursor = 0;
                mEquip.mGemcutterCursor = 0;
                mEquip.mGemcutterScroll = 0;
                Sound("Menu|Select");
                break;
            default: break;
            }
            // Ends the tick so that a Cancel pressed together with Activate cannot also start the
            // closing fade.
            return;
        }
        if(Pressed("Cancel"))
        {
            s.mFadeState = 4;
            s.mFadeTimer = 0;
            Sound("Menu|ChangeHighlight");
        }
        return;
    }

    // Cancel is handled here for the sub modes and backs out one step: first the question, then
    // the list. The buy and sell updates therefore look at Activate alone while a question is
    // open.
    if(Pressed("Cancel"))
    {
        if(s.mConfirming)
        {
            s.mConfirming = false;
        }
        else
        {
            // Maps a sub mode back to the tab it was entered from, so leaving the sell list (2)
            // puts the cursor on tab 1. An unexpected value falls back to the first tab.
            static const int kTabOfSubMode[5] = {0, 0, 1, 2, 3};
            s.mCursor = kTabOfSubMode[s.mSubMode >= 0 && s.mSubMode <= 4 ? s.mSubMode : 0];
            s.mSubMode = 0;
            s.mOffset = 0;
        }
        Sound("Menu|ChangeHighlight");
        return;
    }
    if(s.mSubMode == 1) UpdateShopBuy();
    if(s.mSubMode == 2) UpdateShopSell();
    if(s.mSubMode == 4) UpdateGemcutterMode();
}

void AdventureMenu::UpdateShopBuy()
{
    AdvMenuItemShopVars& s = mItemShop;
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!inventory) return;
    AmberLinkedList* stock = s.mStock;
    const int before = s.mCursor;
    AdventureItem* item = static_cast<AdventureItem*>(stock->GetElementBySlot(s.mCursor));
    if(!s.mConfirming)
    {
        StepCursor(s.mCursor, stock->GetListSize());
        // Read again because StepCursor may have moved the cursor; the price check must use the
        // row the player now sees highlighted.
        item = static_cast<AdventureItem*>(stock->GetElementBySlot(s.mCursor));
        if(Pressed("Activate")) Ask(s.mConfirming, item && PriceOf(item) <= inventory->GetPlatina());
    }
    else if(Pressed("Activate"))
    {
        if(item)
        {
            const char* entry = stock->GetNameOfElementBySlot(s.mCursor);
            // The entry's name and the price are read before the stock and the inventory change,
            // because releasing the entry removes its name from the list and the item may be
            // handed over below.
            const bool unlimited = entry && !strcmp(entry, kUnlimited);
            const int price = PriceOf(item);
            if(!unlimited) Release(stock, item);
            if(item->IsAdamantite())
            {
                inventory->RegisterAdamantite(item, !unlimited);
            }
            else if(!unlimited)
            {
                inventory->RegisterItem(item);
            }
            else
            {
                // An unlimited entry has to stay in stock, so the item itself is not handed over.
                // The item script runs again and makes the party a new one.
                inventory->ClearLastRegisteredItem();
                RunItemScriptOnce(item->GetName());
            }
            AddPlatina(inventory, -static_cast<int64_t>(price));
            Sound("Menu|BuyOrSell");
            AfterTrade(s, stock->GetListSize(), 0);
        }
        s.mConfirming = false;
    }
    if(s.mCursor != before)
    {
        Sound("Menu|ChangeHighlight");
        FollowCursor(s.mOffset, s.mCursor, before, stock->GetListSize());
    }
}

void AdventureMenu::UpdateShopSell()
{
    AdvMenuItemShopVars& s = mItemShop;
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!inventory) return;
    AmberLinkedList* list = inventory->GetItemList();
    const int before = s.mCursor;
    AdventureItem* item = static_cast<AdventureItem*>(list->GetElementBySlot(s.mCursor));
    if(!s.mConfirming)
    {
        StepCursor(s.mCursor, list->GetListSize());
        item = static_cast<AdventureItem*>(list->GetElementBySlot(s.mCursor));
        AdvCombat* combat = AdvCombat::Fetch();
        const int party = combat ? combat->GetActivePartyCount() : 0;
        // Left and Right look for the next party member who can equip the item, wrapping at both
        // ends: in a party of 4, going left from 0 gives ((0 - 1) % 4 + 4) % 4 = 3. At most party
        // - 1 members are tried, so the search stops before it returns to the starting one.
        for(int direction : {-1, 1})
        {
            if(!Pressed(direction < 0 ? "Left" : "Right") || !item || party < 1) continue;
            int candidate = s.mCompareCharacter;
            for(int step = 0; step < party - 1; step++)
            {
                candidate = ((candidate + direction) % party + party) % party;
                AdvCombatEntity* member = combat->GetActiveMemberI(candidate);
                if(!member || !item->IsEquippableBy(member->GetName())) continue;
                s.mCompareCharacter = candidate;
                Sound("Menu|ChangeHighlight");
                return;
            }
        }
        // Key items cannot be sold; asking for one plays the failure sound and opens no question.
        if(Pressed("Activate")) Ask(s.mConfirming, item && !item->IsKeyItem());
    }
    else if(Pressed("Activate"))
    {
        if(item)
        {
            // The whole stack goes over as one piece, for one price.
            const int price = PriceOf(item);
            // The item leaves the inventory before the stock takes it, so that it has one owner at
            // a time. From here on the stock deletes it.
            inventory->LiberateItemP(item);
            s.mStock->AddElementAsTail(kSold, item, &RootObject::DeleteThis);
            AddPlatina(inventory, price);
            Sound("Menu|BuyOrSell");
            AfterTrade(s, list->GetListSize(), 1);
        }
        s.mConfirming = false;
    }
    // Selling the last item moves the cursor from row 0 to tab 1 and sets mSubMode to 0. Without
    // the sub mode test that would pass for a cursor move and play the highlight sound.
    if(s.mSubMode == 2 && s.mCursor != before)
    {
        Sound("Menu|ChangeHighlight");
        FollowCursor(s.mOffset, s.mCursor, before, list->GetListSize());
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------
namespace
{
void DrawBlack(float alpha)
{
    if(alpha > 0.0f) AmberBitmap::DrawFullBlack(alpha > 1.0f ? 1.0f : alpha);
}
} // namespace

// A bar of `front` over `rows` of `size` rows from y `top`, 366 pixels tall.
void DrawListScrollbar(AmberBitmap* front, float x, float width, float top, int offset, int rows, int size)
{
    if(!front || size < 1 || front->GetHeight() < 1) return;
    // The bar covers the visible share of the list. With top 158, offset 0, 17 rows and size 34 it
    // runs from 158 to 158 + 366 * 17 / 34 = 341.
    const float y0 = top + 366.0f * offset / size;
    const float y1 = top + 366.0f * (offset + rows) / size;
    const float cap = 6.0f / front->GetHeight();
    struct Band
    {
        float mTop, mBot, mV0, mV1;
    };
    // The bar is cut into a top cap, a bottom cap and a middle. The caps keep their 6 pixels
    // whatever the bar's length, and only the middle stretches. Cap is the same 6 pixels as a
    // fraction of the texture, 0.1 for an image 60 pixels tall.
    const Band bands[3] = {
        {y0, y0 + 6.0f, 0.0f, cap}, {y1 - 6.0f, y1, 1.0f - cap, 1.0f}, {y0 + 6.0f, y1 - 6.0f, cap, 1.0f - cap}};
    for(const Band& b : bands)
        AmberBitmap::DrawTexturedQuad(front->GetGLTextureHandle(), x, b.mTop, x + width, b.mBot, 0.0f, 1.0f - b.mV0,
                                      1.0f, 1.0f - b.mV1);
}

void AdventureMenu::RenderShopMenu()
{
    if(!mAssetsReady) return;
    const AdvMenuItemShopVars& s = mItemShop;
    // A 16 tick fade is drawn with timer values up to 15, so dividing by 15 ends it at exactly 1.
    // States 1 and 6 draw just the black layer over what is already on screen, while 3 and 4 draw
    // the shop first and the black over it at the end.
    const float fade = s.mFadeTimer / 15.0f;
    if(s.mFadeState == 2 || s.mFadeState == 5)
    {
        DrawBlack(1.0f);
        return;
    }
    if(s.mFadeState == 1)
    {
        DrawBlack(fade);
        return;
    }
    if(s.mFadeState == 6)
    {
        DrawBlack(1.0f - fade);
        return;
    }

    const AdvMenuAssetGroup& g = mAssets[AM_ASSETS_VENDOR];
    AmberFont* header = g.Font(VN_FONT_HEADER);
    AmberBitmap::DrawFullColor(QuillmossColor(0.0f, 0.0f, 0.35f, 1.0f));
    static const int kTabOfSubMode[5] = {0, 0, 1, 2, 3};
    // On the tab bar the cursor is the tab; inside a list the tab has to be derived from the sub
    // mode, because the cursor is then a row.
    const int tab = s.mSubMode == 0 ? s.mCursor : kTabOfSubMode[s.mSubMode >= 0 && s.mSubMode <= 4 ? s.mSubMode : 0];
    static const int kFrames[4] = {VN_FRAMESBUY, VN_FRAMESSELL, VN_FRAMESPURIFY, VN_FRAMESGEMCUTTER};
    if(tab >= 0 && tab < 4) draw::Image(g.Image(kFrames[tab]));
    static const char* const kTabs[4] = {"Buy", "Sell", "Purify", "Gems"};
    static const float kTabX[4] = {77.0f, 205.0f, 336.0f, 465.0f};
    for(int i = 0; i < 4; i++)
    {
        if(i != tab) QuillmossColor::cxGrey.SetAsMixer();
        draw::Text(header, kTabX[i], 81.0f, 8, kTabs[i]);
        QuillmossColor::ClearMixer();
    }
    // The highlighted tab's list is previewed at half brightness, and without a lit row, until it
    // is entered.
    const bool inside = s.mSubMode != 0;
    if(tab == 0) RenderShopBuy(inside, inside ? 1.0f : 0.5f);
    if(tab == 1) RenderShopSell(inside, inside ? 1.0f : 0.5f);
    if(tab == 3) RenderGemcutterMode(inside, inside ? 1.0f : 0.5f);

    draw::Text(header, 29.0f, 19.0f, 0, s.mShopName.c_str());
    AdventureInventory* inventory = AdventureInventory::Fetch();
    draw::Number(header, 902.0f, 19.0f, 0, "Platina: %i", inventory ? inventory->GetPlatina() : 0);

    if(s.mFadeState == 3) DrawBlack(1.0f - fade);
    if(s.mFadeState == 4) DrawBlack(fade);
}

// Draws the buy or the sell list, chosen by selling, then the details of the highlighted row and,
// when one is open, the trade question. Both lists share mOffset and mCursor, which is possible
// because one of them is shown at a time.
void AdventureMenu::RenderShopList(bool selling, bool active, float brightness)
{
    const AdvMenuItemShopVars& s = mItemShop;
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(!inventory) return;
    AmberLinkedList* list = selling ? inventory->GetItemList() : s.mStock;
    const AdvMenuAssetGroup& g = mAssets[AM_ASSETS_VENDOR];
    AmberFont* equipHeader = FontOrFallback("Adventure Menu Equipment Header", g.Font(VN_FONT_HEADER));
    AmberFont* equipMain = FontOrFallback("Adventure Menu Equipment Main", g.Font(VN_FONT_MAIN));
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);

    QuillmossColor::SetMixer(brightness, brightness, brightness, 1.0f);
    draw::Text(equipHeader, 30.0f, 124.0f, 0, "Name");
    draw::Text(equipHeader, 470.0f, 124.0f, 0, selling ? "Value" : "Cost");
    draw::Text(equipHeader, 555.0f, 124.0f, 0, "Gems");
    QuillmossColor::ClearMixer();

    const int size = list->GetListSize();
    const int platina = inventory->GetPlatina();
    AdventureItem* highlighted = nullptr;
    for(int row = 0; row < AdvMenuItemShopVars::cxVisibleRows; row++)
    {
        const int index = s.mOffset + row;
        AdventureItem* item = static_cast<AdventureItem*>(list->GetElementBySlot(index));
        // The loop relies on a null element past the end of the list to stop early when fewer rows
        // exist than fit.
        if(!item) break;
        const float y = 168.0f + 23.0f * row;
        // The stripe follows the item's place in the list and not the screen row, so the stripes
        // scroll together with the items.
        if(index % 2 == 1)
            AmberBitmap::DrawRectFill(15.0f, y, 728.0f, y + 23.0f, QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f));
        draw::Image(item->GetIconImage(), 30.0f, y);
        float shade = brightness;
        // In the buy list, an item the party cannot afford is drawn at half the brightness; the
        // highlighted row stays red either way.
        if(!selling && PriceOf(item) > platina) shade *= 0.5f;
        const bool lit = active && index == s.mCursor;
        if(lit)
        {
            highlighted = item;
            QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
        }
        else
        {
            QuillmossColor::SetMixer(shade, shade, shade, 1.0f);
        }
        draw::Text(equipMain, 84.0f, y, 0, item->GetName());
        if(selling && item->IsStackable() && item->GetStackSize() >= 2)
        {
            QuillmossColor::SetMixer(0.0f, brightness, 0.0f, 1.0f);
            draw::Number(small, 84.0f + draw::TextWidth(equipMain, item->GetName()), y + 5.0f, 0, "x%i",
                         item->GetStackSize());
            // The stack count was drawn in green, so the row's own colour is put back before the
            // value is drawn.
            if(lit) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
            else QuillmossColor::SetMixer(shade, shade, shade, 1.0f);
        }
        draw::Number(equipMain, 542.0f, y, 0x20, "%i", item->GetValue());
        QuillmossColor::ClearMixer();
        for(int gem = 0; gem < item->GetGemSlots(); gem++) draw::Image(g.Image(VN_GEMSLOT), 555.0f + 23.0f * gem, y);
    }
    if(size > AdvMenuItemShopVars::cxVisibleRows)
    {
        AmberBitmap* inventoryFront = mAssets[AM_ASSETS_INVENTORY].Image(2);
        const float width = inventoryFront ? static_cast<float>(inventoryFront->GetWidth()) : 0.0f;
        DrawListScrollbar(g.Image(VN_SCROLLBARFRONT), 699.0f, width, 158.0f, s.mOffset,
                          AdvMenuItemShopVars::cxVisibleRows, size);
        draw::Image(g.Image(VN_SCROLLBARBACK));
    }
    // A row is highlighted just when the list is active and the cursor's row is in view. Without
    // one there is no item to describe or to ask about.
    if(!highlighted) return;
    RenderItemDescription(highlighted);
    RenderShopBuyProperties(highlighted, brightness);
    if(!s.mConfirming) return;

    AmberFont* header = g.Font(VN_FONT_HEADER);
    AmberFont* main = g.Font(VN_FONT_MAIN);
    AmberBitmap::DrawFullBlack(0.75f);
    draw::Image(g.Image(VN_CONFIRMOVERLAY));
    // The cut keeps the question inside the buffer: 200 bytes of name, 23 of fixed text and up to
    // 10 digits come to 233, below the 320 available.
    const std::string name = CutToCharacters(highlighted->GetName(), 200);
    const int price = PriceOf(highlighted);
    char line[320];
    snprintf(line, sizeof(line), selling ? "Sell %s for %i Platina?" : "Purchase %s for %i platina?", name.c_str(),
             price);
    // A question of 500 pixels or more is split into two lines, the name on the first and the
    // price on the second.
    if(draw::TextWidth(header, line) < 500.0f)
    {
        draw::Text(header, 683.0f, 210.0f, 8, line);
    }
    else
    {
        snprintf(line, sizeof(line), selling ? "Sell %s" : "Purchase %s", name.c_str());
        draw::Text(header, 683.0f, 210.0f, 8, line);
        draw::Number(header, 683.0f, 245.0f, 8, selling ? "for %i platina?" : "for %i Platina?", price);
    }
    draw::Text(main, 683.0f, 345.0f, 8, "Z to confirm");
    draw::Text(main, 683.0f, 365.0f, 8, "X to cancel");
}

void AdventureMenu::RenderShopBuyProperties(AdventureItem* item, float brightness)
{
    if(!item) return;
    (void)brightness;
    AmberFont* equipMain =
        FontOrFallback("Adventure Menu Equipment Main", mAssets[AM_ASSETS_VENDOR].Font(VN_FONT_MAIN));
    AmberFont* small = mAssets[AM_ASSETS_STATUS].Font(ST_FONT_SMALL);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    draw::Number(equipMain, 761.0f, 130.0f, 0, "You have: %i", inventory ? inventory->GetCountOf(item->GetName()) : 0);
    std::string type = "Type: ";
    // Appending a null pointer to a std::string is undefined, so a missing type name becomes empty
    // text.
    type += item->GetItemTypeString() ? item->GetItemTypeString() : "";
    draw::Text(equipMain, 761.0f, 150.0f, 0, type.c_str());
    // What follows applies to equipment; other items end with the count and the type.
    if(!item->IsEquipment()) return;
    draw::Text(equipMain, 761.0f, 170.0f, 0, "Usable:");
    draw::Text(small, 755.0f, 306.0f, 0, "<- -> Change Character");
    draw::Text(equipMain, 1147.0f, 123.0f, 8, "Comparison");
    draw::Image(item->GetIconImage(), 987.0f, 153.0f);
    const char* top = item->GetTopName();
    const char* bottom = item->GetBotName();
    // A two-part name takes lines at 147 and 160. A single name uses the lower one, so it keeps
    // the same distance to what is drawn below.
    if(bottom && bottom[0])
    {
        draw::Text(small, 1047.0f, 147.0f, 8, top);
        draw::Text(small, 1047.0f, 160.0f, 8, bottom);
    }
    else
    {
        draw::Text(small, 1047.0f, 160.0f, 8, top);
    }
    const AdvMenuAssetGroup& inv = mAssets[AM_ASSETS_INVENTORY];
    // One row per property, 20 pixels apart, from y 180 to 660. The icons start at image 3 of the
    // inventory group, so column 0 uses image 3 and column 24 uses image 27. A property of zero
    // shows its icon without a number.
    for(int column = 0; column < 25; column++)
    {
        const float y = 180.0f + 20.0f * column;
        draw::Image(inv.Image(3 + column), 960.0f, y);
        const int value = item->GetPropertyByInventoryHeaders(column, false);
        if(value != 0) draw::Number(small, 985.0f, y, 0, "%i", value);
    }
}
