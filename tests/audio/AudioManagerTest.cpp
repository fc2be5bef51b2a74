// The audio manager and its Lua family, over the shared mixer. The device is
// opened on SDL's dummy driver (as the engine does with no sound card) and
// closed again at once, so the tests drive the mixing through Render.
#include "Managers.h"
#include "AudioMixer.h"
#include "MixerAudio.h"
#include "Global/Global.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"
#include "Managers/Game/MapManager.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using quillaudio::Mixer;

namespace
{
// Each test gets a fresh Lua state, two generated wav files and an AudioManager installed as the
// global one, with the device closed so that mixed time passes only when Render is called. Tests
// can therefore count frames exactly, at 44100 a second, and compare output samples with
// worked-out levels.
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The block flags and volumes are statics of AudioManager, so they outlive any one manager
        // object, and several tests change them. The levels expected below count on starting from
        // a music volume of 0.5 with nothing blocked.
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        mManagers.Keep(AudioManager::xBlockMusic, false);
        mManagers.Keep(AudioManager::xBlockSound, false);
        mManagers.Keep(AudioManager::xMusicVolume, 0.5f);
        mManagers.Keep(AudioManager::xSoundVolume, 0.650001f);
        // SDL reads this variable when its audio starts, so it has to be set before the manager is
        // constructed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mLua = std::make_unique<quilltest::LuaTestState>();
        mRamp = mLua->Dir().File("ramp.wav");
        mDc = mLua->Dir().File("dc.wav");
        // The two files make output easy to read. Frame i of the ramp holds i / 65536, so a sample
        // shows which frame was played. The constant file holds 0.5 throughout for three seconds,
        // so a sample shows the volume applied.
        ASSERT_TRUE(soundfiles::WriteIndexRamp(mRamp, 44100));
        ASSERT_TRUE(soundfiles::WriteConstant(mDc, 3 * 44100, 0.5f));
        InstallMixerAudio();
        mManager = new AudioManager();
        // With this flag set a registered package is not ready, so a test could not play anything;
        // it is better to stop here than to fail later on levels.
        ASSERT_FALSE(AudioManager::xBlockAllAudio);
        // An open device would mix on its own thread and move positions on between checks. Once it
        // is closed, only Render advances the channels, and frame-exact checks hold.
        Mixer::Shared().CloseDevice();
        mManagers.AtEnd(&ResetAudioBackend);
        mManagers.Own(&Global::mAudioManager, mManager);
    }
    void TearDown() override
    {
        // The managers go before the Lua state, whose directory holds the wav files that the
        // registered packages were loaded from.
        mManagers.Release();
        mLua.reset();
    }

    // Mixes the given number of frames in blocks of at most 1024 and returns them as interleaved
    // stereo, so frame i is at out[i * 2] and out[i * 2 + 1]. Render(44100), for example, makes 43
    // full blocks and a last one of 68 frames.
    std::vector<float> Render(long frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        for(long done = 0; done < frames;)
        {
            int n = static_cast<int>(std::min<long>(1024, frames - done));
            Mixer::Shared().Render(out.data() + done * 2, n);
            done += n;
        }
        return out;
    }

    // A Lua error is recorded as a test failure with its message, but the test goes on; the result
    // is there for a caller that wants to stop.
    bool Run(const std::string& source)
    {
        bool ok = mLua->Run(source);
        EXPECT_TRUE(ok) << mLua->LastError();
        return ok;
    }

    // Registers "A" and "B" (constant-level music streams) and "Ping" (a sound).
    void RegisterBasics()
    {
        // The Lua calls follow each other with no separator. That is valid, because a name after a
        // closing bracket starts a new statement.
        Run("AudioManager_Register('A', 'AsMusic', 'AsStream', '" + mDc +
            "')"
            "AudioManager_Register('B', 'AsMusic', 'AsStream', '" +
            mDc +
            "')"
            "AudioManager_Register('Ping', 'AsSound', 'AsSample', '" +
            mRamp + "')");
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    AudioManager* mManager = nullptr;
    quilltest::Managers mManagers;
    std::string mRamp, mDc;
};
}

TEST_F(ManagerTest, RegistrationThroughLua)
{
    // The two numbers after the path are the loop start and end in seconds; giving them makes the
    // stream a looping one.
    Run("AudioManager_Register('Theme', 'AsMusic', 'AsStream', '" + mRamp +
        "', 0.25, 0.75)"
        "AudioManager_Register('Step', 'AsSound', 'AsSample', '" +
        mRamp +
        "')"
        "AudioManager_Register('Hit', 'AsRandomSound', 3, '')");
    AudioPackage* theme = mManager->GetMusicPack("Theme");
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->IsStream());
    EXPECT_TRUE(theme->IsLooping());
    EXPECT_FLOAT_EQ(theme->GetEndLoopTime(), 0.75f);
    AudioPackage* step = mManager->GetSoundPack("Step");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->IsSample());
    EXPECT_EQ(mManager->GetLastPackage(), step); // random groups leave it alone
    EXPECT_FALSE(mManager->SoundExists("Theme"));
    EXPECT_FALSE(mManager->MusicExists("theme")); // names are case-sensitive

    // A taken name keeps the old package and leaves AudioPackage_ acting on nothing.
    Run("AudioManager_Register('Step', 'AsSound', 'AsSample', '" + mDc +
        "')"
        "AudioPackage_SetLocalVolume(0.1)");
    EXPECT_EQ(mManager->GetSoundPack("Step"), step);
    EXPECT_EQ(mManager->GetLastPackage(), nullptr);
    // The volume would be 0.1 here if the AudioPackage_ call had still reached the old package.
    EXPECT_FLOAT_EQ(step->GetVolume(), 1.0f);

    // A failed load still registers a package that never plays.
    quilltest::StderrCapture capture;
    // These fail in different ways: "Gone" has a full argument list but no file behind it, while
    // "Few" lacks arguments and is turned down with a message.
    Run("AudioManager_Register('Gone', 'AsSound', 'AsSample', 'missing.ogg')"
        "AudioManager_Register('Few', 'AsSound')");
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AudioManager:  Error loading sample missing.ogg.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("AudioManager_Register: Failed, invalid argument list."), std::string::npos) << printed;
    ASSERT_TRUE(mManager->SoundExists("Gone"));
    mManager->PlaySound("Gone");
    EXPECT_FALSE(mManager->GetSoundPack("Gone")->IsPlaying());
}

// PlayMusic crossfades: the old track fades out to stop in 60 ticks, the new
// one fades in over 120; the track that plays already is left alone; "NULL"
// fades out and a later PlayMusic starts from the beginning.
TEST_F(ManagerTest, PlayMusicCrossfades)
{
    RegisterBasics();
    AudioPackage* a = mManager->GetMusicPack("A");
    AudioPackage* b = mManager->GetMusicPack("B");
    Run("AudioManager_PlayMusic('A')");
    EXPECT_EQ(mManager->GetPlayingMusic(), a);
    std::vector<float> out = Render(44100);
    // Halfway through the two-second fade-in: level 0.5 x half the volume.
    EXPECT_NEAR(out[44099 * 2], 0.5f * 0.5f * 0.5f, 1e-3f);
    Run("AudioManager_PlayMusic('A')");
    // Positions are in seconds. The 44100 frames rendered so far put the track at about 1.0,
    // whereas a restart would have put it back to 0.
    EXPECT_GT(a->GetPosition(), 0.99f); // not restarted

    mManager->PlayMusic("B");
    EXPECT_EQ(mManager->GetPlayingMusic(), b);
    // Sixty ticks are 1000 ms, or 44100 frames, so the old track must still play after 44099
    // frames and stop on the next one.
    Render(44099);
    EXPECT_TRUE(a->IsPlaying());
    Render(1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());

    Run("AudioManager_PlayMusic('NULL')");
    EXPECT_EQ(mManager->GetPlayingMusic(), nullptr);
    Render(44100);
    EXPECT_FALSE(b->IsPlaying());
    mManager->PlayMusic("B");
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_LT(b->GetPosition(), 0.001f);

    // An unknown track fades the old one and leaves no playing music.
    mManager->PlayMusic("Nothing");
    EXPECT_EQ(mManager->GetPlayingMusic(), nullptr);
}

TEST_F(ManagerTest, FadeMusicKinds)
{
    RegisterBasics();
    AudioPackage* a = mManager->GetMusicPack("A");
    mManager->PlayMusicNoFade("A");
    std::vector<float> out = Render(100);
    // The file's level, the local volume and the music volume multiply to 0.225. Frame 50 is
    // already at that level, which shows that no fade-in is running.
    EXPECT_NEAR(out[50 * 2], 0.5f * 0.9f * 0.5f, 1e-5f); // local volume 0.5 + 0.4

    // A fade of 0 silences the track at once but neither stops it nor clears it as the playing
    // music, so the next PlayMusic still has it to fade out and stop.
    Run("AudioManager_FadeMusic(0)");
    out = Render(100);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_EQ(mManager->GetPlayingMusic(), a);
    mManager->PlayMusic("B");
    Render(44100);
    EXPECT_FALSE(a->IsPlaying());

    // A negative count fades out to a stop and forgets the playing track immediately, before the
    // fade is over. Thirty ticks are 500 ms, so the stop falls on frame 22050.
    mManager->FadeMusic(-30);
    EXPECT_EQ(mManager->GetPlayingMusic(), nullptr);
    AudioPackage* b = mManager->GetMusicPack("B");
    Render(22049);
    EXPECT_TRUE(b->IsPlaying());
    Render(1);
    EXPECT_FALSE(b->IsPlaying());

    mManager->PlayMusic("A");
    // A positive count keeps the track as the playing music, unlike the negative one above.
    mManager->FadeMusic(30);
    EXPECT_EQ(mManager->GetPlayingMusic(), a);
    // The surplus arguments do not keep the call from working, and the track stops at once without
    // a fade.
    Run("AudioManager_StopMusic(1, 2, 3)");
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_EQ(mManager->GetPlayingMusic(), nullptr);
}

// Music asked to loop without loop points repeats instead of stopping.
TEST_F(ManagerTest, MusicWithoutLoopPointsRepeats)
{
    Run("AudioManager_Register('Short', 'AsMusic', 'AsStream', '" + mRamp + "')");
    AudioPackage* music = mManager->GetMusicPack("Short");
    mManager->PlayMusicNoFade("Short");
    // The file lasts one second, so without repeating it would have ended long before these three
    // seconds are over.
    Render(3 * 44100);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(ManagerTest, BlockedMusicAndSound)
{
    RegisterBasics();
    // The flag acts when music is asked to play: "A" is already registered and loaded, yet it
    // neither starts nor becomes the playing music. Sounds are unaffected.
    AudioManager::xBlockMusic = true;
    mManager->PlayMusic("A");
    EXPECT_EQ(mManager->GetPlayingMusic(), nullptr);
    EXPECT_FALSE(mManager->GetMusicPack("A")->IsPlaying());
    mManager->PlaySound("Ping");
    EXPECT_TRUE(mManager->GetSoundPack("Ping")->IsPlaying());
    AudioManager::xBlockMusic = false;

    AudioManager::xBlockSound = true;
    // This lets the one-second "Ping" from above run out. Otherwise it would still be playing, and
    // the check after the blocked PlaySound would say nothing about the flag.
    Render(44100);
    mManager->PlaySound("Ping");
    EXPECT_FALSE(mManager->GetSoundPack("Ping")->IsPlaying());
    AudioManager::xBlockSound = false;

    AudioManager::xBlockAllAudio = true;
    // Registration under this flag still takes the name, so lookups succeed, but the package is
    // not ready.
    Run("AudioManager_Register('C', 'AsMusic', 'AsStream', '" + mDc + "')");
    ASSERT_TRUE(mManager->MusicExists("C"));
    EXPECT_FALSE(mManager->GetMusicPack("C")->IsReady());
}

TEST_F(ManagerTest, SoundsAtSoundVolume)
{
    RegisterBasics();
    mManager->ChangeSoundVolumeTo(0.5f);
    mManager->PlaySound("Ping");
    std::vector<float> out = Render(200);
    // Frame 100 of the ramp is 100 / 65536, halved by the sound volume to about 0.00076.
    EXPECT_FLOAT_EQ(out[100 * 2], 100.0f / 65536.0f * 0.5f);

    // A random group plays one of the sounds named after it with a number from 0 up, here "Beep0"
    // or "Beep1".
    Run("AudioManager_Register('Beep0', 'AsSound', 'AsSample', '" + mDc +
        "')"
        "AudioManager_Register('Beep1', 'AsSound', 'AsSample', '" +
        mDc +
        "')"
        "AudioManager_Register('Beep', 'AsRandomSound', 2, '')");
    srand(7);
    mManager->PlayRandomSound("Beep");
    // Either pick is accepted, so the check does not depend on the sequence rand gives on a
    // platform.
    EXPECT_TRUE(mManager->GetSoundPack("Beep0")->IsPlaying() || mManager->GetSoundPack("Beep1")->IsPlaying());
    mManager->PlayRandomSound("Nope", 0); // no division by zero
}

TEST_F(ManagerTest, VolumePropertiesFromLua)
{
    RegisterBasics();
    // Volumes are clamped to the range 0 to 1, so 2 is read back as 1 and -1 as 0. The defaults
    // are read after both changes and must not have moved.
    Run("AudioManager_SetProperty('Music Volume', 2)"
        "mv = AudioManager_GetProperty('music volume')"
        "AudioManager_SetProperty('SOUND VOLUME', -1)"
        "sv = AudioManager_GetProperty('Sound Volume')"
        "dm = AudioManager_GetProperty('Default Music Volume')"
        "ds = AudioManager_GetProperty('Default Sound Volume')"
        "nothing = AudioManager_GetProperty('Static Dummy')");
    EXPECT_EQ(mLua->Number("mv"), 1.0);
    EXPECT_EQ(mLua->Number("sv"), 0.0);
    EXPECT_EQ(mLua->Number("dm"), 0.5);
    // This is the float 0.650001f widened to Lua's double, hence the extra digits in an exact
    // comparison.
    EXPECT_EQ(mLua->Number("ds"), 0.6500009894371033);
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 1.0f);

    quilltest::StderrCapture capture;
    // Counting with select tells no result at all from a returned nil, which a plain assignment
    // could not.
    Run("n = select('#', AudioManager_GetProperty('Tempo'))");
    std::string printed = capture.Take();
    EXPECT_EQ(mLua->Number("n"), 0.0);
    EXPECT_NE(printed.find("AudioManager_GetProperty: Failed, cannot resolve Tempo with 1 args."), std::string::npos)
        << printed;
}

// The property functions match a name whatever its case and whatever the
// argument count, and their handlers run with no manager too (the volumes
// are global); a missing name is reported as "(null)".
TEST_F(ManagerTest, PropertyMisuseIsReported)
{
    const std::string get = "AudioManager_GetProperty: Failed, ";
    const std::string set = "AudioManager_SetProperty: Failed, ";
    // Each row holds a Lua call, the exact text expected on stderr and the number of results. Nil
    // and a table have no string form and print as "(null)", while the number 5 is converted and
    // looked up as "5".
    const std::vector<quilltest::LuaCall> withManager = {
        {"AudioManager_GetProperty()", get + "invalid argument list. No Script.\n", 0},
        {"AudioManager_SetProperty()", set + "invalid argument list. No Script.\n", 0},
        {"AudioManager_GetProperty(nil)", get + "cannot resolve (null) with 1 args. No Script.\n", 0},
        {"AudioManager_SetProperty({}, 1)", set + "cannot resolve (null) with 2 args. No Script.\n", 0},
        {"AudioManager_GetProperty('Tempo', 1)", get + "cannot resolve Tempo with 2 args. No Script.\n", 0},
        {"AudioManager_GetProperty(5)", get + "cannot resolve 5 with 1 args. No Script.\n", 0},
        {"AudioManager_SetProperty('Default Music Volume', 1)",
         set + "cannot resolve Default Music Volume with 2 args. No Script.\n", 0},
        {"AudioManager_GetProperty('MUSIC VOLUME', 1, 2)", "", 1},
        {"AudioManager_GetProperty('static dummy', 1)", "", 0},
        {"AudioManager_SetProperty('Static Dummy')", "", 0},
        {"AudioManager_SetProperty('sound volume')", "", 0}, // no value: reads as 0
    };
    quilltest::ExpectLuaCalls(mLua->L(), withManager);
    EXPECT_FLOAT_EQ(AudioManager::xSoundVolume, 0.0f);

    quilltest::Managers without;
    without.Set(&Global::mAudioManager, nullptr);
    const std::vector<quilltest::LuaCall> withoutManager = {
        {"AudioManager_GetProperty('Music Volume')", "", 1},
        {"AudioManager_SetProperty('Music Volume', 0.25)", "", 0},
        {"AudioManager_GetProperty('Tempo')", get + "cannot resolve Tempo with 1 args. No Script.\n", 0},
    };
    quilltest::ExpectLuaCalls(mLua->L(), withoutManager);
    // Without a manager the set is accepted silently but changes nothing: the volume is still 0.5,
    // not 0.25.
    EXPECT_FLOAT_EQ(AudioManager::xMusicVolume, 0.5f);
    without.Release();
}

TEST_F(ManagerTest, TheAdventureLevelsLoopKeysMoveThePlayingMusicsLoopEnd)
{
    ControlManager* controls = mManagers.Make(&Global::mControlManager);
    controls->SetupControls();
    MapManager* maps = mManagers.Make(&Global::mMapManager);
    AdventureLevel* level = new AdventureLevel();
    maps->ReceiveLevel(level);
    Run("AudioManager_Register('Theme', 'AsMusic', 'AsStream', '" + mRamp + "', 0.25, 0.75)");
    AudioPackage* theme = mManager->GetMusicPack("Theme");
    // The keys act on the playing music, so registering the theme is not enough.
    mManager->PlayMusic("Theme");

    // "LoopForw" is "]" (48), "LoopBack" is "[" (47); each key acts on its first press.
    const struct
    {
        int key;
        const char* printed;
        // A press moves the loop end by 0.01 seconds and the rows build on each other, 0.75 to
        // 0.76 to 0.77 and back to 0.76, so their order matters.
        float end;
    } cases[] = {{48, "Loop positions set to 0.250000 0.760000\n", 0.76f},
                 {48, "Loop positions set to 0.250000 0.770000\n", 0.77f},
                 {47, "Loop positions set to 0.250000 0.760000\n", 0.76f}};
    for(const auto& c : cases)
    {
        // The press must pass through the controls' Update before the level looks at it. The
        // release and second Update at the end of the round let the next press of the same key
        // count as a first press again.
        controls->InformOfPress(c.key, -2, -2);
        controls->Update(1, 0);
        quilltest::StderrCapture capture;
        level->Update();
        EXPECT_EQ(capture.Take(), c.printed) << c.key;
        EXPECT_FLOAT_EQ(theme->GetEndLoopTime(), c.end) << c.key;
        controls->PostUpdate();
        controls->InformOfRelease(c.key, -2, -2);
        controls->Update(1, 0);
    }
    maps->ReceiveLevel(nullptr);
}

TEST_F(ManagerTest, LoopTuningAndSpeech)
{
    Run("AudioManager_Register('Theme', 'AsMusic', 'AsStream', '" + mRamp + "', 0.25, 0.75)");
    AudioPackage* theme = mManager->GetMusicPack("Theme");
    mManager->PlayMusic("Theme");
    quilltest::StderrCapture capture;
    mManager->ModifyLoopPointForward();
    std::string printed = capture.Take();
    EXPECT_EQ(printed, "Loop positions set to 0.250000 0.760000\n");
    EXPECT_FLOAT_EQ(theme->GetEndLoopTime(), 0.76f);
    // The end is now 0.76, and two seconds before it would be -1.24, so the position is held at 0.
    mManager->AdvanceMusicToLoopPoint(); // end - 2 s is below 0
    EXPECT_EQ(theme->GetPosition(), 0.0f);

    // Speech is played straight from a path, with no registered name.
    mManager->PlaySpeech(mDc.c_str());
    ASSERT_NE(mManager->GetVoicePack(), nullptr);
    EXPECT_TRUE(mManager->GetVoicePack()->IsPlaying());
    EXPECT_TRUE(mManager->StopSpeech());
    // The second call finds no speech left to stop and says so by its result.
    EXPECT_FALSE(mManager->StopSpeech());
}

// Update stops a music stream that is paused and locally silent.
TEST_F(ManagerTest, UpdateEndsSilentPausedMusic)
{
    RegisterBasics();
    AudioPackage* a = mManager->GetMusicPack("A");
    AudioPackage* b = mManager->GetMusicPack("B");
    // Both are started directly on their packages because PlayMusic would fade one out for the
    // other, and two streams are needed at once.
    a->Play();
    b->Play();
    a->SetVolume(0.0f);
    b->SetVolume(0.0f);
    a->Pause();
    mManager->Update();
    uint32_t handle = a->GetTempoHandle();
    // The mixer's own state is read because the point is to tell Stopped from the Paused state
    // that the stream was in before Update.
    EXPECT_EQ(Mixer::Shared().State(handle), quillaudio::ChannelState::Stopped);
    EXPECT_TRUE(b->IsPlaying()); // silent layers that play are left alone
}
