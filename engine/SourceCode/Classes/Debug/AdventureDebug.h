#pragma once

struct lua_State;

class AdventureDebug
{
public:
    static void HookToLuaState(lua_State* L);
};
