// Field-enemy configuration of the tile-map actor. The per-tick behaviour
// (perception, battle start, reinforcements, mugging, movement states and
// squads) is not part of this build yet: those operations do nothing.
#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdlib>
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

void TilemapActor::ActivatePatrolMode(const char*) {}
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

// ---- Behaviour not built yet ---------------------------------------------------------------
void TilemapActor::GetPlayerPosition(float&, float&, float&) {}
float TilemapActor::GetRangeToPlayer() { return 10000.0f; }
bool TilemapActor::IsPlayerInSightCone() { return false; }
void TilemapActor::UpdateEnemyMode() {}
void TilemapActor::PulseIgnore(const char*) {}
void TilemapActor::ComputeReinforcement() {}
void TilemapActor::AppendEnemiesToCombat() {}
bool TilemapActor::HandleEnemyActivation(int, int) { return false; }
void TilemapActor::HandleMugging() {}
void TilemapActor::BeginDying()
{
    mIsDying = 1;
    mDyingTimer = 0;
}
