// The first-person level's character pane layout (run by
// VisualLevelPanes.cpp): the click rectangles laid out for this frame (off
// screen until the first layout) and the inventory's scroll and visible rows.
#pragma once

#include "Macros/Geometry.h"

struct VisualLevelPaneLayout
{
    TwoDimensionReal mSelfMenuRect = TwoDimensionReal::FromWH(-1000, -1000, 1, 1);
    TwoDimensionReal mPortraitRect = TwoDimensionReal::FromWH(0, 0, 1, 1);
    TwoDimensionReal mInventoryRect = TwoDimensionReal::FromWH(0, 0, 1, 1);
    TwoDimensionReal mScrollUpRect = TwoDimensionReal::FromWH(-1000, -1000, 1, 1);
    TwoDimensionReal mScrollDownRect = TwoDimensionReal::FromWH(-1000, -1000, 1, 1);
    int mInventoryScroll = 0;
    int mInventoryVisibleRows = 2;
};
