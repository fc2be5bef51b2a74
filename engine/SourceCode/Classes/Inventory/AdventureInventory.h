// The adventure mode's inventory, owned by the map manager.
#pragma once

struct lua_State;

class AdventureInventory
{
public:
    virtual ~AdventureInventory() = default;
    static AdventureInventory* Fetch();

    static void HookToLuaState(lua_State* L);
};
