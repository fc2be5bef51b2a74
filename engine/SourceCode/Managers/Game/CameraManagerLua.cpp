#include "Managers/Game/CameraManager.h"

#include <lua.hpp>

void CameraManager::HookToLuaState(lua_State* L)
{
}
