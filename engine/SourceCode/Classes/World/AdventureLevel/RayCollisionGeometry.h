// Point-on-segment test and the angle tolerance of the segment meeting test
// (WADFile::GetLineIntersection) that the ray-collision engine uses.
#pragma once

namespace RayCollisionGeometry
{
// Angle tolerance, in radians, of the end-point and collinearity tests.
constexpr float cxAngleTolerance = 0.0001f;

// The segment meeting test itself is WADFile::GetLineIntersection.

// True when (px, py) lies on the segment a-b: it is a, or the direction from
// a to it matches the direction of a-b within the tolerance and it is no
// farther from a than b.
bool IsPointOnSegment(float ax, float ay, float bx, float by, float px, float py);
}
