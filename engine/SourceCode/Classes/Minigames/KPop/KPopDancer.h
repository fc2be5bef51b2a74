// One animated figure of the dance game: a position that can glide to a
// target, named frame-animated moves (the first one registered is the idle
// move) and a short enlarged "pulse" copy drawn after a good press.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/EasingFunction.h"

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

// One move: a list of frames, each shown for a number of ticks.
class KPopDanceMove
{
public:
    KPopDanceMove() = default;
    ~KPopDanceMove();
    KPopDanceMove(const KPopDanceMove&) = delete;
    KPopDanceMove& operator=(const KPopDanceMove&) = delete;

    // Drops the old frames; below 1 leaves none, else count empty frames.
    void AllocateFrames(int count);
    // Only for a frame inside the move, a path and ticks above 0; the image
    // is looked up in the data library and may be null.
    void SetFrame(int index, const char* path, int ticks);
    int GetFrameTicks(int index) const;
    AmberBitmap* GetImage(int index) const;
    int GetFrameCount() const { return mFrames.mTotal; }
    int GetTotalTicks() const { return mFrames.mTotalTicks; }
    void ComputeTotalFrames();

    static void DeleteThis(void* move);

private:
    void FreeFrames();

    // The frames: their ticks and images, and the ticks of all of them.
    struct Frames
    {
        int32_t mTotalTicks = 0;
        int32_t mTotal = 0;
        int32_t* mTicks = nullptr;
        AmberBitmap** mrImages = nullptr;
    };
    Frames mFrames;
};

class KPopDancer : public RootObject
{
public:
    KPopDancer();
    ~KPopDancer() override;

    // Appends the move under the name (null name or move: nothing). The
    // dancer owns registered moves.
    void RegisterMove(const char* name, KPopDanceMove* move);
    KPopDanceMove* GetDanceMove(const char* name);
    // Restarts the animation on the named move; "Idle" (any case) and
    // unknown names play the move in slot 0.
    void SetActiveMove(const char* name);
    // Glides over ticks (> 0), else jumps at once.
    void MoveTo(float x, float y, int ticks);
    void SetSizeBoost(float boost);

    void Update();
    void Render();

    float GetX() const { return mGlide.mXCurrent; }
    float GetY() const { return mGlide.mYCurrent; }
    int GetActiveMoveSlot() const { return mActiveMove; }
    int GetFrame() const { return mFrame; }
    int GetFrameTick() const { return mFrameTick; }
    int GetPulseTimer() const { return mPulseTimer; }
    float GetSizeBoost() const { return mSizeBoost; }
    AmberLinkedList* GetMoveList() { return mMoveList; }

private:
    // The position, eased out towards its target.
    EasingPack2D mGlide;
    int32_t mActiveMove = 0;
    int32_t mFrameTick = 0;
    int32_t mFrame = 0;
    int32_t mPulseTimer = 12;
    float mSizeBoost = 0.0f;
    AmberLinkedList* mMoveList;
};
