/*
 * The player object adds no functions to the Lua state.
 */
#include "Player/PlayerPony.h"

#include <lua.hpp>

void PlayerPony::HookToLuaState(lua_State* L) {}
