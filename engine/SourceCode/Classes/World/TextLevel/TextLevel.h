#pragma once

struct lua_State;

class TextLevel
{
public:
    static void HookToLuaState(lua_State* L);
};
