/*
 * Frees records that own memory and works out which frame a map animation shows. Tick either moves
 * to a fixed destination or walks to a loop's entry point and then follows the wave chosen by
 * mLoopMode. mCurrentFrame is held in scaled units, so destinations and loop bounds are multiplied
 * by mFrameScale first.
 */
#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"

#include "Global/Limits.h"
#include "Global/Utilities.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

void DoorPackage::DeleteThis(void* record)
{
    DoorPackage* door = static_cast<DoorPackage*>(record);
    if(!door) return;
    // Texts never set are null, which free accepts. The two image pointers are not freed, as the
    // record does not own them.
    free(door->mExamineScript);
    free(door->mTransitionMap);
    free(door->mTransitionExit);
    free(door->mContents);
    free(door);
}

void PerMapAnimation::Allocate(int count)
{
    // The old array goes first, so a rejected count or failed allocation leaves an empty animation
    // with a total of 0.
    free(mrImages);
    mrImages = nullptr;
    mImagesTotal = 0;
    // Scripts are told of the limit where they give the count.
    if(count < 1 || count > limits::kAnimationFrames) return;
    SetMemoryData(__FILE__, __LINE__);
    mrImages = reinterpret_cast<AmberBitmap**>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(AmberBitmap*)));
    if(!mrImages) return;
    for(int i = 0; i < count; i++) mrImages[i] = nullptr;
    mImagesTotal = count;
}

bool PerMapAnimation::TickTowardsValue(float target, float step)
{
    // Within one step of the target the frame snaps to it, which prevents overshoot. From 0
    // towards 10 by 3 it goes 3, 6, 9, 10.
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
        // The sine starts at the middle and the back-and-forth wave at the low end, so entering
        // there avoids a jump.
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
        // One round takes two periods. With a period of 10, timer 15 gives 1.5, which folds back
        // to 0.5, halfway down.
        float c = fmodf(mLoopTimer / period, 2.0f);
        value = mLoopLo + (mLoopHi - mLoopLo) * (c > 1.0f ? 2.0f - c : c);
    }
    mCurrentFrame = mFrameScale * value;
}

void PerMapAnimation::DeleteThis(void* record)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(record);
    if(!animation) return;
    // Only the pointer array is freed, not the bitmaps it points to.
    free(animation->mrImages);
    free(animation);
}
