#pragma once

struct lua_State;

class AdventureLevelGenerator
{
public:
    static void HookToLuaState(lua_State* L);
};
