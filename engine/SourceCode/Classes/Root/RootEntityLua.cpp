#include "Classes/Root/RootEntity.h"

#include <lua.hpp>

void RootEntity::HookToLuaState(lua_State* L)
{
}
