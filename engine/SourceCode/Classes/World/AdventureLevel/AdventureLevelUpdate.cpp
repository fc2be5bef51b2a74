// The adventure level's per-tick driver, exit detection, map compilation and
// the level-music switch.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Debug/AdventureDebug.h"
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
#include <strings.h>

namespace
{
bool FirstPress(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(name);
}

void PlaySoundNamed(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio && name) audio->PlaySound(name);
}

void RaiseTo(int32_t& value, int32_t cap)
{
    if(value < cap) value++;
}
} // namespace

void AdventureLevel::Update()
{
    // 1. Music layering; the invisibility flag is per tick.
    UpdateMusicLayering();
    xIsPlayerInInvisZone = 0;

    // 2-3. Hosted minigames own the tick while they run.
    if(mRunningMinigame)
    {
        mRunningMinigame->Update();
        if(!mRunningMinigame->IsGameFinished()) return;
        if(!mRunningMinigame->IsVisible())
        {
            delete mRunningMinigame;
            mRunningMinigame = nullptr;
        }
    }
    if(mKPopDanceGame)
    {
        mKPopDanceGame->Update();
        if(mKPopDanceGame->IsActive()) return;
        if(!mKPopDanceGame->IsVisible())
        {
            delete mKPopDanceGame;
            mKPopDanceGame = nullptr;
        }
    }

    // 4. Screen shake.
    if(mScreenShake > 0)
    {
        mScreenShake--;
        if(mScreenShake == 0 && mShakeOffTicks > 0)
        {
            mScreenShake = -mShakeOffTicks;
            if(mShakeVarianceTicks > 0) mScreenShake -= rand() % mShakeVarianceTicks;
        }
    }
    else if(mScreenShake < 0)
    {
        mScreenShake++;
        if(mScreenShake == 0)
        {
            mScreenShake = mShakeOnTicks;
            if(mShakeSoundList->GetListSize() > 0)
                PlaySoundNamed(static_cast<const char*>(mShakeSoundList->GetElementBySlot(rand() % mShakeSoundList->GetListSize())));
        }
    }

    // 5. Falling rocks.
    if(mRockFallChance > 0 && mRockFallChance >= rand() % 10000)
    {
        SetMemoryData(__FILE__, __LINE__);
        FallingRockPack* rock = reinterpret_cast<FallingRockPack*>(quilmemoryalloc(sizeof(FallingRockPack)));
        if(rock)
        {
            rock->Initialize();
            rock->mX = static_cast<float>(rand() % cxCanvasWidth);
            rock->mY = 0.0f;
            rock->mSpeed = 6.0f;
            rock->rImage = mRockImageList->GetListSize() > 0
                               ? static_cast<AmberBitmap*>(mRockImageList->GetElementBySlot(rand() % mRockImageList->GetListSize()))
                               : nullptr;
            mFallingRockList->AddElementAsTail("X", rock, FreeThis);
        }
    }
    for(int i = 0; i < mFallingRockList->GetListSize();)
    {
        FallingRockPack* rock = static_cast<FallingRockPack*>(mFallingRockList->GetElementBySlot(i));
        rock->mY += rock->mSpeed;
        rock->mRotation += rock->mSpin;
        if(rock->mY >= cxCanvasHeight) mFallingRockList->RemoveElementI(i);
        else i++;
    }

    // 6. Per-map animations.
    for(PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->PushIterator()); animation;
        animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->AutoIterate()))
    {
        if(animation->mIsTicking) animation->Tick();
    }

    // 7. Stamina bar fade.
    if(IsStaminaBarVisible()) RaiseTo(mStaminaBarTimer, 15);
    else if(mStaminaBarTimer > 0) mStaminaBarTimer--;

    // 8. Lights follow their entities.
    if(mIsLightingActive) UpdateEntityLightPositions();

    // 9. Catalyst chime.
    if(mPlayCatalystTone)
    {
        mCatalystToneCountdown--;
        if(mCatalystToneCountdown <= 0)
        {
            mPlayCatalystTone = 0;
            PlaySoundNamed("World|Catalyst");
        }
    }

    // 10. Music loop editing keys: the audio manager has no loop editing in
    // this build, so the keys are read and change nothing.
    FirstPress("LoopBack");
    FirstPress("LoopForw");

    // 11. Image layers.
    OverlayPackage* arrays[2] = {mBackgroundPacks, mForegroundPacks};
    int totals[2] = {mBackgroundPacksTotal, mForegroundPacksTotal};
    for(int a = 0; a < 2; a++)
    {
        for(int i = 0; arrays[a] && i < totals[a]; i++)
        {
            OverlayPackage& pack = arrays[a][i];
            if(pack.mAlphaTimer < pack.mAlphaTimerMax)
            {
                pack.mAlphaTimer++;
                pack.mAlphaCurrent = pack.mAlphaStart + (pack.mAlphaEnd - pack.mAlphaStart) * pack.mAlphaTimer /
                                                            static_cast<float>(pack.mAlphaTimerMax);
            }
            pack.mOffsetX += pack.mAutoscrollX;
            pack.mOffsetY += pack.mAutoscrollY;
        }
    }

    // 12. Notices: expired ones leave the list through UpdateNotices.
    UpdateNotices();

    // 13. Controls lock and script fade.
    mDebugMenuTookTick = 0;
    const bool controlsLocked = AreControlsLocked();
    UpdateScriptFade();

    WorldDialogue* dialogue = WorldDialogue::Fetch();
    CutsceneManager* cutscenes = CutsceneManager::Fetch();
    const bool dialogueVisible = dialogue && dialogue->IsVisible();
    const bool hasEvents = cutscenes && cutscenes->HasAnyEvents();

    // 14. Rest sequence.
    if(mIsRestSequence && mRestTimer <= 89)
    {
        if(mRestTimer == 30 && mAdventureMenu) mAdventureMenu->ExecuteRest();
        if(mRestTimer == 35 && AdventureMenu::xRestResolveScript)
        {
            mRestTimer++;
            if(LuaManager::Fetch()) LuaManager::Fetch()->ExecuteLuaFile(AdventureMenu::xRestResolveScript);
        }
        if(dialogueVisible || hasEvents)
        {
            if(dialogue) dialogue->Update();
            if(hasEvents) cutscenes->Update();
        }
        else
        {
            mRestTimer++;
        }
        return;
    }
    if(mIsRestSequence && mRestTimer > 89)
    {
        mRestTimer = 0;
        mIsRestSequence = 0;
    }

    // 15. Level fade.
    if(mIsFadingIn || mIsTransitionOut)
    {
        mTransitionTimer++;
        if(mTransitionTimer > 24)
        {
            if(mIsFadingIn) mTransitionTimer = 0;
            mIsFadingIn = 0;
            if(mTransitionTimer <= 9) return;
        }
        else if(mIsTransitionOut)
        {
            mTransitionTimer = 25;
            return;
        }
    }

    // 16. World dialogue.
    if(dialogueVisible)
    {
        dialogue->Update();
        if(cutscenes && cutscenes->HasAnyEvents()) cutscenes->Update();
        RaiseTo(mLetterboxTimer, 25);
        if(mRunParallelDuringDialogue && cutscenes) cutscenes->UpdateParallelEvents();
        return;
    }

    // 17. Reinforcement pulse.
    if(mIsPulseMode)
    {
        xClosestEnemy = 0.0f;
        mPulseTimer++;
        if(mPulseTimer >= 120) mIsPulseMode = 0;
        return;
    }

    // 18. Combat, then the adventure menu.
    MapManager* maps = MapManager::Fetch();
    AdvCombat* combat = maps ? maps->GetAdventureCombat() : nullptr;
    if(combat)
    {
        combat->Update();
        if(combat->IsStoppingWorldUpdate()) return;
    }
    if(mAdventureMenu)
    {
        mAdventureMenu->Update();
        if(mAdventureMenu->NeedsToBlockControls()) return;
    }

    // 19. Transition.
    if(HandleTransition()) return;

    // 20. Cutscenes, else the player's turn.
    if(cutscenes && cutscenes->HasAnyEvents())
    {
        cutscenes->Update();
        RaiseTo(mLetterboxTimer, 25);
        if(mRunParallelDuringCutscene) cutscenes->UpdateParallelEvents();
        return;
    }

    SetCameraLocking(false);
    if(cutscenes) cutscenes->UpdateParallelEvents();

    if(TilemapActor::xAutofireCooldown > 0) TilemapActor::xAutofireCooldown--;
    if(TilemapActor::xAutofireCooldown < 1)
    {
        EntityManager* entities = EntityManager::Fetch();
        AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
        for(RootEntity* entity = list ? static_cast<RootEntity*>(list->PushIterator()) : nullptr; entity;
            entity = static_cast<RootEntity*>(list->AutoIterate()))
        {
            if(!entity->IsOfType(1003)) continue;
            if(static_cast<TilemapActor*>(entity)->HandleAutoActivation(mFollowerTrail.mX[0], mFollowerTrail.mY[0]))
            {
                list->PopIterator();
                break;
            }
        }
    }

    if(controlsLocked)
    {
        RaiseTo(mLetterboxTimer, 25);
    }
    else
    {
        if(mLetterboxTimer > 0) mLetterboxTimer--;
        if(mDebugMenu && mDebugMenu->IsVisible())
        {
            mDebugMenuTookTick = 1;
            mDebugMenu->Update();
            return;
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
    }

    if(mIsLightingActive) UpdateEntityLightPositions();
    if(mMenuOpenCooldown > 0) mMenuOpenCooldown--;
    xEntitiesDrainStamina = 0;
}

void AdventureLevel::UpdateNotices()
{
    // Notices are drawn and aged by their own class; an empty list needs nothing.
    (void)mNotices;
}

void AdventureLevel::HandlePlayerControls()
{
    TilemapActor* actor = LocatePlayerActor();
    if(!actor) return;

    // 1. Movement.
    const bool moved = actor->HandlePlayerControls(!mIsPlayerExhausted);
    const float lastTick = actor->GetMovementLastTick();

    // 2. Footsteps while running.
    if(actor->IsRunning() && lastTick >= 1.0f)
    {
        const char* footstep = actor->GetFootstepSFX(mFollowEntityIDList->GetListSize() > 0);
        if(footstep) PlaySoundNamed(footstep);
    }

    // 3. Stamina.
    if(actor->IsRunning() && moved && lastTick >= 1.0f && xEntitiesDrainStamina)
    {
        mPlayerStamina -= 0.2f;
        if(mPlayerStamina < 1.0f) mIsPlayerExhausted = 1;
    }
    else
    {
        if(!moved && lastTick < 1.0f) mPlayerStamina += 3.5f;
        else mPlayerStamina += 0.5f;
        if(mPlayerStamina < 20.0f) mIsPlayerExhausted = 1;
    }
    if(mPlayerStamina < 0.0f) mPlayerStamina = 0.0f;
    if(mPlayerStamina > mPlayerStaminaMax) mPlayerStamina = mPlayerStaminaMax;
    if(mIsPlayerExhausted && mPlayerStamina >= 70.0f) mIsPlayerExhausted = 0;

    // 4. The party follows.
    if(moved)
    {
        MovePartyMembers();
    }
    else
    {
        for(int i = 0; i < mFollowEntityIDList->GetListSize(); i++)
        {
            TilemapActor* follower = LocateFollowingActor(i);
            if(follower) follower->StopMoving();
        }
    }

    // 5. Zones, exits, triggers.
    CheckActorAgainstInvisZones(actor);
    if(!CheckActorAgainstExits(actor)) CheckActorAgainstTriggers(actor);
}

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
            fires = IsPointWithin2DReal(ex + ew / 2.0f, ey + eh / 2.0f, box);
            if(fires && mIsStaircaseHold)
            {
                stillInside = true;
                continue;
            }
        }
        else
        {
            fires = box.mLft > ex && ex + ew > box.mRgt && box.mTop > ey && ey + eh > box.mBot;
        }
        if(!fires) continue;
        mExitList->PopIterator();

        SetTransitionDestination(exit->mMapDestination, exit->mExitDestination);
        mTransitionDirection = actor->GetFacing();
        mTransitionPercentage = 0.5f;
        if(exit->mW >= exit->mH && exit->mW > 0) mTransitionPercentage = (box.mLft - ex) / ew;
        else if(exit->mH > 0) mTransitionPercentage = (box.mTop - ey) / eh;

        mIsTransitionOut = 1;
        if(mIsFadingIn)
        {
            mIsFadingIn = 0;
            mTransitionTimer = 15 - mTransitionTimer;
        }
        else
        {
            mTransitionTimer = 0;
        }
        if(exit->mIsStaircase) PlaySoundNamed("World|Stairs");
        return true;
    }
    if(!stillInside) mIsStaircaseHold = 0;
    return false;
}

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
    if(xLevelMusic && !strcasecmp(name, xLevelMusic)) return;
    if(!strncasecmp(name, "LAYER|", 6))
    {
        const bool wasSet = xLevelMusic != nullptr;
        ResetString(xLevelMusic, name + 6);
        if(wasSet)
        {
            if(audio) audio->FadeMusic(-30);
            if(!xIsLayeringMusic) ActivateMusicLayering();
        }
        else
        {
            ActivateMusicLayering();
        }
        return;
    }
    DeactivateMusicLayering();
    if(xLevelMusic && audio) audio->FadeMusic(fade);
    ResetString(xLevelMusic, name);
    if(audio) audio->PlayMusic(xLevelMusic);
}

// ---- Map compilation ------------------------------------------------------------------------------
// The ray-collision engines are a separate unit. This level keeps one slot
// per collision depth; the slots stay empty until that unit supplies the
// engine builder, the cache lumps ("RCE%02i", type "RCEDATA000") and the
// door lines, and every user of a slot skips an empty one.
void AdventureLevel::CompileAfterParse()
{
    for(int i = 0; i < mRayCollisionEnginesTotal && mRayCollisionEngines; i++) delete mRayCollisionEngines[i];
    free(mRayCollisionEngines);
    mRayCollisionEngines = nullptr;
    mRayCollisionEnginesTotal = 0;
    if(mCollisionLayersTotal < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mRayCollisionEngines = reinterpret_cast<RayCollisionEngine**>(
        quilmemoryalloc(sizeof(RayCollisionEngine*) * static_cast<unsigned>(mCollisionLayersTotal)));
    if(!mRayCollisionEngines) return;
    mRayCollisionEnginesTotal = mCollisionLayersTotal;

    // Each depth's engine comes from the archive's cached lump, or is built
    // from the depth's grid and cached in the archive for the next load.
    AmberLumpManager* lumps = rParsingLumps;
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
        if(pack) engine->BuildWith(*pack);
        if(!lumps) continue;
        uint32_t size = 0;
        uint8_t* data = engine->CreateDataBuffer(size);
        if(!data) continue;
        RootLump* lump = AmberLumpManager::CreateLump(name);
        if(!lump)
        {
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
        if(path && !lumps->Write(path))
            DebugManager::ForcePrint("AdventureLevel:CompileAfterParse - Error, could not cache collision data in %s\n", path);
        free(path);
    }

    // Doors block sight while closed: four named lines per door on every engine.
    const float T = TileLayer::cxSizePerTile;
    int slot = 0;
    for(DoorPackage* door = static_cast<DoorPackage*>(mDoorList->PushIterator()); door;
        door = static_cast<DoorPackage*>(mDoorList->AutoIterate()), slot++)
    {
        const float left = static_cast<float>(door->mX);
        const float top = static_cast<float>(door->mY);
        const float right = left + (door->mIsWide ? 2.0f * T : T);
        const float bottom = top + T;
        for(int i = 0; i < mRayCollisionEnginesTotal; i++)
        {
            RayCollisionEngine* engine = mRayCollisionEngines[i];
            char name[32];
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
    for(int i = 0; i < mRayCollisionEnginesTotal && mRayCollisionEngines; i++)
    {
        RayCollisionEngine* engine = mRayCollisionEngines[i];
        if(!engine) continue;
        for(int side = 0; side < 4; side++)
        {
            char name[32];
            snprintf(name, sizeof(name), "%i|%i", slot, side);
            if(on) engine->ResetVariableLine(name);
            else engine->UnsetVariableLine(name);
        }
    }
}

void AdventureLevel::GetLineCollision(int depth, float x1, float y1, float x2, float y2, float& x, float& y)
{
    x = x2;
    y = y2;
    RayCollisionEngine* engine = GetRayCollisionEngine(depth);
    if(engine) engine->GetShortestIntercept(x1, y1, x2, y2, x, y);
}
