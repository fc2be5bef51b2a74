/*
 * Defines the animation's Lua hook as empty, so calling it registers nothing.
 */
#include "Classes/AdvCombat/AdvCombatAnimation.h"

#include <lua.hpp>

void AdvCombatAnimation::HookToLuaState(lua_State* L)
{
}
