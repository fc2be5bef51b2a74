/*
 * Runs a stage tick by tick: Update moves a figure over a wrapping grid, turns it at grid points
 * and steps through an ending once the stage is won or lost. The walk is kept as a distance from
 * the current cell, and reaching a cell outside a jump calls PlayerEnterPosition, which reacts to
 * its value by changing the shared mPlay state. SizeMap has to run before cells are set, and
 * mBlueCount must match the cells because a count of zero wins the stage. Without a grid the
 * figure stands still.
 */
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "Classes/World/BlueSphereLevel/SphereLoopCapture.h"

#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Indexed by the BSL_IMG_ values, so the order has to match that enum: entries 1 to 4 are the run
// frames that start at BSL_IMG_RUN0, and BSL_IMG_SHADOW is entry 5.
const char* const xImagePaths[BSL_IMG_TOTAL] = {
    "Root/Images/Sprites/Rezaravad_Golem/South|0",
    "Root/Images/Sprites/Rezaravad_Golem/North|0",
    "Root/Images/Sprites/Rezaravad_Golem/North|1",
    "Root/Images/Sprites/Rezaravad_Golem/North|2",
    "Root/Images/Sprites/Rezaravad_Golem/North|3",
    "Root/Images/Sprites/Sphere/Shadow",
    "Root/Images/Sprites/Sphere/Blue",
    "Root/Images/Sprites/Sphere/Red",
    "Root/Images/Sprites/Sphere/Yellow",
    "Root/Images/Sprites/Sphere/Bumper",
};

// Brings a value into 0 to size - 1. The % operator keeps the sign of its left side, so a negative
// remainder gets one size added: with size 32, -1 stays -1 and then becomes 31. A size below 1
// yields 0, which also avoids dividing by zero.
int Wrap(int value, int size)
{
    if(size < 1) return 0;
    int r = value % size;
    return r < 0 ? r + size : r;
}

// Keeps the fraction, unlike Wrap: -0.5 over a size of 32 becomes 31.5.
float WrapF(float value, float size)
{
    if(size <= 0.0f) return 0.0f;
    float r = std::fmod(value, size);
    return r < 0.0f ? r + size : r;
}

// One cell step along a facing (0 up, 2 right, 4 down, 6 left).
void Delta(int facing, int& dx, int& dy)
{
    dx = 0;
    dy = 0;
    switch(facing)
    {
    case 0: dy = -1; break;
    case 2: dx = 1; break;
    case 4: dy = 1; break;
    case 6: dx = -1; break;
    default: break;
    }
}

bool ControlDown(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsDown(name);
}

bool ControlFirstPress(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(name);
}

void FadeMusicOut(int ticks)
{
    if(AudioManager::Fetch()) AudioManager::Fetch()->FadeMusic(ticks);
}
}

BlueSphereLevel::BlueSphereLevel()
{
    mType = kTypeBlueSphereLevel;
    ReplaceCamera();
    ResolveImages();
}

// The suspended level, the level states, the cells and the camera belong to this object. The font
// and images come from the DataLibrary and are not released here.
BlueSphereLevel::~BlueSphereLevel()
{
    RootObject::DeleteThis(mSuspendedLevel);
    free(mLevelStates);
    free(mGrid.mCells);
    delete mCamera;
}

// Checks the type before the static_cast, so callers get null when no level is active or the
// active one is of another kind.
BlueSphereLevel* BlueSphereLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeBlueSphereLevel)) return nullptr;
    return static_cast<BlueSphereLevel*>(level);
}

// The loop goes on after a miss, so images that do exist are still set; mIsReady turns true only
// when the font and all images were found.
void BlueSphereLevel::ResolveImages()
{
    DataLibrary* library = DataLibrary::Fetch();
    mIsReady = false;
    if(!library) return;
    rFont = library->GetFont("Blue Sphere Main");
    bool all = rFont != nullptr;
    for(int i = 0; i < BSL_IMG_TOTAL; i++)
    {
        rImages[i] = library->GetBitmap(xImagePaths[i]);
        if(!rImages[i]) all = false;
    }
    mIsReady = all;
}

void BlueSphereLevel::ReplaceCamera()
{
    delete mCamera;
    mCamera = new AmberCamera3D();
    mCamera->SetPosition(-20.0f, 0.0f, -180.0f);
    mCamera->SetRotation(45.0f, 0.0f, 90.0f);
}

void BlueSphereLevel::PlaySfx(const char* name)
{
    if(AudioManager::Fetch()) AudioManager::Fetch()->PlaySound(name);
}

// ---- Grid -----------------------------------------------------------------------------------
void BlueSphereLevel::FreeGrid()
{
    free(mGrid.mCells);
    mGrid = {};
}

// Drops the old grid and blue count first, so every early return leaves HasGrid false. The sizes
// are stored only once the memory is there, which keeps them at 0 after a refusal. New cells are
// zeroed and so start as BSL_EMPTY.
void BlueSphereLevel::SizeMap(int xSize, int ySize)
{
    FreeGrid();
    mPlay.mBlueCount = 0;
    if(xSize < 1 || ySize < 1) return;
    size_t cells = static_cast<size_t>(xSize) * static_cast<size_t>(ySize);
    if(cells > cxBSLMaxCells)
    {
        DebugManager::ForcePrint("BlueSphereLevel: A grid of %i x %i cells is too large; the grid is left empty.\n",
                                 xSize, ySize);
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    mGrid.mCells = reinterpret_cast<int32_t*>(quilmemoryallocarray(cells, sizeof(int32_t)));
    if(!mGrid.mCells) return;
    memset(mGrid.mCells, 0, cells * sizeof(int32_t));
    mGrid.mXSize = xSize;
    mGrid.mYSize = ySize;
}

void BlueSphereLevel::SetMapElement(int x, int y, int value)
{
    // Nothing to wrap over without a grid.
    if(!HasGrid()) return;
    ClampPosition(x, y);
    // Cells of one x lie next to each other: in a 10 x 8 grid, (2, 3) is index 2 * 8 + 3 = 19. The
    // old and the new value adjust the count separately, so writing blue over blue leaves it
    // unchanged.
    int32_t& cell = mGrid.mCells[static_cast<size_t>(x) * mGrid.mYSize + y];
    if(cell == BSL_BLUE) mPlay.mBlueCount--;
    if(value == BSL_BLUE) mPlay.mBlueCount++;
    cell = value;
}

int BlueSphereLevel::GetMapElement(int x, int y) const
{
    if(!HasGrid()) return 0;
    ClampPosition(x, y);
    return mGrid.mCells[static_cast<size_t>(x) * mGrid.mYSize + y];
}

// Needed after the cells were changed without SetMapElement, as loop capture does.
void BlueSphereLevel::RecountBlue()
{
    mPlay.mBlueCount = 0;
    if(!HasGrid()) return;
    size_t cells = static_cast<size_t>(mGrid.mXSize) * mGrid.mYSize;
    for(size_t i = 0; i < cells; i++)
        if(mGrid.mCells[i] == BSL_BLUE) mPlay.mBlueCount++;
}

void BlueSphereLevel::SetPlayerPosition(float x, float y)
{
    mPlay.mPlayerX = x;
    mPlay.mPlayerY = y;
}

// The angle counts quarter turns, with 6 stored as -1 rather than 3. A facing outside 0, 2, 4 and
// 6 leaves the old angle in place.
void BlueSphereLevel::SetPlayerFacing(int facing)
{
    mPlay.mFacing = facing;
    if(facing == 0) mPlay.mFacingAngle = 0.0f;
    else if(facing == 2) mPlay.mFacingAngle = 1.0f;
    else if(facing == 4) mPlay.mFacingAngle = 2.0f;
    else if(facing == 6) mPlay.mFacingAngle = -1.0f;
}

void BlueSphereLevel::SetStepProgress(float progress)
{
    mPlay.mStepProgress = progress;
    mPlay.mProgressFraction = mPlay.mStepLength ? mPlay.mStepProgress / static_cast<float>(mPlay.mStepLength) : 0.0f;
}

void BlueSphereLevel::SetEndState(int state, int timer)
{
    mPlay.mEndState = state;
    mPlay.mEndTimer = timer;
}

// Takes ownership: the level held before is deleted, and the destructor deletes the last one.
// Passing the level already held must return early, or it would be deleted and then kept.
void BlueSphereLevel::ProvideSuspendedLevel(RootLevel* level)
{
    if(level == mSuspendedLevel) return;
    RootObject::DeleteThis(mSuspendedLevel);
    mSuspendedLevel = level;
}

bool BlueSphereLevel::IsPointRed(int x, int y) const
{
    int v = GetMapElement(x, y);
    return HasGrid() && (v == BSL_RED || v == BSL_TOUCHED);
}

bool BlueSphereLevel::IsValidCenter(int x, int y) const { return HasGrid() && GetMapElement(x, y) == BSL_BLUE; }

bool BlueSphereLevel::IsValidRemove(int x, int y) const
{
    int v = GetMapElement(x, y);
    return HasGrid() && (v == BSL_TOUCHED || v == BSL_BLUE);
}

void BlueSphereLevel::ClampPosition(int& x, int& y) const
{
    x = Wrap(x, mGrid.mXSize);
    y = Wrap(y, mGrid.mYSize);
}

void BlueSphereLevel::ClampPositionF(float& x, float& y) const
{
    x = WrapF(x, static_cast<float>(mGrid.mXSize));
    y = WrapF(y, static_cast<float>(mGrid.mYSize));
}

// Starting the timer at 0 gives Update 30 ticks in end state 1, the same length as the music fade.
void BlueSphereLevel::FinishLevel(bool failed)
{
    mPlay.mFailed = failed;
    mPlay.mEndState = 1;
    mPlay.mEndTimer = 0;
    PlaySfx("Sphere|Win");
    FadeMusicOut(30);
}

// Coordinates are not wrapped here, so a position outside the grid is ignored; StepAlongFacing has
// already wrapped the player's. The caller also checks that the figure is not in the air.
void BlueSphereLevel::PlayerEnterPosition(int x, int y)
{
    if(!HasGrid() || x < 0 || y < 0 || x >= mGrid.mXSize || y >= mGrid.mYSize) return;
    int32_t& cell = mGrid.mCells[static_cast<size_t>(x) * mGrid.mYSize + y];
    switch(cell)
    {
    case BSL_RED:
    case BSL_TOUCHED: FinishLevel(true); break;
    case BSL_BLUE:
        // The cell turns into BSL_TOUCHED before the loop search, so it can count as part of the
        // ring, and crossing it again ends the stage as failed. The blue count is tested only
        // after the search, because a captured loop may have taken the last blue spheres.
        cell = BSL_TOUCHED;
        mPlay.mBlueCount--;
        RemoveLoopedSpheres(x, y);
        if(mPlay.mBlueCount > 0) PlaySfx("Sphere|Collect");
        else FinishLevel(false);
        break;
    case BSL_SPRING:
        // The total of 520 also marks this as a spring jump: UpdateMovement tests for it to fix
        // the speed at 9.
        mPlay.mJumpRemaining = 520;
        mPlay.mJumpTotal = 520;
        PlaySfx("Sphere|Jump");
        break;
    case BSL_BUMPER:
        // A bumper toggles the direction: it starts a reverse run of 300, or ends the one in
        // progress. The lock of 5 tells UpdateMovement, still in the same tick, that the figure
        // was stopped and must be put back.
        mPlay.mReverseRemaining = mPlay.mReverseRemaining < 1 ? 300 : 0;
        mPlay.mReverseTicks = 0;
        mPlay.mBumperLock = 5;
        PlaySfx("Sphere|Bumper");
        break;
    default: break;
    }
}

// ---- Loop capture ---------------------------------------------------------------------------
void BlueSphereLevel::RemoveLoopedSpheres(int x, int y)
{
    if(!HasGrid()) return;
    if(CaptureSphereLoops(mGrid.mCells, mGrid.mXSize, mGrid.mYSize, x, y)) PlaySfx("Sphere|Group");
    RecountBlue();
}

// ---- One tick -------------------------------------------------------------------------------
void BlueSphereLevel::AddToRenderList(AmberLinkedList* list)
{
    if(list) list->AddElement("X", this);
}

// The order decides what may run: the select screen excludes the rest, and an ending returns
// before any movement, so the view window stays as it was. End state 1 lasts 30 ticks, state 2
// waits for a key, and state 3 leads back to the level select.
void BlueSphereLevel::Update()
{
    if(mIsSelectMode)
    {
        UpdateLevelSelect();
        return;
    }
    if(mCamera) mCamera->Update();
    if(mPlay.mOpeningDelay > 0) mPlay.mOpeningDelay--;

    if(mPlay.mEndState == 1)
    {
        mPlay.mEndTimer++;
        if(mPlay.mEndTimer > 29)
        {
            mPlay.mEndState = 2;
            mPlay.mEndTimer = 0;
        }
        return;
    }
    if(mPlay.mEndState == 2)
    {
        // A key during the first 60 ticks only moves the timer to 60; leaving state 2 takes a key
        // seen on a later tick.
        if(mPlay.mEndTimer < 60)
        {
            mPlay.mEndTimer++;
            ControlManager* controls = ControlManager::Fetch();
            if(controls && controls->IsAnyKeyPressed() && mPlay.mEndTimer < 60) mPlay.mEndTimer = 60;
        }
        else
        {
            ControlManager* controls = ControlManager::Fetch();
            if(controls && controls->IsAnyKeyPressed())
            {
                mPlay.mEndState = 3;
                mPlay.mEndTimer = 0;
            }
        }
        return;
    }
    if(mPlay.mEndState >= 3)
    {
        mPlay.mEndTimer++;
        ActivateLevelSelect(-1);
        return;
    }

    // Without a grid there is nothing to run over: the figure stands still.
    if(HasGrid())
    {
        // A turn replaces the walk, so the figure stays at its grid point until the turn is over.
        if(mPlay.mTurning) UpdateTurning();
        else if(mPlay.mOpeningDelay < 1) UpdateMovement();
    }
    RefreshViewWindow();
}

// Called only as a grid point is reached. It tests for a held control, so a key pressed ahead of
// the corner still counts. Left wins when both are down, and the turn itself begins on the next
// tick.
void BlueSphereLevel::ReadTurnInput()
{
    if(IsJumping()) return;
    if(ControlDown("Left"))
    {
        mPlay.mTurning = 1;
        mPlay.mTurnTick = 0;
        mPlay.mTurnFraction = 0.0f;
    }
    else if(ControlDown("Right"))
    {
        mPlay.mTurning = 2;
        mPlay.mTurnTick = 0;
        mPlay.mTurnFraction = 0.0f;
    }
}

// A sign of -1 walks backwards without changing the facing. Wrapping lets the figure leave one
// edge and enter at the opposite one.
void BlueSphereLevel::StepAlongFacing(int sign)
{
    int dx, dy;
    Delta(mPlay.mFacing, dx, dy);
    mPlay.mPlayerX += static_cast<float>(dx * sign);
    mPlay.mPlayerY += static_cast<float>(dy * sign);
    ClampPositionF(mPlay.mPlayerX, mPlay.mPlayerY);
}

// mStepProgress is the distance from the cell in mPlayerX and mPlayerY, where 100 is one cell
// ahead and negative values lie behind it. The jump is counted down before cells are entered, so
// the tick that ends a jump can already touch the cell it reaches.
void BlueSphereLevel::UpdateMovement()
{
    // Tempo: the speed and the music rise together.
    mPlay.mTempoTimer++;
    if(mPlay.mTempoTimer > 29)
    {
        mPlay.mTempoTimer = 0;
        AudioManager* audio = AudioManager::Fetch();
        AudioPackage* music = audio ? audio->GetMusicPack("BlueSphere") : nullptr;
        // Speed 6 gives a tempo of 0 and speed 9 gives (1.5 - 1) * 50 = 25. The music gets the
        // speed from before this step's increase.
        if(music) music->SetTempo((mPlay.mSpeed / 6.0f - 1.0f) * 50.0f);
        mPlay.mSpeed += 0.02f;
        if(mPlay.mSpeed > 13.0f) mPlay.mSpeed = 13.0f;
    }
    if(mPlay.mBumperLock > 0) mPlay.mBumperLock--;

    float v = mPlay.mSpeed;
    if(mPlay.mJumpTotal == 520 && mPlay.mJumpRemaining > 0) v = 9.0f;
    if(mPlay.mReverseRemaining > 0)
    {
        if(!IsJumping()) mPlay.mReverseTicks++;
        // The reverse run slows down and then turns round: at speed 6, tick 1 gives -5.9, tick 60
        // gives 0 and tick 90 gives +3. The ticks stand still during a jump, which holds the speed
        // in the air.
        v = -v * (1.0f - static_cast<float>(mPlay.mReverseTicks) / 60.0f);
    }

    float previous = mPlay.mStepProgress;
    mPlay.mRunTicks++;
    mPlay.mStepProgress += v;
    if(mPlay.mLandingLock > 0) mPlay.mLandingLock--;

    if(IsJumping())
    {
        // Uses at least mSpeed, because a reverse run can bring v close to 0 and the jump would
        // then hardly end. At speed 6 a jump of 120 lasts 20 ticks.
        mPlay.mJumpRemaining = static_cast<int32_t>(
            std::trunc(static_cast<float>(mPlay.mJumpRemaining) - std::fmax(std::fabs(v), mPlay.mSpeed)));
        if(mPlay.mJumpRemaining <= 0)
        {
            mPlay.mJumpRemaining = 0;
            mPlay.mLandingLock = 3;
        }
    }
    else if(mPlay.mReverseRemaining > 0)
    {
        mPlay.mReverseRemaining =
            static_cast<int32_t>(std::trunc(static_cast<float>(mPlay.mReverseRemaining) - std::fabs(v)));
        if(mPlay.mReverseRemaining < 0) mPlay.mReverseRemaining = 0;
    }

    if(v <= 0.0f)
    {
        // Moving back over the current cell enters it without a step, for example from 3 to -2. If
        // a bumper lock is set, the figure is placed just ahead of the cell and its turn is
        // cancelled.
        if(previous > 0.0f && mPlay.mStepProgress <= 0.0f)
        {
            ReadTurnInput();
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlay.mPlayerX), static_cast<int>(mPlay.mPlayerY));
            if(mPlay.mBumperLock > 0)
            {
                mPlay.mTurning = 0;
                mPlay.mStepProgress = 1.0f;
            }
        }
        // A progress of -103 becomes -3 one cell back. Entering a bumper can set mReverseRemaining
        // to 0, which ends the loop.
        while(mPlay.mStepProgress <= -100.0f && mPlay.mReverseRemaining > 0)
        {
            ReadTurnInput();
            mPlay.mStepProgress += 100.0f;
            StepAlongFacing(-1);
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlay.mPlayerX), static_cast<int>(mPlay.mPlayerY));
            if(mPlay.mBumperLock > 0) mPlay.mTurning = 0;
            mPlay.mCheckerParity ^= 1;
        }
    }
    else
    {
        // The figure had backed away from its cell and now returns to it, so the cell is entered
        // again without a step.
        if(previous < 0.0f && mPlay.mStepProgress >= 0.0f)
        {
            ReadTurnInput();
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlay.mPlayerX), static_cast<int>(mPlay.mPlayerY));
        }
        // A progress of 106 becomes 6 one cell on. Turn input is read before the step, yet the
        // step still uses the old facing, which changes only when UpdateTurning finishes.
        while(mPlay.mStepProgress >= 100.0f)
        {
            ReadTurnInput();
            mPlay.mStepProgress -= 100.0f;
            StepAlongFacing(1);
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlay.mPlayerX), static_cast<int>(mPlay.mPlayerY));
            if(mPlay.mBumperLock < 1)
            {
                mPlay.mCheckerParity ^= 1;
            }
            else
            {
                // Never stand on a bumper: back to the cell before it.
                mPlay.mTurning = 0;
                // 99 keeps the figure right before the bumper and below the loop's limit of 100.
                // The parity is not flipped, since the step forward and the step back cancel out.
                mPlay.mStepProgress = 99.0f;
                StepAlongFacing(-1);
            }
        }
    }

    // Tested after the cells were entered, so a jump pressed on arrival does not skip that cell,
    // and a spring touched in this tick keeps its longer jump. The landing lock holds back a new
    // jump for a moment after landing.
    if((ControlFirstPress("Activate") || ControlFirstPress("Cancel") || ControlFirstPress("Jump")) &&
       mPlay.mLandingLock < 1 && !IsJumping())
    {
        mPlay.mJumpRemaining = 120;
        mPlay.mJumpTotal = 120;
        PlaySfx("Sphere|Jump");
    }
    mPlay.mProgressFraction = mPlay.mStepLength ? mPlay.mStepProgress / static_cast<float>(mPlay.mStepLength) : 0.0f;
}

// Eases over 25 ticks, with right turns as a negative fraction. On the last tick the fraction
// returns to 0 as facing and angle move on by a quarter turn. The angle is not wrapped: four right
// turns from 0 give facing 0 but angle 4.
void BlueSphereLevel::UpdateTurning()
{
    mPlay.mTurnTick++;
    mPlay.mTurnFraction = EasingFunction::QuadraticOut(static_cast<float>(mPlay.mTurnTick), 25.0f);
    if(mPlay.mTurning == 2) mPlay.mTurnFraction = -mPlay.mTurnFraction;
    if(mPlay.mTurnTick > 24)
    {
        mPlay.mTurnTick = 0;
        mPlay.mTurnFraction = 0.0f;
        if(mPlay.mTurning == 1)
        {
            // Adding 6 modulo 8 is a step of -2 that never goes negative: 0 becomes 6.
            mPlay.mFacing = (mPlay.mFacing + 6) % 8;
            mPlay.mFacingAngle -= 1.0f;
        }
        else if(mPlay.mTurning == 2)
        {
            mPlay.mFacing = (mPlay.mFacing + 2) % 8;
            mPlay.mFacingAngle += 1.0f;
        }
        mPlay.mTurning = 0;
    }
}

// Copies the cells around the player into a 30 x 60 window whose offsets and direction depend on
// the facing. The player's own cell is at [14][47] for facing 0, [13][41] for 2, [14][36] for 4
// and [13][31] for 6.
void BlueSphereLevel::RefreshViewWindow()
{
    if(!HasGrid())
    {
        memset(mPlay.mViewWindow, 0, sizeof(mPlay.mViewWindow));
        return;
    }
    const int px = static_cast<int>(mPlay.mPlayerX);
    const int py = static_cast<int>(mPlay.mPlayerY);
    for(int i = 0; i < cxBSLWindowRows; i++)
        for(int j = 0; j < cxBSLWindowCols; j++)
        {
            int x = 0, y = 0;
            switch(mPlay.mFacing)
            {
            case 2:
                x = px - i + 13;
                y = py - j + 41;
                break;
            case 4:
                x = px + i - 14;
                y = py + j - 36;
                break;
            case 6:
                x = px - i + 13;
                y = py - j + 31;
                break;
            default:
                x = px + i - 14;
                y = py + j - 47;
                break;
            }
            // The lookup wraps, so a grid smaller than the window appears repeatedly: with an x
            // size of 20, rows 0 and 20 show the same cells.
            mPlay.mViewWindow[i][j] = GetMapElement(x, y);
        }
}

// Returns 0 for a level outside the list, so callers need no range check.
int BlueSphereLevel::GetLevelState(int level) const
{
    if(!mLevelStates || level < 0 || level >= mLevelTotal) return 0;
    return mLevelStates[level];
}
