/*
 * Checks deferred deletion. AddGarbage files an object with its deleter, and Tick advances a timer
 * and, at regular checks, deletes the entries that are old enough. A requested flush or a list
 * over its limit deletes the ageing entries at the next tick, whatever their age. The manager's
 * state is static, so the fixture restores it around each test, and the deleters write the value
 * of each object into gDeleted, which shows both what went and in what order.
 */
#include "Managers/System/MemoryManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Records which objects were deleted, in order.
std::vector<int> gDeleted;

void RecordingDeleter(void* object)
{
    int* value = static_cast<int*>(object);
    // The value must be read before the delete below. Objects given to this deleter have to be
    // integers made with new.
    gDeleted.push_back(*value);
    delete value;
}

// A deleter that hands a new object over while it runs.
void ChainingDeleter(void* object)
{
    RecordingDeleter(object);
    // Adds an entry while the manager is still working through its deletions, so the list grows
    // during the pass.
    MemoryManager::AddGarbage(new int(999), RecordingDeleter);
}

class MemoryManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // Clearing runs the deleters of leftover entries, and these write to gDeleted. That is why
        // gDeleted is emptied last; in the other order, old values would leak into the next test.
        MemoryManager::xGarbageList->ClearList();
        MemoryManager::xGarbageTimer = 0;
        // Tests that set no window of their own depend on these values, such as the one that
        // counts to 7200.
        MemoryManager::xMaxTicksBeforeDeletion = 60;
        MemoryManager::xGarbageCheckTicks = 7200;
        MemoryManager::xMaxEntriesBeforeAutoPurge = 10000;
        MemoryManager::xAlwaysRequireManualPurging = 0;
        MemoryManager::xIsFlaggedForFlush = 0;
        gDeleted.clear();
    }
    static void Ticks(int n)
    {
        for(int i = 0; i < n; i++) MemoryManager::Tick();
    }
};
} // namespace

TEST_F(MemoryManagerTest, EntriesAreDeletedOnlyAtACheckOnceOldEnough)
{
    // Small windows keep the table readable: age 3, checks every 5 ticks.
    MemoryManager::xMaxTicksBeforeDeletion = 3;
    MemoryManager::xGarbageCheckTicks = 5;
    struct Case
    {
        const char* name;
        int ticksBeforeAdd;    // ticks run before the object is handed over
        int ticksUntilDeleted; // further ticks until it is gone
    };
    // Checks fall on multiples of 5, and an age equal to the minimum is enough. An object added at
    // timer 3 is only 2 old at the check at 5, so it waits for the check at 10, which is 7 ticks
    // after it was added.
    std::vector<Case> cases = {
        {"added at timer 0: check at 5, age 5", 0, 5},
        {"added at timer 2: check at 5, age exactly 3", 2, 3},
        {"added at timer 3: age 2 at 5, so the check at 10", 3, 7},
        {"added at timer 5: check at 10", 5, 5},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, including the timer, but also restores the long
        // windows, so the short ones are set again below.
        Reset();
        MemoryManager::xMaxTicksBeforeDeletion = 3;
        MemoryManager::xGarbageCheckTicks = 5;
        Ticks(c.ticksBeforeAdd);
        MemoryManager::AddGarbage(new int(1), RecordingDeleter);
        // Stops one tick early to show that the object is still there; the single Tick further
        // down must then delete it.
        Ticks(c.ticksUntilDeleted - 1);
        EXPECT_TRUE(gDeleted.empty());
        EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1);
        MemoryManager::Tick();
        EXPECT_EQ(gDeleted, std::vector<int>{1});
        EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 0);
    }
}

TEST_F(MemoryManagerTest, DefaultWindowDeletesAtTheFirstCheckAfterSixtyTicks)
{
    Ticks(7150);
    MemoryManager::AddGarbage(new int(1), RecordingDeleter); // age 50 at the check at 7200
    Ticks(50);
    EXPECT_TRUE(gDeleted.empty());
    // Brings the timer to 14399. The object passed the age of 60 long before, but deletion waits
    // for a check.
    Ticks(7199);
    EXPECT_TRUE(gDeleted.empty());
    MemoryManager::Tick(); // timer 14400
    EXPECT_EQ(gDeleted, std::vector<int>{1});
}

TEST_F(MemoryManagerTest, YoungAndNeverAgeEntriesSurviveAPass)
{
    MemoryManager::xMaxTicksBeforeDeletion = 3;
    MemoryManager::xGarbageCheckTicks = 5;
    MemoryManager::AddGarbage(new int(1), RecordingDeleter);
    // The third argument set to true exempts the entry from ageing.
    MemoryManager::AddGarbage(new int(2), RecordingDeleter, true);
    Ticks(3);
    MemoryManager::AddGarbage(new int(3), RecordingDeleter);
    MemoryManager::AddGarbage(new int(4), RecordingDeleter);
    Ticks(2); // check at 5: entries 3 and 4 are only 2 old
    EXPECT_EQ(gDeleted, std::vector<int>{1});
    // Entries 3 and 4 go at the check at 10, at age 7, while entry 2 outlives every later check.
    Ticks(50);
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1);

    // The never-ageing entry goes only with the list.
    MemoryManager::xGarbageList->ClearList();
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 3, 4, 2}));
}

TEST_F(MemoryManagerTest, IllegalDeletersAndNullObjectsAreRefused)
{
    // Lives on the stack, so it must never reach a real deleter; both calls that pass it have to
    // be refused.
    int local = 5;
    {
        quilltest::StderrCapture capture;
        MemoryManager::AddGarbage(&local, &DontDeleteThis);
        std::string printed = capture.Take();
        EXPECT_NE(printed.find("Memory::AddGarbage: Error, attempted to pass illegal deletion function "),
                  std::string::npos)
            << printed;
    }
    {
        quilltest::StderrCapture capture;
        MemoryManager::AddGarbage(&local, nullptr);
        EXPECT_NE(capture.Take().find("illegal deletion function"), std::string::npos);
    }
    {
        quilltest::StderrCapture capture;
        // A null object is dropped without a message, unlike an illegal deleter, which is reported
        // on stderr.
        MemoryManager::AddGarbage(nullptr, RecordingDeleter);
        EXPECT_EQ(capture.Take(), "");
    }
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 0);
}

TEST_F(MemoryManagerTest, FlushDeletesEveryAgeingEntryAtTheNextTick)
{
    MemoryManager::AddGarbage(new int(1), RecordingDeleter);
    MemoryManager::AddGarbage(new int(2), RecordingDeleter, true);
    MemoryManager::AddGarbage(new int(3), RecordingDeleter);
    // Only sets a flag; the deleters run inside the next Tick, which also clears the flag.
    MemoryManager::ManualFlush();
    EXPECT_TRUE(gDeleted.empty());
    MemoryManager::Tick();
    // Both objects go at age 0, but the exempt entry 2 survives even a flush.
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 3}));
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1);
    EXPECT_EQ(MemoryManager::xIsFlaggedForFlush, 0);
    EXPECT_EQ(MemoryManager::xGarbageTimer, 0); // the flush tick does not age
}

TEST_F(MemoryManagerTest, ManualPurgingNeverAgesButHonoursFlushes)
{
    MemoryManager::xAlwaysRequireManualPurging = 1;
    MemoryManager::xGarbageCheckTicks = 2;
    MemoryManager::xMaxTicksBeforeDeletion = 1;
    MemoryManager::AddGarbage(new int(1), RecordingDeleter);
    // With a check every 2 ticks and a minimum age of 1, this would delete the object at once if
    // ageing were running.
    Ticks(20);
    EXPECT_TRUE(gDeleted.empty());
    EXPECT_EQ(MemoryManager::xGarbageTimer, 0);
    MemoryManager::ManualFlush();
    MemoryManager::Tick();
    EXPECT_EQ(gDeleted, std::vector<int>{1});
}

TEST_F(MemoryManagerTest, ZeroMinimumAgeSwitchesAgeingOff)
{
    MemoryManager::xMaxTicksBeforeDeletion = 0;
    MemoryManager::xGarbageCheckTicks = 1;
    MemoryManager::AddGarbage(new int(1), RecordingDeleter);
    Ticks(10);
    EXPECT_TRUE(gDeleted.empty());
    // The timer stands still as well, so a minimum age of 0 means no ageing rather than immediate
    // deletion.
    EXPECT_EQ(MemoryManager::xGarbageTimer, 0);
}

// An over-full list used to stop the ageing for good: the dump step deleted
// nothing, so the list never shrank back under the limit.
TEST_F(MemoryManagerTest, OverFullListIsDumpedAndAgeingResumes)
{
    MemoryManager::xMaxEntriesBeforeAutoPurge = 4;
    MemoryManager::xMaxTicksBeforeDeletion = 2;
    MemoryManager::xGarbageCheckTicks = 2;
    for(int i = 1; i <= 5; i++) MemoryManager::AddGarbage(new int(i), RecordingDeleter);
    // Makes six entries against a limit of 4. The dump takes the five ageing ones regardless of
    // age and leaves this one.
    MemoryManager::AddGarbage(new int(6), RecordingDeleter, true);
    MemoryManager::Tick();
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1);
    EXPECT_EQ(MemoryManager::xGarbageTimer, 0); // the dump tick skips ageing

    MemoryManager::AddGarbage(new int(7), RecordingDeleter);
    // The timer starts from 0 again, so entry 7 reaches age 2 exactly at the check at 2.
    Ticks(2);
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

TEST_F(MemoryManagerTest, ExactlyAtTheLimitStillAges)
{
    // Three entries against a limit of 3: only a count above the limit triggers the dump.
    MemoryManager::xMaxEntriesBeforeAutoPurge = 3;
    MemoryManager::xGarbageCheckTicks = 1;
    MemoryManager::xMaxTicksBeforeDeletion = 100;
    for(int i = 0; i < 3; i++) MemoryManager::AddGarbage(new int(i), RecordingDeleter);
    MemoryManager::Tick();
    EXPECT_TRUE(gDeleted.empty());
    // The moved timer proves that the normal ageing path ran, since a dump tick would have left it
    // at 0.
    EXPECT_EQ(MemoryManager::xGarbageTimer, 1);
}

TEST_F(MemoryManagerTest, DeletersMayHandOverNewGarbage)
{
    MemoryManager::xMaxTicksBeforeDeletion = 1;
    MemoryManager::xGarbageCheckTicks = 1;
    MemoryManager::AddGarbage(new int(1), ChainingDeleter);
    MemoryManager::AddGarbage(new int(2), RecordingDeleter);
    // Both objects are 1 old at this check. The one added by the first deleter has age 0, so it
    // stays until the next tick.
    MemoryManager::Tick();
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 2}));
    ASSERT_EQ(MemoryManager::GetGarbageObjectsTotal(), 1); // the object handed over while deleting
    MemoryManager::Tick();
    EXPECT_EQ(gDeleted, (std::vector<int>{1, 2, 999}));
}

TEST(GarbageEntry, DeleteObjectRunsTheDeleterOnce)
{
    gDeleted.clear();
    GarbageEntry entry = {new int(8), RecordingDeleter, 0};
    entry.DeleteObject();
    // The first call clears the object and the deleter, so the second finds nothing to run and the
    // integer is not freed twice.
    entry.DeleteObject();
    EXPECT_EQ(gDeleted, std::vector<int>{8});
    EXPECT_EQ(entry.rObject, nullptr);
    EXPECT_EQ(entry.rDeleter, nullptr);
    // This test has no fixture to empty the shared record, so it clears it before and after.
    gDeleted.clear();
}
