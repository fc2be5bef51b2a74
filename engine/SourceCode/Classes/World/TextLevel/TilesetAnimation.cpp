/*
 * Steps a tileset animation on by ticks and, apart from that running state, works out a frame's
 * cell from its number alone, with sums made in 64 bits and clamped so that extreme values can't
 * overflow.
 */
#include "Classes/World/TextLevel/TilesetAnimation.h"

#include <algorithm>
#include <limits>

namespace
{
// A cell index worked out wide, kept within an int.
int32_t ToCell(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}

void TilesetAnimation::Advance()
{
    mTickCounter++;
    if(mTickCounter < mTicksPerFrame) return;
    mTickCounter = 0;
    mFrameCounter = ToCell(static_cast<int64_t>(mFrameCounter) + 1);
    mCurrentColumn = ToCell(static_cast<int64_t>(mCurrentColumn) + 1);
    if(mCurrentColumn >= mFramesPerRow)
    {
        mCurrentColumn = mBaseColumn;
        mCurrentRow = ToCell(static_cast<int64_t>(mCurrentRow) + 1);
        if(mFrameCounter >= mFrameCount)
        {
            mFrameCounter = 0;
            mCurrentColumn = mBaseColumn;
            mCurrentRow = mBaseRow;
        }
    }
}

void TilesetAnimation::CellOfFrame(int frame, int& column, int& row) const
{
    column = mBaseColumn;
    row = mBaseRow;
    if(frame < 0) frame = 0;
    if(mFrameCount < 1) return;
    // Fewer frames than one row holds lie in one row: they cycle along it.
    const int rows = mFramesPerRow >= 1 ? mFrameCount / mFramesPerRow : 0;
    if(mFramesPerRow < 1 || rows < 1)
    {
        column = ToCell(static_cast<int64_t>(mBaseColumn) + frame % mFrameCount);
        return;
    }
    // With 8 frames at 4 a row there are 2 rows: frame 5 is one column and one row on from the
    // base, and frame 9 wraps to one column on in the base row.
    column = ToCell(static_cast<int64_t>(mBaseColumn) + frame % mFramesPerRow);
    row = ToCell(static_cast<int64_t>(mBaseRow) + (frame / mFramesPerRow) % rows);
}
