/*
 * Turns held controls and mouse travel into a free-flying viewpoint, and applies that viewpoint to
 * the drawing transform. Update changes the angles from the mouse first, then works out a movement
 * along those new angles and hands the offset to AttemptMove, which adds it to the view box.
 * PositionInWorld and UnpositionInWorld read the same position and angles; the second cancels the
 * first, so they belong in pairs around the drawing.
 */
#include "CoreClasses/Camera/AmberCamera3D.h"

#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"
#include "ZBoot/Platform.h"

#include <cmath>
#include <cstdio>

AmberCamera3D::AmberCamera3D()
{
    mView = ThreeDimensionReal{};
    SetPosition(-469.0f, -3232.0f, -122.0f);
}

// The position lives in the view box: centre x, centre y and the field after.
void AmberCamera3D::SetPosition(float x, float y, float z)
{
    mView.mXCenter = x;
    mView.mYCenter = y;
    mView.mReservedA = z;
}

void AmberCamera3D::Get3DPosition(float& x, float& y, float& z)
{
    x = mView.mXCenter;
    y = mView.mYCenter;
    z = mView.mReservedA;
}

// Steps by whole turns, so -271 becomes 89 and 725 becomes 5. Exactly 360 is left as it is.
void AmberCamera3D::WrapHeading(float& z)
{
    while(z < 0.0f) z += 360.0f;
    while(z > 360.0f) z -= 360.0f;
}

void AmberCamera3D::SetRotation(float x, float y, float z)
{
    mRotationX = x;
    mRotationY = y;
    mRotationZ = z;
    WrapHeading(mRotationZ);
}

void AmberCamera3D::Get3DRotation(float& x, float& y, float& z)
{
    x = mRotationX;
    y = mRotationY;
    z = mRotationZ;
}

void AmberCamera3D::PositionInWorld()
{
    gfx::Rotate(mRotationX, 1.0f, 0.0f, 0.0f);
    gfx::Rotate(mRotationY, 0.0f, 1.0f, 0.0f);
    gfx::Rotate(mRotationZ, 0.0f, 0.0f, 1.0f);
    gfx::Translate(mView.mXCenter, mView.mYCenter, mView.mReservedA);
}

void AmberCamera3D::UnpositionInWorld()
{
    // The four steps of PositionInWorld, negated and in reverse order; rotations and translations
    // do not commute, so any other order would leave a residue.
    gfx::Translate(-mView.mXCenter, -mView.mYCenter, -mView.mReservedA);
    gfx::Rotate(-mRotationZ, 0.0f, 0.0f, 1.0f);
    gfx::Rotate(-mRotationY, 0.0f, 1.0f, 0.0f);
    gfx::Rotate(-mRotationX, 1.0f, 0.0f, 0.0f);
}

void AmberCamera3D::AttemptMove(bool, float dx, float dy, float dz)
{
    if(dx == 0.0f && dy == 0.0f && dz == 0.0f) return;
    mView.mXCenter += dx;
    mView.mYCenter += dy;
    mView.mReservedA += dz;
}

void AmberCamera3D::Update()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    if(controls->IsFirstPress("ToggleNoclip")) mNoclip = !mNoclip;
    if(controls->IsFirstPress("CameraSpeedUp"))
    {
        mSpeed += 1.0f;
        if(mSpeed >= mMaxSpeed) mSpeed = mMaxSpeed;
    }
    if(controls->IsFirstPress("CameraSpeedDn"))
    {
        mSpeed -= 1.0f;
        if(mSpeed <= mMinSpeed) mSpeed = mMinSpeed;
    }
    // The noclip and speed presses above work at any time; looking and moving need the control
    // held.
    if(!controls->IsDown("CameraUnlock")) return;

    // -100 means there is no earlier reading. The first update of a new hold then gives no travel,
    // so the view does not jump by the distance the mouse covered while released.
    if(controls->IsFirstPress("CameraUnlock")) mLastMouseX3D = -100.0f;
    int mouseX = 0, mouseY = 0;
    Platform().GetMousePosition(&mouseX, &mouseY);
    float dx = 0.0f, dy = 0.0f;
    if(mLastMouseX3D != -100.0f)
    {
        dx = static_cast<float>(mouseX) - mLastMouseX3D;
        dy = static_cast<float>(mouseY) - mLastMouseY3D;
    }
    mLastMouseX3D = static_cast<float>(mouseX);
    mLastMouseY3D = static_cast<float>(mouseY);
    if(dx > 1000.0f)
    {
        fprintf(stderr, "Xmove was way too high %f.\n", dx);
        dx = 0.0f;
    }
    else if(dx < -1000.0f)
    {
        fprintf(stderr, "Xmove was way too low %f.\n", dx);
        dx = 0.0f;
    }

    mRotationZ -= mMouseSensitivity * dx;
    mRotationX -= mMouseSensitivity * dy;
    // At 90 the sine is 1 and the cosine 0, so forward travel is level; at 0 or 180 it is
    // vertical.
    if(mRotationX <= 0.0f) mRotationX = 0.0f;
    if(mRotationX >= 180.0f) mRotationX = 180.0f;

    // Degrees to radians, about pi / 180.
    const float k = 0.017453f;
    float px, py, pz;
    Get3DPosition(px, py, pz);
    float ox = px, oy = py, oz = pz;
    float s = mSpeed;
    // With heading 0, tilt 90 and speed 5, this adds about 5 to y and nearly nothing to x and z.
    if(controls->IsDown("Up"))
    {
        px += std::sin(mRotationZ * k) * std::sin(mRotationX * k) * s;
        py += std::cos(mRotationZ * k) * std::sin(mRotationX * k) * s;
        pz += std::cos(mRotationX * k) * std::cos(mRotationY * k) * s;
    }
    if(controls->IsDown("Down"))
    {
        px -= std::sin(mRotationZ * k) * std::sin(mRotationX * k) * s;
        py -= std::cos(mRotationZ * k) * std::sin(mRotationX * k) * s;
        // sin(Y + 90) equals cos(Y), so this mirrors the z step of "Up".
        pz -= std::cos(mRotationX * k) * std::sin((mRotationY + 90.0f) * k) * s;
    }
    // Sideways travel ignores the tilt and leaves z alone. At heading 0, "Left" adds the whole
    // speed to x.
    if(controls->IsDown("Left"))
    {
        px += std::sin((mRotationZ + 90.0f) * k) * s;
        py += std::cos((mRotationZ + 90.0f) * k) * s;
    }
    if(controls->IsDown("Right"))
    {
        px -= std::sin((mRotationZ + 90.0f) * k) * s;
        py -= std::cos((mRotationZ + 90.0f) * k) * s;
    }
    AttemptMove(false, px - ox, py - oy, pz - oz);
    WrapHeading(mRotationZ);
}
