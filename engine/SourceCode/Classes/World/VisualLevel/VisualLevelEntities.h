// The first-person level's billboards (run by VisualLevelEntities.cpp): the
// things of the player's room drawn over the view in stable slots, the
// remnants of things that left, and how the row scrolls and is drawn.
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>
#include <vector>

class Actor;
class AmberBitmap;
class WorldContainer;
struct InventoryPack;

// A fading picture of a thing that just left the view (an actor that walked
// off or was killed, an opened chest, items taken from the floor), drawn at
// the view slot it had until its ticks run out.
struct ExtraEntityRenderPack
{
    uint32_t mEntityID = 0; // the actor's id; 0 for items and containers
    int mViewSlot = -1;
    int mTicksLeft = 15;
    AmberBitmap* rImage = nullptr;
    uint32_t mMadeOnTick = 0; // the countdown starts on the tick after this one
};

// What one view slot shows: at most one of an actor, a ground-item stack
// and a container, all borrowed from the player's room.
struct VisualEntitySlot
{
    Actor* rActor = nullptr;
    InventoryPack* rPack = nullptr;
    WorldContainer* rContainer = nullptr;
    bool IsEmpty() const { return !rActor && !rPack && !rContainer; }
};

// The billboards' state.
struct VisualLevelBillboards
{
    static constexpr int cSlots = 13;
    VisualEntitySlot mSlots[cSlots];
    // Click rectangles by screen index, refreshed while mHitRectRefresh is
    // above 0 (each frame drawn outside a scroll counts it down).
    TwoDimensionReal mHitRects[cSlots] = {};
    int mHitRectRefresh = 2;
    // Owned remnants of things that left the view; while any fades with the
    // camera at rest the slots hold their places.
    std::vector<ExtraEntityRenderPack> mRemnants;
    bool mHoldSlotPositions = false;
    // The ring: the heading its slot 0 stands at, and the heading it was last
    // drawn for.
    float mRingBaseHeading = 0.0f;
    float mRingHeading = 0.0f;
    // The fixed row: the slot at its centre, the one before the last scroll,
    // how many things it shows, and the scroll's ticks (negative: a recentring).
    int mFocus = 0, mFocusPrevious = 0;
    int mVisibleCount = 0;
    int mScrollTimer = 0;
    // The billboard being drawn: its screen x and scale, and its labels' scale.
    float mX = 0.0f, mScale = 1.0f;
    float mLabelScale = 1.25f;
};
