// The loading screen on the staged sample game: its archive and the UI
// archive come from the build, the bar is read back from the frame buffer
// and compared with the fill the progress asks for.
#include "Managers.h"
#include "ArchiveBuilder.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"
#include "Managers/System/LoadInterrupt.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
bool RunLua(const std::string& source)
{
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    if(luaL_dostring(L, source.c_str()) == LUA_OK) return true;
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

double LuaNumber(const std::string& expression)
{
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    if(luaL_dostring(L, ("return " + expression).c_str()) != LUA_OK) return -12345;
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}

using quilltest::Frame;
using quilltest::ReadBackBuffer;

// Canvas pixel to frame-buffer pixel under the hard letterbox.
int WindowX(float canvasX)
{
    return DisplayManager::xHorizontalOffset +
           static_cast<int>(std::floor(canvasX * DisplayManager::xViewportW / 1366.0f));
}
int WindowRow(float canvasY)
{
    return DisplayManager::xVerticalOffset +
           static_cast<int>(std::floor((768.0f - canvasY) * DisplayManager::xViewportH / 768.0f));
}
float CanvasScale() { return DisplayManager::xViewportW / 1366.0f; }

bool IsBarRed(const uint8_t* p) { return p[0] > 150 && p[0] < 200 && p[1] < 20 && p[2] < 20; }
bool IsWhite(const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }

class LoadingScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mScreen = LoadInterrupt::Fetch();
        ASSERT_NE(mScreen, nullptr);
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
    }
    void TearDown() override { delete mEngine; }

    // Redraws with the clock moved on, so each call is drawn.
    void DrawnCall()
    {
        EngineHarness::AdvanceClock(20);
        AmberBitmap::xInterruptCall();
    }

    EngineHarness* mEngine = nullptr;
    LoadInterrupt* mScreen = nullptr;
    quilltest::Managers mManagers;
};
}

TEST_F(LoadingScreen, BootLoadsTheBuiltArchivesAndSetsTheIcon)
{
    std::string printed = mEngine->Diagnostics();
    EXPECT_TRUE(mScreen->AreImagesReady()) << printed;
    EXPECT_EQ(AmberBitmap::xInterruptCall, &LoadInterrupt::Interrupt);
    // The built UISystem.alf holds a raw icon, and the boot made it the
    // window icon without complaint.
    {
        AmberLumpManager archive;
        ASSERT_TRUE(archive.Open((mEngine->Dir() + "/Data/UISystem.alf").c_str()));
        AmberBitmapPrecache* icon = archive.GetImageData("Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(AmberBitmapPrecache::HoldsRawPixels(icon));
        EXPECT_EQ(icon->mWidth, 32);
        AmberBitmapPrecache::FreePrecache(icon);
    }
    EXPECT_EQ(printed.find("SDL Error"), std::string::npos) << printed;
    // The sample's startup script showed the screen for the rest of the boot,
    // so the boot counted its steps and stored them for the next run.
    EXPECT_NE(printed.find("Changed flag.\n"), std::string::npos);
    EXPECT_FALSE(mScreen->IsSuppressed());
    EXPECT_GT(mScreen->GetCallsSoFar(), 0);
    EXPECT_FALSE(mScreen->IsAwaitingKeypress());
}

TEST_F(LoadingScreen, BarFillMatchesProgressInTheFrameBuffer)
{
    const float barLeft = mScreen->GetBarLeft();
    EXPECT_FLOAT_EQ(barLeft, 683.0f - 200.0f);
    struct Case
    {
        float progress;
        float filledCanvasPixels;
    };
    const std::vector<Case> cases = {{0.0f, 0.0f}, {0.5f, 200.0f}, {1.0f, 400.0f}};
    for(const Case& c : cases)
    {
        mScreen->RenderStandard(c.progress);
        Frame f = ReadBackBuffer();
        int row = WindowRow(412.0f);
        int left = WindowX(barLeft);
        int right = WindowX(barLeft + 400.0f);
        int red = 0;
        int white = 0;
        for(int x = left; x < right; x++)
        {
            if(IsBarRed(f.At(x, row))) red++;
            else if(IsWhite(f.At(x, row))) white++;
        }
        float expected = c.filledCanvasPixels * CanvasScale();
        EXPECT_NEAR(red, expected, 2.0) << "progress " << c.progress;
        EXPECT_NEAR(red + white, right - left, 2.0) << "progress " << c.progress;
        // Left of the bar and above the strips lies the dark clear colour.
        const uint8_t* bg = f.At(WindowX(100.0f), WindowRow(100.0f));
        EXPECT_NEAR(bg[0], 13, 2);
        EXPECT_NEAR(bg[1], 13, 2);
        EXPECT_NEAR(bg[2], 13, 2);
        EXPECT_EQ(bg[3], 255);
        // The first runner's body fills the middle of its square.
        const uint8_t* body = f.At(WindowX(608.0f), WindowRow(290.0f));
        EXPECT_FALSE(std::abs(body[0] - 13) < 3 && std::abs(body[1] - 13) < 3) << "no strip drawn";
    }
}

TEST_F(LoadingScreen, CountingRedrawsAndFinish)
{
    mScreen->SetSuppression(false);
    mScreen->Reset(100);
    // Calls faster than 1/60 s are counted but not drawn.
    for(int i = 0; i < 10; i++) AmberBitmap::xInterruptCall();
    EXPECT_EQ(mScreen->GetCallsSoFar(), 10);
    EXPECT_EQ(mScreen->GetRedrawStep(), 0);
    DrawnCall();
    EXPECT_EQ(mScreen->GetRedrawStep(), 1);

    // With 100 expected calls the bar is full from the 95th call on.
    while(mScreen->GetCallsSoFar() < 94) AmberBitmap::xInterruptCall();
    EXPECT_LT(mScreen->GetProgress(), 1.0f);
    AmberBitmap::xInterruptCall();
    EXPECT_FLOAT_EQ(mScreen->GetProgress(), 1.0f);

    // Finish draws even right after a call and leaves the count as it was.
    int step = mScreen->GetRedrawStep();
    mScreen->Finish();
    EXPECT_EQ(mScreen->GetCallsSoFar(), 95);
    EXPECT_EQ(mScreen->GetRedrawStep(), step + 1);

    for(int expected : {0, -5})
    {
        mScreen->Reset(expected);
        EXPECT_EQ(mScreen->GetExpectedCalls(), 1);
        EXPECT_EQ(mScreen->GetCallsSoFar(), 0);
    }

    // A load that ran entirely suppressed ends with the count -1.
    mScreen->SetSuppression(true);
    mScreen->Reset(10);
    for(int i = 0; i < 5; i++) DrawnCall();
    EXPECT_EQ(mScreen->GetCallsSoFar(), 0);
    mScreen->Finish();
    EXPECT_EQ(mScreen->GetCallsSoFar(), -1);
    // xSuppressInterrupt stops counting too.
    mScreen->SetSuppression(false);
    mScreen->Reset(10);
    AmberBitmap::xSuppressInterrupt = true;
    DrawnCall();
    AmberBitmap::xSuppressInterrupt = false;
    EXPECT_EQ(mScreen->GetCallsSoFar(), 0);
}

TEST_F(LoadingScreen, LuaFamily)
{
    ASSERT_TRUE(RunLua("LI_SetSuppression(false) LI_Reset(40)"));
    ASSERT_TRUE(RunLua("for i = 1, 7 do LI_Interrupt() end"));
    EXPECT_EQ(LuaNumber("LI_GetLastInterruptCount()"), 7);
    EXPECT_EQ(mScreen->GetExpectedCalls(), 40);
    ASSERT_TRUE(RunLua("LI_Finish()"));
    EXPECT_EQ(LuaNumber("LI_GetLastInterruptCount()"), 7);
    ASSERT_TRUE(RunLua("LI_WaitForKeypress()"));
    EXPECT_TRUE(mScreen->IsAwaitingKeypress());
    mScreen->ClearKeyWait();

    // Missing arguments are reported and change nothing.
    quilltest::StderrCapture capture;
    ASSERT_TRUE(RunLua("LI_Reset() LI_SetSuppression() LI_BootLoomgrave()"));
    std::string printed = capture.Take();
    EXPECT_EQ(mScreen->GetExpectedCalls(), 40);
    EXPECT_FALSE(mScreen->IsSuppressed());
    EXPECT_EQ(printed.find("Changed flag."), std::string::npos) << printed;
    for(const char* name : {"LI_Reset", "LI_SetSuppression", "LI_BootLoomgrave"})
        EXPECT_NE(printed.find(name), std::string::npos) << printed;

    quilltest::StderrCapture flag;
    ASSERT_TRUE(RunLua("LI_SetSuppression(true)"));
    EXPECT_EQ(flag.Take(), "Changed flag.\n");
    EXPECT_TRUE(mScreen->IsSuppressed());
}

TEST_F(LoadingScreen, KeyWaitRunsOnlyTheLoadingScreen)
{
    mScreen->SetSuppression(false);
    mScreen->Reset(10);
    mScreen->SetKeypressFlag(true);
    int before = mScreen->GetCallsSoFar();
    mEngine->Tick(3);
    // Each logic tick while waiting is one progress call.
    EXPECT_EQ(mScreen->GetCallsSoFar(), before + 3);
    EXPECT_TRUE(mScreen->IsAwaitingKeypress());
    mScreen->ClearKeyWait();
}

TEST_F(LoadingScreen, PictureSequenceVariant)
{
    // Twelve frames; the rest of the 159 names are missing and left out.
    std::vector<quilltest::LumpSpec> lumps;
    for(int i = 0; i < 12; i++)
    {
        lumpbuild::Image image;
        image.mWidth = 8;
        image.mHeight = 8;
        image.mPixels.assign(8 * 8 * 4, static_cast<uint8_t>(20 * i));
        std::vector<uint8_t> payload = lumpbuild::EncodeImage(image, lumpbuild::KindFromName("raw"), false);
        char name[16];
        snprintf(name, sizeof(name), "Img%03i", i);
        lumps.push_back({name, quilltest::TypeField("IMAGE") + std::string(payload.begin(), payload.end())});
    }
    std::string path = mEngine->Dir() + "/Pictures.alf";
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(path, lumps));

    mScreen->InitLoomgrave(path.c_str());
    EXPECT_EQ(mScreen->GetLoomgraveFramesTotal(), 12);
    EXPECT_EQ(AmberBitmap::xInterruptCall, &LoadInterrupt::InterruptLoomgrave);

    // The sequence never runs ahead of the count: after half the expected
    // calls it is at most at frame 79, one step (half a frame) per redraw.
    mScreen->SetSuppression(false);
    mScreen->Reset(100);
    mScreen->SetKeypressFlag(true);
    int lastStep = 0;
    for(int i = 0; i < 50; i++)
    {
        DrawnCall();
        int step = mScreen->GetRedrawStep();
        EXPECT_LE(step - lastStep, 1);
        EXPECT_LE(step, static_cast<int>(mScreen->GetCallsSoFar() / 100.0f * 159 * 2));
        lastStep = step;
    }
    EXPECT_LE(mScreen->GetRedrawStep() / 2, 79);
    EXPECT_TRUE(mScreen->IsAwaitingKeypress());
    // Played to its end, the sequence ends the key wait by itself.
    for(int i = 0; i < 400; i++) DrawnCall();
    EXPECT_FALSE(mScreen->IsAwaitingKeypress());

    // An archive that does not open keeps what is loaded.
    mScreen->InitLoomgrave("NoSuchArchive.alf");
    EXPECT_EQ(mScreen->GetLoomgraveFramesTotal(), 12);
    EXPECT_EQ(AmberBitmap::xInterruptCall, &LoadInterrupt::InterruptLoomgrave);

    ASSERT_TRUE(RunLua("LI_BootLoomgrave(\"NULL\")"));
    EXPECT_EQ(mScreen->GetLoomgraveFramesTotal(), 0);
    EXPECT_EQ(AmberBitmap::xInterruptCall, &LoadInterrupt::Interrupt);
}

// A game without "Data/Loading.alf": the standard screen never draws and
// its calls are not counted; the boot is left as it was.
TEST(LoadingScreenMissing, NoArchiveMeansNoCountingAndNoDrawing)
{
    EngineHarness engine("shaders");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    LoadInterrupt* screen = LoadInterrupt::Fetch();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->AreImagesReady());
    screen->SetSuppression(false);
    screen->Reset(10);
    for(int i = 0; i < 3; i++)
    {
        EngineHarness::AdvanceClock(20);
        if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
    }
    EXPECT_EQ(screen->GetCallsSoFar(), 0);
    EXPECT_EQ(screen->GetRedrawStep(), 0);
}
