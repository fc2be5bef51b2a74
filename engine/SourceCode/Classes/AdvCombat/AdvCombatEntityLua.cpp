/*
 * Gives the combat entity a Lua hook that registers no functions.
 */
#include "Classes/AdvCombat/AdvCombatEntity.h"

#include <lua.hpp>

void AdvCombatEntity::HookToLuaState(lua_State* L)
{
}
