#include "Classes/Events/AudioEvent.h"

#include <lua.hpp>

void AudioEvent::HookToLuaState(lua_State* L)
{
}
