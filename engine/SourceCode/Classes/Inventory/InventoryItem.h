#pragma once

struct lua_State;

class InventoryItem
{
public:
    static void HookToLuaState(lua_State* L);
};
