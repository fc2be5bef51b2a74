// The adventure mode's party battle, owned by the map manager.
//
// The controller keeps what lasts from battle to battle (roster, active
// party, options, standard ending scripts, combat animations, the three
// built-in abilities) and the state of the running battle: the combat party,
// the enemies and their groups, the turn order, the event and application
// queues, the target clusters, the effects, floating texts and the
// resolution.
#pragma once

#include "Classes/AdvCombat/AdvCombatAnimations.h"
#include "Classes/AdvCombat/AdvCombatApplication.h"
#include "Classes/AdvCombat/AdvCombatControls.h"
#include "Classes/AdvCombat/AdvCombatPrediction.h"
#include "Classes/AdvCombat/AdvCombatRender.h"
#include "Classes/AdvCombat/AdvCombatRewards.h"
#include "Classes/AdvCombat/AdvCombatRoster.h"
#include "Classes/AdvCombat/AdvCombatTargeting.h"
#include "Classes/AdvCombat/AdvCombatTurnFlow.h"
#include "Classes/AdvCombat/AdvCombatWorld.h"
#include "Classes/Root/RootObject.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Managers/Game/MapManager.h"

#include <cstdint>

struct lua_State;
class AdvCombatAbility;
class AdvCombatAnimation;
class AdvCombatEffect;
class AdvCombatEntity;
class AdvCombatPrediction;
class AliasStorage;
class AmberAutoBuffer;
class AmberBitmap;
class AmberFont;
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

// A named group of combatants an ability would hit together.
struct TargetCluster
{
    uint32_t mID = 0;
    char* mDisplayName = nullptr;
    AmberLinkedList* mPredictionBoxes = nullptr; // referring
    AmberLinkedList* mElements = nullptr;        // referring, each under "X"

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
    int32_t mPriority = 0;
    AdvCombatEntity* rOriginator = nullptr;
    AdvCombatAbility* rAbility = nullptr;
    TargetCluster* mTargets = nullptr;

    void Initialize() { *this = {}; }
    static void DeleteThis(void* pack);
};

// One pending application: what happens to one target after a delay.
struct ApplicationPack
{
    int32_t mDelay = 0;
    char* mText = nullptr;
    uint32_t mOriginatorID = 0;
    uint32_t mTargetID = 0;

    void Initialize() { *this = {}; }
    static void DeleteThis(void* pack);
};

// A floating text over a combatant.
struct CombatTextPack
{
    int32_t mTick = 0;
    int32_t mLifetime = 1;
    char* mText = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    QuillmossColor mColor = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);

    void Initialize() { *this = {}; }
    static void DeleteThis(void* pack);
};

// A field actor that took part in the battle start.
struct WorldRefPack
{
    int32_t mTurns = 0;
    TilemapActor* rActor = nullptr;

    void Initialize() { *this = {}; }
};

// An item shown on the victory screen.
struct AdvVictoryItemPack
{
    const char* rItemName = nullptr;
    AmberBitmap* rIcon = nullptr;
    int32_t mDisplayTimer = 0;

    void Initialize() { *this = {}; }
};

// priority of a minus priority of b.
int CompareCombatEventPacks(const void* a, const void* b);

class AdvCombat : public RootObject
{
public:
    static constexpr int cxTitleDefaultTicks = 120;

    AdvCombat();
    ~AdvCombat() override;
    void Initialize();
    void Reinitialize();
    void Construct();
    void Disassemble();

    // The map manager's combat, made on first use.
    static AdvCombat* Fetch()
    {
        MapManager* maps = MapManager::Fetch();
        return maps ? maps->GetAdventureCombat() : nullptr;
    }

    void Activate() { mIsActive = true; }
    void Deactivate() { mIsActive = false; }
    bool IsActive() const { return mIsActive; }
    bool IsStoppingWorldUpdate() const { return mIsActive; }

    // ---- Queries ----
    AdvCombatEntity* GetActingEntity();
    AdvCombatEntity* GetEventOriginator();
    CombatEventPack* GetFiringEventPack() { return mEvents.rFiringEvent; }
    CombatEventPack* GetEventQueryPack() { return mEvents.rQueryEvent; }
    ApplicationPack* GetApplicationPack() { return mApplications.rCurrentApplication; }
    AdvCombatEntity* GetKnockoutEntity() { return mEnemies.rKnockoutEntity; }
    AliasStorage* GetEnemyAliasStorage() { return mBuiltIns.mEnemyAliases; }
    AdvCombatAbility* GetSystemPassTurn() { return mBuiltIns.mSysAbilityPassTurn; }
    AdvCombatAbility* GetSystemRetreat() { return mBuiltIns.mSysAbilityRetreat; }
    AdvCombatAbility* GetSystemSurrender() { return mBuiltIns.mSysAbilitySurrender; }
    AdvCombatEntity* GetEntityByID(uint32_t id);
    int GetPartyGroupingID(uint32_t id);
    bool IsEntityInvolvedInEvent(AdvCombatEntity* entity, CombatEventPack* event);
    bool IsAnythingAnimating();
    bool IsAnyoneMoving();
    bool CheckKnockouts();
    int GetTurn() const { return mFlow.mCurrentTurn; }
    int GetResolutionSequence() const { return mResolution.mResolutionSequence; }
    bool IsPlayerInControl() const { return mFlow.mIsPlayerInControl; }
    bool IsIntroductionRunning() const { return mScreens.mIsIntroduction; }
    bool IsActionHandled() const { return mFlow.mActionHandled; }
    int GetEventTimer() const { return mEvents.mEventTimer; }
    AmberLinkedList* GetTurnOrder() { return &mFlow.mTurnOrder; }
    AmberLinkedList* GetEventQueue() { return &mEvents.mEventQueue; }
    AmberLinkedList* GetApplicationQueue() { return &mApplications.mApplicationQueue; }
    AmberLinkedList* GetCombatTexts() { return &mApplications.mTextPacks; }
    AmberLinkedList* GetEffectList() { return &mEffects.mEffectList; }
    AmberLinkedList* GetRemovedEffectList() { return &mEffects.mRemovedEffectList; }
    AmberLinkedList* GetWorldReferences() { return &mWorld.mWorldReferences; }
    AmberLinkedList* GetEnemyRegistry() { return &mEnemies.mEnemyRoster; }
    AmberLinkedList* GetFightingEnemies() { return &mEnemies.mrEnemyCombatParty; }
    AmberLinkedList* GetReinforcements() { return &mEnemies.mrEnemyReinforcements; }
    AmberLinkedList* GetDefeatedEnemies() { return &mEnemies.mrEnemyGraveyard; }
    AmberLinkedList* GetCombatParty() { return &mParty.mrCombatParty; }
    AmberLinkedList* GetActiveParty() { return &mParty.mrActiveParty; }
    AmberLinkedList* GetRoster() { return &mParty.mPartyRoster; }
    AmberLinkedList* GetAnimationList() { return &mAnimations.mCombatAnimations; }
    bool IsTitleVisible() const { return mTitle.mShowTitle; }
    int GetTitleDuration() const { return mTitle.mTitleTicksMax; }
    const char* GetTitleText() const { return mTitle.mTitleText; }
    bool IsConfirmationOpen() const { return mConfirmation.mIsShowingConfirmation; }
    const char* GetRetreatScript() const { return mScripts.mRetreatScript; }
    const char* GetDefeatScript() const { return mScripts.mDefeatScript; }
    const char* GetVictoryScript() const { return mScripts.mVictoryScript; }
    const char* GetStandardRetreatScript() const { return mScripts.mStandardRetreatScript; }
    const char* GetStandardDefeatScript() const { return mScripts.mStandardDefeatScript; }
    const char* GetStandardVictoryScript() const { return mScripts.mStandardVictoryScript; }
    const char* GetDefaultCombatMusic() const { return mScripts.mDefaultCombatMusic; }
    float GetCombatMusicStart() const { return mScripts.mCombatMusicStart; }
    bool IsUnwinnable() const { return mResolution.mIsUnwinnable; }
    bool IsUnloseable() const { return mResolution.mIsUnloseable; }
    bool IsUnretreatable() const { return mResolution.mIsUnretreatable; }
    bool IsUnsurrenderable() const { return mResolution.mIsUnsurrenderable; }
    bool AreEffectReferencesStale() const { return mEffects.mEffectReferencesStale; }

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
    uint32_t GetNextEnemyID() { return mEnemies.mNextEnemyID++; }
    void RegisterEnemy(const char* name, AdvCombatEntity* entity, int turns);

    // ---- Effects ----
    void RegisterEffect(AdvCombatEffect* effect);
    void RebuildEffectReferences();
    AmberLinkedList* GetEffectsReferencing(AdvCombatEntity* entity);

    // ---- Options, rules, scripts, music ----
    bool IsAutoUseDoctorBag() const { return mOptions.mAutoUseDoctorBag; }
    void SetAutoUseDoctorBag(bool on) { mOptions.mAutoUseDoctorBag = on; }
    bool IsTouristMode() const { return mOptions.mTouristMode; }
    void SetTouristMode(bool on) { mOptions.mTouristMode = on; }
    bool IsMemoryCursor() const { return mOptions.mIsMemoryCursor; }
    void SetMemoryCursor(bool on) { mOptions.mIsMemoryCursor = on; }
    void SetUnwinnable(bool on) { mResolution.mIsUnwinnable = on; }
    void SetUnloseable(bool on) { mResolution.mIsUnloseable = on; }
    void SetUnretreatable(bool on) { mResolution.mIsUnretreatable = on; }
    void SetUnsurrenderable(bool on) { mResolution.mIsUnsurrenderable = on; }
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
    // Heals active party member `index` (-1: the whole active party, in
    // order) from the doctor bag; true when any health was restored.
    bool HealFromDoctorBag(int index);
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
    void BeginTurnDisplay() { mFlow.mNewTurnTimer = 0; }
    void SetEventTimer(int ticks) { mEvents.mEventTimer = ticks; }
    void SetAsFreeAction() { mFlow.mIsFreeActionRequested = true; }
    void MarkEventCanRun(bool canRun) { mEvents.mEventCanRun = canRun; }
    void MarkHandledAction() { mFlow.mActionHandled = true; }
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
    void ActivateConfirmationWindow() { mConfirmation.mIsShowingConfirmation = true; }
    void DeactivateConfirmationWindow() { mConfirmation.mIsShowingConfirmation = false; }
    void SetConfirmationText(const char* text);
    QuillmossString* GetConfirmationString() { return mStrings.mConfirmationString.get(); }
    // The control prompts rebuilt by Reinitialize: 0 Accept, 1 Cancel,
    // 2 Check Abilities, 3 Check Effects, 4 Abilities, 5 Change Job.
    QuillmossString* GetPrompt(int slot)
    {
        return slot >= 0 && slot < cxPromptsTotal ? mStrings.mPrompts[slot].get() : nullptr;
    }
    void SetConfirmationFunc(void (*action)()) { mConfirmation.rConfirmationFunction = action; }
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
    TargetCluster* GetActiveCluster() { return mTargeting.rActiveTargetCluster; }
    void SetAbilityAsActive(int slot);
    AdvCombatAbility* GetActiveAbility() { return mTargeting.rActiveAbility; }
    void RunActiveAbilityTargetScript();
    void MovePartyByActiveCluster();
    bool IsSelectingTargets() const { return mTargeting.mIsSelectingTargets; }
    void SetSelectingTargets(bool on) { mTargeting.mIsSelectingTargets = on; }

    // ---- Reinforcements and world references ----
    void PulseWorld(bool pulseOnly);
    void RegisterWorldReference(TilemapActor* actor, int turns);

    // ---- Animations ----
    void RegisterAnimation(const char* name, AdvCombatAnimation* animation);
    void CreateAnimationInstance(const char* animationName, const char* instanceName, int startTick, float x, float y);

    // ---- Resolution (the rewards and endings live beside the controller) ----
    void BeginResolutionSequence(int sequence);
    void UpdateResolution();
    bool IsPlayerDefeated();
    bool IsEnemyDefeated();
    int GetResolutionTimer() const { return mResolution.mResolutionTimer; }
    int GetResolutionStage() const { return mResolution.mResolutionStage; }
    // A reward still to pay out (slot 0-3) or a total (slot 4-7); 0 outside.
    int GetReward(int slot) const { return slot >= 0 && slot < 8 ? mResolution.mRewards[slot] : 0; }
    AmberLinkedList* GetVictoryDrops() { return &mResolution.mVictoryDrops; }
    AmberLinkedList* GetVictoryItemDisplays() { return &mResolution.mVictoryItemDisplays; }
    void AwardXP(int amount);
    void AwardJP(int amount);
    void AwardPlatina(int amount);
    void AwardDoctorBag(int amount);
    bool AwardItems(int shown, int due);

    // ---- Prediction boxes ----
    void UpdatePredictionBoxes();
    void ClearPredictionBoxes();
    TargetCluster* GetPredictionTargetCluster() { return mPrediction.rPredictionTargetCluster; }
    void SetPredictionTargetCluster(TargetCluster* cluster) { mPrediction.rPredictionTargetCluster = cluster; }
    void CreatePredictionBox(const char* name);
    void SetPredictionBoxHostI(const char* name, uint32_t hostID);
    void SetPredictionBoxOffsets(const char* name, float x, float y);
    void AllocatePredictionBoxStrings(const char* name, int count);
    void SetPredictionBoxStringText(const char* name, int line, const char* text);
    void SetPredictionBoxStringImagesTotal(const char* name, int line, int count);
    void SetPredictionBoxStringImage(const char* name, int line, int slot, float offset, const char* path);
    AdvCombatPrediction* GetPredictionBox(const char* name);
    AmberLinkedList* GetPredictionBoxes() { return &mPrediction.mPredictionBoxes; }
    bool IsClearingPredictionBoxes() const { return mPrediction.mIsClearingBoxes; }
    // Runs the active ability's script once per target cluster to build them.
    void BuildPredictionBoxes();
    void RunPredictionBoxCalculations();
    // Shows the boxes of the cluster at the slot and hides every other one.
    void SetClusterAsActive(int slot);
    void RenderPredictionBoxes();

    // ---- Player controls ----
    void HandlePlayerControls();
    // Eases the ability highlight to a cell of the player's ability grid.
    void MovePlayerHighlightTo(int column, int row);
    int GetAbilityCursorX() const { return mInterface.mAbilityCursorX; }
    int GetAbilityCursorY() const { return mInterface.mAbilityCursorY; }
    bool IsShowingSecondaryGrid() const { return mInterface.mShowSecondaryGrid; }
    int GetSecondaryGridFade() const { return mInterface.mSecondaryGridFade; }
    const EasingPack2D& GetAbilityHighlight() const { return mInterface.mAbilityHighlight; }
    int GetHighlightedCluster() const { return mTargeting.mHighlightedCluster; }
    int GetTargetBlinkTimer() const { return mTargeting.mTargetBlinkTimer; }
    int GetPlayerInterfaceTimer() const { return mFlow.mPlayerInterfaceTimer; }

    // ---- Screens: introduction, inspector, drawing ----
    void UpdateIntroduction();
    void UpdateInspector();
    void Render();
    bool AreResourcesResolved() const { return mResources.mResourcesResolved; }
    // The interface font or image of a slot (CombatFont, CombatImage), or none.
    AmberFont* GetCombatFont(int slot) const;
    AmberBitmap* GetCombatImage(int slot) const;
    const CombatScreens& GetScreens() const { return mScreens; }
    void RenderIntroduction();
    // The veil over the level: black at alpha 0.75 over the canvas, left out
    // where an interface panel drawn later this frame covers it fully opaque.
    void RenderVeil();
    // Draws the veil over the whole canvas every frame (for tests comparing
    // the two).
    static bool xDrawWholeVeil;
    void RenderEntity(AdvCombatEntity* entity);
    void RenderEntityUI(AdvCombatEntity* entity);
    void RenderAllyBars();
    void RenderTurnOrder();
    void RenderNewTurn();
    void RenderTargetCluster();
    void RenderTitle();
    void RenderPlayerBar();
    void ActivateInspector();
    void DeactivateInspector();
    bool IsInspectorOpen() const { return mScreens.mIsInspectorOpen; }
    void CalculateHighlightPos(int mode, int index, int ticks);
    void RenderInspector();
    void RenderInspectorUpper(AmberLinkedList* list);
    void RenderInspectorLower(AmberLinkedList* list);
    void RenderResolution();
    void RenderVictory();
    void RenderVictoryBanner(float p);
    void RenderVictoryDrops(float p);
    void RenderVictoryDoctor(float p);
    void RenderExpBars(float p);
    void RenderDefeat();
    void RenderRetreat();

    static void HookToLuaState(lua_State* L);

private:
    // HandleApplication's steps: one a type, each given the text cut at its
    // bars, and the combat text that numbers and words rise as.
    struct ApplicationText;
    void AddApplicationText(AdvCombatEntity* target, const char* words, QuillmossColor color, float rise);
    void ApplyDamage(const ApplicationText& a);
    void ApplyHealing(const ApplicationText& a);
    void ApplyStun(const ApplicationText& a);
    void ApplyText(const ApplicationText& a);
    void ApplyPlaySound(const ApplicationText& a);
    void ApplyCreateAnimation(const ApplicationText& a);
    void ApplyFlashBlack(const ApplicationText& a);
    void ApplyTitle(const ApplicationText& a);
    void ApplyEffect(const ApplicationText& a);
    void ApplyChangeParty(const ApplicationText& a);
    void ApplyPosition(const ApplicationText& a);
    void ApplyRunScript(const ApplicationText& a);
    void ApplyFlashWhite(const ApplicationText& a);
    void ApplyUnflashWhite(const ApplicationText& a);
    void ApplyJobChange(const ApplicationText& a);

    void ClearOwnedString(char*& field, const char* value);
    void RebuildPrompts();
    bool IsEntityInList(AdvCombatEntity* entity, AmberLinkedList* list);
    AdvCombatEntity* FindRegistered(uint32_t id);
    QuillmossString* GetPredictionBoxString(const char* name, int line);

    // The player-controls pass: its modes and the choice of an ability.
    void HandleGridControls(bool secondary);
    void HandleTargetControls();
    bool MoveAbilityCursor();
    void ChooseAbility(AdvCombatAbility* ability);

    static CombatBuiltIns MakeBuiltIns();
    void ResetBattleRecords();

    // The steps of Update, in their order. The Run steps answer whether the
    // tick goes on past them.
    bool IsTickHeld();
    void StartCombatIfPending();
    void AdvanceInterfaceTimers();
    bool UpdateCombatParty();
    bool UpdateEnemyRegistry(bool& anyoneMoving);
    void AdvanceDisplayTimers();
    bool RunSubModes();
    void HandleControlsWhileMoving();
    void CountDownPlayerInterface();
    bool RunApplicationQueue();
    bool RunEventQueue();
    void StartEvent(CombatEventPack* event);
    void FireEvent(CombatEventPack* event);
    bool RunTurnLoop();
    void RunActingCombatant();

    // The resolution sequences' steps.
    void UpdateVictory();
    void StartVictory();
    void UpdateTally();
    void EndVictory();
    void UpdateLoss(int ticks, const char* script, const char* standardScript);
    void EndBattle(const char* script, const char* standardScript);
    void RememberLayerTracks();
    void ReportJammedBattle();
    void RestartLayerTracks();

    // The screen's shared pieces: floating texts, the three-slice boxes, the
    // player bar's portrait and bars, an ability grid, the description window.
    void RenderFloatingTexts();
    void RenderThreeSliceBox(AmberBitmap* box, float cy, float caps, float textWidth, float& left, float& width);
    void RenderPortraitAndBars(AdvCombatEntity* entity);
    void RenderAbilityGrid(AdvCombatEntity* entity, bool secondary, bool greyUnusable, float alpha);
    void RenderDescription(const char* name, QuillmossString* const* lines, int count);
    void RenderAbilityDescription(AdvCombatAbility* ability);
    AmberLinkedList* BuildInspectorList();

    // The flags that outlive a battle's reset.
    bool mIsCombatStartPending = false;
    bool mIsActive = false;

    // The running battle; Reinitialize assigns each a fresh record.
    CombatTurnFlow mFlow;
    CombatTitle mTitle;
    CombatEvents mEvents;
    CombatApplications mApplications;
    CombatPlayerInterface mInterface;
    CombatTargeting mTargeting;
    CombatPrediction mPrediction;
    CombatConfirmation mConfirmation;
    CombatScreens mScreens;
    CombatResolution mResolution;
    CombatEnemies mEnemies;
    CombatWorld mWorld;
    CombatEffects mEffects;

    // Kept from battle to battle.
    static constexpr int cxPromptsTotal = CombatPromptStrings::cxPromptsTotal;
    CombatPromptStrings mStrings;
    CombatBuiltIns mBuiltIns = MakeBuiltIns();
    CombatAnimations mAnimations;
    CombatOptions mOptions;
    CombatParty mParty;
    CombatScripts mScripts;
    CombatResources mResources;
};
