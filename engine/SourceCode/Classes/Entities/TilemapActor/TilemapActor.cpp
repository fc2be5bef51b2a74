// The tile-map actor's record, construction, per-tick update and activation.
#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"
#include "Classes/Entities/TilemapActor/TilemapActorGrid.h"
#include "Classes/AdvCombat/AdvCombat.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// ---- Class statics -------------------------------------------------------------------------
bool TilemapActor::xAllowRender = false;
bool TilemapActor::xIsRenderingBeforeTiles = false;
// A heap copy rather than a literal, so the path can be freed and replaced like other owned text.
char* TilemapActor::xEnemyShadowPath = strdup("None");
AmberFont* TilemapActor::xrReinforcementFont = nullptr;
bool TilemapActor::xHasBuiltToughnessLookups = false;
QuillmossColor TilemapActor::xToughnessLookups[3];
bool TilemapActor::xShouldStoreImagePaths = false;
int TilemapActor::xAutofireCooldown = 0;
bool TilemapActor::xIsMugCheck = false;
int TilemapActor::xMugPlatina = 0;
int TilemapActor::xMugExperience = 0;
int TilemapActor::xMugJobPoints = 0;
AmberLinkedList* TilemapActor::xMugItemList = nullptr;
bool TilemapActor::xActorWasMugged = false;
bool TilemapActor::xRenderViewcone = true;
int TilemapActor::xMaxFootstepSounds = 1;

AmberLinkedList* TilemapActor::GetMugItemList()
{
    if(!xMugItemList) xMugItemList = new AmberLinkedList(false);
    return xMugItemList;
}

// ---- Image path record ---------------------------------------------------------------------
void TA_Image_Resolve_Pack::Initialize()
{
    *this = TA_Image_Resolve_Pack();
    // Has to follow the reset above, which sets this pointer to null. A record that already holds
    // a list needs Delete first, or the reset would lose that list.
    mSpecialFramePaths = new AmberLinkedList(true);
}

void TA_Image_Resolve_Pack::Delete()
{
    delete mSpecialFramePaths;
    mSpecialFramePaths = nullptr;
}

// ---- Construction --------------------------------------------------------------------------
TilemapActor::TilemapActor()
{
    mType = kTypeTilemapActor;
    // The position is still the default 0, 0 here; filing it now means the grid knows the actor
    // from construction until the destructor removes it.
    Refile();

    // The colour table is shared by the whole class, so only the first actor constructed fills it.
    if(!xHasBuiltToughnessLookups)
    {
        xHasBuiltToughnessLookups = true;
        xToughnessLookups[0] = QuillmossColor(0.0f, 0.5f, 0.2f, 1.0f);
        xToughnessLookups[1] = QuillmossColor(0.6f, 0.0f, 0.0f, 1.0f);
        xToughnessLookups[2] = QuillmossColor(0.4f, 0.1f, 0.8f, 1.0f);
    }

    DataLibrary* library = DataLibrary::Fetch();
    if(library)
    {
        mPerception.rExclamationImg = library->GetBitmap("Root/Images/Sprites/Spotted/Exclamation");
        mPerception.rQuestionImg = library->GetBitmap("Root/Images/Sprites/Spotted/Question");
        mMugging.rMugBarEmpty = library->GetBitmap("Root/Images/Sprites/Mugging/BarEmpty");
        mMugging.rMugBarFull = library->GetBitmap("Root/Images/Sprites/Mugging/BarFull");
        mMugging.rStunFrames[0] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun0");
        mMugging.rStunFrames[1] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun1");
        mMugging.rStunFrames[2] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun2");
    }

    if(xShouldStoreImagePaths)
    {
        mImages.mStoresImagePaths = 1;
        SetMemoryData(__FILE__, __LINE__);
        // This is raw memory on which no constructor runs, so Initialize must give the fields
        // their values before use. FreeRecords mirrors this with Delete followed by free, not with
        // the delete operator.
        mImages.mImagePathPack =
            reinterpret_cast<TA_Image_Resolve_Pack*>(quilmemoryalloc(sizeof(TA_Image_Resolve_Pack)));
        if(mImages.mImagePathPack) mImages.mImagePathPack->Initialize();
    }
}

TilemapActor::~TilemapActor()
{
    // Leaves the grid before the records go, so the grid does not keep pointing at a
    // half-destroyed actor.
    TilemapActorGrid::Remove(this);
    FreeRecords();
}

void TilemapActor::Refile() { TilemapActorGrid::File(this, mTrueX, mTrueY); }

// Lists are objects and go through delete, while texts and the node array are C allocations and go
// through free. The pointers are not reset afterwards, so this may run only once, at the end of
// the actor's life.
void TilemapActor::FreeRecords()
{
    delete mOrders.mInstructionQueue;
    delete mImages.mSpecialFramesList;
    delete mEnemy.mCombatEnemies;
    delete mFollow.mFollowersList;
    delete mPatrol.mBreadcrumbs;
    delete mPerception.mIgnoreNames;
    free(mActivation.mActivationScript);
    free(mImages.mReserveFrame);
    free(mEnemy.mUniqueEnemyName);
    free(mEnemy.mDefeatScene);
    free(mEnemy.mRetreatScene);
    free(mEnemy.mVictoryScene);
    free(mFollow.mFollowTarget);
    // Each node is freed before the array that holds the pointers to them.
    for(int i = 0; i < mPatrol.mPatrolNodesTotal && mPatrol.mPatrolNodes; i++) free(mPatrol.mPatrolNodes[i]);
    free(mPatrol.mPatrolNodes);
    if(mImages.mImagePathPack)
    {
        mImages.mImagePathPack->Delete();
        free(mImages.mImagePathPack);
    }
}

// ---- Configuration -------------------------------------------------------------------------
void TilemapActor::SetAutoAnimateFlag(bool flag)
{
    mAnimation.mAutoAnimates = flag;
    // Starts on a random one of four walk frames, so actors set up together need not step in
    // unison. At 8 ticks per frame the timer becomes 0, 8, 16 or 24. It uses the current frame
    // speed, so a later SetFrameSpeed does not rescale it.
    if(flag) mMoveTimer = static_cast<int>((rand() % 4) * mAnimation.mWalkTicksPerFrame);
}

void TilemapActor::SetAutoAnimateFastFlag(bool flag)
{
    mAnimation.mAutoAnimatesFast = flag;
    mMoveTimer = 0;
}

void TilemapActor::SetOscillateFlag(bool flag)
{
    mAnimation.mOscillates = flag;
    // A random phase from 0 to 99 keeps oscillating actors from moving in step.
    if(flag) mAnimation.mOscillationTimer = rand() % 100;
}

void TilemapActor::SetMoveSpeed(float speed)
{
    mMoveSpeed = speed;
    if(mMoveSpeed < 0.1f) mMoveSpeed = 0.1f;
}

void TilemapActor::SetFrameSpeed(float ticks)
{
    mAnimation.mWalkTicksPerFrame = ticks;
    // The floor of 1 keeps the frame length positive for the timer arithmetic built on it, such as
    // the despawn test in Update.
    if(mAnimation.mWalkTicksPerFrame < 1.0f) mAnimation.mWalkTicksPerFrame = 1.0f;
}

void TilemapActor::SetActivationScript(const char* path)
{
    // The word "Null" in any letter case removes the script, and HandleActivation then answers
    // nothing for a non-enemy actor.
    if(path && strcasecmp(path, "Null") == 0)
    {
        free(mActivation.mActivationScript);
        mActivation.mActivationScript = nullptr;
        return;
    }
    ResetString(mActivation.mActivationScript, path);
}

void TilemapActor::SetAutofire(float range)
{
    // A range below 1 switches auto-firing off, so passing 0 is the way to disable it.
    if(range >= 1.0f)
    {
        mActivation.mIsAutofire = 1;
        mActivation.mAutofireRange = range;
    }
    else
    {
        mActivation.mIsAutofire = 0;
        mActivation.mAutofireRange = 0.0f;
    }
}

// Only compares ticks; the caller must also call FlagHandledInstruction for the limit to hold.
// After an order flagged at tick 500, this answers false until the counter reaches 501.
bool TilemapActor::CanHandleInstructions() { return mOrders.mLastOrderTick < Global::Shared()->mTickCounter; }

void TilemapActor::FlagHandledInstruction() { mOrders.mLastOrderTick = Global::Shared()->mTickCounter; }

// ---- Per tick ------------------------------------------------------------------------------
void TilemapActor::Update()
{
    if(mIsDisabled) return;

    if(mEnemy.mReinforcementTurns > 0 || mEnemy.mPostBattleCountdown == 45) mEnemy.mEngagementDisplayTimer++;

    // Walk animation.
    if((!mAnimation.mAutoAnimates && !mAnimation.mAutoAnimatesFast) || mIsRunning)
    {
        // Allows three idle ticks before the walk is dropped: from 0 the count reaches 3, and the
        // next tick clears the motion. A short gap between steps therefore does not restart the
        // animation. An actor with the normal auto-animate flag keeps its timer even while
        // running.
        if(mIdleTicks < 3)
        {
            mIdleTicks++;
        }
        else if(!mAnimation.mAutoAnimates)
        {
            mIsMoving = 0;
            mMoveTimer = 0;
        }
    }
    else
    {
        if(mAnimation.mNegativeMoveTimer > 0)
        {
            mAnimation.mNegativeMoveTimer--;
            // Leaves the whole update, so the flash, the oscillation and the enemy step also wait
            // until this delay has run out.
            return;
        }
        if(mAnimation.mAutoAnimatesFast)
        {
            mIsMoving = 1;
            // The fast mode steps the timer on every tick, the normal one below only when the
            // global counter is a multiple of 3.
            mMoveTimer++;
        }
        else if(Global::Shared()->mTickCounter % 3 == 0)
        {
            mIsMoving = 1;
            mMoveTimer++;
        }
        // Four frames are one walk cycle. At 8 ticks per frame the actor goes once the timer
        // reaches 32, which is sooner if SetAutoAnimateFlag started it partway through.
        if(mAutoDespawn && mMoveTimer >= 4.0f * mAnimation.mWalkTicksPerFrame) SetSelfDestruct(true);
    }

    // White flash.
    if(mImages.mIsFlashingWhite)
    {
        mImages.mFlashTimer++;
        // The frame is swapped halfway through the flash, which ends at 150. The test is for
        // equality, so a timer set to 75 or beyond from outside skips the swap.
        if(mImages.mFlashTimer == 75)
        {
            // The reserve name is cleared by the activation's own copy.
            char* reserve = mImages.mReserveFrame;
            // Detached before the call so that this function alone holds the name: the activation
            // can read it, and the free below is its only release.
            mImages.mReserveFrame = nullptr;
            ActivateSpecialFrame(reserve);
            free(reserve);
        }
        if(mImages.mFlashTimer > 149) mImages.mIsFlashingWhite = 0;
    }
    else if(mAnimation.mOscillates)
    {
        mAnimation.mOscillationTimer++;
    }

    AdvCombat* combat = AdvCombat::Fetch();
    bool combatActive = combat && combat->IsActive();
    // Field behaviour pauses during an active battle; a missing combat object counts as no battle.
    if(!combatActive && mEnemy.mIsEnemyMode) UpdateEnemyMode();
}

// ---- Activation ----------------------------------------------------------------------------
bool TilemapActor::HandleActivation(int x, int y)
{
    // Enemies are routed first, so neither the script nor the disabled test below applies to them.
    if(mEnemy.mIsEnemyMode) return HandleEnemyActivation(x, y);
    if(!mActivation.mActivationScript || mIsDisabled) return false;

    float T = TileLayerSize();
    TwoDimensionReal box;
    // The box is the 8 x 8 body with a margin of 4 on each side: an actor at 100, 100 answers from
    // 96 to 112 on both axes. An extended direction pushes one side out by a tile, so with tiles
    // of 16 and direction 0 the top moves up to 80.
    float lft = mTrueX - 4.0f;
    float top = mTrueY - 4.0f;
    float rgt = mTrueX + 8.0f + 4.0f;
    float bot = mTrueY + 8.0f + 4.0f;
    if(mActivation.mExtendedActivationDirection == 0) top -= T;
    if(mActivation.mExtendedActivationDirection == 2) rgt += T;
    if(mActivation.mExtendedActivationDirection == 4) bot += T;
    if(mActivation.mExtendedActivationDirection == 6) lft -= T;
    box.Set(lft, top, rgt, bot);
    if(!box.IsPointWithin(static_cast<float>(x), static_cast<float>(y))) return false;

    LuaManager* lua = LuaManager::Fetch();
    // The argument tells the script how it was started: "Hello" here, "Auto" from
    // HandleAutoActivation.
    if(lua) lua->PushExecPop(this, mActivation.mActivationScript, 1, "S", "Hello");
    return true;
}

bool TilemapActor::HandleAutoActivation(int x, int y)
{
    if(!mActivation.mIsAutofire) return false;
    float dx = static_cast<float>(x) - mTrueX;
    float dy = static_cast<float>(y) - mTrueY;
    // Distance is measured from the actor's top-left corner, and the range itself is outside:
    // offsets of 12 and 16 give 20, which fires at range 21 but not at 20.
    if(std::sqrt(dx * dx + dy * dy) >= mActivation.mAutofireRange) return false;
    // Shared by all actors and set before the script runs. This function does not read it, so
    // honouring the cooldown is up to the caller.
    xAutofireCooldown = 1;
    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->PushExecPop(this, mActivation.mActivationScript, 1, "S", "Auto");
    return true;
}
