// The same map written as classic lumps and as a text map builds the same
// world: pegging flags, 3D floors, walls, floors and the lit polygons. And a
// sector inside another (a pit, a pool) is cut out of the floor around it.
#include "GeometryDigest.h"
#include "GeometryFixture.h"

#include <algorithm>
#include <cmath>

using namespace geotest;
using namespace wadtest;

namespace
{
int LineBetween(const MapBuilder& b, int x1, int y1, int x2, int y2)
{
    for(size_t i = 0; i < b.map.linedefs.size(); i++)
    {
        const Vertex& a = b.map.vertices[b.map.linedefs[i].v1];
        const Vertex& c = b.map.vertices[b.map.linedefs[i].v2];
        if((a.x == x1 && a.y == y1 && c.x == x2 && c.y == y2) || (a.x == x2 && a.y == y2 && c.x == x1 && c.y == y1))
            return static_cast<int>(i);
    }
    return -1;
}

// Room A (tag 5) beside a higher room B; the shared step line is lower
// unpegged, A's north wall upper and lower unpegged, B's east wall upper
// unpegged; a control sector off to the side makes a 3D floor in room A.
struct Flagged
{
    MapBuilder b;
    int stepLine, northLine, eastLine, controlLine;
    Flagged()
    {
        int a = b.AddSector(0, 128, 5);
        int c = b.AddSector(32, 96, 0, "FLOOR2");
        b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, a, "WALL1", "WALL1", "TALL");
        b.Loop({{128, 0}, {256, 0}, {256, 128}, {128, 128}}, c, "TALL", "WALL1", "WALL1");
        int control = b.AddSector(40, 64);
        b.Loop({{512, 0}, {576, 0}, {576, 64}, {512, 64}}, control, "TALL");
        b.map.sidedefs[0].yoff = 3;
        b.map.sidedefs[5].yoff = 2;
        stepLine = LineBetween(b, 128, 0, 128, 128);
        northLine = LineBetween(b, 128, 128, 0, 128);
        eastLine = LineBetween(b, 256, 0, 256, 128);
        controlLine = LineBetween(b, 576, 64, 512, 64);
        b.map.linedefs[stepLine].flags |= 16;
        b.map.linedefs[northLine].flags |= 8 | 16;
        b.map.linedefs[eastLine].flags |= 8;
        b.map.linedefs[controlLine].special = 160;
        b.map.linedefs[controlLine].tag = 5;
        // No things: the two readers give things different brightness and
        // types, which is not what this map is about.
        b.map.things = {};
    }
    std::string Udmf() const { return UdmfWad(Textmap(b.map, {{controlLine, 160, 5, 1}}, "")); }
};

bool HasPegFlags(const WAD_WallPoly& wall) { return wall.isTopPegged || wall.isBottomPegged; }
}

class MapFormatTest : public GeoTest
{
protected:
    std::unique_ptr<GeoLevel> Read(const std::string& name, const std::string& bytes)
    {
        std::unique_ptr<GeoLevel> level(new GeoLevel());
        level->Clear(false);
        quilltest::StderrCapture capture;
        level->ParseFile(Write(name, bytes).c_str());
        level->BeginLevel(0);
        mBuildOutput = capture.Take();
        return level;
    }
};

TEST_F(MapFormatTest, ClassicLinesCarryTheirPegFlagsAnd3DFloorTag)
{
    Flagged f;
    auto level = Read("classic.wad", f.b.Wad().Build());
    ASSERT_TRUE(level->IsLevelActive()) << mBuildOutput;
    struct Case
    {
        const char* name;
        int line, top, bottom, floor3D;
    };
    const std::vector<Case> cases = {
        {"step, lower unpegged", f.stepLine, 0, 1, 0},
        {"north, both", f.northLine, 1, 1, 0},
        {"east, upper unpegged", f.eastLine, 1, 0, 0},
        {"control line", f.controlLine, 0, 0, 1},
        {"plain line", 0, 0, 0, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UDMFLinedef& line = level->GetLinedefs()[c.line];
        EXPECT_EQ(line.dontpegtop, c.top);
        EXPECT_EQ(line.dontpegbottom, c.bottom);
        EXPECT_EQ(line.is3DFloor, c.floor3D);
        if(c.floor3D) EXPECT_EQ(line.floorSectorTag, 5);
    }
    // Room A's floor carries the control sector as its 3D floor.
    int withFloor = 0;
    for(int i = 0; i < level->GetFloorPolysTotal(); i++)
    {
        const WAD_FloorPoly& piece = level->GetFloorPolys()[i];
        if(piece.sector != 0) continue;
        ASSERT_EQ(piece.floors3DTotal, 1);
        EXPECT_EQ(piece.floors3DSectors[0], 2);
        EXPECT_EQ(piece.floors3DLinedefs[0], f.controlLine);
        withFloor++;
    }
    EXPECT_GT(withFloor, 0) << mBuildOutput;
    int pegged = 0;
    for(int i = 0; i < level->GetWallPolysTotal(); i++) pegged += HasPegFlags(level->GetWallPolys()[i]) ? 1 : 0;
    EXPECT_GT(pegged, 0);
}

// The reference floors under a 3D floor list its control sector and, in
// step, its line: a clone copies both arrays by the one count, so a
// reference floor cloned later must hold as many lines as sectors.
TEST_F(MapFormatTest, ReferenceFloorsKeepTheir3DFloorLinesInStep)
{
    Flagged f;
    auto level = Read("classic.wad", f.b.Wad().Build());
    ASSERT_TRUE(level->IsLevelActive()) << mBuildOutput;
    AmberLinkedList* references = level->GetReferenceFloorList();
    int under = 0;
    for(int r = 0; references && r < references->GetListSize(); r++)
    {
        auto* floor = static_cast<WAD_FloorPoly*>(references->GetElementBySlot(r));
        if(floor->sector != 0) continue;
        under++;
        ASSERT_EQ(floor->floors3DTotal, 1);
        ASSERT_NE(floor->floors3DLinedefs, nullptr);
        WAD_FloorPoly* copy = floor->Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->floors3DSectors[0], 2);
        EXPECT_EQ(copy->floors3DLinedefs[0], f.controlLine);
        WAD_FloorPoly::DeleteThis(copy);
    }
    EXPECT_GT(under, 0);
}

TEST_F(MapFormatTest, BothFormatsBuildTheSameWorld)
{
    Flagged f;
    auto classic = Read("classic.wad", f.b.Wad().Build());
    auto text = Read("text.wad", f.Udmf());
    ASSERT_TRUE(classic->IsLevelActive());
    ASSERT_TRUE(text->IsLevelActive()) << mBuildOutput;
    // Wall by wall first (a clearer message than the digest).
    ASSERT_EQ(classic->GetWallPolysTotal(), text->GetWallPolysTotal());
    for(int i = 0; i < classic->GetWallPolysTotal(); i++)
    {
        SCOPED_TRACE(i);
        const WAD_WallPoly& a = classic->GetWallPolys()[i];
        const WAD_WallPoly& b = text->GetWallPolys()[i];
        EXPECT_EQ(a.is3DFloorWall, b.is3DFloorWall);
        EXPECT_FLOAT_EQ(a.x1, b.x1);
        EXPECT_FLOAT_EQ(a.y1, b.y1);
        EXPECT_FLOAT_EQ(a.x2, b.x2);
        EXPECT_FLOAT_EQ(a.y2, b.y2);
        EXPECT_FLOAT_EQ(a.top, b.top);
        EXPECT_FLOAT_EQ(a.bottom, b.bottom);
        EXPECT_FLOAT_EQ(a.offsetX, b.offsetX);
        EXPECT_FLOAT_EQ(a.offsetY, b.offsetY);
        EXPECT_EQ(a.isTopPegged, b.isTopPegged);
        EXPECT_EQ(a.isBottomPegged, b.isBottomPegged);
        EXPECT_STREQ(a.textureName, b.textureName);
    }
    EXPECT_EQ(DigestMapGeometry(*classic), DigestMapGeometry(*text));
    EXPECT_EQ(DigestLevel(*classic, mScratch.File("a.cache")), DigestLevel(*text, mScratch.File("b.cache")));
}

// A room with a pit (lower floor) and a pool (another flat) of their own
// sectors inside it.
TEST_F(MapFormatTest, SectorsInsideASectorAreCutOutOfItsFloor)
{
    MapBuilder b;
    int room = b.AddSector(0, 192);
    int pit = b.AddSector(-48, 192, 0, "FLOOR2");
    int pool = b.AddSector(-8, 192, 0, "FLOOR2");
    std::vector<Point> outer = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
    std::vector<Point> pitRing = {{128, 128}, {384, 128}, {384, 320}, {128, 320}};
    std::vector<Point> poolRing = {{512, 192}, {896, 192}, {960, 448}, {704, 640}, {512, 576}};
    b.Loop(outer, room, "WALL1");
    b.Loop(Reversed(pitRing), room);
    b.Loop(pitRing, pit, "-", "-", "TALL");
    b.Loop(Reversed(poolRing), room);
    b.Loop(poolRing, pool, "-", "-", "WALL1");
    auto level = Build(b);
    ASSERT_GT(level->GetFloorPolysTotal(), 0) << mBuildOutput;

    auto inRing = [](const std::vector<Point>& ring, double x, double y) { return PointInOutline(ring, x, y); };
    struct Region
    {
        const char* name;
        double x, y;
        int sector;
        float height;
    };
    const std::vector<Region> probes = {
        {"room", 64.5, 64.5, room, 0.0f},
        {"pit", 256.5, 224.5, pit, -48.0f},
        {"pool", 560.5, 250.5, pool, -8.0f},
        {"middle of the pool", 700.5, 380.5, pool, -8.0f},
        {"room past the pool", 990.5, 700.5, room, 0.0f},
    };
    for(const Region& r : probes)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(PiecesContaining(*level, r.x, r.y), 1);
        EXPECT_EQ(PiecesContaining(*level, r.x, r.y, r.sector), 1);
        WAD_FloorPoly* piece = level->FindContainingFloorPoly(static_cast<float>(r.x), -static_cast<float>(r.y));
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->sector, r.sector);
        EXPECT_FLOAT_EQ(level->GetHeightAtPoint(static_cast<float>(r.x), -static_cast<float>(r.y)), r.height);
    }
    // Over a grid: every point of the room lies in exactly one piece, of the
    // sector whose ring holds it innermost.
    for(int gx = 0; gx < 1024; gx += 24)
        for(int gy = 0; gy < 768; gy += 24)
        {
            double x = gx + 0.37, y = gy + 0.61;
            int expected = room;
            if(inRing(pitRing, x, y)) expected = pit;
            if(inRing(poolRing, x, y)) expected = pool;
            ASSERT_EQ(PiecesContaining(*level, x, y), 1) << x << "," << y;
            EXPECT_EQ(PiecesContaining(*level, x, y, expected), 1) << x << "," << y;
        }
}
