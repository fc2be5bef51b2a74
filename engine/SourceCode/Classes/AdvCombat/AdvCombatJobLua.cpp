#include "Classes/AdvCombat/AdvCombatJob.h"

#include <lua.hpp>

void AdvCombatJob::HookToLuaState(lua_State* L)
{
}
