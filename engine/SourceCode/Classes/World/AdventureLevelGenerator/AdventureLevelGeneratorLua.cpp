#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include <lua.hpp>

void AdventureLevelGenerator::HookToLuaState(lua_State* L)
{
}
