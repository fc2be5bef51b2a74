// Plain geometry value types: a rectangle of floats with its centre, a
// collision box, a point of three floats and a polygon; and the segment
// tests the world builder and the ray collision share.
#pragma once

#include <cmath>
#include <cstdint>

struct TwoDimensionReal
{
    float mLft;
    float mTop;
    float mRgt;
    float mBot;
    float mXCenter;
    float mYCenter;

    void Set(float left, float top, float right, float bottom);
    void SetWH(float left, float top, float width, float height);
    // The rectangle SetWH gives, as a value (for a field's starting value).
    static TwoDimensionReal FromWH(float left, float top, float width, float height);
    void SetPosition(float left, float top);
    void SetCenter(float x, float y);
    void OffsetX(float dx);
    void OffsetY(float dy);
    float GetWidth() const;
    float GetHeight() const;
    bool IsPointWithin(float x, float y) const;
};

// Collision box of twelve 4-byte fields. The collision functions read only the
// four edges.
struct ThreeDimensionReal
{
    float mLft;
    float mTop;
    float mRgt;
    float mBot;
    int32_t mIntA;
    int32_t mIntB;
    float mXCenter;
    float mYCenter;
    float mReservedA;
    float mXRemainder;
    float mYRemainder;
    float mReservedB;
};
static_assert(sizeof(ThreeDimensionReal) == 48, "collision box is twelve 4-byte fields");

struct Point3DPack
{
    float mX;
    float mY;
    float mZ;

    void Set(float x, float y, float z);
};
using Point3D = Point3DPack;

// A polygon: point count and two arrays of coordinates (not owned).
struct PolygonalHitbox
{
    int32_t mPoints;
    float* mXPoints;
    float* mYPoints;
};

// True when directions (ux, uy) and (vx, vy) are surely more than an angle
// apart whose sine squared is sineSquared: a right angle or more, or a sine
// beyond it (false also for a zero or unbounded direction). Tests of angles
// against a small tolerance take the atan2s only when this is false.
inline bool AreDirectionsApart(double ux, double uy, double vx, double vy, double sineSquared)
{
    const double dot = ux * vx + uy * vy, cross = ux * vy - uy * vx;
    const double norms = (ux * ux + uy * uy) * (vx * vx + vy * vy);
    return std::isfinite(norms) && norms > 0.0 && (dot <= 0.0 || cross * cross > sineSquared * norms);
}

// ---- Segments ------------------------------------------------------------------------------------
// Angle tolerance, in radians, of the end-point and collinearity tests.
constexpr float cxSegmentAngleTolerance = 0.0001f;

// True when (px, py) lies on the segment a-b: it is a, or the direction from
// a to it matches the direction of a-b within the tolerance and it is no
// farther from a than b.
bool IsPointOnSegment(float ax, float ay, float bx, float by, float px, float py);

// The plain test of segments 1-2 and 3-4: 2 when they are parallel (no point
// written), 1 with their crossing point, else 0. Touching ends count as
// crossing for one winding only.
int CrossSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* outX,
                  float* outY);

// The tolerant test: touching ends (within the angle tolerance) and
// collinear overlaps count as meeting. 0 when they do not meet; 1 with the
// meeting point (an end of 3-4 lying on 1-2, an end of 1-2 lying on 3-4, or
// the crossing, tested in that order); 2 with the overlap's point nearest to
// end 1 when they are collinear and overlap. Either out pointer may be null.
int MeetSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* outX,
                 float* outY);
