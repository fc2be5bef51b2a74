// The sphere-grid level drawn in the booted sample engine, with solid test
// images registered under the level's image names and a fixed-width white
// font: the select's rows and cursor, the checkerboard globe that rolls one
// cell per grid step, the spheres fading in the end states, the figure
// that stays upright while the globe turns, and the result text.
#include "Managers.h"
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "SphereFiles.h"
#include "FrameCapture.h"
#include "TestWidgets.h"

#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <algorithm>

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
struct Rgb
{
    int r, g, b;
};

AmberBitmap* RegisterSolid(const char* path, int w, int h, Rgb c)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = static_cast<uint8_t>(c.r);
        pixels[i + 1] = static_cast<uint8_t>(c.g);
        pixels[i + 2] = static_cast<uint8_t>(c.b);
        pixels[i + 3] = 255;
    }
    auto* image = new AmberBitmap(pixels.data(), w, h);
    DataLibrary::Fetch()->RegisterPointer(path, image, &AmberBitmap::DeleteThis);
    return static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry(path));
}

constexpr Rgb kFigure{255, 0, 255};
constexpr Rgb kBlueImage{0, 255, 0};

bool Near(const uint8_t* p, Rgb c, int tolerance = 24)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// Canvas-space box of the pixels matching a colour.
struct Box
{
    bool any = false;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    int count = 0;
};

class SphereDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine, &mManagers)) << mEngine->Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/Sprites/Rezaravad_Golem/");
        library->AddPath("Root/Images/Sprites/Sphere/");
        library->AddPath("Root/Images/GUI/SphereTest/");
        RegisterSolid("Root/Images/Sprites/Rezaravad_Golem/South|0", 16, 16, Rgb{255, 255, 255});
        for(const char* path :
            {"Root/Images/Sprites/Rezaravad_Golem/North|0", "Root/Images/Sprites/Rezaravad_Golem/North|1",
             "Root/Images/Sprites/Rezaravad_Golem/North|2", "Root/Images/Sprites/Rezaravad_Golem/North|3"})
            RegisterSolid(path, 16, 24, kFigure);
        RegisterSolid("Root/Images/Sprites/Sphere/Shadow", 16, 8, Rgb{20, 20, 20});
        RegisterSolid("Root/Images/Sprites/Sphere/Blue", 8, 8, kBlueImage);
        RegisterSolid("Root/Images/Sprites/Sphere/Red", 8, 8, Rgb{255, 0, 0});
        RegisterSolid("Root/Images/Sprites/Sphere/Yellow", 8, 8, Rgb{255, 255, 0});
        RegisterSolid("Root/Images/Sprites/Sphere/Bumper", 8, 8, Rgb{0, 255, 255});
        AmberBitmap* sheet = RegisterSolid("Root/Images/GUI/SphereTest/Sheet", 8, 12, Rgb{255, 255, 255});
        ASSERT_NE(quilltest::RegisterFixedWidthFont(mScratch, sheet, "Sphere Test Font", 10, {"Blue Sphere Main"}),
                  nullptr);
        // Level 0 of the select: a one-cell map, so that choosing it starts play.
        ASSERT_TRUE(quilltest::WriteArchiveWithEngine(
            mScratch.File("Level0000.alf"), {spheretest::MapInfoLump(), spheretest::TileLayerLump(0, 1, 1, {0})}));
        SysVar* variable = library->FindOrMakeSysVar("Root/Paths/System/Startup/sBlueSpherePath");
        ASSERT_NE(variable, nullptr);
        ResetString(variable->mText, mScratch.Path().c_str());
        mLevel = new BlueSphereLevel();
        ASSERT_TRUE(mLevel->IsReady());
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_SPHERE_OUTPUT_DIR, "sphere");
        delete mLevel;
        delete mEngine;
    }

    // A level in play on an 80 x 80 grid, every cell the given value.
    void Play(int value)
    {
        mLevel->ActivateLevelSelect(1);
        mLevel->SizeMap(80, 80);
        for(int x = 0; x < 80; x++)
            for(int y = 0; y < 80; y++) mLevel->SetMapElement(x, y, value);
        mLevel->SetPlayerPosition(40.0f, 40.0f);
        mLevel->SetPlayerFacing(0);
        LeaveSelect();
        mLevel->RefreshViewWindow();
    }

    // Leaves select mode the way a chosen level does (its file is missing
    // here), keeping the grid staged.
    void LeaveSelect()
    {
        std::vector<int> cells;
        for(int x = 0; x < 80; x++)
            for(int y = 0; y < 80; y++) cells.push_back(mLevel->GetMapElement(x, y));
        quilltest::StderrCapture quiet;
        Global::Shared()->mControlManager->InformOfPress(29, cxNotFromDevice, cxNotFromDevice);
        Global::Shared()->mControlManager->Update(1, 0);
        mLevel->Update();
        Global::Shared()->mControlManager->PostUpdate();
        Global::Shared()->mControlManager->InformOfRelease(29, cxNotFromDevice, cxNotFromDevice);
        Global::Shared()->mControlManager->Update(1, 0);
        Global::Shared()->mControlManager->PostUpdate();
        ASSERT_FALSE(mLevel->IsSelectMode());
        mLevel->SizeMap(80, 80);
        for(int x = 0; x < 80; x++)
            for(int y = 0; y < 80; y++) mLevel->SetMapElement(x, y, cells[static_cast<size_t>(x) * 80 + y]);
        mLevel->SetPlayerPosition(40.0f, 40.0f);
        mLevel->SetPlayerFacing(0);
    }

    void Draw()
    {
        mFrame = quilltest::DrawOnCanvas([this] { mLevel->Render(); });
    }

    Box Find(Rgb c, float left = 0, float top = 0, float right = 1366, float bottom = 768, int tolerance = 24) const
    {
        Box box;
        for(float y = top; y < bottom; y += 2.0f)
            for(float x = left; x < right; x += 2.0f)
            {
                const uint8_t* p = mFrame.AtCanvas(x, y);
                if(!p || !Near(p, c, tolerance)) continue;
                box.any = true;
                box.count++;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
        return box;
    }

    // How many sampled points differ between two frames.
    static int Differences(const Frame& a, const Frame& b)
    {
        int n = 0;
        for(float y = 100; y < 768; y += 4.0f)
            for(float x = 0; x < 1366; x += 4.0f)
            {
                const uint8_t* p = a.AtCanvas(x, y);
                const uint8_t* q = b.AtCanvas(x, y);
                if(p && q && (std::abs(p[0] - q[0]) > 24 || std::abs(p[1] - q[1]) > 24 || std::abs(p[2] - q[2]) > 24))
                    n++;
            }
        return n;
    }

    EngineHarness* mEngine = nullptr;
    quilltest::ScratchDir mScratch;
    BlueSphereLevel* mLevel = nullptr;
    Frame mFrame;
    quilltest::Managers mManagers;
};

const Rgb kCheckerA{96, 32, 255};
const Rgb kCheckerB{240, 144, 0};
}

TEST_F(SphereDisplay, TheSelectDrawsItsRowsAndTheCursorBesideTheChosenRow)
{
    mLevel->ActivateLevelSelect(25);
    Draw();
    // Row height: 12 x 3 + 15 = 51. The cursor (16 x 16 at scale 3) sits at
    // (35, 135 + row x 51 - 48).
    const Box cursor = Find(Rgb{255, 255, 255}, 0, 80, 120, 768, 8);
    ASSERT_TRUE(cursor.any);
    EXPECT_NEAR(cursor.left, 35.0f, 3.0f);
    EXPECT_NEAR(cursor.right, 83.0f, 3.0f);
    EXPECT_NEAR(cursor.top, 87.0f, 3.0f);
    EXPECT_NEAR(cursor.bottom, 135.0f, 3.0f);
    // Ten level rows and "Quit" (row 10 at y 645); the status column at 335.
    const Box labels = Find(Rgb{255, 255, 255}, 130, 120, 330, 768, 8);
    ASSERT_TRUE(labels.any);
    EXPECT_NEAR(labels.left, 135.0f, 3.0f);
    EXPECT_NEAR(labels.top, 135.0f, 3.0f);
    EXPECT_NEAR(labels.bottom, 645.0f + 36.0f, 4.0f);
    EXPECT_TRUE(Find(Rgb{255, 255, 255}, 335, 130, 700, 620, 8).any);
    EXPECT_FALSE(Find(Rgb{255, 255, 255}, 335, 640, 700, 700, 8).any); // "Quit" has no status
    // The page heading at (35, 35).
    EXPECT_TRUE(Find(Rgb{255, 255, 255}, 30, 30, 400, 75, 8).any);

    // On "Quit" the cursor moves to row 10.
    Global::Shared()->mControlManager->InformOfPress(82, cxNotFromDevice, cxNotFromDevice);
    Global::Shared()->mControlManager->Update(1, 0);
    mLevel->Update();
    Global::Shared()->mControlManager->PostUpdate();
    Global::Shared()->mControlManager->InformOfRelease(82, cxNotFromDevice, cxNotFromDevice);
    Global::Shared()->mControlManager->Update(1, 0);
    ASSERT_EQ(mLevel->GetCursor(), cxBSLSelectQuit);
    Draw();
    const Box moved = Find(Rgb{255, 255, 255}, 0, 80, 120, 768, 8);
    ASSERT_TRUE(moved.any);
    EXPECT_NEAR(moved.top, 135.0f + 510.0f - 48.0f, 3.0f);
}

TEST_F(SphereDisplay, TheGlobeIsACheckerboardThatRollsOneCellPerGridStep)
{
    Play(BSL_EMPTY);
    Draw();
    const Box a = Find(kCheckerA);
    const Box b = Find(kCheckerB);
    ASSERT_TRUE(a.any);
    ASSERT_TRUE(b.any);
    EXPECT_GT(a.count, 2000);
    EXPECT_GT(b.count, 2000);
    // The globe fills the lower part of the screen and spreads across it.
    EXPECT_LT(std::min(a.left, b.left), 300.0f);
    EXPECT_GT(std::max(a.right, b.right), 1066.0f);
    const Frame still = mFrame;

    // Half a step shifts the globe by half a cell.
    mLevel->SetStepProgress(50.0f);
    Draw();
    const Frame half = mFrame;
    EXPECT_GT(Differences(still, half), 1000);
    // A whole step with the parity flipped is the same picture again.
    mLevel->SetStepProgress(100.0f);
    mLevel->SetCheckerParity(1);
    Draw();
    EXPECT_LT(Differences(still, mFrame), Differences(still, half) / 10);
    // The parity alone swaps the two colours.
    mLevel->SetStepProgress(0.0f);
    Draw();
    const Box swappedA = Find(kCheckerA);
    EXPECT_GT(Differences(still, mFrame), 2000);
    EXPECT_NEAR(static_cast<float>(swappedA.count), static_cast<float>(b.count), 0.2f * b.count);
}

TEST_F(SphereDisplay, SpheresStandOnTheGlobeAndFadeInTheEndStates)
{
    Play(BSL_BLUE);
    Draw();
    const Box playing = Find(kBlueImage, 0, 0, 1366, 768, 40);
    ASSERT_TRUE(playing.any);
    EXPECT_GT(playing.count, 500);
    // The figure stands over them facing the viewer: its 16 x 24 image keeps
    // its proportions, right of the middle in the lower half of the screen.
    const Box figure = Find(kFigure);
    ASSERT_TRUE(figure.any);
    const float w = figure.right - figure.left, h = figure.bottom - figure.top;
    EXPECT_NEAR(h / w, 1.5f, 0.1f);
    EXPECT_GT(figure.left, 683.0f);
    EXPECT_GT(figure.top, 384.0f);
    EXPECT_LT(figure.bottom, 768.0f);

    // Halfway through the ending the spheres are dimmed; after it, gone.
    mLevel->SetEndState(1, 15);
    Draw();
    EXPECT_LT(Find(kBlueImage, 0, 0, 1366, 768, 40).count, playing.count / 4);
    EXPECT_TRUE(Find(Rgb{0, 64, 0}, 0, 100, 1366, 768, 40).any);
    mLevel->SetEndState(2, 60);
    Draw();
    EXPECT_FALSE(Find(kBlueImage, 0, 100, 1366, 768, 60).any);
    // The result text at scale 5, centred, at y 256.
    const Box text = Find(Rgb{255, 255, 255}, 0, 200, 1366, 400, 8);
    ASSERT_TRUE(text.any);
    const float width =
        static_cast<float>(DataLibrary::Fetch()->GetFont("Blue Sphere Main")->GetTextWidth("Victory! Well done!"));
    EXPECT_NEAR(text.left, (1366.0f - 5.0f * width) / 2.0f, 4.0f);
    EXPECT_NEAR(text.top, 256.0f, 4.0f);
}

TEST_F(SphereDisplay, DuringATurnTheGlobeTurnsWhileTheFigureStaysUpright)
{
    Play(BSL_EMPTY);
    mLevel->SetMapElement(40, 37, BSL_BLUE);
    mLevel->SetMapElement(40, 36, BSL_BLUE);
    mLevel->RefreshViewWindow();
    Draw();
    const Frame ahead = mFrame;
    const Box figure = Find(kFigure);
    const Box spheres = Find(kBlueImage, 0, 0, 1366, 768, 40);
    ASSERT_TRUE(figure.any);
    ASSERT_TRUE(spheres.any);

    // Facing right a quarter turn later, the spheres ahead have moved aside.
    mLevel->SetPlayerFacing(6);
    mLevel->RefreshViewWindow();
    Draw();
    const Box turnedFigure = Find(kFigure);
    const Box turnedSpheres = Find(kBlueImage, 0, 0, 1366, 768, 40);
    ASSERT_TRUE(turnedFigure.any);
    EXPECT_NEAR(turnedFigure.left, figure.left, 2.0f);
    EXPECT_NEAR(turnedFigure.top, figure.top, 2.0f);
    EXPECT_NEAR(turnedFigure.right, figure.right, 2.0f);
    EXPECT_GT(Differences(ahead, mFrame), 200);
    if(turnedSpheres.any)
        EXPECT_GT(std::abs(turnedSpheres.left - spheres.left) + std::abs(turnedSpheres.top - spheres.top), 10.0f);
}
