/*
 * Plays flip-book animations by letting instances age against one shared row of frames.
 * AllocateFrames must come before SetFrame, which ignores an index outside the row. CreateInstance
 * adds a clock and a position to the list, Update advances the clocks and removes finished
 * instances, and Render turns each clock into a frame image.
 */
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"

#include <cstdlib>

AdvCombatAnimation::AdvCombatAnimation() : mInstanceList(new AmberLinkedList(true)) { mType = kTypeAdvCombatAnimation; }

AdvCombatAnimation::~AdvCombatAnimation()
{
    // Frees the array of pointers alone; the bitmaps came from the data library and are not
    // deleted here.
    free(mFrames);
    delete mInstanceList;
}

void AdvCombatAnimation::SetOffsets(float x, float y)
{
    mOffsetX = x;
    mOffsetY = y;
}

void AdvCombatAnimation::SetTicksPerFrame(float ticks)
{
    // Also catches a NaN.
    if(!(ticks >= cxMinTicksPerFrame)) ticks = cxMinTicksPerFrame;
    mTicksPerFrame = ticks;
    // AllocateFrames computes the same product, so the two may be called in either order: 8 frames
    // at 2.5 ticks last 20 ticks.
    mTotalTicks = static_cast<float>(mFrameCount) * mTicksPerFrame;
}

void AdvCombatAnimation::AllocateFrames(int count)
{
    // Clearing the count along with the array keeps GetFrame and SetFrame off the freed memory if
    // the method leaves early.
    free(mFrames);
    mFrames = nullptr;
    mFrameCount = 0;
    mTotalTicks = 0.0f;
    if(count < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mFrames = reinterpret_cast<AmberBitmap**>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(AmberBitmap*)));
    if(!mFrames) return;
    for(int i = 0; i < count; i++) mFrames[i] = nullptr;
    mFrameCount = count;
    mTotalTicks = static_cast<float>(count) * mTicksPerFrame;
}

void AdvCombatAnimation::SetFrame(int index, const char* path)
{
    if(index < 0 || index >= mFrameCount) return;
    DataLibrary* library = DataLibrary::Fetch();
    // A null path empties the frame, and Render then draws nothing while that frame is due.
    mFrames[index] = (library && path) ? library->GetBitmap(path) : nullptr;
}

AmberBitmap* AdvCombatAnimation::GetFrame(int index) const
{
    return (index >= 0 && index < mFrameCount) ? mFrames[index] : nullptr;
}

void AdvCombatAnimation::CreateInstance(const char* name, int startTick, float x, float y)
{
    if(!name) return;
    SetMemoryData(__FILE__, __LINE__);
    AnimationInstance* instance = reinterpret_cast<AnimationInstance*>(quilmemoryalloc(sizeof(AnimationInstance)));
    if(!instance) return;
    instance->Initialize();
    instance->mTick = startTick;
    instance->mX = x;
    instance->mY = y;
    // The instance was allocated without new, so the list is given FreeThis to release it.
    mInstanceList->AddElementAsTail(name, instance, &FreeThis);
}

bool AdvCombatAnimation::HasAnyInstances() { return mInstanceList->GetListSize() > 0; }

int AdvCombatAnimation::FrameIndexAt(int tick) const
{
    // Truncated toward zero, so ticks just below 0 already show frame 0.
    return static_cast<int>(static_cast<float>(tick) / mTicksPerFrame);
}

void AdvCombatAnimation::Update()
{
    int slot = 0;
    while(slot < mInstanceList->GetListSize())
    {
        auto* instance = static_cast<AnimationInstance*>(mInstanceList->GetElementBySlot(slot));
        // The clock stops at the largest int, because one more step would overflow.
        if(instance && instance->mTick < 2147483647) instance->mTick++;
        // With a total of 20, an instance started at tick 0 is removed by its 20th update.
        if(!instance || static_cast<float>(instance->mTick) >= mTotalTicks)
        {
            // Removal moves the next instance into this slot, so the slot number must not advance.
            mInstanceList->RemoveElementI(slot);
            continue;
        }
        slot++;
    }
}

void AdvCombatAnimation::Render()
{
    for(int slot = 0; slot < mInstanceList->GetListSize(); slot++)
    {
        auto* instance = static_cast<AnimationInstance*>(mInstanceList->GetElementBySlot(slot));
        if(!instance) continue;
        // At 3 ticks per frame, tick 7 shows frame 2. A clock well below 0 gives a negative index
        // and so no image, which delays the start.
        AmberBitmap* frame = GetFrame(FrameIndexAt(instance->mTick));
        if(frame) frame->Draw(instance->mX + mOffsetX, instance->mY + mOffsetY);
    }
}
