// The combatant's identity, pools, damage, timers, movement, statistics,
// presentation, tags, rewards and scripts. Progression and loadout are in
// AdvCombatEntityProgression.cpp.
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"

#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/AdvCombat/AdvCombatTags.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// A product or sum computed wide, brought back into int range.
int ClampToInt(double value)
{
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, where
    // the conversion is undefined.
    if(std::isnan(value)) return 0;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. For example, 3000000000.0 gives 2147483647.
    if(value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if(value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // The cast drops the fraction towards zero, so 149.9 becomes 149.
    return static_cast<int>(value);
}

int ClampToInt(long long value)
{
    if(value > INT_MAX) return INT_MAX;
    if(value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A tracked copy of the text, or null.
char* CopyText(const char* text)
{
    // The pointer starts null so that ResetString finds no earlier text to replace. The caller
    // owns the result and must release it with free or hand it to an owner that does.
    char* copy = nullptr;
    ResetString(copy, text);
    return copy;
}
}

// The two lists made with false, effects and passives, are those that merely refer to their
// elements. Both names get a starting text, so GetName and GetDisplayName have something to return
// before a script sets them.
AdvCombatEntity::AdvCombatEntity()
    : mRewardItems(new AmberLinkedList(true)), mEffectRenderList(new AmberLinkedList(false)),
      mTagList(new AmberLinkedList(true)), mJobList(new AmberLinkedList(true)), mAbilityList(new AmberLinkedList(true)),
      mPassiveList(new AmberLinkedList(false)), mEquipmentSlots(new AmberLinkedList(true))
{
    mType = kTypeAdvCombatEntity;
    ResetString(mLocalName, "Character");
    ResetString(mDisplayName, "Character");
}

AdvCombatEntity::~AdvCombatEntity()
{
    // The script paths may still be null here, which free accepts.
    free(mLocalName);
    free(mDisplayName);
    free(mResponseScript);
    free(mAIScript);
    // Lists that only refer go first, then the owned jobs, abilities, slots
    // (with their items), rewards and tags.
    delete mPassiveList;
    delete mEffectRenderList;
    delete mJobList;
    delete mAbilityList;
    delete mEquipmentSlots;
    delete mRewardItems;
    delete mTagList;
}

// ---- Identity and scripts --------------------------------------------------------------------
void AdvCombatEntity::SetInternalName(const char* name)
{
    // A null name is ignored, so the internal name stays available for SetDisplayName to copy.
    if(name) ResetString(mLocalName, name);
}

void AdvCombatEntity::SetDisplayName(const char* name)
{
    if(!name) return;
    // "DEFAULT" copies the internal name as it is now; a later SetInternalName does not change the
    // display name.
    if(!strcasecmp(name, "DEFAULT")) ResetString(mDisplayName, mLocalName);
    else ResetString(mDisplayName, name);
}

// Unlike SetAIScript, this gives the word "Null" no special meaning and would store it as a path.
void AdvCombatEntity::SetResponseScript(const char* path) { ResetString(mResponseScript, path); }

void AdvCombatEntity::SetResponseScriptCode(int code, bool responds)
{
    if(code < 0 || code >= cxResponseCodes) return;
    mResponseFlags[code] = responds;
}

bool AdvCombatEntity::GetResponseScriptCode(int code) const
{
    if(code < 0 || code >= cxResponseCodes) return false;
    return mResponseFlags[code];
}

void AdvCombatEntity::SetAIScript(const char* path)
{
    // The null test must come first, since strcasecmp may not be given a null pointer.
    if(!path || !strcasecmp(path, "Null"))
    {
        ResetString(mAIScript, nullptr);
        return;
    }
    ResetString(mAIScript, path);
}

void AdvCombatEntity::CallResponseScript(int code)
{
    // The range test stands before the flag lookup so that a code such as 9 leaves before the
    // array is indexed. A code whose flag is off is dropped without starting Lua work.
    if(code < 0 || code >= cxResponseCodes || !mResponseScript || !mResponseFlags[code]) return;
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // The script may replace the path while it runs; run from a copy.
    char* path = CopyText(mResponseScript);
    if(!path) return;
    // The code is cast to double because the variable arguments carry no type information: the
    // value passed has to match what the "N" format reads.
    lua->PushExecPop(static_cast<RootObject*>(this), path, 1, "N", static_cast<double>(code));
    free(path);
}

// There is no range test and no flag here, so any code reaches the AI script as long as a path is
// set.
void AdvCombatEntity::CallAIResponseScript(int code)
{
    if(!mAIScript) return;
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // A copy for the same reason as in CallResponseScript: the running script can call SetAIScript
    // and replace mAIScript.
    char* path = CopyText(mAIScript);
    if(!path) return;
    lua->PushExecPop(static_cast<RootObject*>(this), path, 1, "N", static_cast<double>(code));
    free(path);
}

// ---- Resource pools ------------------------------------------------------------------------
void AdvCombatEntity::SetHealth(int health)
{
    // The maximum comes from the final statistics group, so ComputeStatistics has to run before
    // health is set. While that group is still zero the maximum counts as 1, and a request for 50
    // stores 1.
    int maximum = GetStatistic(STATS_HPMAX);
    if(maximum < 1) maximum = 1;
    if(health < 0) health = 0;
    if(health > maximum) health = maximum;
    mHP = health;
    // The bar eases to a fraction of the maximum: 50 of 200 moves it to 0.25.
    mHPDisplay.MoveTo(static_cast<float>(mHP) / static_cast<float>(maximum), cxDisplayTicks);
}

void AdvCombatEntity::SetMagic(int magic)
{
    int maximum = GetStatistic(STATS_MPMAX);
    // Unlike health, magic may have no maximum at all. It is then held at 0, and the fraction
    // below avoids dividing by zero.
    if(maximum < 1) maximum = 0;
    if(magic < 0) magic = 0;
    if(magic > maximum) magic = maximum;
    mMP = magic;
    float fraction = maximum > 0 ? static_cast<float>(mMP) / static_cast<float>(maximum) : 0.0f;
    mMPDisplay.MoveTo(fraction, cxDisplayTicks);
}

// Limited like magic, but with no eased value to update.
void AdvCombatEntity::SetComboPoints(int points)
{
    int maximum = GetStatistic(STATS_CPMAX);
    if(maximum < 1) maximum = 0;
    if(points < 0) points = 0;
    if(points > maximum) points = maximum;
    mCP = points;
}

// Adrenaline has no maximum, so the value is stored as given and its display eases to the raw
// number, not to a fraction. Shields and stun work the same way.
void AdvCombatEntity::SetAdrenaline(int adrenaline)
{
    mAdrenaline = adrenaline;
    mAdrenalineDisplay.MoveTo(static_cast<float>(adrenaline), cxDisplayTicks);
}

void AdvCombatEntity::SetShields(int shields)
{
    mShields = shields;
    mShieldDisplay.MoveTo(static_cast<float>(shields), cxDisplayTicks);
}

void AdvCombatEntity::SetStun(int stun)
{
    mStun = stun;
    mStunDisplay.MoveTo(static_cast<float>(stun), cxDisplayTicks);
}

void AdvCombatEntity::SetHealthPercent(float fraction)
{
    // The product is computed in double and clamped so that it cannot overflow an int. With a
    // maximum of 150, 0.5 gives 75, while 1.5 gives 225, which SetHealth then cuts to 150.
    SetHealth(ClampToInt(static_cast<double>(GetStatistic(STATS_HPMAX)) * static_cast<double>(fraction)));
}

void AdvCombatEntity::SetMagicPercent(float fraction)
{
    SetMagic(ClampToInt(static_cast<double>(GetStatistic(STATS_MPMAX)) * static_cast<double>(fraction)));
}

float AdvCombatEntity::GetHealthPercent() const
{
    int maximum = GetStatistic(STATS_HPMAX);
    // The same lower bound as in SetHealth, so a new combatant with health 1 and no statistics
    // reads as 1.0 instead of dividing by zero.
    if(maximum < 1) maximum = 1;
    return static_cast<float>(mHP) / static_cast<float>(maximum);
}

float AdvCombatEntity::GetMagicPercent() const
{
    int maximum = GetStatistic(STATS_MPMAX);
    if(maximum <= 0) return 0.0f;
    return static_cast<float>(mMP) / static_cast<float>(maximum);
}

// Refills health alone; magic, combo points and the other pools keep their values.
void AdvCombatEntity::FullRestore() { SetHealth(GetStatistic(STATS_HPMAX)); }

// For example, 50 damage with priorities 1, 2 and 3 for health, adrenaline and shields, against 20
// shields and 10 adrenaline: shields go to 0, then adrenaline, and the last 20 come off health. An
// amount of 0 or less changes nothing.
void AdvCombatEntity::InflictDamage(int amount, int healthPriority, int adrenalinePriority, int shieldPriority)
{
    // Each pass picks the pool with the highest priority (ties to health, then
    // adrenaline); a pool that cannot hold the whole amount is emptied and
    // drops out, and the rest goes to the next pool.
    long long remaining = amount;
    while(remaining > 0)
    {
        int h = healthPriority, a = adrenalinePriority, s = shieldPriority;
        int pool;
        // A priority below 1 keeps a pool out altogether. Once no pool qualifies the method
        // returns and the damage still left is dropped, so a health priority of 0 protects health
        // completely.
        if(h >= 1 && h >= a && h >= s) pool = 0;
        else if(a >= 1 && a >= h && a >= s) pool = 1;
        else if(s >= 1 && s >= h && s >= a) pool = 2;
        else return;

        long long held = pool == 0 ? mHP : (pool == 1 ? mAdrenaline : mShields);
        int next = held >= remaining ? ClampToInt(held - remaining) : 0;
        // The setters are used instead of the fields so that limits and bar easing apply here too.
        if(pool == 0) SetHealth(next);
        else if(pool == 1) SetAdrenaline(next);
        else SetShields(next);
        if(held >= remaining) return;

        remaining -= held;
        // Setting the priority to 0 is what ends the loop: each pass either returns or removes one
        // of the three pools.
        if(pool == 0) healthPriority = 0;
        else if(pool == 1) adrenalinePriority = 0;
        else shieldPriority = 0;
    }
}

// ---- Statistics ------------------------------------------------------------------------------
CombatStatistics* AdvCombatEntity::GetStatisticsGroup(int group)
{
    // Callers use the answer without a null test, so a bad index must still yield a group. As a
    // result SetStatistic with group 9 prints the warning and writes into the base group.
    if(group < 0 || group >= ADVCE_STATS_TOTAL)
    {
        fprintf(stderr, "Warning: Statistics index %i is out of range.\n", group);
        return &mStatistics[ADVCE_STATS_BASE];
    }
    return &mStatistics[group];
}

int AdvCombatEntity::GetStatistic(int group, int index) { return GetStatisticsGroup(group)->GetStatByIndex(index); }

void AdvCombatEntity::SetStatistic(int group, int index, int value)
{
    GetStatisticsGroup(group)->SetStatByIndex(index, value);
}

// Rebuilds the equipment and final groups from scratch and leaves the other five as they are. Call
// it after changing a group or an item, since GetStatistic(index) reads the stored final group.
// Current health and magic are not adjusted to new maximums here.
void AdvCombatEntity::ComputeStatistics()
{
    CombatStatistics& final = mStatistics[ADVCE_STATS_FINAL];
    CombatStatistics& equipment = mStatistics[ADVCE_STATS_EQUIPMENT];
    // Both groups are emptied first because the steps below add to them; otherwise each call would
    // stack on the last.
    final.Zero();
    equipment.Zero();

    EquipmentSlotPack* slot = static_cast<EquipmentSlotPack*>(mEquipmentSlots->PushIterator());
    while(slot)
    {
        if(slot->mEquippedItem && slot->mIsUsedForStatistics) slot->mEquippedItem->AppendToStatsPack(equipment);
        slot = static_cast<EquipmentSlotPack*>(mEquipmentSlots->AutoIterate());
    }

    // Equipment, group 2, is part of this sum, so the slot loop has to be finished first. The
    // range stops at 5 to keep the final group from being added to itself.
    for(int group = ADVCE_STATS_BASE; group <= ADVCE_STATS_TEMPEFFECT; group++) final.AddStatistics(mStatistics[group]);
    // Clamping waits for the complete sum, so a penalty in one group can offset a bonus in another
    // before limits apply.
    final.ClampStatistics();
}

void AdvCombatEntity::RefreshStatsForUI()
{
    // The order matters: the temporary group is emptied so that whatever ability scripts write
    // there for code 13 does not pile up over repeated refreshes, and the sum comes last to
    // include it.
    mStatistics[ADVCE_STATS_TEMPEFFECT].Zero();
    RunAbilityScripts(13);
    ComputeStatistics();
}

float AdvCombatEntity::ComputeResistance(int value)
{
    // A value of 0 gives 1.0 and 10 gives about 0.6, so the factor approaches zero without
    // reaching it for ordinary values. Negative values give more than 1: -1 is about 1.05.
    return static_cast<float>(pow(static_cast<double>(0.949999988f), static_cast<double>(value)));
}

// ---- Flashes, knock-out and movement --------------------------------------------------------
void AdvCombatEntity::UpdateTimers()
{
    mHPDisplay.Increment(3);
    mMPDisplay.Increment(3);
    mAdrenalineDisplay.Increment(3);
    mShieldDisplay.Increment(3);
    mStunDisplay.Increment(3);

    if(mIsFlashingWhite)
    {
        // The timer climbs to 15 and stays there while the flag is set, then counts back to 0 once
        // it is cleared, so the flash fades both ways.
        if(mWhiteFlashTimer < 15) mWhiteFlashTimer++;
    }
    else if(mWhiteFlashTimer > 0)
    {
        mWhiteFlashTimer--;
    }

    if(mIsFlashingBlack)
    {
        // Counting from the 0 set by FlashBlack, the fifteenth call brings the timer to 15 and
        // ends the flash without outside help.
        mBlackFlashTimer++;
        if(mBlackFlashTimer > 14) mIsFlashingBlack = false;
    }

    // This has no upper limit; it runs until FinishKnockout. IsKnockoutFinished turns true at 40,
    // but the caller has to act on it.
    if(mIsKnockingOut) mKnockoutTimer++;
}

void AdvCombatEntity::FlashBlack()
{
    mIsFlashingBlack = true;
    mBlackFlashTimer = 0;
}

bool AdvCombatEntity::IsFlashingBlack() const
{
    if(!mIsFlashingBlack) return false;
    // Two dark spans, 0-4 and 10-14, with a gap at 5-9, make one flash blink twice.
    return (mBlackFlashTimer >= 0 && mBlackFlashTimer <= 4) || (mBlackFlashTimer >= 10 && mBlackFlashTimer <= 14);
}

void AdvCombatEntity::BeginKnockout()
{
    mIsKnockingOut = true;
    mKnockoutTimer = 0;
}

// The timer keeps its value, so IsKnockoutFinished gives the same answer after this call.
void AdvCombatEntity::FinishKnockout()
{
    mIsKnockingOut = false;
    mIsKnockedOut = true;
}

// Returns true when it first finds health at 0 and sets the flag in the same step, so repeated
// checks report one knock-out once. It does not start the knock-out timer; that takes
// BeginKnockout.
bool AdvCombatEntity::CheckKnockout()
{
    if(mIsKnockedOut || mHP > 0) return false;
    mIsKnockedOut = true;
    return true;
}

void AdvCombatEntity::UpdatePosition()
{
    mPosition.Increment(2);
    // Once the move is over the ignore flag is dropped, so that the next move counts in IsMoving
    // again.
    if(mPosition.mTimer >= mPosition.mTimerMax) mIgnoreMovement = false;
}

void AdvCombatEntity::SetIdealPosition(float x, float y)
{
    mIdealX = x;
    mIdealY = y;
}

void AdvCombatEntity::MoveToPosition(float x, float y, int ticks)
{
    // A new move clears the ignore flag, so SetIgnoreMovementForBlocking has to be called after
    // this method, not before it.
    mIgnoreMovement = false;
    float dx = mPosition.mXCurrent - x;
    float dy = mPosition.mYCurrent - y;
    float distance = sqrtf(dx * dx + dy * dy);
    // Short hops are not animated: offsets of 2 and 2 are about 2.83 apart and jump at once, while
    // a distance of exactly 3 still eases over the given ticks.
    if(ticks < 1 || distance < 3.0f) mPosition.MoveTo(x, y, 0);
    else mPosition.MoveTo(x, y, ticks);
}

// ---- Presentation ------------------------------------------------------------------------------
AmberBitmap* AdvCombatEntity::LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    // Null stands for no image. The setters below store the answer as it is, so a null path clears
    // the picture. The destructor does not free these bitmaps, as the combatant merely refers to
    // them.
    if(!path || !library) return nullptr;
    return library->GetBitmap(path);
}

void AdvCombatEntity::SetCombatPortrait(const char* path) { rCombatPortrait = LookUpImage(path); }
void AdvCombatEntity::SetCombatCountermask(const char* path) { rCombatCountermask = LookUpImage(path); }
void AdvCombatEntity::SetTurnIcon(const char* path) { rTurnIcon = LookUpImage(path); }

void AdvCombatEntity::SetVendorImage(int slot, const char* path)
{
    if(slot < 0 || slot >= cxVendorImages) return;
    rVendorImages[slot] = LookUpImage(path);
}

AmberBitmap* AdvCombatEntity::GetVendorImage(int slot)
{
    if(slot < 0 || slot >= cxVendorImages) return nullptr;
    return rVendorImages[slot];
}

void AdvCombatEntity::SetUIRenderPos(int slot, int x, int y)
{
    if(slot < 0 || slot >= cxUIPositions) return;
    mUIPositions[slot][0] = static_cast<float>(x);
    mUIPositions[slot][1] = static_cast<float>(y);
}

void AdvCombatEntity::GetUIRenderPosition(int slot, float& x, float& y) const
{
    // Both outputs are set before the range test so that a bad slot still leaves the caller with
    // defined values.
    x = y = 0.0f;
    if(slot < 0 || slot >= cxUIPositions) return;
    x = mUIPositions[slot][0];
    y = mUIPositions[slot][1];
}

void AdvCombatEntity::SetFaceTableData(float left, float top, float right, float bottom, const char* path)
{
    // A null path leaves the earlier face as it was, whereas a path that finds no image replaces
    // it with null.
    if(!path) return;
    rFaceImage = LookUpImage(path);
    mFaceDimensions.Set(left, top, right, bottom);
    // Without an image there is no size to divide by, so the rectangle stays in pixels.
    if(!rFaceImage) return;
    // Pixels become texture coordinates; an image without a size divides by 1.
    float width = static_cast<float>(rFaceImage->GetWidthSafe());
    float height = static_cast<float>(rFaceImage->GetHeightSafe());
    // In an image 256 wide, a left edge of 64 becomes 0.25. The centre is scaled along with the
    // edges so that it still fits the rectangle.
    mFaceDimensions.mLft /= width;
    mFaceDimensions.mRgt /= width;
    mFaceDimensions.mXCenter /= width;
    mFaceDimensions.mTop /= height;
    mFaceDimensions.mBot /= height;
    mFaceDimensions.mYCenter /= height;
}

AmberBitmap* AdvCombatEntity::GetFaceProperties(TwoDimensionReal& out)
{
    out = mFaceDimensions;
    return rFaceImage;
}

// ---- Tags ------------------------------------------------------------------------------------------
void AdvCombatEntity::AddTag(const char* name) { advcombat::AddTag(mTagList, name); }

void AdvCombatEntity::RemoveTag(const char* name) { advcombat::RemoveTag(mTagList, name); }

int AdvCombatEntity::GetTagCount(const char* name)
{
    if(!name) return 0;
    // The sum is kept in a wider type so that adding the sources cannot overflow before the final
    // clamp.
    long long total = advcombat::GetTagCount(mTagList, name);

    AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffectRenderList->PushIterator());
    while(effect)
    {
        total += effect->GetTagCount(name);
        effect = static_cast<AdvCombatEffect*>(mEffectRenderList->AutoIterate());
    }

    EquipmentSlotPack* slot = static_cast<EquipmentSlotPack*>(mEquipmentSlots->PushIterator());
    while(slot)
    {
        // The same test as in ComputeStatistics: an item whose slot is not used for statistics
        // lends no tags either.
        if(slot->mEquippedItem && slot->mIsUsedForStatistics) total += slot->mEquippedItem->GetTagCount(name);
        slot = static_cast<EquipmentSlotPack*>(mEquipmentSlots->AutoIterate());
    }

    if(rActiveJob) total += rActiveJob->GetTagCount(name);
    return ClampToInt(total);
}

// ---- Rewards ------------------------------------------------------------------------------------
void AdvCombatEntity::AddRewardItem(const char* name)
{
    if(!name) return;
    char* copy = CopyText(name);
    // The list takes over the copy and releases it through FreeThis. The key is "X" for every
    // reward, so the item name has to be read from the element, not from the key.
    if(copy) mRewardItems->AddElementAsTail("X", copy, &FreeThis);
}

// ---- Combat start --------------------------------------------------------------------------------
void AdvCombatEntity::HandleCombatStart()
{
    // Stored before any script runs, because a script may switch jobs and RevertToCombatStartJob
    // needs the job held on entry.
    rCombatStartJob = rActiveJob;
    CallResponseScript(1);
    // The active job is read again here: if the response script changed it, the new job receives
    // code 5.
    if(rActiveJob) rActiveJob->CallScript(5);
    RunAbilityScripts(2);
    // This drops references; the abilities themselves belong to mAbilityList and remain.
    mPassiveList->ClearList();
}
