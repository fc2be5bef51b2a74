// What the text page's mask images and its paper really cover, read back from
// their textures once per image: a mask drawn for the stencil marks only where
// its pixels pass the alpha test, so only the rectangle around those pixels
// (one texel wider, for filtering) needs drawing; and a paper image opaque
// over the whole canvas hides whatever was drawn under it.
#pragma once

#include <cstdint>
#include <unordered_map>

class AmberBitmap;

class TextLevelMasks
{
public:
    // Draws every layer whole, as before the cuts (for tests comparing the two).
    static bool xDrawWholeLayers;

    // With cuts false every layer is drawn whole (for callers without a
    // level's record of its images).
    explicit TextLevelMasks(bool cuts = true) : mCuts(cuts) {}

    // Forgets every image's shape (the skin's images changed).
    void Clear() { mShapes.clear(); }

    // Draws the mask at (0, 0) as Draw() does, for a stencil pass under an
    // alpha test that passes only pixels with some alpha: just the part of
    // it that can pass, when the image lands texel for pixel on the window
    // (any other mapping can sample a texel edge differently on a smaller
    // quad). Anything else (no such alpha test, another mapping, an image
    // that cannot be read back) draws it whole.
    void DrawMask(AmberBitmap* mask);

    // Whether the image drawn at (0, 0) covers the whole canvas with fully
    // opaque pixels.
    bool CoversCanvas(AmberBitmap* image);

    // Limits the draws that follow to the pixels the mask marks with the
    // stencil reference, leaving the stencil test on with GL_EQUAL, colour
    // and depth writes on and the alpha test off. A mask that is one solid
    // rectangle landing texel for pixel on the window marks nothing: a
    // scissor box holds the draws to the same pixels, and the stencil test
    // is left off. EndClip lifts the scissor box and the stencil test.
    void BeginClip(AmberBitmap* mask, int reference);
    void EndClip();

    // For draws held to a mask's pixels that read no stencil value but the
    // test's: when a stencil pass under the current alpha test would mark
    // one solid rectangle landing texel for pixel on the window, holds the
    // draws that follow to it with a scissor box (inside any box in force)
    // and answers true, the stencil untouched; EndScissor lifts the box.
    // Otherwise nothing changes and the caller marks the stencil.
    bool BeginScissor(AmberBitmap* mask);
    void EndScissor();

private:
    struct Shape
    {
        uint32_t mHandle = 0;
        bool mKnown = false;    // read back
        bool mAny = false;      // some pixel has alpha
        bool mWhole = false;    // the part to draw is the whole image
        bool mOpaque = false;   // every pixel fully opaque
        bool mSolid = false;    // the pixels with alpha fill one rectangle
        bool mOneToOne = false; // one texel per quad unit, whole units
        // That rectangle, in the image's quad units.
        float mSX0 = 0, mSY0 = 0, mSX1 = 0, mSY1 = 0;
        // The part to draw, in the image's quad units, and its texture
        // coordinates.
        float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
        float mU0 = 0, mV0 = 0, mU1 = 0, mV1 = 0;
    };
    const Shape& ShapeOf(AmberBitmap* image);

    // The scissor box of a solid mask drawn at (0, 0) under the current
    // matrices, in window pixels; false when it does not land texel for pixel.
    bool ScissorBox(AmberBitmap* mask, const Shape& shape, int box[4]) const;
    // Pushes the box, cut to the box already in force.
    static void PushScissorWithin(int box[4]);

    bool Cuts() const { return mCuts && !xDrawWholeLayers; }

    bool mCuts = true;
    std::unordered_map<const AmberBitmap*, Shape> mShapes;
    bool mScissoring = false;
};
