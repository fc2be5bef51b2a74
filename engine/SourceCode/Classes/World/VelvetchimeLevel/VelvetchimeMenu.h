#pragma once

struct lua_State;

class VelvetchimeMenu
{
public:
    static void HookToLuaState(lua_State* L);
};
