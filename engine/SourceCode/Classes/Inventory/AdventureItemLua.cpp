#include "Classes/Inventory/AdventureItem.h"

#include <lua.hpp>

void AdventureItem::HookToLuaState(lua_State* L)
{
}
