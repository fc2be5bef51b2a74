#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include <lua.hpp>

void VelvetchimeLevel::HookToLuaState(lua_State* L)
{
}
