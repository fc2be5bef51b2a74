/*
 * Plays frame-by-frame moves for a figure that can glide and pulse. A move is filled by
 * AllocateFrames and then SetFrame; the dancer holds its moves in a list and refers to the current
 * one by slot. Update advances glide, pulse and animation by one tick, and Render draws the frame
 * they have reached. A move that runs out of frames gives way to slot 0, which therefore repeats.
 */
#include "Classes/Minigames/KPop/KPopDancer.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"

#include <cstdlib>
#include <strings.h>

namespace
{
// Glides ease out: quadratic out in the easing record's curve types.
constexpr int cxGlideCurve = 2;
}

// ---------------------------------------------------------------- moves

KPopDanceMove::~KPopDanceMove() { FreeFrames(); }

void KPopDanceMove::FreeFrames()
{
    // Only the two arrays are freed, not the bitmaps. free accepts null, so a half-finished
    // allocation can be released here too.
    free(mFrames.mTicks);
    free(mFrames.mrImages);
    // Nulls the pointers and zeroes the counts, so freeing twice does no harm.
    mFrames = {};
}

void KPopDanceMove::AllocateFrames(int count)
{
    FreeFrames();
    if(count < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mFrames.mTicks = reinterpret_cast<int32_t*>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(int32_t)));
    SetMemoryData(__FILE__, __LINE__);
    mFrames.mrImages =
        reinterpret_cast<AmberBitmap**>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(AmberBitmap*)));
    if(!mFrames.mTicks || !mFrames.mrImages)
    {
        FreeFrames();
        return;
    }
    // Set only once both arrays exist, because the index checks trust mTotal.
    mFrames.mTotal = count;
    for(int i = 0; i < count; i++)
    {
        mFrames.mTicks[i] = 0;
        mFrames.mrImages[i] = nullptr;
    }
}

void KPopDanceMove::SetFrame(int index, const char* path, int ticks)
{
    if(index < 0 || index >= mFrames.mTotal || !path || ticks < 1) return;
    mFrames.mTicks[index] = ticks;
    DataLibrary* library = DataLibrary::Fetch();
    mFrames.mrImages[index] = library ? library->GetBitmap(path) : nullptr;
}

int KPopDanceMove::GetFrameTicks(int index) const
{
    // -1 is below any tick count, so Update steps straight out of a move without frames.
    if(index < 0 || index >= mFrames.mTotal) return -1;
    return mFrames.mTicks[index];
}

AmberBitmap* KPopDanceMove::GetImage(int index) const
{
    if(index < 0 || index >= mFrames.mTotal) return nullptr;
    return mFrames.mrImages[index];
}

void KPopDanceMove::ComputeTotalFrames()
{
    // Sums ticks, not frames: 5, 5 and 10 give 20. SetFrame leaves the sum alone, so call this
    // after the last change.
    mFrames.mTotalTicks = 0;
    for(int i = 0; i < mFrames.mTotal; i++) mFrames.mTotalTicks += mFrames.mTicks[i];
}

// The cast back matters: deleting a void pointer would not run the destructor that frees the
// frames.
void KPopDanceMove::DeleteThis(void* move) { delete static_cast<KPopDanceMove*>(move); }

// ---------------------------------------------------------------- dancer

KPopDancer::KPopDancer() : mMoveList(new AmberLinkedList(true)) { mType = kTypeKPopDancer; }

KPopDancer::~KPopDancer() { delete mMoveList; }

void KPopDancer::RegisterMove(const char* name, KPopDanceMove* move)
{
    if(!name || !move) return;
    mMoveList->AddElementAsTail(name, move, &KPopDanceMove::DeleteThis);
}

KPopDanceMove* KPopDancer::GetDanceMove(const char* name)
{
    return static_cast<KPopDanceMove*>(mMoveList->GetElementByName(name));
}

void KPopDancer::SetActiveMove(const char* name)
{
    mFrameTick = 0;
    mFrame = 0;
    mActiveMove = 0;
    if(!name || strcasecmp(name, "Idle") == 0) return;
    int slot = mMoveList->GetSlotOfElementByName(name);
    mActiveMove = slot < 0 ? 0 : slot;
}

void KPopDancer::MoveTo(float x, float y, int ticks) { mGlide.MoveTo(x, y, ticks); }

void KPopDancer::SetSizeBoost(float boost)
{
    mPulseTimer = 0;
    mSizeBoost = boost;
}

void KPopDancer::Update()
{
    mGlide.Increment(cxGlideCurve);
    // Stops at 12, the resting value; Render shows the pulse only from 0 to 3.
    if(mPulseTimer <= 11) mPulseTimer++;

    KPopDanceMove* move = static_cast<KPopDanceMove*>(mMoveList->GetElementBySlot(mActiveMove));
    if(!move) return;
    mFrameTick++;
    // The tick is counted before the test, so a frame of 3 ticks ends on its third Update.
    if(mFrameTick >= move->GetFrameTicks(mFrame))
    {
        mFrameTick = 0;
        mFrame++;
    }
    if(mFrame >= move->GetFrameCount()) SetActiveMove("Idle");
}

void KPopDancer::Render()
{
    KPopDanceMove* move = static_cast<KPopDanceMove*>(mMoveList->GetElementBySlot(mActiveMove));
    AmberBitmap* image = move ? move->GetImage(mFrame) : nullptr;
    if(!image) return;

    const float x = mGlide.mXCurrent, y = mGlide.mYCurrent;
    gfx::Translate(x, y);
    gfx::Scale(4.0f, 4.0f);
    if(mPulseTimer >= 0 && mPulseTimer <= 3)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 0.1f);
        float extra = 1.0f + mSizeBoost * EasingFunction::QuadraticOut(static_cast<float>(mPulseTimer), 4.0f);
        // A strongly negative boost falls back to normal size, which also keeps the division below
        // defined.
        if(extra <= 0.0f) extra = 1.0f;
        gfx::Scale(extra, extra);
        image->Draw(-24.0f, -24.0f);
        gfx::Scale(1.0f / extra, 1.0f / extra);
        QuillmossColor::ClearMixer();
    }
    image->Draw(-24.0f, -24.0f);
    // Undoes the scale and then the translation by hand, in reverse order: 4 times 0.25 is 1.
    gfx::Scale(0.25f, 0.25f);
    gfx::Translate(-x, -y);
}
