#include "Classes/Root/IResettable.h"
#include "Global/Global.h"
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
std::vector<std::string> xLog;

class Recorder : public IResettable
{
public:
    explicit Recorder(const char* name) : mName(name) {}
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
    resets.SetResetIndex("Pack", 0, &a);
    resets.SetResetIndex("Pack", 2, &b);
    resets.SetResetIndex("Pack", 3, &a);
    resets.SetResetIndex("Pack", 9, &b);  // past the slots: ignored
    resets.SetResetIndex("Pack", -1, &b); // ignored
    resets.IssueReset("Pack");
    EXPECT_EQ(xLog, (std::vector<std::string>{"a:Pack", "b:Pack", "a:Pack"}));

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
    EXPECT_NE(printed.find("ResetManager: Error, no reset pack named Missing in SetResetIndex().\n"), std::string::npos);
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
    Global::Shared()->mTransitionManager = new TransitionManager();
    StderrCapture capture;
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('FadeSpeeds', 0, -1)"));
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeOutSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeInSpeed(), 0.1f);
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('FadeSpeeds', 0.5, 0.25)"));
    EXPECT_FLOAT_EQ(TransitionManager::Fetch()->GetFadeOutSpeed(), 0.5f);
    ASSERT_TRUE(lua.Run("TM_ExecutorSetProperty('Sample')\nTM_ExecutorSetProperty('fadespeeds', 1, 1)\n"
                        "TM_SetupTransition('MapTarget')\nDL_PopActiveObject()\n"
                        "TM_SetupTransition('Wipe', 2)\nDL_PopActiveObject()\nTM_ExecTransition()"));
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("TM_ExecutorSetProperty: Error, cannot resolve fadespeeds with 3 args\n"), std::string::npos);
    EXPECT_NE(printed.find("TM_SetupTransition: Error, cannot resolve Wipe with 2 args\n"), std::string::npos);
    EXPECT_EQ(printed.find("MapTarget"), std::string::npos);
    EXPECT_EQ(TransitionManager::Fetch()->GetState(), TransitionManager::Idle);
    delete Global::Shared()->mTransitionManager;
    Global::Shared()->mTransitionManager = nullptr;
}
