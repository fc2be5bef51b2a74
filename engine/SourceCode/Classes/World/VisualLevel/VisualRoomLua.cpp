#include "Classes/World/VisualLevel/VisualRoom.h"

#include <lua.hpp>

void VisualRoom::HookToLuaState(lua_State* L)
{
}
