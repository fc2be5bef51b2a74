#include "Classes/Inventory/AdventureInventory.h"

#include <lua.hpp>

void AdventureInventory::HookToLuaState(lua_State* L)
{
}
