// The playback system of the SDLFMOD program: sounds, and channels that play
// them, over our mixer.
//
// It works the way that program's audio packages expect a channel-based sound
// system to work:
//  - the system starts with a number of channels (the mixer's device opens),
//    shuts down again, and gets one update per logic tick, which frees the
//    channels that have ended;
//  - a sound is a file (whole or streamed) with a looping flag, loop points
//    in milliseconds and a loop count; it may hold sub-sounds (none of the
//    file formats the mixer decodes has any, so the count is always 0);
//  - every play of a sound makes a new channel, which takes the sound's loop
//    settings; earlier channels play on untouched;
//  - a channel has a volume, a pause flag, a position in milliseconds, its
//    own loop count and loop points, and fade points on the mixer's output
//    clock that scale its volume, plus an end clock at which it stops or
//    falls silent.
// Handles of ended or stopped channels answer as invalid once an update has
// freed them: calls on them do nothing and IsPlaying is false.
//
// All calls come from the main thread; loops run at mix time.
#pragma once

#include "Managers/System/AudioBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace quillaudio
{
class Mixer;

class PlaybackSystem
{
public:
    explicit PlaybackSystem(Mixer& mixer);
    ~PlaybackSystem();
    PlaybackSystem(const PlaybackSystem&) = delete;
    PlaybackSystem& operator=(const PlaybackSystem&) = delete;

    // The system over the shared mixer, used by the program's audio packages.
    static PlaybackSystem& Shared();

    // Starts with at most `channels` channels at once; false (and nothing
    // started) when the output device does not open. Start without a device
    // gives a system driven by the mixer's Render alone (tests).
    bool Start(int channels);
    bool StartWithoutDevice(int channels);
    // Stops and frees every channel and sound; closes the device.
    void Close();
    bool Started() const { return mStarted; }
    // Once per logic tick: frees the channels that have stopped.
    void Update();

    // Sounds. A file that does not open gives 0 (the mixer prints why).
    Handle CreateSound(const char* path, bool looping);
    Handle CreateStream(const char* path, bool looping);
    void FreeSound(Handle sound);
    int SubSoundCount(Handle sound);
    Handle SubSound(Handle sound, int index);
    bool SetLooping(Handle sound, bool looping);
    bool SetSoundLoopPoints(Handle sound, uint32_t startMs, uint32_t endMs);
    bool SetSoundLoopCount(Handle sound, int count);

    // A new channel playing the sound, or 0.
    Handle Play(Handle sound, bool paused);

    // Channels.
    bool SetVolume(Handle channel, float volume);
    float Volume(Handle channel);
    bool SetPaused(Handle channel, bool paused);
    bool Stop(Handle channel);
    // Playing or paused: not stopped and not yet ended.
    bool IsPlaying(Handle channel);
    uint32_t PositionMs(Handle channel);
    bool SetPositionMs(Handle channel, uint32_t ms);
    // -1 loops endlessly, 0 plays through, n loops n more times.
    bool SetLoopCount(Handle channel, int count);
    bool SetLoopPoints(Handle channel, uint32_t startMs, uint32_t endMs);

    // The output clock (frames of the output rate) and the output rate.
    uint64_t ParentClock(Handle channel);
    int OutputRate() const { return kMixRate; }
    bool AddFadePoint(Handle channel, uint64_t clock, float level);
    bool RemoveFadePoints(Handle channel, uint64_t from, uint64_t to);
    float FadeLevel(Handle channel, uint64_t clock);
    uint64_t LastFadeClock(Handle channel);
    // At `clock` the channel stops (stop) or falls silent for good.
    bool SetEndClock(Handle channel, uint64_t clock, bool stop);

    // Channels not yet freed that are playing or paused.
    int LiveChannels();

private:
    struct Sound;
    struct Channel;
    Sound* FindSound(Handle sound);
    Channel* FindChannel(Handle channel);
    Handle CreateSoundRecord(const char* path, bool stream, bool looping);
    void FreeChannel(Handle channel);
    void ApplyLoop(Channel& channel);
    static void AtLoopEnd(Mixer& mixer, Handle sync, Handle channel, void* user);

    Mixer& mMixer;
    bool mStarted = false;
    bool mOwnsDevice = false;
    int mMaxChannels = 0;
    Handle mNextSound = 1;
    uint64_t mStarts = 0; // plays so far, to find the oldest channel
    std::map<Handle, std::unique_ptr<Sound>> mSounds;
    std::map<Handle, std::unique_ptr<Channel>> mChannels; // by the mixer's channel handle
};

// Milliseconds of a time in seconds, as the packages pass them: truncated
// toward zero, the low 32 bits.
inline uint32_t MillisecondsOf(float seconds) { return static_cast<uint32_t>(static_cast<int64_t>(seconds * 1000.0f)); }
}
