#pragma once

struct lua_State;

class VisualRoom
{
public:
    static void HookToLuaState(lua_State* L);
};
