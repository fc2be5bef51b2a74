// Effects: targets by id, applying and taking back their statistics, a
// script that counts its own duration down and flags itself for removal,
// the per-target texts and the AdvCombatEffect_ family.
#include "CombatScriptFixture.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EffectTest = CombatScriptTest;

std::vector<uint32_t> TargetIDs(AdvCombatEffect& effect)
{
    std::vector<uint32_t> ids;
    AmberLinkedList* list = effect.GetTargetList();
    for(int i = 0; i < list->GetListSize(); i++)
    {
        // Every entry has the same name, so a target can be told apart by its id and not by its
        // name in the list.
        EXPECT_STREQ(list->GetNameOfElementBySlot(i), "X");
        ids.push_back(static_cast<AdvCombatEffectTargetPack*>(list->GetElementBySlot(i))->mTargetID);
    }
    return ids;
}
}

TEST_F(EffectTest, ANewEffectIsNamedEffectAndHasNoTargets)
{
    AdvCombatEffect effect;
    EXPECT_EQ(effect.GetType(), 54);
    EXPECT_TRUE(effect.IsOfType(54));
    EXPECT_STREQ(effect.GetDisplayName(), "Effect");
    EXPECT_STREQ(effect.GetInternalName(), "Effect");
    EXPECT_EQ(effect.GetScriptPath(), nullptr);
    EXPECT_FALSE(effect.IsRemovedNow());
    EXPECT_EQ(effect.GetOriginator(), nullptr);
    EXPECT_EQ(effect.GetTargetList()->GetListSize(), 0);
    // An id that is not a target has no text record.
    EXPECT_EQ(effect.GetStringByTargetID(1), nullptr);
}

TEST_F(EffectTest, TargetsAreCombatantsFoundByIDEachListedOnce)
{
    AdvCombatEntity* a = MakeCombatant();
    AdvCombatEntity* b = MakeCombatant();
    // An id that neither combatant has.
    const uint32_t unknown = b->GetID() + 1000;
    struct Case
    {
        const char* what;
        std::vector<uint32_t> added;
        std::vector<uint32_t> kept;
    };
    // The first time an id is added decides its place: b, a, b leaves b, a. Ids that lead to no
    // combatant are dropped without leaving an entry.
    const std::vector<Case> cases = {
        {"one", {a->GetID()}, {a->GetID()}},
        {"twice the same", {a->GetID(), a->GetID()}, {a->GetID()}},
        {"in the order added", {b->GetID(), a->GetID(), b->GetID()}, {b->GetID(), a->GetID()}},
        {"unknown id", {unknown}, {}},
        {"id 0", {0}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AdvCombatEffect effect;
        for(uint32_t id : c.added) effect.AddTargetByID(id);
        EXPECT_EQ(TargetIDs(effect), c.kept);
        for(uint32_t id : c.kept)
        {
            EXPECT_TRUE(effect.IsIDOnTargetList(id));
            // Checked with an assertion because the next line reads through the pack.
            ASSERT_NE(effect.GetTargetPackByID(id), nullptr);
            // The pack points at the combatant itself, so the id was resolved when it was added.
            EXPECT_EQ(effect.GetTargetPackByID(id)->rTarget, id == a->GetID() ? a : b);
            // The string exists as soon as the target is added, before any text is set.
            EXPECT_NE(effect.GetStringByTargetID(id), nullptr);
        }
        EXPECT_FALSE(effect.IsIDOnTargetList(unknown));
    }

    AdvCombatEffect effect;
    effect.SetOriginatorByID(b->GetID());
    EXPECT_EQ(effect.GetOriginator(), b);
    // An unknown id clears the originator and does not keep the earlier one.
    effect.SetOriginatorByID(unknown);
    EXPECT_EQ(effect.GetOriginator(), nullptr);
}

TEST_F(EffectTest, ApplyingRunsTheScriptOncePerTargetWithItsID)
{
    AdvCombatEntity* a = MakeCombatant();
    AdvCombatEntity* b = MakeCombatant();
    const std::string path = RecordingScript("Buff.lua");
    AdvCombatEffect effect;
    effect.SetScriptPath(path.c_str());
    effect.AddTargetByID(a->GetID());
    effect.AddTargetByID(b->GetID());

    // Applying sends code 1 and taking back sends code 2, each followed by the target's id.
    effect.ApplyStatsToTargets();
    effect.UnApplyStatsToTargets();
    std::vector<RecordedCall> calls = Calls();
    // Stops the test on another count, since expected has four entries and is indexed by call
    // below.
    ASSERT_EQ(calls.size(), 4u);
    // One pass over all targets is finished before the next begins, and each pass keeps the order
    // in which they were added.
    const std::vector<std::vector<double>> expected = {
        {1.0, static_cast<double>(a->GetID())},
        {1.0, static_cast<double>(b->GetID())},
        {2.0, static_cast<double>(a->GetID())},
        {2.0, static_cast<double>(b->GetID())},
    };
    for(size_t i = 0; i < calls.size(); i++)
    {
        EXPECT_EQ(calls[i].mArgs, expected[i]) << i;
        // The effect is the active object while its script runs, which is how the script can set
        // properties on it.
        EXPECT_EQ(calls[i].mActiveID, effect.GetID()) << i;
    }
    // The runs must take the effect off the active stack again.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);

    // Without a script nothing runs.
    ClearCalls();
    AdvCombatEffect bare;
    // It has a target, so the missing path alone is what keeps anything from running.
    bare.AddTargetByID(a->GetID());
    bare.ApplyStatsToTargets();
    bare.UnApplyStatsToTargets();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(EffectTest, AnEffectCountsItsDurationDownAndFlagsItselfOff)
{
    // The effect script of a typical damage-over-time: created with its
    // duration as the severity, it counts turn starts and flags itself for
    // removal when they run out. The test walks the effect as the combat
    // does: its combat code, then removal and taking back when flagged.
    const std::string path = RecordingScript("Poison.lua", R"(
local code = LM_GetScriptArgument(0, "N")
gxTurns = gxTurns or {}
local id = RO_GetID()
if code == 0 then
    gxTurns[id] = LM_GetScriptArgument(1, "N")
elseif code == 3 then
    gxTurns[id] = gxTurns[id] - 1
    if gxTurns[id] <= 0 then AdvCombatEffect_SetProperty("Flag Remove Now") end
end
)");
    AdvCombatEntity* target = MakeCombatant();
    // The script below its header compares with the number 3 directly, so the table must still
    // give 3 for a turn start or the count would never go down.
    const int turnStart = advcombat::CodeFor(advcombat::cxEffectCodes, advcombat::cxResponseTurnStart);
    ASSERT_EQ(turnStart, 3);

    struct Case
    {
        int duration;
        int removedAtTurn;
    };
    // Duration 0 ends at turn 1, the same as duration 1: the script subtracts before it compares,
    // and 0 - 1 = -1 is already at or below zero.
    const std::vector<Case> cases = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {0, 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        // The Lua state lasts for the whole test, so the calls of the case before have to be
        // dropped.
        ClearCalls();
        AdvCombatEffect effect;
        effect.SetScriptPath(path.c_str());
        effect.AddTargetByID(target->GetID());
        // Code 0 stores the duration under the effect's id, so it must run before the first turn
        // start, which subtracts from that entry. The 2 counts the arguments, each given as an "N"
        // and a double.
        LuaManager::Fetch()->PushExecPop(&effect, path.c_str(), 2, "N", 0.0, "N", static_cast<double>(c.duration));
        // The script has no branch for code 1 and only records it.
        effect.ApplyStatsToTargets();

        int removedAt = 0;
        // Ten turns is a bound for an effect that never flags itself; removedAt then stays 0 and
        // the check below fails.
        for(int turn = 1; turn <= 10 && !removedAt; turn++)
        {
            // Moments with no effect code still reach the script, with -1.
            LuaManager::Fetch()->PushExecPop(&effect, path.c_str(), 1, "N",
                                             static_cast<double>(advcombat::CodeFor(advcombat::cxEffectCodes, 0)));
            LuaManager::Fetch()->PushExecPop(&effect, path.c_str(), 1, "N", static_cast<double>(turnStart));
            // The flag only marks the effect. Whoever runs it has to look at the flag after each
            // turn and take the statistics back.
            if(effect.IsRemovedNow())
            {
                effect.UnApplyStatsToTargets();
                // A turn other than 0 also ends the loop, so the statistics are taken back once.
                removedAt = turn;
            }
        }
        EXPECT_EQ(removedAt, c.removedAtTurn);
        // Created, applied, then -1 and 3 each turn, then taken back once.
        std::vector<int> expected = {0, 1};
        // Duration 2 gives 0, 1, then -1, 3, -1, 3, then 2.
        for(int turn = 1; turn <= c.removedAtTurn; turn++)
        {
            expected.push_back(-1);
            expected.push_back(3);
        }
        expected.push_back(2);
        EXPECT_EQ(CodesOf(Calls()), expected);
    }
}

TEST_F(EffectTest, AnEffectFlaggedWhileRunWithMinusOneIsFlaggedAtOnce)
{
    const std::string path = WriteScript("Flash.lua", R"(
if LM_GetScriptArgument(0, "N") == -1 then AdvCombatEffect_SetProperty("Flag Remove Now") end
)");
    AdvCombatEffect effect;
    // Index 16 has no effect code, so the script gets -1, the value it waits for.
    LuaManager::Fetch()->PushExecPop(&effect, path.c_str(), 1, "N",
                                     static_cast<double>(advcombat::CodeFor(advcombat::cxEffectCodes, 16)));
    // The flag can be read as soon as the run returns, with no further step in between.
    EXPECT_TRUE(effect.IsRemovedNow());
}

TEST_F(EffectTest, TextsBelongToTheTargetRecordOfTheirID)
{
    DataLibrary::Fetch()->AddPath("Root/Images/EffectTest/Icons/");
    AmberBitmap* bleed = quilltest::RegisterBlankImage("Root/Images/EffectTest/Icons/Bleed", 10, 10);
    AdvCombatEntity* a = MakeCombatant();
    // A combatant that exists but is never added, so its id is refused for not being a target and
    // not for being unknown.
    AdvCombatEntity* outsider = MakeCombatant();
    AdvCombatEffect effect;
    effect.AddTargetByID(a->GetID());
    const std::string id = std::to_string(a->GetID());
    const std::string other = std::to_string(outsider->GetID());
    RunOn(&effect, R"(
local id = )" + id + R"(
local other = )" + other +
                       R"(
AdvCombatEffect_SetProperty("Short Text", id, "[IMG0] 50% bleed %s")
AdvCombatEffect_SetProperty("Allocate Short Text Images", id, 1)
AdvCombatEffect_SetProperty("Short Text Image", id, 0, 3.0, "Root/Images/EffectTest/Icons/Bleed")
AdvCombatEffect_SetProperty("Crossload Short Text Images", id)
AdvCombatEffect_SetProperty("Short Text", other, "not a target")
AdvCombatEffect_SetProperty("Allocate Description Strings", id, 2)
AdvCombatEffect_SetProperty("Description Text", id, 0, "Loses 5 health")
AdvCombatEffect_SetProperty("Description Text", id, 1, "each turn")
AdvCombatEffect_SetProperty("Description Text", id, 2, "past the lines")
AdvCombatEffect_SetProperty("Allocate Description Images", id, 1, 1)
AdvCombatEffect_SetProperty("Description Image", id, 1, 0, 2.0, "Root/Images/EffectTest/Icons/Bleed")
AdvCombatEffect_SetProperty("Crossload Description Images", id, 1)
gxOn = AdvCombatEffect_GetProperty("Is ID on Target List", id)
gxOff = AdvCombatEffect_GetProperty("Is ID on Target List", other)
assert(gxOn == true and gxOff == false)
)");
    // The script's text is shown as written, '%' included.
    QuillmossString* shortText = effect.GetStringByTargetID(a->GetID());
    // The image mark is taken out of the text, which leaves the space that followed it at the
    // front.
    EXPECT_EQ(TextOf(shortText), " 50% bleed %s");
    ASSERT_NE(shortText->GetBreakpoint(0), nullptr);
    // The image sits in the first segment, where the mark stood.
    EXPECT_EQ(shortText->GetBreakpoint(0)->rImage, bleed);
    EXPECT_EQ(effect.GetStringByTargetID(outsider->GetID()), nullptr);

    AdvCombatEffectTargetPack* record = effect.GetTargetPackByID(a->GetID());
    ASSERT_EQ(record->mDescriptionLinesTotal, 2);
    EXPECT_EQ(TextOf(record->GetDescriptionLine(0)), "Loses 5 health");
    EXPECT_EQ(TextOf(record->GetDescriptionLine(1)), "each turn");
    // The index equal to the total is already outside.
    EXPECT_EQ(record->GetDescriptionLine(2), nullptr);

    // Zero lines removes them all.
    RunOn(&effect, "AdvCombatEffect_SetProperty('Allocate Description Strings', " + id + ", 0)");
    // The record fetched before the script ran is still the one in use; only its lines are gone.
    EXPECT_EQ(record->mDescriptionLinesTotal, 0);
    EXPECT_EQ(record->GetDescriptionLine(0), nullptr);
}

TEST_F(EffectTest, ScriptsFillTheEffectThroughItsSetter)
{
    DataLibrary::Fetch()->AddPath("Root/Images/EffectTest/Icons/");
    AmberBitmap* back = quilltest::RegisterBlankImage("Root/Images/EffectTest/Icons/Back", 10, 10);
    AmberBitmap* frame = quilltest::RegisterBlankImage("Root/Images/EffectTest/Icons/Frame", 10, 10);
    AmberBitmap* front = quilltest::RegisterBlankImage("Root/Images/EffectTest/Icons/Front", 10, 10);
    AdvCombatEntity* caster = MakeCombatant();
    AdvCombatEntity* target = MakeCombatant();
    AdvCombatEffect effect;
    // Set before the script runs, because Push Originator needs someone to push.
    effect.SetOriginatorByID(caster->GetID());
    // Two Burning tags are added and one is removed, which leaves one. Push Originator makes the
    // caster active, so RO_GetID answers its id. The pop after it is needed: without it RunOn
    // would pop the caster and leave the effect on the active stack.
    RunOn(&effect, "local target = " + std::to_string(target->GetID()) + R"(
AdvCombatEffect_SetProperty("Script", "Burn.lua")
AdvCombatEffect_SetProperty("Add Target By ID", target)
AdvCombatEffect_SetProperty("Back Image", "Root/Images/EffectTest/Icons/Back")
AdvCombatEffect_SetProperty("Frame Image", "Root/Images/EffectTest/Icons/Frame")
AdvCombatEffect_SetProperty("front image", "Root/Images/EffectTest/Icons/Front")
AdvCombatEffect_SetProperty("Add Tag", "Burning", 2)
AdvCombatEffect_SetProperty("Remove Tag", "Burning", 1)
AdvCombatEffect_SetProperty("Push Originator")
gxOriginator = RO_GetID()
DL_PopActiveObject()
assert(AdvCombatEffect_GetProperty("Static Dummy") == 0)
)");
    // The path is stored as given; no script of that name was written, and nothing here runs it.
    EXPECT_STREQ(effect.GetScriptPath(), "Burn.lua");
    EXPECT_TRUE(effect.IsIDOnTargetList(target->GetID()));
    // Each image setter must fill its own slot with the library's bitmap, so three different
    // images are used to show a mix-up.
    EXPECT_EQ(effect.GetBackImage(), back);
    EXPECT_EQ(effect.GetFrameImage(), frame);
    EXPECT_EQ(effect.GetFrontImage(), front);
    EXPECT_EQ(effect.GetTagCount("Burning"), 1);
    EXPECT_EQ(mLua->Number("gxOriginator"), caster->GetID());
    // Checked before the flag is set, so that none of the setters above can have raised it
    // unnoticed.
    EXPECT_FALSE(effect.IsRemovedNow());
    RunOn(&effect, "AdvCombatEffect_SetProperty('Flag Remove Now')");
    EXPECT_TRUE(effect.IsRemovedNow());
}

TEST_F(EffectTest, MisuseIsReported)
{
    AdvCombatEffect effect;
    AdvCombatJob job;
    struct Case
    {
        RootObject* active;
        const char* source;
        const char* printed;
    };
    // The job stands for an object of the wrong type, null for none at all. Display Name has a C++
    // getter, but scripts cannot ask for it. Short Text with only an id counts as 2 args, one
    // short of the 3 it needs.
    const std::vector<Case> cases = {
        {&effect, "AdvCombatEffect_GetProperty()", "AdvCombatEffect_GetProperty: Failed, invalid argument list."},
        {&effect, "AdvCombatEffect_SetProperty()", "AdvCombatEffect_SetProperty: Failed, invalid argument list."},
        {&job, "AdvCombatEffect_SetProperty('Flag Remove Now')",
         "AdvCombatEffect_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {nullptr, "AdvCombatEffect_GetProperty('Is ID on Target List', 1)",
         "AdvCombatEffect_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {&effect, "AdvCombatEffect_SetProperty('Short Text', 1)",
         "AdvCombatEffect_SetProperty: Failed, cannot resolve Short Text with 2 args."},
        {&effect, "AdvCombatEffect_GetProperty('Display Name')",
         "AdvCombatEffect_GetProperty: Failed, cannot resolve Display Name with 1 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string printed = RunOnPrinting(c.active, c.source);
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    // The well-formed Flag Remove Now was called on the job, so it must not have touched this
    // effect.
    EXPECT_FALSE(effect.IsRemovedNow());
}

TEST_F(EffectTest, EveryKindOfMisuseIsReportedExactly)
{
    AdvCombatEffect effect;
    AdvCombatJob job;
    // Is ID on Target List takes its name and an id and answers one value; Flag Remove Now takes
    // its name alone and answers none. The well-formed getter call is padded with id 0, which is
    // no target but still gets an answer.
    ExpectCalls(
        FamilyMisuse("AdvCombatEffect", &effect, &job, {"Is ID on Target List", 2, 1}, {"Flag Remove Now", 1, 0}));
    // Flag Remove Now was called with the job active and with one argument too many; neither may
    // raise the flag.
    EXPECT_FALSE(effect.IsRemovedNow());
}
