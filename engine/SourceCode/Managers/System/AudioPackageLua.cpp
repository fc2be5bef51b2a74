#include "Managers/System/AudioPackage.h"

#include <lua.hpp>

void AudioPackage::HookToLuaState(lua_State* L)
{
}
