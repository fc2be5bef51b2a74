// The adventure mode's party battle, owned by the map manager.
#pragma once

#include "Classes/Root/RootObject.h"

struct lua_State;

class AdvCombat : public RootObject
{
public:
    AdvCombat() { Initialize(); }
    void Initialize() { mType = 51; }
    // The map manager's combat, made on first use.
    static AdvCombat* Fetch();
    void Update() {}
    void Render() {}
    bool IsStoppingWorldUpdate() { return false; }
    bool IsActive() { return false; }

    static void HookToLuaState(lua_State* L);
};
