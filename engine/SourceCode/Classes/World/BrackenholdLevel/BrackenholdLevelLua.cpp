#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include <lua.hpp>

void BrackenholdLevel::HookToLuaState(lua_State* L)
{
}
