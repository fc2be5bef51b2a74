#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"

#include <lua.hpp>

void CorrupterMenu::HookToLuaState(lua_State* L)
{
}
