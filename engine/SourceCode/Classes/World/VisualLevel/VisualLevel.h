// The first-person room level.
#pragma once

struct lua_State;

class VisualLevel
{
public:
    // The active level when it is a 3D visual level, else null.
    static VisualLevel* Fetch();
    void UpdateVisiblityTimers() {}
    // Recomputes the interface rectangles after a window size change.
    void SetUIConstants() {}

    static void HookToLuaState(lua_State* L);
};
