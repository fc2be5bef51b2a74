#pragma once

struct lua_State;

class WorldContainer
{
public:
    static void HookToLuaState(lua_State* L);
};
