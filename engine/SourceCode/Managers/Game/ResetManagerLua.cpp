#include "Managers/Game/ResetManager.h"

#include <lua.hpp>

void ResetManager::HookToLuaState(lua_State* L)
{
}
