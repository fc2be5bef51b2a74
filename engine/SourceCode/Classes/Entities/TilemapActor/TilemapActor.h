#pragma once

struct lua_State;

class TilemapActor
{
public:
    static void HookToLuaState(lua_State* L);
};
