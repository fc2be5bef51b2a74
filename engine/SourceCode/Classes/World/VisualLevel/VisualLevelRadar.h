// The first-person level's radar state (run by VisualLevelRadar.cpp): the
// radar square as last laid out, and the mouse wheel value its zoom last saw
// (none until the first interface tick).
#pragma once

#include "Macros/Geometry.h"

struct VisualLevelRadar
{
    TwoDimensionReal mRect = TwoDimensionReal::FromWH(0, 0, 1, 1);
    bool mWheelSeen = false;
    int mLastWheel = 0;
};
