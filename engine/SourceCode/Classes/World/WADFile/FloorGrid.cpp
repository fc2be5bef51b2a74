#include "Classes/World/WADFile/FloorGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Boxes grow on every side by one unit and a little of the coordinates'
// size: a point the crossing rule calls inside lies within its polygon's
// corners but for the rounding of the crossing.
float BoxMargin(float x0, float y0, float x1, float y1)
{
    float size = std::max(std::max(std::fabs(x0), std::fabs(x1)), std::max(std::fabs(y0), std::fabs(y1)));
    return 1.0f + size * 1.0e-5f;
}
constexpr int cxMaxCellsPerSide = 1024;
constexpr double cxMostFinerCells = 65536.0;
// Classified only where the crossing's products cannot overflow a float.
constexpr float cxMostClassifiedCoordinate = 1.0e15f;
// A polygon's edges may mark this many cells for each cell its box covers
// (and a few per edge) before it is left unclassified: long slanted edges
// over a large box would cost more than the states save.
constexpr size_t cxMarksPerCell = 16;
constexpr size_t cxMarksPerEdge = 64;
}

bool FloorGrid::Contains(const WAD_FloorPoly* polygon, float x, float y)
{
    if(!polygon || !polygon->vertices || polygon->verticesTotal < 1) return false;
    bool inside = false;
    int n = polygon->verticesTotal;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = polygon->vertices[i];
        const UDMFVertex& b = polygon->vertices[i + 1 < n ? i + 1 : 0];
        if((a.y > y) != (b.y > y))
        {
            float crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}

bool FloorGrid::Holds(int i, float x, float y) const
{
    const WAD_FloorPoly* polygon = mPolygons[i];
    if(mBandsOf.empty() || mBandsOf[i] < 0) return Contains(polygon, x, y);
    const Bands& bands = mBands[mBandsOf[i]];
    int n = polygon->verticesTotal;
    int k = bands.Band(y);
    bool inside = false;
    for(int e = bands.starts[k]; e < bands.starts[k + 1]; e++)
    {
        int j = bands.edges[e];
        const UDMFVertex& a = polygon->vertices[j];
        const UDMFVertex& b = polygon->vertices[j + 1 < n ? j + 1 : 0];
        if((a.y > y) != (b.y > y))
        {
            float crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}

int FloorGrid::Bands::Band(double y) const
{
    double q = (y - y0) / height;
    if(!(q > 0.0)) return 0;
    if(q >= count - 1) return count - 1;
    return static_cast<int>(q);
}

FloorGrid::Bands FloorGrid::BandsOf(const WAD_FloorPoly* polygon)
{
    Bands bands;
    int n = polygon ? polygon->verticesTotal : 0;
    if(n < 16 || !polygon->vertices) return bands;
    float y0 = polygon->vertices[0].y, y1 = y0;
    for(int i = 0; i < n; i++)
    {
        if(!std::isfinite(polygon->vertices[i].x) || !std::isfinite(polygon->vertices[i].y)) return bands;
        y0 = std::min(y0, polygon->vertices[i].y), y1 = std::max(y1, polygon->vertices[i].y);
    }
    bands.count = std::min(64, n / 4);
    bands.y0 = y0;
    bands.height = std::max(static_cast<double>(y1) - y0, 1.0) / bands.count;
    auto each = [&](auto fn) {
        for(int i = 0; i < n; i++)
        {
            float a = polygon->vertices[i].y, b = polygon->vertices[(i + 1) % n].y;
            for(int k = bands.Band(std::min(a, b)); k <= bands.Band(std::max(a, b)); k++) fn(k, i);
        }
    };
    std::vector<int> counts(static_cast<size_t>(bands.count) + 1, 0);
    each([&](int k, int) { counts[k + 1]++; });
    for(int k = 1; k <= bands.count; k++) counts[k] += counts[k - 1];
    bands.starts = counts;
    bands.edges.assign(static_cast<size_t>(counts.back()), 0);
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    each([&](int k, int i) { bands.edges[fill[k]++] = i; });
    return bands;
}

int FloorGrid::Column(double x) const
{
    double q = (x - mX0) / mCellW;
    if(!(q > 0.0)) return 0;
    if(q >= mColumns - 1) return mColumns - 1;
    return static_cast<int>(q);
}

int FloorGrid::Row(double y) const
{
    double q = (y - mY0) / mCellH;
    if(!(q > 0.0)) return 0;
    if(q >= mRows - 1) return mRows - 1;
    return static_cast<int>(q);
}

// Why a cell's state holds for every point that reads it: such a point lies
// in the cell (but for the rounding of the division that finds the cell; a
// point past the grid lies in no polygon's box), so about mClear or more from
// the box of every edge not near, along one axis or the other. An edge above
// or below it is never counted, and for one beside it the rounded crossing
// lies within far less than that of the edge's span, so each such edge
// counts as it would in exact arithmetic. Exact crossing parity is even-odd
// insideness, which cannot change over a region no edge meets: the cell, and
// a run of such cells side by side.
void FloorGrid::ClassifyPolygon(int i, std::vector<uint8_t>& states, std::vector<int>& stack) const
{
    const Box& b = mBoxes[i];
    const int c0 = Column(b.x0), c1 = Column(b.x1), r0 = Row(b.y0), r1 = Row(b.y1);
    const int w = c1 - c0 + 1, h = r1 - r0 + 1;
    states.assign(static_cast<size_t>(w) * h, cxTestEdges);
    const WAD_FloorPoly* polygon = mPolygons[i];
    const int n = polygon->verticesTotal;
    for(int k = 0; k < n; k++)
        if(!(std::fabs(polygon->vertices[k].x) <= cxMostClassifiedCoordinate) ||
           !(std::fabs(polygon->vertices[k].y) <= cxMostClassifiedCoordinate))
            return;
    std::fill(states.begin(), states.end(), cxUnsettled);
    const size_t budget = cxMarksPerCell * states.size() + cxMarksPerEdge * static_cast<size_t>(n);
    size_t marks = 0;
    for(int k = 0; k < n; k++)
    {
        const UDMFVertex& p = polygon->vertices[k];
        const UDMFVertex& q = polygon->vertices[k + 1 < n ? k + 1 : 0];
        int e0 = std::max(c0, Column(std::min(p.x, q.x) - mClear));
        int e1 = std::min(c1, Column(std::max(p.x, q.x) + mClear));
        int f0 = std::max(r0, Row(std::min(p.y, q.y) - mClear));
        int f1 = std::min(r1, Row(std::max(p.y, q.y) + mClear));
        if(e0 > e1 || f0 > f1) continue;
        marks += static_cast<size_t>(e1 - e0 + 1) * (f1 - f0 + 1);
        if(marks > budget)
        {
            std::fill(states.begin(), states.end(), cxTestEdges);
            return;
        }
        for(int c = e0; c <= e1; c++)
            for(int r = f0; r <= f1; r++) states[static_cast<size_t>(c - c0) * h + (r - r0)] = cxTestEdges;
    }
    // Each run of unsettled cells takes the state of its first cell's centre.
    for(size_t start = 0; start < states.size(); start++)
    {
        if(states[start] != cxUnsettled) continue;
        int c = static_cast<int>(start / h), r = static_cast<int>(start % h);
        float x = static_cast<float>(mX0 + (c0 + c + 0.5) * mCellW);
        float y = static_cast<float>(mY0 + (r0 + r + 0.5) * mCellH);
        const uint8_t state = Holds(i, x, y) ? cxHoldsAll : cxHoldsNone;
        states[start] = state;
        stack.assign(1, static_cast<int>(start));
        while(!stack.empty())
        {
            int at = stack.back();
            stack.pop_back();
            int ac = at / h, ar = at % h;
            auto settle = [&](int nc, int nr) {
                if(nc < 0 || nc >= w || nr < 0 || nr >= h) return;
                int next = nc * h + nr;
                if(states[next] != cxUnsettled) return;
                states[next] = state;
                stack.push_back(next);
            };
            settle(ac - 1, ar), settle(ac + 1, ar), settle(ac, ar - 1), settle(ac, ar + 1);
        }
    }
}

void FloorGrid::Build(std::vector<WAD_FloorPoly*> polygons, double cellsPerPolygon, bool classify)
{
    Clear();
    mBuilt = true;
    mPolygons = std::move(polygons);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mBoxes.assign(mPolygons.size(), Box{nan, nan, nan, nan});

    // Boxes; a polygon without corners contains nothing and is left out.
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool any = false;
    std::vector<char> placed(mPolygons.size(), 0);
    for(size_t i = 0; i < mPolygons.size(); i++)
    {
        const WAD_FloorPoly* polygon = mPolygons[i];
        if(!polygon || !polygon->vertices || polygon->verticesTotal < 1) continue;
        float x0 = polygon->vertices[0].x, x1 = x0, y0 = polygon->vertices[0].y, y1 = y0;
        bool finite = true;
        for(int k = 0; k < polygon->verticesTotal; k++)
        {
            const UDMFVertex& v = polygon->vertices[k];
            if(!std::isfinite(v.x) || !std::isfinite(v.y)) finite = false;
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        float m = BoxMargin(x0, y0, x1, y1);
        Box box{x0 - m, y0 - m, x1 + m, y1 + m};
        if(!finite || !std::isfinite(box.x0) || !std::isfinite(box.x1) || !std::isfinite(box.y0) ||
           !std::isfinite(box.y1))
        {
            mEverywhere.push_back(static_cast<int>(i));
            continue;
        }
        mBoxes[i] = box;
        placed[i] = 1;
        if(!any) minX = box.x0, maxX = box.x1, minY = box.y0, maxY = box.y1;
        minX = std::min(minX, static_cast<double>(box.x0)), maxX = std::max(maxX, static_cast<double>(box.x1));
        minY = std::min(minY, static_cast<double>(box.y0)), maxY = std::max(maxY, static_cast<double>(box.y1));
        any = true;
    }
    mBandsOf.assign(mPolygons.size(), -1);
    for(size_t i = 0; i < mPolygons.size(); i++)
    {
        if(!placed[i]) continue;
        Bands bands = BandsOf(mPolygons[i]);
        if(bands.count == 0) continue;
        mBandsOf[i] = static_cast<int>(mBands.size());
        mBands.push_back(std::move(bands));
    }
    if(!any) return;

    // About cellsPerPolygon cells per polygon (but no more cells than
    // cxMostFinerCells for that, so large overlapping polygons cannot fill
    // many more cells than one each would), square where the map allows.
    double width = std::max(maxX - minX, 1.0), height = std::max(maxY - minY, 1.0);
    double count = static_cast<double>(mPolygons.size());
    if(cellsPerPolygon > 1.0) count = std::max(count, std::min(count * cellsPerPolygon, cxMostFinerCells));
    double side = std::sqrt(width * height / count);
    mColumns = static_cast<int>(std::clamp(std::ceil(width / side), 1.0, static_cast<double>(cxMaxCellsPerSide)));
    mRows = static_cast<int>(std::clamp(std::ceil(height / side), 1.0, static_cast<double>(cxMaxCellsPerSide)));
    mX0 = minX, mY0 = minY;
    mCellW = width / mColumns, mCellH = height / mRows;

    std::vector<int> counts(static_cast<size_t>(mColumns) * mRows + 1, 0);
    auto forCells = [&](const Box& b, auto fn) {
        int c0 = Column(b.x0), c1 = Column(b.x1), r0 = Row(b.y0), r1 = Row(b.y1);
        for(int c = c0; c <= c1; c++)
            for(int r = r0; r <= r1; r++) fn(c * mRows + r);
    };
    for(size_t i = 0; i < mPolygons.size(); i++)
        if(placed[i]) forCells(mBoxes[i], [&](int cell) { counts[cell]++; });
    mStarts.assign(counts.size(), 0);
    for(size_t c = 1; c < counts.size(); c++) mStarts[c] = mStarts[c - 1] + counts[c - 1];
    mItems.assign(static_cast<size_t>(mStarts.back()), 0);
    std::vector<int> fill(mStarts.begin(), mStarts.end() - 1);
    if(!classify)
    {
        for(size_t i = 0; i < mPolygons.size(); i++)
            if(placed[i]) forCells(mBoxes[i], [&](int cell) { mItems[fill[cell]++] = static_cast<int>(i); });
        return;
    }
    // The clearance grows with the coordinates as the boxes' margins do,
    // and is far wider than the crossing's rounding at any of them.
    double size = std::max(std::max(std::fabs(minX), std::fabs(maxX)), std::max(std::fabs(minY), std::fabs(maxY)));
    mClear = 2.0 + size * 4.0e-5;
    mStates.assign(mItems.size(), cxTestEdges);
    std::vector<uint8_t> states;
    std::vector<int> stack;
    for(size_t i = 0; i < mPolygons.size(); i++)
    {
        if(!placed[i]) continue;
        ClassifyPolygon(static_cast<int>(i), states, stack);
        size_t k = 0;
        forCells(mBoxes[i], [&](int cell) {
            mStates[fill[cell]] = states[k++];
            mItems[fill[cell]++] = static_cast<int>(i);
        });
    }
}
