#pragma once

struct lua_State;

class Actor
{
public:
    static void HookToLuaState(lua_State* L);
};
