#pragma once

struct lua_State;

class AdvCombatJob
{
public:
    static void HookToLuaState(lua_State* L);
};
