#pragma once

struct lua_State;

class AmberFont
{
public:
    static void HookToLuaState(lua_State* L);
};
