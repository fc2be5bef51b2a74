// The audio package of the SDLFMOD program: the same interface as the shared
// package, its bodies played through the playback system. Linked into that
// program (and its tests) ahead of the core, so the core's bodies stay out.
//
// Every Play asks for a new channel and the package addresses only the last
// one. Fades are fade points on the output clock that scale the channel's
// volume, which always holds the package's audible target: a volume change
// during a fade scales the fade, and one after it sets the level outright.
#include "Managers/System/AudioPackage.h"

#include "PlaybackSystem.h"

#include "Managers/System/AudioManager.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

using quillaudio::Handle;
using quillaudio::PlaybackSystem;

namespace
{
// What the package keeps of the playback system, beside its shared fields.
struct PlaybackRecord
{
    Handle playSound = 0;   // the first sub-sound, or the sound itself
    Handle lastChannel = 0; // the most recent playback
    int subSounds = 0;
};

std::unordered_map<const AudioPackage*, PlaybackRecord>& Records()
{
    static std::unordered_map<const AudioPackage*, PlaybackRecord> xRecords;
    return xRecords;
}

PlaybackRecord& RecordOf(const AudioPackage* package) { return Records()[package]; }

PlaybackSystem& System() { return PlaybackSystem::Shared(); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr uint64_t kClockEnd = std::numeric_limits<uint64_t>::max();

// The output clock `ticks` logic ticks after `clock`.
uint64_t ClockAfterTicks(uint64_t clock, int ticks)
{
    if(ticks <= 0) return clock;
    return clock + static_cast<uint64_t>(static_cast<double>(System().OutputRate()) * ticks / 60.0);
}

// Replaces the channel's fade from now on by a line from `from` to `to`.
uint64_t FadeBetween(Handle channel, float from, float to, int ticks)
{
    uint64_t now = System().ParentClock(channel);
    uint64_t end = ClockAfterTicks(now, ticks);
    System().RemoveFadePoints(channel, now, kClockEnd);
    System().AddFadePoint(channel, now, from);
    System().AddFadePoint(channel, end, to);
    return end;
}

bool FadeRunning(Handle channel) { return System().LastFadeClock(channel) > System().ParentClock(channel); }

// A volume factor moved from `before` to `after`: a running fade is scaled by
// the change; otherwise the channel takes the new level and no fade.
void Rescale(Handle channel, float before, float after, float target)
{
    if(!channel) return;
    if(FadeRunning(channel) && before > 0.0f)
    {
        System().SetVolume(channel, System().Volume(channel) * (after / before));
        return;
    }
    System().RemoveFadePoints(channel, 0, kClockEnd);
    System().SetVolume(channel, target);
}
}

AudioPackage::AudioPackage() { Records()[this] = PlaybackRecord(); }

AudioPackage::~AudioPackage()
{
    Stop();
    if(mFileHandle) System().FreeSound(mFileHandle);
    Records().erase(this);
}

void AudioPackage::DeleteThis(void* pointer) { delete static_cast<AudioPackage*>(pointer); }

bool AudioPackage::Usable() const { return !AudioManager::xBlockAllAudio && mReady; }

// ---- Loading --------------------------------------------------------------------

namespace
{
// A file with sub-sounds plays its first; either way what plays does not
// loop until asked. The package is ready even when the file did not load.
void TakePlaySound(Handle sound, PlaybackRecord& record)
{
    record.subSounds = sound ? System().SubSoundCount(sound) : 0;
    if(record.subSounds > 0)
    {
        System().SetLooping(sound, false);
        record.playSound = System().SubSound(sound, 0);
    }
    else
    {
        record.playSound = sound;
        if(sound) System().SetLooping(sound, false);
    }
}
}

void AudioPackage::LoadSample(const char* path)
{
    if(AudioManager::xBlockAllAudio || !path) return;
    mFileHandle = System().CreateSound(path, false);
    TakePlaySound(mFileHandle, RecordOf(this));
    mIsSample = 1;
    mReady = 1;
}

void AudioPackage::LoadStream(const char* path)
{
    if(AudioManager::xBlockAllAudio || !path) return;
    mFileHandle = System().CreateStream(path, true);
    TakePlaySound(mFileHandle, RecordOf(this));
    mIsStream = 1;
    mReady = 1;
}

// ---- Playback -------------------------------------------------------------------

namespace
{
void ApplyLoopPoints(Handle playSound, float start, float end)
{
    if(!(end > start)) return;
    System().SetSoundLoopPoints(playSound, quillaudio::MillisecondsOf(start), quillaudio::MillisecondsOf(end));
    System().SetLooping(playSound, true);
    System().SetSoundLoopCount(playSound, -1);
}
}

void AudioPackage::Play()
{
    PlaybackRecord& record = RecordOf(this);
    if(!Usable() || !record.playSound) return;
    ApplyLoopPoints(record.playSound, mLoopStart, mLoopEnd);
    record.lastChannel = System().Play(record.playSound, false);
    System().SetVolume(record.lastChannel, EffectiveVolume());
}

// Fades the playing channel in from silence, or starts one faded in: a music
// start (Play, then FadeIn) leaves one channel, not two.
void AudioPackage::FadeIn(int ticks)
{
    PlaybackRecord& record = RecordOf(this);
    if(!Usable() || !record.playSound) return;
    Handle channel = record.lastChannel;
    bool fresh = !System().IsPlaying(channel);
    if(fresh)
    {
        ApplyLoopPoints(record.playSound, mLoopStart, mLoopEnd);
        channel = System().Play(record.playSound, true);
        record.lastChannel = channel;
    }
    if(!channel) return;
    System().SetPaused(channel, true);
    System().SetVolume(channel, EffectiveVolume());
    FadeBetween(channel, 0.0f, 1.0f, ticks);
    System().SetPaused(channel, false);
}

namespace
{
// From the level the channel has now to silence; at the end it stops, or
// stays silent while it runs on.
void FadeToSilence(Handle channel, int ticks, bool stop)
{
    uint64_t now = System().ParentClock(channel);
    uint64_t end = FadeBetween(channel, System().FadeLevel(channel, now), 0.0f, ticks);
    System().SetEndClock(channel, end, stop);
}
}

void AudioPackage::FadeOut(int ticks)
{
    Handle channel = RecordOf(this).lastChannel;
    if(Usable() && channel) FadeToSilence(channel, ticks, false);
}

void AudioPackage::FadeOutToStop(int ticks)
{
    Handle channel = RecordOf(this).lastChannel;
    if(Usable() && channel) FadeToSilence(channel, ticks, true);
}

void AudioPackage::Pause()
{
    Handle channel = RecordOf(this).lastChannel;
    if(!Usable() || !channel) return;
    System().SetPaused(channel, true);
}

void AudioPackage::Stop()
{
    Handle channel = RecordOf(this).lastChannel;
    if(!Usable() || !channel) return;
    System().Stop(channel);
}

void AudioPackage::SetLoop(bool flag)
{
    Handle channel = RecordOf(this).lastChannel;
    if(!Usable() || !channel) return;
    System().SetLoopCount(channel, flag ? -1 : 0);
}

// ---- Volumes, position, tempo -----------------------------------------------------

void AudioPackage::SetVolume(float volume)
{
    float before = mLocalVolume;
    mLocalVolume = Clamp01(volume);
    Rescale(RecordOf(this).lastChannel, before, mLocalVolume, EffectiveVolume());
}

void AudioPackage::SetGlobalVolume(float volume)
{
    float before = mGlobalVolume;
    mGlobalVolume = Clamp01(volume);
    Rescale(RecordOf(this).lastChannel, before, mGlobalVolume, EffectiveVolume());
}

// The local volume takes its new value at once; the channel's level runs
// from where it is to the new level over the ticks. The channel's volume is
// the larger end and the fade points the fraction of it, so a later volume
// change scales the whole slide.
void AudioPackage::SlideVolume(float volume, int ticks)
{
    mLocalVolume = Clamp01(volume);
    Handle channel = RecordOf(this).lastChannel;
    if(!channel) return;
    uint64_t now = System().ParentClock(channel);
    float from = System().Volume(channel) * System().FadeLevel(channel, now);
    float to = EffectiveVolume();
    float base = std::max(from, to);
    if(base <= 0.0f)
    {
        System().RemoveFadePoints(channel, 0, kClockEnd);
        System().SetVolume(channel, 0.0f);
        return;
    }
    System().SetVolume(channel, base);
    FadeBetween(channel, from / base, to / base, ticks);
}

void AudioPackage::SeekTo(float seconds)
{
    Handle channel = RecordOf(this).lastChannel;
    if(!channel) return;
    System().SetPositionMs(channel, quillaudio::MillisecondsOf(seconds));
}

void AudioPackage::SetTempo(float tempo) {}

float AudioPackage::GetPosition()
{
    Handle channel = RecordOf(this).lastChannel;
    if(!mReady || !channel) return 0.0f;
    return static_cast<float>(System().PositionMs(channel)) / 1000.0f;
}

bool AudioPackage::IsPlaying()
{
    Handle channel = RecordOf(this).lastChannel;
    return mReady && channel && System().IsPlaying(channel);
}

// ---- Loop points ----------------------------------------------------------------

void AudioPackage::AddLoop(float start, float end)
{
    mLoopStart = start;
    mLoopEnd = end;
    Handle channel = RecordOf(this).lastChannel;
    if(!channel) return;
    if(start < end)
    {
        System().SetLoopPoints(channel, quillaudio::MillisecondsOf(start), quillaudio::MillisecondsOf(end));
        System().SetLoopCount(channel, -1);
    }
    else
    {
        System().SetLoopCount(channel, 0);
    }
}
