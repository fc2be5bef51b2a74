#include "Classes/AdvCombat/AdvCombat.h"

#include <lua.hpp>

void AdvCombat::HookToLuaState(lua_State* L)
{
}
