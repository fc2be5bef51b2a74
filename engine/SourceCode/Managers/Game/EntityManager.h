// Owner of every named world entity and the player: updates, post-updates
// and draws them each tick, deletes the ones that asked to go, keeps named
// special lists, and runs the turn system of the classic room modes.
#pragma once

#include "Classes/Root/IResettable.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

struct lua_State;
class Actor;
class PlayerPony;
class RootEntity;

class EntityManager : public IResettable
{
public:
    EntityManager();
    ~EntityManager() override;
    static EntityManager* Fetch();

    // Registry.
    void RegisterPointer(const char* name, RootEntity* object);
    void RegisterPointer(const char* name, RootEntity* object, DeletionFunctionPtr deleter);
    RootEntity* GetEntity(const char* name);
    RootEntity* GetEntityI(uint32_t id);
    RootEntity* GetEntityPartialS(const char* text);
    void RenamePointer(const char* name, RootEntity* object);
    void RemovePointer(const char* name);
    void RemovePointerUC(uint32_t id);
    void LiberatePointerP(RootEntity* object);
    AmberLinkedList* GetEntityList() { return mEntityList; }
    PlayerPony* GetPlayer() { return mPlayer; }
    uint32_t GetLastReggedID() const { return mLastRegisteredID; }
    bool IsClipped(float, float) { return false; }
    AmberLinkedList* GetListContaining(int type);
    AmberLinkedList* GetListContaining(int low, int high);
    void ClearAll();
    // Deleter of entries that ClearAll keeps: frees nothing.
    static void PreserveThis(void*) {}

    // Special lists.
    void BootSpecialLists();
    void ClearSpecialLists();
    void RegisterSpecialObject(const char* list, const char* name, void* object);
    void RegisterSpecialObject(const char* list, const char* name, void* object, DeletionFunctionPtr deleter);
    AmberLinkedList* GetSpecialList(const char* name);
    void AutoPurge(void* object);
    void DebugSpecialLists();

    // Per tick and drawing.
    void Update();
    void PurgeDestructingEntities();
    void PostUpdate();
    void UpdateTurns();
    void NewTurn();
    void Render();
    void AddToRenderingList(AmberLinkedList* list);
    void UpdatePaused() {}

    void SetCleanerScript(const char* path);
    void SetTurnControlScript(const char* path);
    int GetTurnCount() const { return mTurns.mCount; }
    RootEntity* GetActingEntity() { return mTurns.rActing; }
    Actor* GetLastPlayerEntity();
    void Reset(const char* packName) override;

    bool mPendingClear = false;

    // Script iteration over the entity list (EM_PushIterator and friends).
    bool mIsScriptIterating = false;

    static void HookToLuaState(lua_State* L);

private:
    PlayerPony* mPlayer;
    uint32_t mLastRegisteredID = 0;
    AmberLinkedList* mEntityList;
    AmberLinkedList* mSpecialLists;
    // The turns counted so far, the entity taking its turn, the last player
    // that took one and the script run at each new turn.
    struct Turns
    {
        int32_t mCount = 0;
        RootEntity* rActing = nullptr;
        Actor* rLastPlayer = nullptr;
        char* mControlScript = nullptr;
    };
    Turns mTurns;
    uint8_t mTitleRebuildToggle = 1;
    char* mCleanerScript = nullptr;
};
