/*
 * Declares a class whose one static method takes a Lua state.
 */
#pragma once

struct lua_State;

class KPopDanceGame
{
public:
    static void HookToLuaState(lua_State* L);
};
