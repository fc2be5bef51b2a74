#include "Managers/System/DisplayManager.h"

#include <lua.hpp>

void DisplayManager::HookToLuaState(lua_State* L)
{
}
