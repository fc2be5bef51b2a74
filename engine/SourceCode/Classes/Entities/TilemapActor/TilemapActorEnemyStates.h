// The field enemy's route: the patrol nodes it walks, the breadcrumbs it
// returns along, and the wander target of a roaming enemy without a route.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

struct TilemapActorPatrol
{
    uint8_t mPatrolMode = 0;
    uint8_t mNeverRefaces = 0;
    int32_t mPatrolPauseCountdown = 0;
    // Owned array of owned node names.
    int32_t mPatrolNodesTotal = 0;
    int32_t mPatrolNodeIndex = 0;
    char** mPatrolNodes = nullptr;
    // Owning list of positions left while chasing.
    AmberLinkedList* mBreadcrumbs = new AmberLinkedList(true);
    uint8_t mNeedsWanderTarget = 1;
    float mWanderTargetX = 0.0f;
    float mWanderTargetY = 0.0f;
};
