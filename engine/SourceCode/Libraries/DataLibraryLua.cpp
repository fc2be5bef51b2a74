#include "Libraries/DataLibrary.h"

#include <lua.hpp>

void DataLibrary::HookToLuaState(lua_State* L)
{
}
