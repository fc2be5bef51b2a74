// Segment meeting test used by the ray-collision engine: decides crossings,
// touching end points (with a small angle tolerance) and collinear overlaps.
#pragma once

namespace RayCollisionGeometry
{
// Angle tolerance, in radians, of the end-point and collinearity tests.
constexpr float cxAngleTolerance = 0.0001f;

// Tests segment 1-2 against segment 3-4. Returns 0 when they do not meet.
// Otherwise writes a meeting point (through each non-null pointer) and
// returns 1 when they meet at a point (an end of 3-4 lying on 1-2, an end of
// 1-2 lying on 3-4, or a crossing, tested in that order), or 2 when they are
// collinear and overlap: the point is then the overlap's point nearest to
// end 1, so it always lies on 1-2.
int GetLineIntersection(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* outX,
                        float* outY);

// True when (px, py) lies on the segment a-b: it is a, or the direction from
// a to it matches the direction of a-b within the tolerance and it is no
// farther from a than b.
bool IsPointOnSegment(float ax, float ay, float bx, float by, float px, float py);
}
