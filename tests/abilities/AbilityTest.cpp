// Abilities: their defaults, the codes their scripts are run with, the
// description lines, the queueing through the code-8 script, and the
// AdvCombatAbility_ family as scripts see it.
#include "CombatScriptFixture.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
using AbilityTest = CombatScriptTest;

}

// Pins the state an ability has before any script touches it. Unset names read as the text "Null",
// while an unset script path is a null pointer, so callers have to treat the two differently.
TEST_F(AbilityTest, ANewAbilityNeedsATargetAndIsNotUsable)
{
    AdvCombatAbility ability;
    EXPECT_EQ(ability.GetType(), 52);
    EXPECT_TRUE(ability.IsOfType(52));
    EXPECT_FALSE(ability.IsOfType(54));
    EXPECT_STREQ(ability.GetInternalName(), "Null");
    EXPECT_STREQ(ability.GetDisplayName(), "Null");
    EXPECT_EQ(ability.GetScriptPath(), nullptr);
    EXPECT_TRUE(ability.NeedsTargetCluster());
    EXPECT_FALSE(ability.IsUsableNow());
    EXPECT_FALSE(ability.ActivatesConfirmation());
    EXPECT_FALSE(ability.IsEquipped());
    EXPECT_FALSE(ability.IsUnlocked());
    EXPECT_EQ(ability.GetCooldown(), 0);
    EXPECT_EQ(ability.GetJPCost(), 0);
    EXPECT_EQ(ability.GetOwner(), nullptr);
    EXPECT_EQ(ability.GetDescriptionLinesTotal(), 0);
    EXPECT_EQ(ability.GetDescriptionLine(0), nullptr);
    // Codes 0 to 16 are the ones that can be flagged; a new ability answers none of them until a
    // script opts in.
    for(int code = 0; code < 17; code++) EXPECT_FALSE(ability.GetScriptResponse(code)) << code;

    // Null names are ignored; a null path clears the script.
    ability.SetInternalName("Slash");
    // The null calls leave what was there before: the internal name stays "Slash" and the display
    // name stays at its default text.
    ability.SetInternalName(nullptr);
    ability.SetDisplayName(nullptr);
    ability.SetScriptPath("a.lua");
    ability.SetScriptPath(nullptr);
    EXPECT_STREQ(ability.GetInternalName(), "Slash");
    EXPECT_STREQ(ability.GetDisplayName(), "Null");
    EXPECT_EQ(ability.GetScriptPath(), nullptr);
}

// Each row flags one code on a fresh ability, calls one code and checks whether the script ran. A
// run needs a script path, a code from 0 to 16 and the flag for that same code.
TEST_F(AbilityTest, CallCodeRunsTheScriptOnlyForCodesItWants)
{
    struct Case
    {
        const char* what;
        bool script;
        // The flag is set even for -100, so that row also shows that an index outside the range is
        // ignored by SetScriptResponse.
        int flagged; // the code whose flag is set, or -100 for none
        int called;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"lowest code", true, 0, 0, true},        {"targeting code", true, 7, 7, true},
        {"highest code", true, 16, 16, true},     {"flag of another code", true, 3, 4, false},
        {"no flag at all", true, -100, 9, false}, {"code past the range", true, 17, 17, false},
        {"negative code", true, -1, -1, false},   {"no script", false, 5, 5, false},
    };
    const std::string path = RecordingScript("Ability.lua");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All rows share one recording script, so calls left from the row before have to be
        // dropped first.
        ClearCalls();
        AdvCombatAbility ability;
        if(c.script) ability.SetScriptPath(path.c_str());
        ability.SetScriptResponse(c.flagged, true);
        ability.CallCode(c.called);
        std::vector<RecordedCall> calls = Calls();
        if(!c.runs)
        {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // This has to be an ASSERT, since calls[0] is read right after and would be out of bounds
        // on an empty list.
        ASSERT_EQ(calls.size(), 1u);
        // One argument, the code, with the ability as the active object.
        EXPECT_EQ(calls[0].mArgs, std::vector<double>{static_cast<double>(c.called)});
        EXPECT_EQ(calls[0].mActiveID, ability.GetID());
        EXPECT_EQ(calls[0].mActiveType, 52);
    }
    // The active object is given back after the run.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);
}

TEST_F(AbilityTest, DescriptionIsCutIntoLinesAtEveryBreak)
{
    using Lines = std::vector<std::optional<std::string>>;
    struct Case
    {
        const char* text;
        // nullopt stands for a line that is counted but reads as a null pointer; "" stands for a
        // line whose string exists and is empty. Code that walks the lines must therefore check
        // for null even below the total.
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"Strike once.", {"Strike once."}},
        {"Strike\nonce", {"Strike", "once"}},
        {"Strike\r\nonce", {"Strike", "", "once"}},
        {"Strike\n", {"Strike", std::nullopt}},
        {"\nStrike", {"", "Strike"}},
        {"", {std::nullopt}},
        {"a\n\nb\rc", {"a", "", "b", "c"}},
        {"100% of [IMG0] damage", {"100% of [IMG0] damage"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        AdvCombatAbility ability;
        ability.SetDescription(c.text);
        // Stops the test on a wrong total, because the loop below compares line by line against
        // that count.
        ASSERT_EQ(ability.GetDescriptionLinesTotal(), static_cast<int>(c.lines.size()));
        for(size_t i = 0; i < c.lines.size(); i++)
        {
            QuillmossString* line = ability.GetDescriptionLine(static_cast<int>(i));
            if(!c.lines[i])
            {
                EXPECT_EQ(line, nullptr) << i;
                continue;
            }
            ASSERT_NE(line, nullptr) << i;
            std::string expected = *c.lines[i];
            // The image marker is a slot of its own, not text.
            size_t marker = expected.find("[IMG0]");
            // Removes the six characters of the marker and nothing else, so "100% of [IMG0]
            // damage" is expected as "100% of  damage", with both spaces kept.
            if(marker != std::string::npos) expected.erase(marker, 6);
            EXPECT_EQ(TextOf(line), expected) << i;
        }
        // The index just past the end and a negative index both give null instead of reading
        // outside the lines.
        EXPECT_EQ(ability.GetDescriptionLine(static_cast<int>(c.lines.size())), nullptr);
        EXPECT_EQ(ability.GetDescriptionLine(-1), nullptr);
    }

    // A new description replaces the old; none leaves no lines.
    AdvCombatAbility ability;
    ability.SetDescription("a\nb");
    ability.SetDescription(nullptr);
    EXPECT_EQ(ability.GetDescriptionLinesTotal(), 0);
}

TEST_F(AbilityTest, AnOverlongDescriptionLineIsCutAt1023Characters)
{
    AdvCombatAbility ability;
    const std::string longLine(5000, 'x');
    // Capturing starts before the description is set, so that the empty result proves the cut
    // happens without a message.
    quilltest::StderrCapture capture;
    ability.SetDescription((longLine + "\nshort").c_str());
    EXPECT_EQ(capture.Take(), "");
    ASSERT_EQ(ability.GetDescriptionLinesTotal(), 2);
    EXPECT_EQ(TextOf(ability.GetDescriptionLine(0)), std::string(1023, 'x'));
    EXPECT_EQ(TextOf(ability.GetDescriptionLine(1)), "short");
}

// The script works in order: the text is split into lines, one image slot is allocated, slot 0
// gets its offset and image, and the crossload then hands the slots to the lines. One image set on
// the ability thus reaches the marker in both lines that have one.
TEST_F(AbilityTest, DescriptionImagesGoToEveryLine)
{
    DataLibrary::Fetch()->AddPath("Root/Images/AbilityTest/Icons/");
    AmberBitmap* icon = quilltest::RegisterBlankImage("Root/Images/AbilityTest/Icons/Fire", 12, 12);
    AdvCombatAbility ability;
    RunOn(&ability, R"(
AdvCombatAbility_SetProperty("Description", "Deals [IMG0] damage\n\nBurns [IMG0] too")
AdvCombatAbility_SetProperty("Allocate Description Images", 1)
AdvCombatAbility_SetProperty("Description Image", 0, 4.0, "Root/Images/AbilityTest/Icons/Fire")
AdvCombatAbility_SetProperty("Crossload Description Images")
)");
    ASSERT_EQ(ability.GetDescriptionLinesTotal(), 3);
    for(int line : {0, 2})
    {
        QuillmossString* string = ability.GetDescriptionLine(line);
        ASSERT_NE(string, nullptr);
        QuillmossStringBreakpoint* first = string->GetBreakpoint(0);
        ASSERT_NE(first, nullptr) << line;
        // Slot 0 is the number written in [IMG0]; the breakpoint carries that slot together with
        // the image and offset resolved for it.
        EXPECT_EQ(first->mImageSlot, 0) << line;
        EXPECT_EQ(first->rImage, icon) << line;
        EXPECT_FLOAT_EQ(first->mYOffset, 4.0f) << line;
    }
}

// Sets the properties from Lua and reads them back through the C++ getters. The lower-case "icon
// back" is deliberate: property names match whatever their case.
TEST_F(AbilityTest, ScriptsFillTheAbilityThroughItsSetter)
{
    DataLibrary::Fetch()->AddPath("Root/Images/AbilityTest/Icons/");
    AmberBitmap* back = quilltest::RegisterBlankImage("Root/Images/AbilityTest/Icons/Back", 50, 50);
    AmberBitmap* frame = quilltest::RegisterBlankImage("Root/Images/AbilityTest/Icons/Frame", 50, 50);
    AmberBitmap* icon = quilltest::RegisterBlankImage("Root/Images/AbilityTest/Icons/Slash", 50, 50);
    AdvCombatAbility ability;
    RunOn(&ability, R"(
AdvCombatAbility_SetProperty("Script Path", "Slash.lua")
AdvCombatAbility_SetProperty("Script Response", 3, true)
AdvCombatAbility_SetProperty("Script Response", 16, true)
AdvCombatAbility_SetProperty("Script Response", 17, true)
AdvCombatAbility_SetProperty("Usable", true)
AdvCombatAbility_SetProperty("Cooldown", 2)
AdvCombatAbility_SetProperty("Requires Target", false)
AdvCombatAbility_SetProperty("Opens Confirmation Window", true, "Really 100%s?")
AdvCombatAbility_SetProperty("Display Name", "Slash")
AdvCombatAbility_SetProperty("icon back", "Root/Images/AbilityTest/Icons/Back")
AdvCombatAbility_SetProperty("Icon Frame", "Root/Images/AbilityTest/Icons/Frame")
AdvCombatAbility_SetProperty("Icon", "Root/Images/AbilityTest/Icons/Slash")
AdvCombatAbility_SetProperty("Add Tag", "Bleed", 3)
gxCooldown = AdvCombatAbility_GetProperty("Cooldown")
gxBleed = AdvCombatAbility_GetProperty("Tag Count", "Bleed")
)");
    EXPECT_STREQ(ability.GetScriptPath(), "Slash.lua");
    EXPECT_TRUE(ability.GetScriptResponse(3));
    EXPECT_TRUE(ability.GetScriptResponse(16));
    // Code 16 is the highest that can be flagged, so the request for 17 is dropped and reads back
    // as false.
    EXPECT_FALSE(ability.GetScriptResponse(17));
    EXPECT_TRUE(ability.IsUsableNow());
    EXPECT_EQ(ability.GetCooldown(), 2);
    EXPECT_FALSE(ability.NeedsTargetCluster());
    EXPECT_TRUE(ability.ActivatesConfirmation());
    // The percent sign has to come through unchanged, which it would not if the text were used as
    // a format string.
    EXPECT_STREQ(ability.GetConfirmationText(), "Really 100%s?");
    EXPECT_STREQ(ability.GetDisplayName(), "Slash");
    EXPECT_EQ(ability.GetIconBack(), back);
    EXPECT_EQ(ability.GetIconFrame(), frame);
    EXPECT_EQ(ability.GetIcon(), icon);
    EXPECT_EQ(mLua->Number("gxCooldown"), 2);
    EXPECT_EQ(mLua->Number("gxBleed"), 3);

    // A missing image clears the layer; closing the window clears the text.
    RunOn(&ability, R"(
AdvCombatAbility_SetProperty("Icon", "Root/Images/AbilityTest/Icons/Nothing")
AdvCombatAbility_SetProperty("Opens Confirmation Window", false, nil)
)");
    // A path that finds no image replaces the old icon with null; the previous icon is not kept as
    // a fallback.
    EXPECT_EQ(ability.GetIcon(), nullptr);
    EXPECT_FALSE(ability.ActivatesConfirmation());
    EXPECT_EQ(ability.GetConfirmationText(), nullptr);
}

// The count never drops below zero, and removing a negative amount does nothing: 2 added and 5
// removed leaves 0, and 4 added with -1 removed stays at 4, not 5.
TEST_F(AbilityTest, TagsCountUpAndDown)
{
    struct Case
    {
        int add, remove, left;
    };
    const std::vector<Case> cases = {{1, 0, 1}, {3, 1, 2}, {2, 2, 0}, {2, 5, 0}, {0, 1, 0}, {4, -1, 4}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.add) + " - " + std::to_string(c.remove));
        AdvCombatAbility ability;
        RunOn(&ability, "AdvCombatAbility_SetProperty('Add Tag', 'Poison', " + std::to_string(c.add) +
                            ")\nAdvCombatAbility_SetProperty('Remove Tag', 'Poison', " + std::to_string(c.remove) +
                            ")\ngxLeft = AdvCombatAbility_GetProperty('Tag Count', 'Poison')");
        EXPECT_EQ(ability.GetTagCount("Poison"), c.left);
        EXPECT_EQ(mLua->Number("gxLeft"), c.left);
        // Once gone, adding starts again at one.
        ability.AddTag("Poison");
        // Shows that removing too many leaves no debt. For the row 2 - 5 the next add gives 1,
        // where a stored -3 would have given -2.
        EXPECT_EQ(ability.GetTagCount("Poison"), c.left + 1);
    }
    AdvCombatAbility ability;
    // Null names and tags that were never added are accepted by both calls and leave no count
    // behind.
    ability.AddTag(nullptr);
    ability.RemoveTag(nullptr);
    ability.RemoveTag("Absent");
    EXPECT_EQ(ability.GetTagCount(nullptr), 0);
    EXPECT_EQ(ability.GetTagCount("Absent"), 0);
}

// Pushing the owner makes it the active object, so RO_GetID and RO_GetType then describe the owner
// and not the ability. The script pops it again to balance the push.
TEST_F(AbilityTest, OwnerIsReadAndPushedByScripts)
{
    AdvCombatEntity* owner = MakeCombatant();
    AdvCombatAbility owned;
    owned.SetOwner(owner);
    RunOn(&owned, R"(
gxOwner = AdvCombatAbility_GetProperty("Owner ID")
gxActing = AdvCombatAbility_GetProperty("Is Owner Acting")
AdvCombatAbility_SetProperty("Push Owner")
gxPushed = RO_GetID()
gxPushedType = RO_GetType()
DL_PopActiveObject()
-- The combat has no acting combatant yet.
assert(gxActing == false)
)");
    EXPECT_EQ(mLua->Number("gxOwner"), owner->GetID());
    EXPECT_EQ(mLua->Number("gxPushed"), owner->GetID());
    // 55 is the type number of a combatant, against 52 for the ability that was active before the
    // push.
    EXPECT_EQ(mLua->Number("gxPushedType"), 55);

    AdvCombatAbility orphan;
    // Without an owner the push still takes place, with nothing as the active object: the ID reads
    // 0, and the pop is still needed to match it.
    RunOn(&orphan, R"(
gxOwner = AdvCombatAbility_GetProperty("Owner ID")
gxActing = AdvCombatAbility_GetProperty("Is Owner Acting")
AdvCombatAbility_SetProperty("Push Owner")
gxPushed = RO_GetID()
DL_PopActiveObject()
assert(gxActing == false)
)");
    EXPECT_EQ(mLua->Number("gxOwner"), 0);
    EXPECT_EQ(mLua->Number("gxPushed"), 0);
}

TEST_F(AbilityTest, AScriptKeepsItsOwnCooldownAndUsability)
{
    // The engine keeps the cooldown and never counts it; a typical script
    // counts it down on each turn start (code 3) and makes the ability
    // usable again once it reaches 0, and sets it when the ability executes
    // (code 9).
    const std::string path = WriteScript("Cooldown.lua", R"(
local code = LM_GetScriptArgument(0, "N")
if code == 3 then
    local left = AdvCombatAbility_GetProperty("Cooldown")
    if left > 0 then left = left - 1 end
    AdvCombatAbility_SetProperty("Cooldown", left)
    AdvCombatAbility_SetProperty("Usable", left == 0)
elseif code == 9 then
    AdvCombatAbility_SetProperty("Cooldown", 2)
    AdvCombatAbility_SetProperty("Usable", false)
end
)");
    AdvCombatAbility ability;
    ability.SetScriptPath(path.c_str());
    // Looks the turn-start code up in the ability table, where it is 3 as the script expects. Code
    // 4 is left unflagged for the step that must change nothing.
    ability.SetScriptResponse(advcombat::CodeFor(advcombat::cxAbilityCodes, advcombat::cxResponseTurnStart), true);
    ability.SetScriptResponse(advcombat::cxAbilityExecute, true);

    struct Step
    {
        int code;
        int cooldown;
        bool usable;
    };
    // Traced: a turn start at 0 only makes the ability usable; executing sets 2; the next turn
    // start leaves 1, still unusable; code 4 does not run the script; the next turn start reaches
    // 0 and frees it; one more stays at 0.
    const std::vector<Step> steps = {{3, 0, true},  {9, 2, false}, {3, 1, false},
                                     {4, 1, false}, {3, 0, true},  {3, 0, true}};
    // One ability goes through all the steps, so each expectation builds on the state left by the
    // step before.
    for(size_t i = 0; i < steps.size(); i++)
    {
        ability.CallCode(steps[i].code);
        EXPECT_EQ(ability.GetCooldown(), steps[i].cooldown) << "step " << i;
        EXPECT_EQ(ability.IsUsableNow(), steps[i].usable) << "step " << i;
    }
    // No price is set by anything, so unlocking costs nothing.
    EXPECT_EQ(ability.GetJPCost(), 0);
}

// Enqueueing from a script must run the ability's own script exactly once, with code 8, whether or
// not it needs a target and even when there is no combat.
TEST_F(AbilityTest, EnqueueAsEventRunsTheTargetScriptWithCode8)
{
    const std::string path = RecordingScript("Enqueue.lua");
    struct Case
    {
        const char* what;
        bool combat;
        bool needsTarget;
    };
    const std::vector<Case> cases = {
        {"needs a target, none built", true, true},
        {"needs no target", true, false},
        {"no combat", false, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClearCalls();
        if(!c.combat)
        {
            delete Global::Shared()->mMapManager;
            // Clears the pointer so that later lookups find no manager instead of freed memory.
            // The manager is not rebuilt, so this row has to stay last, and the check after the
            // loop also runs without one.
            Global::Shared()->mMapManager = nullptr;
        }
        AdvCombatAbility ability;
        ability.SetScriptPath(path.c_str());
        ability.SetScriptResponse(8, true);
        ability.SetNeedsTarget(c.needsTarget);
        RunOn(&ability, "AdvCombatAbility_SetProperty('Enqueue This Ability As Event', 5)");
        std::vector<RecordedCall> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(CodesOf(calls), std::vector<int>{8});
        EXPECT_EQ(calls[0].mActiveID, ability.GetID());
    }
    // Without the flag for code 8 the script is not run, and nothing breaks.
    ClearCalls();
    AdvCombatAbility silent;
    silent.SetScriptPath(path.c_str());
    silent.EnqueueAsEvent(0);
    EXPECT_TRUE(Calls().empty());
}

// Covers a call without arguments, no active object, an active object of another type, an unknown
// property and a wrong number of arguments. The count in the messages includes the property name,
// hence "1 args" for a lone 'Cooldown'.
TEST_F(AbilityTest, MisuseIsReported)
{
    AdvCombatJob job;
    AdvCombatAbility ability;
    struct Case
    {
        // Null runs the source with no active object; the 'Static Dummy' rows use this to show
        // that the property works without an ability.
        RootObject* active;
        const char* source;
        const char* printed; // empty: nothing printed
    };
    const std::vector<Case> cases = {
        {&ability, "AdvCombatAbility_GetProperty()", "AdvCombatAbility_GetProperty: Failed, invalid argument list."},
        {&ability, "AdvCombatAbility_SetProperty()", "AdvCombatAbility_SetProperty: Failed, invalid argument list."},
        {nullptr, "AdvCombatAbility_GetProperty('Cooldown')",
         "AdvCombatAbility_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {&job, "AdvCombatAbility_SetProperty('Cooldown', 3)",
         "AdvCombatAbility_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {&ability, "AdvCombatAbility_GetProperty('Fly')",
         "AdvCombatAbility_GetProperty: Failed, cannot resolve Fly with 1 args."},
        {&ability, "AdvCombatAbility_SetProperty('Cooldown')",
         "AdvCombatAbility_SetProperty: Failed, cannot resolve Cooldown with 1 args."},
        {&ability, "AdvCombatAbility_GetProperty('Tag Count')",
         "AdvCombatAbility_GetProperty: Failed, cannot resolve Tag Count with 1 args."},
        {nullptr, "assert(AdvCombatAbility_GetProperty('Static Dummy') == 0)", ""},
        {nullptr, "AdvCombatAbility_SetProperty('Static Dummy', 1, 2, 3)", ""},
        {&ability, "assert(AdvCombatAbility_GetProperty('cooldown') == 0)", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string printed = RunOnPrinting(c.active, c.source);
        // An empty expectation demands that nothing at all is printed; otherwise the message need
        // only appear somewhere in the output.
        if(!*c.printed) EXPECT_EQ(printed, "");
        else EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    // None of the rejected setter calls may have changed the ability on the way to failing.
    EXPECT_EQ(ability.GetCooldown(), 0);
}

// The priority is a static shared by all abilities, and -1 means nothing is queued. The first call
// shows that handling an empty queue leaves it at -1, the second that a queued 4 is reset.
TEST_F(AbilityTest, QueuedActionSoundIsPlayedOnceAndCleared)
{
    AdvCombatAbility::HandleCombatActionSounds();
    EXPECT_EQ(AdvCombatAbility::xSoundEffectPriority, -1);
    AdvCombatAbility::xSoundEffectPriority = 4;
    AdvCombatAbility::HandleCombatActionSounds();
    EXPECT_EQ(AdvCombatAbility::xSoundEffectPriority, -1);
}

TEST_F(AbilityTest, EveryKindOfMisuseIsReportedExactly)
{
    AdvCombatAbility ability;
    AdvCombatJob job;
    // Names one getter and one setter property for the shared misuse checks, with the ability as
    // the right object and the job as the wrong one.
    ExpectCalls(FamilyMisuse("AdvCombatAbility", &ability, &job, {"Cooldown", 1, 1}, {"Cooldown", 2, 0}));
    EXPECT_EQ(ability.GetCooldown(), 0);
}
