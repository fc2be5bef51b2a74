/*
 * Fills the engine's audio backend table with free functions that forward to the one process-wide
 * mixer. Plain calls pass their arguments and results straight through. Position syncs need more,
 * because the engine's procedure has a different signature from the mixer's: a heap record carries
 * it and its user data through the mixer's single user pointer. Removal goes to the mixer first
 * and to the record map second, so a record outlives the sync that reads it.
 */
#include "MixerAudio.h"

#include "AudioMixer.h"

#include <map>
#include <memory>
#include <mutex>

using quillaudio::Attribute;
using quillaudio::ChannelState;
using quillaudio::ChannelSyncProc;
using quillaudio::ErrorCode;
using quillaudio::Handle;
using quillaudio::Mixer;

namespace
{
Mixer& Shared() { return Mixer::Shared(); }

// The engine's sync procedure and user data, handed to the mixer as its sync's
// user data. Kept until the sync is removed or its channel freed: the mixer
// guarantees that the sync no longer runs once either call returns.
struct SyncBinding
{
    ChannelSyncProc mProc;
    void* mUser;
    Handle mChannel;
};

// Never held while calling the mixer: a sync procedure that removes its own
// sync takes it with the mixer's lock held.
std::mutex xBindingLock;
std::map<Handle, std::unique_ptr<SyncBinding>> xBindings; // by sync handle

// Has the mixer's callback signature and runs on the mixing thread with the mixer's lock held, so
// the engine's procedure must be quick.
void RunBinding(Mixer&, Handle sync, Handle channel, void* user)
{
    const SyncBinding* binding = static_cast<const SyncBinding*>(user);
    // Copied first: the procedure may remove its own sync.
    ChannelSyncProc proc = binding->mProc;
    void* procUser = binding->mUser;
    proc(sync, channel, 0, procUser);
}

Handle LoadSample(const char* path, int maxVoices) { return Shared().LoadSample(path, maxVoices); }
Handle OpenStream(const char* path) { return Shared().OpenStream(path); }

bool Free(Handle handle)
{
    // On failure the records stay, since a sync that is still registered would read them.
    if(!Shared().Free(handle)) return false;
    std::lock_guard<std::mutex> lock(xBindingLock);
    // The map is keyed by sync and a channel may own several, so the whole map is scanned. With
    // syncs 7 and 9 on channel 3 and sync 8 on channel 4, Free(3) leaves only 8.
    for(auto it = xBindings.begin(); it != xBindings.end();)
        it = it->second->mChannel == handle ? xBindings.erase(it) : std::next(it);
    return true;
}

Handle SampleVoice(Handle sample) { return Shared().SampleVoice(sample); }
int SampleVoices(Handle sample, Handle* out, int capacity) { return Shared().SampleVoices(sample, out, capacity); }
bool Play(Handle channel, bool restart) { return Shared().Play(channel, restart); }
bool Pause(Handle channel) { return Shared().Pause(channel); }
bool Stop(Handle channel) { return Shared().Stop(channel); }
ChannelState State(Handle channel) { return Shared().State(channel); }
bool SetAttribute(Handle handle, Attribute attribute, float value)
{
    return Shared().SetAttribute(handle, attribute, value);
}
bool SlideAttribute(Handle handle, Attribute attribute, float target, int ms)
{
    return Shared().SlideAttribute(handle, attribute, target, ms);
}
int64_t GetPosition(Handle channel) { return Shared().GetPosition(channel); }
bool SetPosition(Handle channel, int64_t bytes) { return Shared().SetPosition(channel, bytes); }
int64_t GetLength(Handle handle) { return Shared().GetLength(handle); }

Handle SetPositionSync(Handle channel, int64_t bytes, ChannelSyncProc proc, void* user)
{
    // Nothing to bind, but the mixer is still asked, so the result and any error come from it.
    if(!proc) return Shared().SetPositionSync(channel, bytes, nullptr, nullptr);
    auto binding = std::make_unique<SyncBinding>(SyncBinding{proc, user, channel});
    // The mixer keeps this raw address. Moving the unique_ptr into the map below does not move the
    // record, so the address stays valid.
    Handle sync = Shared().SetPositionSync(channel, bytes, &RunBinding, binding.get());
    // No sync was made, so the record is freed on return.
    if(!sync) return 0;
    std::lock_guard<std::mutex> lock(xBindingLock);
    xBindings[sync] = std::move(binding);
    return sync;
}

bool RemoveSync(Handle channel, Handle sync)
{
    if(!Shared().RemoveSync(channel, sync)) return false;
    std::lock_guard<std::mutex> lock(xBindingLock);
    auto it = xBindings.find(sync);
    if(it != xBindings.end() && it->second->mChannel == channel) xBindings.erase(it);
    return true;
}

ErrorCode LastError() { return Shared().LastError(); }
}

void InstallMixerAudioCalls()
{
    // Held by reference, so the assignments change the engine's own table.
    AudioBackend& backend = Audio();
    backend.LoadSample = &LoadSample;
    backend.OpenStream = &OpenStream;
    backend.Free = &Free;
    backend.SampleVoice = &SampleVoice;
    backend.SampleVoices = &SampleVoices;
    backend.Play = &Play;
    backend.Pause = &Pause;
    backend.Stop = &Stop;
    backend.State = &State;
    backend.SetAttribute = &SetAttribute;
    backend.SlideAttribute = &SlideAttribute;
    backend.GetPosition = &GetPosition;
    backend.SetPosition = &SetPosition;
    backend.GetLength = &GetLength;
    backend.SetPositionSync = &SetPositionSync;
    backend.RemoveSync = &RemoveSync;
    backend.LastError = &LastError;
}
