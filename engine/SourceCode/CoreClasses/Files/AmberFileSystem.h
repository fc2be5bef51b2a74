#pragma once

struct lua_State;

class AmberFileSystem
{
public:
    static void HookToLuaState(lua_State* L);
};
