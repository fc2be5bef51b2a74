// The first-person level's movement state (run by VisualLevel.cpp).
#pragma once

// The teleport glide: whether it runs, its tick (60 is done) and the eye's
// start and end (level x, y and floor height).
struct VisualLevelTeleport
{
    bool mIsActive = false;
    int mTick = 0;
    float mFrom[3] = {0, 0, 0};
    float mTo[3] = {0, 0, 0};
};
