#include "Classes/Storage/AliasStorage.h"

#include <lua.hpp>

void AliasStorage::HookToLuaState(lua_State* L)
{
}
