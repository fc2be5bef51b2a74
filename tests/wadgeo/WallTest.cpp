// Walls along one- and two-sided lines, 3D floors over tagged sectors and
// the height queries.
#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "GeometryFixture.h"

using namespace geotest;

namespace
{
// Room A (floor 0, ceiling 128) west of room B (floor 32, ceiling 96),
// sharing the line x = 128.
MapBuilder TwoRooms(const std::string& upper, const std::string& lower, const std::string& middle)
{
    MapBuilder b;
    int a = b.AddSector(0, 128, 5);
    int c = b.AddSector(32, 96, 0, "FLOOR2");
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, a, "WALL1", upper, lower);
    b.Loop({{128, 0}, {256, 0}, {256, 128}, {128, 128}}, c, middle, upper, lower);
    return b;
}

const WAD_WallPoly* FindWall(WADFile& level, float top, float bottom)
{
    for(int i = 0; i < level.GetWallPolysTotal(); i++)
    {
        const WAD_WallPoly& wall = level.GetWallPolys()[i];
        if(wall.top == top && wall.bottom == bottom) return &wall;
    }
    return nullptr;
}
}

TEST_F(GeoTest, TwoSidedLinesMakeUpperAndLowerWalls)
{
    auto level = Build(TwoRooms("WALL1", "WALL1", "-"));
    // Six one-sided walls from 0 to 128 or 32 to 96, then upper, lower and
    // middle on the shared line (room A's side has WALL1 in the middle, 4
    // high, so the middle wall covers the lowest 4 units).
    ASSERT_EQ(level->GetWallPolysTotal(), 9) << mBuildOutput;
    EXPECT_NE(FindWall(*level, 4, 0), nullptr);
    int oneSidedA = 0, oneSidedB = 0;
    for(int i = 0; i < level->GetWallPolysTotal(); i++)
    {
        const WAD_WallPoly& w = level->GetWallPolys()[i];
        if(w.top == 128 && w.bottom == 0) oneSidedA++;
        if(w.top == 96 && w.bottom == 32) oneSidedB++;
    }
    EXPECT_EQ(oneSidedA, 3);
    EXPECT_EQ(oneSidedB, 3);
    const WAD_WallPoly* upper = FindWall(*level, 128, 96);
    const WAD_WallPoly* lower = FindWall(*level, 32, 0);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(upper->sector, 0); // seen from room A, the front
    EXPECT_EQ(lower->sector, 0);
    EXPECT_STREQ(upper->textureName, "WALL1");
    EXPECT_NE(upper->rImage, nullptr);
    EXPECT_EQ(upper->trueHeight, 4.0f);
    EXPECT_EQ(upper->offsetY, 4.0f); // true height minus offset 0
    EXPECT_EQ(upper->isBottomPegged, 1);
    EXPECT_EQ(lower->isTopPegged, 1);
}

TEST_F(GeoTest, LowerWallSeenFromTheBackRunsBackwards)
{
    // Room B drawn first: the shared line's front is the higher floor.
    MapBuilder b;
    int high = b.AddSector(32, 96);
    int low = b.AddSector(0, 128);
    b.Loop({{128, 0}, {256, 0}, {256, 128}, {128, 128}}, high, "WALL1", "WALL1", "WALL1");
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, low, "-", "-", "-");
    auto level = Build(b);
    const WAD_WallPoly* lower = FindWall(*level, 32, 0);
    const WAD_WallPoly* upper = FindWall(*level, 128, 96);
    ASSERT_NE(lower, nullptr) << mBuildOutput;
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(lower->sector, low);
    EXPECT_EQ(upper->sector, low);
    // The shared line belongs to the high room's outline (its front); the
    // lower wall faces the low room behind it, so it runs v2 to v1.
    const UDMFLinedef* shared = nullptr;
    for(int i = 0; i < level->GetLinedefsTotal(); i++)
        if(level->GetLinedefs()[i].sideback >= 0) shared = &level->GetLinedefs()[i];
    ASSERT_NE(shared, nullptr);
    const UDMFVertex& v1 = level->GetVertices()[shared->v1];
    const UDMFVertex& v2 = level->GetVertices()[shared->v2];
    EXPECT_EQ(lower->x1, v2.x);
    EXPECT_EQ(lower->y1, v2.y);
    EXPECT_EQ(lower->x2, v1.x);
    EXPECT_EQ(lower->y2, v1.y);
}

TEST_F(GeoTest, MiddleWallOnlyWithTextureAndNoTallerThanIt)
{
    MapBuilder b;
    int a = b.AddSector(0, 128);
    int c = b.AddSector(0, 128);
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, a, "TALL");
    b.Loop({{128, 0}, {256, 0}, {256, 128}, {128, 128}}, c, "TALL");
    auto level = Build(b);
    // Equal floors and ceilings: no upper or lower wall, the middle one 64 high.
    ASSERT_EQ(level->GetWallPolysTotal(), 7) << mBuildOutput;
    const WAD_WallPoly* middle = FindWall(*level, 64, 0);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->offsetY, 64.0f); // true height minus offset 0

    MapBuilder bare = TwoRooms("-", "-", "-");
    bare.map.sectors[1].floor = 0, bare.map.sectors[1].ceiling = 128;
    for(wadtest::Sidedef& side : bare.map.sidedefs) side.middle = "WALL1";
    bare.map.sidedefs[1].middle = "-";
    bare.map.sidedefs[7].middle = "-";
    level = Build(bare);
    EXPECT_EQ(level->GetWallPolysTotal(), 6);
}

TEST_F(GeoTest, OneSidedWallIsKeptWithoutTexture)
{
    MapBuilder b;
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, b.AddSector(0, 128), "NOSUCH");
    b.map.sidedefs[0].yoff = 8;
    auto level = Build(b);
    ASSERT_EQ(level->GetWallPolysTotal(), 4) << mBuildOutput;
    const WAD_WallPoly& wall = level->GetWallPolys()[0];
    EXPECT_EQ(wall.rImage, nullptr);
    EXPECT_EQ(wall.offsetY, -8.0f);
    EXPECT_EQ(wall.top, 128.0f);
    EXPECT_EQ(wall.bottom, 0.0f);
    EXPECT_EQ(wall.isTopPegged, 1);
    EXPECT_EQ(wall.isBottomPegged, 0);
}

TEST_F(GeoTest, HeightsFromReferenceFloors)
{
    auto level = Build(TwoRooms("WALL1", "WALL1", "-"));
    struct Probe
    {
        float x, y, height;
    };
    for(const Probe& p : std::vector<Probe>{{64, -64, 0}, {192, -64, 32}, {400, -64, 0}, {64, 64, 0}})
        EXPECT_EQ(level->GetHeightAtPoint(p.x, p.y, 1000.0f), p.height) << p.x << "," << p.y;
}

TEST_F(GeoTest, ThreeDFloorsAttachToTaggedSectors)
{
    // Room A has tag 5; a control sector far away carries a line marked as
    // the 3D floor of tag 5, from 40 to 64.
    MapBuilder b = TwoRooms("WALL1", "WALL1", "-");
    int control = b.AddSector(40, 64);
    b.Loop({{512, 0}, {576, 0}, {576, 64}, {512, 64}}, control, "TALL");
    auto level = Build(b);
    int controlLine = level->GetLinedefsTotal() - 1;
    level->GetLinedefs()[controlLine].is3DFloor = 1;
    level->GetLinedefs()[controlLine].floorSectorTag = 5;
    int wallsBefore = level->GetWallPolysTotal();
    level->Build3DFloorInfo();

    int withFloors = 0;
    for(int i = 0; i < level->GetFloorPolysTotal(); i++)
    {
        const WAD_FloorPoly& floor = level->GetFloorPolys()[i];
        if(floor.sector == 0)
        {
            ASSERT_EQ(floor.floors3DTotal, 1);
            EXPECT_EQ(floor.floors3DSectors[0], control);
            EXPECT_EQ(floor.floors3DLinedefs[0], controlLine);
            withFloors++;
        }
        else EXPECT_EQ(floor.floors3DTotal, 0);
    }
    EXPECT_EQ(withFloors, 1);
    // Room A's quad has four edges along linedefs: four 3D-floor walls.
    ASSERT_EQ(level->GetWallPolysTotal(), wallsBefore + 4);
    for(int i = wallsBefore; i < level->GetWallPolysTotal(); i++)
    {
        const WAD_WallPoly& wall = level->GetWallPolys()[i];
        EXPECT_EQ(wall.is3DFloorWall, 1);
        EXPECT_EQ(wall.top, 64.0f);
        EXPECT_EQ(wall.bottom, 40.0f);
        EXPECT_STREQ(wall.textureName, "TALL");
    }
    // Standing above the 3D floor puts you on it; below it, on the floor.
    EXPECT_EQ(level->GetHeightAtPoint(64, -64, 100.0f), 64.0f);
    EXPECT_EQ(level->GetHeightAtPoint(64, -64, 50.0f), 0.0f);
    EXPECT_EQ(level->GetHeightAtPoint(192, -64, 100.0f), 32.0f);
}

TEST_F(GeoTest, HeightLookupsKeepUpwardFaces)
{
    auto level = Build(TwoRooms("WALL1", "WALL1", "-"));
    level->mWorld.mWorldPolygonList = new AmberLinkedList(true);
    auto add = [&](std::vector<Point3DPack> points) {
        WorldPolygon* polygon = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
        polygon->Initialize();
        polygon->Allocate(static_cast<int>(points.size()));
        for(size_t i = 0; i < points.size(); i++)
            polygon->SetPoint(static_cast<int>(i), points[i].mX, points[i].mY, points[i].mZ);
        level->mWorld.mWorldPolygonList->AddElementAsTail("X", polygon, WorldPolygon::DeleteThis);
        return polygon;
    };
    WorldPolygon* floor = add({{0, 0, 10}, {100, 0, 10}, {100, 100, 10}, {0, 100, 10}});
    WorldPolygon* ledge = add({{0, 0, 50}, {100, 0, 50}, {100, 100, 50}, {0, 100, 50}});
    add({{0, 0, 90}, {0, 100, 90}, {100, 100, 90}, {100, 0, 90}}); // ceiling, faces down
    add({{0, 0, 0}, {100, 0, 0}, {100, 0, 90}, {0, 0, 90}});       // wall
    level->BuildHeightLookups();
    ASSERT_EQ(level->GetHeightLookupsTotal(), 2);
    EXPECT_EQ(level->GetHeightLookup(0), floor);
    EXPECT_EQ(level->GetHeightLookup(1), ledge);
    EXPECT_GT(floor->normal.mZ, 0.0f);
    EXPECT_EQ(level->GetHeightAtPoint(50, 50, 70.0f), 50.0f);
    EXPECT_EQ(level->GetHeightAtPoint(50, 50, 20.0f), 10.0f);
    EXPECT_EQ(level->GetHeightAtPoint(50, 50, 5.0f), 10.0f); // all above: the lowest
    EXPECT_EQ(level->GetHeightAtPoint(500, 50, 70.0f), 0.0f);
}

TEST_F(GeoTest, HeightLookupsTakeAConcaveFloorWhateverItsFirstCorner)
{
    auto level = Build(TwoRooms("WALL1", "WALL1", "-"));
    level->mWorld.mWorldPolygonList = new AmberLinkedList(true);
    // An L-shaped floor, counter-clockwise seen from above (faces up), its
    // outline starting at the inner corner: the first three points turn the
    // other way.
    const std::vector<Point3DPack> outline = {{100, 50, 30}, {50, 50, 30}, {50, 100, 30},
                                              {0, 100, 30},  {0, 0, 30},   {100, 0, 30}};
    WorldPolygon* floor = static_cast<WorldPolygon*>(malloc(sizeof(WorldPolygon)));
    floor->Initialize();
    floor->Allocate(static_cast<int>(outline.size()));
    for(size_t i = 0; i < outline.size(); i++)
        floor->SetPoint(static_cast<int>(i), outline[i].mX, outline[i].mY, outline[i].mZ);
    level->mWorld.mWorldPolygonList->AddElementAsTail("L", floor, WorldPolygon::DeleteThis);
    level->BuildHeightLookups();
    ASSERT_EQ(level->GetHeightLookupsTotal(), 1);
    EXPECT_EQ(level->GetHeightLookup(0), floor);
    EXPECT_NEAR(floor->normal.mZ, 1.0f, 1e-6f);
    // The whole face's normal comes with its centre, the mean of its points.
    EXPECT_NEAR(floor->center.mX, 50.0f, 1e-4f);
    EXPECT_NEAR(floor->center.mY, 50.0f, 1e-4f);
    EXPECT_NEAR(floor->center.mZ, 30.0f, 1e-4f);
    EXPECT_EQ(level->GetHeightAtPoint(25, 75, 40.0f), 30.0f);
}
