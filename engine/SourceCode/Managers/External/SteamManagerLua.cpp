#include "Managers/External/SteamManager.h"

#include <lua.hpp>

void SteamManager::HookToLuaState(lua_State* L)
{
}
