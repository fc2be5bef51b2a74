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
    // Adds the offset to the position; the unnamed flag is ignored.
    void AttemptMove(bool, float dx, float dy, float dz);
    float GetSpeed() const { return mSpeed; }
    bool GetNoclip() const { return mNoclip; }

private:
    static void WrapHeading(float& z);

    float mSpeed = 5.0f;
    // Update holds mSpeed between these two limits, one unit per press.
    float mMinSpeed = 2.0f;
    float mMaxSpeed = 10.0f;
    float mRotationX = 71.0f;
    float mRotationY = 0.0f;
    // Starts outside the wrapped range; WrapHeading turns it into 89, which is the same direction.
    float mRotationZ = -271.0f;
    float mMouseSensitivity = 1.0f;
    // -100 stands for no earlier reading, and mLastMouseY3D is only used when this field holds a
    // real one.
    float mLastMouseX3D = -100.0f;
    float mLastMouseY3D = 0.0f;
    bool mNoclip = true;
};
