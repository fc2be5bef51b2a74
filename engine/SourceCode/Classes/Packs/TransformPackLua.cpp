/*
 * Defines the transformation class's Lua hook, which registers nothing when called.
 */
#include "Classes/Packs/TransformPack.h"

#include <lua.hpp>

void TransformPack::HookToLuaState(lua_State* L)
{
}
