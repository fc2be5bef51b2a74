#pragma once

struct lua_State;

class LuaContextOption
{
public:
    static void HookToLuaState(lua_State* L);
};
