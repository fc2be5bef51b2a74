// Drawing in batches against drawing quad by quad, on the booted sample game:
// a page of text in several fonts and a run of bitmaps come out with the same
// pixels both ways; the batch reaches the GPU in few draws, and whatever
// reaches the context outside it (a read, a list being compiled, a change of
// kerning) sees what drawing each quad on its own would have left.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/QuadBatch.h"
#include "PatternImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;
using rendertest::Pattern;

namespace
{
struct Difference
{
    int mPixels = 0;
    int mLargest = 0;
    int mLit = 0;
};

Difference Compare(const Frame& a, const Frame& b)
{
    Difference d;
    if(a.w != b.w || a.h != b.h)
    {
        d.mPixels = -1;
        return d;
    }
    for(size_t i = 0; i < a.px.size(); i += 4)
    {
        int largest = 0;
        for(int c = 0; c < 3; c++) largest = std::max(largest, std::abs(a.px[i + c] - b.px[i + c]));
        if(largest) d.mPixels++;
        d.mLargest = std::max(d.mLargest, largest);
        if(a.px[i] || a.px[i + 1] || a.px[i + 2]) d.mLit++;
    }
    return d;
}

// The same drawing with the batch on and off.
struct BothWays
{
    Frame mBatched;
    Frame mUnbatched;
};

BothWays DrawBothWays(const std::function<void()>& draw)
{
    BothWays both;
    quadbatch::SetEnabled(false);
    both.mUnbatched = quilltest::DrawOnCanvas(draw);
    quadbatch::SetEnabled(true);
    both.mBatched = quilltest::DrawOnCanvas(draw);
    return both;
}

class BatchedDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        // Fonts of several sizes and precache flags from the sample's face.
        const std::string face = mEngine.Dir() + "/Data/UIFont.ttf";
        const struct
        {
            int mSize;
            uint8_t mFlags;
        } kinds[] = {{20, 0}, {15, AMFONT_NEAREST}, {26, AMFONT_EDGE | AMFONT_DOWNFADE}, {13, AMFONT_SPECIAL_S}};
        for(const auto& kind : kinds)
        {
            mFonts.emplace_back(new AmberFont());
            mFonts.back()->ConstructWith(face.c_str(), kind.mSize, kind.mFlags);
            ASSERT_TRUE(mFonts.back()->IsReady());
        }
    }
    void TearDown() override
    {
        quadbatch::SetEnabled(true);
        quilltest::WriteFrameIfFailed(mLast, "batch-failures", "batched");
    }

    void ExpectSame(const BothWays& both, int minimumLit)
    {
        mLast = both.mBatched;
        const Difference d = Compare(both.mBatched, both.mUnbatched);
        EXPECT_EQ(d.mPixels, 0) << "largest channel difference " << d.mLargest;
        EXPECT_GT(d.mLit, minimumLit) << "the page drew almost nothing";
    }

    EngineHarness mEngine{"sample"};
    std::vector<std::unique_ptr<AmberFont>> mFonts;
    Frame mLast;
};

// A page of text: every font, left, centred and right-aligned lines at whole
// and fractional positions, slanted and scaled lines, colour changes between
// lines, and the mirroring flags that only the glyph lists draw.
void DrawTextPage(std::vector<std::unique_ptr<AmberFont>>& fonts)
{
    const char* lines[] = {
        "Line 001: the quick brown fox jumps over the lazy dog", "Sphinx of black quartz, judge my vow! (0123456789)",
        "SSS sss: \"quoted\", 'single'; colon: full stop. comma,", "~!@#$%^&*()_+{}|<>?`-=[]\\/ tab\there"};
    const struct
    {
        int mFlags;
        float mScale;
    } styles[] = {
        {0, 1.0f}, {AMFONT_SLANT, 1.0f},    {AMFONT_CENTER_X, 1.0f},         {AMFONT_RIGHT | AMFONT_CENTER_Y, 1.0f},
        {0, 0.5f}, {AMFONT_CENTER_X, 1.5f}, {AMFONT_MIRROR_LEFT_HALF, 1.0f}, {AMFONT_MIRROR_COPY_X, 1.0f}};
    float y = 4.0f;
    int n = 0;
    for(auto& font : fonts)
    {
        for(const auto& style : styles)
        {
            const char* text = lines[n % 4];
            const float x = (style.mFlags & AMFONT_CENTER_X) ? 683.0f : (style.mFlags & AMFONT_RIGHT) ? 1360.0f : 8.0f;
            if(n % 5 == 3)
                font->DrawTextColor(x + 0.5f, y, style.mFlags, style.mScale, true,
                                    QuillmossColor::MapRGBAF(1.0f, 0.6f, 0.2f, 0.8f), QuillmossColor::cxWhite, text);
            else font->DrawText(x + (n % 3) * 0.25f, y, style.mFlags, style.mScale, text);
            y += font->GetTextHeight() * (style.mScale > 1.0f ? style.mScale : 1.0f) * 0.8f;
            n++;
        }
    }
}

TEST_F(BatchedDrawing, PageOfTextMatchesGlyphLists)
{
    ExpectSame(DrawBothWays([&] { DrawTextPage(mFonts); }), 20000);
}

// Two images interleaved and in runs, every mirror flag, whole and fractional
// places, scaled and rotated draws, a colour change, an untextured rectangle
// drawn between two bitmaps and a stencilled part.
TEST_F(BatchedDrawing, RunOfBitmapsMatchesQuadByQuad)
{
    const std::vector<uint8_t> a = Pattern(0), b = Pattern(90);
    AmberBitmap first(a.data(), 32, 32);
    AmberBitmap second(b.data(), 32, 32);
    // A trimmed archive-style image: drawn part inside a larger frame, flipped.
    second.SetTrueSizes(48, 40);
    second.SetOffset(10, 3);
    second.SetInternalFlip(true);
    auto draw = [&] {
        for(int i = 0; i < 400; i++)
        {
            AmberBitmap& image = (i / 7) % 3 == 2 ? second : first;
            const float x = static_cast<float>((i * 37) % 1300) + ((i % 4 == 1) ? 0.25f : 0.0f);
            const float y = static_cast<float>((i * 53) % 700);
            image.Draw(x, y, i % 4);
        }
        QuillmossColor::SetMixer(0.5f, 1.0f, 0.25f, 0.75f);
        for(int i = 0; i < 20; i++) first.Draw(40.0f + i * 20.0f, 720.0f);
        QuillmossColor::ClearMixer();
        first.Draw(900.0f, 700.0f);
        AmberBitmap::DrawRectFill(905.0f, 705.0f, 925.0f, 725.0f, QuillmossColor::MapRGBF(0.0f, 0.0f, 1.0f));
        first.Draw(915.0f, 715.0f);
        second.DrawScaled(1000.0f, 600.0f, 2.0f, 1.5f, 1);
        first.DrawScaled(1100.0f, 650.0f, 0.5f, 0.5f);
        glPushMatrix();
        glTranslatef(1200.0f, 500.0f, 0.0f);
        first.Rotate(30.0f);
        first.Draw();
        first.Unrotate(30.0f);
        glPopMatrix();
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 300, 200);
        for(int i = 0; i < 30; i++) second.Draw(static_cast<float>(i * 11), 560.0f + (i % 3) * 9.0f, 2);
        glDisable(GL_SCISSOR_TEST);
    };
    ExpectSame(DrawBothWays(draw), 100000);
}

// The frame the benchmark draws reaches the GPU in one draw for the bitmaps
// and one for the text; the same frame drawn quad by quad uses none.
TEST_F(BatchedDrawing, FrameOfBitmapsAndTextTakesTwoDraws)
{
    const std::vector<uint8_t> pixels = Pattern(0);
    AmberBitmap sprite(pixels.data(), 32, 32);
    AmberFont* font = mFonts[0].get();
    char lines[200][64];
    for(int i = 0; i < 200; i++) snprintf(lines[i], sizeof(lines[i]), "Line %03d: the quick brown fox", i + 1);
    auto draw = [&] {
        quadbatch::ResetDrawsIssued();
        for(int i = 0; i < 2000; i++)
            sprite.Draw(static_cast<float>((i * 37) % 1334), static_cast<float>((i * 53) % 736));
        for(int i = 0; i < 200; i++) font->DrawText((i / 50) * 340.0f, (i % 50) * 15.0f, lines[i]);
        quadbatch::Flush();
    };
    const BothWays both = DrawBothWays(draw);
    EXPECT_EQ(quadbatch::DrawsIssued(), 2);
    ExpectSame(both, 20000);
    // Each line's layout was kept once and found again.
    EXPECT_EQ(font->GetCachedLayoutCount(), 200);
}

// A pixel read straight after a batched draw sees the quad; a bitmap drawn
// while a display list is compiled goes into the list; one drawn through a
// shader program is drawn at once, under the matrices the program reads.
TEST_F(BatchedDrawing, CallsOutsideTheBatchSeeItsQuads)
{
    std::vector<uint8_t> white(32 * 32 * 4, 255);
    AmberBitmap sprite(white.data(), 32, 32);
    quilltest::DrawOnCanvas([&] {
        glViewport(0, 0, 1366, 768);
        sprite.Draw(100.0f, 100.0f);
        ASSERT_GT(quadbatch::xPendingQuads, 0);
        uint8_t pixel[4] = {};
        glReadPixels(110, 768 - 110, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(quadbatch::xPendingQuads, 0);
        EXPECT_EQ(pixel[0], 255);
    });

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    sprite.Draw(300.0f, 300.0f);
    EXPECT_EQ(quadbatch::xPendingQuads, 0) << "a quad drawn while compiling a list stayed out of it";
    glEndList();
    const Frame frame = quilltest::DrawOnCanvas([&] { glCallList(list); });
    glDeleteLists(list, 1);
    const quilltest::Covered covered = quilltest::CanvasCoverage(frame);
    ASSERT_TRUE(covered.any);
    EXPECT_NEAR(covered.left, 300.0f, 1.0f);
    EXPECT_NEAR(covered.right, 332.0f, 1.0f);

    DisplayManager* display = DisplayManager::Fetch();
    ASSERT_NE(display, nullptr);
    quilltest::DrawOnCanvas([&] {
        display->ActivateProgram("Underwater");
        sprite.Draw(500.0f, 500.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 0) << "a quad drawn through a shader program was held back";
        display->ActivateProgram(nullptr);
        sprite.Draw(500.0f, 500.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 1) << "batching did not resume after the program was put away";
    });
}

// A kept layout is dropped when the kerning changes: the batched text moves
// with the new advances exactly as the glyph lists do.
TEST_F(BatchedDrawing, KerningChangeReachesKeptLayouts)
{
    AmberFont* font = mFonts[0].get();
    const char* text = "AVATAR WAVE";
    const Frame before = quilltest::DrawOnCanvas([&] { font->DrawText(100.0f, 100.0f, text); });
    font->SetKerning(-1, 'V', 9.0f);
    const BothWays after = DrawBothWays([&] { font->DrawText(100.0f, 100.0f, text); });
    ExpectSame(after, 100);
    EXPECT_GT(Compare(before, after.mBatched).mPixels, 0) << "the kerning change did not move the text";
}
}

// Batched text leaves the glyph lists uncompiled; a display list that draws
// text compiles them first and draws the text as the lists always did.
TEST_F(BatchedDrawing, GlyphListsWaitForTheirFirstUse)
{
    AmberFont* font = mFonts[1].get();
    const char* text = "Lists on first use";
    const Frame batched = quilltest::DrawOnCanvas([&] { font->DrawText(200.0f, 300.0f, text); });
    EXPECT_FALSE(font->AreGlyphListsCompiled());

    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    font->DrawText(200.0f, 300.0f, text);
    glEndList();
    EXPECT_TRUE(font->AreGlyphListsCompiled());
    for(auto& other : mFonts) EXPECT_TRUE(other->AreGlyphListsCompiled()) << "a pending font missed the list compile";
    const Frame fromList = quilltest::DrawOnCanvas([&] { glCallList(list); });
    glDeleteLists(list, 1);
    quadbatch::SetEnabled(false);
    const Frame direct = quilltest::DrawOnCanvas([&] { font->DrawText(200.0f, 300.0f, text); });
    quadbatch::SetEnabled(true);
    mLast = fromList;
    EXPECT_EQ(Compare(fromList, direct).mPixels, 0);
    EXPECT_EQ(Compare(batched, direct).mPixels, 0);
    EXPECT_GT(Compare(direct, Frame(direct)).mLit, 200);
}
