// The plain records the adventure level keeps in its registries: map
// furniture (doors, chests, switches, exits, examinables, climbables, depth
// inflections, save points, triggers, enemy spawns, positions), image layers,
// falling rocks, per-map animations and dislocated layer regions. Every field
// starts at its default where it is declared; Initialize gives a record those
// defaults again. Records are allocated with the tracked allocator and freed
// whole unless they own texts (DoorPackage).
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;

// Doors, chests, fake chests and switches.
struct DoorPackage
{
    int32_t mX = -100;
    int32_t mY = -100;
    int32_t mDepth = 0;
    uint8_t mIsWide = 0;
    uint8_t mIsOpened = 0;
    uint8_t mIsScriptLocked = 0;
    char* mExamineScript = nullptr;
    char* mTransitionMap = nullptr;
    char* mTransitionExit = nullptr;
    uint8_t mIsAutoDoor = 0;
    uint8_t mIsRaised = 0;
    char* mContents = nullptr;
    AmberBitmap* rOpenImage = nullptr;
    AmberBitmap* rClosedImage = nullptr;

    void Initialize() { *this = DoorPackage(); }
    // Frees the four texts and the record.
    static void DeleteThis(void* record);
};

// Exits and staircases.
struct ExitPackage
{
    int32_t mX = -100;
    int32_t mY = -100;
    int32_t mW = 1;
    int32_t mH = 1;
    int32_t mDepth = 0;
    char mMapDestination[80] = {};
    char mExitDestination[80] = {};
    uint8_t mIsStaircase = 0;
    AmberBitmap* rStaircaseImg = nullptr;

    void Initialize() { *this = ExitPackage(); }
};

// Examinable areas, examinable transitions and light chargers.
struct ExaminePackage
{
    int32_t mX = -100;
    int32_t mY = -100;
    int32_t mW = 1;
    int32_t mH = 1;
    uint8_t mFlags = 0;
    uint8_t mIsTransition = 0;
    char mRoomDestination[80] = {};
    char mPostExec[80] = {};
    char mSound[80] = {};

    void Initialize() { *this = ExaminePackage(); }
};

// Ladders and ropes.
struct ClimbablePackage
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mW = 1;
    int32_t mH = 1;
    uint8_t mIsLadder = 0;
    uint8_t mIsExtended = 0;
    // The maker sets the always-active flag; it starts cleared all the same.
    uint8_t mIsAlwaysActive = 0;
    int32_t mLowerDepth = 0;
    int32_t mUpperDepth = 0;

    void Initialize() { *this = ClimbablePackage(); }
};

// An area whose collision depth depends on the half it is entered in.
struct InflectionPackage
{
    int32_t mX = -100;
    int32_t mY = -100;
    int32_t mW = 1;
    int32_t mH = 1;
    int32_t mLowerDepth = 0;
    int32_t mUpperDepth = 0;

    void Initialize() { *this = InflectionPackage(); }
};

// Campfires, coils and benches.
struct SavePointPackage
{
    uint8_t mIsLit = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    uint8_t mIsSpace = 0;
    uint8_t mIsBench = 0;
    AmberBitmap* rUnlitImg = nullptr;
    AmberBitmap* rLitImgA = nullptr;
    AmberBitmap* rLitImgB = nullptr;

    void Initialize() { *this = SavePointPackage(); }
};

// One trigger zone.
struct TriggerPackage
{
    TwoDimensionReal mDimensions = TwoDimensionReal::FromWH(-100.0f, -100.0f, 1.0f, 1.0f);
    char mName[80] = "Unset";

    void Initialize() { *this = TriggerPackage(); }
};

// One field-enemy spawn.
struct SpawnPackage
{
    char mRawName[80] = {};
    char mUniqueSpawnName[80] = {};
    char mPartyEnemy[80] = {};
    char mAppearancePath[80] = {};
    char mDefeatScene[80] = {};
    char mIgnoreList[256] = {};
    uint8_t mIsFast = 0;
    uint8_t mIsRelentless = 0;
    uint8_t mNeverPauses = 0;
    int32_t mToughness = 0;
    uint8_t mDontReface = 0;
    char mPatrolPath[2048] = {};
    char mFollowTarget[80] = {};
    TwoDimensionReal mDimensions = TwoDimensionReal::FromWH(-100.0f, -100.0f, 1.0f, 1.0f);
    int32_t mDepth = 0;

    void Initialize() { *this = SpawnPackage(); }
};

// A named place where a tile-map actor is put.
struct PositionPackage
{
    char mBoundActorName[128] = {};
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mDepth = 0;
    int32_t mFacing = 4;
    uint8_t mIsEightDirectional = 0;
    uint8_t mIsTwoDirectional = 0;
    char mDialoguePath[256] = {};
    char mSpriteName[64] = {};
    uint8_t mClips = 1;
    uint8_t mWanders = 0;
    uint8_t mAutofires = 0;

    void Initialize() { *this = PositionPackage(); }
};

// One full-canvas tiling image layer.
struct OverlayPackage
{
    AmberBitmap* rImage = nullptr;
    float mScaler = 1.0f;
    float mAutoscrollX = 0.0f;
    float mAutoscrollY = 0.0f;
    int32_t mAlphaTimer = 100;
    int32_t mAlphaTimerMax = 100;
    float mAlphaCurrent = 0.0f;
    float mAlphaStart = 0.0f;
    float mAlphaEnd = 0.0f;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mScrollFactorX = 0.0f;
    float mScrollFactorY = 0.0f;

    void Initialize() { *this = OverlayPackage(); }
};

// A rock falling over the canvas.
struct FallingRockPack
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mSpeed = 0.0f;
    float mRotation = 0.0f;
    float mSpin = 0.0f;
    AmberBitmap* rImage = nullptr;

    void Initialize() { *this = FallingRockPack(); }
};

// A region of a tile layer drawn shifted.
struct DislocatedRenderPackage
{
    char mLayerName[80] = {};
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mW = 1;
    int32_t mH = 1;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;

    void Initialize() { *this = DislocatedRenderPackage(); }
};

// A frame animation shown over the level.
struct PerMapAnimation
{
    uint8_t mIsTicking = 0;
    float mDepth = 0.0f;
    float mX = 0.0f;
    float mY = 0.0f;
    float mCurrentFrame = 0.0f;
    float mFrameScale = 5.0f;
    float mDestinationFrame = 0.0f;
    int32_t mImagesTotal = 0;
    AmberBitmap** mrImages = nullptr;
    float mSpeed = 1.0f;
    uint8_t mIsApproaching = 0;
    uint8_t mLoopMode = 0;
    float mLoopLo = 0.0f;
    float mLoopHi = 0.0f;
    float mLoopTimer = 0.0f;
    float mLoopPeriod = 10.0f;

    void Initialize() { *this = PerMapAnimation(); }
    // Frees the frame array; a count of 1 or more makes that many null frames.
    void Allocate(int count);
    // Moves the current frame toward the target by at most the step; true on arrival.
    bool TickTowardsValue(float target, float step);
    void Tick();
    // Frees the frame array and the record.
    static void DeleteThis(void* record);
};
