// A display test over the booted sample game that draws onto the engine's
// canvas with the hard letterbox and no stencil test, its random numbers
// seeded the same way every run. A failing test writes its last frame.
#pragma once

#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"

#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace quilltest
{
// Boots the engine's game folder and readies the canvas the way the display
// tests draw on it: the hard letterbox (kept by KEEP for its life, when
// given) and no stencil test. False when the boot failed.
inline bool BootOntoCanvas(EngineHarness& engine, Managers* keep = nullptr)
{
    if(!engine.Boot()) return false;
    if(keep) keep->Keep(DisplayManager::xUseHardLetterbox, true);
    else DisplayManager::xUseHardLetterbox = true;
    glDisable(GL_STENCIL_TEST);
    return true;
}

class SampleCanvasTest : public ::testing::Test
{
protected:
    // Call through ASSERT_NO_FATAL_FAILURE: a sample that does not boot fails the test.
    void BootSample()
    {
        srand(EngineHarness::cxFixedSeed);
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(BootOntoCanvas(*mEngine)) << mEngine->Diagnostics();
    }
    // For TearDown: the frame as "<folder>/<prefix>-<test name>.png" when the
    // test failed, then the engine shut down.
    void ShutDownSample(const std::string& folder, const std::string& prefix)
    {
        WriteFrameIfFailed(mFrame, folder, prefix);
        delete mEngine;
        mEngine = nullptr;
    }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
};
}
