/*
 * Declares a combat animation without state, just a static Lua hook.
 */
#pragma once

struct lua_State;

class AdvCombatAnimation
{
public:
    static void HookToLuaState(lua_State* L);
};
