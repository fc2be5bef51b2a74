// The classic-mode player object owned by the entity manager.
#pragma once

struct lua_State;

class PlayerPony
{
public:
    static PlayerPony* Fetch();
    void Construct() {}

    static void HookToLuaState(lua_State* L);
};
