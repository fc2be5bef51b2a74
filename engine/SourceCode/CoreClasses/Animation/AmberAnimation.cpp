/*
 * Maps a running tick timer to a bitmap in a looping animation. Setup makes the slots and must
 * come first, since SetFrame ignores slots outside the count and SetManualTiming can make its
 * duration array only once frames exist. GetFrame wraps the timer to one cycle, finds the slot and
 * looks up its bitmap, which is null for an unset or out-of-range slot.
 */
#include "CoreClasses/Animation/AmberAnimation.h"
#include "Global/NumberFit.h"

#include <cstdlib>

AmberAnimation::AmberAnimation() { mType = kTypeAmberAnimation; }

AmberAnimation::~AmberAnimation()
{
    free(mrFrames);
    free(mFrameTicks);
}

void AmberAnimation::Setup(int count)
{
    free(mrFrames);
    mrFrames = nullptr;
    mTotalFrames = 0;
    if(count <= 0) return;
    mrFrames = static_cast<AmberBitmap**>(calloc(static_cast<size_t>(count), sizeof(AmberBitmap*)));
    if(!mrFrames) return;
    mTotalFrames = count;
    mOneAnimationTicks = numberfit::ClampToInt(count * mTicksPerFrame);
    // A per-frame array of another length would be read past its end.
    if(mFrameTicks)
    {
        free(mFrameTicks);
        mFrameTicks = static_cast<int32_t*>(calloc(static_cast<size_t>(count), sizeof(int32_t)));
        if(mFrameTicks)
            for(int i = 0; i < count; i++) mFrameTicks[i] = 1;
    }
}

void AmberAnimation::SetManualTiming(bool flag)
{
    free(mFrameTicks);
    mFrameTicks = nullptr;
    mManualTiming = flag;
    if(!flag || mTotalFrames <= 0) return;
    mFrameTicks = static_cast<int32_t*>(calloc(static_cast<size_t>(mTotalFrames), sizeof(int32_t)));
    if(mFrameTicks)
        for(int i = 0; i < mTotalFrames; i++) mFrameTicks[i] = 1;
}

void AmberAnimation::SetFrame(int slot, AmberBitmap* bitmap)
{
    if(slot < 0 || slot >= mTotalFrames) return;
    mrFrames[slot] = bitmap;
}

void AmberAnimation::SetFrame(int slot, AmberBitmap* bitmap, int ticks)
{
    if(!mFrameTicks || slot < 0 || slot >= mTotalFrames) return;
    mrFrames[slot] = bitmap;
    mFrameTicks[slot] = ticks;
    // The cycle length follows each change: ticks of 3, 5 and 2 make 10.
    int sum = 0;
    for(int i = 0; i < mTotalFrames; i++) sum += mFrameTicks[i];
    mOneAnimationTicks = sum;
}

void AmberAnimation::SetTicksPerFrame(float ticks)
{
    if(ticks == 0.0f) ticks = 1.0f;
    mTicksPerFrame = ticks;
    mOneAnimationTicks = numberfit::ClampToInt(mTotalFrames * ticks);
}

int AmberAnimation::GetFrameSlotByTimer(int timer) const
{
    if(timer < 0) return 0;
    // A cycle of no length has no frame to advance to.
    if(mOneAnimationTicks <= 0) return 0;
    int t = timer % mOneAnimationTicks;
    if(mManualTiming && mFrameTicks)
    {
        // Uses up whole frames until the rest falls inside one: with ticks 3, 5 and 2, timer 17
        // wraps to 7, loses 3 and stops in slot 1 with 4 left.
        int slot = 0;
        while(slot < mTotalFrames && t >= mFrameTicks[slot])
        {
            t -= mFrameTicks[slot];
            slot++;
        }
        return slot;
    }
    if(mTicksPerFrame <= 0.0f) return 0;
    // With 4 frames of 2.5 ticks and a cycle of 10, timer 13 wraps to 3, and 3 / 2.5 truncates to
    // slot 1.
    return static_cast<int>(t / mTicksPerFrame);
}

AmberBitmap* AmberAnimation::GetFrame(int timer) const { return GetFrameBySlot(GetFrameSlotByTimer(timer)); }

AmberBitmap* AmberAnimation::GetFrameBySlot(int slot) const
{
    if(slot < 0 || slot >= mTotalFrames) return nullptr;
    return mrFrames[slot];
}
