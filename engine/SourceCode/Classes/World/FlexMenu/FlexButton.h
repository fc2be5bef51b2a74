#pragma once

struct lua_State;

class FlexButton
{
public:
    static void HookToLuaState(lua_State* L);
};
