// The sample game's title menu in the booted engine: what it draws, and
// clicks fed through the control manager as the platform layer feeds them.
#include "EngineHarness.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Global.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
constexpr int kMouseLeft = 1;

// What a draw lit, in canvas pixels, below the version text's band.
struct Covered
{
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
};

class SampleTitleMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        DisplayManager::xUseHardLetterbox = true;
        glDisable(GL_STENCIL_TEST);
    }
    void TearDown() override { delete mEngine; }

    FlexMenu* Title() { return MapManager::Fetch()->GetMenuStackHead(); }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        FlexMenu* menu = Title();
        for(int i = 0; menu && menu->GetButtonI(i); i++) names.push_back(menu->GetButtonI(i)->GetName());
        return names;
    }

    // The canvas point a little inside a button's left end.
    static void ButtonPoint(FlexMenu* menu, FlexButton* button, float& x, float& y)
    {
        const TwoDimensionReal& r = button->GetDimensions();
        x = menu->GetPanel().mLft + r.mLft + 4.0f;
        y = menu->GetPanel().mTop + r.mTop + r.GetHeight() / 2.0f;
    }

    // A left click at a canvas point, given in window pixels as the platform
    // layer reports them, then one tick.
    void ClickCanvas(float x, float y)
    {
        DisplayManager::LetterboxOffsets();
        const int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
        const int wy = DisplayManager::xVerticalOffset + static_cast<int>(y * DisplayManager::xViewportH / 768.0f);
        ControlManager* controls = ControlManager::Fetch();
        controls->SetMouseCoordsByDisplay(wx, wy, 0);
        int cx = 0, cy = 0, cz = 0;
        controls->GetMouseCoords(cx, cy, cz);
        ASSERT_NEAR(cx, x, 2.0f);
        ASSERT_NEAR(cy, y, 2.0f);
        controls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mEngine->Tick();
        controls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mEngine->Tick();
    }

    void ClickButton(const char* name)
    {
        FlexMenu* menu = Title();
        ASSERT_NE(menu, nullptr);
        FlexButton* button = menu->GetButtonS(name);
        ASSERT_NE(button, nullptr) << name;
        float x, y;
        ButtonPoint(menu, button, x, y);
        ClickCanvas(x, y);
    }

    // Draws the menu alone into the back buffer and finds the lit pixels
    // (red channel) below a band at the top (the version text by default).
    Covered DrawMenu(float minimumY = 40.0f)
    {
        DisplayManager::LetterboxOffsets();
        DisplayManager::StdOrtho();
        glDrawBuffer(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        QuillmossColor::ClearMixer();
        Title()->Render();
        DisplayManager::CleanOrtho();
        glFinish();
        const int w = Global::Shared()->mWindowWidth;
        const int h = Global::Shared()->mWindowHeight;
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const float sx = 1366.0f / DisplayManager::xViewportW;
        const float sy = 768.0f / DisplayManager::xViewportH;
        int minx = w, maxx = -1, miny = h, maxy = -1;
        for(int y = 0; y < h; y++)
            for(int x = 0; x < w; x++)
            {
                const float canvasY = 768.0f - (y + 0.5f - DisplayManager::xVerticalOffset) * sy;
                if(canvasY < minimumY || px[(static_cast<size_t>(y) * w + x) * 4] <= 100) continue;
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, y);
                maxy = std::max(maxy, y);
            }
        Covered c;
        if(maxx < 0) return c;
        c.any = true;
        c.left = (minx - DisplayManager::xHorizontalOffset) * sx;
        c.right = (maxx + 1 - DisplayManager::xHorizontalOffset) * sx;
        c.bottom = 768.0f - (miny - DisplayManager::xVerticalOffset) * sy;
        c.top = 768.0f - (maxy + 1 - DisplayManager::xVerticalOffset) * sy;
        return c;
    }

    EngineHarness* mEngine = nullptr;
};
}

TEST_F(SampleTitleMenu, TheTitleFadesInAndDrawsItsPanel)
{
    FlexMenu* menu = Title();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->AreImagesResolved());
    EXPECT_TRUE(menu->IsIntroActive());
    EXPECT_FALSE(menu->IsSorted());

    // The first update lays the title out; in the intro's first 60 ticks the
    // alpha is below zero and nothing of the menu shows.
    mEngine->Tick(30);
    EXPECT_TRUE(menu->IsSorted());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Load Game", "Options", "Controls", "Gallery", "Quit"}));
    EXPECT_STREQ(menu->GetHeaderText(0), "Quillmoss Sample");
    EXPECT_FALSE(DrawMenu().any);
    EXPECT_LT(MapManager::xCandidateAlpha, 0.0f);

    mEngine->Tick(160);
    EXPECT_FALSE(menu->IsIntroActive());
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 1.0f);
    Covered drawn = DrawMenu();
    ASSERT_TRUE(drawn.any);
    const TwoDimensionReal& panel = menu->GetPanel();
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    EXPECT_NEAR(drawn.left, panel.mLft, tol);
    EXPECT_NEAR(drawn.top, panel.mTop, tol);
    EXPECT_NEAR(drawn.right, panel.mRgt, tol);
    EXPECT_NEAR(drawn.bottom, panel.mBot, tol);
    // Centred, and wide enough for the description pane.
    EXPECT_NEAR(panel.mXCenter, 683.0f, 0.5f);
    EXPECT_NEAR(panel.mYCenter, 384.0f, 0.5f);
    EXPECT_TRUE(menu->IsDescriptionOn());
    EXPECT_GT(panel.GetWidth(), 500.0f);
}

TEST_F(SampleTitleMenu, ClickingQuitEndsTheGame)
{
    mEngine->Tick(200);
    ASSERT_EQ(Global::Shared()->mQuit, 0);
    ClickButton("Quit");
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(SampleTitleMenu, OptionsRebuildTheMenuAndApplyTheirValues)
{
    mEngine->Tick(200);
    ClickButton("Options");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Music Volume", "Sound Volume", "Menu Look", "Apply", "Back"}));
    FlexMenu* menu = Title();
    FlexButton* music = menu->GetButtonS("Music Volume");
    ASSERT_TRUE(music->IsSliderMode());
    // The two sliders line up whatever their names.
    EXPECT_FLOAT_EQ(music->CalcSliderLeftEdge(), menu->GetButtonS("Sound Volume")->CalcSliderLeftEdge());

    // Hovering the description-less options leaves the pane off.
    EXPECT_FALSE(menu->IsDescriptionOn());
    ClickButton("Menu Look");
    EXPECT_EQ(menu->GetButtonS("Menu Look")->GetOptionCursor(), 1);
    menu->GetButtonS("Music Volume")->SetSliderCurrent(20);
    ClickButton("Back");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Load Game", "Options", "Controls", "Gallery", "Quit"}));
    // Back applied nothing.
    EXPECT_FALSE(FlexMenu::xUseClassicUI);

    ClickButton("Options");
    Title()->GetButtonS("Music Volume")->SetSliderCurrent(20);
    ClickButton("Apply");
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.2f, 1e-4);
}

TEST_F(SampleTitleMenu, TheRebindingScreenDrawsItsRowsAndBoxes)
{
    mEngine->Tick(200);
    FlexMenu* menu = Title();
    menu->ActivateRebindingMode();
    ASSERT_TRUE(menu->IsRebindingMode());
    mEngine->Tick();
    // Below the back box and the heading.
    Covered drawn = DrawMenu(110.0f);
    ASSERT_TRUE(drawn.any);
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    // The rows and the two boxes under them span the same width.
    EXPECT_NEAR(drawn.left, menu->GetRebindingRow(0).mLft, tol);
    EXPECT_NEAR(drawn.right, menu->GetDefaultsBox().mRgt, tol);
    EXPECT_NEAR(drawn.bottom, menu->GetDefaultsBox().mBot, tol);
    EXPECT_NEAR(menu->GetSaveChangesBox().mRgt, menu->GetDefaultsBox().mLft, 1e-3);

    // "Back" on the back box closes the screen; the title takes input again.
    ClickCanvas(menu->GetBackBox().mLft + 5, menu->GetBackBox().mTop + 5);
    EXPECT_FALSE(menu->IsRebindingMode());
    ClickButton("Quit");
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}
