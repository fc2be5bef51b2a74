#pragma once

struct lua_State;

class WorldDialogue
{
public:
    static void HookToLuaState(lua_State* L);
};
