#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include <lua.hpp>

void VelvetchimeDialogue::HookToLuaState(lua_State* L)
{
}
