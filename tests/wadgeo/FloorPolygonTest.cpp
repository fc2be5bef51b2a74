// Sectors become convex floor pieces of at most four corners that cover the
// outline exactly; what the cutter cannot take is covered by the mesh; bad
// outlines give a warning and no floor.
#include "GeometryFixture.h"

#include <algorithm>
#include <functional>
#include <cmath>

using namespace geotest;

namespace
{
struct Shape
{
    const char* name;
    std::vector<Point> outline;
};

double SectorArea(WADFile& level, int sector)
{
    double sum = 0.0;
    for(int i = 0; i < level.GetFloorPolysTotal(); i++)
        if(level.GetFloorPolys()[i].sector == sector) sum += PieceArea(level.GetFloorPolys()[i]);
    return sum;
}

// Sample points on a grid offset from whole numbers so none lies on an edge.
template <typename Fn>
void ForGrid(int x0, int y0, int x1, int y1, int step, Fn fn)
{
    for(int x = x0; x < x1; x += step)
        for(int y = y0; y < y1; y += step) fn(x + 0.37, y + 0.61);
}
}

TEST_F(GeoTest, SquareSectorIsOneQuad)
{
    MapBuilder b;
    int s = b.AddSector(8, 120);
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
    auto level = Build(b);
    ASSERT_EQ(level->GetFloorPolysTotal(), 1) << mBuildOutput;
    const WAD_FloorPoly& quad = level->GetFloorPolys()[0];
    EXPECT_EQ(quad.verticesTotal, 4);
    EXPECT_EQ(quad.sector, 0);
    EXPECT_EQ(quad.heightFloor, 8);
    EXPECT_EQ(quad.heightCeiling, 120);
    EXPECT_NE(quad.rFloorImage, nullptr);
    EXPECT_NE(quad.rCeilingImage, nullptr);
    EXPECT_DOUBLE_EQ(PieceArea(quad), 128.0 * 128.0);
    // The reference list keeps the whole outline, and the build restored the map's sides.
    EXPECT_EQ(level->GetReferenceFloorList()->GetListSize(), 1);
    for(int i = 0; i < level->GetLinedefsTotal(); i++) EXPECT_EQ(level->GetLinedefs()[i].sidefront, i);
}

TEST_F(GeoTest, OutlinesAreCutIntoConvexPiecesCoveringTheirArea)
{
    std::vector<Shape> shapes = {
        {"triangle", {{0, 0}, {256, 0}, {0, 192}}},
        {"square with collinear points", {{0, 0}, {64, 0}, {128, 0}, {128, 64}, {128, 128}, {0, 128}}},
        {"L", {{0, 0}, {256, 0}, {256, 64}, {64, 64}, {64, 256}, {0, 256}}},
        {"U", {{0, 0}, {192, 0}, {192, 192}, {128, 192}, {128, 64}, {64, 64}, {64, 192}, {0, 192}}},
        {"star-ish",
         {{0, 0}, {96, 64}, {192, 0}, {160, 96}, {256, 160}, {144, 160}, {96, 256}, {64, 160}, {-32, 128}, {48, 80}}},
        {"comb with collinear teeth",
         {{0, 0},
          {64, 0},
          {128, 0},
          {192, 0},
          {192, 128},
          {160, 128},
          {160, 32},
          {128, 32},
          {128, 128},
          {64, 128},
          {64, 32},
          {32, 32},
          {32, 128},
          {0, 128},
          {0, 64}}},
    };
    for(const Shape& shape : shapes)
        for(bool clockwise : {false, true})
        {
            SCOPED_TRACE(std::string(shape.name) + (clockwise ? " clockwise" : " counter-clockwise"));
            std::vector<Point> outline = clockwise ? Reversed(shape.outline) : shape.outline;
            MapBuilder b;
            b.Loop(outline, b.AddSector(0, 128));
            auto level = Build(b);
            ASSERT_GT(level->GetFloorPolysTotal(), 0) << mBuildOutput;
            for(int i = 0; i < level->GetFloorPolysTotal(); i++)
            {
                const WAD_FloorPoly& piece = level->GetFloorPolys()[i];
                EXPECT_GE(piece.verticesTotal, 3);
                EXPECT_LE(piece.verticesTotal, 4);
                EXPECT_TRUE(IsConvex(piece)) << i;
            }
            EXPECT_NEAR(SectorArea(*level, 0), OutlineArea(outline), 0.01);
            // Every inside point lies in exactly one piece, no outside point in any.
            ForGrid(-64, -64, 320, 320, 16, [&](double x, double y) {
                int expected = PointInOutline(outline, x, y) ? 1 : 0;
                EXPECT_EQ(PiecesContaining(*level, x, y), expected) << x << "," << y;
            });
        }
}

// An outline whose area a 32-bit float cannot hold exactly (above 2^24 and
// odd): the ears' areas still add up to it within rounding, so the cutter
// takes them and the L ends as convex pieces rather than one six-cornered one.
TEST_F(GeoTest, LargeOutlinesAreCutDespiteRoundingOfTheirArea)
{
    const std::vector<Point> outline = {{0, 0}, {12289, 0}, {12289, 1001}, {1001, 1001}, {1001, 12289}, {0, 12289}};
    ASSERT_GT(OutlineArea(outline), 16777216.0);
    MapBuilder b;
    b.Loop(outline, b.AddSector(0, 128));
    auto level = Build(b);
    ASSERT_GT(level->GetFloorPolysTotal(), 1) << mBuildOutput;
    for(int i = 0; i < level->GetFloorPolysTotal(); i++)
    {
        const WAD_FloorPoly& piece = level->GetFloorPolys()[i];
        EXPECT_LE(piece.verticesTotal, 4) << i;
        EXPECT_TRUE(IsConvex(piece)) << i;
    }
    EXPECT_NEAR(SectorArea(*level, 0), OutlineArea(outline), 1.0);
}

TEST_F(GeoTest, RoomWithPillarIsMeshedAroundIt)
{
    // The room's outline holds the pillar's: the room goes to the binary mesh,
    // the pillar (its own sector) is cut normally.
    MapBuilder b;
    int room = b.AddSector(0, 128);
    int pillar = b.AddSector(48, 128, 0, "FLOOR2");
    std::vector<Point> outer = {{0, 0}, {512, 0}, {512, 384}, {0, 384}};
    std::vector<Point> inner = {{192, 128}, {320, 128}, {320, 256}, {192, 256}};
    b.Loop(outer, room);
    b.Loop(Reversed(inner), room);
    b.Loop(inner, pillar);
    auto level = Build(b);
    ASSERT_GT(level->GetFloorPolysTotal(), 1) << mBuildOutput;
    EXPECT_NEAR(SectorArea(*level, room), OutlineArea(outer) - OutlineArea(inner), 0.5);
    EXPECT_NEAR(SectorArea(*level, pillar), OutlineArea(inner), 0.01);
    ForGrid(0, 0, 512, 384, 24, [&](double x, double y) {
        bool inPillar = PointInOutline(inner, x, y);
        EXPECT_EQ(PiecesContaining(*level, x, y, room), inPillar ? 0 : 1) << x << "," << y;
        EXPECT_EQ(PiecesContaining(*level, x, y, pillar), inPillar ? 1 : 0) << x << "," << y;
    });
    // The point search over the reference outlines finds the pillar inside the room.
    WAD_FloorPoly* found = WADFile::FindContainingFloorPoly(256.0f, -192.0f, level->GetReferenceFloorList(), false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sector, pillar);
    found = WADFile::FindContainingFloorPoly(32.0f, -32.0f, level->GetReferenceFloorList(), false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sector, room);
}

TEST_F(GeoTest, MeshedRoomBesideCutFloorsIsCoveredWhereverItLiesOnTheMeshCells)
{
    // The mesh covers the whole map in 256-unit cells but keeps only pieces
    // of the floors the cutter left to it, so it passes over the cells far
    // from them. A wide floor the cutter takes fills the map's first 1,024
    // units; the room with a pillar beside it (meshed) lies with its sides on
    // the mesh cells' sides, a unit either side of them and between them: it
    // is covered once everywhere, and the cut floor too.
    struct Place
    {
        int x, y;
    };
    const Place places[] = {{1280, 0}, {1281, 1}, {1279, 255}, {1407, 511}, {1536, 767}};
    for(const Place& at : places)
    {
        MapBuilder b;
        int wide = b.AddSector(0, 128, 0, "FLOOR2");
        int room = b.AddSector(0, 128);
        int pillar = b.AddSector(48, 128, 0, "FLOOR2");
        std::vector<Point> field = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
        std::vector<Point> outer = {{at.x, at.y}, {at.x + 512, at.y}, {at.x + 512, at.y + 257}, {at.x, at.y + 257}};
        std::vector<Point> inner = {
            {at.x + 192, at.y + 64}, {at.x + 320, at.y + 64}, {at.x + 320, at.y + 192}, {at.x + 192, at.y + 192}};
        b.Loop(field, wide);
        b.Loop(outer, room);
        b.Loop(Reversed(inner), room);
        b.Loop(inner, pillar);
        auto level = Build(b);
        ASSERT_GT(level->GetFloorPolysTotal(), 2) << at.x << "," << at.y << mBuildOutput;
        EXPECT_NEAR(SectorArea(*level, wide), OutlineArea(field), 0.01) << at.x << "," << at.y;
        EXPECT_NEAR(SectorArea(*level, room), OutlineArea(outer) - OutlineArea(inner), 0.5) << at.x << "," << at.y;
        EXPECT_NEAR(SectorArea(*level, pillar), OutlineArea(inner), 0.01) << at.x << "," << at.y;
        ForGrid(at.x - 16, at.y - 16, at.x + 528, at.y + 273, 8, [&](double x, double y) {
            bool inRoom = PointInOutline(outer, x, y) && !PointInOutline(inner, x, y);
            EXPECT_EQ(PiecesContaining(*level, x, y, room), inRoom ? 1 : 0) << x << "," << y;
        });
    }
}

TEST_F(GeoTest, OutlineTheCutterCannotFinishIsMeshed)
{
    // A self-crossing five-pointed outline: no ear keeps the area, so the mesh
    // covers what the crossing rule calls inside (the five tips).
    std::vector<Point> star = {{128, 0}, {203, 231}, {6, 88}, {250, 88}, {53, 231}};
    MapBuilder b;
    b.Loop(star, b.AddSector(0, 128));
    auto level = Build(b);
    ASSERT_GT(level->GetFloorPolysTotal(), 4) << mBuildOutput;
    for(int i = 0; i < level->GetFloorPolysTotal(); i++)
    {
        const WAD_FloorPoly& piece = level->GetFloorPolys()[i];
        EXPECT_GE(piece.verticesTotal, 3);
        EXPECT_LE(piece.verticesTotal, 5);
    }
    int covered = 0, inside = 0;
    ForGrid(0, 0, 256, 256, 8, [&](double x, double y) {
        if(!PointInOutline(star, x, y)) return;
        inside++;
        if(PiecesContaining(*level, x, y) > 0) covered++;
    });
    ASSERT_GT(inside, 0);
    // Cells cut by two lines near the crossings are quartered down to a
    // fraction of a unit, so nearly every sample is covered.
    EXPECT_GE(covered, inside * 95 / 100);
}

TEST_F(GeoTest, PolygonWithInternalPolygonIsLeftForTheMesh)
{
    WAD_FloorPoly outer;
    outer.Initialize();
    outer.AllocVertices(4);
    float xy[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for(int i = 0; i < 4; i++) outer.vertices[i].x = xy[i][0], outer.vertices[i].y = xy[i][1];
    WAD_FloorPoly* inner = outer.Clone();
    outer.internalPolygons = new AmberLinkedList(false);
    outer.internalPolygons->AddElementAsTail("X", inner);
    WADFile level;
    AmberLinkedList output(false);
    level.ReprocessPolygon(&outer, &output);
    EXPECT_EQ(outer.processed, 0);
    EXPECT_EQ(output.GetListSize(), 0);
    delete outer.internalPolygons;
    outer.internalPolygons = nullptr;
    WAD_FloorPoly::DeleteThis(inner);
    outer.FreeVertices();
}

TEST_F(GeoTest, BadOutlinesWarnAndGiveNoFloor)
{
    struct Case
    {
        const char* name;
        std::function<void(MapBuilder&)> make;
        const char* warning;
        int floors;
    };
    std::vector<Case> cases = {
        {"never closes",
         [](MapBuilder& b) {
             int s = b.AddSector(0, 128);
             b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
             b.map.linedefs.pop_back();
         },
         "does not close", 0},
        {"collinear outline",
         [](MapBuilder& b) {
             b.Loop({{0, 0}, {64, 0}, {128, 0}}, b.AddSector(0, 128));
         },
         "encloses no area", 0},
        {"zero-length line in a square",
         [](MapBuilder& b) {
             int s = b.AddSector(0, 128);
             b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
             b.map.sidedefs.push_back({0, 0, "-", "-", "WALL1", s});
             b.map.linedefs.push_back({1, 1, 1, 0, 0, static_cast<int>(b.map.sidedefs.size()) - 1, -1});
         },
         "has no length", 1},
        {"repeated vertex splits the ring",
         [](MapBuilder& b) {
             int s = b.AddSector(0, 128);
             b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
             b.map.vertices.push_back({128, 0});
             b.map.linedefs[1].v1 = static_cast<int>(b.map.vertices.size()) - 1;
         },
         "does not close", 0},
        {"sector index beyond the sectors",
         [](MapBuilder& b) {
             int s = b.AddSector(0, 128);
             b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
             for(wadtest::Sidedef& side : b.map.sidedefs) side.sector = 9;
         },
         nullptr, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapBuilder b;
        c.make(b);
        auto level = Build(b);
        EXPECT_EQ(level->GetFloorPolysTotal(), c.floors) << mBuildOutput;
        if(c.warning) EXPECT_NE(mBuildOutput.find(c.warning), std::string::npos) << mBuildOutput;
        for(int i = 0; i < level->GetFloorPolysTotal(); i++)
            EXPECT_DOUBLE_EQ(PieceArea(level->GetFloorPolys()[i]), 128.0 * 128.0);
    }
}

TEST_F(GeoTest, LineWithTheSameSectorOnBothSidesBoundsNothing)
{
    MapBuilder b;
    int s = b.AddSector(0, 128);
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, s);
    // A diagonal inside the room with the room on both sides.
    b.map.sidedefs.push_back({0, 0, "-", "-", "-", s});
    b.map.sidedefs.push_back({0, 0, "-", "-", "-", s});
    int n = static_cast<int>(b.map.sidedefs.size());
    b.map.linedefs.push_back({0, 2, 4, 0, 0, n - 2, n - 1});
    auto level = Build(b);
    ASSERT_EQ(level->GetFloorPolysTotal(), 1) << mBuildOutput;
    EXPECT_EQ(level->GetFloorPolys()[0].verticesTotal, 4);
}

TEST_F(GeoTest, MapTooWideForTheMeshIsRefused)
{
    // A text map may place vertices far beyond the classic range; a
    // self-crossing outline there would need millions of mesh cells.
    MapBuilder b;
    b.Loop({{128000, 0}, {203000, 231000}, {6000, 88000}, {250000, 88000}, {53000, 231000}}, b.AddSector(0, 128));
    b.map.vertices.push_back({-400000, 0});
    wadtest::WadWriter wad("IWAD");
    wad.Add("PLAYPAL", wadtest::Palette()).Add("MAP01").Add("TEXTMAP", b.map.Textmap()).Add("ENDMAP");
    wad.Add("F_START").Add("FLOOR1", wadtest::Flat(5)).Add("CEIL1", wadtest::Flat(7)).Add("F_END");
    std::unique_ptr<GeoLevel> level(new GeoLevel());
    level->Clear(false);
    quilltest::StderrCapture capture;
    level->ParseFile(wad.WriteTo(mScratch.File("wide.wad")).c_str());
    level->BeginLevel(0);
    std::string output = capture.Take();
    ASSERT_EQ(level->GetVerticesTotal(), 6) << output;
    EXPECT_NE(output.find("too wide for the binary mesh"), std::string::npos) << output;
    EXPECT_EQ(level->GetFloorPolysTotal(), 0);
}
