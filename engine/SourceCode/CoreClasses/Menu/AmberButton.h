#pragma once

struct lua_State;

class AmberButton
{
public:
    static void HookToLuaState(lua_State* L);
};
