#pragma once

struct lua_State;

class AmberCamera2D
{
public:
    static void HookToLuaState(lua_State* L);
};
