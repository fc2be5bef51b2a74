// The globe: a checkerboard sphere that rolls under the running figure, the
// grid's spheres standing on it as images that face the viewer, the figure
// and its shadow on top, then the read-out and the result texts.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kGlobeRadius = 150.0f;
constexpr float kSphereRadius = 151.0f;
constexpr float kFigureRadius = 148.0f;

struct Point3
{
    float x, y, z;
};

// A point on the globe at a longitude, latitude (degrees) and radius.
Point3 P(float lon, float lat, float r)
{
    const float lo = lon * kPi / 180.0f;
    const float la = lat * kPi / 180.0f;
    return Point3{r * std::sin(la) * std::cos(lo), r * std::cos(la), r * std::sin(la) * std::sin(lo)};
}

Point3 Mid(const Point3& a, const Point3& b)
{
    return Point3{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
}

// Undoes the camera's rotations so that what follows faces the viewer.
void FaceViewer(float rx, float ry, float rz)
{
    gfx::Rotate(-rz, 0.0f, 0.0f, 1.0f);
    gfx::Rotate(-ry, 0.0f, 1.0f, 0.0f);
    gfx::Rotate(-rx, 1.0f, 0.0f, 0.0f);
}
}

AmberBitmap* BlueSphereLevel::ImageForValue(int value)
{
    switch(value)
    {
    case BSL_RED:
    case BSL_TOUCHED: return rImages[BSL_IMG_RED];
    case BSL_BLUE: return rImages[BSL_IMG_BLUE];
    case BSL_BUMPER: return rImages[BSL_IMG_BUMPER];
    case BSL_SPRING: return rImages[BSL_IMG_YELLOW];
    default: return nullptr;
    }
}

void BlueSphereLevel::Render()
{
    if(!mIsReady) return;
    MapManager::xHasRenderedMenus = true;
    if(mIsSelectMode)
    {
        RenderLevelSelect();
        return;
    }

    DisplayManager::CleanOrtho();
    DisplayManager::StdFrustum();
    RenderGlobe();
    DisplayManager::CleanFrustum();
    DisplayManager::StdOrtho();

    // Read-out.
    QuillmossColor::ClearMixer();
    float cx = 0, cy = 0, cz = 0, rx = 0, ry = 0, rz = 0;
    if(mCamera)
    {
        mCamera->Get3DPosition(cx, cy, cz);
        mCamera->Get3DRotation(rx, ry, rz);
    }
    rFont->DrawTextArgs(0.0f, 0.0f, 0, 1.0f, "Pos %5.2f %5.2f %5.2f", cx, cy, cz);
    rFont->DrawTextArgs(0.0f, 16.0f, 0, 1.0f, "Rot %5.2f %5.2f %5.2f", rx, ry, rz);
    rFont->DrawTextArgs(0.0f, 32.0f, 0, 1.0f, "Ply %5.2f %5.2f", mPlay.mPlayerX, mPlay.mPlayerY);
    const char* facingWord = mPlay.mFacing == 0   ? "Up"
                             : mPlay.mFacing == 2 ? "Right"
                             : mPlay.mFacing == 4 ? "Down"
                             : mPlay.mFacing == 6 ? "Left"
                                                  : nullptr;
    if(facingWord) rFont->DrawText(0.0f, 48.0f, 0, 1.0f, facingWord);
    rFont->DrawTextArgs(0.0f, 64.0f, 0, 1.0f, "Speed: %f", mPlay.mSpeed);

    // Result, sliding down from above.
    if(mPlay.mEndState >= 2)
    {
        const char* text = mPlay.mFailed ? "Defeat..." : "Victory! Well done!";
        const float x = (cxCanvasWidth - 5.0f * static_cast<float>(rFont->GetTextWidth(text))) / 2.0f;
        const float y =
            256.0f - 512.0f * (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mPlay.mEndTimer), 60.0f));
        rFont->DrawText(x, y, 0, 5.0f, text);
    }
}

void BlueSphereLevel::RenderGlobe()
{
    float cx = 0, cy = 0, cz = 0, rx = 0, ry = 0, rz = 0;
    if(mCamera)
    {
        mCamera->Get3DPosition(cx, cy, cz);
        mCamera->Get3DRotation(rx, ry, rz);
    }
    // The 3D view has its own depth, unaffected by what the canvas drew.
    gfx::ClearDepth();

    const float spin = (mPlay.mTurnFraction + mPlay.mFacingAngle) * 90.0f;
    gfx::Scale(0.05f, 0.05f, 0.05f);
    gfx::Rotate(rx, 1.0f, 0.0f, 0.0f);
    gfx::Rotate(ry, 0.0f, 1.0f, 0.0f);
    gfx::Rotate(rz, 0.0f, 0.0f, 1.0f);
    gfx::Translate(cx, cy, cz);
    gfx::Rotate(spin, 0.0f, 0.0f, 1.0f);

    // Scroll: the globe rolls along the facing by the step's progress.
    const float s = mPlay.mProgressFraction * 5.0f;
    float lonShift = 0.0f, latShift = 0.0f;
    if(mPlay.mFacing == 0) lonShift = -s;
    else if(mPlay.mFacing == 4) lonShift = s;
    else if(mPlay.mFacing == 2) latShift = s;
    else if(mPlay.mFacing == 6) latShift = -s;

    // Globe.
    gfx::SetTexturing(false);
    gfx::Begin(gfx::Primitive::Quads);
    for(int m = 0; m < 36; m++)
    {
        const float lat = 2.5f + 5.0f * static_cast<float>(m) + latShift;
        for(int k = 0; k < 72; k++)
        {
            const float lon = 2.5f + 5.0f * static_cast<float>(k) + lonShift;
            if(((mPlay.mCheckerParity + k + m) & 1) == 0) gfx::SetColour(0.376f, 0.126f, 1.0f, 1.0f);
            else gfx::SetColour(0.941f, 0.565f, 0.0f, 1.0f);
            const Point3 c = P(lon, lat, kGlobeRadius);
            const Point3 corners[4] = {
                Mid(c, P(lon - 5.0f, lat - 5.0f, kGlobeRadius)), Mid(c, P(lon + 5.0f, lat - 5.0f, kGlobeRadius)),
                Mid(c, P(lon + 5.0f, lat + 5.0f, kGlobeRadius)), Mid(c, P(lon - 5.0f, lat + 5.0f, kGlobeRadius))};
            for(const Point3& corner : corners) gfx::Vertex(corner.x, corner.y, corner.z);
        }
    }
    gfx::End();
    gfx::SetTexturing(true);

    // Spheres.
    float alpha = 1.0f, radius = kSphereRadius;
    if(mPlay.mEndState == 1)
    {
        const float q = EasingFunction::QuadraticOut(static_cast<float>(mPlay.mEndTimer), 30.0f);
        alpha = 1.0f - q;
        radius = kSphereRadius + 25.0f * q;
    }
    else if(mPlay.mEndState >= 2)
    {
        alpha = 0.0f;
        radius = kSphereRadius + 25.0f;
    }
    float baseLon = 30.0f, baseLat = 20.0f;
    if(mPlay.mFacing == 2)
    {
        baseLon = 0.0f;
        baseLat = 25.0f;
    }
    else if(mPlay.mFacing == 4)
    {
        baseLon = -25.0f;
        baseLat = 20.0f;
    }
    else if(mPlay.mFacing == 6)
    {
        baseLon = -50.0f;
        baseLat = 25.0f;
    }
    gfx::SetColour(alpha, alpha, alpha, alpha);
    for(int i = 0; i < cxBSLWindowRows; i++)
        for(int j = 0; j < cxBSLWindowCols; j++)
        {
            AmberBitmap* image = ImageForValue(mPlay.mViewWindow[i][cxBSLWindowCols - 1 - j]);
            if(!image) continue;
            const Point3 at = P(5.0f * static_cast<float>(j) + baseLon + lonShift,
                                5.0f * static_cast<float>(i) + baseLat + latShift, radius);
            gfx::PushTransform();
            gfx::Translate(at.x, at.y, at.z);
            gfx::Rotate(-spin, 0.0f, 0.0f, 1.0f);
            FaceViewer(rx, ry, rz);
            AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), -2.0f, -2.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f,
                                          0.0f);
            gfx::PopTransform();
        }

    // Figure and shadow stand still on top of the turning globe. Their
    // point lies just under the globe's surface, so they are drawn over it
    // without the depth test.
    gfx::Rotate(-spin, 0.0f, 0.0f, 1.0f);
    gfx::SetDepthTest(false);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    AmberBitmap* shadow = rImages[BSL_IMG_SHADOW];
    {
        const Point3 at = P(88.0f, 93.0f, kFigureRadius);
        gfx::PushTransform();
        gfx::Translate(at.x, at.y, at.z);
        FaceViewer(rx, ry, rz);
        gfx::Scale(0.3f, 0.3f, 0.3f);
        gfx::Translate(-0.5f * static_cast<float>(shadow->GetWidth()) + 4.8f,
                       -0.5f * static_cast<float>(shadow->GetHeight()) + 7.0f, -0.7f);
        shadow->RenderAt();
        gfx::PopTransform();
    }
    {
        float lift = 0.0f;
        if(mPlay.mJumpRemaining > 0 && mPlay.mJumpTotal > 0)
        {
            const float arc =
                std::sin(kPi * static_cast<float>(mPlay.mJumpRemaining) / static_cast<float>(mPlay.mJumpTotal));
            lift = arc * (mPlay.mJumpTotal == 120 ? 5.0f : 25.0f);
        }
        const int frame = (mPlay.mRunTicks / 12) % 4;
        AmberBitmap* first = rImages[BSL_IMG_RUN0];
        AmberBitmap* image = rImages[BSL_IMG_RUN0 + (frame < 0 ? 0 : frame)];
        const Point3 at = P(88.0f, 93.0f, kFigureRadius + lift);
        gfx::PushTransform();
        gfx::Translate(at.x, at.y, at.z);
        FaceViewer(rx, ry, rz);
        gfx::Scale(0.3f, 0.3f, 0.3f);
        gfx::Translate(-0.5f * static_cast<float>(first->GetWidth()) - 1.5f,
                       -0.5f * static_cast<float>(first->GetHeight()) + 1.0f + ((frame & 1) ? 0.5f : 0.0f), -0.7f);
        image->RenderAt();
        gfx::PopTransform();
    }
    QuillmossColor::ClearMixer();
}
