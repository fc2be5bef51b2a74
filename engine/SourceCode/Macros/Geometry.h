// Plain geometry value types: a rectangle of floats with its centre, a
// collision box, a point of three floats and a polygon.
#pragma once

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
