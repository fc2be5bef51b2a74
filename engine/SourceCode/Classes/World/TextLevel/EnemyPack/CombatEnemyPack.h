// The enemies of the text adventure's two battles, and the player's hearts
// and shields in the word-card battle.
//
// CombatEnemyPack is the enemy record of both battles. The typing battle uses
// its hit points, image, attack and defence; the word-card battle gives it a
// list of weighted attacks, each counted down on the enemy's own timer, and
// seven weaknesses indexed by element group (0 none, 1 Fire, 2 Water, 3 Wind,
// 4 Earth, 5 Life, 6 Death).
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

constexpr int cxCombatElementGroups = 7;

// The value, or 1 where it is less: hit points, attack weights and damage,
// and the battles' timer lengths never go below one.
constexpr int CombatAtLeastOne(int value) { return value < 1 ? 1 : value; }

// One attack an enemy of the word-card battle may choose.
struct CombatEnemyAttackPack
{
    int32_t mWeight; // at least 1
    int32_t mDamage; // at least 1
    int32_t mDelay;  // ticks, at least 1
    uint8_t mFlags;  // nonzero: goes past ordinary shields
};

struct CombatEnemyPack
{
    int32_t mHP = 1;
    int32_t mHPMax = 1;
    int32_t mHitTimer = 0;  // 30 when hit, counts down; the enemy blinks meanwhile
    int32_t mStunTimer = 0; // while 1 or more the enemy does nothing
    AmberBitmap* rImage = nullptr;
    int32_t mBarTimer = 30; // health bar animation, idle at 30
    float mShownFraction = 1.0f;
    float mStartFraction = 1.0f;
    float mTargetFraction = 1.0f;
    int32_t mAttack = 2;  // typing battle only
    int32_t mDefence = 1; // typing battle only
    int32_t mTotalWeight = 0;
    int32_t mChosenAttack = -1; // position in the attack list, -1 none
    int32_t mCountdown = 0;
    int32_t mCountdownLength = 1;
    int32_t mWindUpTimer = 0;
    int32_t mWindUpLength = 0;
    float mProgress = 0.0f;                 // how full the attack bar is, 0 to 1
    AmberLinkedList* mAttackList = nullptr; // owning, null until BootSentenceMode
    int32_t mWeaknesses[cxCombatElementGroups] = {};

    void Initialize();
    // Deleter for lists: frees the attack list and the record.
    static void DeleteThis(void* block);
    // A record from the tracked allocator, initialised; null when out of memory.
    static CombatEnemyPack* Create();

    void BootSentenceMode();
    // Maximum at least 1; hit points between 1 and the maximum.
    void SetHP(int hp, int hpMax);
    // Groups 0 to 6; others are ignored.
    void SetWeakness(int group, int value);
    // Nothing without an attack list; weights, damage and delay below 1 become 1.
    void AddSentenceAttack(int weight, int damage, int delay, uint8_t flags);

    int GetAttackCount() const;
    CombatEnemyAttackPack* GetAttack(int slot) const;
    CombatEnemyAttackPack* GetChosenAttack() const;
};

// A heart or a shield of the player in the word-card battle: it slides into
// place and falls off the screen when lost.
struct PlayerUIObject
{
    int32_t mAge = 0;      // ticks since creation, turns the shield's orbit
    uint8_t mElements = 0; // ElementalFlag bits, shields only
    AmberBitmap* rImage = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mMoveTimer = 1;
    int32_t mMoveLength = 1;
    float mMoveStartX = 0.0f;
    float mMoveStartY = 0.0f;
    float mMoveTargetX = 0.0f;
    float mMoveTargetY = 0.0f;
    bool mIsFalling = false;
    float mFallSpeedX = 0.0f;
    float mFallSpeedY = 0.0f;

    void Initialize();
    static PlayerUIObject* Create();

    // How many of the six element bits are set.
    int ComputeValue() const;
    bool IsSliding() const { return mMoveTimer < mMoveLength; }
    void MoveToInstant(float x, float y);
    void MoveToSlide(float x, float y);
    void MoveGravity();
    void Update();
};
