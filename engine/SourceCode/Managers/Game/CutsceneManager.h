// The queue of scripted events and the parallel scripts.
//
// The main queue is filled by cutscene scripts and ticked by the levels that
// use cutscenes; events in it run side by side until a blocker with a running
// event (or a stopping dialogue) before it. Each parallel script owns its own
// event list and reruns its script whenever that list runs empty. Whatever is
// dropped while a walk is under way is deleted at the end of the tick.
#pragma once

#include <cstdint>

struct lua_State;
class AmberLinkedList;
class RootEvent;

// One parallel script: its path and its own owning event list.
struct ParallelScriptPack
{
    char* mScriptPath = nullptr;
    AmberLinkedList* mEventList;

    void Initialize();
    static void DeleteThis(void* pack);
};

class CutsceneManager
{
public:
    CutsceneManager();
    ~CutsceneManager();
    CutsceneManager(const CutsceneManager&) = delete;
    CutsceneManager& operator=(const CutsceneManager&) = delete;
    static CutsceneManager* Fetch();

    // Events.
    void RegisterEvent(RootEvent* event);
    RootEvent* CreateBlocker();
    void DropAllEvents();
    bool HasAnyEvents();
    AmberLinkedList* GetMainQueue() { return mMainQueue; }

    // Parallel scripts.
    void CreateParallelScript(const char* name, const char* path);
    void SuspendParallelScript(const char* name);
    void UnsuspendParallelScript(const char* name);
    void RemoveParallelScript(const char* name);
    void SuspendActiveScript() { mSuspendThisRequest = true; }
    void RemoveActiveScript() { mDeleteThisRequest = true; }
    void ClearParallelScripts() { mClearAllRequest = true; }
    AmberLinkedList* GetRunningPacks() { return mRunningPacks; }
    AmberLinkedList* GetSuspendedPacks() { return mSuspendedPacks; }
    AmberLinkedList* GetDroppedPacks() { return mDroppedPacks; }
    AmberLinkedList* GetDropList() { return mDropList; }

    // Per tick.
    void Update();
    void UpdateParallelEvents();
    void DropListAtEndOfTick();

    static void HookToLuaState(lua_State* L);

private:
    // Updates the events of a list in order, removing the finished ones, up to
    // the first blocker with a running event before it. Only the main queue
    // is held by dialogue and stops for a drop request.
    void WalkEventList(AmberLinkedList* list, bool isMainQueue);
    void UpdatePack(ParallelScriptPack* pack);
    void DropMainQueueNow();
    static bool IsDialogueStoppingEvents();
    // Moves the first entry holding the data from one owning list to another.
    static bool MoveEntry(AmberLinkedList* from, AmberLinkedList* to, const char* name, void* data);

    AmberLinkedList* mMainQueue;
    bool mIsUpdating = false;
    bool mDropRequested = false;
    AmberLinkedList* mDeferredQueue;
    AmberLinkedList* mDropList = nullptr;
    bool mClearAllRequest = false;
    bool mSuspendThisRequest = false;
    bool mDeleteThisRequest = false;
    ParallelScriptPack* rActivePack = nullptr;
    AmberLinkedList* mRunningPacks;
    AmberLinkedList* mSuspendedPacks;
    AmberLinkedList* mDroppedPacks;
};
