// The segment tests and the ring clean-up the cutter relies on.
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace
{
UDMFVertex V(float x, float y)
{
    UDMFVertex v;
    v.Initialize();
    v.x = x;
    v.y = y;
    return v;
}

struct Segments
{
    const char* name;
    float s[8];
    int plain;    // get_line_intersection
    int tolerant; // GetLineIntersection
    float x, y;   // the tolerant test's point when it meets
};
}

TEST(WadCutting, SegmentTests)
{
    std::vector<Segments> cases = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, 1, 1, 5, 5},
        {"apart", {0, 0, 1, 1, 5, 0, 6, -3}, 0, 0, 0, 0},
        {"parallel on different lines", {0, 0, 10, 0, 0, 5, 10, 5}, 2, 0, 0, 0},
        {"collinear overlapping", {0, 0, 10, 0, 5, 0, 15, 0}, 2, 2, 5, 0},
        {"collinear beyond the first", {0, 0, 10, 0, 20, 0, 30, 0}, 2, 0, 0, 0},
        // Collinear but wholly behind the first segment's start: no meeting.
        {"collinear behind the first", {0, 0, 10, 0, -20, 0, -10, 0}, 2, 0, 0, 0},
        // An overlap that begins behind the start meets at the start itself,
        // a point of both segments.
        {"collinear overlap from behind", {0, 0, 10, 0, -5, 0, 5, 0}, 2, 2, 0, 0},
        {"end touching the other's middle", {0, 0, 10, 0, 5, 0, 5, 8}, -1, 1, 5, 0},
        {"shared end point", {0, 0, 10, 0, 10, 0, 10, 10}, -1, 1, 10, 0},
    };
    for(const Segments& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float* s = c.s;
        if(c.plain >= 0)
            EXPECT_EQ(WADFile::get_line_intersection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], nullptr, nullptr),
                      c.plain);
        float x = -1, y = -1;
        EXPECT_EQ(WADFile::GetLineIntersection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &x, &y), c.tolerant);
        if(c.tolerant)
        {
            EXPECT_FLOAT_EQ(x, c.x);
            EXPECT_FLOAT_EQ(y, c.y);
        }
    }
    // Touching ends count for the plain test only with a positive determinant.
    EXPECT_EQ(WADFile::get_line_intersection(0, 0, 10, 0, 10, 0, 10, 10, nullptr, nullptr), 1);
    EXPECT_EQ(WADFile::get_line_intersection(0, 0, 10, 0, 10, 10, 10, 0, nullptr, nullptr), 0);
}

// Near the angle tolerance (0.0001 radians, seen from the first segment's
// start) points count as on a segment and parallel lines as one line, however
// far apart the segments' ends lie.
TEST(WadCutting, SegmentTestsAtTheAngleTolerance)
{
    std::vector<Segments> cases = {
        {"point just inside the tolerance", {500, 0.045f, 500, 0.045f, 0, 0, 1000, 0}, -1, 1, 500, 0.045f},
        {"point just outside it", {500, 0.055f, 500, 0.055f, 0, 0, 1000, 0}, -1, 0, 0, 0},
        {"long parallel line half a unit off", {0, 0, 10, 0, -10000, 0.5f, 10000, 0.5f}, -1, 2, 0, 0},
        {"long parallel line a unit and a half off", {0, 0, 10, 0, -10000, 1.5f, 10000, 1.5f}, -1, 0, 0, 0},
        {"wall end under the tilted segment", {0, 0, 1000, 0.09f, 1000, 0, 1000, 50}, -1, 1, 1000, 0},
        {"parallel starting just off the end",
         {0, 0, 1000, 0, 999.99f, 0.0999f, 2000, 0.0999f},
         -1,
         2,
         999.99f,
         0.0999f},
        {"wall starting just off the middle", {0, 0, 3000, 0, 1500, 0.14f, 1500, 10}, -1, 1, 1500, 0.14f},
    };
    for(const Segments& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float* s = c.s;
        float x = -1, y = -1;
        EXPECT_EQ(WADFile::GetLineIntersection(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], &x, &y), c.tolerant);
        if(c.tolerant)
        {
            EXPECT_FLOAT_EQ(x, c.x);
            EXPECT_FLOAT_EQ(y, c.y);
        }
    }
}

TEST(WadCutting, RingCleanUp)
{
    // A rectangle with a midpoint on one side and its closing repeat loses both.
    WADFile::Ring ring = {V(0, 0), V(5, 0), V(10, 0), V(10, 4), V(0, 4), V(0, 0)};
    WADFile::EliminateBisectors(ring);
    ASSERT_EQ(ring.size(), 4u);

    // Clockwise rings are reversed; counter-clockwise ones kept.
    WADFile::Ring clockwise = {V(0, 0), V(0, 4), V(10, 4), V(10, 0)};
    WADFile::ForceRightHandedness(clockwise);
    EXPECT_EQ(clockwise[0].x, 10.0f);
    EXPECT_EQ(clockwise[0].y, 0.0f);
    EXPECT_EQ(clockwise[1].x, 10.0f);
    EXPECT_EQ(clockwise[1].y, 4.0f);
    // A notched ring with as many left as right turns running clockwise is
    // reversed too: the winding follows its area, not its corner count.
    WADFile::Ring star = {V(0, 0),     V(-32, 128), V(64, 160), V(96, 256), V(144, 160),
                          V(256, 160), V(160, 96),  V(192, 0),  V(96, 64),  V(48, 80)};
    WADFile::ForceRightHandedness(star);
    double signedArea = 0;
    for(size_t i = 0; i < star.size(); i++)
        signedArea += star[i].x * star[(i + 1) % star.size()].y - star[(i + 1) % star.size()].x * star[i].y;
    EXPECT_GT(signedArea, 0.0);
    WADFile::Ring counter = {V(0, 0), V(10, 0), V(10, 4), V(0, 4)};
    WADFile::ForceRightHandedness(counter);
    EXPECT_EQ(counter[1].x, 10.0f);
    EXPECT_EQ(counter[1].y, 0.0f);

    // Nothing but repeats leaves nothing to cut, without looping.
    WADFile::Ring same = {V(3, 3), V(3, 3), V(3, 3)};
    WADFile::EliminateBisectors(same);
    EXPECT_LE(same.size(), 1u);
}

TEST(WadCutting, RingCleanUpDropsCornersWithinItsToleranceOnly)
{
    // Seen from (0, 0), the corner at (1000, 0) and the next at (2000, h)
    // lie the angle apart: within 0.001 radians the corner goes, beyond it
    // (by a little or a lot) it stays.
    struct Bend
    {
        double angle;
        bool dropped;
    };
    const Bend bends[] = {{0.0005, true}, {0.0009, true},  {0.0011, false},  {0.0019, false},
                          {0.003, false}, {-0.0009, true}, {-0.0011, false}, {0.7, false}};
    for(const Bend& b : bends)
    {
        SCOPED_TRACE(b.angle);
        float h = static_cast<float>(2000.0 * std::tan(b.angle));
        WADFile::Ring ring = {V(0, 0), V(1000, 0), V(2000, h), V(2000, 3000), V(0, 3000)};
        WADFile::EliminateBisectors(ring);
        EXPECT_EQ(ring.size(), b.dropped ? 4u : 5u);
    }
}

TEST(WadCutting, LShapeIsCutSharpestEarFirst)
{
    WAD_FloorPoly polygon;
    polygon.Initialize();
    float xy[6][2] = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
    polygon.AllocVertices(6);
    for(int i = 0; i < 6; i++) polygon.vertices[i].x = xy[i][0], polygon.vertices[i].y = xy[i][1];
    polygon.sector = 3;
    WADFile level;
    AmberLinkedList output(false);
    level.ReprocessPolygon(&polygon, &output);
    ASSERT_EQ(polygon.processed, 1);
    ASSERT_EQ(output.GetListSize(), 3); // the last ring of four, then two triangles
    EXPECT_EQ(output.GetHead(), &polygon);
    EXPECT_EQ(polygon.verticesTotal, 4);
    double total = 0;
    for(int i = 0; i < output.GetListSize(); i++)
    {
        WAD_FloorPoly* piece = static_cast<WAD_FloorPoly*>(output.GetElementBySlot(i));
        EXPECT_EQ(piece->sector, 3);
        WADFile::Ring ring(piece->vertices, piece->vertices + piece->verticesTotal);
        total += WADFile::AreaOfRing(ring);
        if(i > 0) EXPECT_EQ(piece->verticesTotal, 3);
    }
    EXPECT_DOUBLE_EQ(total, 300.0);
    for(int i = 1; i < output.GetListSize(); i++) WAD_FloorPoly::DeleteThis(output.GetElementBySlot(i));
    polygon.FreeVertices();
}
