// Layered level music: the intensity's walk toward its target over ticks, the
// track volumes read from the curves, and starting and stopping through the
// routing script, over the audio manager on SDL's dummy driver.
#include "Managers.h"
#include "AudioMixer.h"
#include "MixerAudio.h"
#include "LuaTestState.h"
#include "SoundFiles.h"
#include "TestSupport.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Exercises the static layering state of AdventureLevel by setting its fields, running
// UpdateMusicLayering tick by tick and reading back the intensity and the volumes of registered
// tracks. A tick takes its target from the script pin, the combat pin or the closest enemy, moves
// the intensity toward it and looks up each track's volume in its curve. Starting goes through
// ActivateMusicLayering, which runs a Lua file whose TestLayerTracks call fills the tables and
// sets the layering flag. The state outlives a single test, so ResetLayering has to run wherever a
// clean start is needed.
extern "C"
{
#include <lua.h>
}

namespace
{
using AL = AdventureLevel;

// Puts the shared fields back to idle values. A range of 10000 stands for no enemy near and -1 for
// no pin; a range of 0 would not do, since it counts as a chase and pulls the intensity toward
// 100.
void ResetLayering()
{
    ResetString(AL::xLayerResolverPath, nullptr);
    ResetString(AL::xLevelMusic, nullptr);
    AL::xIsLayeringMusic = 0;
    AL::xIsCombatMaxIntensity = 0;
    AL::xCurrentlyRunningTracks = 0;
    AL::xCurrentIntensity = 0.0f;
    // Zero bytes read as 0.0f in the curves and as empty strings in the names, so unfilled slots
    // are silent and nameless.
    memset(AL::xLayerVolumes, 0, sizeof(AL::xLayerVolumes));
    memset(AL::xLayerNames, 0, sizeof(AL::xLayerNames));
    AL::xForceZeroLayerVolume = 0;
    AL::xZeroOffIntensityTicks = 0;
    AL::xScriptMandateIntensityNow = 0;
    AL::xClosestEnemy = 10000.0f;
    AL::xScriptMandatedIntensity = -1.0f;
    AL::xCombatMandatedIntensity = -1.0f;
}

// What the routing script under test calls: turns layering on with the named tracks.
int Hook_TestLayerTracks(lua_State* L)
{
    const int n = lua_gettop(L);
    // The count is stored as given, while the loop fills at most five slots, so it can exceed the
    // number of named slots.
    AL::xCurrentlyRunningTracks = n;
    for(int i = 0; i < n && i < 5; i++)
    {
        const char* name = lua_tolstring(L, i + 1, nullptr);
        // strncpy adds no terminator to a name of 79 or more characters, so the zeroed table left
        // by ResetLayering matters here. An argument that is not a string or number becomes an
        // empty name.
        strncpy(AL::xLayerNames[i], name ? name : "", 79);
        // Slot 0 rises with the intensity and the other slots fall: at 30 the first track gets
        // 0.30 and the others 0.70. Index 100 is included, so a curve has 101 entries.
        for(int v = 0; v <= 100; v++) AL::xLayerVolumes[i][v] = (i == 0 ? v : 100 - v) / 100.0f;
    }
    AL::xIsLayeringMusic = 1;
    return 0;
}

// Gives each test an audio manager, a Lua state and idle layering fields. Tracks are registered by
// name and the layering code finds them through the names in xLayerNames, so a test gets a missing
// track simply by naming one it did not add.
class LayeringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLayering();
        // Both blocks must be off, because either one keeps ActivateMusicLayering from running the
        // routing script.
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        mManagers.Keep(AudioManager::xBlockMusic, false);
        // This has to come before audio is opened, since SDL takes the driver name from the
        // environment at that point. The final 1 replaces a value already set outside the test.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        mLua = std::make_unique<quilltest::LuaTestState>();
        lua_register(mLua->L(), "TestLayerTracks", &Hook_TestLayerTracks);
        InstallMixerAudio();
        mManager = new AudioManager();
        quillaudio::Mixer::Shared().CloseDevice();
        mManagers.Own(&Global::mAudioManager, mManager);
    }
    void TearDown() override
    {
        ResetLayering();
        // The manager goes before the audio backend and the Lua state, since loaded tracks come
        // from files in the directory that mLua supplies.
        mManagers.Release();
        ResetAudioBackend();
        mLua.reset();
    }

    // Registers a track and returns it for later checks. An unloaded one has no sound but still
    // reports the volume it was given, which is enough for the curve tests; tests of playback ask
    // for a loaded one.
    AudioPackage* AddTrack(const char* name, bool loaded)
    {
        AudioPackage* track = new AudioPackage();
        if(loaded)
        {
            const std::string path = mLua->Dir().File(std::string(name) + ".wav");
            EXPECT_TRUE(soundfiles::WriteConstant(path, 44100, 0.25f));
            track->LoadStream(path.c_str());
        }
        mManager->RegisterMusic(name, track);
        return track;
    }
    std::string WriteRouting(const std::string& body)
    {
        const std::string path = mLua->Dir().File("Routing.lua");
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // written and closed before a script can be run from the returned path. Each call replaces
        // the previous script.
        std::ofstream(path) << body;
        return path;
    }
    // Layering on over two unloaded tracks whose curves rise (slot 0) and fall (slot 1).
    void LayerTwoTracks()
    {
        mRise = AddTrack("Rise", false);
        mFall = AddTrack("Fall", false);
        AL::xCurrentlyRunningTracks = 2;
        strcpy(AL::xLayerNames[0], "Rise");
        strcpy(AL::xLayerNames[1], "Fall");
        for(int v = 0; v <= 100; v++)
        {
            AL::xLayerVolumes[0][v] = v / 100.0f;
            AL::xLayerVolumes[1][v] = (100 - v) / 100.0f;
        }
        AL::xIsLayeringMusic = 1;
    }
    // Sets no enemy range, so these ticks run as with no enemy near unless a test changes
    // xClosestEnemy first.
    void Ticks(int n)
    {
        for(int i = 0; i < n; i++) AL::UpdateMusicLayering();
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    AudioManager* mManager = nullptr;
    quilltest::Managers mManagers;
    AudioPackage* mRise = nullptr;
    AudioPackage* mFall = nullptr;
};

// Each expected value is the start moved by step times ticks and stopped at the target. From 30 in
// a chase, 466 ticks of 0.15 add 69.9 and give 99.9; one more would reach 100.05 and is held at
// 100. From 31 at range 192, 20 ticks could fall to 28 but stop at 30.
TEST_F(LayeringTest, TheIntensityWalksTowardItsTargetAtTheStepOfItsSource)
{
    struct Case
    {
        const char* what;
        float start;
        float enemy;   // xClosestEnemy set before every tick
        float script;  // xScriptMandatedIntensity
        bool now;      // xScriptMandateIntensityNow, set once
        float combat;  // xCombatMandatedIntensity
        int zeroTicks; // xZeroOffIntensityTicks
        int ticks;
        float expected;
    };
    const std::vector<Case> cases = {
        {"nothing near: 0.15 a tick toward 30", 0, 10000, -1, false, -1, 0, 100, 15.0f},
        {"nothing near: 30 after 200 ticks", 0, 10000, -1, false, -1, 0, 200, 30.0f},
        {"nothing near: stays at 30", 0, 10000, -1, false, -1, 0, 260, 30.0f},
        {"a chase: not yet 100 after 466 ticks from 30", 30, 0, -1, false, -1, 0, 466, 99.9f},
        {"a chase: 100 after 467 ticks from 30", 30, 0, -1, false, -1, 0, 467, 100.0f},
        {"noticed (range below 10): 90", 89, 9.5f, -1, false, -1, 0, 20, 90.0f},
        {"seen at range 191: 60", 59, 191.0f, -1, false, -1, 0, 20, 60.0f},
        {"seen at range 192: 30", 31, 192.0f, -1, false, -1, 0, 20, 30.0f},
        {"falls by the step", 50, 10000, -1, false, -1, 0, 10, 48.5f},
        {"script pin: 0.5 a tick", 0, 0, 80, false, -1, 0, 10, 5.0f},
        {"script pin now: at once", 0, 0, 80, true, -1, 0, 1, 80.0f},
        {"script pin beats combat", 0, 10000, 20, false, 100, 0, 100, 20.0f},
        {"combat pin: 1 a tick", 0, 10000, -1, false, 100, 0, 10, 10.0f},
        {"zero-off ticks jump to the target", 0, 0, -1, false, -1, 1, 1, 100.0f},
    };
    for(const Case& c : cases)
    {
        ResetLayering();
        LayerTwoTracks();
        AL::xCurrentIntensity = c.start;
        AL::xScriptMandatedIntensity = c.script;
        AL::xScriptMandateIntensityNow = c.now ? 1 : 0;
        AL::xCombatMandatedIntensity = c.combat;
        AL::xZeroOffIntensityTicks = c.zeroTicks;
        for(int i = 0; i < c.ticks; i++)
        {
            // The range has to be set again before each tick because the update puts it back to
            // 10000; set once, it would steer only the first tick.
            AL::xClosestEnemy = c.enemy;
            AL::UpdateMusicLayering();
        }
        // The tolerance absorbs the rounding of hundreds of float additions, yet is small enough
        // to tell 99.9 from 100.
        EXPECT_NEAR(AL::xCurrentIntensity, c.expected, 0.01f) << c.what;
        EXPECT_FLOAT_EQ(AL::xClosestEnemy, 10000.0f) << c.what << ": the range is reset for the next tick";
        EXPECT_EQ(AL::xScriptMandateIntensityNow, 0) << c.what;
    }
}

TEST_F(LayeringTest, AnImmediatePinLandsOnceAndLaterTicksMoveAtTheScriptStep)
{
    LayerTwoTracks();
    AL::xScriptMandatedIntensity = 80.0f;
    AL::xScriptMandateIntensityNow = 1;
    Ticks(1);
    EXPECT_FLOAT_EQ(AL::xCurrentIntensity, 80.0f);
    AL::xScriptMandatedIntensity = 70.0f;
    // Four steps of 0.5 lead from 80 to 78. Had the immediate flag survived the first tick, the
    // intensity would already be at 70.
    Ticks(4);
    EXPECT_NEAR(AL::xCurrentIntensity, 78.0f, 1e-4f);
    // Handing control back: the enemies' target (30 with none near) at their step.
    AL::xScriptMandatedIntensity = -1.0f;
    Ticks(10);
    EXPECT_NEAR(AL::xCurrentIntensity, 76.5f, 1e-3f);
}

TEST_F(LayeringTest, EachTrackTakesItsCurveAtTheTruncatedIntensity)
{
    LayerTwoTracks();
    struct Case
    {
        float intensity; // set as the current and the pinned target
        bool forceZero;
        float rise, fall;
    };
    const std::vector<Case> cases = {
        {0.0f, false, 0.0f, 1.0f},   {42.9f, false, 0.42f, 0.58f}, {100.0f, false, 1.0f, 0.0f},
        {100.4f, false, 1.0f, 0.0f}, {-3.0f, false, 0.0f, 1.0f},   {42.9f, true, 0.0f, 0.0f},
    };
    for(const Case& c : cases)
    {
        AL::xForceZeroLayerVolume = 0;
        AL::SetForceZeroVolumeForLayers(c.forceZero);
        AL::xCurrentIntensity = c.intensity;
        // With the pin equal to the current intensity the tick has no distance to walk, so the
        // volumes belong to exactly this value. For 42.9 the curves are read at index 42, giving
        // 0.42 and 0.58; 100.4 and -3 are held to the ends of the curve.
        AL::xScriptMandatedIntensity = c.intensity;
        Ticks(1);
        EXPECT_NEAR(mRise->GetVolume(), c.rise, 1e-5f) << c.intensity << (c.forceZero ? " forced to zero" : "");
        EXPECT_NEAR(mFall->GetVolume(), c.fall, 1e-5f) << c.intensity << (c.forceZero ? " forced to zero" : "");
    }
}

// Both setters are tried before and after layering is switched on. The first calls must leave the
// fields at 0, so a request made too early is dropped rather than saved for later.
TEST_F(LayeringTest, TheSettersActOnlyWhileLayering)
{
    AL::SetForceZeroVolumeForLayers(true);
    AL::SetLowIntensityTicks(5);
    EXPECT_EQ(AL::xForceZeroLayerVolume, 0);
    EXPECT_EQ(AL::xZeroOffIntensityTicks, 0);
    LayerTwoTracks();
    AL::SetForceZeroVolumeForLayers(true);
    AL::SetLowIntensityTicks(5);
    EXPECT_EQ(AL::xForceZeroLayerVolume, 1);
    EXPECT_EQ(AL::xZeroOffIntensityTicks, 5);
}

TEST_F(LayeringTest, TheRoutingScriptNamesTheTracksAndTheyStartAtTheirQuietVolume)
{
    // These tracks are loaded because the test checks that they really play. "Missing" is left
    // unregistered on purpose, to show that one absent track is reported without stopping the
    // others.
    AudioPackage* base = AddTrack("Base", true);
    AudioPackage* drums = AddTrack("Drums", true);
    ResetString(AL::xLayerResolverPath, WriteRouting(R"(
        gRoutedName = LM_GetScriptArgument(0)
        TestLayerTracks("Base", "Drums", "Missing")
    )")
                                            .c_str());
    ResetString(AL::xLevelMusic, "Caves");

    // The capture must exist before activation, which is when the message about the absent track
    // is printed.
    quilltest::StderrCapture capture;
    AL::ActivateMusicLayering();
    const std::string printed = capture.Take();
    EXPECT_EQ(mLua->Text("gRoutedName"), "Caves");
    ASSERT_TRUE(AL::IsLayeringMusic());
    EXPECT_TRUE(base->IsPlaying());
    EXPECT_TRUE(drums->IsPlaying());
    // Layering starts at intensity 0, where the rising curve gives 0 and the falling one 1.
    EXPECT_FLOAT_EQ(base->GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(drums->GetVolume(), 1.0f);
    EXPECT_NE(printed.find("Error playing layered track: Missing track does not exist.\n"), std::string::npos);

    // Already layering: the script does not run again.
    mLua->Run("gRoutedName = 'unchanged'");
    // The marker written just before would be replaced by "Caves" if the script ran a second time.
    AL::ActivateMusicLayering();
    EXPECT_EQ(mLua->Text("gRoutedName"), "unchanged");

    // With two of three tracks present layering goes on; stopping resets the intensity.
    AL::xCurrentIntensity = 40.0f;
    Ticks(1);
    EXPECT_TRUE(AL::IsLayeringMusic());
    AL::DeactivateMusicLayering();
    EXPECT_FALSE(AL::IsLayeringMusic());
    EXPECT_FLOAT_EQ(AL::xCurrentIntensity, 0.0f);
}

// Each case checks two separate things: whether the routing script ran and whether layering is on
// afterwards. They differ when the script runs without calling TestLayerTracks, since running it
// is not enough to turn layering on.
TEST_F(LayeringTest, NothingStartsWhenBlockedWithoutAScriptOrWhenTheScriptDeclines)
{
    AddTrack("Base", false);
    struct Case
    {
        const char* what;
        bool blockAll, blockMusic, path;
        const char* script; // null: the accepting script
        bool ran, layering;
    };
    const std::vector<Case> cases = {
        {"all audio blocked", true, false, true, nullptr, false, false},
        {"music blocked", false, true, true, nullptr, false, false},
        {"no routing script", false, false, false, nullptr, false, false},
        {"the script leaves layering off", false, false, true, "gRan = (gRan or 0) + 1\n", true, false},
        {"the script turns it on", false, false, true, nullptr, true, true},
    };
    for(const Case& c : cases)
    {
        // Clears the resolver path and the layering flag of the previous case. Otherwise the case
        // without a path would inherit the earlier script.
        ResetLayering();
        mLua->Run("gRan = 0");
        AudioManager::xBlockAllAudio = c.blockAll;
        AudioManager::xBlockMusic = c.blockMusic;
        // The script is written even for the case without a path, so there only the unset resolver
        // path keeps it from running.
        const std::string path =
            WriteRouting(c.script ? c.script : "gRan = (gRan or 0) + 1\nTestLayerTracks('Base')\n");
        if(c.path) ResetString(AL::xLayerResolverPath, path.c_str());
        AL::ActivateMusicLayering();
        EXPECT_EQ(mLua->Number("gRan") > 0, c.ran) << c.what;
        EXPECT_EQ(AL::IsLayeringMusic(), c.layering) << c.what;
    }
}

// No track is registered here, so neither name can be found. A single tick is expected to switch
// layering off and return the intensity from 50 to 0, as an explicit stop does.
TEST_F(LayeringTest, LayeringStopsWhenNoneOfItsTracksExistsAnyMore)
{
    AL::xCurrentlyRunningTracks = 2;
    strcpy(AL::xLayerNames[0], "Gone");
    strcpy(AL::xLayerNames[1], "AlsoGone");
    AL::xIsLayeringMusic = 1;
    AL::xCurrentIntensity = 50.0f;
    Ticks(1);
    EXPECT_FALSE(AL::IsLayeringMusic());
    EXPECT_FLOAT_EQ(AL::xCurrentIntensity, 0.0f);
    // Stopping twice does nothing more.
    AL::DeactivateMusicLayering();
    EXPECT_FALSE(AL::IsLayeringMusic());
}

TEST_F(LayeringTest, ATrackCountBeyondTheFiveSlotsReadsOnlyTheSlots)
{
    LayerTwoTracks();
    // The count is far above the five name slots, so a loop trusting it would read past the
    // tables. Layering must go on with the two real tracks, and at intensity 10 the rising one
    // gets 0.1.
    AL::xCurrentlyRunningTracks = 1000;
    AL::xScriptMandatedIntensity = 10.0f;
    AL::xCurrentIntensity = 10.0f;
    Ticks(1);
    EXPECT_TRUE(AL::IsLayeringMusic());
    EXPECT_NEAR(mRise->GetVolume(), 0.1f, 1e-5f);
}
}
