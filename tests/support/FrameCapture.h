// Drawing into the back buffer of the harness's window and reading it back,
// for the display tests that check what a draw covered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quilltest
{
// The back buffer as RGBA rows, row 0 at the bottom (as OpenGL reads it).
struct Frame
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> px;
    const uint8_t* At(int x, int row) const { return &px[(static_cast<size_t>(row) * w + x) * 4]; }
    // The pixel at a window point counted from the top, as the canvas counts.
    const uint8_t* AtTop(int x, int y) const { return At(x, h - 1 - y); }
    // The pixel under a canvas point, through the current letterbox.
    const uint8_t* AtCanvas(float x, float y) const;
};

// Pixels of a canvas rectangle whose three channels are all above `above`.
int CountLightPixels(const Frame& frame, float left, float top, float right, float bottom, int above = 180);

// Writes the frame as a PNG (top row first) and prints its path; false when
// it could not be written or the build has no PNG encoder.
bool WriteFramePng(const Frame& frame, const std::string& path);

// For a display test's TearDown: when the running test has failed, writes
// the frame as "<folder>/<prefix>-<test name>.png".
void WriteFrameIfFailed(const Frame& frame, const std::string& folder, const std::string& prefix);

// Reads the whole back buffer.
Frame ReadBackBuffer();

// Clears to black and draws with one window pixel per canvas unit, y down,
// blending on and the colour mixer white, then reads the frame back.
Frame DrawInWindowPixels(const std::function<void()>& draw);

// Clears to black and draws in perspective: a frustum 90 degrees high with
// the window's aspect, near plane 1, the eye placed by `eye` on an identity
// view, blending off, textures on and the colour white; with depth, the
// depth test on. Both matrices are put back before the frame is read.
Frame DrawInFrustum(const std::function<void()>& eye, const std::function<void()>& draw, bool depth = false);

// Clears to black and draws between the engine's own StdOrtho and CleanOrtho
// (the letterboxed 1366x768 canvas), textures on and the mixer cleared, then
// reads the frame back. With blend, alpha blending is switched on first.
Frame DrawOnCanvas(const std::function<void()>& draw, bool blend = true);

// What a draw covered, in canvas units; empty when nothing was lit.
struct Covered
{
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The box, in canvas units, of the points of a canvas region whose colour
// passes the test (red, green, blue); empty when none does.
Covered CanvasExtent(const Frame& frame, float left, float top, float right, float bottom,
                     const std::function<bool(int red, int green, int blue)>& lit);
// The box of the pixels whose channel (0 red, 1 green, 2 blue) is above
// 100, mapped back to the canvas through the letterbox; pixels whose canvas
// y lies above minimumY are passed over.
Covered CanvasCoverage(const Frame& frame, int channel = 0, float minimumY = -1.0e9f);

// The area of everything a draw puts down (every polygon, line and point,
// textured or not, stencil passes with colour writes off included) over the
// canvas's area, in window pixels: the draw runs in GL's feedback mode, which
// hands back each primitive in window coordinates after transformation and
// clipping instead of rasterising it. Negative when the feedback could not
// hold the draw.
double DrawnCanvases(const std::function<void()>& draw);
}
