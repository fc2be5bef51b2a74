#include "Classes/Events/CameraEvent.h"

#include <cmath>
#include <cstdio>

CameraEvent::CameraEvent()
{
    mType = kTypeCameraEvent;
}

bool CameraEvent::IsOfType(int type) { return type == kTypeRootEvent || type == kTypeCameraEvent; }

bool CameraEvent::IsComplete()
{
    if(mFocusMode == FOCUS_NONE) return true;
    return mIsComplete;
}

// The camera lives on the adventure level; there is none to move, so the event
// is done on its first update.
void CameraEvent::Update() { mIsComplete = true; }

void CameraEvent::SetMaxMoveSpeed(float speed) { mMaxMoveSpeed = speed < 1.0f ? 1.0f : speed; }

void CameraEvent::SetFocusActorByID(uint32_t id)
{
    mFocusMode = FOCUS_ACTOR;
    mFocusActorID = id;
}

// No entity is a tile-map actor, so every name is unknown: focus stays off.
void CameraEvent::SetFocusActorByName(const char* name)
{
    fprintf(stderr, "CameraEvent:SetFocusActorByName - Error, unable to locate TilemapActor %s.\n",
            name ? name : "NULL");
}

void CameraEvent::SetFocusPosition(float x, float y)
{
    mFocusMode = FOCUS_POSITION;
    mFocusX = x;
    mFocusY = y;
}

bool CameraEvent::MoveCameraTowards(TwoDimensionReal& camera, const TwoDimensionReal& target) const
{
    float dx = target.mLft - camera.mLft;
    float dy = target.mTop - camera.mTop;
    float distance = std::sqrt(dx * dx + dy * dy);
    if(mMaxMoveSpeed >= distance)
    {
        camera = target;
        return true;
    }
    float angle = std::atan2(dy, dx);
    float stepX = std::cos(angle) * mMaxMoveSpeed;
    float stepY = std::sin(angle) * mMaxMoveSpeed;
    camera.mLft += stepX;
    camera.mRgt += stepX;
    camera.mXCenter += stepX;
    camera.mTop += stepY;
    camera.mBot += stepY;
    camera.mYCenter += stepY;
    return false;
}
