// A small white map drawn dark through the sample game's lighting program:
// pixels near a light are bright, pixels far from every light show only the
// ambient colour, and switching lighting off draws the map at full colour.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"
#include "LumpLevel.h"
#include "MapLumps.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
const int kMapW = 20, kMapH = 3;

std::string WhiteTileset()
{
    lumpbuild::Image image;
    image.mWidth = 16;
    image.mHeight = 16;
    for(int i = 0; i < 16 * 16; i++) image.mPixels.insert(image.mPixels.end(), {255, 255, 255, 255});
    std::vector<uint8_t> payload = lumpbuild::EncodeImage(image, ALB_KIND_RAW, false);
    return quilltest::TypeField("IMAGE") + std::string(payload.begin(), payload.end());
}

class LightsDisplay : public ::testing::Test
{
protected:
    // The floor layer's properties; a midground layer is lit per map row.
    virtual std::vector<std::pair<std::string, std::string>> FloorProperties() const { return {}; }
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        ASSERT_TRUE(maplumps::RegisterLevelInterface(mFolder, "Lights Test Font"));

        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 1}})},
            {"Tileset|Ground", WhiteTileset()},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", FloorProperties(), kMapW, kMapH,
                                                            std::vector<int>(kMapW * kMapH, 0)))},
        };
        ASSERT_TRUE(maplumps::OpenLevel(mEngine.Dir(), lumps, mLumps, mLevel));
        ASSERT_TRUE(mLevel->AreImagesReady());
        mLevel->SetCameraScale(4.0f);
        mLevel->SetCameraPosition(0.0f, 0.0f);
        for(int i = 0; i < 25; i++) mLevel->Update();
        ASSERT_FALSE(mLevel->IsFadingIn());
        mLevel->SetStaminaBarTimer(0);
        mLevel->SetCameraPosition(0.0f, 0.0f);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_LIGHTS_OUTPUT_DIR, "lights");
        if(MapManager::Fetch()) MapManager::Fetch()->ReceiveLevel(nullptr);
        mLumps.Close();
    }
    AdventureLight* AddLamp(float x, float y, float intensity)
    {
        AdventureLight* light = new AdventureLight();
        light->SetName("Lamp");
        light->SetPosition(x, y);
        light->SetRadial(intensity);
        mLevel->RegisterLight(light);
        return light;
    }
    int Red(float x, float y) const { return mFrame.AtCanvas(x, y)[0]; }

    EngineHarness mEngine{"sample"};
    quilltest::ScratchDir mFolder;
    AmberLumpManager mLumps;
    AdventureLevel* mLevel = nullptr;
    quilltest::Frame mFrame;
};

class MidgroundLightsDisplay : public LightsDisplay
{
protected:
    std::vector<std::pair<std::string, std::string>> FloorProperties() const override
    {
        return {{"Midground", ""}, {"Depth", "-0.4"}};
    }
};
}

TEST_F(LightsDisplay, ALitPixelNearALightIsBrighterThanOneFarAwayWhichShowsTheAmbientColour)
{
    mLevel->ActivateLighting();
    mLevel->SetAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
    // A point at world (8, 8): canvas (32, 32) at four times enlargement.
    AdventureLight* light = new AdventureLight();
    light->SetName("Lamp");
    light->SetPosition(8.0f, 8.0f);
    light->SetRadial(2000.0f);
    mLevel->RegisterLight(light);

    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    DisplayManager* display = DisplayManager::Fetch();
    ASSERT_NE(display, nullptr);
    EXPECT_NE(display->mActiveProgram, 0u) << "the sample's shader script provides the lighting alias";

    const int nearLight = Red(32.0f, 32.0f);
    const int middle = Red(200.0f, 32.0f);
    const int far = Red(1200.0f, 100.0f);
    const int farBelow = Red(700.0f, 160.0f);
    EXPECT_GE(nearLight, 240) << "full light at the lamp";
    EXPECT_GT(nearLight, middle);
    EXPECT_GT(middle, far) << "the light falls off with the distance";
    EXPECT_NEAR(far, 51, 4) << "ambient 0.2 only";
    EXPECT_NEAR(farBelow, 51, 4) << "ambient 0.2 only";

    // Moving the camera moves the lit spot with the world: the lamp is now at canvas (32 - 64, ...), off the left
    // edge, and the old spot shows only the ambient colour.
    mLevel->SetCameraPosition(16.0f, 0.0f);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_LT(Red(96.0f, 32.0f), Red(0.5f, 32.0f));
    EXPECT_NEAR(Red(400.0f, 32.0f), 51, 4);
}

TEST_F(LightsDisplay, DisabledLightsAndLightingOffChangeWhatIsDrawn)
{
    mLevel->ActivateLighting();
    mLevel->SetAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
    AdventureLight* light = new AdventureLight();
    light->SetName("Lamp");
    light->SetPosition(40.0f, 24.0f);
    light->SetRadial(2000.0f);
    light->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    mLevel->RegisterLight(light);

    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    const uint8_t* lit = mFrame.AtCanvas(160.0f, 96.0f);
    EXPECT_GE(lit[1], 240) << "the green light";
    EXPECT_NEAR(lit[0], 51, 4) << "red is the ambient only";

    mLevel->DisableLight("Lamp");
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_NEAR(mFrame.AtCanvas(160.0f, 96.0f)[1], 51, 4) << "a disabled light is skipped";

    mLevel->DeactivateLighting();
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_GE(mFrame.AtCanvas(160.0f, 96.0f)[0], 250) << "without lighting the map is drawn at full colour";
    EXPECT_GE(mFrame.AtCanvas(1200.0f, 100.0f)[0], 250);
}

// A small light on the boundary of rows 0 and 1 (canvas y 64). A plain layer
// is lit per pixel: the pixel just below the light is bright, the top of row 0
// is not. A midground layer is lit as if each row stood at its bottom edge:
// all of row 0 takes the light, row 1 (whose bottom is 64 pixels away) does not.
TEST_F(LightsDisplay, APlainLayerIsLitPerPixel)
{
    mLevel->ActivateLighting();
    mLevel->SetAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
    AddLamp(8.0f, 16.0f, 100.0f);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_NEAR(Red(32.0f, 8.0f), 51, 10);
    EXPECT_GE(Red(32.0f, 68.0f), 240);
}

TEST_F(MidgroundLightsDisplay, AMidgroundLayerIsLitAtTheBottomOfEachRow)
{
    mLevel->ActivateLighting();
    mLevel->SetAmbientLight(0.2f, 0.2f, 0.2f, 1.0f);
    AddLamp(8.0f, 16.0f, 100.0f);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->Render(); });
    EXPECT_GE(Red(32.0f, 8.0f), 240) << "row 0 stands at y 64, under the light";
    EXPECT_GE(Red(32.0f, 60.0f), 240);
    EXPECT_NEAR(Red(32.0f, 68.0f), 51, 10) << "row 1 stands at y 128";
}
