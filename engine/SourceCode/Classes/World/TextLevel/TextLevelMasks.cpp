/*
 * Finds which part of a mask image can mark pixels at all, so that stencil passes draw less or
 * give way to a scissor box. ShapeOf reads a texture's alpha back and keeps the result by image;
 * DrawMask draws the slightly widened rectangle from it, while ScissorBox turns the exact one into
 * window pixels for BeginClip and BeginScissor. Both shortcuts need a transform that puts texels
 * exactly on pixels, and fall back to the whole mask otherwise. One flag carries BeginClip's
 * choice to EndClip, so each clip must end before the next begins.
 */
#include "Classes/World/TextLevel/TextLevelMasks.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Canvas.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Cuts() reads this on each call and the cached shapes don't depend on it, so flipping it needs no
// Clear().
bool TextLevelMasks::xDrawWholeLayers = false;

namespace
{
int TexelEdge(float coordinate, int size)
{
    // Rounding absorbs the float error of an atlas coordinate: 0.25 of a 256 texel side gives edge
    // 64 even when the product comes out a hair below.
    const long edge = std::lround(static_cast<double>(coordinate) * size);
    return static_cast<int>(std::clamp<long>(edge, 0, size));
}

// Where along a quad side of length `side` the texture coordinate `t` falls,
// the side running from coordinate a to b.
float AlongSide(float t, float a, float b, float side) { return b == a ? 0.0f : (t - a) / (b - a) * side; }

// A canvas point through the model-view, projection and viewport.
void WindowPoint(const float* modelview, const float* projection, const int* viewport, float x, float y, float& wx,
                 float& wy)
{
    float eye[4], clip[4];
    // The matrices are column-major, and the third column is left out because canvas points have z
    // = 0.
    for(int i = 0; i < 4; i++) eye[i] = modelview[i] * x + modelview[4 + i] * y + modelview[12 + i];
    for(int i = 0; i < 4; i++)
        clip[i] = projection[i] * eye[0] + projection[4 + i] * eye[1] + projection[8 + i] * eye[2] +
                  projection[12 + i] * eye[3];
    // A zero w can't be divided by; with inv at 0 the point falls on the viewport's centre.
    const float inv = clip[3] != 0.0f ? 1.0f / clip[3] : 0.0f;
    wx = viewport[0] + (clip[0] * inv + 1.0f) * 0.5f * viewport[2];
    wy = viewport[1] + (clip[1] * inv + 1.0f) * 0.5f * viewport[3];
}

bool Whole(float value, float& rounded)
{
    rounded = std::round(value);
    return std::fabs(value - rounded) < 1.0e-3f;
}

// The current matrices and viewport, and whether they carry canvas units onto
// window pixels one for one at a whole-pixel offset, y either way up: then
// every pixel's centre samples a texel's centre of an image drawn texel for
// unit at whole units, far from any edge between texels, whatever quad it
// is drawn with.
struct PixelMapping
{
    float mModelview[16];
    float mProjection[16];
    int mViewport[4];
    bool mLandsOnPixels = false;

    PixelMapping()
    {
        gfx::GetTransform(mModelview, mProjection, mViewport);
        float ox, oy, ax, ay, bx, by, rounded;
        // The images of the origin and of one unit step along each axis show scale, rotation and
        // offset together. A canvas drawn at double size moves ax by 2 instead of 1 and fails the
        // test below.
        ToWindow(0.0f, 0.0f, ox, oy);
        ToWindow(1.0f, 0.0f, ax, ay);
        ToWindow(0.0f, 1.0f, bx, by);
        mLandsOnPixels = std::fabs(ax - ox - 1.0f) < 1.0e-4f && std::fabs(ay - oy) < 1.0e-4f &&
                         std::fabs(bx - ox) < 1.0e-4f && std::fabs(std::fabs(by - oy) - 1.0f) < 1.0e-4f &&
                         Whole(ox, rounded) && Whole(oy, rounded);
    }
    void ToWindow(float x, float y, float& wx, float& wy) const
    {
        WindowPoint(mModelview, mProjection, mViewport, x, y, wx, wy);
    }
};
}


const TextLevelMasks::Shape& TextLevelMasks::ShapeOf(AmberBitmap* image)
{
    // References into an unordered_map survive later insertions, so the returned shape stays good
    // until Clear() or until the same image is read again.
    Shape& shape = mShapes[image];
    const uint32_t handle = image->GetGLTextureHandle();
    // A changed texture handle means the stored shape describes another texture, so it is read
    // afresh.
    if(shape.mKnown && shape.mHandle == handle) return shape;
    shape = Shape();
    shape.mHandle = handle;
    shape.mWhole = true;
    int tw = 0, th = 0;
    uint8_t* pixels = image->ReadBackPixels(tw, th);
    // The shape stays unknown with mWhole set, so the mask is drawn whole and the read is tried
    // again on the next call.
    if(!pixels) return shape;
    shape.mKnown = true;

    // The image's own texels inside the texture (all of it, or its atlas cell).
    const AmberBitmap::QuadPlan plan = image->PlanQuad(0.0f, 0.0f, 0);
    // The plan's coordinates may run either way for a flipped image, hence the min and max.
    const int cA = TexelEdge(std::min(plan.mLft, plan.mRgt), tw), cB = TexelEdge(std::max(plan.mLft, plan.mRgt), tw);
    const int rA = TexelEdge(std::min(plan.mTop, plan.mBot), th), rB = TexelEdge(std::max(plan.mTop, plan.mBot), th);
    // The bounds start inside out, so the first texel with alpha sets all four; if none is found
    // they stay empty and mAny comes out false.
    int c0 = cB, c1 = cA, r0 = rB, r1 = rA;
    bool opaque = cA < cB && rA < rB;
    for(int r = rA; r < rB; r++)
        for(int c = cA; c < cB; c++)
        {
            const uint8_t alpha = pixels[(static_cast<size_t>(r) * tw + c) * 4 + 3];
            if(alpha != 255) opaque = false;
            if(!alpha) continue;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c + 1);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r + 1);
        }
    bool solid = c0 < c1 && r0 < r1;
    // This needs a second pass because the bounds are known only now. A ring of 3 by 3 texels with
    // a clear centre has full bounds but isn't solid.
    for(int r = r0; solid && r < r1; r++)
        for(int c = c0; solid && c < c1; c++) solid = pixels[(static_cast<size_t>(r) * tw + c) * 4 + 3] != 0;
    free(pixels);
    shape.mOpaque = opaque;
    shape.mOneToOne = image->GetWidth() == cB - cA && image->GetHeight() == rB - rA;
    shape.mAny = c0 < c1 && r0 < r1;
    // An empty mask marks nothing: nothing to draw.
    shape.mWhole = shape.mAny;
    if(!shape.mAny) return shape;
    const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
    // A texel rectangle in the image's quad units.
    auto toQuad = [&](int cl, int cr, int rt, int rb, float& x0, float& y0, float& x1, float& y1) {
        // With a cell from 0.25 to 0.5 of a 64 texel texture and a width of 16, texel 20 lies at
        // 0.3125 and so at unit 4; mirrored it lies at 12, which is why the results are sorted
        // below.
        const float xa = AlongSide(static_cast<float>(cl) / tw, plan.mLft, plan.mRgt, w);
        const float xb = AlongSide(static_cast<float>(cr) / tw, plan.mLft, plan.mRgt, w);
        const float ya = AlongSide(static_cast<float>(rt) / th, plan.mTop, plan.mBot, h);
        const float yb = AlongSide(static_cast<float>(rb) / th, plan.mTop, plan.mBot, h);
        x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    };
    shape.mSolid = solid;
    // Stored before the widening below, since a scissor box must hold exactly the pixels with
    // alpha.
    toQuad(c0, c1, r0, r1, shape.mSX0, shape.mSY0, shape.mSX1, shape.mSY1);

    // One texel more on each side: a filtered sample there may still reach
    // a pixel with alpha.
    c0 = std::max(cA, c0 - 1), c1 = std::min(cB, c1 + 1);
    // The clamp to rA and rB, like the one for columns, keeps the extra texel from reaching into a
    // neighbouring atlas cell.
    r0 = std::max(rA, r0 - 1), r1 = std::min(rB, r1 + 1);
    shape.mWhole = c0 == cA && c1 == cB && r0 == rA && r1 == rB;
    // The part's rectangle and texture coordinates stay zero here, so mWhole must be tested before
    // they are used.
    if(shape.mWhole) return shape;
    toQuad(c0, c1, r0, r1, shape.mX0, shape.mY0, shape.mX1, shape.mY1);
    auto u = [&](float x) { return plan.mLft + (plan.mRgt - plan.mLft) * (w > 0.0f ? x / w : 0.0f); };
    auto v = [&](float y) { return plan.mTop + (plan.mBot - plan.mTop) * (h > 0.0f ? y / h : 0.0f); };
    shape.mU0 = u(shape.mX0), shape.mU1 = u(shape.mX1);
    shape.mV0 = v(shape.mY0), shape.mV1 = v(shape.mY1);
    return shape;
}

void TextLevelMasks::DrawMask(AmberBitmap* mask)
{
    if(!mask) return;
    if(!Cuts() || !gfx::AlphaTestDropsClear())
    {
        mask->Draw();
        return;
    }
    const Shape& shape = ShapeOf(mask);
    const AmberBitmap::QuadPlan plan = mask->PlanQuad(0.0f, 0.0f, 0);
    float rounded;
    // The offset must be whole as well as the mapping, or pixel centres would fall between texel
    // centres. The mapping comes last so the matrices are fetched only when all else fits.
    if(!shape.mKnown || shape.mWhole || !shape.mOneToOne || !Whole(plan.mX, rounded) || !Whole(plan.mY, rounded) ||
       !PixelMapping().mLandsOnPixels)
    {
        mask->Draw();
        return;
    }
    if(!shape.mAny) return;
    if(quadbatch::IsOpen())
    {
        // An open batch takes the quad relative to its spot, while the direct draw below adds the
        // plan's offset itself.
        quadbatch::Quad(mask->GetGLTextureHandle(), quadbatch::SpotAt(plan.mX, plan.mY), shape.mX0, shape.mY0,
                        shape.mX1, shape.mY1, shape.mU0, shape.mV0, shape.mU1, shape.mV1);
        return;
    }
    mask->Bind();
    gfx::TexturedQuad(plan.mX + shape.mX0, plan.mY + shape.mY0, plan.mX + shape.mX1, plan.mY + shape.mY1, shape.mU0,
                      shape.mV0, shape.mU1, shape.mV1);
}

bool TextLevelMasks::CoversCanvas(AmberBitmap* image)
{
    if(!Cuts() || !image) return false;
    const Shape& shape = ShapeOf(image);
    if(!shape.mKnown || !shape.mOpaque) return false;
    const AmberBitmap::QuadPlan plan = image->PlanQuad(0.0f, 0.0f, 0);
    // The comparison is in canvas units, so no pixel mapping is needed; an image that ends exactly
    // on the canvas edge still covers it.
    return plan.mX <= 0.0f && plan.mY <= 0.0f && plan.mX + image->GetWidth() >= cxCanvasWidth &&
           plan.mY + image->GetHeight() >= cxCanvasHeight;
}

bool TextLevelMasks::ScissorBox(AmberBitmap* mask, const Shape& shape, int box[4]) const
{
    if(!shape.mKnown || !shape.mAny || !shape.mSolid || !shape.mOneToOne) return false;
    const PixelMapping mapping;
    if(!mapping.mLandsOnPixels) return false;
    const AmberBitmap::QuadPlan plan = mask->PlanQuad(0.0f, 0.0f, 0);
    float x0, y0, x1, y1;
    mapping.ToWindow(plan.mX + shape.mSX0, plan.mY + shape.mSY0, x0, y0);
    mapping.ToWindow(plan.mX + shape.mSX1, plan.mY + shape.mSY1, x1, y1);
    float l, b, r, t;
    // A mapping with y upside down swaps the corners, so they are sorted first: (10, 580) and
    // (110, 480) give the box 10, 480, 100, 100.
    if(!Whole(std::min(x0, x1), l) || !Whole(std::max(x0, x1), r) || !Whole(std::min(y0, y1), b) ||
       !Whole(std::max(y0, y1), t))
        return false;
    box[0] = static_cast<int>(l);
    box[1] = static_cast<int>(b);
    box[2] = static_cast<int>(r - l);
    box[3] = static_cast<int>(t - b);
    return true;
}

void TextLevelMasks::BeginClip(AmberBitmap* mask, int reference)
{
    gfx::BeginMask(reference, false);
    // The mask is there only to mark the stencil, so it must leave no depth behind that could hide
    // the draws that follow.
    gfx::SetDepthWrite(false);
    // Only the mask's pixels with alpha mark the window.
    gfx::SetAlphaTest(true);
    gfx::SetAlphaCut(0.0f);
    int box[4];
    // ScissorBox draws nothing, so when it succeeds the stencil stays unmarked. A null mask takes
    // the stencil path, where DrawMask returns at once.
    mScissoring = Cuts() && mask && ScissorBox(mask, ShapeOf(mask), box);
    if(!mScissoring) DrawMask(mask);
    gfx::SetAlphaTest(false);
    gfx::UseMask(reference);
    gfx::SetDepthWrite(true);
    if(!mScissoring) return;
    // The scissor path needs no stencil test, so the one just switched on is ended before the box
    // is pushed.
    gfx::EndMask();
    PushScissorWithin(box);
}

void TextLevelMasks::PushScissorWithin(int box[4])
{
    int old[4];
    if(gfx::GetScissor(old))
    {
        // Inside the box already in force.
        const int l = std::max(box[0], old[0]), b = std::max(box[1], old[1]);
        // Edges are compared rather than sizes: x 10 to 60 inside x 40 to 140 leaves 40 to 60, a
        // width of 20. Boxes that don't meet get size 0, which lets nothing through, instead of a
        // negative size.
        const int r = std::min(box[0] + box[2], old[0] + old[2]);
        const int t = std::min(box[1] + box[3], old[1] + old[3]);
        box[0] = l, box[1] = b, box[2] = std::max(0, r - l), box[3] = std::max(0, t - b);
    }
    gfx::PushScissor(box[0], box[1], box[2], box[3]);
}

bool TextLevelMasks::BeginScissor(AmberBitmap* mask)
{
    // The stencil pass marks only the pixels with alpha when the alpha test
    // drops the clear ones; otherwise it marks the whole quad.
    int box[4];
    // The alpha test is the caller's here, whereas BeginClip sets its own. On false nothing has
    // been pushed, so EndScissor must not be called.
    if(!Cuts() || !mask || !gfx::AlphaTestDropsClear() || !ScissorBox(mask, ShapeOf(mask), box)) return false;
    PushScissorWithin(box);
    return true;
}

void TextLevelMasks::EndScissor() { gfx::PopScissor(); }

void TextLevelMasks::EndClip()
{
    gfx::EndMask();
    // The box is popped only if BeginClip pushed one; a pop after the stencil path would lift a
    // box that belongs to an outer caller.
    if(!mScissoring) return;
    mScissoring = false;
    gfx::PopScissor();
}
