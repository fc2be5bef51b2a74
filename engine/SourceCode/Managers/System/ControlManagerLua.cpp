#include "Managers/System/ControlManager.h"

#include <lua.hpp>

void ControlManager::HookToLuaState(lua_State* L)
{
}
