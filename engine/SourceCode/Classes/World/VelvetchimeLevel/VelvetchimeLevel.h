#pragma once

struct lua_State;

class VelvetchimeLevel
{
public:
    // Set while the level replays its script up to a checkpoint; scripted
    // events copy it when they are made.
    static bool xIsRunningToCheckpoint;

    static void HookToLuaState(lua_State* L);
};
