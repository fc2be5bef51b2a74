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

// Turning: a turn between the node's facings (whether it runs and which way),
// the heading a turn or a walk's turn goes from and to with its tick, and the
// held-key turn's ramp (its ticks to full rate, and the rate in degrees a tick).
struct VisualLevelTurn
{
    bool mIsActive = false;
    bool mLeft = false;
    int mTick = 0;
    float mFromHeading = 0.0f;
    float mTargetHeading = 0.0f;
    int mRamp = 0;
    int mRampTicks = 5;
    float mRate = 3.0f;
};
