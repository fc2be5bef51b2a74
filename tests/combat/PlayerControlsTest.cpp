// The player's turn driven by key presses: the cursor over the 10x3 grids,
// the secondary grid, refused choices, the confirmation window, the
// targeting script with its clusters, and the inspector key.
#include "PlayerBattleFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatControls.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace keys;

namespace
{
using Strings = std::vector<std::string>;

// Drives the player's turn of a battle with simulated key presses and checks what the combat
// object then reports: cursor, open windows, target clusters and event queue. Each test starts a
// battle, puts abilities in grid cells, runs ticks until the player has control, and only then
// presses keys. PlayerTurnWithAttack bundles those steps for the tests that need just one targeted
// ability. The abilities' scripts write to a shared log, so the tests can tell which script ran,
// with which code, and whom it hit.
class PlayerControlsTest : public PlayerBattleTest
{
protected:
    void SetUp() override
    {
        PlayerBattleTest::SetUp();
        // The flag is static and outlives a test, so it is set here as well as in TearDown: a
        // value left by other code must not change what the keys do.
        CombatPlayerInterface::xDeveloperKeys = false;
    }
    void TearDown() override
    {
        CombatPlayerInterface::xDeveloperKeys = false;
        PlayerBattleTest::TearDown();
    }

    // Hero against Foe0 and Foe1 with the targeted ability in cell (0, 0).
    void PlayerTurnWithAttack()
    {
        StartBattle({"Foe0", "Foe1"});
        mAttack = GiveGridAbility("Attack", kTargetedAbility, 0, 0);
        // gtest's ASSERT macros only compile in functions returning void, so the ability is handed
        // over in mAttack rather than returned.
        ASSERT_NE(mAttack, nullptr);
        ASSERT_TRUE(RunUntilPlayerTurn());
        // Entries logged while the battle was starting would otherwise mix with those the test's
        // own key presses cause.
        ClearLog();
    }

    // A failed check reports a line in this helper, not the caller's, so the text in where is what
    // identifies the step.
    void ExpectCursor(int column, int row, const std::string& where)
    {
        EXPECT_EQ(Combat()->GetAbilityCursorX(), column) << where;
        EXPECT_EQ(Combat()->GetAbilityCursorY(), row) << where;
    }

    // Filled by PlayerTurnWithAttack only; it stays null in tests that set up their own battle.
    AdvCombatAbility* mAttack = nullptr;
};
}

TEST_F(PlayerControlsTest, CursorWrapsOverTheTenByThreeGridAndTheHighlightFollows)
{
    PlayerTurnWithAttack();
    ExpectCursor(0, 0, "start of the action");
    EXPECT_FLOAT_EQ(Combat()->GetAbilityHighlight().mXCurrent, 269.0f);
    EXPECT_FLOAT_EQ(Combat()->GetAbilityHighlight().mYCurrent, 526.0f);

    // Steps in order, each from where the one before left the cursor.
    struct Step
    {
        // These keys go down together in one pass; they are not pressed one after another.
        std::vector<int> mKeys;
        int mColumn, mRow;
    };
    // From (0, 0) Left wraps to column 9 and Right wraps back to 0; Up wraps to row 2 and Down
    // back to 0. Right with Down from (9, 2) wraps both axes in one press and lands on (0, 0). The
    // order matters, since every expected cell depends on the one before.
    const Step steps[] = {
        {{kLeft}, 9, 0},         {{kRight}, 0, 0},     {{kUp}, 0, 2},           {{kDown}, 0, 0},
        {{kLeft}, 9, 0},         {{kUp}, 9, 2},        {{kRight, kDown}, 0, 0}, {{kLeft, kUp}, 9, 2},
        {{kLeft, kRight}, 9, 2}, {{kUp, kDown}, 9, 2}, {{kDown}, 9, 0},         {{kLeft}, 8, 0},
    };
    for(const Step& step : steps)
    {
        const std::string where =
            "after a press to (" + std::to_string(step.mColumn) + ", " + std::to_string(step.mRow) + ")";
        Press(step.mKeys);
        ExpectCursor(step.mColumn, step.mRow, where);
        // Even opposite keys that cancel out restart the highlight's ease.
        const EasingPack2D& highlight = Combat()->GetAbilityHighlight();
        // Cells are 54 apart across and 70 down, counted from (269, 526). Cell (9, 2) gives 9 * 54
        // + 269 = 755 and 2 * 70 + 526 = 666.
        EXPECT_FLOAT_EQ(highlight.mXTarget, step.mColumn * 54.0f + 269.0f) << where;
        EXPECT_FLOAT_EQ(highlight.mYTarget, step.mRow * 70.0f + 526.0f) << where;
        EXPECT_EQ(highlight.mTimerMax, 10) << where;
        // A timer of 0 right after the press shows that the ease began anew and that no tick has
        // advanced it yet.
        EXPECT_EQ(highlight.mTimer, 0) << where;
    }
    // The highlight arrives ten ticks later.
    Idle(10);
    // The last step left the cursor at (8, 0), so x ends at 432 + 269 = 701.
    EXPECT_FLOAT_EQ(Combat()->GetAbilityHighlight().mXCurrent, 8 * 54.0f + 269.0f);
    EXPECT_FLOAT_EQ(Combat()->GetAbilityHighlight().mYCurrent, 526.0f);
}

TEST_F(PlayerControlsTest, SecondaryGridKeepsTheMainCursorAndChoosesFromItsOwnCells)
{
    StartBattle({"Foe0"});
    GiveGridAbility("Attack", kTargetedAbility, 0, 0);
    // The last argument puts the ability in the secondary grid, which is why it is looked up with
    // GetSecondaryBySlot below.
    GiveGridAbility("Special", kTargetedAbility, 1, 0, true);
    ASSERT_TRUE(RunUntilPlayerTurn());

    // A key listed twice in one press counts once: this moves to (1, 1), and the separate Right
    // that follows makes it (2, 1).
    Press({kRight, kRight, kDown});
    Press({kRight});
    ExpectCursor(2, 1, "main grid");
    Press({kDnLevel});
    EXPECT_TRUE(Combat()->IsShowingSecondaryGrid());
    ExpectCursor(0, 0, "secondary grid opened");
    // The fade gains one per tick, and the press that opened the grid adds nothing to it.
    Idle(5);
    EXPECT_EQ(Combat()->GetSecondaryGridFade(), 5);

    // Cell (0, 0) of the secondary grid is empty: refused.
    Press({kActivate});
    EXPECT_FALSE(Combat()->IsSelectingTargets());
    Press({kRight});
    Press({kActivate});
    EXPECT_TRUE(Combat()->IsSelectingTargets());
    // Both abilities share one script, so comparing the pointer is what proves the choice came
    // from the secondary grid.
    EXPECT_EQ(Combat()->GetActiveAbility(), mHero->GetSecondaryBySlot(1, 0));
    Press({kCancel});

    Press({kUpLevel});
    EXPECT_FALSE(Combat()->IsShowingSecondaryGrid());
    // The secondary cursor had moved to (1, 0); the main one must not have followed it.
    ExpectCursor(2, 1, "back in the main grid");
}

TEST_F(PlayerControlsTest, EmptyUnusableAndTargetlessChoicesAreRefused)
{
    StartBattle({"Foe0"});
    // This script ignores the code it is given and builds no cluster, so running it leaves nothing
    // to aim at.
    AdvCombatAbility* idle = GiveGridAbility("Idle", "table.insert(gxLog, 'IDLE')", 1, 0);
    AdvCombatAbility* tired = GiveGridAbility("Tired", kTargetedAbility, 2, 0);
    // The script is the one that works elsewhere, which leaves the usable flag as the only reason
    // for a refusal.
    tired->SetUsable(false);
    ASSERT_TRUE(RunUntilPlayerTurn());
    // The whole log is compared at the end, so it has to be empty before the first press.
    ClearLog();

    struct Case
    {
        int mColumn;
        const char* mWhat;
    };
    // The columns ascend and the cursor is not reset between cases, so one Right at most leads to
    // the next cell.
    for(const Case& c : {Case{0, "empty cell"}, Case{1, "no cluster built"}, Case{2, "not usable"}})
    {
        while(Combat()->GetAbilityCursorX() != c.mColumn) Press({kRight});
        Press({kActivate});
        EXPECT_FALSE(Combat()->IsSelectingTargets()) << c.mWhat;
        EXPECT_EQ(Combat()->GetActiveAbility(), nullptr) << c.mWhat;
        EXPECT_TRUE(Combat()->IsPlayerInControl()) << c.mWhat;
        EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 0) << c.mWhat;
    }
    // Only the usable ability with no targets ran its targeting script.
    EXPECT_EQ(Log(), Strings({"IDLE"}));
    (void)idle;
}

TEST_F(PlayerControlsTest, TargetingScriptBuildsClustersThatLeftAndRightStepThrough)
{
    PlayerTurnWithAttack();
    Press({kActivate});
    ASSERT_TRUE(Combat()->IsSelectingTargets());
    // The comparison is ordered: one run with code 7 comes first, then two with 15, as many as
    // there are clusters.
    EXPECT_EQ(LogOf("ABL:"), Strings({"7", "15", "15"}));
    ASSERT_EQ(Combat()->GetTargetClusterTotal(), 2);
    EXPECT_EQ(Combat()->GetActiveCluster(), Combat()->GetTargetClusterI(0));
    EXPECT_EQ(Combat()->GetActiveAbility(), mAttack);

    // Left from the first goes to the last, Right from the last to the first.
    const int expected[] = {1, 0, 1};
    const std::vector<int> presses[] = {{kLeft}, {kRight}, {kRight}};
    for(int i = 0; i < 3; i++)
    {
        Press(presses[i]);
        EXPECT_EQ(Combat()->GetHighlightedCluster(), expected[i]) << "press " << i;
        EXPECT_EQ(Combat()->GetActiveCluster(), Combat()->GetTargetClusterI(expected[i])) << "press " << i;
    }
    // Left and Right together change nothing.
    Press({kLeft, kRight});
    EXPECT_EQ(Combat()->GetHighlightedCluster(), 1);

    // Activate hits the highlighted cluster's enemy.
    ClearLog();
    Press({kActivate});
    EXPECT_FALSE(Combat()->IsSelectingTargets());
    EXPECT_FALSE(Combat()->IsPlayerInControl());
    // Control is gone and the event queued as soon as the key is read; the hit itself needs the
    // ticks that follow.
    EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 1);
    Idle(120);
    EXPECT_EQ(LogOf("HIT:"), Strings({std::to_string(mEnemies[1]->GetID())}));
}

TEST_F(PlayerControlsTest, CancelLeavesTargetSelectionWithNothingQueued)
{
    PlayerTurnWithAttack();
    Press({kActivate});
    ASSERT_TRUE(Combat()->IsSelectingTargets());
    Press({kCancel});
    EXPECT_FALSE(Combat()->IsSelectingTargets());
    // Only the active cluster is let go; the clusters that were built stay with the combat after a
    // cancel.
    EXPECT_EQ(Combat()->GetActiveCluster(), nullptr);
    EXPECT_TRUE(Combat()->IsPlayerInControl());
    EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 0);
    // The cursor is back in the main grid and the ability can be chosen again.
    Press({kActivate});
    EXPECT_TRUE(Combat()->IsSelectingTargets());
}

TEST_F(PlayerControlsTest, ConfirmationWindowRunsTheAbilityOnAcceptOnly)
{
    StartBattle({"Foe0"});
    // The script logs every code it is called with and answers 16 by allowing the event to run.
    const char* script = R"(
local code = math.floor(LM_GetScriptArgument(0, "N"))
table.insert(gxLog, "ABL:" .. code)
if code == 16 then AdvCombat_SetProperty("Set Event Can Run", true) end
)";
    AdvCombatAbility* rally = GiveGridAbility("Rally", script, 0, 0);
    // Without a target requirement the ability can be queued with no active cluster; the next test
    // covers the opposite case.
    rally->SetNeedsTarget(false);
    // The percent signs are there on purpose: the text must be shown as it stands and never be
    // used as a format.
    rally->SetActivatesConfirmation(true, "Rally at 100%s of %d?");
    ASSERT_TRUE(RunUntilPlayerTurn());
    ClearLog();

    Press({kActivate});
    ASSERT_TRUE(Combat()->IsConfirmationOpen());
    EXPECT_EQ(Combat()->GetActiveAbility(), rally);
    EXPECT_EQ(Combat()->GetActiveCluster(), nullptr);
    EXPECT_TRUE(LogOf("ABL:").empty()) << "no targeting script before confirming";
    ASSERT_NE(Combat()->GetConfirmationString()->GetBreakpoint(0), nullptr);
    EXPECT_STREQ(Combat()->GetConfirmationString()->GetBreakpoint(0)->mText, "Rally at 100%s of %d?");

    // Declining closes the window; the turn stays with the player.
    Press({kCancel});
    EXPECT_FALSE(Combat()->IsConfirmationOpen());
    EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 0);
    EXPECT_TRUE(Combat()->IsPlayerInControl());

    Press({kActivate});
    ASSERT_TRUE(Combat()->IsConfirmationOpen());
    Press({kActivate});
    EXPECT_FALSE(Combat()->IsConfirmationOpen());
    EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 1);
    EXPECT_FALSE(Combat()->IsPlayerInControl());
    Idle(60);
    const Strings codes = LogOf("ABL:");
    // The list is searched, not compared whole, because the script logs its other codes too.
    EXPECT_NE(std::find(codes.begin(), codes.end(), "9"), codes.end()) << "the confirmed ability ran";
}

TEST_F(PlayerControlsTest, ConfirmedAbilityThatNeedsATargetIsNotQueued)
{
    StartBattle({"Foe0"});
    // The ability still needs a target, but the confirmation path picks no cluster.
    AdvCombatAbility* strike = GiveGridAbility("Strike", kTargetedAbility, 0, 0);
    strike->SetActivatesConfirmation(true, "Strike?");
    ASSERT_TRUE(RunUntilPlayerTurn());
    Press({kActivate});
    // The second press accepts the window. Nothing may be queued, and the player must keep the
    // turn.
    Press({kActivate});
    EXPECT_EQ(Combat()->GetEventQueue()->GetListSize(), 0);
    EXPECT_TRUE(Combat()->IsPlayerInControl());
}

TEST_F(PlayerControlsTest, F1OpensTheInspectorWhichCancelCloses)
{
    PlayerTurnWithAttack();
    // Both keys arrive in one pass. F1 ends that pass, so Right is dropped and not applied later.
    Press({kF1, kRight});
    EXPECT_TRUE(Combat()->IsInspectorOpen());
    ExpectCursor(0, 0, "the pass stopped at F1");
    // While it is open the battle waits: no key reaches the grid.
    Press({kRight});
    ExpectCursor(0, 0, "inspector open");
    // Cancel closes it and the grid takes the keys again.
    Press({kCancel});
    EXPECT_FALSE(Combat()->IsInspectorOpen());
    Press({kRight});
    ExpectCursor(1, 0, "inspector closed");
    // F1 opens it again from the same turn.
    Press({kF1});
    EXPECT_TRUE(Combat()->IsInspectorOpen());
}

TEST_F(PlayerControlsTest, InstantVictoryKeyAnswersOnlyWithDeveloperKeys)
{
    PlayerTurnWithAttack();
    Press({kKey9});
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_NONE);

    // TearDown turns this off again, also when a check fails.
    CombatPlayerInterface::xDeveloperKeys = true;
    // The same pass still reads the other keys.
    Press({kKey9, kRight});
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_VICTORY);
    ExpectCursor(1, 0, "the pass went on");
}

TEST_F(PlayerControlsTest, EachActionStartsAtTheFirstCell)
{
    StartBattle({"Foe0", "Foe1"});
    // The ability sits away from (0, 0) so that a cursor left where it was could not pass for one
    // that was reset.
    GiveGridAbility("Attack", kTargetedAbility, 2, 1);
    ASSERT_TRUE(RunUntilPlayerTurn());
    Press({kRight});
    Press({kRight});
    Press({kDown});
    ExpectCursor(2, 1, "on the attack");
    // The first Activate chooses the ability, the second executes it on the highlighted cluster.
    Press({kActivate});
    Press({kActivate});
    ASSERT_FALSE(Combat()->IsPlayerInControl());
    // The hit lands, the enemies pass, and the next turn begins at (0, 0).
    ASSERT_TRUE(RunUntilPlayerTurn(2000));
    // The turn count shows that this is a new turn and not the old action still waiting.
    EXPECT_EQ(Combat()->GetTurn(), 1);
    ExpectCursor(0, 0, "next action");
}
