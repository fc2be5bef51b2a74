#pragma once

struct lua_State;

class AdventureItem
{
public:
    static void HookToLuaState(lua_State* L);
};
