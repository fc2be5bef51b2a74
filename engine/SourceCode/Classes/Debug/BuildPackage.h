#pragma once

struct lua_State;

class BuildPackage
{
public:
    static void HookToLuaState(lua_State* L);
};
