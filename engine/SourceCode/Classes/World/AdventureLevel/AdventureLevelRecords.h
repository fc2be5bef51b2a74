// The plain records the adventure level keeps in its registries: map
// furniture (doors, chests, switches, exits, examinables, climbables, depth
// inflections, save points, triggers, enemy spawns, positions), image layers,
// falling rocks, per-map animations and dislocated layer regions. Each has an
// Initialize that gives its defaults; records are allocated with the tracked
// allocator and freed whole unless they own texts (DoorPackage).
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;

// Doors, chests, fake chests and switches.
struct DoorPackage
{
    int32_t mX;
    int32_t mY;
    int32_t mDepth;
    uint8_t mIsWide;
    uint8_t mIsOpened;
    uint8_t mIsScriptLocked;
    char* mExamineScript;
    char* mTransitionMap;
    char* mTransitionExit;
    uint8_t mIsAutoDoor;
    uint8_t mIsRaised;
    char* mContents;
    AmberBitmap* rOpenImage;
    AmberBitmap* rClosedImage;

    void Initialize();
    // Frees the four texts and the record.
    static void DeleteThis(void* record);
};

// Exits and staircases.
struct ExitPackage
{
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    int32_t mDepth;
    char mMapDestination[80];
    char mExitDestination[80];
    uint8_t mIsStaircase;
    AmberBitmap* rStaircaseImg;

    void Initialize();
};

// Examinable areas, examinable transitions and light chargers.
struct ExaminePackage
{
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    uint8_t mFlags;
    uint8_t mIsTransition;
    char mRoomDestination[80];
    char mPostExec[80];
    char mSound[80];

    void Initialize();
};

// Ladders and ropes.
struct ClimbablePackage
{
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    uint8_t mIsLadder;
    uint8_t mIsExtended;
    uint8_t mIsAlwaysActive;
    int32_t mLowerDepth;
    int32_t mUpperDepth;

    void Initialize();
};

// An area whose collision depth depends on the half it is entered in.
struct InflectionPackage
{
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    int32_t mLowerDepth;
    int32_t mUpperDepth;

    void Initialize();
};

// Campfires, coils and benches.
struct SavePointPackage
{
    uint8_t mIsLit;
    int32_t mX;
    int32_t mY;
    uint8_t mIsSpace;
    uint8_t mIsBench;
    AmberBitmap* rUnlitImg;
    AmberBitmap* rLitImgA;
    AmberBitmap* rLitImgB;

    void Initialize();
};

// One trigger zone.
struct TriggerPackage
{
    TwoDimensionReal mDimensions;
    char mName[80];

    void Initialize();
};

// One field-enemy spawn.
struct SpawnPackage
{
    char mRawName[80];
    char mUniqueSpawnName[80];
    char mPartyEnemy[80];
    char mAppearancePath[80];
    char mDefeatScene[80];
    char mIgnoreList[256];
    uint8_t mIsFast;
    uint8_t mIsRelentless;
    uint8_t mNeverPauses;
    int32_t mToughness;
    uint8_t mDontReface;
    char mPatrolPath[2048];
    char mFollowTarget[80];
    TwoDimensionReal mDimensions;
    int32_t mDepth;

    void Initialize();
};

// A named place where a tile-map actor is put.
struct PositionPackage
{
    char mBoundActorName[128];
    int32_t mX;
    int32_t mY;
    int32_t mDepth;
    int32_t mFacing;
    uint8_t mIsEightDirectional;
    uint8_t mIsTwoDirectional;
    char mDialoguePath[256];
    char mSpriteName[64];
    uint8_t mClips;
    uint8_t mWanders;
    uint8_t mAutofires;

    void Initialize();
};

// One full-canvas tiling image layer.
struct OverlayPackage
{
    AmberBitmap* rImage;
    float mScaler;
    float mAutoscrollX;
    float mAutoscrollY;
    int32_t mAlphaTimer;
    int32_t mAlphaTimerMax;
    float mAlphaCurrent;
    float mAlphaStart;
    float mAlphaEnd;
    float mOffsetX;
    float mOffsetY;
    float mScrollFactorX;
    float mScrollFactorY;

    void Initialize();
};

// A rock falling over the canvas.
struct FallingRockPack
{
    float mX;
    float mY;
    float mSpeed;
    float mRotation;
    float mSpin;
    AmberBitmap* rImage;

    void Initialize();
};

// A region of a tile layer drawn shifted.
struct DislocatedRenderPackage
{
    char mLayerName[80];
    int32_t mX;
    int32_t mY;
    int32_t mW;
    int32_t mH;
    float mOffsetX;
    float mOffsetY;

    void Initialize();
};

// A frame animation shown over the level.
struct PerMapAnimation
{
    uint8_t mIsTicking;
    float mDepth;
    float mX;
    float mY;
    float mCurrentFrame;
    float mFrameScale;
    float mDestinationFrame;
    int32_t mImagesTotal;
    AmberBitmap** mrImages;
    float mSpeed;
    uint8_t mIsApproaching;
    uint8_t mLoopMode;
    float mLoopLo;
    float mLoopHi;
    float mLoopTimer;
    float mLoopPeriod;

    void Initialize();
    // Frees the frame array; a count of 1 or more makes that many null frames.
    void Allocate(int count);
    // Moves the current frame toward the target by at most the step; true on arrival.
    bool TickTowardsValue(float target, float step);
    void Tick();
    // Frees the frame array and the record.
    static void DeleteThis(void* record);
};
