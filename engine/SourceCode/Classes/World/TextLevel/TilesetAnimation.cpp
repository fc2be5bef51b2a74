#include "Classes/World/TextLevel/TilesetAnimation.h"

void TilesetAnimation::Advance()
{
    mTickCounter++;
    if(mTickCounter < mTicksPerFrame) return;
    mTickCounter = 0;
    mFrameCounter++;
    mCurrentColumn++;
    if(mCurrentColumn >= mFramesPerRow)
    {
        mCurrentColumn = mBaseColumn;
        mCurrentRow++;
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
        column = mBaseColumn + frame % mFrameCount;
        return;
    }
    column = mBaseColumn + frame % mFramesPerRow;
    row = mBaseRow + (frame / mFramesPerRow) % rows;
}
