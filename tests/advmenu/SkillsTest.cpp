// The skills and jobs screen driven by control presses: paying for abilities
// with job points, the slot grid, the lists' scrolling and the ways back.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a party leader with numbered jobs and abilities, walks the skills screen with key
// presses, and compares the state the menu reports after each tick. Most tests follow one path:
// MakeLeader, then OpenSkills from the ring, then Tick or Ticks, then checks through S() and on
// the leader itself. The leader has to exist before the screen is opened, because without a leader
// or a job the menu falls back to the ring. The last two tests leave the screen aside and check
// the relive and costume lists that Lua scripts fill on the same menu.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27, kJump = 44;

class SkillsScreenTest : public menutest::MenuFixture
{
protected:
    // A leader with `jobs` jobs; the first job teaches `abilities` abilities
    // "A0".. costing 60 JP each, locked.
    AdvCombatEntity* MakeLeader(int jobs, int abilities)
    {
        // EXPECT is used because this method returns a value, and ASSERT works only in functions
        // returning void. The leader is fetched from party slot 0, so the script has to run first.
        EXPECT_TRUE(mLua->Run("AdvCombat_SetProperty(\"Register Party Member\", \"Lead\")\n"
                              "AdvCombat_SetProperty(\"Party Slot\", 0, \"Lead\")\n"))
            << mLua->LastError();
        AdvCombatEntity* leader = AdvCombat::Fetch()->GetActiveMemberI(0);
        for(int j = 0; j < jobs; j++)
        {
            const std::string name = "Job" + std::to_string(j);
            AdvCombatJob* job = new AdvCombatJob();
            job->SetInternalName(name.c_str());
            job->SetDisplayName(name.c_str());
            leader->RegisterJob(name.c_str(), job);
        }
        // Abilities are tied to "Job0" by name, so asking for abilities needs at least one job.
        // Further jobs stay without abilities, which some tests rely on.
        for(int a = 0; a < abilities; a++)
        {
            const std::string name = "A" + std::to_string(a);
            AdvCombatAbility* ability = new AdvCombatAbility();
            ability->SetInternalName(name.c_str());
            ability->SetDisplayName(name.c_str());
            ability->SetJPCost(60);
            // The leader learns the ability under its name first; the job is then given that name,
            // not the pointer.
            leader->RegisterAbility(name.c_str(), ability);
            leader->RegisterAbilityToJob(name.c_str(), "Job0");
        }
        return leader;
    }
    AdvCombatJob* JobOf(AdvCombatEntity* leader, int i)
    {
        return static_cast<AdvCombatJob*>(leader->GetJobList()->GetElementBySlot(i));
    }
    AdvCombatAbility* AbilityOf(AdvCombatEntity* leader, int i)
    {
        // Looks only in the first job, the one MakeLeader fills; i counts from 0.
        return static_cast<AdvCombatAbility*>(JobOf(leader, 0)->GetAbilityList()->GetElementBySlot(i));
    }

    // Opens the ring, moves right to the skills button and opens the screen.
    void OpenSkills()
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Show starts from
        // the ring again, so tests may call this while the screen is already open.
        mMenu->Show();
        Ticks({{}, {kRight}, {kActivate}});
        ASSERT_EQ(mMenu->GetMode(), AM_MODE_SKILLS);
    }
    // Gives read access only, so tests change the screen's state through key presses.
    const AdvMenuSkillVars& S() const { return mMenu->GetSkills(); }
};

TEST_F(SkillsScreenTest, UnlockingPaysFromTheJobFirstThenFromTheLeader)
{
    struct Case
    {
        int jobJP, globalJP;
        bool unlocked;
        int jobAfter, globalAfter;
    };
    // The cost is 60. With 80/10 the job can pay by itself and the leader's 10 stay untouched.
    // With 10/20 the two add up to 30, and 59/0 is one point short, so both are refused and
    // neither pool loses a point.
    const std::vector<Case> cases = {
        {30, 50, true, 0, 20},  // the job's 30, then 30 of the leader's
        {80, 10, true, 20, 10}, // the job alone
        {60, 0, true, 0, 0},    // exactly the job's
        {0, 60, true, 0, 0},    // exactly the leader's
        {10, 20, false, 10, 20}, {59, 0, false, 59, 0},
    };
    for(const Case& c : cases)
    {
        AdvCombatEntity* leader = MakeLeader(1, 1);
        JobOf(leader, 0)->SetCurrentJP(c.jobJP);
        leader->SetGlobalJP(c.globalJP);
        OpenSkills();
        // The first Activate enters the ability list, the second picks the ability. Only if it can
        // be paid for does that open the unlock question.
        Tick({kActivate});
        ASSERT_EQ(S().mMode, AM_SKILLS_ABILITIES);
        Tick({kActivate});
        EXPECT_EQ(S().mMode, c.unlocked ? AM_SKILLS_UNLOCK : AM_SKILLS_ABILITIES) << c.jobJP << "/" << c.globalJP;
        // Answers the question with yes where it was opened; in the refused cases it merely tries
        // again. Both ways end in the ability list, so only the lock and the points tell them
        // apart.
        Tick({kActivate});
        EXPECT_EQ(S().mMode, AM_SKILLS_ABILITIES);
        EXPECT_EQ(AbilityOf(leader, 0)->IsUnlocked(), c.unlocked) << c.jobJP << "/" << c.globalJP;
        EXPECT_EQ(JobOf(leader, 0)->GetCurrentJP(), c.jobAfter) << c.jobJP << "/" << c.globalJP;
        EXPECT_EQ(leader->GetGlobalJP(), c.globalAfter) << c.jobJP << "/" << c.globalJP;
        // Starts each case with new managers and a new menu, as jobs and points would otherwise
        // carry over. The leader pointer is stale after this, and the next round fetches its own.
        // The SetUp of the last round is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SkillsScreenTest, CancellingTheQuestionUnlocksNothing)
{
    AdvCombatEntity* leader = MakeLeader(1, 1);
    // 100 points cover the cost of 60, so the question does open. Finding all 100 afterwards shows
    // that points are taken on the answer, not when the question appears.
    JobOf(leader, 0)->SetCurrentJP(100);
    OpenSkills();
    Ticks({{kActivate}, {kActivate}});
    ASSERT_EQ(S().mMode, AM_SKILLS_UNLOCK);
    Tick({kCancel});
    EXPECT_EQ(S().mMode, AM_SKILLS_ABILITIES);
    EXPECT_FALSE(AbilityOf(leader, 0)->IsUnlocked());
    EXPECT_EQ(JobOf(leader, 0)->GetCurrentJP(), 100);
}

TEST_F(SkillsScreenTest, OnlyCustomizableSlotsTakeOrLoseAbilities)
{
    struct Slot
    {
        int column, row;
        bool custom;
    };
    // The pairs sit on the borders of the rule: row 0 is fixed, row 1 is free from column 6 on,
    // and row 2 is free from column 0 to 9. Columns -1 and 10 and rows -1 and 3 lie outside the
    // grid and count as fixed.
    const std::vector<Slot> slots = {{0, 0, false},  {2, 0, false}, {9, 0, false}, {0, 1, false}, {5, 1, false},
                                     {6, 1, true},   {9, 1, true},  {0, 2, true},  {9, 2, true},  {-1, 2, false},
                                     {10, 2, false}, {3, 3, false}, {3, -1, false}};
    for(const Slot& s : slots)
        EXPECT_EQ(AdvMenuSkillVars::IsCustomizableSlot(s.column, s.row), s.custom) << s.column << "," << s.row;

    // Emptying from the grid: (2, 0) is refused, (7, 1) is emptied.
    AdvCombatEntity* leader = MakeLeader(1, 1);
    // SetAbilitySlot accepts the fixed slot (2, 0) when called directly; it is the screen that
    // refuses to change it.
    leader->SetAbilitySlot(2, 0, "A0");
    leader->SetAbilitySlot(7, 1, "A0");
    OpenSkills();
    // Jump opens the grid at (0, 0), two steps right reach (2, 0), and Activate there changes
    // nothing.
    Ticks({{kJump}, {kRight}, {kRight}, {kActivate}});
    EXPECT_EQ(leader->GetAbilityBySlot(2, 0), AbilityOf(leader, 0)) << "a fixed slot keeps its ability";
    // Five more steps right lead from column 2 to 7, and one down to row 1, where Activate empties
    // the slot.
    Ticks({{kRight}, {kRight}, {kRight}, {kRight}, {kRight}, {kDown}, {kActivate}});
    ASSERT_EQ(S().mSlotColumn, 7);
    ASSERT_EQ(S().mSlotRow, 1);
    EXPECT_EQ(leader->GetAbilityBySlot(7, 1), nullptr);
    EXPECT_EQ(leader->GetAbilityBySlot(2, 0), AbilityOf(leader, 0));
}

TEST_F(SkillsScreenTest, AnUnlockedAbilityGoesIntoTheChosenCustomSlot)
{
    AdvCombatEntity* leader = MakeLeader(1, 2);
    // Unlocked abilities skip the question about points, so the second Activate below goes
    // straight to choosing a slot.
    AbilityOf(leader, 0)->SetUnlocked(true);
    AbilityOf(leader, 1)->SetUnlocked(true);
    OpenSkills();
    Ticks({{kActivate}, {kActivate}});
    ASSERT_EQ(S().mMode, AM_SKILLS_SLOT_ASSIGN);
    // The cursor starts on (6, 1), the first free slot when reading row by row.
    EXPECT_EQ(S().mSlotColumn, 6);
    EXPECT_EQ(S().mSlotRow, 1);

    // One step left of the start is the fixed slot (5, 1). The refusal keeps the grid open, so the
    // player can choose again.
    Ticks({{kLeft}, {kActivate}});
    EXPECT_EQ(S().mMode, AM_SKILLS_SLOT_ASSIGN) << "(5, 1) is fixed";
    EXPECT_EQ(leader->GetAbilityBySlot(5, 1), nullptr);

    // The cursor is still on (5, 1), so one step down gives (5, 2), a free slot. A successful
    // placement closes the grid.
    Ticks({{kDown}, {kActivate}});
    EXPECT_EQ(S().mMode, AM_SKILLS_ABILITIES);
    EXPECT_EQ(leader->GetAbilityBySlot(5, 2), AbilityOf(leader, 0));

    // Equipped now: a second try is refused.
    Tick({kActivate});
    EXPECT_EQ(S().mMode, AM_SKILLS_ABILITIES);

    // The second ability, cancelled from the grid, lands nowhere.
    Ticks({{kDown}, {kActivate}});
    ASSERT_EQ(S().mMode, AM_SKILLS_SLOT_ASSIGN);
    Tick({kCancel});
    EXPECT_EQ(S().mMode, AM_SKILLS_ABILITIES);
    EXPECT_FALSE(leader->IsAbilityEquipped(AbilityOf(leader, 1)));
}

TEST_F(SkillsScreenTest, TheSlotCursorWrapsAtEveryEdge)
{
    MakeLeader(1, 1);
    OpenSkills();
    Tick({kJump});
    struct Step
    {
        int key, column, row;
    };
    // Each step starts where the one before ended, so their order matters. From (0, 0), left wraps
    // to column 9 and right comes back to 0; up wraps to row 2 and down comes back to 0. The last
    // step is a plain move to row 1.
    const std::vector<Step> steps = {{kLeft, 9, 0}, {kRight, 0, 0}, {kUp, 0, 2}, {kDown, 0, 0}, {kDown, 0, 1}};
    for(const Step& step : steps)
    {
        Tick({step.key});
        EXPECT_EQ(S().mSlotColumn, step.column);
        EXPECT_EQ(S().mSlotRow, step.row);
    }
}

TEST_F(SkillsScreenTest, TheGridReturnsToTheListItWasOpenedFrom)
{
    MakeLeader(2, 1);
    OpenSkills();
    struct Case
    {
        const char* what;
        std::vector<std::vector<int>> ticks;
        int mode;
    };
    const std::vector<Case> cases = {
        {"jobs, grid", {{kJump}}, AM_SKILLS_SLOT_BROWSE},
        {"jobs, grid, cancel", {{kJump}, {kCancel}}, AM_SKILLS_JOBS},
        {"jobs, grid, jump", {{kJump}, {kJump}}, AM_SKILLS_JOBS},
        {"abilities, grid, cancel", {{kActivate}, {kJump}, {kCancel}}, AM_SKILLS_ABILITIES},
        {"abilities, grid, jump", {{kActivate}, {kJump}, {kJump}}, AM_SKILLS_ABILITIES},
        {"abilities, cancel", {{kActivate}, {kCancel}}, AM_SKILLS_JOBS},
    };
    for(const Case& c : cases)
    {
        // Every case starts from the ring again, whatever mode the previous one ended in.
        OpenSkills();
        Ticks(c.ticks);
        EXPECT_EQ(S().mMode, c.mode) << c.what;
        // Only the first case has a single tick and still has the grid open, so only there is the
        // slot cursor checked: browsing starts at (0, 0), not at the (6, 1) used for placing.
        if(c.ticks.size() == 1)
        {
            EXPECT_EQ(S().mSlotColumn, 0) << c.what;
            EXPECT_EQ(S().mSlotRow, 0) << c.what;
        }
        // Leaving the grid or the ability list goes back one level inside the screen; it does not
        // close it.
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_SKILLS) << c.what;
    }

    // Cancel on the job list goes back to the ring, its cursor on the skills button.
    OpenSkills();
    Tick({kCancel});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
    EXPECT_EQ(mMenu->GetRing().mCursor, 4);
    EXPECT_TRUE(mMenu->IsVisible());
}

TEST_F(SkillsScreenTest, TheListsScrollAndStopAtTheirEnds)
{
    struct Scroll
    {
        int cursor, first, count, expected;
    };
    // The arguments are the cursor, the first row shown and the row count, with fourteen rows
    // visible. The cursor is kept from 3 to 10 rows below the first one: cursor 11 with first 0
    // gives 1, and cursor 6 with first 5 gives 3. The result is then limited: cursor 19 would ask
    // for 9, but 20 rows allow at most 20 - 14 = 6.
    const std::vector<Scroll> table = {
        {10, 0, 20, 0}, {11, 0, 20, 1}, {19, 5, 20, 6}, {3, 5, 20, 0},
        {6, 5, 20, 3},  {8, 5, 20, 5},  {12, 0, 13, 0}, // fewer rows than are shown never scroll
    };
    for(const Scroll& t : table)
        EXPECT_EQ(AdvMenuSkillVars::ScrollFor(t.cursor, t.first, t.count), t.expected)
            << t.cursor << " " << t.first << " " << t.count;

    AdvCombatEntity* leader = MakeLeader(20, 3);
    OpenSkills();
    for(int i = 1; i <= 19; i++)
    {
        Tick({kDown});
        ASSERT_EQ(S().mJobCursor, i);
        // Scrolls first at job 11 and never past the last fourteen rows.
        EXPECT_EQ(S().mFirstJobShown, std::min(std::max(i - 10, 0), 6)) << "cursor " << i;
    }
    Tick({kDown});
    EXPECT_EQ(S().mJobCursor, 19) << "the last job stops the cursor";
    // Nineteen steps up undo the nineteen that moved the cursor, since the extra press at the end
    // had no effect.
    for(int i = 0; i < 19; i++) Tick({kUp});
    EXPECT_EQ(S().mJobCursor, 0);
    EXPECT_EQ(S().mFirstJobShown, 0);

    // The ability list of the first job stops at its last ability.
    Ticks({{kActivate}, {kDown}, {kDown}, {kDown}, {kDown}});
    EXPECT_EQ(S().mAbilityCursor, 2);
    (void)leader;
}

TEST_F(SkillsScreenTest, WithoutALeaderOrAJobTheScreenGivesWay)
{
    // No leader has been made yet. The empty tick after Activate gives the menu one more update
    // before the ring is expected back.
    mMenu->Show();
    Ticks({{}, {kRight}, {kActivate}, {}});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "no party";

    // This leader is in the party but has an empty job list.
    MakeLeader(0, 0);
    Ticks({{kRight}, {kActivate}, {}});
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE) << "a leader with no job";
}

TEST_F(SkillsScreenTest, AJobWithoutAbilitiesSendsActivateBackToTheJobs)
{
    MakeLeader(2, 1);
    OpenSkills();
    // Moves to "Job1", which has no abilities. Activate still enters its empty list; only the next
    // Activate finds nothing to pick and steps back.
    Ticks({{kDown}, {kActivate}});
    ASSERT_EQ(S().mMode, AM_SKILLS_ABILITIES);
    Tick({kActivate});
    EXPECT_EQ(S().mMode, AM_SKILLS_JOBS);
}

// The screen always reopens on the first job; the job list reopens scrolled
// so that the first job is shown, not where the last visit left it.
TEST_F(SkillsScreenTest, ReopeningShowsTheFirstJob)
{
    MakeLeader(20, 1);
    OpenSkills();
    // Goes to the last of the 20 jobs, which leaves the list scrolled as far as it can go, with
    // row 6 on top.
    for(int i = 0; i < 19; i++) Tick({kDown});
    ASSERT_EQ(S().mFirstJobShown, 6);
    Tick({kCancel});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_BASE);
    // One Activate is enough, because Cancel left the ring's cursor on the skills button.
    Tick({kActivate});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_SKILLS);
    EXPECT_EQ(S().mJobCursor, 0);
    EXPECT_EQ(S().mFirstJobShown, 0) << "the highlighted first job would stand above the shown rows";
}

// A menu hidden while the skills screen is its mode (a script or the level
// hid it) takes no key on that screen and lets it fade out.
TEST_F(SkillsScreenTest, AHiddenMenuLeavesTheSkillsScreenAlone)
{
    MakeLeader(3, 1);
    OpenSkills();
    // Lets the screen fade in fully, so that the later drop of the timer can be measured from 15.
    for(int i = 0; i < 15; i++) Tick();
    ASSERT_EQ(S().mScreenTimer, 15);
    mMenu->Hide();
    // Hiding does not change the mode, so the menu still has the skills screen as its mode while
    // keys arrive.
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_SKILLS);
    Tick({kDown});
    EXPECT_EQ(S().mJobCursor, 0) << "the walk key moved the hidden screen's cursor";
    // The timer falls by one on each hidden tick, even on one with a key press.
    EXPECT_EQ(S().mScreenTimer, 14);
    Tick({kActivate});
    EXPECT_EQ(S().mMode, AM_SKILLS_JOBS);
    // The timer is at 13 after the Activate tick, so 20 ticks are more than it needs; it must stop
    // at 0 and not go below.
    for(int i = 0; i < 20; i++) Tick();
    EXPECT_EQ(S().mScreenTimer, 0);
}

// The campfire's relive list, as the relive resolve script fills it.
using ReliveListTest = SkillsScreenTest;

TEST_F(ReliveListTest, EachCampfireRefillsTheListFromItsScript)
{
    const std::string script = ::testing::TempDir() + "relive_resolve.lua";
    // The stream is a temporary that closes at the end of this statement, so the script is fully
    // written before the menu runs it. Its third entry has no script path and must not show up in
    // the list.
    std::ofstream(script)
        << "AM_SetProperty(\"Register Relive Script\", \"First Night\", \"Scenes/Night.lua\", \"Null\")\n"
           "AM_SetProperty(\"Register Relive Script\", \"Harbour\", \"Scenes/Harbour.lua\", \"Null\")\n"
           "AM_SetProperty(\"Register Relive Script\", \"Nameless\", nil, \"Null\")\n";
    ASSERT_TRUE(mLua->Run("AM_SetProperty(\"Relive Resolve Script\", \"" + script + "\")")) << mLua->LastError();
    for(int visit = 0; visit < 2; visit++)
    {
        // Turning save mode on runs the resolve script. Doing it twice would give four scenes if
        // the old list were kept.
        mMenu->SetSaveMode(true);
        const std::vector<RelivePackage>& scenes = mMenu->GetReliveScenes();
        ASSERT_EQ(scenes.size(), 2u) << "visit " << visit << ": the list is rebuilt, never added to";
        EXPECT_EQ(scenes[0].mName, "First Night");
        EXPECT_EQ(scenes[1].mScriptPath, "Scenes/Harbour.lua");
        EXPECT_EQ(scenes[0].rImage, nullptr);
    }

    // A long path is kept to its limit at a character boundary.
    mMenu->ClearReliveList();
    // The two-byte character fills bytes 255 and 256. A cut after byte 255 would split it, so the
    // whole character is dropped and 254 bytes remain.
    const std::string longPath = std::string(254, 'a') + "\xC3\xA9" + "b";
    mMenu->RegisterReliveScript("Long", longPath.c_str(), nullptr);
    // A scene without a name is ignored, so the count below stays at one.
    mMenu->RegisterReliveScript(nullptr, "x.lua", nullptr);
    ASSERT_EQ(mMenu->GetReliveScenes().size(), 1u);
    EXPECT_EQ(mMenu->GetReliveScenes()[0].mScriptPath, std::string(254, 'a'));
}

// The campfire's costume lists as scripts fill them.
using CostumeListTest = SkillsScreenTest;

TEST_F(CostumeListTest, CostumesGoUnderTheirHeadingAndOneIsActive)
{
    ASSERT_TRUE(mLua->Run(
        "AM_SetProperty(\"Register Costume Heading\", \"Walker\", \"Walker\", \"Wanderer\", \"Null\")\n"
        "AM_SetProperty(\"Register Costume Heading\", \"Companion\", \"Companion\", \"Friend\", \"Null\")\n"
        "AM_SetProperty(\"Register Costume Entry\", \"walker\", \"Coat\", \"Null\", \"Costumes/Coat.lua\")\n"
        "AM_SetProperty(\"Register Costume Entry\", \"Walker\", \"Cloak\", \"Null\", \"Costumes/Cloak.lua\")\n"
        "AM_SetProperty(\"Register Costume Entry\", \"Nobody\", \"Hat\", \"Null\", \"Costumes/Hat.lua\")\n"
        "AM_SetProperty(\"Register Costume Entry\", \"Companion\", \"Scarf\", \"Null\", nil)\n"))
        << mLua->LastError();
    // This refers to the menu's own list, so costumes registered further down show up through it
    // without fetching it again.
    const std::vector<CostumeHeading>& headings = mMenu->GetCostumeHeadings();
    ASSERT_EQ(headings.size(), 2u);
    // Of the four entries only "Cloak" is kept here: "walker" and "Nobody" match no heading, and
    // "Scarf" belongs to the other heading and has no script.
    ASSERT_EQ(headings[0].mCostumes.size(), 1u) << "a heading is found by its exact name: \"walker\" names none";
    EXPECT_EQ(headings[0].mCostumes[0].mName, "Cloak");
    EXPECT_EQ(headings[0].mCostumes[0].mScriptPath, "Costumes/Cloak.lua");
    EXPECT_EQ(headings[0].mLowerText, "Wanderer");
    EXPECT_TRUE(headings[1].mCostumes.empty()) << "a costume without a script is ignored";

    ASSERT_TRUE(mLua->Run(
        "AM_SetProperty(\"Register Costume Entry\", \"Walker\", \"Coat\", \"Null\", \"Costumes/Coat.lua\")\n"))
        << mLua->LastError();
    // "Coat" now names the heading exactly and is added behind "Cloak", at index 1.
    ASSERT_EQ(headings[0].mCostumes.size(), 2u);
    mMenu->SetActiveCostumeEntry("Walker", "CLOAK");
    EXPECT_TRUE(headings[0].mCostumes[0].mIsActive) << "a costume's name is compared whatever its case";
    EXPECT_FALSE(headings[0].mCostumes[1].mIsActive);
    // Choosing another costume clears the mark on the previous one, so one costume of the heading
    // is active at a time.
    mMenu->SetActiveCostumeEntry("Walker", "Coat");
    EXPECT_FALSE(headings[0].mCostumes[0].mIsActive);
    EXPECT_TRUE(headings[0].mCostumes[1].mIsActive);

    const std::string longText(100, 'x');
    mMenu->AddCostumeHeading("Long", longText.c_str(), "", "Null");
    // The heading's text is cut from 100 characters to 79.
    EXPECT_EQ(mMenu->GetCostumeHeadings().back().mUpperText.size(), 79u);
}
} // namespace
