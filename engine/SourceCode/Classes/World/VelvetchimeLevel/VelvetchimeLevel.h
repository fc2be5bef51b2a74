#pragma once

struct lua_State;

class VelvetchimeLevel
{
public:
    static void HookToLuaState(lua_State* L);
};
