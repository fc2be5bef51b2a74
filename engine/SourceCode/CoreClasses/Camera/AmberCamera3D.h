// The first-person camera: a position and three angles, with a free-fly
// mode while the "CameraUnlock" control is held.
#pragma once

#include "CoreClasses/Camera/AmberCamera2D.h"

class AmberCamera3D : public AmberCamera2D
{
public:
    AmberCamera3D();
    bool Is2DCamera() override { return false; }
    bool Is3DCamera() override { return true; }
    void PositionInWorld() override;
    void UnpositionInWorld() override;
    void Update() override;
    virtual void Get3DPosition(float& x, float& y, float& z);
    virtual void Get3DRotation(float& x, float& y, float& z);

    void SetPosition(float x, float y, float z);
    void SetRotation(float x, float y, float z);
    void AttemptMove(bool, float dx, float dy, float dz);
    float GetSpeed() const { return mSpeed; }
    bool GetNoclip() const { return mNoclip; }

private:
    static void WrapHeading(float& z);

    float mSpeed = 5.0f;
    float mMinSpeed, mMaxSpeed;
    float mRotationX, mRotationY, mRotationZ;
    float mMouseSensitivity = 1.0f;
    float mLastMouseX3D, mLastMouseY3D;
    bool mNoclip = true;
};
