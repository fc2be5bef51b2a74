#pragma once

struct lua_State;

class VelvetchimeDialogue
{
public:
    static void HookToLuaState(lua_State* L);
};
