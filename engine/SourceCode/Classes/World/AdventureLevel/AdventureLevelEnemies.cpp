// Field enemies of the adventure level: spawning from the spawn records, the
// program-wide lists of destroyed and mugged enemies, invisibility zones, and
// the developer commands that act on them.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The name lists hold names only; every entry points at this marker.
char sNameMarker = 1;

// The level with this name ignores the recorded names: enemies already destroyed or mugged count
// as fresh there.
bool IsRandomLevelName(const char* name) { return name && !strcasecmp(name, "RandomLevel"); }

// The first tile-map actor of the entity manager that is the named enemy.
TilemapActor* FindEnemyActor(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(!list || !name) return nullptr;
    for(int i = 0; i < list->GetListSize(); i++)
    {
        RootEntity* entity = static_cast<RootEntity*>(list->GetElementBySlot(i));
        if(!entity || !entity->IsOfType(kTypeTilemapActor)) continue;
        TilemapActor* actor = static_cast<TilemapActor*>(entity);
        if(actor->IsEnemy(name)) return actor;
    }
    return nullptr;
}

// A list that was never created counts as empty, so callers need not make one just to ask.
bool ListHasName(AmberLinkedList* list, const char* name)
{
    return list && name && list->GetSlotOfElementByName(name) >= 0;
}
}

AmberLinkedList* AdventureLevel::GetMuggedEnemiesList()
{
    // Created on first use and not owning, because its entries all point at the one static marker,
    // which must not be freed.
    if(!xMuggedEnemiesList) xMuggedEnemiesList = new AmberLinkedList(false);
    return xMuggedEnemiesList;
}

// ---- Name lists ------------------------------------------------------------------------------
bool AdventureLevel::IsEnemyDead(const char* name)
{
    // A listed name is dead, except on the random level, where it is reported alive without
    // looking for an actor.
    if(ListHasName(xDestroyedEnemiesList, name))
    {
        AdventureLevel* level = Fetch();
        if(!level) return true;
        return !IsRandomLevelName(level->mName);
    }
    // An unlisted name is dead when no actor carries it, so an enemy that has not been spawned yet
    // also counts as dead.
    return FindEnemyActor(name) == nullptr;
}

bool AdventureLevel::IsEnemyMugged(const char* name)
{
    // Unlike IsEnemyDead, this relies on the list alone and never looks for an actor.
    if(!ListHasName(xMuggedEnemiesList, name)) return false;
    AdventureLevel* level = Fetch();
    return !level || !IsRandomLevelName(level->mName);
}

// Each name is listed once, however often it is recorded: a save written
// after a load counts every name once.
void AdventureLevel::KillEnemy(const char* name)
{
    if(!name || ListHasName(xDestroyedEnemiesList, name)) return;
    GetDestroyedEnemiesList()->AddElementAsTail(name, &sNameMarker);
}

void AdventureLevel::MarkEnemyMugged(const char* name)
{
    if(!name || ListHasName(xMuggedEnemiesList, name)) return;
    GetMuggedEnemiesList()->AddElementAsTail(name, &sNameMarker);
}

// KillEnemy only records the name; this also removes the actor, if there is one. The actor is
// flagged rather than deleted on the spot.
void AdventureLevel::KillSpawnedEnemy(const char* name)
{
    if(!name) return;
    KillEnemy(name);
    TilemapActor* actor = FindEnemyActor(name);
    if(actor) actor->SetSelfDestruct(true);
}

void AdventureLevel::WipeDestroyedEnemies()
{
    // Only the entries go; the lists stay allocated for the next name.
    if(xDestroyedEnemiesList) xDestroyedEnemiesList->ClearList();
    if(xMuggedEnemiesList) xMuggedEnemiesList->ClearList();
}

// ---- Spawning --------------------------------------------------------------------------------
void AdventureLevel::SpawnEnemies()
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    const bool isRandom = IsRandomLevelName(mName);
    const float tile = TileLayer::cxSizePerTile;

    for(int slot = 0; slot < mEnemySpawnList->GetListSize(); slot++)
    {
        SpawnPackage* record = static_cast<SpawnPackage*>(mEnemySpawnList->GetElementBySlot(slot));
        if(!record) continue;
        const char* unique = record->mUniqueSpawnName;
        if(!isRandom && ListHasName(xDestroyedEnemiesList, unique)) continue;
        // At this point the name is not listed, so a false IsEnemyDead means that its actor
        // already stands on the level. Skipping it keeps repeated calls from making doubles. The
        // random level skips both tests and gets a new actor for every record on each call.
        if(!isRandom && !IsEnemyDead(unique)) continue;

        TilemapActor* actor = new TilemapActor();
        actor->SetName(record->mRawName);
        actor->ActivateEnemyMode(unique);
        actor->SetLeashingPoint(record->mDimensions.mXCenter, record->mDimensions.mYCenter);
        // The position is given in tiles, one row above the record's top edge. With a tile size of
        // 16, mLft = 160 and mTop = 96 give (10, 5), while the leash point above stays in pixels.
        actor->SetPosition(record->mDimensions.mLft / tile, record->mDimensions.mTop / tile - 1.0f);
        actor->SetCollisionDepth(record->mDepth);
        actor->SetDontRefaceFlag(record->mDontReface != 0);
        // Only the combat branch below turns this on, so a bag refill stays unmuggable.
        actor->SetMuggable(false);

        if(strcasecmp(record->mAppearancePath, "DoctorBag") != 0)
        {
            actor->AddCombatEnemy(record->mPartyEnemy);
            actor->SetToughness(record->mToughness);
            actor->SetFast(record->mIsFast != 0);
            actor->SetRelentless(record->mIsRelentless != 0);
            actor->SetNeverPauses(record->mNeverPauses != 0);
            // An empty target or path means that the record has none.
            if(record->mFollowTarget[0]) actor->SetFollowTarget(record->mFollowTarget);
            if(record->mPatrolPath[0]) actor->ActivatePatrolMode(record->mPatrolPath);
            actor->SetMuggable(true);
            actor->SetMugLootable(true);
            actor->BuildGraphicsFromName(record->mAppearancePath, false, false);
            if(!strcasecmp(record->mAppearancePath, "BeeGirl"))
            {
                actor->SetAutoAnimateFlag(true);
                actor->SetOscillateFlag(true);
            }
            // An enemy mugged before stays muggable but no longer gives loot.
            if(IsEnemyMugged(unique)) actor->SetMugLootable(false);
            actor->SetDefeatScene(record->mDefeatScene);

            // Each name that ends at a bar is an ignore name; a last piece
            // without its bar is dropped.
            char piece[sizeof(record->mIgnoreList)];
            size_t length = 0;
            // The loop stops at the array's size as well as at a terminator, so a completely
            // filled list is not read past its end.
            for(size_t i = 0; i < sizeof(record->mIgnoreList) && record->mIgnoreList[i]; i++)
            {
                const char c = record->mIgnoreList[i];
                if(c == '|')
                {
                    // "Bee|Fox|Owl" adds Bee and Fox. Two bars in a row add an empty name.
                    piece[length] = '\0';
                    actor->AddIgnoreString(piece);
                    length = 0;
                }
                else if(length + 1 < sizeof(piece))
                {
                    piece[length++] = c;
                }
            }
        }
        else
        {
            actor->ActivateBagRefillMode();
            actor->BuildGraphicsFromName("BagRefill", false, false);
            actor->SetAutoAnimateFlag(true);
        }
        // The actor is registered under its raw name, while enemy mode uses the unique one, so the
        // two cannot be swapped in lookups. DeleteThis is passed along as the way to destroy it.
        entities->RegisterPointer(record->mRawName, actor, &RootObject::DeleteThis);
    }
}

// ---- Invisibility zones ---------------------------------------------------------------------
void AdventureLevel::CheckActorAgainstInvisZones(TilemapActor* actor)
{
    // Only ever sets the shared flag and never clears it, so it has to be 0 before the call for a
    // fresh answer.
    if(!actor) return;
    TwoDimensionReal box;
    // The actor's position is the top left corner of an 8 by 8 box: (100, 50) reaches to (108,
    // 58).
    box.Set(actor->GetWorldX(), actor->GetWorldY(), actor->GetWorldX() + 8.0f, actor->GetWorldY() + 8.0f);
    for(int i = 0; i < mInvisZoneList->GetListSize(); i++)
    {
        InvisZonePack* zone = static_cast<InvisZonePack*>(mInvisZoneList->GetElementBySlot(i));
        if(!zone || !zone->mIsActive) continue;
        const TwoDimensionReal& area = zone->mDimensions;
        const bool inside =
            box.mLft >= area.mLft && box.mRgt <= area.mRgt && box.mTop >= area.mTop && box.mBot <= area.mBot;
        if(inside || IsCollision2DReal(box, area)) xIsPlayerInInvisZone = 1;
        // A flag that was already set also ends the loop, at the first active zone.
        if(xIsPlayerInInvisZone) return;
    }
}

// ---- Developer commands ---------------------------------------------------------------------
void AdventureLevel::Debug_WipeFieldEnemies()
{
    for(int slot = 0; slot < mEnemySpawnList->GetListSize(); slot++)
    {
        SpawnPackage* record = static_cast<SpawnPackage*>(mEnemySpawnList->GetElementBySlot(slot));
        if(!record) continue;
        // An enemy without an actor already counts as dead, so only those standing on the level
        // are recorded. One that has not spawned can still appear later.
        if(!IsEnemyDead(record->mUniqueSpawnName)) KillEnemy(record->mUniqueSpawnName);
        TilemapActor* actor = FindEnemyActor(record->mUniqueSpawnName);
        if(actor) actor->SetSelfDestruct(true);
    }
}

void AdventureLevel::Debug_RespawnFieldEnemies()
{
    // The lists must be emptied first, or SpawnEnemies would pass over the very names it should
    // bring back. Outside the random level, enemies still standing are not doubled.
    WipeDestroyedEnemies();
    SpawnEnemies();
}

void AdventureLevel::Debug_TransitionTo(const char* map) { SetTransitionDestination(map, "PlayerStart"); }

void AdventureLevel::Debug_FireCutscene(const char* name)
{
    if(!name) return;
    const char* folder = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
    // For the name "Intro" this gives the folder followed by "/Intro/Debug_Startup.lua".
    char* path = InitializeString("%s/%s/Debug_Startup.lua", folder ? folder : "", name);
    LuaManager* lua = LuaManager::Fetch();
    if(lua && path) lua->ExecuteLuaFile(path);
    // The string belongs to this function and is freed even when no Lua manager exists; free
    // accepts null.
    free(path);
}
