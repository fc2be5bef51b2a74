/*
 * Runs both sides of a battle on four linked lists: enemies, shields, hearts and falling objects.
 * UpdateEnemies takes an enemy from a weighted random choice through countdown and wind-up to
 * AttackPlayer, which spends shields, hit points and hearts. Lost shields and hearts pass through
 * DropObject to the falling list, where UpdateUIObjects moves them until they can be removed.
 * Attacks and weaknesses go to the tail of the enemy list, so an enemy must be registered before
 * its own.
 */
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr uint8_t cxLifeBit = 16;
constexpr int cxWindUpTicks = 20;
constexpr int cxDeathTicks = 40;

// Null without a library or a path. A null shield or heart image leaves mResourcesReady false, and
// LayOut then moves nothing.
AmberBitmap* LookupImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}
}

CombatEnemyField::CombatEnemyField()
    : mEnemyList(new AmberLinkedList(true)), mShieldList(new AmberLinkedList(true)),
      mHeartList(new AmberLinkedList(true)), mFallingList(new AmberLinkedList(true))
{
    SetImages(LookupImage("Root/Images/Glasshollow/Combat/Bar_Shield"),
              LookupImage("Root/Images/Glasshollow/Combat/Bar_Heart"));
}

CombatEnemyField::~CombatEnemyField()
{
    delete mEnemyList;
    delete mShieldList;
    delete mHeartList;
    delete mFallingList;
}

void CombatEnemyField::Initialize()
{
    mEnemyList->ClearList();
    mShieldList->ClearList();
    mHeartList->ClearList();
    mFallingList->ClearList();
    // Resets rLastHeart too, so it cannot keep pointing at a heart that the cleared list no longer
    // holds.
    mBattle = Battle{};
}

void CombatEnemyField::SetImages(AmberBitmap* shield, AmberBitmap* heart)
{
    rShieldImage = shield;
    rHeartImage = heart;
    // Overwrites whatever SetResourcesReady set earlier, so call that one after this.
    mResourcesReady = shield && heart;
}

CombatEnemyPack* CombatEnemyField::GetEnemy(int slot)
{
    return static_cast<CombatEnemyPack*>(mEnemyList->GetElementBySlot(slot));
}

int CombatEnemyField::GetEnemyCount() const { return mEnemyList->GetListSize(); }

PlayerUIObject* CombatEnemyField::GetShield(int slot)
{
    return static_cast<PlayerUIObject*>(mShieldList->GetElementBySlot(slot));
}

PlayerUIObject* CombatEnemyField::GetHeart(int slot)
{
    return static_cast<PlayerUIObject*>(mHeartList->GetElementBySlot(slot));
}

// ---------------------------------------------------------------- enemies

void CombatEnemyField::RegisterEnemy(int hp, int hpMax, const char* imagePath)
{
    CombatEnemyPack* enemy = CombatEnemyPack::Create();
    if(!enemy) return;
    // Makes the attack list; without it AddSentenceAttack would ignore the attacks registered
    // next.
    enemy->BootSentenceMode();
    enemy->SetHP(hp, hpMax);
    enemy->rImage = LookupImage(imagePath);
    mEnemyList->AddElementAsTail("X", enemy, &CombatEnemyPack::DeleteThis);
}

void CombatEnemyField::RegisterAttackToLastEnemy(int weight, int damage, int delay, uint8_t flags)
{
    CombatEnemyPack* enemy = static_cast<CombatEnemyPack*>(mEnemyList->GetTail());
    if(enemy) enemy->AddSentenceAttack(weight, damage, delay, flags);
}

void CombatEnemyField::RegisterWeaknessToLastEnemy(int group, int value)
{
    CombatEnemyPack* enemy = static_cast<CombatEnemyPack*>(mEnemyList->GetTail());
    if(enemy) enemy->SetWeakness(group, value);
}

void CombatEnemyField::MarkTargetDying()
{
    mBattle.mEnemyDying = true;
    mBattle.mDeathTimer = cxDeathTicks;
    // Kept apart from mTargetIndex, so that the removal 40 ticks later still finds this enemy if
    // the target changes meanwhile.
    mBattle.mDyingIndex = mBattle.mTargetIndex;
}

void CombatEnemyField::UpdateEnemies(bool advance)
{
    for(int slot = 0; slot < mEnemyList->GetListSize(); slot++)
    {
        CombatEnemyPack* enemy = GetEnemy(slot);
        // A slowdown works for one call, since it is reset at the end. It is capped at the full
        // length, which keeps mProgress from going below 0: 50 left of 60 plus a slowdown of 30
        // gives 60, not 80.
        if(mBattle.mEnemySlowdown > 0)
        {
            enemy->mCountdown += mBattle.mEnemySlowdown;
            if(enemy->mCountdown > enemy->mCountdownLength) enemy->mCountdown = enemy->mCountdownLength;
        }
        if(enemy->mBarTimer < 30)
        {
            enemy->mBarTimer++;
            enemy->mShownFraction =
                enemy->mStartFraction + EasingFunction::QuadraticOut(static_cast<float>(enemy->mBarTimer), 30.0f) *
                                            (enemy->mTargetFraction - enemy->mStartFraction);
        }
        // No enemy acts while one is dying.
        if(mBattle.mEnemyDying) break;

        if(enemy->mHitTimer > 0) enemy->mHitTimer--;
        if(enemy->mStunTimer >= 1)
        {
            // A stun discards the chosen attack, so the enemy rolls again and starts a full
            // countdown afterwards. With mStunTimer at 3 it loses three ticks and acts on the
            // fourth.
            enemy->mChosenAttack = -1;
            enemy->mStunTimer--;
            continue;
        }
        // A total weight of at least 1 is also what keeps the modulo below from dividing by zero.
        if(enemy->GetAttackCount() < 1 || enemy->mTotalWeight < 1 || enemy->mHP < 1) continue;

        if(enemy->mChosenAttack < 0)
        {
            // Each attack owns as many roll values as its weight. With weights 3 and 1 the roll is
            // 0 to 3: a 2 becomes -1 at the first attack and picks it, while a 3 becomes 0, then
            // -1, and picks the second.
            int roll = rand() % enemy->mTotalWeight;
            int count = enemy->GetAttackCount();
            for(int i = 0; i < count; i++)
            {
                roll -= enemy->GetAttack(i)->mWeight;
                if(roll < 0)
                {
                    enemy->mChosenAttack = i;
                    break;
                }
            }
            CombatEnemyAttackPack* chosen = enemy->GetChosenAttack();
            if(!chosen) continue;
            enemy->mCountdown = chosen->mDelay;
            enemy->mCountdownLength = CombatAtLeastOne(chosen->mDelay);
            enemy->mWindUpTimer = 0;
            enemy->mWindUpLength = cxWindUpTicks;
            enemy->mProgress = 0.0f;
        }

        // The wind-up runs whether or not advance is set; only the countdown waits for it. With a
        // delay of 2 and advance always set, ticks 1 and 2 count down, the wind-up starts on tick
        // 3 and the attack lands on tick 22.
        if(enemy->mCountdown < 1)
        {
            if(enemy->mWindUpTimer < enemy->mWindUpLength)
            {
                if(enemy->mWindUpTimer == 0) CombatAudio::PlaySound("Combat|AttackMiss");
                enemy->mWindUpTimer++;
                enemy->mProgress = 1.0f;
            }
            // Tested after the increment and not as an else, so the attack lands on the same tick
            // that completes the wind-up.
            if(enemy->mWindUpTimer >= enemy->mWindUpLength)
            {
                AttackPlayer(enemy->GetChosenAttack());
                CombatAudio::PlaySound("Combat|Impact_Slash");
                // Makes the enemy choose afresh on its next active tick.
                enemy->mChosenAttack = -1;
            }
        }
        else
        {
            if(advance) enemy->mCountdown--;
            enemy->mProgress =
                1.0f - static_cast<float>(enemy->mCountdown) / static_cast<float>(enemy->mCountdownLength);
        }
    }

    // Removal waits until the loop above is over, so no slot shifts while the enemies are being
    // walked.
    if(mBattle.mEnemyDying)
    {
        mBattle.mDeathTimer--;
        if(mBattle.mDeathTimer < 1)
        {
            mBattle.mEnemyDying = false;
            mEnemyList->RemoveElementI(mBattle.mDyingIndex);
            if(mBattle.mTargetIndex == mBattle.mDyingIndex)
            {
                // The target moves to the enemy before the removed one. If slot 0 was removed it
                // stays 0, which is now the next enemy, if there is one.
                mBattle.mTargetIndex--;
                if(mBattle.mTargetIndex < 0) mBattle.mTargetIndex = 0;
            }
        }
    }
    mBattle.mEnemySlowdown = 0;
}

void CombatEnemyField::AttackPlayer(CombatEnemyAttackPack* attack)
{
    if(!attack) return;
    int damage = attack->mDamage;

    // A Life shield takes the whole attack, piercing or not.
    for(int i = 0; i < mShieldList->GetListSize(); i++)
    {
        PlayerUIObject* shield = GetShield(i);
        if(shield->mElements & cxLifeBit)
        {
            // Only the first Life shield from the head is spent, and the return leaves hit points,
            // hearts, other shields and the shake untouched.
            DropObject(shield);
            CombatAudio::PlaySound("Combat|Impact_Debuff");
            return;
        }
    }

    // An ordinary shield absorbs one point. Damage 2 against 5 shields drops the two poorest and
    // does no harm; damage 5 against 3 drops all three and leaves 2 for the hit points.
    if(attack->mFlags == 0)
    {
        int shields = mShieldList->GetListSize();
        if(damage < shields)
        {
            for(int i = 0; i < damage; i++) DropObject(PoorestShield());
            damage = 0;
        }
        else
        {
            while(mShieldList->GetListSize() > 0) DropObject(GetShield(0));
            damage -= shields;
        }
    }

    int hpBefore = mBattle.mHP;
    mBattle.mHP -= damage;
    mBattle.mShakeTimer = 30;
    mBattle.mShakeX = (GetRandomPercent() - 0.5f) * 30.0f;
    mBattle.mShakeY = (GetRandomPercent() - 0.5f) * 30.0f;
    CombatAudio::PlaySound(damage < 1 ? "Combat|Impact_Debuff" : "Combat|Impact_Strike_Crit");

    // Half a heart a point: with odd hit points the last heart was a half.
    bool fromEnd = true;
    // Hearts go at every second point, starting where the current last heart is used up. From 10
    // hit points, damage 3 removes one heart, at point 2; from 9 it removes two, at points 1 and
    // 3, leaving three hearts for 6 hit points.
    int firstRemoval = (hpBefore % 2 != 0) ? 1 : 2;
    for(int point = 1; point <= damage; point++)
    {
        if(point < firstRemoval || (point - firstRemoval) % 2 != 0) continue;
        // Taking hearts from tail and head in turn shrinks the row from both ends.
        PlayerUIObject* heart = static_cast<PlayerUIObject*>(fromEnd ? mHeartList->GetTail() : mHeartList->GetHead());
        if(!heart) break;
        DropObject(heart);
        fromEnd = !fromEnd;
    }
}

// ---------------------------------------------------------------- the player's side

PlayerUIObject* CombatEnemyField::NewObject(AmberBitmap* image)
{
    PlayerUIObject* object = PlayerUIObject::Create();
    if(object) object->rImage = image;
    return object;
}

// Hearts and shields share one toggle, which carries over between calls. Starting from true, A, B
// and C added to one list end up as C, A, B.
void CombatEnemyField::AddByToggle(AmberLinkedList* list, PlayerUIObject* object)
{
    if(mBattle.mHeadTailToggle)
    {
        list->AddElementAsHead("X", object, &FreeThis);
        mBattle.mHeadTailToggle = false;
    }
    else
    {
        list->AddElementAsTail("X", object, &FreeThis);
        mBattle.mHeadTailToggle = true;
    }
}

PlayerUIObject* CombatEnemyField::PoorestShield()
{
    PlayerUIObject* poorest = nullptr;
    for(int i = 0; i < mShieldList->GetListSize(); i++)
    {
        PlayerUIObject* shield = GetShield(i);
        // The strict comparison means that among equal shields the one nearest the head is chosen.
        if(!poorest || shield->ComputeValue() < poorest->ComputeValue()) poorest = shield;
    }
    return poorest;
}

// Hands ownership to the falling list. Null, or an object on neither the shield nor the heart
// list, such as one already falling, is ignored.
void CombatEnemyField::DropObject(PlayerUIObject* object)
{
    if(!object) return;
    AmberLinkedList* from = mShieldList->IsElementOnList(object)  ? mShieldList
                            : mHeartList->IsElementOnList(object) ? mHeartList
                                                                  : nullptr;
    if(!from) return;
    // Deallocation is off just for this removal, because the object lives on in the falling list;
    // left on, the next lines would use freed memory.
    from->SetDeallocation(false);
    from->RemoveElementP(object);
    from->SetDeallocation(true);
    // The falling object will be freed later, so rLastHeart must not outlast it.
    if(mBattle.rLastHeart == object) mBattle.rLastHeart = nullptr;
    mFallingList->AddElementAsTail("X", object, &FreeThis);
    object->MoveGravity();
}

void CombatEnemyField::GainShield(uint8_t elements)
{
    PlayerUIObject* shield = NewObject(rShieldImage);
    if(!shield) return;
    shield->mElements = elements;
    AddByToggle(mShieldList, shield);
    // Sets the point from which PositionShields slides the shield into the row. Trimming comes
    // before positioning so that the row is laid out for the final count, and the new shield
    // itself may be the one dropped.
    shield->MoveToInstant(683.0f, 968.0f);
    TrimShields();
    PositionShields();
}

PlayerUIObject* CombatEnemyField::GainHearts(int count, bool instant)
{
    // With a count of 0, or if the first allocation fails, the result is therefore null and not a
    // heart from an earlier call.
    mBattle.rLastHeart = nullptr;
    for(int i = 0; i < count; i++)
    {
        PlayerUIObject* heart = NewObject(rHeartImage);
        if(!heart) break;
        AddByToggle(mHeartList, heart);
        if(instant) heart->MoveToInstant(683.0f, 1168.0f);
        mBattle.rLastHeart = heart;
    }
    // Without instant, new hearts stay at 0, 0 until something else moves them, such as a later
    // PositionHearts.
    if(instant) PositionHearts();
    return mBattle.rLastHeart;
}

void CombatEnemyField::TrimShields()
{
    while(mShieldList->GetListSize() > cxCombatMaxShields) DropObject(PoorestShield());
}

void CombatEnemyField::LayOut(AmberLinkedList* list, AmberBitmap* image, float spacing, float top)
{
    if(!mResourcesReady || !image) return;
    int count = list->GetListSize();
    float width = static_cast<float>(image->GetWidth());
    float height = static_cast<float>(image->GetHeight());
    for(int k = 0; k < count; k++)
    {
        PlayerUIObject* object = static_cast<PlayerUIObject*>(list->GetElementBySlot(k));
        // Centres the row, with half the width added because positions are image centres. Three
        // objects at spacing 30 take 90, so their left edges lie 0, 30 and 60 past (canvas width -
        // 90) / 2.
        float x = k * spacing + (cxCanvasWidthF - count * spacing) / 2.0f + width / 2.0f;
        float y = height / 2.0f + top;
        // Objects within 15 of their place snap to it, as even a tiny slide would take several
        // ticks.
        if(std::hypot(x - object->mX, y - object->mY) < 15.0f) object->MoveToInstant(x, y);
        else object->MoveToSlide(x, y);
    }
}

void CombatEnemyField::PositionShields() { LayOut(mShieldList, rShieldImage, 30.0f, 665.0f); }

void CombatEnemyField::PositionHearts() { LayOut(mHeartList, rHeartImage, 40.0f, 710.0f); }

void CombatEnemyField::UpdateUIObjects()
{
    for(int i = 0; i < mShieldList->GetListSize(); i++) GetShield(i)->Update();
    for(int i = 0; i < mHeartList->GetListSize(); i++) GetHeart(i)->Update();
    for(int i = 0; i < mFallingList->GetListSize();)
    {
        PlayerUIObject* object = static_cast<PlayerUIObject*>(mFallingList->GetElementBySlot(i));
        object->Update();
        // An object on this list that is not falling leaves as soon as its slide has ended.
        bool gone = object->mIsFalling ? object->mY >= 968.0f : !object->IsSliding();
        // Removal brings the next object into slot i, so i advances only when nothing was removed.
        if(gone) mFallingList->RemoveElementI(i);
        else i++;
    }
}
