// The event kinds: script and instruction modes, data lists, timers, audio,
// camera moves and actor orders.
#include "Managers.h"
#include "CutsceneFixture.h"

#include "Classes/Events/ActorEvent.h"
#include "Classes/Events/AudioEvent.h"
#include "Classes/Events/CameraEvent.h"
#include "Classes/Events/TimerEvent.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/DataList/DataList.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "AudioMixer.h"
#include "MixerAudio.h"
#include "SoundFiles.h"

#include <cstdlib>
#include <vector>

using quilltest::StderrCapture;

namespace
{
// Gives the object on top of the active stack as a T, or null when the stack top is of another
// class, so each caller asserts on the result before using it. A script that creates an event
// leaves it active, which is why this works between a create call and its matching
// DL_PopActiveObject.
template <class T>
T* Active()
{
    return dynamic_cast<T*>(DataLibrary::Fetch()->GetActiveRootObject());
}
}

// Kinds are chosen without case; each stores and answers its own codes.
TEST_F(CutsceneTest, EventKindsAndTypeCodes)
{
    // Two codes are kept apart because they can differ: mStored is what DL_GetActiveObjectType
    // reports to scripts, mOwnCode is what IsOfType accepts. A timer reports 5000 yet answers to
    // 5001, while a camera uses 5003 for both.
    struct Case
    {
        const char* mKind;
        int mStored;
        int mOwnCode;
    };
    // Mixed case in the kind names exercises the caseless match. 'Other' names no kind and falls
    // back to a plain event instead of failing.
    const std::vector<Case> cases = {
        {"Timer", 5000, 5001}, {"ACTOR", 5000, 5002}, {"camera", 5003, 5003},
        {"Audio", 5000, 5004}, {"Other", 5000, 5000},
    };
    for(const Case& c : cases)
    {
        // The new event stays active after creation, so the type can be read in the same script.
        // The pop at the end of the loop body keeps the stack level for the next row.
        Run(std::string("Cutscene_CreateEvent('Named', '") + c.mKind + "') stored = DL_GetActiveObjectType()");
        RootObject* event = DataLibrary::Fetch()->GetActiveRootObject();
        ASSERT_NE(event, nullptr) << c.mKind;
        EXPECT_EQ(mLua->Number("stored"), c.mStored) << c.mKind;
        EXPECT_TRUE(event->IsOfType(5000)) << c.mKind;
        EXPECT_TRUE(event->IsOfType(c.mOwnCode)) << c.mKind;
        // Picks a code belonging to a different kind. A plain event is tried against 5001; the
        // rest take the next code, wrapping within 5001 to 5004: 5002 gives 5000 + 2 % 4 + 1 =
        // 5003, and 5004 gives 5000 + 0 + 1 = 5001.
        EXPECT_FALSE(event->IsOfType(c.mOwnCode == 5000 ? 5001 : 5000 + (c.mOwnCode - 5000) % 4 + 1)) << c.mKind;
        EXPECT_STREQ(static_cast<RootEvent*>(event)->GetName(), "Named");
        Run("DL_PopActiveObject()");
    }
    // One argument makes a plain event; three arguments too.
    Run("Cutscene_CreateEvent('One') a = DL_GetActiveObjectType() DL_PopActiveObject()"
        "Cutscene_CreateEvent('Three', 'Timer', 1) b = TimeEvent_GetProperty('Timer') DL_PopActiveObject()");
    EXPECT_EQ(mLua->Number("a"), 5000);
    // TimeEvent_GetProperty works on this event, so the extra third argument did not turn it into
    // a plain one; a fresh timer reads 0.
    EXPECT_EQ(mLua->Number("b"), 0);
}

// The set-up call gets 0, each update 1; completion is cleared before every
// per-tick call, so a script that reports it only on set-up keeps running.
// The event's data list carries state between calls.
TEST_F(CutsceneTest, ScriptModeCallsAndCompletion)
{
    // The set-up branch returns early, so it defines Calls as 0 without counting itself. The
    // updates then count 1, 2, 3, and only the third reports completion. Were the set-up report
    // not cleared, the event would end before the count got there.
    mLua->Dir().Write(
        "steps.lua",
        "local a = LM_GetScriptArgument(0, 'N')\n"
        "log[#log+1] = tostring(a)\n"
        "if a == 0 then REvent_DefineData('Calls', 'N', 0) REvent_SetProperty('Script Complete') return end\n"
        "local n = REvent_GetData('Calls', 'N') + 1\n"
        "REvent_SetData('Calls', 'N', n)\n"
        "if n >= 3 then REvent_SetProperty('Script Complete') end\n");
    Run("Cutscene_CreateEvent('Steps') REvent_SetProperty('ScriptExec', 'steps.lua')");
    RootEvent* event = Active<RootEvent>();
    ASSERT_NE(event, nullptr);
    Run("DL_PopActiveObject()" + Blocker() + Marker("Next"));
    EXPECT_TRUE(event->IsScriptExecutionCase());
    // No tick has happened yet, so the set-up call runs while the event is being built and not on
    // its first update.
    EXPECT_EQ(Log(), "0");

    Tick();
    Tick();
    EXPECT_EQ(Log(), "0 1 1");
    Tick();
    // The number after the @ matches the ticks so far. Next@3 shows that the following event gets
    // its turn in the same tick in which the script completes, with no idle tick between.
    EXPECT_EQ(Log(), "0 1 1 1 Next@3");
    EXPECT_FALSE(mManager->HasAnyEvents());

    // Script mode without a path completes on its first update.
    Run("Cutscene_CreateEvent('NoPath') REvent_SetProperty('ScriptExec', nil) DL_PopActiveObject()" + Blocker() +
        Marker("After"));
    Tick();
    EXPECT_EQ(Log(), "0 1 1 1 Next@3 After@4");
}

// An instruction runs once with its event active and the event's checkpoint
// flag, copied when the event was made, in the shared state.
TEST_F(CutsceneTest, InstructionModeRunsOnceWithCheckpointState)
{
    // The shared flag is raised only while the event is created and lowered before the tick. The
    // true value seen in xCurrentCheckpointState afterwards can therefore come only from the
    // event's own copy.
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    Run("Cutscene_CreateEvent('Check')");
    VelvetchimeLevel::xIsRunningToCheckpoint = false;
    RootEvent* event = Active<RootEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->IsCheckpointEvent());
    Run("REvent_SetProperty('InstructionExec', \"REvent_SetData('Unknown', 'N', 1) "
        "log[#log+1] = REvent_GetProperty('Dummy') .. DL_GetActiveObjectType()\") DL_PopActiveObject()");
    EXPECT_TRUE(event->IsInstructionExecutionCase());
    EXPECT_EQ(event->GetDataList()->GetDataListSize(), 0);

    Tick();
    // The property 'Dummy' gives 0 and the active type is 5000, so joining them logs 05000. The
    // second half also proves the event was made active for the instruction, although the script
    // had already popped it.
    EXPECT_EQ(Log(), "05000");
    EXPECT_TRUE(RootEvent::xCurrentCheckpointState);
    EXPECT_FALSE(mManager->HasAnyEvents());
    // The strict list refused the undefined name.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);
}

// The exact reports of every event family's property functions: no
// arguments, no event or another kind active (checked before the name), a
// name that is no text, an unknown name and a known name with the wrong count.
TEST_F(CutsceneTest, PropertyFunctionsReportEachMisuseExactly)
{
    // One row per property function. The miscount uses a name the function knows, so that only the
    // number of arguments is at fault; mMiscountArgs counts the name too, so 'Face', 1, 2, 3 makes
    // 4.
    struct Family
    {
        const char* mFunction;
        const char* mKind;      // made by Cutscene_CreateEvent
        // The REvent_ functions accept any kind of event, so no other kind could make them fail;
        // their rows hold null and get a non-event object pushed instead.
        const char* mOtherKind; // another kind of event; null: an object that is no event
        const char* mKnown;     // a row's arguments
        const char* mMiscount;  // a row's name with the wrong count
        const char* mMiscountName;
        int mMiscountArgs;
    };
    const Family families[] = {
        {"REvent_SetProperty", "Plain", nullptr, "'InstructionExec', 'x = 1'", "'ScriptExec'", "ScriptExec", 1},
        {"REvent_GetProperty", "Timer", nullptr, "'Dummy'", "'dummy', 2", "dummy", 2},
        {"ActorEvent_SetProperty", "Actor", "Timer", "'Move Amount', 1, 2", "'Face', 1, 2, 3", "Face", 4},
        {"ActorEvent_GetProperty", "Actor", "Camera", "'Subject ID'", "'Subject ID', 1", "Subject ID", 2},
        {"CameraEvent_SetProperty", "Camera", "Actor", "'Max Move Speed', 2", "'Focus Position', 1", "Focus Position",
         2},
        {"CameraEvent_GetProperty", "Camera", "Audio", "'DUMMY'", "'Dummy', 1", "Dummy", 2},
        {"TimeEvent_SetProperty", "Timer", "Audio", "'Timer', 4", "'Timer', 1, 2, 3", "Timer", 4},
        {"TimeEvent_GetProperty", "Timer", "Plain", "'timer max'", "'Timer Max', 1", "Timer Max", 2},
        {"AudioEvent_SetProperty", "Audio", "Camera", "'Delay', 3", "'Sound'", "Sound", 1},
    };
    // Inside this test the name hides the Active<T>() helper above, so the helper cannot be called
    // here by its plain name.
    enum Active
    {
        kNothing,
        kOwn,
        kOther
    };
    RootLevel notAnEvent;
    for(const Family& f : families)
    {
        const std::string fn = f.mFunction;
        // The comparison is exact: this report and the unresolved one end in a full stop before
        // the newline, while the wrong-type report does not.
        const std::string argError = fn + ": Failed, invalid argument list. No Script.\n";
        const std::string typeError = fn + ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
        auto unresolved = [&](const std::string& name, int args) {
            return fn + ": Failed, cannot resolve " + name + " with " + std::to_string(args) + " args. No Script.\n";
        };
        // The rows fix the order of the checks. An empty call with nothing active gives the
        // argument report, so the count comes first; '{}' with nothing active gives the type
        // report, so the object is checked before the name. A table, false or nil as the name is
        // reported as NULL, but the number 12 is read as the text "12".
        const struct
        {
            Active mActive;
            std::string mArguments;
            std::string mPrinted;
        } cases[] = {
            {kOwn, "", argError},
            {kNothing, "", argError},
            {kNothing, f.mKnown, typeError},
            {kOther, f.mKnown, typeError},
            {kNothing, "{}", typeError},
            {kOther, "nil, 1", typeError},
            {kOwn, f.mKnown, ""},
            {kOwn, "{}", unresolved("NULL", 1)},
            {kOwn, "false, 2", unresolved("NULL", 2)},
            {kOwn, "'Bogus', 1", unresolved("Bogus", 2)},
            {kOwn, "12", unresolved("12", 1)},
            {kOwn, f.mMiscount, unresolved(f.mMiscountName, f.mMiscountArgs)},
        };
        for(const auto& c : cases)
        {
            const std::string call = fn + "(" + c.mArguments + ")";
            SCOPED_TRACE(call);
            std::string source = call;
            // Stays null both for kNothing and for kOther in a row without another kind; the
            // pushed flag below tells these two apart.
            const char* kind = c.mActive == kOwn ? f.mKind : (c.mActive == kOther ? f.mOtherKind : nullptr);
            if(kind)
                source = std::string("Cutscene_CreateEvent('Probe', '") + kind + "') " + call + " DL_PopActiveObject()";
            bool pushed = c.mActive == kOther && !kind;
            // The level lives on this test's stack and is pushed from C++, so it must be popped
            // here as well; the script for this case contains no pop.
            if(pushed) DataLibrary::Fetch()->PushActiveEntity(&notAnEvent);
            EXPECT_EQ(mLua->RunPrinting(source), c.mPrinted);
            if(pushed) DataLibrary::Fetch()->PopActiveEntity();
            EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);
        }
    }

    // Completion is reported with any active object, or none, at one argument only.
    EXPECT_EQ(mLua->RunPrinting("REvent_SetProperty('script complete')"), "");
    EXPECT_TRUE(RootEvent::xIsScriptComplete);
    // The flag is static and nothing here runs an event that would clear it, so it is reset by
    // hand. Otherwise the check after the two-argument call would see the earlier report.
    RootEvent::xIsScriptComplete = false;
    // With an extra argument the call is no longer the completion report and goes through the
    // ordinary active-object check, which fails because nothing is active.
    EXPECT_EQ(mLua->RunPrinting("REvent_SetProperty('Script Complete', 1)"),
              "REvent_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n");
    EXPECT_FALSE(RootEvent::xIsScriptComplete);
}

TEST_F(CutsceneTest, TimerProperties)
{
    Run("Cutscene_CreateEvent('T', 'Timer') TimeEvent_SetProperty('timer', 3, 0)"
        "t = TimeEvent_GetProperty('Timer') m = TimeEvent_GetProperty('TIMER MAX')"
        "TimeEvent_SetProperty('Timer', 2, 7) m2 = TimeEvent_GetProperty('Timer Max') DL_PopActiveObject()");
    // The second number is the maximum, and 0 is raised to 1. The timer keeps its 3 although that
    // is above the maximum, so the value is not clamped.
    EXPECT_EQ(mLua->Number("t"), 3);
    EXPECT_EQ(mLua->Number("m"), 1);
    EXPECT_EQ(mLua->Number("m2"), 7);
}

// A delay of D plays on the D-th update; 0 and 1 play on the first.
TEST_F(CutsceneTest, AudioEventPlaysAfterItsDelay)
{
    // Selects SDL's silent driver, so the test needs no sound hardware; it has to be set before
    // SDL audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string sample = mLua->Dir().File("ping.wav");
    ASSERT_TRUE(soundfiles::WriteConstant(sample, 44100, 0.25f));
    // These flags are static and may hold values from elsewhere in the process, so they are
    // cleared before any sound is expected to play.
    AudioManager::xBlockAllAudio = false;
    AudioManager::xBlockSound = false;
    InstallMixerAudio();
    AudioManager* audio = new AudioManager();
    quillaudio::Mixer::Shared().CloseDevice();
    quilltest::Managers installed;
    installed.AtEnd(&ResetAudioBackend);
    installed.Own(&Global::mAudioManager, audio);

    struct Case
    {
        int mDelay;
        int mPlaysOnUpdate;
    };
    for(const Case& c : std::vector<Case>{{0, 1}, {1, 1}, {3, 3}})
    {
        // Each delay gets a pack of its own, because the sound from the previous round may still
        // be playing and would end the wait at once.
        const std::string name = "Ping" + std::to_string(c.mDelay);
        Run("AudioManager_Register('" + name + "', 'AsSound', 'AsSample', '" + sample + "')");
        AudioPackage* ping = audio->GetSoundPack(name.c_str());
        ASSERT_NE(ping, nullptr);
        ASSERT_FALSE(ping->IsPlaying());
        Run("Cutscene_CreateEvent('Sfx', 'Audio') AudioEvent_SetProperty('Sound', '" + name +
            "')"
            "AudioEvent_SetProperty('Delay', " +
            std::to_string(c.mDelay) + ") DL_PopActiveObject()");
        int update = 0;
        // The limit of 5 keeps a sound that never starts from hanging the test; the count then
        // ends at 5, which matches no row.
        while(!ping->IsPlaying() && update < 5)
        {
            Tick();
            update++;
        }
        EXPECT_EQ(update, c.mPlaysOnUpdate) << "delay " << c.mDelay;
        // The event is gone by the tick in which its sound starts; it does not wait for the sound
        // to end.
        EXPECT_FALSE(mManager->HasAnyEvents()) << "delay " << c.mDelay;
    }

    Run("Cutscene_CreateEvent('Song', 'Audio') AudioEvent_SetProperty('Music', 'Theme')");
    AudioEvent* song = Active<AudioEvent>();
    ASSERT_NE(song, nullptr);
    EXPECT_TRUE(song->IsMusic());
    // The name is only stored at this point: no 'Theme' has been registered and no update has run.
    EXPECT_STREQ(song->GetAudioName(), "Theme");
    Run("DL_PopActiveObject()");
}

// Towards a target 12 units away at speed 5: 5, 5, then a snap.
TEST_F(CutsceneTest, CameraMovesTowardsItsTarget)
{
    Run("Cutscene_CreateEvent('Cam', 'Camera') CameraEvent_SetProperty('Max Move Speed', 0.25)"
        "s1 = CameraEvent_GetProperty('Dummy')");
    CameraEvent* camera = Active<CameraEvent>();
    ASSERT_NE(camera, nullptr);
    // A speed below 1 is raised to 1, so 0.25 does not survive.
    EXPECT_FLOAT_EQ(camera->GetMaxMoveSpeed(), 1.0f);
    EXPECT_TRUE(camera->IsComplete()); // no focus

    Run("CameraEvent_SetProperty('Max Move Speed', 5) CameraEvent_SetProperty('Focus Position', 10.5, 20)");
    EXPECT_EQ(camera->GetFocusMode(), CameraEvent::FOCUS_POSITION);
    EXPECT_FLOAT_EQ(camera->GetFocusX(), 10.5f);
    EXPECT_FALSE(camera->IsComplete());

    TwoDimensionReal view;
    view.Set(0.0f, 0.0f, 100.0f, 50.0f);
    TwoDimensionReal target;
    target.Set(0.0f, 12.0f, 100.0f, 62.0f);
    std::vector<float> tops;
    std::vector<bool> reached;
    for(int i = 0; i < 3; i++)
    {
        // The view is moved in place, so each call goes on from where the last one stopped: 12
        // away, then 7, then 2. The last gap is within the speed of 5, so the view lands on the
        // target and the call returns true.
        reached.push_back(camera->MoveCameraTowards(view, target));
        tops.push_back(view.mTop);
    }
    EXPECT_EQ(reached, (std::vector<bool>{false, false, true}));
    EXPECT_NEAR(tops[0], 5.0f, 1e-4);
    EXPECT_NEAR(tops[1], 10.0f, 1e-4);
    EXPECT_FLOAT_EQ(tops[2], 12.0f);
    // The bottom edge travelled the same 12 units, from 50 to 62, so the view keeps its height.
    EXPECT_NEAR(view.mBot, 62.0f, 1e-4);

    // Without an adventure level the move is done at once; an unknown actor
    // name leaves focus off.
    Run("CameraEvent_SetProperty('Focus Actor ID', 12)");
    EXPECT_EQ(camera->GetFocusMode(), CameraEvent::FOCUS_ACTOR);
    StderrCapture capture;
    Run("Cutscene_CreateEvent('Cam2', 'Camera') CameraEvent_SetProperty('Focus Actor Name', 'Ghost') "
        "DL_PopActiveObject()");
    EXPECT_EQ(capture.Take(), "CameraEvent:SetFocusActorByName - Error, unable to locate TilemapActor Ghost.\n");
    // Pops the first camera event, active since the start of the test; the second one was popped
    // by its own script. After@1 below means both finished in a single tick.
    Run("DL_PopActiveObject()" + Blocker() + Marker("After"));
    Tick();
    EXPECT_EQ(Log(), "After@1");
}

TEST_F(CutsceneTest, ActorOrdersAndFacingCodes)
{
    Run("Cutscene_CreateEvent('Act', 'Actor')");
    ActorEvent* actor = Active<ActorEvent>();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsComplete()); // no subject

    struct Case
    {
        const char* mCall;
        int mInstruction;
    };
    // Optional trailing arguments and the choice between a direction and a name do not change the
    // code. Each call replaces the order before it, since the event holds one instruction at a
    // time.
    const std::vector<Case> cases = {
        {"'Face', -1, 1", 1},
        {"'Face', 'Bob'", 1},
        {"'Teleport To', 3, 4", 2},
        {"'Teleport To', 3, 4, 2", 2},
        {"'Move To', 5, 6", 3},
        {"'Move To', 5, 6, 2.5", 3},
        {"'Move To While Facing', 1, 2, 1, -1", 10},
        {"'Move To While Facing', 1, 2, 1, -1, 3", 10},
        {"'Move Amount', 0, 0", 4},
        {"'Stop Moving'", 5},
        {"'Special Frame', 'Wave'", 6},
        {"'Flashwhite'", 7},
        {"'Flashwhite', 'Hurt'", 7},
        {"'Reset Move Timer'", 8},
        {"'Auto Despawn'", 9},
        {"'Merge Party'", 11},
        {"'Autofold Party'", 12},
        {"'Negative Move Timer', 30", 13},
    };
    for(const Case& c : cases)
    {
        Run(std::string("ActorEvent_SetProperty(") + c.mCall + ")");
        EXPECT_EQ(actor->GetInstruction(), c.mInstruction) << c.mCall;
    }
    // Relies on 'Negative Move Timer' being the last row, as other orders, such as 'Merge Party',
    // write the same counter.
    EXPECT_EQ(actor->GetParameters().mCounter, 30);

    Run("ActorEvent_SetProperty('Teleport To', 3, 4)");
    // An omitted depth is stored as -1 and does not keep the 2 given by an earlier row; the
    // omitted speed below behaves alike.
    EXPECT_EQ(actor->GetParameters().mDepth, -1);
    Run("ActorEvent_SetProperty('Move To', 5, 6)");
    EXPECT_FLOAT_EQ(actor->GetParameters().mSpeed, -1.0f);
    Run("ActorEvent_SetProperty('Merge Party')");
    EXPECT_EQ(actor->GetParameters().mCounter, 81);
    Run("ActorEvent_SetProperty('Flashwhite')");
    // Without a frame name the field holds the text NULL, not a null pointer.
    EXPECT_STREQ(actor->GetParameters().mName, "NULL");
    // Names are cut to their room: 31 letters, 39 for the flash-white frame.
    const std::string longName(50, 'n');
    Run("ActorEvent_SetProperty('Special Frame', '" + longName + "')");
    EXPECT_EQ(std::string(actor->GetParameters().mName), longName.substr(0, 31));
    Run("ActorEvent_SetProperty('Flashwhite', '" + longName + "')");
    // Both orders write the same mName, which has room for 39 letters here, so the cut at 31
    // belongs to 'Special Frame' and not to the field.
    EXPECT_EQ(std::string(actor->GetParameters().mName), longName.substr(0, 39));

    StderrCapture capture;
    Run("ActorEvent_SetProperty('Subject Name', 'Bob') id0 = ActorEvent_GetProperty('Subject ID')");
    EXPECT_EQ(capture.Take(), "ActorEvent:SetTargetByName - Error, unable to locate TilemapActor Bob.\n");
    // The failed lookup leaves the subject at 0, which counts as having no subject.
    EXPECT_EQ(mLua->Number("id0"), 0);
    Run("ActorEvent_SetProperty('Subject ID', 77) id = ActorEvent_GetProperty('Subject ID')");
    EXPECT_EQ(mLua->Number("id"), 77);
    // Setting an id does no lookup, so 77 is enough to make the order pending; whether such an
    // actor exists matters only at the update.
    EXPECT_FALSE(actor->IsComplete());
    // No tile-map actor has that id: the order is done on the first update.
    Run("DL_PopActiveObject()" + Blocker() + Marker("After"));
    Tick();
    EXPECT_EQ(Log(), "After@1");

    struct Facing
    {
        int mX, mY, mCode;
    };
    // Codes run from 0 for negative y, turning through positive x, up to 7. Only the signs count,
    // so (4, -1) gives 1 just as (1, -1) would, and no direction at all gives 4, the same as
    // positive y.
    const std::vector<Facing> facings = {{-1, -1, 7}, {-2, 3, 5}, {-1, 0, 6}, {4, -1, 1}, {1, 1, 3},
                                         {1, 0, 2},   {0, -5, 0}, {0, 2, 4},  {0, 0, 4}};
    for(const Facing& f : facings)
        EXPECT_EQ(ActorEvent::GetFacingFromDirection(f.mX, f.mY), f.mCode) << f.mX << "," << f.mY;
}
