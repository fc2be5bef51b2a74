#pragma once

struct lua_State;

class AliasStorage
{
public:
    static void HookToLuaState(lua_State* L);
};
