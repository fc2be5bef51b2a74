#include "Managers/System/AudioManager.h"

#include <lua.hpp>

void AudioManager::HookToLuaState(lua_State* L)
{
}
