// One loaded audio file and its playback: a sample (loaded whole, several
// overlapping playbacks, for sounds) or a stream (decoded while it plays,
// through a tempo stage, for music and voice). Volume is local x global.
#pragma once

#include <cstdint>

struct lua_State;

class AudioPackage
{
public:
    AudioPackage();
    ~AudioPackage();
    static void DeleteThis(void* pointer);

    // Loading.
    void LoadSample(const char* path);
    void LoadStream(const char* path);

    // Playback.
    void Play();
    void FadeIn(int ticks);
    void FadeOut(int ticks);
    void FadeOutToStop(int ticks);
    void Pause();
    void Stop();
    void SetLoop(bool flag);

    // Volumes, position, tempo.
    void SetVolume(float volume);
    void SetGlobalVolume(float volume);
    void SlideVolume(float volume, int ticks);
    void SeekTo(float seconds);
    void SetTempo(float tempo);
    float GetPosition();
    bool IsPlaying();
    float GetVolume() const { return mLocalVolume; }
    float GetStartLoopTime() const { return mLoopStart; }
    float GetEndLoopTime() const { return mLoopEnd; }
    bool IsLooping() const { return mLoopStart != mLoopEnd; }
    float GetDuration() const { return 0.0f; }
    void AddLoop(float start, float end);

    // Inspection.
    bool IsReady() const { return mReady != 0; }
    bool IsSample() const { return mIsSample != 0; }
    bool IsStream() const { return mIsStream != 0; }
    uint32_t GetFileHandle() const { return mFileHandle; }
    uint32_t GetTempoHandle() const { return mTempoHandle; }

    static void HookToLuaState(lua_State* L);

private:
    bool Usable() const;
    float EffectiveVolume() const { return mLocalVolume * mGlobalVolume; }
    void RemoveRepeat();

    uint8_t mReady = 0;
    float mLocalVolume = 1.0f;
    float mGlobalVolume = 1.0f;
    uint32_t mFileHandle = 0;
    uint32_t mTempoHandle = 0;
    uint8_t mIsSample = 0;
    uint8_t mIsStream = 0;
    float mLoopStart = 0.0f;
    float mLoopEnd = 0.0f;
    int64_t* mLoopData = nullptr;
    uint32_t mLoopSync = 0;
    uint32_t mRepeatSync = 0; // whole-stream repeat asked by SetLoop(true)
};
