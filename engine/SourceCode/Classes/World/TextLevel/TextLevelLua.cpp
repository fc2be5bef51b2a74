#include "Classes/World/TextLevel/TextLevel.h"

#include <lua.hpp>

void TextLevel::HookToLuaState(lua_State* L)
{
}
