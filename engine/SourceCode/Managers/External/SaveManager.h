#pragma once

struct lua_State;

class SaveManager
{
public:
    static SaveManager* Fetch();
    void Update() {}

    static void HookToLuaState(lua_State* L);
};
