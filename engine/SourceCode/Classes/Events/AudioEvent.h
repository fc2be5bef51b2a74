#pragma once

struct lua_State;

class AudioEvent
{
public:
    static void HookToLuaState(lua_State* L);
};
