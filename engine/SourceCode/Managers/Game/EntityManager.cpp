/*
 * Keeps the world's entities in one named list and walks it for updates, post-updates, turns and
 * drawing. The deleter stored with each entry decides what removal does to the object, and
 * ClearAll also reads it to tell which entries stay. Update removes entities flagged for
 * self-destruction only after all of them were updated. Turns run apart from that: UpdateTurns
 * lets actors act in list order until one is not finished, and NewTurn closes the round once
 * nobody is left waiting. The turn state holds bare pointers into the list, so code that removes
 * entities must clear them.
 */
#include "Managers/Game/EntityManager.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Root/RootEntity.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Camera/AmberCamera2D.h"
#include "Managers/Game/CameraManager.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/LoadInterrupt.h"
#include "Player/PlayerPony.h"
#include "ZBoot/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

EntityManager::EntityManager()
    : mPlayer(new PlayerPony()), mEntityList(new AmberLinkedList(true)), mSpecialLists(new AmberLinkedList(true))
{
    // The player is listed like other entities but owned by the manager. PreserveThis keeps the
    // list from freeing it and marks the entry as one that ClearAll must leave.
    mEntityList->AddElementAsTail("Player", mPlayer, &EntityManager::PreserveThis);
}

EntityManager::~EntityManager()
{
    // The list goes first while the player still exists. Its player entry frees nothing, so the
    // delete that follows is the only one.
    delete mEntityList;
    delete mPlayer;
    delete mSpecialLists;
    free(mTurns.mControlScript);
    free(mCleanerScript);
}

EntityManager* EntityManager::Fetch() { return Global::Shared()->mEntityManager; }

// ---- Registry ------------------------------------------------------------------------------
void EntityManager::RegisterPointer(const char* name, RootEntity* object)
{
    // Without a deleter the caller keeps ownership. ClearAll still takes such an entry off the
    // list, unlike one with PreserveThis.
    RegisterPointer(name, object, &DontDeleteThis);
}

void EntityManager::RegisterPointer(const char* name, RootEntity* object, DeletionFunctionPtr deleter)
{
    if(!name || !object) return;
    mEntityList->AddElementAsTail(name, object, deleter);
    // A rejected registration leaves the last ID unchanged.
    mLastRegisteredID = object->GetID();
}

RootEntity* EntityManager::GetEntity(const char* name)
{
    if(!name) return nullptr;
    // The two reserved names match in any case and are tested before the list, so an entity
    // registered under either cannot be found here. The cast gives null when the active object is
    // not an entity.
    if(!strcasecmp(name, "This"))
    {
        DataLibrary* library = DataLibrary::Fetch();
        RootObject* active = library ? library->GetActiveRootObject() : nullptr;
        return dynamic_cast<RootEntity*>(active);
    }
    // The player's actor on the adventure level, when one is active.
    if(!strcasecmp(name, "PlayerEntity"))
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        return level ? level->LocatePlayerActor() : nullptr;
    }
    return static_cast<RootEntity*>(mEntityList->GetElementByName(name));
}

RootEntity* EntityManager::GetEntityI(uint32_t id)
{
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        if(static_cast<RootEntity*>(e)->GetID() == id)
        {
            // Leaving a walk early requires popping the iterator that PushIterator added. A walk
            // that runs to its end does not pop, here or in the other loops.
            mEntityList->PopIterator();
            return static_cast<RootEntity*>(e);
        }
    }
    return nullptr;
}

RootEntity* EntityManager::GetEntityPartialS(const char* text)
{
    if(!text) return nullptr;
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        // This match is case-sensitive and takes the first hit in list order. An empty text
        // matches the first entry.
        if(strstr(mEntityList->GetIteratorName(), text))
        {
            mEntityList->PopIterator();
            return static_cast<RootEntity*>(e);
        }
    }
    return nullptr;
}

void EntityManager::RenamePointer(const char* name, RootEntity* object)
{
    if(!name || !mEntityList->SetRandomPointerToThis(object)) return;
    // Only the name of the list entry is changed here, not the name the entity itself carries.
    mEntityList->RenameRandomPointerEntry(name);
}

void EntityManager::RemovePointer(const char* name) { mEntityList->RemoveElementS(name); }

void EntityManager::RemovePointerUC(uint32_t id)
{
    // Zero counts as no ID and removes nothing.
    if(id == 0) return;
    RootEntity* entity = GetEntityI(id);
    if(entity) mEntityList->RemoveElementP(entity);
}

void EntityManager::LiberatePointerP(RootEntity* object)
{
    // Liberating takes the entry off without deleting the object, which then is the caller's to
    // look after.
    if(mEntityList->SetRandomPointerToThis(object)) mEntityList->LiberateRandomPointerEntry();
}

AmberLinkedList* EntityManager::GetListContaining(int type) { return GetListContaining(type, type); }

AmberLinkedList* EntityManager::GetListContaining(int low, int high)
{
    // A new list is made for each call, even when nothing matches, and the caller has to delete
    // it. Both ends of the range are included, which is why the single-type form passes its type
    // twice.
    auto* list = new AmberLinkedList(false);
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        int type = static_cast<RootEntity*>(e)->GetType();
        if(type >= low && type <= high) list->AddElementAsTail("X", e);
    }
    return list;
}

void EntityManager::ClearAll()
{
    // This walk uses the random pointer rather than a pushed iterator, because it removes the
    // entry it stands on.
    for(void* e = mEntityList->SetToHeadAndReturn(); e; e = mEntityList->IncrementAndGetRandomPointerEntry())
    {
        AmberLinkedListEntry* entry = mEntityList->GetRandomPointerWholeEntry();
        if(entry->rDeletionFunc != &EntityManager::PreserveThis) mEntityList->RemoveRandomPointerEntry();
    }
    // Both may point at entities that were just removed.
    mTurns.rActing = nullptr;
    mTurns.rLastPlayer = nullptr;
}

// ---- Special lists ---------------------------------------------------------------------------------
void EntityManager::BootSpecialLists()
{
    mSpecialLists->AddElementAsTail("Particle List", new AmberLinkedList(true), &AmberLinkedList::DeleteThis);
}

void EntityManager::ClearSpecialLists()
{
    // The sub-lists are owned by this list and go with it, so a pointer from GetSpecialList must
    // not be kept across this call.
    mSpecialLists->ClearList();
    BootSpecialLists();
}

void EntityManager::RegisterSpecialObject(const char* list, const char* name, void* object)
{
    RegisterSpecialObject(list, name, object, &DontDeleteThis);
}

void EntityManager::RegisterSpecialObject(const char* list, const char* name, void* object, DeletionFunctionPtr deleter)
{
    if(!list || !name || !object) return;
    AmberLinkedList* target = GetSpecialList(list);
    // Sub-lists are not made on demand. With an unknown name the object is not taken over, even if
    // a deleter was given, and stays with the caller.
    if(!target)
    {
        fprintf(stderr, "EM::RegisterSpecialObject:  Error, no sub-list %s\n", list);
        return;
    }
    target->AddElementAsTail(name, object, deleter);
}

AmberLinkedList* EntityManager::GetSpecialList(const char* name)
{
    return static_cast<AmberLinkedList*>(mSpecialLists->GetElementByName(name));
}

void EntityManager::AutoPurge(void* object)
{
    // Takes the object out of every special list, repeated entries included, without deleting it.
    // This suits an object that is being destroyed elsewhere and must leave no pointer behind.
    for(void* l = mSpecialLists->PushIterator(); l; l = mSpecialLists->AutoIterate())
    {
        auto* list = static_cast<AmberLinkedList*>(l);
        while(list->SetRandomPointerToThis(object)) list->LiberateRandomPointerEntry();
    }
}

void EntityManager::DebugSpecialLists()
{
    for(void* l = mSpecialLists->PushIterator(); l; l = mSpecialLists->AutoIterate())
        fprintf(stderr, "Special list %s has %d contents\n", mSpecialLists->GetIteratorName(),
                static_cast<AmberLinkedList*>(l)->GetListSize());
}

// ---- Per tick ---------------------------------------------------------------------------------------
void EntityManager::Update()
{
    DebugManager::PushPrint("Debug_EntityManager", "[Entity Manager] Update Begin\n");
    DebugManager::Print("Size of list in Entity Manager %i\n", mEntityList->GetListSize());
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate()) static_cast<RootEntity*>(e)->Update();
    // Purging waits until the walk is over, so an entity flagged during the updates remains valid
    // for those updated after it.
    PurgeDestructingEntities();
    DebugManager::PopPrint("[Entity Manager] Update Complete\n");
}

void EntityManager::PurgeDestructingEntities()
{
    bool removedAny = false;
    for(void* e = mEntityList->SetToHeadAndReturn(); e; e = mEntityList->IncrementAndGetRandomPointerEntry())
    {
        auto* entity = static_cast<RootEntity*>(e);
        if(!entity->GetSelfDestruct()) continue;
        // The entity gets to respond while it is still alive and listed. The turn pointers are
        // cleared before the removal, which may free it.
        entity->RespondToSelfDestruct();
        if(mTurns.rActing == entity) mTurns.rActing = nullptr;
        if(static_cast<RootEntity*>(mTurns.rLastPlayer) == entity) mTurns.rLastPlayer = nullptr;
        mEntityList->RemoveRandomPointerEntry();
        removedAny = true;
    }
    if(!removedAny) return;
    // The loop clears only pointers to entities it removed itself. This catches an actor that left
    // the list in some other way, by looking its address up without touching the object.
    if(mTurns.rActing && !mEntityList->IsElementOnList(mTurns.rActing)) mTurns.rActing = nullptr;
    if(mTurns.rLastPlayer && !mEntityList->IsElementOnList(mTurns.rLastPlayer)) mTurns.rLastPlayer = nullptr;
}

void EntityManager::PostUpdate()
{
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
        static_cast<RootEntity*>(e)->PostUpdate();
}

Actor* EntityManager::GetLastPlayerEntity()
{
    // The remembered player wins. Otherwise the first player-controlled actor in the list is found
    // and remembered, and the result is null if there is none.
    if(mTurns.rLastPlayer) return mTurns.rLastPlayer;
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        auto* entity = static_cast<RootEntity*>(e);
        if(!entity->IsOfType(kTypeActor)) continue;
        auto* actor = dynamic_cast<Actor*>(entity);
        if(actor && actor->IsPlayerControlled())
        {
            mTurns.rLastPlayer = actor;
            mEntityList->PopIterator();
            break;
        }
    }
    return mTurns.rLastPlayer;
}

namespace
{
bool RoomLevelHoldsTurns()
{
    BrackenholdLevel* room = BrackenholdLevel::Fetch();
    return room && (room->IsWaitingOnKeypress() || room->IsBlockingTurnChange());
}
}

void EntityManager::UpdateTurns()
{
    // Without a control script there are no turns at all.
    if(mEntityList->GetListSize() < 1 || !mTurns.mControlScript) return;
    if(RoomLevelHoldsTurns()) return;
    VisualLevel* visual = VisualLevel::Fetch();
    if(visual && visual->IsMoving()) return;

    // Each call starts again from the head of the list. With actors A, player B and C, the first
    // call finishes A and stops at B, which stays the acting entity. When the key arrives, A is
    // passed over, B finishes, and C gets its turn in the same call.
    mTurns.rActing = nullptr;
    bool stopped = false;
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        auto* entity = static_cast<RootEntity*>(e);
        if(entity->GetType() != kTypeActor || entity->GetSelfDestruct()) continue;
        mTurns.rActing = entity;
        // An actor that finished its turn on an earlier tick does nothing
        // now: the instruction waiting for a later actor (the player's key)
        // stays for that actor.
        const bool finishedBefore = entity->HasHandledTurn();
        entity->HandleTurnUpdate();
        if(!entity->HasHandledTurn())
        {
            stopped = true;
            mEntityList->PopIterator();
            break;
        }
        // The instruction was used up by the actor that finished just now, so the next one must
        // not act on it again.
        if(!finishedBefore) Actor::xInstruction = -1;
        mTurns.rActing = nullptr;
        // Checked again after each actor, since its turn may have made the room wait. Stopping
        // here also keeps the round from being closed, and a later call goes on with the remaining
        // actors.
        if(RoomLevelHoldsTurns())
        {
            stopped = true;
            mEntityList->PopIterator();
            break;
        }
    }
    if(!stopped) NewTurn();

    // The acting entity is null unless the walk stopped at an unfinished actor. The last player
    // therefore changes only when a player is being waited for, and is otherwise kept.
    auto* actor = dynamic_cast<Actor*>(mTurns.rActing);
    if(actor && actor->IsPlayerControlled()) mTurns.rLastPlayer = actor;
}

void EntityManager::NewTurn()
{
    // The count goes up first, so the entities, the room and the control script, which follow in
    // that order, already see the number of the new turn.
    mTurns.mCount++;
    DebugManager::PushPrint(false, "==Ending Turn==\n");
    BrackenholdLevel::xNextLineHasBreak = 1;
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
        static_cast<RootEntity*>(e)->HandleEndOfTurn();
    if(BrackenholdLevel* room = BrackenholdLevel::Fetch()) room->HandleNewTurn();
    if(mTurns.mControlScript && LuaManager::Fetch()) LuaManager::Fetch()->ExecuteLuaFile(mTurns.mControlScript);
    DebugManager::PopPrint("==Turn ended successfully==\n");
}

void EntityManager::Render()
{
    DebugManager::PushPrint(true, "[Entity Manager] Render Begin\n");
    // The push and the pop at the end enclose the camera's translation, so it does not carry over
    // into whatever is drawn next.
    DisplayManager::StdModelPush();
    if(AmberCamera2D* camera = CameraManager::FetchActiveCamera2D()) camera->Translate2D();
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
    {
        auto* entity = static_cast<RootEntity*>(e);
        DebugManager::Print("Rendering %p %i %s - ", e, entity->GetType(), entity->GetName());
        entity->Render();
        DebugManager::Print("Done\n");
    }
    DebugManager::PopPrint("[Entity Manager] Render Complete\n");
    DisplayManager::StdModelPop();
}

void EntityManager::AddToRenderingList(AmberLinkedList* list)
{
    if(!list) return;
    for(void* e = mEntityList->PushIterator(); e; e = mEntityList->AutoIterate())
        static_cast<RootEntity*>(e)->AddToRenderList(list);
}

void EntityManager::SetCleanerScript(const char* path) { ResetString(mCleanerScript, path); }
void EntityManager::SetTurnControlScript(const char* path) { ResetString(mTurns.mControlScript, path); }

void EntityManager::Reset(const char* packName)
{
    // Other pack names, and null, only leave a mark in mPendingClear; nothing is cleared here.
    if(!packName || strcasecmp(packName, "Full Game Reset") != 0)
    {
        mPendingClear = true;
        return;
    }
    // Full resets alternate. The toggle starts at 1, so the first one clears in place and sets it
    // to 0; the next one boots again and sets it back to 1.
    if(mTitleRebuildToggle)
    {
        // The cleaner script runs while the entities still exist. The player is reset separately
        // because ClearAll keeps it.
        if(mCleanerScript && LuaManager::Fetch()) LuaManager::Fetch()->ExecuteLuaFile(mCleanerScript);
        mPlayer->Reset(packName);
        ClearAll();
        // Freed before the assignment below, which overwrites the pointer. Afterwards the count is
        // 0 and UpdateTurns does nothing until a control script is set again.
        free(mTurns.mControlScript);
        mTurns = {};
        mTitleRebuildToggle = 0;
        return;
    }
    mTitleRebuildToggle = 1;
    if(LoadInterrupt::Fetch()) LoadInterrupt::Fetch()->Reset(274);
    ProgramFlexibleBoot();
}
