#include "CoreClasses/Camera/AmberCamera2D.h"

#include <lua.hpp>

void AmberCamera2D::HookToLuaState(lua_State* L)
{
}
