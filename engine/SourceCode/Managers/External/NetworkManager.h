#pragma once

struct lua_State;

class NetworkManager
{
public:
    static NetworkManager* Fetch();
    void Update() {}

    static void HookToLuaState(lua_State* L);
};
