#pragma once

struct lua_State;

// The adventure menu is not part of this build yet: it never shows, blocks or
// draws.
class AdventureMenu
{
public:
    void Update() {}
    void Render() {}
    void Show() {}
    bool NeedsToBlockControls() { return false; }
    bool NeedsToRender() { return false; }
    bool StartedHidingThisTick() { return false; }
    void ExecuteRest() {}
    void SetToSaveMode() {}
    void SetBenchMode(bool flag) { (void)flag; }
    // Script run once the campfire rest has resolved; none.
    static inline char* xRestResolveScript = nullptr;

    static void HookToLuaState(lua_State* L);
};
