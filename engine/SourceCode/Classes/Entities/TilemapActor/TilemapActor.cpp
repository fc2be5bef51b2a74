// The tile-map actor's record, construction, per-tick update and activation.
#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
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
    mSpecialFramePaths = new AmberLinkedList(true);
}

void TA_Image_Resolve_Pack::Delete()
{
    delete mSpecialFramePaths;
    mSpecialFramePaths = nullptr;
}

// ---- Construction --------------------------------------------------------------------------
TilemapActor::TilemapActor()
    : mIsDisabled(0), mIgnoresWorldStop(0), mIgnoresDepthOverride(0), mAutoDespawn(0), mCollisionDepth(0),
      mLastOrderTick(0), mIgnoresSpecialLights(0), mIgnoresClipsWhenMoving(0), mIsPartyEntity(0),
      mRendersAfterTiles(0), mCollisionFlag(0), mFacing(4), mTileX(0), mTileY(0), mSlideAllowance(0), mTrueX(0.0f),
      mTrueY(0.0f), mRemainderX(0.0f), mRemainderY(0.0f), mIsAutofire(0), mAutofireRange(0.0f),
      mExtendedActivationDirection(-1), mActivationScript(nullptr), mActivationDim(), mCurrentInstruction(0),
      mInstructionQueue(new AmberLinkedList(true)), mIsMoving(0), mIsRunning(0), mMoveTimer(0),
      mInstructionFacing(-1), mMoveSpeed(1.25f), mRunSpeed(1.25f * 1.5f), mAutoAnimates(0), mAutoAnimatesFast(0),
      mOscillates(0), mOscillationTimer(0), mIdleTicks(0), mPixelsMovedLastTick(0.0f), mNegativeMoveTimer(0),
      mNoFootstepSounds(0), mNextFootIsRight(1), mLastLeftFootstep(-1), mLastRightFootstep(-1), mFootstepBuffer(),
      mIsRiftIdle(0), mRiftIdleTimer(0), mRiftIdleVariant(0), mIsSpecialIdle(0), mIsTiny(0), mRenderOffsetX(-8.0f),
      mRenderOffsetY(-16.0f), mWalkTicksPerFrame(10.0f), mRunTicksPerFrame(8.0f), mOverrideDepth(-2.0f),
      mAutomaticShadowDisabled(0), rWalkImages(), rRunImages(), rShadowImg(nullptr), mStoresImagePaths(0),
      mImagePathPack(nullptr), mIsClimbing(0), mSpecialFrameActive(0), mIsFlashingWhite(0), mFlashTimer(0),
      rSpecialFrame(nullptr), mSpecialFramesList(new AmberLinkedList(false)), mReserveFrame(nullptr),
      mIsEnemyMode(0), mIsBagRefillMode(0), mIsWanderMode(0), mToughness(0), mPostBattleCountdown(0), mAIState(0),
      mLeashX(0.0f), mLeashY(0.0f), mUniqueEnemyName(nullptr), mDefeatScene(nullptr), mRetreatScene(nullptr),
      mVictoryScene(nullptr), mCombatEnemies(nullptr), mIsMuggable(0), mIsMugLootable(0), mWasMugged(0),
      mMugGauge(0), mStunTimer(0), rMugBarEmpty(nullptr), rMugBarFull(nullptr), rStunFrames(),
      mViewDistance(80.0f), mViewCone(120.0f), mViewAngle(4 * 45.0f - 90.0f), mLostSightTimer(0), mAlertLevel(0),
      mAlertThreshold(45), rExclamationImg(nullptr), rQuestionImg(nullptr), mNoBattle(0), mSceneInsteadOfBattle(0),
      mNeverPauses(0), mTravelFacing(0), mIsFast(0), mIsRelentless(0), mFollowTarget(nullptr),
      mFollowersList(new AmberLinkedList(false)), mBreadcrumbs(new AmberLinkedList(true)), mPatrolMode(0),
      mNeverRefaces(0), mPatrolPauseCountdown(0), mPatrolNodesTotal(0), mPatrolNodeIndex(0), mPatrolNodes(nullptr),
      mIgnoringPlayer(0), mIgnoreNames(new AmberLinkedList(false)), mReinforcementTurns(0),
      mEngagementDisplayTimer(0), mNeedsWanderTarget(1), mWanderTargetX(0.0f), mWanderTargetY(0.0f),
      mStateTimer(0), mStateDuration(1), mIsDying(0), mDyingTimer(0), mRanThisTick(0)
{
    mType = POINTER_TYPE_TILEMAPACTOR;
    mActivationDim.SetWH(-100.0f, -100.0f, 1.0f, 1.0f);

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
        rExclamationImg = library->GetBitmap("Root/Images/Sprites/Spotted/Exclamation");
        rQuestionImg = library->GetBitmap("Root/Images/Sprites/Spotted/Question");
        rMugBarEmpty = library->GetBitmap("Root/Images/Sprites/Mugging/BarEmpty");
        rMugBarFull = library->GetBitmap("Root/Images/Sprites/Mugging/BarFull");
        rStunFrames[0] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun0");
        rStunFrames[1] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun1");
        rStunFrames[2] = library->GetBitmap("Root/Images/Sprites/Mugging/Stun2");
    }

    if(xShouldStoreImagePaths)
    {
        mStoresImagePaths = 1;
        SetMemoryData(__FILE__, __LINE__);
        mImagePathPack = reinterpret_cast<TA_Image_Resolve_Pack*>(quilmemoryalloc(sizeof(TA_Image_Resolve_Pack)));
        if(mImagePathPack) mImagePathPack->Initialize();
    }
}

TilemapActor::~TilemapActor()
{
    delete mInstructionQueue;
    delete mSpecialFramesList;
    delete mCombatEnemies;
    delete mFollowersList;
    delete mBreadcrumbs;
    delete mIgnoreNames;
    free(mActivationScript);
    free(mReserveFrame);
    free(mUniqueEnemyName);
    free(mDefeatScene);
    free(mRetreatScene);
    free(mVictoryScene);
    free(mFollowTarget);
    for(int i = 0; i < mPatrolNodesTotal && mPatrolNodes; i++) free(mPatrolNodes[i]);
    free(mPatrolNodes);
    if(mImagePathPack)
    {
        mImagePathPack->Delete();
        free(mImagePathPack);
    }
}

// ---- Configuration -------------------------------------------------------------------------
void TilemapActor::SetAutoAnimateFlag(bool flag)
{
    mAutoAnimates = flag;
    if(flag) mMoveTimer = static_cast<int>((rand() % 4) * mWalkTicksPerFrame);
}

void TilemapActor::SetAutoAnimateFastFlag(bool flag)
{
    mAutoAnimatesFast = flag;
    mMoveTimer = 0;
}

void TilemapActor::SetOscillateFlag(bool flag)
{
    mOscillates = flag;
    if(flag) mOscillationTimer = rand() % 100;
}

void TilemapActor::SetMoveSpeed(float speed)
{
    mMoveSpeed = speed;
    if(mMoveSpeed < 0.1f) mMoveSpeed = 0.1f;
}

void TilemapActor::SetFrameSpeed(float ticks)
{
    mWalkTicksPerFrame = ticks;
    if(mWalkTicksPerFrame < 1.0f) mWalkTicksPerFrame = 1.0f;
}

void TilemapActor::SetActivationScript(const char* path)
{
    if(path && strcasecmp(path, "Null") == 0)
    {
        free(mActivationScript);
        mActivationScript = nullptr;
        return;
    }
    ResetString(mActivationScript, path);
}

void TilemapActor::SetAutofire(float range)
{
    if(range >= 1.0f)
    {
        mIsAutofire = 1;
        mAutofireRange = range;
    }
    else
    {
        mIsAutofire = 0;
        mAutofireRange = 0.0f;
    }
}

bool TilemapActor::CanHandleInstructions() { return mLastOrderTick < Global::Shared()->mTickCounter; }

void TilemapActor::FlagHandledInstruction() { mLastOrderTick = Global::Shared()->mTickCounter; }

// ---- Per tick ------------------------------------------------------------------------------
void TilemapActor::Update()
{
    if(mIsDisabled) return;

    if(mReinforcementTurns > 0 || mPostBattleCountdown == 45) mEngagementDisplayTimer++;

    // Walk animation.
    if((!mAutoAnimates && !mAutoAnimatesFast) || mIsRunning)
    {
        if(mIdleTicks < 3)
        {
            mIdleTicks++;
        }
        else if(!mAutoAnimates)
        {
            mIsMoving = 0;
            mMoveTimer = 0;
        }
    }
    else
    {
        if(mNegativeMoveTimer > 0)
        {
            mNegativeMoveTimer--;
            return;
        }
        if(mAutoAnimatesFast)
        {
            mIsMoving = 1;
            mMoveTimer++;
        }
        else if(Global::Shared()->mTickCounter % 3 == 0)
        {
            mIsMoving = 1;
            mMoveTimer++;
        }
        if(mAutoDespawn && mMoveTimer >= 4.0f * mWalkTicksPerFrame) SetSelfDestruct(true);
    }

    // White flash.
    if(mIsFlashingWhite)
    {
        mFlashTimer++;
        if(mFlashTimer == 75)
        {
            // The reserve name is cleared by the activation's own copy.
            char* reserve = mReserveFrame;
            mReserveFrame = nullptr;
            ActivateSpecialFrame(reserve);
            free(reserve);
        }
        if(mFlashTimer > 149) mIsFlashingWhite = 0;
    }
    else if(mOscillates)
    {
        mOscillationTimer++;
    }

    AdvCombat* combat = AdvCombat::Fetch();
    bool combatActive = combat && combat->IsActive();
    if(!combatActive && mIsEnemyMode) UpdateEnemyMode();
}

// ---- Activation ----------------------------------------------------------------------------
bool TilemapActor::HandleActivation(int x, int y)
{
    if(mIsEnemyMode) return HandleEnemyActivation(x, y);
    if(!mActivationScript || mIsDisabled) return false;

    float T = TileLayerSize();
    TwoDimensionReal box;
    float lft = mTrueX - 4.0f;
    float top = mTrueY - 4.0f;
    float rgt = mTrueX + 8.0f + 4.0f;
    float bot = mTrueY + 8.0f + 4.0f;
    if(mExtendedActivationDirection == 0) top -= T;
    if(mExtendedActivationDirection == 2) rgt += T;
    if(mExtendedActivationDirection == 4) bot += T;
    if(mExtendedActivationDirection == 6) lft -= T;
    box.Set(lft, top, rgt, bot);
    if(!box.IsPointWithin(static_cast<float>(x), static_cast<float>(y))) return false;

    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->PushExecPop(this, mActivationScript, 1, "S", "Hello");
    return true;
}

bool TilemapActor::HandleAutoActivation(int x, int y)
{
    if(!mIsAutofire) return false;
    float dx = static_cast<float>(x) - mTrueX;
    float dy = static_cast<float>(y) - mTrueY;
    if(std::sqrt(dx * dx + dy * dy) >= mAutofireRange) return false;
    xAutofireCooldown = 1;
    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->PushExecPop(this, mActivationScript, 1, "S", "Auto");
    return true;
}
