#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Storage/AliasStorage.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char* const cxCombatVariablesPath = "Root/Variables/Combat/";

AdvCombatAbility* MakeSystemAbility(const char* name)
{
    AdvCombatAbility* ability = new AdvCombatAbility();
    ability->SetInternalName(name);
    ability->SetScriptResponse(0, true);
    ability->SetScriptResponse(12, true);
    return ability;
}
}

// ---- Records ---------------------------------------------------------------------------------
void CombatEventPack::DeleteThis(void* pack)
{
    if(!pack) return;
    CombatEventPack* event = static_cast<CombatEventPack*>(pack);
    TargetCluster::DeleteThis(event->mTargets);
    free(event);
}

void ApplicationPack::DeleteThis(void* pack)
{
    if(!pack) return;
    ApplicationPack* application = static_cast<ApplicationPack*>(pack);
    free(application->mText);
    free(application);
}

void CombatTextPack::Initialize()
{
    mTick = 0;
    mLifetime = 1;
    mText = nullptr;
    mX = 0.0f;
    mY = 0.0f;
    mColor = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void CombatTextPack::DeleteThis(void* pack)
{
    if(!pack) return;
    CombatTextPack* text = static_cast<CombatTextPack*>(pack);
    free(text->mText);
    free(text);
}

int CompareCombatEventPacks(const void* a, const void* b)
{
    const CombatEventPack* first = static_cast<const CombatEventPack*>(a);
    const CombatEventPack* second = static_cast<const CombatEventPack*>(b);
    return first->mPriority - second->mPriority;
}

// ---- Creation --------------------------------------------------------------------------------
AdvCombat* AdvCombat::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureCombat() : nullptr;
}

AdvCombat::AdvCombat() { Initialize(); }

AdvCombat::~AdvCombat() { Disassemble(); }

void AdvCombat::Initialize()
{
    mType = cxTypeCode;

    // The lists and strings the battle flow resets, made empty first.
    mTitleText = nullptr;
    mTurnOrder = new AmberLinkedList(false);
    mEventQueue = new AmberLinkedList(true);
    mApplicationQueue = new AmberLinkedList(true);
    mTargetClusters = new AmberLinkedList(true);
    mPredictionBoxes = new AmberLinkedList(true);
    mTextPacks = new AmberLinkedList(true);
    mConfirmationString = new QuillmossString();
    for(QuillmossString*& prompt : mPrompts) prompt = new QuillmossString();
    ResetBattleFlow();
    mIsCombatStartPending = false;
    mIsActive = false;
    mEventNeedsStart = false;

    mSysAbilityPassTurn = MakeSystemAbility("System|PassTurn");
    // Passing is executed with no target cluster: it must not need one, or
    // an AI turn that queues nothing would stall the battle for ever.
    mSysAbilityPassTurn->SetNeedsTarget(false);
    mSysAbilityRetreat = MakeSystemAbility("System|Retreat");
    mSysAbilitySurrender = MakeSystemAbility("System|Surrender");
    mCombatAnimations = new AmberLinkedList(true);
    mAutoUseDoctorBag = true;
    mTouristMode = false;
    mIsMemoryCursor = true;
    mEnemyAliases = new AliasStorage();

    mEnemyRoster = new AmberLinkedList(true);
    mrEnemyCombatParty = new AmberLinkedList(false);
    mrEnemyReinforcements = new AmberLinkedList(false);
    mrEnemyGraveyard = new AmberLinkedList(false);
    mWorldReferences = new AmberLinkedList(true);
    mPartyRoster = new AmberLinkedList(true);
    mrActiveParty = new AmberLinkedList(false);
    mrCombatParty = new AmberLinkedList(false);

    for(int& reward : mRewards) reward = 0;
    mVictoryDrops = new AmberLinkedList(true);
    mVictoryItemDisplays = new AmberLinkedList(true);
    mEffectReferencesStale = false;
    mEffectList = new AmberLinkedList(true);
    mRemovedEffectList = new AmberLinkedList(true);

    mStandardRetreatScript = nullptr;
    mStandardDefeatScript = nullptr;
    mStandardVictoryScript = nullptr;
    mRetreatScript = nullptr;
    mDefeatScript = nullptr;
    mVictoryScript = nullptr;
    mDefaultCombatMusic = nullptr;
    ResetString(mDefaultCombatMusic, "Null");
    mCombatMusicStart = 0.0f;

    mResourcesResolved = false;
}

void AdvCombat::Disassemble()
{
    free(mTitleText);
    mTitleText = nullptr;
    // Effects and queues first (they may look combatants up), then the
    // referring lists, then the owners of the combatants.
    AmberLinkedList* lists[] = {mEffectList, mRemovedEffectList, mTurnOrder, mEventQueue, mApplicationQueue,
                                mTargetClusters, mPredictionBoxes, mCombatAnimations, mTextPacks,
                                mrEnemyCombatParty, mrEnemyReinforcements, mrEnemyGraveyard, mWorldReferences,
                                mrActiveParty, mrCombatParty, mVictoryDrops, mVictoryItemDisplays};
    for(AmberLinkedList*& list : lists)
    {
        delete list;
    }
    mEffectList = mRemovedEffectList = nullptr;
    delete mEnemyRoster;
    mEnemyRoster = nullptr;
    delete mPartyRoster;
    mPartyRoster = nullptr;
    mTurnOrder = mEventQueue = mApplicationQueue = mTargetClusters = mPredictionBoxes = nullptr;
    mCombatAnimations = mTextPacks = mEnemyRoster = mrEnemyCombatParty = mrEnemyReinforcements = nullptr;
    mrEnemyGraveyard = mWorldReferences = mPartyRoster = mrActiveParty = mrCombatParty = nullptr;
    mVictoryDrops = mVictoryItemDisplays = mEffectList = mRemovedEffectList = nullptr;
    delete mConfirmationString;
    mConfirmationString = nullptr;
    for(QuillmossString*& prompt : mPrompts)
    {
        delete prompt;
        prompt = nullptr;
    }
    delete mSysAbilityPassTurn;
    delete mSysAbilityRetreat;
    delete mSysAbilitySurrender;
    mSysAbilityPassTurn = mSysAbilityRetreat = mSysAbilitySurrender = nullptr;
    delete mEnemyAliases;
    mEnemyAliases = nullptr;
    char** paths[] = {&mStandardRetreatScript, &mStandardDefeatScript, &mStandardVictoryScript, &mRetreatScript,
                      &mDefeatScript, &mVictoryScript, &mDefaultCombatMusic};
    for(char** path : paths)
    {
        free(*path);
        *path = nullptr;
    }
}

// The per-battle state of the turn flow, events, targeting, confirmation
// and resolution, back to its start; the lists are emptied, not remade.
void AdvCombat::ResetBattleFlow()
{
    mActionHandled = false;
    mIsIntroduction = true;
    mIntroTimer = 0;
    mShowTitle = false;
    mTitleTicks = 1;
    mTitleTicksMax = 1;
    free(mTitleText);
    mTitleText = nullptr;
    mCurrentTurn = -1;
    mNewTurnTimer = 80;
    mTurnBarTick = 1;
    mTurnBarTotal = 1;
    mTurnBarStart = 0;
    mTurnBarLength = 0;
    mTurnBarTarget = 0;
    mTurnOrder->ClearList();
    mIsActionAwaitingCompletion = false;
    mIsFreeActionRequested = false;
    mResetPlayerCursor = false;
    mIsActionBegun = false;
    mIsPlayerInControl = false;
    mPlayerInterfaceTimer = 0;
    mAbilityCursorX = 0;
    mAbilityCursorY = 0;

    mEventNeedsStart = true;
    mEventCanRun = false;
    mEventStarted = false;
    mEventTimer = 0;
    rQueryEvent = nullptr;
    rFiringEvent = nullptr;
    mEventQueue->ClearList();
    mTextScatterCounter = 0;
    mApplicationQueue->ClearList();

    mShowSecondaryGrid = false;
    mSecondaryGridFade = 0;
    mTargetClustersCreated = 0;
    mIsSelectingTargets = false;
    mHighlightedCluster = 0;
    mTargetBlinkTimer = 0;
    mTargetClusters->ClearList();
    rPredictionTargetCluster = nullptr;
    mPredictionBoxes->ClearList();
    mIsShowingConfirmation = false;
    mConfirmationFade = 0;
    rConfirmationFunction = nullptr;
    mIsInspectorOpen = false;
    rCurrentApplication = nullptr;
    rActiveAbility = nullptr;
    rActiveTargetCluster = nullptr;

    mTextPacks->ClearList();
    mIsUnwinnable = false;
    mIsUnloseable = false;
    mIsUnretreatable = false;
    mIsUnsurrenderable = false;
    mResolutionTimer = 0;
    mResolutionStage = 0;
    mResolutionSequence = ADVCOMBAT_RESOLUTION_NONE;
    mNextEnemyID = 0;
    rKnockoutEntity = nullptr;
}

void AdvCombat::Reinitialize()
{
    mIsCombatStartPending = true;
    ResetBattleFlow();

    // Effects first, then referring lists: the registry deletes the previous enemies.
    mEffectList->ClearList();
    mRemovedEffectList->ClearList();
    mrEnemyCombatParty->ClearList();
    mrEnemyReinforcements->ClearList();
    mrEnemyGraveyard->ClearList();
    mEnemyRoster->ClearList();
    mWorldReferences->ClearList();
    mrCombatParty->ClearList();
    for(int i = 0; i < mrActiveParty->GetListSize(); i++)
        mrCombatParty->AddElementAsTail(mrActiveParty->GetNameOfElementBySlot(i), mrActiveParty->GetElementBySlot(i));

    for(int& reward : mRewards) reward = 0;
    mVictoryDrops->ClearList();
    mVictoryItemDisplays->ClearList();
    mEffectReferencesStale = false;
    free(mRetreatScript);
    free(mDefeatScript);
    free(mVictoryScript);
    mRetreatScript = mDefeatScript = mVictoryScript = nullptr;

    RebuildPrompts();

    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->AddPath(cxCombatVariablesPath);

    fprintf(stderr, "Default combat music: %s\n", mDefaultCombatMusic ? mDefaultCombatMusic : "(null)");

    // Combat music: the layered hand-over is left to the level's music code;
    // a plain level fades its track out for the combat track.
    if(mDefaultCombatMusic && AdventureLevel::Fetch())
    {
        AudioManager* audio = AudioManager::Fetch();
        if(AdventureLevel::IsLayeringMusic() && AdventureLevel::xIsCombatMaxIntensity)
            AdventureLevel::xCombatMandatedIntensity = 100.0f;
        else if(audio)
            audio->PlayMusicStartingAt(mDefaultCombatMusic, mCombatMusicStart);
    }
}

void AdvCombat::RebuildPrompts()
{
    struct Prompt
    {
        const char* text;
        const char* control;
        float offset;
    };
    static const Prompt cxPrompts[cxPromptsTotal] = {
        {"[IMG0] Accept", "Activate", 5.0f},          {"[IMG0] Cancel", "Cancel", 5.0f},
        {"[IMG0] Check Abilities", "Jump", 5.0f},     {"[IMG0] Check Effects", "Activate", 5.0f},
        {"[IMG0] Abilities", "UpLevel", 3.0f},        {"[IMG0] Change Job", "DnLevel", 3.0f},
    };
    ControlManager* controls = ControlManager::Fetch();
    for(int i = 0; i < cxPromptsTotal; i++)
    {
        delete mPrompts[i];
        mPrompts[i] = new QuillmossString();
        mPrompts[i]->SetString("%s", cxPrompts[i].text);
        mPrompts[i]->AllocateImages(1);
        mPrompts[i]->SetImageP(0, cxPrompts[i].offset,
                               controls ? controls->ResolveControlImage(cxPrompts[i].control) : nullptr);
        mPrompts[i]->CrossreferenceImages();
    }
}

void AdvCombat::ResumeMusic()
{
    if(!AdventureLevel::Fetch()) return;
    AudioManager* audio = AudioManager::Fetch();
    if(AdventureLevel::IsLayeringMusic() && AdventureLevel::xIsCombatMaxIntensity)
    {
        AdventureLevel::xCombatMandatedIntensity = -1.0f;
        AdventureLevel::xClosestEnemy = 10000.0f;
        AdventureLevel::xZeroOffIntensityTicks = 1;
        return;
    }
    if(!AdventureLevel::IsLayeringMusic() && audio && AdventureLevel::xLevelMusic)
        audio->PlayMusic(AdventureLevel::xLevelMusic);
}

void AdvCombat::CleanDataLibrary()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->Purge(cxCombatVariablesPath);
}

// ---- Queries ---------------------------------------------------------------------------------
AdvCombatEntity* AdvCombat::GetActingEntity()
{
    return static_cast<AdvCombatEntity*>(mTurnOrder->GetElementBySlot(0));
}

AdvCombatEntity* AdvCombat::GetEventOriginator() { return rFiringEvent ? rFiringEvent->rOriginator : nullptr; }

AdvCombatEntity* AdvCombat::FindRegistered(uint32_t id)
{
    if(id == 0 || !mPartyRoster || !mEnemyRoster) return nullptr;
    for(int i = 0; i < mPartyRoster->GetListSize(); i++)
    {
        AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(mPartyRoster->GetElementBySlot(i));
        if(entity && entity->GetID() == id) return entity;
    }
    for(int i = 0; i < mEnemyRoster->GetListSize(); i++)
    {
        AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(mEnemyRoster->GetElementBySlot(i));
        if(entity && entity->GetID() == id) return entity;
    }
    return nullptr;
}

AdvCombatEntity* AdvCombat::GetEntityByID(uint32_t id) { return FindRegistered(id); }

bool AdvCombat::IsEntityInList(AdvCombatEntity* entity, AmberLinkedList* list)
{
    return entity && list && list->IsElementOnList(entity);
}

int AdvCombat::GetPartyGroupingID(uint32_t id)
{
    AdvCombatEntity* entity = GetEntityByID(id);
    if(!entity) return ADVCOMBAT_GROUP_NONE;
    if(IsEntityInList(entity, mrCombatParty)) return ADVCOMBAT_GROUP_PARTY;
    if(IsEntityInList(entity, mrEnemyCombatParty)) return ADVCOMBAT_GROUP_ENEMIES;
    if(IsEntityInList(entity, mrEnemyReinforcements)) return ADVCOMBAT_GROUP_REINFORCEMENTS;
    if(IsEntityInList(entity, mrEnemyGraveyard)) return ADVCOMBAT_GROUP_DEFEATED;
    return ADVCOMBAT_GROUP_NONE;
}

bool AdvCombat::IsEntityInvolvedInEvent(AdvCombatEntity* entity, CombatEventPack* event)
{
    if(!entity || !event) return false;
    if(entity == GetActingEntity() || entity == event->rOriginator) return true;
    return event->mTargets && event->mTargets->IsElementInCluster(entity);
}

bool AdvCombat::IsAnythingAnimating()
{
    for(int i = 0; i < mCombatAnimations->GetListSize(); i++)
    {
        AdvCombatAnimation* animation = static_cast<AdvCombatAnimation*>(mCombatAnimations->GetElementBySlot(i));
        if(animation && animation->HasAnyInstances()) return true;
    }
    return false;
}

bool AdvCombat::IsAnyoneMoving()
{
    AmberLinkedList* lists[] = {mrCombatParty, mEnemyRoster};
    for(AmberLinkedList* list : lists)
    {
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            if(entity && (entity->IsMoving() || entity->IsKnockingOut())) return true;
        }
    }
    return false;
}

bool AdvCombat::CheckKnockouts()
{
    bool any = false;
    AmberLinkedList* lists[] = {mrCombatParty, mrEnemyCombatParty};
    for(AmberLinkedList* list : lists)
    {
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            if(entity && entity->CheckKnockout())
            {
                entity->BeginKnockout();
                any = true;
            }
        }
    }
    return any;
}

// ---- Party and roster --------------------------------------------------------------------------
int AdvCombat::GetRosterCount() { return mPartyRoster->GetListSize(); }
int AdvCombat::GetActivePartyCount() { return mrActiveParty->GetListSize(); }
int AdvCombat::GetCombatPartyCount() { return mrCombatParty->GetListSize(); }
AdvCombatEntity* AdvCombat::GetRosterMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mPartyRoster->GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetRosterMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mPartyRoster->GetElementByName(name)) : nullptr;
}
AdvCombatEntity* AdvCombat::GetActiveMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mrActiveParty->GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetActiveMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mrActiveParty->GetElementByName(name)) : nullptr;
}
AdvCombatEntity* AdvCombat::GetCombatMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mrCombatParty->GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetCombatMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mrCombatParty->GetElementByName(name)) : nullptr;
}
bool AdvCombat::IsEntityInPlayerParty(void* entity) { return entity && mrCombatParty->IsElementOnList(entity); }
bool AdvCombat::DoesPartyMemberExist(const char* name) { return name && mPartyRoster->GetElementByName(name); }

void AdvCombat::RegisterPartyMember(const char* name, AdvCombatEntity* entity)
{
    if(!name || !entity) return;
    mPartyRoster->AddElementAsTail(name, entity, &RootObject::DeleteThis);
}

void AdvCombat::SetPartyBySlot(int slot, const char* name)
{
    AdvCombatEntity* entity = GetRosterMemberS(name);
    if(!entity) return;
    mrActiveParty->AddElementInSlot(name, entity, slot);
}

void AdvCombat::PushPartyMember(const char* name)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    AdvCombatEntity* entity = GetRosterMemberS(name);
    if(entity) library->PushActiveEntity(static_cast<RootObject*>(entity));
    else library->PushActiveEntity();
}

void AdvCombat::ClearParty()
{
    mrActiveParty->ClearList();
    mrCombatParty->ClearList();
}

void AdvCombat::FullRestoreParty()
{
    for(int i = 0; i < mrActiveParty->GetListSize(); i++)
        static_cast<AdvCombatEntity*>(mrActiveParty->GetElementBySlot(i))->FullRestore();
}

void AdvCombat::FullRestoreRoster()
{
    for(int i = 0; i < mPartyRoster->GetListSize(); i++)
        static_cast<AdvCombatEntity*>(mPartyRoster->GetElementBySlot(i))->FullRestore();
}

void AdvCombat::MoveEntityToPartyGroup(uint32_t id, int group)
{
    AdvCombatEntity* entity = GetEntityByID(id);
    if(!entity) return;
    const char* name = nullptr;
    int slot = mPartyRoster->GetSlotOfElementByPtr(entity);
    if(slot >= 0) name = mPartyRoster->GetNameOfElementBySlot(slot);
    else
    {
        slot = mEnemyRoster->GetSlotOfElementByPtr(entity);
        if(slot >= 0) name = mEnemyRoster->GetNameOfElementBySlot(slot);
    }
    mrCombatParty->RemoveElementP(entity);
    mrEnemyCombatParty->RemoveElementP(entity);
    mrEnemyReinforcements->RemoveElementP(entity);
    mrEnemyGraveyard->RemoveElementP(entity);
    if(!name) name = "X";
    switch(group)
    {
    case ADVCOMBAT_GROUP_PARTY: mrCombatParty->AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_ENEMIES: mrEnemyCombatParty->AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_DEFEATED: mrEnemyGraveyard->AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_REINFORCEMENTS: mrEnemyReinforcements->AddElementAsTail(name, entity); break;
    default: break;
    }
}

// ---- Enemies ---------------------------------------------------------------------------------
void AdvCombat::RegisterEnemy(const char* name, AdvCombatEntity* entity, int turns)
{
    if(!name || !entity) return;
    mEnemyRoster->AddElementAsTail(name, entity, &RootObject::DeleteThis);
    if(turns > 0)
    {
        entity->SetReinforcementTurns(turns);
        mrEnemyReinforcements->AddElementAsTail(name, entity);
    }
    else
    {
        entity->SetReinforcementTurns(0);
        mrEnemyCombatParty->AddElementAsTail(name, entity);
    }
}

// ---- Effects ---------------------------------------------------------------------------------
void AdvCombat::RegisterEffect(AdvCombatEffect* effect)
{
    if(!effect || mEffectList->IsElementOnList(effect)) return;
    mEffectList->AddElementAsTail("X", effect, &RootObject::DeleteThis);
    mEffectReferencesStale = true;
}

void AdvCombat::RebuildEffectReferences()
{
    if(!mEffectReferencesStale) return;
    mEffectReferencesStale = false;
    AmberLinkedList* lists[] = {mPartyRoster, mEnemyRoster};
    for(AmberLinkedList* list : lists)
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            if(entity && entity->GetEffectRenderList()) entity->GetEffectRenderList()->ClearList();
        }
    for(int i = 0; i < mEffectList->GetListSize(); i++)
    {
        AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffectList->GetElementBySlot(i));
        AmberLinkedList* targets = effect->GetTargetList();
        for(int t = 0; targets && t < targets->GetListSize(); t++)
        {
            auto* pack = static_cast<AdvCombatEffectTargetPack*>(targets->GetElementBySlot(t));
            AdvCombatEntity* entity = pack ? GetEntityByID(pack->mTargetID) : nullptr;
            if(entity && entity->GetEffectRenderList()) entity->GetEffectRenderList()->AddElementAsTail("X", effect);
        }
    }
}

AmberLinkedList* AdvCombat::GetEffectsReferencing(AdvCombatEntity* entity)
{
    AmberLinkedList* result = new AmberLinkedList(false);
    if(!entity) return result;
    for(int i = 0; i < mEffectList->GetListSize(); i++)
    {
        AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffectList->GetElementBySlot(i));
        AmberLinkedList* targets = effect->GetTargetList();
        for(int t = 0; targets && t < targets->GetListSize(); t++)
        {
            auto* pack = static_cast<AdvCombatEffectTargetPack*>(targets->GetElementBySlot(t));
            if(pack && GetEntityByID(pack->mTargetID) == entity) result->AddElementAsTail("X", effect);
        }
    }
    return result;
}

// ---- Scripts and music -------------------------------------------------------------------------
void AdvCombat::ClearOwnedString(char*& field, const char* value)
{
    free(field);
    field = nullptr;
    if(value) ResetString(field, value);
}
void AdvCombat::SetStandardRetreatScript(const char* path) { ClearOwnedString(mStandardRetreatScript, path); }
void AdvCombat::SetStandardDefeatScript(const char* path) { ClearOwnedString(mStandardDefeatScript, path); }
void AdvCombat::SetStandardVictoryScript(const char* path) { ClearOwnedString(mStandardVictoryScript, path); }
void AdvCombat::SetRetreatScript(const char* path) { ClearOwnedString(mRetreatScript, path); }
void AdvCombat::SetDefeatScript(const char* path) { ClearOwnedString(mDefeatScript, path); }
void AdvCombat::SetVictoryScript(const char* path) { ClearOwnedString(mVictoryScript, path); }
void AdvCombat::SetDefaultCombatMusic(const char* name, float start)
{
    ClearOwnedString(mDefaultCombatMusic, name);
    mCombatMusicStart = start;
}

// ---- Animations --------------------------------------------------------------------------------
void AdvCombat::RegisterAnimation(const char* name, AdvCombatAnimation* animation)
{
    if(!name || !animation) return;
    mCombatAnimations->AddElementAsTail(name, animation, &RootObject::DeleteThis);
}

void AdvCombat::CreateAnimationInstance(const char* animationName, const char* instanceName, int startTick, float x,
                                        float y)
{
    if(!animationName || !instanceName) return;
    AdvCombatAnimation* animation = static_cast<AdvCombatAnimation*>(mCombatAnimations->GetElementByName(animationName));
    if(animation) animation->CreateInstance(instanceName, startTick, x, y);
}

// ---- World references ----------------------------------------------------------------------------
void AdvCombat::RegisterWorldReference(TilemapActor* actor, int turns)
{
    if(!actor) return;
    SetMemoryData(__FILE__, __LINE__);
    WorldRefPack* pack = reinterpret_cast<WorldRefPack*>(quilmemoryalloc(sizeof(WorldRefPack)));
    if(!pack) return;
    pack->Initialize();
    pack->mTurns = turns;
    pack->rActor = actor;
    mWorldReferences->AddElementAsTail("X", pack, &FreeThis);
}
