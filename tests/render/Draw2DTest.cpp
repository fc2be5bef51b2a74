// The 2D drawing layer against the GL its callers wrote out by hand: each
// call gives the same pixels as the hand-written sequence it replaces and
// leaves the state the callers restored by hand (texturing on; the colour
// white after a shape in a colour of its own, else the caller's colour).
// The masks show only what they mark, the scissor boxes nest, and quads the
// batch still holds are drawn under a shape that follows them.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Global/Canvas.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/GLEntryPoints.h"
#include "Managers/System/QuadBatch.h"
#include "PatternImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A namespace of its own: the unity build puts this file beside the batch's tests.
namespace draw2dtest
{
using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
const float kCallerColour[4] = {0.3f, 0.7f, 0.5f, 0.9f};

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

// What a draw left behind.
struct LeftState
{
    bool mTextured = false;
    float mColour[4] = {};
};

LeftState ReadState()
{
    LeftState s;
    s.mTextured = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    glGetFloatv(GL_CURRENT_COLOR, s.mColour);
    return s;
}

void Quad(float left, float top, float right, float bottom)
{
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
}

const float kTopWhite[4] = {1.0f, 1.0f, 1.0f, 0.0f};
const float kBottomWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLoop[] = {100.0f, 500.0f, 300.0f, 520.5f, 260.0f, 700.0f, 90.0f, 650.0f};
const gfx::TexVertex kFan[] = {{600.0f, 300.0f, 0.0f, 0.0f}, {900.0f, 310.0f, 1.0f, 0.0f},
                               {880.0f, 600.0f, 1.0f, 1.0f}, {600.0f, 300.0f, 0.0f, 0.0f},
                               {880.0f, 600.0f, 1.0f, 1.0f}, {610.5f, 580.25f, 0.0f, 1.0f}};
// A row of tiles (with a depth, as the tile layers give), the texture read back
// to front in the middle one.
const float kCells[3][4] = {{100.0f, 600.0f, 0.0f, 1.0f}, {164.0f, 600.0f, 1.0f, 0.0f}, {228.5f, 600.25f, 0.0f, 1.0f}};
const float kCellDepth = 0.0f;
// Two depths inside the canvas projection's range, the first nearer.
const float kNearDepth = -0.25f;
const float kFarDepth = -0.5f;
// Two slanted bars of one tick mark.
const float kTick[2][8] = {{1052, 680, 1067, 697, 1062, 701, 1045, 686}, {1080, 667, 1087, 673, 1067, 697, 1061, 692}};

// One layer call, the hand-written GL it replaces, and whether the colour
// comes back white (true) or stays the caller's.
struct ShapeCase
{
    const char* mName;
    std::function<void()> mLayer;
    std::function<void()> mByHand;
    bool mWhiteAfter;
};

std::vector<ShapeCase> ShapeCases()
{
    return {
        {"rectangle in the current colour", [] { gfx::FillRect(40.0f, 30.5f, 400.25f, 200.0f); },
         [] {
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_QUADS);
             Quad(40.0f, 30.5f, 400.25f, 200.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
         },
         false},
        {"rectangle in its own colour", [] { gfx::FillRectIn(10.0f, 10.0f, 900.0f, 600.0f, 0.0f, 0.0f, 0.0f, 0.75f); },
         [] {
             glDisable(GL_TEXTURE_2D);
             glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
             glBegin(GL_QUADS);
             Quad(10.0f, 10.0f, 900.0f, 600.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         },
         true},
        {"gradient band", [] { gfx::FillGradient(0.0f, 200.0f, cxCanvasWidthF, 384.0f, kTopWhite, kBottomWhite); },
         [] {
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_QUADS);
             glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
             glVertex2f(0.0f, 200.0f);
             glVertex2f(cxCanvasWidthF, 200.0f);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
             glVertex2f(cxCanvasWidthF, 384.0f);
             glVertex2f(0.0f, 384.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         },
         true},
        {"triangle in the current colour", [] { gfx::FillTriangle(500.0f, 100.0f, 505.0f, 112.5f, 500.0f, 125.0f); },
         [] {
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_TRIANGLES);
             glVertex2f(500.0f, 100.0f);
             glVertex2f(505.0f, 112.5f);
             glVertex2f(500.0f, 125.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
         },
         false},
        {"shadowed cursor",
         [] {
             gfx::FillTriangleIn(99.0f, 94.7f, 108.0f, 102.0f, 99.0f, 109.3f, 0.0f, 0.0f, 0.0f);
             gfx::FillTriangle(100.0f, 95.7f, 107.0f, 102.0f, 100.0f, 108.3f);
         },
         [] {
             glDisable(GL_TEXTURE_2D);
             glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
             glBegin(GL_TRIANGLES);
             glVertex2f(99.0f, 94.7f);
             glVertex2f(108.0f, 102.0f);
             glVertex2f(99.0f, 109.3f);
             glEnd();
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
             glBegin(GL_TRIANGLES);
             glVertex2f(100.0f, 95.7f);
             glVertex2f(107.0f, 102.0f);
             glVertex2f(100.0f, 108.3f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
         },
         true},
        {"outlined rectangle", [] { gfx::OutlineRect(700.5f, 50.5f, 1000.5f, 250.5f); },
         [] {
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_LINE_LOOP);
             Quad(700.5f, 50.5f, 1000.5f, 250.5f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
         },
         false},
        {"line and loop",
         [] {
             gfx::Line(20.0f, 740.0f, 1340.0f, 700.0f);
             gfx::LineLoop(kLoop, 4);
         },
         [] {
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_LINES);
             glVertex2f(20.0f, 740.0f);
             glVertex2f(1340.0f, 700.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_LINE_LOOP);
             for(int i = 0; i < 4; i++) glVertex2f(kLoop[i * 2], kLoop[i * 2 + 1]);
             glEnd();
             glEnable(GL_TEXTURE_2D);
         },
         false},
        {"full-screen dim", [] { gfx::DimScreen(0.75f); },
         [] {
             const float margin = DisplayManager::xScaledOffsetX > 0.0f ? DisplayManager::xScaledOffsetX : 0.0f;
             glDisable(GL_TEXTURE_2D);
             glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
             glBegin(GL_QUADS);
             Quad(-margin, 0.0f, cxCanvasWidthF + margin, cxCanvasHeightF);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         },
         true},
        {"textured quad", [] { gfx::TexturedQuad(300.0f, 300.0f, 364.5f, 428.0f, 0.0f, 1.0f, 1.0f, 0.25f); },
         [] {
             glBegin(GL_QUADS);
             glTexCoord2f(0.0f, 1.0f);
             glVertex2f(300.0f, 300.0f);
             glTexCoord2f(1.0f, 1.0f);
             glVertex2f(364.5f, 300.0f);
             glTexCoord2f(1.0f, 0.25f);
             glVertex2f(364.5f, 428.0f);
             glTexCoord2f(0.0f, 0.25f);
             glVertex2f(300.0f, 428.0f);
             glEnd();
         },
         false},
        {"textured triangles", [] { gfx::TexturedTriangles(kFan, 6); },
         [] {
             glBegin(GL_TRIANGLES);
             for(const gfx::TexVertex& v : kFan)
             {
                 glTexCoord2f(v.u, v.v);
                 glVertex2f(v.x, v.y);
             }
             glEnd();
         },
         false},
        {"textured quads between one begin and end",
         [] {
             gfx::Begin(gfx::Primitive::Quads);
             for(const auto& c : kCells)
             {
                 gfx::TexCoord(c[2], 0.0f);
                 gfx::Vertex(c[0], c[1], kCellDepth);
                 gfx::TexCoord(c[3], 0.0f);
                 gfx::Vertex(c[0] + 64.0f, c[1], kCellDepth);
                 gfx::TexCoord(c[3], 1.0f);
                 gfx::Vertex(c[0] + 64.0f, c[1] + 64.0f, kCellDepth);
                 gfx::TexCoord(c[2], 1.0f);
                 gfx::Vertex(c[0], c[1] + 64.0f, kCellDepth);
             }
             gfx::End();
         },
         [] {
             glBegin(GL_QUADS);
             for(const auto& c : kCells)
             {
                 glTexCoord2f(c[2], 0.0f);
                 glVertex3f(c[0], c[1], kCellDepth);
                 glTexCoord2f(c[3], 0.0f);
                 glVertex3f(c[0] + 64.0f, c[1], kCellDepth);
                 glTexCoord2f(c[3], 1.0f);
                 glVertex3f(c[0] + 64.0f, c[1] + 64.0f, kCellDepth);
                 glTexCoord2f(c[2], 1.0f);
                 glVertex3f(c[0], c[1] + 64.0f, kCellDepth);
             }
             glEnd();
         },
         false},
        {"gradient through the alpha cut",
         [] {
             gfx::SetAlphaTest(true);
             gfx::SetAlphaCut(0.5f);
             gfx::FillGradient(0.0f, 200.0f, cxCanvasWidthF, 384.0f, kTopWhite, kBottomWhite);
             gfx::SetAlphaTest(false);
         },
         [] {
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_GREATER, 0.5f);
             glDisable(GL_TEXTURE_2D);
             glBegin(GL_QUADS);
             glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
             glVertex2f(0.0f, 200.0f);
             glVertex2f(cxCanvasWidthF, 200.0f);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
             glVertex2f(cxCanvasWidthF, 384.0f);
             glVertex2f(0.0f, 384.0f);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
             glDisable(GL_ALPHA_TEST);
         },
         true},
        {"textured quad multiplying the frame",
         [] {
             gfx::SetBlend(gfx::Blend::Modulate);
             gfx::TexturedQuad(300.0f, 300.0f, 364.5f, 428.0f, 0.0f, 1.0f, 1.0f, 0.25f);
             gfx::SetBlend(gfx::Blend::Alpha);
         },
         [] {
             glBlendFunc(GL_DST_COLOR, GL_ZERO);
             glBegin(GL_QUADS);
             glTexCoord2f(0.0f, 1.0f);
             glVertex2f(300.0f, 300.0f);
             glTexCoord2f(1.0f, 1.0f);
             glVertex2f(364.5f, 300.0f);
             glTexCoord2f(1.0f, 0.25f);
             glVertex2f(364.5f, 428.0f);
             glTexCoord2f(0.0f, 0.25f);
             glVertex2f(300.0f, 428.0f);
             glEnd();
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         },
         false},
        {"untextured quads between one begin and end",
         [] {
             gfx::SetTexturing(false);
             gfx::SetColour(1.0f, 1.0f, 1.0f, 0.8f);
             gfx::Begin(gfx::Primitive::Quads);
             for(const auto& quad : kTick)
                 for(int k = 0; k < 4; k++) gfx::Vertex(quad[2 * k], quad[2 * k + 1]);
             gfx::End();
             gfx::SetTexturing(true);
             gfx::ResetColour();
         },
         [] {
             glDisable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
             glBegin(GL_QUADS);
             for(const auto& quad : kTick)
                 for(int k = 0; k < 4; k++) glVertex2f(quad[2 * k], quad[2 * k + 1]);
             glEnd();
             glEnable(GL_TEXTURE_2D);
             glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         },
         true},
        // Compiled while drawn, then drawn again from the list further right.
        {"list compiled while drawn",
         [] {
             const unsigned list = gfx::NewList();
             gfx::BeginList(list, true);
             gfx::TexturedQuad(100.0f, 100.0f, 200.0f, 260.0f, 0.0f, 0.0f, 1.0f, 1.0f);
             gfx::EndList();
             gfx::Translate(300.0f, 0.0f);
             gfx::CallList(list);
             gfx::Translate(-300.0f, 0.0f);
             gfx::DeleteList(list);
         },
         [] {
             for(float dx : {0.0f, 300.0f})
             {
                 glBegin(GL_QUADS);
                 glTexCoord2f(0.0f, 0.0f);
                 glVertex2f(100.0f + dx, 100.0f);
                 glTexCoord2f(1.0f, 0.0f);
                 glVertex2f(200.0f + dx, 100.0f);
                 glTexCoord2f(1.0f, 1.0f);
                 glVertex2f(200.0f + dx, 260.0f);
                 glTexCoord2f(0.0f, 1.0f);
                 glVertex2f(100.0f + dx, 260.0f);
                 glEnd();
             }
         },
         false},
    };
}

class Draw2D : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mPixels = rendertest::Pattern(40);
        mImage.reset(new AmberBitmap(mPixels.data(), 32, 32));
    }
    void TearDown() override
    {
        quadbatch::SetEnabled(true);
        quilltest::WriteFrameIfFailed(mLast, "draw2d-failures", "layer");
    }

    // A gray backdrop, the caller's colour and the pattern bound, then draw;
    // the state the draw left is read before the frame is.
    Frame DrawCase(const std::function<void()>& draw, LeftState& left)
    {
        return quilltest::DrawOnCanvas([&] {
            gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.25f, 0.25f, 0.25f);
            mImage->Bind();
            glColor4f(kCallerColour[0], kCallerColour[1], kCallerColour[2], kCallerColour[3]);
            draw();
            left = ReadState();
        });
    }

    EngineHarness mEngine{"sample"};
    std::vector<uint8_t> mPixels;
    std::unique_ptr<AmberBitmap> mImage;
    Frame mLast;
};

TEST_F(Draw2D, EachCallDrawsAndLeavesWhatTheHandWrittenGLDid)
{
    for(const ShapeCase& c : ShapeCases())
    {
        SCOPED_TRACE(c.mName);
        LeftState byLayer, byHand;
        const Frame layer = DrawCase(c.mLayer, byLayer);
        const Frame hand = DrawCase(c.mByHand, byHand);
        mLast = layer;
        EXPECT_EQ(DifferentPixels(layer, hand), 0);
        // Something beyond the backdrop was drawn.
        const Frame backdrop = DrawCase([] {}, byHand);
        EXPECT_GT(DifferentPixels(layer, backdrop), 20);

        EXPECT_TRUE(byLayer.mTextured) << "texturing left off";
        for(int i = 0; i < 4; i++)
            EXPECT_FLOAT_EQ(byLayer.mColour[i], c.mWhiteAfter ? 1.0f : kCallerColour[i]) << "colour channel " << i;
    }
}

// Quads the batch still holds go down before the shape drawn after them, and
// the one queued after it lands on top: the same frame as quad by quad.
TEST_F(Draw2D, ShapesKeepTheirPlaceAmongBatchedQuads)
{
    const uint32_t texture = mImage->GetGLTextureHandle();
    auto scene = [&] {
        AmberBitmap::DrawTexturedQuad(texture, 100.0f, 100.0f, 400.0f, 400.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        gfx::FillRectIn(200.0f, 200.0f, 500.0f, 500.0f, 0.9f, 0.1f, 0.1f, 0.6f);
        AmberBitmap::DrawTexturedQuad(texture, 300.0f, 300.0f, 600.0f, 600.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        gfx::DimScreen(0.25f);
    };
    quadbatch::SetEnabled(false);
    const Frame single = quilltest::DrawOnCanvas(scene);
    quadbatch::SetEnabled(true);
    const Frame batched = quilltest::DrawOnCanvas(scene);
    mLast = batched;
    EXPECT_EQ(DifferentPixels(batched, single), 0);
    EXPECT_GT(LitPixels(batched), 1000);
}

// Drawn through the mask: only the marked rectangle turns red; an invisible
// mask leaves no trace of itself; after EndMask the stencil test is off and
// colour writes are on again.
TEST_F(Draw2D, MaskShowsOnlyWhatItMarks)
{
    for(bool visible : {false, true})
    {
        SCOPED_TRACE(visible ? "visible mask" : "invisible mask");
        bool stencilAfter = true;
        GLboolean writes[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
        const Frame frame = quilltest::DrawOnCanvas([&] {
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            gfx::BeginMask(3, visible);
            gfx::FillRectIn(400.0f, 200.0f, 800.0f, 500.0f, 0.0f, 0.0f, 1.0f);
            gfx::UseMask(3);
            gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 1.0f, 0.0f, 0.0f);
            gfx::EndMask();
            stencilAfter = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
            glGetBooleanv(GL_COLOR_WRITEMASK, writes);
        });
        mLast = frame;
        const uint8_t* inside = frame.AtCanvas(600.0f, 350.0f);
        EXPECT_GT(inside[0], 200);
        EXPECT_LT(inside[2], 50) << "the mask's own colour shows through";
        const uint8_t* outside = frame.AtCanvas(100.0f, 100.0f);
        EXPECT_LT(outside[0] + outside[1] + outside[2], 10);
        EXPECT_FALSE(stencilAfter);
        for(GLboolean w : writes) EXPECT_EQ(w, GL_TRUE);
    }
}

namespace
{
// The stencil, colour and depth writes state a mask call leaves.
struct MaskState
{
    GLboolean mTest, mColour[4], mDepth;
    GLint mWriteMask, mFunc, mReference, mValueMask, mFail, mDepthFail, mPass;

    static MaskState Read()
    {
        MaskState m{};
        m.mTest = glIsEnabled(GL_STENCIL_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, m.mColour);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m.mDepth);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &m.mWriteMask);
        glGetIntegerv(GL_STENCIL_FUNC, &m.mFunc);
        glGetIntegerv(GL_STENCIL_REF, &m.mReference);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &m.mValueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &m.mFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &m.mDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &m.mPass);
        return m;
    }
    bool operator==(const MaskState& o) const
    {
        return mTest == o.mTest && std::equal(mColour, mColour + 4, o.mColour) && mDepth == o.mDepth &&
               (mWriteMask & 0xFF) == (o.mWriteMask & 0xFF) && mFunc == o.mFunc && mReference == o.mReference &&
               (mValueMask & 0xFF) == (o.mValueMask & 0xFF) && mFail == o.mFail && mDepthFail == o.mDepthFail &&
               mPass == o.mPass;
    }
};

// A state to start from that each mask call must set aside: stencil test
// off, no writes at all, a counting test.
void ScrambleMaskState()
{
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glDepthMask(GL_FALSE);
    glStencilMask(0x0F);
    glStencilFunc(GL_LEQUAL, 7, 0x3F);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
}
}

// The display manager's mask names leave the state the stencil sequences
// they were written as left, from any state before them; a portrait drawn
// through them shows only inside its mask.
TEST_F(Draw2D, DisplayManagerMasksLeaveTheHandWrittenStencil)
{
    struct Case
    {
        const char* mName;
        std::function<void()> mCall, mByHand;
    };
    const Case cases[] = {
        {"mask render", [] { DisplayManager::ActivateMaskRender(5); },
         [] {
             glEnable(GL_STENCIL_TEST);
             glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
             glDepthMask(GL_FALSE);
             glStencilMask(0xFF);
             glStencilFunc(GL_ALWAYS, 5, 0xFF);
             glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
         }},
        {"countermask render", [] { DisplayManager::ActivateCountermaskRender(); },
         [] {
             glEnable(GL_STENCIL_TEST);
             glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
             glDepthMask(GL_FALSE);
             glStencilMask(0xFF);
             glStencilFunc(GL_ALWAYS, 0, 0xFF);
             glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
         }},
        {"stencil render", [] { DisplayManager::ActivateStencilRender(9); },
         [] {
             glEnable(GL_STENCIL_TEST);
             glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
             glDepthMask(GL_TRUE);
             glStencilMask(0xFF);
             glStencilFunc(GL_EQUAL, 9, 0xFF);
             glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
         }},
        {"stencilling off", [] { DisplayManager::DeactivateStencilling(); }, [] { glDisable(GL_STENCIL_TEST); }},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        for(bool testOnBefore : {false, true})
        {
            ScrambleMaskState();
            if(testOnBefore) glEnable(GL_STENCIL_TEST);
            c.mCall();
            const MaskState byCall = MaskState::Read();
            ScrambleMaskState();
            if(testOnBefore) glEnable(GL_STENCIL_TEST);
            c.mByHand();
            EXPECT_TRUE(byCall == MaskState::Read());
        }
    }
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);

    const Frame frame = quilltest::DrawOnCanvas([&] {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        DisplayManager::ActivateMaskRender(4);
        gfx::FillRectIn(300.0f, 200.0f, 500.0f, 400.0f, 0.0f, 0.0f, 1.0f);
        DisplayManager::ActivateStencilRender(4);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 1.0f, 0.0f, 0.0f);
        DisplayManager::DeactivateStencilling();
        gfx::FillRectIn(900.0f, 100.0f, 1000.0f, 200.0f, 0.0f, 1.0f, 0.0f);
    });
    mLast = frame;
    const uint8_t* inside = frame.AtCanvas(400.0f, 300.0f);
    EXPECT_GT(inside[0], 200);
    EXPECT_LT(inside[2], 50) << "the mask's own colour shows through";
    const uint8_t* outside = frame.AtCanvas(100.0f, 100.0f);
    EXPECT_LT(outside[0] + outside[1] + outside[2], 10);
    EXPECT_GT(frame.AtCanvas(950.0f, 150.0f)[1], 200) << "drawing after the mask is still masked";
}

// The alpha cut drops the faint half of a gradient outright; a cleared mask
// lets nothing through.
TEST_F(Draw2D, AlphaCutAndClearedMask)
{
    const Frame cut = quilltest::DrawOnCanvas([] {
        gfx::SetAlphaTest(true);
        gfx::SetAlphaCut(0.5f);
        gfx::FillGradient(0.0f, 200.0f, cxCanvasWidthF, 400.0f, kTopWhite, kBottomWhite);
        gfx::SetAlphaTest(false);
    });
    mLast = cut;
    EXPECT_LT(cut.AtCanvas(600.0f, 240.0f)[0], 10) << "alpha 0.2 passed the cut";
    EXPECT_GT(cut.AtCanvas(600.0f, 360.0f)[0], 150) << "alpha 0.8 was cut";

    const Frame cleared = quilltest::DrawOnCanvas([] {
        gfx::BeginMask(4, false);
        gfx::FillRectIn(100.0f, 100.0f, 500.0f, 500.0f, 1.0f, 1.0f, 1.0f);
        gfx::ClearMask();
        gfx::UseMask(4);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 1.0f, 0.0f, 0.0f);
        gfx::EndMask();
    });
    mLast = cleared;
    EXPECT_EQ(LitPixels(cleared), 0);
}

// A raising mask lets each pixel be drawn over once (half-opaque red twice
// shows as once); the raised part then passes the "from" test one higher,
// the part marked once only the test at its own value, the rest neither.
TEST_F(Draw2D, CountingMasks)
{
    auto markAndRaise = [](int redPasses) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        gfx::BeginMask(2, false);
        gfx::FillRect(100.0f, 100.0f, 700.0f, 500.0f);
        gfx::UseMaskRaising(2);
        for(int i = 0; i < redPasses; i++) gfx::FillRectIn(100.0f, 100.0f, 400.0f, 500.0f, 1.0f, 0.0f, 0.0f, 0.5f);
    };
    const Frame twice = quilltest::DrawOnCanvas([&] {
        markAndRaise(2);
        gfx::EndMask();
    });
    mLast = twice;
    const uint8_t* red = twice.AtCanvas(250.0f, 300.0f);
    EXPECT_NEAR(red[0], 128, 8) << "drawn over more than once";

    const Frame tests = quilltest::DrawOnCanvas([&] {
        markAndRaise(1);
        gfx::UseMaskFrom(3);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 1.0f, 0.0f, 1.0f);
        gfx::UseMaskFrom(2);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.0f, 1.0f, 0.5f);
        gfx::EndMask();
    });
    mLast = tests;
    const uint8_t* raised = tests.AtCanvas(250.0f, 300.0f);
    EXPECT_GT(raised[1], 100) << "the raised part failed the test one higher";
    EXPECT_GT(raised[2], 100) << "the raised part failed the test at the base value";
    const uint8_t* marked = tests.AtCanvas(550.0f, 300.0f);
    EXPECT_LT(marked[1], 10) << "the part marked once passed the test one higher";
    EXPECT_GT(marked[2], 100);
    const uint8_t* outside = tests.AtCanvas(900.0f, 300.0f);
    EXPECT_LT(outside[0] + outside[1] + outside[2], 10);
}

// Boxes nest: each pop puts back the box before it, the last one switches the
// scissor test off again; a pop with nothing pushed changes nothing.
TEST_F(Draw2D, ScissorBoxesNest)
{
    auto box = [] {
        GLint b[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, b);
        return std::vector<GLint>(b, b + 4);
    };
    glDisable(GL_SCISSOR_TEST);
    const std::vector<GLint> start = box();
    gfx::PopScissor();
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(box(), start);

    gfx::PushScissor(10, 20, 300, 200);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    gfx::PushScissor(50, 60, 70, 80);
    EXPECT_EQ(box(), (std::vector<GLint>{50, 60, 70, 80}));
    gfx::PopScissor();
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_TRUE);
    EXPECT_EQ(box(), (std::vector<GLint>{10, 20, 300, 200}));
    gfx::PopScissor();
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
    EXPECT_EQ(box(), start);

    // Drawn inside a box, nothing lands outside it.
    const Frame frame = quilltest::DrawOnCanvas([] {
        gfx::PushScissor(0, 0, 40, 40);
        gfx::FillRectIn(-5000.0f, -5000.0f, 5000.0f, 5000.0f, 1.0f, 1.0f, 1.0f);
        gfx::PopScissor();
    });
    mLast = frame;
    EXPECT_EQ(LitPixels(frame), 40 * 40);
}

// Culling pushes nest like the scissor boxes: each pop puts back the faces
// and the on/off state from before. Under front culling a quad wound as a
// front face leaves no mark, one wound the other way does.
TEST_F(Draw2D, CullingNestsAndDropsTheChosenFaces)
{
    auto faces = [] {
        GLint f = 0;
        glGetIntegerv(GL_CULL_FACE_MODE, &f);
        return f;
    };
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    gfx::PopCulling();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(faces(), GL_BACK);

    gfx::PushCulling(gfx::CullFaces::Front);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(faces(), GL_FRONT);
    gfx::PushCulling(gfx::CullFaces::Back);
    EXPECT_EQ(faces(), GL_BACK);
    gfx::PopCulling();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(faces(), GL_FRONT);
    gfx::PopCulling();
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
    EXPECT_EQ(faces(), GL_BACK);

    // A rectangle and its mirror image (top and bottom swapped) wind opposite
    // ways: under front culling exactly one of them shows.
    const Frame frame = quilltest::DrawOnCanvas([] {
        gfx::PushCulling(gfx::CullFaces::Front);
        gfx::SetColour(1.0f, 1.0f, 1.0f);
        gfx::FillRect(100.0f, 100.0f, 300.0f, 300.0f);
        gfx::FillRect(600.0f, 300.0f, 800.0f, 100.0f);
        gfx::PopCulling();
    });
    mLast = frame;
    const uint8_t* a = frame.AtCanvas(200.0f, 200.0f);
    const uint8_t* b = frame.AtCanvas(700.0f, 200.0f);
    EXPECT_NE(a[0] > 128, b[0] > 128) << "one of the two windings is culled";
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_FALSE);
}

// Quads at a depth keep it: the farther one, drawn second in red, stays
// behind the nearer one where they overlap, as with the hand-written
// three-coordinate corners.
TEST_F(Draw2D, TexturedQuadsAtADepth)
{
    auto byLayer = [&] {
        mImage->Bind();
        gfx::TexturedQuad(100.0f, 100.0f, 400.0f, 400.0f, 0.0f, 0.0f, 1.0f, 1.0f, kNearDepth);
        gfx::SetColour(1.0f, 0.0f, 0.0f);
        gfx::TexturedQuad(250.0f, 250.0f, 550.0f, 550.0f, 0.0f, 0.0f, 1.0f, 1.0f, kFarDepth);
        gfx::ResetColour();
    };
    auto byHand = [&] {
        mImage->Bind();
        const float quads[2][3] = {{100.0f, 400.0f, kNearDepth}, {250.0f, 550.0f, kFarDepth}};
        for(const auto& q : quads)
        {
            if(q[2] == kFarDepth) glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            glBegin(GL_QUADS);
            glTexCoord2f(0.0f, 0.0f);
            glVertex3f(q[0], q[0], q[2]);
            glTexCoord2f(1.0f, 0.0f);
            glVertex3f(q[1], q[0], q[2]);
            glTexCoord2f(1.0f, 1.0f);
            glVertex3f(q[1], q[1], q[2]);
            glTexCoord2f(0.0f, 1.0f);
            glVertex3f(q[0], q[1], q[2]);
            glEnd();
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    };
    auto scene = [](const std::function<void()>& draw) {
        return quilltest::DrawOnCanvas([&] {
            const bool wasOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
            GLint func = GL_LESS;
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            gfx::SetDepthTest(true);
            glDepthFunc(GL_LEQUAL);
            gfx::SetDepthWrite(true);
            gfx::ClearDepth();
            draw();
            glDepthFunc(static_cast<GLenum>(func));
            gfx::SetDepthTest(wasOn);
        });
    };
    const Frame layer = scene(byLayer);
    const Frame hand = scene(byHand);
    const Frame nearOnly = quilltest::DrawOnCanvas([&] {
        mImage->Bind();
        gfx::TexturedQuad(100.0f, 100.0f, 400.0f, 400.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    });
    mLast = layer;
    EXPECT_EQ(DifferentPixels(layer, hand), 0);
    // In the overlap the nearer quad shows untouched by the red one.
    for(float p : {260.0f, 330.0f, 390.0f})
    {
        const uint8_t* a = layer.AtCanvas(p, p);
        const uint8_t* b = nearOnly.AtCanvas(p, p);
        EXPECT_EQ(a[1], b[1]) << "the farther quad drew over the nearer one at " << p;
    }
    // Outside the overlap the farther quad shows, red.
    EXPECT_LT(layer.AtCanvas(500.0f, 500.0f)[1], 10);
}

// An image uploaded through the layer samples exactly as one uploaded by
// hand: rows of an odd number of RGB texels (no padding, so the row
// alignment matters), nearest filtering, clamped. Its size and its pixels
// read back as uploaded.
TEST_F(Draw2D, TextureUploadMatchesTheHandWrittenUpload)
{
    const int w = 5, h = 3;
    std::vector<uint8_t> rgb(w * h * 3);
    for(size_t i = 0; i < rgb.size(); i++) rgb[i] = static_cast<uint8_t>(40 + i * 13);
    auto drawWith = [&](unsigned texture) {
        return quilltest::DrawOnCanvas([&] {
            glBindTexture(GL_TEXTURE_2D, texture);
            gfx::TexturedQuad(100.0f, 100.0f, 600.0f, 400.0f, 0.0f, 0.0f, 1.0f, 1.0f);
        });
    };

    const unsigned layer = gfx::NewTexture();
    ASSERT_NE(layer, 0u);
    gfx::BindTexture(layer);
    gfx::SetTextureFilters(gfx::Filter::Nearest, gfx::Filter::Nearest);
    gfx::SetTextureWrap(gfx::Wrap::ClampToEdge, gfx::Wrap::ClampToEdge);
    gfx::SetUploadRowAlignment(1);
    gfx::UploadTexture(w, h, gfx::PixelFormat::RGB, rgb.data());
    int readW = 0, readH = 0;
    gfx::BoundTextureSize(readW, readH);
    EXPECT_EQ(readW, w);
    EXPECT_EQ(readH, h);
    std::vector<uint8_t> back(w * h * 4, 0);
    gfx::ReadBoundTexture(back.data());
    for(int i = 0; i < w * h; i++)
        for(int c = 0; c < 3; c++) ASSERT_EQ(back[i * 4 + c], rgb[i * 3 + c]) << "texel " << i << " channel " << c;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    GLuint hand = 0;
    glGenTextures(1, &hand);
    glBindTexture(GL_TEXTURE_2D, hand);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

    const Frame byLayer = drawWith(layer);
    const Frame byHand = drawWith(hand);
    mLast = byLayer;
    EXPECT_EQ(DifferentPixels(byLayer, byHand), 0);
    // The last texel of the first row lands at the quad's top right.
    const uint8_t* corner = byLayer.AtCanvas(590.0f, 110.0f);
    EXPECT_NEAR(corner[0], rgb[(w - 1) * 3], 2);
    gfx::DeleteTexture(layer);
    glDeleteTextures(1, &hand);
}

// The layer's filters, wraps and levels reach the bound texture as the
// context's own settings; a number that names no filter or wrap (a script's
// flag) leaves that setting as it was, where the context refused it.
TEST_F(Draw2D, TextureSettingsReachTheContext)
{
    const unsigned texture = gfx::NewTexture();
    ASSERT_NE(texture, 0u);
    gfx::BindTexture(texture);
    auto read = [](GLenum parameter) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
        return value;
    };
    struct FilterCase
    {
        gfx::Filter mFilter;
        GLint mContext;
        bool mMipmaps;
    };
    const FilterCase filters[] = {
        {gfx::Filter::Nearest, GL_NEAREST, false},
        {gfx::Filter::Linear, GL_LINEAR, false},
        {gfx::Filter::NearestMipmapNearest, GL_NEAREST_MIPMAP_NEAREST, true},
        {gfx::Filter::LinearMipmapNearest, GL_LINEAR_MIPMAP_NEAREST, true},
        {gfx::Filter::NearestMipmapLinear, GL_NEAREST_MIPMAP_LINEAR, true},
        {gfx::Filter::LinearMipmapLinear, GL_LINEAR_MIPMAP_LINEAR, true},
    };
    for(const FilterCase& c : filters)
    {
        gfx::SetTextureFilters(c.mFilter, gfx::Filter::Linear);
        EXPECT_EQ(read(GL_TEXTURE_MIN_FILTER), c.mContext) << static_cast<int>(c.mFilter);
        EXPECT_EQ(gfx::IsMipmapFilter(c.mFilter), c.mMipmaps) << static_cast<int>(c.mFilter);
    }
    gfx::SetTextureFilters(gfx::Filter::Linear, gfx::Filter::Nearest);
    EXPECT_EQ(read(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    struct WrapCase
    {
        gfx::Wrap mWrap;
        GLint mContext;
    };
    const WrapCase wraps[] = {{gfx::Wrap::Repeat, GL_REPEAT},
                              {gfx::Wrap::ClampToBorder, GL_CLAMP_TO_BORDER},
                              {gfx::Wrap::ClampToEdge, GL_CLAMP_TO_EDGE},
                              {gfx::Wrap::MirroredRepeat, GL_MIRRORED_REPEAT}};
    for(const WrapCase& c : wraps)
    {
        gfx::SetTextureWrap(c.mWrap, gfx::Wrap::Repeat);
        EXPECT_EQ(read(GL_TEXTURE_WRAP_S), c.mContext) << static_cast<int>(c.mWrap);
        EXPECT_EQ(read(GL_TEXTURE_WRAP_T), GL_REPEAT);
    }
    gfx::SetTextureLevels(1, 3);
    EXPECT_EQ(read(GL_TEXTURE_BASE_LEVEL), 1);
    EXPECT_EQ(read(GL_TEXTURE_MAX_LEVEL), 3);

    // 5 names neither a filter nor a wrap: min and s stay, mag and t change.
    gfx::SetTextureFilters(gfx::Filter::Nearest, gfx::Filter::Nearest);
    gfx::SetTextureWrap(gfx::Wrap::ClampToEdge, gfx::Wrap::ClampToEdge);
    gfx::SetTextureFilters(static_cast<gfx::Filter>(5), gfx::Filter::Linear);
    gfx::SetTextureWrap(static_cast<gfx::Wrap>(5), gfx::Wrap::Repeat);
    EXPECT_EQ(read(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(read(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(read(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(read(GL_TEXTURE_WRAP_T), GL_REPEAT);
    EXPECT_FALSE(gfx::IsMipmapFilter(static_cast<gfx::Filter>(5)));
    gfx::DeleteTexture(texture);
}

// Drawing into a render target and showing its colour texture gives the
// frame the hand-written framebuffer sequence gave; afterwards drawing lands
// in the window again.
TEST_F(Draw2D, RenderTargetMatchesTheHandWrittenFramebuffer)
{
    if(!gfx::HasRenderTargets()) GTEST_SKIP() << "the context draws into no textures";
    const int w = cxCanvasWidth, h = cxCanvasHeight;
    auto scene = [&](const std::function<unsigned()>& drawIntoTarget) {
        return quilltest::DrawOnCanvas([&] {
            float modelview[16], projection[16];
            int viewport[4];
            gfx::GetTransform(modelview, projection, viewport);
            const unsigned colour = drawIntoTarget();
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
            gfx::TexturedQuad(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 1.0f, 1.0f, 0.0f);
            glBindTexture(GL_TEXTURE_2D, 0);
            gfx::DeleteTexture(colour);
        });
    };
    auto inside = [] {
        glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
        gfx::FillRectIn(200.0f, 100.0f, 500.0f, 300.0f, 1.0f, 0.0f, 0.0f);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    };
    bool complete = false;
    GLint boundAfter = -1;
    const Frame byLayer = scene([&] {
        const unsigned colour = gfx::NewTargetTexture(w, h, false);
        const unsigned depth = gfx::NewTargetTexture(w, h, true);
        const unsigned target = gfx::NewRenderTarget(colour, depth);
        gfx::BindRenderTarget(target);
        glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
        gfx::ClearFrame();
        complete = gfx::RenderTargetComplete();
        gfx::SetViewport(0, 0, w, h);
        inside();
        gfx::BindRenderTarget(0);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundAfter);
        gfx::DeleteTexture(depth);
        glBindTexture(GL_TEXTURE_2D, colour);
        return colour;
    });
    const Frame byHand = scene([&] {
        GLuint colour = 0, depth = 0, target = 0;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        aglGenFramebuffers(1, &target);
        aglBindFramebuffer(GL_FRAMEBUFFER, target);
        aglFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, colour, 0);
        aglFramebufferTexture(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, depth, 0);
        glClearColor(0.0f, 0.0f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, w, h);
        inside();
        aglBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, colour);
        return static_cast<unsigned>(colour);
    });
    mLast = byLayer;
    EXPECT_TRUE(complete);
    EXPECT_EQ(boundAfter, 0) << "drawing still lands in the target";
    EXPECT_EQ(DifferentPixels(byLayer, byHand), 0);
    // The target's contents reach the window: the red box on the blue clear.
    EXPECT_GT(byLayer.AtCanvas(350.0f, 200.0f)[0], 200);
    EXPECT_GT(byLayer.AtCanvas(800.0f, 600.0f)[2], 50);
}

// A texture bound on another unit leaves unit 0 active with its own texture;
// on unit 0 it replaces the bound texture.
TEST_F(Draw2D, TextureUnitsKeepUnitZeroActive)
{
    if(!aglActiveTexture) GTEST_SKIP() << "the context has one texture unit";
    const unsigned a = gfx::NewTexture(), b = gfx::NewTexture();
    auto bound = [] {
        GLint t = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
        return static_cast<unsigned>(t);
    };
    auto active = [] {
        GLint u = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &u);
        return u;
    };
    gfx::BindTextureOn(0, a);
    EXPECT_EQ(bound(), a);
    gfx::BindTextureOn(1, b);
    EXPECT_EQ(active(), GL_TEXTURE0);
    EXPECT_EQ(bound(), a) << "unit 0 lost its texture";
    aglActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(bound(), b);
    aglActiveTexture(GL_TEXTURE0);
    gfx::BindTextureOn(1, 0);
    aglActiveTexture(GL_TEXTURE1);
    EXPECT_EQ(bound(), 0u);
    aglActiveTexture(GL_TEXTURE0);
    gfx::BindTexture(0);
    gfx::DeleteTexture(a);
    gfx::DeleteTexture(b);
}

// Names reserved in a row are all the caller's: the next name is none of them.
TEST_F(Draw2D, ListNamesInARowAreReserved)
{
    const unsigned first = gfx::NewList(4);
    ASSERT_NE(first, 0u);
    const unsigned next = gfx::NewList();
    EXPECT_TRUE(next < first || next >= first + 4) << next << " inside " << first << "+4";
    gfx::DeleteList(next);
    for(unsigned i = 0; i < 4; i++) gfx::DeleteList(first + i);
}

// The clipped card square as the radar marks it: the mark drawn faintly,
// the world drawn through it with marks locked, then everything put back.
// Same frame and the same stencil state as the hand-written sequence; the
// clear takes away marks left before even after writes were locked.
TEST_F(Draw2D, LockedMaskMatchesTheHandWrittenStencil)
{
    GLint writeMask = 0;
    bool stencilOn = true;
    auto world = [] {
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.9f, 0.6f, 0.1f);
        // Raising draws over the mark; with marks locked it stays, so the
        // second coat shows too.
        gfx::UseMaskRaising(1);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.3f, 0.9f, 0.5f);
        gfx::FillRectIn(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, 0.0f, 0.3f, 0.9f, 0.5f);
    };
    auto stale = [] {
        // A mark left over from earlier drawing, with writes locked.
        gfx::BeginMask(1, false);
        gfx::FillRect(700.0f, 500.0f, 900.0f, 700.0f);
        gfx::SetMaskWrite(false);
        gfx::EndMask();
        glStencilMask(0);
    };
    const Frame byLayer = quilltest::DrawOnCanvas([&] {
        stale();
        gfx::ClearMask();
        gfx::SetAlphaTest(false);
        gfx::BeginMask(1, true);
        gfx::FillRectIn(200.0f, 150.0f, 600.0f, 450.0f, 0.0f, 0.0f, 0.0f, 0.01f);
        gfx::SetAlphaTest(true);
        gfx::UseMask(1);
        gfx::SetMaskWrite(false);
        world();
        gfx::SetMaskWrite(true);
        gfx::EndMask();
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        stencilOn = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    });
    const Frame byHand = quilltest::DrawOnCanvas([&] {
        stale();
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glDisable(GL_ALPHA_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gfx::FillRectIn(200.0f, 150.0f, 600.0f, 450.0f, 0.0f, 0.0f, 0.0f, 0.01f);
        glEnable(GL_ALPHA_TEST);
        glStencilFunc(GL_EQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0);
        world();
        glStencilMask(0xFF);
        glDisable(GL_STENCIL_TEST);
    });
    mLast = byLayer;
    EXPECT_EQ(DifferentPixels(byLayer, byHand), 0);
    EXPECT_EQ(writeMask & 0xFF, 0xFF) << "marks left locked";
    EXPECT_FALSE(stencilOn);
    // Inside the mark: two blue coats over the orange; outside: nothing, the
    // stale mark included.
    const uint8_t* in = byLayer.AtCanvas(400.0f, 300.0f);
    EXPECT_GT(in[2], 100);
    EXPECT_LT(in[0], 120) << "only one coat landed";
    const uint8_t* staleSpot = byLayer.AtCanvas(800.0f, 600.0f);
    EXPECT_LT(staleSpot[0] + staleSpot[1] + staleSpot[2], 10) << "a mark from before the clear let drawing through";
}

// Which alpha tests drop every fully transparent pixel.
TEST_F(Draw2D, AlphaTestDropsClearPixels)
{
    struct Case
    {
        bool mOn;
        GLenum mFunc;
        float mRef;
        bool mDrops;
    };
    const Case cases[] = {
        {false, GL_GREATER, 0.0f, false}, {true, GL_GREATER, 0.0f, true}, {true, GL_GREATER, 0.6f, true},
        {true, GL_GEQUAL, 0.0f, false},   {true, GL_GEQUAL, 0.1f, true},  {true, GL_LESS, 0.5f, false},
        {true, GL_ALWAYS, 0.5f, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "on " << c.mOn << " func " << c.mFunc << " ref " << c.mRef);
        if(c.mOn) glEnable(GL_ALPHA_TEST);
        else glDisable(GL_ALPHA_TEST);
        glAlphaFunc(c.mFunc, c.mRef);
        EXPECT_EQ(gfx::AlphaTestDropsClear(), c.mDrops);
    }
    glDisable(GL_ALPHA_TEST);
    glAlphaFunc(GL_ALWAYS, 0.0f);
}

// The box in force reads back while it is on, and none once it is popped.
TEST_F(Draw2D, ScissorReadsBack)
{
    glDisable(GL_SCISSOR_TEST);
    int box[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(gfx::GetScissor(box));
    gfx::PushScissor(12, 34, 56, 78);
    ASSERT_TRUE(gfx::GetScissor(box));
    EXPECT_EQ(box[0], 12);
    EXPECT_EQ(box[1], 34);
    EXPECT_EQ(box[2], 56);
    EXPECT_EQ(box[3], 78);
    gfx::PopScissor();
    EXPECT_FALSE(gfx::GetScissor(box));
}
}
}
