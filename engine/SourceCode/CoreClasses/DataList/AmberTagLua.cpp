#include "CoreClasses/DataList/AmberTag.h"

#include <lua.hpp>

void AmberTag::HookToLuaState(lua_State* L)
{
}
