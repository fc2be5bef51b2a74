// The visual-novel level by ticks: background cross-fades, the screen shake,
// the checkpoint and the fast-forward of a loaded story, the corner buttons,
// and visual-novel saves that must be refused.
#include "NovelFixture.h"

#include "Classes/Events/RootEvent.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"

#include <cstdio>
#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::ReadWholeFile;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
// Adds background pictures and variable lookup to the shared fixture. The tests start a level,
// move it on with Tick or Click, and read the outcome through its getters. The replay flag, the
// active save path and the play time are statics of VelvetchimeLevel, not members of one level, so
// a test sets them to known values before it relies on them.
class NovelLevel : public NovelFixture
{
protected:
    // Hands back the entry already in the library when there is one, so repeated calls give the
    // same pointer and tests can compare pictures by address. A new blank is 2732 by 1536, which
    // at the half scale used for backgrounds is 1366 wide, just the canvas width, and leaves no
    // room to slide.
    AmberBitmap* Background(const char* name)
    {
        std::string path = std::string("Root/Images/Backgrounds/All/") + name;
        AmberBitmap* image = static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry(path.c_str()));
        return image ? image : quilltest::RegisterBlankImage(path.c_str(), 2732, 1536);
    }
    SysVar* Var(const char* path) { return fx->Var(path); }
};
}

TEST_F(NovelLevel, ConstructionAndFetch)
{
    // Registered before the level starts, because a fresh level is expected to show this very
    // picture already.
    AmberBitmap* classroom = Background("Classroom");
    // Without an active level, Fetch answers the same standing instance.
    EXPECT_EQ(VelvetchimeLevel::Fetch(), VelvetchimeLevel::Fetch());
    // The standing instance is a fallback for callers and is never the map manager's active level.
    EXPECT_NE(VelvetchimeLevel::Fetch(), Active());

    VelvetchimeLevel* level = StartLevel();
    EXPECT_EQ(VelvetchimeLevel::Fetch(), level);
    EXPECT_EQ(level->GetType(), 2014);
    EXPECT_TRUE(level->IsOfType(2014));
    EXPECT_STREQ(level->GetCheckpointName(), "No Checkpoint");
    EXPECT_STREQ(level->GetCheckpointScript(), "No Script");
    EXPECT_STREQ(level->GetCheckpointArg(), "No Argument");
    EXPECT_STREQ(level->GetLastBackgroundPath(), "No Background");
    EXPECT_EQ(level->GetCurrentBackground(), classroom);
    EXPECT_TRUE(level->AreImagesReady());

    // A null part leaves the checkpoint alone.
    level->SetCheckpoint("A", nullptr, "1");
    // The call is all or nothing: the valid name "A" must not land when the script part is null.
    EXPECT_STREQ(level->GetCheckpointName(), "No Checkpoint");
}

TEST_F(NovelLevel, BackgroundsCrossFadeOverFortyFiveTicks)
{
    AmberBitmap* dusk = Background("Dusk");
    AmberBitmap* classroom = Background("Classroom");
    VelvetchimeLevel* level = StartLevel();
    // An old value is planted so that the checks below prove SetBackground overwrites the
    // variable.
    fx->SetVar("Root/Variables/System/Player/LastBackground", "old");
    // Sixty ticks are more than either fade needs, so both timers must have stopped at 45 instead
    // of counting on.
    Tick(60);
    EXPECT_EQ(level->GetBackgroundFadeTimer(), 45);
    EXPECT_EQ(level->GetFadeInTimer(), 45);

    struct Step
    {
        const char* path;
        AmberBitmap* current;
        AmberBitmap* previous;
        const char* stored;
    };
    // The steps build on each other: the picture current in one is the previous picture of the
    // next. "nULL" shows that the clearing word is matched in either case and is stored as "No
    // Background". A path with no image behind it also leaves no current picture, but the path
    // itself is still stored.
    const std::vector<Step> steps = {
        {"Root/Images/Backgrounds/All/Dusk", dusk, classroom, "Root/Images/Backgrounds/All/Dusk"},
        {"nULL", nullptr, dusk, "No Background"},
        {"Root/Images/Backgrounds/All/Missing", nullptr, nullptr, "Root/Images/Backgrounds/All/Missing"},
    };
    for(const Step& s : steps)
    {
        SCOPED_TRACE(s.path);
        level->SetBackground(s.path);
        // Each change restarts the fade from 0, even when there is no picture to fade to. The
        // ticks below then check both sides of the end: 44 is still fading, 45 is done, and three
        // more ticks do not push the timer further.
        EXPECT_EQ(level->GetBackgroundFadeTimer(), 0);
        EXPECT_EQ(level->GetCurrentBackground(), s.current);
        EXPECT_EQ(level->GetPreviousBackground(), s.previous);
        EXPECT_STREQ(level->GetLastBackgroundPath(), s.stored);
        EXPECT_STREQ(Var("Root/Variables/System/Player/LastBackground")->mText, s.stored);
        Tick(44);
        EXPECT_EQ(level->GetBackgroundFadeTimer(), 44);
        Tick(1);
        EXPECT_EQ(level->GetBackgroundFadeTimer(), 45);
        Tick(3);
        EXPECT_EQ(level->GetBackgroundFadeTimer(), 45);
    }
}

TEST_F(NovelLevel, BackgroundSetThroughLuaReachesTheStandingLevelWithoutOne)
{
    // No visual-novel level is active: the standing instance takes it.
    Background("Dusk");
    ASSERT_TRUE(fx->lua.Run("VelvetchimeLevel_SetBackground('Root/Images/Backgrounds/All/Dusk')"));
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetLastBackgroundPath(), "Root/Images/Backgrounds/All/Dusk");
    // A call without an argument is not a script error and leaves the background as it was.
    ASSERT_TRUE(fx->lua.Run("VelvetchimeLevel_SetBackground()"));
    EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetLastBackgroundPath(), "Root/Images/Backgrounds/All/Dusk");
    // Whoever calls Fetch with no level active shares the standing instance, so the picture is
    // taken off it again.
    VelvetchimeLevel::Fetch()->SetBackground("Null");
}

TEST_F(NovelLevel, BackgroundOffsetStaysBetweenTheScaledWidthAndZero)
{
    VelvetchimeLevel* level = StartLevel();
    // At this point nothing is registered under the path. Setting the same path again after the
    // registration must look it up anew, as the clamp below needs the picture's real width.
    level->SetBackground("Root/Images/Backgrounds/All/Wide");
    quilltest::RegisterBlankImage("Root/Images/Backgrounds/All/Wide", 3732, 1536);
    level->SetBackground("Root/Images/Backgrounds/All/Wide");
    // 3732 at half scale is 1866 wide: 500 past the canvas.
    for(auto [asked, kept] :
        std::vector<std::pair<float, float>>{{10.0f, 0.0f}, {-200.0f, -200.0f}, {-900.0f, -500.0f}})
    {
        // The lowest offset is the canvas width less the scaled width, 1366 - 1866 = -500, and the
        // highest is 0. So 10 becomes 0, -200 is kept and -900 becomes -500; beyond these limits
        // the picture would no longer cover the canvas.
        level->SetBackgroundOffset(asked);
        EXPECT_FLOAT_EQ(level->GetBackgroundOffset(), kept) << asked;
    }
    level->SetBackground("Null");
    // Without a picture there is no width to slide over, so the offset asked for falls back to 0.
    level->SetBackgroundOffset(-50.0f);
    EXPECT_FLOAT_EQ(level->GetBackgroundOffset(), 0.0f);
}

TEST_F(NovelLevel, ShakeJoltsEveryOtherTickWithAlternatingSignsForFifteenTicks)
{
    VelvetchimeLevel* level = StartLevel();
    // The seed makes a run repeatable, while the checks below only bound the size of a jolt and do
    // not depend on particular random numbers.
    srand(7);
    level->ShakeScreen();
    std::vector<float> offsets;
    // All sixteen offsets are gathered first, because each check compares an offset with the jolt
    // before it.
    for(int tick = 0; tick < 16; tick++)
    {
        Tick();
        offsets.push_back(level->GetScreenShake());
    }
    // The timer reaches 14, 12, ..., 2, 0 on ticks 0, 2, ..., 14 (0-based):
    // eight jolts; the sixteenth tick, with the timer already at 0, ends the
    // shake.
    float last = 0.0f;
    int jolts = 0;
    for(int tick = 0; tick < 15; tick++)
    {
        SCOPED_TRACE(tick);
        if(tick % 2 == 1)
        {
            // Between jolts the picture stays displaced by the last offset; it does not spring
            // back to 0.
            EXPECT_FLOAT_EQ(offsets[tick], last) << "no new jolt on an odd timer";
            continue;
        }
        const float jolt = offsets[tick];
        EXPECT_GE(std::abs(jolt), 5.0f);
        EXPECT_LE(std::abs(jolt), 9.0f);
        // Since last starts at 0, the first jolt must be positive. After a jolt of +7 the next
        // must not be positive, and as its size is at least 5 it has to be negative.
        EXPECT_EQ(jolt > 0.0f, last <= 0.0f) << "the sign alternates";
        last = jolt;
        jolts++;
    }
    EXPECT_EQ(jolts, 8);
    EXPECT_FLOAT_EQ(offsets[15], 0.0f) << "the sixteenth tick puts the picture back";
}

TEST_F(NovelLevel, PlayTimeCountsOnlyWhileTheLevelUpdates)
{
    // Starting from 100 shows that a new level adds to the running total and does not reset it:
    // thirty ticks give 130.
    VelvetchimeLevel::xPlayTime = 100;
    StartLevel();
    Tick(30);
    EXPECT_EQ(VelvetchimeLevel::xPlayTime, 130);
    // With no active level the ticks still pass, but nothing updates the counter, so it stays at
    // 130.
    fx->maps->ReceiveLevel(nullptr);
    Tick(5);
    EXPECT_EQ(VelvetchimeLevel::xPlayTime, 130);
}

// ---- Checkpoints -------------------------------------------------------------------------------

TEST_F(NovelLevel, FlaggingTheSavedCheckpointEndsTheFastForward)
{
    VelvetchimeLevel* level = StartLevel();
    level->SetCheckpoint("Bridge", "No Script", "0");
    // The replay flag is raised by hand here, without loading a save.
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    struct Case
    {
        const char* flagged;
        bool stillRunning;
    };
    // The order matters: "Harbour" has to come first, since the matching name lowers the flag and
    // would leave nothing to test. "bRIDGE" matches "Bridge" because case is ignored.
    for(const Case& c : std::vector<Case>{{"Harbour", true}, {"bRIDGE", false}})
    {
        ASSERT_TRUE(fx->lua.Run(std::string("VelvetchimeLevel_FlagCheckpoint('") + c.flagged + "')"));
        EXPECT_EQ(VelvetchimeLevel::xIsRunningToCheckpoint, c.stillRunning) << c.flagged;
    }
}

TEST_F(NovelLevel, WhileReplayingScriptsSeeLoadingVariablesHoldAndEventsRecordIt)
{
    StartLevel();
    // The value is set before the replay begins, so the 1 found later is a value the replay did
    // not overwrite.
    fx->SetVar("Root/Variables/Story/Flags/iMet", 1.0f);
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    // VM_SetVar succeeds as a call during the replay but writes nothing. Scripts can therefore run
    // through again without changing loaded variables, and the same lines take effect once the
    // flag is down.
    ASSERT_TRUE(fx->lua.Run("giLoading = VelvetchimeLevel_IsLoading() and 1 or 0\n"
                            "VM_SetVar('Root/Variables/Story/Flags/iMet', 'N', 5)"));
    EXPECT_EQ(fx->lua.Number("giLoading"), 1.0);
    EXPECT_FLOAT_EQ(fx->Var("Root/Variables/Story/Flags/iMet")->mValue, 1.0f);
    // An event copies the replay flag when it is constructed. This one is built while the flag is
    // up and keeps its mark after the flag drops, which is why both events are checked only
    // afterwards.
    RootEvent replayed;
    VelvetchimeLevel::xIsRunningToCheckpoint = false;
    RootEvent live;
    EXPECT_TRUE(replayed.IsCheckpointEvent());
    EXPECT_FALSE(live.IsCheckpointEvent());
    ASSERT_TRUE(fx->lua.Run("giLoading = VelvetchimeLevel_IsLoading() and 1 or 0\n"
                            "VM_SetVar('Root/Variables/Story/Flags/iMet', 'N', 5)"));
    EXPECT_EQ(fx->lua.Number("giLoading"), 0.0);
    EXPECT_FLOAT_EQ(fx->Var("Root/Variables/Story/Flags/iMet")->mValue, 5.0f);
}

TEST_F(NovelLevel, SaveCheckpointWritesOnlyWithAChosenSlotOutsideTheReplay)
{
    StartLevel();
    fx->SetVar("Root/Variables/Gallery/All/Sunset", 1.0f);
    const std::string slot = fx->SavePath("Save00.alf");
    struct Case
    {
        const char* what;
        const char* call;
        bool activePath;
        bool replaying;
        bool written;
    };
    const std::vector<Case> cases = {
        {"two arguments", "VelvetchimeLevel_SaveCheckpoint('Bridge', 'x')", true, false, false},
        {"no slot chosen", "VelvetchimeLevel_SaveCheckpoint('Bridge', 'x', '1')", false, false, false},
        {"during the replay", "VelvetchimeLevel_SaveCheckpoint('Bridge', 'x', '1')", true, true, false},
        {"a chosen slot", "VelvetchimeLevel_SaveCheckpoint('Bridge', 'x', '1')", true, false, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The file is removed before each call, so finding one afterwards proves that this call
        // wrote it.
        remove(slot.c_str());
        // A null path stands for no slot chosen.
        ResetString(VelvetchimeLevel::xActiveGamePath, c.activePath ? slot.c_str() : nullptr);
        VelvetchimeLevel::xIsRunningToCheckpoint = c.replaying;
        // A known checkpoint is set first, so a refused call can be seen to leave it in place; a
        // save must change both the file and the checkpoint, or neither.
        VelvetchimeLevel::Fetch()->SetCheckpoint("Before", "No Script", "0");
        ASSERT_TRUE(fx->lua.Run(c.call));
        EXPECT_EQ(ReadWholeFile(slot).empty(), !c.written);
        EXPECT_STREQ(VelvetchimeLevel::Fetch()->GetCheckpointName(), c.written ? "Bridge" : "Before");
    }
    // The gallery file is written beside the slots.
    EXPECT_FALSE(ReadWholeFile(fx->SavePath("GalleryData.alf")).empty());
}

TEST_F(NovelLevel, ReplayRunsOnlyTheGamesOwnScriptsWithTheCheckpointArgument)
{
    fx->lua.Dir().Write("Games/Novel/Chapter 1/Replay.lua", "gsReplayed = LM_GetScriptArgument(0)\n");
    fx->lua.Dir().Write("Outside.lua", "gsReplayed = 'outside'\n");
    VelvetchimeLevel* level = StartLevel();
    struct Case
    {
        std::string script;
        bool runs;
    };
    // The script must lie in the game's folder once its path is resolved: the third path begins
    // with that folder but climbs out through "..". A missing script inside the folder is refused
    // with the same line as one outside.
    const std::vector<Case> cases = {
        {fx->Novel() + "/Chapter 1/Replay.lua", true},
        {fx->Root() + "/Outside.lua", false},
        {fx->Novel() + "/../Outside.lua", false},
        {fx->Novel() + "/Chapter 1/Missing.lua", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        // Reset for each case, as a value left by the first script would otherwise look like a
        // second run.
        ASSERT_TRUE(fx->lua.Run("gsReplayed = 'no'"));
        // The checkpoint's third part reaches the script as its argument 0, so "Scene 3" in
        // gsReplayed shows both that the script ran and what it was given.
        level->SetCheckpoint("Bridge", c.script.c_str(), "Scene 3");
        StderrCapture capture;
        EXPECT_EQ(level->RunToCheckpointAfterLoading(), c.runs);
        const std::string printed = capture.Take();
        EXPECT_EQ(fx->lua.Text("gsReplayed"), c.runs ? "Scene 3" : "no");
        if(!c.runs)
            EXPECT_NE(printed.find("is not inside the game folder. It is not run."), std::string::npos) << printed;
    }
}

TEST_F(NovelLevel, HostileSavesAreRefusedWithAnErrorLineAndChangeNothing)
{
    VelvetchimeLevel* level = StartLevel();
    fx->lua.Dir().Write("Games/Novel/Chapter 1/Replay.lua", "-- replay\n");
    const std::string inside = fx->Novel() + "/Chapter 1/Replay.lua";
    // Writes a save up to its variable block: magic, LOADINFO_, then name, script and argument
    // each with a length, then SCRIPTVARS_. The caller appends the count and no variables after
    // it.
    auto header = [](AmberAutoBuffer& b, const std::string& script) {
        b.AppendStringWithoutNull("QUILv101LOADINFO_");
        b.AppendStringWithLen("Evil");
        b.AppendStringWithLen(script.c_str());
        b.AppendStringWithLen("0");
        b.AppendStringWithoutNull("SCRIPTVARS_");
    };
    struct Case
    {
        const char* what;
        std::string script;
        int32_t count;
        const char* message;
    };
    // The first two cases have a count of 0, leaving the script path as the sole reason to refuse.
    // The last two have a proper script but a count the remaining bytes cannot hold; -4 shows that
    // the sign is checked too.
    const std::vector<Case> cases = {
        {"a checkpoint outside the game", fx->Root() + "/Outside.lua", 0, "is not inside the game folder"},
        {"a checkpoint climbing out", fx->Novel() + "/../../Outside.lua", 0, "is not inside the game folder"},
        {"a huge variable count", inside, 0x7FFFFFFF, "variable count 2147483647 does not fit"},
        {"a negative variable count", inside, -4, "variable count -4 does not fit"},
    };
    fx->lua.Dir().Write("Outside.lua", "gxPwned = true\n");
    const std::string path = fx->SavePath("Save01.alf");
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AmberAutoBuffer bytes;
        header(bytes, c.script);
        bytes.AppendInt32(c.count);
        SaveFixture::WriteBytes(path, SaveFixture::Bytes(bytes));
        // The loader has to check everything before it stores anything: "Evil" is read from the
        // file ahead of the faulty part, yet "Safe" must still be there afterwards.
        level->SetCheckpoint("Safe", inside.c_str(), "1");
        StderrCapture capture;
        EXPECT_FALSE(fx->saves->LoadVelvetchimeFile(path.c_str()));
        EXPECT_NE(capture.Take().find(c.message), std::string::npos);
        EXPECT_STREQ(level->GetCheckpointName(), "Safe");
        EXPECT_STREQ(level->GetCheckpointScript(), inside.c_str());
    }
}

TEST_F(NovelLevel, QueuedLinesWaitForTheClickAndReplayedOnesShowNothing)
{
    StartLevel();
    // Each line takes two events: one that runs the dialogue call, and a Blocker that holds the
    // queue until a click. %q quotes the text as a Lua literal, so it survives being put inside
    // another piece of Lua.
    ASSERT_TRUE(fx->lua.Run(
        "function fnLine(sText)\n"
        "    Cutscene_CreateEvent('Line')\n"
        "        REvent_SetProperty('InstructionExec', string.format(\"Dia_SetProperty('Set Dialogue', %q)\", sText))\n"
        "    DL_PopActiveObject()\n"
        "    Cutscene_CreateEvent('Blocker')\n"
        "    DL_PopActiveObject()\n"
        "end\n"
        "fnLine('Ash: First.')\n"
        "fnLine('Ash: Second.')"));
    Tick();
    EXPECT_STREQ(Layer()->GetDialogueText(), "First.");
    // Forty ticks are more than typing "First." takes, so from here on only the Blocker holds back
    // the second line.
    Tick(40);
    EXPECT_FALSE(Layer()->IsTyping());
    EXPECT_STREQ(Layer()->GetDialogueText(), "First.") << "the second line waits for the click";
    Click(700, 300);
    Tick();
    EXPECT_STREQ(Layer()->GetDialogueText(), "Second.");

    // A line queued while a loaded story replays is passed over when it runs.
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    // The events are marked as they are created, so the flag may drop right after queueing. When
    // they run later, neither the line nor its Blocker has any effect.
    ASSERT_TRUE(fx->lua.Run("fnLine('Ash: Replayed.')"));
    VelvetchimeLevel::xIsRunningToCheckpoint = false;
    Tick(40);
    Click(700, 300);
    Tick(3);
    EXPECT_STREQ(Layer()->GetDialogueText(), "Second.");
    EXPECT_FALSE(Layer()->IsStoppingEvents());
}

// ---- The level's saves keep their ten rotating backups -----------------------------------------

TEST_F(NovelLevel, CheckpointSavesRotateThroughTenBackups)
{
    StartLevel();
    const std::string slot = fx->SavePath("Save00.alf");
    ResetString(VelvetchimeLevel::xActiveGamePath, slot.c_str());
    // The name for two digits is 31 characters, which with the terminator fills the buffer
    // exactly; a longer pattern would be cut off.
    auto backup = [&](int n) {
        char name[32];
        snprintf(name, sizeof(name), "/SaveBackups/Save00Backup%02i.alf", n);
        return fx->Root() + name;
    };
    for(int save = 0; save < 12; save++)
    {
        // Every save carries its own number in the checkpoint name, so the slot's content tells
        // which save was the last: Point11.
        const std::string call =
            "VelvetchimeLevel_SaveCheckpoint('Point" + std::to_string(save) + "', 'No Script', '0')";
        ASSERT_TRUE(fx->lua.Run(call));
    }
    // Twelve saves: backups 00..09, then 00 and 01 again; 02 is the gap.
    int present = 0;
    for(int i = 0; i < 10; i++) present += ReadWholeFile(backup(i)).empty() ? 0 : 1;
    EXPECT_EQ(present, 9);
    EXPECT_TRUE(ReadWholeFile(backup(2)).empty());
    // A backup is a copy of the save just made, not of the one it replaces, so the twelfth save,
    // in backup 01, equals the slot.
    EXPECT_EQ(ReadWholeFile(backup(1)), ReadWholeFile(slot));
    EXPECT_NE(ReadWholeFile(slot).find("Point11"), std::string::npos);
}

// ---- Corner buttons and the way back to the title ----------------------------------------------

TEST_F(NovelLevel, TheCloseButtonAndTheTitleFlagHandTheMapManagerATitle)
{
    // The script counts its own runs. Two titles are opened below, yet the count must end at 1.
    fx->lua.Dir().Write("Games/Novel/GalleryController.lua", "giGalleryRuns = (giGalleryRuns or 0) + 1\n");
    for(bool byFlag : {false, true})
    {
        SCOPED_TRACE(byFlag ? "flag" : "close button");
        VelvetchimeLevel* level = StartLevel();
        // A line is left half typed so that the reset of the layer can be seen.
        Layer()->AppendDialogue("Still typing this line.");
        ASSERT_TRUE(Layer()->IsTyping());
        if(byFlag)
        {
            // The flag only asks for the title; the change comes with the next tick.
            level->FlagToMainMenu();
            Tick();
        }
        else Click(10, 10);
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->GetType(), 2012);
        // The layer was reset for a new story.
        EXPECT_FALSE(Layer()->IsTyping());
        EXPECT_FALSE(Layer()->IsStoppingEvents());
    }
    EXPECT_EQ(fx->lua.Number("giGalleryRuns"), 1.0);
}

TEST_F(NovelLevel, WithoutItsButtonImagesTheLevelStillUpdates)
{
    // Purged before the level starts, so the level finds the image missing when it looks for its
    // buttons.
    DataLibrary::Fetch()->Purge("Root/Images/UI/Common/Close");
    VelvetchimeLevel* level = StartLevel();
    EXPECT_FALSE(level->AreImagesReady());
    Tick(10);
    // The fade timer moving to 10 proves that updates go on without the images.
    EXPECT_EQ(level->GetFadeInTimer(), 10);
}
