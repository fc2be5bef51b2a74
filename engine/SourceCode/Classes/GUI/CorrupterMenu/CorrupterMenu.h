#pragma once

struct lua_State;

class CorrupterMenu
{
public:
    static void HookToLuaState(lua_State* L);
};
