#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"

#include "Global/Utilities.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void DoorPackage::Initialize()
{
    mX = -100;
    mY = -100;
    mDepth = 0;
    mIsWide = 0;
    mIsOpened = 0;
    mIsScriptLocked = 0;
    mExamineScript = nullptr;
    mTransitionMap = nullptr;
    mTransitionExit = nullptr;
    mIsAutoDoor = 0;
    mIsRaised = 0;
    mContents = nullptr;
    rOpenImage = nullptr;
    rClosedImage = nullptr;
}

void DoorPackage::DeleteThis(void* record)
{
    DoorPackage* door = static_cast<DoorPackage*>(record);
    if(!door) return;
    free(door->mExamineScript);
    free(door->mTransitionMap);
    free(door->mTransitionExit);
    free(door->mContents);
    free(door);
}

void ExitPackage::Initialize()
{
    mX = -100;
    mY = -100;
    mW = 1;
    mH = 1;
    mDepth = 0;
    mMapDestination[0] = '\0';
    mExitDestination[0] = '\0';
    mIsStaircase = 0;
    rStaircaseImg = nullptr;
}

void ExaminePackage::Initialize()
{
    mX = -100;
    mY = -100;
    mW = 1;
    mH = 1;
    mFlags = 0;
    mIsTransition = 0;
    mRoomDestination[0] = '\0';
    mPostExec[0] = '\0';
    mSound[0] = '\0';
}

void ClimbablePackage::Initialize()
{
    mX = 0;
    mY = 0;
    mW = 1;
    mH = 1;
    mIsLadder = 0;
    mIsExtended = 0;
    // The maker sets the always-active flag; start it cleared all the same.
    mIsAlwaysActive = 0;
    mLowerDepth = 0;
    mUpperDepth = 0;
}

void InflectionPackage::Initialize()
{
    mX = -100;
    mY = -100;
    mW = 1;
    mH = 1;
    mLowerDepth = 0;
    mUpperDepth = 0;
}

void SavePointPackage::Initialize()
{
    mIsLit = 0;
    mX = 0;
    mY = 0;
    mIsSpace = 0;
    mIsBench = 0;
    rUnlitImg = nullptr;
    rLitImgA = nullptr;
    rLitImgB = nullptr;
}

void TriggerPackage::Initialize()
{
    mDimensions.SetWH(-100.0f, -100.0f, 1.0f, 1.0f);
    strcpy(mName, "Unset");
}

void SpawnPackage::Initialize()
{
    mRawName[0] = '\0';
    mUniqueSpawnName[0] = '\0';
    mPartyEnemy[0] = '\0';
    mAppearancePath[0] = '\0';
    mDefeatScene[0] = '\0';
    mIgnoreList[0] = '\0';
    mIsFast = 0;
    mIsRelentless = 0;
    mNeverPauses = 0;
    mToughness = 0;
    mDontReface = 0;
    mPatrolPath[0] = '\0';
    mFollowTarget[0] = '\0';
    mDimensions.SetWH(-100.0f, -100.0f, 1.0f, 1.0f);
    mDepth = 0;
}

void PositionPackage::Initialize()
{
    mBoundActorName[0] = '\0';
    mX = 0;
    mY = 0;
    mDepth = 0;
    mFacing = 4;
    mIsEightDirectional = 0;
    mIsTwoDirectional = 0;
    mDialoguePath[0] = '\0';
    mSpriteName[0] = '\0';
    mClips = 1;
    mWanders = 0;
    mAutofires = 0;
}

void OverlayPackage::Initialize()
{
    rImage = nullptr;
    mScaler = 1.0f;
    mAutoscrollX = 0.0f;
    mAutoscrollY = 0.0f;
    mAlphaTimer = 100;
    mAlphaTimerMax = 100;
    mAlphaCurrent = 0.0f;
    mAlphaStart = 0.0f;
    mAlphaEnd = 0.0f;
    mOffsetX = 0.0f;
    mOffsetY = 0.0f;
    mScrollFactorX = 0.0f;
    mScrollFactorY = 0.0f;
}

void FallingRockPack::Initialize()
{
    mX = 0.0f;
    mY = 0.0f;
    mSpeed = 0.0f;
    mRotation = 0.0f;
    mSpin = 0.0f;
    rImage = nullptr;
}

void DislocatedRenderPackage::Initialize()
{
    mLayerName[0] = '\0';
    mX = 0;
    mY = 0;
    mW = 1;
    mH = 1;
    mOffsetX = 0.0f;
    mOffsetY = 0.0f;
}

void PerMapAnimation::Initialize()
{
    mIsTicking = 0;
    mDepth = 0.0f;
    mX = 0.0f;
    mY = 0.0f;
    mCurrentFrame = 0.0f;
    mFrameScale = 5.0f;
    mDestinationFrame = 0.0f;
    mImagesTotal = 0;
    mrImages = nullptr;
    mSpeed = 1.0f;
    mIsApproaching = 0;
    mLoopMode = 0;
    mLoopLo = 0.0f;
    mLoopHi = 0.0f;
    mLoopTimer = 0.0f;
    mLoopPeriod = 10.0f;
}

void PerMapAnimation::Allocate(int count)
{
    free(mrImages);
    mrImages = nullptr;
    mImagesTotal = 0;
    // A count whose array size does not fit the allocator's size is refused.
    if(count < 1 || static_cast<size_t>(count) > 0xFFFFFFFFu / sizeof(AmberBitmap*)) return;
    SetMemoryData(__FILE__, __LINE__);
    mrImages = reinterpret_cast<AmberBitmap**>(quilmemoryalloc(sizeof(AmberBitmap*) * static_cast<unsigned>(count)));
    if(!mrImages) return;
    for(int i = 0; i < count; i++) mrImages[i] = nullptr;
    mImagesTotal = count;
}

bool PerMapAnimation::TickTowardsValue(float target, float step)
{
    if(target - step > mCurrentFrame)
    {
        mCurrentFrame += step;
        return false;
    }
    if(mCurrentFrame > target + step)
    {
        mCurrentFrame -= step;
        return false;
    }
    mCurrentFrame = target;
    return true;
}

void PerMapAnimation::Tick()
{
    const float cPi = 3.1415925f;
    if(mLoopMode == 0)
    {
        TickTowardsValue(mDestinationFrame * mFrameScale, mSpeed);
        return;
    }
    if(mLoopMode > 3) return;
    const float middle = (mLoopLo + mLoopHi) / 2.0f;
    if(mIsApproaching)
    {
        float entry = mLoopMode == 1 ? middle : (mLoopMode == 2 ? mLoopHi : mLoopLo);
        if(TickTowardsValue(entry * mFrameScale, mSpeed)) mIsApproaching = 0;
        mLoopTimer = 0.0f;
        return;
    }
    mLoopTimer += 1.0f;
    float period = mLoopPeriod > 0.0f ? mLoopPeriod : 1.0f;
    float value = mLoopLo;
    if(mLoopMode == 1)
    {
        value = middle + sinf(mLoopTimer * cPi / period) * (mLoopHi - middle);
    }
    else if(mLoopMode == 2)
    {
        value = mLoopLo + (mLoopHi - mLoopLo) * fmodf(mLoopTimer / period, 1.0f);
    }
    else
    {
        float c = fmodf(mLoopTimer / period, 2.0f);
        value = mLoopLo + (mLoopHi - mLoopLo) * (c > 1.0f ? 2.0f - c : c);
    }
    mCurrentFrame = mFrameScale * value;
}

void PerMapAnimation::DeleteThis(void* record)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(record);
    if(!animation) return;
    free(animation->mrImages);
    free(animation);
}
