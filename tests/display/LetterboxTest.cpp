// The rule that fits the 1366x768 canvas into a window, and the matrix
// helpers behind point projection. No window needed.
#include "Global/Global.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LetterboxCase
{
    int width, height;
    bool forceDirect;
    int offsetX, offsetY, viewW, viewH;
    int globalViewW, globalViewH;
};

void SetWindow(int w, int h)
{
    Global::ZeroForTests();
    Global* g = Global::Shared();
    g->mCanvasWidth = 1366;
    g->mCanvasHeight = 768;
    g->mWindowWidth = w;
    g->mWindowHeight = h;
}
}

TEST(Letterbox, FitsTheCanvasIntoEveryWindow)
{
    const std::vector<LetterboxCase> cases = {
        {1366, 768, true, 0, 0, 1366, 768, 1366, 768},       // whole-number branch, factor 1
        {1366, 768, false, 0, 0, 1366, 768, 1366, 768},      // aspect fit, the same ratio
        {1920, 1080, false, 0, 0, 1920, 1080, 1920, 1080},   // taller branch, offset truncates to 0
        {1280, 1024, true, 0, 152, 1280, 720, 1280, 720},    // smaller than the canvas: aspect fit
        {2800, 1600, true, 34, 32, 2732, 1536, 2800, 1600},  // factor 2; global keeps the window
        {2732, 1536, true, 683, 384, 1366, 768, 2732, 1536}, // exactly twice: keeps factor 1, centred
        {1600, 900, false, 0, 0, 1600, 900, 1600, 900},
        {2000, 768, false, 317, 0, 1366, 768, 1366, 768}, // wider: pillarbox
    };
    for(const LetterboxCase& c : cases)
    {
        SetWindow(c.width, c.height);
        DisplayManager::xForceDirectAspectRatios = c.forceDirect;
        DisplayManager::LetterboxOffsets();
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.forceDirect ? " direct" : ""));
        EXPECT_EQ(DisplayManager::xHorizontalOffset, c.offsetX);
        EXPECT_EQ(DisplayManager::xVerticalOffset, c.offsetY);
        EXPECT_EQ(DisplayManager::xViewportW, c.viewW);
        EXPECT_EQ(DisplayManager::xViewportH, c.viewH);
        EXPECT_EQ(Global::Shared()->mViewportWidth, c.globalViewW);
        EXPECT_EQ(Global::Shared()->mViewportHeight, c.globalViewH);
    }
    DisplayManager::xForceDirectAspectRatios = false;
}

TEST(Letterbox, ZeroSizesLeaveTheOffsetsAlone)
{
    SetWindow(1920, 1080);
    DisplayManager::LetterboxOffsets();
    int before = DisplayManager::xViewportW;
    SetWindow(0, 0);
    DisplayManager::LetterboxOffsets();
    EXPECT_EQ(DisplayManager::xViewportW, before);
    Global::Shared()->mCanvasWidth = 0;
    Global::Shared()->mWindowWidth = 640;
    DisplayManager::LetterboxOffsets();
    EXPECT_EQ(DisplayManager::xViewportW, before);
    EXPECT_EQ(Global::Shared()->mViewportWidth, 640);
}

TEST(Letterbox, MouseCoordinatesMapIntoTheCanvas)
{
    SetWindow(2000, 768);
    DisplayManager::LetterboxOffsets();
    float x = 317.0f, y = 0.0f;
    DisplayManager::NormalizeMouse(x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
    x = 317.0f + 1366.0f;
    y = 768.0f;
    DisplayManager::NormalizeMouse(x, y);
    EXPECT_FLOAT_EQ(x, 1366.0f);
    EXPECT_FLOAT_EQ(y, 768.0f);
}

TEST(ProjectionMath, InverseProjectAndUnproject)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A translation and scale; its inverse times itself is the identity.
    const float m[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 0, 5, -3, 2, 1};
    float inverse[16], product[16];
    ASSERT_EQ(glhInvertMatrixf2(m, inverse), 1);
    MultiplyMatrices4by4OpenGL_FLOAT(product, m, inverse);
    for(int i = 0; i < 16; i++) EXPECT_NEAR(product[i], identity[i], 1e-6) << i;

    // A matrix that needs row pivoting (zero on the first diagonal).
    const float swap[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(glhInvertMatrixf2(swap, inverse), 1);
    MultiplyMatrices4by4OpenGL_FLOAT(product, swap, inverse);
    for(int i = 0; i < 16; i++) EXPECT_NEAR(product[i], identity[i], 1e-6) << i;

    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(glhInvertMatrixf2(singular, inverse), 0);
    float untouched[3] = {7, 7, 7};
    const int viewport[4] = {0, 0, 1366, 768};
    EXPECT_EQ(glhUnProjectf(10, 10, 0.5f, identity, singular, viewport, untouched), 0);
    EXPECT_EQ(untouched[0], 7.0f);

    // A perspective projection round-trips a point through the window.
    const float n = 0.1f, f = 100.0f;
    const float perspective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    float window[3], back[3];
    ASSERT_EQ(glhProjectf(0.5f, -0.25f, -2.0f, identity, perspective, viewport, window), 1);
    ASSERT_EQ(glhUnProjectf(window[0], window[1], window[2], identity, perspective, viewport, back), 1);
    EXPECT_NEAR(back[0], 0.5f, 1e-3);
    EXPECT_NEAR(back[1], -0.25f, 1e-3);
    EXPECT_NEAR(back[2], -2.0f, 1e-3);
    // A point in the eye plane (w of 0) cannot be projected.
    EXPECT_EQ(glhProjectf(1, 1, 0, identity, perspective, viewport, window), 0);
    DisplayManager::Project(1, 2, 3, nullptr);
    DisplayManager::Unproject(1, 2, 3, nullptr);
}
