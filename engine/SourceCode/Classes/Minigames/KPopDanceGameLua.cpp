/*
 * Defines the dance game's Lua hook, which registers nothing when called.
 */
#include "Classes/Minigames/KPopDanceGame.h"

#include <lua.hpp>

void KPopDanceGame::HookToLuaState(lua_State* L)
{
}
