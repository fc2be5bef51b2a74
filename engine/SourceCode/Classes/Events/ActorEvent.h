#pragma once

struct lua_State;

class ActorEvent
{
public:
    static void HookToLuaState(lua_State* L);
};
