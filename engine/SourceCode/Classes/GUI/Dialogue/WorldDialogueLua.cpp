#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include <lua.hpp>

void WorldDialogue::HookToLuaState(lua_State* L)
{
}
