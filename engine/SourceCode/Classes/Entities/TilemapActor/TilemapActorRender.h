// What the tile-map actor draws with: how its frames advance, the frame
// tables and special frames with the white flash, where it is drawn, and the
// footsteps it sounds.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class AmberBitmap;
struct TA_Image_Resolve_Pack;

struct TilemapActorAnimation
{
    uint8_t mAutoAnimates = 0;
    uint8_t mAutoAnimatesFast = 0;
    uint8_t mOscillates = 0;
    int32_t mOscillationTimer = 0;
    // Ticks an auto-animating actor waits before its frames run.
    int32_t mNegativeMoveTimer = 0;
    uint8_t mIsRiftIdle = 0;
    int32_t mRiftIdleTimer = 0;
    int32_t mRiftIdleVariant = 0;
    uint8_t mIsSpecialIdle = 0;
    uint8_t mIsTiny = 0;
    float mWalkTicksPerFrame = 10.0f;
    float mRunTicksPerFrame = 8.0f;
};

struct TilemapActorImages
{
    // Borrowed from the data library.
    AmberBitmap* rWalkImages[8][4] = {};
    AmberBitmap* rRunImages[8][4] = {};
    AmberBitmap* rShadowImg = nullptr;
    uint8_t mAutomaticShadowDisabled = 0;
    // Paths of frames missing when set, kept for a later re-resolve (owned).
    uint8_t mStoresImagePaths = 0;
    TA_Image_Resolve_Pack* mImagePathPack = nullptr;
    uint8_t mSpecialFrameActive = 0;
    uint8_t mIsFlashingWhite = 0;
    int32_t mFlashTimer = 0;
    AmberBitmap* rSpecialFrame = nullptr;
    // Special frames by name, not owned.
    AmberLinkedList* mSpecialFramesList = new AmberLinkedList(false);
    // Owned text: the special frame shown once the flash ends.
    char* mReserveFrame = nullptr;
    // Where the frame is drawn from the body's corner, and a fixed depth (-2: none).
    float mRenderOffsetX = -8.0f;
    float mRenderOffsetY = -16.0f;
    float mOverrideDepth = -2.0f;
};

struct TilemapActorFootsteps
{
    uint8_t mNoFootstepSounds = 0;
    uint8_t mNextFootIsRight = 1;
    // The last sound variant of each foot; -1 before the first step.
    int32_t mLastLeftFootstep = -1;
    int32_t mLastRightFootstep = -1;
    char mFootstepBuffer[80] = {};
};
