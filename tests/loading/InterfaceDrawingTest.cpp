// The shared interface drawing routines, drawn into the back buffer and
// measured there: which canvas pixels each routine covers.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using quilltest::EngineHarness;

namespace
{
using quilltest::Covered;

class InterfaceDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
        VisualLevel::ClearBorderSizes();
        std::vector<uint8_t> red(24 * 24 * 4);
        for(size_t i = 0; i < red.size(); i += 4)
        {
            red[i] = 255;
            red[i + 3] = 255;
        }
        mCard = new AmberBitmap(red.data(), 24, 24);
    }
    void TearDown() override
    {
        delete mCard;
        VisualLevel::xTextColor = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
        delete mEngine;
    }

    // Clears to black, runs the draw in the 2D projection and finds the
    // pixels whose channel (0 red, 1 green) is lit.
    Covered Draw(const std::function<void()>& draw, int channel)
    {
        return quilltest::CanvasCoverage(quilltest::DrawOnCanvas(draw, false), channel);
    }

    // True when the canvas pixel's channel is lit in the last frame.
    bool Lit(float x, float y, int channel)
    {
        int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
        int wy = DisplayManager::xVerticalOffset + static_cast<int>((768.0f - y) * DisplayManager::xViewportH / 768.0f);
        uint8_t p[4] = {0, 0, 0, 0};
        glReadPixels(wx, wy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[channel] > 100;
    }

    EngineHarness* mEngine = nullptr;
    AmberBitmap* mCard = nullptr;
    quilltest::Managers mManagers;
};

void ExpectBox(const Covered& c, float left, float top, float right, float bottom)
{
    ASSERT_TRUE(c.any);
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    EXPECT_NEAR(c.left, left, tol);
    EXPECT_NEAR(c.top, top, tol);
    EXPECT_NEAR(c.right, right, tol);
    EXPECT_NEAR(c.bottom, bottom, tol);
}

const QuillmossColor kGreen(0.0f, 1.0f, 0.0f, 1.0f);
}

TEST_F(InterfaceDrawing, BorderCardPiecesAndSizes)
{
    // 23 pixels wide draws nothing, frame or centre.
    Covered narrow = Draw([&] { VisualLevel::RenderBorderCardOver(mCard, 100, 100, 123, 200, 0x1FF, kGreen); }, 0);
    EXPECT_FALSE(narrow.any);
    // The slice table was built from the image all the same.
    EXPECT_NEAR(VisualLevel::mBorderSizes[0].GetWidth(), 8.0f / 24.0f, 1e-6);
    EXPECT_NEAR(VisualLevel::mBorderSizes[8].mRgt, 1.0f, 1e-6);

    // At 24 by 24 the frame covers the whole square.
    ExpectBox(Draw([&] { VisualLevel::RenderBorderCardOver(mCard, 100, 100, 124, 124, 0x1EF, kGreen); }, 0), 100, 100,
              124, 124);

    // The frame without its centre leaves the middle empty.
    Draw([&] { VisualLevel::RenderBorderCardOver(mCard, 100, 100, 300, 200, CARD_FRAME, kGreen); }, 0);
    EXPECT_TRUE(Lit(104, 150, 0));
    EXPECT_FALSE(Lit(200, 150, 0));
    EXPECT_FALSE(Lit(200, 150, 1));

    // The centre alone is a flat quad 6 pixels inside the box.
    ExpectBox(Draw([&] { VisualLevel::RenderBorderCardOver(mCard, 100, 100, 300, 200, CARD_CENTRE, kGreen); }, 1), 106,
              106, 294, 194);
    EXPECT_FALSE(Lit(102, 150, 0));

    // Nothing for no pieces or no image.
    EXPECT_FALSE(Draw([&] { VisualLevel::RenderBorderCardOver(mCard, 100, 100, 300, 200, 0, kGreen); }, 0).any);
    EXPECT_FALSE(Draw([&] { VisualLevel::RenderBorderCardOver(nullptr, 100, 100, 300, 200, 0x1FF); }, 0).any);
}

TEST_F(InterfaceDrawing, TextButtonWithoutAFontDrawsTheFrameOnly)
{
    TwoDimensionReal box;
    box.Set(50, 60, 250, 110);
    ExpectBox(Draw([&] { VisualLevel::RenderTextButton(mCard, nullptr, box, 4.0f, "Start"); }, 0), 50, 60, 250, 110);
    EXPECT_FALSE(Lit(150, 85, 0));
}

TEST_F(InterfaceDrawing, TextButtonDrawsItsTextInsideTheFrame)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_TRUE(font && font->IsReady());
    TwoDimensionReal box;
    box.Set(50, 60, 450, 160);
    // The red frame has no green: what is green is the white text, which
    // starts at the inset from the box's top-left corner.
    Covered text = Draw([&] { VisualLevel::RenderTextButton(mCard, font, box, 20.0f, "Start Game"); }, 1);
    ASSERT_TRUE(text.any);
    EXPECT_GE(text.left, 69.0f);
    EXPECT_LE(text.left, 80.0f);
    EXPECT_GE(text.top, 79.0f);
    EXPECT_LE(text.top, 80.0f + font->GetTextHeight());
    EXPECT_LE(text.right, 70.0f + font->GetTextWidth("Start Game") + 2.0f);
    EXPECT_GT(text.right - text.left, font->GetTextWidth("Start Game") * 0.5f);
    EXPECT_TRUE(Lit(52, 110, 0)); // the frame is drawn too

    // The text takes the button text colour; the drawing colour ends white.
    VisualLevel::xTextColor = QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(Draw([&] { VisualLevel::RenderTextButton(mCard, font, box, 20.0f, "Start Game"); }, 1).any);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for(GLfloat c : colour) EXPECT_FLOAT_EQ(c, 1.0f);
}

TEST_F(InterfaceDrawing, LargestScaleThatFits)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_TRUE(font && font->IsReady());
    const char* text = "A text to fit";
    const float w = static_cast<float>(font->GetTextWidth(text));
    ASSERT_GT(w, 20.0f);
    struct Case
    {
        AmberFont* font;
        float width;
        const char* text;
        float scale;
    };
    const std::vector<Case> cases = {
        {font, w / 2.0f, text, 0.5f}, {font, w / 4.0f, text, 0.25f}, {font, w * 2.0f, text, 1.0f},
        {font, w, text, 1.0f},        {nullptr, 10.0f, text, 1.0f},  {font, 10.0f, nullptr, 1.0f},
        {font, 0.5f, text, 1.0f},
    };
    for(const Case& c : cases)
        EXPECT_FLOAT_EQ(VisualLevel::ResolveLargestScale(c.font, c.width, c.text), c.scale) << c.width;
}

TEST_F(InterfaceDrawing, HighlightScrollbarAndPercent)
{
    // Corner 10 over a 12-pixel-wide rectangle widens it to 20.
    ExpectBox(Draw([&] { RenderExpandableHighlight(100, 100, 112, 160, 10.0f, mCard); }, 0), 100, 100, 120, 160);
    EXPECT_FALSE(Draw([&] { RenderExpandableHighlight(100, 100, 112, 160, 0.5f, mCard); }, 0).any);

    // Total 0 draws nothing; 0..10 of 10 covers the whole track.
    EXPECT_FALSE(Draw([&] { RenderScrollbarFront(300, 100, 400, 0, 10, 0, 4, mCard); }, 0).any);
    ExpectBox(Draw([&] { RenderScrollbarFront(300, 100, 400, 0, 10, 10, 4, mCard); }, 0), 300, 100, 324, 400);
    // A thumb lower than the image draws the image plainly at the thumb's top.
    ExpectBox(Draw([&] { RenderScrollbarFront(300, 100, 400, 0, 0.5f, 10, 4, mCard); }, 0), 300, 100, 324, 124);

    // Half the width at full height, from the image's offset.
    mCard->SetOffset(40, 50);
    ExpectBox(Draw([&] { RenderPercent(0.5f, 1.0f, mCard); }, 0), 40, 50, 52, 74);
    EXPECT_FALSE(Draw([&] { RenderPercent(0.0f, 1.0f, mCard); }, 0).any);
}
