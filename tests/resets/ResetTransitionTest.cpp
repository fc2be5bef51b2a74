/*
 * Tests how reset packs call their members, how scripts ask for a reset or for the quit, and how
 * the TM_ script functions set up a transition. The reset test drives a ResetManager directly and
 * reads the order of calls from a shared log, while the others run lines of Lua in a LuaTestState
 * and then look at the state they leave. Text printed to stderr is captured and compared, since a
 * refused call shows itself there and not as a failed script. Fade speeds take effect only once a
 * transition manager is installed.
 */
#include "Classes/Root/IResettable.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "Managers/Game/ResetManager.h"
#include "Managers/Game/TransitionManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Shared by every Recorder, so entries from different objects keep the order in which they were
// called. The test clears it before use.
std::vector<std::string> xLog;

class Recorder : public IResettable
{
public:
    explicit Recorder(const char* name) : mName(name) {}
    // Logs the object's name with the pack it was reset for, so "a:Pack" tells both who was called
    // and for what.
    void Reset(const char* pack) override { xLog.push_back(mName + ":" + pack); }
    std::string mName;
};

}

TEST(ResetManager, PacksResetInSlotOrderAndSkipEmptySlots)
{
    xLog.clear();
    ResetManager resets;
    Recorder a("a"), b("b");
    ASSERT_NE(resets.AllocateReset("Pack", 4), nullptr);
    // Slot 1 stays empty and a sits in two slots, so the log must read a, b, a: a hole is stepped
    // over and a repeated object is reset again.
    resets.SetResetIndex("Pack", 0, &a);
    resets.SetResetIndex("Pack", 2, &b);
    resets.SetResetIndex("Pack", 3, &a);
    resets.SetResetIndex("Pack", 9, &b);  // past the slots: ignored
    resets.SetResetIndex("Pack", -1, &b); // ignored
    resets.IssueReset("Pack");
    EXPECT_EQ(xLog, (std::vector<std::string>{"a:Pack", "b:Pack", "a:Pack"}));

    // Capture starts after the calls above, so only the refused calls below add to the text
    // checked.
    StderrCapture capture;
    EXPECT_EQ(resets.AllocateReset("Pack", 1), nullptr);
    EXPECT_EQ(resets.GetPackSize("Pack"), 4); // the first pack is unchanged
    resets.IssueReset("Missing");
    resets.SetResetIndex("Missing", 0, &a);
    EXPECT_EQ(resets.AllocateReset(nullptr, 3), nullptr);
    EXPECT_EQ(resets.AllocateReset("Empty", 0), nullptr);
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("ResetManager: Error, reset pack Pack already exists.\n"), std::string::npos);
    EXPECT_NE(printed.find("ResetManager: Error, no reset pack named Missing\n"), std::string::npos);
    EXPECT_NE(printed.find("ResetManager: Error, no reset pack named Missing in SetResetIndex().\n"),
              std::string::npos);
}

TEST(ResetManager, ScriptsAskForAResetOrTheQuit)
{
    LuaTestState lua;
    ASSERT_TRUE(lua.Run("Game_Reset()"));
    EXPECT_EQ(Global::Shared()->mResetRequested, 1);
    ASSERT_TRUE(lua.Run("Game_Quit(1, 2)"));
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST(TransitionManager, FadeSpeedsFallBackToATenth)
{
    LuaTestState lua;
    lua.Installed().Make(&Global::mTransitionManager);
    StderrCapture capture;
    // Neither 0 nor -1 is taken as a speed, so both directions fall back to 0.1.
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('FadeSpeeds', 0, -1)"));
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeOutSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeInSpeed(), 0.1f);
    // Two different speeds, so that swapping fade out (first) with fade in (second) would show.
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('FadeSpeeds', 0.5, 0.25)"));
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeOutSpeed(), 0.5f);
    // The pop after each TM_SetupTransition takes off the active object it pushed, so the refused
    // 'Wipe' needs one as much as the accepted 'MapTarget'.
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('Sample')\nTM_ExecutorSetProperty('fadespeeds', 1, 1)\n"
                        "TM_SetupTransition('MapTarget')\nDL_PopActiveObject()\n"
                        "TM_SetupTransition('Wipe', 2)\nDL_PopActiveObject()\nTM_ExecTransition()"));
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("TM_ExecutorSetProperty: Error, cannot resolve fadespeeds with 3 args\n"),
              std::string::npos);
    EXPECT_NE(printed.find("TM_SetupTransition: Error, cannot resolve Wipe with 2 args\n"), std::string::npos);
    EXPECT_EQ(printed.find("MapTarget"), std::string::npos);
    EXPECT_EQ(TransitionManager::Fetch()->GetState(), TransitionManager::Idle);
}

// The TM_ functions match a name with its case; "FadeSpeeds" needs its count,
// "Sample" and "MapTarget" take any; every misuse is worded the family's own
// way, and TM_SetupTransition pushes the active object whatever it answers.
TEST(TransitionManager, MisuseTable)
{
    LuaTestState lua;
    const std::string exec = "TM_ExecutorSetProperty: Error, cannot resolve ";
    const std::string setup = "TM_SetupTransition: Error, cannot resolve ";
    const std::vector<quilltest::LuaCall> calls = {
        {"TM_ExecutorSetProperty()", "TM_ExecutorSetProperty: Failed, invalid argument list. No Script.\n", 0},
        {"TM_ExecutorSetProperty(nil, 1)", exec + "NULL with 2 args\n", 0},
        {"TM_ExecutorSetProperty('FadeSpeeds', 1)", exec + "FadeSpeeds with 2 args\n", 0},
        {"TM_ExecutorSetProperty('sample')", exec + "sample with 1 args\n", 0},
        {"TM_ExecutorSetProperty('Static Dummy')", "", 0},
        {"TM_ExecutorSetProperty('Sample', 1, 2)", "", 0},
        {"TM_ExecutorSetProperty('FadeSpeeds', 0.5, 0.5)", "", 0}, // no manager: nothing
        {"TM_SetupTransition()", "TM_SetupTransition: Failed, invalid argument list. No Script.\n", 0},
        {"TM_SetupTransition(nil)", setup + "NULL with 1 args\n", 0},
        {"TM_SetupTransition('maptarget')", setup + "maptarget with 1 args\n", 0},
        {"TM_SetupTransition('MapTarget', 1, 2)", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), calls);
    // Four TM_SetupTransition rows ran with no pop between them: the empty call, nil, 'maptarget'
    // and 'MapTarget' each left an entry, so the stack holds 4.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 4);

    lua.Installed().Make(&Global::mTransitionManager);
    quilltest::ExpectLuaCalls(lua.L(),
                              {{"TM_ExecutorSetProperty('FadeSpeeds', 0.5, 0.25)", "", 0},
                               {"TM_ExecutorSetProperty('fadespeeds', 1, 1)", exec + "fadespeeds with 3 args\n", 0}});
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeInSpeed(), 0.25f);
}
