/*
 * Keeps two tables, sounds under its own running numbers and channels under the mixer's stream
 * handles, and turns calls on them into mixer calls. Each play opens its own mixer stream and
 * copies the sound's loop settings into a new channel record, so later changes to the sound reach
 * only later plays. Looping runs in a mixer callback that holds a raw pointer to that record, so a
 * stream must be freed before its record. Ended channels stay in the table until Update, which
 * Play also calls, clears them out.
 */
#include "PlaybackSystem.h"

#include "AudioMixer.h"

#include <algorithm>
#include <atomic>

namespace quillaudio
{
namespace
{
// Widens to 64 bits before multiplying, since a long time multiplied by the rate would overflow 32
// bits. Part frames are dropped: at a rate of 44100, 15 ms is 661.5 frames and gives 661.
int64_t FramesOfMs(uint32_t ms) { return static_cast<int64_t>(ms) * kMixRate / 1000; }
}

struct PlaybackSystem::Sound
{
    std::string path;
    bool stream = false;
    bool looping = false;
    uint32_t loopStartMs = 0;
    uint32_t loopEndMs = 0; // 0 with 0: the whole file
    int loopCount = -1;
};

// What the loop sync reads on the mixing thread, hence atomic.
struct PlaybackSystem::Channel
{
    Handle handle = 0;
    Handle sound = 0;
    std::atomic<int> loopCount{0};
    std::atomic<int64_t> loopStart{0}; // frames
    // Not atomic, unlike the start: AtLoopEnd does not read it, because ApplyLoop hands the
    // position to the mixer when it sets the sync.
    int64_t loopEnd = 0;               // frames; the file's length when no points are set
    Handle sync = 0;
    uint64_t startOrder = 0;
};

// Only the reference is kept, so the mixer must outlive this system: the destructor's Close still
// calls it.
PlaybackSystem::PlaybackSystem(Mixer& mixer) : mMixer(mixer) {}

PlaybackSystem::~PlaybackSystem() { Close(); }

PlaybackSystem& PlaybackSystem::Shared()
{
    static PlaybackSystem xSystem(Mixer::Shared());
    return xSystem;
}

bool PlaybackSystem::Start(int channels)
{
    if(mStarted) return true;
    if(!mMixer.OpenDevice()) return false;
    mOwnsDevice = true;
    return StartWithoutDevice(channels);
}

bool PlaybackSystem::StartWithoutDevice(int channels)
{
    if(channels < 1) return false;
    mMaxChannels = channels;
    mStarted = true;
    return true;
}

void PlaybackSystem::Close()
{
    while(!mChannels.empty()) FreeChannel(mChannels.begin()->first);
    // mNextSound is not reset with the table, so a handle from before Close does not come to mean
    // a newer sound.
    mSounds.clear();
    if(mOwnsDevice) mMixer.CloseDevice();
    mOwnsDevice = false;
    mStarted = false;
}

void PlaybackSystem::Update()
{
    for(auto it = mChannels.begin(); it != mChannels.end();)
    {
        // The iterator moves on before FreeChannel erases the entry, as erasing from a map
        // invalidates just the iterator to that element.
        Handle handle = it->first;
        ++it;
        if(mMixer.State(handle) == ChannelState::Stopped) FreeChannel(handle);
    }
}

void PlaybackSystem::FreeChannel(Handle handle)
{
    // Freeing the mixer's stream removes its sync, so the record may go after.
    mMixer.Free(handle);
    mChannels.erase(handle);
}

PlaybackSystem::Sound* PlaybackSystem::FindSound(Handle sound)
{
    auto it = mSounds.find(sound);
    return it == mSounds.end() ? nullptr : it->second.get();
}

PlaybackSystem::Channel* PlaybackSystem::FindChannel(Handle channel)
{
    auto it = mChannels.find(channel);
    return it == mChannels.end() ? nullptr : it->second.get();
}

// ---- Sounds -------------------------------------------------------------------

// The file is opened once here to learn that it decodes; every playback then
// reads it afresh through its own mixer stream.
Handle PlaybackSystem::CreateSoundRecord(const char* path, bool stream, bool looping)
{
    if(!mStarted || !path) return 0;
    Handle probe = mMixer.OpenStream(path);
    if(!probe) return 0;
    mMixer.Free(probe);
    auto sound = std::make_unique<Sound>();
    sound->path = path;
    sound->stream = stream;
    sound->looping = looping;
    Handle handle = mNextSound++;
    mSounds[handle] = std::move(sound);
    return handle;
}

Handle PlaybackSystem::CreateSound(const char* path, bool looping) { return CreateSoundRecord(path, false, looping); }
Handle PlaybackSystem::CreateStream(const char* path, bool looping) { return CreateSoundRecord(path, true, looping); }

void PlaybackSystem::FreeSound(Handle sound)
{
    if(!FindSound(sound)) return;
    for(auto it = mChannels.begin(); it != mChannels.end();)
    {
        Handle handle = it->first;
        // Read before the erase, since FreeChannel destroys the record. Channels of this sound are
        // cut off even while they play.
        bool mine = it->second->sound == sound;
        ++it;
        if(mine) FreeChannel(handle);
    }
    mSounds.erase(sound);
}

int PlaybackSystem::SubSoundCount(Handle sound) { return 0; }
Handle PlaybackSystem::SubSound(Handle sound, int index) { return 0; }

bool PlaybackSystem::SetLooping(Handle handle, bool looping)
{
    Sound* sound = FindSound(handle);
    if(!sound) return false;
    sound->looping = looping;
    return true;
}

// Only the order is checked here; Play clamps the points to the file's length. An accepted end is
// above 0, so this call cannot bring back the whole-file default.
bool PlaybackSystem::SetSoundLoopPoints(Handle handle, uint32_t startMs, uint32_t endMs)
{
    Sound* sound = FindSound(handle);
    if(!sound || !(startMs < endMs)) return false;
    sound->loopStartMs = startMs;
    sound->loopEndMs = endMs;
    return true;
}

bool PlaybackSystem::SetSoundLoopCount(Handle handle, int count)
{
    Sound* sound = FindSound(handle);
    if(!sound) return false;
    sound->loopCount = std::max(-1, count);
    return true;
}

// ---- Playing ------------------------------------------------------------------

Handle PlaybackSystem::Play(Handle soundHandle, bool paused)
{
    Sound* sound = FindSound(soundHandle);
    if(!mStarted || !sound) return 0;
    // Clears out ended channels first, so that they do not count toward the limit and cost a
    // playing one its place.
    Update();
    if(static_cast<int>(mChannels.size()) >= mMaxChannels)
    {
        // Every channel is taken: the one that started first gives way.
        auto oldest = std::min_element(mChannels.begin(), mChannels.end(), [](const auto& a, const auto& b) {
            return a.second->startOrder < b.second->startOrder;
        });
        FreeChannel(oldest->first);
    }
    Handle handle = mMixer.OpenStream(sound->path.c_str());
    if(!handle) return 0;
    auto channel = std::make_unique<Channel>();
    channel->handle = handle;
    channel->sound = soundHandle;
    channel->startOrder = ++mStarts;
    int64_t length = mMixer.GetLength(handle) / kBytesPerFrame;
    if(sound->loopEndMs > sound->loopStartMs)
    {
        channel->loopStart = std::min(length, FramesOfMs(sound->loopStartMs));
        channel->loopEnd = std::min(length, FramesOfMs(sound->loopEndMs));
    }
    else
    {
        channel->loopEnd = length;
    }
    // The count defaults to -1, so the looping flag alone gives an endless loop; without the flag
    // the count is ignored and the channel plays through.
    channel->loopCount = sound->looping ? sound->loopCount : 0;
    Channel& record = *channel;
    mChannels[handle] = std::move(channel);
    // Done once the map owns the record and before the stream starts, so the sync is in place when
    // mixing reaches the loop end.
    ApplyLoop(record);
    // A paused start has not begun; SetPaused(false) plays it.
    if(paused) mMixer.PlayPaused(handle);
    else mMixer.Play(handle, true);
    return handle;
}

// The loop is a mix-time sync at the loop end that seeks to the loop start
// while loops remain.
void PlaybackSystem::ApplyLoop(Channel& channel)
{
    if(channel.sync) mMixer.RemoveSync(channel.handle, channel.sync);
    channel.sync = 0;
    // Both points are clamped to the length, so a start beyond the file's end leaves an empty
    // range and no sync. Otherwise the sync is set even with a count of 0, which lets SetLoopCount
    // turn looping on later.
    if(channel.loopEnd <= channel.loopStart) return;
    channel.sync = mMixer.SetPositionSync(channel.handle, channel.loopEnd * kBytesPerFrame, &AtLoopEnd, &channel);
}

// With a count of 2, the first arrival at the loop end stores 1 and seeks back, the second stores
// 0 and seeks back, and the third returns and lets the file play on, so the range is heard three
// times. A count of -1 is not lowered and repeats endlessly.
void PlaybackSystem::AtLoopEnd(Mixer& mixer, Handle, Handle handle, void* user)
{
    Channel& channel = *static_cast<Channel*>(user);
    int count = channel.loopCount.load();
    if(count == 0) return;
    if(count > 0) channel.loopCount = count - 1;
    mixer.SetPosition(handle, channel.loopStart.load() * kBytesPerFrame);
}

// ---- Channels -----------------------------------------------------------------

bool PlaybackSystem::SetVolume(Handle channel, float volume)
{
    if(!FindChannel(channel)) return false;
    return mMixer.SetAttribute(channel, Attribute::Volume, volume);
}

float PlaybackSystem::Volume(Handle channel)
{
    float volume = 0.0f;
    if(!FindChannel(channel) || !mMixer.GetAttribute(channel, Attribute::Volume, &volume)) return 0.0f;
    return volume;
}

bool PlaybackSystem::SetPaused(Handle channel, bool paused)
{
    if(!FindChannel(channel)) return false;
    ChannelState state = mMixer.State(channel);
    // An ended channel that no update has freed yet still has a record, so it is turned away here.
    if(state == ChannelState::Stopped) return false;
    if(paused) return state == ChannelState::Paused || mMixer.Pause(channel);
    return state == ChannelState::Playing || mMixer.Play(channel, false);
}

bool PlaybackSystem::Stop(Handle channel)
{
    if(!FindChannel(channel)) return false;
    return mMixer.Stop(channel);
}

bool PlaybackSystem::IsPlaying(Handle channel)
{
    if(!FindChannel(channel)) return false;
    return mMixer.State(channel) != ChannelState::Stopped;
}

uint32_t PlaybackSystem::PositionMs(Handle channel)
{
    if(!FindChannel(channel)) return 0;
    int64_t bytes = mMixer.GetPosition(channel);
    if(bytes <= 0) return 0;
    // Multiplies before dividing to keep the part below a second: 22050 frames at a rate of 44100
    // give 500, where dividing first would give 0.
    return static_cast<uint32_t>(bytes / kBytesPerFrame * 1000 / kMixRate);
}

bool PlaybackSystem::SetPositionMs(Handle channel, uint32_t ms)
{
    if(!FindChannel(channel)) return false;
    return mMixer.SetPosition(channel, FramesOfMs(ms) * kBytesPerFrame);
}

bool PlaybackSystem::SetLoopCount(Handle handle, int count)
{
    Channel* channel = FindChannel(handle);
    if(!channel) return false;
    channel->loopCount = std::max(-1, count);
    return true;
}

bool PlaybackSystem::SetLoopPoints(Handle handle, uint32_t startMs, uint32_t endMs)
{
    Channel* channel = FindChannel(handle);
    if(!channel || !(startMs < endMs)) return false;
    int64_t length = mMixer.GetLength(handle) / kBytesPerFrame;
    channel->loopStart = std::min(length, FramesOfMs(startMs));
    channel->loopEnd = std::min(length, FramesOfMs(endMs));
    // The sync's position is fixed when it is set, so a new end needs a new sync.
    ApplyLoop(*channel);
    return true;
}

uint64_t PlaybackSystem::ParentClock(Handle channel)
{
    if(!FindChannel(channel)) return 0;
    return mMixer.Clock();
}

bool PlaybackSystem::AddFadePoint(Handle channel, uint64_t clock, float level)
{
    if(!FindChannel(channel)) return false;
    return mMixer.AddFadePoint(channel, clock, level);
}

bool PlaybackSystem::RemoveFadePoints(Handle channel, uint64_t from, uint64_t to)
{
    if(!FindChannel(channel)) return false;
    return mMixer.RemoveFadePoints(channel, from, to);
}

float PlaybackSystem::FadeLevel(Handle channel, uint64_t clock)
{
    // An unknown channel counts as unfaded, hence 1 and not 0.
    if(!FindChannel(channel)) return 1.0f;
    return mMixer.FadeLevel(channel, clock);
}

uint64_t PlaybackSystem::LastFadeClock(Handle channel)
{
    if(!FindChannel(channel)) return 0;
    return mMixer.LastFadeClock(channel);
}

bool PlaybackSystem::SetEndClock(Handle channel, uint64_t clock, bool stop)
{
    if(!FindChannel(channel)) return false;
    return mMixer.SetEndClock(channel, clock, stop);
}

int PlaybackSystem::LiveChannels()
{
    // Asks for each entry's state, since the table's size would also count channels that ended
    // after the last Update.
    int count = 0;
    for(const auto& entry : mChannels)
        if(mMixer.State(entry.first) != ChannelState::Stopped) count++;
    return count;
}
}
