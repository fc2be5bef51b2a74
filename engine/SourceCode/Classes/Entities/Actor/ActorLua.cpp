#include "Classes/Entities/Actor/Actor.h"

#include <lua.hpp>

void Actor::HookToLuaState(lua_State* L)
{
}
