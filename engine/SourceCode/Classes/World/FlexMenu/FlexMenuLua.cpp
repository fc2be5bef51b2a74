#include "Classes/World/FlexMenu/FlexMenu.h"

#include <lua.hpp>

void FlexMenu::HookToLuaState(lua_State* L)
{
}
