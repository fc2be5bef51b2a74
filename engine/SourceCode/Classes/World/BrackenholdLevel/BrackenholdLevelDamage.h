// The room level's damage popups: the queue waiting to play (owned) and
// whether one is playing.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class AmberBitmap;

// One queued damage popup on the character pane.
struct DamageAnimPack
{
    bool mKilled = false;
    int mTick = 0;
    int mFirstValue = -1;
    int mSecondValue = -1;
    uint32_t mActorID = 0;
    AmberBitmap* rImage = nullptr;
    void Clear();
};

struct BrackenholdLevelDamage
{
    // Owning list of DamageAnimPack, the playing one at the head.
    AmberLinkedList* mQueue = new AmberLinkedList(true);
    bool mIsAnimating = false;
};
