// The compiled drawing of the world: the display list and the vertex buffer
// (run by WADFileRender.cpp).
#pragma once

#include <cstring>

#include "Classes/World/WADFile/WADFileSight.h"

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
    // Each list also names the sectors its items belong to (a floor polygon's,
    // a wall's visible side's; none for an item drawn wherever the frustum
    // holds it), so the lists of sectors the eye cannot see are left out
    // too (see WadSight).
    // Items are called in their own order, so the depth ties resolve as in
    // the whole list; where the eye's search answered, nearest sectors first,
    // unless under blending a list called holds a texel partly clear (or a
    // clear one, with no alpha test to drop it).
    bool mItemsBuilt = false;
    uint32_t mPrologueList = 0;
    uint32_t mEpilogueList = 0;
    std::vector<uint32_t> mItemLists;
    std::vector<float> mItemBoxes;
    std::vector<uint32_t> mVisible;
    // List i's sectors are mItemSectors[mItemSectorStarts[i]] to [mItemSectorStarts[i + 1]].
    std::vector<int32_t> mItemSectorStarts, mItemSectors;
    // List i's walls' lines (into WadSight's lines) are mItemLines[mItemLineStarts[i]] to [mItemLineStarts[i + 1]].
    std::vector<int32_t> mItemLineStarts, mItemLines;
    // Per list: cxItemAnywhere (an item without a sector), cxItemSeeThrough
    // (an item with a texture not wholly opaque), cxItemWallsOnly (every item
    // a wall along a line of the map), cxItemPartlyClear (an item with a
    // texel neither opaque nor wholly clear).
    static constexpr uint8_t cxItemAnywhere = 1, cxItemSeeThrough = 2, cxItemWallsOnly = 4, cxItemPartlyClear = 8;
    std::vector<uint8_t> mItemFlags;
    int mInFrustum = 0;
    bool mCalledSeeThrough = false, mNearestFirst = false;
    std::vector<std::pair<int32_t, uint32_t>> mOrder;
    WadSight mSight;
    // While the items are being compiled: whether a list is open, and the
    // state an item relies on from those before it.
    bool mRecording = false;
    bool mItemOpen = false;
    // The runs of items, counted whether or not lists are being compiled
    // (the whole drawing groups its flats by the same runs).
    bool mRunOpen = false;
    int mItemsInRun = 0;
    int mRunSector = -1;
    bool mColourKnown = false;
    float mColour[3] = {1.0f, 1.0f, 1.0f};
    bool mStencilAlways = false;

    // The floor and wall items captured into one vertex buffer in place of
    // a list each: built once with the items, then each frame the items
    // called are drawn as ranges of it, cut into triangles as the software
    // GL cuts them, ranges sharing a texture and a kind of colour in one
    // call. Each range is one primitive as
    // the item drew it (a polygon, or quads), its vertices as the item sent
    // them: x, y, z, u, v and the colour r, g, b current at the vertex.
    // Item i's ranges are mRanges[mItemRangeStarts[i]] to [mItemRangeStarts[i + 1]];
    // its id in mItemLists is i + 1.
    struct Range
    {
        int32_t first, count;
        uint32_t mode, texture;
        uint8_t flags;
    };
    // cxRangeTextured: drawn with texturing on; cxRangeStencilAfter: the
    // stencil function set to always pass after it (a range of no vertices
    // may carry it alone); cxRangeOneColour: one colour set for the whole
    // primitive (none at its vertices).
    static constexpr uint8_t cxRangeTextured = 1, cxRangeStencilAfter = 2, cxRangeOneColour = 4;
    static constexpr int cxCapturedFloats = 8;
    bool mCaptured = false;
    std::vector<float> mCapturedVertices;
    std::vector<Range> mRanges;
    // Range r's box (minimum x, y, z, maximum x, y, z) is mRangeBoxes[r * 6] on.
    std::vector<float> mRangeBoxes;
    void PushStencilRange()
    {
        mRanges.push_back({0, 0, 0, 0, cxRangeStencilAfter});
        mRangeBoxes.insert(mRangeBoxes.end(), 6, 0.0f);
    }
    std::vector<int32_t> mItemRangeStarts;
    // Item i's box round its ranges' boxes (built on first use).
    std::vector<float> mItemRangeBoxes;
    uint32_t mItemBuffer = 0;
    // While capturing: the primitive begun (and whether a colour was set
    // inside it), the texture bound, texturing, the texture coordinate set.
    uint32_t mCaptureMode = 0;
    bool mCaptureOpen = false, mCaptureColourInside = false;
    int32_t mCaptureFirst = 0;
    uint32_t mCaptureTexture = 0;
    bool mCaptureTexturing = true;
    float mCaptureTexCoord[2] = {0.0f, 0.0f};
    // Each frame: the ranges of the call being gathered, and the calls made.
    int mBufferDraws = 0;
    // The ranges called this frame in the order drawn (cxStencilMark where
    // the stencil function is set), and the grouping's working lists.
    static constexpr uint32_t cxStencilMark = 0xffffffffu;
    std::vector<uint32_t> mCalledRanges, mGroupedRanges;
    std::vector<float> mWideBoxes;
    std::vector<int32_t> mGroupNext;
    struct GroupBatch
    {
        uint64_t key;
        float box[6];
        int32_t head, tail;
    };
    std::vector<GroupBatch> mGroupBatches;
    // The frame's draws: a list of triangles (first index, index count) or
    // a primitive drawn as sent (first vertex, vertex count), or the
    // stencil function set; and the triangles' indices.
    struct Op
    {
        static constexpr uint32_t cxStencil = 0xffffffffu;
        uint32_t mode, first, count, texture;
        bool textured, oneColour;
    };
    std::vector<Op> mOps;
    std::vector<uint32_t> mIndices;
    uint32_t mIndexBuffer = 0;
    // The last frame's view (mSameView: this frame's is the same), whether
    // its ranges were cut (and their indices sent to the GL's buffer), and
    // the texture its last item called binds. mGeneration counts the items
    // built.
    struct ViewKey
    {
        float projection[16], modelview[16];
        // state: the switches and blending in its low bits, then these.
        static constexpr uint32_t cxDepthTest = 1u << 6, cxDepthWrites = 1u << 7, cxDepthFuncShift = 8;
        uint32_t state = 0, generation = 0;
        bool operator==(const ViewKey& o) const { return std::memcmp(this, &o, sizeof(ViewKey)) == 0; }
    };
    ViewKey mLastView;
    uint32_t mGeneration = 0;
    bool mViewKnown = false, mSameView = false, mCutKnown = false, mIndicesSent = false;
    bool mAnyCalled = false;
    uint32_t mLastCalled = 0;

    // Deletes the GL objects.
    void Release();
    // Deletes the compiled lists (the world's polygons changed), or the
    // items' lists alone.
    void ReleaseLists();
    void ReleaseItemLists();
};
