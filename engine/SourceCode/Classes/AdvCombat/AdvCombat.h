// The adventure mode's party battle, owned by the map manager.
//
// The controller keeps what lasts from battle to battle (roster, active
// party, options, standard ending scripts, combat animations, the three
// built-in abilities) and the state of the running battle: the combat party,
// the enemies and their groups, the turn order, the event and application
// queues, the target clusters, the effects, floating texts and the
// resolution.
#pragma once

#include "Classes/Root/RootObject.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>

struct lua_State;
class AdvCombatAbility;
class AdvCombatAnimation;
class AdvCombatEffect;
class AdvCombatEntity;
class AliasStorage;
class AmberAutoBuffer;
class AmberBitmap;
class AmberLinkedList;
class QuillmossString;
class TilemapActor;
class VirtualFile;

// The groups a combatant of the battle can be in.
enum PartyGroup
{
    ADVCOMBAT_GROUP_NONE = 0,
    ADVCOMBAT_GROUP_PARTY = 1,
    ADVCOMBAT_GROUP_ENEMIES = 2,
    ADVCOMBAT_GROUP_DEFEATED = 3,
    ADVCOMBAT_GROUP_REINFORCEMENTS = 4,
};

// How a battle ends.
enum ResolutionSequence
{
    ADVCOMBAT_RESOLUTION_NONE = 0,
    ADVCOMBAT_RESOLUTION_VICTORY = 1,
    ADVCOMBAT_RESOLUTION_DEFEAT = 2,
    ADVCOMBAT_RESOLUTION_RETREAT = 3,
    ADVCOMBAT_RESOLUTION_SURRENDER = 4,
};

// A named group of combatants an ability would hit together.
struct TargetCluster
{
    uint32_t mID;
    char* mDisplayName;
    AmberLinkedList* mPredictionBoxes; // referring
    AmberLinkedList* mElements;        // referring, each under "X"

    static uint32_t xTargetClusterIDs;

    void Initialize();
    static void DeleteThis(void* cluster);
    // A new cluster (block-allocated and initialised), or null.
    static TargetCluster* Create();

    void SetDisplayName(const char* name);
    bool IsElementInCluster(void* element);
    void RegisterElement(void* element);
    void RemoveElementI(int slot);
    void RemoveElementP(void* element);
    // A new cluster with a new id, the same display name, elements and boxes.
    TargetCluster* Clone();
};

// One queued action of the event queue: priority, acting combatant, ability
// and an owned copy of its targets (may be none).
struct CombatEventPack
{
    int32_t mPriority;
    AdvCombatEntity* rOriginator;
    AdvCombatAbility* rAbility;
    TargetCluster* mTargets;

    void Initialize()
    {
        mPriority = 0;
        rOriginator = nullptr;
        rAbility = nullptr;
        mTargets = nullptr;
    }
    static void DeleteThis(void* pack);
};

// One pending application: what happens to one target after a delay.
struct ApplicationPack
{
    int32_t mDelay;
    char* mText;
    uint32_t mOriginatorID;
    uint32_t mTargetID;

    void Initialize()
    {
        mDelay = 0;
        mText = nullptr;
        mOriginatorID = 0;
        mTargetID = 0;
    }
    static void DeleteThis(void* pack);
};

// A floating text over a combatant.
struct CombatTextPack
{
    int32_t mTick;
    int32_t mLifetime;
    char* mText;
    float mX;
    float mY;
    QuillmossColor mColor;

    void Initialize();
    static void DeleteThis(void* pack);
};

// A field actor that took part in the battle start.
struct WorldRefPack
{
    int32_t mTurns;
    TilemapActor* rActor;

    void Initialize()
    {
        mTurns = 0;
        rActor = nullptr;
    }
};

// An item shown on the victory screen.
struct AdvVictoryItemPack
{
    const char* rItemName;
    AmberBitmap* rIcon;
    int32_t mDisplayTimer;

    void Initialize()
    {
        rItemName = nullptr;
        rIcon = nullptr;
        mDisplayTimer = 0;
    }
};

// priority of a minus priority of b.
int CompareCombatEventPacks(const void* a, const void* b);

class AdvCombat : public RootObject
{
public:
    static constexpr int cxTypeCode = 51;
    static constexpr int cxTitleDefaultTicks = 120;

    AdvCombat();
    ~AdvCombat() override;
    void Initialize();
    void Reinitialize();
    void Construct();
    void Disassemble();

    // The map manager's combat, made on first use.
    static AdvCombat* Fetch();

    void Activate() { mIsActive = true; }
    void Deactivate() { mIsActive = false; }
    bool IsActive() const { return mIsActive; }
    bool IsStoppingWorldUpdate() const { return mIsActive; }

    // ---- Queries ----
    AdvCombatEntity* GetActingEntity();
    AdvCombatEntity* GetEventOriginator();
    CombatEventPack* GetFiringEventPack() { return rFiringEvent; }
    CombatEventPack* GetEventQueryPack() { return rQueryEvent; }
    ApplicationPack* GetApplicationPack() { return rCurrentApplication; }
    AdvCombatEntity* GetKnockoutEntity() { return rKnockoutEntity; }
    AliasStorage* GetEnemyAliasStorage() { return mEnemyAliases; }
    AdvCombatAbility* GetSystemPassTurn() { return mSysAbilityPassTurn; }
    AdvCombatAbility* GetSystemRetreat() { return mSysAbilityRetreat; }
    AdvCombatAbility* GetSystemSurrender() { return mSysAbilitySurrender; }
    AdvCombatEntity* GetEntityByID(uint32_t id);
    int GetPartyGroupingID(uint32_t id);
    bool IsEntityInvolvedInEvent(AdvCombatEntity* entity, CombatEventPack* event);
    bool IsAnythingAnimating();
    bool IsAnyoneMoving();
    bool CheckKnockouts();
    int GetTurn() const { return mCurrentTurn; }
    int GetResolutionSequence() const { return mResolutionSequence; }
    bool IsPlayerInControl() const { return mIsPlayerInControl; }
    bool IsIntroductionRunning() const { return mIsIntroduction; }
    bool IsActionHandled() const { return mActionHandled; }
    int GetEventTimer() const { return mEventTimer; }
    AmberLinkedList* GetTurnOrder() { return mTurnOrder; }
    AmberLinkedList* GetEventQueue() { return mEventQueue; }
    AmberLinkedList* GetApplicationQueue() { return mApplicationQueue; }
    AmberLinkedList* GetCombatTexts() { return mTextPacks; }
    AmberLinkedList* GetEffectList() { return mEffectList; }
    AmberLinkedList* GetRemovedEffectList() { return mRemovedEffectList; }
    AmberLinkedList* GetWorldReferences() { return mWorldReferences; }
    AmberLinkedList* GetEnemyRegistry() { return mEnemyRoster; }
    AmberLinkedList* GetFightingEnemies() { return mrEnemyCombatParty; }
    AmberLinkedList* GetReinforcements() { return mrEnemyReinforcements; }
    AmberLinkedList* GetDefeatedEnemies() { return mrEnemyGraveyard; }
    AmberLinkedList* GetCombatParty() { return mrCombatParty; }
    AmberLinkedList* GetActiveParty() { return mrActiveParty; }
    AmberLinkedList* GetRoster() { return mPartyRoster; }
    AmberLinkedList* GetAnimationList() { return mCombatAnimations; }
    bool IsTitleVisible() const { return mShowTitle; }
    int GetTitleDuration() const { return mTitleTicksMax; }
    const char* GetTitleText() const { return mTitleText; }
    bool IsConfirmationOpen() const { return mIsShowingConfirmation; }
    const char* GetRetreatScript() const { return mRetreatScript; }
    const char* GetDefeatScript() const { return mDefeatScript; }
    const char* GetVictoryScript() const { return mVictoryScript; }
    const char* GetStandardRetreatScript() const { return mStandardRetreatScript; }
    const char* GetStandardDefeatScript() const { return mStandardDefeatScript; }
    const char* GetStandardVictoryScript() const { return mStandardVictoryScript; }
    const char* GetDefaultCombatMusic() const { return mDefaultCombatMusic; }
    float GetCombatMusicStart() const { return mCombatMusicStart; }
    bool IsUnwinnable() const { return mIsUnwinnable; }
    bool IsUnloseable() const { return mIsUnloseable; }
    bool IsUnretreatable() const { return mIsUnretreatable; }
    bool IsUnsurrenderable() const { return mIsUnsurrenderable; }
    bool AreEffectReferencesStale() const { return mEffectReferencesStale; }

    // ---- Party and roster ----
    int GetRosterCount();
    int GetActivePartyCount();
    int GetCombatPartyCount();
    AdvCombatEntity* GetRosterMemberI(int slot);
    AdvCombatEntity* GetRosterMemberS(const char* name);
    AdvCombatEntity* GetActiveMemberI(int slot);
    AdvCombatEntity* GetActiveMemberS(const char* name);
    AdvCombatEntity* GetCombatMemberI(int slot);
    AdvCombatEntity* GetCombatMemberS(const char* name);
    bool IsEntityInPlayerParty(void* entity);
    bool DoesPartyMemberExist(const char* name);
    void RegisterPartyMember(const char* name, AdvCombatEntity* entity);
    void SetPartyBySlot(int slot, const char* name);
    void PushPartyMember(const char* name);
    void ClearParty();
    void FullRestoreParty();
    void FullRestoreRoster();
    void MoveEntityToPartyGroup(uint32_t id, int group);

    // ---- Enemies ----
    uint32_t GetNextEnemyID() { return mNextEnemyID++; }
    void RegisterEnemy(const char* name, AdvCombatEntity* entity, int turns);

    // ---- Effects ----
    void RegisterEffect(AdvCombatEffect* effect);
    void RebuildEffectReferences();
    AmberLinkedList* GetEffectsReferencing(AdvCombatEntity* entity);

    // ---- Options, rules, scripts, music ----
    bool IsAutoUseDoctorBag() const { return mAutoUseDoctorBag; }
    void SetAutoUseDoctorBag(bool on) { mAutoUseDoctorBag = on; }
    bool IsTouristMode() const { return mTouristMode; }
    void SetTouristMode(bool on) { mTouristMode = on; }
    bool IsMemoryCursor() const { return mIsMemoryCursor; }
    void SetMemoryCursor(bool on) { mIsMemoryCursor = on; }
    void SetUnwinnable(bool on) { mIsUnwinnable = on; }
    void SetUnloseable(bool on) { mIsUnloseable = on; }
    void SetUnretreatable(bool on) { mIsUnretreatable = on; }
    void SetUnsurrenderable(bool on) { mIsUnsurrenderable = on; }
    void SetStandardRetreatScript(const char* path);
    void SetStandardDefeatScript(const char* path);
    void SetStandardVictoryScript(const char* path);
    void SetRetreatScript(const char* path);
    void SetDefeatScript(const char* path);
    void SetVictoryScript(const char* path);
    void SetDefaultCombatMusic(const char* name, float start);
    void ResumeMusic();
    void CleanDataLibrary();

    // ---- Save hooks: the combat keeps nothing across saves ----
    void WriteLoadInfo(AmberAutoBuffer*) {}
    void WriteGameInfo(AmberAutoBuffer*) {}
    void ReadFromFile(VirtualFile*) {}

    // ---- Operations with no effect ----
    bool DoesPlayerHaveInitiative() const { return false; }
    void GivePlayerInitiative() {}
    void HealFromDoctorBag(int) {}
    void Debug_RestoreParty() {}
    void Debug_AwardXP(int) {}

    // ---- Tick and turn flow ----
    void Update();
    void BeginTurn();
    void BeginAction();
    void CompleteAction();
    void RollTurnOrder();
    static int SortByInitiative(const void* a, const void* b);
    void RecomputeTurnBarLength();
    void BeginTurnDisplay() { mNewTurnTimer = 0; }
    void SetEventTimer(int ticks) { mEventTimer = ticks; }
    void SetAsFreeAction() { mIsFreeActionRequested = true; }
    void MarkEventCanRun(bool canRun) { mEventCanRun = canRun; }
    void MarkHandledAction() { mActionHandled = true; }
    void EnqueueEvent(CombatEventPack* event);
    void EnqueueApplicationPack(ApplicationPack* pack);
    void ExecuteAbility(AdvCombatAbility* ability, TargetCluster* cluster);
    void ExecuteActiveAbility();
    static void ConfirmExecuteAbility();
    void SpawnTitle(int ticks, const char* text);
    static float ComputeIdealX(bool party, int slot, int count);
    static float ComputeOffscreenX(bool party, AmberBitmap* portrait);
    void PositionListOnscreen(bool party, int ticks, AmberLinkedList* list);
    void PositionListOffscreen(bool party, int ticks, AmberLinkedList* list);
    void PositionCharactersOffScreen();
    void PositionEnemies();
    void PositionCharactersOnScreenForEvent(CombatEventPack* event);
    void ActivateConfirmationWindow() { mIsShowingConfirmation = true; }
    void DeactivateConfirmationWindow() { mIsShowingConfirmation = false; }
    void SetConfirmationText(const char* text);
    QuillmossString* GetConfirmationString() { return mConfirmationString; }
    // The control prompts rebuilt by Reinitialize: 0 Accept, 1 Cancel,
    // 2 Check Abilities, 3 Check Effects, 4 Abilities, 5 Change Job.
    QuillmossString* GetPrompt(int slot) { return slot >= 0 && slot < cxPromptsTotal ? mPrompts[slot] : nullptr; }
    void SetConfirmationFunc(void (*action)()) { rConfirmationFunction = action; }
    void UpdateConfirmation();
    void RenderConfirmation();

    // ---- Applications ----
    void HandleApplication(uint32_t originatorID, uint32_t targetID, const char* text);
    static void ScatterPosition(int& counter, float& x, float& y);

    // ---- Response scripts ----
    void RunAllResponseScripts(int index);
    void RunPartyResponseScripts(int code);
    void RunEnemyResponseScripts(int code);
    void RunPartyAIScripts(int code);
    void RunEnemyAIScripts(int code);
    void RunPartyJobScripts(int code);
    void RunEnemyJobScripts(int code);
    void RunPartyAbilityScripts(int code);
    void RunEnemyAbilityScripts(int code);
    void RunEffects(int code);

    // ---- Targeting ----
    void ClearTargetClusters();
    TargetCluster* CreateTargetCluster(const char* name, const char* displayName);
    int GetTargetClusterTotal();
    TargetCluster* GetTargetClusterI(int slot);
    TargetCluster* GetTargetClusterS(const char* name);
    void* GetEntityInCluster(const char* name, int slot);
    void RegisterElementToCluster(const char* name, void* element);
    void RegisterEntityToClusterByID(const char* name, uint32_t id);
    void PopulateTargetsByCode(const char* macro, void* caller);
    void SetTargetClusterAsActive(int slot);
    TargetCluster* GetActiveCluster() { return rActiveTargetCluster; }
    void SetAbilityAsActive(int slot);
    AdvCombatAbility* GetActiveAbility() { return rActiveAbility; }
    void RunActiveAbilityTargetScript();
    void MovePartyByActiveCluster();
    bool IsSelectingTargets() const { return mIsSelectingTargets; }
    void SetSelectingTargets(bool on) { mIsSelectingTargets = on; }

    // ---- Reinforcements and world references ----
    void PulseWorld(bool pulseOnly);
    void RegisterWorldReference(TilemapActor* actor, int turns);

    // ---- Animations ----
    void RegisterAnimation(const char* name, AdvCombatAnimation* animation);
    void CreateAnimationInstance(const char* animationName, const char* instanceName, int startTick, float x,
                                 float y);

    // ---- Resolution (the rewards and endings live beside the controller) ----
    void BeginResolutionSequence(int sequence);
    void UpdateResolution();
    bool IsPlayerDefeated();
    bool IsEnemyDefeated();

    // ---- Prediction boxes ----
    void UpdatePredictionBoxes();
    void ClearPredictionBoxes();
    TargetCluster* GetPredictionTargetCluster() { return rPredictionTargetCluster; }
    void SetPredictionTargetCluster(TargetCluster* cluster) { rPredictionTargetCluster = cluster; }
    void PredictionCreateBox(const char* name);
    void PredictionSetHost(const char* name, uint32_t hostID);
    void PredictionSetOffsets(const char* name, float x, float y);
    void PredictionAllocateStrings(const char* name, int count);
    void PredictionSetStringText(const char* name, int line, const char* text);
    void PredictionSetStringImagesTotal(const char* name, int line, int count);
    void PredictionSetStringImage(const char* name, int line, int slot, float offset, const char* path);

    // ---- Player controls ----
    void HandlePlayerControls();

    // ---- Screens: introduction, inspector, drawing ----
    void UpdateIntroduction();
    void UpdateInspector();
    void Render();
    bool AreResourcesResolved() const { return mResourcesResolved; }

    static void HookToLuaState(lua_State* L);

private:
    void ClearOwnedString(char*& field, const char* value);
    void RebuildPrompts();
    void ResetBattleFlow();
    bool IsEntityInList(AdvCombatEntity* entity, AmberLinkedList* list);
    AdvCombatEntity* FindRegistered(uint32_t id);

    // Battle flow.
    bool mIsCombatStartPending;
    bool mIsActive;
    bool mActionHandled;
    bool mIsIntroduction;
    int mIntroTimer;
    bool mShowTitle;
    int mTitleTicks;
    int mTitleTicksMax;
    char* mTitleText;
    int mCurrentTurn;
    int mNewTurnTimer;
    int mTurnBarTick;
    int mTurnBarTotal;
    int mTurnBarStart;
    int mTurnBarLength;
    int mTurnBarTarget;
    AmberLinkedList* mTurnOrder;
    bool mIsActionAwaitingCompletion;
    bool mIsFreeActionRequested;
    bool mResetPlayerCursor;
    bool mIsActionBegun;
    bool mIsPlayerInControl;
    int mPlayerInterfaceTimer;
    int mAbilityCursorX;
    int mAbilityCursorY;

    // Events and applications.
    bool mEventNeedsStart;
    bool mEventCanRun;
    bool mEventStarted;
    int mEventTimer;
    CombatEventPack* rQueryEvent;
    CombatEventPack* rFiringEvent;
    AmberLinkedList* mEventQueue;
    int mTextScatterCounter;
    AmberLinkedList* mApplicationQueue;

    // Player interface.
    bool mShowSecondaryGrid;
    int mSecondaryGridFade;
    int mTargetClustersCreated;
    bool mIsSelectingTargets;
    int mHighlightedCluster;
    int mTargetBlinkTimer;
    AmberLinkedList* mTargetClusters;
    TargetCluster* rPredictionTargetCluster;
    AmberLinkedList* mPredictionBoxes;
    bool mIsShowingConfirmation;
    int mConfirmationFade;
    QuillmossString* mConfirmationString;
    // Accept, Cancel, Check Abilities, Check Effects, Abilities, Change Job.
    static constexpr int cxPromptsTotal = 6;
    QuillmossString* mPrompts[cxPromptsTotal];
    void (*rConfirmationFunction)();
    bool mIsInspectorOpen;
    ApplicationPack* rCurrentApplication;
    AdvCombatAbility* rActiveAbility;
    TargetCluster* rActiveTargetCluster;

    // Built-in parts, options, rules.
    AdvCombatAbility* mSysAbilityPassTurn;
    AdvCombatAbility* mSysAbilityRetreat;
    AdvCombatAbility* mSysAbilitySurrender;
    AmberLinkedList* mCombatAnimations;
    AmberLinkedList* mTextPacks;
    bool mAutoUseDoctorBag;
    bool mTouristMode;
    bool mIsMemoryCursor;
    bool mIsUnwinnable;
    bool mIsUnloseable;
    bool mIsUnretreatable;
    bool mIsUnsurrenderable;
    int mResolutionTimer;
    int mResolutionStage;
    int mResolutionSequence;
    uint32_t mNextEnemyID;
    AliasStorage* mEnemyAliases;
    AdvCombatEntity* rKnockoutEntity;

    // Combatant lists.
    AmberLinkedList* mEnemyRoster;
    AmberLinkedList* mrEnemyCombatParty;
    AmberLinkedList* mrEnemyReinforcements;
    AmberLinkedList* mrEnemyGraveyard;
    AmberLinkedList* mWorldReferences;
    AmberLinkedList* mPartyRoster;
    AmberLinkedList* mrActiveParty;
    AmberLinkedList* mrCombatParty;

    // Rewards and effects.
    int mRewards[8];
    AmberLinkedList* mVictoryDrops;
    AmberLinkedList* mVictoryItemDisplays;
    bool mEffectReferencesStale;
    AmberLinkedList* mEffectList;
    AmberLinkedList* mRemovedEffectList;

    // Ending scripts and music.
    char* mStandardRetreatScript;
    char* mStandardDefeatScript;
    char* mStandardVictoryScript;
    char* mRetreatScript;
    char* mDefeatScript;
    char* mVictoryScript;
    char* mDefaultCombatMusic;
    float mCombatMusicStart;

    bool mResourcesResolved;
};
