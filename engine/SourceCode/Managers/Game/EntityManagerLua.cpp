#include "Managers/Game/EntityManager.h"

#include <lua.hpp>

void EntityManager::HookToLuaState(lua_State* L)
{
}
