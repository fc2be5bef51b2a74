#include "Classes/World/ContextMenu/LuaContextOption.h"

#include <lua.hpp>

void LuaContextOption::HookToLuaState(lua_State* L)
{
}
