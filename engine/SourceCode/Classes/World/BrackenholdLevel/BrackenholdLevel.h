#pragma once

struct lua_State;

class BrackenholdLevel
{
public:
    static void HookToLuaState(lua_State* L);
};
