// The tile-map actor's scripted orders (one tile step at a time, at most one
// order a logic tick) and its follow chain (the leader it follows and the
// followers that follow it).
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

struct TilemapActorOrders
{
    // The logic tick of the last order carried out.
    uint32_t mLastOrderTick = 0;
    int32_t mCurrentInstruction = 0;
    // Owning list of queued order codes.
    AmberLinkedList* mInstructionQueue = new AmberLinkedList(true);
    int32_t mInstructionFacing = -1;
};

struct TilemapActorFollow
{
    // Owned text: the name of the leader; null when none.
    char* mFollowTarget = nullptr;
    // Actors, not owned.
    AmberLinkedList* mFollowersList = new AmberLinkedList(false);
};
