#pragma once

struct lua_State;

class AudioPackage
{
public:
    static void HookToLuaState(lua_State* L);
};
