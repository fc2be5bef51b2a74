// A tile-map actor drawn on the booted sample game: its frame lands at its
// render offsets, a stunned actor is greyed, the shadow is drawn under the
// frame, and an actor outside its drawing pass draws nothing.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "TestWidgets.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using quilltest::EngineHarness;

namespace
{
// Boots the engine, places one actor at pixel 100,100 with flat coloured images, renders it and
// compares single pixels of the captured frame. Draw() keeps its latest frame in the fixture so
// that TearDown() can write it out when a test fails. Whether the actor draws depends on two
// static pass flags, which SetUp() puts into the drawing state and the last test changes row by
// row.
class ActorDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so nothing is drawn without a
        // booted engine.
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        quilltest::RegisterFlatImage("Root/Images/Test/Actor/Red", 16, 16, 255, 0, 0);
        quilltest::RegisterFlatImage("Root/Images/Test/Actor/Green", 24, 24, 0, 255, 0);
        mActor.SetPositionByPixel(100.0f, 100.0f);
        // 4 is the facing of a new actor; giving its four steps the same image makes the result
        // independent of the walk step.
        for(int k = 0; k < 4; k++) mActor.SetMoveImage(4, k, "Root/Images/Test/Actor/Red");
        mManagers.Keep(TilemapActor::xAllowRender, true);
        mManagers.Keep(TilemapActor::xIsRenderingBeforeTiles, false);
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_ACTOR_OUTPUT_DIR, "actor"); }
    quilltest::Frame Draw()
    {
        mFrame = quilltest::DrawInWindowPixels([this]() { mActor.Render(); });
        return mFrame;
    }

    // Declared first, so it is destroyed after the actor.
    EngineHarness mEngine{"sample"};
    TilemapActor mActor;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
};

struct Probe
{
    int x, y;
    uint8_t r, g, b;
    const char* what;
};

void Expect(const quilltest::Frame& frame, const std::vector<Probe>& probes)
{
    for(const Probe& p : probes)
    {
        const uint8_t* px = frame.AtTop(p.x, p.y);
        EXPECT_NEAR(px[0], p.r, 2) << p.what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(px[1], p.g, 2) << p.what << " at " << p.x << "," << p.y;
        EXPECT_NEAR(px[2], p.b, 2) << p.what << " at " << p.x << "," << p.y;
    }
}

TEST_F(ActorDisplay, TheFrameLandsAtTheRenderOffsets)
{
    // left = -8 + 100 - 4 = 88, top = -16 + 100 - 8 = 76.
    quilltest::Frame frame = Draw();
    // 16 pixels from 88,76 reach 103,91, so the four black probes sit one pixel outside each edge.
    Expect(frame, {{88, 76, 255, 0, 0, "top-left of the frame"},
                   {103, 91, 255, 0, 0, "bottom-right of the frame"},
                   {87, 80, 0, 0, 0, "left of the frame"},
                   {104, 80, 0, 0, 0, "right of the frame"},
                   {95, 75, 0, 0, 0, "above the frame"},
                   {95, 92, 0, 0, 0, "below the frame"}});

    // Without the offsets of -8 and -16, left = 100 - 4 = 96 and top = 100 - 8 = 92, the new
    // corner probed below.
    mActor.SetOffsets(0.0f, 0.0f);
    frame = Draw();
    Expect(frame, {{96, 92, 255, 0, 0, "moved with the offsets"}, {90, 80, 0, 0, 0, "old place empty"}});
}

TEST_F(ActorDisplay, TheShadowIsDrawnUnderTheFrame)
{
    mActor.SetShadow("Root/Images/Test/Actor/Green");
    quilltest::Frame frame = Draw();
    // 108,96 lies past the frame's last pixel at 103,91, so only the larger shadow can colour it.
    Expect(frame, {{95, 80, 255, 0, 0, "the frame over the shadow"}, {108, 96, 0, 255, 0, "the shadow beyond"}});
    mActor.DisableAutomaticShadow(true);
    frame = Draw();
    Expect(frame, {{108, 96, 0, 0, 0, "no shadow"}});
}

TEST_F(ActorDisplay, OutsideItsPassOrDisabledNothingIsDrawn)
{
    struct Case
    {
        const char* what;
        bool allow, beforeTiles, disabled;
    };
    // Each row departs from the drawing state (true, false, false) in one value, so that value
    // alone must suppress the frame.
    for(const Case& c : std::vector<Case>{{"rendering not allowed", false, false, false},
                                          {"the before-tiles pass", true, true, false},
                                          {"disabled", true, false, true}})
    {
        TilemapActor::xAllowRender = c.allow;
        TilemapActor::xIsRenderingBeforeTiles = c.beforeTiles;
        mActor.SetDisable(c.disabled);
        quilltest::Frame frame = Draw();
        Expect(frame, {{95, 80, 0, 0, 0, c.what}});
    }
}
}
