#include "Classes/Inventory/WorldContainer.h"

#include <lua.hpp>

void WorldContainer::HookToLuaState(lua_State* L)
{
}
