/*
 * Runs scripted events from a main queue and from the lists of parallel script packs, both through
 * the same list walk. A new event joins the list of the pack whose script is running, otherwise
 * the main queue, or a deferred queue while the main queue is being walked. Packs move between
 * running, suspended and dropped lists together with their deleters, so one list owns each of them
 * at a time. Dropped packs and events stay allocated until DropListAtEndOfTick, which has to come
 * after the tick's updates.
 */
#include "Managers/Game/CutsceneManager.h"

#include "Classes/Events/RootEvent.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"

#include <cstdlib>
#include <vector>

namespace
{
// The lists hold plain void pointers, so the cast back is needed before delete can run a
// destructor.
void DeleteEvent(void* event) { delete static_cast<RootEvent*>(event); }

RootEvent* EventAt(AmberLinkedList* list, int slot) { return static_cast<RootEvent*>(list->GetElementBySlot(slot)); }
}

// ---- ParallelScriptPack ---------------------------------------------------------------------
void ParallelScriptPack::Initialize()
{
    *this = {};
    // Call this once on a new pack: the reset above overwrites both pointers without freeing what
    // they held.
    mEventList = new AmberLinkedList(true);
}

void ParallelScriptPack::DeleteThis(void* pack)
{
    if(!pack) return;
    ParallelScriptPack* record = static_cast<ParallelScriptPack*>(pack);
    // The path is a C allocation kept by ResetString, so it takes free, while the list and the
    // pack take delete.
    free(record->mScriptPath);
    delete record->mEventList;
    delete record;
}

// ---- CutsceneManager ------------------------------------------------------------------------
CutsceneManager::CutsceneManager()
    : mMainQueue(new AmberLinkedList(true)), mDeferredQueue(new AmberLinkedList(true)),
      mRunningPacks(new AmberLinkedList(true)), mSuspendedPacks(new AmberLinkedList(true)),
      mDroppedPacks(new AmberLinkedList(true))
{
}

CutsceneManager::~CutsceneManager()
{
    delete mDropList;
    delete mMainQueue;
    delete mDeferredQueue;
    delete mRunningPacks;
    delete mSuspendedPacks;
    delete mDroppedPacks;
}

CutsceneManager* CutsceneManager::Fetch() { return Global::Shared()->mCutsceneManager; }

// ---- Events ---------------------------------------------------------------------------------
void CutsceneManager::RegisterEvent(RootEvent* event)
{
    if(!event) return;
    AmberLinkedList* target = mMainQueue;
    // The active pack is tested first, so events made by a pack's script never reach the main
    // queue. An event made during the main walk waits in the deferred queue and is first updated
    // on a later tick.
    if(rActivePack) target = rActivePack->mEventList;
    else if(mIsUpdating) target = mDeferredQueue;
    target->AddElementAsTail(event->GetName(), event, &DeleteEvent);
}

RootEvent* CutsceneManager::CreateBlocker()
{
    RootEvent* blocker = new RootEvent();
    blocker->SetName("Blocker");
    blocker->SetBlockingFlag(true);
    // The blocker is already owned by a list when it is returned, so the caller must not delete
    // it.
    RegisterEvent(blocker);
    return blocker;
}

// A drop asked for by an event's own script while the main queue is walked
// waits until the walk ends, so the entry under the walker is never moved.
void CutsceneManager::DropAllEvents()
{
    if(mIsUpdating)
    {
        mDropRequested = true;
        return;
    }
    DropMainQueueNow();
}

void CutsceneManager::DropMainQueueNow()
{
    // The first drop of a tick hands over the whole queue and starts a new one. A further drop
    // before the end of the tick finds mDropList in use and moves its entries there one by one.
    if(!mDropList)
    {
        mDropList = mMainQueue;
        mMainQueue = new AmberLinkedList(true);
        return;
    }
    while(mMainQueue->GetListSize() > 0)
    {
        RootEvent* event = EventAt(mMainQueue, 0);
        MoveEntry(mMainQueue, mDropList, "X", event);
    }
}

bool CutsceneManager::HasAnyEvents() { return mMainQueue->GetListSize() > 0; }

// The name must not point into the entry being moved, because that entry is gone before the name
// is used.
bool CutsceneManager::MoveEntry(AmberLinkedList* from, AmberLinkedList* to, const char* name, void* data)
{
    if(!from->SetRandomPointerToThis(data)) return false;
    AmberLinkedListEntry* entry = from->GetRandomPointerWholeEntry();
    // Read before the entry is liberated, so that the new list can delete the data the way the old
    // one would have.
    DeletionFunctionPtr deleter = entry ? entry->rDeletionFunc : nullptr;
    from->LiberateRandomPointerEntry();
    to->AddElementAsTail(name, data, deleter);
    return true;
}

bool CutsceneManager::IsDialogueStoppingEvents()
{
    WorldDialogue* world = WorldDialogue::Fetch();
    if(world && world->IsStoppingEvents()) return true;
    VelvetchimeDialogue* novel = VelvetchimeDialogue::Fetch();
    return novel && novel->IsStoppingEvents();
}

// ---- Parallel scripts -----------------------------------------------------------------------
void CutsceneManager::CreateParallelScript(const char* name, const char* path)
{
    if(!name || !path) return;
    ParallelScriptPack* pack = new ParallelScriptPack();
    pack->Initialize();
    ResetString(pack->mScriptPath, path);
    mRunningPacks->AddElementAsTail(name, pack, &ParallelScriptPack::DeleteThis);

    // A script made from inside another pack's script hands the active pack back.
    ParallelScriptPack* previous = rActivePack;
    rActivePack = pack;
    // The pack is listed and active before its script runs, so events made by the script land in
    // the pack's own list. Without a LuaManager the list stays empty and UpdatePack tries the
    // script again.
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(pack->mScriptPath);
    rActivePack = previous;
}

void CutsceneManager::SuspendParallelScript(const char* name)
{
    if(!name) return;
    void* pack = mRunningPacks->GetElementByName(name);
    if(pack) MoveEntry(mRunningPacks, mSuspendedPacks, name, pack);
}

void CutsceneManager::UnsuspendParallelScript(const char* name)
{
    if(!name) return;
    void* pack = mSuspendedPacks->GetElementByName(name);
    if(pack) MoveEntry(mSuspendedPacks, mRunningPacks, name, pack);
}

void CutsceneManager::RemoveParallelScript(const char* name)
{
    if(!name) return;
    AmberLinkedList* lists[] = {mRunningPacks, mSuspendedPacks};
    // Suspending moves one pack, but this empties both lists of the name, duplicates included. The
    // packs are parked rather than freed, since one of them may be running the script that made
    // this call.
    for(AmberLinkedList* list : lists)
    {
        while(void* pack = list->GetElementByName(name)) MoveEntry(list, mDroppedPacks, name, pack);
    }
}

// ---- Per tick -------------------------------------------------------------------------------
void CutsceneManager::WalkEventList(AmberLinkedList* list, bool isMainQueue)
{
    // Hold means that something earlier is still going on. With a running timer, a blocker and a
    // sound, the timer sets hold and the walk ends at the blocker. Once the timer is complete it
    // is removed, the blocker goes too, and the sound is updated in that same walk.
    bool hold = isMainQueue && IsDialogueStoppingEvents();
    int slot = 0;
    while(slot < list->GetListSize())
    {
        RootEvent* event = EventAt(list, slot);
        event->Update();

        // The whole queue, this event included, is being dropped.
        if(isMainQueue && mDropRequested) return;

        if(event->IsComplete() || (event->IsBlocker() && !hold))
        {
            // The slot stays as it is, because the next entry slides into it.
            list->RemoveElementI(slot);
        }
        else if(event->IsBlocker())
        {
            return;
        }
        else
        {
            hold = true;
            slot++;
        }
        // The update may have opened a dialogue, which must hold back a blocker met later in this
        // same walk.
        if(isMainQueue && IsDialogueStoppingEvents()) hold = true;
    }
}

void CutsceneManager::Update()
{
    mIsUpdating = true;
    mDropRequested = false;
    WalkEventList(mMainQueue, true);
    mIsUpdating = false;

    if(mDropRequested)
    {
        mDropRequested = false;
        // Dropping comes before the deferred events are moved in, so events registered during the
        // walk survive a drop requested in it.
        DropMainQueueNow();
    }
    while(mDeferredQueue->GetListSize() > 0)
    {
        RootEvent* event = EventAt(mDeferredQueue, 0);
        MoveEntry(mDeferredQueue, mMainQueue, event->GetName(), event);
    }
}

void CutsceneManager::UpdatePack(ParallelScriptPack* pack)
{
    // Taken before the walk: a list that runs empty on this tick gets its script rerun on the next
    // one, not at once.
    bool wasEmpty = pack->mEventList->GetListSize() == 0;
    WalkEventList(pack->mEventList, false);
    if(!wasEmpty || mSuspendThisRequest || mDeleteThisRequest) return;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(pack->mScriptPath);
}

void CutsceneManager::UpdateParallelEvents()
{
    // Scripts may suspend, remove or create packs while they run; walk the
    // packs that were running when the walk began and skip any that left.
    std::vector<ParallelScriptPack*> packs;
    for(int i = 0; i < mRunningPacks->GetListSize(); i++)
        packs.push_back(static_cast<ParallelScriptPack*>(mRunningPacks->GetElementBySlot(i)));

    for(ParallelScriptPack* pack : packs)
    {
        int slot = mRunningPacks->GetSlotOfElementByPtr(pack);
        if(slot < 0) continue;
        mSuspendThisRequest = false;
        mDeleteThisRequest = false;
        rActivePack = pack;
        UpdatePack(pack);
        rActivePack = nullptr;

        if(!mDeleteThisRequest && !mSuspendThisRequest) continue;
        slot = mRunningPacks->GetSlotOfElementByPtr(pack);
        // The script may already have moved its own pack by name. If both requests were made,
        // removal wins over suspension.
        if(slot < 0) continue;
        // The name is copied: moving the entry frees the old one.
        char* name = nullptr;
        ResetString(name, mRunningPacks->GetNameOfElementBySlot(slot));
        MoveEntry(mRunningPacks, mDeleteThisRequest ? mDroppedPacks : mSuspendedPacks, name, pack);
        free(name);
    }
    mSuspendThisRequest = false;
    mDeleteThisRequest = false;
}

void CutsceneManager::DropListAtEndOfTick()
{
    // Nothing is running a pack's script or events by now, so packs can be freed. A request to
    // clear all packs waits for this point too.
    mDroppedPacks->ClearList();
    if(mClearAllRequest)
    {
        mClearAllRequest = false;
        mRunningPacks->ClearList();
        mSuspendedPacks->ClearList();
    }
    delete mDropList;
    // Null lets the next drop hand over the whole queue again.
    mDropList = nullptr;
}
