// The audio package's shared behaviour, built once per backend: over the
// mixer's own calls (the SDL program) and over the channel-based playback
// system (the SDLFMOD program). The same tables run in both; the mixing is
// driven through Render, one logic tick (735 frames) at a time.
#include "Managers.h"
#include "AudioMixer.h"
#include "Global/Global.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#if QUILL_TEST_PLAYBACK
#include "PlaybackAudio.h"
#include "PlaybackSystem.h"
#define BACKEND_SUITE PlaybackPackage
namespace
{
void InstallBackend() { InstallPlaybackAudio(); }
void EndOfTick() { quillaudio::PlaybackSystem::Shared().Update(); }
int LiveChannels() { return quillaudio::PlaybackSystem::Shared().LiveChannels(); }
constexpr bool kFadePoints = true;
}
#else
#include "MixerAudio.h"
#define BACKEND_SUITE MixerPackage
namespace
{
void InstallBackend() { InstallMixerAudio(); }
void EndOfTick() {}
int LiveChannels() { return -1; } // the mixer's streams keep one channel each
// A volume change there replaces a running slide rather than scaling it.
constexpr bool kFadePoints = false;
}
#endif

using quillaudio::Mixer;

namespace
{
constexpr long kTick = 44100 / 60;

class BACKEND_SUITE : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        mManagers.Keep(AudioManager::xBlockMusic, false);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mRamp = mScratch.File("ramp.wav");
        mDc = mScratch.File("dc.wav");
        ASSERT_TRUE(soundfiles::WriteIndexRamp(mRamp, 44100));
        ASSERT_TRUE(soundfiles::WriteConstant(mDc, 4 * 44100, 0.5f));
        InstallBackend();
        mManager = new AudioManager();
        ASSERT_FALSE(AudioManager::xBlockAllAudio);
        Mixer::Shared().CloseDevice(); // the tests mix through Render
        mManagers.AtEnd(&ResetAudioBackend);
        mManagers.Own(&Global::mAudioManager, mManager);
    }

    // Mixes `ticks` logic ticks, each ended by the manager's and the
    // backend's per-tick work; answers the left channel of every frame.
    std::vector<float> Ticks(int ticks)
    {
        std::vector<float> stereo(static_cast<size_t>(kTick) * 2);
        std::vector<float> left;
        for(int t = 0; t < ticks; t++)
        {
            Mixer::Shared().Render(stereo.data(), static_cast<int>(kTick));
            for(long i = 0; i < kTick; i++) left.push_back(stereo[i * 2]);
            mManager->Update();
            EndOfTick();
        }
        return left;
    }

    AudioPackage* Music(const char* name, const std::string& path)
    {
        auto* package = new AudioPackage();
        package->LoadStream(path.c_str());
        mManager->RegisterMusic(name, package);
        return package;
    }

    quilltest::ScratchDir mScratch;
    std::string mRamp, mDc;
    quilltest::Managers mManagers;
    AudioManager* mManager = nullptr;
};

float RampFrame(long index) { return static_cast<float>(index) / 65536.0f; }
}

// Loop points in seconds: the ramp's frames tell where playback is.
TEST_F(BACKEND_SUITE, LoopPointsWrapPlayback)
{
    struct Case
    {
        const char* name;
        bool loopBeforePlay;
        float start, end;
        std::vector<std::pair<long, long>> frames; // output frame -> ramp frame
    };
    const std::vector<Case> cases = {
        {"set before the play", true, 0.25f, 0.75f, {{33074, 33074}, {33075, 11025}, {33075 + 22050, 11025}}},
        {"set while playing", false, 0.25f, 0.75f, {{100, 100}, {33075, 11025}, {33075 + 22049, 33074}}},
        {"a short loop", true, 0.5f, 0.6f, {{26459, 26459}, {26460, 22050}, {26460 + 4410, 22050}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioPackage* music = Music(c.name, mRamp);
        if(c.loopBeforePlay) music->AddLoop(c.start, c.end);
        music->Play();
        if(!c.loopBeforePlay) music->AddLoop(c.start, c.end);
        std::vector<float> out = Ticks(90);
        for(auto [at, source] : c.frames) EXPECT_FLOAT_EQ(out[at], RampFrame(source)) << "output frame " << at;
        EXPECT_TRUE(music->IsLooping());
        EXPECT_TRUE(music->IsPlaying());
        music->Stop();
        Ticks(1);
    }
}

// Fades on a constant 0.5 signal: the output's level over time.
TEST_F(BACKEND_SUITE, FadesScaleWithTheVolume)
{
    struct Case
    {
        const char* name;
        std::function<void(AudioPackage&)> start;
        int ticks;                                  // mixed after the start
        std::vector<std::pair<long, float>> levels; // frame -> level
        bool playingAtEnd;
        bool fadePointsOnly = false; // a volume change scaling a running fade
    };
    const std::vector<Case> cases = {
        {"fade in over 60 ticks",
         [](AudioPackage& p) {
             p.Play();
             p.FadeIn(60);
         },
         70,
         {{0, 0.0f}, {22050, 0.5f}, {44100, 1.0f}, {50000, 1.0f}},
         true},
        {"fade in under a global volume",
         [](AudioPackage& p) {
             p.SetGlobalVolume(0.5f);
             p.Play();
             p.FadeIn(60);
         },
         70,
         {{22050, 0.25f}, {50000, 0.5f}},
         true},
        {"global volume changed during the fade in",
         [](AudioPackage& p) {
             p.Play();
             p.FadeIn(60);
             p.SetGlobalVolume(0.5f);
         },
         70,
         {{22050, 0.25f}, {50000, 0.5f}},
         true,
         true},
        {"fade out to stop",
         [](AudioPackage& p) {
             p.Play();
             p.FadeOutToStop(60);
         },
         70,
         {{0, 1.0f}, {22050, 0.5f}, {44090, 0.0f}, {50000, 0.0f}},
         false},
        {"fade out at half volume",
         [](AudioPackage& p) {
             p.Play();
             p.SetVolume(0.5f);
             p.FadeOut(60);
         },
         70,
         {{0, 0.5f}, {22050, 0.25f}, {50000, 0.0f}},
         true},
        {"slide down to a quarter",
         [](AudioPackage& p) {
             p.Play();
             p.SlideVolume(0.25f, 60);
         },
         70,
         {{0, 1.0f}, {22050, 0.625f}, {50000, 0.25f}},
         true},
        {"slide to silence over 60 ticks is heard to its end",
         [](AudioPackage& p) {
             p.Play();
             p.SlideVolume(0.0f, 60);
         },
         70,
         {{0, 1.0f}, {22050, 0.5f}, {39690, 0.1f}, {50000, 0.0f}},
         true},
    };
    for(const Case& c : cases)
    {
        if(c.fadePointsOnly && !kFadePoints) continue;
        SCOPED_TRACE(c.name);
        AudioPackage* music = Music(c.name, mDc);
        c.start(*music);
        std::vector<float> out = Ticks(c.ticks);
        for(auto [at, level] : c.levels) EXPECT_NEAR(out[at], 0.5f * level, 0.005f) << "frame " << at;
        EXPECT_EQ(music->IsPlaying(), c.playingAtEnd);
        music->Stop();
        Ticks(1);
    }
}

// After a fade the volume is set outright, not applied on top of the fade.
TEST_F(BACKEND_SUITE, VolumeAfterAFadeIsTheVolumeAsked)
{
    AudioPackage* music = Music("Title", mDc);
    music->SetVolume(0.75f);
    music->Play();
    music->FadeIn(60);
    std::vector<float> out = Ticks(70);
    EXPECT_NEAR(out.back(), 0.5f * 0.75f, 0.002f);
    music->SetVolume(0.75f);
    out = Ticks(2);
    EXPECT_NEAR(out[kTick], 0.5f * 0.75f, 0.002f);
    music->SetGlobalVolume(0.5f);
    out = Ticks(3);
    EXPECT_NEAR(out[2 * kTick], 0.5f * 0.75f * 0.5f, 0.002f);
}

// A music start (Play, FadeIn(120), SetLoop) leaves one channel: the level
// after the fade is the track's, not twice it; a switch leaves only the new one.
TEST_F(BACKEND_SUITE, MusicStartLeavesOneChannel)
{
    Music("Title", mDc);
    Music("Town", mDc);
    mManager->PlayMusic("Title");
    std::vector<float> out = Ticks(130);
    EXPECT_NEAR(out[60 * kTick], 0.25f, 0.005f);
    EXPECT_NEAR(out.back(), 0.5f, 0.002f);
    if(LiveChannels() >= 0) EXPECT_EQ(LiveChannels(), 1);

    mManager->PlayMusic("Town");
    out = Ticks(130);
    EXPECT_NEAR(out.back(), 0.5f, 0.002f);
    EXPECT_FALSE(mManager->GetMusicPack("Title")->IsPlaying());
    EXPECT_TRUE(mManager->GetMusicPack("Town")->IsPlaying());
    if(LiveChannels() >= 0) EXPECT_EQ(LiveChannels(), 1);
}
