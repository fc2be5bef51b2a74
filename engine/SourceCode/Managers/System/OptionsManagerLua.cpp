#include "Managers/System/OptionsManager.h"

#include <lua.hpp>

void OptionsManager::HookToLuaState(lua_State* L)
{
}
