#include "Classes/World/VisualLevel/VisualLevel.h"

#include <lua.hpp>

void VisualLevel::HookToLuaState(lua_State* L)
{
}
