#pragma once

struct lua_State;

class CameraEvent
{
public:
    static void HookToLuaState(lua_State* L);
};
