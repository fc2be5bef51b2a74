/*
 * Draws into the window's back buffer, reads it into a Frame and measures the result in canvas
 * units, 1366 by 768 with y down. The Draw functions set GL state, run the caller's draw and end
 * in ReadBackBuffer; the Frame then goes to the measuring functions or to a PNG. Canvas points are
 * mapped through DisplayManager's current letterbox, so it must be the same when measuring as when
 * drawing. DrawnCanvases reads no pixels and adds up primitive areas instead. Drawing and reading
 * need a current GL context.
 */
#include "FrameCapture.h"

#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#if QUILL_FRAME_PNG
#include <stb_image_write.h>
#endif

namespace quilltest
{
const uint8_t* Frame::AtCanvas(float x, float y) const
{
    int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
    // Rows count up from the bottom, so y is flipped: in a viewport 768 high without an offset, y
    // = 768 is row 0 and y = 0 is row 768, which the clamp brings to 767. Points outside the
    // window read its nearest edge pixel. The frame must not be empty.
    int row = DisplayManager::xVerticalOffset + static_cast<int>((768.0f - y) * DisplayManager::xViewportH / 768.0f);
    wx = std::clamp(wx, 0, w - 1);
    row = std::clamp(row, 0, h - 1);
    return At(wx, row);
}

bool WriteFramePng(const Frame& frame, const std::string& path)
{
#if QUILL_FRAME_PNG
    if(frame.px.empty()) return false;
    // Frame-buffer rows count from the bottom; PNG rows from the top.
    const size_t stride = static_cast<size_t>(frame.w) * 4;
    std::vector<uint8_t> flipped(frame.px.size());
    for(int y = 0; y < frame.h; y++)
        std::copy_n(&frame.px[static_cast<size_t>(frame.h - 1 - y) * stride], stride, &flipped[y * stride]);
    if(!stbi_write_png(path.c_str(), frame.w, frame.h, 4, flipped.data(), static_cast<int>(stride))) return false;
    printf("Captured frame written to %s\n", path.c_str());
    return true;
#else
    (void)frame;
    (void)path;
    return false;
#endif
}

void WriteFrameIfFailed(const Frame& frame, const std::string& folder, const std::string& prefix)
{
    if(!::testing::Test::HasFailure()) return;
    // Null when no test is running; the file name then ends in "frame".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    WriteFramePng(frame, folder + "/" + prefix + "-" + (test ? test->name() : "frame") + ".png");
}

Frame ReadBackBuffer()
{
    glFinish();
    Frame f;
    f.w = Global::Shared()->mWindowWidth;
    f.h = Global::Shared()->mWindowHeight;
    f.px.assign(static_cast<size_t>(f.w) * f.h * 4, 0);
    // Read before any buffer swap, after which the back buffer's contents are undefined.
    glReadBuffer(GL_BACK);
    // Rows must come without padding, since Frame::At computes its index from the width alone.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.w, f.h, GL_RGBA, GL_UNSIGNED_BYTE, f.px.data());
    return f;
}

Frame DrawInWindowPixels(const std::function<void()>& draw)
{
    const int w = Global::Shared()->mWindowWidth;
    const int h = Global::Shared()->mWindowHeight;
    glViewport(0, 0, w, h);
    glDrawBuffer(GL_BACK);
    glDisable(GL_STENCIL_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is h and top is 0, which turns y downwards. These matrices are loaded without a push
    // and stay after the call.
    glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    QuillmossColor::SetMixer(1, 1, 1, 1);
    draw();
    return ReadBackBuffer();
}

Frame DrawInFrustum(const std::function<void()>& eye, const std::function<void()>& draw, bool depth)
{
    const int w = Global::Shared()->mWindowWidth;
    const int h = Global::Shared()->mWindowHeight;
    glViewport(0, 0, w, h);
    glDrawBuffer(GL_BACK);
    glDisable(GL_STENCIL_TEST);
    if(depth)
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // glClear leaves the depth buffer alone while depth writes are masked, so the mask is
        // opened before the clear below.
        glDepthMask(GL_TRUE);
    }
    else glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    // Half the height equals the near distance, 1, so at a distance of 10 the view reaches 10
    // units up and down, and 10 times the aspect to each side.
    glFrustum(-aspect, aspect, -1.0, 1.0, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    eye();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    draw();
    // Each stack is popped in its own matrix mode, so the caller's draw must balance its own
    // pushes. Modelview is left as the current mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDisable(GL_DEPTH_TEST);
    return ReadBackBuffer();
}

Frame DrawOnCanvas(const std::function<void()>& draw, bool blend)
{
    DisplayManager::LetterboxOffsets();
    DisplayManager::StdOrtho();
    glDrawBuffer(GL_BACK);
    glDisable(GL_STENCIL_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    // Without blend the blending state is left as it stands, not switched off.
    if(blend)
    {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    QuillmossColor::ClearMixer();
    draw();
    DisplayManager::CleanOrtho();
    return ReadBackBuffer();
}

Covered CanvasExtent(const Frame& frame, float left, float top, float right, float bottom,
                     const std::function<bool(int red, int green, int blue)>& lit)
{
    // The bounds start inside out, so the first lit point sets all four.
    Covered c{false, 1e9f, 1e9f, -1e9f, -1e9f};
    if(frame.px.empty() || DisplayManager::xViewportW <= 0) return Covered{};
    // The width of one window pixel in canvas units, used for both axes: 2 for a viewport 683
    // wide. A single lit point at x = 10 then gives a box from 10 to 12.
    const float step = 1366.0f / DisplayManager::xViewportW;
    for(float y = top; y < bottom; y += step)
        for(float x = left; x < right; x += step)
        {
            const uint8_t* p = frame.AtCanvas(x, y);
            if(!lit(p[0], p[1], p[2])) continue;
            c.any = true;
            c.left = std::min(c.left, x);
            c.top = std::min(c.top, y);
            c.right = std::max(c.right, x + step);
            c.bottom = std::max(c.bottom, y + step);
        }
    return c.any ? c : Covered{};
}

int CountLightPixels(const Frame& frame, float left, float top, float right, float bottom, int above)
{
    int light = 0;
    // Samples one point per canvas unit whatever the window's size, so a 10 by 10 rectangle counts
    // at most 100, and a small window's pixel may be counted more than once.
    for(float y = top; y < bottom; y += 1.0f)
        for(float x = left; x < right; x += 1.0f)
        {
            const uint8_t* p = frame.AtCanvas(x, y);
            if(p[0] > above && p[1] > above && p[2] > above) light++;
        }
    return light;
}

Covered CanvasCoverage(const Frame& frame, int channel, float minimumY)
{
    const float sx = 1366.0f / DisplayManager::xViewportW;
    const float sy = 768.0f / DisplayManager::xViewportH;
    int minx = frame.w, maxx = -1, miny = frame.h, maxy = -1;
    for(int row = 0; row < frame.h; row++)
    {
        // The canvas y of the row's centre: with a scale of 1 and no offset, row 0 is at 767.5.
        const float canvasY = 768.0f - (row + 0.5f - DisplayManager::xVerticalOffset) * sy;
        if(canvasY < minimumY) continue;
        for(int x = 0; x < frame.w; x++)
            if(frame.At(x, row)[channel] > 100)
            {
                minx = std::min(minx, x);
                maxx = std::max(maxx, x);
                miny = std::min(miny, row);
                maxy = std::max(maxy, row);
            }
    }
    Covered c;
    // maxx is still -1 when no pixel passed, so the empty box is returned.
    if(maxx < 0) return c;
    c.any = true;
    c.left = (minx - DisplayManager::xHorizontalOffset) * sx;
    c.right = (maxx + 1 - DisplayManager::xHorizontalOffset) * sx;
    // Rows rise as canvas y falls, so the lowest row gives the bottom edge and the far side of the
    // highest row the top. At scale 1 without an offset, rows 100 to 199 give bottom 668 and top
    // 568.
    c.bottom = 768.0f - (miny - DisplayManager::xVerticalOffset) * sy;
    c.top = 768.0f - (maxy + 1 - DisplayManager::xVerticalOffset) * sy;
    return c;
}

namespace
{
// The area of a feedback buffer's primitives (GL_2D), in window pixels.
double FeedbackArea(const std::vector<GLfloat>& buffer, int used)
{
    double area = 0.0;
    // Read once, after the draw, so all lines and points are counted with the width and size
    // current then.
    GLfloat width = 1.0f, size = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    for(int i = 0; i < used;)
    {
        // A token is followed by vertices of two values each; a polygon puts its vertex count
        // first. Bitmap and pixel tokens carry one vertex and add no area. An unknown token ends
        // the walk, as its length is not known.
        const int token = static_cast<int>(buffer[i++]);
        if(token == GL_POLYGON_TOKEN)
        {
            const int n = i < used ? static_cast<int>(buffer[i++]) : -1;
            if(n < 0 || i + 2 * n > used) break;
            // Shoelace sum, twice the signed area, with the modulo closing the outline. The square
            // (0,0), (2,0), (2,2), (0,2) sums to 8, so its area is 4; fabs makes the winding
            // irrelevant.
            double twice = 0.0;
            for(int k = 0; k < n; k++)
            {
                const int a = i + 2 * k, b = i + 2 * ((k + 1) % n);
                twice +=
                    static_cast<double>(buffer[a]) * buffer[b + 1] - static_cast<double>(buffer[b]) * buffer[a + 1];
            }
            area += std::fabs(twice) / 2.0;
            i += 2 * n;
        }
        else if(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        {
            if(i + 4 > used) break;
            area += std::hypot(buffer[i + 2] - buffer[i], buffer[i + 3] - buffer[i + 1]) * width;
            i += 4;
        }
        else if(token == GL_POINT_TOKEN)
        {
            area += static_cast<double>(size) * size;
            i += 2;
        }
        else if(token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN || token == GL_COPY_PIXEL_TOKEN) i += 2;
        else if(token == GL_PASS_THROUGH_TOKEN) i += 1;
        else break;
    }
    return area;
}
}

double DrawnCanvases(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(1 << 20);
    // The draw runs again on each attempt, so it must be repeatable. The buffer grows fourfold
    // each time, from about one million values to 67 million on the fourth.
    for(int attempt = 0; attempt < 4; attempt++)
    {
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        // Leaving feedback mode returns the number of values written, or a negative number when
        // the buffer overflowed.
        const GLint used = glRenderMode(GL_RENDER);
        if(used >= 0)
        {
            DisplayManager::LetterboxOffsets();
            const double canvas = static_cast<double>(DisplayManager::xViewportW) * DisplayManager::xViewportH;
            // Overlaps count each time: two polygons that each fill the canvas give 2.0.
            return canvas > 0.0 ? FeedbackArea(buffer, used) / canvas : -1.0;
        }
        buffer.resize(buffer.size() * 4);
    }
    return -1.0;
}
}
