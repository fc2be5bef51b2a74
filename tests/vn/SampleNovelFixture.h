// The sample's visual novel in the booted engine, for display tests: the
// engine booted on the sample, clicks on the canvas, frames drawn as the
// program's render pass draws them and measured by colour, and lines typed to their
// end. A failing test writes its last frame beside the tests.
#pragma once

#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"

#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Global/Global.h"
#include "ZBoot/GameGear.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdio>
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quilltest
{
namespace novel
{
struct Rgb
{
    int r, g, b;
};
using Box = quilltest::Covered;
// A colour test over a frame's pixels.
using Lit = std::function<bool(const Rgb&)>;

inline ::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 12)
{
    if(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// The art's colours (tools/imagegen/novelui.cpp) as they land on black or
// over the classroom.
const Rgb kGold{236, 196, 92};
const Rgb kRose{214, 96, 128};

class SampleNovel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
        mEngine->Tick(200);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_VN_OUTPUT_DIR, mFramePrefix);
        delete mEngine;
    }

    RootLevel* Active() { return MapManager::Fetch()->GetActiveLevel(); }
    int ActiveType() { return Active() ? Active()->GetType() : 0; }
    void Click(float x, float y) { ASSERT_TRUE(mEngine->ClickCanvas(x, y)); }

    void DrawFrame()
    {
        // The program's own pass: with the display's sorted rendering only
        // what queued itself on the render list is drawn.
        mFrame = quilltest::DrawOnCanvas([] { GameGear::RenderWorld(); });
    }
    Rgb At(float x, float y) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return Rgb{p[0], p[1], p[2]};
    }
    Box Extent(float left, float top, float right, float bottom, const Lit& lit) const
    {
        return quilltest::CanvasExtent(mFrame, left, top, right, bottom, [&](int r, int g, int b) {
            return lit(Rgb{r, g, b});
        });
    }
    float Tolerance() const { return 3.0f * 1366.0f / DisplayManager::xViewportW; }
    // A measured box against the canvas edges it should have.
    void ExpectBox(const Box& box, float left, float top, float right, float bottom) const
    {
        ASSERT_TRUE(box.any);
        EXPECT_NEAR(box.left, left, Tolerance());
        EXPECT_NEAR(box.top, top, Tolerance());
        EXPECT_NEAR(box.right, right, Tolerance());
        EXPECT_NEAR(box.bottom, bottom, Tolerance());
    }

    // Ticks until the layer waits for a click (the line is typed), at most limit.
    bool TypeLine(int limit = 600)
    {
        VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch();
        for(int i = 0; i < limit; i++)
        {
            if(!layer->IsTyping() && layer->IsStoppingEvents()) return true;
            mEngine->Tick();
        }
        return false;
    }
    void OpenStory()
    {
        ASSERT_TRUE(mEngine->ClickMenuButton("Short Story"));
        // The first story title of the run opens on its disclaimer: proceed.
        ASSERT_EQ(ActiveType(), 2012) << mEngine->Diagnostics();
        if(static_cast<VelvetchimeMenu*>(Active())->GetMode() == VelvetchimeMenu::cxModeDisclaimer)
            Click(640.0f, 680.0f);
        ASSERT_EQ(static_cast<VelvetchimeMenu*>(Active())->GetMode(), VelvetchimeMenu::cxModeTitle);
        // The pointer goes where the story's title draws nothing, wherever
        // the title's button list put the click, so no box shows hovered.
        DisplayManager::LetterboxOffsets();
        ControlManager::Fetch()->SetMouseCoordsByDisplay(
            DisplayManager::xHorizontalOffset + DisplayManager::xViewportW * 683 / 1366,
            DisplayManager::xVerticalOffset + DisplayManager::xViewportH * 740 / 768, 0);
        mEngine->Tick(2);
        ASSERT_EQ(ActiveType(), 2012) << mEngine->Diagnostics();
    }

    EngineHarness* mEngine = nullptr;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
    // What a failing test's frame file is named after.
    const char* mFramePrefix = "novel";
};
}
}
