// The audio package over the shared mixer, driven through Render.
#include "Managers.h"
#include "AudioMixer.h"
#include "MixerAudio.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using quillaudio::Mixer;

namespace
{
// Loads generated WAV files into packages and pulls exact numbers of frames from the shared mixer,
// so the returned samples show both level and source position. The mixer, the installed backend
// and the AudioManager flags are process-wide, so SetUp puts them in a known state before a test
// loads anything. Playback moves on only as far as Render asks, which makes checks on single
// frames possible. The Lua test does not use this fixture and repeats the setup itself.
class PackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        // Queued before the assertions below, which can leave SetUp early.
        mManagers.AtEnd(&ResetAudioBackend);
        InstallMixerAudio();
        mRamp = mScratch.File("ramp.wav");
        mDc = mScratch.File("dc.wav");
        // One second, with a different value in each frame, so a sample identifies the frame it
        // came from.
        ASSERT_TRUE(soundfiles::WriteIndexRamp(mRamp, 44100));
        // Two seconds, longer than the 44111 frames VolumesAndFades renders after its first Play,
        // so the stop seen there comes from the fade and not from the file's end.
        ASSERT_TRUE(soundfiles::WriteConstant(mDc, 2 * 44100, 0.5f));
    }

    // Returns interleaved stereo: the left sample of frame n is at index n * 2. Mixing goes in
    // blocks of at most 1024 frames, so 44100 frames take 43 full blocks and a last one of 68.
    std::vector<float> Render(long frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        long done = 0;
        while(done < frames)
        {
            int n = static_cast<int>(std::min<long>(1024, frames - done));
            Mixer::Shared().Render(out.data() + done * 2, n);
            done += n;
        }
        return out;
    }

    // Hands back the package even when the load failed; a caller that depends on the load must
    // check IsReady.
    std::unique_ptr<AudioPackage> Stream(const std::string& path)
    {
        auto package = std::make_unique<AudioPackage>();
        package->LoadStream(path.c_str());
        return package;
    }

    // Members are destroyed in reverse order, so mManagers goes while the scratch directory still
    // exists.
    quilltest::ScratchDir mScratch;
    std::string mRamp, mDc;
    quilltest::Managers mManagers;
};

// Dividing by a power of two is exact in float for these indices, so tests can compare single
// frames with EXPECT_EQ.
float Frame(long index) { return static_cast<float>(index) / 65536.0f; }
}

TEST_F(PackageTest, LoadFailuresAndBlockedAudio)
{
    std::string missing = mScratch.File("missing.ogg");
    AudioPackage sample, stream;
    quilltest::StderrCapture capture;
    sample.LoadSample(missing.c_str());
    stream.LoadStream(missing.c_str());
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AudioManager:  Error loading sample " + missing + ".\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("AudioManager:  Error loading stream " + missing + ".\n"), std::string::npos) << printed;
    EXPECT_FALSE(sample.IsReady());
    EXPECT_FALSE(stream.IsReady());
    // Play on a package that loaded nothing must be harmless and must not make it report as
    // playing.
    sample.Play();
    stream.Play();
    EXPECT_FALSE(sample.IsPlaying());
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_EQ(stream.GetPosition(), 0.0f);

    // dc.wav is a valid file here, so only the flag can keep this package from becoming ready.
    AudioManager::xBlockAllAudio = true;
    AudioPackage blocked;
    blocked.LoadStream(mDc.c_str());
    blocked.LoadSample(mDc.c_str());
    EXPECT_FALSE(blocked.IsReady());
    EXPECT_EQ(blocked.GetFileHandle(), 0u);
}

// Effective volume is local x global; FadeIn does not start a stream;
// FadeOutToStop(60) ends it after exactly one second of output.
TEST_F(PackageTest, VolumesAndFades)
{
    auto music = Stream(mDc);
    ASSERT_TRUE(music->IsReady());
    ASSERT_TRUE(music->IsStream());
    music->SetGlobalVolume(0.5f);
    music->SetVolume(0.5f);
    music->FadeIn(60);
    EXPECT_FALSE(music->IsPlaying());
    Render(100);
    EXPECT_FALSE(music->IsPlaying());

    music->Play();
    std::vector<float> out = Render(10);
    // Local 0.5 times global 0.5 gives 0.25, applied to the 0.5 signal: 0.125. The very first
    // frame has this level, so the earlier FadeIn leaves no ramp behind.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.25f);
    music->SetVolume(3.0f); // clamped to 1
    EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);
    out = Render(1);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.5f);

    music->FadeOutToStop(60);
    // 60 ticks of 735 frames are 44100 frames. Stopping one short and then rendering a single
    // frame pins the end of the fade to the exact frame.
    Render(44099);
    EXPECT_TRUE(music->IsPlaying());
    Render(1);
    EXPECT_FALSE(music->IsPlaying());

    // FadeOut keeps it playing in silence.
    music->Play();
    // A fade of zero ticks must already be silent in the first frame mixed.
    music->FadeOut(0);
    out = Render(10);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(out[0], 0.0f);
}

// Six plays of a sound: the sixth restarts the longest playing; the sound is
// playing while any of its playbacks is.
TEST_F(PackageTest, SampleSixPlaybacks)
{
    AudioPackage sound;
    sound.LoadSample(mRamp.c_str());
    ASSERT_TRUE(sound.IsSample());
    for(int i = 0; i < 5; i++)
    {
        // Starts are 1000 frames apart, so after the loop the five playbacks stand at 5000, 4000,
        // 3000, 2000 and 1000.
        sound.Play();
        Render(1000);
    }
    EXPECT_TRUE(sound.IsPlaying());
    sound.Play();
    // Now playing at 0 (restarted), 1000, 2000, 3000 and 4000 frames.
    std::vector<float> out = Render(1);
    // The sum is 10000 / 65536. A sixth voice added beside the others would give 15000 / 65536,
    // and restarting the newest playback instead of the oldest would give 14000 / 65536.
    EXPECT_FLOAT_EQ(out[0], Frame(0) + Frame(1000) + Frame(2000) + Frame(3000) + Frame(4000));
    // Twice the ramp's length, so every playback has run out.
    Render(2 * 44100);
    EXPECT_FALSE(sound.IsPlaying());
}

// Loop points jump back at the loop end; a second AddLoop replaces the first;
// AddLoop(10, 5) removes the loop.
TEST_F(PackageTest, LoopPoints)
{
    auto music = Stream(mRamp);
    music->AddLoop(0.5f, 1.0f);
    EXPECT_TRUE(music->IsLooping());
    EXPECT_FLOAT_EQ(music->GetStartLoopTime(), 0.5f);
    music->AddLoop(0.25f, 0.75f);
    music->Play();
    // 0.75 s is frame 33075 and 0.25 s is frame 11025. The ten extra frames leave playback at
    // 11035.
    std::vector<float> out = Render(33075 + 10);
    EXPECT_EQ(out[33074 * 2], Frame(33074));
    EXPECT_EQ(out[33075 * 2], Frame(11025)); // the second loop, not the first
    // Exactly one loop length, 33075 - 11025, so playback starts and ends this render at frame
    // 11035, about 0.2502 s.
    out = Render(22050);
    EXPECT_EQ(out[0], Frame(11025 + 10));
    EXPECT_NEAR(music->GetPosition(), 0.25f + (10.0f + 22050.0f) / 44100.0f - 0.5f, 1e-4f);

    music->AddLoop(10.0f, 5.0f);
    EXPECT_FALSE(music->IsLooping());
    EXPECT_EQ(music->GetEndLoopTime(), 0.0f);
    music->SeekTo(0.5f);
    out = Render(12000);
    // The seek put output frame 0 at ramp frame 22050, so index 11025 is the old loop end. With
    // the loop still active it would hold Frame(11025).
    EXPECT_EQ(out[(33075 - 22050) * 2], Frame(33075)); // runs past the old end
}

// SetLoop(true) repeats a stream without loop points; SetTempo shortens it.
TEST_F(PackageTest, RepeatAndTempo)
{
    auto music = Stream(mRamp);
    music->SetLoop(true);
    music->Play();
    std::vector<float> out = Render(44100 + 5);
    EXPECT_EQ(out[(44100 - 1) * 2], Frame(44100 - 1));
    EXPECT_EQ(out[44100 * 2], Frame(0));
    music->SetLoop(false);
    music->SeekTo(0.75f);
    EXPECT_NEAR(music->GetPosition(), 0.75f, 1e-4f);
    // 11025 frames remain after 0.75 s; ten more carry the stream past its end.
    Render(44100 / 4 + 10);
    EXPECT_FALSE(music->IsPlaying());

    auto fast = Stream(mDc);
    fast->SetTempo(100.0f);
    fast->Play();
    // At normal speed the two-second file would have 40100 frames left here, so the stop proves
    // the tempo change.
    Render(44100 + 4000);
    EXPECT_FALSE(fast->IsPlaying());
}

// The Lua functions act on the last registered package, or on nothing.
TEST(PackageLua, ActOnLastPackage)
{
    // A plain TEST has no fixture to clear the flag or install the backend.
    AudioManager::xBlockAllAudio = false;
    InstallMixerAudio();
    quilltest::LuaTestState lua;
    std::string path = lua.Dir().File("ramp.wav");
    ASSERT_TRUE(soundfiles::WriteIndexRamp(path, 44100));
    AudioManager::xBlockAllAudio = true; // no device for this one
    AudioManager* manager = new AudioManager();
    // Cleared again so that the package below can load.
    AudioManager::xBlockAllAudio = false;
    lua.Installed().AtEnd(&ResetAudioBackend);
    lua.Installed().Own(&Global::mAudioManager, manager);

    // With no package registered the calls must do nothing and the script must still succeed.
    EXPECT_TRUE(lua.Run("AudioPackage_SetLocalVolume(0.5) AudioPackage_ActivateLoop(0.1, 0.2)"));
    AudioPackage package;
    package.LoadStream(path.c_str());
    manager->SetLastPackage(&package);
    EXPECT_TRUE(lua.Run("AudioPackage_SetLocalVolume(0.25) AudioPackage_ActivateLoop(0.1, 0.2)"));
    EXPECT_FLOAT_EQ(package.GetVolume(), 0.25f);
    EXPECT_TRUE(package.IsLooping());
    EXPECT_FLOAT_EQ(package.GetEndLoopTime(), 0.2f);

    quilltest::StderrCapture capture;
    // Wrong argument counts print a message and change nothing, but raise no Lua error, so Run
    // still returns true.
    EXPECT_TRUE(lua.Run("AudioPackage_SetLocalVolume(1, 2) AudioPackage_ActivateLoop(0.5)"));
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AudioPackage_SetLocalVolume: Failed, invalid argument list."), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("AudioPackage_ActivateLoop: Failed, invalid argument list."), std::string::npos) << printed;
    EXPECT_FLOAT_EQ(package.GetVolume(), 0.25f);

    // package is destroyed before lua, so the manager must drop its pointer while the package is
    // alive.
    manager->ClearLastPackage();
    EXPECT_TRUE(lua.Run("AudioPackage_SetLocalVolume(1)"));
    EXPECT_FLOAT_EQ(package.GetVolume(), 0.25f);
}
