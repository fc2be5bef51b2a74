// The battle screen's numbers and timing without a display: where the
// layout puts the turn icons, boxes, panels and highlights; the 15-tick
// introduction and where it places the combatants; the inspector's cursors
// driven by control presses; the interface lookup naming what is missing.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Global/Global.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace advcombat::layout;

// ---- Layout ----------------------------------------------------------------------------------
TEST(ScreenLayout, TheActingCombatantsIconStandsAt1284OnceTheStripHasItsLength)
{
    for(int n = 1; n <= 5; n++)
    {
        // The full strip length grows by 48 per combatant plus a fixed 10, so three combatants
        // give 154. At that length slot 0 lands on 1284 whatever n is, and with five combatants
        // slot 4 lands on 1284 - 192 = 1092.
        const int target = 48 * n + 10;
        EXPECT_FLOAT_EQ(TurnIconX(target, 0, n), 1284.0f) << n << " combatants";
        // The others follow to the left, 48 apart.
        for(int slot = 1; slot < n; slot++) EXPECT_FLOAT_EQ(TurnIconX(target, slot, n), 1284.0f - 48.0f * slot);
    }
    // A strip still easing in draws the first icon further right.
    EXPECT_GT(TurnIconX(20, 0, 3), 1284.0f);
}

TEST(ScreenLayout, AThreeSliceBoxWidensSymmetricallyOnlyForATextWiderThanItsMiddle)
{
    // The four rows sit around the point where the box starts to widen. A 300 wide box with two 12
    // pixel ends has a middle of 276, so 275 keeps the plain box and 276 already counts as
    // stretched.
    struct Case
    {
        float text;
        bool stretched;
        float left;
        float width;
    } cases[] = {
        {0.0f, false, 533.0f, 300.0f},
        {275.0f, false, 533.0f, 300.0f},
        {276.0f, true, 533.0f, 300.0f}, // exactly the middle: widened to the same width
        {400.0f, true, 471.0f, 424.0f},
    };
    for(const Case& c : cases)
    {
        // A stretched box is the text plus both ends: 400 + 2 * 12 = 424 wide, with its left edge
        // at 683 - 212 = 471. The unstretched box starts at 683 - 150 = 533.
        const ThreeSlice box = ThreeSliceBox(300.0f, 40.0f, 12.0f, c.text, cxTargetBoxY);
        EXPECT_EQ(box.stretched, c.stretched) << c.text;
        EXPECT_FLOAT_EQ(box.left, c.left) << c.text;
        EXPECT_FLOAT_EQ(box.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(box.left + box.width / 2.0f, 683.0f) << c.text;
        // The y argument is the box's vertical centre, so the top lies half of the 40 pixel height
        // above it.
        EXPECT_FLOAT_EQ(box.top, cxTargetBoxY - 20.0f) << c.text;
    }
}

TEST(ScreenLayout, TheTitleFadesInOverTenTicksAndOutOverItsLastTen)
{
    struct Case
    {
        int tick, duration;
        float alpha;
    } cases[] = {
        {0, 120, 0.0f},
        {5, 120, 0.75f},
        {9, 120, 0.99f},
        {10, 120, 1.0f},
        {109, 120, 1.0f},
        {110, 120, 1.0f},
        {115, 120, 0.75f},
        {119, 120, 0.19f},
        // A title of ten ticks or less only fades in.
        {5, 8, 0.75f},
        {9, 8, 0.99f},
    };
    // The expected values follow 1 - (1 - t/10)^2: tick 5 gives 1 - 0.25 = 0.75. On the way out t
    // is the number of ticks left, so tick 119 of 120 has t = 1 and gives 1 - 0.81 = 0.19. The
    // last row asks for tick 9 of an 8 tick title, which still follows the fade-in.
    for(const Case& c : cases)
        EXPECT_NEAR(TitleAlpha(c.tick, c.duration), c.alpha, 1e-4f) << c.tick << "/" << c.duration;
}

TEST(ScreenLayout, SlidesAndDropsRunFromTheirFullDistanceToNone)
{
    EXPECT_FLOAT_EQ(IntroSlide(0, 320.0f), 320.0f);
    EXPECT_FLOAT_EQ(IntroSlide(15, 320.0f), 0.0f);
    // A tick past the end must stay at no offset; without that limit the bars would slide on
    // beyond their place.
    EXPECT_FLOAT_EQ(IntroSlide(30, 320.0f), 0.0f);
    EXPECT_LT(IntroSlide(8, 320.0f), IntroSlide(7, 320.0f));
    EXPECT_GT(IntroSlide(7, 320.0f), 0.0f);
    EXPECT_FLOAT_EQ(PlayerBarDrop(0), 300.0f);
    EXPECT_FLOAT_EQ(PlayerBarDrop(25), 0.0f);
    // Tick 12 is 0.48 of the way through 25 ticks, and 2 * 0.48 * 0.48 = 0.4608 is the eased share
    // covered. About 161.8 of the 300 pixels are left to go.
    EXPECT_NEAR(PlayerBarDrop(12), 300.0f * (1.0f - 0.4608f), 0.01f);
    EXPECT_FLOAT_EQ(InspectorShare(0), 0.0f);
    EXPECT_FLOAT_EQ(InspectorShare(25), 1.0f);
}

TEST(ScreenLayout, TheAbilityPanelsCrossFadeOverFiveTicks)
{
    // Expected values are in the order show, alpha, drop. At g = 2 the main panel keeps (1 -
    // 2/5)^2 = 0.36 of its alpha and the second has the other 0.64. The drops share 270 pixels the
    // opposite way: 270 * 0.64 = 172.8 and 270 * 0.36 = 97.2.
    struct Case
    {
        int g;
        PanelState main, second;
    } cases[] = {
        {0, {true, 1.0f, 0.0f}, {false, 0.0f, 0.0f}},
        {2, {true, 0.36f, 172.8f}, {true, 0.64f, 97.2f}},
        {4, {true, 0.04f, 259.2f}, {true, 0.96f, 10.8f}},
        {5, {false, 0.0f, 0.0f}, {true, 1.0f, 0.0f}},
    };
    for(const Case& c : cases)
    {
        const PanelState main = MainPanel(c.g);
        const PanelState second = SecondaryPanel(c.g);
        EXPECT_EQ(main.show, c.main.show) << c.g;
        EXPECT_EQ(second.show, c.second.show) << c.g;
        // Alpha and drop are compared just for a shown panel, so the zeros beside a false show
        // flag put no demand on what the function returns for a hidden one.
        if(main.show)
        {
            EXPECT_NEAR(main.alpha, c.main.alpha, 1e-4f) << c.g;
            EXPECT_NEAR(main.drop, c.main.drop, 1e-3f) << c.g;
        }
        if(second.show)
        {
            EXPECT_NEAR(second.alpha, c.second.alpha, 1e-4f) << c.g;
            EXPECT_NEAR(second.drop, c.second.drop, 1e-3f) << c.g;
        }
    }
}

TEST(ScreenLayout, CountersAndRounding)
{
    EXPECT_EQ(NewTurnNumber(0), 1);
    EXPECT_EQ(NewTurnNumber(998), 999);
    // The number still steps from 999 to 1000 and then stops there, so even 5000 comes back as
    // 1000.
    EXPECT_EQ(NewTurnNumber(999), 1000);
    EXPECT_EQ(NewTurnNumber(5000), 1000);
    // 100 * 0.555 is 55.5 and must show as 56, and 3 * 0.5 = 1.5 must show as 2. A plain cast to
    // int would give 55 and 1.
    EXPECT_EQ(ShownPoints(100, 0.555f), 56);
    EXPECT_EQ(ShownPoints(3, 0.5f), 2);
    EXPECT_EQ(ShownPoints(40, 0.0f), 0);
    // Pairs of tick and letters shown. A letter is added every 4 ticks up to 8, so tick 31 gives 7
    // and tick 41, which would divide to 10, stays at 8.
    const int letters[][2] = {{0, 0}, {3, 0}, {4, 1}, {31, 7}, {32, 8}, {41, 8}};
    for(const auto& l : letters) EXPECT_EQ(VictoryLettersShown(l[0]), l[1]) << l[0];
    // Pairs of tick and pieces shown, one per 15 ticks up to 6: tick 89 still gives 5, tick 90
    // gives 6, and tick 180 does not go on to 12.
    const int pieces[][2] = {{0, 0}, {14, 0}, {15, 1}, {89, 5}, {90, 6}, {180, 6}};
    for(const auto& p : pieces) EXPECT_EQ(DefeatPiecesShown(p[0]), p[1]) << p[0];
}

TEST(ScreenLayout, TheInspectorHighlightHasAPlaceForEachMode)
{
    struct Case
    {
        int mode, index, gridX, gridY;
        Rect place;
    } cases[] = {
        {0, 0, 5, 1, {0.0f, 61.0f, 263.0f, 50.0f}},
        {0, 2, 0, 0, {0.0f, 171.0f, 263.0f, 50.0f}},
        {1, 1, 0, 0, {279.0f, 74.0f, 590.0f, 31.0f}},
        {2, 7, 9, 2, {755.0f, 666.0f, 50.0f, 50.0f}}, // the grid ignores the index
    };
    for(const Case& c : cases)
    {
        Rect out{};
        // In mode 0 the rows are 55 apart, so index 2 gives 61 + 110 = 171, and the grid values of
        // the first case have no effect. In mode 2 the cells are 54 by 70 apart: column 9 gives
        // 269 + 486 = 755 and row 2 gives 526 + 140 = 666.
        ASSERT_TRUE(InspectorHighlight(c.mode, c.index, c.gridX, c.gridY, out)) << c.mode;
        EXPECT_FLOAT_EQ(out.x, c.place.x);
        EXPECT_FLOAT_EQ(out.y, c.place.y);
        EXPECT_FLOAT_EQ(out.w, c.place.w);
        EXPECT_FLOAT_EQ(out.h, c.place.h);
    }
    Rect untouched{1.0f, 2.0f, 3.0f, 4.0f};
    // A mode without a place returns false and must leave the caller's rectangle as it was, so the
    // result has to be checked before the rectangle is used.
    EXPECT_FALSE(InspectorHighlight(3, 0, 0, 0, untouched));
    EXPECT_FLOAT_EQ(untouched.x, 1.0f);
}

// ---- Introduction ----------------------------------------------------------------------------
namespace
{
class IntroductionTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        const std::string response = WriteScript("response.lua", LoggingBody("R"));
        mHero = AddPartyMember("Hero", 50, 20, "", response);
        Combat()->Reinitialize();
        Combat()->Activate();
        mFoes.push_back(AddEnemy("FoeA", 10, 1, 0));
        mFoes.push_back(AddEnemy("FoeB", 10, 1, 0));
        // Anything logged during set-up is dropped, so the counts in the tests start with the
        // battle's first update.
        ClearLog();
    }
    // Counts log entries that equal "R:1" as a whole. The tests compare two counts, since one such
    // entry may already be there before the introduction ends.
    int StartResponses()
    {
        const std::vector<std::string> log = Log();
        return static_cast<int>(std::count(log.begin(), log.end(), std::string("R:1")));
    }

    AdvCombatEntity* mHero = nullptr;
    // Kept in the order the enemies were added, which is also the slot number handed to
    // ComputeIdealX.
    std::vector<AdvCombatEntity*> mFoes;
};
}

TEST_F(IntroductionTest, LastsFifteenUpdatesThenRunsTheCombatStartResponsesOnce)
{
    for(int tick = 1; tick <= 14; tick++)
    {
        Combat()->Update();
        EXPECT_TRUE(Combat()->IsIntroductionRunning()) << tick;
        EXPECT_EQ(Combat()->GetScreens().mIntroTimer, tick);
        EXPECT_EQ(Combat()->GetTurn(), -1) << "no turn before the introduction ends";
    }
    // The member's own combat-start handling ran on the first tick; the
    // battle's combat-start responses come with the end of the introduction.
    const int before = StartResponses();
    Combat()->Update();
    EXPECT_FALSE(Combat()->IsIntroductionRunning());
    EXPECT_EQ(Combat()->GetScreens().mIntroTimer, 15);
    EXPECT_EQ(StartResponses(), before + 1) << ::testing::PrintToString(Log());
    // Further updates must not run the responses again, while the turn counter is free to leave
    // -1.
    for(int tick = 0; tick < 5; tick++) Combat()->Update();
    EXPECT_EQ(StartResponses(), before + 1);
    EXPECT_GE(Combat()->GetTurn(), 0);

    // A new battle runs its introduction again from the start.
    Combat()->Reinitialize();
    EXPECT_TRUE(Combat()->IsIntroductionRunning());
    EXPECT_EQ(Combat()->GetScreens().mIntroTimer, 0);
}

TEST_F(IntroductionTest, PutsThePartyOffScreenAndSlidesTheEnemiesInOver45Ticks)
{
    Combat()->Update();
    EXPECT_FLOAT_EQ(mHero->GetCombatX(), AdvCombat::ComputeOffscreenX(true, nullptr));
    EXPECT_FLOAT_EQ(mHero->GetCombatY(), 670.0f);
    for(AdvCombatEntity* foe : mFoes)
    {
        EXPECT_FLOAT_EQ(foe->GetCombatX(), AdvCombat::ComputeOffscreenX(false, nullptr));
        EXPECT_FLOAT_EQ(foe->GetCombatY(), 670.0f);
        // Their slide does not hold the battle.
        EXPECT_TRUE(foe->IsAnimating());
        EXPECT_FALSE(foe->IsMoving());
    }
    // The first update just places the enemies, so 1 + 44 updates leave them one step short, still
    // to the right of their goal. The next update is the 45th step of the slide and lands exactly.
    for(int tick = 0; tick < 44; tick++) Combat()->Update();
    EXPECT_GT(mFoes[0]->GetCombatX(), AdvCombat::ComputeIdealX(false, 0, 2));
    Combat()->Update();
    EXPECT_FLOAT_EQ(mFoes[0]->GetCombatX(), AdvCombat::ComputeIdealX(false, 0, 2));
    EXPECT_FLOAT_EQ(mFoes[1]->GetCombatX(), AdvCombat::ComputeIdealX(false, 1, 2));
}

// ---- Inspector -------------------------------------------------------------------------------
namespace
{
class InspectorTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        mControls = quilltest::InstallControls(mLua->Installed());
        const char* names[] = {"Up", "Down", "Left", "Right", "Activate", "Cancel", "Jump"};
        // Control i gets key code 100 + i. Tick() looks names up in a table of its own, so both
        // tables must keep the same order.
        for(int i = 0; i < 7; i++) mControls->OverbindControl(names[i], false, 100 + i, -2, -2);
        AddPartyMember("Hero", 50, 20);
        AddPartyMember("Ally", 50, 10);
        Combat()->Reinitialize();
        Combat()->Activate();
        // The foe comes after the two party members in the inspector's list: Hero is row 0, Ally
        // row 1 and Foe row 2.
        AddEnemy("Foe", 10, 1, 0);
    }
    // One inspector tick with the control pressed (none for "").
    void Tick(const std::string& control = "")
    {
        const char* names[] = {"Up", "Down", "Left", "Right", "Activate", "Cancel", "Jump"};
        // Stays -1 for a name that is not in the table, and the tick then runs without a press.
        int key = -1;
        for(int i = 0; i < 7; i++)
            if(control == names[i]) key = 100 + i;
        if(key >= 0) mControls->InformOfPress(key, -2, -2);
        mControls->Update(1, 0);
        // Calls the inspector directly instead of through Combat()->Update(), so the introduction
        // and the turns do not advance in these tests.
        Combat()->UpdateInspector();
        mControls->PostUpdate();
        // Releasing the key and running the controls once more lets the next Tick() with the same
        // control count as a new press, as two "Down" ticks in a row need.
        if(key >= 0) mControls->InformOfRelease(key, -2, -2);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    const CombatScreens& S() { return Combat()->GetScreens(); }
    // Compares the highlight's current values, which are still on the way after a cursor move.
    // Call it right after opening or once the ten ticks are over.
    void ExpectHighlight(float x, float y, float w, float h)
    {
        EXPECT_FLOAT_EQ(S().mInspectorHighlightPos.mXCurrent, x);
        EXPECT_FLOAT_EQ(S().mInspectorHighlightPos.mYCurrent, y);
        EXPECT_FLOAT_EQ(S().mInspectorHighlightSize.mXCurrent, w);
        EXPECT_FLOAT_EQ(S().mInspectorHighlightSize.mYCurrent, h);
    }

    ControlManager* mControls = nullptr;
};
}

TEST_F(InspectorTest, TheCursorWrapsOverPartyThenEnemiesAndTheHighlightFollowsIn10Ticks)
{
    Combat()->ActivateInspector();
    ExpectHighlight(0.0f, 61.0f, 263.0f, 50.0f);

    // Up from the first row selects the last combatant, the enemy.
    Tick("Up");
    EXPECT_EQ(S().mInspectorEntityCursor, 2);
    // The highlight moves on the ten ticks after the press.
    for(int i = 0; i < 9; i++) Tick();
    EXPECT_LT(S().mInspectorHighlightPos.mYCurrent, 171.0f);
    Tick();
    ExpectHighlight(0.0f, 171.0f, 263.0f, 50.0f);
    Tick("Down");
    EXPECT_EQ(S().mInspectorEntityCursor, 0);
    Tick("Down");
    EXPECT_EQ(S().mInspectorEntityCursor, 1);
}

TEST_F(InspectorTest, ModesSwitchByTheirKeysAndTheGridWrapsBothWays)
{
    Combat()->ActivateInspector();
    Tick("Activate");
    EXPECT_EQ(S().mInspectorMode, 1);
    // Without effects the effect cursor stays at 0.
    Tick("Up");
    EXPECT_EQ(S().mInspectorEffectCursor, 0);
    Tick("Down");
    EXPECT_EQ(S().mInspectorEffectCursor, 0);
    Tick("Jump");
    EXPECT_EQ(S().mInspectorMode, 2);
    EXPECT_EQ(S().mInspectorGridX, 0);
    EXPECT_EQ(S().mInspectorGridY, 0);

    struct Step
    {
        const char* key;
        int x, y;
    } steps[] = {{"Left", 9, 0}, {"Up", 9, 2}, {"Right", 0, 2}, {"Down", 0, 0}, {"Right", 1, 0}};
    // The steps build on each other from cell (0, 0). They cross all four edges of a grid of 10
    // columns and 3 rows, then end on (1, 0) for the highlight check.
    for(const Step& step : steps)
    {
        Tick(step.key);
        EXPECT_EQ(S().mInspectorGridX, step.x) << step.key;
        EXPECT_EQ(S().mInspectorGridY, step.y) << step.key;
    }
    for(int i = 0; i < 10; i++) Tick();
    // Column 1 lies at 269 + 54 = 323.
    ExpectHighlight(323.0f, 526.0f, 50.0f, 50.0f);

    // Cancel in the grid goes straight back to mode 0, although the grid was entered from mode 1.
    // Another Cancel in mode 0 closes the inspector.
    Tick("Cancel");
    EXPECT_EQ(S().mInspectorMode, 0);
    EXPECT_TRUE(Combat()->IsInspectorOpen());
    Tick("Cancel");
    EXPECT_FALSE(Combat()->IsInspectorOpen());
}

TEST_F(InspectorTest, ThePanelsFadeOver25TicksAndReopeningGoesOnFromTheCounter)
{
    Combat()->ActivateInspector();
    // Five ticks more than the fade needs, to show that the counter stops at 25.
    for(int i = 0; i < 30; i++) Tick();
    EXPECT_EQ(S().mInspectorTimer, 25);
    // Moves the cursor off the first row, so that the reset on reopening can be seen.
    Tick("Down");
    EXPECT_EQ(S().mInspectorEntityCursor, 1);
    // The closing press ticks while still open; the counter falls after it.
    Tick("Cancel");
    EXPECT_FALSE(Combat()->IsInspectorOpen());
    EXPECT_EQ(S().mInspectorTimer, 25);
    for(int i = 0; i < 11; i++) Tick();
    EXPECT_EQ(S().mInspectorTimer, 14);

    // Reopened while fading out: the counter rises from where it stood and
    // the combatant cursor starts on the first row again.
    Combat()->ActivateInspector();
    EXPECT_EQ(S().mInspectorEntityCursor, 0);
    // The highlight is on the first row at once, without a ten tick move from the Ally's row at
    // 116.
    ExpectHighlight(0.0f, 61.0f, 263.0f, 50.0f);
    Tick();
    EXPECT_EQ(S().mInspectorTimer, 15);
    // Closed, the counter runs down to 0 and stops there.
    Combat()->DeactivateInspector();
    for(int i = 0; i < 40; i++) Tick();
    EXPECT_EQ(S().mInspectorTimer, 0);
}

// ---- Interface lookup ------------------------------------------------------------------------
TEST_F(CombatTest, TheInterfaceLookupNamesEveryMissingImageAndStaysUnresolved)
{
    // The capture must start before Construct(), which reports the missing images on stderr.
    quilltest::StderrCapture capture;
    Combat()->Construct();
    const std::string text = capture.Take();
    EXPECT_FALSE(Combat()->AreResourcesResolved());
    // Finding several names in one run shows that the lookup carries on after the first missing
    // entry.
    EXPECT_NE(text.find("Root/Images/AdventureUI/Combat/AllyBar|AllyFrame"), std::string::npos);
    EXPECT_NE(text.find("Root/Images/AdventureUI/StatisticIcons/Turns"), std::string::npos);
    EXPECT_NE(text.find("Root/Images/AdventureUI/Combat/Victory|ExpFrameMask"), std::string::npos);
    EXPECT_NE(text.find("Adventure Combat Inspector Effects"), std::string::npos);
    // The statistic icons follow one another in the enumeration, so an offset from the first one
    // selects the icon; offset 2 is Mana.
    EXPECT_EQ(advcombat::CombatImagePath(ACI_STAT_ICON_0 + 2),
              std::string("Root/Images/AdventureUI/StatisticIcons/Mana"));
    EXPECT_STREQ(advcombat::CombatImagePath(ACI_TOTAL), "");
}
