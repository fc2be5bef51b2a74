#include "Classes/World/TextLevel/LoomgraveTitle.h"

#include <lua.hpp>

void LoomgraveTitle::HookToLuaState(lua_State* L)
{
}
