#pragma once

struct lua_State;

class RootEffect
{
public:
    static void HookToLuaState(lua_State* L);
};
