#include "Classes/World/AdventureLevel/RayCollisionGeometry.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.283185f;

// Whether two directions (atan2 results) are the same within the tolerance;
// directions on either side of +-pi count as the same.
bool SameDirection(float a, float b)
{
    float diff = std::fabs(a - b);
    if(diff > kPi) diff = kTwoPi - diff;
    return diff < RayCollisionGeometry::cxAngleTolerance;
}

}

namespace RayCollisionGeometry
{
bool IsPointOnSegment(float ax, float ay, float bx, float by, float px, float py)
{
    if(px == ax && py == ay) return true;
    if(bx == ax && by == ay) return false;
    float dap = std::hypot(px - ax, py - ay);
    float dab = std::hypot(bx - ax, by - ay);
    if(!(dap <= dab)) return false;
    return SameDirection(std::atan2(py - ay, px - ax), std::atan2(by - ay, bx - ax));
}

}
