#pragma once

struct lua_State;

class AmberTag
{
public:
    static void HookToLuaState(lua_State* L);
};
