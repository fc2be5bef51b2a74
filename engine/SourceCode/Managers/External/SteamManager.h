#pragma once

struct lua_State;

class SteamManager
{
public:
    static SteamManager* Fetch();
    void Update() {}

    static void HookToLuaState(lua_State* L);
};
