// What the audio packages ask of the sound library. Each program installs its
// backend's functions at start; until then every call answers as if there
// were no sound device: nothing opens, loads or plays, and no call fails hard.
//
// Handles, positions and attributes are the same for every backend: a handle
// of 0 is never valid, positions count bytes of 16-bit stereo frames at
// 44100 Hz, and slides run over milliseconds of mixed output.
#pragma once

#include <cstdint>

namespace quillaudio
{
using Handle = uint32_t;

constexpr int kMixRate = 44100;
constexpr int kBytesPerFrame = 4; // positions count 16-bit stereo frames
constexpr int kDefaultMaxVoices = 5;

enum class ChannelState
{
    Stopped,
    Playing,
    Paused,
};

enum class Attribute
{
    Volume, // 0..1
    Tempo,  // change of speed in percent, -95..5000 (streams only)
};

enum class ErrorCode
{
    None,
    InvalidHandle,
    FileOpen,     // missing or undecodable file
    NotAvailable, // the operation does not apply to this kind of handle
    BadPosition,  // seek past the end
    NoDevice,     // the output device could not be opened
    InMixer,      // not allowed from inside a sync callback
};

// Milliseconds for a count of 60-per-second logic ticks, truncated.
inline int MillisecondsForTicks(int ticks) { return static_cast<int>(static_cast<int64_t>(ticks) * 1000 / 60); }

// Byte and second conversions of the position format.
inline int64_t SecondsToBytes(double seconds)
{
    if(!(seconds > 0.0)) return 0;
    return static_cast<int64_t>(seconds * kMixRate) * kBytesPerFrame;
}
inline double BytesToSeconds(int64_t bytes)
{
    if(bytes <= 0) return 0.0;
    return static_cast<double>(bytes / kBytesPerFrame) / kMixRate;
}

// Runs on the mixing thread when a channel reaches a sync's position; `data`
// is 0 for position syncs. It should only seek the channel, nothing slow.
using ChannelSyncProc = void (*)(Handle sync, Handle channel, uint32_t data, void* user);
}

struct AudioBackend
{
    // Starts the output device (false when none opens) and stops it again.
    bool (*OpenDevice)();
    void (*CloseDevice)();

    // A sample decoded whole and played through at most maxVoices voices, or
    // a stream decoded while it plays; 0 when the file does not load.
    quillaudio::Handle (*LoadSample)(const char* path, int maxVoices);
    quillaudio::Handle (*OpenStream)(const char* path);
    // Releases a sample (with its voices) or a stream, with their syncs.
    bool (*Free)(quillaudio::Handle handle);

    // A voice of the sample for a new playback, and the sample's voices
    // (up to capacity; returns how many).
    quillaudio::Handle (*SampleVoice)(quillaudio::Handle sample);
    int (*SampleVoices)(quillaudio::Handle sample, quillaudio::Handle* out, int capacity);

    // Channel control (streams and voices).
    bool (*Play)(quillaudio::Handle channel, bool restart);
    bool (*Pause)(quillaudio::Handle channel);
    bool (*Stop)(quillaudio::Handle channel);
    quillaudio::ChannelState (*State)(quillaudio::Handle channel);

    // Attributes, set at once or slid over `ms` milliseconds. On a sample
    // handle the volume is the one later playbacks start with; a volume slide
    // to -1 fades to silence and then stops the channel.
    bool (*SetAttribute)(quillaudio::Handle handle, quillaudio::Attribute attribute, float value);
    bool (*SlideAttribute)(quillaudio::Handle handle, quillaudio::Attribute attribute, float target, int ms);

    // Positions and lengths in bytes; -1 on error.
    int64_t (*GetPosition)(quillaudio::Handle channel);
    bool (*SetPosition)(quillaudio::Handle channel, int64_t bytes);
    int64_t (*GetLength)(quillaudio::Handle handle);

    // A mix-time sync fired when the channel's position reaches `bytes`;
    // returns the sync handle, or 0. Once RemoveSync (or Free) returns, the
    // procedure no longer runs and its user data may go.
    quillaudio::Handle (*SetPositionSync)(quillaudio::Handle channel, int64_t bytes, quillaudio::ChannelSyncProc proc,
                                          void* user);
    bool (*RemoveSync)(quillaudio::Handle channel, quillaudio::Handle sync);

    // The error of the most recent call.
    quillaudio::ErrorCode (*LastError)();
};

AudioBackend& Audio();

// The empty backend: no device, nothing loads, every query answers as silent.
void ResetAudioBackend();
