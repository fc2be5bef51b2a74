#include "Classes/GUI/Dialogue/DialogueActor.h"

#include <lua.hpp>

void DialogueActor::HookToLuaState(lua_State* L)
{
}
