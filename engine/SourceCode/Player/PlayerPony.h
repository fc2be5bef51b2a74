// The classic-mode player object owned by the entity manager.
#pragma once

#include "Classes/Root/RootEntity.h"

struct lua_State;

class PlayerPony : public RootEntity
{
public:
    PlayerPony();
    static PlayerPony* Fetch();
    void Construct() {}
    // On the player's turn in a room level, a first press of a movement key
    // becomes the player's actor's instruction.
    void Update() override;
    // On "Full Game Reset" forgets its context commands; on any reset clears
    // its control locks and the two remembered click points.
    void Reset(const char* name);
    // The point the 2D camera should move to; leaves both values as given.
    void HandleCamera(float&, float&) {}
    float GetLastClickX() const { return mLastClick.mX; }
    float GetLastClickY() const { return mLastClick.mY; }

    static void HookToLuaState(lua_State* L);

private:
    // Off the canvas until a click is remembered.
    struct ClickPoint
    {
        float mX = -100.0f;
        float mY = -100.0f;
    };
    ClickPoint mLastClick;
};
