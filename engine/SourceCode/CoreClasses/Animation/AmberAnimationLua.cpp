#include "CoreClasses/Animation/AmberAnimation.h"

#include <lua.hpp>

void AmberAnimation::HookToLuaState(lua_State* L)
{
}
