#pragma once

struct lua_State;

class AdventureMenu
{
public:
    static void HookToLuaState(lua_State* L);
};
