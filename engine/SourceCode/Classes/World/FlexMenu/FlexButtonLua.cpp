#include "Classes/World/FlexMenu/FlexButton.h"

#include <lua.hpp>

void FlexButton::HookToLuaState(lua_State* L)
{
}
