// The world geometry of fixed maps stays what it was when these digests were
// taken: floor pieces, reference floors, walls, 3D floors, things, heights,
// lit world polygons and the cache bytes. A faster build must give the same.
#include "GeometryDigest.h"
#include "FreedoomWad.h"
#include "GeometryFixture.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

using namespace geotest;
using namespace wadtest;

namespace
{
// Room A (floor 0, ceiling 128, tag 5) west of room B (floor 32, ceiling 96),
// with steps on both sides of the shared line.
MapBuilder Steps()
{
    MapBuilder b;
    int a = b.AddSector(0, 128, 5);
    int c = b.AddSector(32, 96, 0, "FLOOR2");
    b.Loop({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, a, "WALL1", "WALL1", "TALL");
    b.Loop({{128, 0}, {256, 0}, {256, 128}, {128, 128}}, c, "TALL", "WALL1", "WALL1");
    b.map.things = {{64, 64, 90, 1, 7}, {32, 32, 0, 24, 7}, {200, 100, 0, 2014, 7}, {600, 600, 0, 48, 7}};
    return b;
}

MapBuilder Pillar()
{
    MapBuilder b;
    int room = b.AddSector(0, 128);
    int pillar = b.AddSector(48, 128, 0, "FLOOR2");
    std::vector<Point> inner = {{192, 128}, {320, 128}, {320, 256}, {192, 256}};
    b.Loop({{0, 0}, {512, 0}, {512, 384}, {0, 384}}, room);
    b.Loop(Reversed(inner), room);
    b.Loop(inner, pillar, "TALL", "WALL1", "WALL1");
    b.map.things = {{100, 100, 0, 24, 7}, {256, 192, 0, 79, 7}};
    return b;
}

MapBuilder Star()
{
    MapBuilder b;
    b.Loop({{128, 0}, {203, 231}, {6, 88}, {250, 88}, {53, 231}}, b.AddSector(0, 128));
    return b;
}

MapBuilder Comb()
{
    MapBuilder b;
    b.Loop({{0, 0},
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
            {0, 64}},
           b.AddSector(0, 128));
    b.Loop({{0, 0}, {96, 64}, {192, 0}, {160, 96}, {256, 160}, {144, 160}, {96, 256}, {64, 160}, {-32, 128}, {48, 80}},
           b.AddSector(16, 140, 0, "FLOOR2"));
    return b;
}

// An island of another sector inside a room, a hole of the room inside the
// island, and a third sector beside them sharing a wall with steps.
MapBuilder Nested()
{
    MapBuilder b;
    int room = b.AddSector(0, 192);
    int island = b.AddSector(24, 160, 0, "FLOOR2");
    int side = b.AddSector(-16, 256);
    std::vector<Point> island1 = {{128, 128}, {640, 128}, {640, 512}, {128, 512}};
    std::vector<Point> hole = {{256, 256}, {384, 256}, {448, 384}, {256, 384}};
    b.Loop({{0, 0}, {768, 0}, {768, 640}, {0, 640}}, room, "WALL1", "WALL1", "WALL1");
    b.Loop(Reversed(island1), room);
    b.Loop(island1, island, "TALL", "WALL1", "WALL1");
    b.Loop(Reversed(hole), island);
    b.Loop(hole, room);
    b.Loop({{768, 0}, {1024, 0}, {1024, 640}, {768, 640}}, side, "WALL1", "TALL", "TALL");
    return b;
}

// Steps with a 3D floor over room A, a sloped floor line, two point lights
// and a candle light, as UDMF.
std::string LitUdmf()
{
    MapBuilder b = Steps();
    int control = b.AddSector(40, 64);
    b.Loop({{512, 0}, {576, 0}, {576, 64}, {512, 64}}, control, "TALL");
    int controlLine = static_cast<int>(b.map.linedefs.size()) - 1;
    int shared = 1; // room A's east line, shared with room B
    std::string things = "thing\n{\nx = 64.0;\ny = 64.0;\nheight = 96.0;\ntype = 9825;\narg0 = 300;\n}\n"
                         "thing\n{\nx = 200.0;\ny = 40.0;\nheight = 80.0;\ntype = 9825;\narg0 = 180;\n}\n"
                         "thing\n{\nx = 20.0;\ny = 100.0;\nheight = 8.0;\ntype = 34;\narg0 = 90;\n}\n"
                         "thing\n{\nx = 96.0;\ny = 32.0;\ntype = 24;\n}\n";
    return UdmfWad(Textmap(b.map, {{controlLine, 160, 5, 1}, {shared, 181, 1, 0}}, things));
}

struct Case
{
    const char* name;
    std::function<std::string()> wad;
    uint64_t digest;
};

std::string Classic(const MapBuilder& b) { return b.Wad().Build(); }
}

class GeometryEquivalenceTest : public WadTest
{
protected:
    uint64_t DigestOf(const std::string& path, int map = 0)
    {
        std::unique_ptr<WADFile> level(new WADFile());
        level->Clear(false);
        quilltest::StderrCapture quiet;
        level->ParseFile(path.c_str());
        level->BeginLevel(map);
        uint64_t digest = DigestLevel(*level, mScratch.File("geometry.cache"));
        quiet.Take();
        return digest;
    }
};

TEST_F(GeometryEquivalenceTest, OurMapsBuildTheSameGeometryAsBefore)
{
    const std::vector<Case> cases = {
        {"steps", [] { return Classic(Steps()); }, 0xe8bf13b4a4b49d23ULL},
        {"pillar", [] { return Classic(Pillar()); }, 0xa69387a79f452515ULL},
        {"star", [] { return Classic(Star()); }, 0xea7bf03046e62b98ULL},
        {"comb", [] { return Classic(Comb()); }, 0xbe4f9e08365db14aULL},
        {"nested", [] { return Classic(Nested()); }, 0x51ba04fde2bb5227ULL},
        {"lit udmf", LitUdmf, 0x8ce2023ac167c130ULL},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint64_t digest = DigestOf(Write(std::string(c.name) + ".wad", c.wad()));
        char text[32];
        snprintf(text, sizeof(text), "0x%016llxULL", static_cast<unsigned long long>(digest));
        EXPECT_EQ(digest, c.digest) << "digest " << text;
    }
}
// One map of a real WAD when the freedoom package's files are at hand
// (QUILL_FREEDOOM_WAD, or Debian's package unpacked into the build folder as
// bench.sh does); skipped otherwise.
TEST_F(GeometryEquivalenceTest, FreedoomMapBuildsTheSameGeometryAsBefore)
{
    std::string path = FindFreedoomWad();
    if(path.empty()) GTEST_SKIP() << "freedoom2.wad is not present";
    // Taken when classic lines began to carry their peg flags, the region
    // move stopped applying to every map and normals became unit length; each
    // changes this map's world.
    EXPECT_EQ(DigestOf(path), 0x26b33ea85a2a3695ULL) << path;
}

// Every map of freedoom2.wad, whose largest maps are where the build's
// memory was cut: each gives the digest it gave before.
TEST_F(GeometryEquivalenceTest, EveryFreedoomMapBuildsTheSameGeometryAsBefore)
{
    std::string path = FindFreedoomWad();
    if(path.empty()) GTEST_SKIP() << "freedoom2.wad is not present";
    const uint64_t digests[WADFile::cxLevelSlotsTotal] = {
        0x26b33ea85a2a3695ULL, 0x88cd028ec3f92bb1ULL, 0xa5adaf423701dcb7ULL, 0xc93266f7ddf83cdcULL,
        0xc3827ba1122e8b70ULL, 0xa7f93572159dba92ULL, 0x752910dec9c4cdefULL, 0x07b181590049a9f9ULL,
        0xc1f4815790b2740cULL, 0x4d6734aeb950555fULL, 0xa444e07590b6beb4ULL, 0x84241b54aa2fe081ULL,
        0xe697c67d77aa4e80ULL, 0x3a299ddfb2da990eULL, 0xb2d07d5c78313c85ULL, 0x8a3cacf97f9dfe66ULL,
        0x8c1786004d955c87ULL, 0xab7244f2ed2da621ULL, 0xa48089ed358b0243ULL, 0x6c6f6188026f3661ULL,
        0x4991a22224d2cd6eULL, 0x7805e364b2e227e8ULL, 0xd65c2fbf32c1baa2ULL, 0x9660e70cc7e44c99ULL,
        0xa176ed417773d930ULL, 0x6c6dba7f8288e69bULL, 0x20d5d0d0e52f5190ULL, 0x0ccf01e4ea27c9fdULL,
        0xade51ca75c7c9009ULL, 0xab72a52dd112e07fULL, 0xa2770093ebffa342ULL, 0x1f7cd947a80968ceULL,
    };
    for(int map = 0; map < WADFile::cxLevelSlotsTotal; map++)
    {
        SCOPED_TRACE("MAP" + std::to_string(map + 1));
        uint64_t digest = DigestOf(path, map);
        char text[32];
        snprintf(text, sizeof(text), "0x%016llxULL", static_cast<unsigned long long>(digest));
        EXPECT_EQ(digest, digests[map]) << "digest " << text;
    }
}
