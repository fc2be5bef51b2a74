#pragma once

struct lua_State;

class AdvCombatEntity
{
public:
    static void HookToLuaState(lua_State* L);
};
