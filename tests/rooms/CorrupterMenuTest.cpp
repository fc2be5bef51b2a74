// The corrupter menu in a room level: opening from its button (and refusing
// without its card and fonts), closing by Close alone, the tabs,
// buying perks, the summon catalogue and a summon, the minion rows and their
// orders, and the CM_ rows with their argument counts.
#include "CorrupterMenuFixture.h"
#include "LuaCallTable.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/DataList/DataList.h"

#include <cstring>
#include <string>
#include <vector>

using quilltest::StderrCapture;

namespace
{
using roomtest::CentreX;
using roomtest::CentreY;
using roomtest::kKeyCancel;
using roomtest::kOpenX;
using roomtest::kOpenY;

// Drives the corrupter menu with simulated mouse clicks and CM_ script calls, then checks the page
// shown, the perk, summon and minion rows, and the scripts that ran. BuildLevel has to come before
// a test uses mLevel or mMenu, and Open before it clicks on a page. A click runs a whole tick, so
// its effect can be checked on the next line. Perks, summon packs, MP and standing orders are
// statics that outlive a level; the fixture clears the lists and scopes the other two, so one test
// does not feed the next.
class CorrupterMenuTest : public roomtest::CorrupterMenuFixture
{
};

// ---- Opening and closing ------------------------------------------------------------------------
TEST_F(CorrupterMenuTest, TheLayoutFollowsTheTabTexts)
{
    BuildLevel();
    // The positions below hold only with the card and fonts in place; without them the rectangles
    // are parked off the canvas, as the missing-card test shows.
    ASSERT_TRUE(mMenu->HasResources());
    // Tabs 10 pixels a letter plus 16, 8 apart from x 12; Close at the right edge.
    const float lefts[] = {12, 96, 190, 274, 348};
    // Each left edge is the one before it plus that tab's width and the gap of 8: 12 + 76 + 8 =
    // 96, then 96 + 86 + 8 = 190. A changed tab text therefore moves every tab to its right.
    const float widths[] = {76, 86, 76, 66, 106};
    for(int i = 0; i < CorrupterMenu::cxTabs; i++)
    {
        EXPECT_FLOAT_EQ(mMenu->GetTab(i).mLft, lefts[i]) << i;
        EXPECT_FLOAT_EQ(mMenu->GetTab(i).GetWidth(), widths[i]) << i;
        EXPECT_FLOAT_EQ(mMenu->GetTab(i).mTop, 12.0f) << i;
    }
    // Five letters give 50, the padding adds 16 and the margin 12, so Close starts at 1288 on a
    // canvas 1366 wide.
    EXPECT_FLOAT_EQ(mMenu->GetCloseButton().mLft, 1366.0f - 50.0f - 16.0f - 12.0f);
    EXPECT_FLOAT_EQ(mMenu->GetPerkListX(), 266.0f + 240.0f);
    EXPECT_FLOAT_EQ(mMenu->GetConfirmButton().mLft, 239.05f + 12.0f);
    // The confirmation box starts at (239.05, 192) and measures 887.9 by 384. With a margin of 12
    // inside it, Cancel ends at x 1114.95 and y 564.
    EXPECT_FLOAT_EQ(mMenu->GetCancelButton().mRgt, 239.05f + 887.9f - 12.0f);
    EXPECT_FLOAT_EQ(mMenu->GetCancelButton().mBot, 192.0f + 384.0f - 12.0f);
}

TEST_F(CorrupterMenuTest, OpensOnTheStatusPageAndOnlyCloseShutsIt)
{
    BuildLevel();
    Open();
    EXPECT_TRUE(mMenu->IsStatusMode());
    // While open, the level's navigation is off.
    EXPECT_TRUE(mLevel->IsCorrupterMenuVisible());
    // Leaving the Status page first gives the checks below something to detect: a key that reset
    // the page, or a reopening that kept the old one, would show up.
    Click(mMenu->GetTab(CorrupterMenu::kSummon));
    EXPECT_TRUE(mMenu->IsSummonMode());
    // The keys take no part in the menu: it is driven by the mouse.
    for(int key : {quilltest::keys::kKeyEscape, kKeyCancel})
    {
        // Key puts the mouse at (-50, -50), away from the tabs and buttons, so whatever changed in
        // this tick would come from the key alone.
        Key(key);
        EXPECT_TRUE(mMenu->IsVisible()) << key;
        EXPECT_TRUE(mMenu->IsSummonMode()) << key;
    }
    Click(mMenu->GetCloseButton());
    EXPECT_FALSE(mMenu->IsVisible());
    // Reopening always lands on the Status page.
    Open();
    EXPECT_TRUE(mMenu->IsStatusMode());
}

TEST_F(CorrupterMenuTest, WithoutItsCardTheMenuRefusesToOpen)
{
    BuildLevel(false);
    EXPECT_FALSE(mMenu->HasResources());
    StderrCapture capture;
    // Open cannot be used here because it asserts that the menu became visible. The capture has to
    // exist before the click, since the refusal is printed during that tick.
    Click(kOpenX, kOpenY);
    EXPECT_NE(capture.Take().find("the corrupter menu is missing its card image or fonts"), std::string::npos);
    EXPECT_FALSE(mMenu->IsVisible());
    // Its rectangles stay off the canvas, so no click reaches them.
    EXPECT_FLOAT_EQ(mMenu->GetCloseButton().mLft, -100.0f);
}

TEST_F(CorrupterMenuTest, TabsSwitchPagesOnlyWhenAnotherPageIsChosen)
{
    BuildLevel();
    Open();
    // Open lands on Status, and no page in this list follows itself, so every click has to change
    // the page. Status comes fourth, which makes it a real change as well.
    const int order[] = {CorrupterMenu::kMinions, CorrupterMenu::kMagic, CorrupterMenu::kTransform,
                         CorrupterMenu::kStatus, CorrupterMenu::kSummon};
    for(int page : order)
    {
        Click(mMenu->GetTab(page));
        EXPECT_EQ(mMenu->GetPage(), page);
        // The mouse still rests on the tab after the click. Tabs are numbered like their pages, so
        // the same value serves for both checks.
        EXPECT_EQ(mMenu->GetHoveredTab(), page);
    }
    // No button is passed, so this tick only hovers. Close must be reported as hovered without
    // shutting the menu.
    Tick(CentreX(mMenu->GetCloseButton()), CentreY(mMenu->GetCloseButton()));
    EXPECT_EQ(mMenu->GetHoveredTab(), CorrupterMenu::cxCloseTab);
    EXPECT_TRUE(mMenu->IsVisible());
}

// ---- Perks ------------------------------------------------------------------------------------
TEST_F(CorrupterMenuTest, PerksAreBoughtWithMPWithinTheirLimits)
{
    BuildLevel();
    mLua.Dir().Write("Bought.lua", "giBought = (giBought or 0) + 1\n");
    // The 55 MP are spent as 20 for Claws, 15 for Wings and 20 for Claws again, ending at exactly
    // 0. Each registration leaves its perk active, so it is popped before the next one is made.
    ASSERT_TRUE(mLua.Run("giBought = 0\n"
                         "Perk_Register('Claws') Perk_SetProperty('Cost', 20) Perk_SetProperty('Max Unlocks', 2)\n"
                         "Perk_SetProperty('Unlock Script', '" +
                         mLua.Dir().File("Bought.lua") +
                         "') DL_PopActiveObject()\n"
                         "Perk_Register('Wings') Perk_SetProperty('Cost', 15) DL_PopActiveObject()\n"
                         "CM_SetProperty('MP', 55)"))
        << mLua.LastError();
    Open();
    PerkPack* claws = PerkPack::Find("Claws");
    PerkPack* wings = PerkPack::Find("Wings");

    // A right click buys at once.
    ClickPerk(0, quilltest::keys::kMouseRight);
    EXPECT_EQ(claws->GetUnlockCount(), 1);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 35);
    EXPECT_EQ(mLua.Number("giBought"), 1);

    // A left click opens the confirmation; Cancel closes it and buys nothing.
    ClickPerk(1);
    ASSERT_TRUE(mMenu->IsPerkConfirmationOpen());
    EXPECT_EQ(mMenu->GetHighlightedPerk(), 1);
    Click(mMenu->GetCancelButton());
    EXPECT_FALSE(mMenu->IsPerkConfirmationOpen());
    EXPECT_EQ(wings->GetUnlockCount(), 0);

    // Confirm buys; the perk at its maximum then refuses Confirm and takes no MP.
    ClickPerk(1);
    // Wings never had its maximum set, yet one purchase fills it. The next Confirm finds 20 MP
    // against a cost of 15, so it is the limit that refuses and not the price.
    Click(mMenu->GetConfirmButton());
    EXPECT_EQ(wings->GetUnlockCount(), 1);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    ClickPerk(1);
    Click(mMenu->GetConfirmButton());
    EXPECT_TRUE(mMenu->IsPerkConfirmationOpen());
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    Key(quilltest::keys::kKeyEscape); // a key leaves the confirmation open
    EXPECT_TRUE(mMenu->IsPerkConfirmationOpen());
    Click(mMenu->GetCancelButton()); // Cancel closes it, the menu stays
    EXPECT_FALSE(mMenu->IsPerkConfirmationOpen());
    EXPECT_TRUE(mMenu->IsVisible());

    // Exactly the remaining MP buys and leaves 0; then nothing is affordable.
    ClickPerk(0, quilltest::keys::kMouseRight);
    EXPECT_EQ(claws->GetUnlockCount(), 2);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 0);
    // Claws has reached its maximum of 2 by now. Raising it to 3 leaves the empty MP as the one
    // reason for the next refusal.
    claws->SetMaxUnlocks(3);
    ClickPerk(0, quilltest::keys::kMouseRight);
    EXPECT_EQ(claws->GetUnlockCount(), 2);
    // The unlock script ran once for each Claws purchase; Wings has no script, and the refused
    // attempts ran nothing.
    EXPECT_EQ(mLua.Number("giBought"), 2);

    // Outside the list nothing is highlighted.
    Click(mMenu->GetPerkListX() - 5.0f, mMenu->GetPerkListY() + 30.0f);
    EXPECT_EQ(mMenu->GetHighlightedPerk(), -1);
    EXPECT_FALSE(mMenu->IsPerkConfirmationOpen());
}

TEST_F(CorrupterMenuTest, LongDescriptionsKeepTheirLastLineInTheTwelfth)
{
    BuildLevel();
    std::string text;
    // The doubled backslash sends a backslash and an n to Lua, which turns them into a line break.
    // A real line break here would end the quoted Lua string too early.
    for(int i = 0; i < 30; i++) text += "word" + std::to_string(i) + "\\n";
    ASSERT_TRUE(mLua.Run("Perk_Register('Long') Perk_SetProperty('Description', '" + text + "') DL_PopActiveObject()"));
    mMenu->FillStatusDescription(PerkPack::Find("Long"));
    EXPECT_STREQ(mMenu->GetDescriptionLine(0), "word0");
    EXPECT_STREQ(mMenu->GetDescriptionLine(10), "word10");
    EXPECT_STREQ(mMenu->GetDescriptionLine(11), "word29");
}

// ---- Summons ----------------------------------------------------------------------------------
TEST_F(CorrupterMenuTest, ASummonIsConfirmedAndHandedToTheLevelsScript)
{
    BuildLevel();
    // The script joins its two arguments into one global, so a single comparison checks both their
    // values and their order.
    mLua.Dir().Write("Summon.lua", "gsSummon = LM_GetScriptArgument(0) .. '/' .. LM_GetScriptArgument(1)\n");
    ASSERT_TRUE(mLua.Run("gsSummon = 'none'\n"
                         "CM_RegisterSummonPack('Imp', 8, 4, 10, 3, 'Root/Nowhere', 'Root/Nowhere', 'A small devil.')\n"
                         "CM_RegisterSummonPack('Drake', 40, 20, 90, 4, 'Root/Nowhere', 'Root/Nowhere')\n"
                         "CM_SetProperty('Summon Script', '" +
                         mLua.Dir().File("Summon.lua") +
                         "')\n"
                         "CM_SetProperty('MP', 30)"))
        << mLua.LastError();
    ASSERT_EQ(CorrupterMenu::xSummonPackList.size(), 2u);
    EXPECT_EQ(CorrupterMenu::xSummonPackList[0]->mLines[0], "A small devil.");
    // Drake was registered without the eighth argument, the description, so its first line is
    // marked as absent.
    EXPECT_FALSE(CorrupterMenu::xSummonPackList[1]->mHasLine[0]);
    Open();
    Click(mMenu->GetTab(CorrupterMenu::kSummon));

    // Too dear: the confirmation opens without Confirm; clicking there does nothing.
    Click(100.0f, 100.0f + 32.0f + 16.0f);
    // Summon rows are 32 high and start at y 100, so 148 is the middle of row 1, Drake. It costs
    // 90 against 30 MP.
    ASSERT_TRUE(mMenu->IsSummonConfirmationOpen());
    EXPECT_FALSE(mMenu->IsSummonAffordable());
    Click(mMenu->GetConfirmButton());
    EXPECT_TRUE(mMenu->IsSummonConfirmationOpen());
    Click(mMenu->GetCancelButton());
    EXPECT_FALSE(mMenu->IsSummonConfirmationOpen());

    // Below the last row nothing opens.
    Click(100.0f, 100.0f + 32.0f * 5);
    EXPECT_FALSE(mMenu->IsSummonConfirmationOpen());

    // The imp: confirmed, the menu hides and the script gets its number and cost; MP is the script's to take.
    Click(100.0f, 116.0f);
    ASSERT_TRUE(mMenu->IsSummonAffordable());
    Click(mMenu->GetConfirmButton());
    EXPECT_FALSE(mMenu->IsVisible());
    // The fifth registration argument, 3, arrives first and the cost, 10, second. Both reach the
    // script as text with six decimals, so a script that wants whole numbers has to convert them.
    EXPECT_EQ(mLua.Text("gsSummon"), "3.000000/10.000000");
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 30);

    // A call with a single argument empties the catalogue, whatever its text says; it does not
    // register a pack of that name.
    ASSERT_TRUE(mLua.Run("CM_RegisterSummonPack('anything')"));
    EXPECT_TRUE(CorrupterMenu::xSummonPackList.empty());
}

// ---- Minions ----------------------------------------------------------------------------------
TEST_F(CorrupterMenuTest, MinionRowsCycleOrdersAndDropActorsThatAreGone)
{
    BuildLevel();
    // The lambda returns nothing because ASSERT macros need a void function. A failed assertion
    // leaves the lambda but not the test around it.
    auto spawn = [&](const std::string& name, const char* command) {
        ASSERT_TRUE(
            mLua.Run("Actor_Spawn('" + name + "') Actor_SetProperty('CurrentRoom', 'Hall') DL_PopActiveObject()"))
            << mLua.LastError();
        auto* actor = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
        ASSERT_NE(actor, nullptr);
        // The entry is registered with FreeText as its release function, so it needs a heap copy;
        // a string literal must not be freed.
        if(command) actor->GetDataList()->DefineEntry("sMonsterCommand", strdup(command), &DataList::FreeText);
    };
    spawn("Ghoul", "Standing Orders");
    spawn("Villager", "not A MONSTER");
    spawn("Bat", "Hunt");
    spawn("Cat", nullptr);
    Open();
    Click(mMenu->GetTab(CorrupterMenu::kMinions));
    // Villager is left out by its command text and Cat because it has no such entry, so Ghoul
    // takes row 0 and Bat row 1.
    ASSERT_EQ(mMenu->GetMinionList().size(), 2u);
    EXPECT_EQ(mMenu->GetMinionList()[0].mName, "Ghoul");
    EXPECT_EQ(mMenu->GetMinionList()[1].mName, "Bat");

    auto command = [](const char* name) {
        auto* actor = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name));
        return std::string(static_cast<const char*>(actor->GetDataList()->FetchDataEntry("sMonsterCommand")));
    };
    Click(300.0f, 116.0f);
    EXPECT_EQ(command("Ghoul"), "Follow");
    Click(300.0f, 148.0f);
    Click(300.0f, 148.0f);
    // Two steps from Hunt reach Standing Orders, and the next one is Follow, as Ghoul's click
    // showed. The check at the end of this test relies on that.
    EXPECT_EQ(command("Bat"), "Standing Orders");

    // The standing orders cycle; a value outside the cycle stays.
    const char* expected[] = {"Guard", "Hunt", "Destroy", "Follow"};
    for(const char* next : expected)
    {
        Click(mMenu->GetStandingOrdersButton());
        EXPECT_EQ(CorrupterMenu::xStandingOrders, next);
    }
    CorrupterMenu::xStandingOrders = "Scatter";
    Click(mMenu->GetStandingOrdersButton());
    EXPECT_EQ(CorrupterMenu::xStandingOrders, "Scatter");

    // A monster removed while listed leaves the rows at the next tick.
    EntityManager::Fetch()->RemovePointer("Ghoul");
    // The tick carries no button and points below the rows, so it refreshes the list without
    // changing an order.
    Tick(300.0f, 300.0f);
    ASSERT_EQ(mMenu->GetMinionList().size(), 1u);
    EXPECT_EQ(mMenu->GetMinionList()[0].mName, "Bat");
    // Bat has moved up from y 148 to 116. A click there has to act on the new row 0 and take Bat
    // from Standing Orders to Follow.
    Click(300.0f, 116.0f);
    EXPECT_EQ(command("Bat"), "Follow");
}

// ---- CM_ rows ---------------------------------------------------------------------------------
TEST_F(CorrupterMenuTest, PropertyRowsCheckTheirArgumentsAndTheLevel)
{
    const std::string noArgs = ": Failed, invalid argument list. No Script.\n";
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    auto unknown = [](const char* p, int n) {
        return std::string("CM_SetProperty: Failed, cannot resolve ") + p + " with " + std::to_string(n) +
               " args. No Script.\n";
    };
    // This runs before BuildLevel on purpose of the table: reading MP works without a level, while
    // setting it is refused.
    CorrupterMenu::xPlayerMP = 7;
    const std::vector<quilltest::LuaCall> noLevel = {
        {"CM_GetProperty()", "CM_GetProperty" + noArgs, 0},
        {"CM_SetProperty()", "CM_SetProperty" + noArgs, 0},
        {"CM_GetProperty('mp', 1, 2)", "", 1},
        {"CM_GetProperty('Standing Orders')", "", 1},
        {"CM_GetProperty('Gold')", "CM_GetProperty: Failed, cannot resolve Gold with 1 args. No Script.\n", 0},
        {"CM_SetProperty('MP', 3)", "CM_SetProperty" + wrongType, 0},
        {"CM_RegisterSummonPack()", "CM_RegisterSummonPack" + noArgs, 0},
        {"CM_RegisterSummonPack('Imp', 1, 2, 3, 4, 'x')", "CM_RegisterSummonPack" + noArgs, 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), noLevel);
    // The name matches in any case and the extra argument is ignored. The value is still 7, so the
    // refused attempt to set 3 changed nothing.
    ASSERT_TRUE(mLua.Run("giMP = CM_GetProperty('mp', 'extra')"));
    EXPECT_EQ(mLua.Number("giMP"), 7);
    EXPECT_TRUE(CorrupterMenu::xSummonPackList.empty());

    BuildLevel();
    const std::vector<quilltest::LuaCall> withLevel = {
        {"CM_SetProperty('MP')", unknown("MP", 1), 0},
        {"CM_SetProperty('Summon Script')", unknown("Summon Script", 1), 0},
        {"CM_SetProperty('Gold', 1)", unknown("Gold", 2), 0},
        {"CM_SetProperty('mp', 12)", "", 0},
        {"CM_SetProperty('summon script', 'S.lua')", "", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), withLevel);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 12);
    EXPECT_STREQ(mMenu->GetSummonExecScript(), "S.lua");
}
} // namespace
