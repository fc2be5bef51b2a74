#include "Classes/Events/CameraEvent.h"

#include <lua.hpp>

void CameraEvent::HookToLuaState(lua_State* L)
{
}
