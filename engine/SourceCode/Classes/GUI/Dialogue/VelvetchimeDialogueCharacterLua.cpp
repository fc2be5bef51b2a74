#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"

#include <lua.hpp>

void VelvetchimeDialogueCharacter::HookToLuaState(lua_State* L)
{
}
