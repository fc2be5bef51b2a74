// The main queue, blockers, the deferred and drop lists, and parallel scripts.
#include "Managers.h"
#include "CutsceneFixture.h"
#include "LuaCallTable.h"

#include "Classes/Events/RootEvent.h"

#include <vector>

using quilltest::StderrCapture;

// Events run side by side up to a blocker; the blocker is passed in the walk
// where the last event before it finishes, and the event after it runs then.
TEST_F(CutsceneTest, TimersHoldBlockerUntilBothFinish)
{
    Run(Timer("T1", 2) + Timer("T2", 3) + Blocker() + Marker("C"));
    EXPECT_EQ(Names(mManager->GetMainQueue()), "T1 T2 Blocker C");

    Tick();
    EXPECT_EQ(Names(mManager->GetMainQueue()), "T1 T2 Blocker C");
    Tick(); // T1 finishes on its second update, T2 still runs
    EXPECT_EQ(Names(mManager->GetMainQueue()), "T2 Blocker C");
    EXPECT_EQ(Log(), "");
    Tick(); // T2 finishes: nothing runs before the blocker any more
    EXPECT_EQ(Log(), "C@3");
    EXPECT_FALSE(mManager->HasAnyEvents());
}

// A blocker with nothing before it is updated and removed at once; a second
// blocker behind a running event holds what follows.
TEST_F(CutsceneTest, BlockerAtHeadPassesInSameWalk)
{
    Run(Blocker() + Marker("A") + Timer("T", 2) + Blocker() + Marker("B"));
    Tick();
    EXPECT_EQ(Log(), "A@1");
    EXPECT_EQ(Names(mManager->GetMainQueue()), "T Blocker B");
    Tick();
    EXPECT_EQ(Log(), "A@1 B@2");
    EXPECT_FALSE(mManager->HasAnyEvents());
}

// A plain event that was never set up completes on its first update.
TEST_F(CutsceneTest, PlainEventCompletesOnFirstUpdate)
{
    Run("Cutscene_CreateEvent('Idle') DL_PopActiveObject()" + Blocker() + Marker("A"));
    Tick();
    EXPECT_EQ(Log(), "A@1");
}

// An event made by a script running during the walk is not updated in that
// tick: it joins the tail after the walk, behind the events already queued.
TEST_F(CutsceneTest, EventsCreatedDuringWalkJoinAfterIt)
{
    Run("Cutscene_CreateEvent('Maker') REvent_SetProperty('InstructionExec', [[" + Marker("Late") +
        "]]) DL_PopActiveObject()" + Timer("T", 2));
    Tick();
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Names(mManager->GetMainQueue()), "T Late");
    Tick();
    EXPECT_EQ(Log(), "Late@2");
}

// DROPALLEVENTS twice in one tick gathers every event in one drop list, which
// is deleted once, at the end of the tick; events made in between survive
// only until the next drop.
TEST_F(CutsceneTest, DropAllEventsTwiceUsesOneDropList)
{
    std::vector<void*> events;
    DataLibrary* library = DataLibrary::Fetch();
    for(const char* name : {"A", "B"})
    {
        Run(std::string("Cutscene_CreateEvent('") + name + "', 'Timer')");
        events.push_back(library->GetActiveObject());
        Run("DL_PopActiveObject()");
    }
    Run("Cutscene_CreateEvent('DROPALLEVENTS') DL_PopActiveObject()");
    AmberLinkedList* dropList = mManager->GetDropList();
    ASSERT_NE(dropList, nullptr);
    EXPECT_FALSE(mManager->HasAnyEvents());

    Run("Cutscene_CreateEvent('C', 'Timer')");
    events.push_back(library->GetActiveObject());
    Run("DL_PopActiveObject() Cutscene_CreateEvent('dropallevents') DL_PopActiveObject()");
    EXPECT_EQ(mManager->GetDropList(), dropList);
    EXPECT_EQ(Names(dropList), "A B X");
    EXPECT_EQ(library->GetActiveStackSize(), 0);
    for(void* event : events) EXPECT_TRUE(IsLive(event));

    mManager->DropListAtEndOfTick();
    EXPECT_EQ(mManager->GetDropList(), nullptr);
    for(void* event : events) EXPECT_FALSE(IsLive(event));
    mManager->DropListAtEndOfTick();
}

// A drop asked for by an event's own script while the queue is walked takes
// effect when the walk ends: the walk stops, the whole queue (the asking event
// included) goes to the existing drop list, and events the script made after
// the drop join the fresh queue.
TEST_F(CutsceneTest, DropAllEventsFromEventScriptDuringWalk)
{
    Run(Timer("Old", 5) + "Cutscene_CreateEvent('DROPALLEVENTS') DL_PopActiveObject()");
    ASSERT_EQ(Names(mManager->GetDropList()), "Old");

    DataLibrary* library = DataLibrary::Fetch();
    Run("Cutscene_CreateEvent('Dropper') REvent_SetProperty('InstructionExec', [[log[#log+1] = 'drop' "
        "Cutscene_CreateEvent('DROPALLEVENTS') DL_PopActiveObject() " +
        Marker("After") + "]])");
    void* dropper = library->GetActiveObject();
    Run("DL_PopActiveObject()" + Timer("T", 5) + Marker("Skipped"));

    Tick();
    EXPECT_EQ(Log(), "drop");
    EXPECT_EQ(Names(mManager->GetDropList()), "Old X X X");
    EXPECT_EQ(Names(mManager->GetMainQueue()), "After");
    EXPECT_TRUE(IsLive(dropper));

    mManager->DropListAtEndOfTick();
    EXPECT_FALSE(IsLive(dropper));
    Tick();
    EXPECT_EQ(Log(), "drop After@2");
}

// A pack whose list is empty when its update begins reruns its script; a
// pack with events waits until they are all gone.
TEST_F(CutsceneTest, ParallelScriptsRerunWhenTheirListIsEmpty)
{
    mLua->Dir().Write("empty.lua", "empty_runs = (empty_runs or 0) + 1\n");
    mLua->Dir().Write("timed.lua", "timed_runs = (timed_runs or 0) + 1\n" + Timer("Wait", 2));
    Run("Cutscene_HandleParallel('Create', 'Empty', 'empty.lua') Cutscene_HandleParallel('Create', 'Timed', "
        "'timed.lua')");
    EXPECT_EQ(mLua->Number("empty_runs"), 1);
    EXPECT_EQ(mLua->Number("timed_runs"), 1);
    EXPECT_FALSE(mManager->HasAnyEvents()); // the timer went to its pack
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0);

    std::vector<double> timedRuns;
    for(int i = 0; i < 4; i++)
    {
        mManager->UpdateParallelEvents();
        timedRuns.push_back(mLua->Number("timed_runs"));
    }
    EXPECT_EQ(mLua->Number("empty_runs"), 5);
    EXPECT_EQ(timedRuns, (std::vector<double>{1, 1, 2, 2}));
}

// Suspension and removal by name, and a script's own requests.
TEST_F(CutsceneTest, SuspendUnsuspendRemoveAndOwnRequests)
{
    mLua->Dir().Write("count.lua", "count_runs = (count_runs or 0) + 1\n");
    mLua->Dir().Write("self.lua", "self_runs = (self_runs or 0) + 1\n"
                                  "if self_runs == 2 then Cutscene_HandleParallel('SUSPENDTHIS') end\n");
    mLua->Dir().Write("gone.lua", "gone_runs = (gone_runs or 0) + 1\n"
                                  "if gone_runs == 2 then Cutscene_HandleParallel('DELETETHIS') end\n");
    Run("Cutscene_HandleParallel('Create', 'Count', 'count.lua')"
        "Cutscene_HandleParallel('Create', 'Self', 'self.lua')"
        "Cutscene_HandleParallel('Create', 'Gone', 'gone.lua')");

    // The creation run's requests are ignored; the second run's are kept.
    mManager->UpdateParallelEvents();
    EXPECT_EQ(Names(mManager->GetRunningPacks()), "Count");
    EXPECT_EQ(Names(mManager->GetSuspendedPacks()), "Self");
    EXPECT_EQ(Names(mManager->GetDroppedPacks()), "Gone");
    mManager->DropListAtEndOfTick();
    EXPECT_EQ(Names(mManager->GetDroppedPacks()), "");

    Run("Cutscene_HandleParallel('Suspend') Cutscene_HandleParallel('Suspend', 'Count')"
        "Cutscene_HandleParallel('Suspend', 'Nobody')");
    mManager->UpdateParallelEvents();
    EXPECT_EQ(mLua->Number("count_runs"), 2);
    Run("Cutscene_HandleParallel('Unsuspend', 'Count') Cutscene_HandleParallel('Unsuspend', 'Self')");
    mManager->UpdateParallelEvents();
    EXPECT_EQ(mLua->Number("count_runs"), 3);
    EXPECT_EQ(mLua->Number("self_runs"), 3);
    EXPECT_EQ(mLua->Number("gone_runs"), 2);

    Run("Cutscene_HandleParallel('Remove', 'Count')");
    EXPECT_EQ(Names(mManager->GetDroppedPacks()), "Count");
    Run("Cutscene_HandleParallel('ClearAll')");
    mManager->UpdateParallelEvents(); // still there until the end of the tick
    EXPECT_EQ(mLua->Number("self_runs"), 4);
    mManager->DropListAtEndOfTick();
    EXPECT_EQ(mManager->GetRunningPacks()->GetListSize(), 0);
    EXPECT_EQ(mManager->GetDroppedPacks()->GetListSize(), 0);
}

// A pack's script that removes itself (or another pack) by name while the
// packs are walked: the walk goes on over the packs that are left.
TEST_F(CutsceneTest, PacksRemovedByNameDuringTheirWalk)
{
    mLua->Dir().Write("first.lua", "first_runs = (first_runs or 0) + 1\n"
                                   "if first_runs == 2 then Cutscene_HandleParallel('Remove', 'First') "
                                   "Cutscene_HandleParallel('Suspend', 'Second') end\n");
    mLua->Dir().Write("third.lua", "third_runs = (third_runs or 0) + 1\n");
    Run("Cutscene_HandleParallel('Create', 'First', 'first.lua')"
        "Cutscene_HandleParallel('Create', 'Second', 'third.lua')"
        "Cutscene_HandleParallel('Create', 'Third', 'third.lua')");
    mManager->UpdateParallelEvents();
    EXPECT_EQ(mLua->Number("third_runs"), 3); // two creations, then Third only
    EXPECT_EQ(Names(mManager->GetRunningPacks()), "Third");
    EXPECT_EQ(Names(mManager->GetSuspendedPacks()), "Second");
    mManager->DropListAtEndOfTick();
}

// Argument and property errors print the function's line and change nothing.
TEST_F(CutsceneTest, ArgumentAndPropertyErrors)
{
    struct Case
    {
        const char* mSource;
        const char* mPrinted; // empty: nothing printed
    };
    const std::vector<Case> cases = {
        {"Cutscene_CreateEvent() DL_PopActiveObject()", "Cutscene_CreateEvent: Failed, invalid argument list."},
        {"Cutscene_HandleParallel()", "Cutscene_HandleParallel: Failed, invalid argument list."},
        {"Cutscene_HandleParallel('Create', 'P')", ""},
        {"Cutscene_HandleParallel('Bogus', 'P')", ""},
        {"REvent_SetProperty()", "REvent_SetProperty: Failed, invalid argument list."},
        {"REvent_GetProperty()", "REvent_GetProperty: Failed, invalid argument list."},
        {"REvent_SetProperty('ScriptExec', 'x.lua')",
         "REvent_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"REvent_DefineData('A', 'N', 1)", "REvent_DefineData: Failed, rActiveObject was wrong type, or NULL."},
        {"REvent_SetProperty('Script Complete')", ""},
        {"Cutscene_CreateEvent('E') REvent_SetProperty('Nope', 1) DL_PopActiveObject()",
         "REvent_SetProperty: Failed, cannot resolve Nope with 2 args."},
        {"Cutscene_CreateEvent('E') TimeEvent_SetProperty('Timer', 3) DL_PopActiveObject()",
         "TimeEvent_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"Cutscene_CreateEvent('E', 'Timer') TimeEvent_SetProperty('Timer') DL_PopActiveObject()",
         "TimeEvent_SetProperty: Failed, cannot resolve Timer with 1 args."},
        {"Cutscene_CreateEvent('E', 'Timer') AudioEvent_SetProperty('Delay', 3) DL_PopActiveObject()",
         "AudioEvent_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"Cutscene_CreateEvent('E', 'Audio') CameraEvent_SetProperty('Max Move Speed', 3) DL_PopActiveObject()",
         "CameraEvent_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"Cutscene_CreateEvent('E', 'Camera') ActorEvent_GetProperty('Subject ID') DL_PopActiveObject()",
         "ActorEvent_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
    };
    for(const Case& c : cases)
    {
        StderrCapture capture;
        Run(c.mSource);
        std::string printed = capture.Take();
        if(c.mPrinted[0] == '\0') EXPECT_EQ(printed, "") << c.mSource;
        else EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << c.mSource << "\nprinted: " << printed;
        EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0) << c.mSource;
    }
    EXPECT_EQ(mManager->GetRunningPacks()->GetListSize(), 0);
}

// Cutscene_HandleParallel matches a command without its case but with its
// argument count; only a call without arguments is reported, anything else
// it does not know (or any call with no manager) is passed over quietly.
TEST_F(CutsceneTest, HandleParallelMisuseTable)
{
    mLua->Dir().Write("pack.lua", "");
    const std::string noArgs = "Cutscene_HandleParallel: Failed, invalid argument list. No Script.\n";
    const std::vector<quilltest::LuaCall> calls = {
        {"Cutscene_HandleParallel()", noArgs, 0},
        {"Cutscene_HandleParallel(nil, 'A', 'pack.lua')", "", 0},
        {"Cutscene_HandleParallel('Spawn', 'A', 'pack.lua')", "", 0},
        {"Cutscene_HandleParallel('Create', 'A')", "", 0},
        {"Cutscene_HandleParallel('Static Dummy')", "", 0},
        {"Cutscene_HandleParallel('CREATE', 'A', 'pack.lua')", "", 0},
        {"Cutscene_HandleParallel('create', 'B', 'pack.lua')", "", 0},
        {"Cutscene_HandleParallel('Suspend', 'B', 1)", "", 0},
        {"Cutscene_HandleParallel('suspend', 'A')", "", 0},
    };
    quilltest::ExpectLuaCalls(mLua->L(), calls);
    EXPECT_EQ(Names(mManager->GetRunningPacks()), "B");
    EXPECT_EQ(Names(mManager->GetSuspendedPacks()), "A");

    quilltest::Managers without;
    without.Set(&Global::mCutsceneManager, nullptr);
    quilltest::ExpectLuaCalls(mLua->L(), {{"Cutscene_HandleParallel()", noArgs, 0},
                                          {"Cutscene_HandleParallel('Create', 'C', 'pack.lua')", "", 0},
                                          {"Cutscene_HandleParallel('ClearAll')", "", 0}});
    without.Release();
    EXPECT_EQ(Names(mManager->GetRunningPacks()), "B");
}
