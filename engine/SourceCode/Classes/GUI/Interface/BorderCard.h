// The border card that the first-person level, the room level and several
// menus draw their panels with: a nine-slice frame cut from 8-pixel slices
// of a card-border image, with a flat coloured centre; the text button built
// on it; and the largest text scale that fits a width. Positions are canvas
// pixels.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

class AmberBitmap;
class AmberFont;

// Piece flags of a border card.
enum : unsigned short
{
    CARD_TOP_LEFT = 0x001,
    CARD_TOP = 0x002,
    CARD_TOP_RIGHT = 0x004,
    CARD_LEFT = 0x008,
    CARD_CENTRE = 0x010,
    CARD_RIGHT = 0x020,
    CARD_BOTTOM_LEFT = 0x040,
    CARD_BOTTOM = 0x080,
    CARD_BOTTOM_RIGHT = 0x100,
    CARD_ALL = 0x1FF,
    CARD_FRAME = 0x1EF,
};

struct BorderCard
{
    // Texture rectangles of the nine 8-pixel slices (top-left, top, top-right,
    // left, centre, right, bottom-left, bottom, bottom-right), built from the
    // first card image drawn while the top-left entry's width is 0: every
    // card image must have the same size and place in its atlas.
    static TwoDimensionReal mBorderSizes[9];
    static void ClearBorderSizes();
    static void BuildBorderSizes(AmberBitmap* image);
    // Text colour of RenderTextButton.
    static QuillmossColor xTextColor;

    static void RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                     unsigned short pieces, QuillmossColor centre);
    // With the centre black at alpha 0.85.
    static void RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                     unsigned short pieces);
    static void RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces);
    static void RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces,
                                     QuillmossColor centre);

    // The frame without its centre over the box, and the text inset from its
    // top-left corner when a font and a text are given.
    static void RenderTextButton(AmberBitmap* image, AmberFont* font, TwoDimensionReal box, float inset,
                                 const char* text);
    // The largest scale, at most 1, at which the text fits the width.
    static float ResolveLargestScale(AmberFont* font, float width, const char* text);
};
