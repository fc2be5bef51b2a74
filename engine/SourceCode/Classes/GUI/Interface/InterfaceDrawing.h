// Stateless interface drawing routines of the menus and combat screens.
// Positions are canvas pixels; every routine draws immediate-mode quads
// with the image bound.
#pragma once

class AmberBitmap;

// A nine-slice frame whose corners are `corner` pixels, centre included.
void RenderExpandableHighlight(float left, float top, float right, float bottom, float corner, AmberBitmap* image);
// A scrollbar thumb over a track, covering first..last of total, with end caps.
void RenderScrollbarFront(float x, float trackTop, float trackBottom, float first, float last, float total,
                          float capSize, AmberBitmap* image);
// The top-left part of an image: x fraction of its width, y fraction of its height.
void RenderPercent(float xFraction, float yFraction, AmberBitmap* image);
