// The audio manager and its packages over the core's empty audio backend, as
// a program without a sound library runs them: this executable links no mixer.
#include "Managers.h"
#include "Global/Global.h"
#include "Managers/System/AudioBackend.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using quillaudio::Attribute;
using quillaudio::ChannelState;
using quillaudio::ErrorCode;
using quillaudio::Handle;

namespace
{
// Every call of the empty backend answers as absent.
TEST(EmptyAudioBackend, EveryCallAnswersAsAbsent)
{
    // The backend is shared by the whole process and the fixture below replaces two of its
    // entries, so the defaults are restored first.
    ResetAudioBackend();
    AudioBackend& audio = Audio();
    // A non-zero filler shows whether SampleVoices writes to the buffer; the empty answer must
    // leave the first entry at 9.
    Handle voices[4] = {9, 9, 9, 9};
    struct Case
    {
        const char* mCall;
        // Returns true when the call gave its "absent" answer; mCall names the row in a failure
        // message.
        std::function<bool()> mAbsent;
    };
    // Handles answer 0 for "none", while position and length answer -1, because 0 is a real
    // position. CloseDevice returns nothing to compare, so its row only shows that the call comes
    // back. The lambdas capture locals by reference and must run inside this test.
    const std::vector<Case> cases = {
        {"OpenDevice", [&] { return !audio.OpenDevice(); }},
        {"CloseDevice",
         [&] {
             audio.CloseDevice();
             return true;
         }},
        {"LoadSample", [&] { return audio.LoadSample("Blip.wav", 5) == 0; }},
        {"OpenStream", [&] { return audio.OpenStream("Title.ogg") == 0; }},
        {"Free", [&] { return !audio.Free(1); }},
        {"SampleVoice", [&] { return audio.SampleVoice(1) == 0; }},
        {"SampleVoices", [&] { return audio.SampleVoices(1, voices, 4) == 0 && voices[0] == 9; }},
        {"Play", [&] { return !audio.Play(1, true); }},
        {"Pause", [&] { return !audio.Pause(1); }},
        {"Stop", [&] { return !audio.Stop(1); }},
        {"State", [&] { return audio.State(1) == ChannelState::Stopped; }},
        {"SetAttribute", [&] { return !audio.SetAttribute(1, Attribute::Volume, 0.5f); }},
        {"SlideAttribute", [&] { return !audio.SlideAttribute(1, Attribute::Tempo, 10.0f, 100); }},
        {"GetPosition", [&] { return audio.GetPosition(1) == -1; }},
        {"SetPosition", [&] { return !audio.SetPosition(1, 0); }},
        {"GetLength", [&] { return audio.GetLength(1) == -1; }},
        {"SetPositionSync", [&] { return audio.SetPositionSync(1, 4, &AudioManager::LoopCallback, nullptr) == 0; }},
        {"RemoveSync", [&] { return !audio.RemoveSync(1, 2); }},
        {"LastError", [&] { return audio.LastError() == ErrorCode::NoDevice; }},
    };
    // EXPECT rather than ASSERT, so one wrong answer does not hide the rows after it.
    for(const Case& c : cases) EXPECT_TRUE(c.mAbsent()) << c.mCall;
}

// The manager over the empty backend, in two forms: as it is (nothing loads),
// and with loads that hand out handles, so that every later call of the
// packages reaches the backend's empty answers.
class EmptyBackendManager : public ::testing::TestWithParam<bool>
{
protected:
    // Any non-zero handle makes a package count as loaded. The backend's other entries stay empty,
    // so State still answers Stopped for it and Play still fails.
    static Handle GiveHandle(const char*) { return 7; }
    static Handle GiveSample(const char*, int) { return 8; }

    // The order matters: the backend is reset, the manager boots without a device, and only then
    // may loads be replaced. Both forms therefore see the same failed boot and differ only in what
    // the packages registered at the end receive.
    void SetUp() override
    {
        ResetAudioBackend();
        mManagers.Keep(AudioManager::xBlockAllAudio, false);
        mManagers.Keep(AudioManager::xBlockMusic, false);
        mManagers.Keep(AudioManager::xBlockSound, false);
        // Capturing has to start before the constructor, which prints the boot error that
        // BootReportsNoSoundSystem compares.
        quilltest::StderrCapture capture;
        mManager = new AudioManager();
        mBoot = capture.Take();
        // The device is gone; the manager still runs every call without it.
        AudioManager::xBlockAllAudio = false;
        if(GetParam())
        {
            // Only the two loading calls are replaced. Every later call still gets the empty
            // backend's answer.
            Audio().OpenStream = &GiveHandle;
            Audio().LoadSample = &GiveSample;
        }
        mManagers.AtEnd(&ResetAudioBackend);
        mManagers.Own(&Global::mAudioManager, mManager);
        // In the failing form these loads report errors that no test looks at, so the text is
        // taken and dropped.
        quilltest::StderrCapture loads;
        // "A" has a loop of half a second, while "B" has equal start and end points, so the music
        // calls meet both kinds.
        Register(true, "A", 0.25f, 0.75f);
        Register(true, "B", 0.0f, 0.0f);
        Register(false, "Ping0", 0.0f, 0.0f);
        // Comes after "Ping0" is registered, the single sound behind this random group.
        mManager->RegisterRandomSound("Ping", 1);
        loads.Take();
    }
    // Cleans up before the fixture's members are destroyed, not during it.
    void TearDown() override { mManagers.Release(); }

    // The package is handed to the manager and not deleted here. The file names need not exist:
    // the empty backend opens nothing and the replacement loaders ignore their arguments.
    void Register(bool music, const char* name, float loopStart, float loopEnd)
    {
        AudioPackage* package = new AudioPackage();
        if(music)
        {
            package->LoadStream("Theme.ogg");
            package->AddLoop(loopStart, loopEnd);
            mManager->RegisterMusic(name, package);
        }
        else
        {
            package->LoadSample("Blip.wav");
            mManager->RegisterSound(name, package);
        }
    }

    // Nothing plays and every position reads as the start.
    void ExpectSilent(const char* call)
    {
        // Both tracks are checked after every call, because a call on one can start or switch the
        // other.
        for(const char* name : {"A", "B"})
        {
            AudioPackage* music = mManager->GetMusicPack(name);
            // ASSERT leaves only this helper, so the calling test goes on with its next row.
            ASSERT_NE(music, nullptr) << call;
            EXPECT_FALSE(music->IsPlaying()) << call << ": " << name;
            EXPECT_EQ(music->GetPosition(), 0.0f) << call << ": " << name;
        }
        // Used without a null check: SetUp must have registered "Ping0", and no call in the tables
        // may remove it.
        EXPECT_FALSE(mManager->GetSoundPack("Ping0")->IsPlaying()) << call;
        // There may be no voice package, as before any speech has been played, and then there is
        // nothing to check.
        if(mManager->GetVoicePack()) EXPECT_FALSE(mManager->GetVoicePack()->IsPlaying()) << call;
    }

    // A plain pointer for the tests' use; ownership goes to mManagers in SetUp.
    AudioManager* mManager = nullptr;
    quilltest::Managers mManagers;
    std::string mBoot;
};

// The boot message is the same in both forms, while readiness follows the parameter: a load that
// returned 0 leaves the package not ready, and a handle of 7 or 8 makes it ready although nothing
// can play.
TEST_P(EmptyBackendManager, BootReportsNoSoundSystem)
{
    EXPECT_EQ(mBoot, "AudioManager:  Error booting sound system!\n");
    AudioPackage* music = mManager->GetMusicPack("A");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->IsReady(), GetParam());
    EXPECT_EQ(music->IsStream(), GetParam());
    EXPECT_EQ(mManager->GetSoundPack("Ping0")->IsSample(), GetParam());
}

// Runs the manager's calls in one sequence on one manager and checks for silence after each, so a
// failure names the call that caused it.
TEST_P(EmptyBackendManager, EveryCallIsSafeAndSilent)
{
    struct Case
    {
        const char* mCall;
        std::function<void(AudioManager&)> mRun;
    };
    // The order of the rows is part of the test, since state carries over: "PlayMusic again" asks
    // for the track already requested, and "PlayMusic another" then switches away from it.
    // StopSpeech directly follows PlaySpeech and must still answer false, because no speech ever
    // started.
    const std::vector<Case> cases = {
        {"PlayMusic", [](AudioManager& m) { m.PlayMusic("A"); }},
        {"PlayMusic again", [](AudioManager& m) { m.PlayMusic("A"); }},
        {"PlayMusic another", [](AudioManager& m) { m.PlayMusic("B"); }},
        {"PlayMusicStartingAt", [](AudioManager& m) { m.PlayMusicStartingAt("A", 0.5f); }},
        {"PlayMusicNoFade", [](AudioManager& m) { m.PlayMusicNoFade("B"); }},
        {"SeekMusicTo", [](AudioManager& m) { m.SeekMusicTo(1.0f); }},
        {"AdvanceMusicToLoopPoint", [](AudioManager& m) { m.AdvanceMusicToLoopPoint(); }},
        {"ModifyLoopPointForward", [](AudioManager& m) { m.ModifyLoopPointForward(); }},
        {"ModifyLoopPointBackward", [](AudioManager& m) { m.ModifyLoopPointBackward(); }},
        {"ChangeMusicVolumeTo", [](AudioManager& m) { m.ChangeMusicVolumeTo(0.8f); }},
        {"ChangeSoundVolume", [](AudioManager& m) { m.ChangeSoundVolume(-0.1f); }},
        {"FadeMusic in", [](AudioManager& m) { m.FadeMusic(30); }},
        {"FadeMusic now", [](AudioManager& m) { m.FadeMusic(0); }},
        {"FadeMusic and forget", [](AudioManager& m) { m.FadeMusic(-30); }},
        {"PlayMusic NULL", [](AudioManager& m) { m.PlayMusic("NULL"); }},
        {"StopAllMusic", [](AudioManager& m) { m.StopAllMusic(); }},
        {"PlaySound", [](AudioManager& m) { m.PlaySound("Ping0"); }},
        {"PlayRandomSound", [](AudioManager& m) { m.PlayRandomSound("Ping"); }},
        {"PauseSound", [](AudioManager& m) { m.PauseSound("Ping0"); }},
        {"StopSound", [](AudioManager& m) { m.StopSound("Ping0"); }},
        {"StopAllSound", [](AudioManager& m) { m.StopAllSound(); }},
        {"PlaySpeech", [](AudioManager& m) { m.PlaySpeech("Voice.ogg"); }},
        {"StopSpeech", [](AudioManager& m) { EXPECT_FALSE(m.StopSpeech()); }},
        {"Update", [](AudioManager& m) { m.Update(); }},
    };
    // One capture spans all rows, so messages from failing loads such as the speech file stay out
    // of the test output.
    quilltest::StderrCapture capture;
    for(const Case& c : cases)
    {
        c.mRun(*mManager);
        ExpectSilent(c.mCall);
    }
    capture.Take();
}

// A package's own calls past the manager: the loop, repeat and tempo paths.
TEST_P(EmptyBackendManager, PackageCallsAreSafeAndSilent)
{
    // SetUp registers "B" in both forms, so the pointer is used below without a check. In the
    // failing form the package has no handle, and in the other it has one the backend does not
    // know.
    AudioPackage* music = mManager->GetMusicPack("B");
    struct Case
    {
        const char* mCall;
        std::function<void(AudioPackage&)> mRun;
    };
    // These rows also share one package. The loop is added, replaced and then removed by a start
    // of 1.0 after an end of 0.5; putting that row before the other AddLoop rows would break the
    // final check.
    const std::vector<Case> cases = {
        {"Play", [](AudioPackage& p) { p.Play(); }},
        {"SetLoop on", [](AudioPackage& p) { p.SetLoop(true); }},
        {"SetLoop off", [](AudioPackage& p) { p.SetLoop(false); }},
        {"AddLoop", [](AudioPackage& p) { p.AddLoop(0.1f, 0.2f); }},
        {"AddLoop again", [](AudioPackage& p) { p.AddLoop(0.2f, 0.4f); }},
        {"AddLoop off", [](AudioPackage& p) { p.AddLoop(1.0f, 0.5f); }},
        {"FadeIn", [](AudioPackage& p) { p.FadeIn(60); }},
        {"FadeOut", [](AudioPackage& p) { p.FadeOut(60); }},
        {"FadeOutToStop", [](AudioPackage& p) { p.FadeOutToStop(60); }},
        {"SetVolume", [](AudioPackage& p) { p.SetVolume(0.3f); }},
        {"SetGlobalVolume", [](AudioPackage& p) { p.SetGlobalVolume(0.3f); }},
        {"SlideVolume", [](AudioPackage& p) { p.SlideVolume(0.6f, 30); }},
        {"SeekTo", [](AudioPackage& p) { p.SeekTo(0.5f); }},
        {"SetTempo", [](AudioPackage& p) { p.SetTempo(50.0f); }},
        {"Pause", [](AudioPackage& p) { p.Pause(); }},
        {"Stop", [](AudioPackage& p) { p.Stop(); }},
    };
    for(const Case& c : cases)
    {
        c.mRun(*music);
        ExpectSilent(c.mCall);
    }
    // Loop state is kept even though no backend call succeeds, so this shows that the removal row
    // took effect.
    EXPECT_FALSE(music->IsLooping());
}

// Runs each TEST_P twice: false keeps the loads failing, true hands out handles.
INSTANTIATE_TEST_SUITE_P(Loads, EmptyBackendManager, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of the test's name, so it must be unique and
                             // use only letters, digits or underscores.
                             return info.param ? std::string("HandedOut") : std::string("Failing");
                         });
}
