#include "CoreClasses/Files/AmberFileSystem.h"

#include <lua.hpp>

void AmberFileSystem::HookToLuaState(lua_State* L)
{
}
