// The sprite entity of the adventure level: the player's character, party
// followers, non-player characters and field enemies. It walks in pixels over
// the level's collision grid, obeys scripted orders, picks its frame from its
// facing and motion, and is configured from Lua through the TA_ functions.
// Positions are world pixels naming the top-left corner of an 8 x 8 body;
// facings run 0 to 7 clockwise from north.
#pragma once

#include "Classes/Entities/TilemapActor/TilemapActorEnemy.h"
#include "Classes/Entities/TilemapActor/TilemapActorEnemyStates.h"
#include "Classes/Entities/TilemapActor/TilemapActorMovement.h"
#include "Classes/Entities/TilemapActor/TilemapActorRender.h"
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

// What the actor answers when the player activates it or walks near it.
struct TilemapActorActivation
{
    // Auto-firing actors run their script when the leader comes within range.
    uint8_t mIsAutofire = 0;
    float mAutofireRange = 0.0f;
    // The facing (0, 2, 4 or 6) whose side answers one tile further; -1: none.
    int32_t mExtendedActivationDirection = -1;
    // Owned text; null when the actor answers nothing.
    char* mActivationScript = nullptr;
    TwoDimensionReal mActivationDim = TwoDimensionReal::FromWH(-100.0f, -100.0f, 1.0f, 1.0f);
};

class TilemapActor : public RootEntity
{
public:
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
    float GetFrameSpeed() const { return mAnimation.mWalkTicksPerFrame; }
    int GetCollisionDepth() const { return mCollisionDepth; }
    float GetMovementLastTick() const { return mPixelsMovedLastTick; }
    bool IsPartyEntity() const { return mIsPartyEntity != 0; }
    float GetViewDistance() const { return mPerception.mViewDistance; }
    float GetViewAngle() const { return mPerception.mViewAngle; }
    bool WasMugged() const { return mMugging.mWasMugged != 0; }
    AmberBitmap* GetShadowImage() { return mImages.rShadowImg; }
    bool IsHandlingInstruction() const { return mOrders.mCurrentInstruction != 0; }
    bool IsDisabled() const { return mIsDisabled != 0; }
    bool IsMoving() const { return mIsMoving != 0; }
    bool IsRunning() const { return mIsRunning != 0; }
    bool IsClimbing() const { return mIsClimbing != 0; }
    bool GetCollisionFlag() const { return mCollisionFlag != 0; }
    bool GetSlideAllowance() const { return mSlideAllowance != 0; }
    int GetIdleTicks() const { return mIdleTicks; }
    int GetCurrentInstruction() const { return mOrders.mCurrentInstruction; }
    int GetInstructionFacing() const { return mOrders.mInstructionFacing; }
    AmberLinkedList* GetInstructionQueue() { return mOrders.mInstructionQueue; }
    AmberLinkedList* GetFollowersList() { return mFollow.mFollowersList; }
    const char* GetFollowTarget() const { return mFollow.mFollowTarget; }
    const char* GetActivationScript() const { return mActivation.mActivationScript; }
    bool IsAutofire() const { return mActivation.mIsAutofire != 0; }
    float GetAutofireRange() const { return mActivation.mAutofireRange; }
    float GetOverrideDepth() const { return mImages.mOverrideDepth; }
    bool IsFlashingWhite() const { return mImages.mIsFlashingWhite != 0; }
    int GetFlashTimer() const { return mImages.mFlashTimer; }
    bool IsSpecialFrameActive() const { return mImages.mSpecialFrameActive != 0; }
    AmberBitmap* GetSpecialFrame() { return mImages.rSpecialFrame; }
    const char* GetReserveFrame() const { return mImages.mReserveFrame; }
    int GetOscillationTimer() const { return mAnimation.mOscillationTimer; }
    int GetNegativeMoveTimer() const { return mAnimation.mNegativeMoveTimer; }
    bool IsTiny() const { return mAnimation.mIsTiny != 0; }
    bool IsSpecialIdle() const { return mAnimation.mIsSpecialIdle != 0; }
    bool IsRiftIdle() const { return mAnimation.mIsRiftIdle != 0; }
    bool IsAutoDespawn() const { return mAutoDespawn != 0; }
    bool IsEnemyMode() const { return mEnemy.mIsEnemyMode != 0; }
    bool IsWanderMode() const { return mEnemy.mIsWanderMode != 0; }
    bool StoresImagePaths() const { return mImages.mStoresImagePaths != 0; }
    TA_Image_Resolve_Pack* GetImagePathPack() { return mImages.mImagePathPack; }
    AmberLinkedList* GetSpecialFramesList() { return mImages.mSpecialFramesList; }
    float GetRenderOffsetX() const { return mImages.mRenderOffsetX; }
    float GetRenderOffsetY() const { return mImages.mRenderOffsetY; }
    TwoDimensionReal GetActivationDimensions() const { return mActivation.mActivationDim; }
    int GetEngagementDisplayTimer() const { return mEnemy.mEngagementDisplayTimer; }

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
        mImages.mRenderOffsetX = x;
        mImages.mRenderOffsetY = y;
    }
    void SetExtendedActivationDirection(int direction) { mActivation.mExtendedActivationDirection = direction; }
    void SetSpecialIdleFlag(bool flag) { mAnimation.mIsSpecialIdle = flag; }
    void SetTinyFlag(bool flag) { mAnimation.mIsTiny = flag; }
    void SetCollisionDepth(int depth) { mCollisionDepth = depth; }
    void SetMoveTimer(int timer) { mMoveTimer = timer; }
    void SetAutoDespawn(bool flag) { mAutoDespawn = flag; }
    void SetIgnoreSpecialLights(bool flag) { mIgnoresSpecialLights = flag; }
    void SetIgnoreClipsWhenMoving(bool flag) { mIgnoresClipsWhenMoving = flag; }
    void SetPartyEntityFlag(bool flag) { mIsPartyEntity = flag; }
    void SetNoFootstepSounds(bool flag) { mFootsteps.mNoFootstepSounds = flag; }
    void DisableAutomaticShadow(bool flag) { mImages.mAutomaticShadowDisabled = flag; }
    void SetDontRefaceFlag(bool flag) { mPatrol.mNeverRefaces = flag; }
    void SetNegativeMoveTimer(int ticks) { mAnimation.mNegativeMoveTimer = ticks; }
    void SetRunTicksPerFrame(float ticks) { mAnimation.mRunTicksPerFrame = ticks; }
    void SetFlashTimer(int ticks) { mImages.mFlashTimer = ticks; }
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
    const char* GetUniqueEnemyName() const { return mEnemy.mUniqueEnemyName; }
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
    bool IsDying() const { return mEnemy.mIsDying != 0; }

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
    // Files the actor on the clip grid at its corner; called after every
    // write of mTrueX or mTrueY.
    void Refile();

    // Frees what the records own (lists, texts, patrol nodes, the image-path record).
    void FreeRecords();
    bool SideBlocked(int x0, int y0, int stepX, int stepY, int first, int last, bool narrow);

    // EmulateMovement's steps. The walk speed (running marks the tick); the
    // facing and step of the held directions, false for a diagonal; the
    // remainders carried into whole pixels; the remainders eased after a
    // slide; the walk animation from where the tick started; the collision
    // depth under the actor's middle.
    struct WalkStart
    {
        float x, y, remainderX, remainderY;
    };
    float TakeWalkSpeed();
    bool FaceAndStep(bool left, bool up, bool right, bool down, float speed, float& dx, float& dy);
    void CarryRemainders(float dx, float dy, int& ix, int& iy);
    void EaseRemainders();
    void UpdateWalkAnimation(const WalkStart& start, bool straight, bool slid);
    // A straight walk against its side still moving within the pixel.
    bool IsCreeping(const WalkStart& start);
    void TakeDepthUnderfoot();

    // Field enemy internals: the battle start on contact, the movement state
    // step that ends each enemy tick, and the spotted test of the roaming,
    // looking and turning states (raises the alert to at least 1).
    void StartBattle();
    void RunMovementState(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring);
    bool SpotsPlayer(float range, bool otherDepth, bool invisible, bool ignoring);
    bool IsPatrolling() const { return mPatrol.mPatrolMode && mPatrol.mPatrolNodesTotal > 0 && mPatrol.mPatrolNodes; }
    void UpdateRoam(float range, bool otherDepth, bool invisible, bool ignoring);
    void UpdateChase(float range, float px, float py, bool otherDepth, bool invisible, bool ignoring);
    void UpdateReturn();
    void UpdateTurnToNode(float range, bool otherDepth, bool invisible, bool ignoring);

    // ---- General state ----
    uint8_t mIsDisabled = 0;
    uint8_t mIgnoresDepthOverride = 0;
    uint8_t mAutoDespawn = 0;
    uint8_t mIgnoresSpecialLights = 0;
    uint8_t mIgnoresClipsWhenMoving = 0;
    uint8_t mIsPartyEntity = 0;
    uint8_t mRendersAfterTiles = 0;

    // ---- Position and motion (every part reads them) ----
    int32_t mCollisionDepth = 0;
    uint8_t mCollisionFlag = 0;
    int32_t mFacing = 4;
    int32_t mTileX = 0;
    int32_t mTileY = 0;
    uint8_t mSlideAllowance = 0;
    float mTrueX = 0.0f;
    float mTrueY = 0.0f;
    float mRemainderX = 0.0f;
    float mRemainderY = 0.0f;
    uint8_t mIsMoving = 0;
    uint8_t mIsRunning = 0;
    int32_t mMoveTimer = 0;
    float mMoveSpeed = 1.25f;
    // Computed once from the move speed and never changed afterwards.
    float mRunSpeed = 1.25f * 1.5f;
    int32_t mIdleTicks = 0;
    float mPixelsMovedLastTick = 0.0f;
    uint8_t mIsClimbing = 0;
    int32_t mTravelFacing = 0;

    // ---- Concerns, each beside the file that runs it ----
    TilemapActorActivation mActivation;
    TilemapActorOrders mOrders;
    TilemapActorFollow mFollow;
    TilemapActorAnimation mAnimation;
    TilemapActorImages mImages;
    TilemapActorFootsteps mFootsteps;
    TilemapActorFieldEnemy mEnemy;
    TilemapActorPerception mPerception;
    TilemapActorMugging mMugging;
    TilemapActorPatrol mPatrol;

    friend class TilemapActorTestAccess;
};
