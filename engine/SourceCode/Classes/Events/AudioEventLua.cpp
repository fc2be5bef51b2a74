// The AudioEvent_ family.
#include "Classes/Events/AudioEvent.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

namespace
{
using namespace luaargs;

// The value sits at index 2, after the property name. It counts updates, since each Update takes
// one off.
int Set_Delay(lua_State* L, AudioEvent* event)
{
    event->SetDelay(ToInt(L, 2));
    return 0;
}

int Set_Sound(lua_State* L, AudioEvent* event)
{
    event->SetSound(ToText(L, 2));
    return 0;
}

// Sound and music share one name field and one flag, so the setter called last decides what plays.
int Set_Music(lua_State* L, AudioEvent* event)
{
    event->SetMusic(ToText(L, 2));
    return 0;
}

// clang-format off
const luabind::Row<AudioEvent> cxSetRows[] = {
    {"Delay", 2, &Set_Delay, 0, "delay: int"},
    {"Sound", 2, &Set_Sound, 0, "sound: text"},
    {"Music", 2, &Set_Music, 0, "music: text"},
};
// clang-format on

constexpr unsigned kEventFlags = luabind::kObjectBeforeName | luabind::kNullName;
// The table has setters only; this event offers scripts no matching read function.
const luabind::Family<AudioEvent> kSetFamily("AudioEvent_SetProperty", cxSetRows,
                                             luabind::Active<AudioEvent>(kTypeAudioEvent), kEventFlags);

int Hook_AudioEvent_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

const LuaHook cxHooks[] = {
    {"AudioEvent_SetProperty", &Hook_AudioEvent_SetProperty},
};
}

// Registers the single write hook; it needs no event instance.
void AudioEvent::HookToLuaState(lua_State* L) { RegisterHookTable(L, cxHooks); }
