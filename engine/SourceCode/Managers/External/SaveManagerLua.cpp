#include "Managers/External/SaveManager.h"

#include <lua.hpp>

void SaveManager::HookToLuaState(lua_State* L)
{
}
