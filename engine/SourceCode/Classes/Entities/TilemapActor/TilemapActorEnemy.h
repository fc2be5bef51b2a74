// The tile-map actor as a field enemy: its modes, battle set-up and scenes,
// its sight cone and alert gauge, and the mug gauge with its stun.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class AmberBitmap;

struct TilemapActorFieldEnemy
{
    // Switched on once and never off.
    uint8_t mIsEnemyMode = 0;
    uint8_t mIsBagRefillMode = 0;
    uint8_t mIsWanderMode = 0;
    uint8_t mIgnoresWorldStop = 0;
    int32_t mToughness = 0;
    int32_t mPostBattleCountdown = 0;
    int32_t mAIState = 0;
    // The point a roaming enemy keeps near.
    float mLeashX = 0.0f;
    float mLeashY = 0.0f;
    // Owned texts.
    char* mUniqueEnemyName = nullptr;
    char* mDefeatScene = nullptr;
    char* mRetreatScene = nullptr;
    char* mVictoryScene = nullptr;
    // Enemy names, made when enemy mode starts.
    AmberLinkedList* mCombatEnemies = nullptr;
    uint8_t mNoBattle = 0;
    uint8_t mSceneInsteadOfBattle = 0;
    uint8_t mNeverPauses = 0;
    uint8_t mIsFast = 0;
    uint8_t mIsRelentless = 0;
    int32_t mReinforcementTurns = 0;
    int32_t mEngagementDisplayTimer = 0;
    int32_t mStateTimer = 0;
    int32_t mStateDuration = 1;
    uint8_t mIsDying = 0;
    int32_t mDyingTimer = 0;
    uint8_t mRanThisTick = 0;
};

struct TilemapActorPerception
{
    float mViewDistance = 80.0f;
    float mViewCone = 120.0f;
    // Facing 4 (south) in the cone's angle: 4 * 45 - 90.
    float mViewAngle = 4 * 45.0f - 90.0f;
    int32_t mLostSightTimer = 0;
    int32_t mAlertLevel = 0;
    int32_t mAlertThreshold = 45;
    // Borrowed from the data library.
    AmberBitmap* rExclamationImg = nullptr;
    AmberBitmap* rQuestionImg = nullptr;
    uint8_t mIgnoringPlayer = 0;
    // Names of actors the enemy ignores, not owned.
    AmberLinkedList* mIgnoreNames = new AmberLinkedList(false);
};

struct TilemapActorMugging
{
    uint8_t mIsMuggable = 0;
    uint8_t mIsMugLootable = 0;
    uint8_t mWasMugged = 0;
    int32_t mMugGauge = 0;
    int32_t mStunTimer = 0;
    // Borrowed from the data library.
    AmberBitmap* rMugBarEmpty = nullptr;
    AmberBitmap* rMugBarFull = nullptr;
    AmberBitmap* rStunFrames[3] = {};
};
