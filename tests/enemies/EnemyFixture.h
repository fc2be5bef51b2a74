// An adventure level read from a small open map (every tile free on depths 0
// and 1), a real Lua state, and a player actor the level controls. Enemies
// are tile-map actors owned by the entity manager.
#pragma once

#include "Managers.h"
#include "LuaTestState.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// Reads and writes the actor's private enemy state.
class TilemapActorTestAccess
{
public:
    // Returning a reference lets a test assign as well as read, as in TA::Alert(enemy) = 45. The
    // write goes straight into the actor's field and runs none of its other logic, so a test that
    // forces a state must also set the timers or gauges that state relies on.
    static int& Alert(TilemapActor* a) { return a->mPerception.mAlertLevel; }
    static int& State(TilemapActor* a) { return a->mEnemy.mAIState; }
    static int& StateTimer(TilemapActor* a) { return a->mEnemy.mStateTimer; }
    static int& Countdown(TilemapActor* a) { return a->mEnemy.mPostBattleCountdown; }
    static int& Turns(TilemapActor* a) { return a->mEnemy.mReinforcementTurns; }
    static float& ViewAngle(TilemapActor* a) { return a->mPerception.mViewAngle; }
    static int& Facing(TilemapActor* a) { return a->mFacing; }
    static int NodesTotal(TilemapActor* a) { return a->mPatrol.mPatrolNodesTotal; }
    static const char* Node(TilemapActor* a, int i) { return a->mPatrol.mPatrolNodes[i]; }
    static bool Patrolling(TilemapActor* a) { return a->mPatrol.mPatrolMode != 0; }
    static int NodeIndex(TilemapActor* a) { return a->mPatrol.mPatrolNodeIndex; }
    static AmberLinkedList* Crumbs(TilemapActor* a) { return a->mPatrol.mBreadcrumbs; }
    static bool Ignoring(TilemapActor* a) { return a->mPerception.mIgnoringPlayer != 0; }
    static bool BagRefill(TilemapActor* a) { return a->mEnemy.mIsBagRefillMode != 0; }
    static bool Muggable(TilemapActor* a) { return a->mMugging.mIsMuggable != 0; }
    static bool MugLootable(TilemapActor* a) { return a->mMugging.mIsMugLootable != 0; }
    // An actor without a combat list counts as 0, so a plain actor or a bag refill can be asked
    // too.
    static int CombatEnemies(TilemapActor* a)
    {
        return a->mEnemy.mCombatEnemies ? a->mEnemy.mCombatEnemies->GetListSize() : 0;
    }
    static float LeashX(TilemapActor* a) { return a->mEnemy.mLeashX; }
    static float LeashY(TilemapActor* a) { return a->mEnemy.mLeashY; }
    static void SetNeverPauses(TilemapActor* a, bool f) { a->mEnemy.mNeverPauses = f; }
};
using TA = TilemapActorTestAccess;

namespace enemytest
{
// Builds a fresh level, map and player for each test and takes them down afterwards. Records and
// actors added by a test go through mLevel and mEntities; enemies move only when a test updates
// them.
class EnemyWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed gives code that draws on rand() the same numbers in each run.
        srand(7);
        // Positions and limits in the tests count on 16-pixel tiles: pixel 48 is the left edge of
        // column 3, and three tiles are 48 pixels.
        mManagers.Keep(TileLayer::cxSizePerTile, 16.0f);
        mEntities = mManagers.Make(&Global::mEntityManager);
        mMaps = mManagers.Make(&Global::mMapManager);
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        ParseMap(24, 24);
        // Let the level's fade-in finish so that enemies act.
        for(int i = 0; i < 30 && mLevel->IsFadingIn(); i++) mLevel->Update();
        // The loop above stops after 30 updates at the latest, so a level that stays in transition
        // fails here instead of hanging the run.
        ASSERT_FALSE(mLevel->IsLevelTransitioning());
        // The destroyed and mugged records are static and outlive a level. A name killed in an
        // earlier test would otherwise keep its record from spawning in this one.
        AdventureLevel::ClearDestroyedEnemies();
        AdventureLevel::WipeDestroyedEnemies();
        mManagers.Keep(AdventureLevel::xIsPlayerInInvisZone, 0);
        // Starts far above any distance on the 384-pixel map (24 tiles of 16), so a real distance
        // such as 15 is plainly a new value.
        mManagers.Keep(AdventureLevel::xClosestEnemy, 10000.0f);
        mPlayer = Actor("Player", 200.0f, 200.0f);
        // The level knows its player by ID only. Enemies depend on this link: with an ID of 0 they
        // see and touch nobody.
        mLevel->SetControlEntityID(mPlayer->GetID());
        ASSERT_EQ(mLevel->LocatePlayerActor(), mPlayer);
    }
    void TearDown() override
    {
        // The level is let go while the map manager still exists; Release comes after it.
        mMaps->ReceiveLevel(nullptr);
        mManagers.Release();
        mLumps.Close();
        AdventureLevel::ClearDestroyedEnemies();
        AdventureLevel::WipeDestroyedEnemies();
    }
    void ParseMap(int w, int h)
    {
        // Each body needs w * h entries, one per tile. The floor is tile 0 throughout, and -1 in a
        // collision layer leaves the tile free.
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Walls", 16}})},
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, w, h, std::vector<int>(w * h, 0)))}};
        // The floor already holds layer number 0, so depth 0 goes into layer 1 and depth 1 into
        // layer 2. CollisionDepth ties each layer to its depth.
        for(int d = 0; d < 2; d++)
            lumps.push_back({maplumps::LayerName(d + 1), maplumps::Layer(maplumps::TileBody(
                                                             "Collide" + std::to_string(d),
                                                             {{"Collision", ""}, {"CollisionDepth", std::to_string(d)}},
                                                             w, h, std::vector<int>(w * h, -1)))});
        const std::string path = mDir.File("Map.alf");
        ASSERT_TRUE(maplumps::Write(path, lumps));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        mLevel->ParseFile(&mLumps);
    }
    // An actor owned by the entity manager.
    TilemapActor* Actor(const char* name, float x, float y)
    {
        auto* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        // DeleteThis is registered as the way to delete the actor, so tests must not delete it
        // themselves.
        mEntities->RegisterPointer(name, actor, &RootObject::DeleteThis);
        return actor;
    }
    // The name serves both as entity name and as unique enemy name. The leash starts at the
    // enemy's own position, and the one "Goblin" gives it somebody to fight with.
    TilemapActor* Enemy(const char* name, float x, float y)
    {
        TilemapActor* actor = Actor(name, x, y);
        actor->ActivateEnemyMode(name);
        actor->AddCombatEnemy("Goblin");
        actor->SetLeashingPoint(x, y);
        return actor;
    }
    // Every tile-map actor of the entity manager that is the named enemy.
    int CountEnemies(const char* unique)
    {
        int n = 0;
        AmberLinkedList* list = mEntities->GetEntityList();
        for(int i = 0; i < list->GetListSize(); i++)
        {
            auto* e = static_cast<RootEntity*>(list->GetElementBySlot(i));
            // The type test must come before the cast, since the list holds other entities too.
            // Actors already flagged for self-destruction are not counted, and the name "any"
            // matches every enemy.
            if(e->IsOfType(1003) && !e->GetSelfDestruct() && static_cast<TilemapActor*>(e)->IsEnemy(unique)) n++;
        }
        return n;
    }
    // Returns the first match in list order, or nullptr. Unlike CountEnemies it also finds actors
    // flagged for self-destruction, which lets tests check that flag before a purge.
    TilemapActor* FindEnemy(const char* unique)
    {
        AmberLinkedList* list = mEntities->GetEntityList();
        for(int i = 0; i < list->GetListSize(); i++)
        {
            auto* e = static_cast<RootEntity*>(list->GetElementBySlot(i));
            if(e->IsOfType(1003) && static_cast<TilemapActor*>(e)->IsEnemy(unique))
                return static_cast<TilemapActor*>(e);
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the Lua state declared first is the last to go.
    quilltest::LuaTestState mLua;
    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    quilltest::Managers mManagers;
    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
    AdventureLevel* mLevel = nullptr;
    TilemapActor* mPlayer = nullptr;
};
}
