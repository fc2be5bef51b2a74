// The battle's veil in the booted sample, over the meadow where the player
// walks into a fight: left out under the opaque panels drawn after it (the
// ally frames, the main ability frames, the description window), the frame
// is the one the whole veil gives, pixel for pixel, from the battle's first
// frame through the player bar sliding in to the player's turn, and the
// frame draws less.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "ZBoot/GameGear.h"

#include <gtest/gtest.h>

#include <memory>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
void DrawFrame()
{
    DisplayManager::xUseHardLetterbox = (VisualLevel::Fetch() == nullptr);
    DisplayManager::StartCanvasFrame();
    GameGear::RenderWorld();
    DisplayManager::CleanOrtho();
}

Frame FrameWith(bool whole)
{
    AdvCombat::xDrawWholeVeil = whole;
    DrawFrame();
    AdvCombat::xDrawWholeVeil = false;
    return quilltest::ReadBackBuffer();
}

double DrawnWith(bool whole)
{
    AdvCombat::xDrawWholeVeil = whole;
    const double canvases = quilltest::DrawnCanvases(DrawFrame);
    AdvCombat::xDrawWholeVeil = false;
    return canvases;
}

size_t DifferingPixels(const Frame& a, const Frame& b)
{
    if(a.w != b.w || a.h != b.h || a.px.empty()) return static_cast<size_t>(-1);
    size_t differing = 0;
    for(size_t i = 0; i < a.px.size(); i += 4)
        if(a.px[i] != b.px[i] || a.px[i + 1] != b.px[i + 1] || a.px[i + 2] != b.px[i + 2]) differing++;
    return differing;
}

class BattleVeil : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = std::make_unique<EngineHarness>("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        ASSERT_TRUE(mEngine->StartNewGame());
        // The meadow's foe stands to the right of the start.
        ControlManager* controls = ControlManager::Fetch();
        for(int i = 0; i < 900 && !AdvCombat::Fetch()->IsActive(); i++)
        {
            controls->GetControlState("Right")->mIsDown = 1;
            mEngine->Tick(1);
        }
        controls->GetControlState("Right")->mIsDown = 0;
        ASSERT_TRUE(AdvCombat::Fetch()->IsActive());
    }
    void TearDown() override
    {
        AdvCombat::xDrawWholeVeil = false;
        quilltest::WriteFrameIfFailed(mCut, QUILL_COMBAT_OUTPUT_DIR, "veil-cut");
        quilltest::WriteFrameIfFailed(mWhole, QUILL_COMBAT_OUTPUT_DIR, "veil-whole");
        if(mEngine) mEngine->Shutdown();
    }
    std::unique_ptr<EngineHarness> mEngine;
    Frame mWhole, mCut;
};
}

TEST_F(BattleVeil, TheVeilLeftOutUnderOpaquePanelsGivesTheSameFrames)
{
    AdvCombat* combat = AdvCombat::Fetch();
    int compared = 0;
    bool reachedControl = false;
    for(int i = 0; i < 3000 && combat->IsActive() && !reachedControl; i++)
    {
        reachedControl = combat->IsPlayerInControl() && !combat->IsAnyoneMoving();
        // Every third tick on the way (the introduction, the bar sliding in),
        // and the player's turn itself.
        if(i % 3 == 0 || reachedControl)
        {
            mWhole = FrameWith(true);
            mCut = FrameWith(false);
            ASSERT_EQ(DifferingPixels(mWhole, mCut), 0u) << "at tick " << i << " of the battle";
            compared++;
        }
        if(!reachedControl) mEngine->Tick(1);
    }
    ASSERT_TRUE(reachedControl);
    EXPECT_GT(compared, 3);

    // On the player's turn the panels hide a fifth of the canvas from the veil.
    const double whole = DrawnWith(true), cut = DrawnWith(false);
    ASSERT_GT(whole, 0.0);
    EXPECT_LT(cut, whole - 0.15) << "whole " << whole << ", cut " << cut;
}
