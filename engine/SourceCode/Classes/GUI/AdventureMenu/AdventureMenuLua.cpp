#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include <lua.hpp>

void AdventureMenu::HookToLuaState(lua_State* L)
{
}
