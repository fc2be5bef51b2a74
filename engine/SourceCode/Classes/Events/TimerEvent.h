#pragma once

struct lua_State;

class TimerEvent
{
public:
    static void HookToLuaState(lua_State* L);
};
