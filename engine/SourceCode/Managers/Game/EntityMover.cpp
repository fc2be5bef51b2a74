/*
 * Walks a collision box through the clip one pixel at a time, so that a fast move cannot jump over
 * a thin wall. MoveEntity adds the move to the box's remainders, and ResolveRemainders repeats
 * single passes until only fractions are left. Each pass steps x and then y, so the y step tests
 * the columns the box has just entered. The slope counts are shared by all boxes and are cleared
 * by MoveEntity, not by a direct call of ResolveRemainders.
 */
#include "Managers/Game/EntityMover.h"

#include "Managers/Game/MapManager.h"

#include <cmath>
#include <cstdio>

namespace
{
// Also bounds a remainder so large that subtracting 1 from the float no longer changes it.
constexpr int cxMaxMovePasses = 100;

int xSlopeStepsUp = 0;
int xSlopeStepsDown = 0;

// Clip scans of the map manager; nothing is clipped without one.
bool ColumnFree(float x, float top, float bottom)
{
    MapManager* maps = MapManager::Fetch();
    return !maps || maps->CanMoveToH(x, top, bottom);
}
bool RowFree(float y, float left, float right)
{
    MapManager* maps = MapManager::Fetch();
    return !maps || maps->CanMoveToV(y, left, right);
}

// Edges and centre move together so they keep agreeing; the remainders are left to the caller.
void Shift(ThreeDimensionReal& box, float dx, float dy)
{
    box.mLft += dx;
    box.mRgt += dx;
    box.mXCenter += dx;
    box.mTop += dy;
    box.mBot += dy;
    box.mYCenter += dy;
}

// The column a one-pixel step to the side enters.
float LeadingColumn(const ThreeDimensionReal& box, float step) { return step > 0.0f ? box.mRgt : box.mLft - 1.0f; }

void StepX(ThreeDimensionReal& box)
{
    const float step = box.mXRemainder > 0.0f ? 1.0f : -1.0f;
    const float column = LeadingColumn(box, step);
    // Read before the box moves, so that a box already in the air is not pulled down as if on a
    // slope.
    const bool onGround = !RowFree(box.mBot, box.mLft, box.mRgt);
    if(ColumnFree(column, box.mTop, box.mBot))
    {
        Shift(box, step, 0.0f);
        box.mXRemainder -= step;
        // Down a slope: ground one pixel lower under a box that stood on ground.
        if(onGround && RowFree(box.mBot, box.mLft, box.mRgt) && !RowFree(box.mBot + 1.0f, box.mLft, box.mRgt))
        {
            Shift(box, 0.0f, 1.0f);
            xSlopeStepsDown++;
        }
        return;
    }
    // Up a slope: the column is free one pixel higher and so is the row above.
    if(ColumnFree(column, box.mTop - 1.0f, box.mBot - 1.0f) &&
       RowFree(box.mTop - 1.0f, box.mLft + step, box.mRgt + step))
    {
        Shift(box, step, -1.0f);
        box.mXRemainder -= step;
        xSlopeStepsUp++;
        return;
    }
    // Dropping the remainder ends the push against the wall; otherwise it would be tried again on
    // every pass.
    box.mXRemainder = 0.0f;
}

void StepY(ThreeDimensionReal& box)
{
    const float step = box.mYRemainder > 0.0f ? 1.0f : -1.0f;
    // Right and bottom edges are exclusive: a box from top 10 to bottom 20 enters row 20 going
    // down and row 9 going up.
    const float row = step > 0.0f ? box.mBot : box.mTop - 1.0f;
    if(RowFree(row, box.mLft, box.mRgt))
    {
        Shift(box, 0.0f, step);
        box.mYRemainder -= step;
        return;
    }
    box.mYRemainder = 0.0f;
}

bool HasWholePixel(float remainder) { return std::fabs(remainder) >= 1.0f; }
}

void ResetSlopeStatics()
{
    xSlopeStepsUp = 0;
    xSlopeStepsDown = 0;
}

void GetSlopeSteps(int& up, int& down)
{
    up = xSlopeStepsUp;
    down = xSlopeStepsDown;
}

bool ResolveRemainderOnce(ThreeDimensionReal& box)
{
    if(HasWholePixel(box.mXRemainder)) StepX(box);
    if(HasWholePixel(box.mYRemainder)) StepY(box);
    return HasWholePixel(box.mXRemainder) || HasWholePixel(box.mYRemainder);
}

void ResolveRemainders(ThreeDimensionReal& box)
{
    // An infinite remainder would never shrink, and a NaN would survive every later addition,
    // leaving the axis stuck.
    if(!std::isfinite(box.mXRemainder)) box.mXRemainder = 0.0f;
    if(!std::isfinite(box.mYRemainder)) box.mYRemainder = 0.0f;
    for(int pass = 0; pass < cxMaxMovePasses; pass++)
        if(!ResolveRemainderOnce(box)) return;
    if(!HasWholePixel(box.mXRemainder) && !HasWholePixel(box.mYRemainder)) return;
    fprintf(stderr, "Movement loop got caught\n");
    // Keeps the signed fraction: an unblocked 130.5 is down to 30.5 after 100 passes and becomes
    // 0.5 here.
    box.mXRemainder -= std::trunc(box.mXRemainder);
    box.mYRemainder -= std::trunc(box.mYRemainder);
}

void MoveEntity(ThreeDimensionReal& box, float dx, float dy)
{
    ResetSlopeStatics();
    box.mXRemainder += dx;
    box.mYRemainder += dy;
    ResolveRemainders(box);
}
