// A frame animation built by scripts: borrowed bitmaps with one common or a
// per-frame duration, in logic ticks.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;

class AmberAnimation : public RootObject
{
public:
    AmberAnimation();
    ~AmberAnimation() override;

    void Setup(int count);
    void SetManualTiming(bool flag);
    void SetFrame(int slot, AmberBitmap* bitmap);
    void SetFrame(int slot, AmberBitmap* bitmap, int ticks);
    void SetTicksPerFrame(float ticks);

    int GetTotalFrames() const { return mTotalFrames; }
    float GetTicksPerFrame() const { return mTicksPerFrame; }
    bool IsManualTiming() const { return mManualTiming; }
    int GetOneAnimationTicks() const { return mOneAnimationTicks; }
    int GetFrameSlotByTimer(int timer) const;
    AmberBitmap* GetFrame(int timer) const;
    AmberBitmap* GetFrameBySlot(int slot) const;

    static void HookToLuaState(lua_State* L);

private:
    // Length of mrFrames, zero while that is null; slots are checked against it.
    int32_t mTotalFrames = 0;
    // The array is owned here, the bitmaps in it are not.
    AmberBitmap** mrFrames = nullptr;
    float mTicksPerFrame = 1.0f;
    bool mManualTiming = false;
    // Length of one cycle, by which GetFrameSlotByTimer wraps the timer; zero or less makes it
    // answer slot 0.
    int32_t mOneAnimationTicks = 1;
    // Ticks of each frame, owned here and null unless manual timing was switched on while frames
    // existed.
    int32_t* mFrameTicks = nullptr;
};
