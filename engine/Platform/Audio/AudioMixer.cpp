#include "AudioMixer.h"

#include <SoundTouch.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace quillaudio
{
namespace
{
constexpr int kDecodeChunk = 1024; // source frames read per file access
constexpr float kMinTempo = -95.0f;
constexpr float kMaxTempo = 5000.0f;

thread_local const Mixer* tInsideMixer = nullptr;

struct Slide
{
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;   // -1: fade to silence, then stop
    int64_t total = 0; // frames
    int64_t done = 0;
};

struct FadePoint
{
    uint64_t clock;
    float level;
};

// The envelope of a channel's fade points at `clock`.
float Envelope(const std::vector<FadePoint>& points, uint64_t clock)
{
    if(points.empty()) return 1.0f;
    if(clock >= points.back().clock) return points.back().level;
    if(clock <= points.front().clock) return points.front().level;
    for(size_t i = 1; i < points.size(); i++)
    {
        const FadePoint& b = points[i];
        if(clock > b.clock) continue;
        const FadePoint& a = points[i - 1];
        if(b.clock == a.clock) return b.level;
        double t = static_cast<double>(clock - a.clock) / static_cast<double>(b.clock - a.clock);
        return a.level + (b.level - a.level) * static_cast<float>(t);
    }
    return points.back().level;
}

struct Sync
{
    Handle handle;
    int64_t frame;
    SyncProc proc;
    void* user;
};

int64_t FramesForMilliseconds(int ms) { return static_cast<int64_t>(ms) * kMixRate / 1000; }

// The most mix-rate frames a stream may hold: its length in bytes still fits
// an int64_t.
constexpr int64_t kMaxStreamFrames = std::numeric_limits<int64_t>::max() / kBytesPerFrame;

// A length of `srcFrames` frames at `rate` in frames at the mix rate; -1 when
// the file does not say how long it is (a decoder that cannot tell answers
// with the largest count) or the length does not fit.
int64_t MixFramesOfSource(int64_t srcFrames, int rate)
{
    if(srcFrames <= 0) return 0;
    if(srcFrames >= static_cast<int64_t>(SF_COUNT_MAX)) return -1;
    double exact = static_cast<double>(srcFrames) * kMixRate / rate;
    if(!(exact < static_cast<double>(kMaxStreamFrames))) return -1;
    return static_cast<int64_t>(exact);
}

// Decodes the whole file to count its frames, then seeks back to its start;
// -1 when it cannot seek back.
int64_t CountSourceFrames(SNDFILE* file, int channels)
{
    std::vector<float> raw(static_cast<size_t>(kDecodeChunk) * channels);
    int64_t count = 0;
    for(;;)
    {
        sf_count_t got = sf_readf_float(file, raw.data(), kDecodeChunk);
        if(got <= 0) break;
        count += got;
    }
    if(sf_seek(file, 0, SEEK_SET) < 0) return -1;
    return count;
}

// Copies `frames` frames of `channels` interleaved samples as stereo: mono is
// doubled, channels past the second are dropped.
void ToStereo(const float* in, int channels, float* out, int frames)
{
    for(int i = 0; i < frames; i++)
    {
        const float* f = in + static_cast<size_t>(i) * channels;
        out[i * 2] = f[0];
        out[i * 2 + 1] = channels > 1 ? f[1] : f[0];
    }
}

// Linear resampling of a whole stereo buffer to the mix rate.
std::vector<float> ResampleWhole(const std::vector<float>& in, int rate)
{
    int64_t inFrames = static_cast<int64_t>(in.size() / 2);
    if(rate == kMixRate || inFrames < 2) return in;
    int64_t outFrames = inFrames * kMixRate / rate;
    std::vector<float> out(static_cast<size_t>(outFrames) * 2);
    double step = static_cast<double>(rate) / kMixRate;
    for(int64_t i = 0; i < outFrames; i++)
    {
        double pos = static_cast<double>(i) * step;
        int64_t a = static_cast<int64_t>(pos);
        int64_t b = std::min(a + 1, inFrames - 1);
        float t = static_cast<float>(pos - static_cast<double>(a));
        for(int c = 0; c < 2; c++)
        {
            float va = in[a * 2 + c], vb = in[b * 2 + c];
            out[i * 2 + c] = va + (vb - va) * t;
        }
    }
    return out;
}
}

struct Mixer::Sample
{
    std::vector<float> frames; // interleaved stereo at the mix rate
    int64_t frameCount = 0;
    float defaultVolume = 1.0f;
    int maxVoices = kDefaultMaxVoices;
    std::vector<Handle> voices;
};

struct Mixer::Channel
{
    Handle handle = 0;
    bool isStream = false;
    ChannelState state = ChannelState::Stopped;
    float volume = 1.0f;
    Slide volumeSlide;
    uint64_t startOrder = 0;

    // Sample voices.
    Handle sampleHandle = 0;
    int64_t cursor = 0;

    // Streams.
    SNDFILE* file = nullptr;
    int srcRate = kMixRate;
    int srcChannels = 2;
    int64_t lengthFrames = 0;     // at the mix rate
    int64_t position = 0;         // mix-rate frames decoded so far
    std::vector<float> rawBuffer; // source frames as read
    std::vector<float> srcBuffer; // stereo source frames awaiting resampling
    int64_t srcAvailable = 0;
    double srcPos = 0.0;
    bool srcEnded = false;
    bool ended = false; // the file has run out
    float tempo = 0.0f;
    std::unique_ptr<soundtouch::SoundTouch> stretch;
    bool stretchActive = false;
    bool flushed = false;
    std::vector<float> feedBuffer;
    std::vector<Sync> syncs;
    int inSync = 0;

    // Fade points and the end clock (0: none), on the output clock.
    std::vector<FadePoint> fades;
    uint64_t endClock = 0;
    bool endStops = false;
    bool muted = false;

    ~Channel()
    {
        if(file) sf_close(file);
    }
};

// Takes the mixer's lock unless this thread holds it already (inside Render
// or a sync callback).
class Mixer::Guard
{
public:
    explicit Guard(Mixer& mixer) : mMixer(mixer), mPrevious(tInsideMixer), mOwns(tInsideMixer != &mixer)
    {
        if(mOwns)
        {
            mMixer.mLock.lock();
            tInsideMixer = &mMixer;
        }
    }
    ~Guard()
    {
        if(mOwns)
        {
            tInsideMixer = mPrevious;
            mMixer.mLock.unlock();
        }
    }

private:
    Mixer& mMixer;
    const Mixer* mPrevious;
    bool mOwns;
};

Mixer::Mixer()
    : mDevice(0), mNextHandle(1), mPlayCounter(0), mSyncDepth(0), mRendering(false), mLastError(ErrorCode::None)
{
}

Mixer::~Mixer()
{
    // Only the device part opens a device, and it leaves its closer here.
    if(mDevice != 0 && mDeviceCloser) mDeviceCloser(*this);
    Guard guard(*this);
    mChannels.clear();
    mSamples.clear();
}

Mixer& Mixer::Shared()
{
    static Mixer mixer;
    return mixer;
}

bool Mixer::Fail(ErrorCode code)
{
    mLastError = code;
    return false;
}

ErrorCode Mixer::LastError()
{
    Guard guard(*this);
    return mLastError;
}

std::string Mixer::LastErrorText()
{
    Guard guard(*this);
    return mLastErrorText;
}

// ---- Device -------------------------------------------------------------------
// The device itself lives with the output the program chose (AudioMixerSDL.cpp
// for the SDL programs); the mixer core only records why a device failed.

bool Mixer::FailDevice(const char* what, const char* why)
{
    Guard guard(*this);
    mLastErrorText = why ? why : "";
    fprintf(stderr, "Audio mixer: %s: %s\n", what, mLastErrorText.c_str());
    return Fail(ErrorCode::NoDevice);
}

// ---- Loading ------------------------------------------------------------------

// Opens a sound file for decoding; on failure prints why, records the error
// and answers null.
SNDFILE* Mixer::OpenSoundFile(const char* path, SF_INFO& info)
{
    std::memset(&info, 0, sizeof(info));
    if(!path)
    {
        Fail(ErrorCode::FileOpen);
        return nullptr;
    }
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if(!file || info.channels < 1 || info.samplerate < 1)
    {
        mLastErrorText = file ? "unusable format" : sf_strerror(nullptr);
        if(file) sf_close(file);
        fprintf(stderr, "Audio mixer: cannot open \"%s\": %s\n", path, mLastErrorText.c_str());
        Fail(ErrorCode::FileOpen);
        return nullptr;
    }
    return file;
}

Handle Mixer::LoadSample(const char* path, int maxVoices)
{
    Guard guard(*this);
    SF_INFO info;
    SNDFILE* file = OpenSoundFile(path, info);
    if(!file) return 0;
    std::vector<float> raw(static_cast<size_t>(kDecodeChunk) * info.channels);
    std::vector<float> stereo;
    for(;;)
    {
        sf_count_t got = sf_readf_float(file, raw.data(), kDecodeChunk);
        if(got <= 0) break;
        size_t at = stereo.size();
        stereo.resize(at + static_cast<size_t>(got) * 2);
        ToStereo(raw.data(), info.channels, stereo.data() + at, static_cast<int>(got));
    }
    bool failed = sf_error(file) != SF_ERR_NO_ERROR && stereo.empty();
    if(failed) mLastErrorText = sf_strerror(file);
    sf_close(file);
    if(failed)
    {
        fprintf(stderr, "Audio mixer: cannot decode \"%s\": %s\n", path, mLastErrorText.c_str());
        Fail(ErrorCode::FileOpen);
        return 0;
    }

    auto sample = std::make_unique<Sample>();
    sample->frames = ResampleWhole(stereo, info.samplerate);
    sample->frameCount = static_cast<int64_t>(sample->frames.size() / 2);
    sample->maxVoices = std::max(1, maxVoices);
    Handle handle = mNextHandle++;
    mSamples[handle] = std::move(sample);
    mLastError = ErrorCode::None;
    return handle;
}

Handle Mixer::OpenStream(const char* path)
{
    Guard guard(*this);
    SF_INFO info;
    SNDFILE* file = OpenSoundFile(path, info);
    if(!file) return 0;
    auto channel = std::make_unique<Channel>();
    channel->isStream = true;
    channel->file = file;
    channel->srcRate = info.samplerate;
    channel->srcChannels = info.channels;
    // A file cut short (an Ogg missing its last pages) does not say how long
    // it is: its frames are counted by decoding it once.
    int64_t lengthFrames = MixFramesOfSource(static_cast<int64_t>(info.frames), info.samplerate);
    if(lengthFrames < 0)
    {
        int64_t counted = CountSourceFrames(file, info.channels);
        lengthFrames = counted > 0 ? MixFramesOfSource(counted, info.samplerate) : -1;
        if(lengthFrames <= 0)
        {
            mLastErrorText = "its length is unknown and no sound in it decodes (the file may be cut short)";
            fprintf(stderr, "Audio mixer: cannot play \"%s\": %s\n", path, mLastErrorText.c_str());
            Fail(ErrorCode::FileOpen);
            return 0;
        }
    }
    channel->lengthFrames = lengthFrames;
    channel->rawBuffer.resize(static_cast<size_t>(kDecodeChunk) * info.channels);
    if(info.samplerate != kMixRate) channel->srcBuffer.resize(static_cast<size_t>(kDecodeChunk + 1) * 2);
    channel->feedBuffer.resize(static_cast<size_t>(kDecodeChunk) * 2);
    Handle handle = mNextHandle++;
    channel->handle = handle;
    mChannels[handle] = std::move(channel);
    mLastError = ErrorCode::None;
    return handle;
}

bool Mixer::Free(Handle handle)
{
    Guard guard(*this);
    if(mSyncDepth > 0 || mRendering) return Fail(ErrorCode::InMixer);
    if(Sample* sample = FindSample(handle))
    {
        for(Handle voice : sample->voices) mChannels.erase(voice);
        mSamples.erase(handle);
        mLastError = ErrorCode::None;
        return true;
    }
    auto it = mChannels.find(handle);
    if(it == mChannels.end() || !it->second->isStream) return Fail(ErrorCode::InvalidHandle);
    mChannels.erase(it);
    mLastError = ErrorCode::None;
    return true;
}

Mixer::Channel* Mixer::FindChannel(Handle handle)
{
    auto it = mChannels.find(handle);
    return it == mChannels.end() ? nullptr : it->second.get();
}

Mixer::Sample* Mixer::FindSample(Handle handle)
{
    auto it = mSamples.find(handle);
    return it == mSamples.end() ? nullptr : it->second.get();
}

// ---- Sample voices ------------------------------------------------------------

Handle Mixer::SampleVoice(Handle sampleHandle)
{
    Guard guard(*this);
    Sample* sample = FindSample(sampleHandle);
    if(!sample) return Fail(ErrorCode::InvalidHandle), 0;

    Channel* chosen = nullptr;
    for(Handle h : sample->voices)
    {
        Channel* voice = FindChannel(h);
        if(voice && voice->state == ChannelState::Stopped)
        {
            chosen = voice;
            break;
        }
    }
    if(!chosen && static_cast<int>(sample->voices.size()) < sample->maxVoices)
    {
        auto voice = std::make_unique<Channel>();
        Handle handle = mNextHandle++;
        voice->handle = handle;
        voice->sampleHandle = sampleHandle;
        chosen = voice.get();
        mChannels[handle] = std::move(voice);
        sample->voices.push_back(handle);
    }
    if(!chosen)
    {
        // Every voice is busy: take over the one that has played longest.
        for(Handle h : sample->voices)
        {
            Channel* voice = FindChannel(h);
            if(voice && (!chosen || voice->startOrder < chosen->startOrder)) chosen = voice;
        }
    }
    if(!chosen) return Fail(ErrorCode::InvalidHandle), 0;
    chosen->state = ChannelState::Stopped;
    chosen->cursor = 0;
    chosen->volume = sample->defaultVolume;
    chosen->volumeSlide = Slide();
    chosen->fades.clear();
    chosen->endClock = 0;
    chosen->muted = false;
    mLastError = ErrorCode::None;
    return chosen->handle;
}

int Mixer::SampleVoices(Handle sampleHandle, Handle* out, int capacity)
{
    Guard guard(*this);
    Sample* sample = FindSample(sampleHandle);
    if(!sample) return Fail(ErrorCode::InvalidHandle), 0;
    int count = 0;
    for(Handle h : sample->voices)
    {
        if(count >= capacity) break;
        out[count++] = h;
    }
    mLastError = ErrorCode::None;
    return count;
}

// ---- Channel control ----------------------------------------------------------

bool Mixer::Play(Handle handle, bool restart)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    if(restart || channel->state == ChannelState::Stopped) channel->startOrder = ++mPlayCounter;
    if(restart)
    {
        if(channel->isStream)
        {
            SeekSource(*channel, 0);
            if(channel->stretch) channel->stretch->clear();
            channel->stretchActive = channel->tempo != 0.0f;
            channel->flushed = false;
        }
        else
        {
            channel->cursor = 0;
        }
    }
    channel->state = ChannelState::Playing;
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::PlayPaused(Handle handle)
{
    Guard guard(*this);
    return Play(handle, true) && Pause(handle);
}

bool Mixer::Pause(Handle handle)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    if(channel->state != ChannelState::Playing) return Fail(ErrorCode::NotAvailable);
    channel->state = ChannelState::Paused;
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::Stop(Handle handle)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    channel->state = ChannelState::Stopped;
    mLastError = ErrorCode::None;
    return true;
}

ChannelState Mixer::State(Handle handle)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel)
    {
        Fail(ErrorCode::InvalidHandle);
        return ChannelState::Stopped;
    }
    mLastError = ErrorCode::None;
    return channel->state;
}

// ---- Attributes ---------------------------------------------------------------

bool Mixer::SetAttribute(Handle handle, Attribute attribute, float value)
{
    Guard guard(*this);
    if(Sample* sample = FindSample(handle))
    {
        if(attribute != Attribute::Volume) return Fail(ErrorCode::NotAvailable);
        sample->defaultVolume = std::clamp(value, 0.0f, 1.0f);
        mLastError = ErrorCode::None;
        return true;
    }
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    if(attribute == Attribute::Volume)
    {
        channel->volumeSlide = Slide();
        channel->volume = std::clamp(value, 0.0f, 1.0f);
    }
    else
    {
        if(!channel->isStream) return Fail(ErrorCode::NotAvailable);
        channel->tempo = std::clamp(value, kMinTempo, kMaxTempo);
        if(channel->tempo != 0.0f)
        {
            if(!channel->stretch)
            {
                channel->stretch = std::make_unique<soundtouch::SoundTouch>();
                channel->stretch->setSampleRate(kMixRate);
                channel->stretch->setChannels(kMixChannels);
            }
            channel->stretchActive = true;
        }
        if(channel->stretch) channel->stretch->setTempoChange(channel->tempo);
    }
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::GetAttribute(Handle handle, Attribute attribute, float* value)
{
    Guard guard(*this);
    if(!value) return Fail(ErrorCode::NotAvailable);
    if(Sample* sample = FindSample(handle))
    {
        if(attribute != Attribute::Volume) return Fail(ErrorCode::NotAvailable);
        *value = sample->defaultVolume;
        mLastError = ErrorCode::None;
        return true;
    }
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    if(attribute == Attribute::Tempo && !channel->isStream) return Fail(ErrorCode::NotAvailable);
    *value = attribute == Attribute::Volume ? channel->volume : channel->tempo;
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::SlideAttribute(Handle handle, Attribute attribute, float target, int ms)
{
    Guard guard(*this);
    if(attribute != Attribute::Volume) return Fail(ErrorCode::NotAvailable);
    bool toStop = target < 0.0f;
    float level = toStop ? 0.0f : std::min(target, 1.0f);
    if(Sample* sample = FindSample(handle))
    {
        // A sample's volume is only the default of later playbacks.
        if(!toStop) sample->defaultVolume = level;
        mLastError = ErrorCode::None;
        return true;
    }
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    int64_t frames = ms > 0 ? FramesForMilliseconds(ms) : 0;
    if(frames == 0)
    {
        channel->volumeSlide = Slide();
        channel->volume = level;
        if(toStop) channel->state = ChannelState::Stopped;
    }
    else
    {
        Slide& slide = channel->volumeSlide;
        slide.active = true;
        slide.from = channel->volume;
        slide.to = toStop ? -1.0f : level;
        slide.total = frames;
        slide.done = 0;
    }
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::IsSliding(Handle handle, Attribute attribute)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    mLastError = ErrorCode::None;
    return attribute == Attribute::Volume && channel->volumeSlide.active;
}

// ---- Positions and syncs ------------------------------------------------------

int64_t Mixer::GetPosition(Handle handle)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel)
    {
        Fail(ErrorCode::InvalidHandle);
        return -1;
    }
    mLastError = ErrorCode::None;
    return (channel->isStream ? channel->position : channel->cursor) * kBytesPerFrame;
}

bool Mixer::SetPosition(Handle handle, int64_t bytes)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    int64_t frame = bytes / kBytesPerFrame;
    if(!channel->isStream)
    {
        Sample* sample = FindSample(channel->sampleHandle);
        if(!sample || frame < 0 || frame > sample->frameCount) return Fail(ErrorCode::BadPosition);
        channel->cursor = frame;
        mLastError = ErrorCode::None;
        return true;
    }
    if(frame < 0 || frame > channel->lengthFrames) return Fail(ErrorCode::BadPosition);
    if(!SeekSource(*channel, frame)) return Fail(ErrorCode::BadPosition);
    if(channel->inSync == 0)
    {
        // A seek from outside starts the output afresh; a seek from a sync
        // callback continues the tempo stage so the join has no gap.
        if(channel->stretch) channel->stretch->clear();
        channel->stretchActive = channel->tempo != 0.0f;
        channel->flushed = false;
    }
    mLastError = ErrorCode::None;
    return true;
}

int64_t Mixer::GetLength(Handle handle)
{
    Guard guard(*this);
    if(Sample* sample = FindSample(handle))
    {
        mLastError = ErrorCode::None;
        return sample->frameCount * kBytesPerFrame;
    }
    Channel* channel = FindChannel(handle);
    if(!channel)
    {
        Fail(ErrorCode::InvalidHandle);
        return -1;
    }
    if(!channel->isStream)
    {
        Sample* sample = FindSample(channel->sampleHandle);
        return sample ? sample->frameCount * kBytesPerFrame : -1;
    }
    mLastError = ErrorCode::None;
    return channel->lengthFrames * kBytesPerFrame;
}

uint64_t Mixer::Clock()
{
    Guard guard(*this);
    return mClock;
}

bool Mixer::AddFadePoint(Handle handle, uint64_t clock, float level)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    auto& fades = channel->fades;
    auto at =
        std::upper_bound(fades.begin(), fades.end(), clock, [](uint64_t c, const FadePoint& p) { return c < p.clock; });
    fades.insert(at, FadePoint{clock, level});
    mLastError = ErrorCode::None;
    return true;
}

bool Mixer::RemoveFadePoints(Handle handle, uint64_t from, uint64_t to)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    auto& fades = channel->fades;
    fades.erase(std::remove_if(fades.begin(), fades.end(),
                               [from, to](const FadePoint& p) { return p.clock >= from && p.clock <= to; }),
                fades.end());
    mLastError = ErrorCode::None;
    return true;
}

float Mixer::FadeLevel(Handle handle, uint64_t clock)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle), 1.0f;
    mLastError = ErrorCode::None;
    return Envelope(channel->fades, clock);
}

uint64_t Mixer::LastFadeClock(Handle handle)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle), 0;
    mLastError = ErrorCode::None;
    return channel->fades.empty() ? 0 : channel->fades.back().clock;
}

bool Mixer::SetEndClock(Handle handle, uint64_t clock, bool stop)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    channel->endClock = clock;
    channel->endStops = stop;
    mLastError = ErrorCode::None;
    return true;
}

Handle Mixer::SetPositionSync(Handle handle, int64_t bytes, SyncProc proc, void* user)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle), 0;
    if(!channel->isStream || !proc) return Fail(ErrorCode::NotAvailable), 0;
    Sync sync;
    sync.handle = mNextHandle++;
    sync.frame = std::max<int64_t>(0, bytes / kBytesPerFrame);
    sync.proc = proc;
    sync.user = user;
    channel->syncs.push_back(sync);
    mLastError = ErrorCode::None;
    return sync.handle;
}

bool Mixer::RemoveSync(Handle handle, Handle sync)
{
    Guard guard(*this);
    Channel* channel = FindChannel(handle);
    if(!channel) return Fail(ErrorCode::InvalidHandle);
    auto& syncs = channel->syncs;
    auto it = std::find_if(syncs.begin(), syncs.end(), [sync](const Sync& s) { return s.handle == sync; });
    if(it == syncs.end()) return Fail(ErrorCode::InvalidHandle);
    syncs.erase(it);
    mLastError = ErrorCode::None;
    return true;
}

// ---- Decoding -----------------------------------------------------------------

bool Mixer::SeekSource(Channel& channel, int64_t frame)
{
    int64_t srcFrame = frame;
    double fraction = 0.0;
    if(channel.srcRate != kMixRate)
    {
        double exact = static_cast<double>(frame) * channel.srcRate / kMixRate;
        srcFrame = static_cast<int64_t>(exact);
        fraction = exact - static_cast<double>(srcFrame);
    }
    if(sf_seek(channel.file, static_cast<sf_count_t>(srcFrame), SEEK_SET) < 0) return false;
    channel.position = frame;
    channel.srcAvailable = 0;
    channel.srcPos = fraction;
    channel.srcEnded = false;
    channel.ended = false;
    return true;
}

// Reads stereo frames at the mix rate from the file; fewer at its end.
int Mixer::DecodeSource(Channel& channel, float* out, int frames)
{
    if(channel.srcRate == kMixRate)
    {
        int done = 0;
        while(done < frames)
        {
            int want = std::min(frames - done, kDecodeChunk);
            sf_count_t got = sf_readf_float(channel.file, channel.rawBuffer.data(), want);
            if(got <= 0) break;
            ToStereo(channel.rawBuffer.data(), channel.srcChannels, out + done * 2, static_cast<int>(got));
            done += static_cast<int>(got);
        }
        return done;
    }

    double step = static_cast<double>(channel.srcRate) / kMixRate;
    int produced = 0;
    while(produced < frames)
    {
        int64_t i = static_cast<int64_t>(channel.srcPos);
        if(i + 1 >= channel.srcAvailable)
        {
            if(channel.srcEnded)
            {
                // The last source frame is held, so the output reaches the
                // stream's whole length.
                if(i >= channel.srcAvailable) break;
                const float* last = channel.srcBuffer.data() + i * 2;
                out[produced * 2] = last[0];
                out[produced * 2 + 1] = last[1];
                produced++;
                channel.srcPos += step;
                continue;
            }
            // Keep the frames still needed, then refill behind them.
            int64_t keep = std::max<int64_t>(0, channel.srcAvailable - i);
            if(keep > 0)
                std::memmove(channel.srcBuffer.data(), channel.srcBuffer.data() + i * 2, keep * 2 * sizeof(float));
            channel.srcPos -= static_cast<double>(std::min(i, channel.srcAvailable));
            channel.srcAvailable = keep;
            int room = static_cast<int>(static_cast<int64_t>(channel.srcBuffer.size() / 2) - keep);
            room = std::min(room, kDecodeChunk);
            sf_count_t got = sf_readf_float(channel.file, channel.rawBuffer.data(), room);
            if(got <= 0)
            {
                channel.srcEnded = true;
                continue;
            }
            ToStereo(channel.rawBuffer.data(), channel.srcChannels, channel.srcBuffer.data() + keep * 2,
                     static_cast<int>(got));
            channel.srcAvailable += got;
            continue;
        }
        float t = static_cast<float>(channel.srcPos - static_cast<double>(i));
        const float* a = channel.srcBuffer.data() + i * 2;
        out[produced * 2] = a[0] + (a[2] - a[0]) * t;
        out[produced * 2 + 1] = a[1] + (a[3] - a[1]) * t;
        produced++;
        channel.srcPos += step;
    }
    return produced;
}

// DecodeSource with the channel's position syncs: reading stops at each sync
// position, the syncs there run (and may seek), and reading goes on.
int Mixer::ReadSource(Channel& channel, float* out, int frames)
{
    int done = 0;
    while(done < frames && !channel.ended)
    {
        int64_t next = std::numeric_limits<int64_t>::max();
        for(const Sync& s : channel.syncs)
            if(s.frame > channel.position && s.frame < next) next = s.frame;
        int chunk = frames - done;
        if(next != std::numeric_limits<int64_t>::max())
            chunk = static_cast<int>(std::min<int64_t>(chunk, next - channel.position));
        int got = DecodeSource(channel, out + done * 2, chunk);
        channel.position += got;
        done += got;
        if(got < chunk)
        {
            channel.ended = true;
            break;
        }
        if(channel.position != next) continue;

        std::vector<Sync> due;
        for(const Sync& s : channel.syncs)
            if(s.frame == next) due.push_back(s);
        for(const Sync& s : due)
        {
            // A callback may have removed a later sync of this batch.
            bool present = std::any_of(channel.syncs.begin(), channel.syncs.end(),
                                       [&s](const Sync& other) { return other.handle == s.handle; });
            if(!present) continue;
            channel.inSync++;
            mSyncDepth++;
            s.proc(*this, s.handle, channel.handle, s.user);
            mSyncDepth--;
            channel.inSync--;
        }
    }
    return done;
}

// Stream output: straight from the file, or through the tempo stage.
int Mixer::ReadStream(Channel& channel, float* out, int frames)
{
    if(!channel.stretchActive || !channel.stretch) return ReadSource(channel, out, frames);

    soundtouch::SoundTouch& stretch = *channel.stretch;
    int produced = 0;
    while(produced < frames)
    {
        produced +=
            static_cast<int>(stretch.receiveSamples(out + produced * 2, static_cast<unsigned>(frames - produced)));
        if(produced >= frames) break;
        if(channel.ended)
        {
            if(channel.flushed) break;
            stretch.flush();
            channel.flushed = true;
            continue;
        }
        int got = ReadSource(channel, channel.feedBuffer.data(), kDecodeChunk);
        if(got > 0) stretch.putSamples(channel.feedBuffer.data(), static_cast<unsigned>(got));
    }
    return produced;
}

// ---- Mixing -------------------------------------------------------------------

void Mixer::AdvanceSlides(Channel& channel, int frames)
{
    Slide& slide = channel.volumeSlide;
    if(!slide.active) return;
    slide.done = std::min(slide.total, slide.done + frames);
    float level = slide.to < 0.0f ? 0.0f : slide.to;
    channel.volume =
        slide.from + (level - slide.from) * static_cast<float>(static_cast<double>(slide.done) / slide.total);
    if(slide.done >= slide.total)
    {
        channel.volume = level;
        slide.active = false;
        if(slide.to < 0.0f) channel.state = ChannelState::Stopped;
    }
}

void Mixer::RenderChannel(Channel& channel, float* scratch, float* out, int frames)
{
    int got = 0;
    if(channel.isStream)
    {
        got = ReadStream(channel, scratch, frames);
    }
    else if(Sample* sample = FindSample(channel.sampleHandle))
    {
        int64_t left = std::max<int64_t>(0, sample->frameCount - channel.cursor);
        got = static_cast<int>(std::min<int64_t>(left, frames));
        // (A sample that decoded to nothing holds no frames to copy from.)
        if(got > 0)
            std::memcpy(scratch, sample->frames.data() + channel.cursor * 2,
                        static_cast<size_t>(got) * 2 * sizeof(float));
        channel.cursor += got;
    }

    Slide& slide = channel.volumeSlide;
    int i = 0;
    for(; i < got; i++)
    {
        float volume = channel.volume;
        if(slide.active)
        {
            float level = slide.to < 0.0f ? 0.0f : slide.to;
            volume =
                slide.from + (level - slide.from) * static_cast<float>(static_cast<double>(slide.done) / slide.total);
            channel.volume = volume;
            slide.done++;
            if(slide.done >= slide.total)
            {
                channel.volume = level;
                slide.active = false;
                if(slide.to < 0.0f)
                {
                    out[i * 2] += scratch[i * 2] * volume;
                    out[i * 2 + 1] += scratch[i * 2 + 1] * volume;
                    channel.state = ChannelState::Stopped;
                    i++;
                    break;
                }
            }
        }
        if(!channel.fades.empty() || channel.endClock || channel.muted)
        {
            uint64_t now = mClock + static_cast<uint64_t>(i);
            if(channel.endClock && now >= channel.endClock)
            {
                channel.endClock = 0;
                if(channel.endStops)
                {
                    channel.state = ChannelState::Stopped;
                    break;
                }
                channel.muted = true;
            }
            volume = channel.muted ? 0.0f : volume * Envelope(channel.fades, now);
        }
        out[i * 2] += scratch[i * 2] * volume;
        out[i * 2 + 1] += scratch[i * 2 + 1] * volume;
    }
    // Slide time runs on through frames the channel did not fill.
    if(i < frames && channel.state == ChannelState::Playing) AdvanceSlides(channel, frames - i);
    if(got < frames || i < got) channel.state = ChannelState::Stopped;
    // A voice ends with its last frame; a stream when a read finds the file's
    // end (decoders do not all know their length exactly).
    if(!channel.isStream)
    {
        Sample* sample = FindSample(channel.sampleHandle);
        if(!sample || channel.cursor >= sample->frameCount) channel.state = ChannelState::Stopped;
    }
}

void Mixer::Render(float* out, int frames)
{
    Guard guard(*this);
    if(!out || frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    if(mChannelBuffer.size() < static_cast<size_t>(frames) * 2) mChannelBuffer.resize(static_cast<size_t>(frames) * 2);
    mRendering = true;
    for(auto& entry : mChannels)
    {
        Channel& channel = *entry.second;
        if(channel.state == ChannelState::Playing) RenderChannel(channel, mChannelBuffer.data(), out, frames);
        else if(channel.state == ChannelState::Paused) AdvanceSlides(channel, frames);
    }
    mRendering = false;
    mClock += static_cast<uint64_t>(frames);
    for(int i = 0; i < frames * 2; i++) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
}
