// The endless runner shown over the adventure level: the party leader and the
// first follower run along a randomly generated track six lanes deep, steer
// between lanes, jump pits and hazards and swat enemies. Five hearts, two
// checkpoints (a third and two thirds of the way), a tutorial on the first
// run. The hosting level updates it once per tick, draws it once per frame
// and deletes it once it is finished and faded out.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

#include <array>
#include <cstdint>

class AmberBitmap;
class AmberLinkedList;

// One planned obstacle of the track, in track cells.
struct RMGObstaclePack
{
    int32_t mFirstDistance = 0;
    int32_t mFirstLane = 0;
    int32_t mEndDistance = 0;
    int32_t mLastLane = 0;
    int32_t mType = -1; // RMG_OBSTACLE_*
    void Initialize();
};

enum
{
    RMG_OBSTACLE_PIT = 0,
    RMG_OBSTACLE_HAZARD = 1,
    RMG_OBSTACLE_ENEMIES = 2,
};

// One enemy on the track; x on the enemies' own scale (512 where they
// appear, the leader stands at 80), y on the lane scale.
struct RMGEnemy
{
    float mX = 0.0f;
    float mY = 0.0f;
    float mXSpeed = 0.0f;
    float mYSpeed = 0.0f;
    bool mKnockedAway = false;
    int32_t mLook = 0; // 0-2, rolled by Initialize
    void Initialize();
};

// The leader's state at one tick; the trail keeps the last eight.
struct RMGTrailEntry
{
    int32_t mFacing = 0; // 0 straight, 1 towards lower lanes, 2 towards higher lanes
    int32_t mRunTick = 0;
    int32_t mJumpHold = 0;
    float mY = 48.0f;     // lane position, 0-96
    float mHeight = 0.0f; // 0 ground, negative above it, positive falling into a pit
    float mVerticalSpeed = 0.0f;
    void Initialize();
};

// One heart icon of the heart display.
struct RMGHeart
{
    float mX = 0.0f;
    float mY = 16.0f;
    float mAngle = 0.0f;
    float mXSpeed = 0.0f;
    float mYSpeed = 0.0f;
    float mSpin = 0.0f;
    void Initialize(int slot);
};

// Floor values.
enum
{
    RMG_FLOOR_SOLID = 0,
    RMG_FLOOR_PIT = 1,
    RMG_FLOOR_HAZARD = 2,
};

// Tile values.
enum
{
    RMG_TILE_PIT_BODY = -1,
    RMG_TILE_GROUND = 0,
    RMG_TILE_MARKED = 1,
    RMG_TILE_LINE = 2,
    RMG_TILE_PIT_EDGE = 3,
    RMG_TILE_HAZARD = 5,
};

// Phases.
enum
{
    RMG_PHASE_COUNTDOWN = -1,
    RMG_PHASE_INTRO = 0,
    RMG_PHASE_PAGE_ONE = 1,
    RMG_PHASE_LAST_PAGE = 5,
    RMG_PHASE_FINISH = 6,
};

// A new image of the drawn size over part of a texture it shares without
// owning, the texture rectangle flipped vertically.
AmberBitmap* MakeSubBitmapOf(uint32_t texture, int width, int height, float left, float top, float right, float bottom);

class RunningMinigame
{
public:
    static constexpr int cxColumns = 32;
    static constexpr int cxLanes = 6;
    static constexpr int cxTrailLength = 8;
    static constexpr int cxHearts = 5;
    static constexpr int cxFacings = 3;
    static constexpr int cxRunFrames = 4;
    static constexpr int cxCellImages = 30;
    static constexpr int cxLeaderColumn = 5;
    static constexpr float cxCellUnits = 16.0f;
    static constexpr float cxLeaderX = 80.0f;
    static constexpr float cxEnemyStartX = 512.0f;
    static constexpr float cxLaneMax = 96.0f;
    static constexpr float cxStartSpeed = 4.0f;

    RunningMinigame();
    ~RunningMinigame();
    RunningMinigame(const RunningMinigame&) = delete;
    RunningMinigame& operator=(const RunningMinigame&) = delete;

    // Preparation, in the order the host calls it.
    void Construct();
    void AssemblePlayerImages();
    void GenerateLevel();
    void Activate() { mIsActive = true; }
    void Deactivate() { mIsActive = false; }
    void SetHoldingPattern(bool flag) { mIsHolding = flag; }

    // State queries.
    bool IsGameFinished() const { return !mIsActive; }
    bool IsVisible() const { return mFadeTimer > 0; }
    bool IsFullyOpaque() const { return mFadeTimer > 29; }

    // Play.
    void TakeHit();
    void Reset();
    void SetPlayerImg(int facing, int frame, AmberBitmap* image);
    void SetShadowImg(AmberBitmap* image) { rShadowImg = image; }
    void Update();
    void Render();

    // Frame choice for trail entry 0 with the leader's images and for trail
    // entry 7 with the follower's.
    AmberBitmap* ResolvePlayerFrame() const;
    AmberBitmap* ResolveCompanionFrame() const;

    // Read access.
    bool IsHolding() const { return mIsHolding; }
    int GetFade() const { return mFadeTimer; }
    int GetShownTicks() const { return mShownTicks; }
    bool HasSeenTutorial() const { return mSeenTutorial; }
    int GetPhase() const { return mRun.mPhase; }
    int GetPhaseTimer() const { return mRun.mPhaseTimer; }
    int GetScrollPause() const { return mRun.mScrollPause; }
    int GetInvulnerability() const { return mRun.mInvulnerability; }
    int GetHearts() const { return mRun.mHearts; }
    float GetScrollSpeed() const { return mRun.mScrollSpeed; }
    int GetAttackTimer() const { return mRun.mAttackTimer; }
    int GetAttackCooldown() const { return mRun.mAttackCooldown; }
    const RMGTrailEntry& GetTrail(int slot) const { return mRun.mTrail[Clamp(slot, 0, cxTrailLength - 1)]; }
    int GetCheckpoint() const { return mCheckpoint; }
    AmberLinkedList* GetEnemyList() const { return &mRun.mEnemyList; }
    int GetGameOverTimer() const { return mRun.mGameOverTimer; }
    const RMGHeart& GetHeart(int slot) const { return mRun.mHeartDisplay[Clamp(slot, 0, cxHearts - 1)]; }
    int GetDistance() const { return mRun.mDistance; }
    int GetLength() const { return mRun.mLength; }
    float GetScrollAccumulator() const { return mRun.mScrollAccumulator; }
    int GetDecorationKind(int column) const { return mColumns.mDecorationKind[Clamp(column, 0, cxColumns - 1)]; }
    int GetDecorationVariant(int column) const { return mColumns.mDecorationVariant[Clamp(column, 0, cxColumns - 1)]; }
    int GetTile(int lane, int column) const
    {
        return mColumns.mTile[Clamp(lane, 0, cxLanes - 1)][Clamp(column, 0, cxColumns - 1)];
    }
    int GetFloor(int lane, int column) const
    {
        return mColumns.mFloor[Clamp(lane, 0, cxLanes - 1)][Clamp(column, 0, cxColumns - 1)];
    }
    AmberLinkedList* GetObstacleList() const { return &mRun.mObstacleList; }
    bool IsSheetReady() const { return mIsSheetReady; }
    AmberBitmap* GetLeaderImg(int facing, int frame) const;
    AmberBitmap* GetFollowerImg(int facing, int frame) const;
    AmberBitmap* GetShadowImg() const { return rShadowImg; }
    AmberBitmap* GetHeartImg() const { return mHeartImg; }
    AmberBitmap* GetBarImg(int piece) const { return mBarImg[Clamp(piece, 0, 2)]; }
    AmberBitmap* GetBannerImg(int piece) const { return mBannerImg[Clamp(piece, 0, 2)]; }
    AmberBitmap* GetCellImg(int slot) const { return mCellImg[Clamp(slot, 0, cxCellImages - 1)]; }

    // The lane of a lane position, 0-5.
    static int LaneOf(float y);
    // The sounds that fall silent while the scene is hidden or ending.
    static bool IsMutableSound(const char* name);
    // Whether a sound of that name is silent in the current state.
    bool IsSoundMuted(const char* name) const;

    // Image paths.
    static const char* const cxSheetPath;
    static const char* const cxTutorialPaths[6];

private:
    static int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

    void PlayRunnerSound(const char* name);
    void ReleaseCutImages();
    bool IsEntryInAir(const RMGTrailEntry& entry) const;
    AmberBitmap* ResolveFrameFor(const RMGTrailEntry& entry, AmberBitmap* const images[cxFacings][cxRunFrames]) const;

    // Update steps.
    void ScrollTrack();
    void ShiftColumns();
    void FillNewColumn();
    void RollDecoration();
    void LayObstacles();
    void UpdateCheckpoints();
    void UpdateEnemies();
    void UpdateHearts();
    void UpdateLeader();
    void UpdatePhase();
    bool HandleInput(); // false when the game was quit

    // Render steps.
    void RenderTrack();
    void RenderFigure(const RMGTrailEntry& entry, AmberBitmap* frame, float x, bool withSwat);
    void RenderEnemies();
    void RenderHearts(float offset);
    void RenderProgress();
    void RenderOverlays();

    // The state of one run, from the intro to the finish or game over.
    struct RMGRun
    {
        int32_t mPhase = RMG_PHASE_INTRO;
        int32_t mPhaseTimer = 0;
        int32_t mScrollPause = 0;
        int32_t mInvulnerability = 0;
        int32_t mHearts = cxHearts;
        float mScrollSpeed = cxStartSpeed;
        int32_t mAttackTimer = 0;
        int32_t mAttackCooldown = 0;
        RMGTrailEntry mTrail[cxTrailLength] = {};
        // Handed out by the const getters, as the lists they always were.
        mutable RecordList mEnemyList{true};
        int32_t mGameOverTimer = 0;
        std::array<RMGHeart, cxHearts> mHeartDisplay = FreshHeartDisplay();
        int32_t mDistance = 0;
        int32_t mLength = 0;
        float mScrollAccumulator = 0.0f;
        mutable RecordList mObstacleList{true};
    };

    // The 32 columns of the track on screen.
    struct RMGColumns
    {
        int32_t mDecorationKind[cxColumns] = {};
        int32_t mDecorationVariant[cxColumns] = {};
        int32_t mTile[cxLanes][cxColumns] = {};
        int32_t mFloor[cxLanes][cxColumns] = {};
    };

    // Every heart back in its place in the display.
    static std::array<RMGHeart, cxHearts> FreshHeartDisplay();

    // State kept across restarts.
    bool mIsActive = false;
    bool mIsHolding = false;
    int32_t mFadeTimer = 0;
    int32_t mShownTicks = 0;
    bool mSeenTutorial = false;
    int32_t mCheckpoint = 0;
    AmberBitmap* rLeaderImg[cxFacings][cxRunFrames] = {};
    AmberBitmap* rFollowerImg[cxFacings][cxRunFrames] = {};
    AmberBitmap* rShadowImg = nullptr;

    // One run; Reset starts a fresh one.
    RMGRun mRun;
    RMGColumns mColumns;

    // Images.
    bool mIsSheetReady = false;
    AmberBitmap* rSheet = nullptr;
    AmberBitmap* mHeartImg = nullptr;
    AmberBitmap* mBarImg[3] = {};
    AmberBitmap* mBannerImg[3] = {};
    AmberBitmap* mCellImg[cxCellImages] = {}; // 24-29 are borrowed tutorial images

    // Tests set up scenes through this.
    friend struct RunningMinigameProbe;
};
