/*
 * Defines the ability's Lua hook as empty, so calling it registers nothing.
 */
#include "Classes/AdvCombat/AdvCombatAbility.h"

#include <lua.hpp>

void AdvCombatAbility::HookToLuaState(lua_State* L)
{
}
