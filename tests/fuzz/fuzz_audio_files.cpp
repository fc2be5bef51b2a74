// Feeds arbitrary bytes to the audio mixer as a sound file, through the
// decoder path the engine's sounds and music take: the file is loaded as a
// sample (decoded whole) and opened as a stream (measured, then decoded as it
// plays, seeked, played at another tempo). Whatever opens must play to its
// end within the length it reports.
#include "AudioMixer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quillaudio;

namespace
{
// The input as a file the decoder opens by path, held in memory.
class MemoryFile
{
public:
    MemoryFile(const uint8_t* data, size_t size) : mFd(memfd_create("fuzz_audio", 0))
    {
        if(mFd < 0) abort();
        for(size_t done = 0; done < size;)
        {
            ssize_t wrote = write(mFd, data + done, size - done);
            if(wrote <= 0) abort();
            done += static_cast<size_t>(wrote);
        }
        mPath = "/proc/self/fd/" + std::to_string(mFd);
    }
    ~MemoryFile() { close(mFd); }
    const char* Path() const { return mPath.c_str(); }

private:
    int mFd;
    std::string mPath;
};

constexpr int kBlock = 1024;
// At most this many frames of each sound are mixed (a short file of a
// compressed format can hold minutes).
constexpr int64_t kMostFrames = 8 * kMixRate;

// Renders until the channel stops or the frames run out; the frames rendered.
int64_t PlayOut(Mixer& mixer, Handle channel, std::vector<float>& out, int64_t most)
{
    int64_t frames = 0;
    while(frames < most && mixer.State(channel) == ChannelState::Playing)
    {
        mixer.Render(out.data(), kBlock);
        frames += kBlock;
    }
    return frames;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Mixer mixer;
    MemoryFile file(data, size);
    std::vector<float> out(static_cast<size_t>(kBlock) * 2);

    if(Handle sample = mixer.LoadSample(file.Path(), 2))
    {
        const int64_t length = mixer.GetLength(sample);
        if(length < 0 || length % kBytesPerFrame != 0) abort();
        Handle voice = mixer.SampleVoice(sample);
        if(!voice || !mixer.Play(voice, true)) abort();
        PlayOut(mixer, voice, out, kMostFrames);
        if(mixer.GetPosition(voice) > length) abort();
        mixer.Free(sample);
    }

    if(Handle stream = mixer.OpenStream(file.Path()))
    {
        const int64_t length = mixer.GetLength(stream);
        if(length < 0 || length % kBytesPerFrame != 0) abort();
        if(!mixer.Play(stream, true)) abort();
        PlayOut(mixer, stream, out, kMostFrames);
        // A seek into the middle, then the rest at twice the speed.
        if(mixer.SetPosition(stream, length / 2 / kBytesPerFrame * kBytesPerFrame))
        {
            mixer.SetAttribute(stream, Attribute::Tempo, 100.0f);
            mixer.Play(stream, false);
            PlayOut(mixer, stream, out, kMostFrames);
        }
        if(mixer.SetPosition(stream, length + kBytesPerFrame)) abort();
        mixer.Free(stream);
    }
    return 0;
}
