/*
 * Defines the spell class's Lua hook, which registers nothing when called.
 */
#include "Classes/Packs/MagicPack.h"

#include <lua.hpp>

void MagicPack::HookToLuaState(lua_State* L)
{
}
