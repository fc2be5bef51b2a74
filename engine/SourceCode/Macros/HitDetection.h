// Point and rectangle tests, overlap and containment, polygon areas and inside
// tests, distances, angles and turning toward an angle.
#pragma once

#include "Macros/Geometry.h"

class AmberLinkedList;

// Points in rectangles (inclusive unless named exclusive).
bool IsPointWithin(float x, float y, float left, float top, float right, float bottom);
bool IsPointWithin2DReal(float x, float y, const TwoDimensionReal& rect);
bool IsPointWithinExclusive(float x, float y, float left, float top, float right, float bottom);

// Closed overlap of two rectangles; each is put in order first.
bool IsCollision(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2);
bool IsCollision2DReal(const TwoDimensionReal& a, const TwoDimensionReal& b);
bool IsCollision2DReal(const TwoDimensionReal& a, int left, int top, int right, int bottom);
bool IsCollision3DReal(const ThreeDimensionReal& a, const ThreeDimensionReal& b);
bool IsCollision3DReal(const ThreeDimensionReal& a, int left, int top, int right, int bottom);
bool IsCollision2D3DReal(const ThreeDimensionReal& box, const TwoDimensionReal& rect);
// Open overlap (touching edges do not count).
bool IsCollisionExclusive(float l1, float t1, float r1, float b1, float l2, float t2, float r2, float b2);
// Share of the first rectangle's area that the second covers, 0 to 1.
float PercentOverlap(const TwoDimensionReal& a, const TwoDimensionReal& b);

// Containment: one rectangle inside the other. Float forms truncate first.
bool IsCollisionStrict(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
bool IsCollisionStrict(const TwoDimensionReal& a, const TwoDimensionReal& b);
bool IsCollisionStrict(const ThreeDimensionReal& a, const ThreeDimensionReal& b);
bool IsCollisionStrict(const ThreeDimensionReal& box, const TwoDimensionReal& rect);

void Swap(int& a, int& b);
void SwapF(float& a, float& b);

// Measures.
float GetPlanarDistance(float x1, float y1, float x2, float y2);
float Get3DDistance(float x1, float y1, float z1, float x2, float y2, float z2);
float Get3DDistance(const Point3D& a, float x, float y, float z);
float Get3DDistance(const Point3D& a, const Point3D& b);
float GetAngleBetween(float x1, float y1, float x2, float y2);
float AreaOfTriangle(float x1, float y1, float x2, float y2, float x3, float y3);
// Point lists: entries are float[2] pairs (x, y) in order.
float AreaOfPoly(AmberLinkedList* points);
float AreaOfPolyWithout(AmberLinkedList* points, int skip);

// Flat polygons: element 0 holds the point count, then x, y pairs.
bool IsPolyCollisionRightHand(float x, float y, const float* flatPolygon);
bool IsPolyCollisionRightHand(float x, float y, const PolygonalHitbox& hitbox);

// Separating-axis overlap of two convex polygons.
bool IsCollisionPoly(const float* flatA, const float* flatB);
bool IsCollisionPolyStruct(const PolygonalHitbox& a, const PolygonalHitbox& b);
bool IsCollision3DRealPolyStruct(const ThreeDimensionReal& box, const PolygonalHitbox& hitbox);
// Projects the points onto the axis of the given angle; writes the interval.
void ProjectOntoAxis(int count, const float* xs, const float* ys, float axisAngle, float& outMin, float& outMax);

// Turning: moves current toward target by step, the short way across zero.
float HomeInOnAngleRad(float current, float target, float step);
float HomeInOnAngleDeg(float current, float target, float step);
