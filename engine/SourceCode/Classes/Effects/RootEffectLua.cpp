#include "Classes/Effects/RootEffect.h"

#include <lua.hpp>

void RootEffect::HookToLuaState(lua_State* L)
{
}
