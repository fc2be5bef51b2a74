// The room level's rooms: registered ones wait in the construction list
// (which owns them) until finalised into the array the level owns. Rooms
// replaced while their effects pulse are kept until the pulse is over.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <vector>

class BrackenholdRoom;

struct BrackenholdLevelRooms
{
    AmberLinkedList* mConstruction = new AmberLinkedList(true);
    std::vector<BrackenholdRoom*> mAll;
    bool mIsPulsingEffects = false;
    std::vector<BrackenholdRoom*> mRetired;
};
