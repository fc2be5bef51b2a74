#include "CoreClasses/Fonts/AmberFont.h"

#include <lua.hpp>

void AmberFont::HookToLuaState(lua_State* L)
{
}
