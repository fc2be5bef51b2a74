// World polygon geometry and lightmap set-up: lightmap sizes, luxel sums,
// point compression and the geometry helpers the bake relies on.
#include "LightFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace wadlight;

namespace
{
struct Deleter
{
    void operator()(WorldPolygon* p) const { WorldPolygon::DeleteThis(p); }
};
using Owned = std::unique_ptr<WorldPolygon, Deleter>;

struct LimitsGuard
{
    int maxX = WorldPolygon::xLightmapSizeMaxX, maxY = WorldPolygon::xLightmapSizeMaxY;
    int area = WorldPolygon::xLightmapMaxArea;
    ~LimitsGuard()
    {
        WorldPolygon::xLightmapSizeMaxX = maxX;
        WorldPolygon::xLightmapSizeMaxY = maxY;
        WorldPolygon::xLightmapMaxArea = area;
    }
};
}

TEST(WorldPolygonLightmap, SizesPerPolygon)
{
    struct Case
    {
        const char* name;
        std::vector<P> points;
        int maxX, maxY;
        int width, height;
    };
    const std::vector<Case> cases = {
        // The corner is turned a hair short of a quarter turn: 9.99998 x 10.00002 luxels.
        {"floor 10x10", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 0, 0, 9, 10},
        // 31 x 31 is over the 256-luxel area: both sides shrink together to 16 x 16.
        {"floor 40x20", {{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {0, 20, 0}}, 0, 0, 16, 16},
        // 1 x 1 is raised to the 2 x 2 minimum.
        {"tiny floor", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, 2, 2},
        // With both maxima set they cap the sides and the area rule is not used.
        {"capped floor", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 4, 3, 4, 3},
        // A closing point equal to the first is dropped before sizing.
        {"closed floor", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 0, 0, 9, 10},
        // A corner that is not a number (a damaged map) gets the smallest map.
        {"corner not a number", {{0, 0, 0}, {10, 0, 0}, {10, NAN, 0}, {0, 10, 0}}, 0, 0, 2, 2},
    };
    for(const Case& c : cases)
    {
        LimitsGuard guard;
        WorldPolygon::xLightmapSizeMaxX = c.maxX;
        WorldPolygon::xLightmapSizeMaxY = c.maxY;
        WorldPolygon* raw = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
        raw->Initialize();
        raw->Allocate(static_cast<int>(c.points.size()));
        for(size_t i = 0; i < c.points.size(); i++)
            raw->SetPoint(static_cast<int>(i), c.points[i].x, c.points[i].y, c.points[i].z);
        raw->ComputeNormal();
        Owned polygon(raw);
        polygon->SetupLightmap();
        EXPECT_EQ(polygon->lightmapWidth, c.width) << c.name;
        EXPECT_EQ(polygon->lightmapHeight, c.height) << c.name;
        ASSERT_NE(polygon->lightmapPixels, nullptr) << c.name;
        // Every luxel starts at the ambient grey, opaque.
        for(int k = 0; k < polygon->lightmapWidth * polygon->lightmapHeight; k++)
        {
            ASSERT_EQ(polygon->lightmapPixels[k * 4], 64) << c.name;
            ASSERT_EQ(polygon->lightmapPixels[k * 4 + 3], 255) << c.name;
        }
        for(int k = 0; k < polygon->pointsTotal; k++) EXPECT_EQ(polygon->lightmapCoords[k].mZ, -100.0f) << c.name;
    }
}

TEST(WorldPolygonLightmap, WallStaysWithinTheAreaLimit)
{
    Owned wall(MakePolygon({{0, 0, 128}, {300, 0, 128}, {300, 0, 0}, {0, 0, 0}}));
    wall->SetupLightmap();
    EXPECT_LE(wall->lightmapWidth * wall->lightmapHeight, 256);
    EXPECT_GE(wall->lightmapWidth, 2);
    EXPECT_GE(wall->lightmapHeight, 2);
    // Luxel centres lie on the wall's plane (y = 0) inside its bounds.
    for(int i = 0; i < wall->lightmapWidth; i++)
        for(int j = 0; j < wall->lightmapHeight; j++)
        {
            Point3DPack p = wall->GetLuxelPosition(i, j);
            EXPECT_NEAR(p.mY, 0.0f, 0.01f);
            EXPECT_GE(p.mX, -0.01f);
            EXPECT_LE(p.mX, 300.01f);
        }
}

TEST(WorldPolygonLightmap, LuxelSumsCapAtWhite)
{
    Owned floor(FloorSquare(0, 0, 10, 10, 0));
    floor->SetupLightmap();
    floor->AddLightmap(1, 2, 100);
    EXPECT_EQ(Luxel(floor.get(), 1, 2), 164);
    floor->AddLightmap(1, 2, 86);
    EXPECT_EQ(Luxel(floor.get(), 1, 2), 250);
    floor->AddLightmap(1, 2, 10);
    EXPECT_EQ(Luxel(floor.get(), 1, 2), 255);
    // Outside the grid nothing is written.
    floor->AddLightmap(10, 0, 50);
    floor->AddLightmap(-1, 0, 50);
    EXPECT_EQ(Luxel(floor.get(), 0, 0), 64);
    floor->FinalizeLightmap();
    EXPECT_EQ(floor->lightmapPixels, nullptr);
}

TEST(WorldPolygonCompress, DropsDuplicateAndStraightPointsKeepingTheirCoordinates)
{
    // A square with a duplicate corner and two points midway along its sides.
    Owned polygon(MakePolygon({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}}));
    std::vector<std::pair<float, float>> probes = {{1, 1}, {9, 9}, {5, 5}, {11, 5}, {-1, 5}, {5, 11}};
    std::vector<bool> before;
    for(auto& q : probes) before.push_back(polygon->IsPointInPolygon(q.first, q.second, 0));
    polygon->Compress();
    ASSERT_EQ(polygon->pointsTotal, 4);
    for(int i = 0; i < 4; i++)
    {
        // Each kept point still carries its own texture coordinates.
        EXPECT_FLOAT_EQ(polygon->texCoords[i].mX, polygon->points[i].mX / 64.0f);
        EXPECT_FLOAT_EQ(polygon->texCoords[i].mY, polygon->points[i].mY / 64.0f);
        float x = polygon->points[i].mX, y = polygon->points[i].mY;
        EXPECT_TRUE((x == 0 || x == 10) && (y == 0 || y == 10)) << x << "," << y;
    }
    polygon->ComputeNormal();
    for(size_t k = 0; k < probes.size(); k++)
        EXPECT_EQ(polygon->IsPointInPolygon(probes[k].first, probes[k].second, 0), before[k]) << k;

    // Four points or fewer are left alone, duplicates and all.
    Owned small(MakePolygon({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
    small->Compress();
    EXPECT_EQ(small->pointsTotal, 4);
}

TEST(WorldPolygonCompress, DropsAPointOnlyWhereTheOutlineBendsLessThanTheTolerance)
{
    // The point at (1000, 0) bends the outline by the angle: within 1e-4
    // radians it goes, beyond it (by a little or a lot, or turning back on
    // itself) it stays.
    struct Bend
    {
        double angle;
        bool dropped;
    };
    const Bend bends[] = {{0.0, true},     {0.3e-4, true}, {0.9e-4, true},  {1.1e-4, false},  {1.9e-4, false},
                          {3.0e-4, false}, {0.05, false},  {-0.9e-4, true}, {-1.1e-4, false}, {-1.5, false}};
    for(const Bend& b : bends)
    {
        SCOPED_TRACE(b.angle);
        float rise = static_cast<float>(1000.0 * std::tan(b.angle));
        Owned polygon(MakePolygon({{0, 0, 0}, {1000, 0, 0}, {2000, rise, 0}, {2000, 3000, 0}, {0, 3000, 0}}));
        polygon->Compress();
        EXPECT_EQ(polygon->pointsTotal, b.dropped ? 4 : 5);
    }
    // A spike that turns straight back stays too.
    Owned spike(MakePolygon({{0, 0, 0}, {1000, 0, 0}, {500, 0.01f, 0}, {500, 3000, 0}, {0, 3000, 0}}));
    spike->Compress();
    EXPECT_EQ(spike->pointsTotal, 5);
}

TEST(WorldPolygonCompress, ARecordHoldingItsPointsCompressesAndIsRefilled)
{
    // Its arrays start zeroed, as Allocate's do; compressing keeps them in
    // the record, refilling moves them to a block of their own, and it is
    // freed whole at the end.
    Owned polygon(WorldPolygon::NewWithPoints(7, nullptr));
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->pointsTotal, 7);
    const float square[7][2] = {{0, 0}, {0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}};
    for(int i = 0; i < 7; i++)
    {
        for(const Point3DPack* array : {polygon->points, polygon->texCoords, polygon->lightmapCoords})
            EXPECT_TRUE(array[i].mX == 0 && array[i].mY == 0 && array[i].mZ == 0) << i;
        polygon->SetPoint(i, square[i][0], square[i][1], 0);
        polygon->SetTexCoord(i, square[i][0] / 64.0f, square[i][1] / 64.0f);
    }
    polygon->Compress();
    ASSERT_EQ(polygon->pointsTotal, 4);
    EXPECT_EQ(polygon->points, reinterpret_cast<Point3DPack*>(polygon.get() + 1));
    EXPECT_EQ(polygon->texCoords, polygon->points + 4);
    EXPECT_EQ(polygon->lightmapCoords, polygon->points + 8);
    for(int i = 0; i < 4; i++)
    {
        EXPECT_FLOAT_EQ(polygon->texCoords[i].mX, polygon->points[i].mX / 64.0f);
        float x = polygon->points[i].mX, y = polygon->points[i].mY;
        EXPECT_TRUE((x == 0 || x == 10) && (y == 0 || y == 10)) << x << "," << y;
    }
    polygon->Allocate(5);
    EXPECT_EQ(polygon->pointsTotal, 5);
    Owned refilled(WorldPolygon::NewWithPoints(4, nullptr));
    ASSERT_TRUE(refilled);
    refilled->Allocate(6);
    EXPECT_EQ(refilled->pointsTotal, 6);
}

TEST(WorldPolygonStore, RecordsOutliveTheStoreAndGoInAnyOrder)
{
    // Enough records for several blocks, each marked with its own number in
    // every point; the store goes first, then the records in two sweeps.
    std::vector<WorldPolygon*> records;
    {
        WorldPolygonStore store;
        for(int i = 0; i < 20000; i++)
        {
            WorldPolygon* polygon = WorldPolygon::NewWithPoints(3 + i % 5, nullptr, &store);
            ASSERT_TRUE(polygon);
            EXPECT_EQ(polygon->inStore, 1) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(polygon) % alignof(std::max_align_t), 0u) << i;
            for(int k = 0; k < polygon->pointsTotal; k++)
            {
                polygon->SetPoint(k, static_cast<float>(i), static_cast<float>(k), 1.0f);
                polygon->lightmapCoords[k] = {static_cast<float>(i), 0.0f, 0.0f};
            }
            records.push_back(polygon);
        }
        // Too large for a block: the heap's, and freed the same way.
        Owned large(WorldPolygon::NewWithPoints(200000, nullptr, &store));
        ASSERT_TRUE(large);
        EXPECT_EQ(large->inStore, 0);
        large->SetPoint(199999, 1.0f, 2.0f, 3.0f);
    }
    for(int sweep = 0; sweep < 2; sweep++)
        for(size_t i = sweep; i < records.size(); i += 2)
        {
            const WorldPolygon* polygon = records[i];
            ASSERT_EQ(polygon->pointsTotal, 3 + static_cast<int>(i % 5)) << i;
            for(int k = 0; k < polygon->pointsTotal; k++)
            {
                ASSERT_EQ(polygon->points[k].mX, static_cast<float>(i)) << i;
                ASSERT_EQ(polygon->points[k].mY, static_cast<float>(k)) << i;
                ASSERT_EQ(polygon->lightmapCoords[k].mX, static_cast<float>(i)) << i;
            }
            WorldPolygon::DeleteThis(records[i]);
        }

    // A store whose records have all gone before it does gives its block back
    // at the end; one that never cut a record holds none.
    {
        WorldPolygonStore store;
        Owned polygon(WorldPolygon::NewWithPoints(4, nullptr, &store));
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->inStore, 1);
        polygon.reset();
        Owned next(WorldPolygon::NewWithPoints(4, nullptr, &store));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->inStore, 1);
    }
    WorldPolygonStore unused;
}

TEST(WorldPolygonGeometry, NormalsFacingAndSegmentCrossing)
{
    Owned floor(FloorSquare(0, 0, 10, 10, 0));
    EXPECT_FLOAT_EQ(floor->normal.mZ, 1.0f);
    EXPECT_FLOAT_EQ(floor->center.mX, 5.0f);
    Point3DPack above, below;
    above.Set(5, 5, 20);
    below.Set(5, 5, -20);
    EXPECT_TRUE(floor->IsFacingPoint(above));
    EXPECT_FALSE(floor->IsFacingPoint(below));

    float x, y, z;
    EXPECT_EQ(WADFile::DoesSegmentIntersectPolygon(5, 5, 10, 5, 5, -10, floor.get(), x, y, z), 1);
    EXPECT_FLOAT_EQ(z, 0.0f);
    EXPECT_EQ(WADFile::DoesSegmentIntersectPolygon(5, 5, 10, 5, 5, 1, floor.get(), x, y, z), 0);
    EXPECT_EQ(WADFile::DoesSegmentIntersectPolygon(1, 1, 0, 9, 9, 0, floor.get(), x, y, z), 2);

    // Normals are unit length whatever the facing: a diagonal wall (whose
    // components sum to 0) and a slope.
    Owned wall(MakePolygon({{0, 0, 10}, {10, 10, 10}, {10, 10, 0}, {0, 0, 0}}));
    EXPECT_NEAR(wall->normal.mX + wall->normal.mY + wall->normal.mZ, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(wall->normal.mX), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(std::fabs(wall->normal.mY), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(wall->normal.mZ, 0.0f, 1e-6f);
    Owned slope(MakePolygon({{0, 0, 0}, {20, 0, 10}, {20, 10, 10}, {0, 10, 0}}));
    EXPECT_NEAR(slope->normal.mX, -1.0f / std::sqrt(5.0f), 1e-5f);
    EXPECT_NEAR(slope->normal.mY, 0.0f, 1e-6f);
    EXPECT_NEAR(slope->normal.mZ, 2.0f / std::sqrt(5.0f), 1e-5f);

    // A quarter turn about +z takes +x to +y.
    Point3DPack p;
    p.Set(1, 0, 0);
    Point3DPack axis;
    axis.Set(0, 0, 2);
    RotateAroundAxis(p, axis, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(p.mX, 0.0f, 1e-5f);
    EXPECT_NEAR(p.mY, 1.0f, 1e-5f);
}
