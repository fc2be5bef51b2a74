#include "Classes/Events/RootEvent.h"

#include <lua.hpp>

void RootEvent::HookToLuaState(lua_State* L)
{
}
