// The two sides of a word-card battle: the line of enemies that choose
// weighted attacks and count down to them, and the player's hit points shown
// as hearts (two hit points each) with a row of shields in front.
//
// The word-card battle owns one field and drives it: RegisterEnemy and its
// two companions while the script fills the battle, UpdateEnemies and
// UpdateUIObjects once a tick, GainShield and GainHearts as cards and potions
// play out. The battle's own state that the enemies read or change (enemy
// slowdown, the dying enemy, the screen shake) lives here too so the field
// can be tested and drawn on its own.
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;
struct CombatEnemyAttackPack;
struct CombatEnemyPack;
struct PlayerUIObject;

constexpr int cxCombatMaxShields = 15;

class CombatEnemyField
{
public:
    // Looks up "Root/Images/Glasshollow/Combat/Bar_Shield" and "Bar_Heart".
    CombatEnemyField();
    ~CombatEnemyField();
    CombatEnemyField(const CombatEnemyField&) = delete;
    CombatEnemyField& operator=(const CombatEnemyField&) = delete;

    // A new battle: enemies, shields, hearts and falling objects cleared, no
    // enemy dying, target 0, slowdown and shake 0, hit points 10 of 10, the
    // head/tail toggle true and no last heart.
    void Initialize();

    // Images the hearts and shields use. The layout runs only while the
    // battle's resources are all present; by default, while both images are.
    void SetImages(AmberBitmap* shield, AmberBitmap* heart);
    void SetResourcesReady(bool ready) { mResourcesReady = ready; }
    bool AreResourcesReady() const { return mResourcesReady; }

    // Enemies.
    void RegisterEnemy(int hp, int hpMax, const char* imagePath);
    void RegisterAttackToLastEnemy(int weight, int damage, int delay, uint8_t flags);
    void RegisterWeaknessToLastEnemy(int group, int value);
    // One tick of every enemy; advance: whether countdowns run this tick.
    void UpdateEnemies(bool advance);
    // An enemy attack lands on the player (null does nothing).
    void AttackPlayer(CombatEnemyAttackPack* attack);
    // Marks the target enemy as dying (death timer 40).
    void MarkTargetDying();

    // The player's side.
    void GainShield(uint8_t elements);
    // Returns the last heart made (also kept as the last heart).
    PlayerUIObject* GainHearts(int count, bool instant);
    void TrimShields();
    void PositionShields();
    void PositionHearts();
    void UpdateUIObjects();
    // Moves the object from the shield or heart list to the falling list.
    void DropObject(PlayerUIObject* object);

    // State.
    AmberLinkedList* GetEnemyList() { return mEnemyList; }
    AmberLinkedList* GetShieldList() { return mShieldList; }
    AmberLinkedList* GetHeartList() { return mHeartList; }
    AmberLinkedList* GetFallingList() { return mFallingList; }
    CombatEnemyPack* GetEnemy(int slot);
    CombatEnemyPack* GetTargetEnemy() { return GetEnemy(mBattle.mTargetIndex); }
    int GetEnemyCount() const;
    PlayerUIObject* GetShield(int slot);
    PlayerUIObject* GetHeart(int slot);
    PlayerUIObject* GetLastHeart() const { return mBattle.rLastHeart; }
    bool GetHeadTailToggle() const { return mBattle.mHeadTailToggle; }

    int GetHP() const { return mBattle.mHP; }
    int GetHPMax() const { return mBattle.mHPMax; }
    void SetHP(int hp, int hpMax)
    {
        mBattle.mHP = hp;
        mBattle.mHPMax = hpMax;
    }
    int GetEnemySlowdown() const { return mBattle.mEnemySlowdown; }
    void AddEnemySlowdown(int ticks) { mBattle.mEnemySlowdown += ticks; }
    bool IsEnemyDying() const { return mBattle.mEnemyDying; }
    int GetDeathTimer() const { return mBattle.mDeathTimer; }
    int GetDyingIndex() const { return mBattle.mDyingIndex; }
    int GetTargetIndex() const { return mBattle.mTargetIndex; }
    int GetShakeTimer() const { return mBattle.mShakeTimer; }
    float GetShakeX() const { return mBattle.mShakeX; }
    float GetShakeY() const { return mBattle.mShakeY; }
    void SetShake(int timer, float x, float y)
    {
        mBattle.mShakeTimer = timer;
        mBattle.mShakeX = x;
        mBattle.mShakeY = y;
    }

private:
    PlayerUIObject* NewObject(AmberBitmap* image);
    void AddByToggle(AmberLinkedList* list, PlayerUIObject* object);
    PlayerUIObject* PoorestShield();
    void LayOut(AmberLinkedList* list, AmberBitmap* image, float spacing, float top);

    AmberLinkedList* mEnemyList;
    AmberLinkedList* mShieldList;
    AmberLinkedList* mHeartList;
    AmberLinkedList* mFallingList;
    // What every battle starts with: Initialize assigns a fresh one.
    struct Battle
    {
        PlayerUIObject* rLastHeart = nullptr;
        bool mHeadTailToggle = true;

        int32_t mHP = 10;
        int32_t mHPMax = 10;
        int32_t mEnemySlowdown = 0;
        bool mEnemyDying = false;
        int32_t mTargetIndex = 0;
        int32_t mDeathTimer = 0;
        int32_t mDyingIndex = 0;
        int32_t mShakeTimer = 0;
        float mShakeX = 0.0f;
        float mShakeY = 0.0f;
    };
    Battle mBattle;

    // Kept from battle to battle: the images and whether the battle's resources are present.
    AmberBitmap* rShieldImage = nullptr;
    AmberBitmap* rHeartImage = nullptr;
    bool mResourcesReady = false;
};
