// The floor polygons of the active level and the reference floor list the
// point search runs over (run by WADFilePrecache.cpp).
#pragma once

#include "Classes/World/WADFile/FloorGrid.h"
#include "Global/LargeBlocks.h"
#include "Classes/World/WADFile/WADFileDirectory.h"
#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>
#include <vector>

class AmberLinkedList;

// The binary mesh's pieces as records: a large map makes a hundred thousand.
using FloorRecords = std::vector<WAD_FloorPoly, largeblocks::Allocator<WAD_FloorPoly>>;

// The reference floors indexed for the point search: the grid over them and,
// for each, which of them it holds (its internal polygons).
struct ReferenceFloors
{
    FloorGrid mGrid;
    std::vector<std::vector<int>> mInner;              // sorted indices into the grid
    std::vector<std::vector<WAD_FloorPoly*>> mForeign; // internal polygons not on the list
    std::vector<int> mScratch;

    void Build(AmberLinkedList* list);
    // True while the list still holds what was indexed (same size, same ends).
    bool Indexes(AmberLinkedList* list) const;
    // What WADFile::FindContainingFloorPoly(x, y, list, false) answers.
    WAD_FloorPoly* Find(float x, float y);
};

// The linedefs at each vertex in index order, for the outline walk; built
// for one floor build and valid only for the map arrays it was built from.
struct LinesAtVertex
{
    const UDMFLinedef* rLinedefs = nullptr;
    int32_t mLinedefsTotal = 0;
    int32_t mVerticesTotal = 0;
    std::vector<int> mStarts; // vertex v's lines are mLines[mStarts[v]] to mLines[mStarts[v + 1]]
    std::vector<int> mLines;

    void Build(const WadMap& map);
    bool Indexes(const WadMap& map) const;
};

struct WadFloors
{
    uint8_t mIsPrecached = 0;
    int32_t mFloorPolysTotal = 0;
    WAD_FloorPoly* mFloorPolys = nullptr;
    // Clones of the scanned outlines before cutting; owning.
    AmberLinkedList* mReferenceFloorList = NewReferenceList();
    // Indexes of the two, built with them.
    FloorGrid mPieceGrid;
    ReferenceFloors mReferences;
    LinesAtVertex mLinesAtVertex;

    static AmberLinkedList* NewReferenceList();
    // Frees the floor polygon array (the reference list stays).
    void ReleasePieces();
    void Release();
};
