/*
 * Answers geometric questions on plain numbers: whether points, rectangles and polygons meet or
 * contain one another, how far apart or how large they are, and how one angle turns toward
 * another. The rectangle overloads pull out four edges and hand them to a shared float or integer
 * test, so a rule changed there changes for the struct forms too. Polygon overlap brings both
 * shapes into coordinate arrays and looks for an axis on which their projections leave a gap. The
 * code keeps no state of its own, so calls need no order.
 */
#include "Macros/HitDetection.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float cxPi = 3.1415925f;
constexpr float cxTwoPi = 6.283185f;
constexpr float cxThreeQuarterTurn = 4.712389f;
constexpr float cxQuarterTurn = 1.5707963f;
constexpr float cxRadToDeg = 57.29578f;
constexpr float cxDegToRad = 0.017453f;

void Order(float& lo, float& hi)
{
    if(lo > hi) SwapF(lo, hi);
}

// Adds up the cross products of neighbouring points, the modulo joining the last point back to the
// first. The square (0,0), (2,0), (2,2), (0,2) gives sumA 8 and sumB 0, so an area of 4. The
// absolute value makes the winding direction irrelevant, and one or two points come out as 0.
float Shoelace(const std::vector<const float*>& pts)
{
    if(pts.empty()) return 0.0f;
    float sumA = 0.0f, sumB = 0.0f;
    for(size_t i = 0; i < pts.size(); i++)
    {
        const float* p = pts[i];
        const float* n = pts[(i + 1) % pts.size()];
        sumA += p[0] * n[1];
        sumB += p[1] * n[0];
    }
    return fabsf(sumA - sumB) / 2.0f;
}

// The list itself holds the walking position, so a caller in the middle of its own walk loses its
// place. A null entry ends the walk. Slots count from 0, so a skip of -1 leaves nothing out.
std::vector<const float*> CollectPoints(AmberLinkedList* points, int skip)
{
    std::vector<const float*> out;
    int slot = 0;
    for(void* data = points->SetToHeadAndReturn(); data; data = points->IncrementAndGetRandomPointerEntry(), slot++)
    {
        if(slot != skip) out.push_back(static_cast<const float*>(data));
    }
    return out;
}

// Brings an angle into 0 up to, but not including, a full turn. The subtracting loop must come
// second: a tiny negative angle plus a full turn can round to exactly cxTwoPi, which then becomes
// 0.
float Wrap(float angle)
{
    while(angle < 0.0f) angle += cxTwoPi;
    while(angle >= cxTwoPi) angle -= cxTwoPi;
    return angle;
}

// Interval test of two polygons along every edge normal of the first (and,
// when asked, the half-right-angle axis too). True when an axis separates.
bool SeparatedOnEdgesOf(int countA, const float* xa, const float* ya, int countB, const float* xb, const float* yb,
                        bool withDiagonals)
{
    for(int i = 0; i < countA; i++)
    {
        int n = (i + 1) % countA;
        float direction = atan2f(ya[n] - ya[i], xa[n] - xa[i]);
        // The edge direction plus a quarter turn is the edge's normal; plus an eighth of a turn is
        // the extra diagonal axis.
        float axes[2] = {direction + cxPi / 2.0f, direction + cxPi / 4.0f};
        for(int k = 0; k < (withDiagonals ? 2 : 1); k++)
        {
            float minA, maxA, minB, maxB;
            ProjectOntoAxis(countA, xa, ya, axes[k], minA, maxA);
            ProjectOntoAxis(countB, xb, yb, axes[k], minB, maxB);
            // One gap is proof enough, so the search stops here. The comparison is strict, so
            // polygons that just touch count as overlapping.
            if(maxA < minB || maxB < minA) return true;
        }
    }
    return false;
}

bool PolygonsOverlap(int countA, const float* xa, const float* ya, int countB, const float* xb, const float* yb,
                     bool withDiagonals)
{
    // Fewer than three points enclose no area and never collide.
    if(countA <= 2 || countB <= 2) return false;
    // Both calls are needed: two convex shapes can be apart along a normal of the second while the
    // normals of the first show no gap.
    if(SeparatedOnEdgesOf(countA, xa, ya, countB, xb, yb, withDiagonals)) return false;
    if(SeparatedOnEdgesOf(countB, xb, yb, countA, xa, ya, withDiagonals)) return false;
    return true;
}

// Element 0 is the count, so point i sits at 1 + 2i and 2 + 2i: {3, x0, y0, x1, y1, x2, y2}. The
// results are appended, so the vectors must come in empty.
void SplitFlat(const float* flat, std::vector<float>& xs, std::vector<float>& ys)
{
    int count = static_cast<int>(flat[0]);
    for(int i = 0; i < count; i++)
    {
        xs.push_back(flat[1 + i * 2]);
        ys.push_back(flat[2 + i * 2]);
    }
}
} // namespace

// ---- Points -------------------------------------------------------------------------------
bool IsPointWithin(float x, float y, float left, float top, float right, float bottom)
{
    // The edges must be in order; with left greater than right no point matches.
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool IsPointWithin2DReal(float x, float y, const TwoDimensionReal& rect)
{
    return IsPointWithin(x, y, rect.mLft, rect.mTop, rect.mRgt, rect.mBot);
}

bool IsPointWithinExclusive(float x, float y, float left, float top, float right, float bottom)
{
    return x > left && x < right && y > top && y < bottom;
}

// ---- Overlap -------------------------------------------------------------------------------
bool IsCollision(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2)
{
    // The edges are passed by value, so the reordering stays local. A rectangle given as left 10,
    // right 0 is tested as 0 to 10.
    Order(l1, r1);
    Order(t1, b1);
    Order(l2, r2);
    Order(t2, b2);
    return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

bool IsCollision2DReal(const TwoDimensionReal& a, const TwoDimensionReal& b)
{
    return IsCollision(a.mLft, a.mTop, a.mRgt, a.mBot, b.mLft, b.mTop, b.mRgt, b.mBot);
}

bool IsCollision2DReal(const TwoDimensionReal& a, int left, int top, int right, int bottom)
{
    return IsCollision(a.mLft, a.mTop, a.mRgt, a.mBot, left, top, right, bottom);
}

bool IsCollision3DReal(const ThreeDimensionReal& a, const ThreeDimensionReal& b)
{
    // Only the four planar edges take part; boxes at different depths still collide.
    return IsCollision(a.mLft, a.mTop, a.mRgt, a.mBot, b.mLft, b.mTop, b.mRgt, b.mBot);
}

bool IsCollision3DReal(const ThreeDimensionReal& a, int left, int top, int right, int bottom)
{
    return IsCollision(a.mLft, a.mTop, a.mRgt, a.mBot, left, top, right, bottom);
}

bool IsCollision2D3DReal(const ThreeDimensionReal& box, const TwoDimensionReal& rect)
{
    return IsCollision(box.mLft, box.mTop, box.mRgt, box.mBot, rect.mLft, rect.mTop, rect.mRgt, rect.mBot);
}

bool IsCollisionExclusive(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2)
{
    Order(l1, r1);
    Order(t1, b1);
    Order(l2, r2);
    Order(t2, b2);
    return l1 < r2 && l2 < r1 && t1 < b2 && t2 < b1;
}

float PercentOverlap(const TwoDimensionReal& a, const TwoDimensionReal& b)
{
    float area = a.GetWidth() * a.GetHeight();
    // Also keeps the division below from meeting a zero area.
    if(area <= 0.0f) return 0.0f;
    // The shared part runs from the larger near edge to the smaller far edge. With a from 0 to 10
    // both ways and b shifted 5 to the right, w is 5 and h is 10, so the share is 50 / 100 = 0.5.
    float w = fminf(a.mRgt, b.mRgt) - fmaxf(a.mLft, b.mLft);
    float h = fminf(a.mBot, b.mBot) - fmaxf(a.mTop, b.mTop);
    if(w <= 0.0f || h <= 0.0f) return 0.0f;
    float share = (w * h) / area;
    return share > 1.0f ? 1.0f : share;
}

// ---- Containment ----------------------------------------------------------------------------
bool IsCollisionStrict(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2)
{
    // The middle comparison in each chain rejects a rectangle whose edges are out of order. Equal
    // rectangles contain each other, while a partial overlap gives false.
    bool firstInSecond = l2 <= l1 && l1 <= r1 && r1 <= r2 && t2 <= t1 && t1 <= b1 && b1 <= b2;
    bool secondInFirst = l1 <= l2 && l2 <= r2 && r2 <= r1 && t1 <= t2 && t2 <= b2 && b2 <= b1;
    return firstInSecond || secondInFirst;
}

bool IsCollisionStrict(const TwoDimensionReal& a, const TwoDimensionReal& b)
{
    // The casts cut toward zero, so an edge at 10.9 still counts as lying within one at 10.
    return IsCollisionStrict((int)a.mLft, (int)a.mTop, (int)a.mRgt, (int)a.mBot, (int)b.mLft, (int)b.mTop, (int)b.mRgt,
                             (int)b.mBot);
}

bool IsCollisionStrict(const ThreeDimensionReal& a, const ThreeDimensionReal& b)
{
    return IsCollisionStrict((int)a.mLft, (int)a.mTop, (int)a.mRgt, (int)a.mBot, (int)b.mLft, (int)b.mTop, (int)b.mRgt,
                             (int)b.mBot);
}

bool IsCollisionStrict(const ThreeDimensionReal& box, const TwoDimensionReal& rect)
{
    return IsCollisionStrict((int)box.mLft, (int)box.mTop, (int)box.mRgt, (int)box.mBot, (int)rect.mLft, (int)rect.mTop,
                             (int)rect.mRgt, (int)rect.mBot);
}

void Swap(int& a, int& b)
{
    int t = a;
    a = b;
    b = t;
}

void SwapF(float& a, float& b)
{
    float t = a;
    a = b;
    b = t;
}

// ---- Measures --------------------------------------------------------------------------------
float GetPlanarDistance(float x1, float y1, float x2, float y2)
{
    return sqrtf((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

float Get3DDistance(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return sqrtf((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

float Get3DDistance(const Point3D& a, float x, float y, float z) { return Get3DDistance(a.mX, a.mY, a.mZ, x, y, z); }
float Get3DDistance(const Point3D& a, const Point3D& b) { return Get3DDistance(a.mX, a.mY, a.mZ, b.mX, b.mY, b.mZ); }

float GetAngleBetween(float x1, float y1, float x2, float y2) { return atan2f(y2 - y1, x2 - x1); }

float AreaOfTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return fabsf((x1 * y2 + x2 * y3 + x3 * y1) - (x2 * y1 + x3 * y2 + x1 * y3)) / 2.0f;
}

float AreaOfPoly(AmberLinkedList* points)
{
    if(!points) return 0.0f;
    return Shoelace(CollectPoints(points, -1));
}

// Dropping a point joins its two neighbours directly: a square of area 4 without one corner
// measures 2. A skip outside the list drops nothing.
float AreaOfPolyWithout(AmberLinkedList* points, int skip)
{
    if(!points) return 0.0f;
    return Shoelace(CollectPoints(points, skip));
}

// ---- Polygon inside test ------------------------------------------------------------------------
bool IsPolyCollisionRightHand(float x, float y, const float* flatPolygon)
{
    if(!flatPolygon) return false;
    int count = static_cast<int>(flatPolygon[0]);
    for(int i = 0; i < count; i++)
    {
        int n = (i + 1) % count;
        float sx = flatPolygon[1 + i * 2], sy = flatPolygon[2 + i * 2];
        float ex = flatPolygon[1 + n * 2], ey = flatPolygon[2 + n * 2];
        // h is the heading of the edge and m the heading from the tested point to the edge's end,
        // both in degrees.
        float h = atan2f(ey - sy, ex - sx) * cxRadToDeg;
        float m = atan2f(ey - y, ex - x) * cxRadToDeg;
        while(h < -180.0f) h += 360.0f;
        while(m < -180.0f) m += 360.0f;
        // The point lies on the accepted side when m is at most 180 degrees below h; the second
        // half repeats this with m lowered by a full turn. For the edge (0,0) to (10,0) and the
        // point (5,5), h is 0 and m is -45, which passes. The same square listed the other way
        // round rejects its own centre, so the winding of the points matters.
        bool passes = (h >= m && m >= h - 180.0f) || (h >= m - 360.0f && h - 180.0f <= m - 360.0f);
        if(!passes) return false;
    }
    return true;
}

bool IsPolyCollisionRightHand(float x, float y, const PolygonalHitbox& hitbox)
{
    // A negative count has to be refused before it is used to size the vector.
    if(hitbox.mPoints < 0 || (hitbox.mPoints > 0 && (!hitbox.mXPoints || !hitbox.mYPoints))) return false;
    std::vector<float> flat(1 + hitbox.mPoints * 2);
    flat[0] = static_cast<float>(hitbox.mPoints);
    for(int i = 0; i < hitbox.mPoints; i++)
    {
        flat[1 + i * 2] = hitbox.mXPoints[i];
        flat[2 + i * 2] = hitbox.mYPoints[i];
    }
    return IsPolyCollisionRightHand(x, y, flat.data());
}

// ---- Separating axes -----------------------------------------------------------------------------
void ProjectOntoAxis(int count, const float* xs, const float* ys, float axisAngle, float& outMin, float& outMax)
{
    float ax = cosf(axisAngle), ay = sinf(axisAngle);
    outMin = outMax = 0.0f;
    for(int i = 0; i < count; i++)
    {
        float d = xs[i] * ax + ys[i] * ay;
        // The first point seeds both ends; without that, the starting 0 would stretch an interval
        // of 5 to 8 into 0 to 8.
        if(i == 0 || d < outMin) outMin = d;
        if(i == 0 || d > outMax) outMax = d;
    }
}

bool IsCollisionPoly(const float* flatA, const float* flatB)
{
    if(!flatA || !flatB) return false;
    std::vector<float> xa, ya, xb, yb;
    SplitFlat(flatA, xa, ya);
    SplitFlat(flatB, xb, yb);
    return PolygonsOverlap((int)xa.size(), xa.data(), ya.data(), (int)xb.size(), xb.data(), yb.data(), false);
}

bool IsCollisionPolyStruct(const PolygonalHitbox& a, const PolygonalHitbox& b)
{
    if(!a.mXPoints || !a.mYPoints || !b.mXPoints || !b.mYPoints) return false;
    // The extra diagonal axes can only find a gap sooner, since a gap on any axis already proves
    // the shapes apart.
    return PolygonsOverlap(a.mPoints, a.mXPoints, a.mYPoints, b.mPoints, b.mXPoints, b.mYPoints, true);
}

bool IsCollision3DRealPolyStruct(const ThreeDimensionReal& box, const PolygonalHitbox& hitbox)
{
    // The corners go round the box, so that neighbouring points form its real sides and not its
    // diagonals.
    float xs[4] = {box.mLft, box.mRgt, box.mRgt, box.mLft};
    float ys[4] = {box.mTop, box.mTop, box.mBot, box.mBot};
    PolygonalHitbox boxPoly = {4, xs, ys};
    return IsCollisionPolyStruct(boxPoly, hitbox);
}

// ---- Turning ---------------------------------------------------------------------------------------
float HomeInOnAngleRad(float current, float target, float step)
{
    // A step of zero or less, or of half a turn or more, jumps straight to the target, returned as
    // given and not wrapped.
    if(step <= 0.0f || step >= cxPi) return target;
    current = Wrap(current);
    target = Wrap(target);
    float d = Wrap(fabsf(current - target));
    if(step >= d) return target;
    if(current > target)
    {
        // Adding is the way through zero here. From 6.2 toward 0.3 with step 0.1 the result is
        // 6.3, which is not wrapped; the next call wraps it to about 0.017.
        if(current > cxThreeQuarterTurn && target < cxQuarterTurn) return current + step;
        return current - step;
    }
    if(target > cxThreeQuarterTurn && current < cxQuarterTurn) return current - step;
    return current + step;
}

// The conversion factors are rounded, so a reached target of 90 comes back as about 89.998;
// compare with a tolerance.
float HomeInOnAngleDeg(float current, float target, float step)
{
    return HomeInOnAngleRad(current * cxDegToRad, target * cxDegToRad, step * cxDegToRad) * cxRadToDeg;
}
