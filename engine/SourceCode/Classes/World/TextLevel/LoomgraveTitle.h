#pragma once

struct lua_State;

class LoomgraveTitle
{
public:
    static void HookToLuaState(lua_State* L);
};
