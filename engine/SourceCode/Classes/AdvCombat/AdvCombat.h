#pragma once

struct lua_State;

class AdvCombat
{
public:
    static void HookToLuaState(lua_State* L);
};
