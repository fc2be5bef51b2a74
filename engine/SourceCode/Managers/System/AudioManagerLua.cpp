#include "Managers/System/AudioManager.h"

#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioPackage.h"

#include <lua.hpp>

#include <cstring>
#include <strings.h>

namespace
{
const char* Text(lua_State* L, int index) { return lua_tolstring(L, index, nullptr); }
float Number(lua_State* L, int index) { return static_cast<float>(lua_tonumberx(L, index, nullptr)); }

// AudioManager_Register(name, kind, mode, path [, loop start, loop end])
int Hook_AudioManager_Register(lua_State* L)
{
    int args = lua_gettop(L);
    if(args < 4) return LuaArgError("AudioManager_Register");
    AudioManager* manager = AudioManager::Fetch();
    if(!manager) return 0;
    const char* name = Text(L, 1);
    const char* kind = Text(L, 2);
    const char* mode = Text(L, 3);
    const char* path = Text(L, 4);

    if(kind && !strcmp(kind, "AsRandomSound"))
    {
        manager->RegisterRandomSound(name, static_cast<int>(lua_tointegerx(L, 3, nullptr)));
        return 0;
    }
    bool isMusic = kind && !strcmp(kind, "AsMusic");
    bool isStream = mode && !strcmp(mode, "AsStream");
    if(isMusic ? manager->MusicExists(name) : manager->SoundExists(name))
    {
        manager->ClearLastPackage();
        return 0;
    }
    AudioPackage* package = new AudioPackage();
    if(isStream)
        package->LoadStream(path);
    else
        package->LoadSample(path);
    if(isMusic)
    {
        package->SetGlobalVolume(AudioManager::xMusicVolume);
        manager->RegisterMusic(name, package);
        if(!name) delete package;
        else if(args > 5) package->AddLoop(Number(L, 5), Number(L, 6));
    }
    else
    {
        package->SetGlobalVolume(AudioManager::xSoundVolume);
        manager->RegisterSound(name, package);
        if(!name) delete package;
    }
    return 0;
}

// AudioManager_PlayMusic(name): "NULL" fades the music out.
int Hook_AudioManager_PlayMusic(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("AudioManager_PlayMusic");
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlayMusic(Text(L, 1));
    return 0;
}

int Hook_AudioManager_PlaySound(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("AudioManager_PlaySound");
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlaySound(Text(L, 1));
    return 0;
}

int Hook_AudioManager_PlaySpeech(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("AudioManager_PlaySpeech");
    if(AudioManager* manager = AudioManager::Fetch()) manager->PlaySpeech(Text(L, 1));
    return 0;
}

// AudioManager_StopMusic(...): arguments ignored.
int Hook_AudioManager_StopMusic(lua_State* L)
{
    if(AudioManager* manager = AudioManager::Fetch()) manager->StopAllMusic();
    return 0;
}

int Hook_AudioManager_FadeMusic(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("AudioManager_FadeMusic");
    if(AudioManager* manager = AudioManager::Fetch()) manager->FadeMusic(static_cast<int>(lua_tointegerx(L, 1, nullptr)));
    return 0;
}

int Hook_AudioManager_StopSound(lua_State* L)
{
    if(lua_gettop(L) != 1) return LuaArgError("AudioManager_StopSound");
    if(AudioManager* manager = AudioManager::Fetch()) manager->StopSound(Text(L, 1));
    return 0;
}

// ---- Properties ---------------------------------------------------------------------

struct PropertyRow
{
    const char* name;
    int (*handler)(lua_State* L, AudioManager* manager);
};

int GetStaticDummy(lua_State*, AudioManager*) { return 0; }
int GetMusicVolume(lua_State* L, AudioManager*)
{
    lua_pushnumber(L, AudioManager::xMusicVolume);
    return 1;
}
int GetSoundVolume(lua_State* L, AudioManager*)
{
    lua_pushnumber(L, AudioManager::xSoundVolume);
    return 1;
}
int GetDefaultMusicVolume(lua_State* L, AudioManager*)
{
    lua_pushnumber(L, 0.5f);
    return 1;
}
int GetDefaultSoundVolume(lua_State* L, AudioManager*)
{
    lua_pushnumber(L, 0.650001f);
    return 1;
}

const PropertyRow kGetRows[] = {
    {"Static Dummy", GetStaticDummy},
    {"Music Volume", GetMusicVolume},
    {"Sound Volume", GetSoundVolume},
    {"Default Music Volume", GetDefaultMusicVolume},
    {"Default Sound Volume", GetDefaultSoundVolume},
};

int SetStaticDummy(lua_State*, AudioManager*) { return 0; }
int SetMusicVolume(lua_State* L, AudioManager* manager)
{
    if(manager) manager->ChangeMusicVolume(Number(L, 2) - AudioManager::xMusicVolume);
    return 0;
}
int SetSoundVolume(lua_State* L, AudioManager* manager)
{
    if(manager) manager->ChangeSoundVolume(Number(L, 2) - AudioManager::xSoundVolume);
    return 0;
}

const PropertyRow kSetRows[] = {
    {"Static Dummy", SetStaticDummy},
    {"Music Volume", SetMusicVolume},
    {"Sound Volume", SetSoundVolume},
};

template <int N>
int Dispatch(lua_State* L, const char* global, const PropertyRow (&rows)[N])
{
    int args = lua_gettop(L);
    if(args < 1) return LuaArgError(global);
    const char* property = Text(L, 1);
    if(!property) return LuaPropertyError(global, "(null)", args);
    for(const PropertyRow& row : rows)
        if(!strcasecmp(row.name, property)) return row.handler(L, AudioManager::Fetch());
    return LuaPropertyError(global, property, args);
}

int Hook_AudioManager_GetProperty(lua_State* L) { return Dispatch(L, "AudioManager_GetProperty", kGetRows); }
int Hook_AudioManager_SetProperty(lua_State* L) { return Dispatch(L, "AudioManager_SetProperty", kSetRows); }

const luaL_Reg kHooks[] = {
    {"AudioManager_Register", Hook_AudioManager_Register},
    {"AudioManager_PlayMusic", Hook_AudioManager_PlayMusic},
    {"AudioManager_PlaySound", Hook_AudioManager_PlaySound},
    {"AudioManager_PlaySpeech", Hook_AudioManager_PlaySpeech},
    {"AudioManager_StopMusic", Hook_AudioManager_StopMusic},
    {"AudioManager_FadeMusic", Hook_AudioManager_FadeMusic},
    {"AudioManager_StopSound", Hook_AudioManager_StopSound},
    {"AudioManager_GetProperty", Hook_AudioManager_GetProperty},
    {"AudioManager_SetProperty", Hook_AudioManager_SetProperty},
};
}

void AudioManager::HookToLuaState(lua_State* L) { RegisterHookTable(L, kHooks); }
