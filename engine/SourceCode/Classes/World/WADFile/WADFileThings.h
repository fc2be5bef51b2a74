// Things of the map: the world sprites, the list they are gathered in while a
// THINGS lump is read and the thing-to-sprite lookups (run by WADFileThings.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>

class AmberLinkedList;

struct WadThings
{
    int32_t mWorldSpritesTotal = 0;
    WAD_WorldSprite* mWorldSprites = nullptr;
    AmberLinkedList* mThingList = nullptr; // only while a THINGS lump is read
    int32_t mThingLookupsTotal = 0;
    WAD_ThingLookup* mThingLookups = nullptr;

    void ReleaseWorldSprites();
    void Release();
};
