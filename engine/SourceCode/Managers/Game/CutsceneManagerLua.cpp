#include "Managers/Game/CutsceneManager.h"

#include <lua.hpp>

void CutsceneManager::HookToLuaState(lua_State* L)
{
}
