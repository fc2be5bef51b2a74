/*
 * Defines AdvCombatEffect::HookToLuaState with an empty body, so calling it registers nothing.
 */
#include "Classes/AdvCombat/AdvCombatEffect.h"

#include <lua.hpp>

void AdvCombatEffect::HookToLuaState(lua_State* L)
{
}
