#pragma once

struct lua_State;

class VelvetchimeDialogueCharacter
{
public:
    static void HookToLuaState(lua_State* L);
};
