// Named music, sounds and voices, and their volumes. Every piece is an
// AudioPackage; this manager owns them by name, starts the audio device,
// crossfades music and keeps the loop-point tuning tools.
#pragma once

#include <cstdint>

struct lua_State;
class AmberLinkedList;
class AudioPackage;

class AudioManager
{
public:
    AudioManager();
    ~AudioManager();
    static AudioManager* Fetch();

    // Registration.
    void RegisterMusic(const char* name, AudioPackage* package);
    void RegisterSound(const char* name, AudioPackage* package);
    void RegisterRandomSound(const char* name, int count);
    bool MusicExists(const char* name);
    bool SoundExists(const char* name);
    AudioPackage* GetMusicPack(const char* name);
    AudioPackage* GetSoundPack(const char* name);
    AudioPackage* GetPlayingMusic() const { return rPlayingMusic; }
    AudioPackage* GetVoicePack() const { return mVoicePackage; }

    // Volumes.
    void ChangeMusicVolumeTo(float volume);
    void ChangeSoundVolumeTo(float volume);
    void ChangeMusicVolume(float delta);
    void ChangeSoundVolume(float delta);
    float GetMusicVolume() const { return xMusicVolume; }
    float GetSoundVolume() const { return xSoundVolume; }

    // Music.
    void PlayMusic(const char* name);
    void PlayMusicStartingAt(const char* name, float seconds);
    void PlayMusicNoFade(const char* name);
    void FadeMusic(int ticks);
    void StopAllMusic();
    void SeekMusicTo(float seconds);
    void AdvanceMusicToLoopPoint();
    void ModifyLoopPointForward();
    void ModifyLoopPointBackward();

    // Sounds.
    void PlaySound(const char* name);
    void StopSound(const char* name);
    void PauseSound(const char* name);
    void StopAllSound();
    void PlayRandomSound(const char* group);
    void PlayRandomSound(const char* prefix, int count);

    // Voice.
    void PlaySpeech(const char* path);
    bool StopSpeech();

    // Per tick.
    void Update();

    static float xMusicVolume;
    static float xSoundVolume;
    static float xMasterVolume;
    static bool xBlockAllAudio;
    static bool xBlockMusic;
    static bool xBlockSound;

    static void HookToLuaState(lua_State* L);

    // The package most recently registered, the target of the AudioPackage_
    // Lua functions; null after a registration that found its name taken.
    AudioPackage* GetLastPackage() const { return rLastPackage; }
    void SetLastPackage(AudioPackage* package) { rLastPackage = package; }
    void ClearLastPackage() { rLastPackage = nullptr; }

    // Music loop points: runs on the mixing thread when a stream reaches its
    // loop end and moves it to the byte position `user` points to.
    static void LoopCallback(uint32_t sync, uint32_t channel, uint32_t data, void* user);

private:
    AudioPackage* SwitchMusicTo(const char* name);
    void ApplyVolume(AmberLinkedList* registry, float volume);
    void ModifyLoopPoint(float delta);

    AmberLinkedList* mMusicList;
    AmberLinkedList* mSoundList;
    AmberLinkedList* mRandomSoundList;
    AudioPackage* rPlayingMusic = nullptr;
    AudioPackage* mVoicePackage = nullptr;
    AudioPackage* rLastPackage = nullptr;
    bool mOpenedDevice = false;
};
