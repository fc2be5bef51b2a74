#pragma once

struct lua_State;

class AmberAnimation
{
public:
    static void HookToLuaState(lua_State* L);
};
