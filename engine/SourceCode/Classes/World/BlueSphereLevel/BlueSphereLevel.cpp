#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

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
const char* const xImagePaths[BSL_IMG_TOTAL] = {
    "Root/Images/Sprites/Rezaravad_Golem/South|0", "Root/Images/Sprites/Rezaravad_Golem/North|0",
    "Root/Images/Sprites/Rezaravad_Golem/North|1", "Root/Images/Sprites/Rezaravad_Golem/North|2",
    "Root/Images/Sprites/Rezaravad_Golem/North|3", "Root/Images/Sprites/Sphere/Shadow",
    "Root/Images/Sprites/Sphere/Blue",             "Root/Images/Sprites/Sphere/Red",
    "Root/Images/Sprites/Sphere/Yellow",           "Root/Images/Sprites/Sphere/Bumper",
};

int Wrap(int value, int size)
{
    if(size < 1) return 0;
    int r = value % size;
    return r < 0 ? r + size : r;
}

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
    : rImages
{}
{
    mType = kTypeBlueSphereLevel;
    ResetPlayFields();
    ReplaceCamera();
    ResolveImages();
}

BlueSphereLevel::~BlueSphereLevel()
{
    delete mSuspendedLevel;
    free(mLevelStates);
    free(mGrid);
    delete mCamera;
}

BlueSphereLevel* BlueSphereLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeBlueSphereLevel)) return nullptr;
    return static_cast<BlueSphereLevel*>(level);
}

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

void BlueSphereLevel::ResetPlayFields()
{
    mOpeningDelay = 350;
    mBlueCount = 0;
    memset(mViewWindow, 0, sizeof(mViewWindow));
    mPlayerX = 0.0f;
    mPlayerY = 0.0f;
    mFacing = 0;
    mTempoTimer = 0;
    mCheckerParity = 0;
    mStepProgress = 0.0f;
    mRunTicks = 0;
    mStepLength = 100;
    mSpeed = 6.0f;
    mProgressFraction = 0.0f;
    mBumperLock = 0;
    mReverseRemaining = 0;
    mReverseTicks = 0;
    mTurning = 0;
    mTurnTick = 0;
    mTurnFraction = 0.0f;
    mFacingAngle = 0.0f;
    mJumpRemaining = 0;
    mJumpTotal = 120;
    mLandingLock = 0;
    mFailed = false;
    mEndState = 0;
    mEndTimer = 0;
}

void BlueSphereLevel::PlaySfx(const char* name)
{
    if(AudioManager::Fetch()) AudioManager::Fetch()->PlaySound(name);
}

// ---- Grid -----------------------------------------------------------------------------------
void BlueSphereLevel::FreeGrid()
{
    free(mGrid);
    mGrid = nullptr;
    mXSize = 0;
    mYSize = 0;
}

void BlueSphereLevel::SizeMap(int xSize, int ySize)
{
    FreeGrid();
    mBlueCount = 0;
    if(xSize < 1 || ySize < 1) return;
    size_t cells = static_cast<size_t>(xSize) * static_cast<size_t>(ySize);
    if(cells > cxBSLMaxCells)
    {
        DebugManager::ForcePrint("BlueSphereLevel: A grid of %i x %i cells is too large; the grid is left empty.\n",
                                 xSize, ySize);
        return;
    }
    SetMemoryData(__FILE__, __LINE__);
    mGrid = reinterpret_cast<int32_t*>(quilmemoryallocarray(cells, sizeof(int32_t)));
    if(!mGrid) return;
    memset(mGrid, 0, cells * sizeof(int32_t));
    mXSize = xSize;
    mYSize = ySize;
}

void BlueSphereLevel::SetMapElement(int x, int y, int value)
{
    // Nothing to wrap over without a grid.
    if(!HasGrid()) return;
    ClampPosition(x, y);
    int32_t& cell = mGrid[static_cast<size_t>(x) * mYSize + y];
    if(cell == BSL_BLUE) mBlueCount--;
    if(value == BSL_BLUE) mBlueCount++;
    cell = value;
}

int BlueSphereLevel::GetMapElement(int x, int y) const
{
    if(!HasGrid()) return 0;
    ClampPosition(x, y);
    return mGrid[static_cast<size_t>(x) * mYSize + y];
}

void BlueSphereLevel::RecountBlue()
{
    mBlueCount = 0;
    if(!HasGrid()) return;
    size_t cells = static_cast<size_t>(mXSize) * mYSize;
    for(size_t i = 0; i < cells; i++)
        if(mGrid[i] == BSL_BLUE) mBlueCount++;
}

void BlueSphereLevel::SetPlayerPosition(float x, float y)
{
    mPlayerX = x;
    mPlayerY = y;
}

void BlueSphereLevel::SetPlayerFacing(int facing)
{
    mFacing = facing;
    if(facing == 0) mFacingAngle = 0.0f;
    else if(facing == 2) mFacingAngle = 1.0f;
    else if(facing == 4) mFacingAngle = 2.0f;
    else if(facing == 6) mFacingAngle = -1.0f;
}

void BlueSphereLevel::SetStepProgress(float progress)
{
    mStepProgress = progress;
    mProgressFraction = mStepLength ? mStepProgress / static_cast<float>(mStepLength) : 0.0f;
}

void BlueSphereLevel::SetEndState(int state, int timer)
{
    mEndState = state;
    mEndTimer = timer;
}

void BlueSphereLevel::ProvideSuspendedLevel(RootLevel* level)
{
    if(level == mSuspendedLevel) return;
    delete mSuspendedLevel;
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
    x = Wrap(x, mXSize);
    y = Wrap(y, mYSize);
}

void BlueSphereLevel::ClampPositionF(float& x, float& y) const
{
    x = WrapF(x, static_cast<float>(mXSize));
    y = WrapF(y, static_cast<float>(mYSize));
}

void BlueSphereLevel::FinishLevel(bool failed)
{
    mFailed = failed;
    mEndState = 1;
    mEndTimer = 0;
    PlaySfx("Sphere|Win");
    FadeMusicOut(30);
}

void BlueSphereLevel::PlayerEnterPosition(int x, int y)
{
    if(!HasGrid() || x < 0 || y < 0 || x >= mXSize || y >= mYSize) return;
    int32_t& cell = mGrid[static_cast<size_t>(x) * mYSize + y];
    switch(cell)
    {
        case BSL_RED:
        case BSL_TOUCHED: FinishLevel(true); break;
        case BSL_BLUE:
            cell = BSL_TOUCHED;
            mBlueCount--;
            RemoveLoopedSpheres(x, y);
            if(mBlueCount > 0) PlaySfx("Sphere|Collect");
            else FinishLevel(false);
            break;
        case BSL_SPRING:
            mJumpRemaining = 520;
            mJumpTotal = 520;
            PlaySfx("Sphere|Jump");
            break;
        case BSL_BUMPER:
            mReverseRemaining = mReverseRemaining < 1 ? 300 : 0;
            mReverseTicks = 0;
            mBumperLock = 5;
            PlaySfx("Sphere|Bumper");
            break;
        default: break;
    }
}

// ---- Loop capture ---------------------------------------------------------------------------
void BlueSphereLevel::RunRedChecker(int originX, int originY, int x, int y, int direction, int turnKind,
                                    int turnsLeft, AmberLinkedList* list, BSLBox box)
{
    if(!HasGrid() || !list) return;
    bool alongX = direction == 2 || direction == 6;
    int budget = alongX ? mXSize : mYSize;
    int dx, dy;
    Delta(direction, dx, dy);
    int wrappedOriginX = originX, wrappedOriginY = originY;
    ClampPosition(wrappedOriginX, wrappedOriginY);

    while(budget > 0)
    {
        budget--;
        x += dx;
        y += dy;
        if(!IsPointRed(x, y)) return;

        if(turnsLeft > 0)
        {
            if(direction == 0) box.mTopY = y;
            else if(direction == 2) box.mRgtX = x;
            else if(direction == 4) box.mBotY = y;
            else if(direction == 6) box.mLftX = x;
        }
        if(turnsLeft == 1)
        {
            if((direction == 0 && y < originY) || (direction == 4 && y > originY) || (direction == 2 && x > originX) ||
               (direction == 6 && x < originX))
                return;
        }
        if(turnsLeft <= 1)
        {
            int wx = x, wy = y;
            ClampPosition(wx, wy);
            if(wx == wrappedOriginX && wy == wrappedOriginY)
            {
                if(box.mRgtX - box.mLftX >= 2 && box.mBotY - box.mTopY >= 2)
                {
                    SetMemoryData(__FILE__, __LINE__);
                    auto* copy = reinterpret_cast<BSLBox*>(quilmemoryalloc(sizeof(BSLBox)));
                    if(copy)
                    {
                        *copy = box;
                        list->AddElementAsTail("X", copy, &FreeThis);
                    }
                }
                return;
            }
        }

        bool mayTurn = turnsLeft >= 2 || (turnsLeft == 1 && (alongX ? x == originX : y == originY));
        if(mayTurn)
        {
            int turned = turnKind == 1 ? (direction + 6) % 8 : (direction + 2) % 8;
            RunRedChecker(originX, originY, x, y, turned, turnKind, turnsLeft - 1, list, box);
        }
    }
}

void BlueSphereLevel::RemoveLoopedSpheres(int x, int y)
{
    if(!HasGrid()) return;
    AmberLinkedList boxes(true);
    const BSLBox start = {x, y, x, y};
    for(int direction = 0; direction < 8; direction += 2)
    {
        RunRedChecker(x, y, x, y, direction, 2, 4, &boxes, start);
        RunRedChecker(x, y, x, y, direction, 1, 4, &boxes, start);
    }
    if(boxes.GetListSize() < 1) return;

    size_t cells = static_cast<size_t>(mXSize) * mYSize;
    SetMemoryData(__FILE__, __LINE__);
    auto* copy = reinterpret_cast<int32_t*>(quilmemoryallocarray(cells, sizeof(int32_t)));
    if(!copy) return;
    memcpy(copy, mGrid, cells * sizeof(int32_t));

    bool emptied = false;
    for(int i = 0; i < boxes.GetListSize(); i++)
    {
        const auto* box = static_cast<const BSLBox*>(boxes.GetElementBySlot(i));
        bool allBlue = true;
        for(int bx = box->mLftX + 1; bx <= box->mRgtX - 1 && allBlue; bx++)
            for(int by = box->mTopY + 1; by <= box->mBotY - 1; by++)
                if(!IsValidCenter(bx, by))
                {
                    allBlue = false;
                    break;
                }
        if(!allBlue) continue;
        for(int bx = box->mLftX; bx <= box->mRgtX; bx++)
            for(int by = box->mTopY; by <= box->mBotY; by++)
            {
                if(!IsValidRemove(bx, by)) continue;
                int wx = bx, wy = by;
                ClampPosition(wx, wy);
                copy[static_cast<size_t>(wx) * mYSize + wy] = BSL_EMPTY;
                emptied = true;
            }
    }
    if(emptied) PlaySfx("Sphere|Group");
    free(mGrid);
    mGrid = copy;
    RecountBlue();
}

// ---- One tick -------------------------------------------------------------------------------
void BlueSphereLevel::AddToRenderList(AmberLinkedList* list)
{
    if(list) list->AddElement("X", this);
}

void BlueSphereLevel::Update()
{
    if(mIsSelectMode)
    {
        UpdateLevelSelect();
        return;
    }
    if(mCamera) mCamera->Update();
    if(mOpeningDelay > 0) mOpeningDelay--;

    if(mEndState == 1)
    {
        mEndTimer++;
        if(mEndTimer > 29)
        {
            mEndState = 2;
            mEndTimer = 0;
        }
        return;
    }
    if(mEndState == 2)
    {
        if(mEndTimer < 60)
        {
            mEndTimer++;
            ControlManager* controls = ControlManager::Fetch();
            if(controls && controls->IsAnyKeyPressed() && mEndTimer < 60) mEndTimer = 60;
        }
        else
        {
            ControlManager* controls = ControlManager::Fetch();
            if(controls && controls->IsAnyKeyPressed())
            {
                mEndState = 3;
                mEndTimer = 0;
            }
        }
        return;
    }
    if(mEndState >= 3)
    {
        mEndTimer++;
        ActivateLevelSelect(-1);
        return;
    }

    // Without a grid there is nothing to run over: the figure stands still.
    if(HasGrid())
    {
        if(mTurning) UpdateTurning();
        else if(mOpeningDelay < 1) UpdateMovement();
    }
    RefreshViewWindow();
}

void BlueSphereLevel::ReadTurnInput()
{
    if(IsJumping()) return;
    if(ControlDown("Left"))
    {
        mTurning = 1;
        mTurnTick = 0;
        mTurnFraction = 0.0f;
    }
    else if(ControlDown("Right"))
    {
        mTurning = 2;
        mTurnTick = 0;
        mTurnFraction = 0.0f;
    }
}

void BlueSphereLevel::StepAlongFacing(int sign)
{
    int dx, dy;
    Delta(mFacing, dx, dy);
    mPlayerX += static_cast<float>(dx * sign);
    mPlayerY += static_cast<float>(dy * sign);
    ClampPositionF(mPlayerX, mPlayerY);
}

void BlueSphereLevel::UpdateMovement()
{
    // Tempo: the speed and the music rise together.
    mTempoTimer++;
    if(mTempoTimer > 29)
    {
        mTempoTimer = 0;
        AudioManager* audio = AudioManager::Fetch();
        AudioPackage* music = audio ? audio->GetMusicPack("BlueSphere") : nullptr;
        if(music) music->SetTempo((mSpeed / 6.0f - 1.0f) * 50.0f);
        mSpeed += 0.02f;
        if(mSpeed > 13.0f) mSpeed = 13.0f;
    }
    if(mBumperLock > 0) mBumperLock--;

    float v = mSpeed;
    if(mJumpTotal == 520 && mJumpRemaining > 0) v = 9.0f;
    if(mReverseRemaining > 0)
    {
        if(!IsJumping()) mReverseTicks++;
        v = -v * (1.0f - static_cast<float>(mReverseTicks) / 60.0f);
    }

    float previous = mStepProgress;
    mRunTicks++;
    mStepProgress += v;
    if(mLandingLock > 0) mLandingLock--;

    if(IsJumping())
    {
        mJumpRemaining = static_cast<int32_t>(std::trunc(static_cast<float>(mJumpRemaining) - std::fmax(std::fabs(v), mSpeed)));
        if(mJumpRemaining <= 0)
        {
            mJumpRemaining = 0;
            mLandingLock = 3;
        }
    }
    else if(mReverseRemaining > 0)
    {
        mReverseRemaining = static_cast<int32_t>(std::trunc(static_cast<float>(mReverseRemaining) - std::fabs(v)));
        if(mReverseRemaining < 0) mReverseRemaining = 0;
    }

    if(v <= 0.0f)
    {
        if(previous > 0.0f && mStepProgress <= 0.0f)
        {
            ReadTurnInput();
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlayerX), static_cast<int>(mPlayerY));
            if(mBumperLock > 0)
            {
                mTurning = 0;
                mStepProgress = 1.0f;
            }
        }
        while(mStepProgress <= -100.0f && mReverseRemaining > 0)
        {
            ReadTurnInput();
            mStepProgress += 100.0f;
            StepAlongFacing(-1);
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlayerX), static_cast<int>(mPlayerY));
            if(mBumperLock > 0) mTurning = 0;
            mCheckerParity ^= 1;
        }
    }
    else
    {
        if(previous < 0.0f && mStepProgress >= 0.0f)
        {
            ReadTurnInput();
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlayerX), static_cast<int>(mPlayerY));
        }
        while(mStepProgress >= 100.0f)
        {
            ReadTurnInput();
            mStepProgress -= 100.0f;
            StepAlongFacing(1);
            if(!IsJumping()) PlayerEnterPosition(static_cast<int>(mPlayerX), static_cast<int>(mPlayerY));
            if(mBumperLock < 1)
            {
                mCheckerParity ^= 1;
            }
            else
            {
                // Never stand on a bumper: back to the cell before it.
                mTurning = 0;
                mStepProgress = 99.0f;
                StepAlongFacing(-1);
            }
        }
    }

    if((ControlFirstPress("Activate") || ControlFirstPress("Cancel") || ControlFirstPress("Jump")) && mLandingLock < 1 &&
       !IsJumping())
    {
        mJumpRemaining = 120;
        mJumpTotal = 120;
        PlaySfx("Sphere|Jump");
    }
    mProgressFraction = mStepLength ? mStepProgress / static_cast<float>(mStepLength) : 0.0f;
}

void BlueSphereLevel::UpdateTurning()
{
    mTurnTick++;
    mTurnFraction = EasingFunction::QuadraticOut(static_cast<float>(mTurnTick), 25.0f);
    if(mTurning == 2) mTurnFraction = -mTurnFraction;
    if(mTurnTick > 24)
    {
        mTurnTick = 0;
        mTurnFraction = 0.0f;
        if(mTurning == 1)
        {
            mFacing = (mFacing + 6) % 8;
            mFacingAngle -= 1.0f;
        }
        else if(mTurning == 2)
        {
            mFacing = (mFacing + 2) % 8;
            mFacingAngle += 1.0f;
        }
        mTurning = 0;
    }
}

void BlueSphereLevel::RefreshViewWindow()
{
    if(!HasGrid())
    {
        memset(mViewWindow, 0, sizeof(mViewWindow));
        return;
    }
    const int px = static_cast<int>(mPlayerX);
    const int py = static_cast<int>(mPlayerY);
    for(int i = 0; i < cxBSLWindowRows; i++)
        for(int j = 0; j < cxBSLWindowCols; j++)
        {
            int x = 0, y = 0;
            switch(mFacing)
            {
                case 2: x = px - i + 13; y = py - j + 41; break;
                case 4: x = px + i - 14; y = py + j - 36; break;
                case 6: x = px - i + 13; y = py - j + 31; break;
                default: x = px + i - 14; y = py + j - 47; break;
            }
            mViewWindow[i][j] = GetMapElement(x, y);
        }
}

int BlueSphereLevel::GetLevelState(int level) const
{
    if(!mLevelStates || level < 0 || level >= mLevelTotal) return 0;
    return mLevelStates[level];
}
