/*
 * Exposes the audio manager to Lua. Playback hooks fetch the manager, convert their arguments and
 * forward them, and they do nothing when there is no manager. Registration does more: it turns
 * away a taken name, loads the file, sets the starting volume and hands the package over. The
 * volumes go through two property families, whose rows are chosen by the name the script passes.
 * HookToLuaState registers the whole table and has to run before a script can call any of these.
 */
#include "Managers/System/AudioManager.h"

#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioPackage.h"

#include <lua.hpp>

#include <cstring>

namespace
{
using luabind::ToFloat;
using luabind::ToInt;
using luabind::ToText;

// AudioManager_Register(name, kind, mode, path [, loop start, loop end])
int Hook_AudioManager_Register(lua_State* L)
{
    // Random sound groups need four arguments as well, although the fourth is not used for them.
    if(!luabind::HasArgs(L, "AudioManager_Register", luabind::AtLeast(4))) return 0;
    const int args = lua_gettop(L);
    AudioManager* manager = AudioManager::Fetch();
    if(!manager) return 0;
    const char* name = ToText(L, 1);
    const char* kind = ToText(L, 2);
    const char* mode = ToText(L, 3);
    const char* path = ToText(L, 4);

    // This kind loads no file. Its third argument is the count, read again as a number, and this
    // branch skips the check for a taken name.
    if(kind && !strcmp(kind, "AsRandomSound"))
    {
        manager->RegisterRandomSound(name, ToInt(L, 3));
        return 0;
    }
    // Any other kind, or none at all, counts as a sound; likewise any mode but "AsStream" loads
    // the file whole.
    bool isMusic = kind && !strcmp(kind, "AsMusic");
    bool isStream = mode && !strcmp(mode, "AsStream");
    // Music and sounds have separate lists, so one name can be used once in each. Testing before
    // the load avoids reading a file that would not be kept.
    if(isMusic ? manager->MusicExists(name) : manager->SoundExists(name))
    {
        // Otherwise the AudioPackage_ calls that follow in the script would change whichever
        // package was registered before this one.
        manager->ClearLastPackage();
        return 0;
    }
    AudioPackage* package = new AudioPackage();
    if(isStream) package->LoadStream(path);
    else package->LoadSample(path);
    if(isMusic)
    {
        package->SetGlobalVolume(AudioManager::xMusicVolume);
        manager->RegisterMusic(name, package);
        // RegisterMusic ignores a null name and does not take the package, so it is deleted here.
        // Otherwise the list owns it, and the loop is added only when both ends were given: five
        // arguments are not enough.
        if(!name) delete package;
        else if(args > 5) package->AddLoop(ToFloat(L, 5), ToFloat(L, 6));
    }
    else
    {
        package->SetGlobalVolume(AudioManager::xSoundVolume);
        manager->RegisterSound(name, package);
        // As with music, a null name leaves the package with this function.
        if(!name) delete package;
    }
    return 0;
}

// AudioManager_PlayMusic(name): "NULL" fades the music out.
int Hook_AudioManager_PlayMusic(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioManager_PlayMusic", luabind::Exactly(1))) return 0;
    // The name "NULL" and a null pointer act alike in SwitchMusicTo: the current track fades out
    // and nothing replaces it.
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlayMusic(ToText(L, 1));
    return 0;
}

int Hook_AudioManager_PlaySound(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioManager_PlaySound", luabind::Exactly(1))) return 0;
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlaySound(ToText(L, 1));
    return 0;
}

int Hook_AudioManager_PlaySpeech(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioManager_PlaySpeech", luabind::Exactly(1))) return 0;
    // A null path still ends the voice that is playing.
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlaySpeech(ToText(L, 1));
    return 0;
}

// AudioManager_StopMusic(...): arguments ignored.
int Hook_AudioManager_StopMusic(lua_State* L)
{
    // Skips the argument check the other playback hooks make, so extra arguments cause no error.
    if(AudioManager* manager = AudioManager::Fetch()) manager->StopAllMusic();
    return 0;
}

int Hook_AudioManager_FadeMusic(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioManager_FadeMusic", luabind::Exactly(1))) return 0;
    // The sign matters: FadeMusic(60) fades over a second and keeps the track as current, while
    // FadeMusic(-60) also forgets it, so the same name can be started again.
    if(AudioManager* manager = AudioManager::Fetch()) manager->FadeMusic(ToInt(L, 1));
    return 0;
}

int Hook_AudioManager_StopSound(lua_State* L)
{
    if(!luabind::HasArgs(L, "AudioManager_StopSound", luabind::Exactly(1))) return 0;
    if(AudioManager* manager = AudioManager::Fetch()) manager->StopSound(ToText(L, 1));
    return 0;
}

// ---- Properties ---------------------------------------------------------------------
// Rows match a name whatever the argument count; the volumes are global, so
// the rows run with no manager too.
using Row = luabind::Row<AudioManager>;
// Adds kStatic to the any-count rule for the "Static Dummy" rows, which do nothing.
constexpr unsigned kDummy = luabind::kStatic | luabind::kAnyCount;
constexpr unsigned kAny = luabind::kAnyCount;

int PushVolume(lua_State* L, float value)
{
    lua_pushnumber(L, value);
    // Tells Lua that one result was pushed; returning 0 would drop the value.
    return 1;
}

// clang-format off
const Row kGetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<AudioManager>, kDummy, "anything"},
    {"Music Volume", 0, [](lua_State* L, AudioManager*) { return PushVolume(L, AudioManager::xMusicVolume); }, kAny, "anything -> number"},
    {"Sound Volume", 0, [](lua_State* L, AudioManager*) { return PushVolume(L, AudioManager::xSoundVolume); }, kAny, "anything -> number"},
    {"Default Music Volume", 0, [](lua_State* L, AudioManager*) { return PushVolume(L, 0.5f); }, kAny, "anything -> number"},
    {"Default Sound Volume", 0, [](lua_State* L, AudioManager*) { return PushVolume(L, 0.650001f); }, kAny, "anything -> number"},
};
// clang-format on

// clang-format off
const Row kSetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<AudioManager>, kDummy, "anything"},
    {"Music Volume", 0,
     [](lua_State* L, AudioManager* manager) {
         // Passes the difference because ChangeMusicVolume adds to the current value. With 0.5 set
         // and 0.8 asked for, the delta is 0.3 and the sum 0.8; asking for 2 ends at 1 after the
         // clamp. Argument 1 is the property name, so the value is argument 2.
         if(manager) manager->ChangeMusicVolume(ToFloat(L, 2) - AudioManager::xMusicVolume);
         return 0;
     },
     kAny, "music volume: number"},
    {"Sound Volume", 0,
     [](lua_State* L, AudioManager* manager) {
         // The same detour for sounds; the manager is needed because the new volume is also pushed
         // to each registered package.
         if(manager) manager->ChangeSoundVolume(ToFloat(L, 2) - AudioManager::xSoundVolume);
         return 0;
     },
     kAny, "sound volume: number"},
};
// clang-format on

// A name that is neither text nor a number is reported as "(null)".
int NullName(lua_State*, const char* function, int args) { return LuaPropertyError(function, "(null)", args); }
// Only the second handler is supplied; the first is null.
const luabind::Errors kErrors = {nullptr, &NullName};

// kCallWithoutObject lets a row run with a null manager. The rows here read only static or
// constant values, so scripts can query volumes even then.
const luabind::Family<AudioManager> kGetFamily("AudioManager_GetProperty", kGetRows,
                                               luabind::Fetched(&AudioManager::Fetch), luabind::kCallWithoutObject,
                                               &kErrors);
// Here a row may also get a null manager, which is why both volume rows test it first.
const luabind::Family<AudioManager> kSetFamily("AudioManager_SetProperty", kSetRows,
                                               luabind::Fetched(&AudioManager::Fetch), luabind::kCallWithoutObject,
                                               &kErrors);

int Hook_AudioManager_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AudioManager_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }

// A function missing from this table stays unknown to scripts, even if its hook exists above.
const LuaHook kHooks[] = {
    {"AudioManager_Register", Hook_AudioManager_Register,
     "name: text, kind: text (\"AsMusic\", \"AsRandomSound\", else a sound), mode: text (\"AsStream\", else loaded "
     "whole), file: text [, loop start: number, loop end: number] -> nothing",
     "Registers a music track or a sound from a file under a name (a name taken already is left as it is), a music "
     "track looping between the two seconds when given; \"AsRandomSound\" instead names a group of numbered sounds, "
     "its third argument the count."},
    {"AudioManager_PlayMusic", Hook_AudioManager_PlayMusic, "name: text -> nothing",
     "Plays the named music track in place of the one playing."},
    {"AudioManager_PlaySound", Hook_AudioManager_PlaySound, "name: text -> nothing", "Plays the named sound."},
    {"AudioManager_PlaySpeech", Hook_AudioManager_PlaySpeech, "file: text -> nothing",
     "Plays the voice file, stopping the voice played before."},
    {"AudioManager_StopMusic", Hook_AudioManager_StopMusic, "-> nothing", "Stops all music."},
    {"AudioManager_FadeMusic", Hook_AudioManager_FadeMusic, "ticks: int -> nothing",
     "Fades the playing music out over that many ticks."},
    {"AudioManager_StopSound", Hook_AudioManager_StopSound, "name: text -> nothing", "Stops the named sound."},
    {"AudioManager_GetProperty", Hook_AudioManager_GetProperty},
    {"AudioManager_SetProperty", Hook_AudioManager_SetProperty},
};
}

void AudioManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
