// Field-enemy configuration and per-tick behaviour of the tile-map actor:
// perception through the sight cone, the alert gauge, battle start,
// reinforcements, the bag refill, dying and the mug gauge. The movement
// states and squads live in TilemapActorEnemyStates.cpp.
#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Storage/AliasStorage.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

void TilemapActor::ActivateEnemyMode(const char* uniqueName)
{
    if(!uniqueName || mIsEnemyMode) return;
    ResetString(mUniqueEnemyName, uniqueName);
    mIsEnemyMode = 1;
    mIsWanderMode = 0;
    mAIState = TA_AI_ROAM;
    mNeedsWanderTarget = 1;
    if(!mCombatEnemies) mCombatEnemies = new AmberLinkedList(false);
    SetShadow(xEnemyShadowPath);
}

void TilemapActor::ActivateBagRefillMode()
{
    mIsBagRefillMode = 1;
    mIsMuggable = 0;
}

void TilemapActor::ActivateWanderMode()
{
    mIsEnemyMode = 1;
    mIsWanderMode = 1;
    mIgnoringPlayer = 1;
    mAIState = TA_AI_LOOKAROUND;
    mStateTimer = 0;
    mStateDuration = rand() % 150 + 30;
    mLeashX = mTrueX;
    mLeashY = mTrueY;
}

void TilemapActor::ActivatePatrolMode(const char* path)
{
    mPatrolMode = 0;
    for(int i = 0; i < mPatrolNodesTotal && mPatrolNodes; i++) free(mPatrolNodes[i]);
    free(mPatrolNodes);
    mPatrolNodes = nullptr;
    mPatrolNodesTotal = 0;
    if(!path || !strcasecmp(path, "Null")) return;

    int bars = 0;
    for(const char* c = path; *c; c++)
        if(*c == '|') bars++;
    if(bars < 1) return;
    mPatrolNodes = static_cast<char**>(calloc(static_cast<size_t>(bars), sizeof(char*)));
    if(!mPatrolNodes) return;
    // Each node name is the text before a bar; text after the last bar is dropped.
    const char* start = path;
    int slot = 0;
    for(const char* c = path; *c && slot < bars; c++)
    {
        if(*c != '|') continue;
        size_t length = static_cast<size_t>(c - start);
        char* name = static_cast<char*>(malloc(length + 1));
        if(name)
        {
            memcpy(name, start, length);
            name[length] = '\0';
        }
        mPatrolNodes[slot++] = name;
        start = c + 1;
    }
    mPatrolNodesTotal = bars;
    mPatrolNodeIndex = 0;
    mPatrolMode = 1;
}

void TilemapActor::ActivateTeamChase() { mAIState = TA_AI_CHASE; }

void TilemapActor::AddCombatEnemy(const char* alias)
{
    if(!alias) return;
    if(!mCombatEnemies) mCombatEnemies = new AmberLinkedList(false);
    mCombatEnemies->AddElementAsTail(alias, this);
    if(strcasecmp(alias, "NOBATTLE") == 0)
    {
        mNoBattle = 1;
        mSceneInsteadOfBattle = 1;
    }
}

void TilemapActor::SetDefeatScene(const char* alias) { ResetString(mDefeatScene, alias); }
void TilemapActor::SetVictoryScene(const char* alias) { ResetString(mVictoryScene, alias); }
void TilemapActor::SetRetreatScene(const char* alias) { ResetString(mRetreatScene, alias); }
void TilemapActor::SetLeashingPoint(float x, float y)
{
    mLeashX = x;
    mLeashY = y;
}
void TilemapActor::SetToughness(int toughness) { mToughness = toughness; }
void TilemapActor::SetFast(bool flag) { mIsFast = flag; }
void TilemapActor::SetRelentless(bool flag) { mIsRelentless = flag; }
void TilemapActor::SetNeverPauses(bool flag) { mNeverPauses = flag; }
void TilemapActor::SetMuggable(bool flag) { mIsMuggable = flag; }
void TilemapActor::SetMugLootable(bool flag) { mIsMugLootable = flag; }
void TilemapActor::SetWorldStopIgnoreFlag(bool flag) { mIgnoresWorldStop = flag; }
void TilemapActor::AddIgnoreString(const char* name)
{
    if(name) mIgnoreNames->AddElementAsTail(name, this);
}

bool TilemapActor::IsEnemy(const char* name)
{
    if(!name) return false;
    if(strcasecmp(name, "Any") == 0) return mIsEnemyMode != 0;
    return mIsEnemyMode && mUniqueEnemyName && strcasecmp(mUniqueEnemyName, name) == 0;
}

// ---- Queries ---------------------------------------------------------------------------------
void TilemapActor::GetPlayerPosition(float& x, float& y, float& depth)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    TilemapActor* player = level ? level->LocatePlayerActor() : nullptr;
    if(!player) return;
    x = player->mTrueX;
    y = player->mTrueY;
    depth = static_cast<float>(player->mCollisionDepth);
}

float TilemapActor::GetRangeToPlayer()
{
    float px = -10000.0f, py = -10000.0f, depth = 0.0f;
    GetPlayerPosition(px, py, depth);
    return GetPlanarDistance(mTrueX, mTrueY, px, py);
}

namespace
{
float WrapDegrees(float angle)
{
    while(angle < 0.0f) angle += 360.0f;
    while(angle >= 360.0f) angle -= 360.0f;
    return angle;
}

// Whether the level has a player actor; without one the enemy treats the
// player as out of reach (on no depth of its own).
bool HasPlayer()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    return level && level->LocatePlayerActor();
}
}

bool TilemapActor::IsPlayerInSightCone()
{
    if(!HasPlayer()) return false;
    float px = -10000.0f, py = -10000.0f, depth = 0.0f;
    GetPlayerPosition(px, py, depth);
    if(static_cast<int>(depth) != mCollisionDepth) return false;
    if(AdventureDebug::xCamouflageMode) return false;
    if(GetPlanarDistance(mTrueX, mTrueY, px, py) > mViewDistance) return false;

    const float a = WrapDegrees(atan2f((py - mTrueY) + 4.0f, (px - mTrueX) + 4.0f) * 57.29578f);
    const float v = WrapDegrees(mViewAngle);
    const float h = mViewCone / 2.0f;
    const bool inside = (a >= v - h && a <= v + h) || (a >= v - h - 360.0f && a <= v + h - 360.0f) ||
                        (a >= v - h + 360.0f && a <= v + h + 360.0f);
    if(!inside) return false;
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level && level->IsLineClipped(mTrueX + 4.0f, mTrueY + 4.0f, px, py, mCollisionDepth)) return false;
    return true;
}

// ---- Per tick --------------------------------------------------------------------------------
void TilemapActor::UpdateEnemyMode()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return;

    // 1. World stop and transitions.
    if(AdventureLevel::IsWorldStopped() && !(mIgnoresWorldStop && AdventureLevel::IsWorldStoppedFromCutsceneOnly()))
        return;
    if(level->IsLevelTransitioning()) return;

    const bool hasPlayer = HasPlayer();
    float px = -10000.0f, py = -10000.0f, pdepth = 0.0f;

    // 2. Bag refill: touched, it refills the doctor bag and goes away.
    if(mIsBagRefillMode)
    {
        GetPlayerPosition(px, py, pdepth);
        float range = GetRangeToPlayer();
        if(!hasPlayer || static_cast<int>(pdepth) != mCollisionDepth) range = 10000.0f;
        if(range < 8.0f)
        {
            SetSelfDestruct(true);
            AdventureLevel::KillEnemy(mUniqueEnemyName);
        }
        return;
    }

    // 3. Dying: spin for 30 ticks, then lie wounded.
    if(mIsDying)
    {
        if(mDyingTimer < 30)
        {
            mDyingTimer++;
            if(mDyingTimer % 3 == 0) mFacing = rand() % 8;
            if(mDyingTimer == 30) ActivateSpecialFrame("Wounded");
        }
        return;
    }

    // 4. Frozen after a battle.
    if(mPostBattleCountdown > 0)
    {
        AdventureLevel::xEntitiesDrainStamina = 1;
        mPostBattleCountdown--;
        return;
    }

    // 5. Rift idle variants.
    if(mIsRiftIdle)
    {
        mRiftIdleTimer++;
        if(mRiftIdleTimer >= 150 || (mRiftIdleTimer >= 120 && rand() % 100 <= 4))
        {
            mRiftIdleTimer = 0;
            mRiftIdleVariant = rand() % 3;
        }
    }

    // 6. Mug gauge and stun.
    if(mMugGauge >= 1)
    {
        if(mMugGauge < 600)
        {
            mMugGauge -= 3;
            if(mMugGauge < 0) mMugGauge = 0;
        }
        else
        {
            HandleMugging();
        }
    }
    else if(mStunTimer > 0)
    {
        mStunTimer--;
        return;
    }

    // 7.
    if(!mIgnoringPlayer) AdventureLevel::xEntitiesDrainStamina = 1;

    // 8. Player data.
    GetPlayerPosition(px, py, pdepth);
    const bool otherDepth = !hasPlayer || static_cast<int>(pdepth) != mCollisionDepth;
    const bool invisible = AdventureLevel::xIsPlayerInInvisZone != 0;
    float range = GetRangeToPlayer();
    if(otherDepth) range = 10000.0f;
    const bool ignoring = mIgnoringPlayer != 0;

    // 9. Contact.
    if(range < 8.0f && !ignoring && !otherDepth && !invisible)
    {
        StartBattle();
        return;
    }

    // 10. Perception.
    const bool inCone = IsPlayerInSightCone();
    if(mAlertLevel >= 1 && inCone)
    {
        mLostSightTimer = 0;
        if(!ignoring && !otherDepth && !invisible && range < AdventureLevel::xClosestEnemy)
            AdventureLevel::xClosestEnemy = 9.0f;
        if(range < mViewDistance * 0.25f) mAlertLevel += 4;
        else if(range < mViewDistance * 0.5f) mAlertLevel += 2;
        else mAlertLevel += 1;
        if(mAlertLevel < mAlertThreshold)
        {
            StopMoving();
            return;
        }
        mAIState = TA_AI_CHASE;
    }
    else if(mAlertLevel > 0)
    {
        mLostSightTimer++;
        if(mLostSightTimer > 45 && mLostSightTimer % 3 == 0) mAlertLevel--;
    }

    // 11. The gaze follows the facing.
    if(!inCone) mViewAngle = HomeInOnAngleDeg(mViewAngle, mFacing * 45.0f - 90.0f, 12.0f);

    // 12. The music layering reads the closest enemy.
    if(!ignoring && !otherDepth && !invisible && range < AdventureLevel::xClosestEnemy)
        AdventureLevel::xClosestEnemy = range;

    // 13. Movement state.
    RunMovementState(range, px, py, otherDepth, invisible, ignoring);
}

// ---- Battle start ---------------------------------------------------------------------------
void TilemapActor::StartBattle()
{
    AliasStorage* chapter = AliasStorage::GetChapterPathAliasStorage();
    if(mSceneInsteadOfBattle)
    {
        const char* path = (chapter && mDefeatScene) ? chapter->GetString(mDefeatScene) : nullptr;
        fprintf(stderr, "Alias was %s, path was %s\n", mDefeatScene ? mDefeatScene : "NULL", path ? path : "NULL");
        LuaManager* lua = LuaManager::Fetch();
        if(lua && path) lua->PushExecPop(this, path);
        return;
    }

    mPostBattleCountdown = 45;
    mEngagementDisplayTimer = 0;
    AdvCombat* combat = AdvCombat::Fetch();
    if(!combat) return;
    combat->Reinitialize();
    combat->Activate();
    combat->PulseWorld(false);
    if(chapter)
    {
        if(mDefeatScene) combat->SetDefeatScript(chapter->GetString(mDefeatScene));
        if(mRetreatScene) combat->SetRetreatScript(chapter->GetString(mRetreatScene));
        if(mVictoryScene) combat->SetVictoryScript(chapter->GetString(mVictoryScene));
    }
    // Caught unawares: the party strikes first.
    if(mAlertLevel == 0 && mAIState != TA_AI_CHASE && mAIState != TA_AI_RETURN) combat->GivePlayerInitiative();
    AppendEnemiesToCombat();
    combat->RegisterWorldReference(this, 0);
}

void TilemapActor::AppendEnemiesToCombat()
{
    xActorWasMugged = mWasMugged != 0;
    AdvCombat* combat = AdvCombat::Fetch();
    AliasStorage* storage = combat ? combat->GetEnemyAliasStorage() : nullptr;
    LuaManager* lua = LuaManager::Fetch();
    if(storage && lua && mCombatEnemies)
    {
        for(int i = 0; i < mCombatEnemies->GetListSize(); i++)
        {
            const char* path = storage->GetString(mCombatEnemies->GetNameOfElementBySlot(i));
            if(path) lua->ExecuteLuaFile(path, 1, "N", static_cast<double>(mToughness));
        }
    }
    xActorWasMugged = false;
}

void TilemapActor::ComputeReinforcement()
{
    mReinforcementTurns = 0;
    mEngagementDisplayTimer = 0;
    if(!mIsEnemyMode || mIsDying || GetSelfDestruct() || mPostBattleCountdown > 0 || mIgnoringPlayer ||
       mIsBagRefillMode || mNoBattle)
        return;
    if(!HasPlayer()) return;
    const float tile = TileLayerSize();
    if(GetRangeToPlayer() > 10.0f * tile) return;
    float px = 0.0f, py = 0.0f, pdepth = 0.0f;
    GetPlayerPosition(px, py, pdepth);
    if(static_cast<int>(pdepth) != mCollisionDepth) return;

    // Walk towards the player in thought, then put everything back.
    const float savedX = mTrueX, savedY = mTrueY;
    const int32_t savedTileX = mTileX, savedTileY = mTileY;
    const int32_t savedTimer = mMoveTimer;
    const uint8_t savedMoving = mIsMoving;
    const int32_t savedFacing = mFacing;
    const float savedRemX = mRemainderX, savedRemY = mRemainderY;
    const int32_t savedDepth = mCollisionDepth;
    int steps = -1;
    for(int i = 0; i < 200; i++)
    {
        if(GetRangeToPlayer() < 8.0f)
        {
            steps = i;
            break;
        }
        HandleMoveTo(static_cast<int>(px), static_cast<int>(py), -1.0f);
    }
    mTrueX = savedX;
    mTrueY = savedY;
    mTileX = savedTileX;
    mTileY = savedTileY;
    mMoveTimer = savedTimer;
    mIsMoving = savedMoving;
    mFacing = savedFacing;
    mRemainderX = savedRemX;
    mRemainderY = savedRemY;
    mCollisionDepth = savedDepth;
    if(steps < 0) return;

    AdvCombat* combat = AdvCombat::Fetch();
    if(mMoveSpeed * steps >= 3.0f * tile)
    {
        mReinforcementTurns = static_cast<int32_t>(mMoveSpeed * steps / (3.0f * tile));
        if(combat) combat->RegisterWorldReference(this, mReinforcementTurns);
    }
    else
    {
        mPostBattleCountdown = 45;
        AppendEnemiesToCombat();
        if(combat) combat->RegisterWorldReference(this, 0);
    }
}

void TilemapActor::PulseIgnore(const char* name)
{
    mIgnoringPlayer = mIsWanderMode;
    if(!name || mIsWanderMode) return;
    if(!strcasecmp(name, "ALWAYS")) mIgnoringPlayer = 1;
    for(int i = 0; i < mIgnoreNames->GetListSize(); i++)
    {
        const char* entry = mIgnoreNames->GetNameOfElementBySlot(i);
        if(entry && !strcmp(entry, name)) mIgnoringPlayer = 1;
    }
}

// ---- Activation and mugging ------------------------------------------------------------------
bool TilemapActor::HandleEnemyActivation(int x, int y)
{
    // The point is tested against the mug box, but activating an enemy never
    // starts a mugging.
    if(mIsMuggable)
    {
        TwoDimensionReal box;
        box.Set(mTrueX - 8.0f, mTrueY - 8.0f, mTrueX + 16.0f, mTrueY + 16.0f);
        (void)IsPointWithin2DReal(static_cast<float>(x), static_cast<float>(y), box);
    }
    return false;
}

void TilemapActor::HandleMugging()
{
    if(mIsMugLootable && mCombatEnemies && mCombatEnemies->GetListSize() > 0)
    {
        xMugPlatina = 0;
        xMugExperience = 0;
        xMugJobPoints = 0;
        GetMugItemList()->ClearList();
        AdvCombat* combat = AdvCombat::Fetch();
        AliasStorage* storage = combat ? combat->GetEnemyAliasStorage() : nullptr;
        const char* path = storage ? storage->GetString(mCombatEnemies->GetNameOfElementBySlot(0)) : nullptr;
        LuaManager* lua = LuaManager::Fetch();
        xIsMugCheck = true;
        if(lua && path) lua->ExecuteLuaFile(path, 1, "N", static_cast<double>(mToughness));
        xIsMugCheck = false;

        int stacked = 0;
        bool anything = false;
        char text[128];
        auto notice = [&](const char* line) {
            ActorNotice* spawned = SpawnNotice(line);
            if(spawned)
                spawned->MoveTo(spawned->GetX(), spawned->GetY() - 10.0f * static_cast<float>(stacked), 30);
            stacked++;
            anything = true;
        };
        AmberLinkedList* items = GetMugItemList();
        for(int i = 0; i < items->GetListSize(); i++)
        {
            const char* item = items->GetNameOfElementBySlot(i);
            if(!item) continue;
            snprintf(text, sizeof(text), "Stole a %s!", item);
            notice(text);
            if(lua && AdventureLevel::xItemListPath) lua->ExecuteLuaFile(AdventureLevel::xItemListPath, 1, "S", item);
        }
        if(xMugJobPoints > 0)
        {
            snprintf(text, sizeof(text), "Got %i JP!", xMugJobPoints);
            notice(text);
        }
        if(xMugPlatina > 0)
        {
            snprintf(text, sizeof(text), "Stole %i platina!", xMugPlatina);
            notice(text);
            AdventureInventory* inventory = AdventureInventory::Fetch();
            if(inventory) inventory->SetPlatina(inventory->GetPlatina() + xMugPlatina);
        }
        if(xMugExperience > 0)
        {
            snprintf(text, sizeof(text), "Got %i exp!", xMugExperience);
            notice(text);
        }
        if(!anything) SpawnNotice("Nothing to steal...");
    }
    mIsMugLootable = 0;
    mWasMugged = 1;
    AdventureLevel::MarkEnemyMugged(mUniqueEnemyName);
    mStunTimer = 300;
    mMugGauge = 0;
    if(mFollowTarget)
    {
        EntityManager* entities = EntityManager::Fetch();
        RootEntity* leader = entities ? entities->GetEntity(mFollowTarget) : nullptr;
        if(leader && leader->IsOfType(POINTER_TYPE_TILEMAPACTOR))
            static_cast<TilemapActor*>(leader)->RemoveFollower(GetName());
        ResetString(mFollowTarget, nullptr);
    }
}

void TilemapActor::BeginDying()
{
    mIsDying = 1;
    mDyingTimer = 0;
}

// ---- Sight cone -------------------------------------------------------------------------------
void TilemapActor::RenderVisibilityCone(bool, int)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!xRenderViewcone || !level || !mIsEnemyMode || mIsDisabled || mIgnoringPlayer || mStunTimer > 0 ||
       AdventureDebug::xCamouflageMode || level->IsLevelTransitioning() || mIsBagRefillMode || mFollowTarget ||
       mAIState == TA_AI_RETURN || mIsDying || !mCombatEnemies || mCombatEnemies->GetListSize() < 1)
        return;
    if(!HasPlayer()) return;
    float px = 0.0f, py = 0.0f, pdepth = 0.0f;
    GetPlayerPosition(px, py, pdepth);
    if(static_cast<int>(pdepth) != mCollisionDepth) return;

    mViewAngle = mFacing * 45.0f - 90.0f;
    float red = 1.0f, green = 0.0f;
    if(mAIState != TA_AI_CHASE) green = 1.0f - static_cast<float>(mAlertLevel) / static_cast<float>(mAlertThreshold);

    const float cx = mTrueX + 4.0f, cy = mTrueY + 4.0f;
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(red, green, 0.0f, 0.0f);
    glVertex2f(cx, cy);
    for(float a = 0.0f; a < mViewCone; a += 1.2f)
    {
        const float radians = (mViewAngle + a - mViewCone / 2.0f) * 3.1415926f / 180.0f;
        float ex = cx + cosf(radians) * mViewDistance;
        float ey = cy + sinf(radians) * mViewDistance;
        level->GetLineCollision(mCollisionDepth, cx, cy, ex, ey, ex, ey);
        const float length = GetPlanarDistance(cx, cy, ex, ey);
        glColor4f(red, green, 0.0f, (length / mViewDistance) * 0.45f);
        glVertex2f(ex, ey);
    }
    glColor4f(red, green, 0.0f, 0.0f);
    glVertex2f(cx, cy);
    glEnd();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
