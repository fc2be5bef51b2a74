// Small drawing helpers of the word-card battle's screen.
#pragma once

class AmberBitmap;

namespace wordcombatdraw
{
// Draws the image stretched over the rectangle, taking the part of its
// texture between the fractions u0..u1 across and v0..v1 down (0 to 1 each).
void DrawStretched(AmberBitmap* image, float left, float top, float right, float bottom, float u0 = 0.0f,
                   float u1 = 1.0f, float v0 = 0.0f, float v1 = 1.0f);

// Draws the image with its centre at (x, y).
void DrawCentred(AmberBitmap* image, float x, float y);

// An untextured pie in the current mixer colour: the angles 0 to
// fraction x 2 pi around (x, y), in steps of 0.052359 radians.
void DrawPie(float x, float y, float radius, float fraction);
}
