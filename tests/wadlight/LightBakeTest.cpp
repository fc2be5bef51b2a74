// Baking: a light's contribution with distance, back faces, and shadows cast
// by a polygon between a luxel and the light.
#include "LightFixture.h"
#include "Managers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace wadlight;

TEST(WorldLightFalloff, InverseSquareTable)
{
    WorldLight light;
    light.SetPosition(0, 0, 0);
    light.SetIntensity(1.0f);
    struct Case
    {
        float distance, scale, expected;
    };
    const std::vector<Case> cases = {
        {10, 1, 100.0f}, {20, 1, 25.0f}, {100, 1, 1.0f}, {10, 3.5f, 8.1633f}, {10, 4.5f, 4.9383f},
    };
    for(const Case& c : cases)
    {
        EXPECT_NEAR(light.GetIntensityAtPoint(0, c.distance, 0, c.scale), c.expected, 1e-3f) << c.distance;
        if(c.scale == 1) EXPECT_NEAR(light.GetIntensityByDistance(c.distance), c.expected, 1e-3f);
    }
    light.SetIntensity(-3.0f);
    EXPECT_EQ(light.GetIntensity(), 0.0f);
}

TEST(LightBake, ContributionFallsOffWithDistance)
{
    // The light stands over luxel (5, 5) of the floor; the luxel is raised half a unit for the bake.
    struct Case
    {
        float height;
        int expected;
    };
    const std::vector<Case> cases = {
        {12.5f, 64 + 69}, // 10000 / 12^2 = 69.4
        {30.5f, 64 + 11}, // 10000 / 30^2 = 11.1
        {60.5f, 64 + 2},  // 10000 / 60^2 = 2.78
        {80.5f, 64},      // 1.56 is below the 2.0 minimum: skipped
        {5.5f, 255},      // 400 caps at white
    };
    WorldPolygon* probe = FloorSquare(0, 0, 10, 10, 0);
    probe->SetupLightmap();
    Point3DPack luxel = probe->GetLuxelPosition(5, 5);
    WorldPolygon::DeleteThis(probe);
    for(const Case& c : cases)
    {
        LitLevel level;
        level.AddLight(luxel.mX, luxel.mY, c.height, 1.0f);
        WorldPolygon* floor = FloorSquare(0, 0, 10, 10, 0);
        level.TakePolygons({floor});
        ASSERT_TRUE(level.LightPolygon(floor));
        EXPECT_EQ(Luxel(floor, 5, 5), c.expected) << c.height;
        // A luxel further away never gets more than the one under the light.
        EXPECT_LE(Luxel(floor, 0, 0), Luxel(floor, 5, 5)) << c.height;
    }
}

TEST(LightBake, BackFacingLuxelsSeeTheLightFurtherAway)
{
    LitLevel level;
    // Below the floor: the floor faces away, the distance counts 3.5 times.
    level.AddLight(5.5f, 5.5f, -9.5f, 1.0f);
    WorldPolygon* floor = FloorSquare(0, 0, 10, 10, 0);
    level.TakePolygons({floor});
    ASSERT_TRUE(level.LightPolygon(floor));
    EXPECT_EQ(Luxel(floor, 5, 5), 64 + 8); // 10000 / (10 * 3.5)^2 = 8.16
}

TEST(LightBake, AnOccludingPolygonShadowsTheLuxelsBehindIt)
{
    LitLevel level;
    level.AddLight(5.0f, 5.0f, 40.0f, 4.0f);
    WorldPolygon* floor = FloorSquare(0, 0, 10, 10, 0);
    // A downward-facing plate over the left half of the floor, between it and the light.
    WorldPolygon* plate = MakePolygon({{-1, -1, 20}, {-1, 11, 20}, {5, 11, 20}, {5, -1, 20}});
    ASSERT_LT(plate->normal.mZ, 0.0f);
    level.TakePolygons({floor, plate});
    ASSERT_EQ(level.GetLight(0)->GetShadowCasterList()->GetListSize(), 1);
    ASSERT_TRUE(level.LightPolygon(floor));

    auto expected = [floor](int i, int j, float scale) {
        Point3DPack p = floor->GetLuxelPosition(i, j);
        float dx = p.mX - 5.0f, dy = p.mY - 5.0f, dz = 40.0f - (p.mZ + 0.5f);
        float d = std::sqrt(dx * dx + dy * dy + dz * dz) * scale;
        int v = 64 + static_cast<int>(4.0f * 10000.0f / (d * d));
        return v > 255 ? 255 : v;
    };
    // Right half: in full light. Left half (outside the plate's edge shadow): 4.5 times the distance.
    for(int j = 0; j < 10; j++)
    {
        EXPECT_NEAR(Luxel(floor, 8, j), expected(8, j, 1.0f), 1) << j;
        EXPECT_NEAR(Luxel(floor, 1, j), expected(1, j, 4.5f), 1) << j;
        EXPECT_LT(Luxel(floor, 1, j), Luxel(floor, 8, j)) << j;
    }

    // With shadows skipped the left half is lit like the right.
    WorldLight::xSkipShadows = true;
    ASSERT_TRUE(level.LightPolygon(floor));
    WorldLight::xSkipShadows = false;
    for(int j = 0; j < 10; j++) EXPECT_NEAR(Luxel(floor, 1, j), expected(1, j, 1.0f), 1) << j;
}

TEST(LightBake, CastersAreBackFacingPolygonsCloseEnoughToMatter)
{
    LitLevel level;
    level.AddLight(0, 0, 100, 1.0f);
    WorldPolygon* facing = FloorSquare(-5, -5, 5, 5, 0);                                         // faces the light
    WorldPolygon* nearPlate = MakePolygon({{-5, -5, 60}, {-5, 5, 60}, {5, 5, 60}, {5, -5, 60}}); // 40 away: 6.25
    WorldPolygon* farPlate = MakePolygon({{-5, -5, 0}, {-5, 5, 0}, {5, 5, 0}, {5, -5, 0}});      // 100 away: 1.0
    level.TakePolygons({facing, nearPlate, farPlate});
    AmberLinkedList* casters = level.GetLight(0)->GetShadowCasterList();
    ASSERT_EQ(casters->GetListSize(), 1);
    EXPECT_EQ(casters->GetElementBySlot(0), nearPlate);
}

TEST(LightBake, ComputeLightsWithoutLightsKeepsThePlaceholders)
{
    LitLevel level;
    WorldPolygon* floor = FloorSquare(0, 0, 10, 10, 0);
    level.TakePolygons({floor});
    level.ComputeLights();
    EXPECT_EQ(floor->lightmapWidth, 0);
    EXPECT_EQ(floor->lightmapPixels, nullptr);
}

TEST(LightBake, NormalsAreTakenBeforeTheRegionMove)
{
    // The move belongs to one map drawn in parts; the level asks for it.
    quilltest::ScopedStatic<uint8_t> move(WADFile::xMoveMapRegions, 1);
    struct Case
    {
        float x, newX, newY;
    };
    const std::vector<Case> cases = {{2829.0f, 2829.0f, 0.0f},
                                     {2830.0f, -2130.0f, 320.0f},
                                     {2940.0f, -2132.0f, 320.0f},
                                     {6700.0f, -1956.0f, 1632.0f}};
    for(const Case& c : cases)
    {
        LitLevel level;
        WorldPolygon* floor = MakePolygon({{c.x, 0, 0}, {c.x + 0.5f, 0, 0}, {c.x + 0.5f, 0.5f, 0}});
        level.TakePolygons({floor});
        level.ComputeNormals();
        EXPECT_FLOAT_EQ(floor->points[0].mX, c.newX) << c.x;
        EXPECT_FLOAT_EQ(floor->points[0].mY, c.newY) << c.x;
        EXPECT_NEAR(floor->center.mX, c.x + 1.0f / 3.0f, 1e-3f) << c.x; // from before the move
    }
}

// Without the request every map keeps its places, polygons and sprites alike.
TEST(LightBake, MapsKeepTheirPlacesWithoutTheRegionMove)
{
    for(float x : {100.0f, 2830.0f, 2940.0f, 6700.0f, 9000.0f})
    {
        LitLevel level;
        WorldPolygon* floor = MakePolygon({{x, 5, 0}, {x + 0.5f, 5, 0}, {x + 0.5f, 5.5f, 0}});
        level.TakePolygons({floor});
        level.ComputeNormals();
        EXPECT_FLOAT_EQ(floor->points[0].mX, x);
        EXPECT_FLOAT_EQ(floor->points[0].mY, 5.0f);
        EXPECT_FLOAT_EQ(floor->points[2].mY, 5.5f);
    }
}
