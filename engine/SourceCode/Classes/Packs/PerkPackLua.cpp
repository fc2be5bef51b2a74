/*
 * Defines the perk class's Lua hook, which registers nothing when called.
 */
#include "Classes/Packs/PerkPack.h"

#include <lua.hpp>

void PerkPack::HookToLuaState(lua_State* L)
{
}
