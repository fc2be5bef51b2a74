// Deferred deletion: objects that may still be referenced this tick are handed
// over with their deleter and deleted at the end of a later tick.
#pragma once

#include <cstdint>

class AmberLinkedList;
using DeletionFunctionPtr = void (*)(void*);

// One pending deletion.
struct GarbageEntry
{
    void* rObject;
    DeletionFunctionPtr rDeleter;
    int32_t mStamp; // garbage timer when handed over; -1 never ages

    void DeleteObject();
    static void DeleteThis(void* entry);
};

class MemoryManager
{
public:
    static AmberLinkedList* xGarbageList;       // owning, entries named "X"
    static int32_t xGarbageTimer;               // ticks in which ageing ran
    static int32_t xMaxTicksBeforeDeletion;     // minimum age; 0 or less: no ageing
    static int32_t xGarbageCheckTicks;          // the list is examined on multiples of this
    static int32_t xMaxEntriesBeforeAutoPurge;  // above this many entries the tick dumps
    static uint8_t xAlwaysRequireManualPurging; // 1: the tick never ages entries
    static uint8_t xIsFlaggedForFlush;          // the next tick dumps

    static void AddGarbage(void* object, DeletionFunctionPtr deleter);
    static void AddGarbage(void* object, DeletionFunctionPtr deleter, bool neverAge);
    static void ManualFlush();
    static int GetGarbageObjectsTotal();
    static void DumpAllMemory();
    static void Tick();
};
