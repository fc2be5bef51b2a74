#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include <lua.hpp>

void TilemapActor::HookToLuaState(lua_State* L)
{
}
