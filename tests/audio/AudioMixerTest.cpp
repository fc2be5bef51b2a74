// The audio mixer on its own, checked through Render (no device) and once
// through SDL's dummy driver.
#include "AudioMixer.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace quillaudio;

namespace
{
class MixerTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) { return mScratch.File(name); }

    // Renders `frames` frames in blocks of `block` and returns them.
    std::vector<float> RenderFrames(long frames, int block = 1000)
    {
        std::vector<float> all(static_cast<size_t>(frames) * 2);
        long done = 0;
        while(done < frames)
        {
            int n = static_cast<int>(std::min<long>(block, frames - done));
            mMixer.Render(all.data() + done * 2, n);
            done += n;
        }
        return all;
    }

    // Renders until the channel stops; returns the frames it lasted (capped).
    long FramesUntilStopped(Handle channel, long cap = 10 * kMixRate)
    {
        long frames = 0;
        std::vector<float> buffer(2);
        while(frames < cap && mMixer.State(channel) == ChannelState::Playing)
        {
            mMixer.Render(buffer.data(), 1);
            frames++;
        }
        return frames;
    }

    quilltest::ScratchDir mScratch;
    Mixer mMixer;
};

double Rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for(size_t i = from; i < to; i++) sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

void SeekToUser(Mixer& mixer, Handle, Handle channel, void* user)
{
    mixer.SetPosition(channel, *static_cast<int64_t*>(user));
}
}

TEST(MixerConversions, TicksBytesAndSeconds)
{
    struct Case
    {
        int ticks;
        int ms;
    };
    for(Case c :
        std::vector<Case>{{0, 0}, {1, 16}, {3, 50}, {7, 116}, {60, 1000}, {90, 1500}, {120, 2000}, {121, 2016}})
        EXPECT_EQ(MillisecondsForTicks(c.ticks), c.ms) << c.ticks;
    EXPECT_EQ(SecondsToBytes(1.0), 176400);
    EXPECT_EQ(SecondsToBytes(0.25), 44100);
    EXPECT_EQ(SecondsToBytes(-3.0), 0);
    EXPECT_DOUBLE_EQ(BytesToSeconds(176400), 1.0);
    EXPECT_DOUBLE_EQ(BytesToSeconds(SecondsToBytes(2.5)), 2.5);
}

// A 1 kHz tone comes out sample for sample at the volume asked, through a
// sample voice (default volume of the sample) and through a stream.
TEST_F(MixerTest, ToneAtVolume)
{
    std::string path = Path("tone.wav");
    ASSERT_TRUE(soundfiles::WriteTone(path, soundfiles::FloatWav(), 44100, 2, 0.5, 1000.0, 0.8f));
    const long frames = 22050;

    Handle sample = mMixer.LoadSample(path.c_str());
    ASSERT_NE(sample, 0u);
    EXPECT_EQ(mMixer.GetLength(sample), frames * kBytesPerFrame);
    ASSERT_TRUE(mMixer.SetAttribute(sample, Attribute::Volume, 0.5f));
    Handle voice = mMixer.SampleVoice(sample);
    ASSERT_NE(voice, 0u);
    ASSERT_TRUE(mMixer.Play(voice, true));
    std::vector<float> out = RenderFrames(frames + 500, 777);
    EXPECT_EQ(mMixer.State(voice), ChannelState::Stopped);
    float peak = 0.0f;
    for(long i = 0; i < frames; i++)
    {
        float expect = 0.8f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0)) * 0.5f;
        ASSERT_FLOAT_EQ(out[i * 2], expect) << i;
        ASSERT_FLOAT_EQ(out[i * 2 + 1], expect) << i;
        peak = std::max(peak, std::fabs(out[i * 2]));
    }
    EXPECT_NEAR(peak, 0.4f, 0.001f);
    for(long i = frames * 2; i < (frames + 500) * 2; i++) ASSERT_EQ(out[i], 0.0f);

    Handle stream = mMixer.OpenStream(path.c_str());
    ASSERT_NE(stream, 0u);
    mMixer.SetAttribute(stream, Attribute::Volume, 0.25f);
    mMixer.Play(stream, true);
    out = RenderFrames(frames, 1024);
    for(long i = 0; i < frames; i++)
        ASSERT_FLOAT_EQ(out[i * 2], 0.8f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 44100.0)) * 0.25f)
            << i;
    EXPECT_EQ(mMixer.GetPosition(stream), frames * kBytesPerFrame);
}

// Every supported file kind decodes to about the right length and level, as
// a sample and as a stream; other rates and mono are converted.
TEST_F(MixerTest, DecodesEveryFormat)
{
    struct Case
    {
        const char* name;
        int format;
        int rate;
        int channels;
        double lengthTolerance;
    };
    std::vector<Case> cases = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.001},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0.001},
        {"mono22050.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.001},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.01},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 0.001},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 0.06},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = Path(c.name);
        ASSERT_TRUE(soundfiles::WriteTone(path, c.format, c.rate, c.channels, 1.0, 440.0, 0.5f));

        Handle sample = mMixer.LoadSample(path.c_str());
        ASSERT_NE(sample, 0u);
        EXPECT_NEAR(static_cast<double>(mMixer.GetLength(sample) / kBytesPerFrame), 44100.0,
                    44100.0 * c.lengthTolerance);
        Handle voice = mMixer.SampleVoice(sample);
        mMixer.Play(voice, true);
        std::vector<float> out = RenderFrames(22050);
        mMixer.Stop(voice);
        EXPECT_NEAR(Rms(out, 4410 * 2, 22050 * 2), 0.5 / std::sqrt(2.0), 0.02);

        Handle stream = mMixer.OpenStream(path.c_str());
        ASSERT_NE(stream, 0u);
        mMixer.Play(stream, true);
        long lasted = FramesUntilStopped(stream);
        EXPECT_NEAR(static_cast<double>(lasted), 44100.0, 44100.0 * c.lengthTolerance + 2);
        // The decoded output covers the length the stream reports, so a
        // sync at its end is reached.
        EXPECT_GE(mMixer.GetPosition(stream), mMixer.GetLength(stream));
        mMixer.Free(stream);
        mMixer.Free(sample);
    }
}

// A volume slide of n ticks takes n/60*1000 ms (truncated) of output and
// ramps linearly; the target is exact at its end.
TEST_F(MixerTest, VolumeSlideTiming)
{
    std::string path = Path("dc.wav");
    ASSERT_TRUE(soundfiles::WriteConstant(path, 3 * 44100, 0.5f));
    for(int ticks : {1, 7, 30, 60, 90})
    {
        SCOPED_TRACE(ticks);
        Handle stream = mMixer.OpenStream(path.c_str());
        ASSERT_NE(stream, 0u);
        mMixer.SetAttribute(stream, Attribute::Volume, 1.0f);
        mMixer.Play(stream, true);
        int ms = MillisecondsForTicks(ticks);
        long frames = static_cast<long>(ms) * 44100 / 1000;
        ASSERT_TRUE(mMixer.SlideAttribute(stream, Attribute::Volume, 0.2f, ms));
        std::vector<float> out = RenderFrames(frames - 1, 500);
        EXPECT_TRUE(mMixer.IsSliding(stream, Attribute::Volume));
        for(long k = 0; k < frames - 1; k += 97)
            ASSERT_NEAR(out[k * 2], 0.5f * (1.0f + (0.2f - 1.0f) * static_cast<float>(k) / frames), 1e-5f) << k;
        RenderFrames(1);
        EXPECT_FALSE(mMixer.IsSliding(stream, Attribute::Volume));
        float volume = 0.0f;
        ASSERT_TRUE(mMixer.GetAttribute(stream, Attribute::Volume, &volume));
        EXPECT_FLOAT_EQ(volume, 0.2f);
        out = RenderFrames(10);
        EXPECT_FLOAT_EQ(out[0], 0.1f);
        EXPECT_EQ(mMixer.State(stream), ChannelState::Playing);
        mMixer.Free(stream);
    }
}

// A slide to -1 fades out and stops the channel exactly at its end; with 0 ms
// it stops at once; a paused channel's slide runs on and stops it too.
TEST_F(MixerTest, SlideToMinusOneStops)
{
    std::string path = Path("dc.wav");
    ASSERT_TRUE(soundfiles::WriteConstant(path, 3 * 44100, 0.5f));
    Handle stream = mMixer.OpenStream(path.c_str());
    mMixer.Play(stream, true);
    ASSERT_TRUE(mMixer.SlideAttribute(stream, Attribute::Volume, -1.0f, MillisecondsForTicks(60)));
    RenderFrames(44099);
    EXPECT_EQ(mMixer.State(stream), ChannelState::Playing);
    RenderFrames(1);
    EXPECT_EQ(mMixer.State(stream), ChannelState::Stopped);
    std::vector<float> out = RenderFrames(100);
    for(float v : out) ASSERT_EQ(v, 0.0f);

    mMixer.SetAttribute(stream, Attribute::Volume, 1.0f);
    mMixer.Play(stream, true);
    mMixer.SlideAttribute(stream, Attribute::Volume, -1.0f, 0);
    EXPECT_EQ(mMixer.State(stream), ChannelState::Stopped);

    mMixer.SetAttribute(stream, Attribute::Volume, 1.0f);
    mMixer.Play(stream, true);
    mMixer.SlideAttribute(stream, Attribute::Volume, -1.0f, 100);
    mMixer.Pause(stream);
    EXPECT_EQ(mMixer.State(stream), ChannelState::Paused);
    RenderFrames(4410);
    EXPECT_EQ(mMixer.State(stream), ChannelState::Stopped);
}

// A mix-time sync at the loop end seeks back to the loop start: the output is
// the source frame for frame, with no gap or repeat at the join, also when
// the join falls inside a render block. Replacing the sync moves the loop.
TEST_F(MixerTest, LoopPointSeeksWithoutGap)
{
    std::string path = Path("ramp.wav");
    ASSERT_TRUE(soundfiles::WriteIndexRamp(path, 44100));
    Handle stream = mMixer.OpenStream(path.c_str());
    ASSERT_NE(stream, 0u);
    int64_t start = SecondsToBytes(0.25);
    Handle sync = mMixer.SetPositionSync(stream, SecondsToBytes(0.75), &SeekToUser, &start);
    ASSERT_NE(sync, 0u);
    mMixer.Play(stream, true);

    const long startFrame = 11025, endFrame = 33075, total = 3 * 44100;
    std::vector<float> out = RenderFrames(total, 1013);
    long expected = 0;
    for(long i = 0; i < total; i++)
    {
        ASSERT_EQ(out[i * 2], static_cast<float>(expected) / 65536.0f) << "frame " << i;
        ASSERT_EQ(out[i * 2 + 1], out[i * 2]);
        expected++;
        if(expected == endFrame) expected = startFrame;
    }
    EXPECT_EQ(mMixer.State(stream), ChannelState::Playing);

    // Move the loop: only the new end jumps now.
    ASSERT_TRUE(mMixer.RemoveSync(stream, sync));
    int64_t newStart = SecondsToBytes(0.5);
    ASSERT_NE(mMixer.SetPositionSync(stream, SecondsToBytes(0.9), &SeekToUser, &newStart), 0u);
    mMixer.Play(stream, true);
    out = RenderFrames(total, 4096);
    expected = 0;
    for(long i = 0; i < total; i++)
    {
        ASSERT_EQ(out[i * 2], static_cast<float>(expected) / 65536.0f) << "frame " << i;
        expected++;
        if(expected == 39690) expected = 22050;
    }
    EXPECT_FALSE(mMixer.RemoveSync(stream, sync));
}

// A tempo of +50 % plays the same file in about two thirds of the time; the
// position still counts the file.
TEST_F(MixerTest, TempoShortensOutput)
{
    std::string path = Path("tone.wav");
    ASSERT_TRUE(soundfiles::WriteTone(path, soundfiles::Pcm16Wav(), 44100, 2, 2.0, 440.0, 0.5f));
    Handle plain = mMixer.OpenStream(path.c_str());
    mMixer.Play(plain, true);
    // The end of a stream is found by the first read past its last frame.
    EXPECT_EQ(FramesUntilStopped(plain), 88201);

    Handle fast = mMixer.OpenStream(path.c_str());
    ASSERT_TRUE(mMixer.SetAttribute(fast, Attribute::Tempo, 50.0f));
    float tempo = 0.0f;
    ASSERT_TRUE(mMixer.GetAttribute(fast, Attribute::Tempo, &tempo));
    EXPECT_FLOAT_EQ(tempo, 50.0f);
    mMixer.Play(fast, true);
    std::vector<float> out = RenderFrames(44100);
    EXPECT_NEAR(Rms(out, 8820, 88200), 0.5 / std::sqrt(2.0), 0.05);
    long lasted = 44100 + FramesUntilStopped(fast);
    EXPECT_NEAR(static_cast<double>(lasted), 58800.0, 2500.0);
    EXPECT_EQ(mMixer.GetPosition(fast), 88200 * kBytesPerFrame);

    // Samples have no tempo.
    Handle sample = mMixer.LoadSample(path.c_str());
    EXPECT_FALSE(mMixer.SetAttribute(mMixer.SampleVoice(sample), Attribute::Tempo, 50.0f));
    EXPECT_EQ(mMixer.LastError(), ErrorCode::NotAvailable);
}

// Five voices per sample; a sixth playback restarts the one that has played
// longest and the other four go on. The sample's volume is the default of
// later playbacks only.
TEST_F(MixerTest, SixthPlaybackReplacesLongestPlaying)
{
    std::string path = Path("dc.wav");
    ASSERT_TRUE(soundfiles::WriteConstant(path, 44100, 0.1f));
    Handle sample = mMixer.LoadSample(path.c_str());
    ASSERT_NE(sample, 0u);
    std::vector<Handle> voices;
    for(int i = 0; i < 5; i++)
    {
        Handle voice = mMixer.SampleVoice(sample);
        ASSERT_NE(voice, 0u);
        mMixer.Play(voice, true);
        voices.push_back(voice);
        RenderFrames(100);
    }
    for(size_t i = 1; i < voices.size(); i++) EXPECT_NE(voices[i], voices[0]);
    Handle listed[8];
    EXPECT_EQ(mMixer.SampleVoices(sample, listed, 8), 5);

    mMixer.SetAttribute(sample, Attribute::Volume, 0.5f);
    Handle sixth = mMixer.SampleVoice(sample);
    EXPECT_EQ(sixth, voices[0]);
    mMixer.Play(sixth, true);
    EXPECT_EQ(mMixer.GetPosition(sixth), 0);
    for(int i = 1; i < 5; i++)
    {
        EXPECT_EQ(mMixer.State(voices[i]), ChannelState::Playing);
        EXPECT_EQ(mMixer.GetPosition(voices[i]), (5 - i) * 100 * kBytesPerFrame) << i;
        float volume = 0.0f;
        mMixer.GetAttribute(voices[i], Attribute::Volume, &volume);
        EXPECT_FLOAT_EQ(volume, 1.0f);
    }
    std::vector<float> out = RenderFrames(1);
    EXPECT_FLOAT_EQ(out[0], 0.1f * 4 + 0.1f * 0.5f);

    // The next one replaces the longest playing of the rest (the second).
    EXPECT_EQ(mMixer.SampleVoice(sample), voices[1]);
    // Once the others run out, a stopped voice is used first.
    RenderFrames(44100);
    Handle again = mMixer.SampleVoice(sample);
    EXPECT_NE(std::find(voices.begin(), voices.end(), again), voices.end());
    EXPECT_EQ(mMixer.SampleVoices(sample, listed, 8), 5);
}

// Missing, empty, corrupt and truncated files give an error line and a null
// handle (or a shorter sound); null handles are refused everywhere.
TEST_F(MixerTest, BadFilesAreHandled)
{
    mScratch.Write("garbage.ogg", std::string("OggS\0\0\0garbage that is no vorbis at all", 40));
    mScratch.Write("empty.wav", "");
    mScratch.Write("text.mp3", std::string(3000, 'x'));
    std::string missing = Path("missing.wav");
    for(const char* name : {"missing.wav", "garbage.ogg", "empty.wav", "text.mp3"})
    {
        SCOPED_TRACE(name);
        std::string path = Path(name);
        quilltest::StderrCapture capture;
        Handle sample = mMixer.LoadSample(path.c_str());
        Handle stream = mMixer.OpenStream(path.c_str());
        std::string printed = capture.Take();
        EXPECT_EQ(sample, 0u);
        EXPECT_EQ(stream, 0u);
        EXPECT_EQ(mMixer.LastError(), ErrorCode::FileOpen);
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
    }
    EXPECT_EQ(mMixer.LoadSample(nullptr), 0u);

    // A WAV cut short: decodes what is there.
    std::string good = Path("long.wav");
    ASSERT_TRUE(soundfiles::WriteConstant(good, 44100, 0.25f));
    std::string bytes = quilltest::ReadWholeFile(good);
    mScratch.Write("cut.wav", bytes.substr(0, bytes.size() / 2));
    quilltest::StderrCapture capture;
    Handle cut = mMixer.OpenStream(Path("cut.wav").c_str());
    Handle cutSample = mMixer.LoadSample(Path("cut.wav").c_str());
    capture.Take();
    if(cut != 0)
    {
        mMixer.Play(cut, true);
        EXPECT_LT(FramesUntilStopped(cut), 44100);
    }
    if(cutSample != 0) EXPECT_LT(mMixer.GetLength(cutSample), 44100 * kBytesPerFrame);

    EXPECT_FALSE(mMixer.Play(0, true));
    EXPECT_EQ(mMixer.LastError(), ErrorCode::InvalidHandle);
    EXPECT_EQ(mMixer.State(0), ChannelState::Stopped);
    EXPECT_EQ(mMixer.GetPosition(0), -1);
    EXPECT_EQ(mMixer.SampleVoice(0), 0u);
    EXPECT_FALSE(mMixer.SlideAttribute(0, Attribute::Volume, 1.0f, 10));
    EXPECT_EQ(mMixer.SetPositionSync(0, 0, &SeekToUser, nullptr), 0u);
    std::vector<float> out = RenderFrames(64);
    for(float v : out) EXPECT_EQ(v, 0.0f);
}

// The sample's title music cut short, as a partly copied game holds it: the
// decoder cannot tell its length, so the stream measures it by decoding, plays
// to the last frame that decodes and reports that length; a cut that leaves
// nothing to decode is refused with a line naming the file.
TEST_F(MixerTest, CutOggStreamsAreMeasured)
{
    std::string title = Path("Title.ogg");
    ASSERT_EQ(std::system((std::string(QUILL_SOUNDGEN) + " title " + title).c_str()), 0);
    std::string bytes = quilltest::ReadWholeFile(title);
    ASSERT_GT(bytes.size(), 1000u);
    for(int percent : {10, 50, 90, 99})
    {
        SCOPED_TRACE(percent);
        std::string name = "cut" + std::to_string(percent) + ".ogg";
        mScratch.Write(name, bytes.substr(0, bytes.size() * percent / 100));
        std::string path = Path(name.c_str());

        // What the decoder gives of the cut file.
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(info.frames, SF_COUNT_MAX) << "the decoder now knows a cut file's length";
        std::vector<float> buffer(4096);
        long decodable = 0;
        for(sf_count_t got; (got = sf_readf_float(file, buffer.data(), 2048)) > 0;) decodable += got;
        sf_close(file);

        quilltest::StderrCapture capture;
        Handle stream = mMixer.OpenStream(path.c_str());
        std::string printed = capture.Take();
        if(decodable == 0)
        {
            EXPECT_EQ(stream, 0u);
            EXPECT_EQ(mMixer.LastError(), ErrorCode::FileOpen);
            EXPECT_NE(printed.find("cannot play \"" + path + "\""), std::string::npos) << printed;
            // As a sound it holds no frames: it plays as silence and stops.
            Handle sample = mMixer.LoadSample(path.c_str());
            ASSERT_NE(sample, 0u);
            EXPECT_EQ(mMixer.GetLength(sample), 0);
            Handle voice = mMixer.SampleVoice(sample);
            ASSERT_TRUE(mMixer.Play(voice, true));
            for(float v : RenderFrames(64)) EXPECT_EQ(v, 0.0f);
            EXPECT_EQ(mMixer.State(voice), ChannelState::Stopped);
            mMixer.Free(sample);
            continue;
        }
        ASSERT_NE(stream, 0u) << printed;
        EXPECT_EQ(printed, "");
        EXPECT_EQ(mMixer.GetLength(stream), decodable * kBytesPerFrame);
        // A sync at the end is reached, and a seek into the middle works.
        ASSERT_TRUE(mMixer.SetPosition(stream, decodable / 2 * kBytesPerFrame));
        EXPECT_FALSE(mMixer.SetPosition(stream, (decodable + 1) * kBytesPerFrame));
        ASSERT_TRUE(mMixer.Play(stream, true));
        // (The render that finds the end counts as one more.)
        long lasted = FramesUntilStopped(stream, 30L * kMixRate);
        EXPECT_NEAR(static_cast<double>(lasted), static_cast<double>(decodable), 1.0);
        EXPECT_EQ(mMixer.GetPosition(stream), mMixer.GetLength(stream));
        mMixer.Free(stream);
    }
}

TEST_F(MixerTest, PauseResumeAndSeek)
{
    std::string path = Path("ramp.wav");
    ASSERT_TRUE(soundfiles::WriteIndexRamp(path, 44100));
    Handle stream = mMixer.OpenStream(path.c_str());
    mMixer.Play(stream, true);
    RenderFrames(300);
    ASSERT_TRUE(mMixer.Pause(stream));
    std::vector<float> out = RenderFrames(50);
    EXPECT_EQ(out[0], 0.0f);
    mMixer.Play(stream, false);
    out = RenderFrames(1);
    EXPECT_EQ(out[0], 300.0f / 65536.0f);
    ASSERT_TRUE(mMixer.SetPosition(stream, SecondsToBytes(0.5)));
    out = RenderFrames(1);
    EXPECT_EQ(out[0], 22050.0f / 65536.0f);
    EXPECT_FALSE(mMixer.SetPosition(stream, SecondsToBytes(2.0)));
    EXPECT_EQ(mMixer.LastError(), ErrorCode::BadPosition);
    mMixer.Play(stream, true);
    out = RenderFrames(1);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(mMixer.GetPosition(stream), kBytesPerFrame);
}

// The same mixer on SDL's dummy device: the device thread mixes while this
// thread keeps replacing the loop sync and freeing the old loop data. Under
// the sanitizer build a sync reading freed data would be caught.
TEST_F(MixerTest, DummyDeviceWithSyncReplacement)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string path = Path("ramp.wav");
    ASSERT_TRUE(soundfiles::WriteIndexRamp(path, 4410));
    Handle stream = mMixer.OpenStream(path.c_str());
    ASSERT_TRUE(mMixer.OpenDevice());
    mMixer.Play(stream, true);

    int64_t* loop = new int64_t(0);
    Handle sync = mMixer.SetPositionSync(stream, 4000 * kBytesPerFrame, &SeekToUser, loop);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int replaced = 0;
    while(std::chrono::steady_clock::now() < deadline && (replaced < 2000 || mMixer.GetPosition(stream) == 0))
    {
        mMixer.RemoveSync(stream, sync);
        delete loop;
        loop = new int64_t(replaced % 100);
        sync = mMixer.SetPositionSync(stream, 4000 * kBytesPerFrame, &SeekToUser, loop);
        replaced++;
    }
    // The loop keeps it playing however long the device has run.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(mMixer.State(stream), ChannelState::Playing);
    mMixer.CloseDevice();
    EXPECT_FALSE(mMixer.DeviceOpen());
    delete loop;
}
