#pragma once

struct lua_State;

class PerkPack
{
public:
    static void HookToLuaState(lua_State* L);
};
