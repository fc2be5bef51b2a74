#include "Macros/Geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

void TwoDimensionReal::Set(float left, float top, float right, float bottom)
{
    mLft = left;
    mTop = top;
    mRgt = right;
    mBot = bottom;
    mXCenter = (left + right) / 2.0f;
    mYCenter = (top + bottom) / 2.0f;
}

void TwoDimensionReal::SetWH(float left, float top, float width, float height)
{
    Set(left, top, left + width, top + height);
}

TwoDimensionReal TwoDimensionReal::FromWH(float left, float top, float width, float height)
{
    TwoDimensionReal rect;
    rect.SetWH(left, top, width, height);
    return rect;
}

void TwoDimensionReal::SetPosition(float left, float top) { Set(left, top, left + GetWidth(), top + GetHeight()); }

void TwoDimensionReal::SetCenter(float x, float y)
{
    float halfW = GetWidth() / 2.0f;
    float halfH = GetHeight() / 2.0f;
    Set(x - halfW, y - halfH, x + halfW, y + halfH);
}

void TwoDimensionReal::OffsetX(float dx)
{
    mLft += dx;
    mRgt += dx;
    mXCenter += dx;
}

void TwoDimensionReal::OffsetY(float dy)
{
    mTop += dy;
    mBot += dy;
    mYCenter += dy;
}

float TwoDimensionReal::GetWidth() const { return mRgt - mLft; }
float TwoDimensionReal::GetHeight() const { return mBot - mTop; }

bool TwoDimensionReal::IsPointWithin(float x, float y) const
{
    return x >= mLft && x <= mRgt && y >= mTop && y <= mBot;
}

void Point3DPack::Set(float x, float y, float z)
{
    mX = x;
    mY = y;
    mZ = z;
}

// ---- Segments ------------------------------------------------------------------------------------
namespace
{
constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.283185f;
// Sines a little above and below the angle tolerance: an angle whose sine
// lies outside them is beyond or within the tolerance whatever the rounding
// of the angles.
constexpr double cxAngleAbove = 1.05e-4;
constexpr double cxAngleBelow = 0.95e-4;

void Write(float* outX, float* outY, float x, float y)
{
    if(outX) *outX = x;
    if(outY) *outY = y;
}

// Folds a direction onto a line's orientation, 0 to pi.
float FoldToLine(float a)
{
    if(a < 0.0f) a += kTwoPi;
    if(a > kPi - cxSegmentAngleTolerance) a -= kPi;
    return a;
}

bool SameLineOrientation(float a, float b)
{
    float diff = std::fabs(FoldToLine(a) - FoldToLine(b));
    if(diff > kPi * 0.5f) diff = kPi - diff;
    return diff < cxSegmentAngleTolerance;
}

// Position of p along a-b as a fraction of its length (a-b not zero-length).
float Project(float ax, float ay, float bx, float by, float px, float py)
{
    float dx = bx - ax;
    float dy = by - ay;
    return ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
}

// Whether two directions (atan2 results) are the same within the tolerance;
// directions on either side of +-pi count as the same.
bool SameDirection(float a, float b)
{
    float diff = std::fabs(a - b);
    if(diff > kPi) diff = kTwoPi - diff;
    return diff < cxSegmentAngleTolerance;
}
}

namespace
{
// IsPointOnSegment's body, inlined into MeetSegments' four end tests.
inline __attribute__((always_inline)) bool OnSegment(float ax, float ay, float bx, float by, float px, float py)
{
    if(px == ax && py == ay) return true;
    if(bx == ax && by == ay) return false;
    // A point the tests below accept lies within the segment's box grown by
    // a little more than the angle tolerance times its length (and the
    // rounding of the coordinates); one farther out is refused without them.
    float m = 2.0e-4f * (std::fabs(bx - ax) + std::fabs(by - ay)) +
              1.0e-6f * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(px) + std::fabs(py));
    if(px < std::min(ax, bx) - m || px > std::max(ax, bx) + m || py < std::min(ay, by) - m || py > std::max(ay, by) + m)
        return false;
    const float ux = px - ax, uy = py - ay, vx = bx - ax, vy = by - ay;
    // The length and the direction tests decide from exact squares and the
    // sine of the angle between the two, except where rounding could tip
    // them; there the float lengths and angles decide as always.
    const double u2 = static_cast<double>(ux) * ux + static_cast<double>(uy) * uy;
    const double v2 = static_cast<double>(vx) * vx + static_cast<double>(vy) * vy;
    if(!(u2 < v2 * (1.0 - 1.0e-5)))
    {
        float dap = std::hypot(ux, uy);
        float dab = std::hypot(vx, vy);
        if(!(dap <= dab)) return false;
    }
    const double cross = static_cast<double>(vx) * uy - static_cast<double>(vy) * ux;
    const double dot = static_cast<double>(vx) * ux + static_cast<double>(vy) * uy;
    if(std::isfinite(u2 * v2) && u2 * v2 > 0.0)
    {
        if(!(dot > 0.0)) return false;
        double sine2 = cross * cross / (u2 * v2);
        if(sine2 > cxAngleAbove * cxAngleAbove) return false;
        if(sine2 < cxAngleBelow * cxAngleBelow) return true;
    }
    return SameDirection(std::atan2(uy, ux), std::atan2(vy, vx));
}
}

bool IsPointOnSegment(float ax, float ay, float bx, float by, float px, float py)
{
    return OnSegment(ax, ay, bx, by, px, py);
}

int CrossSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* outX,
                  float* outY)
{
    float s1x = x2 - x1, s1y = y2 - y1;
    float s2x = x4 - x3, s2y = y4 - y3;
    float d = s1x * s2y - s2x * s1y;
    if(d == 0.0f) return 2;
    bool pos = d > 0.0f;
    float ux = x1 - x3, uy = y1 - y3;
    float s = s1x * uy - s1y * ux;
    float t = s2x * uy - s2y * ux;
    if((s < 0.0f) == pos || (t < 0.0f) == pos || (s > d) == pos || (t > d) == pos) return 0;
    float k = t / d;
    if(outX) *outX = x1 + k * s1x;
    if(outY) *outY = y1 + k * s1y;
    return 1;
}

int MeetSegments(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* outX,
                 float* outY)
{
    // Segments whose boxes stand apart by more than the angle tolerance can
    // allow over the whole pair (with the coordinates' rounding) meet by none
    // of the tests below. The margin bounds that allowance from above; with
    // a coordinate that is not a number no comparison holds and nothing is
    // refused here.
    {
        const float m = 3.0e-4f * (std::fabs(x1 - x2) + std::fabs(x3 - x4) + std::fabs(x1 - x3) + std::fabs(y1 - y2) +
                                   std::fabs(y3 - y4) + std::fabs(y1 - y3)) +
                        1.0e-6f * (std::fabs(x1) + std::fabs(x2) + std::fabs(x3) + std::fabs(x4) + std::fabs(y1) +
                                   std::fabs(y2) + std::fabs(y3) + std::fabs(y4));
        auto beyond = [m](float a1, float a2, float b1, float b2) {
            return b1 > a1 + m && b1 > a2 + m && b2 > a1 + m && b2 > a2 + m;
        };
        if(beyond(x1, x2, x3, x4) || beyond(x3, x4, x1, x2) || beyond(y1, y2, y3, y4) || beyond(y3, y4, y1, y2))
            return 0;
    }
    const float s1x = x2 - x1;
    const float s1y = y2 - y1;
    const float s2x = x4 - x3;
    const float s2y = y4 - y3;
    float d = s1x * s2y - s2x * s1y;

    if(d == 0.0f)
    {
        // A zero-length segment meets the other where it lies on it.
        if(s1x == 0.0f && s1y == 0.0f)
        {
            if(!IsPointOnSegment(x3, y3, x4, y4, x1, y1)) return 0;
            Write(outX, outY, x1, y1);
            return 1;
        }
        if(s2x == 0.0f && s2y == 0.0f)
        {
            if(!IsPointOnSegment(x1, y1, x2, y2, x3, y3)) return 0;
            Write(outX, outY, x3, y3);
            return 1;
        }

        // Parallel: they meet only when they lie on one line and overlap.
        // Lines at an angle well beyond the tolerance are told apart by the
        // sine of it, without the angles.
        if(!(x3 == x1 && y3 == y1 && x4 == x1 && y4 == y1))
        {
            bool fromFourth = x3 == x1 && y3 == y1;
            const float vx = fromFourth ? x4 - x1 : x3 - x1, vy = fromFourth ? y4 - y1 : y3 - y1;
            const double cross = static_cast<double>(s1x) * vy - static_cast<double>(s1y) * vx;
            const double norms = (static_cast<double>(s1x) * s1x + static_cast<double>(s1y) * s1y) *
                                 (static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
            if(std::isfinite(norms) && norms > 0.0 && cross * cross > cxAngleAbove * cxAngleAbove * norms) return 0;
        }
        float a1 = std::atan2(s1y, s1x);
        float a2 = (x3 == x1 && y3 == y1) ? std::atan2(y4 - y1, x4 - x1) : std::atan2(y3 - y1, x3 - x1);
        if(!(x3 == x1 && y3 == y1 && x4 == x1 && y4 == y1) && !SameLineOrientation(a1, a2)) return 0;

        // The overlap's point nearest to end 1: end 1 itself when it lies on
        // 3-4, else the nearer end of 3-4 that lies on 1-2.
        if(Project(x3, y3, x4, y4, x1, y1) >= 0.0f && Project(x3, y3, x4, y4, x1, y1) <= 1.0f)
        {
            Write(outX, outY, x1, y1);
            return 2;
        }
        float t3 = Project(x1, y1, x2, y2, x3, y3);
        float t4 = Project(x1, y1, x2, y2, x4, y4);
        bool on3 = t3 >= 0.0f && t3 <= 1.0f;
        bool on4 = t4 >= 0.0f && t4 <= 1.0f;
        if(!on3 && !on4) return 0;
        if(on3 && (!on4 || t3 <= t4)) Write(outX, outY, x3, y3);
        else Write(outX, outY, x4, y4);
        return 2;
    }

    // End points first, so that touching ends meet whatever rounding does
    // to the crossing test: each row is a segment and the end tested on it.
    const float ends[4][6] = {
        {x1, y1, x2, y2, x3, y3}, {x1, y1, x2, y2, x4, y4}, {x3, y3, x4, y4, x1, y1}, {x3, y3, x4, y4, x2, y2}};
    for(const float* e : ends)
    {
        if(!OnSegment(e[0], e[1], e[2], e[3], e[4], e[5])) continue;
        Write(outX, outY, e[4], e[5]);
        return 1;
    }

    // The crossing: both parameters within 0 to 1, ends included, for
    // either sign of the determinant.
    const float ux = x1 - x3;
    const float uy = y1 - y3;
    float s = s1x * uy - s1y * ux;
    float t = s2x * uy - s2y * ux;
    if(d < 0.0f)
    {
        d = -d;
        s = -s;
        t = -t;
    }
    if(!(s >= 0.0f && s <= d && t >= 0.0f && t <= d)) return 0;
    float f = t / d;
    Write(outX, outY, x1 + f * s1x, y1 + f * s1y);
    return 1;
}
