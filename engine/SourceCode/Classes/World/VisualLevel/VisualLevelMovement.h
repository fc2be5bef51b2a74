// The first-person level's movement state (run by VisualLevel.cpp).
#pragma once

#include <cstdint>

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

// A walk between nodes: the node walked to (0: none), the walk's tick and its
// braking tick, its phase (0 turning toward the node, 1 walking, 2 turning to
// the node's facing on the way in), whether it only turns, whether the next
// idle tick walks on by itself, and the walk speed in units a tick.
struct VisualLevelWalk
{
    uint32_t mTargetNode = 0;
    int mTick = 0;
    int mBrakeTick = 0;
    int mPhase = 0;
    bool mIsTurnOnly = false;
    bool mAutoContinue = false;
    float mSpeed = 7.5f;
};

// The eye: the node it stands on and the slot of the facing it looks along
// (-1 when between facings), its level coordinates (a node's x and -y, and the
// floor height under it), its fall speed and whether it is on the floor.
struct VisualLevelEye
{
    uint32_t mNodeID = 1;
    int mFacingSlot = 0;
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    float mVerticalSpeed = 0.0f;
    bool mIsOnGround = false;
};

// The four arrows over the view (forward, back, left, right): where each is
// centred on the canvas and how strongly it shows.
struct VisualLevelArrows
{
    float mPositions[4][2] = {{500, 125}, {500, 640}, {860, 380}, {160, 380}};
    float mAlphas[4] = {0, 0, 0, 0};
};
