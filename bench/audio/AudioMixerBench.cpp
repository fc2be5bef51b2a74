// Mixer cost: one second of output with 16 playing channels (8 looping
// streams, one of them with a tempo change, and 8 sample voices). The
// "realtime_fraction" counter is the time spent per second of output.
#include "AudioMixer.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quillaudio;

namespace
{
// Writes a 16-bit stereo WAV with the same 440 Hz sine on both sides and returns its path, which
// the caller has to unlink. The process id in the name keeps two runs at once from overwriting
// each other's files.
std::string WriteTone(const char* name, double seconds)
{
    std::string path = std::string("/tmp/quill-bench-") + std::to_string(getpid()) + "-" + name;
    SF_INFO info{};
    info.samplerate = kMixRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    long frames = static_cast<long>(seconds * kMixRate);
    std::vector<float> data(static_cast<size_t>(frames) * 2);
    // Sixteen tones peaking at 0.05 sum to at most 0.8 at unit gain, inside full scale.
    for(long i = 0; i < frames; i++)
        data[i * 2] = data[i * 2 + 1] = 0.05f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / kMixRate));
    sf_writef_float(file, data.data(), frames);
    sf_close(file);
    return path;
}

void LoopBack(Mixer& mixer, Handle, Handle channel, void* user)
{
    mixer.SetPosition(channel, *static_cast<int64_t*>(user));
}

void BM_MixSixteenChannels(benchmark::State& state)
{
    std::string music = WriteTone("music.wav", 4.0);
    std::string sound = WriteTone("sound.wav", 10.0);
    Mixer mixer;
    // Static because each stream's sync is given this address, which must stay valid while the
    // mixer can call LoopBack.
    static int64_t loopStart = 0;
    std::vector<Handle> streams;
    for(int i = 0; i < 8; i++)
    {
        Handle stream = mixer.OpenStream(music.c_str());
        // Jumping back at 3.5 of the file's 4 seconds keeps the stream short of its end, so it
        // stays in the mix.
        mixer.SetPositionSync(stream, SecondsToBytes(3.5), &LoopBack, &loopStart);
        if(i == 0) mixer.SetAttribute(stream, Attribute::Tempo, 25.0f);
        mixer.Play(stream, true);
        streams.push_back(stream);
    }
    Handle sample = mixer.LoadSample(sound.c_str(), 8);
    std::vector<Handle> voices;
    for(int i = 0; i < 8; i++)
    {
        Handle voice = mixer.SampleVoice(sample);
        mixer.Play(voice, true);
        voices.push_back(voice);
    }
    std::vector<float> buffer(1024 * 2);
    double mixSeconds = 0.0;
    for(auto _ : state)
    {
        auto begin = std::chrono::steady_clock::now();
        // Whole blocks until a second is covered, so the last may run past it: a rate of 44,100
        // would take 44 blocks, 45,056 frames.
        for(int done = 0; done < kMixRate; done += 1024) mixer.Render(buffer.data(), 1024);
        mixSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(buffer.data());
        state.PauseTiming();
        // Voices have no loop sync. One past 8 of its 10 seconds starts over here, off the clock,
        // so it does not run out during the next second.
        for(Handle voice : voices)
            if(mixer.GetPosition(voice) > SecondsToBytes(8.0)) mixer.Play(voice, true);
        state.ResumeTiming();
    }
    // Each iteration mixes one second of output.
    state.counters["realtime_fraction"] = mixSeconds / static_cast<double>(state.iterations());
    unlink(music.c_str());
    unlink(sound.c_str());
}
BENCHMARK(BM_MixSixteenChannels)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
