/*
 * Declares a class whose one static method takes a Lua state.
 */
#pragma once

struct lua_State;

class MagicPack
{
public:
    static void HookToLuaState(lua_State* L);
};
