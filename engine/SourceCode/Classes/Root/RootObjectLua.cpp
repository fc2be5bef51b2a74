#include "Classes/Root/RootObject.h"

#include <lua.hpp>

void RootObject::HookToLuaState(lua_State* L)
{
}
