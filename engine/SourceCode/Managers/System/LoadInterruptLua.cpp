#include "Managers/System/LoadInterrupt.h"

#include <lua.hpp>

void LoadInterrupt::HookToLuaState(lua_State* L)
{
}
