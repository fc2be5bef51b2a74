// A small software mixer. Its core (this class but its device) needs no
// output library: the SDL programs open SDL2's audio device through
// OpenDevice (AudioMixerSDL.cpp, in the quill_audio_mixer library), while the
// Allegro program feeds an Allegro audio stream from Render and links only the
// core (quill_audio_mixer_core).
//
// Output is 44100 Hz stereo. Two kinds of sound are held:
//  - samples: a file decoded whole into memory, played through a fixed number
//    of voices (a new playback past the limit takes over the voice that has
//    played longest);
//  - streams: a file decoded while it plays, passed through a tempo stage.
// Channels (streams and sample voices) have a state (stopped, playing,
// paused), a volume and a tempo, attribute slides measured in milliseconds of
// mixed output, byte positions (16-bit stereo frames, 4 bytes each) and
// position syncs that run at mix time on the mixing thread.
//
// Every call takes the mixer's one lock, which the mixing callback also holds
// while it mixes and runs syncs, so data handed to a sync may be freed as soon
// as the call that removes the sync returns. A sync callback runs with the
// lock already held and may call the mixer again (seek, remove a sync); such
// calls do not lock twice.
//
// Render() mixes into a caller's buffer without a device, so the same paths
// can be checked sample by sample.
#pragma once

#include "Managers/System/AudioBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <map>
#include <vector>

// libsndfile's handle and file description, declared as it declares them.
typedef struct sf_private_tag SNDFILE;
typedef struct SF_INFO SF_INFO;

namespace quillaudio
{
constexpr int kMixChannels = 2;

class Mixer;

// Runs on the mixing thread when a channel's position reaches the sync's
// position. It should only seek the channel (SetPosition), nothing slow.
using SyncProc = void (*)(Mixer& mixer, Handle sync, Handle channel, void* user);

class Mixer
{
public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process-wide mixer used by the engine's audio packages.
    static Mixer& Shared();

    // Opens the default output device (SDL's, 44100 Hz stereo) and starts
    // mixing on its thread. False with an error when no device opens.
    // Defined by the SDL device part (quill_audio_mixer), not the core.
    bool OpenDevice();
    void CloseDevice();
    bool DeviceOpen() const { return mDevice != 0; }

    // Mixes `frames` stereo frames (interleaved floats) into `out`, advancing
    // every channel and slide exactly as the device would. Usable with or
    // without a device.
    void Render(float* out, int frames);

    // Loading. A missing or undecodable file prints one error line and
    // returns 0.
    Handle LoadSample(const char* path, int maxVoices = kDefaultMaxVoices);
    Handle OpenStream(const char* path);
    // Releases a sample (and its voices) or a stream, with its syncs.
    bool Free(Handle handle);

    // A voice of the sample for a new playback: a free voice when one is
    // left, else the voice that has played longest (stopped, ready to be
    // restarted). Its volume starts at the sample's default volume.
    Handle SampleVoice(Handle sample);
    // The sample's voices (at most its voice limit); returns how many.
    int SampleVoices(Handle sample, Handle* out, int capacity);

    // Channel control (streams and voices).
    bool Play(Handle channel, bool restart);
    // Restarts the channel and pauses it in one step, so that no mixing
    // happens between the two.
    bool PlayPaused(Handle channel);
    bool Pause(Handle channel);
    bool Stop(Handle channel);
    ChannelState State(Handle channel);

    // Attributes. On a sample handle, Volume sets the default volume of
    // later playbacks. Slides run linearly over `ms` milliseconds of mixed
    // output; a volume slide to -1 fades to silence and then stops the
    // channel. A slide of 0 ms applies at once.
    bool SetAttribute(Handle handle, Attribute attribute, float value);
    bool GetAttribute(Handle handle, Attribute attribute, float* value);
    bool SlideAttribute(Handle handle, Attribute attribute, float target, int ms);
    bool IsSliding(Handle handle, Attribute attribute);

    // Positions in bytes of the mix format (see kBytesPerFrame). A stream's
    // position is the position in its file; with a tempo change the output
    // runs faster or slower over the same positions.
    int64_t GetPosition(Handle channel); // -1 on error
    bool SetPosition(Handle channel, int64_t bytes);
    int64_t GetLength(Handle handle); // -1 on error

    // The output clock: frames mixed since the mixer was made. Advances with
    // every Render, device or not.
    uint64_t Clock();

    // Fade points: a channel's level envelope on the output clock, scaling
    // its volume. With no points the envelope is 1; between two points it
    // runs linearly; before the first and after the last it holds that
    // point's level. Removing takes the points within [from, to].
    bool AddFadePoint(Handle channel, uint64_t clock, float level);
    bool RemoveFadePoints(Handle channel, uint64_t from, uint64_t to);
    // The envelope's level at the clock (1 on error), and the clock of the
    // channel's last fade point (0 when it has none).
    float FadeLevel(Handle channel, uint64_t clock);
    uint64_t LastFadeClock(Handle channel);
    // At `clock` the channel stops (stop) or falls silent for good while its
    // position runs on. A clock of 0 clears the end.
    bool SetEndClock(Handle channel, uint64_t clock, bool stop);

    // A mix-time sync fired when the channel's position reaches `bytes`.
    // Returns the sync handle, or 0.
    Handle SetPositionSync(Handle channel, int64_t bytes, SyncProc proc, void* user);
    bool RemoveSync(Handle channel, Handle sync);

    // The error of the most recent call, and a text for the last load error.
    ErrorCode LastError();
    std::string LastErrorText();

private:
    SNDFILE* OpenSoundFile(const char* path, SF_INFO& info);
    struct Sample;
    struct Channel;
    class Guard;

    Channel* FindChannel(Handle handle);
    Sample* FindSample(Handle handle);
    void RenderChannel(Channel& channel, float* scratch, float* out, int frames);
    int ReadStream(Channel& channel, float* out, int frames);
    int ReadSource(Channel& channel, float* out, int frames);
    int DecodeSource(Channel& channel, float* out, int frames);
    bool SeekSource(Channel& channel, int64_t frame);
    void AdvanceSlides(Channel& channel, int frames);
    bool Fail(ErrorCode code);
    // Records and prints why no device opened; answers false.
    bool FailDevice(const char* what, const char* why);
    static void DeviceCallback(void* user, uint8_t* stream, int length);

    std::mutex mLock;
    uint32_t mDevice;
    void (*mDeviceCloser)(Mixer&) = nullptr; // set by OpenDevice
    Handle mNextHandle;
    uint64_t mPlayCounter;
    uint64_t mClock = 0;
    int mSyncDepth;  // > 0 while a sync callback runs
    bool mRendering; // true while Render walks the channels
    ErrorCode mLastError;
    std::string mLastErrorText;
    std::map<Handle, std::unique_ptr<Sample>> mSamples;
    std::map<Handle, std::unique_ptr<Channel>> mChannels;
    std::vector<float> mChannelBuffer;
};
}
