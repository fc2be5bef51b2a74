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
    int32_t mWeight;  // at least 1
    int32_t mDamage;  // at least 1
    int32_t mDelay;   // ticks, at least 1
    uint8_t mFlags;   // nonzero: goes past ordinary shields
};

struct CombatEnemyPack
{
    int32_t mHP;
    int32_t mHPMax;
    int32_t mHitTimer;   // 30 when hit, counts down; the enemy blinks meanwhile
    int32_t mStunTimer;  // while 1 or more the enemy does nothing
    AmberBitmap* rImage;
    int32_t mBarTimer;   // health bar animation, idle at 30
    float mShownFraction;
    float mStartFraction;
    float mTargetFraction;
    int32_t mAttack;     // typing battle only
    int32_t mDefence;    // typing battle only
    int32_t mTotalWeight;
    int32_t mChosenAttack; // position in the attack list, -1 none
    int32_t mCountdown;
    int32_t mCountdownLength;
    int32_t mWindUpTimer;
    int32_t mWindUpLength;
    float mProgress;     // how full the attack bar is, 0 to 1
    AmberLinkedList* mAttackList; // owning, null until BootSentenceMode
    int32_t mWeaknesses[cxCombatElementGroups];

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
    int32_t mAge;        // ticks since creation, turns the shield's orbit
    uint8_t mElements;   // ElementalFlag bits, shields only
    AmberBitmap* rImage;
    float mX;
    float mY;
    int32_t mMoveTimer;
    int32_t mMoveLength;
    float mMoveStartX;
    float mMoveStartY;
    float mMoveTargetX;
    float mMoveTargetY;
    bool mIsFalling;
    float mFallSpeedX;
    float mFallSpeedY;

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
