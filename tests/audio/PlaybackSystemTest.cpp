// The SDLFMOD program's playback system on a mixer of its own, driven
// through Render: channels per play, the channel limit, freeing at update,
// loop counts and the end clock.
#include "AudioMixer.h"
#include "PlaybackSystem.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using quillaudio::Handle;
using quillaudio::Mixer;
using quillaudio::PlaybackSystem;

namespace
{
class PlaybackSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRamp = mScratch.File("ramp.wav");
        mDc = mScratch.File("dc.wav");
        ASSERT_TRUE(soundfiles::WriteIndexRamp(mRamp, 44100));
        ASSERT_TRUE(soundfiles::WriteConstant(mDc, 44100, 0.25f));
        ASSERT_TRUE(mSystem.StartWithoutDevice(3));
    }

    // The left channel of `frames` mixed frames.
    std::vector<float> Mix(long frames)
    {
        std::vector<float> stereo(static_cast<size_t>(frames) * 2), left;
        for(long done = 0; done < frames;)
        {
            int n = static_cast<int>(std::min<long>(735, frames - done));
            mMixer.Render(stereo.data() + done * 2, n);
            done += n;
        }
        for(long i = 0; i < frames; i++) left.push_back(stereo[i * 2]);
        return left;
    }

    quilltest::ScratchDir mScratch;
    std::string mRamp, mDc;
    Mixer mMixer;
    PlaybackSystem mSystem{mMixer};
};
}

// Every play is a channel of its own; past the limit the oldest gives way.
TEST_F(PlaybackSystemTest, EachPlayIsANewChannelUpToTheLimit)
{
    Handle sound = mSystem.CreateSound(mDc.c_str(), false);
    ASSERT_NE(sound, 0u);
    std::vector<Handle> channels;
    for(int i = 0; i < 4; i++)
    {
        channels.push_back(mSystem.Play(sound, false));
        std::vector<float> out = Mix(100);
        EXPECT_NEAR(out.back(), 0.25f * std::min(i + 1, 3), 1e-5f) << "after play " << i + 1;
    }
    EXPECT_EQ(mSystem.LiveChannels(), 3);
    EXPECT_FALSE(mSystem.IsPlaying(channels[0]));
    for(int i = 1; i < 4; i++) EXPECT_TRUE(mSystem.IsPlaying(channels[i]));
}

// A stopped or ended channel is freed by the next update: its handle then
// answers as invalid, and calls on it do nothing.
TEST_F(PlaybackSystemTest, UpdateFreesStoppedAndEndedChannels)
{
    Handle sound = mSystem.CreateSound(mDc.c_str(), false);
    Handle stopped = mSystem.Play(sound, false);
    Handle ended = mSystem.Play(sound, false);
    Handle running = mSystem.Play(sound, false);
    mSystem.SetPositionMs(ended, 990);
    Mix(44100 / 50);
    mSystem.Stop(stopped);
    EXPECT_FALSE(mSystem.IsPlaying(stopped));
    EXPECT_FALSE(mSystem.IsPlaying(ended));
    mSystem.Update();
    EXPECT_EQ(mSystem.LiveChannels(), 1);
    EXPECT_FALSE(mSystem.SetVolume(stopped, 0.5f));
    EXPECT_FALSE(mSystem.SetPaused(ended, false));
    EXPECT_TRUE(mSystem.SetVolume(running, 0.5f));
    EXPECT_NEAR(Mix(10).back(), 0.125f, 1e-5f);
}

// Loop counts on the ramp: the output frame tells the file frame.
TEST_F(PlaybackSystemTest, LoopCountsAndPoints)
{
    struct Case
    {
        const char* name;
        int count;
        std::vector<std::pair<long, long>> frames; // output frame -> ramp frame
    };
    const std::vector<Case> cases = {
        {"plays through", 0, {{22049, 22049}, {22050, 22050}}},
        {"one more pass", 1, {{22050, 11025}, {33075, 22050}, {33076, 22051}}},
        {"endless", -1, {{22050, 11025}, {33075, 11025}, {44099, 22049}}},
    };
    Handle sound = mSystem.CreateStream(mRamp.c_str(), false);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Handle channel = mSystem.Play(sound, false);
        ASSERT_TRUE(mSystem.SetLoopPoints(channel, 250, 500));
        ASSERT_TRUE(mSystem.SetLoopCount(channel, c.count));
        std::vector<float> out = Mix(44100);
        for(auto [at, source] : c.frames) EXPECT_FLOAT_EQ(out[at], static_cast<float>(source) / 65536.0f) << at;
        mSystem.Stop(channel);
        mSystem.Update();
    }
}

// Fade points scale the volume; the end clock stops the channel or mutes it.
TEST_F(PlaybackSystemTest, FadePointsAndEndClock)
{
    Handle sound = mSystem.CreateSound(mDc.c_str(), false);
    for(bool stop : {true, false})
    {
        SCOPED_TRACE(stop ? "stops" : "falls silent");
        Handle channel = mSystem.Play(sound, true);
        uint64_t now = mSystem.ParentClock(channel);
        mSystem.SetVolume(channel, 0.5f);
        mSystem.AddFadePoint(channel, now, 1.0f);
        mSystem.AddFadePoint(channel, now + 1000, 0.0f);
        mSystem.SetEndClock(channel, now + 1000, stop);
        mSystem.SetPaused(channel, false);
        std::vector<float> out = Mix(2000);
        EXPECT_NEAR(out[0], 0.125f, 1e-5f);
        EXPECT_NEAR(out[500], 0.0625f, 1e-4f);
        EXPECT_EQ(out[1500], 0.0f);
        EXPECT_EQ(mSystem.IsPlaying(channel), !stop);
        mSystem.Stop(channel);
        mSystem.Update();
    }
}
