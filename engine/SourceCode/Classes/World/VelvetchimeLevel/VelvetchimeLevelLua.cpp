#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include <lua.hpp>

bool VelvetchimeLevel::xIsRunningToCheckpoint = false;

void VelvetchimeLevel::HookToLuaState(lua_State* L)
{
}
