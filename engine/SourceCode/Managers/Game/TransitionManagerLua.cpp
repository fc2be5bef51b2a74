#include "Managers/Game/TransitionManager.h"

#include <lua.hpp>

void TransitionManager::HookToLuaState(lua_State* L)
{
}
