#include "Managers/Game/MapManager.h"

#include <lua.hpp>

void MapManager::HookToLuaState(lua_State* L)
{
}
