// The adventure level's party: the controlled actor, its followers in order
// and the leader's trail they walk on, the control lockouts, and the
// letterbox that closes in while something else holds the player.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

// The leader's history that the followers walk on; slot 0 is the newest.
struct FollowerTrail
{
    static constexpr int cxSlots = 81;
    float mX[cxSlots] = {};
    float mY[cxSlots] = {};
    int32_t mFacing[cxSlots] = {};
    int32_t mMoveTimer[cxSlots] = {};
    int32_t mDepth[cxSlots] = {};
    uint8_t mRunning[cxSlots] = {};
};

struct AdventureLevelParty
{
    // 0 to 25.
    int32_t mLetterboxTimer = 0;
    uint32_t mControlEntityID = 0;
    // Owning list of id blocks, each named "X".
    AmberLinkedList* mFollowEntityIDList = new AmberLinkedList(true);
    // Names, not owned: any entry locks the player's controls.
    AmberLinkedList* mControlLockList = new AmberLinkedList(false);
    FollowerTrail mFollowerTrail;
};
