// The adventure level's per-tick driver, exit detection, map compilation and
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/Entities/TilemapActor/ActorNotice.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Global/Canvas.h"
#include "Managers/System/DebugManager.h"
#include "Managers/External/RootLump.h"
#include "Managers/External/AmberLumpManager.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Answers false when there is no ControlManager, so callers need no null check of their own.
bool FirstPress(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(name);
}

// Does nothing when the name is null or there is no AudioManager, which lets callers pass a list
// element or a looked-up name straight in.
void PlaySoundNamed(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio && name) audio->PlaySound(name);
}

// Moves the value one step towards the cap and never lowers it: with a cap of 25, 24 becomes 25,
// and 25 stays. A fade built on it therefore takes as many ticks as its cap.
void RaiseTo(int32_t& value, int32_t cap)
{
    if(value < cap) value++;
}
} // namespace

// The order of the steps sets who owns the tick. The level's own effects run first, then rest,
// fade, dialogue, reinforcement pulse, combat and menu, transition and cutscenes each get a chance
// to claim it, and the player moves last. A step moved above an owner would keep running while
// that owner holds the world still.
void AdventureLevel::Update()
{
    // A step that answers true ends the tick.
    UpdateMusicLayering();
    // Cleared before the first step that can end the tick, so a mark from an earlier tick does not
    // outlive a tick in which the player never gets a turn.
    xIsPlayerInInvisZone = 0;
    // A running minigame stops everything below, including shake, rocks and image layers, but not
    // the music layering above.
    if(UpdateHostedMinigames()) return;
    UpdateScreenShake();
    UpdateFallingRocks();
    UpdatePerMapAnimations();
    UpdateStaminaBarTimer();
    if(mLights.mIsActive) UpdateEntityLightPositions();
    UpdateCatalystChime();
    ReadLoopEditingKeys();
    UpdateImageLayers();
    UpdateNotices();
    // Taken once and passed on, so the later steps agree on whether controls were locked and
    // dialogue was showing when the hand-over began.
    const AdventureLevelTick tick = BeginTickHandOver();
    if(UpdateRestSequence(tick)) return;
    if(UpdateLevelFade()) return;
    if(UpdateWorldDialogue(tick)) return;
    if(UpdateReinforcementPulse()) return;
    if(UpdateCombatAndMenu()) return;
    if(HandleTransition()) return;
    if(UpdateCutscenes(tick)) return;
    BeginPlayerTurn(tick);
    OfferAutoActivation();
    if(HandleInputOrLockout(tick)) return;
    FinishPlayerTurn();
}

// ---- The level's own timers and effects ---------------------------------------------------------
bool AdventureLevel::UpdateHostedMinigames()
{
    // Each minigame owns the tick while it runs; a finished one goes once it is hidden.
    if(mRunningMinigame)
    {
        mRunningMinigame->Update();
        // A finished minigame that is still visible no longer holds the tick, so the world runs on
        // beneath it until it hides and is deleted.
        if(!mRunningMinigame->IsGameFinished()) return true;
        if(!mRunningMinigame->IsVisible())
        {
            delete mRunningMinigame;
            mRunningMinigame = nullptr;
        }
    }
    if(mKPopDanceGame)
    {
        mKPopDanceGame->Update();
        if(mKPopDanceGame->IsActive()) return true;
        if(!mKPopDanceGame->IsVisible())
        {
            delete mKPopDanceGame;
            mKPopDanceGame = nullptr;
        }
    }
    return false;
}

// The sign of the timer is the state: above zero the shake runs, below zero it pauses, and zero is
// at rest. A shake with no off ticks stops at zero and stays there, while one with off ticks
// alternates until the fields are changed.
void AdventureLevel::UpdateScreenShake()
{
    if(mShake.mTimer > 0)
    {
        mShake.mTimer--;
        if(mShake.mTimer == 0 && mShake.mOffTicks > 0)
        {
            mShake.mTimer = -mShake.mOffTicks;
            // The pause is lengthened by a random part. With 60 off ticks and a variance of 30 the
            // timer starts between -60 and -89. The check above zero also keeps the modulo from
            // dividing by zero.
            if(mShake.mVarianceTicks > 0) mShake.mTimer -= rand() % mShake.mVarianceTicks;
        }
    }
    else if(mShake.mTimer < 0)
    {
        mShake.mTimer++;
        if(mShake.mTimer == 0)
        {
            // The pause is over, so the next shake starts with its full length and one random
            // sound from the list, if the list has any.
            mShake.mTimer = mShake.mOnTicks;
            AmberLinkedList* sounds = mShake.mSoundList;
            if(sounds->GetListSize() > 0)
                PlaySoundNamed(static_cast<const char*>(sounds->GetElementBySlot(rand() % sounds->GetListSize())));
        }
    }
}

void AdventureLevel::UpdateFallingRocks()
{
    // The chance is out of 10000 per tick, and the roll can be 0, so a chance of 0 needs its own
    // test or it would still drop a rock now and then. Because equality counts, 100 succeeds on
    // rolls 0 to 100.
    if(mRocks.mFallChance > 0 && mRocks.mFallChance >= rand() % 10000)
    {
        SetMemoryData(__FILE__, __LINE__);
        FallingRockPack* rock = reinterpret_cast<FallingRockPack*>(quilmemoryalloc(sizeof(FallingRockPack)));
        if(rock)
        {
            // The block comes from an allocator and no constructor runs on it, so the rock is
            // initialised before its fields are set.
            rock->Initialize();
            rock->mX = static_cast<float>(rand() % cxCanvasWidth);
            rock->mY = 0.0f;
            rock->mSpeed = 6.0f;
            AmberLinkedList* images = mRocks.mImageList;
            // With no images loaded the rock still falls but carries a null image, so code that
            // draws it has to allow for that.
            rock->rImage = images->GetListSize() > 0
                               ? static_cast<AmberBitmap*>(images->GetElementBySlot(rand() % images->GetListSize()))
                               : nullptr;
            // The list takes over the rock, with FreeThis as the release that goes with a plain
            // allocation.
            mRocks.mFallingList->AddElementAsTail("X", rock, FreeThis);
        }
    }
    for(int i = 0; i < mRocks.mFallingList->GetListSize();)
    {
        FallingRockPack* rock = static_cast<FallingRockPack*>(mRocks.mFallingList->GetElementBySlot(i));
        rock->mY += rock->mSpeed;
        rock->mRotation += rock->mSpin;
        // The index moves on only when nothing was removed, because a removal shifts the next rock
        // into this slot. At speed 6 a rock leaves the list once its height reaches the canvas
        // height.
        if(rock->mY >= cxCanvasHeightF) mRocks.mFallingList->RemoveElementI(i);
        else i++;
    }
}

void AdventureLevel::UpdatePerMapAnimations()
{
    for(PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->PushIterator()); animation;
        animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->AutoIterate()))
    {
        if(animation->mIsTicking) animation->Tick();
    }
}

// The timer runs from 0 to 15 and follows the bar's visibility by one step per tick, so a bar that
// is hidden halfway slides back from where it stood instead of jumping.
void AdventureLevel::UpdateStaminaBarTimer()
{
    if(IsStaminaBarVisible()) RaiseTo(mStamina.mBarTimer, 15);
    else if(mStamina.mBarTimer > 0) mStamina.mBarTimer--;
}

// Counts down and sounds once. A timer of 3 chimes on the third tick, and the active flag is
// dropped before the sound so it does not repeat.
void AdventureLevel::UpdateCatalystChime()
{
    if(!mCatalystTone.mIsActive) return;
    mCatalystTone.mTimer--;
    if(mCatalystTone.mTimer > 0) return;
    mCatalystTone.mIsActive = 0;
    PlaySoundNamed("World|Catalyst");
}

void AdventureLevel::ReadLoopEditingKeys()
{
    // Music loop tuning: jump to just before the loop end and move the end.
    AudioManager* audio = AudioManager::Fetch();
    if(FirstPress("LoopBack") && audio)
    {
        audio->AdvanceMusicToLoopPoint();
        audio->ModifyLoopPointBackward();
    }
    if(FirstPress("LoopForw") && audio)
    {
        audio->AdvanceMusicToLoopPoint();
        audio->ModifyLoopPointForward();
    }
}

void AdventureLevel::UpdateImageLayers()
{
    OverlayPackage* arrays[2] = {mImageLayers.mBackgroundPacks, mImageLayers.mForegroundPacks};
    int totals[2] = {mImageLayers.mBackgroundPacksTotal, mImageLayers.mForegroundPacksTotal};
    for(int a = 0; a < 2; a++)
    {
        for(int i = 0; arrays[a] && i < totals[a]; i++)
        {
            OverlayPackage& pack = arrays[a][i];
            // This test also guards the division below: a pack whose maximum is 0 never enters the
            // branch and keeps its current alpha.
            if(pack.mAlphaTimer < pack.mAlphaTimerMax)
            {
                pack.mAlphaTimer++;
                // Linear blend from start to end. From 0 to 1 over 20 ticks, the fifth tick gives
                // 0.25, and the last tick lands on the end value because timer and maximum are
                // then equal.
                pack.mAlphaCurrent = pack.mAlphaStart + (pack.mAlphaEnd - pack.mAlphaStart) * pack.mAlphaTimer /
                                                            static_cast<float>(pack.mAlphaTimerMax);
            }
            pack.mOffsetX += pack.mAutoscrollX;
            pack.mOffsetY += pack.mAutoscrollY;
        }
    }
}

// ---- Handing the tick to one owner ----------------------------------------------------------------
AdventureLevelTick AdventureLevel::BeginTickHandOver()
{
    mDebugMenuTookTick = 0;
    AdventureLevelTick tick;
    // Read before the script fade, dialogue and cutscenes advance, so a lock that changes later in
    // this tick affects player input from the next tick.
    tick.mControlsLocked = AreControlsLocked();
    UpdateScriptFade();
    tick.mDialogue = WorldDialogue::Fetch();
    tick.mCutscenes = CutsceneManager::Fetch();
    tick.mDialogueVisible = tick.mDialogue && tick.mDialogue->IsVisible();
    tick.mHasEvents = tick.mCutscenes && tick.mCutscenes->HasAnyEvents();
    return tick;
}

// Runs while the timer is 0 to 89 and holds the tick throughout. The timer stands still while
// dialogue or cutscene events are present, so a scene started by the rest plays out before the
// sequence goes on.
bool AdventureLevel::UpdateRestSequence(const AdventureLevelTick& tick)
{
    if(mRest.mIsActive && mRest.mTimer <= 89)
    {
        if(mRest.mTimer == 30 && mAdventureMenu) mAdventureMenu->ExecuteRest();
        if(mRest.mTimer == 35 && AdventureMenu::xRestResolveScript)
        {
            // Stepped past 35 before the script runs. If dialogue or events are holding the timer,
            // the script would otherwise start again on each tick of the wait.
            mRest.mTimer++;
            if(LuaManager::Fetch()) LuaManager::Fetch()->ExecuteLuaFile(AdventureMenu::xRestResolveScript);
        }
        if(tick.mDialogueVisible || tick.mHasEvents)
        {
            if(tick.mDialogue) tick.mDialogue->Update();
            if(tick.mHasEvents) tick.mCutscenes->Update();
        }
        else
        {
            mRest.mTimer++;
        }
        return true;
    }
    // Reached on the tick after the timer hits 90. The state is reset for the next rest and the
    // tick carries on as normal.
    if(mRest.mIsActive && mRest.mTimer > 89)
    {
        mRest.mTimer = 0;
        mRest.mIsActive = 0;
    }
    return false;
}

// While fading in, ticks 1 to 24 answer false, so the world and the player stay live under the
// fade. Tick 25 resets the timer, ends the fade and takes that one tick.
bool AdventureLevel::UpdateLevelFade()
{
    if(!mTransition.mIsFadingIn && !mTransition.mIsTransitionOut) return false;
    mTransition.mFadeTimer++;
    if(mTransition.mFadeTimer > 24)
    {
        if(mTransition.mIsFadingIn) mTransition.mFadeTimer = 0;
        mTransition.mIsFadingIn = 0;
        return mTransition.mFadeTimer <= 9;
    }
    // A transition out takes one tick here and sets the timer to 25. On the next tick the timer is
    // 26, the branch above answers false, and control can reach HandleTransition.
    if(mTransition.mIsTransitionOut)
    {
        mTransition.mFadeTimer = 25;
        return true;
    }
    return false;
}

bool AdventureLevel::UpdateWorldDialogue(const AdventureLevelTick& tick)
{
    if(!tick.mDialogueVisible) return false;
    tick.mDialogue->Update();
    // Asked afresh instead of using the tick's copy, because the dialogue update just above may
    // have changed the queue of events.
    if(tick.mCutscenes && tick.mCutscenes->HasAnyEvents()) tick.mCutscenes->Update();
    RaiseTo(mParty.mLetterboxTimer, 25);
    // Parallel events normally run in BeginPlayerTurn, which this step cuts off, so they go on
    // during dialogue only if the level asks for it.
    if(mRunParallelDuringDialogue && tick.mCutscenes) tick.mCutscenes->UpdateParallelEvents();
    return true;
}

// Holds the world for 120 ticks, with the closest enemy distance forced to 0 on each. The flag
// falls on the last of these, and that tick is still held.
bool AdventureLevel::UpdateReinforcementPulse()
{
    if(!mPulse.mIsActive) return false;
    xLayering.mClosestEnemy = 0.0f;
    mPulse.mTimer++;
    if(mPulse.mTimer >= 120) mPulse.mIsActive = 0;
    return true;
}

bool AdventureLevel::UpdateCombatAndMenu()
{
    MapManager* maps = MapManager::Fetch();
    AdvCombat* combat = maps ? maps->GetAdventureCombat() : nullptr;
    if(combat)
    {
        combat->Update();
        // Combat comes before the menu, so while it stops the world the menu is not updated at
        // all.
        if(combat->IsStoppingWorldUpdate()) return true;
    }
    if(mAdventureMenu)
    {
        mAdventureMenu->Update();
        if(mAdventureMenu->NeedsToBlockControls()) return true;
        // The press that closed the menu this tick (choosing a form, a relive
        // scene, a warp) is spent: it must not also reach the player and
        // examine what stands in front of the party.
        if(mAdventureMenu->StartedHidingThisTick()) return true;
    }
    return false;
}

bool AdventureLevel::UpdateCutscenes(const AdventureLevelTick& tick)
{
    if(!tick.mCutscenes || !tick.mCutscenes->HasAnyEvents()) return false;
    tick.mCutscenes->Update();
    RaiseTo(mParty.mLetterboxTimer, 25);
    if(mRunParallelDuringCutscene) tick.mCutscenes->UpdateParallelEvents();
    return true;
}

// ---- The player's turn ----------------------------------------------------------------------------
void AdventureLevel::BeginPlayerTurn(const AdventureLevelTick& tick)
{
    // Reached only when no earlier step has claimed the tick, so neither the camera unlock nor
    // this parallel update happens during dialogue, combat or a cutscene.
    SetCameraLocking(false);
    if(tick.mCutscenes) tick.mCutscenes->UpdateParallelEvents();
}

void AdventureLevel::OfferAutoActivation()
{
    // Auto-firing actors are offered the leader's position until one accepts.
    if(TilemapActor::xAutofireCooldown > 0) TilemapActor::xAutofireCooldown--;
    // The cooldown is lowered first and tested afterwards, so a value of 1 lets actors fire in
    // this same turn, while 5 blocks four turns and fires on the fifth.
    if(TilemapActor::xAutofireCooldown >= 1) return;
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    for(RootEntity* entity = list ? static_cast<RootEntity*>(list->PushIterator()) : nullptr; entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        if(!entity->IsOfType(kTypeTilemapActor)) continue;
        const FollowerTrail& trail = mParty.mFollowerTrail;
        if(static_cast<TilemapActor*>(entity)->HandleAutoActivation(trail.mX[0], trail.mY[0]))
        {
            // Leaving the walk early has to give back the iterator pushed at its start, and a new
            // early exit from this loop needs the same call.
            list->PopIterator();
            break;
        }
    }
}

// Answers true only when the open debug menu takes the tick, which also skips FinishPlayerTurn and
// leaves the menu cooldown where it was. A lockout answers false, so the turn is still finished
// although the player did not move.
bool AdventureLevel::HandleInputOrLockout(const AdventureLevelTick& tick)
{
    if(tick.mControlsLocked)
    {
        RaiseTo(mParty.mLetterboxTimer, 25);
        return false;
    }
    // Controls are free here, so the letterbox that cutscenes, dialogue and lockouts raise towards
    // 25 opens again by one step per tick.
    if(mParty.mLetterboxTimer > 0) mParty.mLetterboxTimer--;
    if(mDebugMenu && mDebugMenu->IsVisible())
    {
        mDebugMenuTookTick = 1;
        mDebugMenu->Update();
        return true;
    }
    if(FirstPress("OpenDebug"))
    {
        if(mDebugMenu) mDebugMenu->Show();
    }
    else if(mMenuOpenCooldown <= 0 && !(mAdventureMenu && mAdventureMenu->StartedHidingThisTick()) &&
            FirstPress("Cancel"))
    {
        if(mAdventureMenu) mAdventureMenu->Show();
    }
    else
    {
        HandlePlayerControls();
    }
    return false;
}

void AdventureLevel::FinishPlayerTurn()
{
    // Done a second time because the player and followers may have moved since the first call in
    // Update, and the lights would otherwise trail them by a tick.
    if(mLights.mIsActive) UpdateEntityLightPositions();
    if(mMenuOpenCooldown > 0) mMenuOpenCooldown--;
    // HandlePlayerControls reads this flag to decide whether running costs stamina. It is cleared
    // after that use, so it must be set again for a later turn to drain.
    xEntitiesDrainStamina = 0;
}

void AdventureLevel::UpdateNotices()
{
    // Each notice ages one tick; an expired one is taken off and deleted.
    for(int i = 0; i < mNotices->GetListSize();)
    {
        ActorNotice* notice = static_cast<ActorNotice*>(mNotices->GetElementBySlot(i));
        if(notice) notice->Update();
        // An empty slot is removed as well, and the index stays put after a removal so the notice
        // that moves up is not skipped.
        if(!notice || notice->IsExpired()) mNotices->RemoveElementI(i);
        else i++;
    }
}

// Moves the leader first, because footsteps, stamina, followers and zones all depend on where the
// actor ended up and how far it went. Exhaustion from the previous turn decides whether running is
// allowed in this one.
void AdventureLevel::HandlePlayerControls()
{
    TilemapActor* actor = LocatePlayerActor();
    if(!actor) return;

    // 1. Movement.
    const bool moved = actor->HandlePlayerControls(!mStamina.mIsExhausted);
    // Read after the movement call so that it describes this tick. A distance below 1 counts as
    // not really moving, for example when running against a wall, and gives neither footsteps nor
    // drain.
    const float lastTick = actor->GetMovementLastTick();

    // 2. Footsteps while running.
    if(actor->IsRunning() && lastTick >= 1.0f)
    {
        const char* footstep = actor->GetFootstepSFX(mParty.mFollowEntityIDList->GetListSize() > 0);
        if(footstep) PlaySoundNamed(footstep);
    }

    // 3. Stamina.
    if(actor->IsRunning() && moved && lastTick >= 1.0f && xEntitiesDrainStamina)
    {
        // Running costs stamina only while something has set the drain flag. Without it, a running
        // player falls into the branch below and regains 0.5 per tick.
        mStamina.mCurrent -= 0.2f;
        if(mStamina.mCurrent < 1.0f) mStamina.mIsExhausted = 1;
    }
    else
    {
        // Standing still restores seven times as fast as moving: from 0 to 70 takes 20 ticks at
        // 3.5 and 140 ticks at 0.5.
        if(!moved && lastTick < 1.0f) mStamina.mCurrent += 3.5f;
        else mStamina.mCurrent += 0.5f;
        // Stopping a drain below 20 also exhausts the player. At 15, one tick of rest gives 18.5
        // and marks exhaustion, while at 17 it gives 20.5 and does not.
        if(mStamina.mCurrent < 20.0f) mStamina.mIsExhausted = 1;
    }
    if(mStamina.mCurrent < 0.0f) mStamina.mCurrent = 0.0f;
    if(mStamina.mCurrent > mStamina.mMaximum) mStamina.mCurrent = mStamina.mMaximum;
    // The gap between setting the mark and clearing it at 70 keeps running from flickering on and
    // off near empty. It relies on a maximum of at least 70, since the value is clamped just
    // above.
    if(mStamina.mIsExhausted && mStamina.mCurrent >= 70.0f) mStamina.mIsExhausted = 0;

    // 4. The party follows.
    if(moved)
    {
        MovePartyMembers();
    }
    else
    {
        for(int i = 0; i < mParty.mFollowEntityIDList->GetListSize(); i++)
        {
            TilemapActor* follower = LocateFollowingActor(i);
            // Followers are told to stop explicitly, as MovePartyMembers is not called on a tick
            // when the leader stays put.
            if(follower) follower->StopMoving();
        }
    }

    // 5. Zones, exits, triggers.
    CheckActorAgainstInvisZones(actor);
    // An exit that fires suppresses the triggers for this tick, so a trigger script does not start
    // on top of a change of map.
    if(!CheckActorAgainstExits(actor)) CheckActorAgainstTriggers(actor);
}

// Tests the actor's 8 by 8 box against the exits in list order, and the first that fires sets up
// the transition. Answers true only in that case.
bool AdventureLevel::CheckActorAgainstExits(TilemapActor* actor)
{
    if(!actor) return false;
    TwoDimensionReal box;
    box.SetWH(actor->GetWorldX(), actor->GetWorldY(), 8.0f, 8.0f);

    bool stillInside = false;
    for(ExitPackage* exit = static_cast<ExitPackage*>(mExitList->PushIterator()); exit;
        exit = static_cast<ExitPackage*>(mExitList->AutoIterate()))
    {
        const float ex = static_cast<float>(exit->mX);
        const float ey = static_cast<float>(exit->mY);
        const float ew = static_cast<float>(exit->mW);
        const float eh = static_cast<float>(exit->mH);
        bool fires = false;
        if(exit->mIsStaircase)
        {
            // A staircase fires when its centre lies inside the player's box, so the player must
            // stand nearly on the middle of it and not merely touch its edge.
            fires = IsPointWithin2DReal(ex + ew / 2.0f, ey + eh / 2.0f, box);
            if(fires && mTransition.mIsStaircaseHold)
            {
                // The party is still on a held staircase. It is passed over, but other exits are
                // still tested, and the hold stays on after the loop.
                stillInside = true;
                continue;
            }
        }
        else
        {
            // An ordinary exit needs the whole box strictly inside it, so it can fire only if it
            // is more than 8 units wide and more than 8 high.
            fires = box.mLft > ex && ex + ew > box.mRgt && box.mTop > ey && ey + eh > box.mBot;
        }
        if(!fires) continue;
        mExitList->PopIterator();

        SetTransitionDestination(exit->mMapDestination, exit->mExitDestination);
        mTransition.mDirection = actor->GetFacing();
        mTransition.mPercentage = 0.5f;
        // Records how far along the longer side the player left. An exit at x 100 that is 64 wide
        // and 16 high, entered with the box's left edge at 116, gives 0.25. A square exit uses its
        // width, and one without size keeps the middle value 0.5.
        if(exit->mW >= exit->mH && exit->mW > 0) mTransition.mPercentage = (box.mLft - ex) / ew;
        else if(exit->mH > 0) mTransition.mPercentage = (box.mTop - ey) / eh;

        mTransition.mIsTransitionOut = 1;
        if(mTransition.mIsFadingIn)
        {
            mTransition.mIsFadingIn = 0;
            mTransition.mFadeTimer = 15 - mTransition.mFadeTimer;
        }
        else
        {
            mTransition.mFadeTimer = 0;
        }
        if(exit->mIsStaircase) PlaySoundNamed("World|Stairs");
        return true;
    }
    // Cleared only after a full pass finds no held staircase under the player, so stepping off it
    // arms it again.
    if(!stillInside) mTransition.mIsStaircaseHold = 0;
    return false;
}

// Null or the word Null stops the music, a plain name plays one track, and a name starting with
// LAYER| hands playback to the layering code. The choice of slow applies to stopping and to plain
// tracks; the layered path uses -30 in either case.
void AdventureLevel::SetMusic(const char* name, bool slow)
{
    AudioManager* audio = AudioManager::Fetch();
    const int fade = slow ? -180 : -30;
    if(!name || !strcasecmp(name, "Null"))
    {
        if(xLevelMusic && audio) audio->FadeMusic(fade);
        DeactivateMusicLayering();
        ResetString(xLevelMusic, nullptr);
        return;
    }
    // Asking for the track already recorded leaves it playing, so entering another room with the
    // same music does not restart it.
    if(xLevelMusic && !strcasecmp(name, xLevelMusic)) return;
    if(!strncasecmp(name, "LAYER|", 6))
    {
        const bool wasSet = xLevelMusic != nullptr;
        // Stores the text after the six-character prefix, so LAYER|Forest is kept as Forest. This
        // is done before layering is activated, so the new name is already in place.
        ResetString(xLevelMusic, name + 6);
        if(wasSet)
        {
            if(audio) audio->FadeMusic(-30);
            if(!xLayering.mIsActive) ActivateMusicLayering();
        }
        else
        {
            ActivateMusicLayering();
        }
        return;
    }
    // Layering is shut down before the single track starts, so the two do not both drive the
    // music.
    DeactivateMusicLayering();
    if(xLevelMusic && audio) audio->FadeMusic(fade);
    ResetString(xLevelMusic, name);
    if(audio) audio->PlayMusic(xLevelMusic);
}

// ---- Map compilation ------------------------------------------------------------------------------
// One ray-collision engine per collision depth, read from the archive's
// cache lump ("RCE%02i", type "RCEDATA000") or built from the depth's grid
// and cached; then the door lines. A cache lump the engine refuses leaves
// that depth's engine empty, and an empty engine blocks no line of sight.
void AdventureLevel::CompileAfterParse()
{
    // Compiling again replaces the engines, so the old ones are deleted first, then the array that
    // held them, and the count returns to 0 in case the function leaves early.
    for(int i = 0; i < mRayCollisionEnginesTotal && mRayCollisionEngines; i++) delete mRayCollisionEngines[i];
    free(mRayCollisionEngines);
    mRayCollisionEngines = nullptr;
    mRayCollisionEnginesTotal = 0;
    if(mCollisionLayersTotal < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mRayCollisionEngines = reinterpret_cast<RayCollisionEngine**>(
        quilmemoryallocarray(static_cast<size_t>(mCollisionLayersTotal), sizeof(RayCollisionEngine*)));
    if(!mRayCollisionEngines) return;
    mRayCollisionEnginesTotal = mCollisionLayersTotal;

    // Each depth's engine comes from the archive's cached lump, or is built
    // from the depth's grid and cached in the archive for the next load.
    AmberLumpManager* lumps = rParsingLumps;
    // Set only when a new lump has been registered, so a level read entirely from its cache does
    // not rewrite its archive.
    bool builtAny = false;
    for(int i = 0; i < mRayCollisionEnginesTotal; i++)
    {
        RayCollisionEngine* engine = new RayCollisionEngine();
        mRayCollisionEngines[i] = engine;
        char name[16];
        snprintf(name, sizeof(name), "RCE%02i", i);
        if(lumps && lumps->DoesLumpExist(name))
        {
            int end = TiledRawData::SeekLumpEnd(lumps, name, "RCEDATA000");
            if(end > 0) engine->ReadFromFile(lumps->GetVirtualFile(), end);
            continue;
        }
        CollisionPack* pack = GetCollisionPack(i);
        // A depth without a collision pack keeps its empty engine, so the array still has an
        // engine for each depth.
        if(pack) engine->BuildWith(*pack);
        if(!lumps) continue;
        uint32_t size = 0;
        uint8_t* data = engine->CreateDataBuffer(size);
        if(!data) continue;
        RootLump* lump = AmberLumpManager::CreateLump(name);
        if(!lump)
        {
            // Until a lump takes the buffer, it belongs to this function. After mOwnsData is set
            // below, the lump is responsible for it.
            free(data);
            continue;
        }
        lump->mOwnsData = true;
        lump->mData = data;
        lump->mSize = size;
        lumps->RegisterLump(lump);
        builtAny = true;
    }
    if(builtAny && lumps && lumps->GetOpenPath())
    {
        lumps->MergeLumps();
        // The writer reopens the archive, which replaces its own path text.
        char* path = InitializeString("%s", lumps->GetOpenPath());
        // The cache goes only into an archive of the game's own, and through
        // a link into the file the link names, so the link stays a link.
        if(path && SafeFileWrite::CheckInsideGameFolder("AdventureLevel:CompileAfterParse", path))
        {
            const std::string target = SafeFileWrite::LinkTarget(path);
            // A failed write is only reported. The engines built above stay in memory and the
            // level goes on using them.
            if(!lumps->Write(target.c_str()))
                DebugManager::ForcePrint(
                    "AdventureLevel:CompileAfterParse - Error, could not cache collision data in %s\n", path);
        }
        free(path);
    }

    // Doors block sight while closed: four named lines per door on every engine.
    const float T = TileLayer::cxSizePerTile;
    int slot = 0;
    // Door lines are added after the buffers for the cache were made, so they are not part of the
    // cached data and are registered on each compile, for read and built engines alike.
    mDoorLineSlots.clear();
    for(DoorPackage* door = static_cast<DoorPackage*>(mDoorList->PushIterator()); door;
        door = static_cast<DoorPackage*>(mDoorList->AutoIterate()), slot++)
    {
        const float left = static_cast<float>(door->mX);
        const float top = static_cast<float>(door->mY);
        const float right = left + (door->mIsWide ? 2.0f * T : T);
        const float bottom = top + T;
        mDoorLineSlots.push_back(slot);
        for(int i = 0; i < mRayCollisionEnginesTotal; i++)
        {
            RayCollisionEngine* engine = mRayCollisionEngines[i];
            char name[32];
            // The name joins slot and side, with sides 0 to 3 as top, bottom, left and right. Door
            // 2 owns 2|0 to 2|3, and SetDoorLines must build the same names to find them.
            snprintf(name, sizeof(name), "%i|%i", slot, 0);
            engine->RegisterVariableLine(name, left, top, right, top);
            snprintf(name, sizeof(name), "%i|%i", slot, 1);
            engine->RegisterVariableLine(name, left, bottom, right, bottom);
            snprintf(name, sizeof(name), "%i|%i", slot, 2);
            engine->RegisterVariableLine(name, left, top, left, bottom);
            snprintf(name, sizeof(name), "%i|%i", slot, 3);
            engine->RegisterVariableLine(name, right, top, right, bottom);
        }
    }
}

void AdventureLevel::SetDoorLines(int slot, bool on)
{
    if(slot < 0) return;
    // Turns a door's place in the list into the number its lines were named with. Right after
    // compiling the two are equal; a slot beyond the table is used as it stands.
    if(slot < static_cast<int>(mDoorLineSlots.size())) slot = mDoorLineSlots[static_cast<size_t>(slot)];
    for(int i = 0; i < mRayCollisionEnginesTotal && mRayCollisionEngines; i++)
    {
        RayCollisionEngine* engine = mRayCollisionEngines[i];
        if(!engine) continue;
        for(int side = 0; side < 4; side++)
        {
            char name[32];
            snprintf(name, sizeof(name), "%i|%i", slot, side);
            // The lines stay registered under their names, so a door can switch between blocking
            // and open without rebuilding an engine.
            if(on) engine->ResetVariableLine(name);
            else engine->UnsetVariableLine(name);
        }
    }
}

// Reports where a line from the first point towards the second is stopped at the given depth.
void AdventureLevel::GetLineCollision(int depth, float x1, float y1, float x2, float y2, float& x, float& y)
{
    // The far end is the starting answer, so a depth without an engine reports an unobstructed
    // line. The inputs are copies, so a caller may pass the same variables for input and result.
    x = x2;
    y = y2;
    RayCollisionEngine* engine = GetRayCollisionEngine(depth);
    if(engine) engine->GetShortestIntercept(x1, y1, x2, y2, x, y);
}
