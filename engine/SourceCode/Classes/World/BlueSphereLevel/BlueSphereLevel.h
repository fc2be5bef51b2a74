#pragma once

struct lua_State;

class BlueSphereLevel
{
public:
    static void HookToLuaState(lua_State* L);
};
