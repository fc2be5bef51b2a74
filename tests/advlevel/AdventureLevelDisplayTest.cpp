// A small map drawn through the adventure level on the booted sample game:
// the camera-scaled world shows the tile layers where the camera puts them,
// the new level is black while it fades in, and the letterbox covers the
// canvas's top and bottom bands; the random level's readout shows the
// generator's last seed.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"
#include "LumpLevel.h"
#include "MapLumps.h"
#include "TilesetSheets.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
using namespace tilesheets;

class AdventureLevelDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        ASSERT_TRUE(maplumps::RegisterLevelInterface(mFolder, "Adventure Test Font"));

        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 2}})},
            {"Tileset|Ground", ImageLump(Sheet({{kRed, kGreen}, {kBlue, kBlue}}))},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, 3, 1, {0, 0, 1}))},
            {"Layer 01", maplumps::Layer(maplumps::TileBody("Walls", {{"Collision", ""}}, 3, 1, {-1, -1, -1}))},
        };
        ASSERT_TRUE(maplumps::OpenLevel(mEngine.Dir(), lumps, mLumps, mLevel));
        ASSERT_TRUE(mLevel->AreImagesReady());
        mLevel->SetCameraScale(4.0f);
        mLevel->SetCameraPosition(0.0f, 0.0f);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_ADVLEVEL_OUTPUT_DIR, "advlevel");
        if(MapManager::Fetch()) MapManager::Fetch()->ReceiveLevel(nullptr);
        mLumps.Close();
    }
    void FinishFadeIn()
    {
        for(int i = 0; i < 25; i++) mLevel->Update();
        ASSERT_FALSE(mLevel->IsFadingIn());
        // The stamina bar (here the white pixel at the canvas corner) stays hidden.
        mLevel->SetStaminaBarTimer(0);
    }

    EngineHarness mEngine{"sample"};
    quilltest::ScratchDir mFolder;
    AmberLumpManager mLumps;
    AdventureLevel* mLevel = nullptr;
    quilltest::Frame mFrame;
};

void ExpectBox(const quilltest::Covered& box, float l, float t, float r, float b, const char* what)
{
    ASSERT_TRUE(box.any) << what;
    EXPECT_NEAR(box.left, l, 2.0f) << what;
    EXPECT_NEAR(box.top, t, 2.0f) << what;
    EXPECT_NEAR(box.right, r, 2.0f) << what;
    EXPECT_NEAR(box.bottom, b, 2.0f) << what;
}
}

TEST_F(AdventureLevelDisplay, TheWorldIsDrawnAtTheCameraScaleAndMovesWithTheCamera)
{
    FinishFadeIn();
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    // Four times enlarged: a cell is 64 canvas pixels.
    ExpectBox(quilltest::CanvasCoverage(mFrame, 2), 128.0f, 0.0f, 192.0f, 64.0f, "the blue cell");
    ExpectBox(quilltest::CanvasCoverage(mFrame, 1), 32.0f, 0.0f, 128.0f, 64.0f, "the green halves");
    ExpectBox(quilltest::CanvasCoverage(mFrame, 0), 0.0f, 0.0f, 96.0f, 64.0f, "the red halves");

    // One tile right: everything moves 64 canvas pixels left.
    mLevel->SetCameraPosition(16.0f, 0.0f);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    ExpectBox(quilltest::CanvasCoverage(mFrame, 2), 64.0f, 0.0f, 128.0f, 64.0f, "the blue cell, camera moved");
}

TEST_F(AdventureLevelDisplay, ANewLevelIsBlackWhileFadingInAndTheLetterboxCoversItsBands)
{
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_FALSE(quilltest::CanvasCoverage(mFrame, 2).any) << "black during the first ten ticks";

    FinishFadeIn();
    mLevel->SetCameraPosition(0.0f, -20.0f); // the cells at canvas rows 80 to 144
    mLevel->SetLetterboxTimer(25);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    // The top bar covers rows 0 to 85.
    ExpectBox(quilltest::CanvasCoverage(mFrame, 2), 128.0f, 85.0f, 192.0f, 144.0f, "the blue cell below the bar");
}

TEST_F(AdventureLevelDisplay, TheRandomLevelReadoutShowsTheGeneratorsLastSeed)
{
    // The test font draws every glyph as an 8-pixel block, so the second
    // readout line ("Seed: " and the digits, from x 10 at row 9 + 12) ends
    // where its digits end.
    mLevel->SetName("RandomLevel");
    FinishFadeIn();
    const uint32_t keptSeed = AdventureLevelGenerator::xLastSeed;
    struct Case
    {
        uint32_t seed;
        float right;
    };
    // "Seed: " is five 8-pixel glyphs and a 4-pixel space: 44 pixels from x 10.
    const Case cases[] = {{7u, 54.0f + 8.0f}, {1234567u, 54.0f + 56.0f}};
    for(const Case& c : cases)
    {
        AdventureLevelGenerator::xLastSeed = c.seed;
        mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
        const quilltest::Covered line = quilltest::CanvasExtent(
            mFrame, 0.0f, 23.0f, 300.0f, 31.0f, [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; });
        ASSERT_TRUE(line.any) << c.seed;
        EXPECT_NEAR(line.left, 10.0f, 2.0f) << c.seed;
        EXPECT_NEAR(line.right, c.right, 2.0f) << c.seed;
    }
    AdventureLevelGenerator::xLastSeed = keptSeed;
}
