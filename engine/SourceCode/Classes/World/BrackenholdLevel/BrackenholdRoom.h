#pragma once

struct lua_State;

class BrackenholdRoom
{
public:
    static void HookToLuaState(lua_State* L);
};
