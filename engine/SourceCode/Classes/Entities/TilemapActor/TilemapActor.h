// The sprite entity of the adventure level: the player's character, party
// followers, non-player characters and field enemies. It walks in pixels over
// the level's collision grid, obeys scripted orders, picks its frame from its
// facing and motion, and is configured from Lua through the TA_ functions.
// Positions are world pixels naming the top-left corner of an 8 x 8 body;
// facings run 0 to 7 clockwise from north.
#pragma once

#include "Classes/Root/RootEntity.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class ActorNotice;

// Image paths of frames that were missing when set, for a later re-resolve.
struct TA_Image_Resolve_Pack
{
    char mWalkPaths[8][4][80] = {};
    char mRunPaths[8][4][80] = {};
    AmberLinkedList* mSpecialFramePaths = nullptr;

    // Empty tables and a new, empty path list.
    void Initialize();
    // Deletes the path list; the record itself belongs to its owner.
    void Delete();
};

class TilemapActor : public RootEntity
{
public:
    static const int POINTER_TYPE_TILEMAPACTOR = 1003;

    // AI states of a field enemy.
    enum
    {
        TA_AI_ROAM = 0,
        TA_AI_LOOKAROUND = 1,
        TA_AI_CHASE = 2,
        TA_AI_RETURN = 3,
        TA_AI_TURNTONODE = 4,
    };

    TilemapActor();
    ~TilemapActor() override;

    // ---- Accessors ----
    int GetX() const { return mTileX; }
    int GetY() const { return mTileY; }
    float GetWorldX() const { return mTrueX; }
    float GetWorldY() const { return mTrueY; }
    float GetRemainderX() const { return mRemainderX; }
    float GetRemainderY() const { return mRemainderY; }
    int GetFacing() const { return mFacing; }
    int GetMoveTimer() const { return mMoveTimer; }
    float GetMoveSpeed() const { return mMoveSpeed; }
    float GetRunSpeed() const { return mRunSpeed; }
    float GetFrameSpeed() const { return mWalkTicksPerFrame; }
    int GetCollisionDepth() const { return mCollisionDepth; }
    float GetMovementLastTick() const { return mPixelsMovedLastTick; }
    bool IsPartyEntity() const { return mIsPartyEntity != 0; }
    float GetViewDistance() const { return mViewDistance; }
    float GetViewAngle() const { return mViewAngle; }
    bool WasMugged() const { return mWasMugged != 0; }
    AmberBitmap* GetShadowImage() { return rShadowImg; }
    bool IsHandlingInstruction() const { return mCurrentInstruction != 0; }
    bool IsDisabled() const { return mIsDisabled != 0; }
    bool IsMoving() const { return mIsMoving != 0; }
    bool IsRunning() const { return mIsRunning != 0; }
    bool IsClimbing() const { return mIsClimbing != 0; }
    bool GetCollisionFlag() const { return mCollisionFlag != 0; }
    bool GetSlideAllowance() const { return mSlideAllowance != 0; }
    int GetIdleTicks() const { return mIdleTicks; }
    int GetCurrentInstruction() const { return mCurrentInstruction; }
    int GetInstructionFacing() const { return mInstructionFacing; }
    AmberLinkedList* GetInstructionQueue() { return mInstructionQueue; }
    AmberLinkedList* GetFollowersList() { return mFollowersList; }
    const char* GetFollowTarget() const { return mFollowTarget; }
    const char* GetActivationScript() const { return mActivationScript; }
    bool IsAutofire() const { return mIsAutofire != 0; }
    float GetAutofireRange() const { return mAutofireRange; }
    float GetOverrideDepth() const { return mOverrideDepth; }
    bool IsFlashingWhite() const { return mIsFlashingWhite != 0; }
    int GetFlashTimer() const { return mFlashTimer; }
    bool IsSpecialFrameActive() const { return mSpecialFrameActive != 0; }
    AmberBitmap* GetSpecialFrame() { return rSpecialFrame; }
    const char* GetReserveFrame() const { return mReserveFrame; }
    int GetOscillationTimer() const { return mOscillationTimer; }
    int GetNegativeMoveTimer() const { return mNegativeMoveTimer; }
    bool IsTiny() const { return mIsTiny != 0; }
    bool IsSpecialIdle() const { return mIsSpecialIdle != 0; }
    bool IsRiftIdle() const { return mIsRiftIdle != 0; }
    bool IsAutoDespawn() const { return mAutoDespawn != 0; }
    bool IsEnemyMode() const { return mIsEnemyMode != 0; }
    bool IsWanderMode() const { return mIsWanderMode != 0; }
    bool StoresImagePaths() const { return mStoresImagePaths != 0; }
    TA_Image_Resolve_Pack* GetImagePathPack() { return mImagePathPack; }
    AmberLinkedList* GetSpecialFramesList() { return mSpecialFramesList; }
    float GetRenderOffsetX() const { return mRenderOffsetX; }
    float GetRenderOffsetY() const { return mRenderOffsetY; }
    TwoDimensionReal GetActivationDimensions() const { return mActivationDim; }
    int GetEngagementDisplayTimer() const { return mEngagementDisplayTimer; }

    // ---- Plain setters ----
    void SetDisable(bool flag) { mIsDisabled = flag; }
    void SetRendersAfterTiles(bool flag) { mRendersAfterTiles = flag; }
    void SetIgnoreDepthOverride(bool flag) { mIgnoresDepthOverride = flag; }
    void SetRunning(bool flag) { mIsRunning = flag; }
    void SetCollisionFlag(bool flag) { mCollisionFlag = flag; }
    void SetRemainders(float x, float y)
    {
        mRemainderX = x;
        mRemainderY = y;
    }
    void SetOffsets(float x, float y)
    {
        mRenderOffsetX = x;
        mRenderOffsetY = y;
    }
    void SetExtendedActivationDirection(int direction) { mExtendedActivationDirection = direction; }
    void SetSpecialIdleFlag(bool flag) { mIsSpecialIdle = flag; }
    void SetTinyFlag(bool flag) { mIsTiny = flag; }
    void SetCollisionDepth(int depth) { mCollisionDepth = depth; }
    void SetMoveTimer(int timer) { mMoveTimer = timer; }
    void SetAutoDespawn(bool flag) { mAutoDespawn = flag; }
    void SetIgnoreSpecialLights(bool flag) { mIgnoresSpecialLights = flag; }
    void SetIgnoreClipsWhenMoving(bool flag) { mIgnoresClipsWhenMoving = flag; }
    void SetPartyEntityFlag(bool flag) { mIsPartyEntity = flag; }
    void SetNoFootstepSounds(bool flag) { mNoFootstepSounds = flag; }
    void DisableAutomaticShadow(bool flag) { mAutomaticShadowDisabled = flag; }
    void SetDontRefaceFlag(bool flag) { mNeverRefaces = flag; }
    void SetNegativeMoveTimer(int ticks) { mNegativeMoveTimer = ticks; }
    void SetRunTicksPerFrame(float ticks) { mRunTicksPerFrame = ticks; }
    void SetFlashTimer(int ticks) { mFlashTimer = ticks; }
    void SetClimbing(bool flag) { mIsClimbing = flag; }
    void SetTravelFacing(int facing) { mTravelFacing = facing; }

    // ---- Configuration ----
    void SetAutoAnimateFlag(bool flag);
    void SetAutoAnimateFastFlag(bool flag);
    void SetOscillateFlag(bool flag);
    void SetMoveSpeed(float speed);
    void SetFrameSpeed(float ticks);
    void SetActivationScript(const char* path);
    void SetAutofire(float range);

    // At most one scripted order per logic tick.
    bool CanHandleInstructions();
    void FlagHandledInstruction();

    // ---- Per tick and activation ----
    void Update() override;
    bool HandleActivation(int x, int y);
    bool HandleAutoActivation(int x, int y);

    // ---- Movement, collision and player control ----
    bool IsLftClipped();
    bool IsTopClipped();
    bool IsRgtClipped();
    bool IsBotClipped();
    bool IsLftClippedNarrow();
    bool IsTopClippedNarrow();
    bool IsRgtClippedNarrow();
    bool IsBotClippedNarrow();
    bool IsPositionClipped(int x, int y);
    bool IsPositionClippedOverride(int x, int y);
    bool EmulateMovement(bool left, bool up, bool right, bool down);
    bool HandleMovement(int dx, int dy, bool straight);
    bool HandlePlayerControls(bool allowRun);
    void SetPosition(float tileX, float tileY);
    void SetPositionByPixel(float x, float y);
    void SetPositionByEntity(const char* location);
    void SetFacing(int facing);
    void SetFacingToPoint(int x, int y);
    void SetFacingToNPC(const char* name);
    static int GetBestFacing(float x1, float y1, float x2, float y2);
    void ForceMoving(int moveTimer);
    void StopMoving();
    void ResolveActivationDimensions();

    // ---- Directed walking and follow positions ----
    bool HandleMoveTo(int tx, int ty, float speed);
    bool HandleMoveAmount(float& dx, float& dy);
    TwoDimensionReal GetFollowPosition(const char* followerName);
    void SetFollowTarget(const char* name);
    void RemoveFollower(const char* name);
    void EnqueueInstruction(int code, bool clearFirst);
    void WipeInstructions();
    bool HandleInstruction(int code);

    // ---- Field enemy (behaviour lives with the enemy code) ----
    void ActivateEnemyMode(const char* uniqueName);
    void ActivateBagRefillMode();
    void ActivateWanderMode();
    void ActivatePatrolMode(const char* path);
    void ActivateTeamChase();
    void AddCombatEnemy(const char* alias);
    void SetDefeatScene(const char* alias);
    void SetVictoryScene(const char* alias);
    void SetRetreatScene(const char* alias);
    void SetLeashingPoint(float x, float y);
    void SetToughness(int toughness);
    void SetFast(bool flag);
    void SetRelentless(bool flag);
    void SetNeverPauses(bool flag);
    void SetMuggable(bool flag);
    void SetMugLootable(bool flag);
    void SetWorldStopIgnoreFlag(bool flag);
    void AddIgnoreString(const char* name);
    const char* GetUniqueEnemyName() const { return mUniqueEnemyName; }
    bool IsEnemy(const char* name);
    void GetPlayerPosition(float& x, float& y, float& depth);
    float GetRangeToPlayer();
    bool IsPlayerInSightCone();
    void UpdateEnemyMode();
    void PulseIgnore(const char* name);
    void ComputeReinforcement();
    void AppendEnemiesToCombat();
    bool HandleEnemyActivation(int x, int y);
    void HandleMugging();
    void BeginDying();

    // ---- Frames, drawing and footsteps ----
    void SetMoveImage(int facing, int frame, const char* path);
    void SetRunImage(int facing, int frame, const char* path);
    void SetShadow(const char* path);
    AmberBitmap* GetMoveImage(int facing, int frame);
    AmberBitmap* GetRunImage(int facing, int frame);
    AmberBitmap* GetMapImage(int ticks);
    void BuildGraphicsFromName(const char* name, bool eightDirectional, bool twoDirectional);
    void AddSpecialFrame(const char* name, const char* path);
    void ActivateSpecialFrame(const char* name);
    void WipeSpecialFrames();
    void SetReserveFrame(const char* name);
    void PrintSpecialFrames();
    void ActivateFlashwhite();
    void ReresolveLocalImages();
    static void ReresolveAllImages();
    AmberBitmap* ResolveFrame();
    void SetOverrideDepth(float depth);
    // The depth the actor is drawn at.
    float ComputeRenderDepth();
    void Render() override;
    void RenderUI();
    void RenderVisibilityCone(bool flag, int value);
    void RenderMugBar();
    const char* GetFootstepSFX(bool force);

    // ---- Notices ----
    ActorNotice* SpawnNotice(const char* text);

    // ---- Class statics ----
    static bool xAllowRender;
    static bool xIsRenderingBeforeTiles;
    static char* xEnemyShadowPath;
    static AmberFont* xrReinforcementFont;
    static bool xHasBuiltToughnessLookups;
    static QuillmossColor xToughnessLookups[3];
    static bool xShouldStoreImagePaths;
    static int xAutofireCooldown;
    static bool xIsMugCheck;
    static int xMugPlatina;
    static int xMugExperience;
    static int xMugJobPoints;
    static AmberLinkedList* xMugItemList;
    static bool xActorWasMugged;
    static bool xRenderViewcone;
    static int xMaxFootstepSounds;

    // The mug item list, made on first use.
    static AmberLinkedList* GetMugItemList();

    static void HookToLuaState(lua_State* L);

private:
    bool SideBlocked(int x0, int y0, int stepX, int stepY, int first, int last, bool narrow);

    // Field enemy internals: the battle start on contact, the movement state
    // step that ends each enemy tick, and the spotted test of the roaming,
    // looking and turning states (raises the alert to at least 1).
    void StartBattle();
    void RunMovementState(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring);
    bool SpotsPlayer(float range, bool otherDepth, bool invisible, bool ignoring);
    bool IsPatrolling() const { return mPatrolMode && mPatrolNodesTotal > 0 && mPatrolNodes; }
    void UpdateRoam(float range, bool otherDepth, bool invisible, bool ignoring);
    void UpdateChase(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring);
    void UpdateReturn();
    void UpdateTurnToNode(float range, bool otherDepth, bool invisible, bool ignoring);

    // General state.
    uint8_t mIsDisabled;
    uint8_t mIgnoresWorldStop;
    uint8_t mIgnoresDepthOverride;
    uint8_t mAutoDespawn;
    int32_t mCollisionDepth;
    uint32_t mLastOrderTick;
    uint8_t mIgnoresSpecialLights;
    uint8_t mIgnoresClipsWhenMoving;
    uint8_t mIsPartyEntity;
    uint8_t mRendersAfterTiles;
    uint8_t mCollisionFlag;
    int32_t mFacing;
    int32_t mTileX;
    int32_t mTileY;
    uint8_t mSlideAllowance;
    float mTrueX;
    float mTrueY;
    float mRemainderX;
    float mRemainderY;

    // Activation.
    uint8_t mIsAutofire;
    float mAutofireRange;
    int32_t mExtendedActivationDirection;
    char* mActivationScript;
    TwoDimensionReal mActivationDim;

    // Orders and animation.
    int32_t mCurrentInstruction;
    AmberLinkedList* mInstructionQueue;
    uint8_t mIsMoving;
    uint8_t mIsRunning;
    int32_t mMoveTimer;
    int32_t mInstructionFacing;
    float mMoveSpeed;
    float mRunSpeed;
    uint8_t mAutoAnimates;
    uint8_t mAutoAnimatesFast;
    uint8_t mOscillates;
    int32_t mOscillationTimer;
    int32_t mIdleTicks;
    float mPixelsMovedLastTick;
    int32_t mNegativeMoveTimer;
    uint8_t mNoFootstepSounds;
    uint8_t mNextFootIsRight;
    int32_t mLastLeftFootstep;
    int32_t mLastRightFootstep;
    char mFootstepBuffer[80];
    uint8_t mIsRiftIdle;
    int32_t mRiftIdleTimer;
    int32_t mRiftIdleVariant;
    uint8_t mIsSpecialIdle;
    uint8_t mIsTiny;
    float mRenderOffsetX;
    float mRenderOffsetY;
    float mWalkTicksPerFrame;
    float mRunTicksPerFrame;
    float mOverrideDepth;
    uint8_t mAutomaticShadowDisabled;

    // Images (borrowed).
    AmberBitmap* rWalkImages[8][4];
    AmberBitmap* rRunImages[8][4];
    AmberBitmap* rShadowImg;
    uint8_t mStoresImagePaths;
    TA_Image_Resolve_Pack* mImagePathPack;
    uint8_t mIsClimbing;
    uint8_t mSpecialFrameActive;
    uint8_t mIsFlashingWhite;
    int32_t mFlashTimer;
    AmberBitmap* rSpecialFrame;
    AmberLinkedList* mSpecialFramesList;
    char* mReserveFrame;

    // Field enemy.
    uint8_t mIsEnemyMode;
    uint8_t mIsBagRefillMode;
    uint8_t mIsWanderMode;
    int32_t mToughness;
    int32_t mPostBattleCountdown;
    int32_t mAIState;
    float mLeashX;
    float mLeashY;
    char* mUniqueEnemyName;
    char* mDefeatScene;
    char* mRetreatScene;
    char* mVictoryScene;
    AmberLinkedList* mCombatEnemies;
    uint8_t mIsMuggable;
    uint8_t mIsMugLootable;
    uint8_t mWasMugged;
    int32_t mMugGauge;
    int32_t mStunTimer;
    AmberBitmap* rMugBarEmpty;
    AmberBitmap* rMugBarFull;
    AmberBitmap* rStunFrames[3];
    float mViewDistance;
    float mViewCone;
    float mViewAngle;
    int32_t mLostSightTimer;
    int32_t mAlertLevel;
    int32_t mAlertThreshold;
    AmberBitmap* rExclamationImg;
    AmberBitmap* rQuestionImg;
    uint8_t mNoBattle;
    uint8_t mSceneInsteadOfBattle;
    uint8_t mNeverPauses;
    int32_t mTravelFacing;
    uint8_t mIsFast;
    uint8_t mIsRelentless;
    char* mFollowTarget;
    AmberLinkedList* mFollowersList;
    AmberLinkedList* mBreadcrumbs;
    uint8_t mPatrolMode;
    uint8_t mNeverRefaces;
    int32_t mPatrolPauseCountdown;
    int32_t mPatrolNodesTotal;
    int32_t mPatrolNodeIndex;
    char** mPatrolNodes;
    uint8_t mIgnoringPlayer;
    AmberLinkedList* mIgnoreNames;
    int32_t mReinforcementTurns;
    int32_t mEngagementDisplayTimer;
    uint8_t mNeedsWanderTarget;
    float mWanderTargetX;
    float mWanderTargetY;
    int32_t mStateTimer;
    int32_t mStateDuration;
    uint8_t mIsDying;
    int32_t mDyingTimer;
    uint8_t mRanThisTick;

    friend class TilemapActorTestAccess;
};
