// Floor polygons: the records, the sector scan that walks linedef rings,
// the precache arrays and the point search.
#include "Classes/World/WADFile/WADFile.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <cstring>
#include <unordered_map>

// ---- WAD_FloorPoly -----------------------------------------------------------------------------
namespace
{
// The floor scan reports its progress through the outlines in this many marks.
constexpr size_t cxProgressMarks = 10;
// Grid cells per reference outline for the point search.
constexpr double cxReferenceCellsPerPolygon = 16.0;

// The white colours of every floor polygon of up to cxSharedColoursTotal vertices.
const QuillmossColor* SharedWhite()
{
    static const std::vector<QuillmossColor> xWhite(WAD_FloorPoly::cxSharedColoursTotal,
                                                    QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
    return xWhite.data();
}
}

void WAD_FloorPoly::AllocVertices(int count)
{
    verticesTotal = 0;
    vertices = nullptr;
    floorColors = nullptr;
    ceilingColors = nullptr;
    if(count <= 0) return;
    static_assert(sizeof(UDMFVertex) % alignof(QuillmossColor) == 0, "the colours follow the vertices in one block");
    size_t n = static_cast<size_t>(count);
    bool shared = count <= cxSharedColoursTotal;
    uint8_t* block =
        static_cast<uint8_t*>(malloc((sizeof(UDMFVertex) + (shared ? 0 : 2 * sizeof(QuillmossColor))) * n));
    if(!block) return;
    vertices = reinterpret_cast<UDMFVertex*>(block);
    for(int i = 0; i < count; i++) vertices[i].Initialize();
    if(shared)
    {
        floorColors = SharedWhite();
        ceilingColors = SharedWhite();
    }
    else
    {
        QuillmossColor* own = reinterpret_cast<QuillmossColor*>(block + sizeof(UDMFVertex) * n);
        for(size_t i = 0; i < 2 * n; i++) own[i] = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
        floorColors = own;
        ceilingColors = own + n;
    }
    verticesTotal = count;
}

WAD_FloorPoly* WAD_FloorPoly::Clone() const
{
    WAD_FloorPoly* copy = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
    if(!copy) return nullptr;
    *copy = *this;
    copy->vertices = nullptr;
    copy->floorColors = nullptr;
    copy->ceilingColors = nullptr;
    copy->floors3DSectors = nullptr;
    copy->floors3DLinedefs = nullptr;
    // Links between polygons are not carried: they would point into the
    // original's list.
    copy->internalPolygons = nullptr;
    copy->rEnclosingPolygon = nullptr;
    // The copy's colours are white, as every polygon's are.
    copy->AllocVertices(verticesTotal);
    if(copy->verticesTotal == verticesTotal && verticesTotal > 0 && vertices)
        memcpy(copy->vertices, vertices, sizeof(UDMFVertex) * static_cast<size_t>(verticesTotal));
    if(floors3DTotal > 0)
    {
        size_t bytes = sizeof(int32_t) * static_cast<size_t>(floors3DTotal);
        copy->floors3DSectors = static_cast<int32_t*>(malloc(bytes));
        copy->floors3DLinedefs = static_cast<int32_t*>(malloc(bytes));
        if(copy->floors3DSectors && floors3DSectors) memcpy(copy->floors3DSectors, floors3DSectors, bytes);
        if(copy->floors3DLinedefs && floors3DLinedefs) memcpy(copy->floors3DLinedefs, floors3DLinedefs, bytes);
        if(!copy->floors3DSectors || !copy->floors3DLinedefs) copy->floors3DTotal = 0;
    }
    return copy;
}

void WAD_FloorPoly::FreeVertices()
{
    free(vertices);
    vertices = nullptr;
    floorColors = nullptr;
    ceilingColors = nullptr;
    verticesTotal = 0;
}

void WAD_FloorPoly::DeleteThis(void* block)
{
    WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(block);
    if(!polygon) return;
    free(polygon->vertices); // the block of the vertices (and of the colours it holds)
    free(polygon->floors3DSectors);
    free(polygon->floors3DLinedefs);
    delete polygon->internalPolygons;
    free(polygon);
}

// ---- The precache arrays -----------------------------------------------------------------------
AmberLinkedList* WadFloors::NewReferenceList() { return new AmberLinkedList(true); }

void WadFloors::ReleasePieces()
{
    for(int i = 0; i < mFloorPolysTotal && mFloorPolys; i++)
    {
        free(mFloorPolys[i].vertices); // the block of the vertices (and of the colours it holds)
        free(mFloorPolys[i].floors3DSectors);
        free(mFloorPolys[i].floors3DLinedefs);
    }
    largeblocks::Free(mFloorPolys, sizeof(WAD_FloorPoly) * static_cast<size_t>(mFloorPolysTotal));
    mFloorPolys = nullptr;
    mFloorPolysTotal = 0;
    mIsPrecached = 0;
    mPieceGrid.Clear();
}

void WadFloors::Release()
{
    ReleasePieces();
    delete mReferenceFloorList;
    mReferences = ReferenceFloors{};
}

void WADFile::ClearPrecache()
{
    mFloors.ReleasePieces();
    Renew(mWalls);
}

// ---- Point search ------------------------------------------------------------------------------
namespace
{
bool FloorContains(const WAD_FloorPoly* polygon, float x, float y) { return FloorGrid::Contains(polygon, x, y); }

// Of the polygons that hold the point and hold none of their internal
// polygons that do, the only one, or the first that is not a hole of its
// enclosing polygon's sector.
template <typename Matches>
WAD_FloorPoly* ChooseMatch(const Matches& matches)
{
    if(matches.empty()) return nullptr;
    if(matches.size() == 1) return matches.front();
    for(WAD_FloorPoly* polygon : matches)
        if(!polygon->rEnclosingPolygon || polygon->rEnclosingPolygon->sector != polygon->sector) return polygon;
    return nullptr;
}

std::vector<WAD_FloorPoly*> ListToVector(AmberLinkedList* list)
{
    std::vector<WAD_FloorPoly*> out;
    if(!list) return out;
    out.reserve(static_cast<size_t>(list->GetListSize()));
    for(void* p = list->PushIterator(); p; p = list->AutoIterate()) out.push_back(static_cast<WAD_FloorPoly*>(p));
    return out;
}
}

WAD_FloorPoly* WADFile::FindContainingFloorPoly(float x, float y, AmberLinkedList* list, bool subCall)
{
    if(!list || list->GetListSize() < 1) return nullptr;
    std::vector<WAD_FloorPoly*> matches;
    for(void* p = list->PushIterator(); p; p = list->AutoIterate())
    {
        WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(p);
        if(!FloorContains(polygon, x, y)) continue;
        if(subCall)
        {
            list->PopIterator();
            return polygon;
        }
        if(FindContainingFloorPoly(x, y, polygon->internalPolygons, true)) continue;
        matches.push_back(polygon);
    }
    return ChooseMatch(matches);
}

WAD_FloorPoly* WADFile::FindContainingFloorPoly(float x, float y)
{
    const FloorGrid& grid = mFloors.mPieceGrid;
    if(grid.IsBuilt() && static_cast<int>(grid.Polygons().size()) == mFloors.mFloorPolysTotal &&
       (mFloors.mFloorPolysTotal == 0 || grid.Polygons().front() == mFloors.mFloorPolys))
    {
        int found = grid.FirstWhere(x, y, [&](int i) { return grid.Holds(i, x, y); });
        return found < 0 ? nullptr : grid.Polygons()[found];
    }
    for(int i = 0; i < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; i++)
        if(FloorContains(&mFloors.mFloorPolys[i], x, y)) return &mFloors.mFloorPolys[i];
    return nullptr;
}

WAD_FloorPoly* WADFile::FindReferenceFloor(float x, float y)
{
    AmberLinkedList* list = mFloors.mReferenceFloorList;
    if(mFloors.mReferences.Indexes(list)) return mFloors.mReferences.Find(x, y);
    return FindContainingFloorPoly(x, y, list, false);
}

// ---- The reference index -----------------------------------------------------------------------
void ReferenceFloors::Build(AmberLinkedList* list)
{
    *this = ReferenceFloors{};
    std::vector<WAD_FloorPoly*> polygons = ListToVector(list);
    std::unordered_map<const WAD_FloorPoly*, int> slots;
    for(size_t i = 0; i < polygons.size(); i++) slots.emplace(polygons[i], static_cast<int>(i));
    mInner.resize(polygons.size());
    mForeign.resize(polygons.size());
    for(size_t i = 0; i < polygons.size(); i++)
    {
        for(WAD_FloorPoly* inner : ListToVector(polygons[i]->internalPolygons))
        {
            auto found = slots.find(inner);
            if(found != slots.end()) mInner[i].push_back(found->second);
            else mForeign[i].push_back(inner);
        }
        std::sort(mInner[i].begin(), mInner[i].end());
    }
    // The reference outlines are few and large, and the mesh asks of a point
    // in every piece: a finer grid than one cell each.
    mGrid.Build(std::move(polygons), cxReferenceCellsPerPolygon, true);
}

bool ReferenceFloors::Indexes(AmberLinkedList* list) const
{
    if(!mGrid.IsBuilt() || !list) return false;
    const std::vector<WAD_FloorPoly*>& polygons = mGrid.Polygons();
    if(static_cast<int>(polygons.size()) != list->GetListSize()) return false;
    return polygons.empty() || (polygons.front() == list->GetHead() && polygons.back() == list->GetTail());
}

WAD_FloorPoly* ReferenceFloors::Find(float x, float y)
{
    // Every polygon holding the point, in list order; an internal polygon
    // that holds it is one of these unless it is not on the list.
    const std::vector<WAD_FloorPoly*>& polygons = mGrid.Polygons();
    mScratch.clear();
    mGrid.ForEachHolding(x, y, [&](int i) { mScratch.push_back(i); });
    // ChooseMatch without gathering the matches: their count, the first, and
    // the first that is not a hole of its enclosing polygon's sector.
    int matches = 0;
    WAD_FloorPoly* first = nullptr;
    WAD_FloorPoly* firstNotHole = nullptr;
    for(int i : mScratch)
    {
        bool innerHolds = false;
        for(size_t k = 0; k < mScratch.size() && !innerHolds && !mInner[i].empty(); k++)
            innerHolds = std::binary_search(mInner[i].begin(), mInner[i].end(), mScratch[k]);
        for(size_t k = 0; k < mForeign[i].size() && !innerHolds; k++) innerHolds = FloorContains(mForeign[i][k], x, y);
        if(innerHolds) continue;
        WAD_FloorPoly* polygon = polygons[i];
        if(matches++ == 0) first = polygon;
        if(!firstNotHole && (!polygon->rEnclosingPolygon || polygon->rEnclosingPolygon->sector != polygon->sector))
            firstNotHole = polygon;
    }
    if(matches == 0) return nullptr;
    return matches == 1 ? first : firstNotHole;
}

// ---- The sector scan ---------------------------------------------------------------------------
namespace
{
bool ValidIndex(int i, int total) { return i >= 0 && i < total; }

float DistanceToSegment(float px, float py, const UDMFVertex& a, const UDMFVertex& b)
{
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double lengthSq = dx * dx + dy * dy;
    double t = lengthSq > 0.0 ? ((px - a.x) * dx + (py - a.y) * dy) / lengthSq : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    double cx = a.x + t * dx - px, cy = a.y + t * dy - py;
    return static_cast<float>(std::sqrt(cx * cx + cy * cy));
}

bool InsideOrOn(const WAD_FloorPoly* polygon, float x, float y)
{
    int n = polygon->verticesTotal;
    for(int i = 0; i < n; i++)
        if(DistanceToSegment(x, y, polygon->vertices[i], polygon->vertices[(i + 1) % n]) < 0.01f) return true;
    return FloorContains(polygon, x, y);
}

double PolygonArea(const WAD_FloorPoly* polygon)
{
    WADFile::Ring ring;
    WADFile::GetPolygonData(polygon, ring);
    return WADFile::AreaOfRing(ring);
}

// The corners' box of a scanned outline with its area, taken once per build.
struct Outline
{
    WAD_FloorPoly* polygon;
    double area;
    bool finite;
    float x0, y0, x1, y1;
};

Outline OutlineOf(WAD_FloorPoly* polygon)
{
    Outline o{polygon, PolygonArea(polygon), false, 0.0f, 0.0f, 0.0f, 0.0f};
    if(!polygon || !polygon->vertices || polygon->verticesTotal < 1) return o;
    o.finite = true;
    o.x0 = o.x1 = polygon->vertices[0].x;
    o.y0 = o.y1 = polygon->vertices[0].y;
    for(int i = 0; i < polygon->verticesTotal; i++)
    {
        const UDMFVertex& v = polygon->vertices[i];
        if(!std::isfinite(v.x) || !std::isfinite(v.y)) o.finite = false;
        o.x0 = std::min(o.x0, v.x), o.x1 = std::max(o.x1, v.x);
        o.y0 = std::min(o.y0, v.y), o.y1 = std::max(o.y1, v.y);
    }
    return o;
}

// False only when the inner outline's corners cannot all lie inside or on
// the outer one: some corner is outside the outer box by more than the
// touching distance and the crossing rule's rounding.
bool MayLieWithin(const Outline& inner, const Outline& outer)
{
    if(!inner.finite || !outer.finite) return true;
    float size = std::max(std::max(std::fabs(outer.x0), std::fabs(outer.x1)),
                          std::max(std::fabs(outer.y0), std::fabs(outer.y1)));
    float m = 1.0f + size * 1.0e-5f;
    return inner.x0 >= outer.x0 - m && inner.x1 <= outer.x1 + m && inner.y0 >= outer.y0 - m && inner.y1 <= outer.y1 + m;
}

// True when every corner and edge midpoint of the inner polygon lies inside
// or on the outer one and the inner one is smaller.
bool LiesWithin(const Outline& innerOutline, const Outline& outerOutline)
{
    const WAD_FloorPoly* inner = innerOutline.polygon;
    const WAD_FloorPoly* outer = outerOutline.polygon;
    if(!inner || !outer || inner == outer || !inner->vertices || !outer->vertices) return false;
    if(!(innerOutline.area < outerOutline.area)) return false;
    if(!MayLieWithin(innerOutline, outerOutline)) return false;
    int n = inner->verticesTotal;
    bool strictly = false;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = inner->vertices[i];
        const UDMFVertex& b = inner->vertices[(i + 1) % n];
        float mx = (a.x + b.x) * 0.5f, my = (a.y + b.y) * 0.5f;
        if(!InsideOrOn(outer, a.x, a.y) || !InsideOrOn(outer, mx, my)) return false;
        if(FloorContains(outer, a.x, a.y) || FloorContains(outer, mx, my)) strictly = true;
    }
    return strictly;
}
}

int WADFile::GetConnectingLinedef(int vertex, int current, int previous, int sector, const int* involvement)
{
    if(!ValidIndex(vertex, mMap.mVerticesTotal) || !ValidIndex(current, mMap.mLinedefsTotal)) return -1;
    if(!ValidIndex(sector, mMap.mSectorsTotal) || !involvement) return -1;
    auto connects = [&](int i) {
        if(i == current || i == previous || involvement[i] == 0) return false;
        const UDMFLinedef& line = mMap.mLinedefs[i];
        if(line.v1 != vertex && line.v2 != vertex) return false;
        bool front = ValidIndex(line.sidefront, mMap.mSidedefsTotal) && mMap.mSidedefs[line.sidefront].sector == sector;
        bool back = ValidIndex(line.sideback, mMap.mSidedefsTotal) && mMap.mSidedefs[line.sideback].sector == sector;
        return front || back;
    };
    // The lines at each vertex, in index order, while the floor build runs.
    const LinesAtVertex& at = mFloors.mLinesAtVertex;
    if(at.Indexes(mMap))
    {
        for(int k = at.mStarts[vertex]; k < at.mStarts[vertex + 1]; k++)
            if(connects(at.mLines[k])) return at.mLines[k];
        return -1;
    }
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
        if(connects(i)) return i;
    return -1;
}

void LinesAtVertex::Build(const WadMap& map)
{
    *this = LinesAtVertex{};
    rLinedefs = map.mLinedefs;
    mLinedefsTotal = map.mLinedefsTotal;
    mVerticesTotal = map.mVerticesTotal;
    std::vector<int> counts(static_cast<size_t>(mVerticesTotal) + 1, 0);
    auto each = [&](auto fn) {
        for(int i = 0; i < mLinedefsTotal; i++)
        {
            const UDMFLinedef& line = map.mLinedefs[i];
            if(ValidIndex(line.v1, mVerticesTotal)) fn(line.v1, i);
            if(line.v2 != line.v1 && ValidIndex(line.v2, mVerticesTotal)) fn(line.v2, i);
        }
    };
    each([&](int v, int) { counts[v]++; });
    mStarts.assign(counts.size(), 0);
    for(size_t v = 1; v < counts.size(); v++) mStarts[v] = mStarts[v - 1] + counts[v - 1];
    mLines.assign(static_cast<size_t>(mStarts.back()), 0);
    std::vector<int> fill(mStarts.begin(), mStarts.end() - 1);
    each([&](int v, int i) { mLines[fill[v]++] = i; });
}

bool LinesAtVertex::Indexes(const WadMap& map) const
{
    return rLinedefs && rLinedefs == map.mLinedefs && mLinedefsTotal == map.mLinedefsTotal &&
           mVerticesTotal == map.mVerticesTotal;
}

WAD_FloorPoly* WADFile::ScanPolygon(int number, int start, int sector, int* involvement)
{
    if(!ValidIndex(start, mMap.mLinedefsTotal) || sector < 0 || !involvement) return nullptr;
    if(!ValidIndex(sector, mMap.mSectorsTotal)) return nullptr;
    DebugManager::Print("Scanning linedef polygon, start at %i\n", start);

    std::vector<int> chain{start};
    int current = start;
    int previous = -1;
    bool closed = false;
    // Every step uses up one side of one linedef, so the walk is bounded.
    for(int guard = 0; guard <= 2 * mMap.mLinedefsTotal + 1; guard++)
    {
        const UDMFLinedef& line = mMap.mLinedefs[current];
        int next = GetConnectingLinedef(line.v1, current, previous, sector, involvement);
        if(next == -1) next = GetConnectingLinedef(line.v2, current, previous, sector, involvement);
        if(next == start)
        {
            involvement[start]--;
            closed = true;
            break;
        }
        if(next == -1) break;
        previous = current;
        current = next;
        involvement[current]--;
        UDMFLinedef& taken = mMap.mLinedefs[current];
        DebugManager::Print(" Next line is %i, sharing vertex %i, inv %i.\n", current, taken.v1, involvement[current]);
        if(ValidIndex(taken.sidefront, mMap.mSidedefsTotal) && mMap.mSidedefs[taken.sidefront].sector == sector)
            taken.sidefront = -1;
        if(ValidIndex(taken.sideback, mMap.mSidedefsTotal) && mMap.mSidedefs[taken.sideback].sector == sector)
            taken.sideback = -1;
        chain.push_back(current);
    }
    if(!closed)
    {
        DebugManager::ForcePrint("Warning: Sector %i has an outline starting at linedef %i that does not close.\n",
                                 sector, start);
        return nullptr;
    }

    // Vertex indices around the ring; the last repeats the first.
    std::vector<int> indices{mMap.mLinedefs[start].v1, mMap.mLinedefs[start].v2};
    for(size_t k = 1; k < chain.size(); k++)
    {
        const UDMFLinedef& line = mMap.mLinedefs[chain[k]];
        int last = indices.back();
        if(k == 1 && line.v1 != last && line.v2 != last) std::swap(indices[0], indices[1]), last = indices.back();
        if(line.v1 == last) indices.push_back(line.v2);
        else if(line.v2 == last) indices.push_back(line.v1);
        else
        {
            DebugManager::ForcePrint(
                "Warning: Sector %i has an outline starting at linedef %i whose lines do not join.\n", sector, start);
            return nullptr;
        }
    }

    WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
    if(!polygon) return nullptr;
    polygon->Initialize();
    polygon->AllocVertices(static_cast<int>(indices.size()));
    if(polygon->verticesTotal != static_cast<int>(indices.size()))
    {
        WAD_FloorPoly::DeleteThis(polygon);
        return nullptr;
    }
    for(size_t k = 0; k < indices.size(); k++) polygon->vertices[k] = mMap.mVertices[indices[k]];

    // An outline that covers nothing (repeated or collinear corners only) is no floor.
    Ring ring;
    GetPolygonData(polygon, ring);
    EliminateBisectors(ring);
    if(ring.size() < 3 || !(AreaOfRing(ring) > 0.0))
    {
        DebugManager::ForcePrint("Warning: Sector %i has an outline starting at linedef %i that encloses no area.\n",
                                 sector, start);
        WAD_FloorPoly::DeleteThis(polygon);
        return nullptr;
    }

    const UDMFSector& data = mMap.mSectors[sector];
    polygon->polygonNumber = number;
    polygon->sector = sector;
    polygon->heightFloor = static_cast<int16_t>(data.heightfloor);
    polygon->heightCeiling = static_cast<int16_t>(data.heightceiling);
    polygon->rFloorImage = GetFlatTexture(data.texturefloor);
    if(!polygon->rFloorImage) fprintf(stderr, "Warning: Flat %s was not found!\n", data.texturefloor);
    polygon->rCeilingImage = GetFlatTexture(data.textureceiling);
    if(!polygon->rCeilingImage) fprintf(stderr, "Warning: Flat %s was not found!\n", data.textureceiling);
    DebugManager::Print("Created polygon %2i/%2i with properties %i %i, %i - %i\n", number, sector, data.heightfloor,
                        data.heightceiling, static_cast<int>(chain.size()), polygon->verticesTotal);
    ForceRightHandednessFP(polygon);
    DebugManager::Print("Polygon completed.\n");
    return polygon;
}

namespace
{
// The outlines with their boxes' left edges sorted, to find those that may
// lie within a box without testing them all.
struct OutlineSet
{
    std::vector<Outline> outlines;
    std::vector<int> byLeft;  // finite outlines, by x0
    std::vector<int> unbound; // outlines with corners that are not finite numbers

    explicit OutlineSet(const std::vector<WAD_FloorPoly*>& polygons)
    {
        outlines.reserve(polygons.size());
        for(WAD_FloorPoly* polygon : polygons) outlines.push_back(OutlineOf(polygon));
        for(int i = 0; i < static_cast<int>(outlines.size()); i++) (outlines[i].finite ? byLeft : unbound).push_back(i);
        std::stable_sort(byLeft.begin(), byLeft.end(), [&](int a, int b) { return outlines[a].x0 < outlines[b].x0; });
    }

    // In index order, every outline that may lie within the outer one.
    std::vector<int> MayLieWithin(const Outline& outer) const
    {
        std::vector<int> found = unbound;
        if(!outer.finite)
        {
            found.insert(found.end(), byLeft.begin(), byLeft.end());
            std::sort(found.begin(), found.end());
            return found;
        }
        float size = std::max(std::max(std::fabs(outer.x0), std::fabs(outer.x1)),
                              std::max(std::fabs(outer.y0), std::fabs(outer.y1)));
        float m = 1.0f + size * 1.0e-5f;
        auto first = std::lower_bound(byLeft.begin(), byLeft.end(), outer.x0 - m,
                                      [&](int i, float x) { return outlines[i].x0 < x; });
        for(auto it = first; it != byLeft.end() && outlines[*it].x0 <= outer.x1 + m; ++it)
            if(::MayLieWithin(outlines[*it], outer)) found.push_back(*it);
        std::sort(found.begin(), found.end());
        return found;
    }
};

// Records which of the outlines lie inside this one (holes and islands), so
// a room with a pillar is not floored across the pillar.
void RecordInternalPolygons(const Outline& outer, const OutlineSet& set)
{
    WAD_FloorPoly* polygon = outer.polygon;
    for(int i : set.MayLieWithin(outer))
    {
        const Outline& candidate = set.outlines[i];
        WAD_FloorPoly* other = candidate.polygon;
        if(!LiesWithin(candidate, outer)) continue;
        if(!polygon->internalPolygons) polygon->internalPolygons = new AmberLinkedList(false);
        polygon->internalPolygons->AddElementAsTail("X", other);
        if(!other->rEnclosingPolygon || PolygonArea(other->rEnclosingPolygon) > outer.area)
            other->rEnclosingPolygon = polygon;
    }
}
}

void WADFile::CheckInternalPolygons(WAD_FloorPoly* polygon, AmberLinkedList* list)
{
    if(!polygon || !list) return;
    RecordInternalPolygons(OutlineOf(polygon), OutlineSet(ListToVector(list)));
}

namespace
{
// 1. Involvement: how many sides of each line still bound a sector.
std::vector<int> LineInvolvement(const WadMap& map)
{
    std::vector<int> involvement(static_cast<size_t>(map.mLinedefsTotal), 0);
    for(int i = 0; i < map.mLinedefsTotal; i++)
    {
        const UDMFLinedef& line = map.mLinedefs[i];
        if(!ValidIndex(line.v1, map.mVerticesTotal) || !ValidIndex(line.v2, map.mVerticesTotal)) continue;
        if(line.v1 == line.v2 || map.mVertices[line.v1].CompareTo(map.mVertices[line.v2]))
        {
            DebugManager::ForcePrint("Warning: Linedef %i has no length and bounds nothing.\n", i);
            continue;
        }
        bool hasFront = ValidIndex(line.sidefront, map.mSidedefsTotal);
        bool hasBack = ValidIndex(line.sideback, map.mSidedefsTotal);
        involvement[i] = hasBack ? 2 : 1;
        if(hasFront && hasBack && map.mSidedefs[line.sidefront].sector == map.mSidedefs[line.sideback].sector)
            involvement[i] = 0;
    }
    return involvement;
}

// 3. Holes and islands.
void RecordAllInternalPolygons(const std::vector<WAD_FloorPoly*>& scanned)
{
    OutlineSet outlines(scanned);
    for(const Outline& outline : outlines.outlines) RecordInternalPolygons(outline, outlines);
}

// 4. The reference clones of the scanned outlines (with their links), in
// the reference list; a clone that could not be made is null.
std::vector<WAD_FloorPoly*> CloneReferenceFloors(const std::vector<WAD_FloorPoly*>& scanned,
                                                 AmberLinkedList* references)
{
    std::vector<WAD_FloorPoly*> clones;
    std::unordered_map<const WAD_FloorPoly*, WAD_FloorPoly*> cloneOf;
    for(WAD_FloorPoly* polygon : scanned)
    {
        WAD_FloorPoly* clone = polygon->Clone();
        clones.push_back(clone);
        cloneOf.emplace(polygon, clone);
        if(clone) references->AddElementAsTail("X", clone, WAD_FloorPoly::DeleteThis);
    }
    auto cloneFor = [&](const WAD_FloorPoly* original) -> WAD_FloorPoly* {
        auto found = original ? cloneOf.find(original) : cloneOf.end();
        return found == cloneOf.end() ? nullptr : found->second;
    };
    for(size_t k = 0; k < scanned.size(); k++)
    {
        if(!clones[k]) continue;
        clones[k]->rEnclosingPolygon = cloneFor(scanned[k]->rEnclosingPolygon);
        for(WAD_FloorPoly* inner : ListToVector(scanned[k]->internalPolygons))
        {
            WAD_FloorPoly* innerClone = cloneFor(inner);
            if(!innerClone) continue;
            if(!clones[k]->internalPolygons) clones[k]->internalPolygons = new AmberLinkedList(false);
            clones[k]->internalPolygons->AddElementAsTail("X", innerClone);
        }
    }
    return clones;
}

// 6. Pieces without a floor image are dropped (freed with their list).
std::vector<WAD_FloorPoly*> KeptPieces(AmberLinkedList* pieces, FloorRecords& meshPieces)
{
    std::vector<WAD_FloorPoly*> kept;
    for(WAD_FloorPoly* piece : ListToVector(pieces))
        if(piece && piece->rFloorImage && piece->verticesTotal >= 3) kept.push_back(piece);
    for(WAD_FloorPoly& piece : meshPieces)
        if(piece.rFloorImage && piece.verticesTotal >= 3) kept.push_back(&piece);
    return kept;
}
}

void WADFile::PrecacheFloors()
{
    DebugManager::PushPrint(false, "[Precache Floor Polys] Begin with %i linedefs, %i sidedefs, %i sectors.\n",
                            mMap.mLinedefsTotal, mMap.mSidedefsTotal, mMap.mSectorsTotal);
    if(!mFloors.mReferenceFloorList) mFloors.mReferenceFloorList = new AmberLinkedList(true);
    mFloors.mReferenceFloorList->ClearList();
    mFloors.mReferences = ReferenceFloors{};
    if(mMap.mLinedefsTotal < 1 || !mMap.mLinedefs || !mMap.mVertices || !mMap.mSidedefs || !mMap.mSectors)
    {
        DebugManager::PopPrint("[Precache Floor Polys] Completed\n");
        return;
    }

    std::vector<int> involvement = LineInvolvement(mMap);
    std::vector<WAD_FloorPoly*> scanned = ScanSectorOutlines(involvement);
    RecordAllInternalPolygons(scanned);
    std::vector<WAD_FloorPoly*> clones = CloneReferenceFloors(scanned, mFloors.mReferenceFloorList);
    mFloors.mReferences.Build(mFloors.mReferenceFloorList);

    AmberLinkedList* pieces = new AmberLinkedList(true);
    // The outlines withdrawn as holes or declined by the mesh, freed with the list.
    AmberLinkedList withdrawn(true);
    AmberLinkedList declined(false);
    CutScannedOutlines(scanned, clones, pieces, withdrawn, declined);
    FloorRecords meshPieces;
    MeshDeclinedOutlines(declined, withdrawn, meshPieces);
    FillFloorArray(KeptPieces(pieces, meshPieces));
    delete pieces;
    // What the records kept (those the array did not take, or all when it
    // could not be made) goes as the list's pieces go.
    for(WAD_FloorPoly& piece : meshPieces) free(piece.vertices);
    DebugManager::PopPrint("[Precache Floor Polys] Completed\n");
}

// 2. Scan every sector side of every line.
std::vector<WAD_FloorPoly*> WADFile::ScanSectorOutlines(std::vector<int>& involvement)
{
    mFloors.mLinesAtVertex.Build(mMap);
    AmberLinkedList scanList(false);
    int count = 0;
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
    {
        if(involvement[i] == 0) continue;
        int front = ValidIndex(mMap.mLinedefs[i].sidefront, mMap.mSidedefsTotal)
                        ? mMap.mSidedefs[mMap.mLinedefs[i].sidefront].sector
                        : -1;
        if(front != -1)
        {
            WAD_FloorPoly* polygon = ScanPolygon(count, i, front, involvement.data());
            if(polygon) scanList.AddElementAsTail("X", polygon), count++;
        }
        int back = ValidIndex(mMap.mLinedefs[i].sideback, mMap.mSidedefsTotal)
                       ? mMap.mSidedefs[mMap.mLinedefs[i].sideback].sector
                       : -1;
        if(back != -1 && back != front)
        {
            WAD_FloorPoly* polygon = ScanPolygon(count, i, back, involvement.data());
            if(polygon) scanList.AddElementAsTail("X", polygon), count++;
        }
    }
    mFloors.mLinesAtVertex = LinesAtVertex{};
    std::vector<WAD_FloorPoly*> scanned = ListToVector(&scanList);
    scanList.ClearList();
    return scanned;
}

// 4. The cutter takes each outline that is not a hole; a taken outline's
// reference clone keeps no flats. What the cutter declined goes to the list.
void WADFile::CutScannedOutlines(const std::vector<WAD_FloorPoly*>& scanned, const std::vector<WAD_FloorPoly*>& clones,
                                 AmberLinkedList* pieces, AmberLinkedList& withdrawn, AmberLinkedList& declined)
{
    // The scanned outlines not yet taken by the cutter or withdrawn as holes.
    std::vector<char> waiting(scanned.size(), 1);
    for(size_t k = 0; k < scanned.size(); k++)
    {
        WAD_FloorPoly* polygon = scanned[k];
        // A hole: an outline of a sector inside an outline of the same sector.
        bool isHole = polygon->rEnclosingPolygon && polygon->rEnclosingPolygon->sector == polygon->sector;
        if(!isHole) ReprocessPolygon(polygon, pieces);
        if(isHole || polygon->processed)
        {
            if(clones[k]) clones[k]->rFloorImage = nullptr, clones[k]->rCeilingImage = nullptr;
            waiting[k] = 0;
            if(isHole && !polygon->processed) withdrawn.AddElementAsTail("X", polygon, WAD_FloorPoly::DeleteThis);
        }
        if(scanned.size() > cxProgressMarks && k % (scanned.size() / cxProgressMarks) == 0)
            DebugManager::Print("%i ", static_cast<int>(k));
    }
    // Polygons that an enclosing polygon's reprocessing took are already pieces.
    for(size_t k = 0; k < scanned.size(); k++)
        if(scanned[k]->processed && waiting[k])
        {
            if(clones[k]) clones[k]->rFloorImage = nullptr, clones[k]->rCeilingImage = nullptr;
            waiting[k] = 0;
        }
    for(size_t k = 0; k < scanned.size(); k++)
        if(waiting[k]) declined.AddElementAsTail("X", scanned[k]);
}

// 5. What the cutter declined goes to the binary mesh, whose pieces follow
// the cutter's (as records: a large map has a great many); the declined
// outlines are then withdrawn.
void WADFile::MeshDeclinedOutlines(AmberLinkedList& declined, AmberLinkedList& withdrawn, FloorRecords& meshPieces)
{
    MeshInto(&declined, nullptr, &meshPieces);
    for(void* polygon = declined.PushIterator(); polygon; polygon = declined.AutoIterate())
        withdrawn.AddElementAsTail("X", polygon, WAD_FloorPoly::DeleteThis);
    declined.ClearList();
}

// 7. The final array: the kept pieces' vertices move to its records.
void WADFile::FillFloorArray(const std::vector<WAD_FloorPoly*>& kept)
{
    ClearPrecache();
    int total = static_cast<int>(kept.size());
    if(total > 0)
    {
        mFloors.mFloorPolys =
            static_cast<WAD_FloorPoly*>(largeblocks::Allocate(sizeof(WAD_FloorPoly) * static_cast<size_t>(total)));
        if(mFloors.mFloorPolys)
        {
            for(int i = 0; i < total; i++)
            {
                WAD_FloorPoly* piece = kept[i];
                WAD_FloorPoly& record = mFloors.mFloorPolys[i];
                record.Initialize();
                record.polygonNumber = i;
                record.sector = piece->sector;
                record.heightFloor = piece->heightFloor;
                record.heightCeiling = piece->heightCeiling;
                // The piece's arrays move to the record (its colours are the
                // white every piece is made with).
                record.verticesTotal = piece->verticesTotal;
                record.vertices = piece->vertices;
                record.floorColors = piece->floorColors;
                record.ceilingColors = piece->ceilingColors;
                piece->vertices = nullptr, piece->floorColors = nullptr, piece->ceilingColors = nullptr;
                piece->verticesTotal = 0;
                record.rFloorImage = piece->rFloorImage;
                record.rCeilingImage = piece->rCeilingImage;
            }
            mFloors.mFloorPolysTotal = total;
        }
    }
    std::vector<WAD_FloorPoly*> array;
    for(int i = 0; i < mFloors.mFloorPolysTotal; i++) array.push_back(&mFloors.mFloorPolys[i]);
    mFloors.mPieceGrid.Build(std::move(array));
    DebugManager::Print("Floor polys scanned: %i\n", mFloors.mFloorPolysTotal);
    if(mFloors.mFloorPolysTotal > 0) mFloors.mIsPrecached = 1;
}
