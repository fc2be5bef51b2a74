#pragma once

struct lua_State;

class AdvCombatEffect
{
public:
    static void HookToLuaState(lua_State* L);
};
