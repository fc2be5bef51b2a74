#pragma once

struct lua_State;

class RootEvent
{
public:
    static void HookToLuaState(lua_State* L);
};
