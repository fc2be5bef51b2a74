#include "Classes/Events/ActorEvent.h"

#include <lua.hpp>

void ActorEvent::HookToLuaState(lua_State* L)
{
}
