// The binary mesh: the fallback floor builder. The map is covered with
// 256-unit cells; each cell is split by at most one linedef into two convex
// pieces or quartered, and each piece takes the sector of the reference floor
// polygon under a sample point inside it.
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace
{
// Cells along either side of the mesh; classic maps need at most 256.
constexpr int cxMaxMeshCells = 1024;
// A cell narrower than this is not covered, and the recursion goes no deeper.
constexpr float cxLeastCellSide = 0.25f;
constexpr int cxDeepestCell = 16;
// How far inside a piece's corner its sector is sampled.
constexpr float cxSampleInset = 0.5f;
// How far past the cell the sides are drawn when the splitting line is met
// with them, and the most places it can meet them.
constexpr float cxSlotReach = 1.0f;
constexpr size_t cxMostSlots = 4;

struct MeshPoint
{
    float x, y;
};

bool Same(const MeshPoint& a, float x, float y) { return a.x == x && a.y == y; }

// Where a line meets a cell's sides, in the order found; no more than fit.
struct MeshSlots
{
    MeshPoint at[cxMostSlots];
    size_t count = 0;

    void Push(const MeshPoint& p)
    {
        if(count < cxMostSlots) at[count++] = p;
    }
    size_t size() const { return count; }
    const MeshPoint& operator[](size_t i) const { return at[i]; }
};

// A cell of the mesh, x0 <= x1 and y0 <= y1.
struct CellBox
{
    float x0, y0, x1, y1;
    bool Holds(const MeshPoint& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    MeshPoint Corner00() const { return {x0, y0}; }
    MeshPoint Corner10() const { return {x1, y0}; }
    MeshPoint Corner11() const { return {x1, y1}; }
    MeshPoint Corner01() const { return {x0, y1}; }
};

// A mesh piece without corners that takes the sector, heights and flats of
// the reference floor it lies in.
WAD_FloorPoly* NewPieceFrom(const WAD_FloorPoly* source)
{
    WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
    if(!polygon) return nullptr;
    polygon->Initialize();
    if(source)
    {
        polygon->sector = source->sector;
        polygon->heightFloor = source->heightFloor;
        polygon->heightCeiling = source->heightCeiling;
        polygon->rFloorImage = source->rFloorImage;
        polygon->rCeilingImage = source->rCeilingImage;
    }
    return polygon;
}

struct Mesher
{
    Mesher(const WadMap& map, AmberLinkedList* mesh, std::function<WAD_FloorPoly*(float, float)> sourceAt,
           bool onlyFlatted)
        : map(map), mesh(mesh), sourceAt(std::move(sourceAt)), onlyFlatted(onlyFlatted),
          trace(DebugManager::IsPrinting())
    {
        lines.resize(map.mLinedefsTotal > 0 ? static_cast<size_t>(map.mLinedefsTotal) : 0);
        for(int i = 0; i < map.mLinedefsTotal; i++)
        {
            MeshLine& line = lines[static_cast<size_t>(i)];
            line.splits = Splits(i);
            if(!line.splits) continue;
            const UDMFLinedef& def = map.mLinedefs[i];
            line.a = {map.mVertices[def.v1].x, map.mVertices[def.v1].y};
            line.b = {map.mVertices[def.v2].x, map.mVertices[def.v2].y};
            line.x0 = std::min(line.a.x, line.b.x), line.x1 = std::max(line.a.x, line.b.x);
            line.y0 = std::min(line.a.y, line.b.y), line.y1 = std::max(line.a.y, line.b.y);
        }
    }

    const WadMap& map;
    // Pieces go to the list, or (when it is null) as records to the vector.
    AmberLinkedList* mesh;
    FloorRecords* records = nullptr;
    // When set, the boxes (giving to givingEnd) outside which no piece is
    // kept: a cell that meets none of them is not meshed.
    const CellBox* giving = nullptr;
    const CellBox* givingEnd = nullptr;
    // The reference floor under a point.
    std::function<WAD_FloorPoly*(float, float)> sourceAt;
    // Pieces that would take no floor or no ceiling image are not made (the
    // mesh drops them).
    bool onlyFlatted;
    // Whether the step by step trace is shown (read once: the mesh's loops
    // are too hot to format lines nobody sees), and a line of it.
    bool trace;
    template <typename... Values>
    void Trace(const char* format, Values... values) const
    {
        if(trace) DebugManager::Print(format, values...);
    }
    // Each linedef's ends and box, read once; only lines that split have them.
    struct MeshLine
    {
        MeshPoint a{0.0f, 0.0f}, b{0.0f, 0.0f};
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        bool splits = false;
    };
    std::vector<MeshLine> lines;

    // A line can split a cell when its ends are vertices and it does not
    // have the same sector on both sides.
    bool Splits(int i) const
    {
        const UDMFLinedef& line = map.mLinedefs[i];
        if(line.v1 < 0 || line.v1 >= map.mVerticesTotal || line.v2 < 0 || line.v2 >= map.mVerticesTotal) return false;
        bool hasFront = line.sidefront >= 0 && line.sidefront < map.mSidedefsTotal;
        bool hasBack = line.sideback >= 0 && line.sideback < map.mSidedefsTotal;
        return !(hasFront && hasBack && map.mSidedefs[line.sidefront].sector == map.mSidedefs[line.sideback].sector);
    }

    void Add(float sx, float sy, std::initializer_list<MeshPoint> points)
    {
        const WAD_FloorPoly* source = sourceAt(sx, sy);
        if(onlyFlatted && !(source && source->rFloorImage && source->rCeilingImage)) return;
        if(!mesh)
        {
            // The record takes what NewPieceFrom gives a piece.
            records->emplace_back();
            WAD_FloorPoly& record = records->back();
            if(source)
            {
                record.sector = source->sector;
                record.heightFloor = source->heightFloor;
                record.heightCeiling = source->heightCeiling;
                record.rFloorImage = source->rFloorImage;
                record.rCeilingImage = source->rCeilingImage;
            }
            record.AllocVertices(static_cast<int>(points.size()));
            int i = 0;
            for(const MeshPoint& p : points)
            {
                if(i >= record.verticesTotal) break;
                record.vertices[i].x = p.x;
                record.vertices[i].y = p.y;
                i++;
            }
            return;
        }
        WAD_FloorPoly* polygon = NewPieceFrom(source);
        if(!polygon) return;
        polygon->AllocVertices(static_cast<int>(points.size()));
        int i = 0;
        for(const MeshPoint& p : points)
        {
            if(i >= polygon->verticesTotal) break;
            polygon->vertices[i].x = p.x;
            polygon->vertices[i].y = p.y;
            i++;
        }
        mesh->AddElementAsTail("X", polygon, WAD_FloorPoly::DeleteThis);
    }

    // Covers the cell with pieces, testing only the candidate lines (in
    // ascending index order; any line that can meet the cell among them).
    void Cell(float x0, float y0, float x1, float y1, const std::vector<int>& candidates, int depth);

    // Cell's steps. GatherLines keeps the candidates whose boxes meet the
    // cell (near) and, when no line lies inside the cell, the first two (in
    // index order) that cross it (counted); true when a line lies inside.
    bool GatherLines(const CellBox& box, const std::vector<int>& candidates, std::vector<int>& near,
                     std::vector<int>& counted) const;
    static bool Crosses(const CellBox& box, const MeshPoint& a, const MeshPoint& b);
    void Quarter(const CellBox& box, const std::vector<int>& near, int depth);
    // Cuts the cell along the one line that crosses it into two pieces.
    void SplitAlong(const CellBox& box, int lineIndex);
    // Where the line through e1 and e2 meets the cell's sides (or their
    // corners), horizontal sides first.
    static MeshSlots SlotsOf(const CellBox& box, const MeshPoint& e1, const MeshPoint& e2);
    void AddFourSlotPieces(const CellBox& box, const MeshSlots& slots);
    void AddThreeSlotPieces(const CellBox& box, const MeshSlots& slots);
    void AddTwoSlotPieces(const CellBox& box, const MeshSlots& slots);

    // The near and counted lines of each depth the recursion reaches, kept
    // between cells.
    static constexpr int cxDepths = 18;
    std::vector<int> nearAt[cxDepths];
    std::vector<int> countedAt[cxDepths];
};
}

WAD_FloorPoly* WADFile::BuildPolyFrom(float x, float y, AmberLinkedList* referenceList)
{
    return NewPieceFrom(FindContainingFloorPoly(x, y, referenceList, false));
}

AmberLinkedList* WADFile::BuildBinaryMesh(AmberLinkedList* list)
{
    if(!list || list->GetListSize() < 1 || mMap.mVerticesTotal < 1 || !mMap.mVertices) return nullptr;
    AmberLinkedList* mesh = new AmberLinkedList(true);
    if(!MeshInto(list, mesh, nullptr))
    {
        delete mesh;
        return nullptr;
    }
    return mesh;
}

namespace
{
// The mesh's grid: columns by rows cells of 256 units from (minX, minY); cell
// k is column k / rows, row k % rows.
struct MeshGrid
{
    float minX, minY;
    int columns, rows;

    size_t Cells() const { return static_cast<size_t>(columns) * static_cast<size_t>(rows); }
    static int CellOf(double q, int count)
    {
        double c = std::floor(q / 256.0);
        return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(count - 1)));
    }
    // Calls fn with each cell the box meets, with a cell to spare on every side.
    template <typename Fn>
    void ForCellsOf(const CellBox& b, Fn fn) const
    {
        int c0 = std::max(0, CellOf(b.x0 - static_cast<double>(minX), columns) - 1);
        int c1 = std::min(columns - 1, CellOf(b.x1 - static_cast<double>(minX), columns) + 1);
        int r0 = std::max(0, CellOf(b.y0 - static_cast<double>(minY), rows) - 1);
        int r1 = std::min(rows - 1, CellOf(b.y1 - static_cast<double>(minY), rows) + 1);
        for(int c = c0; c <= c1; c++)
            for(int r = r0; r <= r1; r++) fn(static_cast<size_t>(c) * rows + r);
    }
};

// Items filed into the grid's cells by their boxes, a cell to spare on every
// side: cell k's are items[starts[k]] to items[starts[k + 1]], in the order
// they were given.
template <typename T>
struct CellFiling
{
    std::vector<size_t> starts;
    std::vector<T> items;

    bool Empty(size_t k) const { return starts[k] == starts[k + 1]; }
    const T* Begin(size_t k) const { return items.data() + starts[k]; }
    const T* End(size_t k) const { return items.data() + starts[k + 1]; }
};

template <typename T, typename BoxOf>
CellFiling<T> FileIntoCells(const MeshGrid& grid, const std::vector<T>& all, BoxOf boxOf)
{
    CellFiling<T> filing;
    filing.starts.assign(grid.Cells() + 1, 0);
    for(const T& item : all) grid.ForCellsOf(boxOf(item), [&](size_t k) { filing.starts[k + 1]++; });
    for(size_t k = 1; k < filing.starts.size(); k++) filing.starts[k] += filing.starts[k - 1];
    filing.items.resize(filing.starts.back());
    std::vector<size_t> fill(filing.starts.begin(), filing.starts.end() - 1);
    for(const T& item : all) grid.ForCellsOf(boxOf(item), [&](size_t k) { filing.items[fill[k]++] = item; });
    return filing;
}

// A piece is kept only when the reference floor under its sample point has
// both flats, and the search finds a floor only where the point lies within
// its corners' box (but for the rounding of the crossing rule). Each sample
// point lies within its cell grown by the inset, so a cell (at any depth)
// that meets no such floor's box, grown by that and more, gives no piece and
// is not meshed. Gives those boxes in list order; false when some floor's
// corner is not a finite number (then every cell is meshed).
bool GatherFlattedBoxes(AmberLinkedList* referenceFloors, std::vector<CellBox>& flatted)
{
    bool allFinite = true;
    for(void* p = referenceFloors ? referenceFloors->PushIterator() : nullptr; p; p = referenceFloors->AutoIterate())
    {
        const WAD_FloorPoly* floor = static_cast<const WAD_FloorPoly*>(p);
        if(!floor->rFloorImage || !floor->rCeilingImage || !floor->vertices || floor->verticesTotal < 1) continue;
        float fx0 = floor->vertices[0].x, fx1 = fx0, fy0 = floor->vertices[0].y, fy1 = fy0;
        bool finite = true;
        for(int i = 0; i < floor->verticesTotal; i++)
        {
            const UDMFVertex& v = floor->vertices[i];
            finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
            fx0 = std::min(fx0, v.x), fx1 = std::max(fx1, v.x);
            fy0 = std::min(fy0, v.y), fy1 = std::max(fy1, v.y);
        }
        if(!finite)
        {
            allFinite = false;
            continue;
        }
        float size = std::max(std::max(std::fabs(fx0), std::fabs(fx1)), std::max(std::fabs(fy0), std::fabs(fy1)));
        float m = 2.0f + size * 2.0e-5f + cxSampleInset;
        flatted.push_back({fx0 - m, fy0 - m, fx1 + m, fy1 + m});
    }
    return allFinite;
}
}

bool WADFile::MeshInto(AmberLinkedList* list, AmberLinkedList* output, FloorRecords* records)
{
    if(!list || list->GetListSize() < 1 || mMap.mVerticesTotal < 1 || !mMap.mVertices || (!output && !records))
        return false;
    float minX = mMap.mVertices[0].x, maxX = minX, minY = mMap.mVertices[0].y, maxY = minY;
    for(int i = 1; i < mMap.mVerticesTotal; i++)
    {
        minX = std::min(minX, mMap.mVertices[i].x), maxX = std::max(maxX, mMap.mVertices[i].x);
        minY = std::min(minY, mMap.mVertices[i].y), maxY = std::max(maxY, mMap.mVertices[i].y);
    }
    // Cell starts are counted, not summed, so huge coordinates cannot stall
    // the loop; a map wider than the cell limit is not meshed.
    double spanX = static_cast<double>(maxX) - minX, spanY = static_cast<double>(maxY) - minY;
    if(!std::isfinite(spanX) || !std::isfinite(spanY) || spanX > cxMaxMeshCells * 256.0 ||
       spanY > cxMaxMeshCells * 256.0)
    {
        DebugManager::ForcePrint("Warning: The map spans %.0f by %.0f units, too wide for the binary mesh.\n", spanX,
                                 spanY);
        return false;
    }
    // Only pieces with both flats are made: the mesh keeps no other.
    Mesher mesher(
        mMap, output, [this](float x, float y) { return FindReferenceFloor(x, y); }, true);
    mesher.records = records;
    const MeshGrid grid{minX, minY, static_cast<int>(spanX / 256.0) + 1, static_cast<int>(spanY / 256.0) + 1};

    // The lines that can split each cell; each cell tests them exactly.
    std::vector<int> splitting;
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
        if(mesher.Splits(i)) splitting.push_back(i);
    const CellFiling<int> cellLines = FileIntoCells(grid, splitting, [&](int i) {
        const auto& line = mesher.lines[static_cast<size_t>(i)];
        return CellBox{line.x0, line.y0, line.x1, line.y1};
    });
    std::vector<CellBox> flatted;
    const bool givesEverywhere = !GatherFlattedBoxes(mFloors.mReferenceFloorList, flatted);
    const CellFiling<CellBox> cellBoxes = FileIntoCells(grid, flatted, [](const CellBox& b) { return b; });
    // Nearly every cell meshed gives a piece or more (with every cell meshed,
    // the records grow as they come).
    if(records)
    {
        size_t meshed = 0;
        for(size_t k = 0; k < grid.Cells() && !givesEverywhere; k++) meshed += !cellBoxes.Empty(k);
        records->reserve(records->size() + meshed);
    }

    std::vector<int> candidates;
    for(int cx = 0; cx < grid.columns; cx++)
    {
        float x = minX + 256.0f * static_cast<float>(cx);
        if(!(x < maxX) && !(cx == 0)) break;
        for(int cy = 0; cy < grid.rows; cy++)
        {
            float y = minY + 256.0f * static_cast<float>(cy);
            if(!(y < maxY) && !(cy == 0)) break;
            size_t k = static_cast<size_t>(cx) * grid.rows + cy;
            if(!givesEverywhere && cellBoxes.Empty(k)) continue;
            mesher.giving = givesEverywhere ? nullptr : cellBoxes.Begin(k);
            mesher.givingEnd = givesEverywhere ? nullptr : cellBoxes.End(k);
            candidates.assign(cellLines.Begin(k), cellLines.End(k));
            mesher.Cell(x, y, x + 256.0f, y + 256.0f, candidates, 0);
        }
    }
    return true;
}

void WADFile::Subdivide(float x0, float y0, float x1, float y1, AmberLinkedList* mesh, AmberLinkedList* reference,
                        int depth)
{
    Mesher mesher(
        mMap, mesh, [reference](float x, float y) { return FindContainingFloorPoly(x, y, reference, false); }, false);
    std::vector<int> lines;
    for(int i = 0; i < mMap.mLinedefsTotal; i++) lines.push_back(i);
    mesher.Cell(x0, y0, x1, y1, lines, depth);
}

void Mesher::Cell(float x0, float y0, float x1, float y1, const std::vector<int>& candidates, int depth)
{
    if(x1 - x0 < cxLeastCellSide || y1 - y0 < cxLeastCellSide || (!mesh && !records)) return;
    // The side floor ends the recursion near ten levels below a cell; the
    // depth bound holds it for degenerate float input too.
    if(depth > cxDeepestCell) return;
    const CellBox box{x0, y0, x1, y1};
    if(giving)
    {
        bool gives = false;
        for(const CellBox* b = giving; b != givingEnd && !gives; b++)
            gives = !(b->x1 < x0 || b->x0 > x1 || b->y1 < y0 || b->y0 > y1);
        if(!gives) return;
    }

    std::vector<int> ownCounted, ownNear;
    bool shared = depth >= 0 && depth < cxDepths;
    std::vector<int>& counted = shared ? countedAt[depth] : ownCounted;
    std::vector<int>& near = shared ? nearAt[depth] : ownNear;
    bool containsLine = GatherLines(box, candidates, near, counted);

    if(counted.empty() && !containsLine)
    {
        Add(x0, y0, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        return;
    }
    if(counted.size() != 1 || containsLine)
    {
        Quarter(box, near, depth);
        return;
    }
    SplitAlong(box, counted[0]);
    Trace("Done.\n");
}

bool Mesher::GatherLines(const CellBox& box, const std::vector<int>& candidates, std::vector<int>& near,
                         std::vector<int>& counted) const
{
    bool containsLine = false;
    counted.clear();
    near.clear();
    // A line inside the cell quarters it whatever the rest do, and that test
    // is cheap: the near lines and it come first, the crossings (the costly
    // part) only when no line lies inside.
    for(int i : candidates)
    {
        if(i < 0 || static_cast<size_t>(i) >= lines.size() || !lines[static_cast<size_t>(i)].splits) continue;
        const MeshLine& line = lines[static_cast<size_t>(i)];
        if(line.x1 < box.x0 || line.x0 > box.x1 || line.y1 < box.y0 || line.y0 > box.y1) continue;
        near.push_back(i);
        if(!containsLine && box.Holds(line.a) && box.Holds(line.b)) containsLine = true;
    }
    if(containsLine) return true;
    // A second line across the cell quarters it too: the first two found
    // are all that count.
    for(int i : near)
    {
        const MeshLine& line = lines[static_cast<size_t>(i)];
        Trace("Subdividing checks linedef %i.\n", i);
        if(Crosses(box, line.a, line.b))
        {
            Trace("Linedef %i intercepts.\n", i);
            counted.push_back(i);
            if(counted.size() >= 2) break;
        }
    }
    return false;
}

bool Mesher::Crosses(const CellBox& box, const MeshPoint& a, const MeshPoint& b)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    float lx = 0, ly = 0, tx = 0, ty = 0, rx = 0, ry = 0, ox = 0, oy = 0;
    // A segment parallel to a side (a vertical line and the left and right
    // sides, a horizontal one and the top and bottom) never meets it at a
    // single point: MeetSegments answers 0 or 2 for parallel segments of
    // some length. Such sides are not tested; most map lines are square to
    // the grid.
    // (Zero-length segments can meet at one point, and coordinates that are
    // not finite make no determinant of zero: both are tested as before.)
    const bool finite = std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y) &&
                        std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    const bool vertical = finite && a.x == b.x && a.y != b.y && y0 != y1;
    const bool horizontal = finite && a.y == b.y && a.x != b.x && x0 != x1;
    // A line square to the grid that spans the cell meets both sides across
    // it: with the line's coordinate within the cell's (ends included) and
    // the two sides' within the line's, MeetSegments' crossing test passes
    // for each (rounding keeps order, so both parameters stay within 0 to
    // the determinant, itself not 0), whatever its end tests answer first.
    if(vertical && a.x >= x0 && a.x <= x1 && std::min(a.y, b.y) <= y0 && y1 <= std::max(a.y, b.y) &&
       (b.y - a.y) * (x1 - x0) != 0.0f)
        return true;
    if(horizontal && a.y >= y0 && a.y <= y1 && std::min(a.x, b.x) <= x0 && x1 <= std::max(a.x, b.x) &&
       (b.x - a.x) * (y1 - y0) != 0.0f)
        return true;
    bool left = !vertical && MeetSegments(a.x, a.y, b.x, b.y, x0, y0, x0, y1, &lx, &ly) == 1;
    bool top = !horizontal && MeetSegments(a.x, a.y, b.x, b.y, x0, y0, x1, y0, &tx, &ty) == 1;
    bool right = !vertical && MeetSegments(a.x, a.y, b.x, b.y, x1, y0, x1, y1, &rx, &ry) == 1;
    bool bottom = !horizontal && MeetSegments(a.x, a.y, b.x, b.y, x0, y1, x1, y1, &ox, &oy) == 1;
    int hits = left + top + right + bottom;
    if(hits >= 3) return true;
    if(left && right) return true;
    if(top && bottom) return true;
    if(left && top) return !(lx == x0 && ly == y0);
    if(left && bottom) return !(lx == x0 && ly == y1);
    if(right && top) return !(tx == x1 && ty == y0);
    if(right && bottom) return !(ox == x1 && oy == y1);
    if(hits == 1)
    {
        float hx = left ? lx : top ? tx : right ? rx : ox;
        float hy = left ? ly : top ? ty : right ? ry : oy;
        return !((hx == a.x && hy == a.y) || (hx == b.x && hy == b.y));
    }
    return false;
}

void Mesher::Quarter(const CellBox& box, const std::vector<int>& near, int depth)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    float mx = (x0 + x1) * 0.5f, my = (y0 + y1) * 0.5f;
    Cell(x0, y0, mx, my, near, depth + 1);
    Cell(mx, y0, x1, my, near, depth + 1);
    Cell(x0, my, mx, y1, near, depth + 1);
    Cell(mx, my, x1, y1, near, depth + 1);
}

void Mesher::SplitAlong(const CellBox& box, int lineIndex)
{
    const UDMFLinedef& line = map.mLinedefs[lineIndex];
    MeshPoint e1{map.mVertices[line.v1].x, map.mVertices[line.v1].y};
    MeshPoint e2{map.mVertices[line.v2].x, map.mVertices[line.v2].y};
    const MeshSlots slots = SlotsOf(box, e1, e2);
    const size_t n = slots.size();
    if(n >= 1 && n <= 4) Trace("Got %zu slot case:\n", n);
    if(n == 4) AddFourSlotPieces(box, slots);
    else if(n == 3) AddThreeSlotPieces(box, slots);
    else if(n == 2) AddTwoSlotPieces(box, slots);
    else if(n == 1)
        Add(box.x0 + cxSampleInset, box.y0 + cxSampleInset,
            {box.Corner00(), box.Corner10(), box.Corner11(), box.Corner01()});
}

MeshSlots Mesher::SlotsOf(const CellBox& box, const MeshPoint& e1, const MeshPoint& e2)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
    MeshSlots slots;
    auto endAt = [&](float x, float y) { return Same(e1, x, y) || Same(e2, x, y); };
    // A line square to the grid is parallel to two of the sides drawn out:
    // the determinant of the pair is exactly 0 for finite coordinates, and
    // MeetSegments never answers 1 for parallel segments of some length, so
    // those two are not met (as Crosses does not test them).
    const bool finite = std::isfinite(e1.x) && std::isfinite(e1.y) && std::isfinite(e2.x) && std::isfinite(e2.y) &&
                        std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    const bool vertical = finite && e1.x == e2.x && e1.y != e2.y;
    const bool horizontal = finite && e1.y == e2.y && e1.x != e2.x;
    for(float py : {y0, y1})
    {
        float hx = 0, hy = 0;
        if(!horizontal &&
           MeetSegments(e1.x, e1.y, e2.x, e2.y, x0 - cxSlotReach, py, x1 + cxSlotReach, py, &hx, &hy) == 1)
        {
            if(hx >= x0 && hx <= x1) slots.Push({hx, hy});
        }
        else if(endAt(x0, py)) slots.Push({x0, py});
        else if(endAt(x1, py)) slots.Push({x1, py});
    }
    for(float px : {x0, x1})
    {
        float hx = 0, hy = 0;
        if(!vertical && MeetSegments(e1.x, e1.y, e2.x, e2.y, px, y0 - cxSlotReach, px, y1 + cxSlotReach, &hx, &hy) == 1)
        {
            if(hy >= y0 && hy <= y1) slots.Push({hx, hy});
        }
        else if(endAt(px, y0)) slots.Push({px, y0});
        else if(endAt(px, y1)) slots.Push({px, y1});
    }
    return slots;
}

// The line runs corner to corner.
void Mesher::AddFourSlotPieces(const CellBox& box, const MeshSlots& slots)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1, a = cxSampleInset;
    const MeshPoint c00 = box.Corner00(), c10 = box.Corner10(), c11 = box.Corner11(), c01 = box.Corner01();
    const MeshPoint &s0 = slots[0], &s1 = slots[1];
    if(Same(s0, x0, y0) && Same(s1, x1, y1))
    {
        Add(x0 + a, y1 - a, {c00, c11, c01});
        Add(x1 - a, y0 + a, {c10, c11, c00});
    }
    else if(Same(s0, x1, y0) && Same(s1, x0, y1))
    {
        Add(x0 + a, y0 + a, {c00, c10, c01});
        Add(x1 - a, y1 - a, {c10, c11, c01});
    }
}

// The line runs from a corner to a side.
void Mesher::AddThreeSlotPieces(const CellBox& box, const MeshSlots& slots)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1, a = cxSampleInset;
    const MeshPoint c00 = box.Corner00(), c10 = box.Corner10(), c11 = box.Corner11(), c01 = box.Corner01();
    const MeshPoint &s0 = slots[0], &s1 = slots[1], &s2 = slots[2];
    if(s0.y == y0 && s1.y == y1)
    {
        if(Same(s2, x0, y0))
        {
            Add(x0 + a, y1 - a, {c00, s1, c01});
            Add(x1 - a, y0 + a, {c00, c10, c11, s1});
        }
        else if(Same(s2, x0, y1))
        {
            Add(x0 + a, y0 + a, {c00, s0, c01});
            Add(x1 - a, y1 - a, {s0, c10, c11, c01});
        }
        else if(Same(s2, x1, y0))
        {
            Add(x0 + a, y1 - a, {c00, c10, s1, c01});
            Add(x1 - a, y1 - a, {c10, c11, s1});
        }
        else if(Same(s2, x1, y1))
        {
            Add(x0 + a, y1 - a, {c00, s0, c11, c01});
            Add(x1 - a, y0 + a, {s0, c10, c11});
        }
    }
    else if(s0.y == y0)
    {
        if(s0.x == x0)
        {
            Add(x0 + a, y1 - a, {c00, s2, c11, c01});
            Add(x1 - a, y0 + a, {c00, c10, s2});
        }
        else
        {
            Add(x0 + a, y0 + a, {c00, c10, s1});
            Add(x1 - a, y0 + a, {c10, c11, c01, s1});
        }
    }
    else if(s0.y == y1)
    {
        if(s0.x == x0)
        {
            Add(x0 + a, y0 + a, {c00, c10, s2, c01});
            Add(x1 - a, y1 - a, {c01, s2, c11});
        }
        else
        {
            Add(x0 + a, y1 - a, {c11, c01, s1});
            Add(x1 - a, y0 + a, {c00, c10, c11, s1});
        }
    }
}

// The line runs from side to side (or touches the cell at one point).
void Mesher::AddTwoSlotPieces(const CellBox& box, const MeshSlots& slots)
{
    const float x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1, a = cxSampleInset;
    const MeshPoint c00 = box.Corner00(), c10 = box.Corner10(), c11 = box.Corner11(), c01 = box.Corner01();
    const MeshPoint &s0 = slots[0], &s1 = slots[1];
    if(s0.x == s1.x && s0.y == s1.y) Add(x0 + a, y0 + a, {c00, c10, c11, c01});
    else if(s0.y == y0)
    {
        if(s1.y == y1)
        {
            Add(x0 + a, y0 + a, {c00, s0, s1, c01});
            Add(x1 - a, y0 + a, {s0, c10, c11, s1});
        }
        else if(s1.x == x0)
        {
            Add(x0 + a, y0 + a, {c00, s0, s1});
            Add(x1 - a, y0 + a, {s0, c10, c11, c01, s1});
        }
        else if(s1.x == x1)
        {
            Add(x0 + a, y0 + a, {c00, s0, s1, c11, c01});
            Add(x1 - a, y0 + a, {s0, c10, s1});
        }
    }
    else if(s0.y == y1)
    {
        if(s1.x == x0)
        {
            Add(x0 + a, y1 - a, {s0, s1, c01});
            Add(x1 - a, y0 + a, {c00, c10, c11, s0, s1});
        }
        else if(s1.x == x1)
        {
            Add(x0 + a, y0 + a, {c00, c10, s1, s0, c01});
            Add(x1 - a, y1 - a, {s0, s1, c11});
        }
    }
    else
    {
        Add(x0 + a, y0 + a, {c00, c10, s1, s0});
        Add(x1 - a, y1 - a, {s0, s1, c11, c01});
    }
}
