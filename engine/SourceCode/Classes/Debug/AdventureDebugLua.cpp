#include "Classes/Debug/AdventureDebug.h"

#include <lua.hpp>

void AdventureDebug::HookToLuaState(lua_State* L)
{
}
