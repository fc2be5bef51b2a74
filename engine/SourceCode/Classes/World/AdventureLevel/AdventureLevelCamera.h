// The adventure level's camera: a rectangle of world pixels that covers the
// canvas at the level's camera scale, following the player or a locked
// target, and kept out of camera zones once it has settled.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct AdventureLevelCamera
{
    uint8_t mIsLocked = 0;
    // The entity followed while locked; 0 is none.
    uint32_t mFollowID = 0;
    // The level sizes it to the canvas at its camera scale when it is made.
    TwoDimensionReal mDimensions = {};
    uint8_t mHasZones = 0;
    // Ticks the camera jumps straight to its target before the zones hold it.
    int32_t mSettleTicks = 0;
    // Owning list of rectangles.
    AmberLinkedList* mZoneList = new AmberLinkedList(true);
};
