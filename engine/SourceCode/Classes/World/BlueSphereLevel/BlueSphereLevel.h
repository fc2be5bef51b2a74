// A sphere-collecting minigame level: a wrapping grid of cells shown as the
// surface of a small globe, a figure that runs on its own from grid point to
// grid point, and a paged select screen that reads numbered level files.
#pragma once

#include "Classes/Root/RootLevel.h"

#include <cstddef>
#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberCamera3D;
class AmberFont;
class AmberLinkedList;

// Cell values of the grid.
enum
{
    BSL_EMPTY = 0,
    BSL_RED = 1,
    BSL_TOUCHED = 2,
    BSL_BLUE = 3,
    BSL_BUMPER = 5,
    BSL_SPRING = 6,
};

// Images the level draws with, in this order.
enum
{
    BSL_IMG_CURSOR = 0,
    BSL_IMG_RUN0 = 1,
    BSL_IMG_SHADOW = 5,
    BSL_IMG_BLUE = 6,
    BSL_IMG_RED = 7,
    BSL_IMG_YELLOW = 8,
    BSL_IMG_BUMPER = 9,
    BSL_IMG_TOTAL = 10,
};

constexpr int cxBSLWindowRows = 30;
constexpr int cxBSLWindowCols = 60;
constexpr int cxBSLSelectQuit = 10;
// Level numbers are four digits in the file name.
constexpr int cxBSLMaxLevels = 10000;
// The largest grid a script or file may ask for (a 4096 x 4096 grid).
constexpr size_t cxBSLMaxCells = static_cast<size_t>(1) << 24;

class BlueSphereLevel : public RootLevel
{
public:
    BlueSphereLevel();
    ~BlueSphereLevel() override;

    static BlueSphereLevel* Fetch();

    // Grid.
    void SizeMap(int xSize, int ySize);
    void SetMapElement(int x, int y, int value);
    int GetMapElement(int x, int y) const;
    void SetPlayerPosition(float x, float y);
    void SetPlayerFacing(int facing);
    void PlayerEnterPosition(int x, int y);
    void ProvideSuspendedLevel(RootLevel* level);
    bool IsReady() const { return mIsReady; }
    bool IsPointRed(int x, int y) const;
    bool IsValidCenter(int x, int y) const;
    bool IsValidRemove(int x, int y) const;
    void ClampPosition(int& x, int& y) const;
    void ClampPositionF(float& x, float& y) const;
    bool HasGrid() const { return mGrid.mCells && mGrid.mXSize > 0 && mGrid.mYSize > 0; }

    // Loop capture around the cell just collected (SphereLoopCapture.h).
    void RemoveLoopedSpheres(int x, int y);

    // Level select and level files.
    void ActivateLevelSelect(int total);
    void SetLevelState(int level, int state);
    void UpdateLevelSelect();
    void RenderLevelSelect();
    void ReadFromFile(const char* path);
    // The file of a level number ("%s/Level%04i.alf" under the sphere path);
    // null for a number outside 0-9999.
    static char* ComposeLevelPath(int level);

    // One tick and the frame.
    void AddToRenderList(AmberLinkedList* list) override;
    void Update() override;
    void Render() override;
    void RefreshViewWindow();

    // State, for scripts and tools.
    int GetXSize() const { return mGrid.mXSize; }
    int GetYSize() const { return mGrid.mYSize; }
    int GetBlueCount() const { return mPlay.mBlueCount; }
    float GetPlayerX() const { return mPlay.mPlayerX; }
    float GetPlayerY() const { return mPlay.mPlayerY; }
    int GetFacing() const { return mPlay.mFacing; }
    float GetFacingAngle() const { return mPlay.mFacingAngle; }
    int GetTurning() const { return mPlay.mTurning; }
    float GetTurnFraction() const { return mPlay.mTurnFraction; }
    float GetStepProgress() const { return mPlay.mStepProgress; }
    float GetSpeed() const { return mPlay.mSpeed; }
    int GetOpeningDelay() const { return mPlay.mOpeningDelay; }
    int GetCheckerParity() const { return mPlay.mCheckerParity; }
    int GetJumpRemaining() const { return mPlay.mJumpRemaining; }
    int GetJumpTotal() const { return mPlay.mJumpTotal; }
    int GetReverseRemaining() const { return mPlay.mReverseRemaining; }
    int GetBumperLock() const { return mPlay.mBumperLock; }
    bool HasFailed() const { return mPlay.mFailed; }
    int GetEndState() const { return mPlay.mEndState; }
    int GetEndTimer() const { return mPlay.mEndTimer; }
    bool IsSelectMode() const { return mIsSelectMode; }
    int GetSelectedLevel() const { return mSelectedLevel; }
    int GetLevelTotal() const { return mLevelTotal; }
    int GetPage() const { return mPage; }
    int GetCursor() const { return mCursor; }
    int GetLevelState(int level) const;
    int GetWindowCell(int row, int column) const { return mPlay.mViewWindow[row][column]; }
    RootLevel* GetSuspendedLevel() { return mSuspendedLevel; }
    AmberCamera3D* GetCamera() { return mCamera; }
    // Direct setters for the few fields a caller may stage (the opening delay
    // and the step progress); everything else moves through Update.
    void SetOpeningDelay(int ticks) { mPlay.mOpeningDelay = ticks; }
    void SetStepProgress(float progress);
    void SetCheckerParity(int parity) { mPlay.mCheckerParity = parity & 1; }
    void SetEndState(int state, int timer);

    static void HookToLuaState(lua_State* L);

private:
    void ReplaceCamera();
    void ResolveImages();
    void FreeGrid();
    void RecountBlue();
    void FinishLevel(bool failed);
    void ReadTurnInput();
    void UpdateMovement();
    void UpdateTurning();
    void StepAlongFacing(int sign);
    int PageEntryCount(int page) const;
    bool IsJumping() const { return mPlay.mJumpRemaining > 0; }
    static void PlaySfx(const char* name);
    void RenderGlobe();
    AmberBitmap* ImageForValue(int value);

    RootLevel* mSuspendedLevel = nullptr;
    bool mIsSelectMode = true;
    int32_t mSelectedLevel = 0;
    int32_t mLevelTotal = 0;
    int32_t mPage = 0;
    int32_t mCursor = 0;
    int32_t* mLevelStates = nullptr;
    // The stage's cells, row by row.
    struct Grid
    {
        int32_t mXSize = 0;
        int32_t mYSize = 0;
        int32_t* mCells = nullptr;
    };
    Grid mGrid;
    // One play of a stage: the opening wait, the spheres left, the view
    // around the player, the walk, turns, jumps and the ending.
    struct Play
    {
        int32_t mOpeningDelay = 350;
        int32_t mBlueCount = 0;
        int32_t mViewWindow[cxBSLWindowRows][cxBSLWindowCols] = {};
        float mPlayerX = 0.0f;
        float mPlayerY = 0.0f;
        int32_t mFacing = 0;
        int32_t mTempoTimer = 0;
        int32_t mCheckerParity = 0;
        float mStepProgress = 0.0f;
        int32_t mRunTicks = 0;
        int32_t mStepLength = 100;
        float mSpeed = 6.0f;
        float mProgressFraction = 0.0f;
        int32_t mBumperLock = 0;
        int32_t mReverseRemaining = 0;
        int32_t mReverseTicks = 0;
        int32_t mTurning = 0;
        int32_t mTurnTick = 0;
        float mTurnFraction = 0.0f;
        float mFacingAngle = 0.0f;
        int32_t mJumpRemaining = 0;
        int32_t mJumpTotal = 120;
        int32_t mLandingLock = 0;
        bool mFailed = false;
        int32_t mEndState = 0;
        int32_t mEndTimer = 0;
    };
    Play mPlay;
    AmberCamera3D* mCamera = nullptr;
    bool mIsReady = false;
    AmberFont* rFont = nullptr;
    AmberBitmap* rImages[BSL_IMG_TOTAL] = {};
};
