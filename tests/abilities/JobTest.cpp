// Jobs: defaults, the codes their scripts are run with, taking a job, their
// ability lists, job points and the AdvCombatJob_ family.
#include "CombatScriptFixture.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using JobTest = CombatScriptTest;
}

// Each test builds an AdvCombatJob on the stack and works it either through its C++ methods or
// through Lua run with the job as the active object. Where a script's run matters, RecordingScript
// supplies a file that notes its calls, and Calls() hands back the code given and the object
// active at the time. ClearCalls() has to come before a further scenario in the same test, or its
// count would include earlier runs. Misuse is checked by the printed report and by the job being
// left unchanged.
TEST_F(JobTest, ANewJobIsNamedJobAndHoldsNoPoints)
{
    AdvCombatJob job;
    EXPECT_EQ(job.GetType(), 56);
    EXPECT_TRUE(job.IsOfType(56));
    EXPECT_STREQ(job.GetInternalName(), "Job");
    EXPECT_STREQ(job.GetDisplayName(), "Job");
    EXPECT_EQ(job.GetScriptPath(), nullptr);
    EXPECT_EQ(job.GetOwner(), nullptr);
    EXPECT_EQ(job.GetCurrentJP(), 0);
    EXPECT_EQ(job.GetTotalJP(), 0);
    EXPECT_EQ(job.GetAbilityList()->GetListSize(), 0);
    // After a null name both getters still give the text "Job" and not a null pointer.
    job.SetInternalName(nullptr);
    job.SetDisplayName(nullptr);
    EXPECT_STREQ(job.GetInternalName(), "Job");
    EXPECT_STREQ(job.GetDisplayName(), "Job");
}

TEST_F(JobTest, CallScriptRunsOnlyFlaggedCodesUpTo12)
{
    const std::string path = RecordingScript("Job.lua");
    struct Case
    {
        int flagged, called;
        bool runs;
    };
    // Rows are flagged code, called code and whether the script runs. 12 is the highest code that
    // runs: 13 and -1 are refused even though they were flagged first. The last row flags 6 and
    // calls 7, so a flag opens its own code and not its neighbour's.
    const std::vector<Case> cases = {{0, 0, true},    {5, 5, true},    {12, 12, true},
                                     {13, 13, false}, {-1, -1, false}, {6, 7, false}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.called);
        ClearCalls();
        AdvCombatJob job;
        job.SetScriptPath(path.c_str());
        job.SetScriptResponse(c.flagged, true);
        job.CallScript(c.called);
        std::vector<RecordedCall> calls = Calls();
        // Fatal on a mismatch, because calls[0] is read below.
        ASSERT_EQ(calls.size(), c.runs ? 1u : 0u);
        if(c.runs)
        {
            EXPECT_EQ(CodesOf(calls), std::vector<int>{c.called});
            EXPECT_EQ(calls[0].mActiveID, job.GetID());
            EXPECT_EQ(calls[0].mActiveType, 56);
        }
    }
    // No script, no run.
    ClearCalls();
    // Code 1 is flagged, so the absent script path alone holds back the run.
    AdvCombatJob bare;
    bare.SetScriptResponse(1, true);
    bare.CallScript(1);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(JobTest, AssumingAJobRunsItsScriptWithCode1ForTheCombatant)
{
    // The job's script reaches its combatant through "Push Owner", where it
    // fills the combatant's Job statistics.
    const std::string path = RecordingScript("Assume.lua", R"(
AdvCombatJob_SetProperty("Push Owner")
gxOwnerSeen = RO_GetID()
gxOwnerType = RO_GetType()
DL_PopActiveObject()
)");
    AdvCombatEntity* owner = MakeCombatant();
    AdvCombatJob job;
    job.SetOwner(owner);
    job.SetScriptPath(path.c_str());
    // Flagged through the constant, while the check below expects a literal 1, so a renumbered
    // constant fails here.
    job.SetScriptResponse(advcombat::cxJobAssume, true);

    job.AssumeJob(owner);
    std::vector<RecordedCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(CodesOf(calls), std::vector<int>{1});
    EXPECT_EQ(calls[0].mActiveID, job.GetID());
    // The script puts the owner on top of the job and takes it off again, so RO_GetID() sees the
    // combatant in between while the recorded call names the job.
    EXPECT_EQ(mLua->Number("gxOwnerSeen"), owner->GetID());
    EXPECT_EQ(mLua->Number("gxOwnerType"), 55);

    // No combatant, or no script: nothing.
    ClearCalls();
    // Owner, script and flag are still set, so the null argument alone stops this one.
    job.AssumeJob(nullptr);
    AdvCombatJob bare;
    bare.SetScriptResponse(1, true);
    bare.AssumeJob(owner);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(JobTest, SettingCurrentPointsShiftsTheTotalAlike)
{
    struct Case
    {
        std::vector<int> sets;
        int current, total;
    };
    // The total moves by the change in current points. In the last row 10 adds 10, 30 adds 20 and
    // -5 takes away 35, which leaves both at -5; negative values are not clamped.
    const std::vector<Case> cases = {
        {{40}, 40, 40},
        {{40, 15}, 15, 15},
        {{0}, 0, 0},
        {{10, 30, -5}, -5, -5},
    };
    for(const Case& c : cases)
    {
        AdvCombatJob job;
        for(int jp : c.sets) job.SetCurrentJP(jp);
        EXPECT_EQ(job.GetCurrentJP(), c.current);
        EXPECT_EQ(job.GetTotalJP(), c.total);
        EXPECT_EQ(job.GetTotalJP() - job.GetCurrentJP(), 0);
    }
}

TEST_F(JobTest, AbilitiesBelongToAJobByTheirInternalName)
{
    // Declared before the job and so destroyed after it, which keeps the list's pointers valid for
    // the job's whole life.
    AdvCombatAbility slash, guard;
    slash.SetInternalName("Slash");
    guard.SetInternalName("Guard");
    AdvCombatJob job;
    job.RegisterAbility(&slash);
    job.RegisterAbility(&guard);
    // Registering the same ability again adds a second entry and null adds none, so four calls
    // make three entries.
    job.RegisterAbility(&slash);
    job.RegisterAbility(nullptr);
    AmberLinkedList* list = job.GetAbilityList();
    ASSERT_EQ(list->GetListSize(), 3);
    EXPECT_STREQ(list->GetNameOfElementBySlot(0), "Slash");
    EXPECT_STREQ(list->GetNameOfElementBySlot(1), "Guard");
    EXPECT_EQ(list->GetElementBySlot(2), &slash);

    // Every entry of an ability listed twice goes; the list only refers.
    job.UnregisterAbility(&slash);
    // Both Slash entries go, 3 - 2 = 1, and Guard moves up from slot 1 to slot 0.
    ASSERT_EQ(list->GetListSize(), 1);
    EXPECT_EQ(list->GetElementBySlot(0), &guard);
    job.UnregisterAbility(&slash);
    job.UnregisterAbility(nullptr);
    EXPECT_EQ(list->GetListSize(), 1);
    EXPECT_STREQ(slash.GetInternalName(), "Slash");
}

TEST_F(JobTest, ScriptsFillTheJobThroughItsSetter)
{
    AdvCombatJob job;
    // The lower-case "script response" has to reach the same property as the capitalised form.
    RunOn(&job, R"(
AdvCombatJob_SetProperty("Display Name", "Squire")
AdvCombatJob_SetProperty("Script Path", "Squire.lua")
AdvCombatJob_SetProperty("script response", 1, true)
AdvCombatJob_SetProperty("Script Response", 12, true)
AdvCombatJob_SetProperty("Script Response", 13, true)
AdvCombatJob_SetProperty("Add Tag", "Armoured", 2)
AdvCombatJob_SetProperty("Remove Tag", "Armoured", 1)
AdvCombatJob_SetProperty("Static Dummy")
assert(AdvCombatJob_GetProperty("Dummy") == 0)
assert(AdvCombatJob_GetProperty("Static Dummy", 1, 2) == 0)
)");
    EXPECT_STREQ(job.GetDisplayName(), "Squire");
    EXPECT_STREQ(job.GetScriptPath(), "Squire.lua");
    EXPECT_TRUE(job.GetScriptResponse(1));
    EXPECT_TRUE(job.GetScriptResponse(12));
    // Code 13 is one past the last, so setting it leaves nothing to read back.
    EXPECT_FALSE(job.GetScriptResponse(13));
    EXPECT_EQ(job.GetTagCount("Armoured"), 1);
    // The internal name is the combatant's to give.
    EXPECT_STREQ(job.GetInternalName(), "Job");
}

TEST_F(JobTest, MisuseIsReported)
{
    AdvCombatJob job;
    AdvCombatAbility ability;
    struct Case
    {
        RootObject* active;
        const char* source;
        const char* printed;
    };
    // The count in a report includes the property name: 'Add Tag' with one tag makes 2 args, where
    // the working call has 3. 'Display Name' can be set but not read, so the getter cannot resolve
    // it.
    const std::vector<Case> cases = {
        {&job, "AdvCombatJob_GetProperty()", "AdvCombatJob_GetProperty: Failed, invalid argument list."},
        {&job, "AdvCombatJob_SetProperty()", "AdvCombatJob_SetProperty: Failed, invalid argument list."},
        {&ability, "AdvCombatJob_SetProperty('Display Name', 'X')",
         "AdvCombatJob_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {nullptr, "AdvCombatJob_GetProperty('Dummy')",
         "AdvCombatJob_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {&job, "AdvCombatJob_GetProperty('Display Name')",
         "AdvCombatJob_GetProperty: Failed, cannot resolve Display Name with 1 args."},
        {&job, "AdvCombatJob_SetProperty('Add Tag', 'X')",
         "AdvCombatJob_SetProperty: Failed, cannot resolve Add Tag with 2 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string printed = RunOnPrinting(c.active, c.source);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    EXPECT_STREQ(job.GetDisplayName(), "Job");
    EXPECT_EQ(job.GetTagCount("X"), 0);
}

TEST_F(JobTest, EveryKindOfMisuseIsReportedExactly)
{
    AdvCombatJob job;
    AdvCombatAbility ability;
    ExpectCalls(FamilyMisuse("AdvCombatJob", &job, &ability, {"Dummy", 1, 1}, {"Add Tag", 3, 0}));
    EXPECT_EQ(job.GetTagCount("0"), 0);
}
