#include "Managers/External/AmberLumpManager.h"

#include <lua.hpp>

void AmberLumpManager::HookToLuaState(lua_State* L)
{
}
