/*
 * Holds the records behind the battle: enemies with their weighted attacks, and the hearts and
 * shields with their motion. Create takes raw memory and initialises it; BootSentenceMode must
 * then run before attacks can be added. A PlayerUIObject is given a motion by one of the Move
 * methods, and Update carries it out tick by tick, a slide taking precedence over a fall.
 */
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"

#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------- enemies

void CombatEnemyPack::Initialize() { *this = {}; }

// The list was made with new and the record came from quilmemoryalloc, so each is released its own
// way, the list first because its pointer lives in the record.
void CombatEnemyPack::DeleteThis(void* block)
{
    CombatEnemyPack* enemy = static_cast<CombatEnemyPack*>(block);
    if(!enemy) return;
    delete enemy->mAttackList;
    free(enemy);
}

CombatEnemyPack* CombatEnemyPack::Create()
{
    SetMemoryData(__FILE__, __LINE__);
    CombatEnemyPack* enemy = reinterpret_cast<CombatEnemyPack*>(quilmemoryalloc(sizeof(CombatEnemyPack)));
    if(enemy) enemy->Initialize();
    return enemy;
}

void CombatEnemyPack::BootSentenceMode()
{
    if(!mAttackList) mAttackList = new AmberLinkedList(true);
}

void CombatEnemyPack::SetHP(int hp, int hpMax)
{
    // The maximum is settled first because the next line caps against it: 12 of 10 becomes 10 of
    // 10, and 0 of 0 becomes 1 of 1.
    mHPMax = CombatAtLeastOne(hpMax);
    mHP = CombatAtLeastOne(hp > mHPMax ? mHPMax : hp);
}

void CombatEnemyPack::SetWeakness(int group, int value)
{
    if(group < 0 || group >= cxCombatElementGroups) return;
    mWeaknesses[group] = value;
}

void CombatEnemyPack::AddSentenceAttack(int weight, int damage, int delay, uint8_t flags)
{
    if(!mAttackList) return;
    SetMemoryData(__FILE__, __LINE__);
    CombatEnemyAttackPack* attack =
        reinterpret_cast<CombatEnemyAttackPack*>(quilmemoryalloc(sizeof(CombatEnemyAttackPack)));
    if(!attack) return;
    attack->mWeight = CombatAtLeastOne(weight);
    attack->mDamage = CombatAtLeastOne(damage);
    attack->mDelay = CombatAtLeastOne(delay);
    attack->mFlags = flags;
    mAttackList->AddElementAsTail("X", attack, &FreeThis);
    // Adds the corrected weight, so the total matches the weights UpdateEnemies subtracts from its
    // roll: 0 and 3 count as 1 + 3 = 4.
    mTotalWeight += attack->mWeight;
}

int CombatEnemyPack::GetAttackCount() const { return mAttackList ? mAttackList->GetListSize() : 0; }

CombatEnemyAttackPack* CombatEnemyPack::GetAttack(int slot) const
{
    if(!mAttackList) return nullptr;
    return static_cast<CombatEnemyAttackPack*>(mAttackList->GetElementBySlot(slot));
}

CombatEnemyAttackPack* CombatEnemyPack::GetChosenAttack() const
{
    return mChosenAttack < 0 ? nullptr : GetAttack(mChosenAttack);
}

// ---------------------------------------------------------------- hearts and shields

void PlayerUIObject::Initialize() { *this = {}; }

PlayerUIObject* PlayerUIObject::Create()
{
    SetMemoryData(__FILE__, __LINE__);
    PlayerUIObject* object = reinterpret_cast<PlayerUIObject*>(quilmemoryalloc(sizeof(PlayerUIObject)));
    if(object) object->Initialize();
    return object;
}

// Elements of 18 have bits 1 and 4 set and give 2; PoorestShield gives up the lowest count first.
int PlayerUIObject::ComputeValue() const
{
    int count = 0;
    for(int bit = 0; bit < 6; bit++)
        if(mElements & (1 << bit)) count++;
    return count;
}

void PlayerUIObject::MoveToInstant(float x, float y)
{
    mX = x;
    mY = y;
    // Ends any slide, which would otherwise overwrite this position on the next Update.
    mMoveTimer = mMoveLength;
}

void PlayerUIObject::MoveToSlide(float x, float y)
{
    mMoveStartX = mX;
    mMoveStartY = mY;
    mMoveTargetX = x;
    mMoveTargetY = y;
    mMoveTimer = 0;
    float distance = std::hypot(x - mX, y - mY);
    // About 15 units a tick plus 5 ticks: a distance of 150 takes 10 + 5 = 15.
    mMoveLength = CombatAtLeastOne(static_cast<int>(std::ceil(distance / 15.0f)) + 5);
}

void PlayerUIObject::MoveGravity()
{
    mIsFalling = true;
    mFallSpeedX = (GetRandomPercent() - 0.5f) * 2.0f * 10.0f;
    mFallSpeedY = -(GetRandomPercent() * 4.0f + 3.0f);
    // Cancels a running slide, since Update returns from a slide before it reaches the fall.
    mMoveTimer = mMoveLength;
}

void PlayerUIObject::Update()
{
    mAge++;
    if(IsSliding())
    {
        float ease = EasingFunction::QuadraticInOut(static_cast<float>(mMoveTimer), static_cast<float>(mMoveLength));
        float dx = mMoveTargetX - mMoveStartX;
        float dy = mMoveTargetY - mMoveStartY;
        float angle = std::atan2(dy, dx);
        float distance = std::hypot(dx, dy);
        mX = mMoveStartX + std::cos(angle) * distance * ease;
        mY = mMoveStartY + std::sin(angle) * distance * ease;
        mMoveTimer++;
        if(mMoveTimer >= mMoveLength)
        {
            // The easing above used the timer before its increment and so stops short of the end;
            // this puts the object exactly on target.
            mX = mMoveTargetX;
            mY = mMoveTargetY;
        }
        return;
    }
    if(mIsFalling)
    {
        mX += mFallSpeedX;
        mY += mFallSpeedY;
        // The first speed is upward, so the object hops before it drops: from -5 it takes 8 ticks
        // to reach 0.
        mFallSpeedY += 0.625f;
    }
}
