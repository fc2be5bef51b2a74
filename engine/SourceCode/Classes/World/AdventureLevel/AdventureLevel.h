#pragma once

struct lua_State;

class AdventureLevel
{
public:
    static void HookToLuaState(lua_State* L);
};
