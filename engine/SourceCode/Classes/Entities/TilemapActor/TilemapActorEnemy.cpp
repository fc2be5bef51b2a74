// Field-enemy configuration and per-tick behaviour of the tile-map actor:
// perception through the sight cone, the alert gauge, battle start,
// reinforcements, the bag refill, dying and the mug gauge. The movement
// states and squads live in TilemapActorEnemyStates.cpp.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Global/NumberFit.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Storage/AliasStorage.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Sets up a map actor as a field enemy and runs it once per tick. UpdateEnemyMode is a chain of
// early exits (world stop, bag refill, dying, post-battle freeze, stun, contact), and an actor
// that passes them goes on to perception and the movement states. The alert level links those two:
// the movement states raise it from 0 to 1, perception builds it up to the threshold and then
// forces a chase. Contact leads to StartBattle, which loads the enemies through Lua scripts, while
// ComputeReinforcement lets nearby enemies join at once or some turns later.
void TilemapActor::ActivateEnemyMode(const char* uniqueName)
{
    // A second call changes nothing, so the first name stays. ActivateWanderMode sets mIsEnemyMode
    // too, so an actor that already wanders takes no name or combat list here.
    if(!uniqueName || mEnemy.mIsEnemyMode) return;
    ResetString(mEnemy.mUniqueEnemyName, uniqueName);
    mEnemy.mIsEnemyMode = 1;
    mEnemy.mIsWanderMode = 0;
    mEnemy.mAIState = TA_AI_ROAM;
    mPatrol.mNeedsWanderTarget = 1;
    if(!mEnemy.mCombatEnemies) mEnemy.mCombatEnemies = new AmberLinkedList(false);
    SetShadow(xEnemyShadowPath);
}

void TilemapActor::ActivateBagRefillMode()
{
    // UpdateEnemyMode returns inside the branch for this flag, before contact and sight, so a
    // refill actor starts no battle.
    mEnemy.mIsBagRefillMode = 1;
    mMugging.mIsMuggable = 0;
}

void TilemapActor::ActivateWanderMode()
{
    mEnemy.mIsEnemyMode = 1;
    mEnemy.mIsWanderMode = 1;
    // Contact, sighting and the stamina drain all test this flag, which is what keeps a wanderer
    // from fighting. PulseIgnore sets it again on each call while wander mode is on.
    mPerception.mIgnoringPlayer = 1;
    mEnemy.mAIState = TA_AI_LOOKAROUND;
    mEnemy.mStateTimer = 0;
    // The first look around lasts 30 to 179 ticks, so actors started together do not set off in
    // step.
    mEnemy.mStateDuration = rand() % 150 + 30;
    // The present position becomes the centre of the strolls, so place the actor before this call
    // or use SetLeashingPoint after it.
    mEnemy.mLeashX = mTrueX;
    mEnemy.mLeashY = mTrueY;
}

void TilemapActor::ActivatePatrolMode(const char* path)
{
    // The old route goes first, whatever the new path holds, so null, "Null" or a path without a
    // bar simply ends the patrol.
    mPatrol.mPatrolMode = 0;
    for(int i = 0; i < mPatrol.mPatrolNodesTotal && mPatrol.mPatrolNodes; i++) free(mPatrol.mPatrolNodes[i]);
    free(mPatrol.mPatrolNodes);
    mPatrol.mPatrolNodes = nullptr;
    mPatrol.mPatrolNodesTotal = 0;
    if(!path || !strcasecmp(path, "Null")) return;

    int bars = 0;
    for(const char* c = path; *c; c++)
        if(*c == '|') bars++;
    if(bars < 1) return;
    // One slot per bar: "A|B|" gives the nodes A and B, while "A|B" gives A alone. Two bars in a
    // row give a node with an empty name.
    mPatrol.mPatrolNodes = static_cast<char**>(calloc(static_cast<size_t>(bars), sizeof(char*)));
    if(!mPatrol.mPatrolNodes) return;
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
        // The slot advances even when malloc fails, so the other names keep their place in the
        // route and the total still equals the number of bars.
        mPatrol.mPatrolNodes[slot++] = name;
        start = c + 1;
    }
    mPatrol.mPatrolNodesTotal = bars;
    mPatrol.mPatrolNodeIndex = 0;
    mPatrol.mPatrolMode = 1;
}

// Only the state changes. The alert level stays as it was, so a squad member can be chasing at
// level 0, and StartBattle allows for that.
void TilemapActor::ActivateTeamChase() { mEnemy.mAIState = TA_AI_CHASE; }

void TilemapActor::AddCombatEnemy(const char* alias)
{
    if(!alias) return;
    if(!mEnemy.mCombatEnemies) mEnemy.mCombatEnemies = new AmberLinkedList(false);
    mEnemy.mCombatEnemies->AddElementAsTail(alias, this);
    // The marker stays in the list like any other entry, so the list is not empty and the sight
    // cone is still drawn. mNoBattle keeps the actor out of reinforcements, and
    // mSceneInsteadOfBattle makes StartBattle run the defeat scene's script.
    if(strcasecmp(alias, "NOBATTLE") == 0)
    {
        mEnemy.mNoBattle = 1;
        mEnemy.mSceneInsteadOfBattle = 1;
    }
}

void TilemapActor::SetDefeatScene(const char* alias) { ResetString(mEnemy.mDefeatScene, alias); }
void TilemapActor::SetVictoryScene(const char* alias) { ResetString(mEnemy.mVictoryScene, alias); }
void TilemapActor::SetRetreatScene(const char* alias) { ResetString(mEnemy.mRetreatScene, alias); }
void TilemapActor::SetLeashingPoint(float x, float y)
{
    mEnemy.mLeashX = x;
    mEnemy.mLeashY = y;
}
void TilemapActor::SetToughness(int toughness) { mEnemy.mToughness = toughness; }
void TilemapActor::SetFast(bool flag) { mEnemy.mIsFast = flag; }
void TilemapActor::SetRelentless(bool flag) { mEnemy.mIsRelentless = flag; }
void TilemapActor::SetNeverPauses(bool flag) { mEnemy.mNeverPauses = flag; }
void TilemapActor::SetMuggable(bool flag) { mMugging.mIsMuggable = flag; }
void TilemapActor::SetMugLootable(bool flag) { mMugging.mIsMugLootable = flag; }
void TilemapActor::SetWorldStopIgnoreFlag(bool flag) { mEnemy.mIgnoresWorldStop = flag; }
void TilemapActor::AddIgnoreString(const char* name)
{
    if(name) mPerception.mIgnoreNames->AddElementAsTail(name, this);
}

bool TilemapActor::IsEnemy(const char* name)
{
    if(!name) return false;
    // "Any" matches every actor in enemy mode, even one without a name, since wander mode sets
    // none.
    if(strcasecmp(name, "Any") == 0) return mEnemy.mIsEnemyMode != 0;
    return mEnemy.mIsEnemyMode && mEnemy.mUniqueEnemyName && strcasecmp(mEnemy.mUniqueEnemyName, name) == 0;
}

// ---- Queries ---------------------------------------------------------------------------------
void TilemapActor::GetPlayerPosition(float& x, float& y, float& depth)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    TilemapActor* player = level ? level->LocatePlayerActor() : nullptr;
    // Without a player the three references keep what the caller put in them. Callers therefore
    // preset far-off coordinates or ask HasPlayer first.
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
    if(GetPlanarDistance(mTrueX, mTrueY, px, py) > mPerception.mViewDistance) return false;

    const float a = WrapDegrees(atan2f((py - mTrueY) + 4.0f, (px - mTrueX) + 4.0f) * 57.29578f);
    const float v = WrapDegrees(mPerception.mViewAngle);
    const float h = mPerception.mViewCone / 2.0f;
    // Both angles wrap at 360, so the same arc is tested at three offsets. Facing 2 gives v = 0
    // and, with a cone of 120, an arc from -60 to 60. A player at 330 degrees misses that arc but
    // falls in the third one, 300 to 420.
    const bool inside = (a >= v - h && a <= v + h) || (a >= v - h - 360.0f && a <= v + h - 360.0f) ||
                        (a >= v - h + 360.0f && a <= v + h + 360.0f);
    if(!inside) return false;
    AdventureLevel* level = AdventureLevel::Fetch();
    // A blocked line on this collision depth hides the player even when distance and angle fit.
    if(level && level->IsLineClipped(mTrueX + 4.0f, mTrueY + 4.0f, px, py, mCollisionDepth)) return false;
    return true;
}

// ---- Per tick --------------------------------------------------------------------------------
void TilemapActor::UpdateEnemyMode()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return;

    // 1. World stop and transitions.
    if(AdventureLevel::IsWorldStopped() &&
       !(mEnemy.mIgnoresWorldStop && AdventureLevel::IsWorldStoppedFromCutsceneOnly()))
        return;
    if(level->IsLevelTransitioning()) return;

    const bool hasPlayer = HasPlayer();
    float px = -10000.0f, py = -10000.0f, pdepth = 0.0f;

    // 2. Bag refill: touched, it refills the doctor bag and goes away.
    if(mEnemy.mIsBagRefillMode)
    {
        GetPlayerPosition(px, py, pdepth);
        float range = GetRangeToPlayer();
        // A missing player, or one on another depth, counts as 10000 away and so cannot trigger
        // the refill.
        if(!hasPlayer || static_cast<int>(pdepth) != mCollisionDepth) range = 10000.0f;
        if(range < 8.0f)
        {
            SetSelfDestruct(true);
            // Self-destruction removes the actor, and KillEnemy records its name in the same list
            // that BeginDying uses for beaten enemies.
            AdventureLevel::KillEnemy(mEnemy.mUniqueEnemyName);
            if(WorldDialogue* dialogue = WorldDialogue::Fetch())
                dialogue->ShowNotice("[VOICE|Leader][SOUND|Combat|DoctorBag]Doctor Bag charges refilled!");
            if(AdventureInventory* inventory = AdventureInventory::Fetch())
                inventory->SetDoctorBagCharges(inventory->GetDoctorBagChargesMax());
        }
        return;
    }

    // 3. Dying: spin for 30 ticks, then lie wounded.
    if(mEnemy.mIsDying)
    {
        // The timer stops at 30, so the wounded frame is set once. Up to then the facing is rolled
        // anew on every third tick, ten times in all. The return below keeps a dying actor from
        // contact, sight and movement.
        if(mEnemy.mDyingTimer < 30)
        {
            mEnemy.mDyingTimer++;
            if(mEnemy.mDyingTimer % 3 == 0) mFacing = rand() % 8;
            if(mEnemy.mDyingTimer == 30) ActivateSpecialFrame("Wounded");
        }
        return;
    }

    // 4. Frozen after a battle.
    if(mEnemy.mPostBattleCountdown > 0)
    {
        // StartBattle sets the countdown to 45. The contact test lies below this return, so a
        // player still touching the enemy has those ticks to step away before another battle can
        // start.
        AdventureLevel::xEntitiesDrainStamina = 1;
        mEnemy.mPostBattleCountdown--;
        return;
    }

    // 5. Rift idle variants.
    if(mAnimation.mIsRiftIdle)
    {
        mAnimation.mRiftIdleTimer++;
        // A variant ends between tick 120 and tick 150: from 120 on, each tick has a 5 in 100
        // chance of ending it, and tick 150 ends it for certain.
        if(mAnimation.mRiftIdleTimer >= 150 || (mAnimation.mRiftIdleTimer >= 120 && rand() % 100 <= 4))
        {
            mAnimation.mRiftIdleTimer = 0;
            mAnimation.mRiftIdleVariant = rand() % 3;
        }
    }

    // 6. Mug gauge and stun.
    if(mMugging.mMugGauge >= 1)
    {
        // Below 600 the gauge loses 3 per tick, so whatever fills it must add more than that to
        // make progress. A remainder of 2 would become -1 and is held at 0.
        if(mMugging.mMugGauge < 600)
        {
            mMugging.mMugGauge -= 3;
            if(mMugging.mMugGauge < 0) mMugging.mMugGauge = 0;
        }
        else
        {
            HandleMugging();
        }
    }
    else if(mMugging.mStunTimer > 0)
    {
        // The return skips contact as well as movement, so a stunned enemy can be touched without
        // a battle.
        mMugging.mStunTimer--;
        return;
    }

    // 7.
    if(!mPerception.mIgnoringPlayer) AdventureLevel::xEntitiesDrainStamina = 1;

    // 8. Player data.
    GetPlayerPosition(px, py, pdepth);
    const bool otherDepth = !hasPlayer || static_cast<int>(pdepth) != mCollisionDepth;
    const bool invisible = AdventureLevel::xIsPlayerInInvisZone != 0;
    float range = GetRangeToPlayer();
    // The value 10000 fails the contact and sighting distances and is beyond both chase limits, so
    // UpdateChase gives up as well.
    if(otherDepth) range = 10000.0f;
    const bool ignoring = mPerception.mIgnoringPlayer != 0;

    // 9. Contact.
    if(range < 8.0f && !ignoring && !otherDepth && !invisible)
    {
        StartBattle();
        return;
    }

    // 10. Perception.
    const bool inCone = IsPlayerInSightCone();
    // The gauge does not leave 0 here. SpotsPlayer, called from the movement states, first has to
    // set it to 1.
    if(mPerception.mAlertLevel >= 1 && inCone)
    {
        mPerception.mLostSightTimer = 0;
        if(!ignoring && !otherDepth && !invisible && range < AdventureLevel::xLayering.mClosestEnemy)
            AdventureLevel::xLayering.mClosestEnemy = 9.0f;
        // With a view distance of 80 the gauge gains 4 per tick under 20 units, 2 under 40 and 1
        // beyond. From level 1 to a threshold of 45 that takes 11, 22 or 44 ticks.
        if(range < mPerception.mViewDistance * 0.25f) mPerception.mAlertLevel += 4;
        else if(range < mPerception.mViewDistance * 0.5f) mPerception.mAlertLevel += 2;
        else mPerception.mAlertLevel += 1;
        // Until the gauge is full the enemy stands and stares. Returning here also holds the state
        // timers and the patrol where they are.
        if(mPerception.mAlertLevel < mPerception.mAlertThreshold)
        {
            StopMoving();
            return;
        }
        mEnemy.mAIState = TA_AI_CHASE;
    }
    else if(mPerception.mAlertLevel > 0)
    {
        mPerception.mLostSightTimer++;
        // The level holds for the first 45 ticks out of sight, then drops by one on every third
        // tick, starting with the 48th. Seeing the player again restarts the wait.
        if(mPerception.mLostSightTimer > 45 && mPerception.mLostSightTimer % 3 == 0) mPerception.mAlertLevel--;
    }

    // 11. The gaze follows the facing.
    if(!inCone) mPerception.mViewAngle = HomeInOnAngleDeg(mPerception.mViewAngle, mFacing * 45.0f - 90.0f, 12.0f);

    // 12. The music layering reads the closest enemy.
    if(!ignoring && !otherDepth && !invisible && range < AdventureLevel::xLayering.mClosestEnemy)
        AdventureLevel::xLayering.mClosestEnemy = range;

    // 13. Movement state.
    RunMovementState(range, px, py, otherDepth, invisible, ignoring);
}

// ---- Battle start ---------------------------------------------------------------------------
void TilemapActor::StartBattle()
{
    AliasStorage* chapter = AliasStorage::GetChapterPathAliasStorage();
    if(mEnemy.mSceneInsteadOfBattle)
    {
        // The defeat scene doubles as the scene that replaces the battle. Without an alias or a
        // path for it no script is run.
        const char* path = (chapter && mEnemy.mDefeatScene) ? chapter->GetString(mEnemy.mDefeatScene) : nullptr;
        fprintf(stderr, "Alias was %s, path was %s\n", mEnemy.mDefeatScene ? mEnemy.mDefeatScene : "NULL",
                path ? path : "NULL");
        LuaManager* lua = LuaManager::Fetch();
        if(lua && path) lua->PushExecPop(this, path);
        return;
    }

    // Besides the freeze after the battle, the countdown makes ComputeReinforcement refuse this
    // actor, so the enemy that starts the fight is not added to it twice.
    mEnemy.mPostBattleCountdown = 45;
    mEnemy.mEngagementDisplayTimer = 0;
    AdvCombat* combat = AdvCombat::Fetch();
    if(!combat) return;
    combat->Reinitialize();
    combat->Activate();
    combat->PulseWorld(false);
    if(chapter)
    {
        if(mEnemy.mDefeatScene) combat->SetDefeatScript(chapter->GetString(mEnemy.mDefeatScene));
        if(mEnemy.mRetreatScene) combat->SetRetreatScript(chapter->GetString(mEnemy.mRetreatScene));
        if(mEnemy.mVictoryScene) combat->SetVictoryScript(chapter->GetString(mEnemy.mVictoryScene));
    }
    // Caught unawares: the party strikes first.
    if(mPerception.mAlertLevel == 0 && mEnemy.mAIState != TA_AI_CHASE && mEnemy.mAIState != TA_AI_RETURN)
        combat->GivePlayerInitiative();
    AppendEnemiesToCombat();
    combat->RegisterWorldReference(this, 0);
}

void TilemapActor::AppendEnemiesToCombat()
{
    // The flag is shared by all actors, so it is raised just for the script runs below and cleared
    // afterwards. Left set, it would mark the next actor's enemies as mugged too.
    xActorWasMugged = mMugging.mWasMugged != 0;
    AdvCombat* combat = AdvCombat::Fetch();
    AliasStorage* storage = combat ? combat->GetEnemyAliasStorage() : nullptr;
    LuaManager* lua = LuaManager::Fetch();
    if(storage && lua && mEnemy.mCombatEnemies)
    {
        for(int i = 0; i < mEnemy.mCombatEnemies->GetListSize(); i++)
        {
            // An alias without a path is skipped, and the remaining enemies still load.
            const char* path = storage->GetString(mEnemy.mCombatEnemies->GetNameOfElementBySlot(i));
            if(path) lua->ExecuteLuaFile(path, 1, "N", static_cast<double>(mEnemy.mToughness));
        }
    }
    xActorWasMugged = false;
}

void TilemapActor::ComputeReinforcement()
{
    // Both values are cleared before the checks, so an actor that is ruled out does not keep turns
    // from an earlier battle.
    mEnemy.mReinforcementTurns = 0;
    mEnemy.mEngagementDisplayTimer = 0;
    if(!mEnemy.mIsEnemyMode || mEnemy.mIsDying || GetSelfDestruct() || mEnemy.mPostBattleCountdown > 0 ||
       mPerception.mIgnoringPlayer || mEnemy.mIsBagRefillMode || mEnemy.mNoBattle)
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
    // The walk stops at the contact distance of 8. If 200 steps do not get there, steps stays -1
    // and the enemy does not join.
    for(int i = 0; i < 200; i++)
    {
        if(GetRangeToPlayer() < 8.0f)
        {
            steps = i;
            break;
        }
        HandleMoveTo(numberfit::ClampToInt(px), numberfit::ClampToInt(py), -1.0f);
    }
    mTrueX = savedX;
    mTrueY = savedY;
    Refile();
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
        // Each three tiles of walking cost one turn. With a tile of 16 units and a speed of 1, 100
        // steps are 100 / 48, which gives 2 turns. The test above makes the quotient at least 1.
        mEnemy.mReinforcementTurns = numberfit::ClampToInt(mMoveSpeed * steps / (3.0f * tile));
        if(combat) combat->RegisterWorldReference(this, mEnemy.mReinforcementTurns);
    }
    else
    {
        // Under three tiles the enemy joins at once, so it loads its enemies now and gets the same
        // 45-tick freeze as the one that started the battle.
        mEnemy.mPostBattleCountdown = 45;
        AppendEnemiesToCombat();
        if(combat) combat->RegisterWorldReference(this, 0);
    }
}

void TilemapActor::PulseIgnore(const char* name)
{
    // The flag is worked out afresh on each call, so an earlier match does not linger. A null name
    // leaves a normal enemy watching for the player again.
    mPerception.mIgnoringPlayer = mEnemy.mIsWanderMode;
    if(!name || mEnemy.mIsWanderMode) return;
    if(!strcasecmp(name, "ALWAYS")) mPerception.mIgnoringPlayer = 1;
    for(int i = 0; i < mPerception.mIgnoreNames->GetListSize(); i++)
    {
        const char* entry = mPerception.mIgnoreNames->GetNameOfElementBySlot(i);
        // List entries must match in case, unlike the "ALWAYS" keyword above.
        if(entry && !strcmp(entry, name)) mPerception.mIgnoringPlayer = 1;
    }
}

// ---- Activation and mugging ------------------------------------------------------------------
bool TilemapActor::HandleEnemyActivation(int x, int y)
{
    // The point is tested against the mug box, but activating an enemy never
    // starts a mugging.
    if(mMugging.mIsMuggable)
    {
        TwoDimensionReal box;
        box.Set(mTrueX - 8.0f, mTrueY - 8.0f, mTrueX + 16.0f, mTrueY + 16.0f);
        (void)IsPointWithin2DReal(static_cast<float>(x), static_cast<float>(y), box);
    }
    return false;
}

void TilemapActor::HandleMugging()
{
    // Loot is given once, since the flag is cleared further down; a later mugging only stuns. The
    // first entry of the combat list alone decides the loot.
    if(mMugging.mIsMugLootable && mEnemy.mCombatEnemies && mEnemy.mCombatEnemies->GetListSize() > 0)
    {
        // These totals are shared by all actors, so they are emptied before the script runs;
        // otherwise the loot of an earlier mugging would be paid out again.
        xMugPlatina = 0;
        xMugExperience = 0;
        xMugJobPoints = 0;
        GetMugItemList()->ClearList();
        AdvCombat* combat = AdvCombat::Fetch();
        AliasStorage* storage = combat ? combat->GetEnemyAliasStorage() : nullptr;
        const char* path = storage ? storage->GetString(mEnemy.mCombatEnemies->GetNameOfElementBySlot(0)) : nullptr;
        LuaManager* lua = LuaManager::Fetch();
        // The same enemy script also runs in AppendEnemiesToCombat. This flag is what tells the
        // two uses apart, so it must be down again before a battle loads.
        xIsMugCheck = true;
        if(lua && path) lua->ExecuteLuaFile(path, 1, "N", static_cast<double>(mEnemy.mToughness));
        xIsMugCheck = false;

        int stacked = 0;
        bool anything = false;
        char text[128];
        auto notice = [&](const char* line) {
            ActorNotice* spawned = SpawnNotice(line);
            // Each further notice goes 10 units higher, at 0, 10, 20 and so on, so that several
            // lines do not cover each other.
            if(spawned) spawned->MoveTo(spawned->GetX(), spawned->GetY() - 10.0f * static_cast<float>(stacked), 30);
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
            if(combat) combat->AwardJP(xMugJobPoints);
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
            if(combat) combat->AwardXP(xMugExperience);
        }
        if(!anything) SpawnNotice("Nothing to steal...");
    }
    mMugging.mIsMugLootable = 0;
    mMugging.mWasMugged = 1;
    AdventureLevel::MarkEnemyMugged(mEnemy.mUniqueEnemyName);
    mMugging.mStunTimer = 300;
    // The gauge must return to 0: at 600 the next tick would mug again, and the stun counts down
    // only while the gauge is empty.
    mMugging.mMugGauge = 0;
    if(mFollow.mFollowTarget)
    {
        EntityManager* entities = EntityManager::Fetch();
        RootEntity* leader = entities ? entities->GetEntity(mFollow.mFollowTarget) : nullptr;
        // The mugged enemy leaves its squad on both sides, in the leader's list and in its own
        // link, and afterwards wanders by itself.
        if(leader && leader->IsOfType(kTypeTilemapActor)) static_cast<TilemapActor*>(leader)->RemoveFollower(GetName());
        ResetString(mFollow.mFollowTarget, nullptr);
    }
}

void TilemapActor::BeginDying()
{
    mEnemy.mIsDying = 1;
    mEnemy.mDyingTimer = 0;
    // A beaten field enemy stays gone until the party rests: the level's list
    // of destroyed enemies (which the save carries) keeps it from respawning.
    if(mEnemy.mIsEnemyMode && mEnemy.mUniqueEnemyName) AdventureLevel::KillEnemy(mEnemy.mUniqueEnemyName);
}

// ---- Sight cone -------------------------------------------------------------------------------
void TilemapActor::RenderVisibilityCone(bool, int)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!xRenderViewcone || !level || !mEnemy.mIsEnemyMode || mIsDisabled || mPerception.mIgnoringPlayer ||
       mMugging.mStunTimer > 0 || AdventureDebug::xCamouflageMode || level->IsLevelTransitioning() ||
       mEnemy.mIsBagRefillMode || mFollow.mFollowTarget || mEnemy.mAIState == TA_AI_RETURN || mEnemy.mIsDying ||
       !mEnemy.mCombatEnemies || mEnemy.mCombatEnemies->GetListSize() < 1)
        return;
    if(!HasPlayer()) return;
    float px = 0.0f, py = 0.0f, pdepth = 0.0f;
    GetPlayerPosition(px, py, pdepth);
    if(static_cast<int>(pdepth) != mCollisionDepth) return;

    mPerception.mViewAngle = mFacing * 45.0f - 90.0f;
    float red = 1.0f, green = 0.0f;
    // The cone goes from yellow to red as the gauge fills: level 15 of 45 gives a green of about
    // 0.67, and a chase is plain red whatever the level.
    if(mEnemy.mAIState != TA_AI_CHASE)
        green = 1.0f - static_cast<float>(mPerception.mAlertLevel) / static_cast<float>(mPerception.mAlertThreshold);

    const float cx = mTrueX + 4.0f, cy = mTrueY + 4.0f;
    gfx::SetDepthWrite(false);
    gfx::SetDepthTest(false);
    gfx::Begin(gfx::Primitive::TriangleFan);
    gfx::SetColour(red, green, 0.0f, 0.0f);
    gfx::Vertex(cx, cy);
    // A cone of 120 degrees takes about 100 rays, spread from 60 degrees left of the gaze to 60
    // degrees right. Each ray is cut short where it meets a wall.
    for(float a = 0.0f; a < mPerception.mViewCone; a += 1.2f)
    {
        const float radians = (mPerception.mViewAngle + a - mPerception.mViewCone / 2.0f) * 3.1415926f / 180.0f;
        float ex = cx + cosf(radians) * mPerception.mViewDistance;
        float ey = cy + sinf(radians) * mPerception.mViewDistance;
        level->GetLineCollision(mCollisionDepth, cx, cy, ex, ey, ex, ey);
        const float length = GetPlanarDistance(cx, cy, ex, ey);
        // Opacity grows with the length of the ray, from 0 at the enemy to 0.45 at full view
        // distance, so a ray cut at half the distance ends at 0.225.
        gfx::SetColour(red, green, 0.0f, (length / mPerception.mViewDistance) * 0.45f);
        gfx::Vertex(ex, ey);
    }
    gfx::SetColour(red, green, 0.0f, 0.0f);
    gfx::Vertex(cx, cy);
    gfx::End();
    gfx::SetDepthTest(true);
    gfx::SetDepthWrite(true);
    gfx::SetLineWidth(1.0f);
    gfx::ResetColour();
}
