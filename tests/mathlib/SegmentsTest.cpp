// What MeetSegments answers for parallel segments: the floor mesh skips the
// cell sides a grid-square line runs parallel to, on the strength of these
// never meeting at a single point (answer 1). And for a grid-square segment
// spanning a square one across it: the mesh takes a line spanning a cell as
// crossing it without asking, on the strength of these always meeting at a
// single point.
#include "Macros/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
struct Pair
{
    const char* name;
    float x1, y1, x2, y2, x3, y3, x4, y4;
};
}

TEST(Segments, ParallelSegmentsOfSomeLengthNeverMeetAtOnePoint)
{
    // Vertical and horizontal pairs as the mesh meets them: a line along a
    // cell side, touching it end to end, overlapping, inside it, beside it
    // within and beyond the tolerance, either way round.
    const Pair pairs[] = {
        {"vertical on the side, overlapping", 64, 0, 64, 96, 64, 32, 64, 160},
        {"vertical on the side, end to end", 64, 0, 64, 32, 64, 32, 64, 96},
        {"vertical on the side, end to end reversed", 64, 32, 64, 0, 64, 96, 64, 32},
        {"vertical inside the side", 64, 40, 64, 50, 64, 32, 64, 96},
        {"vertical holding the side", 64, -100, 64, 300, 64, 32, 64, 96},
        {"vertical beside the side", 64.001f, 0, 64.001f, 96, 64, 32, 64, 160},
        {"vertical apart", 80, 0, 80, 96, 64, 32, 64, 160},
        {"vertical beyond the side's end", 64, 100, 64, 200, 64, 32, 64, 96},
        {"horizontal on the side, overlapping", 0, 128, 96, 128, 32, 128, 160, 128},
        {"horizontal on the side, end to end", 0, 128, 32, 128, 32, 128, 96, 128},
        {"horizontal inside the side", 40, 128, 50, 128, 32, 128, 96, 128},
        {"horizontal beside the side", 0, 128.001f, 96, 128.001f, 32, 128, 160, 128},
        {"horizontal apart", 0, 140, 96, 140, 32, 128, 160, 128},
        {"horizontal at huge coordinates", 1.0e6f, 5.0e5f, 1.0e6f + 256, 5.0e5f, 1.0e6f + 128, 5.0e5f, 1.0e6f + 512,
         5.0e5f},
    };
    for(const Pair& p : pairs)
    {
        SCOPED_TRACE(p.name);
        float x = -1, y = -1;
        EXPECT_NE(MeetSegments(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4, &x, &y), 1);
        EXPECT_NE(MeetSegments(p.x3, p.y3, p.x4, p.y4, p.x1, p.y1, p.x2, p.y2, &x, &y), 1);
    }
}

TEST(Segments, SquareAndSlantedSegmentsMeetAtOnePoint)
{
    // The same sides met across or at an end do answer 1, at the point.
    const Pair pairs[] = {
        {"horizontal across a vertical side", 0, 50, 96, 50, 64, 32, 64, 96},
        {"horizontal ending on a vertical side", 0, 50, 64, 50, 64, 32, 64, 96},
        {"slanted across a horizontal side", 30, 100, 50, 150, 32, 128, 96, 128},
    };
    const float at[][2] = {{64, 50}, {64, 50}, {41.2f, 128}};
    for(size_t i = 0; i < sizeof(pairs) / sizeof(pairs[0]); i++)
    {
        const Pair& p = pairs[i];
        SCOPED_TRACE(p.name);
        float x = -1, y = -1;
        ASSERT_EQ(MeetSegments(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, p.x4, p.y4, &x, &y), 1);
        EXPECT_NEAR(x, at[i][0], 1.0e-3f);
        EXPECT_NEAR(y, at[i][1], 1.0e-3f);
    }
}

TEST(Segments, ASquareSegmentSpanningASquareOneAcrossItMeetsItAtOnePoint)
{
    // Lines with ends on the side, on its corners, past it; sides of a cell
    // down to a quarter unit; whole, fractional and huge coordinates, either
    // way round; each as a vertical line and side and as its transpose.
    std::mt19937 random(20261218);
    auto pick = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    int checked = 0;
    for(float scale : {1.0f, 1.0f / 64.0f, 4096.0f, 1.0e5f})
        for(int k = 0; k < 4000; k++)
        {
            const bool whole = k % 2 == 0;
            auto at = [&](float lo, float hi) {
                const float v = pick(lo, hi) * scale;
                return whole ? std::round(v) : v;
            };
            const float x0 = at(-100.0f, 100.0f);
            const float x1 = x0 + std::max(0.25f, at(0.0f, 8.0f));
            const float side = at(-100.0f, 100.0f);
            // The line's coordinate within the side's, ends included.
            const int place = k % 5;
            const float lineX = place == 0 ? x0 : place == 1 ? x1 : x0 + (x1 - x0) * pick(0.0f, 1.0f);
            if(!(lineX >= x0 && lineX <= x1)) continue;
            // Its ends on either side of the side's, or one on it.
            const int ends = (k / 5) % 3;
            float ya = ends == 1 ? side : side - at(0.0f, 50.0f), yb = ends == 2 ? side : side + at(0.0f, 50.0f);
            if(ya == yb) continue;
            if(k % 7 == 0) std::swap(ya, yb);
            float hx = 0, hy = 0;
            EXPECT_EQ(MeetSegments(lineX, ya, lineX, yb, x0, side, x1, side, &hx, &hy), 1)
                << "vertical at " << lineX << " from " << ya << " to " << yb << ", side " << x0 << " to " << x1
                << " at " << side;
            EXPECT_EQ(MeetSegments(ya, lineX, yb, lineX, side, x0, side, x1, &hx, &hy), 1)
                << "horizontal at " << lineX << " from " << ya << " to " << yb << ", side " << x0 << " to " << x1
                << " at " << side;
            checked++;
        }
    EXPECT_GT(checked, 10000);
}
