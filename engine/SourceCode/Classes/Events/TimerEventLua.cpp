#include "Classes/Events/TimerEvent.h"

#include <lua.hpp>

void TimerEvent::HookToLuaState(lua_State* L)
{
}
