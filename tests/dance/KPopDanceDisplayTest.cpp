// One drawn frame of the dance game over the booted sample game: the dancer
// scaled four times about its point, the target box at the bottom centre,
// an action on its way in, and the score text at the top.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using quilltest::EngineHarness;

namespace
{
AmberBitmap* FlatImage(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return new AmberBitmap(pixels.data(), w, h);
}

void Register(const char* path, AmberBitmap* image)
{
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath(path);
    library->RegisterPointer(path, image, &AmberBitmap::DeleteThis);
}

class DanceDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(5);
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
        // Arrows blue, the box green, grades and fails dark grey, the dancer red.
        const char* arrows[] = {"ArrowNon", "ArrowTop", "ArrowRgt", "ArrowBot", "ArrowLft", "ArrowAct", "ArrowCan"};
        for(const char* name : arrows)
            Register((std::string("Root/Images/KPopSprites/UI/") + name).c_str(), FlatImage(32, 32, 0, 0, 255));
        Register("Root/Images/KPopSprites/UI/ArrowBox", FlatImage(64, 64, 0, 255, 0));
        for(const char* name : {"Encourage0", "Encourage1", "Encourage2", "DiscLate", "DiscEarly", "DiscWrong"})
            Register((std::string("Root/Images/KPopSprites/UI/") + name).c_str(), FlatImage(16, 16, 40, 40, 40));
        Register("Root/Images/KPopSprites/Dancer/Idle0", FlatImage(48, 48, 255, 0, 0));
        DataLibrary::Fetch()->RegisterFontAlias("Sample Menu", "Dance Score");
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_DANCE_OUTPUT_DIR, "dance"); }

    EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
};

bool Lit(const uint8_t* p) { return p[0] > 100 || p[1] > 100 || p[2] > 100; }
}

TEST_F(DanceDisplay, AFadedInFrameShowsTheDancerTheBoxAnIncomingActionAndTheScore)
{
    KPopDanceGame game;
    ASSERT_TRUE(game.AreAssetsReady());
    game.CreateDancer("Lead");
    game.CreateDanceMove("Lead", "Idle");
    game.AllocateDanceMoveFrames("Lead", "Idle", 1);
    game.SetDanceMoveFrame("Lead", "Idle", 0, 1000, "Root/Images/KPopSprites/Dancer/Idle0");
    game.PositionDancers();
    game.RegisterInstruction(30 + 50, 2); // 50 ticks out when drawn
    game.SetActive(true);
    for(int i = 0; i < 30; i++) game.Update();
    ASSERT_EQ(game.GetFade(), 30);

    mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
    const float tolerance = 2.0f * 1366.0f / DisplayManager::xViewportW;

    // Red: the 48-pixel frame drawn 192 wide centred on (683, 300).
    quilltest::Covered red = quilltest::CanvasCoverage(mFrame, 0, 200.0f);
    ASSERT_TRUE(red.any);
    EXPECT_NEAR(red.left, 587.0f, tolerance);
    EXPECT_NEAR(red.right, 779.0f, tolerance);
    EXPECT_NEAR(red.top, 204.0f, tolerance);
    EXPECT_NEAR(red.bottom, 396.0f, tolerance);
    const uint8_t* centre = mFrame.AtCanvas(683.0f, 300.0f);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 40);

    // Green: the 64-pixel box centred on (683, 530).
    quilltest::Covered green = quilltest::CanvasCoverage(mFrame, 1, 200.0f);
    ASSERT_TRUE(green.any);
    EXPECT_NEAR(green.left, 651.0f, tolerance);
    EXPECT_NEAR(green.right, 715.0f, tolerance);
    EXPECT_NEAR(green.top, 498.0f, tolerance);
    EXPECT_NEAR(green.bottom, 562.0f, tolerance);

    // Blue: the arrow 50 ticks out, at 683 + 50 x 3.7944446.
    quilltest::Covered blue = quilltest::CanvasCoverage(mFrame, 2, 200.0f);
    ASSERT_TRUE(blue.any);
    const float arrowX = 683.0f + 50.0f * 3.7944446f;
    EXPECT_NEAR((blue.left + blue.right) / 2.0f, arrowX, tolerance);
    EXPECT_NEAR(blue.right - blue.left, 32.0f, tolerance);
    EXPECT_NEAR((blue.top + blue.bottom) / 2.0f, 530.0f, tolerance);

    // The backdrop stays dark away from everything.
    EXPECT_FALSE(Lit(mFrame.AtCanvas(100.0f, 700.0f)));
    EXPECT_FALSE(Lit(mFrame.AtCanvas(1200.0f, 300.0f)));

    // White score text around x 683 in the top band, nothing at the far left of it.
    int lit = 0, litFar = 0;
    for(float y = 80.0f; y < 200.0f; y += 1.0f)
        for(float x = 560.0f; x < 806.0f; x += 1.0f)
        {
            const uint8_t* p = mFrame.AtCanvas(x, y);
            if(p[0] > 150 && p[1] > 150 && p[2] > 150) lit++;
        }
    for(float y = 80.0f; y < 200.0f; y += 1.0f)
        for(float x = 0.0f; x < 300.0f; x += 1.0f)
            if(Lit(mFrame.AtCanvas(x, y))) litFar++;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litFar, 0);
}

TEST_F(DanceDisplay, AGameWithAMissingImageDrawsNothing)
{
    DataLibrary::Fetch()->RemovePointer("Root/Images/KPopSprites/UI/DiscWrong");
    KPopDanceGame game;
    EXPECT_FALSE(game.AreAssetsReady());
    game.SetActive(true);
    for(int i = 0; i < 30; i++) game.Update();
    mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
    EXPECT_FALSE(quilltest::CanvasCoverage(mFrame, 0).any);
    EXPECT_FALSE(quilltest::CanvasCoverage(mFrame, 1).any);
}

TEST_F(DanceDisplay, DrawingDropsPassedAndFinishedActionsAndStopsAtTheRightEdge)
{
    KPopDanceGame game;
    ASSERT_TRUE(game.AreAssetsReady());
    game.CreateDancer("Lead");
    game.CreateDanceMove("Lead", "Idle");
    game.RegisterInstruction(2, 1);    // 28 ticks behind when drawn: x = 577, still drawn
    game.RegisterInstruction(-300, 1); // far behind: x < -100, dropped without a penalty
    game.RegisterInstruction(35, 1);   // pressed on time below, then fades out over 20 ticks
    game.RegisterInstruction(400, 1);  // beyond the right edge: the walk ends here
    game.RegisterInstruction(20, 1);   // after the edge: never reached
    game.SetActive(true);
    for(int i = 0; i < 30; i++) game.Update();
    mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
    EXPECT_EQ(game.GetActionList()->GetListSize(), 4);
    EXPECT_EQ(game.GetChain(), 0);
    EXPECT_EQ(game.GetScore(), 0);

    // The pressed action stays at its last drawn x while it grows and fades.
    ControlState* up = ControlManager::Fetch()->GetControlState("Up");
    for(int i = 0; i < 4; i++) game.Update();
    up->mIsFirstPress = 1;
    game.Update();
    up->mIsFirstPress = 0;
    ASSERT_EQ(game.GetScore(), 500);
    for(int i = 0; i < 19; i++)
    {
        mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
        game.Update();
    }
    mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
    EXPECT_EQ(game.GetActionList()->GetListSize(), 4);
    game.Update(); // 20 ticks since the press
    mFrame = quilltest::DrawOnCanvas([&] { game.Render(); });
    EXPECT_EQ(game.GetActionList()->GetListSize(), 3);
}
