#pragma once

struct lua_State;

class DialogueActor
{
public:
    static void HookToLuaState(lua_State* L);
};
