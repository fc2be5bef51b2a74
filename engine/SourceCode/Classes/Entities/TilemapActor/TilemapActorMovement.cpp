// Tile-map actor movement: side tests, the sub-pixel walk with corner
// sliding, placement and facing, player control, directed walking, follow
// positions and the tile-step order queue.
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Entities/TilemapActor/TilemapActorInternal.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace
{
// The share of the speed a diagonal step takes on each axis (1 / sqrt 2).
constexpr float cxDiagonalShare = 0.707107f;
// A sub-pixel remainder past this lets the walk slide around a corner; a
// slide takes as much off it.
constexpr float cxSlideRemainder = 0.35f;
// The actor's middle, from its corner (it is 8 pixels square).
constexpr float cxActorMiddle = 4.0f;
// The facing a step turns the actor to, by [up, none, down][left, none, right]:
// 0 faces up and the numbers go clockwise in eighths.
constexpr int32_t cxFacingOfStep[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
}

// ---- Side tests ----------------------------------------------------------------------------
// Samples (x0 + i * stepX, y0 + i * stepY) for i = first to last.
bool TilemapActor::SideBlocked(int x0, int y0, int stepX, int stepY, int first, int last, bool narrow)
{
    // The wide tests ask the adventure level; the narrow ones any tile-map level.
    TiledLevel* level = narrow ? ActorLevel() : AdventureLevel::Fetch();
    // With no level there is nothing to collide with, so every side counts as open. The wide tests
    // reach this outside an adventure level too, as they ask for that kind of level specifically.
    if(!level) return false;
    // The ignore flag lifts the wide tests, which decide whether a step is taken. The narrow
    // tests, which serve the walk animation, still see the walls.
    if(!narrow && mIgnoresClipsWhenMoving) return false;
    // Stays null unless this is a wide test for an enemy in wander mode, so the extra wander clips
    // confine roaming enemies and leave other actors alone.
    AdventureLevel* adventure = narrow || !mEnemy.mIsWanderMode ? nullptr : AdventureLevel::Fetch();
    for(int i = first; i <= last; i++)
    {
        // One sample for each pixel along the side. For the right side of an actor at (16, 24) x
        // stays 24 while y runs from 24 to 31, and the first blocked sample settles the answer.
        float px = static_cast<float>(x0 + i * stepX);
        float py = static_cast<float>(y0 + i * stepY);
        if(level->GetClipAt(px, py, 0.0f, mCollisionDepth)) return true;
        if(adventure && adventure->GetWanderClipAt(px, py)) return true;
    }
    return false;
}

// Tests the column just outside the box over all eight rows, so even a one-pixel obstacle beside
// the actor blocks it. The casts drop the fraction: at x 16.5 the probed column is 15.
bool TilemapActor::IsLftClipped()
{
    return SideBlocked(static_cast<int>(mTrueX) - 1, static_cast<int>(mTrueY), 0, 1, 0, 7, false);
}
// The box covers pixels 0 to 7 from its corner, which makes +8 the first column beyond it; the
// bottom test uses the same offset for its row.
bool TilemapActor::IsRgtClipped()
{
    return SideBlocked(static_cast<int>(mTrueX) + 8, static_cast<int>(mTrueY), 0, 1, 0, 7, false);
}
bool TilemapActor::IsTopClipped()
{
    return SideBlocked(static_cast<int>(mTrueX), static_cast<int>(mTrueY) - 1, 1, 0, 0, 7, false);
}
bool TilemapActor::IsBotClipped()
{
    return SideBlocked(static_cast<int>(mTrueX), static_cast<int>(mTrueY) + 8, 1, 0, 0, 7, false);
}
// The narrow form samples pixels 1 to 6 and skips both ends of the side, so a wall that merely
// touches a corner pixel does not count as blocking.
bool TilemapActor::IsLftClippedNarrow()
{
    return SideBlocked(static_cast<int>(mTrueX) - 1, static_cast<int>(mTrueY), 0, 1, 1, 6, true);
}
bool TilemapActor::IsRgtClippedNarrow()
{
    return SideBlocked(static_cast<int>(mTrueX) + 8, static_cast<int>(mTrueY), 0, 1, 1, 6, true);
}
bool TilemapActor::IsTopClippedNarrow()
{
    return SideBlocked(static_cast<int>(mTrueX), static_cast<int>(mTrueY) - 1, 1, 0, 1, 6, true);
}
bool TilemapActor::IsBotClippedNarrow()
{
    return SideBlocked(static_cast<int>(mTrueX), static_cast<int>(mTrueY) + 8, 1, 0, 1, 6, true);
}

bool TilemapActor::IsPositionClipped(int x, int y)
{
    // With the flag at 0 the actor is no obstacle to anyone, itself included. HandleMoveTo and
    // HandleMoveAmount clear it for a while for that reason.
    if(!mCollisionFlag) return false;
    return IsPositionClippedOverride(x, y);
}

bool TilemapActor::IsPositionClippedOverride(int x, int y)
{
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    // All four edges count as inside, so an actor at x 16 covers 16 to 24, nine whole pixels. The
    // right and bottom side probes, at +8, therefore fall on the actor's own edge.
    return fx >= mTrueX && fx <= mTrueX + 8.0f && fy >= mTrueY && fy <= mTrueY + 8.0f;
}

// ---- Walking -------------------------------------------------------------------------------
bool TilemapActor::EmulateMovement(bool left, bool up, bool right, bool down)
{
    // Place and remainders are kept from before the step, because UpdateWalkAnimation judges the
    // walk by comparing them with what is left afterwards.
    const WalkStart start{mTrueX, mTrueY, mRemainderX, mRemainderY};
    float speed = TakeWalkSpeed();
    float dx = 0.0f;
    float dy = 0.0f;
    bool straight = FaceAndStep(left, up, right, down, speed, dx, dy);
    int ix = 0;
    int iy = 0;
    CarryRemainders(dx, dy, ix, iy);

    // HandleMovement clears the allowance when a nudge around a corner works, so a change from set
    // to clear across the call is the sign of a slide. It is read after CarryRemainders, which may
    // just have granted it.
    bool allowanceBefore = mSlideAllowance != 0;
    bool result = HandleMovement(ix, iy, straight);
    bool slid = allowanceBefore && !mSlideAllowance && straight;
    if(slid) EaseRemainders();

    // Runs after the easing, so the remainders it compares are the final ones. The depth and the
    // activation box follow because both are taken from the place the actor ended on.
    UpdateWalkAnimation(start, straight, slid);
    TakeDepthUnderfoot();
    ResolveActivationDimensions();
    return result;
}

// Picks the speed from mIsRunning and records the choice in mRanThisTick, which is cleared first
// so a walking tick does not keep the mark of an earlier run.
float TilemapActor::TakeWalkSpeed()
{
    mEnemy.mRanThisTick = 0;
    if(!mIsRunning) return mMoveSpeed;
    mEnemy.mRanThisTick = 1;
    return mRunSpeed;
}

// Answers false for a diagonal step and true for everything else, including no step at all. dx and
// dy are written just when there is a step, so the caller has to pass them in as 0.
bool TilemapActor::FaceAndStep(bool left, bool up, bool right, bool down, float speed, float& dx, float& dy)
{
    // Both sides held: the actor neither turns nor steps.
    if(left && right) return true;
    int across = left ? -1 : right ? 1 : 0;
    // Up and down held together cancel to 0, so a sideways key still works with both of them down;
    // left and right together have already ended the call above.
    int along = (up && !down) ? -1 : (down && !up) ? 1 : 0;
    if(across == 0 && along == 0)
    {
        // With no direction left the sub-pixel remainder is forgotten, so the next walk starts
        // from a whole step and not from a leftover fraction.
        mRemainderX = 0.0f;
        mRemainderY = 0.0f;
        return true;
    }
    // The +1 turns steps of -1, 0 and 1 into table indexes 0, 1 and 2. Up and left reads [0][0]
    // and gives 7; down alone reads [2][1] and gives 4. The -1 in the middle is not reached, as no
    // step has returned already.
    mFacing = cxFacingOfStep[along + 1][across + 1];
    if(across != 0 && along != 0)
    {
        // Sharing the speed keeps a diagonal about as fast as a straight walk: at speed 2 each
        // axis gets about 1.414, whose combined length is 2 again.
        dx = across * cxDiagonalShare * speed;
        dy = along * cxDiagonalShare * speed;
        return false;
    }
    // A straight step drops the sub-pixel remainder across it.
    if(across != 0)
    {
        dx = across * speed;
        mRemainderY = 0.0f;
    }
    else
    {
        dy = along * speed;
        mRemainderX = 0.0f;
    }
    return true;
}

// Splits the step into whole pixels, which HandleMovement walks, and a fraction kept for the next
// tick. A remainder of 0.4 plus a step of 1.25 makes 1.65: one pixel now and 0.65 kept.
void TilemapActor::CarryRemainders(float dx, float dy, int& ix, int& iy)
{
    float sx = mRemainderX + dx;
    float sy = mRemainderY + dy;
    // fmod keeps the sign of the sum and the int casts below cut toward zero, so pixels and
    // remainder add up to the sum in both directions: -1.65 becomes -1 and -0.65.
    mRemainderX = std::fmod(sx, 1.0f);
    mRemainderY = std::fmod(sy, 1.0f);
    if(mRemainderX < -cxSlideRemainder || mRemainderX > cxSlideRemainder || mRemainderY < -cxSlideRemainder ||
       mRemainderY > cxSlideRemainder)
        mSlideAllowance = 1;
    ix = static_cast<int>(sx);
    iy = static_cast<int>(sy);
    // A whole pixel to walk grants the slide even when the fraction is small. Nothing here takes
    // the allowance away again; a successful slide does that.
    if(ix != 0 || iy != 0) mSlideAllowance = 1;
}

void TilemapActor::EaseRemainders()
{
    // Moves a remainder toward 0 by 0.35 without crossing it: 0.65 becomes about 0.30, -0.5
    // becomes about -0.15, and 0.2 becomes 0.
    auto ease = [](float& r) {
        if(r > cxSlideRemainder) r -= cxSlideRemainder;
        else if(r < -cxSlideRemainder) r += cxSlideRemainder;
        else r = 0.0f;
    };
    ease(mRemainderX);
    ease(mRemainderY);
}

void TilemapActor::UpdateWalkAnimation(const WalkStart& start, bool straight, bool slid)
{
    auto advance = [this]() {
        mIsMoving = 1;
        mMoveTimer++;
        mIdleTicks = 0;
    };
    // Without the walk advancing, an actor that does not animate by itself
    // stands; the timer's -1 marks a walk held against a wall.
    auto stand = [this](int timer) {
        if(mAnimation.mAutoAnimates) return;
        mIsMoving = 0;
        mMoveTimer = timer;
    };
    // The order of the cases matters. Real movement wins; then unchanged remainders mean nothing
    // built up this tick, so the timer goes to 0; what is left changed by fractions alone, where a
    // diagonal goes by the slide allowance and a straight walk by IsCreeping.
    if(mTrueX != start.x || mTrueY != start.y || slid) advance();
    else if(mRemainderX == start.remainderX && mRemainderY == start.remainderY) stand(0);
    else if(!straight)
    {
        if(mSlideAllowance) advance();
        else stand(-1);
    }
    else if(IsCreeping(start)) advance();
    else stand(-1);
}

bool TilemapActor::IsCreeping(const WalkStart& start)
{
    if(mRemainderX > 0.0f && start.remainderX > 0.0f && !IsRgtClippedNarrow()) return true;
    if(mRemainderX < 0.0f && start.remainderX < 0.0f && !IsLftClippedNarrow()) return true;
    if(mRemainderY > 0.0f && start.remainderY > 0.0f && !IsBotClippedNarrow()) return true;
    if(mRemainderY < 0.0f && start.remainderY < 0.0f && !IsTopClippedNarrow()) return true;
    return false;
}

void TilemapActor::TakeDepthUnderfoot()
{
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(!adventure) return;
    // Asked at the middle of the box, so the actor changes depth when its centre crosses over and
    // not when an edge does. The answer -1 leaves the depth as it was, and later clip tests use
    // the new value.
    int depth = adventure->GetEffectiveDepth(mTrueX + cxActorMiddle, mTrueY + cxActorMiddle);
    if(depth != -1) mCollisionDepth = depth;
}

// Walks dx and dy one pixel at a time, testing the sides before each, so a fast actor cannot jump
// over a thin wall. Answers whether any pixel step was taken, not whether the whole distance was
// covered.
bool TilemapActor::HandleMovement(int dx, int dy, bool straight)
{
    bool moved = false;
    float T = TileLayerSize();
    auto stepX = [&](float step) {
        mTrueX += step;
        // The grid files actors by their corner, so each change of position is refiled at once,
        // trial nudges included; the side tests that follow may look actors up there.
        Refile();
        mTileX = static_cast<int>(mTrueX / T);
        // Counts steps on each axis separately, so one pixel of diagonal travel adds 2.
        mPixelsMovedLastTick += 1.0f;
        moved = true;
    };
    auto stepY = [&](float step) {
        mTrueY += step;
        Refile();
        mTileY = static_cast<int>(mTrueY / T);
        mPixelsMovedLastTick += 1.0f;
        moved = true;
    };
    // A horizontal step blocked on its side: try a one-pixel nudge up, then
    // down, which clears the blocked side.
    auto slideHorizontal = [&](float step, bool up, bool down) {
        // Reads the current position each time it is called, so calling it after a nudge tests the
        // side from the nudged place.
        auto sideClipped = [&]() { return step < 0.0f ? IsLftClipped() : IsRgtClipped(); };
        bool cleared = false;
        // The nudge up is tried when the top side is open. If the blocked side is still blocked
        // from there, the pixel is taken back before the nudge down is tried from the original
        // place.
        if(!up)
        {
            mTrueY -= 1.0f;
            Refile();
            if(!sideClipped())
            {
                cleared = true;
                // Spends the allowance, so later blocked pixels of this walk cannot slide again;
                // EmulateMovement also reads this change as the sign that a slide happened.
                mSlideAllowance = 0;
                // A straight walk keeps the nudge and steps past the corner. On a diagonal the
                // nudge is undone, because the vertical half of the same pass does the moving up
                // or down.
                if(straight) stepX(step);
                else
                {
                    mTrueY += 1.0f;
                    Refile();
                }
            }
            else
            {
                mTrueY += 1.0f;
                Refile();
            }
        }
        if(!cleared && !down)
        {
            mTrueY += 1.0f;
            Refile();
            if(!sideClipped())
            {
                mSlideAllowance = 0;
                if(straight) stepX(step);
                else
                {
                    mTrueY -= 1.0f;
                    Refile();
                }
            }
            else
            {
                mTrueY -= 1.0f;
                Refile();
            }
        }
    };
    // The upright counterpart, nudging left and then right. Its callers ask for it on straight
    // walks alone, so it needs no diagonal case and a cleared nudge leads directly to the step.
    auto slideVertical = [&](float step, bool left, bool right) {
        auto sideClipped = [&]() { return step < 0.0f ? IsTopClipped() : IsBotClipped(); };
        bool cleared = false;
        if(!left)
        {
            mTrueX -= 1.0f;
            Refile();
            if(!sideClipped())
            {
                cleared = true;
                mSlideAllowance = 0;
                stepY(step);
            }
            else
            {
                mTrueX += 1.0f;
                Refile();
            }
        }
        if(!cleared && !right)
        {
            mTrueX += 1.0f;
            Refile();
            if(!sideClipped())
            {
                mSlideAllowance = 0;
                stepY(step);
            }
            else
            {
                mTrueX -= 1.0f;
                Refile();
            }
        }
    };

    // Both counters move one toward 0 on each pass whether or not the pixel was free, so a wall
    // cannot keep the loop going. For dx 2 and dy -1 the first pass tries right and up, the second
    // right alone.
    while(dx != 0 || dy != 0)
    {
        bool L = IsLftClipped();
        bool R = IsRgtClipped();
        bool U = IsTopClipped();
        bool D = IsBotClipped();
        if(dx < 0)
        {
            dx++;
            if(!L) stepX(-1.0f);
            else if(mSlideAllowance) slideHorizontal(-1.0f, U, D);
        }
        else if(dx > 0)
        {
            dx--;
            if(!R) stepX(1.0f);
            else if(mSlideAllowance) slideHorizontal(1.0f, U, D);
        }

        // Tested again because the horizontal half may have moved the actor; with the old answers
        // the vertical step could enter a wall that the new column touches.
        L = IsLftClipped();
        R = IsRgtClipped();
        U = IsTopClipped();
        D = IsBotClipped();
        if(dy < 0)
        {
            dy++;
            if(!U) stepY(-1.0f);
            else if(mSlideAllowance && straight) slideVertical(-1.0f, L, R);
        }
        else if(dy > 0)
        {
            dy--;
            if(!D) stepY(1.0f);
            else if(mSlideAllowance && straight) slideVertical(1.0f, L, R);
        }
    }
    return moved;
}

bool TilemapActor::HandlePlayerControls(bool allowRun)
{
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(!adventure) return false;
    // The step count starts again here and not in EmulateMovement, so under player control it
    // holds the steps of this tick.
    mPixelsMovedLastTick = 0.0f;

    ControlManager* controls = ControlManager::Fetch();
    if(controls && controls->IsFirstPress("Activate"))
    {
        // The box in front of the actor is tried at its centre first and then at its corners, so
        // what lies straight ahead wins over something at the edge. The first point that activates
        // something ends the call, without walking this tick.
        const TwoDimensionReal& a = mActivation.mActivationDim;
        const float points[5][2] = {
            {a.mXCenter, a.mYCenter}, {a.mLft, a.mTop}, {a.mLft, a.mBot}, {a.mRgt, a.mTop}, {a.mRgt, a.mBot}};
        for(const auto& p : points)
        {
            if(adventure->ActivateAt(static_cast<int>(p[0]), static_cast<int>(p[1]))) return false;
        }
    }

    bool left = controls && controls->IsDown("Left");
    bool up = controls && controls->IsDown("Up");
    bool right = controls && controls->IsDown("Right");
    bool down = controls && controls->IsDown("Down");
    // Set before EmulateMovement, which reads it to choose between move and run speed. Running
    // needs the key and the caller's permission together.
    mIsRunning = controls && controls->IsDown("Run") && allowRun;
    EmulateMovement(left, up, right, down);
    mIsClimbing = adventure->IsInClimbableZone(mTrueX + 4.0f, mTrueY + 4.0f);
    // Reports that a direction is held, not that the actor moved: pushing against a wall still
    // answers true.
    return left || up || right || down;
}

void TilemapActor::ResolveActivationDimensions()
{
    // Facing 0 is up and screen y grows downward, hence the 90 degrees taken off. Facing 2 gives
    // angle 0, so an actor at (16, 24) gets the centre (26, 28) and a box from (21, 23) to (31,
    // 33).
    float a = (mFacing * 45.0f - 90.0f) * 3.1415925f / 180.0f;
    float cx = mTrueX + 4.0f + 6.0f * std::cos(a);
    float cy = mTrueY + 4.0f + 6.0f * std::sin(a);
    mActivation.mActivationDim.SetWH(cx - 5.0f, cy - 5.0f, 10.0f, 10.0f);
}

// ---- Placement and facing ------------------------------------------------------------------
namespace
{
// The farthest pixel from the origin an actor may be placed at: every whole
// pixel up to it is a float, and positions a step past it still fit an int.
constexpr float cxFarthestPixel = 16777216.0f;
// Callers turn away a value that is not a number beforehand, since clamping would let it through
// and a later cast to int would be undefined.
float OnTheMap(float pixel) { return std::clamp(pixel, -cxFarthestPixel, cxFarthestPixel); }
}

void TilemapActor::SetPosition(float tileX, float tileY)
{
    // A place that is not a number leaves the actor where it is.
    if(std::isnan(tileX) || std::isnan(tileY)) return;
    float T = TileLayerSize();
    // The corner is set 4 pixels right and 8 down from the tile's corner. If a tile were 16 pixels
    // wide, tile (2, 3) would put the actor at (36, 56).
    mTrueX = OnTheMap(T * tileX + 4.0f);
    mTrueY = OnTheMap(T * tileY + 8.0f);
    // The tile comes from the argument and not from the shifted pixel position. It is clamped as
    // well, because casting a float beyond the range of int is undefined.
    mTileX = static_cast<int>(std::clamp(tileX, -cxFarthestPixel, cxFarthestPixel));
    mTileY = static_cast<int>(std::clamp(tileY, -cxFarthestPixel, cxFarthestPixel));
    Refile();
    if(!mIgnoresDepthOverride) mImages.mOverrideDepth = -2.0f;
}

void TilemapActor::SetPositionByPixel(float x, float y)
{
    if(std::isnan(x) || std::isnan(y)) return;
    float T = TileLayerSize();
    mTrueX = OnTheMap(x);
    mTrueY = OnTheMap(y);
    Refile();
    // The fraction is dropped before dividing, and the result is cut toward zero. With 16-pixel
    // tiles x 37.9 gives 37 / 16 and so tile 2, while -5 gives tile 0, not -1.
    mTileX = static_cast<int>(static_cast<int>(mTrueX) / T);
    mTileY = static_cast<int>(static_cast<int>(mTrueY) / T);
    if(!mIgnoresDepthOverride) mImages.mOverrideDepth = -2.0f;
}

void TilemapActor::SetPositionByEntity(const char* location)
{
    AdventureLevel* adventure = AdventureLevel::Fetch();
    if(!location || !adventure) return;
    float lx = 0.0f;
    float ly = 0.0f;
    adventure->GetLocationByName(location, lx, ly);
    float T = TileLayerSize();
    // The named location is shifted right by a quarter tile and up by half a tile; with 16-pixel
    // tiles that is 4 and 8 pixels.
    SetPositionByPixel(lx + T * 0.25f, ly - T * 0.5f);
}

void TilemapActor::SetFacing(int facing)
{
    // Facings outside 0 to 7 are ignored and the old one stays. The view angle follows in degrees:
    // facing 0 looks at -90, 2 at 0 and 4 at 90.
    if(facing < 0 || facing > 7) return;
    mFacing = facing;
    mPerception.mViewAngle = facing * 45.0f - 90.0f;
}

void TilemapActor::SetFacingToPoint(int x, int y)
{
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    // A point exactly on the actor's corner has no direction. GetBestFacing would answer 0 for it
    // and turn the actor up, so the facing is left alone.
    if(px == mTrueX && py == mTrueY) return;
    SetFacing(GetBestFacing(mTrueX, mTrueY, px, py));
}

void TilemapActor::SetFacingToNPC(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities || !name) return;
    RootEntity* entity = entities->GetEntity(name);
    if(!entity || !entity->IsOfType(kTypeTilemapActor)) return;
    auto* other = static_cast<TilemapActor*>(entity);
    SetFacingToPoint(static_cast<int>(other->GetWorldX()), static_cast<int>(other->GetWorldY()));
}

int TilemapActor::GetBestFacing(float x1, float y1, float x2, float y2)
{
    if(x1 == x2 && y1 == y2) return 0;
    float a = std::atan2(y2 - y1, x2 - x1);
    const float b1 = 0.39269906f;
    const float b2 = 1.1780972f;
    const float b3 = 1.9634953f;
    const float b4 = 2.7488935f;
    // Left lies where atan2 jumps from pi to -pi, so its sector is the two ends of the range and
    // is tested first; the comparisons after it can then run upward through the angles.
    if(a <= -b4 || a >= b4) return 6;
    if(a < -b3) return 7;
    if(a < -b2) return 0;
    if(a < -b1) return 1;
    if(a <= b1) return 2;
    if(a <= b2) return 3;
    if(a <= b3) return 4;
    return 5;
}

void TilemapActor::ForceMoving(int moveTimer)
{
    if(moveTimer == -1)
    {
        StopMoving();
        return;
    }
    mIsMoving = 1;
    mMoveTimer = moveTimer;
    mIdleTicks = 0;
}

void TilemapActor::StopMoving()
{
    if(!mAnimation.mAutoAnimates)
    {
        mIsMoving = 0;
        mMoveTimer = -1;
    }
    // Cleared even for an actor that animates by itself, so a fraction from the stopped walk does
    // not push the next one ahead.
    mRemainderX = 0.0f;
    mRemainderY = 0.0f;
}

// ---- Directed walking ----------------------------------------------------------------------
bool TilemapActor::HandleMoveTo(int tx, int ty, float speed)
{
    if(speed <= 0.0f) speed = mMoveSpeed;
    mIsRunning = 0;
    float fx = static_cast<float>(tx);
    float fy = static_cast<float>(ty);
    bool needLeft = fx < mTrueX;
    bool needRight = mTrueX < fx;
    bool needUp = fy < mTrueY;
    bool needDown = mTrueY < fy;
    // True tells the caller that this walk is over. It is also returned further down when the way
    // is blocked, so a caller that must know whether the actor arrived has to compare positions.
    if(!needLeft && !needRight && !needUp && !needDown) return true;

    // Cleared so the actor's own box cannot count as an obstacle to its side probes. Every return
    // below this point has to put the saved value back.
    uint8_t savedFlag = mCollisionFlag;
    mCollisionFlag = 0;

    // The walk is given up when every side it still needs is blocked. With a target up and to the
    // left, one open side of the two is enough to go on.
    bool allBlocked = true;
    if(needLeft && !IsLftClipped()) allBlocked = false;
    if(allBlocked && needUp && !IsTopClipped()) allBlocked = false;
    if(allBlocked && needRight && !IsRgtClipped()) allBlocked = false;
    if(allBlocked && needDown && !IsBotClipped()) allBlocked = false;
    if(allBlocked)
    {
        mCollisionFlag = savedFlag;
        return true;
    }

    float ddx = fx - mTrueX;
    float ddy = fy - mTrueY;
    float distance = std::sqrt(ddx * ddx + ddy * ddy);
    // The rest fits in one step, so the actor is put exactly on the target. This ends the walk
    // without a fractional leftover, and without turning or animating the actor.
    if(speed >= distance)
    {
        mTrueX = fx;
        mTrueY = fy;
        Refile();
        mCollisionFlag = savedFlag;
        return true;
    }

    int oldTimer = mMoveTimer;
    float oldSpeed = mMoveSpeed;
    // TakeWalkSpeed returns mMoveSpeed while mIsRunning is 0, so the requested speed is lent
    // through that field and taken back right after the step.
    mMoveSpeed = speed;
    EmulateMovement(needLeft, needUp, needRight, needDown);
    mMoveSpeed = oldSpeed;
    // Set after the step, since setting it earlier would have made TakeWalkSpeed use the run speed
    // instead. The next call clears it again at the top.
    mIsRunning = speed >= 1.5f;

    // An axis that needs less than the step can pass its target while the other is still far off:
    // going from x 19.5 to 20, one whole pixel reaches 20.5 and is pulled back to 20.
    if((needLeft && mTrueX < fx) || (needRight && mTrueX > fx)) mTrueX = fx;
    if((needUp && mTrueY < fy) || (needDown && mTrueY > fy)) mTrueY = fy;
    Refile();

    // At less than the normal speed many ticks move no whole pixel, and the walk animation may
    // then have reset or held the timer. Pushing it on from its old value keeps the legs moving.
    if(speed < mMoveSpeed && mMoveTimer <= oldTimer)
    {
        mIsMoving = 1;
        mMoveTimer = oldTimer + 1;
    }
    mCollisionFlag = savedFlag;
    return mTrueX == fx && mTrueY == fy;
}

bool TilemapActor::HandleMoveAmount(float& dx, float& dy)
{
    mIsRunning = 0;
    // dx and dy hold the distance still to go and are updated for the caller. The call that uses
    // up the last of it still answers false; the next one finds both at 0 and answers true.
    if(dx == 0.0f && dy == 0.0f) return true;
    float oldX = mTrueX;
    float oldY = mTrueY;
    uint8_t savedFlag = mCollisionFlag;
    mCollisionFlag = 0;
    EmulateMovement(dx<0.0f, dy<0.0f, dx> 0.0f, dy> 0.0f);
    float mx = mTrueX - oldX;
    float my = mTrueY - oldY;
    if(dx > 0.0f)
    {
        // Takes off what was really walked: 3 to go and 1 pixel moved leaves 2, while a blocked
        // actor keeps the whole 3. When 0.5 was left and a pixel was walked, the overshoot becomes
        // 0 and the leftover fraction is dropped.
        dx -= mx;
        if(dx < 0.0f)
        {
            dx = 0.0f;
            mRemainderX = 0.0f;
        }
    }
    else if(dx < 0.0f)
    {
        dx -= mx;
        if(dx > 0.0f)
        {
            dx = 0.0f;
            mRemainderX = 0.0f;
        }
    }
    if(dy > 0.0f)
    {
        dy -= my;
        if(dy < 0.0f)
        {
            dy = 0.0f;
            mRemainderY = 0.0f;
        }
    }
    else if(dy < 0.0f)
    {
        dy -= my;
        if(dy > 0.0f)
        {
            dy = 0.0f;
            mRemainderY = 0.0f;
        }
    }
    mCollisionFlag = savedFlag;
    return false;
}

// ---- Follow positions ----------------------------------------------------------------------
TwoDimensionReal TilemapActor::GetFollowPosition(const char* followerName)
{
    // The list stores a pointer with each name; this shared static fills that place, so there is
    // nothing to free for an entry.
    static int sDummy = 0;
    int slot = followerName ? mFollow.mFollowersList->GetSlotOfElementByName(followerName) : -1;
    // A follower asking for the first time joins at the end of the list, and its slot decides its
    // place from then on.
    if(slot < 0)
    {
        mFollow.mFollowersList->AddElementAsTail(followerName ? followerName : "NULL", &sDummy);
        slot = mFollow.mFollowersList->GetListSize() - 1;
    }
    int n = mFollow.mFollowersList->GetListSize();
    // Followers stand 60 degrees apart, centred behind the leader: one alone gets 0, two get -30
    // and 30, three get -60, 0 and 60. A newcomer therefore shifts the places of the others.
    float spread = slot * 1.0471799f - (n - 1) * 1.0471799f / 2.0f;
    // Facing times 45 less 90 is the direction of travel; adding 90 instead turns it half around,
    // so the places lie behind the leader.
    float base = (mTravelFacing * 45.0f + 90.0f) * 0.017453f;
    float cx = mTrueX + 8.0f * std::cos(base + spread);
    float cy = mTrueY + 8.0f * std::sin(base + spread);
    TwoDimensionReal result;
    result.SetWH(cx - 1.0f, cy - 1.0f, 2.0f, 2.0f);
    return result;
}

void TilemapActor::SetFollowTarget(const char* name)
{
    // The word "Null" in any letter case is treated like a missing name: the current target stays
    // and is not cleared.
    if(!name || strcasecmp(name, "Null") == 0) return;
    ResetString(mFollow.mFollowTarget, name);
}

void TilemapActor::RemoveFollower(const char* name)
{
    if(!name) return;
    mFollow.mFollowersList->RemoveElementS(name);
}

// ---- Tile-step orders ----------------------------------------------------------------------
void TilemapActor::EnqueueInstruction(int code, bool clearFirst)
{
    if(clearFirst) mOrders.mInstructionQueue->ClearList();
    SetMemoryData(__FILE__, __LINE__);
    // The queue keeps a pointer, so each order gets its own allocation, handed over with FreeThis
    // as its release function. If the allocation fails the order is dropped, though an asked-for
    // clearing has already happened.
    int32_t* value = reinterpret_cast<int32_t*>(quilmemoryalloc(sizeof(int32_t)));
    if(!value) return;
    *value = code;
    mOrders.mInstructionQueue->AddElementAsTail("X", value, &FreeThis);
}

void TilemapActor::WipeInstructions() { mOrders.mInstructionQueue->ClearList(); }

bool TilemapActor::HandleInstruction(int code)
{
    // One order runs at a time: while another is in progress this answers false and changes
    // nothing, so the caller can offer the order again later.
    if(code < 0 || code > 4 || mOrders.mCurrentInstruction != 0) return false;
    TiledLevel* level = ActorLevel();
    float T = TileLayerSize();
    float ox = T * mTileX;
    float oy = T * mTileY;
    // An actor whose own tile is blocked may step to any neighbour; otherwise one standing inside
    // a clip could not walk out. Having no level counts as free too.
    bool ownBlocked = level && level->GetClipAt(ox, oy, 0.0f);
    auto isFree = [&](float x, float y) { return ownBlocked || !level || !level->GetClipAt(x, y, 0.0f); };

    // Recorded before the target is known to be free, so the branches that do not start a step
    // must set it back to 0, or the test at the top would refuse all later orders.
    mOrders.mCurrentInstruction = code;
    int facing = -1;
    float nx = ox;
    float ny = oy;
    switch(code)
    {
    case 1:
        facing = 0;
        ny -= T;
        break;
    case 2:
        facing = 2;
        nx += T;
        break;
    case 3:
        facing = 4;
        ny += T;
        break;
    case 4:
        facing = 6;
        nx -= T;
        break;
    default:
        mOrders.mCurrentInstruction = 0;
        DebugManager::ForcePrint("TilemapActor:HandleInstruction - Error, unhandled instruction %i\n", code);
        return false;
    }
    // Marks the step as begun; the position is not changed here. Into a blocked tile the actor
    // just turns, the order is dropped, and the answer is still true because the order has been
    // dealt with.
    if(isFree(nx, ny))
    {
        mIsMoving = 1;
        mFacing = facing;
        mOrders.mInstructionFacing = facing;
    }
    else
    {
        mFacing = facing;
        mOrders.mCurrentInstruction = 0;
    }
    return true;
}
