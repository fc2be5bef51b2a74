// A combat animation drawn in the booted engine: two instances of a
// three-frame animation (the last frame without an image) are drawn through
// their frames and gone once finished.
#include "Managers.h"
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using quilltest::EngineHarness;

struct Rgb
{
    int r, g, b;
};

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlack{0, 0, 0};

AmberBitmap* MakeSolid(int w, int h, Rgb c)
{
    // Rgb holds ints, so each channel must lie within 0 to 255 for the narrowing to keep it.
    return quilltest::MakeFlatImage(w, h, static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                    static_cast<uint8_t>(c.b), true);
}

class AnimationDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Seeded before the boot, so that draws from rand() repeat from run to run.
        srand(EngineHarness::cxFixedSeed);
        mEngine = new EngineHarness("sample");
        // A failed boot ends SetUp here and skips the test body, but TearDown still runs and
        // deletes the engine.
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine, &mManagers)) << mEngine->Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/AnimDisplay/Slash/");
        library->RegisterPointer("Root/Images/AnimDisplay/Slash/0", MakeSolid(40, 40, kRed), &AmberBitmap::DeleteThis);
        library->RegisterPointer("Root/Images/AnimDisplay/Slash/1", MakeSolid(40, 40, kGreen),
                                 &AmberBitmap::DeleteThis);
    }
    void TearDown() override
    {
        // mFrame holds the last Draw, so when an earlier expectation failed the picture is of a
        // later step.
        quilltest::WriteFrameIfFailed(mFrame, QUILL_ABILITIES_OUTPUT_DIR, "animation");
        delete mEngine;
    }

    void Draw(AdvCombatAnimation& animation)
    {
        mFrame = quilltest::DrawOnCanvas([&] { animation.Render(); });
    }
    Rgb At(float x, float y) const
    {
        // The first three bytes at the pixel are red, green and blue.
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }

    EngineHarness* mEngine = nullptr;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 6)
{
    // Each channel is held to the tolerance by itself. Against kRed with 6, (249, 6, 0) passes and
    // (248, 0, 0) fails.
    if(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}
}

TEST_F(AnimationDisplay, InstancesDrawTheirFrameAtTheirPlacePlusTheOffsets)
{
    AdvCombatAnimation animation;
    // Three frames of two ticks make a total of six, the tick at which an instance is removed.
    animation.SetTicksPerFrame(2.0f);
    animation.AllocateFrames(3);
    animation.SetFrame(0, "Root/Images/AnimDisplay/Slash/0");
    animation.SetFrame(1, "Root/Images/AnimDisplay/Slash/1");
    animation.SetOffsets(10.0f, 20.0f);
    // Drawn from (310, 220) and (610, 420), 40 pixels square.
    animation.CreateInstance("Slash", 0, 300.0f, 200.0f);
    // Starting at tick 2 gives index 2 / 2 = 1, so this one opens on green and ends two updates
    // before the other.
    animation.CreateInstance("Slash", 2, 600.0f, 400.0f);

    Draw(animation);
    // The square covers 310 to 350 across and 220 to 260 down. The three points are near its
    // middle and two pixels inside opposite corners.
    EXPECT_TRUE(Near(At(330.0f, 240.0f), kRed));
    EXPECT_TRUE(Near(At(312.0f, 222.0f), kRed));
    EXPECT_TRUE(Near(At(348.0f, 258.0f), kRed));
    // 305 and 215 would be covered if the offsets were left out, since the square would then start
    // at (300, 200). 354 lies just past the right edge.
    EXPECT_TRUE(Near(At(305.0f, 240.0f), kBlack, 2));
    EXPECT_TRUE(Near(At(330.0f, 215.0f), kBlack, 2));
    EXPECT_TRUE(Near(At(354.0f, 240.0f), kBlack, 2));
    EXPECT_TRUE(Near(At(630.0f, 440.0f), kGreen));

    // Two ticks on: the first shows frame 1, the second frame 2, which has
    // no image and draws nothing.
    animation.Update();
    // The ticks are now 2 and 4, which give indexes 1 and 2.
    animation.Update();
    Draw(animation);
    EXPECT_TRUE(Near(At(330.0f, 240.0f), kGreen));
    EXPECT_TRUE(Near(At(630.0f, 440.0f), kBlack, 2));
    // A frame without an image does not end an instance; both ticks are still below 6.
    EXPECT_TRUE(animation.HasAnyInstances());

    // Both finished after six ticks in all: nothing is left to draw.
    for(int i = 0; i < 4; i++) animation.Update();
    EXPECT_FALSE(animation.HasAnyInstances());
    Draw(animation);
    // Green was here in the last draw, so black also shows that nothing is carried over.
    EXPECT_TRUE(Near(At(330.0f, 240.0f), kBlack, 2));
    EXPECT_TRUE(Near(At(630.0f, 440.0f), kBlack, 2));
}
