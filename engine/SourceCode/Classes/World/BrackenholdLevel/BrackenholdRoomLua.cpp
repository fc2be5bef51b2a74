#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <lua.hpp>

void BrackenholdRoom::HookToLuaState(lua_State* L)
{
}
