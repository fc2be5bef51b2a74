// The vendor overlay driven by control presses: what buying and selling do to
// the platina, the held items and the stock; the items screen's scrolling and
// the doctor bag screen's cursor.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "MenuFixture.h"
#include "TestWidgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;

// Makes the items named in gxItems and stacks the bag, as a game's item
// script does; unknown names make nothing.
constexpr const char* cxItemScript = R"(
local name = LM_GetScriptArgument(0)
local def = gxItems and gxItems[name]
if def == nil then return end
AdInv_CreateItem(name)
if def.stack then AdItem_SetProperty("Is Stackable") end
if def.value then AdItem_SetProperty("Value", def.value) end
if def.unique then AdItem_SetProperty("Is Unique", true) end
if def.key then AdItem_SetProperty("Is Key Item", true) end
if def.adamantite then AdItem_SetProperty("Is Adamantite") end
DL_PopActiveObject()
DL_PopActiveObject()
AdInv_SetProperty("Stack Items")
)";

// The item script looks its argument up here and returns before creating anything when there is no
// entry. Relic's value of -1 serves as the item without a value, which the trades below count as a
// price of 0.
constexpr const char* cxItemTable = R"(
gxItems = {
  ["Potion"] = {stack = true, value = 10},
  ["Ether"] = {stack = true, value = 25},
  ["Sword"] = {value = 100},
  ["Crown"] = {value = 40, unique = true},
  ["Letter"] = {value = 5, key = true},
  ["Relic"] = {value = -1},
  ["Adamantite Powder"] = {stack = true, value = 30, adamantite = true},
}
)";

class ItemShopTest : public menutest::MenuFixture
{
protected:
    void KeepStatics(quilltest::Managers& m) override { m.Preserve(AdventureItem::xItemUniqueIDCounter); }
    void SetUp() override
    {
        MenuFixture::SetUp();
        quilltest::Managers& m = mLua->Installed();
        mLua->Dir().Write("Items.lua", cxItemScript);
        // The script counts its runs, so a test can tell one closing from two, and nil from none.
        mLua->Dir().Write("Closed.lua", "gxClosed = (gxClosed or 0) + 1\n");
        // The list path is static and outlives the test. Its reset is registered before the path
        // is set, so it cannot be left naming a file in this test's directory.
        m.AtEnd([]() { ResetString(AdventureLevel::xItemListPath, nullptr); });
        ResetString(AdventureLevel::xItemListPath, mLua->Dir().File("Items.lua").c_str());
        Lua(cxItemTable);
    }

    AdventureInventory* Inventory() { return AdventureInventory::Fetch(); }

    void Give(const char* name, int times)
    {
        // One run makes one item. Because the script ends by stacking the bag, three Potions end
        // up as a single entry of three, while three Swords stay three entries.
        for(int i = 0; i < times; i++) AdventureInventory::RunItemScript(name);
    }

    // Opens a shop whose stock script is `stock` and waits out the opening fade.
    void OpenShop(const std::string& stock)
    {
        // The stock script is rewritten on each call, so one test can open several shops with
        // different stock.
        mLua->Dir().Write("Stock.lua", stock);
        Lua("AM_SetShopProperty('Show', 'Corner Shop', '" + mLua->Dir().File("Stock.lua") + "', '" +
            mLua->Dir().File("Closed.lua") + "')");
        // The wait ends as soon as no fade is running. The limit of 63 ticks keeps a fade that
        // never ends from hanging the test.
        for(int i = 0; i < 63 && mMenu->GetShop().mFadeState != 0; i++) Tick();
    }

    // Entries as "Name xN" in list order.
    static std::vector<std::string> Names(AmberLinkedList* list)
    {
        std::vector<std::string> out;
        for(int i = 0; i < list->GetListSize(); i++)
        {
            // The list hands out untyped pointers, so this cast is right only for lists that hold
            // AdventureItem entries, such as the bag and the shop's stock.
            auto* item = static_cast<AdventureItem*>(list->GetElementBySlot(i));
            out.push_back(std::string(item->GetName()) + " x" + std::to_string(item->GetStackSize()));
        }
        return out;
    }
    std::vector<std::string> Held() { return Names(Inventory()->GetItemList()); }
    std::vector<std::string> Stock() { return Names(mMenu->GetShopStock()); }
};

using Strings = std::vector<std::string>;

Strings Split(const std::string& words)
{
    Strings out;
    size_t start = 0;
    while(start < words.size())
    {
        size_t end = words.find(' ', start);
        // The last word has no space after it. Its end is set to the end of the text, and start
        // then moves past that, which ends the loop.
        if(end == std::string::npos) end = words.size();
        // Empty pieces are skipped, so an empty text gives no words and doubled or trailing spaces
        // add none.
        if(end > start) out.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    return out;
}
// Each inner vector is one tick's presses. {A, A} is two presses on two ticks, while {kLeft,
// kCancel} would be two keys on the same tick.
const std::vector<int> A = {kActivate};
const std::vector<int> D = {kDown};
const std::vector<int> R = {kRight};

TEST_F(ItemShopTest, BuyingAndSellingMoveThePlatinaAndTheItems)
{
    struct Case
    {
        const char* what;
        const char* held; // items the party holds first, one per run of the item script
        int platina;
        const char* stock; // the stock script's body
        // These run once the opening fade is over, starting on the Buy tab. An empty list
        // therefore checks the stock just as the script left it.
        std::vector<std::vector<int>> ticks;
        int platinaAfter;
        Strings heldAfter;
        Strings stockAfter;
        // 0 is the row of tabs, 1 the buying list and 2 the selling list.
        int subModeAfter;
    };
    // In {A, A, A} the presses enter the list, ask about the row and confirm. Five presses on the
    // unlimited Potion ask and confirm twice: 25 - 2 * 10 = 5. Selling begins with R to reach the
    // Sell tab. The five Potions bring 10 in all, not 50, and the buyback takes the same 10 for
    // the whole stack, ending at 0. A list emptied by the last trade falls back to the tabs, hence
    // a sub mode of 0 there and 1 or 2 where something remains.
    const std::vector<Case> cases = {
        {"an exact price leaves nothing; the last limited piece returns to the tabs",
         "",
         100,
         "AM_SetShopProperty('Add Item', 'Sword')",
         {A, A, A},
         0,
         {"Sword x1"},
         {},
         0},
        {"an unlimited item stays in the stock and stacks in the bag",
         "",
         25,
         "AM_SetShopProperty('Add Item', 'Potion', true)",
         {A, A, A, A, A},
         5,
         {"Potion x2"},
         {"Potion x1"},
         1},
        {"an unaffordable item asks nothing and costs nothing",
         "",
         20,
         "AM_SetShopProperty('Add Item', 'Ether')",
         {A, A, A},
         20,
         {},
         {"Ether x1"},
         1},
        {"the second row is bought",
         "",
         200,
         "AM_SetShopProperty('Add Item', 'Potion')\nAM_SetShopProperty('Add Item', 'Sword')",
         {A, D, A, A},
         100,
         {"Sword x1"},
         {"Potion x1"},
         1},
        {"a stack of five sells for one price, whole",
         "Potion Potion Potion Potion Potion",
         0,
         "AM_SetShopProperty('Set Sell Flag', true)",
         {R, A, A, A},
         10,
         {},
         {"Potion x5"},
         0},
        {"a sold stack is bought back whole",
         "Potion Potion Potion",
         0,
         "AM_SetShopProperty('Set Sell Flag', true)",
         {R, A, A, A, {kLeft}, A, A, A},
         0,
         {"Potion x3"},
         {},
         0},
        {"a key item is not sold",
         "Letter",
         0,
         "AM_SetShopProperty('Set Sell Flag', true)",
         {R, A, A, A},
         0,
         {"Letter x1"},
         {},
         2},
        {"a unique item the party holds is not offered",
         "Crown",
         0,
         "AM_SetShopProperty('Add Item', 'Crown')\nAM_SetShopProperty('Add Item', 'Potion')",
         {},
         0,
         {"Crown x1"},
         {"Potion x1"},
         0},
        {"stocking a stackable item leaves the party's stack alone",
         "Potion Potion Potion",
         0,
         "AM_SetShopProperty('Add Item', 'Potion')",
         {},
         0,
         {"Potion x3"},
         {"Potion x1"},
         0},
        {"an item without a value costs nothing",
         "",
         7,
         "AM_SetShopProperty('Add Item', 'Relic')",
         {A, A, A},
         7,
         {"Relic x1"},
         {},
         0},
        {"an item without a value sells for nothing",
         "Relic",
         7,
         "AM_SetShopProperty('Set Sell Flag', true)",
         {R, A, A, A},
         7,
         {},
         {"Relic x1"},
         0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one inventory, so the bag is emptied and the platina set anew before
        // each of them.
        Inventory()->Clear();
        Inventory()->SetPlatina(c.platina);
        // The bag must be filled before the shop opens, because stocking looks at it: a unique
        // item that the party already holds is left out of the stock.
        for(const std::string& name : Split(c.held)) Give(name.c_str(), 1);
        OpenShop(c.stock);
        ASSERT_TRUE(mMenu->IsShopOpen());
        Ticks(c.ticks);
        EXPECT_EQ(Inventory()->GetPlatina(), c.platinaAfter);
        EXPECT_EQ(Held(), c.heldAfter);
        EXPECT_EQ(Stock(), c.stockAfter);
        EXPECT_EQ(mMenu->GetShop().mSubMode, c.subModeAfter);
        // By the end each question has been answered or was never asked, as with the Ether that
        // costs 25 when the party has 20.
        EXPECT_FALSE(mMenu->GetShop().mConfirming);
    }
}

TEST_F(ItemShopTest, AdamantiteCountsInsteadOfJoiningTheBag)
{
    Inventory()->SetPlatina(100);
    OpenShop("AM_SetShopProperty('Add Item', 'Adamantite Powder', true)\n"
             "AM_SetShopProperty('Add Item', 'Adamantite Powder')");
    // The unlimited and the limited piece remain separate rows, although the item is stackable.
    ASSERT_EQ(Stock(), (Strings{"Adamantite Powder x1", "Adamantite Powder x1"}));
    Ticks({A, A, A});
    EXPECT_EQ(Inventory()->GetCraftingCount(0), 1);
    EXPECT_EQ(Stock().size(), 2u) << "the unlimited piece stays";
    // The first purchase left the cursor inside the list, so one Down reaches the limited piece
    // and two presses buy it. That row then disappears.
    Ticks({D, A, A});
    EXPECT_EQ(Inventory()->GetCraftingCount(0), 2);
    EXPECT_EQ(Stock(), (Strings{"Adamantite Powder x1"}));
    EXPECT_EQ(Held(), Strings{});
    // Two pieces at 30 each: 100 - 60 = 40.
    EXPECT_EQ(Inventory()->GetPlatina(), 40);
}

TEST_F(ItemShopTest, OpeningTabsCancelAndTheClosingScript)
{
    OpenShop("");
    EXPECT_FALSE(mMenu->IsShopOpen()) << "no stock and no selling: no shop";

    OpenShop("AM_SetShopProperty('Set Sell Flag', true)\nAM_SetShopProperty('Add Item', 'Potion')\n"
             "AM_SetShopProperty('Add Item', 'Sword', 1)");
    ASSERT_TRUE(mMenu->IsShopOpen());
    EXPECT_EQ(mMenu->GetShop().mShopName, "Corner Shop");
    // Each stock entry is written as its name followed by a bar, the last one included.
    ASSERT_TRUE(mLua->Run("assert(AM_GetShopInventory() == 'Potion|Sword|')")) << mLua->LastError();

    // Tabs: Left stops at Buy, Right at Gems; Purify does nothing and Gems
    // refuses without gemcutting.
    Ticks({{kLeft}, R, R, A});
    EXPECT_EQ(mMenu->GetShop().mCursor, 2);
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);
    // The first Right reaches tab 3 and the second has nowhere to go.
    Ticks({R, R, A});
    EXPECT_EQ(mMenu->GetShop().mCursor, 3);
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);

    // Inside a list, Cancel first drops the question, then leaves to the tab.
    Ticks({{kLeft}, {kLeft}, A});
    ASSERT_EQ(mMenu->GetShop().mSubMode, 2);
    // The Potion costs 10, and without the money the question needed below would not be asked.
    Inventory()->SetPlatina(500);
    // Cancel leaves the selling list for its tab, the first Left reaches Buy and the second stays
    // there. The two Activates then enter the list and ask about the Potion.
    Ticks({{kCancel}, {kLeft}, {kLeft}, A, A});
    ASSERT_TRUE(mMenu->GetShop().mConfirming);
    Tick({kCancel});
    EXPECT_FALSE(mMenu->GetShop().mConfirming);
    EXPECT_EQ(mMenu->GetShop().mSubMode, 1);
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);
    EXPECT_EQ(mMenu->GetShop().mCursor, 0);

    // Cancel on the tabs fades out, runs the closing script once and hides.
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetShop().mFadeState, 4);
    // Activate is pressed on each of these 62 ticks to show that a closing shop takes no input.
    // The shop is still open after them and closes on the following tick.
    for(int i = 0; i < 62; i++) Tick({kActivate});
    EXPECT_TRUE(mMenu->IsShopOpen());
    EXPECT_EQ(Inventory()->GetPlatina(), 500) << "nothing is bought during a fade";
    Tick();
    EXPECT_FALSE(mMenu->IsShopOpen());
    EXPECT_FALSE(mMenu->IsVisible());
    // Further ticks would show a closing script that ran again. The count of 1 also shows that the
    // shop refused at the start of this test ran none.
    for(int i = 0; i < 5; i++) Tick();
    ASSERT_TRUE(mLua->Run("assert(gxClosed == 1, tostring(gxClosed))")) << mLua->LastError();
}

TEST_F(ItemShopTest, TheItemsScreenScrollsOnlyPastSixteenRows)
{
    struct Case
    {
        const char* what;
        int items;
        std::vector<std::vector<int>> ticks;
        int cursor;
        int offset;
    };
    // Right and Left move ten rows and stop at the ends: from 35 of 40, Right lands on 39, not 45.
    // The window holds sixteen rows, so the last offset is 40 - 16 = 24. In the fourth case the
    // cursor goes to 30, then 20, then 10, and the offset of 8 leaves it two rows below the top of
    // the window.
    const std::vector<Case> cases = {
        {"sixteen rows never scroll", 16, {R, R, D, D}, 15, 0},
        {"right from 35 of 40 lands on the last", 40, {R, R, R, D, D, D, D, D, R}, 39, 24},
        {"left from 4 lands on the first", 40, {D, D, D, D, {kLeft}}, 0, 0},
        {"moving up near the top pulls the list back", 40, {R, R, R, {kLeft}, {kLeft}}, 10, 8},
        {"an empty list keeps the cursor at 0", 0, {D, R, {kUp}, {kLeft}}, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Inventory()->Clear();
        // Swords do not stack: one row each.
        Give("Sword", c.items);
        mMenu->Show();
        Tick();
        mMenu->SetToItemsMenu();
        Ticks(c.ticks);
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_ITEMS);
        EXPECT_EQ(mMenu->GetScreenCursor(), c.cursor);
        EXPECT_EQ(mMenu->GetItemsOffset(), c.offset);
        Tick({kActivate});
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_ITEMS) << "Activate does nothing here";
        // Leaving resets the scroll offset as well, so a long list scrolled in one case does not
        // affect the next.
        Tick({kCancel});
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
        EXPECT_EQ(mMenu->GetItemsOffset(), 0);
    }
}

TEST_F(ItemShopTest, TheDoctorBagCursorWalksTheParty)
{
    // Cursor 0 is the heal all entry, so the member in party slot i is at cursor i + 1, and 3 is
    // the last valid position.
    for(int i = 0; i < 3; i++)
    {
        const std::string name = "Member" + std::to_string(i);
        Lua("AdvCombat_SetProperty(\"Register Party Member\", \"" + name +
            "\")\n"
            "AdvCombat_SetProperty(\"Party Slot\", " +
            std::to_string(i) + ", \"" + name + "\")\n");
    }
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> ticks;
        int cursor;
        AdvMenuMode mode;
    };
    // A pair such as {kLeft, kCancel} is pressed on one tick. Left on member 1 cannot move the
    // cursor, yet it still uses up the tick, so Cancel goes unread and the mode stays. The last
    // case shows that returning to the ring leaves the screen cursor where it was.
    const std::vector<Case> cases = {
        {"down from heal all picks member 1", {D}, 1, AM_MODE_DOCTOR},
        {"right from heal all picks member 1", {R}, 1, AM_MODE_DOCTOR},
        {"up from member 3 returns to heal all", {R, R, R, {kUp}}, 0, AM_MODE_DOCTOR},
        {"right stops at the last member", {R, R, R, R}, 3, AM_MODE_DOCTOR},
        {"left never reaches heal all", {R, R, {kLeft}, {kLeft}}, 1, AM_MODE_DOCTOR},
        {"left on member 1 swallows a cancel", {D, {kLeft, kCancel}}, 1, AM_MODE_DOCTOR},
        {"right on the last swallows a cancel", {R, R, R, {kRight, kCancel}}, 3, AM_MODE_DOCTOR},
        {"up and down together do nothing", {D, {kUp, kDown}}, 1, AM_MODE_DOCTOR},
        {"cancel returns to the ring", {D, {kCancel}}, 1, AM_MODE_BASE},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mMenu->Show();
        Tick();
        // Most cases end with this screen still open and the cursor on a member. Entering it again
        // starts from heal all, which the first press of each case relies on.
        mMenu->SetToHealMode();
        Ticks(c.ticks);
        EXPECT_EQ(mMenu->GetScreenCursor(), c.cursor);
        EXPECT_EQ(mMenu->GetMode(), c.mode);
    }
}
} // namespace

namespace
{
// The sample meadow's stall, with the sample's own item and stock scripts.
TEST_F(ItemShopTest, TheSampleStallSellsAndBuys)
{
    const std::string folder = std::string(QUILL_SAMPLE_DIR) + "/Data/Adventure/ItemShop/";
    // This replaces the path set in SetUp(), whose reset at the end covers this one as well.
    ResetString(AdventureLevel::xItemListPath, (folder + "Items.lua").c_str());
    // The order matters for the selling below: the map becomes the first row and the Potions the
    // second.
    Give("Meadow Map", 1);
    Give("Potion", 2);
    Inventory()->SetPlatina(60);
    Lua("AM_SetShopProperty('Show', 'Meadow Stall', '" + folder + "Stock.lua', '" + folder + "Closed.lua')");
    for(int i = 0; i < 63; i++) Tick();
    ASSERT_TRUE(mMenu->IsShopOpen());
    EXPECT_TRUE(mMenu->GetShop().mSellAllowed);
    EXPECT_EQ(mMenu->AssembleInventoryString(), "Potion|Ether|Iron Sword|Leather Vest|Moss Gem|");
    EXPECT_EQ(Held(), (Strings{"Meadow Map x1", "Potion x2"})) << "stocking takes nothing from the bag";

    // The presses enter the list, go down to the third row, the Iron Sword, then ask and confirm.
    // It takes all 60 platina.
    Ticks({A, D, D, A, A});
    EXPECT_EQ(Inventory()->GetPlatina(), 0);
    // Cancel returns to the tabs, R goes to Sell and A enters the list. The last two presses fall
    // on the map and sell nothing.
    Ticks({{kCancel}, R, A, A, A});
    EXPECT_EQ(Held(), (Strings{"Meadow Map x1", "Potion x2", "Iron Sword x1"})) << "the map is a key item";
    // Down reaches the stack of two Potions, which sells whole for 10.
    Ticks({D, A, A});
    EXPECT_EQ(Inventory()->GetPlatina(), 10);
    EXPECT_EQ(Held(), (Strings{"Meadow Map x1", "Iron Sword x1"}));
    // The bought sword is gone from the stock. The sold Potions are added at the end as a row of
    // their own, not joined to the stall's Potion.
    EXPECT_EQ(mMenu->AssembleInventoryString(), "Potion|Ether|Leather Vest|Moss Gem|Potion|");
}
} // namespace

// The shop stands over the ring: the ring and the skills screen keep their
// fades and the menu its open fade, but a press reaches the shop alone (the
// ring under it would otherwise move, open a screen or hide the menu on the
// same press).
TEST_F(ItemShopTest, UnderTheShopTheRingFadesButTakesNoPress)
{
    OpenShop("AM_SetShopProperty('Add Item', 'Potion')");
    ASSERT_TRUE(mMenu->IsShopOpen());
    // The extra ticks make sure that both fades have had time to reach 15, however many the
    // opening took.
    for(int i = 0; i < 15; i++) Tick();
    EXPECT_EQ(mMenu->GetOpenFade(), 15);
    EXPECT_EQ(mMenu->GetRing().mFade, 15);

    Ticks({{kUp}, {kLeft}, R, D});
    EXPECT_EQ(mMenu->GetRing().mCursor, 0) << "the ring's cursor stays put";
    // Right has moved the shop's own cursor away from Buy. Three Lefts bring it back there, so
    // that the next Activate opens the buying list.
    Ticks({{kLeft}, {kLeft}, {kLeft}});
    Tick({kActivate});
    EXPECT_EQ(mMenu->GetShop().mSubMode, 1) << "the shop took the press";
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "the ring opened no screen";
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetShop().mSubMode, 0);
    EXPECT_TRUE(mMenu->IsVisible()) << "Cancel left the list, it did not hide the menu";
    EXPECT_TRUE(mMenu->IsShopOpen());
}

// The vendor's description lines: the text split to its width in the menu's
// main font, every word kept, in order.
TEST_F(ItemShopTest, DescriptionLinesSplitToTheVendorWidth)
{
    DataLibrary::Fetch()->AddPath("Root/Images/GUI/System/");
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/GUI/System/ShopTestSheet", 256, 64);
    // The font is registered under the alias "Adventure Menu Main" so that the menu's lookup of
    // its main font finds this one.
    AmberFont* font =
        quilltest::RegisterFixedWidthFont(mLua->Dir(), sheet, "Shop Test Font", 10, {"Adventure Menu Main"});
    ASSERT_NE(font, nullptr);
    std::string text;
    // The text is 409 characters: ten words of five, fifty of six and 59 spaces. The numbered
    // words make a lost or misplaced one visible.
    for(int i = 0; i < 60; i++) text += (i ? " " : "") + std::string("word") + std::to_string(i);
    mMenu->AssembleDescriptionLines(text.c_str());
    AmberLinkedList* lines = mMenu->GetShopDescriptionLines();
    ASSERT_GE(lines->GetListSize(), 2) << "a text wider than 1229 pixels takes more than one line";
    std::string joined;
    for(int i = 0; i < lines->GetListSize(); i++)
    {
        const char* line = static_cast<const char*>(lines->GetElementBySlot(i));
        ASSERT_NE(line, nullptr);
        // The limit allows one pixel more than the width of 1229.
        EXPECT_LE(font->GetTextWidth(line), 1230) << line;
        // Lines are joined with a space. Should a line keep its own space at the break, Split()
        // skips the empty piece, so the word count still holds.
        joined += std::string(joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(Split(joined).size(), 60u) << joined;
    EXPECT_EQ(Split(joined).front(), "word0");
    EXPECT_EQ(Split(joined).back(), "word59");

    mMenu->AssembleDescriptionLines("Short.");
    // The pointer fetched earlier is still used here: the menu refills the same list and does not
    // replace it.
    ASSERT_EQ(lines->GetListSize(), 1) << "the old lines are emptied first";
    EXPECT_STREQ(static_cast<const char*>(lines->GetElementBySlot(0)), "Short.");
    // A null text empties the lines and adds none.
    mMenu->AssembleDescriptionLines(nullptr);
    EXPECT_EQ(lines->GetListSize(), 0);
}
