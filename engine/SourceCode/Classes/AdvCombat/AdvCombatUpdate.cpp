// The battle's tick: timers, knockouts, applications, events and the turn flow.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
AdvCombatEntity* EntityAt(AmberLinkedList* list, int slot)
{
    return list ? static_cast<AdvCombatEntity*>(list->GetElementBySlot(slot)) : nullptr;
}
}

void AdvCombat::Update()
{
    // 1. Nothing while the level pulses or the battle is off.
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level && level->IsPulsing()) return;
    if(!mIsActive) return;

    // 2. Combat start.
    if(mIsCombatStartPending)
    {
        mIsCombatStartPending = false;
        for(int i = 0; i < mrActiveParty->GetListSize(); i++) EntityAt(mrActiveParty, i)->HandleCombatStart();
    }

    // 3-9. Timers of the interface.
    mTextScatterCounter = 0;
    if(mNewTurnTimer <= 79) mNewTurnTimer++;
    if(mShowTitle)
    {
        mTitleTicks++;
        if(mTitleTicks >= mTitleTicksMax) mShowTitle = false;
    }
    if(mTurnBarTick < mTurnBarTotal)
    {
        mTurnBarTick++;
        float t = EasingFunction::QuadraticInOut(static_cast<float>(mTurnBarTick), static_cast<float>(mTurnBarTotal));
        mTurnBarLength = static_cast<int>(mTurnBarStart + (mTurnBarTarget - mTurnBarStart) * t);
    }
    UpdatePredictionBoxes();
    if(mIsShowingConfirmation)
    {
        if(mConfirmationFade < 15) mConfirmationFade++;
    }
    else if(mConfirmationFade > 0)
        mConfirmationFade--;

    // 10. The combat party.
    bool anyoneMoving = false;
    for(int i = 0; i < mrCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrCombatParty, i);
        entity->UpdatePosition();
        entity->UpdateTimers();
        if(entity->IsKnockingOut() && entity->IsKnockoutFinished()) entity->FinishKnockout();
        if(entity->IsMoving() || entity->IsKnockingOut()) anyoneMoving = true;
    }

    // 11. Every registered enemy.
    bool enemyFell = false;
    for(int i = 0; i < mEnemyRoster->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mEnemyRoster, i);
        entity->UpdatePosition();
        entity->UpdateTimers();
        if(entity->IsKnockingOut() && entity->IsKnockoutFinished())
        {
            entity->FinishKnockout();
            rKnockoutEntity = entity;
            RunAllResponseScripts(advcombat::cxResponseKnockoutFinished);
            rKnockoutEntity = nullptr;
            mrEnemyCombatParty->RemoveElementP(entity);
            if(!mrEnemyGraveyard->IsElementOnList(entity))
                mrEnemyGraveyard->AddElementAsTail(mEnemyRoster->GetNameOfElementBySlot(i), entity);
            enemyFell = true;
        }
        if(entity->IsMoving() || entity->IsKnockingOut()) anyoneMoving = true;
    }

    // 12-15.
    if(mIsSelectingTargets)
    {
        mTargetBlinkTimer++;
        if(mTargetBlinkTimer > 29) mTargetBlinkTimer = 0;
    }
    else
        mTargetBlinkTimer = 0;
    for(int i = 0; i < mCombatAnimations->GetListSize(); i++)
        static_cast<AdvCombatAnimation*>(mCombatAnimations->GetElementBySlot(i))->Update();
    for(int i = mTextPacks->GetListSize() - 1; i >= 0; i--)
    {
        CombatTextPack* text = static_cast<CombatTextPack*>(mTextPacks->GetElementBySlot(i));
        text->mTick++;
        if(text->mTick >= text->mLifetime) mTextPacks->RemoveElementI(i);
    }
    if(mShowSecondaryGrid)
    {
        if(mSecondaryGridFade < 5) mSecondaryGridFade++;
    }
    else if(mSecondaryGridFade > 0)
        mSecondaryGridFade--;

    // 16.
    if(enemyFell)
    {
        PositionEnemies();
        anyoneMoving = true;
    }

    // 17-19. Sub-modes.
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue)
    {
        dialogue->Update();
        if(dialogue->IsStoppingEvents())
        {
            mIsInspectorOpen = false;
            return;
        }
    }
    UpdateInspector();
    if(mResolutionSequence != ADVCOMBAT_RESOLUTION_NONE)
    {
        UpdateResolution();
        return;
    }
    if(mIsIntroduction)
    {
        UpdateIntroduction();
        return;
    }
    if(mIsShowingConfirmation)
    {
        UpdateConfirmation();
        return;
    }
    if(mIsInspectorOpen) return;

    // 20.
    if(anyoneMoving)
    {
        if(mIsPlayerInControl) HandlePlayerControls();
        return;
    }

    // 21.
    if((mApplicationQueue->GetListSize() > 0 || mEventQueue->GetListSize() > 0) && mPlayerInterfaceTimer > 0)
        mPlayerInterfaceTimer--;

    // 22. Applications whose delay has run out.
    bool anyWaiting = false;
    for(int i = 0; i < mApplicationQueue->GetListSize();)
    {
        ApplicationPack* pack = static_cast<ApplicationPack*>(mApplicationQueue->GetElementBySlot(i));
        pack->mDelay--;
        if(pack->mDelay >= 0)
        {
            anyWaiting = true;
            i++;
            continue;
        }
        rCurrentApplication = pack;
        RunAllResponseScripts(advcombat::cxResponseBeforeApplication);
        HandleApplication(pack->mOriginatorID, pack->mTargetID, pack->mText);
        RunAllResponseScripts(advcombat::cxResponseAfterApplication);
        rCurrentApplication = nullptr;
        // Scripts may have queued more applications meanwhile: remove this one by pointer.
        int slot = mApplicationQueue->GetSlotOfElementByPtr(pack);
        if(slot >= 0) mApplicationQueue->RemoveElementI(slot);
        i = slot >= 0 ? slot : i + 1;
    }
    if(anyWaiting) return;

    // 23. Events.
    while(mEventQueue->GetListSize() > 0)
    {
        CombatEventPack* event = static_cast<CombatEventPack*>(mEventQueue->GetElementBySlot(0));
        if(mEventNeedsStart)
        {
            mEventCanRun = false;
            if(event->rAbility)
            {
                rFiringEvent = event;
                event->rAbility->CallCode(advcombat::cxAbilityEventStart);
                rFiringEvent = nullptr;
            }
            mEventNeedsStart = false;
            mEventTimer = 0;
            mEventStarted = false;
            if(mEventCanRun) PositionCharactersOnScreenForEvent(event);
            else PositionCharactersOffScreen();
        }
        if(IsAnyoneMoving()) return;
        if(!mEventStarted)
        {
            mEventStarted = true;
            if(event->rAbility && mEventCanRun)
            {
                rFiringEvent = event;
                event->rAbility->CallCode(advcombat::cxAbilityExecute);
                rFiringEvent = nullptr;
            }
            if(mEventTimer <= 24) mEventTimer = 25;
        }
        mEventTimer--;
        if(mEventTimer > 0) return;

        mEventNeedsStart = true;
        int slot = mEventQueue->GetSlotOfElementByPtr(event);
        if(slot >= 0) mEventQueue->RemoveElementI(slot);
        if(mEventQueue->GetListSize() == 0 && mIsActionAwaitingCompletion) CompleteAction();
        if(CheckKnockouts())
        {
            AudioManager* audio = AudioManager::Fetch();
            if(audio) audio->PlaySound("Combat|MonsterDie");
            return;
        }
    }

    // 24. The turn loop.
    int turnsBegun = 0;
    while(true)
    {
        if(mApplicationQueue->GetListSize() > 0 || mEventQueue->GetListSize() > 0) return;
        if(IsPlayerDefeated())
        {
            BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT);
            return;
        }
        if(IsEnemyDefeated())
        {
            BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
            return;
        }
        if(mTurnOrder->GetListSize() == 0)
        {
            if(turnsBegun >= 10)
            {
                DebugManager::ForcePrint(
                    "AdvCombat:Update - Warning, combat loop jammed for 10 turns without concluding.\n");
                BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
                return;
            }
            turnsBegun++;
            BeginTurn();
            continue;
        }
        if(!mIsActionBegun) BeginAction();
        break;
    }

    // 25. The acting combatant.
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    if(acting->GetAIPath())
    {
        if(mPlayerInterfaceTimer > 0) mPlayerInterfaceTimer--;
        if(IsAnyoneMoving() || IsAnythingAnimating() || mPlayerInterfaceTimer > 0) return;
        mActionHandled = false;
        ClearTargetClusters();
        LuaManager* lua = LuaManager::Fetch();
        if(lua) lua->PushExecPop(static_cast<RootObject*>(acting), acting->GetAIPath(), 1, "N", 2.0);
        if(mEventQueue->GetListSize() == 0) ExecuteAbility(mSysAbilityPassTurn, nullptr);
        return;
    }
    mIsPlayerInControl = true;
    HandlePlayerControls();
}

// ---- Turns and actions ---------------------------------------------------------------------------
void AdvCombat::BeginTurn()
{
    mCurrentTurn++;
    RollTurnOrder();
    RecomputeTurnBarLength();
    mNewTurnTimer = 0;
    mPlayerInterfaceTimer = 0;
    mIsActionBegun = false;
    RunAllResponseScripts(advcombat::cxResponseTurnStart);
}

int AdvCombat::SortByInitiative(const void* a, const void* b)
{
    const AdvCombatEntity* first =
        static_cast<const AdvCombatEntity*>((*static_cast<AmberLinkedListEntry* const*>(a))->rData);
    const AdvCombatEntity* second =
        static_cast<const AdvCombatEntity*>((*static_cast<AmberLinkedListEntry* const*>(b))->rData);
    if(first->GetCurrentInitiative() != second->GetCurrentInitiative())
        return second->GetCurrentInitiative() - first->GetCurrentInitiative();
    return second->GetTurnID() - first->GetTurnID();
}

void AdvCombat::RollTurnOrder()
{
    mTurnOrder->ClearList();
    int turnID = 0;
    for(int i = 0; i < mrCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrCombatParty, i);
        if(!entity->CanActThisTurn()) continue;
        entity->SetCurrentInitiative(entity->GetStatistic(7) + rand() % 40);
        entity->SetTurnID(turnID++);
    }
    for(int i = 0; i < mrEnemyCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrEnemyCombatParty, i);
        entity->SetCurrentInitiative(entity->GetStatistic(7) + rand() % 40);
        entity->SetTurnID(turnID++);
    }

    AmberLinkedList buckets[7] = {AmberLinkedList(false), AmberLinkedList(false), AmberLinkedList(false),
                                  AmberLinkedList(false), AmberLinkedList(false), AmberLinkedList(false),
                                  AmberLinkedList(false)};
    auto place = [&](AdvCombatEntity* entity, const char* name) {
        int bucket = std::clamp(entity->ComputeTurnBucket(), 0, 6);
        buckets[bucket].AddElementAsTail(name, entity);
    };
    for(int i = 0; i < mrCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrCombatParty, i);
        if(entity->CanActThisTurn()) place(entity, entity->GetName());
    }
    for(int i = 0; i < mrEnemyCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrEnemyCombatParty, i);
        place(entity, entity->GetName());
    }
    for(AmberLinkedList& bucket : buckets)
    {
        bucket.SortListUsing(&AdvCombat::SortByInitiative);
        for(int i = 0; i < bucket.GetListSize(); i++)
            mTurnOrder->AddElementAsTail(bucket.GetNameOfElementBySlot(i), bucket.GetElementBySlot(i));
    }
}

void AdvCombat::RecomputeTurnBarLength()
{
    mTurnBarTick = 0;
    mTurnBarTotal = 15;
    mTurnBarStart = mTurnBarLength;
    mTurnBarTarget = static_cast<int>(48 * mTurnOrder->GetListSize() + 10);
}

void AdvCombat::BeginAction()
{
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    acting->SetFreeActions(acting->GetStatistic(5));
    acting->SetFreeActionsPerformed(0);
    mIsActionBegun = true;
    mResetPlayerCursor = true;
    if(IsEntityInPlayerParty(acting))
    {
        acting->SetIdealPositionX(ComputeIdealX(true, 0, 1));
        acting->MoveToIdealPosition(25);
    }
    RunAllResponseScripts(advcombat::cxResponseActionStart);
}

void AdvCombat::CompleteAction()
{
    mIsActionAwaitingCompletion = false;
    mIsActionBegun = false;
    mIsSelectingTargets = false;
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting)
    {
        PositionCharactersOffScreen();
        return;
    }
    if(mIsFreeActionRequested)
    {
        mIsFreeActionRequested = false;
        if(!acting->IsDefeated())
        {
            mIsActionBegun = true;
            mResetPlayerCursor = true;
            acting->SetFreeActions(acting->GetFreeActions() - 1);
            acting->SetFreeActionsPerformed(acting->GetFreeActionsPerformed() + 1);
            RunAllResponseScripts(advcombat::cxResponseFreeActionGranted);
            return;
        }
    }
    PositionCharactersOffScreen();
    if(IsEntityInPlayerParty(acting) && mTurnOrder->GetElementBySlot(1) != acting)
    {
        AmberBitmap* portrait = acting->GetCombatPortrait();
        acting->SetIdealPositionX(-100.0f - (portrait ? portrait->GetWidth() : 0));
        acting->MoveToIdealPosition(25);
    }
    RunAllResponseScripts(advcombat::cxResponseActionEnd);
    mTurnOrder->RemoveElementI(0);
    RecomputeTurnBarLength();
}

// ---- Events ----------------------------------------------------------------------------------
void AdvCombat::EnqueueEvent(CombatEventPack* event)
{
    if(!event) return;
    mEventQueue->AddElementAsTail("X", event, &CombatEventPack::DeleteThis);
}

void AdvCombat::EnqueueApplicationPack(ApplicationPack* pack)
{
    if(!pack) return;
    mApplicationQueue->AddElementAsTail("X", pack, &ApplicationPack::DeleteThis);
}

void AdvCombat::ExecuteAbility(AdvCombatAbility* ability, TargetCluster* cluster)
{
    if(!ability || (ability->NeedsTargetCluster() && !cluster)) return;
    mShowSecondaryGrid = false;

    SetMemoryData(__FILE__, __LINE__);
    CombatEventPack* event = reinterpret_cast<CombatEventPack*>(quilmemoryalloc(sizeof(CombatEventPack)));
    if(!event) return;
    event->Initialize();
    event->rAbility = ability;
    event->rOriginator = GetActingEntity();
    // Clone before clearing: the cluster may be one of the list's own.
    event->mTargets = cluster ? cluster->Clone() : nullptr;
    ClearTargetClusters();

    rQueryEvent = event;
    EnqueueEvent(event);
    mIsActionAwaitingCompletion = true;
    RunAllResponseScripts(advcombat::cxResponseAbilityExecuted);

    // Stable sort, lowest priority first.
    std::vector<CombatEventPack*> events;
    mEventQueue->SetRandomPointerToHead();
    while(mEventQueue->GetListSize() > 0)
    {
        mEventQueue->SetRandomPointerToHead();
        events.push_back(static_cast<CombatEventPack*>(mEventQueue->LiberateRandomPointerEntry()));
    }
    std::stable_sort(events.begin(), events.end(), [](CombatEventPack* a, CombatEventPack* b) {
        return CompareCombatEventPacks(a, b) < 0;
    });
    for(CombatEventPack* pack : events) EnqueueEvent(pack);

    rQueryEvent = nullptr;
    mIsPlayerInControl = false;
}

void AdvCombat::ExecuteActiveAbility()
{
    ExecuteAbility(rActiveAbility, rActiveTargetCluster);
    rActiveAbility = nullptr;
    rActiveTargetCluster = nullptr;
}

void AdvCombat::ConfirmExecuteAbility()
{
    AdvCombat* combat = AdvCombat::Fetch();
    if(combat) combat->ExecuteActiveAbility();
}

void AdvCombat::SpawnTitle(int ticks, const char* text)
{
    mShowTitle = false;
    mTitleTicks = 1;
    mTitleTicksMax = 1;
    free(mTitleText);
    mTitleText = nullptr;
    if(ticks < 1 || !text) return;
    mShowTitle = true;
    mTitleTicks = 0;
    mTitleTicksMax = ticks;
    ResetString(mTitleText, text);
}

// ---- Placement -------------------------------------------------------------------------------
float AdvCombat::ComputeIdealX(bool party, int slot, int count)
{
    if(party)
    {
        if(count <= 1) return 341.5f;
        return 409.8f - (slot + 0.5f) * (409.8f - 68.3f) / count;
    }
    if(count <= 1) return 887.9f;
    return 751.3f + (slot + 0.5f) * (1297.7f - 751.3f) / count;
}

float AdvCombat::ComputeOffscreenX(bool party, AmberBitmap* portrait)
{
    if(party) return portrait ? -100.0f - 0.5f * portrait->GetTrueWidth() : -100.0f;
    return portrait ? 1376.0f + portrait->GetTrueWidth() : 1376.0f;
}

void AdvCombat::PositionListOnscreen(bool party, int ticks, AmberLinkedList* list)
{
    if(!list) return;
    int count = list->GetListSize();
    for(int i = 0; i < count; i++)
    {
        AdvCombatEntity* entity = EntityAt(list, i);
        entity->SetIdealPositionX(ComputeIdealX(party, i, count));
        entity->MoveToIdealPosition(ticks);
    }
}

void AdvCombat::PositionListOffscreen(bool party, int ticks, AmberLinkedList* list)
{
    if(!list) return;
    for(int i = 0; i < list->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(list, i);
        entity->SetIdealPositionX(ComputeOffscreenX(party, entity->GetCombatPortrait()));
        entity->MoveToIdealPosition(ticks);
    }
}

void AdvCombat::PositionCharactersOffScreen() { PositionListOffscreen(true, 25, mrCombatParty); }

void AdvCombat::PositionEnemies() { PositionListOnscreen(false, 25, mrEnemyCombatParty); }

void AdvCombat::PositionCharactersOnScreenForEvent(CombatEventPack* event)
{
    if(!event)
    {
        PositionCharactersOffScreen();
        return;
    }
    AmberLinkedList involved(false);
    for(int i = 0; i < mrCombatParty->GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(mrCombatParty, i);
        if(IsEntityInvolvedInEvent(entity, event)) involved.AddElementAsTail("X", entity);
        else
        {
            entity->SetIdealPositionX(ComputeOffscreenX(true, entity->GetCombatPortrait()));
            entity->MoveToIdealPosition(25);
        }
    }
    PositionListOnscreen(true, 25, &involved);
}

// ---- Confirmation window ---------------------------------------------------------------------------
void AdvCombat::SetConfirmationText(const char* text)
{
    if(mConfirmationString) mConfirmationString->SetString("%s", text ? text : "");
}

void AdvCombat::UpdateConfirmation()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    if(controls->IsFirstPress("Activate"))
    {
        mIsShowingConfirmation = false;
        if(rConfirmationFunction) rConfirmationFunction();
    }
    else if(controls->IsFirstPress("Cancel"))
        mIsShowingConfirmation = false;
}
