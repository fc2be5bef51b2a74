#pragma once

struct lua_State;

class AdventureInventory
{
public:
    static void HookToLuaState(lua_State* L);
};
