#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"

#include <lua.hpp>

void VelvetchimeMenu::HookToLuaState(lua_State* L)
{
}
