// Combat animations: frame timing of instances, their removal when done,
// the frame setters and the AdvCombatAnimation_ family.
#include "CombatScriptFixture.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using AnimationTest = CombatScriptTest;

// The frame each state shows, from the instance's tick before the first
// update until the update that removes it; -1 for no frame.
std::vector<int> ShownFrames(AdvCombatAnimation& animation, int limit = 100)
{
    // One entry is noted per state, before the update that leaves it, so the starting tick counts
    // too. The animation should hold a single instance, because slot 0 is the one followed.
    std::vector<int> shown;
    AmberLinkedList* instances = animation.GetInstanceList();
    // The limit ends the loop for an instance that is never removed; the caller then sees a list
    // that is too long instead of a hang.
    while(animation.HasAnyInstances() && static_cast<int>(shown.size()) < limit)
    {
        auto* instance = static_cast<AnimationInstance*>(instances->GetElementBySlot(0));
        int index = animation.FrameIndexAt(instance->mTick);
        // Indexes below 0 and past the last frame both become -1, so the expected lists need not
        // tell early from late.
        shown.push_back((index >= 0 && index < animation.GetFrameCount()) ? index : -1);
        animation.Update();
    }
    return shown;
}
}

TEST_F(AnimationTest, ANewAnimationHasNoFramesAndOneTick)
{
    AdvCombatAnimation animation;
    EXPECT_EQ(animation.GetType(), 53);
    EXPECT_TRUE(animation.IsOfType(53));
    EXPECT_EQ(animation.GetFrameCount(), 0);
    EXPECT_FLOAT_EQ(animation.GetTicksPerFrame(), 1.0f);
    // This starting total is not frames times ticks, which would be 0. Setting the ticks or
    // allocating frames replaces it with the product.
    EXPECT_FLOAT_EQ(animation.GetTotalTicks(), 1.0f);
    EXPECT_FALSE(animation.HasAnyInstances());
    EXPECT_EQ(animation.GetFrame(0), nullptr);
}

TEST_F(AnimationTest, InstancesShowEachFrameForItsTicksThenEnd)
{
    struct Case
    {
        const char* what;
        int frames;
        float ticksPerFrame;
        int startTick;
        std::vector<int> shown;
    };
    // The index is the tick divided by the ticks per frame, cut toward zero. With 1.5 ticks, ticks
    // 0, 1 and 2 give 0, 0.67 and 1.33, so frames 0, 0 and 1, and tick 3 is the total. Cutting
    // toward zero is also why -1 / 2 = -0.5 lands on frame 0. An instance started past the end
    // stays for one state, as removal happens in Update.
    const std::vector<Case> cases = {
        {"four frames of two ticks", 4, 2.0f, 0, {0, 0, 1, 1, 2, 2, 3, 3}},
        {"one tick each", 3, 1.0f, 0, {0, 1, 2}},
        {"started late", 4, 2.0f, 5, {2, 3, 3}},
        // Ticks -4 to -2 give negative indexes; -1 already gives frame 0.
        {"started early", 2, 2.0f, -4, {-1, -1, -1, 0, 0, 0, 1, 1}},
        {"a tick and a half each", 2, 1.5f, 0, {0, 0, 1}},
        {"started past the end", 2, 1.0f, 9, {-1}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AdvCombatAnimation animation;
        animation.SetTicksPerFrame(c.ticksPerFrame);
        animation.AllocateFrames(c.frames);
        // The ticks were set before the frames here; TicksPerFrameAndFrameCountKeepTheTotal does
        // it the other way round, and both orders must give the product.
        EXPECT_FLOAT_EQ(animation.GetTotalTicks(), c.frames * c.ticksPerFrame);
        animation.CreateInstance("Hit", c.startTick, 0.0f, 0.0f);
        EXPECT_EQ(ShownFrames(animation), c.shown);
        // Tells an instance that was removed from a walk that stopped at the limit.
        EXPECT_FALSE(animation.HasAnyInstances());
    }
}

TEST_F(AnimationTest, TheUpdateThatReachesTheTotalRemovesTheInstance)
{
    AdvCombatAnimation animation;
    animation.SetTicksPerFrame(2.0f);
    animation.AllocateFrames(4);
    animation.CreateInstance("Slash", 0, 10.0f, 20.0f);
    // The total is 4 * 2 = 8, so seven updates leave the instance on its last tick.
    for(int i = 0; i < 7; i++) animation.Update();
    // Must stop the test on failure, since the next line reads through the head of the list.
    ASSERT_TRUE(animation.HasAnyInstances());
    EXPECT_EQ(static_cast<AnimationInstance*>(animation.GetInstanceList()->GetHead())->mTick, 7);
    animation.Update();
    EXPECT_FALSE(animation.HasAnyInstances());
}

TEST_F(AnimationTest, ManyInstancesRunOnTheirOwnClocks)
{
    AdvCombatAnimation animation;
    // The ticks per frame stay at their default of 1, so the total is 3.
    animation.AllocateFrames(3);
    animation.CreateInstance("Spark", 0, 1.0f, 2.0f);
    animation.CreateInstance("Spark", 2, 3.0f, 4.0f);
    // An instance without a name is refused, which is why the list below holds three and not four.
    animation.CreateInstance(nullptr, 0, 0.0f, 0.0f);
    animation.CreateInstance("Burst", -2, 5.0f, 6.0f);
    AmberLinkedList* instances = animation.GetInstanceList();
    ASSERT_EQ(instances->GetListSize(), 3);
    EXPECT_STREQ(instances->GetNameOfElementBySlot(1), "Spark");
    animation.Update();
    // The second Spark reached 3, the total, and is gone; the others remain.
    ASSERT_EQ(instances->GetListSize(), 2);
    // Removing the middle instance closes the gap: Burst moves from slot 2 to slot 1, and it must
    // still have been updated in the same pass.
    EXPECT_EQ(static_cast<AnimationInstance*>(instances->GetElementBySlot(0))->mTick, 1);
    auto* burst = static_cast<AnimationInstance*>(instances->GetElementBySlot(1));
    // A negative start counts up like any other tick, here from -2 to -1.
    EXPECT_EQ(burst->mTick, -1);
    EXPECT_FLOAT_EQ(burst->mX, 5.0f);
    EXPECT_FLOAT_EQ(burst->mY, 6.0f);
    animation.Update();
    animation.Update();
    // The first Spark went from 1 to 3 and is gone; Burst went from -1 to 1 and has two ticks
    // left.
    ASSERT_EQ(instances->GetListSize(), 1);
    EXPECT_STREQ(instances->GetNameOfElementBySlot(0), "Burst");
}

TEST_F(AnimationTest, TicksPerFrameAndFrameCountKeepTheTotal)
{
    struct Case
    {
        const char* what;
        float ticks;
        float stored;
    };
    // Anything below 0.01 is raised to 0.01, which keeps the divisor of the frame index above
    // zero. NaN needs its own row because every ordered comparison with it is false, so a plain
    // "less than the least" check would let it through.
    const std::vector<Case> cases = {
        {"zero", 0.0f, 0.01f},   {"negative", -3.0f, 0.01f},
        {"tiny", 0.001f, 0.01f}, {"the least", 0.01f, 0.01f},
        {"three", 3.0f, 3.0f},   {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.01f}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AdvCombatAnimation animation;
        animation.AllocateFrames(5);
        // The frames are already there, so the setter itself has to bring the total up to date: 5
        // * 3 = 15, or 5 * 0.01 = 0.05 for the raised values.
        animation.SetTicksPerFrame(c.ticks);
        EXPECT_FLOAT_EQ(animation.GetTicksPerFrame(), c.stored);
        EXPECT_FLOAT_EQ(animation.GetTotalTicks(), 5 * c.stored);
    }

    // Before any frames the total is 0, so an instance ends at its first update.
    AdvCombatAnimation empty;
    empty.SetTicksPerFrame(2.0f);
    EXPECT_FLOAT_EQ(empty.GetTotalTicks(), 0.0f);
    empty.CreateInstance("Early", 0, 0.0f, 0.0f);
    // The tick becomes 1, which is past the total of 0.
    empty.Update();
    EXPECT_FALSE(empty.HasAnyInstances());

    // Allocating anew resets; a count below 1 leaves no frames and no ticks.
    AdvCombatAnimation animation;
    // Frames are allocated first so that the reset to none can be seen.
    animation.AllocateFrames(4);
    // -2 must behave as 0 and not leave a negative count or total.
    for(int count : {0, -2})
    {
        animation.AllocateFrames(count);
        EXPECT_EQ(animation.GetFrameCount(), 0);
        EXPECT_FLOAT_EQ(animation.GetTotalTicks(), 0.0f);
    }
}

TEST_F(AnimationTest, ScriptsFillTheFrames)
{
    DataLibrary::Fetch()->AddPath("Root/Images/AnimTest/Slash/");
    AmberBitmap* first = quilltest::RegisterBlankImage("Root/Images/AnimTest/Slash/0", 32, 32);
    AmberBitmap* second = quilltest::RegisterBlankImage("Root/Images/AnimTest/Slash/1", 32, 32);
    AdvCombatAnimation animation;
    // The names are written in mixed case because properties are matched without regard to it.
    // Frames must be allocated before they are set: indexes 3 and -1 are outside the three
    // allocated and are ignored, while index 2 is valid but its path names no image.
    RunOn(&animation, R"(
AdvCombatAnimation_SetProperty("Ticks Per Frame", 2.5)
AdvCombatAnimation_SetProperty("allocate frames", 3)
AdvCombatAnimation_SetProperty("Set Frame", 0, "Root/Images/AnimTest/Slash/0")
AdvCombatAnimation_SetProperty("Set Frame", 1, "Root/Images/AnimTest/Slash/1")
AdvCombatAnimation_SetProperty("Set Frame", 2, "Root/Images/AnimTest/Slash/Missing")
AdvCombatAnimation_SetProperty("Set Frame", 3, "Root/Images/AnimTest/Slash/0")
AdvCombatAnimation_SetProperty("Set Frame", -1, "Root/Images/AnimTest/Slash/0")
AdvCombatAnimation_SetProperty("OFFSETS", -8, 12.5)
assert(AdvCombatAnimation_GetProperty("Dummy") == 0)
)");
    EXPECT_FLOAT_EQ(animation.GetTicksPerFrame(), 2.5f);
    EXPECT_EQ(animation.GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(animation.GetTotalTicks(), 7.5f);
    // The frame is the very bitmap held by the library, not a copy.
    EXPECT_EQ(animation.GetFrame(0), first);
    EXPECT_EQ(animation.GetFrame(1), second);
    EXPECT_EQ(animation.GetFrame(2), nullptr);
    // The script did pass a valid image for index 3, so null shows that the index was refused.
    EXPECT_EQ(animation.GetFrame(3), nullptr);
    EXPECT_FLOAT_EQ(animation.GetOffsetX(), -8.0f);
    EXPECT_FLOAT_EQ(animation.GetOffsetY(), 12.5f);
}

TEST_F(AnimationTest, MisuseIsReported)
{
    AdvCombatAnimation animation;
    AdvCombatJob job;
    struct Case
    {
        // Null runs the source with no active object.
        RootObject* active;
        const char* source;
        const char* printed;
    };
    // The counts in the messages include the property name, so Offsets with one number is reported
    // as 2 args. Frame Count is refused as a name the setter does not know.
    const std::vector<Case> cases = {
        {&animation, "AdvCombatAnimation_SetProperty()",
         "AdvCombatAnimation_SetProperty: Failed, invalid argument list."},
        {&animation, "AdvCombatAnimation_GetProperty()",
         "AdvCombatAnimation_GetProperty: Failed, invalid argument list."},
        {&job, "AdvCombatAnimation_SetProperty('Allocate Frames', 2)",
         "AdvCombatAnimation_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {nullptr, "AdvCombatAnimation_GetProperty('Dummy')",
         "AdvCombatAnimation_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {&animation, "AdvCombatAnimation_SetProperty('Offsets', 1)",
         "AdvCombatAnimation_SetProperty: Failed, cannot resolve Offsets with 2 args."},
        {&animation, "AdvCombatAnimation_SetProperty('Frame Count', 2)",
         "AdvCombatAnimation_SetProperty: Failed, cannot resolve Frame Count with 2 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // Misuse is printed and does not raise a Lua error: RunOn, which does the work, expects
        // the script to succeed.
        std::string printed = RunOnPrinting(c.active, c.source);
        // Only the start of the message is looked for; the test below compares whole messages.
        EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
    // The valid Allocate Frames call was made on the job, so it must not have reached this
    // animation.
    EXPECT_EQ(animation.GetFrameCount(), 0);
    // The dummy row answers without any active object.
    EXPECT_EQ(RunOnPrinting(nullptr, "assert(AdvCombatAnimation_GetProperty('Static Dummy') == 0)"), "");
}

TEST_F(AnimationTest, EveryKindOfMisuseIsReportedExactly)
{
    AdvCombatAnimation animation;
    AdvCombatJob job;
    // The numbers in a row are the argument count with the name included, then the values
    // returned: Dummy takes its name alone and answers one, Allocate Frames takes one number more
    // and answers none.
    ExpectCalls(FamilyMisuse("AdvCombatAnimation", &animation, &job, {"Dummy", 1, 1}, {"Allocate Frames", 2, 0}));
    EXPECT_EQ(animation.GetFrameCount(), 0);
}
