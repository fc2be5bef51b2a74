// An event that moves the adventure-level camera to an actor or a point.
#pragma once

#include "Classes/Events/RootEvent.h"
#include "Macros/Geometry.h"

#include <cstdint>

class CameraEvent : public RootEvent
{
public:
    enum
    {
        FOCUS_NONE = 0,
        FOCUS_ACTOR = 1,
        FOCUS_POSITION = 2,
    };

    CameraEvent();
    bool IsOfType(int type) override;
    bool IsComplete() override;
    void Update() override;

    int GetFocusMode() const { return mFocusMode; }
    float GetMaxMoveSpeed() const { return mMaxMoveSpeed; }
    uint32_t GetFocusActorID() const { return mFocusActorID; }
    float GetFocusX() const { return mFocusX; }
    float GetFocusY() const { return mFocusY; }
    // Never below 1.0.
    void SetMaxMoveSpeed(float speed);
    void SetFocusActorByID(uint32_t id);
    void SetFocusActorByName(const char* name);
    void SetFocusPosition(float x, float y);

    // Moves the rectangle (edges and centre) towards the target's top-left
    // corner by at most the maximum speed; reaching it snaps the rectangle to
    // the target and answers true.
    bool MoveCameraTowards(TwoDimensionReal& camera, const TwoDimensionReal& target) const;

    static void HookToLuaState(lua_State* L);

private:
    bool mIsComplete = false;
    int mFocusMode = FOCUS_NONE;
    float mMaxMoveSpeed = 5.0f;
    uint32_t mFocusActorID = 0;
    float mFocusX = 0.0f;
    float mFocusY = 0.0f;
};
