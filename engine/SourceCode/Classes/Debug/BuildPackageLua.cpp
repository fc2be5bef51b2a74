#include "Classes/Debug/BuildPackage.h"

#include <lua.hpp>

void BuildPackage::HookToLuaState(lua_State* L)
{
}
