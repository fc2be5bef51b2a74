#include "Classes/Inventory/InventoryItem.h"

#include <lua.hpp>

void InventoryItem::HookToLuaState(lua_State* L)
{
}
