/*
 * Postpones the deletion of objects that something may still be using. AddGarbage wraps an object
 * and its deleter in an entry stamped with the garbage timer, and Tick later takes entries off the
 * shared list, either by age at set intervals or all ageing ones together when a flush is flagged
 * or the list grows too long. Both ways go through DeleteEntriesWhere, which deletes by
 * GarbageEntry::DeleteThis, and both pass over entries stamped -1.
 */
#include "Managers/System/MemoryManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <cstdlib>
#include <vector>

AmberLinkedList* MemoryManager::xGarbageList = new AmberLinkedList(true);
int32_t MemoryManager::xGarbageTimer = 0;
int32_t MemoryManager::xMaxTicksBeforeDeletion = 60;
int32_t MemoryManager::xGarbageCheckTicks = 7200;
int32_t MemoryManager::xMaxEntriesBeforeAutoPurge = 10000;
uint8_t MemoryManager::xAlwaysRequireManualPurging = 0;
uint8_t MemoryManager::xIsFlaggedForFlush = 0;

namespace
{
// Takes every entry that passes the test off the list, then deletes their
// objects in arrival order. Deleting after the walk lets a deleter hand new
// garbage over without disturbing it.
template <typename Test>
void DeleteEntriesWhere(Test shouldDelete)
{
    AmberLinkedList* list = MemoryManager::xGarbageList;
    if(!list) return;

    std::vector<GarbageEntry*> victims;
    list->SetRandomPointerToHead();
    while(GarbageEntry* entry = static_cast<GarbageEntry*>(list->GetRandomPointerEntry()))
    {
        if(shouldDelete(*entry)) victims.push_back(static_cast<GarbageEntry*>(list->LiberateRandomPointerEntry()));
        list->IncrementRandomPointer();
    }
    for(GarbageEntry* victim : victims) GarbageEntry::DeleteThis(victim);
}
} // namespace

// ---- GarbageEntry --------------------------------------------------------------------------
void GarbageEntry::DeleteObject()
{
    // Clearing both pointers means a second call finds nothing to do, so the deleter runs at most
    // once for an entry.
    if(rObject && rDeleter)
    {
        rDeleter(rObject);
        rObject = nullptr;
        rDeleter = nullptr;
    }
}

void GarbageEntry::DeleteThis(void* entry)
{
    if(!entry) return;
    GarbageEntry* garbage = static_cast<GarbageEntry*>(entry);
    garbage->DeleteObject();
    // Entries come from quilmemoryalloc as raw memory, so they are released with free and not with
    // delete.
    free(garbage);
}

// ---- MemoryManager -------------------------------------------------------------------------
void MemoryManager::AddGarbage(void* object, DeletionFunctionPtr deleter) { AddGarbage(object, deleter, false); }

void MemoryManager::AddGarbage(void* object, DeletionFunctionPtr deleter, bool neverAge)
{
    // A refused object is not taken over: it stays with the caller, as it does when there is no
    // list or the entry cannot be allocated.
    if(!deleter || deleter == &DontDeleteThis)
    {
        DebugManager::ForcePrint("Memory::AddGarbage: Error, attempted to pass illegal deletion function %p\n",
                                 reinterpret_cast<void*>(deleter));
        return;
    }
    if(!object || !xGarbageList) return;

    SetMemoryData(__FILE__, __LINE__);
    GarbageEntry* entry = reinterpret_cast<GarbageEntry*>(quilmemoryalloc(sizeof(GarbageEntry)));
    if(!entry) return;
    entry->rObject = object;
    entry->rDeleter = deleter;
    // The timer starts at 0 and counts up, so -1 stands apart from real stamps.
    entry->mStamp = neverAge ? -1 : xGarbageTimer;
    xGarbageList->AddElementAsTail("X", entry, &GarbageEntry::DeleteThis);
}

void MemoryManager::ManualFlush() { xIsFlaggedForFlush = 1; }

int MemoryManager::GetGarbageObjectsTotal() { return xGarbageList ? xGarbageList->GetListSize() : 0; }

// The dump step deletes every pending entry at once, except those that never
// age. It runs at the end of a tick, when nothing of that tick still holds
// the objects.
void MemoryManager::DumpAllMemory()
{
    DeleteEntriesWhere([](const GarbageEntry& entry) { return entry.mStamp != -1; });
}

void MemoryManager::Tick()
{
    if(xAlwaysRequireManualPurging || xIsFlaggedForFlush)
    {
        // Under manual purging the tick ends here, flagged or not, and the timer stands still, so
        // waiting entries do not age.
        if(xIsFlaggedForFlush) DumpAllMemory();
        xIsFlaggedForFlush = 0;
        return;
    }

    if(xMaxEntriesBeforeAutoPurge > 0 && GetGarbageObjectsTotal() > xMaxEntriesBeforeAutoPurge)
    {
        DumpAllMemory();
        return;
    }

    if(xMaxTicksBeforeDeletion > 0)
    {
        xGarbageTimer++;
        if(xGarbageCheckTicks > 0 && xGarbageTimer % xGarbageCheckTicks == 0)
        {
            int32_t now = xGarbageTimer;
            int32_t minimumAge = xMaxTicksBeforeDeletion;
            // With the starting values, the check at timer 7200 deletes an entry stamped 7140 (age
            // 60) but leaves one stamped 7141 (age 59) until the check at 14400.
            DeleteEntriesWhere([now, minimumAge](const GarbageEntry& entry) {
                return entry.mStamp != -1 && now - entry.mStamp >= minimumAge;
            });
        }
    }
}
