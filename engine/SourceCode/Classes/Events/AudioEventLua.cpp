// The AudioEvent_ family.
#include "Classes/Events/AudioEvent.h"
#include "Classes/Events/EventLuaSupport.h"

using namespace eventlua;

namespace
{
int Set_Delay(lua_State* L, AudioEvent* event)
{
    event->SetDelay(ToInt(L, 2));
    return 0;
}

int Set_Sound(lua_State* L, AudioEvent* event)
{
    event->SetSound(lua_tolstring(L, 2, nullptr));
    return 0;
}

int Set_Music(lua_State* L, AudioEvent* event)
{
    event->SetMusic(lua_tolstring(L, 2, nullptr));
    return 0;
}

const PropertyRow<AudioEvent> cxSetRows[] = {
    {"Delay", 2, &Set_Delay},
    {"Sound", 2, &Set_Sound},
    {"Music", 2, &Set_Music},
};

int Hook_AudioEvent_SetProperty(lua_State* L)
{
    return Dispatch(L, "AudioEvent_SetProperty", POINTER_TYPE_AUDIOEVENT, cxSetRows);
}

const luaL_Reg cxHooks[] = {
    {"AudioEvent_SetProperty", &Hook_AudioEvent_SetProperty},
};
}

void AudioEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
