/*
 * Holds a level's polygons and works out which of them can shadow a light. NewWithPoints puts a
 * polygon's record and its three point arrays in one block, from a WorldPolygonStore or the heap,
 * and flags on the record tell DeleteThis what to free. Once the points are set, ComputeNormal
 * gives the normal and centre that the facing tests, lightmap layout and caster choice read, so it
 * runs before them. SetupLightmap, AddLightmap and FinalizeLightmap run in that order to lay out,
 * fill and hand over a lightmap. A light gathers casters with StoreShadowRefs, and CastersNear
 * then narrows them through grids built on first use.
 */
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"

#include "Global/LargeBlocks.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/Geometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// World units per luxel along the two lightmap directions: a larger ratio gives a smaller map.
// SetupLightmap does nothing when either is below 0.001, which also keeps it from dividing by
// zero.
float WorldPolygon::xLightmapRatioX = 1.0f;
float WorldPolygon::xLightmapRatioY = 1.0f;
int32_t WorldPolygon::xLightmapSizeMinX = 2;
int32_t WorldPolygon::xLightmapSizeMinY = 2;
// These two limits count only when both are above zero. At zero, as here, xLightmapMaxArea bounds
// the map instead.
int32_t WorldPolygon::xLightmapSizeMaxX = 0;
int32_t WorldPolygon::xLightmapSizeMaxY = 0;
int32_t WorldPolygon::xLightmapMaxArea = 256;
// The grey a lightmap starts from before AddLightmap changes it. SetupLightmap takes the low eight
// bits.
int32_t WorldPolygon::xLightmapAmbient = 64;

float WorldLight::cxMinIntensity = 2.0f;
// The weakest light at a polygon's centre for which StoreShadowRefs still keeps it as a caster.
// Exactly -1 turns the test off. At 5, a light of intensity 50 reaches casters up to about 316
// units away, as 50 * 10000 / 316^2 is about 5.
float WorldLight::cxShadowThreshold = 5.0f;
// Scales the inverse square falloff so that a light has its nominal intensity at distance 100: 100
// squared is 10000, which cancels this factor. At distance 200 a quarter is left.
float WorldLight::cxLightDistanceScaler = 10000.0f;
float WorldLight::cxShadowDistanceScaler = 3.5f;
float WorldLight::cxBackfaceDistanceScaler = 3.5f;
bool WorldLight::xSkipShadows = false;

namespace
{
float Distance(const Point3DPack& a, const Point3DPack& b)
{
    float dx = a.mX - b.mX, dy = a.mY - b.mY, dz = a.mZ - b.mZ;
    return sqrtf(dx * dx + dy * dy + dz * dz);
}
// Exact comparison without a tolerance: points that differ by rounding count as different.
bool SamePoint(const Point3DPack& a, const Point3DPack& b) { return a.mX == b.mX && a.mY == b.mY && a.mZ == b.mZ; }

// A polygon's three point arrays share one block: the entries it holds for
// count points, none below three.
size_t PointBlockLength(int count) { return count > 2 ? static_cast<size_t>(count) * 3 : 0; }

// Lays the three point arrays of count points out in block, which holds
// PointBlockLength(count) entries: the points, then the texture coordinates,
// then the lightmap coordinates, all zero.
void PlacePoints(WorldPolygon& polygon, Point3DPack* block, int count)
{
    // All bits zero reads as 0.0f in the usual float format, so points that are not set later are
    // well defined.
    memset(static_cast<void*>(block), 0, PointBlockLength(count) * sizeof(Point3DPack));
    polygon.points = block;
    polygon.texCoords = block + count;
    polygon.lightmapCoords = block + 2 * static_cast<size_t>(count);
    polygon.pointsTotal = count;
}
}

float DotProduct(float a, float b, float c, float d, float e, float f) { return a * d + b * e + c * f; }

// Turns the point about a line through the origin along axis, counterclockwise when the axis
// points at the viewer. The axis may have any length, since the matrix is scaled by its squared
// length and divided by it at the end. To turn about another centre, subtract that centre first
// and add it back, as SetupLightmap does.
void RotateAroundAxis(Point3DPack& point, const Point3DPack& axis, float angle)
{
    double u = axis.mX, v = axis.mY, w = axis.mZ;
    double L = u * u + v * v + w * w;
    // A zero axis has no direction and would divide by zero below: the point stays where it is.
    if(L == 0.0) return;
    double rootL = sqrt(L);
    double c = cos(angle), s = sin(angle);
    double x = point.mX, y = point.mY, z = point.mZ;
    double m[3][3] = {{u * u + (v * v + w * w) * c, u * v * (1 - c) - w * rootL * s, u * w * (1 - c) + v * rootL * s},
                      {u * v * (1 - c) + w * rootL * s, v * v + (u * u + w * w) * c, v * w * (1 - c) - u * rootL * s},
                      {u * w * (1 - c) - v * rootL * s, v * w * (1 - c) + u * rootL * s, w * w + (u * u + v * v) * c}};
    point.mX = static_cast<float>((m[0][0] * x + m[0][1] * y + m[0][2] * z) / L);
    point.mY = static_cast<float>((m[1][0] * x + m[1][1] * y + m[1][2] * z) / L);
    point.mZ = static_cast<float>((m[2][0] * x + m[2][1] * y + m[2][2] * z) / L);
}

// ---- WorldPolygon ------------------------------------------------------------------------------
AmberBitmap* WorldPolygon::NewPlaceholderLightmap()
{
    static const uint8_t cxPlaceholder[4] = {255, 255, 0, 0};
    return new AmberBitmap(cxPlaceholder, 1, 1);
}

// Overwrites the record without freeing what it pointed to, so it is for fresh memory or a record
// whose buffers are already released. The polygon owns the placeholder made here.
void WorldPolygon::Initialize()
{
    *this = WorldPolygon();
    lightmap = NewPlaceholderLightmap();
}

// Borrows the placeholder instead of making one for each polygon. The caller keeps it alive while
// polygons use it. With null there is no lightmap, and the flag stays 0.
void WorldPolygon::InitializeSharing(AmberBitmap* placeholder)
{
    *this = WorldPolygon();
    lightmap = placeholder;
    sharesLightmap = placeholder ? 1 : 0;
}

// The flags decide who frees what. A borrowed lightmap is left alone, points inside the record go
// with the record, and the record returns to the store or the heap, whichever it came from. The
// record goes last because its flags and pointers are read until then.
void WorldPolygon::DeleteThis(void* block)
{
    WorldPolygon* polygon = static_cast<WorldPolygon*>(block);
    if(!polygon) return;
    if(!polygon->sharesLightmap) delete polygon->lightmap;
    if(!polygon->pointsInRecord) free(polygon->points); // the block of all three point arrays
    free(polygon->lightmapPixels);
    if(polygon->inStore) WorldPolygonStore::Give(polygon);
    else free(polygon);
}

// Returns null when memory runs out. For four points the block is the record followed by 12
// Point3DPack entries; below three points it is the record alone, with no arrays. The store may be
// null or may refuse a request, and the heap then serves it. DeleteThis releases the result in
// either case.
WorldPolygon* WorldPolygon::NewWithPoints(int count, AmberBitmap* placeholder, WorldPolygonStore* store)
{
    // A world holds hundreds of thousands of these, nearly all made once and
    // never resized: one block each rather than two.
    const size_t length = PointBlockLength(count);
    static_assert(sizeof(WorldPolygon) % alignof(Point3DPack) == 0, "the points follow the record in one block");
    const size_t bytes = sizeof(WorldPolygon) + length * sizeof(Point3DPack);
    void* block = store ? store->Take(bytes) : nullptr;
    const bool stored = block != nullptr;
    if(!block) block = malloc(bytes);
    if(!block) return nullptr;
    WorldPolygon* polygon = static_cast<WorldPolygon*>(block);
    // This resets the whole record, so inStore, pointsInRecord and the point arrays can be set
    // only after it.
    polygon->InitializeSharing(placeholder);
    polygon->inStore = stored ? 1 : 0;
    if(length == 0) return polygon;
    PlacePoints(*polygon, reinterpret_cast<Point3DPack*>(polygon + 1), count);
    // Tells Allocate and DeleteThis that points lies inside this block: passing it to free would
    // corrupt the heap.
    polygon->pointsInRecord = 1;
    return polygon;
}

// ---- WorldPolygonStore --------------------------------------------------------------------------
namespace
{
// Blocks are this size and aligned to it, so a record finds its block's
// header by its address; 2 MiB is one huge page.
constexpr size_t cxStoreBlockBytes = largeblocks::cxAlignment;
static_assert(cxStoreBlockBytes >= largeblocks::cxMappedFrom, "a block is mapped on its own, at its alignment");
// Records are cut at this alignment, as the heap's blocks are.
constexpr size_t cxStoreAlignment = alignof(std::max_align_t);
// The block's header comes first, the records after it.
constexpr size_t cxStoreHeadBytes = cxStoreAlignment;
}

struct WorldPolygonStore::Block
{
    // The records in the block, and one more while the store cuts from it.
    std::atomic<size_t> holds{1};
};

// Gives up the store's own hold on its current block. Records may outlive the store: the block is
// freed when the last of them is given back.
WorldPolygonStore::~WorldPolygonStore()
{
    // Give finds the block from an address within it, so the address of the first record stands
    // for the store's hold.
    if(mBlock) Give(reinterpret_cast<char*>(mBlock) + cxStoreHeadBytes);
}

// Cuts the next record off the current block by moving mUsed forward. Null means the caller must
// use the heap. mBlock and mUsed change without a lock, so one store must not serve two threads at
// once.
void* WorldPolygonStore::Take(size_t bytes)
{
    static_assert(sizeof(Block) <= cxStoreHeadBytes, "the header fits before the first record");
    // Rounds up to a multiple of the alignment so that the next record starts aligned: with an
    // alignment of 16, 100 bytes become 112.
    bytes = (bytes + cxStoreAlignment - 1) / cxStoreAlignment * cxStoreAlignment;
    // A large record would leave most of a block unused: those use the heap.
    if(bytes == 0 || bytes > (cxStoreBlockBytes - cxStoreHeadBytes) / 16) return nullptr;
    if(!mBlock || mUsed + bytes > cxStoreBlockBytes)
    {
        // The new block is mapped before the old one is let go, so a failure leaves the store as
        // it was. What was left at the end of the old block stays unused.
        void* mapped = largeblocks::Allocate(cxStoreBlockBytes);
        if(!mapped) return nullptr;
        Block* next = new(mapped) Block();
        // Drops the hold on the full block. It is freed here if its records are already back,
        // otherwise by the Give that returns the last one.
        if(mBlock) Give(reinterpret_cast<char*>(mBlock) + cxStoreHeadBytes);
        mBlock = next;
        mUsed = cxStoreHeadBytes;
    }
    void* record = reinterpret_cast<char*>(mBlock) + mUsed;
    mUsed += bytes;
    // Relaxed order is enough here: the store's own hold keeps the count above zero, so the block
    // cannot be freed while a record is being cut.
    mBlock->holds.fetch_add(1, std::memory_order_relaxed);
    return record;
}

// Takes back a record that Take returned. Its bytes are not reused; the block is freed as a whole
// when its count reaches zero. A heap pointer must not come here, as it would be masked to an
// address that holds no header, which is why polygons carry inStore.
void WorldPolygonStore::Give(void* record)
{
    if(!record) return;
    // Clears the low bits to reach the block's start: with 2 MiB blocks, 0x7f0000212340 becomes
    // 0x7f0000200000. This depends on blocks being aligned to their own size.
    uintptr_t start = reinterpret_cast<uintptr_t>(record) & ~(cxStoreBlockBytes - 1);
    Block* block = reinterpret_cast<Block*>(start);
    // fetch_sub returns the count before the decrease, so 1 means this was the last hold. Acquire
    // and release order make the other threads' writes to their records happen before the block is
    // freed.
    if(block->holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    largeblocks::Free(block, cxStoreBlockBytes);
}

// Replaces the arrays with zeroed ones for count points; the old contents are lost. Below three
// points, or when memory runs out, the polygon is left with null arrays and pointsTotal 0, so
// check pointsTotal afterwards.
void WorldPolygon::Allocate(int count)
{
    pointsTotal = 0;
    // Arrays inside the record's block are merely abandoned; that space comes back when the
    // polygon itself is deleted.
    if(!pointsInRecord) free(points);
    pointsInRecord = 0;
    points = nullptr;
    texCoords = nullptr;
    lightmapCoords = nullptr;
    const size_t length = PointBlockLength(count);
    if(length == 0) return;
    auto* block = static_cast<Point3DPack*>(malloc(length * sizeof(Point3DPack)));
    if(!block) return;
    PlacePoints(*this, block, count);
}

// An index out of range is ignored. The normal, centre and plane value do not follow a changed
// point: call ComputeNormal and then ComputeDotProduct again.
void WorldPolygon::SetPoint(int i, float x, float y, float z)
{
    if(i < 0 || i >= pointsTotal) return;
    points[i].Set(x, y, z);
}

void WorldPolygon::SetTexCoord(int i, float u, float v)
{
    if(i < 0 || i >= pointsTotal) return;
    texCoords[i].Set(u, v, 0.0f);
}

// Matches the fan that PopulateTriangleData writes: five points give three triangles.
int WorldPolygon::GetTriangleCount() const { return pointsTotal > 2 ? pointsTotal - 2 : 0; }

// Even-odd test that ignores z: a ray from the point towards larger x crosses the outline an odd
// number of times when the point is inside.
bool WorldPolygon::IsPointInPlanarPolygon(float x, float y) const
{
    if(pointsTotal < 3 || !points) return false;
    bool inside = false;
    for(int i = 0, j = pointsTotal - 1; i < pointsTotal; j = i++)
    {
        const Point3DPack& a = points[i];
        const Point3DPack& b = points[j];
        // Counting one end as above and the other as not above makes a corner at exactly y count
        // once. It also skips level edges, which would divide by zero below.
        if((a.mY > y) != (b.mY > y))
        {
            float crossX = a.mX + (y - a.mY) * (b.mX - a.mX) / (b.mY - a.mY);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}

// Solves the triangle's plane for z at (x, y), without testing that the position lies inside. With
// more than three points the first point's height is returned. For (0,0,0), (10,0,10), (0,10,0)
// the cross product is (-100, 0, 100), so at x = 5 the height is 0 - (-100 * 5) / 100 = 5.
float WorldPolygon::GetHeightAt(float x, float y) const
{
    if(pointsTotal < 3 || !points) return 0.0f;
    if(pointsTotal > 3) return points[0].mZ;
    const Point3DPack& p0 = points[0];
    float ax = points[1].mX - p0.mX, ay = points[1].mY - p0.mY, az = points[1].mZ - p0.mZ;
    float bx = points[2].mX - p0.mX, by = points[2].mY - p0.mY, bz = points[2].mZ - p0.mZ;
    float nx = ay * bz - az * by;
    float ny = az * bx - ax * bz;
    float nz = ax * by - ay * bx;
    // A triangle standing upright, or one without area, has no single height at a position.
    if(nz == 0.0f) return 0.0f;
    return p0.mZ - (nx * (x - p0.mX) + ny * (y - p0.mY)) / nz;
}

// The even-odd test in the two coordinates left after dropping one by the normal, so it needs
// ComputeNormal first. The point's distance from the plane is not looked at: the caller must pass
// a point already on it.
bool WorldPolygon::IsPointInPolygon(float x, float y, float z) const
{
    if(pointsTotal < 3 || !points) return false;
    // WorldLight::CastersNear files casters by this same choice of plane. A change here must be
    // made there too, or casters are looked up by the wrong coordinates.
    float ax = fabsf(normal.mX), ay = fabsf(normal.mY), az = fabsf(normal.mZ);
    int plane = 2; // 0: (y, z), 1: (x, z), 2: (x, y)
    if(ax > ay && ax > az) plane = 0;
    else if(ay > ax && ay > az) plane = 1;
    auto pick = [plane](const Point3DPack& p, float& a, float& b) {
        if(plane == 0)
        {
            a = p.mY;
            b = p.mZ;
        }
        else if(plane == 1)
        {
            a = p.mX;
            b = p.mZ;
        }
        else
        {
            a = p.mX;
            b = p.mY;
        }
    };
    Point3DPack q;
    q.Set(x, y, z);
    float qa, qb;
    pick(q, qa, qb);
    bool inside = false;
    for(int i = 0, j = pointsTotal - 1; i < pointsTotal; j = i++)
    {
        float ia, ib, ja, jb;
        pick(points[i], ia, ib);
        pick(points[j], ja, jb);
        if((ib > qb) != (jb > qb))
        {
            float crossA = ia + (qb - ib) * (ja - ia) / (jb - ib);
            if(qa < crossA) inside = !inside;
        }
    }
    return inside;
}

// Compares the distance to the centre with the distance to a spot one normal further out: the
// nearer spot tells the side. A tie counts as facing.
bool WorldPolygon::IsFacingPoint(const Point3DPack& point) const
{
    Point3DPack front;
    front.Set(center.mX + normal.mX, center.mY + normal.mY, center.mZ + normal.mZ);
    return Distance(point, front) <= Distance(point, center);
}

// Sums over the edges (Newell's method), so collinear corners or a slightly bent outline still
// give a usable normal. For the square (0,0), (1,0), (1,1), (0,1) at z = 0 the z sum is 2, twice
// the area, which scales to (0, 0, 1): points running counterclockwise seen from above face up.
// The centre is the average of the points, not of the area.
void WorldPolygon::ComputeNormal()
{
    normal.Set(0.0f, 0.0f, 0.0f);
    center.Set(0.0f, 0.0f, 0.0f);
    if(pointsTotal < 1 || !points) return;
    for(int i = 0; i < pointsTotal; i++)
    {
        const Point3DPack& a = points[i];
        const Point3DPack& b = points[(i + 1) % pointsTotal];
        normal.mX += (a.mY - b.mY) * (a.mZ + b.mZ);
        normal.mY += (a.mZ - b.mZ) * (a.mX + b.mX);
        normal.mZ += (a.mX - b.mX) * (a.mY + b.mY);
        center.mX += a.mX;
        center.mY += a.mY;
        center.mZ += a.mZ;
    }
    center.mX /= pointsTotal;
    center.mY /= pointsTotal;
    center.mZ /= pointsTotal;
    // Unit length whatever the facing: the light falloff and the facing tests
    // step along the normal, and a slope or a diagonal wall must not take a
    // longer or shorter step than a floor.
    float length = sqrtf(normal.mX * normal.mX + normal.mY * normal.mY + normal.mZ * normal.mZ);
    // Without points in a real outline the sum is zero and the normal stays zero, as there is no
    // direction to scale.
    if(length > 0.0f)
    {
        normal.mX /= length;
        normal.mY /= length;
        normal.mZ /= length;
    }
}

// Stores the dot product of the normal and the first point, which is the same for other points on
// the plane. Needs ComputeNormal first; without points the old value stays.
void WorldPolygon::ComputeDotProduct()
{
    if(pointsTotal < 1 || !points) return;
    planeValue = DotProduct(normal.mX, normal.mY, normal.mZ, points[0].mX, points[0].mY, points[0].mZ);
}

namespace
{
// Whether Compress drops point i of the ring of count points.
bool DropsPoint(const Point3DPack* p, int count, int i)
{
    const Point3DPack& prev = p[(i + count - 1) % count];
    const Point3DPack& cur = p[i];
    const Point3DPack& next = p[(i + 1) % count];
    if(SamePoint(cur, prev) || SamePoint(cur, next)) return true;
    // Straight runs are merged only where the three points share one height, so collinear points
    // along a slope stay.
    if(!(prev.mZ == cur.mZ && cur.mZ == next.mZ)) return false;
    // Past the tests above the points differ and share their height, so neither direction is zero.
    // The 4.0e-8 below is 0.0002 squared, twice the 0.0001 radians used at the end.
    const float ux = next.mX - cur.mX, uy = next.mY - cur.mY;
    const float vx = cur.mX - prev.mX, vy = cur.mY - prev.mY;
    // The angles differ by no less than the angle between the two
    // directions: where its sine is twice the tolerance, the point stays
    // whatever atan2 rounds.
    if(AreDirectionsApart(ux, uy, vx, vy, 4.0e-8)) return false;
    double a1 = atan2(uy, ux);
    double a0 = atan2(vy, vx);
    // With (0,0), (5,0), (10,0) both angles are 0, so the middle point goes.
    return fabs(a1 - a0) < 0.0001;
}
}

void WorldPolygon::Compress()
{
    if(pointsTotal <= 4 || !points || !texCoords || !lightmapCoords) return;
    int count = pointsTotal;
    // Most polygons lose no point: they keep their arrays as they are.
    bool any = false;
    // Looks for a first point to drop before copying anything, which spares the allocation when
    // there is none.
    for(int i = 0; i < count && !any; i++) any = DropsPoint(points, count, i);
    if(!any) return;
    size_t bytes = static_cast<size_t>(count) * sizeof(Point3DPack);
    // The work is done on a copy because Allocate may free the originals. If the copy fails the
    // polygon is unchanged.
    Point3DPack* p = static_cast<Point3DPack*>(malloc(bytes * 3));
    if(!p) return;
    Point3DPack* t = p + count;
    Point3DPack* l = p + 2 * static_cast<size_t>(count);
    memcpy(p, points, bytes);
    memcpy(t, texCoords, bytes);
    memcpy(l, lightmapCoords, bytes);
    bool removed = true;
    // Starts over after each removal, since the neighbours of the remaining points have changed.
    // Points that all coincide shrink to none, and with fewer than three left Allocate empties the
    // polygon.
    while(removed && count > 0)
    {
        removed = false;
        for(int i = 0; i < count; i++)
        {
            if(!DropsPoint(p, count, i)) continue;
            for(int k = i; k < count - 1; k++)
            {
                // The three arrays move together so that a point keeps its own coordinates in the
                // other two.
                p[k] = p[k + 1];
                t[k] = t[k + 1];
                l[k] = l[k + 1];
            }
            count--;
            removed = true;
            break;
        }
    }
    // The fewer points fit where the arrays were when they are one block
    // (points, then the texture coordinates, then the lightmap coordinates),
    // as NewWithPoints and Allocate make them: they stay in it.
    const size_t total = static_cast<size_t>(pointsTotal);
    // SetupLightmap can lower pointsTotal without moving the arrays. They then no longer start at
    // these offsets, and the polygon gets new ones below.
    if(count > 2 && texCoords == points + total && lightmapCoords == points + 2 * total)
    {
        texCoords = points + count;
        lightmapCoords = points + 2 * static_cast<size_t>(count);
        pointsTotal = count;
    }
    else Allocate(count);
    // Runs to pointsTotal rather than count, so nothing is written when Allocate left the polygon
    // empty.
    for(int i = 0; i < pointsTotal; i++)
    {
        points[i] = p[i];
        texCoords[i] = t[i];
        lightmapCoords[i] = l[i];
    }
    free(p);
}

// Writes a triangle fan around point 0, eight floats a corner, and moves cursor, which counts
// floats. A quad becomes (0,1,2) and (0,2,3), 48 floats in all. The caller must provide room for
// 24 floats per triangle from cursor on.
void WorldPolygon::PopulateTriangleData(int& cursor, float* output) const
{
    if(!output || pointsTotal < 3 || !points) return;
    auto put = [&](int k) {
        float* o = output + cursor;
        o[0] = points[k].mX;
        o[1] = points[k].mY;
        o[2] = points[k].mZ;
        o[3] = texCoords[k].mX;
        o[4] = texCoords[k].mY;
        // Slot 5 goes out as 5.1, which still truncates to 5 after small rounding.
        o[5] = textureSlot + 0.1f;
        o[6] = lightmapCoords[k].mX;
        o[7] = lightmapCoords[k].mY;
        cursor += 8;
    };
    for(int i = 1; i <= pointsTotal - 2; i++)
    {
        put(0);
        put(i);
        put(i + 1);
    }
}

// ---- Lightmaps ---------------------------------------------------------------------------------
void WorldPolygon::SetupLightmap()
{
    // Sizes the lightmap, places its luxels in the world and fills it with the ambient grey. The
    // normal must be computed beforehand, since the layout turns around it. Calling it again
    // replaces pixels not yet finalized.
    if(pointsTotal < 3 || !points || !lightmapCoords) return;
    if(xLightmapRatioX < 0.001f || xLightmapRatioY < 0.001f) return;
    // A last point that repeats the first would add an edge without length.
    if(pointsTotal > 3 && SamePoint(points[pointsTotal - 1], points[0])) pointsTotal--;

    for(int i = 0; i < pointsTotal; i++) lightmapCoords[i].Set(0.0f, 0.0f, -100.0f);
    boundsMin = points[0];
    boundsMax = points[0];
    for(int i = 1; i < pointsTotal; i++)
    {
        boundsMin.mX = fminf(boundsMin.mX, points[i].mX);
        boundsMin.mY = fminf(boundsMin.mY, points[i].mY);
        boundsMin.mZ = fminf(boundsMin.mZ, points[i].mZ);
        boundsMax.mX = fmaxf(boundsMax.mX, points[i].mX);
        boundsMax.mY = fmaxf(boundsMax.mY, points[i].mY);
        boundsMax.mZ = fmaxf(boundsMax.mZ, points[i].mZ);
    }

    Point3DPack corner;
    // Takes the lower bounds corner relative to the middle of the box, turns it a quarter around
    // the normal and moves it back, which gives the map's third corner. A square floor from (0,0)
    // to (10.5,10.5) facing up gets about (10.5, 0), so U runs along x and V along y.
    corner.Set((boundsMin.mX - boundsMax.mX) / 2.0f, (boundsMin.mY - boundsMax.mY) / 2.0f,
               (boundsMin.mZ - boundsMax.mZ) / 2.0f);
    RotateAroundAxis(corner, normal, 1.57077f);
    corner.mX += (boundsMin.mX + boundsMax.mX) / 2.0f;
    corner.mY += (boundsMin.mY + boundsMax.mY) / 2.0f;
    corner.mZ += (boundsMin.mZ + boundsMax.mZ) / 2.0f;

    double w = Distance(corner, boundsMin) / xLightmapRatioX;
    double h = Distance(boundsMax, corner) / xLightmapRatioY;
    // (A corner that is not a number gives the smallest map.)
    int width = w > 4096.0 ? 4096 : (w >= 1.0 ? static_cast<int>(w) : 1);
    // Capping while still a double keeps the conversion to int in range. For that floor at ratio
    // 1, both sides come to 10.
    int height = h > 4096.0 ? 4096 : (h >= 1.0 ? static_cast<int>(h) : 1);
    if(width < 1) width = 1;
    if(height < 1) height = 1;
    if(width < xLightmapSizeMinX) width = xLightmapSizeMinX;
    if(height < xLightmapSizeMinY) height = xLightmapSizeMinY;
    if(xLightmapSizeMaxX > 0 && xLightmapSizeMaxY > 0)
    {
        if(width > xLightmapSizeMaxX && width > 1) width = xLightmapSizeMaxX;
        if(height > xLightmapSizeMaxY && height > 1) height = xLightmapSizeMaxY;
    }
    else if(xLightmapMaxArea > 0)
    {
        // Shrinks both sides by one until the area fits: 20 by 20 goes down to 16 by 16 under a
        // limit of 256. This runs after the minimum sizes and can take a side below them.
        while(static_cast<int64_t>(width) * height > xLightmapMaxArea && (width > 1 || height > 1))
        {
            if(width > 1) width--;
            if(height > 1) height--;
        }
    }
    if(width > 1024) width = 1024;
    if(height > 1024) height = 1024;
    if(width < 1) width = 1;
    if(height < 1) height = 1;
    lightmapWidth = width;
    lightmapHeight = height;

    // The quarter turn is not exact and leaves tiny strays on axes that should not move. Setting
    // them to zero keeps luxel rows on straight walls and floors exactly aligned.
    auto flush = [](float v) { return (v > -0.001f && v < 0.001f) ? 0.0f : v; };
    luxelStepU.Set(flush((corner.mX - boundsMin.mX) / width), flush((corner.mY - boundsMin.mY) / width),
                   flush((corner.mZ - boundsMin.mZ) / width));
    luxelStepV.Set(flush((boundsMax.mX - corner.mX) / height), flush((boundsMax.mY - corner.mY) / height),
                   flush((boundsMax.mZ - corner.mZ) / height));

    free(lightmapPixels);
    size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    lightmapPixels = static_cast<uint8_t*>(malloc(total * 4));
    // With sizes of zero and no pixels, AddLightmap and FinalizeLightmap do nothing for this
    // polygon.
    if(!lightmapPixels)
    {
        lightmapWidth = 0;
        lightmapHeight = 0;
        return;
    }
    uint8_t grey = static_cast<uint8_t>(xLightmapAmbient & 0xFF);
    for(size_t i = 0; i < total; i++)
    {
        lightmapPixels[i * 4 + 0] = grey;
        lightmapPixels[i * 4 + 1] = grey;
        lightmapPixels[i * 4 + 2] = grey;
        lightmapPixels[i * 4 + 3] = 255;
    }
}

// The world position of a luxel's middle, hence the half steps. On the 10.5 unit floor with 10
// luxels a side, a step is 1.05 and luxel (0, 0) lies at about (0.525, 0.525). Valid after
// SetupLightmap.
Point3DPack WorldPolygon::GetLuxelPosition(int i, int j) const
{
    Point3DPack p;
    float fi = i + 0.5f, fj = j + 0.5f;
    p.Set(boundsMin.mX + fi * luxelStepU.mX + fj * luxelStepV.mX,
          boundsMin.mY + fi * luxelStepU.mY + fj * luxelStepV.mY,
          boundsMin.mZ + fi * luxelStepU.mZ + fj * luxelStepV.mZ);
    return p;
}

// Adds to the luxel's grey and holds it within 0 to 255, so 200 plus 100 stays at 255; a negative
// amount darkens. Red is read as the grey because the three colours are kept equal. Positions off
// the map are ignored.
void WorldPolygon::AddLightmap(int x, int y, int amount)
{
    if(!lightmapPixels) return;
    if(x < 0 || y < 0 || x >= lightmapWidth || y >= lightmapHeight) return;
    uint8_t* pixel = lightmapPixels + (static_cast<size_t>(x) + static_cast<size_t>(y) * lightmapWidth) * 4;
    int v = pixel[0] + amount;
    if(v > 255) v = 255;
    if(v < 0) v = 0;
    pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(v);
    pixel[3] = 255;
}

// Turns the collected pixels into the polygon's own bitmap and frees them. Afterwards AddLightmap
// has no effect until SetupLightmap runs again.
void WorldPolygon::FinalizeLightmap()
{
    if(!lightmapPixels) return;
    AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = GL_CLAMP_TO_EDGE;
    AmberBitmap::xStaticFlags[ALB_WRAP_T] = GL_CLAMP_TO_EDGE;
    // A borrowed placeholder may still serve other polygons, so it is only let go of. The new
    // bitmap is owned, hence the cleared flag.
    if(!sharesLightmap) delete lightmap;
    sharesLightmap = 0;
    lightmap = new AmberBitmap(lightmapPixels, lightmapWidth, lightmapHeight);
    free(lightmapPixels);
    lightmapPixels = nullptr;
}

// ---- Geometry cache ----------------------------------------------------------------------------
void WorldPolygon::WriteToBuffer(WADFile* file, AmberAutoBuffer* buffer, bool dummyTexture)
{
    if(!buffer) return;
    if(file) isSky = file->IsSkyTexture(rTexture) ? 1 : 0;
    // The count is stored in one byte, so points past the 255th are not written.
    int count = pointsTotal < 0 ? 0 : (pointsTotal > 255 ? 255 : pointsTotal);
    // The count and the seven little-endian floats of each point, in one append.
    uint8_t record[1 + 255 * 28];
    record[0] = static_cast<uint8_t>(count);
    uint8_t* out = record + 1;
    auto put = [&out](float value) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        memcpy(out, &bits, 4);
        out += 4;
#else
        for(int b = 0; b < 4; b++) *out++ = static_cast<uint8_t>(bits >> (8 * b));
#endif
    };
    for(int i = 0; i < count; i++)
    {
        put(points[i].mX), put(points[i].mY), put(points[i].mZ);
        put(texCoords[i].mX), put(texCoords[i].mY);
        put(lightmapCoords[i].mX), put(lightmapCoords[i].mY);
    }
    // Four points take 1 + 4 * 28 = 113 bytes, the layout ReadFromFile expects.
    buffer->AppendVoidData(record, static_cast<unsigned>(out - record));
    if(!file) buffer->AppendInt16(-1);
    else if(dummyTexture) buffer->AppendStringWithoutNull("DummyTex");
    else if(isSky) buffer->AppendInt16(-2);
    else buffer->AppendInt16(static_cast<short>(file->GetIndexOfCompressedTexture(rTexture)));
}

// Writes width and height as 16-bit numbers, then four bytes per pixel. A polygon without a
// lightmap writes two zeros and no pixels.
void WorldPolygon::WriteLightmapToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    int width = 0, height = 0;
    uint8_t* pixels = lightmap ? lightmap->ReadBackPixels(width, height) : nullptr;
    buffer->AppendInt16(static_cast<short>(width));
    buffer->AppendInt16(static_cast<short>(height));
    if(pixels) buffer->AppendVoidData(pixels, static_cast<unsigned>(width * height * 4));
    free(pixels);
}

// Reads a count byte, seven floats per point and a 16-bit texture slot, moving cursor past them.
// The old points are dropped first, so a failed read leaves the polygon empty. The normal and
// centre are not stored: compute them afterwards.
bool WorldPolygon::ReadFromFile(const uint8_t* data, int64_t size, int64_t& cursor)
{
    Allocate(0);
    if(!data || cursor < 0 || cursor + 1 > size) return false;
    int count = data[cursor];
    // The whole record is checked before reading, so the reads below need no checks of their own:
    // four points need 1 + 112 + 2 = 115 bytes. If this fails, cursor has not moved.
    int64_t need = 1 + static_cast<int64_t>(count) * 28 + 2;
    if(size - cursor < need) return false;
    cursor++;
    Allocate(count);
    // Below three points an empty polygon is expected; from three up it means memory ran out.
    if(count > 2 && pointsTotal != count) return false;
    auto readFloat = [&]() {
        uint32_t bits = wadbytes::U32(data + cursor);
        cursor += 4;
        float value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    };
    for(int i = 0; i < count; i++)
    {
        float x = readFloat(), y = readFloat(), z = readFloat();
        float u = readFloat(), v = readFloat();
        float lu = readFloat(), lv = readFloat();
        if(i >= pointsTotal) continue; // fewer than 3 points: read past them
        points[i].Set(x, y, z);
        texCoords[i].Set(u, v, 0.0f);
        lightmapCoords[i].Set(lu, lv, 0.0f);
    }
    textureSlot = wadbytes::I16(data + cursor);
    cursor += 2;
    return true;
}

// Moves cursor past a stored lightmap without using its pixels and gives the polygon a single grey
// pixel instead. The grey is set even when the data is too short; the result tells only whether
// cursor moved.
bool WorldPolygon::ReadLightmapFromFile(const uint8_t* data, int64_t size, int64_t& cursor, bool)
{
    bool ok = false;
    if(data && cursor >= 0 && size - cursor >= 4)
    {
        int width = wadbytes::I16(data + cursor);
        int height = wadbytes::I16(data + cursor + 2);
        if(width >= 0 && height >= 0)
        {
            int64_t bytes = (width && height) ? static_cast<int64_t>(width) * height * 4 : 0;
            // cursor moves only when the header and the whole pixel block are there.
            if(size - cursor - 4 >= bytes)
            {
                cursor += 4 + bytes;
                ok = true;
            }
        }
    }
    static const uint8_t cxGrey[4] = {192, 192, 192, 255};
    AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = GL_NEAREST;
    AmberBitmap::xStaticFlags[ALB_WRAP_S] = GL_REPEAT;
    AmberBitmap::xStaticFlags[ALB_WRAP_T] = GL_REPEAT;
    if(!sharesLightmap) delete lightmap;
    sharesLightmap = 0;
    lightmap = new AmberBitmap(cxGrey, 1, 1);
    AmberBitmap::RestoreDefaultTextureFlags();
    free(lightmapPixels);
    lightmapPixels = static_cast<uint8_t*>(malloc(4));
    if(lightmapPixels) memcpy(lightmapPixels, cxGrey, 4);
    return ok;
}

// ---- WorldLight --------------------------------------------------------------------------------
WorldLight::WorldLight() : mIntensity(0.0f), mShadowCasterList(new AmberLinkedList(false))
{
    mType = kTypeWorldLight;
    mPosition.Set(0.0f, 0.0f, 0.0f);
}

// ---- The shadow casters' index ------------------------------------------------------------------
// A caster is found crossing only where the crossing point lies inside its
// outline in the two coordinates its point test uses (those of its normal's
// smaller components), so only within its box in those two, grown by the
// crossing rule's rounding; and the crossing point lies on the segment, so
// within the segment's box. Casters are filed by those boxes in one grid
// per pair of coordinates.
struct WorldLight::CasterIndex
{
    using Entry = WorldLight::Caster;
    // One grid of equal cells. The casters of a cell are items[starts[cell]] up to, but not
    // including, items[starts[cell + 1]], where cell is column * rows + row.
    struct Grid
    {
        int axisA = 0, axisB = 1;
        std::vector<int> entries; // into CasterIndex::entries
        double a0 = 0.0, b0 = 0.0, cellA = 1.0, cellB = 1.0;
        int columns = 0, rows = 0;
        std::vector<int> starts, items;
        // Clamped to the grid, so positions outside land in the edge cells. The negated test also
        // sends a value that is not a number to column 0.
        int Column(double a) const
        {
            double q = (a - a0) / cellA;
            if(!(q > 0.0)) return 0;
            return q >= columns - 1 ? columns - 1 : static_cast<int>(q);
        }
        int Row(double b) const
        {
            double q = (b - b0) / cellB;
            if(!(q > 0.0)) return 0;
            return q >= rows - 1 ? rows - 1 : static_cast<int>(q);
        }
    };
    std::vector<Entry> entries;
    std::vector<int> everywhere; // casters whose box is not made of numbers
    Grid grids[3];               // by the coordinate the point test leaves out: x, y, z
    // The number of the last query that met a caster; comparing it with stamp avoids clearing a
    // list on each query.
    std::vector<int> stamps;
    int stamp = 0;
};

namespace
{
float Coordinate(const Point3DPack& p, int axis) { return axis == 0 ? p.mX : (axis == 1 ? p.mY : p.mZ); }

// Grows with the size of the coordinates, as float rounding does: 1.01 at 1000, 1.1 at 10000.
float RoundingMargin(float a0, float b0, float a1, float b1)
{
    return 1.0f + 1.0e-5f * std::max(std::max(std::fabs(a0), std::fabs(a1)), std::max(std::fabs(b0), std::fabs(b1)));
}
}

// Collects into out the casters whose boxes touch the box around lo, hi and the light. These are
// candidates: the caller still has to test the crossing. The first call builds the index, which
// lasts until StoreShadowRefs, so casters must not move in between. Queries write to the stamps,
// so one light must not be queried from two threads at once.
void WorldLight::CastersNear(const Point3DPack& lo, const Point3DPack& hi, std::vector<Caster>& out, float& margin)
{
    out.clear();
    if(!mCasterIndex)
    {
        mCasterIndex.reset(new CasterIndex());
        CasterIndex& index = *mCasterIndex;
        // Grid 0 uses (y, z), grid 1 (x, z) and grid 2 (x, y), the same pairs IsPointInPolygon
        // tests in.
        for(int g = 0; g < 3; g++) index.grids[g].axisA = g == 0 ? 1 : 0, index.grids[g].axisB = g == 2 ? 1 : 2;
        for(WorldPolygon* caster = static_cast<WorldPolygon*>(mShadowCasterList->PushIterator()); caster;
            caster = static_cast<WorldPolygon*>(mShadowCasterList->AutoIterate()))
        {
            int slot = static_cast<int>(index.entries.size());
            // The same choice of plane as IsPointInPolygon.
            float ax = fabsf(caster->normal.mX), ay = fabsf(caster->normal.mY), az = fabsf(caster->normal.mZ);
            int plane = 2;
            if(ax > ay && ax > az) plane = 0;
            else if(ay > ax && ay > az) plane = 1;
            CasterIndex::Grid& grid = index.grids[plane];
            CasterIndex::Entry entry{caster, grid.axisA, grid.axisB, 0.0f, 0.0f, 0.0f, 0.0f};
            // A caster with fewer than three points has no box and joins the list that is returned
            // for every query.
            bool finite = caster->pointsTotal >= 3 && caster->points;
            for(int k = 0; finite && k < caster->pointsTotal; k++)
            {
                float a = Coordinate(caster->points[k], grid.axisA), b = Coordinate(caster->points[k], grid.axisB);
                if(!std::isfinite(a) || !std::isfinite(b)) finite = false;
                if(k == 0) entry.a0 = entry.a1 = a, entry.b0 = entry.b1 = b;
                entry.a0 = std::min(entry.a0, a), entry.a1 = std::max(entry.a1, a);
                entry.b0 = std::min(entry.b0, b), entry.b1 = std::max(entry.b1, b);
            }
            float m = RoundingMargin(entry.a0, entry.b0, entry.a1, entry.b1);
            entry.a0 -= m, entry.b0 -= m, entry.a1 += m, entry.b1 += m;
            index.entries.push_back(entry);
            if(!finite || !std::isfinite(m)) index.everywhere.push_back(slot);
            else grid.entries.push_back(slot);
        }
        index.stamps.assign(index.entries.size(), 0);
        for(CasterIndex::Grid& grid : index.grids)
        {
            if(grid.entries.empty()) continue;
            double a0 = index.entries[grid.entries[0]].a0, a1 = index.entries[grid.entries[0]].a1;
            double b0 = index.entries[grid.entries[0]].b0, b1 = index.entries[grid.entries[0]].b1;
            for(int e : grid.entries)
            {
                a0 = std::min(a0, static_cast<double>(index.entries[e].a0)),
                a1 = std::max(a1, static_cast<double>(index.entries[e].a1));
                b0 = std::min(b0, static_cast<double>(index.entries[e].b0)),
                b1 = std::max(b1, static_cast<double>(index.entries[e].b1));
            }
            double width = std::max(a1 - a0, 1.0), height = std::max(b1 - b0, 1.0);
            // Aims at about one cell per caster: 100 casters over 1000 by 1000 give cells of side
            // 100 and a 10 by 10 grid. The cap of 512 a side bounds the memory for long, thin
            // layouts.
            double side = std::sqrt(width * height / static_cast<double>(grid.entries.size()));
            grid.columns = static_cast<int>(std::min(std::max(std::ceil(width / side), 1.0), 512.0));
            grid.rows = static_cast<int>(std::min(std::max(std::ceil(height / side), 1.0), 512.0));
            grid.a0 = a0, grid.b0 = b0;
            grid.cellA = width / grid.columns, grid.cellB = height / grid.rows;
            std::vector<int> counts(static_cast<size_t>(grid.columns) * grid.rows + 1, 0);
            // Visits the cells a caster's box covers. Counting and filling both go through it, so
            // the two passes agree on how many places a cell needs.
            auto each = [&](int e, auto fn) {
                const CasterIndex::Entry& entry = index.entries[e];
                for(int c = grid.Column(entry.a0); c <= grid.Column(entry.a1); c++)
                    for(int r = grid.Row(entry.b0); r <= grid.Row(entry.b1); r++) fn(c * grid.rows + r);
            };
            for(int e : grid.entries) each(e, [&](int cell) { counts[cell + 1]++; });
            // Running sums turn counts into start positions. Cells holding 2, 0 and 3 casters give
            // starts 0, 2, 2, 5; the extra last entry closes the final cell.
            for(size_t c = 1; c < counts.size(); c++) counts[c] += counts[c - 1];
            grid.starts = counts;
            grid.items.assign(static_cast<size_t>(counts.back()), 0);
            // A copy of the starts serves as write positions, since starts itself must stay
            // unchanged for lookups.
            std::vector<int> fill(counts.begin(), counts.end() - 1);
            for(int e : grid.entries) each(e, [&](int cell) { grid.items[fill[cell]++] = e; });
        }
    }

    CasterIndex& index = *mCasterIndex;
    std::vector<int> found(index.everywhere);
    if(++index.stamp == 0) std::fill(index.stamps.begin(), index.stamps.end(), 0), index.stamp = 1;
    // The segments' box: the given box and the light, grown by the rounding of the crossing point.
    float box[2][3] = {{std::min(lo.mX, mPosition.mX), std::min(lo.mY, mPosition.mY), std::min(lo.mZ, mPosition.mZ)},
                       {std::max(hi.mX, mPosition.mX), std::max(hi.mY, mPosition.mY), std::max(hi.mZ, mPosition.mZ)}};
    bool finite = true;
    float size = 0.0f;
    for(int s = 0; s < 2; s++)
        for(int k = 0; k < 3; k++)
            finite = finite && std::isfinite(box[s][k]), size = std::max(size, std::fabs(box[s][k]));
    float m = 1.0f + 1.0e-5f * size;
    // A margin that is not a number tells the caller that the box was not finite; comparisons with
    // it come out false.
    margin = finite ? m : std::numeric_limits<float>::quiet_NaN();
    for(const CasterIndex::Grid& grid : index.grids)
    {
        if(grid.entries.empty()) continue;
        // Without a usable box nothing can be ruled out, so the grid's casters are all taken.
        if(!finite)
        {
            found.insert(found.end(), grid.entries.begin(), grid.entries.end());
            continue;
        }
        float qa0 = box[0][grid.axisA] - m, qa1 = box[1][grid.axisA] + m;
        float qb0 = box[0][grid.axisB] - m, qb1 = box[1][grid.axisB] + m;
        for(int c = grid.Column(qa0); c <= grid.Column(qa1); c++)
            for(int r = grid.Row(qb0); r <= grid.Row(qb1); r++)
                for(int k = grid.starts[c * grid.rows + r]; k < grid.starts[c * grid.rows + r + 1]; k++)
                {
                    int e = grid.items[k];
                    // A caster is filed in several cells when its box spans them; this lets it
                    // through once per query.
                    if(index.stamps[e] == index.stamp) continue;
                    index.stamps[e] = index.stamp;
                    const CasterIndex::Entry& entry = index.entries[e];
                    // Sharing a cell does not mean the boxes touch, so they are compared directly.
                    if(entry.a1 < qa0 || entry.a0 > qa1 || entry.b1 < qb0 || entry.b0 > qb1) continue;
                    found.push_back(e);
                }
    }
    // The grids give casters in cell order. Slots were numbered in list order, so sorting restores
    // the order of the shadow caster list.
    std::sort(found.begin(), found.end());
    for(int e : found) out.push_back(index.entries[e]);
}

// The caster list depends on the position: call StoreShadowRefs again after moving the light.
void WorldLight::SetPosition(float x, float y, float z) { mPosition.Set(x, y, z); }

void WorldLight::SetIntensity(float value) { mIntensity = value < 0.0f ? 0.0f : value; }

float WorldLight::GetIntensityByDistance(float distance) const
{
    return mIntensity * cxLightDistanceScaler / (distance * distance);
}

float WorldLight::GetIntensityAtPoint(float x, float y, float z, float scale) const
{
    Point3DPack p;
    p.Set(x, y, z);
    return GetIntensityAtPoint(p, scale);
}

// scale stretches the distance before the falloff, so a scale of 2 leaves a quarter of the
// intensity.
float WorldLight::GetIntensityAtPoint(const Point3DPack& point, float scale) const
{
    float d = Distance(mPosition, point) * scale;
    return mIntensity * cxLightDistanceScaler / (d * d);
}

WorldLight::~WorldLight() { delete mShadowCasterList; }

// Chooses the casters for the light's present position and intensity, so set both first; the
// polygons need their normals and centres. The list refers to polygons owned elsewhere, which must
// outlive its use.
void WorldLight::StoreShadowRefs(AmberLinkedList* polygons)
{
    mShadowCasterList->ClearList();
    // The index points at the old casters and must go with them; CastersNear builds a new one.
    mCasterIndex.reset();
    if(!polygons) return;
    for(WorldPolygon* polygon = static_cast<WorldPolygon*>(polygons->PushIterator()); polygon;
        polygon = static_cast<WorldPolygon*>(polygons->AutoIterate()))
    {
        Point3DPack front;
        front.Set(polygon->center.mX + polygon->normal.mX, polygon->center.mY + polygon->normal.mY,
                  polygon->center.mZ + polygon->normal.mZ);
        float d1 = Distance(mPosition, polygon->center);
        float d2 = Distance(mPosition, front);
        // Keeps polygons whose normal leads away from the light, where a step along it increases
        // the distance. Those facing the light cast no shadow here.
        if(!(d1 < d2)) continue;
        if(cxShadowThreshold == -1.0f || GetIntensityByDistance(d1) >= cxShadowThreshold)
            mShadowCasterList->AddElementAsTail("X", polygon, DontDeleteThis);
    }
}
