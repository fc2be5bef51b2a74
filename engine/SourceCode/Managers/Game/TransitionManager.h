// Screen transitions between levels.
#pragma once

struct lua_State;

class TransitionManager
{
public:
    static TransitionManager* Fetch();
    void Update() {}
    void Render() {}
    bool IsTransitioning() const { return false; }

    static void HookToLuaState(lua_State* L);
};
