#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include <lua.hpp>

void TilemapActor::HookToLuaState(lua_State* L)
{
}

int TilemapActor::xAutofireCooldown = 0;
bool TilemapActor::xAllowRender = false;
bool TilemapActor::xIsRenderingBeforeTiles = false;
