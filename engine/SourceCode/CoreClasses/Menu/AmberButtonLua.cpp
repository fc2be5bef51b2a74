#include "CoreClasses/Menu/AmberButton.h"

#include <lua.hpp>

void AmberButton::HookToLuaState(lua_State* L)
{
}
