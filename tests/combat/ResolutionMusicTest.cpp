// The music a battle takes over and hands back: for each state of the field
// music at the battle's start (a plain track, silence, layer tracks, layer
// tracks at the combat's full intensity) and each ending, the battle's own
// track stops and the field music comes back where it was. Over the mixer
// backend on SDL's dummy driver, with the device closed (nothing is mixed;
// what plays is what the mixer was told).
#include "Managers.h"
#include "CombatFixture.h"
#include "MixerAudio.h"
#include "SoundFiles.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "AudioMixer.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using AL = AdventureLevel;

// Checks that a battle gives the field music back as it found it. StartField puts the music into
// one of these states, Battle takes a combat from activation through one ending, and the test then
// compares what plays and at which position. StartField has to come first, because the battle
// takes over whatever is playing when it starts. Much of the music state is static in
// AdventureLevel or reached through global managers, so the fixture installs it and clears it
// again around each case.
enum class Field
{
    Track,      // a plain level playing its track
    Silent,     // a plain level playing nothing
    Layered,    // layer tracks
    LayeredMax, // layer tracks, the combat at full intensity
};

class ResolutionMusicTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        mManagers.Keep(AudioManager::xBlockMusic, false);
        // SDL reads this variable when its audio starts, so it has to be set before the backend
        // and the manager exist.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        InstallMixerAudio();
        mAudio = new AudioManager();
        // With the device closed no track advances, so a position set by a seek can still be
        // compared after hundreds of ticks.
        quillaudio::Mixer::Shared().CloseDevice();
        mManagers.Own(&Global::mAudioManager, mAudio);
        mControls = mManagers.Make(&Global::mControlManager);
        mEntities = mManagers.Make(&Global::mEntityManager);
        mLevel = new AdventureLevel();
        MapManager::Fetch()->ReceiveLevel(mLevel);
        mField = AddTrack("Field");
        mRise = AddTrack("Rise");
        mFall = AddTrack("Fall");
        mCombatTrack = AddTrack("BattleTheme");
        mVictory = AddTrack("CombatVictory");
    }
    void TearDown() override
    {
        // The backend is reset only after the managers have been released, since the audio manager
        // and its tracks work through it.
        ResetLayering();
        MapManager::Fetch()->ReceiveLevel(nullptr);
        mManagers.Release();
        ResetAudioBackend();
        CombatTest::TearDown();
    }

    // These statics outlive the level, so layers from one case would otherwise still count as
    // running in the next.
    static void ResetLayering()
    {
        ResetString(AL::xLevelMusic, nullptr);
        AL::xIsLayeringMusic = 0;
        AL::xIsCombatMaxIntensity = 0;
        AL::xCurrentlyRunningTracks = 0;
        memset(AL::xLayerNames, 0, sizeof(AL::xLayerNames));
        AL::xZeroOffIntensityTicks = 0;
        // This value and the -1 below stand for no enemy near and no intensity demanded; the
        // full-intensity cases expect both back after the battle.
        AL::xClosestEnemy = 10000.0f;
        AL::xCombatMandatedIntensity = -1.0f;
    }

    AudioPackage* AddTrack(const char* name)
    {
        AudioPackage* track = new AudioPackage();
        const std::string path = mLua->Dir().File(std::string(name) + ".wav");
        // This is EXPECT because ASSERT cannot be used in a function that returns a value. At
        // 44100 samples a second the file lasts four seconds, beyond the furthest seek of 2.0.
        EXPECT_TRUE(soundfiles::WriteConstant(path, 44100 * 4, 0.25f));
        track->LoadStream(path.c_str());
        mAudio->RegisterMusic(name, track);
        return track;
    }

    void StartField(Field field)
    {
        // The level names its track even in the silent case, so an ending that simply played the
        // level's music would be caught.
        ResetString(AL::xLevelMusic, "Field");
        if(field == Field::Track)
        {
            mAudio->PlayMusic("Field");
            // Any place but the start will do: a track begun afresh would be at 0, not 1.5.
            mAudio->SeekMusicTo(1.5f);
        }
        if(field == Field::Layered || field == Field::LayeredMax)
        {
            // The count must match the names filled in below it.
            AL::xCurrentlyRunningTracks = 2;
            strcpy(AL::xLayerNames[0], "Rise");
            strcpy(AL::xLayerNames[1], "Fall");
            AL::xIsLayeringMusic = 1;
            AL::xIsCombatMaxIntensity = field == Field::LayeredMax ? 1 : 0;
            // The layers are played directly and not through the manager, which therefore reports
            // no playing music in the layered cases.
            mRise->Play();
            mRise->SeekTo(1.25f);
            mFall->Play();
            // The two layers get different positions, so swapping them or restarting them together
            // would show.
            mFall->SeekTo(2.0f);
        }
    }

    // A battle from its start to the end of the given ending.
    void Battle(int ending)
    {
        AddPartyMember("Hero", 10, 0);
        // The battle's track has to be named before Activate, which starts the battle.
        Combat()->SetDefaultCombatMusic("BattleTheme", 0.0f);
        Combat()->Reinitialize();
        Combat()->Activate();
        Combat()->BeginResolutionSequence(ending);
        // The limit makes a sequence that never ends fail the assertion below instead of hanging
        // the test.
        for(int tick = 0; tick < 2000 && Combat()->IsActive(); tick++)
        {
            mControls->PostUpdate();
            // A victory's tally waits for a key, so one is pressed at ticks 49, 99 and so on. It
            // comes after PostUpdate and before UpdateResolution, so that the sequence sees it as
            // new on that tick.
            if(tick % 50 == 49) mControls->InformOfPress(4, -2, -2);
            Combat()->UpdateResolution();
        }
        ASSERT_FALSE(Combat()->IsActive());
    }

    AudioManager* mAudio = nullptr;
    ControlManager* mControls = nullptr;
    EntityManager* mEntities = nullptr;
    quilltest::Managers mManagers;
    AdventureLevel* mLevel = nullptr;
    // SetUp makes new tracks for each case, so these pointers hold only until the next TearDown.
    AudioPackage* mField = nullptr;
    AudioPackage* mRise = nullptr;
    AudioPackage* mFall = nullptr;
    AudioPackage* mCombatTrack = nullptr;
    AudioPackage* mVictory = nullptr;
};
}

TEST_F(ResolutionMusicTest, TheBattleTrackStopsAndTheFieldMusicComesBackAfterEveryEnding)
{
    struct Case
    {
        const char* mName;
        Field mField;
        int mEnding;
    };
    const Case cases[] = {
        {"track, victory", Field::Track, ADVCOMBAT_RESOLUTION_VICTORY},
        {"track, retreat", Field::Track, ADVCOMBAT_RESOLUTION_RETREAT},
        {"track, defeat", Field::Track, ADVCOMBAT_RESOLUTION_DEFEAT},
        {"silence, victory", Field::Silent, ADVCOMBAT_RESOLUTION_VICTORY},
        {"silence, retreat", Field::Silent, ADVCOMBAT_RESOLUTION_RETREAT},
        {"layers, victory", Field::Layered, ADVCOMBAT_RESOLUTION_VICTORY},
        {"layers, defeat", Field::Layered, ADVCOMBAT_RESOLUTION_DEFEAT},
        {"layers at full intensity, victory", Field::LayeredMax, ADVCOMBAT_RESOLUTION_VICTORY},
        {"layers at full intensity, retreat", Field::LayeredMax, ADVCOMBAT_RESOLUTION_RETREAT},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // gtest has already run SetUp once and will run TearDown after the last case, so tearing
        // down first keeps the pairs matched.
        TearDown();
        SetUp();
        StartField(c.mField);
        Battle(c.mEnding);
        // The manager plays the field's track again, or nothing: never the
        // battle's or the victory's.
        AudioPackage* playing = mAudio->GetPlayingMusic();
        EXPECT_NE(playing, mCombatTrack);
        EXPECT_NE(playing, mVictory);
        if(c.mField == Field::Track)
        {
            EXPECT_EQ(playing, mField);
            EXPECT_NEAR(mField->GetPosition(), 1.5f, 0.05f);
        }
        else EXPECT_EQ(playing, nullptr);
        if(c.mField == Field::Layered || c.mField == Field::LayeredMax)
        {
            EXPECT_TRUE(mRise->IsPlaying());
            EXPECT_TRUE(mFall->IsPlaying());
            EXPECT_NEAR(mRise->GetPosition(), 1.25f, 0.05f);
            EXPECT_NEAR(mFall->GetPosition(), 2.0f, 0.05f);
        }
        if(c.mField == Field::LayeredMax)
        {
            // A battle at full intensity must drop its demand on the layers when it ends, or they
            // would stay at that intensity in the field.
            EXPECT_EQ(AL::xCombatMandatedIntensity, -1.0f);
            EXPECT_EQ(AL::xClosestEnemy, 10000.0f);
        }
    }
}

TEST_F(ResolutionMusicTest, TheVictoryTrackIsLouderThanTheMusicButNeverPastFull)
{
    struct Case
    {
        float mMusicVolume;
        float mExpected;
    };
    // A music volume of 0.5 gives 0.9 for the victory track; at 0.9 the raised value would pass
    // 1.0 and is held there.
    for(const Case& c : {Case{0.5f, 0.9f}, Case{0.9f, 1.0f}, Case{1.0f, 1.0f}})
    {
        SCOPED_TRACE(c.mMusicVolume);
        mAudio->ChangeMusicVolumeTo(c.mMusicVolume);
        mAudio->StopAllMusic();
        // Stopping first makes the track start again at the new volume, and without a fade that
        // volume applies at once.
        mAudio->PlayMusicNoFade("CombatVictory");
        EXPECT_FLOAT_EQ(mVictory->GetVolume(), c.mExpected);
    }
}
