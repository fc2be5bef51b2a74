/*
 * Loads one audio file through the backend and steers its playback by handle. A successful load
 * fills the handles and flags that the later calls test, so before it they do nothing beyond
 * storing volumes. A sample asks for a voice at each Play, while a stream has one channel on which
 * the fades, seeks and syncs act. Repeats rest on position syncs: when playback reaches the synced
 * position, LoopCallback moves the channel to the byte offset its user data points to, so that
 * data must outlive the sync.
 */
#include "Managers/System/AudioPackage.h"

#include "Managers/System/AudioBackend.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>

using quillaudio::Attribute;
using quillaudio::ChannelState;

namespace
{
// Both volumes pass through here when set, so their product stays within 0 to 1: 1.7 becomes 1 and
// -0.2 becomes 0.
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Start of the whole stream, for SetLoop's repeat; never freed.
const int64_t kStreamStart = 0;
}

void AudioManager::LoopCallback(uint32_t sync, uint32_t channel, uint32_t data, void* user)
{
    // Shared by both kinds of repeat: the pointer leads to kStreamStart for SetLoop and to
    // mLoopData for AddLoop, each a position in bytes.
    Audio().SetPosition(channel, *static_cast<const int64_t*>(user));
}

AudioPackage::AudioPackage() {}

AudioPackage::~AudioPackage()
{
    Stop();
    // Freeing the channel removes its syncs, so the mixing thread can no
    // longer read the loop data once this returns.
    if(mFileHandle) Audio().Free(mFileHandle);
    delete mLoopData;
    mLoopData = nullptr;
}

void AudioPackage::DeleteThis(void* pointer) { delete static_cast<AudioPackage*>(pointer); }

// Tested anew at each call, so the global block also silences packages that are already loaded.
// The volume setters test the handle instead and store their value even while this is false.
bool AudioPackage::Usable() const { return !AudioManager::xBlockAllAudio && mReady; }

// ---- Loading --------------------------------------------------------------------

void AudioPackage::LoadSample(const char* path)
{
    if(AudioManager::xBlockAllAudio || !path) return;
    // The same voice limit sizes the array in IsPlaying, so the two must stay equal for that check
    // to see all voices.
    uint32_t handle = Audio().LoadSample(path, quillaudio::kDefaultMaxVoices);
    if(!handle)
    {
        DebugManager::ForcePrint("AudioManager:  Error loading sample %s.\n", path);
        return;
    }
    mFileHandle = handle;
    mReady = 1;
    mIsSample = 1;
    DebugManager::Print("AudioManager:  Loaded %s to %u.\n", path, handle);
}

void AudioPackage::LoadStream(const char* path)
{
    if(AudioManager::xBlockAllAudio || !path) return;
    // The backend's stream is the decoder and the tempo stage in one channel.
    uint32_t handle = Audio().OpenStream(path);
    if(!handle)
    {
        DebugManager::ForcePrint("AudioManager:  Error loading stream %s.\n", path);
        return;
    }
    mFileHandle = handle;
    // For a stream both handles name the same channel. A sample leaves mTempoHandle at 0, which is
    // why shared methods choose between the two.
    mTempoHandle = handle;
    mReady = 1;
    mIsStream = 1;
    DebugManager::Print("AudioManager:  Loaded %s to %u.\n", path, handle);
}

// ---- Playback -------------------------------------------------------------------

void AudioPackage::Play()
{
    if(!Usable() || !mFileHandle) return;
    if(mIsStream)
    {
        Audio().Play(mTempoHandle, true);
        Audio().SetAttribute(mTempoHandle, Attribute::Volume, EffectiveVolume());
        return;
    }
    // The volume belongs to the voice, so each new playback needs it set again. Without a voice,
    // the call ends silently.
    uint32_t voice = Audio().SampleVoice(mFileHandle);
    if(!voice) return;
    Audio().Play(voice, true);
    Audio().SetAttribute(voice, Attribute::Volume, EffectiveVolume());
}

void AudioPackage::FadeIn(int ticks)
{
    if(!Usable() || !mIsStream) return;
    // Playback is not started here. Call Play first, since Play sets the full volume at once and
    // would cut the fade short.
    Audio().SetAttribute(mTempoHandle, Attribute::Volume, 0.0f);
    Audio().SlideAttribute(mTempoHandle, Attribute::Volume, EffectiveVolume(), quillaudio::MillisecondsForTicks(ticks));
}

void AudioPackage::FadeOut(int ticks)
{
    if(!Usable() || !mIsStream) return;
    Audio().SlideAttribute(mTempoHandle, Attribute::Volume, 0.0f, quillaudio::MillisecondsForTicks(ticks));
}

void AudioPackage::FadeOutToStop(int ticks)
{
    if(!Usable() || !mIsStream) return;
    // The target lies below the 0 that FadeOut slides to, and this is what sets the two fades
    // apart for the backend.
    Audio().SlideAttribute(mTempoHandle, Attribute::Volume, -1.0f, quillaudio::MillisecondsForTicks(ticks));
}

void AudioPackage::Pause()
{
    if(!Usable() || !mIsStream) return;
    Audio().Pause(mTempoHandle);
}

void AudioPackage::Stop()
{
    if(!Usable() || !mIsStream) return;
    Audio().Stop(mTempoHandle);
}

// A stream asked to loop that has no loop points repeats from its start when
// it reaches its end; loop points, when set, decide instead.
void AudioPackage::SetLoop(bool flag)
{
    if(!Usable() || !mIsStream) return;
    if(!flag)
    {
        RemoveRepeat();
        return;
    }
    // A second request while the repeat stands must not add another sync, because only one handle
    // is kept for RemoveRepeat.
    if(mRepeatSync) return;
    int64_t length = Audio().GetLength(mTempoHandle);
    // Without a known length there is no end position to sync on, so no repeat is set.
    if(length <= 0) return;
    // The cast only satisfies the parameter type; LoopCallback reads the value through a const
    // pointer.
    mRepeatSync =
        Audio().SetPositionSync(mTempoHandle, length, &AudioManager::LoopCallback, const_cast<int64_t*>(&kStreamStart));
}

void AudioPackage::RemoveRepeat()
{
    if(!mRepeatSync) return;
    Audio().RemoveSync(mTempoHandle, mRepeatSync);
    mRepeatSync = 0;
}

// ---- Volumes, position, tempo -----------------------------------------------------

void AudioPackage::SetVolume(float volume)
{
    mLocalVolume = Clamp01(volume);
    if(!mFileHandle) return;
    Audio().SetAttribute(mIsStream ? mTempoHandle : mFileHandle, Attribute::Volume, EffectiveVolume());
}

void AudioPackage::SetGlobalVolume(float volume)
{
    mGlobalVolume = Clamp01(volume);
    if(!mFileHandle) return;
    // A slide of one millisecond takes the place of the direct set used by SetVolume. With a local
    // volume of 0.5 and a global one of 0.4 the target is 0.2.
    Audio().SlideAttribute(mIsStream ? mTempoHandle : mFileHandle, Attribute::Volume, EffectiveVolume(), 1);
}

void AudioPackage::SlideVolume(float volume, int ticks)
{
    mLocalVolume = Clamp01(volume);
    if(!mFileHandle) return;
    Audio().SlideAttribute(mIsStream ? mTempoHandle : mFileHandle, Attribute::Volume, EffectiveVolume(),
                           quillaudio::MillisecondsForTicks(ticks));
}

void AudioPackage::SeekTo(float seconds)
{
    if(!mFileHandle || !mIsStream) return;
    Audio().SetPosition(mTempoHandle, quillaudio::SecondsToBytes(seconds));
}

void AudioPackage::SetTempo(float tempo)
{
    if(!mFileHandle || !mIsStream) return;
    Audio().SetAttribute(mTempoHandle, Attribute::Tempo, tempo);
    Audio().LastError(); // read and ignored
}

float AudioPackage::GetPosition()
{
    if(!mReady || !mIsStream || !mTempoHandle) return 0.0f;
    int64_t bytes = Audio().GetPosition(mTempoHandle);
    return static_cast<float>(quillaudio::BytesToSeconds(bytes));
}

bool AudioPackage::IsPlaying()
{
    if(!mReady || !mFileHandle) return false;
    if(mIsStream) return Audio().State(mTempoHandle) == ChannelState::Playing;
    uint32_t voices[quillaudio::kDefaultMaxVoices];
    int count = Audio().SampleVoices(mFileHandle, voices, quillaudio::kDefaultMaxVoices);
    for(int i = 0; i < count; i++)
        if(Audio().State(voices[i]) == ChannelState::Playing) return true;
    return false;
}

// ---- Loop points ----------------------------------------------------------------

void AudioPackage::AddLoop(float start, float end)
{
    if(!mFileHandle) return;
    uint32_t channel = mTempoHandle ? mTempoHandle : mFileHandle;
    // Written as a negation so that a NaN time also lands here. Equal or reversed times, such as 5
    // and 5, clear the loop.
    if(!(start < end))
    {
        mLoopStart = 0.0f;
        mLoopEnd = 0.0f;
        if(mLoopSync) Audio().RemoveSync(channel, mLoopSync);
        mLoopSync = 0;
        // The sync is gone: the data is free to go.
        delete mLoopData;
        mLoopData = nullptr;
        return;
    }
    if(mLoopData)
    {
        // The sync goes before its data, because a callback firing in between would read freed
        // memory.
        if(mLoopSync) Audio().RemoveSync(channel, mLoopSync);
        mLoopSync = 0;
        delete mLoopData;
        mLoopData = nullptr;
    }
    // Samples stop here with their loop times unchanged, so IsLooping does not report a loop that
    // was never set.
    if(!mIsStream) return;

    mLoopStart = start;
    mLoopEnd = end;
    mLoopData = new int64_t(quillaudio::SecondsToBytes(start));
    int64_t endBytes = quillaudio::SecondsToBytes(end);
    mLoopSync = Audio().SetPositionSync(mTempoHandle, endBytes, &AudioManager::LoopCallback, mLoopData);
}
