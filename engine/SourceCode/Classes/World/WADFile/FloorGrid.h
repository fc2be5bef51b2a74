// A uniform grid over the bounding boxes of floor polygons, so that a point
// is tested only against the polygons whose box holds it. The polygons keep
// the order they were given in, and candidates come in that order, so a
// search through the grid finds what a walk of the whole set finds.
#pragma once

#include "Classes/World/WADFile/WadStructures.h"

#include <cstdint>
#include <vector>

class FloorGrid
{
public:
    // Indexes the polygons in the given order, with about cellsPerPolygon
    // cells for each up to a bounded number of cells (more cells: fewer
    // boxes tested a point). Polygons with corners that are not finite
    // numbers are candidates everywhere. With classify set, each cell also
    // notes, for every polygon whose edges all stand well clear of it,
    // whether that polygon holds the cell's points or none of them, so that
    // ForEachHolding tests edges only near a polygon's outline.
    void Build(std::vector<WAD_FloorPoly*> polygons, double cellsPerPolygon = 1.0, bool classify = false);
    void Clear() { *this = FloorGrid{}; }
    bool IsBuilt() const { return mBuilt; }
    const std::vector<WAD_FloorPoly*>& Polygons() const { return mPolygons; }

    // Calls visit(index) for every polygon whose box holds (x, y), in
    // ascending index order, until visit returns true; answers that index
    // or -1.
    template <typename Fn>
    int FirstWhere(float x, float y, Fn visit) const;
    // Calls visit(index) for every polygon that holds (x, y) by the crossing
    // rule, in ascending index order: what visiting those of FirstWhere for
    // which Holds is true gives.
    template <typename Fn>
    void ForEachHolding(float x, float y, Fn visit) const;

    // True when the point lies inside the polygon by the crossing rule (the
    // rule every floor search uses).
    static bool Contains(const WAD_FloorPoly* polygon, float x, float y);
    // The same for polygon i, testing only the edges that reach the point's
    // height when the polygon has many.
    bool Holds(int i, float x, float y) const;

private:
    struct Box
    {
        float x0, y0, x1, y1;
    };
    int Column(double x) const;
    int Row(double y) const;
    template <typename Fn>
    int Candidates(float x, float y, Fn visit) const;

    // What a cell notes of a polygon filed in it.
    enum CellState : uint8_t
    {
        cxTestEdges = 0, // the outline comes near the cell: the crossing rule decides
        cxHoldsAll = 1,  // every point of the cell lies inside
        cxHoldsNone = 2, // none does
        cxUnsettled = 3, // while classifying: no edge near, state not yet taken
    };
    // Polygon i's states over the cells its box covers (column by column,
    // as they are filed); all cxTestEdges when it cannot be classified.
    void ClassifyPolygon(int i, std::vector<uint8_t>& states, std::vector<int>& stack) const;

    // Edges of a polygon with many corners filed by height bands; the
    // crossing rule's parity does not depend on the order edges are tested in.
    struct Bands
    {
        float y0 = 0.0f;
        double height = 1.0;
        int count = 0;
        std::vector<int> starts; // band k's edges are edges[starts[k]] to edges[starts[k + 1]]
        std::vector<int> edges;
        int Band(double y) const;
    };
    static Bands BandsOf(const WAD_FloorPoly* polygon);

    bool mBuilt = false;
    // The bands of the polygons with many corners only: polygon i's are
    // mBands[mBandsOf[i]], none when that is -1 (or mBandsOf is empty).
    std::vector<Bands> mBands;
    std::vector<int> mBandsOf;
    std::vector<WAD_FloorPoly*> mPolygons;
    std::vector<Box> mBoxes;
    std::vector<int> mEverywhere;
    double mX0 = 0.0, mY0 = 0.0, mCellW = 1.0, mCellH = 1.0;
    int mColumns = 0, mRows = 0;
    // Cell c's polygons are mItems[mStarts[c]] to mItems[mStarts[c + 1]].
    std::vector<int> mStarts;
    std::vector<int> mItems;
    // When classified, mItems[k]'s CellState is mStates[k]. An edge is near
    // a cell when its box grown by mClear meets the cell.
    std::vector<uint8_t> mStates;
    double mClear = 0.0;
};

// The candidates at (x, y) in ascending index order, the point inside each
// one's box: visit(index, state) with the cell's note of it (cxTestEdges when
// the grid notes none), until it returns true; that index, or -1.
template <typename Fn>
int FloorGrid::Candidates(float x, float y, Fn visit) const
{
    if(!mBuilt) return -1;
    const int* cell = nullptr;
    const int* cellEnd = nullptr;
    const uint8_t* state = nullptr;
    if(mColumns > 0 && x == x && y == y)
    {
        int c = Column(x) * mRows + Row(y);
        cell = mItems.data() + mStarts[c];
        cellEnd = mItems.data() + mStarts[c + 1];
        if(!mStates.empty()) state = mStates.data() + mStarts[c];
    }
    const int* const cellBegin = cell;
    const int* other = mEverywhere.data();
    const int* otherEnd = other + mEverywhere.size();
    while(cell != cellEnd || other != otherEnd)
    {
        int i;
        uint8_t s = cxTestEdges;
        if(other == otherEnd || (cell != cellEnd && *cell < *other))
        {
            if(state) s = state[cell - cellBegin];
            i = *cell++;
        }
        else i = *other++;
        const Box& b = mBoxes[i];
        bool everywhere = !(b.x0 <= b.x1);
        if(!everywhere && !(x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1)) continue;
        if(visit(i, s)) return i;
    }
    return -1;
}

template <typename Fn>
int FloorGrid::FirstWhere(float x, float y, Fn visit) const
{
    return Candidates(x, y, [&](int i, uint8_t) { return visit(i); });
}

template <typename Fn>
void FloorGrid::ForEachHolding(float x, float y, Fn visit) const
{
    Candidates(x, y, [&](int i, uint8_t s) {
        if(s == cxHoldsAll || (s != cxHoldsNone && Holds(i, x, y))) visit(i);
        return false;
    });
}
