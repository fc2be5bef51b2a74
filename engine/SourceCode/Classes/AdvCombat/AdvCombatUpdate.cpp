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
// The cast is unchecked, so the list must hold AdvCombatEntity elements. Only a null list is
// turned into nullptr here; the loops below use the result straight away and rely on keeping the
// slot below GetListSize().
AdvCombatEntity* EntityAt(AmberLinkedList* list, int slot)
{
    return list ? static_cast<AdvCombatEntity*>(list->GetElementBySlot(slot)) : nullptr;
}
}

// Each step that answers false ends the tick, so the order is a priority list: sub-modes, then
// movement, then applications, then events, and only then turns. The timers, positions and
// knockouts before RunSubModes still advance while a window or the resolution holds the rest.
// Moving anything below the anyoneMoving test makes it pause while a combatant slides or falls.
void AdvCombat::Update()
{
    if(IsTickHeld()) return;
    StartCombatIfPending();
    AdvanceInterfaceTimers();
    bool anyoneMoving = UpdateCombatParty();
    const bool enemyFell = UpdateEnemyRegistry(anyoneMoving);
    AdvanceDisplayTimers();
    // A fallen enemy has left the combat party, so the others are spread out again. That movement
    // begins after both movement checks have run, which is why the flag is set by hand; otherwise
    // the queues and turns would run for one more tick.
    if(enemyFell)
    {
        PositionEnemies();
        anyoneMoving = true;
    }
    if(!RunSubModes()) return;
    if(anyoneMoving)
    {
        HandleControlsWhileMoving();
        return;
    }
    CountDownPlayerInterface();
    if(!RunApplicationQueue()) return;
    if(!RunEventQueue()) return;
    if(!RunTurnLoop()) return;
    RunActingCombatant();
}

// Nothing while the level pulses or the battle is off.
bool AdvCombat::IsTickHeld()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level && level->IsPulsing()) return true;
    return !mIsActive;
}

void AdvCombat::StartCombatIfPending()
{
    if(!mIsCombatStartPending) return;
    // Cleared before the handlers run, so they are called once per request, on the first tick that
    // is not held.
    mIsCombatStartPending = false;
    for(int i = 0; i < mParty.mrActiveParty.GetListSize(); i++) EntityAt(&mParty.mrActiveParty, i)->HandleCombatStart();
}

// The text scatter, the new-turn banner, the title, the turn strip, the
// prediction boxes, the confirmation fade and the ability highlight.
void AdvCombat::AdvanceInterfaceTimers()
{
    // The scatter count starts over each tick, so it covers only the texts of a single tick.
    mApplications.mTextScatterCounter = 0;
    if(mFlow.mNewTurnTimer <= 79) mFlow.mNewTurnTimer++;
    if(mTitle.mShowTitle)
    {
        mTitle.mTitleTicks++;
        if(mTitle.mTitleTicks >= mTitle.mTitleTicksMax) mTitle.mShowTitle = false;
    }
    // The strip slides from mTurnBarStart to mTurnBarTarget as t grows. Going from three entries
    // to two, it runs from 154 to 106 over 15 ticks, and with t at 0.5 the length is 130. Once the
    // tick reaches the total, the length is left alone until RecomputeTurnBarLength restarts it.
    if(mFlow.mTurnBarTick < mFlow.mTurnBarTotal)
    {
        mFlow.mTurnBarTick++;
        const float t = EasingFunction::QuadraticInOut(static_cast<float>(mFlow.mTurnBarTick),
                                                       static_cast<float>(mFlow.mTurnBarTotal));
        mFlow.mTurnBarLength = static_cast<int>(mFlow.mTurnBarStart + (mFlow.mTurnBarTarget - mFlow.mTurnBarStart) * t);
    }
    UpdatePredictionBoxes();
    // The fade climbs to 15 while the window is open and falls back to 0 after it closes, so it
    // outlasts mIsShowingConfirmation.
    if(mConfirmation.mIsShowingConfirmation)
    {
        if(mConfirmation.mConfirmationFade < 15) mConfirmation.mConfirmationFade++;
    }
    else if(mConfirmation.mConfirmationFade > 0) mConfirmation.mConfirmationFade--;
    mInterface.mAbilityHighlight.Increment(2);
}

// Answers whether anyone of the combat party moves or is knocking out.
bool AdvCombat::UpdateCombatParty()
{
    bool anyoneMoving = false;
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mParty.mrCombatParty, i);
        entity->UpdatePosition();
        entity->UpdateTimers();
        // The knockout is finished before the test on the next line, so that test sees the state
        // after FinishKnockout. Unlike a fallen enemy, a party member stays on its list here.
        if(entity->IsKnockingOut() && entity->IsKnockoutFinished()) entity->FinishKnockout();
        if(entity->IsMoving() || entity->IsKnockingOut()) anyoneMoving = true;
    }
    return anyoneMoving;
}

// Every registered enemy; a finished knockout is announced and the enemy
// goes to the defeated ones. Answers whether an enemy fell.
bool AdvCombat::UpdateEnemyRegistry(bool& anyoneMoving)
{
    bool enemyFell = false;
    for(int i = 0; i < mEnemies.mEnemyRoster.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mEnemies.mEnemyRoster, i);
        entity->UpdatePosition();
        entity->UpdateTimers();
        if(entity->IsKnockingOut() && entity->IsKnockoutFinished())
        {
            entity->FinishKnockout();
            // Set only around the response scripts, so that they can tell which enemy fell. They
            // run while the enemy is still in the combat party and not yet put into the graveyard
            // by this call.
            mEnemies.rKnockoutEntity = entity;
            RunAllResponseScripts(advcombat::cxResponseKnockoutFinished);
            mEnemies.rKnockoutEntity = nullptr;
            mEnemies.mrEnemyCombatParty.RemoveElementP(entity);
            // An enemy that is already in the graveyard is not entered a second time.
            if(!mEnemies.mrEnemyGraveyard.IsElementOnList(entity))
                mEnemies.mrEnemyGraveyard.AddElementAsTail(mEnemies.mEnemyRoster.GetNameOfElementBySlot(i), entity);
            enemyFell = true;
        }
        if(entity->IsMoving() || entity->IsKnockingOut()) anyoneMoving = true;
    }
    return enemyFell;
}

// The target blink, the animations, the floating texts and the secondary grid.
void AdvCombat::AdvanceDisplayTimers()
{
    if(mTargeting.mIsSelectingTargets)
    {
        // Runs from 0 to 29, a cycle of 30 ticks. It is reset outside target selection, so each
        // new selection starts its blink from the beginning.
        mTargeting.mTargetBlinkTimer++;
        if(mTargeting.mTargetBlinkTimer > 29) mTargeting.mTargetBlinkTimer = 0;
    }
    else mTargeting.mTargetBlinkTimer = 0;
    for(int i = 0; i < mAnimations.mCombatAnimations.GetListSize(); i++)
        static_cast<AdvCombatAnimation*>(mAnimations.mCombatAnimations.GetElementBySlot(i))->Update();
    // Walks from the tail, since removing slot i shifts only the slots after it, which have been
    // visited.
    for(int i = mApplications.mTextPacks.GetListSize() - 1; i >= 0; i--)
    {
        CombatTextPack* text = static_cast<CombatTextPack*>(mApplications.mTextPacks.GetElementBySlot(i));
        text->mTick++;
        if(text->mTick >= text->mLifetime) mApplications.mTextPacks.RemoveElementI(i);
    }
    if(mInterface.mShowSecondaryGrid)
    {
        if(mInterface.mSecondaryGridFade < 5) mInterface.mSecondaryGridFade++;
    }
    else if(mInterface.mSecondaryGridFade > 0) mInterface.mSecondaryGridFade--;
}

// The world dialogue, the inspector, the resolution, the introduction and the
// confirmation window; false when one of them holds the tick.
bool AdvCombat::RunSubModes()
{
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue)
    {
        dialogue->Update();
        if(dialogue->IsStoppingEvents())
        {
            // A dialogue that stops events also closes the inspector, so it does not reappear when
            // the dialogue ends.
            mScreens.mIsInspectorOpen = false;
            return false;
        }
    }
    UpdateInspector();
    if(mResolution.mResolutionSequence != ADVCOMBAT_RESOLUTION_NONE)
    {
        UpdateResolution();
        return false;
    }
    if(mScreens.mIsIntroduction)
    {
        UpdateIntroduction();
        return false;
    }
    if(mConfirmation.mIsShowingConfirmation)
    {
        UpdateConfirmation();
        return false;
    }
    return !mScreens.mIsInspectorOpen;
}

// RunActingCombatant is not reached while someone moves, so the player's input is served here
// instead. It depends on mIsPlayerInControl, which RunActingCombatant raises and ExecuteAbility
// drops.
void AdvCombat::HandleControlsWhileMoving()
{
    if(mFlow.mIsPlayerInControl) HandlePlayerControls();
}

void AdvCombat::CountDownPlayerInterface()
{
    // The timer runs down here only while an application or event is queued; for an AI combatant,
    // RunActingCombatant lowers it as well.
    const bool queued = mApplications.mApplicationQueue.GetListSize() > 0 || mEvents.mEventQueue.GetListSize() > 0;
    if(queued && mFlow.mPlayerInterfaceTimer > 0) mFlow.mPlayerInterfaceTimer--;
}

// Applications whose delay has run out; false while one still waits.
bool AdvCombat::RunApplicationQueue()
{
    bool anyWaiting = false;
    RecordList& queue = mApplications.mApplicationQueue;
    for(int i = 0; i < queue.GetListSize();)
    {
        ApplicationPack* pack = static_cast<ApplicationPack*>(queue.GetElementBySlot(i));
        // The delay is lowered before the test, so 0 is applied on this tick. A delay of 2 becomes
        // 1, then 0, and is applied on the third tick at -1.
        pack->mDelay--;
        if(pack->mDelay >= 0)
        {
            anyWaiting = true;
            i++;
            continue;
        }
        // The scripts before and after the application find the pack through this pointer. It is
        // cleared before the pack is removed, because removal ends the pack's life.
        mApplications.rCurrentApplication = pack;
        RunAllResponseScripts(advcombat::cxResponseBeforeApplication);
        HandleApplication(pack->mOriginatorID, pack->mTargetID, pack->mText);
        RunAllResponseScripts(advcombat::cxResponseAfterApplication);
        mApplications.rCurrentApplication = nullptr;
        // Scripts may have queued more applications meanwhile: remove this one by pointer.
        int slot = queue.GetSlotOfElementByPtr(pack);
        if(slot >= 0) queue.RemoveElementI(slot);
        // After a removal the next pack has moved into the freed slot, so the index stays there.
        i = slot >= 0 ? slot : i + 1;
    }
    return !anyWaiting;
}

// The head events, one after another; false when one holds the tick.
bool AdvCombat::RunEventQueue()
{
    RecordList& queue = mEvents.mEventQueue;
    while(queue.GetListSize() > 0)
    {
        CombatEventPack* event = static_cast<CombatEventPack*>(queue.GetElementBySlot(0));
        if(mEvents.mEventNeedsStart) StartEvent(event);
        if(IsAnyoneMoving()) return false;
        if(!mEvents.mEventStarted) FireEvent(event);
        // The countdown includes the tick that fires: a timer of 25 drops to 24 at once and the
        // event ends on the 25th counted tick.
        mEvents.mEventTimer--;
        if(mEvents.mEventTimer > 0) return false;

        // Raised for whichever event comes next, even if it is queued much later.
        mEvents.mEventNeedsStart = true;
        int slot = queue.GetSlotOfElementByPtr(event);
        if(slot >= 0) queue.RemoveElementI(slot);
        // The action is complete only when the queue is empty, so events that scripts added to it
        // are played out first. This comes before the knockout check, so the turn order has
        // already moved on when combatants start to fall.
        if(queue.GetListSize() == 0 && mFlow.mIsActionAwaitingCompletion) CompleteAction();
        if(CheckKnockouts())
        {
            AudioManager* audio = AudioManager::Fetch();
            if(audio) audio->PlaySound("Combat|MonsterDie");
            return false;
        }
    }
    return true;
}

void AdvCombat::StartEvent(CombatEventPack* event)
{
    // The answer starts as no, and the ability's start script has to raise it. An event without an
    // ability therefore keeps it false: the party leaves the screen and FireEvent runs no code.
    mEvents.mEventCanRun = false;
    if(event->rAbility)
    {
        mEvents.rFiringEvent = event;
        event->rAbility->CallCode(advcombat::cxAbilityEventStart);
        mEvents.rFiringEvent = nullptr;
    }
    mEvents.mEventNeedsStart = false;
    // Reset after the start script, so a timer set in that script is lost. One set during
    // cxAbilityExecute is kept if it is longer than the minimum in FireEvent.
    mEvents.mEventTimer = 0;
    mEvents.mEventStarted = false;
    if(mEvents.mEventCanRun) PositionCharactersOnScreenForEvent(event);
    else PositionCharactersOffScreen();
}

void AdvCombat::FireEvent(CombatEventPack* event)
{
    mEvents.mEventStarted = true;
    if(event->rAbility && mEvents.mEventCanRun)
    {
        mEvents.rFiringEvent = event;
        event->rAbility->CallCode(advcombat::cxAbilityExecute);
        mEvents.rFiringEvent = nullptr;
    }
    // An event lasts at least 25 ticks, even when its ability could not run or set no timer.
    if(mEvents.mEventTimer <= 24) mEvents.mEventTimer = 25;
}

// Begins turns until someone is to act; false when the battle is decided or
// the queues still run.
bool AdvCombat::RunTurnLoop()
{
    // Counts turns within this call only. A turn whose order comes out empty is followed at once
    // by another, and after ten of these the battle is ended instead of looping forever.
    int turnsBegun = 0;
    while(true)
    {
        // Tested again on each pass, because the turn-start scripts may have queued something that
        // has to play out before the next decision.
        if(mApplications.mApplicationQueue.GetListSize() > 0 || mEvents.mEventQueue.GetListSize() > 0) return false;
        // Defeat is tested first, so if both sides are down the battle counts as lost.
        if(IsPlayerDefeated())
        {
            BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT);
            return false;
        }
        if(IsEnemyDefeated())
        {
            BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
            return false;
        }
        if(mFlow.mTurnOrder.GetListSize() == 0)
        {
            if(turnsBegun >= 10)
            {
                DebugManager::ForcePrint(
                    "AdvCombat:Update - Warning, combat loop jammed for 10 turns without concluding.\n");
                // The battle still ends, but as the fault it is: an error
                // line (and the error log) says no side won.
                ReportJammedBattle();
                BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
                return false;
            }
            turnsBegun++;
            BeginTurn();
            continue;
        }
        // The flag keeps BeginAction to one call per action, although this loop is reached on
        // every tick the player spends choosing.
        if(!mFlow.mIsActionBegun) BeginAction();
        return true;
    }
}

// The acting combatant: its AI script, or the player's controls.
void AdvCombat::RunActingCombatant()
{
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    if(acting->GetAIPath())
    {
        if(mFlow.mPlayerInterfaceTimer > 0) mFlow.mPlayerInterfaceTimer--;
        // The AI script runs only once the field is still, nothing is animating and the timer has
        // run out, so its choice does not overlap the previous action.
        if(IsAnyoneMoving() || IsAnythingAnimating() || mFlow.mPlayerInterfaceTimer > 0) return;
        mFlow.mActionHandled = false;
        ClearTargetClusters();
        LuaManager* lua = LuaManager::Fetch();
        if(lua) lua->PushExecPop(static_cast<RootObject*>(acting), acting->GetAIPath(), 1, "N", 2.0);
        // An AI script that queued no event would be asked again every tick, so its turn is passed
        // for it.
        if(mEvents.mEventQueue.GetListSize() == 0) ExecuteAbility(mBuiltIns.mSysAbilityPassTurn, nullptr);
        return;
    }
    mFlow.mIsPlayerInControl = true;
    HandlePlayerControls();
}

// ---- Turns and actions ---------------------------------------------------------------------------
void AdvCombat::BeginTurn()
{
    // The counter starts at -1, so the first turn is number 0. The order is rolled before the
    // turn-start scripts, which therefore see the new one.
    mFlow.mCurrentTurn++;
    RollTurnOrder();
    RecomputeTurnBarLength();
    mFlow.mNewTurnTimer = 0;
    mFlow.mPlayerInterfaceTimer = 0;
    mFlow.mIsActionBegun = false;
    RunAllResponseScripts(advcombat::cxResponseTurnStart);
}

// The sort hands over pointers to list entry pointers, hence the double step to rData. Higher
// initiative comes first and a tie goes to the higher turn ID: with 50 each and IDs 1 and 4, the
// result is 3 and the second goes first. IDs are unique within a roll, so no two combatants
// compare equal.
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

// Works in two passes: initiatives and turn IDs are set first, then the combatants are put into
// buckets and sorted. Enemies get their IDs after the party, so they win ties against it.
// CanActThisTurn filters only the party.
void AdvCombat::RollTurnOrder()
{
    mFlow.mTurnOrder.ClearList();
    int turnID = 0;
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mParty.mrCombatParty, i);
        if(!entity->CanActThisTurn()) continue;
        // The roll adds 0 to 39, so a statistic of 60 gives an initiative between 60 and 99.
        entity->SetCurrentInitiative(entity->GetStatistic(7) + rand() % 40);
        entity->SetTurnID(turnID++);
    }
    for(int i = 0; i < mEnemies.mrEnemyCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mEnemies.mrEnemyCombatParty, i);
        entity->SetCurrentInitiative(entity->GetStatistic(7) + rand() % 40);
        entity->SetTurnID(turnID++);
    }

    AmberLinkedList buckets[7] = {AmberLinkedList(false), AmberLinkedList(false), AmberLinkedList(false),
                                  AmberLinkedList(false), AmberLinkedList(false), AmberLinkedList(false),
                                  AmberLinkedList(false)};
    auto place = [&](AdvCombatEntity* entity, const char* name) {
        // Results outside the range go to the nearest end: 9 becomes 6 and -1 becomes 0.
        int bucket = std::clamp(entity->ComputeTurnBucket(), 0, 6);
        buckets[bucket].AddElementAsTail(name, entity);
    };
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mParty.mrCombatParty, i);
        if(entity->CanActThisTurn()) place(entity, entity->GetName());
    }
    for(int i = 0; i < mEnemies.mrEnemyCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mEnemies.mrEnemyCombatParty, i);
        place(entity, entity->GetName());
    }
    // Buckets are joined from 0 upward, so a bucket outranks initiative: a combatant in bucket 2
    // with 10 acts before one in bucket 3 with 90.
    for(AmberLinkedList& bucket : buckets)
    {
        bucket.SortListUsing(&AdvCombat::SortByInitiative);
        for(int i = 0; i < bucket.GetListSize(); i++)
            mFlow.mTurnOrder.AddElementAsTail(bucket.GetNameOfElementBySlot(i), bucket.GetElementBySlot(i));
    }
}

void AdvCombat::RecomputeTurnBarLength()
{
    mFlow.mTurnBarTick = 0;
    mFlow.mTurnBarTotal = 15;
    // Starting from the current length keeps the strip from jumping when the order changes in the
    // middle of a slide.
    mFlow.mTurnBarStart = mFlow.mTurnBarLength;
    mFlow.mTurnBarTarget = static_cast<int>(48 * mFlow.mTurnOrder.GetListSize() + 10);
}

void AdvCombat::BeginAction()
{
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    // The allowance is refilled here and nowhere else in the turn flow; a granted free action
    // skips BeginAction, so it keeps using up the same allowance.
    acting->SetFreeActions(acting->GetStatistic(5));
    acting->SetFreeActionsPerformed(0);
    mFlow.mIsActionBegun = true;
    mFlow.mResetPlayerCursor = true;
    if(IsEntityInPlayerParty(acting))
    {
        acting->SetIdealPositionX(ComputeIdealX(true, 0, 1));
        acting->MoveToIdealPosition(25);
    }
    RunAllResponseScripts(advcombat::cxResponseActionStart);
}

void AdvCombat::CompleteAction()
{
    mFlow.mIsActionAwaitingCompletion = false;
    mFlow.mIsActionBegun = false;
    mTargeting.mIsSelectingTargets = false;
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting)
    {
        PositionCharactersOffScreen();
        return;
    }
    // A free action leaves the combatant at the head of the order and marks its action as begun,
    // so RunTurnLoop does not start it afresh. A combatant that was defeated meanwhile loses the
    // request and its action ends normally.
    if(mFlow.mIsFreeActionRequested)
    {
        mFlow.mIsFreeActionRequested = false;
        if(!acting->IsDefeated())
        {
            mFlow.mIsActionBegun = true;
            mFlow.mResetPlayerCursor = true;
            acting->SetFreeActions(acting->GetFreeActions() - 1);
            acting->SetFreeActionsPerformed(acting->GetFreeActionsPerformed() + 1);
            RunAllResponseScripts(advcombat::cxResponseFreeActionGranted);
            return;
        }
    }
    PositionCharactersOffScreen();
    if(IsEntityInPlayerParty(acting) && mFlow.mTurnOrder.GetElementBySlot(1) != acting)
    {
        AmberBitmap* portrait = acting->GetCombatPortrait();
        // Replaces the target that PositionCharactersOffScreen has just set, unless the same
        // combatant also holds the next slot.
        acting->SetIdealPositionX(-100.0f - (portrait ? portrait->GetWidth() : 0));
        acting->MoveToIdealPosition(25);
    }
    RunAllResponseScripts(advcombat::cxResponseActionEnd);
    // Removed after the action-end scripts, so they still find the finished entry at the head; the
    // strip length is computed afterwards from the shorter order.
    mFlow.mTurnOrder.RemoveElementI(0);
    RecomputeTurnBarLength();
}

// ---- Events ----------------------------------------------------------------------------------
void AdvCombat::EnqueueEvent(CombatEventPack* event)
{
    if(!event) return;
    mEvents.mEventQueue.AddElementAsTail("X", event, &CombatEventPack::DeleteThis);
}

void AdvCombat::EnqueueApplicationPack(ApplicationPack* pack)
{
    if(!pack) return;
    mApplications.mApplicationQueue.AddElementAsTail("X", pack, &ApplicationPack::DeleteThis);
}

// Queues one event for the acting combatant and hands the flow over to RunEventQueue. A missing
// ability, or a missing cluster for an ability that needs one, returns before anything has
// changed, so the player or AI still holds the turn.
void AdvCombat::ExecuteAbility(AdvCombatAbility* ability, TargetCluster* cluster)
{
    if(!ability || (ability->NeedsTargetCluster() && !cluster)) return;
    mInterface.mShowSecondaryGrid = false;

    SetMemoryData(__FILE__, __LINE__);
    CombatEventPack* event = reinterpret_cast<CombatEventPack*>(quilmemoryalloc(sizeof(CombatEventPack)));
    if(!event) return;
    // The memory is raw and no constructor has run, so Initialize must come before the fields are
    // set.
    event->Initialize();
    event->rAbility = ability;
    event->rOriginator = GetActingEntity();
    // Clone before clearing: the cluster may be one of the list's own.
    event->mTargets = cluster ? cluster->Clone() : nullptr;
    ClearTargetClusters();

    // Lets the response scripts reach the event they are reacting to. They may queue events of
    // their own, which is why the sort comes after them.
    mEvents.rQueryEvent = event;
    EnqueueEvent(event);
    mFlow.mIsActionAwaitingCompletion = true;
    RunAllResponseScripts(advcombat::cxResponseAbilityExecuted);

    // Stable sort, lowest priority first.
    std::vector<CombatEventPack*> events;
    // The entries are taken out without being destroyed, then given back to the queue, and its
    // ownership, by EnqueueEvent.
    mEvents.mEventQueue.SetRandomPointerToHead();
    while(mEvents.mEventQueue.GetListSize() > 0)
    {
        mEvents.mEventQueue.SetRandomPointerToHead();
        events.push_back(static_cast<CombatEventPack*>(mEvents.mEventQueue.LiberateRandomPointerEntry()));
    }
    // Events of equal priority keep their order of arrival: 5, 0, 5 becomes 0, then the two fives
    // as they were queued.
    std::stable_sort(events.begin(), events.end(),
                     [](CombatEventPack* a, CombatEventPack* b) { return CompareCombatEventPacks(a, b) < 0; });
    for(CombatEventPack* pack : events) EnqueueEvent(pack);

    mEvents.rQueryEvent = nullptr;
    mFlow.mIsPlayerInControl = false;
}

void AdvCombat::ExecuteActiveAbility()
{
    ExecuteAbility(mTargeting.rActiveAbility, mTargeting.rActiveTargetCluster);
    // ExecuteAbility clears the cluster list, which may have held this cluster, so neither pointer
    // is kept past the call.
    mTargeting.rActiveAbility = nullptr;
    mTargeting.rActiveTargetCluster = nullptr;
}

// Takes no arguments and fetches the battle itself, which matches the signature of
// rConfirmationFunction.
void AdvCombat::ConfirmExecuteAbility()
{
    AdvCombat* combat = AdvCombat::Fetch();
    if(combat) combat->ExecuteActiveAbility();
}

// The old title is dropped before the arguments are checked, so a tick count below 1 or a null
// text simply hides it. The text must not point into the current title, which is freed first.
void AdvCombat::SpawnTitle(int ticks, const char* text)
{
    mTitle.mShowTitle = false;
    mTitle.mTitleTicks = 1;
    mTitle.mTitleTicksMax = 1;
    free(mTitle.mTitleText);
    mTitle.mTitleText = nullptr;
    if(ticks < 1 || !text) return;
    mTitle.mShowTitle = true;
    mTitle.mTitleTicks = 0;
    mTitle.mTitleTicksMax = ticks;
    ResetString(mTitle.mTitleText, text);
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

// The portrait's width is added so that it clears the edge: at a width of 200, a party member goes
// to -200 and an enemy to 1576.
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

void AdvCombat::PositionCharactersOffScreen() { PositionListOffscreen(true, 25, &mParty.mrCombatParty); }

void AdvCombat::PositionEnemies() { PositionListOnscreen(false, 25, &mEnemies.mrEnemyCombatParty); }

void AdvCombat::PositionCharactersOnScreenForEvent(CombatEventPack* event)
{
    if(!event)
    {
        PositionCharactersOffScreen();
        return;
    }
    // The involved members are gathered first, because their spacing depends on how many there
    // are. Enemies are not moved.
    AmberLinkedList involved(false);
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* entity = EntityAt(&mParty.mrCombatParty, i);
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
    // Passing the text through "%s" keeps percent signs in it from being read as format codes.
    // Null empties the question.
    if(mStrings.mConfirmationString.get()) mStrings.mConfirmationString->SetString("%s", text ? text : "");
}

void AdvCombat::UpdateConfirmation()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    if(controls->IsFirstPress("Activate"))
    {
        // The window is closed before the function is called, so that function can open another
        // confirmation without it being shut again here.
        mConfirmation.mIsShowingConfirmation = false;
        if(mConfirmation.rConfirmationFunction) mConfirmation.rConfirmationFunction();
    }
    else if(controls->IsFirstPress("Cancel")) mConfirmation.mIsShowingConfirmation = false;
}
