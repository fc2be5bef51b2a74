// Polygon cutting: sector outlines are cleaned of collinear corners, turned
// counter-clockwise and clipped into triangles, sharpest ear first, until a
// convex piece of at most four corners is left. The two segment tests are
// those of Macros/Geometry.
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
double TriangleArea(const UDMFVertex& a, const UDMFVertex& b, const UDMFVertex& c)
{
    return std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                     (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y)) *
           0.5;
}

// True when the ring turns one way only (straight corners allowed).
bool IsConvexRing(const WADFile::Ring& ring)
{
    int n = static_cast<int>(ring.size());
    bool left = false, right = false;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = ring[i];
        const UDMFVertex& b = ring[(i + 1) % n];
        const UDMFVertex& c = ring[(i + 2) % n];
        double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        if(cross > 0.0) left = true;
        if(cross < 0.0) right = true;
    }
    return !(left && right);
}

// A finished piece: a triangle, or a quad that is convex (a dart-shaped
// quad would be drawn wrongly as a fan).
bool IsFinalRing(const WADFile::Ring& ring) { return ring.size() == 3 || (ring.size() == 4 && IsConvexRing(ring)); }

double AreaWithout(const WADFile::Ring& ring, int skip)
{
    WADFile::Ring rest;
    rest.reserve(ring.size());
    for(int i = 0; i < static_cast<int>(ring.size()); i++)
        if(i != skip) rest.push_back(ring[i]);
    return WADFile::AreaOfRing(rest);
}
}

double WADFile::AreaOfRing(const Ring& ring)
{
    double sum = 0.0;
    int n = static_cast<int>(ring.size());
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = ring[i];
        const UDMFVertex& b = ring[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) * 0.5;
}

// ---- Segment tests -----------------------------------------------------------------------------
int WADFile::get_line_intersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                   float* outX, float* outY)
{
    return CrossSegments(x1, y1, x2, y2, x3, y3, x4, y4, outX, outY);
}

// The tolerant test also serves the adventure level's ray collision.
int WADFile::GetLineIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 float* outX, float* outY)
{
    return MeetSegments(x1, y1, x2, y2, x3, y3, x4, y4, outX, outY);
}

bool WADFile::DoesLineCrossAnyOther(float x1, float y1, float x2, float y2, const Ring& ring)
{
    int n = static_cast<int>(ring.size());
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = ring[i];
        const UDMFVertex& b = ring[(i + 1) % n];
        bool touches = (a.x == x1 && a.y == y1) || (a.x == x2 && a.y == y2) || (b.x == x1 && b.y == y1) ||
                       (b.x == x2 && b.y == y2);
        if(touches) continue;
        if(get_line_intersection(x1, y1, x2, y2, a.x, a.y, b.x, b.y, nullptr, nullptr) == 1)
        {
            DebugManager::Print(" Line %5.0f, %5.0f to %5.0f, %5.0f intersects or is colinear.\n", x1, y1, x2, y2);
            return true;
        }
    }
    DebugManager::Print(" Line %5.0f, %5.0f to %5.0f, %5.0f is okay.\n", x1, y1, x2, y2);
    return false;
}

// ---- Ring clean-up -----------------------------------------------------------------------------
bool WADFile::GetPolygonData(const WAD_FloorPoly* polygon, Ring& ring)
{
    ring.clear();
    if(!polygon || !polygon->vertices || polygon->verticesTotal < 1) return false;
    ring.assign(polygon->vertices, polygon->vertices + polygon->verticesTotal);
    return true;
}

void WADFile::ReuploadPolygonData(WAD_FloorPoly* polygon, const Ring& ring)
{
    if(!polygon) return;
    UDMFVertex* oldBlock = polygon->vertices;
    polygon->AllocVertices(static_cast<int>(ring.size()));
    for(int i = 0; i < polygon->verticesTotal; i++) polygon->vertices[i] = ring[i];
    free(oldBlock);
}

void WADFile::EliminateBisectors(Ring& ring)
{
    // Exact repeats first: a closed scan repeats its first corner at the end,
    // and repeated or zero-length map lines give coincident corners.
    for(size_t i = 0; i < ring.size() && ring.size() > 1;)
    {
        const UDMFVertex& a = ring[i];
        const UDMFVertex& b = ring[(i + 1) % ring.size()];
        if(a.x == b.x && a.y == b.y) ring.erase(ring.begin() + static_cast<long>((i + 1) % ring.size()));
        else i++;
    }
    // Each pass removes at least one corner or ends the loop.
    bool removed = true;
    while(removed && ring.size() >= 3)
    {
        removed = false;
        size_t prev = ring.size() - 1;
        for(size_t p = 0; p < ring.size() && ring.size() >= 3;)
        {
            size_t next = (p + 1) % ring.size();
            const UDMFVertex& a = ring[prev];
            const UDMFVertex& b = ring[p];
            const UDMFVertex& c = ring[next];
            const double ux = static_cast<double>(b.x) - a.x, uy = static_cast<double>(b.y) - a.y;
            const double vx = static_cast<double>(c.x) - a.x, vy = static_cast<double>(c.y) - a.y;
            // The angles differ by no less than the angle between the two
            // directions: with a sine of twice the tolerance, the corner
            // stays whatever atan2 rounds.
            if(!AreDirectionsApart(ux, uy, vx, vy, 4.0e-6) &&
               std::fabs(std::atan2(uy, ux) - std::atan2(vy, vx)) < 0.001)
            {
                ring.erase(ring.begin() + static_cast<long>(p));
                removed = true;
                if(prev > p) prev--;
                if(prev >= ring.size()) prev = ring.size() - 1;
                continue;
            }
            prev = p;
            p++;
        }
    }
}

void WADFile::ForceRightHandedness(Ring& ring)
{
    DebugManager::PushPrint(false, "[Force Right Handedness]\n");
    int n = static_cast<int>(ring.size());
    if(n > 2)
    {
        // The winding is the sign of the enclosed area. Counting left and
        // right turns would misjudge rings with many notches (a star has as
        // many of each whichever way it runs).
        double sum = 0.0;
        for(int i = 0; i < n; i++)
        {
            const UDMFVertex& a = ring[i];
            const UDMFVertex& b = ring[(i + 1) % n];
            sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if(sum < 0.0)
        {
            DebugManager::Print("This polygon is left handed!\n");
            std::reverse(ring.begin(), ring.end());
        }
        else DebugManager::Print("Polygon was already right handed.\n");
    }
    DebugManager::PopPrint("[Force Right Handedness] Complete\n");
}

void WADFile::ForceRightHandednessFP(WAD_FloorPoly* polygon)
{
    Ring ring;
    if(!GetPolygonData(polygon, ring)) return;
    ForceRightHandedness(ring);
    for(int i = 0; i < polygon->verticesTotal; i++) polygon->vertices[i] = ring[i];
}

// ---- Ear clipping ------------------------------------------------------------------------------
float WADFile::IsLegalCut(const UDMFVertex& a, const UDMFVertex& b, const UDMFVertex& c, const Ring& outline,
                          float& turn)
{
    const float twoPi = 6.283185f;
    turn = std::atan2(c.y - b.y, c.x - b.x) - std::atan2(b.y - a.y, b.x - a.x);
    for(int guard = 0; turn > twoPi && guard < 8; guard++) turn -= twoPi;
    for(int guard = 0; turn < 0.0f && guard < 8; guard++) turn += twoPi;
    if(!(turn < 3.1415925f) || turn == 0.0f) return 0.0f;
    if(DoesLineCrossAnyOther(a.x, a.y, c.x, c.y, outline)) return 0.0f;
    if(DoesLineCrossAnyOther(b.x, b.y, a.x, a.y, outline)) return 0.0f;
    if(DoesLineCrossAnyOther(b.x, b.y, c.x, c.y, outline)) return 0.0f;
    return static_cast<float>(TriangleArea(a, b, c));
}

bool WADFile::CutsAnyAdditionalPolys(const UDMFVertex& a, const UDMFVertex& b, const UDMFVertex& c,
                                     AmberLinkedList* polygons)
{
    if(!polygons) return false;
    for(int p = 0; p < polygons->GetListSize(); p++)
    {
        WAD_FloorPoly* polygon = static_cast<WAD_FloorPoly*>(polygons->GetElementBySlot(p));
        if(!polygon || !polygon->vertices) continue;
        int n = polygon->verticesTotal;
        for(int i = 0; i < n; i++)
        {
            const UDMFVertex& e1 = polygon->vertices[i];
            const UDMFVertex& e2 = polygon->vertices[(i + 1) % n];
            if(get_line_intersection(a.x, a.y, b.x, b.y, e1.x, e1.y, e2.x, e2.y, nullptr, nullptr) == 1) return true;
            if(get_line_intersection(b.x, b.y, c.x, c.y, e1.x, e1.y, e2.x, e2.y, nullptr, nullptr) == 1) return true;
            if(get_line_intersection(a.x, a.y, c.x, c.y, e1.x, e1.y, e2.x, e2.y, nullptr, nullptr) == 1) return true;
        }
    }
    return false;
}

int WADFile::FindNarrowestCut(const Ring& ring, const Ring& outline, AmberLinkedList* others)
{
    int n = static_cast<int>(ring.size());
    if(n <= 3 || outline.empty()) return -1;
    // The area of what is cut plus what is left must stay the outline's
    // area; an ear lying outside the ring changes it. Float rounding of the
    // running sums is allowed for on large outlines.
    double tolerance = std::max(1.0e-3, static_cast<double>(xStaticArea) * 1.0e-6);
    int best = -1;
    float bestTurn = 0.0f;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = ring[(i + n - 1) % n];
        const UDMFVertex& b = ring[i];
        const UDMFVertex& c = ring[(i + 1) % n];
        float turn = 0.0f;
        float area = IsLegalCut(a, b, c, outline, turn);
        if(!(area > 0.0f) || !(turn > bestTurn)) continue;
        if(CutsAnyAdditionalPolys(a, b, c, others)) continue;
        double total = static_cast<double>(xRunningArea) + AreaWithout(ring, i) + TriangleArea(a, b, c);
        if(std::fabs(total - static_cast<double>(xStaticArea)) > tolerance) continue;
        best = i;
        bestTurn = turn;
    }
    return best;
}

bool WADFile::MakeMonotone(Ring& ring, const Ring& outline, std::vector<Ring>& pieces, AmberLinkedList* others)
{
    int slot = FindNarrowestCut(ring, outline, others);
    if(slot == -1)
    {
        DebugManager::Print("[Make Monotone] No further cuts can be made.\n");
        return false;
    }
    int n = static_cast<int>(ring.size());
    Ring ear = {ring[(slot + n - 1) % n], ring[slot], ring[(slot + 1) % n]};
    DebugManager::Print("Cutting %i %i to %i %i to %i %i\n", static_cast<int>(ear[0].x), static_cast<int>(ear[0].y),
                        static_cast<int>(ear[1].x), static_cast<int>(ear[1].y), static_cast<int>(ear[2].x),
                        static_cast<int>(ear[2].y));
    xRunningArea += static_cast<float>(TriangleArea(ear[0], ear[1], ear[2]));
    pieces.push_back(ear);
    ring.erase(ring.begin() + slot);
    DebugManager::Print("[Make Monotone] Completed with a cut in slot %i. %i vertices are left.\n", slot,
                        static_cast<int>(ring.size()));
    return true;
}

void WADFile::ReprocessPolygon(WAD_FloorPoly* polygon, AmberLinkedList* output)
{
    if(!polygon || !output || polygon->processed) return;
    if(polygon->internalPolygons && polygon->internalPolygons->GetListSize() > 0) return;
    DebugManager::PushPrint(false, "[Reprocessing Polygon] with %i vertices.\n", polygon->verticesTotal);
    polygon->processed = 1;
    if(polygon->rEnclosingPolygon) ReprocessPolygon(polygon->rEnclosingPolygon, output);

    Ring ring;
    if(!GetPolygonData(polygon, ring))
    {
        DebugManager::PopPrint("Completed\n");
        return;
    }
    EliminateBisectors(ring);
    ForceRightHandedness(ring);
    if(ring.size() < 3)
    {
        // Nothing left to cover: the caller withdraws it.
        polygon->processed = 0;
        polygon->verticesTotal = static_cast<int>(ring.size());
        DebugManager::PopPrint("Completed\n");
        return;
    }
    if(IsFinalRing(ring))
    {
        ReuploadPolygonData(polygon, ring);
        output->AddElementAsTail("X", polygon, WAD_FloorPoly::DeleteThis);
        DebugManager::PopPrint("Completed\n");
        return;
    }

    Ring outline = ring;
    xStaticArea = static_cast<float>(AreaOfRing(ring));
    xRunningArea = 0.0f;
    std::vector<Ring> pieces;
    // One ear per pass; a ring of n corners takes at most n - 4 passes.
    int passes = 0;
    int passLimit = static_cast<int>(ring.size());
    while(passes < passLimit)
    {
        passes++;
        bool cut = MakeMonotone(ring, outline, pieces, nullptr);
        ForceRightHandedness(ring);
        EliminateBisectors(ring);
        if(!cut || ring.size() < 4 || IsFinalRing(ring)) break;
    }
    DebugManager::Print("Finished slicing poly in %i passes.\n", passes);

    if(!IsFinalRing(ring))
    {
        // The cutter could not finish: the polygon stays with the caller,
        // which hands it to the binary mesh rather than keep a concave piece.
        polygon->processed = 0;
        DebugManager::PopPrint("Completed\n");
        return;
    }
    ReuploadPolygonData(polygon, ring);
    output->AddElementAsTail("X", polygon, WAD_FloorPoly::DeleteThis);
    for(const Ring& ear : pieces)
    {
        WAD_FloorPoly* piece = static_cast<WAD_FloorPoly*>(malloc(sizeof(WAD_FloorPoly)));
        if(!piece) continue;
        piece->Initialize();
        piece->sector = polygon->sector;
        piece->heightFloor = polygon->heightFloor;
        piece->heightCeiling = polygon->heightCeiling;
        piece->rFloorImage = polygon->rFloorImage;
        piece->rCeilingImage = polygon->rCeilingImage;
        ReuploadPolygonData(piece, ear);
        output->AddElementAsTail("X", piece, WAD_FloorPoly::DeleteThis);
    }
    DebugManager::PopPrint("1 poly became %i polygons.\n", static_cast<int>(pieces.size()) + 1);
}
