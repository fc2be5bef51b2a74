#pragma once

struct lua_State;

class RootEntity
{
public:
    static void HookToLuaState(lua_State* L);
};
