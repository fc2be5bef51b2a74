// Named music, sounds and voices, and their volumes.
#pragma once

#include <cstdint>

struct lua_State;
class AudioPackage;
namespace quillaudio
{
class Mixer;
}

class AudioManager
{
public:
    AudioManager();
    static AudioManager* Fetch();

    void Update();
    void ChangeMusicVolumeTo(float volume);
    void ChangeSoundVolumeTo(float volume);
    void ChangeMusicVolume(float delta);
    void ChangeSoundVolume(float delta);
    float GetMusicVolume() const { return mMusicVolume; }
    float GetSoundVolume() const { return mSoundVolume; }

    static bool xBlockAllAudio;
    static bool xBlockMusic;
    static bool xBlockSound;

    static void HookToLuaState(lua_State* L);

    // The package most recently registered, the target of the AudioPackage_
    // Lua functions; null after a registration that found its name taken.
    AudioPackage* GetLastPackage() const { return mLastPackage; }
    void SetLastPackage(AudioPackage* package) { mLastPackage = package; }
    void ClearLastPackage() { mLastPackage = nullptr; }

    // Music loop points: runs on the mixing thread when a stream reaches its
    // loop end and moves it to the byte position `user` points to.
    static void LoopCallback(quillaudio::Mixer& mixer, uint32_t sync, uint32_t channel, void* user);

private:
    AudioPackage* mLastPackage = nullptr;
    float mMusicVolume;
    float mSoundVolume;
};
