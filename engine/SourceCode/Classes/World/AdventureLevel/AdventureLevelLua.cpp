#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include <lua.hpp>

void AdventureLevel::HookToLuaState(lua_State* L)
{
}
