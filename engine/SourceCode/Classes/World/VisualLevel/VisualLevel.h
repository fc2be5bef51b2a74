// The first-person room level.
#pragma once

struct lua_State;

class VisualLevel
{
public:
    // The active level when it is a 3D visual level, else null.
    static VisualLevel* Fetch();
    void UpdateVisiblityTimers() {}
    // True while the first-person view moves or turns.
    bool IsMoving() { return false; }
    // Recomputes the interface rectangles after a window size change.
    void SetUIConstants() {}

    // Interface switches, set through the options manager.
    static bool xUseAlternateUI;
    static bool xAllowDamageOverlay;

    static void HookToLuaState(lua_State* L);
};
