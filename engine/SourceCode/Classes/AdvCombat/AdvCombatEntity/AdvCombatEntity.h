// One combatant of the party battle: a party member or an enemy.
//
// It holds its identity and scripts, its resource pools (health, magic, combo
// points, adrenaline, shields, stun) with the eased values the bars show, its
// flash and knock-out timers, its position on the battle screen, seven groups
// of statistics, tags and rewards; and what it carries between battles: level
// and experience against one shared table, job points, jobs, abilities in two
// grids, and named equipment slots that own their items.
#pragma once

#include "Classes/AdvCombat/CombatStatistics.h"
#include "Classes/Root/RootObject.h"
#include "Macros/EasingFunction.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
struct EquipmentSlotPack;
class AdvCombatAbility;
class AdvCombatJob;
class AdventureItem;
class AmberBitmap;
class AmberLinkedList;

// The statistics groups, by the index scripts use.
enum CombatStatisticsGroup
{
    ADVCE_STATS_BASE = 0,
    ADVCE_STATS_JOB = 1,
    ADVCE_STATS_EQUIPMENT = 2,
    ADVCE_STATS_SCRIPT = 3,
    ADVCE_STATS_PERMAEFFECT = 4,
    ADVCE_STATS_TEMPEFFECT = 5,
    ADVCE_STATS_FINAL = 6,
    ADVCE_STATS_TOTAL = 7,
};

class AdvCombatEntity : public RootObject
{
public:
    static constexpr int cxResponseCodes = 9;
    static constexpr int cxUIPositions = 11;
    static constexpr int cxVendorImages = 4;
    static constexpr int cxGridColumns = 10;
    static constexpr int cxGridRows = 3;
    // Ticks the bars take to ease to a new value.
    static constexpr int cxDisplayTicks = 15;

    AdvCombatEntity();
    ~AdvCombatEntity() override;

    // ---- Identity and scripts ----
    const char* GetName() const { return mLocalName; }
    void SetInternalName(const char* name);
    const char* GetDisplayName() const { return mDisplayName; }
    // "DEFAULT" (any case) copies the internal name.
    void SetDisplayName(const char* name);
    const char* GetResponsePath() const { return mResponseScript; }
    void SetResponseScript(const char* path);
    // Codes 0-8; others are ignored.
    void SetResponseScriptCode(int code, bool responds);
    bool GetResponseScriptCode(int code) const;
    const char* GetAIPath() const { return mAIScript; }
    // A null path or "Null" (any case) removes the AI script.
    void SetAIScript(const char* path);
    // Runs the response script with the code when it is 0-8 and flagged.
    void CallResponseScript(int code);
    // Runs the AI script with any code.
    void CallAIResponseScript(int code);

    // ---- Resource pools ----
    int GetHealth() const { return mHP; }
    int GetMagic() const { return mMP; }
    int GetComboPoints() const { return mCP; }
    int GetAdrenaline() const { return mAdrenaline; }
    int GetShields() const { return mShields; }
    int GetStun() const { return mStun; }
    int GetStunResist() const { return mStunResist; }
    int GetStunResistTimer() const { return mStunResistTimer; }
    bool IsStunnable() const { return mIsStunnable; }
    int GetFreeActions() const { return mFreeActions; }
    int GetFreeActionsPerformed() const { return mFreeActionsPerformed; }
    void SetHealth(int health);
    void SetMagic(int magic);
    void SetComboPoints(int points);
    void SetAdrenaline(int adrenaline);
    void SetShields(int shields);
    void SetStun(int stun);
    void SetStunResist(int value) { mStunResist = value; }
    void SetStunResistTimer(int value) { mStunResistTimer = value; }
    void SetStunnable(bool stunnable) { mIsStunnable = stunnable; }
    void SetFreeActions(int value) { mFreeActions = value; }
    void SetFreeActionsPerformed(int value) { mFreeActionsPerformed = value; }
    void SetHealthPercent(float fraction);
    void SetMagicPercent(float fraction);
    float GetHealthPercent() const;
    float GetMagicPercent() const;
    bool IsDefeated() const { return mHP < 1; }
    bool IsNormalTarget() const { return mHP > 0; }
    void FullRestore();
    // Spends the damage on health, adrenaline and shields by priority.
    void InflictDamage(int amount, int healthPriority, int adrenalinePriority, int shieldPriority);

    // ---- Eased display values ----
    float GetDisplayHPPct() const { return mHPDisplay.mCurrent; }
    float GetDisplayMPPct() const { return mMPDisplay.mCurrent; }
    float GetDisplayAdrenaline() const { return mAdrenalineDisplay.mCurrent; }
    float GetDisplayShield() const { return mShieldDisplay.mCurrent; }
    int GetDisplayStun() const { return static_cast<int>(mStunDisplay.mCurrent); }

    // ---- Statistics ----
    // A group outside 0-6 warns and answers group 0.
    CombatStatistics* GetStatisticsGroup(int group);
    int GetStatistic(int group, int index);
    void SetStatistic(int group, int index, int value);
    // From the final group.
    int GetStatistic(int index) const { return mStatistics[ADVCE_STATS_FINAL].GetStatByIndex(index); }
    void ComputeStatistics();
    void RefreshStatsForUI();
    // 0.95 to the power of the value.
    static float ComputeResistance(int value);

    // ---- Flashes, knock-out and movement ----
    void UpdateTimers();
    void UpdatePosition();
    void SetFlashingWhite(bool flashing) { mIsFlashingWhite = flashing; }
    int GetWhiteFlashTimer() const { return mWhiteFlashTimer; }
    void FlashBlack();
    bool IsFlashingBlack() const;
    void BeginKnockout();
    bool IsKnockingOut() const { return mIsKnockingOut; }
    int GetKnockoutTimer() const { return mKnockoutTimer; }
    bool IsKnockoutFinished() const { return mKnockoutTimer > 39; }
    void FinishKnockout();
    bool CheckKnockout();
    bool IsKnockedOut() const { return mIsKnockedOut; }
    void SetIdealPosition(float x, float y);
    void SetIdealPositionX(float x) { mIdealX = x; }
    void MoveToPosition(float x, float y, int ticks);
    void MoveToIdealPosition(int ticks) { MoveToPosition(mIdealX, mIdealY, ticks); }
    void SetIgnoreMovementForBlocking(bool ignore) { mIgnoreMovement = ignore; }
    float GetCombatX() const { return mPosition.mXCurrent; }
    float GetCombatY() const { return mPosition.mYCurrent; }
    bool IsAnimating() const { return mPosition.mTimer < mPosition.mTimerMax; }
    bool IsMoving() const { return !mIgnoreMovement && IsAnimating(); }
    void SetTurnID(int id) { mTurnID = id; }
    int GetTurnID() const { return mTurnID; }
    void SetCurrentInitiative(int initiative) { mCurrentInitiative = initiative; }
    int GetCurrentInitiative() const { return mCurrentInitiative; }
    bool CanActThisTurn() const { return true; }
    int ComputeTurnBucket() const { return 3; }

    // ---- Presentation ----
    void SetCombatPortrait(const char* path);
    void SetCombatCountermask(const char* path);
    void SetTurnIcon(const char* path);
    AmberBitmap* GetCombatPortrait() { return rCombatPortrait; }
    AmberBitmap* GetCounterMask() { return rCombatCountermask; }
    AmberBitmap* GetTurnIcon() { return rTurnIcon; }
    // Slots 0-3; others are ignored.
    void SetVendorImage(int slot, const char* path);
    AmberBitmap* GetVendorImage(int slot);
    // Slots 0-10; others are ignored.
    void SetUIRenderPos(int slot, int x, int y);
    // The pair, or 0, 0 outside 0-10.
    void GetUIRenderPosition(int slot, float& x, float& y) const;
    void SetFaceTableData(float left, float top, float right, float bottom, const char* path);
    AmberBitmap* GetFaceProperties(TwoDimensionReal& out);
    AmberLinkedList* GetEffectRenderList() { return mEffectRenderList; }

    // ---- Tags ----
    void AddTag(const char* name);
    void RemoveTag(const char* name);
    // Own count plus those of its effects, counted equipment and active job.
    int GetTagCount(const char* name);

    // ---- Rewards ----
    void SetRewardXP(int value) { mRewardXP = value < 0 ? 0 : value; }
    void SetRewardJP(int value) { mRewardJP = value < 0 ? 0 : value; }
    void SetRewardPlatina(int value) { mRewardPlatina = value < 0 ? 0 : value; }
    void SetRewardDoctor(int value) { mRewardDoctor = value < 0 ? 0 : value; }
    int GetRewardXP() const { return mRewardXP; }
    int GetRewardJP() const { return mRewardJP; }
    int GetRewardPlatina() const { return mRewardPlatina; }
    int GetRewardDoctor() const { return mRewardDoctor; }
    void AddRewardItem(const char* name);
    AmberLinkedList* GetRewardList() { return mRewardItems; }
    void SetReinforcementTurns(int turns) { mReinforcementTurns = turns; }
    int GetReinforcementTurns() const { return mReinforcementTurns; }

    // ---- Combat start ----
    void HandleCombatStart();

    // ---- Experience ----
    int GetLevel() const { return mLevel; }
    int GetXP() const { return mXP; }
    void SetXP(int xp);
    int GetXPToNextLevel() const;
    int GetXPToNextLevelMax() const;
    bool HasLevelledUp() const { return mLevelledUp; }
    void SetLevelledUp(bool flag) { mLevelledUp = flag; }

    // ---- Job points ----
    int GetGlobalJP() const { return mGlobalJP; }
    void SetGlobalJP(int jp) { mGlobalJP = jp; }
    void GainGlobalJP(int amount) { mGlobalJP += amount; }
    void GainJP(int amount);

    // ---- Jobs ----
    // The combatant owns the job from now on.
    void RegisterJob(const char* name, AdvCombatJob* job);
    void SetActiveJob(const char* name);
    AdvCombatJob* GetActiveJob() { return rActiveJob; }
    AdvCombatJob* GetCombatStartJob() { return rCombatStartJob; }
    AmberLinkedList* GetJobList() { return mJobList; }
    void RevertToCombatStartJob();

    // ---- Abilities ----
    // The combatant owns the ability from now on.
    void RegisterAbility(const char* name, AdvCombatAbility* ability);
    void RegisterAbilityToJob(const char* abilityName, const char* jobName);
    void RemoveAbility(const char* name);
    void SetAbilitySlot(int column, int row, const char* name);
    void SetSecondarySlot(int column, int row, const char* name);
    void AddPassiveAbility(const char* name);
    AdvCombatAbility* GetAbilityBySlot(int column, int row);
    AdvCombatAbility* GetSecondaryBySlot(int column, int row);
    bool IsAbilityEquipped(AdvCombatAbility* ability);
    AmberLinkedList* GetAbilityList() { return mAbilityList; }
    AmberLinkedList* GetPassiveAbilityList() { return mPassiveList; }
    void RunAbilityScripts(int code);

    // ---- Equipment ----
    void CreateEquipmentSlot(const char* name);
    int GetEquipmentSlotsTotal() const;
    const char* GetNameOfEquipmentSlot(int position);
    int GetSlotOfEquipmentByName(const char* name);
    EquipmentSlotPack* GetEquipmentSlotPackageS(const char* name);
    AdventureItem* GetEquipmentBySlot(const char* name);
    void SetEquipmentSlotIsUsedForStats(const char* name, bool used);
    void SetEquipmentSlotCanBeEmpty(const char* name, bool canBeEmpty);
    // True when an item is in the slot afterwards.
    bool EquipItemToSlot(const char* name, AdventureItem* item);
    void SetSlotUsedForWeaponDamage(int position) { mWeaponSlot = position; }
    int GetSlotForWeaponDamage() const { return mWeaponSlot; }
    AdventureItem* GetWeapon();
    int GetPropertyByInventoryHeaders(int, bool) { return 0; }

    // ---- The shared experience table ----
    static int xMaxLevel;
    static int* xExpTable;
    // Frees the table and, for a count above 0, makes one of that many zeros.
    static void SetMaxLevels(int count);
    static void SetExpForLevel(int level, int xp);
    // Entry 0 is at least 0 and every later entry above its predecessor.
    static void CheckLevelValidity();

    static void HookToLuaState(lua_State* L);

private:
    void SetGridSlot(AdvCombatAbility* (&grid)[cxGridColumns][cxGridRows], int column, int row, const char* name);
    AmberBitmap* LookUpImage(const char* path);

    // Identity and scripts.
    char* mLocalName = nullptr;
    char* mDisplayName = nullptr;
    char* mResponseScript = nullptr;
    bool mResponseFlags[cxResponseCodes] = {};
    char* mAIScript = nullptr;

    // Pools.
    int mHP = 1;
    int mMP = 0;
    int mCP = 0;
    int mAdrenaline = 0;
    int mShields = 0;
    int mFreeActions = 0;
    int mFreeActionsPerformed = 0;
    bool mIsStunnable = true;
    int mStun = 0;
    int mStunResist = 0;
    int mStunResistTimer = 0;
    EasingPack1D mHPDisplay;
    EasingPack1D mMPDisplay;
    EasingPack1D mAdrenalineDisplay;
    EasingPack1D mShieldDisplay;
    EasingPack1D mStunDisplay;

    // Position.
    bool mIgnoreMovement = false;
    float mIdealX = 0.0f;
    float mIdealY = 0.0f;
    EasingPack2D mPosition;
    int mTurnID = 0;
    int mCurrentInitiative = 0;

    CombatStatistics mStatistics[ADVCE_STATS_TOTAL] = {};

    // Rewards.
    int mRewardXP = 0;
    int mRewardJP = 0;
    int mRewardPlatina = 0;
    int mRewardDoctor = 0;
    AmberLinkedList* mRewardItems;
    int mReinforcementTurns = 0;

    // Presentation.
    float mUIPositions[cxUIPositions][2] = {};
    TwoDimensionReal mFaceDimensions = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    AmberBitmap* rFaceImage = nullptr;
    AmberBitmap* rCombatPortrait = nullptr;
    AmberBitmap* rCombatCountermask = nullptr;
    AmberBitmap* rTurnIcon = nullptr;
    AmberBitmap* rVendorImages[cxVendorImages] = {};
    AmberLinkedList* mEffectRenderList;
    AmberLinkedList* mTagList;

    // Timers.
    bool mIsFlashingWhite = false;
    int mWhiteFlashTimer = 0;
    bool mIsFlashingBlack = false;
    int mBlackFlashTimer = 0;
    bool mIsKnockingOut = false;
    int mKnockoutTimer = 0;
    bool mIsKnockedOut = false;

    // Progression and loadout.
    int mLevel = 0;
    int mXP = 0;
    int mGlobalJP = 0;
    AdvCombatJob* rActiveJob = nullptr;
    AdvCombatJob* rCombatStartJob = nullptr;
    AmberLinkedList* mJobList;
    AmberLinkedList* mAbilityList;
    AdvCombatAbility* rAbilityGrid[cxGridColumns][cxGridRows] = {};
    AdvCombatAbility* rSecondaryGrid[cxGridColumns][cxGridRows] = {};
    AmberLinkedList* mPassiveList;
    AmberLinkedList* mEquipmentSlots;
    int mWeaponSlot = 0;
    bool mLevelledUp = false;
};
