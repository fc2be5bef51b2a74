// The shared textured-quad call against the quad written out by hand: the
// same rectangles, texture corners, depths, matrices and colours give the
// same pixels, to the last bit, whether the call joins the batch, draws at
// once with the batch off, or goes into a display list being compiled.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Global/Canvas.h"
#include "Managers/System/QuadBatch.h"
#include "PatternImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;
using rendertest::Pattern;

namespace
{
// One quad: its rectangle, texture corners and depth, the texture it shows
// (0 or 1 of the fixture's two), and what happens to the matrix and colour
// just before it.
struct QuadCase
{
    float mLeft, mTop, mRight, mBottom;
    float mSl, mSt, mSr, mSb;
    float mZ;
    int mImage;
    enum Before
    {
        kNothing,
        kTranslate,
        kScale,
        kRotate,
        kTint,
        kUntint
    } mBefore;
};

// Whole and fractional places, sub-rectangles, flipped and mirrored texture
// corners, rectangles given right to left and bottom to top, runs of one
// texture broken by the other, matrix and colour changes between quads, and
// one quad over the whole canvas.
const QuadCase kCanvasQuads[] = {
    {10.0f, 10.0f, 74.0f, 74.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, QuadCase::kNothing},
    {80.25f, 12.5f, 150.75f, 60.125f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, QuadCase::kNothing},
    {160.0f, 10.0f, 260.0f, 90.0f, 0.25f, 0.125f, 0.75f, 0.625f, 0.0f, 1, QuadCase::kNothing},
    {340.0f, 10.0f, 270.0f, 80.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1, QuadCase::kNothing},
    {350.0f, 90.0f, 420.0f, 12.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0, QuadCase::kNothing},
    {500.0f, 10.0f, 430.0f, 80.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, QuadCase::kNothing},
    {580.0f, 90.0f, 510.0f, 20.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1, QuadCase::kNothing},
    {0.0f, 0.0f, 48.0f, 48.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, QuadCase::kTranslate},
    {50.5f, 0.0f, 98.5f, 31.0f, 0.1f, 0.2f, 0.9f, 0.8f, 0.0f, 1, QuadCase::kNothing},
    {0.0f, 0.0f, 40.0f, 40.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0, QuadCase::kScale},
    {45.0f, 3.0f, 70.0f, 30.0f, 0.333333f, 0.0f, 0.666666f, 0.999999f, 0.0f, 0, QuadCase::kNothing},
    {-20.0f, -20.0f, 20.0f, 20.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1, QuadCase::kRotate},
    {500.0f, 300.0f, 700.0f, 420.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, QuadCase::kTint},
    {710.0f, 300.0f, 760.0f, 350.0f, 0.0f, 0.0f, 2.0f, 2.0f, 0.0f, 1, QuadCase::kNothing},
    {0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1, QuadCase::kTint},
    {800.0f, 500.0f, 1100.0f, 700.0f, 0.0f, 0.0f, 0.0625f, 0.0625f, 0.0f, 0, QuadCase::kUntint},
    {1300.0f, 700.0f, 1366.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0, QuadCase::kNothing},
};

// Upright quads at several depths in a frustum, some behind others and one
// crossing the near plane, under translations and a turn.
const QuadCase kDepthQuads[] = {
    {-2.0f, -2.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f, 0.0f, -6.0f, 0, QuadCase::kNothing},
    {-1.0f, -3.0f, 3.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -5.0f, 1, QuadCase::kNothing},
    {-3.0f, 0.5f, 0.0f, 3.0f, 0.25f, 0.25f, 0.75f, 0.75f, -7.5f, 0, QuadCase::kNothing},
    {-2.0f, -2.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f, 0.0f, -4.0f, 1, QuadCase::kRotate},
    {-8.0f, -1.0f, 8.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -0.5f, 0, QuadCase::kNothing},
    {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, -3.0f, 0, QuadCase::kTranslate},
};

void Prepare(const QuadCase& q)
{
    switch(q.mBefore)
    {
    case QuadCase::kTranslate: glTranslatef(430.25f, 120.5f, 0.0f); break;
    case QuadCase::kScale: glScalef(1.5f, 0.75f, 1.0f); break;
    case QuadCase::kRotate: glRotatef(33.0f, 0.0f, 0.0f, 1.0f); break;
    case QuadCase::kTint: QuillmossColor::SetMixer(0.6f, 0.9f, 0.3f, 0.7f); break;
    case QuadCase::kUntint: QuillmossColor::ClearMixer(); break;
    case QuadCase::kNothing: break;
    }
}

// The quad as the drawing code used to write it out.
void ByHand(uint32_t texture, const QuadCase& q)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(q.mSl, q.mSt);
    glVertex3f(q.mLeft, q.mTop, q.mZ);
    glTexCoord2f(q.mSr, q.mSt);
    glVertex3f(q.mRight, q.mTop, q.mZ);
    glTexCoord2f(q.mSr, q.mSb);
    glVertex3f(q.mRight, q.mBottom, q.mZ);
    glTexCoord2f(q.mSl, q.mSb);
    glVertex3f(q.mLeft, q.mBottom, q.mZ);
    glEnd();
}

void ThroughHelper(uint32_t texture, const QuadCase& q)
{
    AmberBitmap::DrawTexturedQuad(texture, q.mLeft, q.mTop, q.mRight, q.mBottom, q.mSl, q.mSt, q.mSr, q.mSb, q.mZ);
}

int DifferentPixels(const Frame& a, const Frame& b)
{
    if(a.w != b.w || a.h != b.h || a.px.size() != b.px.size()) return -1;
    int different = 0;
    for(size_t i = 0; i < a.px.size(); i += 4)
        if(a.px[i] != b.px[i] || a.px[i + 1] != b.px[i + 1] || a.px[i + 2] != b.px[i + 2]) different++;
    return different;
}

int LitPixels(const Frame& frame)
{
    int lit = 0;
    for(size_t i = 0; i < frame.px.size(); i += 4)
        if(frame.px[i] || frame.px[i + 1] || frame.px[i + 2]) lit++;
    return lit;
}

class TexturedQuad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mA = Pattern(0);
        mB = Pattern(90);
        mImages[0].reset(new AmberBitmap(mA.data(), 32, 32));
        mImages[1].reset(new AmberBitmap(mB.data(), 32, 32));
        ASSERT_NE(mImages[0]->GetGLTextureHandle(), 0u);
        ASSERT_NE(mImages[1]->GetGLTextureHandle(), 0u);
    }
    void TearDown() override
    {
        quadbatch::SetEnabled(true);
        quilltest::WriteFrameIfFailed(mLast, "batch-failures", "textured-quad");
    }

    uint32_t Texture(const QuadCase& q) const { return mImages[q.mImage]->GetGLTextureHandle(); }

    template <size_t N>
    std::function<void()> Scene(const QuadCase (&quads)[N], bool helper)
    {
        return [this, &quads, helper] {
            glPushMatrix();
            for(const QuadCase& q : quads)
            {
                Prepare(q);
                if(helper) ThroughHelper(Texture(q), q);
                else ByHand(Texture(q), q);
            }
            glPopMatrix();
            QuillmossColor::ClearMixer();
        };
    }

    // The scene drawn by hand, then through the helper batched, unbatched
    // and from a display list compiled with it.
    void ExpectSameEveryWay(const std::function<Frame(const std::function<void()>&)>& capture,
                            const std::function<void()>& byHand, const std::function<void()>& helper, int minimumLit)
    {
        quadbatch::SetEnabled(false);
        const Frame reference = capture(byHand);
        quadbatch::SetEnabled(true);
        const Frame batched = capture(helper);
        quadbatch::SetEnabled(false);
        const Frame direct = capture(helper);
        quadbatch::SetEnabled(true);
        // A list replays its quads its own way: the hand-written quads in a
        // list are what the helper's list must match.
        auto fromList = [&](const std::function<void()>& draw) {
            const GLuint list = glGenLists(1);
            glNewList(list, GL_COMPILE);
            draw();
            glEndList();
            const Frame frame = capture([list] { glCallList(list); });
            glDeleteLists(list, 1);
            return frame;
        };
        const Frame listedByHand = fromList(byHand);
        const Frame listed = fromList(helper);

        mLast = batched;
        EXPECT_GT(LitPixels(reference), minimumLit) << "the scene drew almost nothing";
        EXPECT_EQ(DifferentPixels(reference, batched), 0) << "batched";
        EXPECT_EQ(DifferentPixels(reference, direct), 0) << "drawn at once";
        EXPECT_GT(LitPixels(listedByHand), minimumLit) << "the list drew almost nothing";
        EXPECT_EQ(DifferentPixels(listedByHand, listed), 0) << "from a display list";
    }

    EngineHarness mEngine{"sample"};
    std::vector<uint8_t> mA, mB;
    std::unique_ptr<AmberBitmap> mImages[2];
    Frame mLast;
};

TEST_F(TexturedQuad, CanvasQuadsMatchTheQuadWrittenByHand)
{
    auto capture = [](const std::function<void()>& draw) { return quilltest::DrawOnCanvas(draw); };
    ExpectSameEveryWay(capture, Scene(kCanvasQuads, false), Scene(kCanvasQuads, true), 200000);
}

TEST_F(TexturedQuad, QuadsAtDepthInAFrustumMatchTheQuadWrittenByHand)
{
    auto eye = [] { glTranslatef(0.25f, -0.5f, 0.0f); };
    auto capture = [&](const std::function<void()>& draw) { return quilltest::DrawInFrustum(eye, draw, true); };
    ExpectSameEveryWay(capture, Scene(kDepthQuads, false), Scene(kDepthQuads, true), 20000);
}

// Quads of one texture join one run; a second texture starts a new run; the
// helper leaves its texture bound either way.
TEST_F(TexturedQuad, QuadsJoinTheBatchByTexture)
{
    const uint32_t first = mImages[0]->GetGLTextureHandle(), second = mImages[1]->GetGLTextureHandle();
    quilltest::DrawOnCanvas([&] {
        quadbatch::Flush();
        quadbatch::ResetDrawsIssued();
        for(int i = 0; i < 5; i++)
            AmberBitmap::DrawTexturedQuad(first, i * 40.0f, 0.0f, i * 40.0f + 32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 5);
        AmberBitmap::DrawTexturedQuad(second, 0.0f, 40.0f, 32.0f, 72.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 1);
        EXPECT_EQ(quadbatch::DrawsIssued(), 1);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(quadbatch::xPendingQuads, 0);
        EXPECT_EQ(static_cast<uint32_t>(bound), second);

        // Mirrored rectangles are drawn at once.
        AmberBitmap::DrawTexturedQuad(first, 32.0f, 80.0f, 0.0f, 112.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 0);
        AmberBitmap::DrawTexturedQuad(first, 0.0f, 112.0f, 32.0f, 80.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 0);

        quadbatch::SetEnabled(false);
        AmberBitmap::DrawTexturedQuad(first, 0.0f, 80.0f, 32.0f, 112.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(quadbatch::xPendingQuads, 0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<uint32_t>(bound), first);
        quadbatch::SetEnabled(true);
    });
}
}
