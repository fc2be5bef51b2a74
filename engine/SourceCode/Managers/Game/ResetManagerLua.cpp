// Game_Reset and Game_Quit.
#include "Global/Global.h"
#include "Managers/Game/ResetManager.h"

#include <lua.hpp>

namespace
{
int Hook_Game_Reset(lua_State*)
{
    Global::Shared()->mResetRequested = 1;
    return 0;
}

int Hook_Game_Quit(lua_State*)
{
    Global::Shared()->mQuit = 1;
    return 0;
}
}

void ResetManager::HookToLuaState(lua_State* L)
{
    lua_register(L, "Game_Reset", &Hook_Game_Reset);
    lua_register(L, "Game_Quit", &Hook_Game_Quit);
}
