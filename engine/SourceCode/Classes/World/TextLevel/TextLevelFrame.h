// A frame stretched from an image cut in nine: the corners kept at `edge`
// canvas pixels, the edges stretched along one direction, the middle along
// both. The image is cut at the texture fractions lo and hi both ways.
#pragma once

class AmberBitmap;

void DrawNinePartFrame(AmberBitmap* image, float left, float top, float right, float bottom, float edge, float lo,
                       float hi);
