// One tileset animation of the text level's animation list: a run of
// tileset cells along rows, a frame every few ticks. The automap draws
// animated rooms from the frame counter.
#pragma once

#include <cstdint>

struct TilesetAnimation
{
    int32_t mTickCounter = 0;
    int32_t mTicksPerFrame = 1;
    int32_t mBaseColumn = 0;
    int32_t mBaseRow = 0;
    int32_t mFrameCount = 0;
    int32_t mFramesPerRow = 0;
    int32_t mCurrentColumn = 0;
    int32_t mCurrentRow = 0;
    int32_t mFrameCounter = 0;

    void Initialize() { *this = TilesetAnimation(); }
    // One tick: a frame every ticks-per-frame ticks, wrapping along the row.
    void Advance();
    // The tileset cell of a frame (the frame counter plus a room's phase).
    void CellOfFrame(int frame, int& column, int& row) const;
};
