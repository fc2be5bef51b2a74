// The compiled drawing of the world: the display list and the vertex buffer
// (run by WADFileRender.cpp).
#pragma once

#include <cstdint>
#include <vector>

struct WadDrawing
{
    int32_t mTrianglesTotal = 0;
    uint32_t mDisplayList = 0;
    uint32_t mVertexBuffer = 0;
    uint32_t mVertexArray = 0;

    // The same drawing cut per item (a world polygon, or a floor polygon
    // with its ceiling and 3D floors, or a wall; a few in a row share one)
    // for drawing only what the view holds: the state set before the items,
    // one list and one box (minimum x, y, z, maximum x, y, z) per run of
    // items, and what follows them.
    // Items are called in their own order, so the depth ties resolve as in
    // the whole list.
    bool mItemsBuilt = false;
    uint32_t mPrologueList = 0;
    uint32_t mEpilogueList = 0;
    std::vector<uint32_t> mItemLists;
    std::vector<float> mItemBoxes;
    std::vector<uint32_t> mVisible;
    // While the items are being compiled: whether a list is open, and the
    // state an item relies on from those before it.
    bool mRecording = false;
    bool mItemOpen = false;
    int mItemsInRun = 0;
    bool mColourKnown = false;
    float mColour[3] = {1.0f, 1.0f, 1.0f};
    bool mStencilAlways = false;

    // Deletes the GL objects.
    void Release();
    // Deletes the compiled lists (the world's polygons changed), or the
    // items' lists alone.
    void ReleaseLists();
    void ReleaseItemLists();
};
