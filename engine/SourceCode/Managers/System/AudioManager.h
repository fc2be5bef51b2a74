// Named music, sounds and voices, and their volumes.
#pragma once

struct lua_State;

class AudioManager
{
public:
    AudioManager();
    static AudioManager* Fetch();

    void Update();
    void StopAllMusic() {}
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

private:
    float mMusicVolume;
    float mSoundVolume;
};
