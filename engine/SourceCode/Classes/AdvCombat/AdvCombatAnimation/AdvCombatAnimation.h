// A named flip-book animation of the battle screen: a row of frame images
// shown one after another at a fixed number of ticks per frame. Each playing
// copy is an instance with its own position and clock, kept under an
// instance name; several may play at once.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberLinkedList;

// One running instance of a combat animation.
struct AnimationInstance
{
    int32_t mTick = 0;
    float mX = 0.0f;
    float mY = 0.0f;

    void Initialize() { *this = {}; }
};

class AdvCombatAnimation : public RootObject
{
public:
    static constexpr float cxMinTicksPerFrame = 0.01f;

    AdvCombatAnimation();
    ~AdvCombatAnimation() override;

    void SetOffsets(float x, float y);
    // Below 0.01 becomes 0.01; the total becomes frame count x ticks per frame.
    void SetTicksPerFrame(float ticks);
    // Frees the frames; a count of 1 or more makes that many empty frames.
    void AllocateFrames(int count);
    // The data-library image at the path for a frame 0 ... count - 1.
    void SetFrame(int index, const char* path);
    // Appends an instance under the name; a null name does nothing.
    void CreateInstance(const char* name, int startTick, float x, float y);
    bool HasAnyInstances();

    float GetTicksPerFrame() const { return mTicksPerFrame; }
    float GetTotalTicks() const { return mTotalTicks; }
    int GetFrameCount() const { return mFrameCount; }
    AmberBitmap* GetFrame(int index) const;
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    AmberLinkedList* GetInstanceList() { return mInstanceList; }
    // The frame index an instance at that tick shows (may lie outside the frames).
    int FrameIndexAt(int tick) const;

    // Once per tick: every instance ages one tick; finished ones are removed.
    void Update();
    // Once per frame: every instance draws its current frame.
    void Render();

    static void HookToLuaState(lua_State* L);

private:
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mTicksPerFrame = 1.0f;
    float mTotalTicks = 1.0f;
    int mFrameCount = 0;
    AmberBitmap** mFrames = nullptr;
    AmberLinkedList* mInstanceList;
};
