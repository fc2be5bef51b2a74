#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include <lua.hpp>

void BlueSphereLevel::HookToLuaState(lua_State* L)
{
}
