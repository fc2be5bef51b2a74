#pragma once

struct lua_State;

// The developer menu is not part of this build yet: it never shows or draws.
class AdventureDebug
{
public:
    bool IsVisible() { return false; }
    void Show() {}
    void Update() {}
    void Render() {}
    void RenderOverlay() {}

    // Camouflage: field enemies cannot see the player.
    static inline bool xCamouflageMode = false;

    static void HookToLuaState(lua_State* L);
};
