/*
 * Draws an image as nine textured quads, pairing four canvas positions with four texture fractions
 * on each axis; a null image draws nothing.
 */
#include "Classes/World/TextLevel/TextLevelFrame.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"


void DrawNinePartFrame(AmberBitmap* image, float left, float top, float right, float bottom, float edge, float lo,
                       float hi)
{
    if(!image) return;
    // With left 0, right 100 and edge 10 the cuts fall at 0, 10, 90 and 100.
    const float xs[4] = {left, left + edge, right - edge, right};
    const float ys[4] = {top, top + edge, bottom - edge, bottom};
    const float uv[4] = {0.0f, lo, hi, 1.0f};
    for(int row = 0; row < 3; row++)
        for(int col = 0; col < 3; col++)
            AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), xs[col], ys[row], xs[col + 1], ys[row + 1],
                                          uv[col], uv[row], uv[col + 1], uv[row + 1]);
}
