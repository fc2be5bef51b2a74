// What scripts cannot do to the engine's memory: counts above their limits
// are refused with an error line, the shake timer survives the extreme tick
// counts, images a refused path cannot hold are freed, and a script stuck in
// a loop ends once the program is asked to quit, a loop of slow engine calls
// as well.
#include "LuaTestState.h"
#include "Managers.h"
#include "TestSupport.h"

#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/Animation/AmberAnimation.h"
#include "Global/Global.h"
#include "Global/Limits.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

namespace
{
class Hardening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMaps = mManagers.Make(&Global::mMapManager);
        mManagers.Make(&Global::mEntityManager);
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
    }
    void TearDown() override
    {
        mMaps->ReceiveLevel(nullptr);
        mManagers.Release();
        mLua.Run("AL_SetProperty('Remappings Total', 0) AdvCombatEntity_SetProperty('Max Levels', 0) "
                 "AM_SetProperty('Text Image Remaps Total', 0)");
        LuaManager::ClearQuitRequest();
        Global::Shared()->mQuit = 0;
    }

    quilltest::LuaTestState mLua;
    quilltest::Managers mManagers;
    MapManager* mMaps = nullptr;
    AdventureLevel* mLevel = nullptr;
};

// A count a script gives, its hostile value, the line the refusal prints and
// what the engine then holds (a small count set first must still be there).
struct HostileCount
{
    const char* mSetup; // a sane call first
    const char* mCall;  // the hostile call
    const char* mPrinted;
    int (*mHeld)(AdventureLevel* level);
    int mExpected;
};

TEST_F(Hardening, CountsAboveTheirLimitsAreRefusedAndChangeNothing)
{
    const HostileCount cases[] = {
        {"AL_SetProperty('Allocate Backgrounds', 2)", "AL_SetProperty('Allocate Backgrounds', 2^31)",
         "AL_SetProperty: Error, \"Allocate Backgrounds\" asks for 2147483647, the limit is 256.\n",
         [](AdventureLevel* l) { return l->GetBackgroundPacksTotal(); }, 2},
        {"AL_SetProperty('Allocate Foregrounds', 3)", "AL_SetProperty('Allocate Foregrounds', 178956971)",
         "AL_SetProperty: Error, \"Allocate Foregrounds\" asks for 178956971, the limit is 256.\n",
         [](AdventureLevel* l) { return l->GetForegroundPacksTotal(); }, 3},
        {"AL_SetProperty('Remappings Total', 4)", "AL_SetProperty('Remappings Total', 2^31)",
         "AL_SetProperty: Error, \"Remappings Total\" asks for 2147483647, the limit is 4096.\n",
         [](AdventureLevel*) { return static_cast<int>(AdventureLevel::xRemappingsTotal); }, 4},
        {"AM_SetProperty('Text Image Remaps Total', 4)", "AM_SetProperty('Text Image Remaps Total', 2^31)",
         "AM_SetProperty: Error, \"Text Image Remaps Total\" asks for 2147483647, the limit is 4096.\n",
         [](AdventureLevel*) { return AdventureMenu::xTextImgRemapsTotal; }, 4},
        {"AdvCombatEntity_SetProperty('Max Levels', 5)", "AdvCombatEntity_SetProperty('Max Levels', 2^40)",
         "AdvCombatEntity_SetProperty: Error, \"Max Levels\" asks for 2147483647, the limit is 10000.\n",
         [](AdventureLevel*) { return static_cast<int>(AdvCombatEntity::xMaxLevel); }, 5},
        {"DL_AddPath('Root/Anims/Test/Hero/') Anim_Create('Root/Anims/Test/Hero/Walk') Anim_SetProperty('TotalFrames', "
         "3)",
         "Anim_SetProperty('TotalFrames', 2^31)",
         "Anim_SetProperty: Error, \"TotalFrames\" asks for 2147483647, the limit is 4096.\n",
         [](AdventureLevel*) {
             auto* animation =
                 static_cast<AmberAnimation*>(DataLibrary::Fetch()->GetEntry("Root/Anims/Test/Hero/Walk"));
             return animation ? animation->GetTotalFrames() : -1;
         },
         3},
        {"", "Font_Register('Huge', 'Data/UIFont.ttf', 'Null', 2^31, 0)",
         "Font_Register: Error, \"size\" asks for 2147483647, the limit is 1024.\n",
         [](AdventureLevel*) { return DataLibrary::Fetch()->FontExists("Huge") ? 1 : 0; }, 0},
    };
    for(const HostileCount& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        ASSERT_TRUE(mLua.Run(c.mSetup)) << mLua.LastError();
        EXPECT_EQ(mLua.RunPrinting(c.mCall), c.mPrinted);
        if(c.mHeld) EXPECT_EQ(c.mHeld(mLevel), c.mExpected);
    }
    // The limit itself is allowed, and the slots work.
    EXPECT_EQ(
        mLua.RunPrinting("AL_SetProperty('Allocate Backgrounds', 256) AL_SetProperty('Background Alpha', 255, 0.5, 0)"),
        "");
    ASSERT_EQ(mLevel->GetBackgroundPacksTotal(), limits::kImageLayers);
    EXPECT_FLOAT_EQ(mLevel->GetBackgroundPack(255)->mAlphaCurrent, 0.5f);
}

TEST_F(Hardening, TheArrayAllocatorRefusesProductsThatDoNotFit)
{
    quilltest::StderrCapture capture;
    EXPECT_EQ(quilmemoryallocarray(SIZE_MAX / 2, 3), nullptr);
    EXPECT_NE(capture.Take().find("does not fit in memory"), std::string::npos);
    char* block = quilmemoryallocarray(3, 5);
    ASSERT_NE(block, nullptr);
    block[14] = 1;
    free(block);
}

// The level's shake timer stepped directly.
struct ShakingLevel : AdventureLevel
{
    using AdventureLevel::UpdateScreenShake;
};

TEST_F(Hardening, ExtremeShakeTicksKeepTheTimerInRange)
{
    // Ticks of either extreme (the sanitizer build stops on an overflow):
    // the pause is never the negation of INT_MIN.
    ShakingLevel level;
    for(int ticks : {INT_MIN, INT_MAX, -1})
    {
        SCOPED_TRACE(ticks);
        level.SetScreenShakePeriodicity(ticks, ticks, ticks);
        EXPECT_EQ(level.GetScreenShake(),
                  ticks < 0 ? (ticks == INT_MIN ? limits::kShakeTicks : 1) : -limits::kShakeTicks);
        level.SetScreenShake(1);
        for(int i = 0; i < 3; i++) level.UpdateScreenShake();
    }
    ASSERT_TRUE(mLua.Run("AL_SetProperty('Screen Shake Periodicity', 2, -2^31, -2^31)")) << mLua.LastError();
    EXPECT_EQ(mLevel->GetScreenShake(), limits::kShakeTicks);
    // Ordinary ticks keep their cycle: a pause of off ticks, then on ticks of shaking.
    level.SetScreenShakePeriodicity(2, 3, 0);
    EXPECT_EQ(level.GetScreenShake(), -3);
    for(int i = 0; i < 3; i++) level.UpdateScreenShake();
    EXPECT_EQ(level.GetScreenShake(), 2);
}

TEST_F(Hardening, ImagesAPathCannotHoldAreFreed)
{
    // No heading "Nowhere" exists: the library refuses both images. The
    // sanitizer build's leak check fails this test if either is kept.
    mLua.Dir().Write("Image.png", "not really a picture");
    EXPECT_TRUE(mLua.Run("DL_LoadBitmap('Image.png', 'Root/Images/Nowhere/At/All')")) << mLua.LastError();
    EXPECT_TRUE(mLua.Run("DL_LoadBitmap('Missing.png', 'Root/Images/Nowhere/At/All')")) << mLua.LastError();
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Images/Nowhere/At/All"), nullptr);
}

// An engine function that takes its time, as one with much to walk does:
// the loop below runs only a few instructions a call, so the count hook alone
// would take a quarter of a million calls to notice a quit. Its tenth call
// brings the request (a signal, or the window's close); a call long after
// that ends the loop with an error of its own, so a missing check fails the
// test rather than hanging it.
int xSlowCalls = 0;
bool xWindowClosed = false;
bool WindowClosed() { return xWindowClosed; }
int SlowEngineCall(lua_State* L)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if(++xSlowCalls == 10)
    {
        if(Platform().IsQuitPending == &WindowClosed) xWindowClosed = true;
        else raise(SIGTERM);
    }
    if(xSlowCalls > 10000) return luaL_error(L, "the loop was never ended");
    return 0;
}
const LuaHook kSlowHooks[] = {{"Test_SlowEngineCall", &SlowEngineCall}};

TEST_F(Hardening, ALoopOfSlowEngineCallsEndsOnceAQuitIsRequested)
{
    RegisterHookTable(mLua.L(), kSlowHooks);
    mLua.Dir().Write("Slow.lua", "Debug_ForcePrint('looping\\n')\nwhile true do Test_SlowEngineCall() end\n");
    auto previous = signal(SIGTERM, [](int) { LuaManager::RequestQuit(); });
    bool (*platformQuit)() = Platform().IsQuitPending;
    struct Case
    {
        const char* mHow;
        bool (*mPlatformQuit)();
    };
    // A signal's request is due at once: the next call ends the loop. The
    // platform's (a window's close) waits a moment for the main loop first.
    const Case cases[] = {{"signal", platformQuit}, {"window close", &WindowClosed}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mHow);
        xSlowCalls = 0;
        xWindowClosed = false;
        Platform().IsQuitPending = c.mPlatformQuit;
        quilltest::StderrCapture capture;
        mLua.RunFile(mLua.Dir().File("Slow.lua"));
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find("Error: the program was asked to quit; ending the running script at "),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find("Slow.lua:2."), std::string::npos) << printed;
        EXPECT_EQ(printed.find("the loop was never ended"), std::string::npos) << printed;
        EXPECT_GE(xSlowCalls, 10);
        if(std::string(c.mHow) == "signal") EXPECT_EQ(xSlowCalls, 10);
        EXPECT_EQ(Global::Shared()->mQuit, 1);
        EXPECT_TRUE(LuaManager::IsQuitRequested());
        LuaManager::ClearQuitRequest();
        Global::Shared()->mQuit = 0;
    }
    Platform().IsQuitPending = platformQuit;
    signal(SIGTERM, previous);

    // Without a request the calls go on as the script asks.
    xSlowCalls = 0;
    ASSERT_TRUE(mLua.Run("for i = 1, 5 do Test_SlowEngineCall() end")) << mLua.LastError();
    EXPECT_EQ(xSlowCalls, 5);
    EXPECT_EQ(Global::Shared()->mQuit, 0);
}

TEST_F(Hardening, AStuckScriptEndsOnceAQuitIsRequested)
{
    // A signal handler asks for the quit, as a terminal's interrupt would.
    auto previous = signal(SIGTERM, [](int) { LuaManager::RequestQuit(); });
    raise(SIGTERM);
    signal(SIGTERM, previous);
    ASSERT_TRUE(LuaManager::IsQuitRequested());

    mLua.Dir().Write("Stuck.lua", "local n = 0\nwhile true do n = n + 1 end\n");
    quilltest::StderrCapture capture;
    mLua.RunFile(mLua.Dir().File("Stuck.lua"));
    const std::string printed = capture.Take();
    EXPECT_NE(printed.find("Error: the program was asked to quit; ending the running script at "), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Stuck.lua:2."), std::string::npos) << printed;
    EXPECT_EQ(Global::Shared()->mQuit, 1);

    // Without a request, long scripts run to their end.
    LuaManager::ClearQuitRequest();
    Global::Shared()->mQuit = 0;
    ASSERT_TRUE(mLua.Run("local n = 0 for i = 1, 3000000 do n = n + 1 end done = n")) << mLua.LastError();
    EXPECT_EQ(mLua.Number("done"), 3000000.0);
}
}
