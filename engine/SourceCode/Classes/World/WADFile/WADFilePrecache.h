// The floor polygons of the active level and the reference floor list the
// point search runs over (run by WADFilePrecache.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>

class AmberLinkedList;

struct WadFloors
{
    uint8_t mIsPrecached = 0;
    int32_t mFloorPolysTotal = 0;
    WAD_FloorPoly* mFloorPolys = nullptr;
    // Clones of the scanned outlines before cutting; owning.
    AmberLinkedList* mReferenceFloorList = NewReferenceList();

    static AmberLinkedList* NewReferenceList();
    // Frees the floor polygon array (the reference list stays).
    void ReleasePieces();
    void Release();
};
