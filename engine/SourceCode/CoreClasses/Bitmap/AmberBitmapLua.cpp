#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <lua.hpp>

void AmberBitmap::HookToLuaState(lua_State* L)
{
}
