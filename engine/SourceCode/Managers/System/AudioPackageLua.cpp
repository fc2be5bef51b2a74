/*
 * Lets Lua scripts set the loop points and local volume of the audio package registered last. Each
 * hook checks its argument count, asks the manager for that package and passes the converted
 * numbers to it; HookToLuaState registers the table of hooks.
 */
#include "Managers/System/AudioPackage.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"

#include <lua.hpp>

namespace
{
AudioPackage* LastPackage()
{
    AudioManager* manager = AudioManager::Fetch();
    return manager ? manager->GetLastPackage() : nullptr;
}

// AudioPackage_ActivateLoop(loop start, loop end): loop points in seconds on
// the package registered last.
int Hook_AudioPackage_ActivateLoop(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioPackage_ActivateLoop", luabind::Exactly(2))) return 0;
    AudioPackage* package = LastPackage();
    // With no package registered the call is ignored, and the script gets no error. Lua turns an
    // argument that is not a number into 0, so two such arguments reach AddLoop as equal times and
    // clear the loop.
    if(!package) return 0;
    package->AddLoop(static_cast<float>(lua_tonumberx(L, 1, nullptr)),
                     static_cast<float>(lua_tonumberx(L, 2, nullptr)));
    return 0;
}

// AudioPackage_SetLocalVolume(volume): the local volume of the package
// registered last.
int Hook_AudioPackage_SetLocalVolume(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioPackage_SetLocalVolume", luabind::Exactly(1))) return 0;
    AudioPackage* package = LastPackage();
    if(!package) return 0;
    package->SetVolume(static_cast<float>(lua_tonumberx(L, 1, nullptr)));
    return 0;
}

const LuaHook kHooks[] = {
    {"AudioPackage_ActivateLoop", Hook_AudioPackage_ActivateLoop, "start: number, end: number -> nothing",
     "Makes the package registered last loop between those seconds."},
    {"AudioPackage_SetLocalVolume", Hook_AudioPackage_SetLocalVolume, "volume: number -> nothing",
     "Sets the own volume (0 to 1) of the package registered last."},
};
}

void AudioPackage::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
