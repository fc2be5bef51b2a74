// Doors, chests, switches and staircases drawn by the adventure level's object
// renderers with test images, and the script fade at its passes.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpLevel.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
using Rgb = std::array<uint8_t, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

// A 16-wide image whose first uploaded rows (the lower half of the texture,
// v 0 to 0.5) are one colour and the rest another.
AmberBitmap* Register(const char* name, int h, Rgb low, Rgb high)
{
    std::vector<uint8_t> px;
    for(int y = 0; y < h; y++)
        for(int x = 0; x < 16; x++)
        {
            const Rgb& c = y < h / 2 ? low : high;
            px.insert(px.end(), {c[0], c[1], c[2], 255});
        }
    auto* image = new AmberBitmap(px.data(), 16, h);
    const std::string path = std::string("Root/Images/Sprites/Objects/") + name;
    DataLibrary::Fetch()->RegisterPointer(path.c_str(), image, &AmberBitmap::DeleteThis);
    return image;
}

class MapObjectsDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        ASSERT_NE(library, nullptr);
        library->AddPath("Root/Images/Sprites/Objects/");
        Register("DoorNS", 32, kRed, kGreen);
        Register("ChestC", 32, kBlue, kBlue);
        Register("SwitchDn", 32, kRed, kRed);
        Register("SwitchUp", 32, kGreen, kGreen);
        Register("StairN", 16, kBlue, kBlue);

        const std::vector<maplumps::Object> objects = {
            {"Gate", "Door", 64, 64, 16, 16, 0, {}},
            {"Box", "Chest", 128, 64, 16, 16, 0, {}},
            {"Lever", "Switch", 192, 64, 16, 16, 0, {}},
            {"Up", "Staircase", 256, 64, 16, 16, 0, {{"MapDest", "Tower"}, {"Direction", "N"}}},
        };
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 1}})},
            {"Layer 00", maplumps::Layer(maplumps::ObjectBody("Objects", objects))},
        };
        ASSERT_TRUE(maplumps::OpenLevel(mEngine.Dir(), lumps, mLumps, mLevel));
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_MAPOBJECTS_OUTPUT_DIR, "mapobjects");
        if(MapManager::Fetch()) MapManager::Fetch()->ReceiveLevel(nullptr);
        mLumps.Close();
    }
    void Objects()
    {
        mLevel->RenderDoors();
        mLevel->RenderChests();
        mLevel->RenderSwitches();
        mLevel->RenderExits();
    }

    EngineHarness mEngine{"sample"};
    AmberLumpManager mLumps;
    AdventureLevel* mLevel = nullptr;
    quilltest::Frame mFrame;
};

void ExpectPixel(const quilltest::Frame& frame, float x, float y, Rgb want, const char* what)
{
    const uint8_t* p = frame.AtCanvas(x, y);
    for(int c = 0; c < 3; c++) EXPECT_NEAR(p[c], want[c], 40) << what << " channel " << c;
}
}

TEST_F(MapObjectsDisplay, DoorsChestsSwitchesAndStairsDrawAtTheirPlaces)
{
    mFrame = quilltest::DrawOnCanvas([&] { Objects(); });
    // The closed door: two rows from a tile above its y, the upper row from the texture's upper half.
    ExpectPixel(mFrame, 72, 54, kGreen, "door, upper row");
    ExpectPixel(mFrame, 72, 74, kRed, "door, lower row");
    ExpectPixel(mFrame, 72, 42, kBlack, "above the door");
    // The chest is stored a tile up and drawn a further tile up.
    ExpectPixel(mFrame, 136, 40, kBlue, "chest");
    ExpectPixel(mFrame, 136, 58, kBlue, "chest, lower half");
    ExpectPixel(mFrame, 136, 70, kBlack, "below the chest");
    ExpectPixel(mFrame, 200, 56, kRed, "switch down");
    ExpectPixel(mFrame, 200, 74, kRed, "switch down, lower row");
    ExpectPixel(mFrame, 264, 72, kBlue, "staircase");
    ExpectPixel(mFrame, 264, 58, kBlack, "above the staircase");

    // An opened door without an open image and a switch flipped up.
    mLevel->OpenDoor("Gate");
    mLevel->SetSwitchState("Lever", true);
    mLevel->RemoveObject("Exit", "Up");
    mFrame = quilltest::DrawOnCanvas([&] { Objects(); });
    ExpectPixel(mFrame, 72, 54, kBlack, "open door without open image");
    ExpectPixel(mFrame, 200, 56, kGreen, "switch up");
    ExpectPixel(mFrame, 264, 72, kBlack, "removed staircase");
    // A fake chest still draws.
    mLevel->RemoveObject("To Fake Chest", "Box");
    mFrame = quilltest::DrawOnCanvas([&] { Objects(); });
    ExpectPixel(mFrame, 136, 40, kBlue, "fake chest");
}

TEST_F(MapObjectsDisplay, TheScriptFadeDrawsAtItsPassAndLayerThreeBlacksOutPassOne)
{
    // Under one tick: the end colour at once, at its own pass only.
    mLevel->ActivateScriptFade(0, QuillmossColor(0, 0, 0, 1), QuillmossColor(1, 0, 0, 1), 0, false);
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->RenderScriptFade(0); });
    ExpectPixel(mFrame, 683, 384, kRed, "held fade at pass 0");
    mFrame = quilltest::DrawOnCanvas([&] {
        mLevel->RenderScriptFade(1);
        mLevel->RenderScriptFade(2);
    });
    ExpectPixel(mFrame, 683, 384, kBlack, "other passes");

    // A running fade shows the colour between its ends.
    mLevel->ActivateScriptFade(10, QuillmossColor(0, 0, 0, 1), QuillmossColor(0, 0, 1, 1), 2, false);
    for(int i = 0; i < 5; i++) mLevel->UpdateScriptFade();
    mFrame = quilltest::DrawOnCanvas([&] { mLevel->RenderScriptFade(2); });
    ExpectPixel(mFrame, 100, 100, Rgb{0, 0, 128}, "halfway");
    for(int i = 0; i < 6; i++) mLevel->UpdateScriptFade();
    mFrame = quilltest::DrawOnCanvas([&] {
        Objects();
        mLevel->RenderScriptFade(2);
    });
    ExpectPixel(mFrame, 136, 40, kBlue, "an ended fade draws nothing");

    // Layer 3 with a transparent end colour: pass 1 is black, pass 2 shows nothing.
    mLevel->ActivateScriptFade(0, QuillmossColor(0, 0, 0, 0), QuillmossColor(1, 1, 1, 0), 3, false);
    mFrame = quilltest::DrawOnCanvas([&] {
        Objects();
        mLevel->RenderScriptFade(2);
    });
    ExpectPixel(mFrame, 136, 40, kBlue, "layer 3, pass 2");
    mFrame = quilltest::DrawOnCanvas([&] {
        Objects();
        mLevel->RenderScriptFade(1);
    });
    ExpectPixel(mFrame, 136, 40, kBlack, "layer 3, pass 1");
}
