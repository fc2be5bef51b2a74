// The cached line data: written by the engine, read back from a file or a
// lump archive with identical answers, and refused when damaged.
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "ArchiveBuilder.h"
#include "GetterTable.h"
#include "Managers/External/AmberLumpManager.h"
#include "RayGrids.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;
using quilltest::TestGrid;

namespace
{
// Serialises an engine into a string so two engines can be compared byte for byte. The length is
// passed explicitly because the data holds zero bytes. The engine hands over ownership of the
// buffer, so it is copied first and then released with free, not delete.
std::string BufferOf(RayCollisionEngine& engine)
{
    uint32_t size = 0;
    uint8_t* data = engine.CreateDataBuffer(size);
    std::string out(reinterpret_cast<char*>(data), size);
    free(data);
    return out;
}

struct Ray
{
    float x1, y1, x2, y2;
};

// Returns count random rays followed by 63 fixed ones, so a call with 500 yields 563. The
// generator is seeded with a constant, which gives every call in a run the same list and keeps a
// failure repeatable.
std::vector<Ray> SomeRays(int count)
{
    std::mt19937 rng(11);
    // The range reaches 20 units past both sides of a 320 unit map, so some rays start or end
    // outside the bucket grid.
    std::uniform_real_distribution<float> coord(-20.0f, 340.0f);
    std::vector<Ray> rays;
    for(int i = 0; i < count; i++) rays.push_back({coord(rng), coord(rng), coord(rng), coord(rng)});
    // Along grid lines and through cell corners as well.
    for(int i = 0; i <= 20; i++)
    {
        // With a step of 16, p runs from 0 to 320. The third ray fans out from the origin: at p =
        // 0 it runs straight down the edge, at p = 320 it is the exact diagonal through the cell
        // corners, where rounding differences would show first.
        float p = i * 16.0f;
        rays.push_back({p, -5.0f, p, 330.0f});
        rays.push_back({-5.0f, p, 330.0f, p});
        rays.push_back({0.0f, 0.0f, p, 320.0f});
    }
    return rays;
}

// A 20x20 map of shaped tiles.
void BuildSample(RayCollisionEngine& engine, TestGrid& grid)
{
    // The arguments are fixed, so building from the same grid again gives the same lines. The
    // round trip test relies on this when it compares a second build with the saved bytes.
    grid.Randomize(5, 0.6);
    engine.BuildWith(grid.Pack());
}

// Compares results exactly, without a tolerance, since a read engine must work from the very same
// float bits as the built one. The ASSERT macros leave only this helper at the first mismatch; the
// calling test carries on.
void ExpectSameAnswers(RayCollisionEngine& a, RayCollisionEngine& b)
{
    for(const Ray& r : SomeRays(500))
    {
        float ax, ay, bx, by;
        a.GetShortestIntercept(r.x1, r.y1, r.x2, r.y2, ax, ay);
        b.GetShortestIntercept(r.x1, r.y1, r.x2, r.y2, bx, by);
        ASSERT_EQ(ax, bx) << r.x1 << "," << r.y1 << " to " << r.x2 << "," << r.y2;
        ASSERT_EQ(ay, by);
    }
}

// Little-endian pieces of a hand-made lump body.
struct Body
{
    std::string s;
    // Appends the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
    // Returning the body itself lets a whole lump be written as one chain.
    Body& U32(uint32_t v)
    {
        for(int i = 0; i < 4; i++) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Body& F32(float f)
    {
        uint32_t v;
        // Copying the bits keeps NaN and infinity intact, which a numeric conversion to an integer
        // would not.
        memcpy(&v, &f, 4);
        return U32(v);
    }
    // One line (0,0)-(0,16), one 1x1 bucket of the given size holding it.
    static Body Valid(float size = 64.0f)
    {
        // The result is 48 bytes: 4 for the line count, 20 for the line, 16 for the bucket header,
        // then 4 for the bucket's count and 4 for line number 0. It carries no type string, so a
        // reader can start at its first byte.
        Body b;
        b.U32(1).F32(0).F32(0).F32(0).F32(16).F32(1.5707964f);
        b.U32(1).U32(1).F32(size).F32(size).U32(1).U32(0);
        return b;
    }
};
}

TEST(RayCollisionCache, WrittenLumpHasTheTypeAndTheLayout)
{
    TestGrid grid(3, 1);
    grid.Fill(1);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    std::string bytes = BufferOf(engine);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 10), "RCEDATA000");
    // 10 type + 4 count + 4 lines x 20 + 16 bucket header + one bucket: count and 4 entries.
    EXPECT_EQ(bytes.size(), 10u + 4 + 80 + 16 + 4 + 16);
    uint32_t count;
    // The count sits at offset 10, which is not aligned for a 32 bit read, hence the copy.
    memcpy(&count, bytes.data() + 10, 4);
    EXPECT_EQ(count, 4u);

    // Exercises the overload taking a signed size, which must report the same length as the
    // unsigned one.
    int size = 0;
    uint8_t* data = engine.CreateDataBuffer(size);
    EXPECT_EQ(size, static_cast<int>(bytes.size()));
    free(data);
}

TEST(RayCollisionCache, RoundTripThroughAFileGivesIdenticalAnswers)
{
    TestGrid grid(20, 20);
    std::string bytes;
    {
        // This engine lives only in the inner block, so nothing but its bytes reaches the
        // comparisons below.
        RayCollisionEngine first;
        BuildSample(first, grid);
        bytes = BufferOf(first);
    }
    ScratchDir dir;
    dir.Write("rce.bin", bytes);
    for(bool memory : {true, false})
    {
        SCOPED_TRACE(memory ? "memory" : "drive");
        RayCollisionEngine built;
        BuildSample(built, grid);
        ASSERT_EQ(BufferOf(built), bytes);
        VirtualFile file(dir.File("rce.bin").c_str(), memory);
        ASSERT_TRUE(file.IsReady());
        // ReadFromFile begins at the current position and expects the line count there, so the ten
        // type bytes have to be skipped first.
        file.Seek(10);
        RayCollisionEngine read;
        read.ReadFromFile(&file);
        ASSERT_TRUE(read.IsReady());
        EXPECT_EQ(read.GetLinesTotal(), built.GetLinesTotal());
        EXPECT_EQ(read.GetBucketColumns(), 6);
        EXPECT_EQ(read.GetBucketRows(), 6);
        EXPECT_EQ(BufferOf(read), bytes);
        ExpectSameAnswers(built, read);

        // Door lines behave the same on a read engine.
        read.RegisterVariableLine("0|0", 8, 0, 8, 320);
        built.RegisterVariableLine("0|0", 8, 0, 8, 320);
        ExpectSameAnswers(built, read);
        // Both engines drop the line under the same key, so the last comparison also covers what
        // removal does to the buckets that were read.
        read.UnsetVariableLine("0|0");
        built.UnsetVariableLine("0|0");
        ExpectSameAnswers(built, read);
    }
}

// The way a level caches the engines: one lump per collision depth in the
// map archive, read back bounded by its own lump.
TEST(RayCollisionCache, LumpsInAnArchiveReadBackPerDepth)
{
    // The two maps differ in size and content, so a mix-up of the lumps would fail the byte
    // comparison.
    TestGrid grid0(12, 8), grid1(7, 9);
    grid0.Randomize(21, 0.5);
    grid1.Randomize(22, 0.3);
    RayCollisionEngine depth0, depth1;
    depth0.BuildWith(grid0.Pack());
    depth1.BuildWith(grid1.Pack());
    ScratchDir dir;
    const std::string path = dir.File("MapData.alf");
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(path, {{"RCE00", BufferOf(depth0)}, {"RCE01", BufferOf(depth1)}}));

    AmberLumpManager lumps;
    ASSERT_TRUE(lumps.Open(path.c_str()));
    RayCollisionEngine* built[] = {&depth0, &depth1};
    for(int d = 0; d < 2; d++)
    {
        char name[16];
        snprintf(name, sizeof(name), "RCE%02i", d);
        // No Seek follows this call, so it has to leave the file just past the type string, where
        // the body starts. The returned end is then the bound for the read.
        int end = TiledRawData::SeekLumpEnd(&lumps, name, "RCEDATA000");
        ASSERT_GT(end, 0);
        RayCollisionEngine read;
        read.ReadFromFile(lumps.GetVirtualFile(), end);
        ASSERT_TRUE(read.IsReady());
        EXPECT_EQ(BufferOf(read), BufferOf(*built[d]));
        ExpectSameAnswers(*built[d], read);
    }
    lumps.Close();
}

TEST(RayCollisionCache, NullFileDoesNothing)
{
    TestGrid grid(2, 2);
    grid.Fill(1);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    // A null file is not treated as refused data: the four lines built before stay in place,
    // whereas a damaged body empties the engine.
    engine.ReadFromFile(nullptr);
    EXPECT_TRUE(engine.IsReady());
    EXPECT_EQ(engine.GetLinesTotal(), 4);
}

TEST(RayCollisionCache, LineNumberOutsideTheListIsSkipped)
{
    Body b;
    b.U32(1).F32(0).F32(0).F32(0).F32(16).F32(1.5707964f);
    // The bucket claims three entries, but the list has one line, so only number 0 is valid. 7 is
    // past the end, and 0xFFFFFFFF is -1 when read as signed, which a check of the upper limit
    // alone would let through.
    b.U32(1).U32(1).F32(64).F32(64).U32(3).U32(0).U32(7).U32(0xFFFFFFFF);
    ScratchDir dir;
    dir.Write("b.bin", b.s);
    VirtualFile file(dir.File("b.bin").c_str(), true);
    RayCollisionEngine engine;
    engine.ReadFromFile(&file);
    ASSERT_TRUE(engine.IsReady());
    EXPECT_EQ(engine.GetBucket(0, 0)->GetListSize(), 1);
    float x, y;
    // The ray crosses the surviving line, x = 0 for y from 0 to 16, at its middle height.
    engine.GetShortestIntercept(-8, 8, 8, 8, x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);
}

TEST(RayCollisionCache, DamagedDataIsRefusedAndLeavesTheEngineEmpty)
{
    // Every ordered comparison with NaN is false, so a test such as "width <= 0" does not catch
    // it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Several sizes are picked to wrap in 32 bit arithmetic: 0x10000 x 0x10000 buckets and
    // 0x40000000 entries of 4 bytes both come to 2^32, which truncates to 0 and would look as if
    // it fitted the data.
    std::vector<Case> cases = {
        {"nothing", ""},
        {"negative line count", Body().U32(0xFFFFFFFF).s},
        {"line count beyond the data", Body().U32(1000000).F32(0).s},
        {"huge line count", Body().U32(0x7FFFFFFF).s},
        {"line with a NaN end",
         Body().U32(1).F32(0).F32(nan).F32(0).F32(16).F32(0).U32(1).U32(1).F32(64).F32(64).U32(0).s},
        {"line with an infinite end",
         Body().U32(1).F32(inf).F32(0).F32(0).F32(16).F32(0).U32(1).U32(1).F32(64).F32(64).U32(0).s},
        {"no bucket header", Body().U32(0).s},
        {"zero columns", Body().U32(0).U32(0).U32(1).F32(64).F32(64).s},
        {"zero rows", Body().U32(0).U32(1).U32(0).F32(64).F32(64).s},
        {"zero bucket width", Body().U32(0).U32(1).U32(1).F32(0).F32(64).U32(0).s},
        {"negative bucket height", Body().U32(0).U32(1).U32(1).F32(64).F32(-64).U32(0).s},
        {"NaN bucket width", Body().U32(0).U32(1).U32(1).F32(nan).F32(64).U32(0).s},
        {"infinite bucket height", Body().U32(0).U32(1).U32(1).F32(64).F32(inf).U32(0).s},
        {"bucket grid beyond the data", Body().U32(0).U32(100000).U32(100000).F32(64).F32(64).U32(0).s},
        {"bucket grid overflowing 32 bits", Body().U32(0).U32(0x10000).U32(0x10000).F32(64).F32(64).U32(0).s},
        {"bucket count beyond the data", Body().U32(0).U32(1).U32(1).F32(64).F32(64).U32(0x40000000).U32(0).s},
        {"missing buckets", Body().U32(0).U32(2).U32(1).F32(64).F32(64).U32(0).s},
    };
    // Every cut of a valid body is refused too.
    const std::string valid = Body::Valid().s;
    // Adds 48 cases holding 0 to 47 bytes. They share one name, so the index in the trace tells
    // them apart: after the 17 named cases, #20 is the cut of 3 bytes.
    for(size_t n = 0; n < valid.size(); n++) cases.push_back({"cut valid body", valid.substr(0, n)});

    ScratchDir dir;
    for(size_t i = 0; i < cases.size(); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(i));
        dir.Write("bad.bin", c.bytes);
        for(bool memory : {true, false})
        {
            // An engine that held lines before is emptied.
            TestGrid grid(2, 2);
            grid.Fill(1);
            RayCollisionEngine engine;
            engine.BuildWith(grid.Pack());
            VirtualFile file(dir.File("bad.bin").c_str(), memory);
            // Capturing has to begin before the read, as the refusal is reported on stderr during
            // that call.
            StderrCapture capture;
            engine.ReadFromFile(&file);
            std::string err = capture.Take();
            EXPECT_NE(err.find("RayCollisionEngine: Error, the cached line data was refused"), std::string::npos)
                << err;
            EXPECT_FALSE(engine.IsReady());
            EXPECT_EQ(engine.GetLinesTotal(), 0);
            EXPECT_EQ(engine.GetBucketColumns(), 0);
            float x, y;
            // With no lines left the ray runs to its own end at x = 40. A line surviving from the
            // old outline could stop it earlier.
            engine.GetShortestIntercept(-5, 8, 40, 8, x, y);
            EXPECT_EQ(x, 40.0f);
        }
    }

    // The valid body itself reads.
    dir.Write("good.bin", valid);
    // Shows that the cuts above failed for their missing bytes and not for something else in the
    // body.
    VirtualFile file(dir.File("good.bin").c_str(), true);
    RayCollisionEngine engine;
    engine.ReadFromFile(&file);
    EXPECT_TRUE(engine.IsReady());
}

// A bound at the lump's end keeps the reader out of the next lump.
TEST(RayCollisionCache, ReadStopsAtTheGivenEnd)
{
    const std::string valid = Body::Valid().s;
    ScratchDir dir;
    dir.Write("two.bin", valid + valid);
    VirtualFile file(dir.File("two.bin").c_str(), true);
    RayCollisionEngine engine;
    StderrCapture capture;
    // The bound is 47 for a body of 48 bytes. The file does hold the last byte, so only the bound
    // can cause the refusal.
    engine.ReadFromFile(&file, static_cast<int>(valid.size()) - 1);
    capture.Take();
    EXPECT_FALSE(engine.IsReady());
    // The refused read may have moved the position, so it is reset. The same engine is then
    // filled, showing that a refusal does not block a later read.
    file.Seek(0);
    engine.ReadFromFile(&file, static_cast<int>(valid.size()));
    EXPECT_TRUE(engine.IsReady());
    // The position ends at 48, exactly where the second body starts.
    EXPECT_EQ(file.GetCurPosition(), static_cast<int>(valid.size()));
}

// Refused data leaves a built engine as a new one reads, but for the bucket
// size the build chose and the count of queries made.
TEST(RayCollisionCache, ARefusedReadLeavesABuiltEngineLikeANewOne)
{
    using quilltest::AnswerOf;
    using Row = quilltest::GetterRow<RayCollisionEngine>;
    // Each getter is turned into text so that values of different types compare alike. The bucket
    // is reduced to "set" or "null", because its address means nothing across two engines.
    const std::vector<Row> renewed = {
        {"ready", [](RayCollisionEngine& e) { return AnswerOf(e.IsReady()); }, true},
        {"lines", [](RayCollisionEngine& e) { return std::to_string(e.GetLinesTotal()); }, true},
        {"columns", [](RayCollisionEngine& e) { return std::to_string(e.GetBucketColumns()); }, true},
        {"rows", [](RayCollisionEngine& e) { return std::to_string(e.GetBucketRows()); }, true},
        {"first bucket", [](RayCollisionEngine& e) { return e.GetBucket(0, 0) ? "set" : "null"; }, true}};
    const std::vector<Row> kept = {
        {"bucket size",
         [](RayCollisionEngine& e) { return AnswerOf(e.GetBucketWidth()) + "x" + AnswerOf(e.GetBucketHeight()); },
         true},
        {"queries", [](RayCollisionEngine& e) { return std::to_string(e.GetQueryCounter()); }, true}};

    ScratchDir dir;
    dir.Write("empty.bin", "");
    TestGrid grid(3, 2);
    grid.Fill(1);
    RayCollisionEngine fresh, used;
    used.BuildWith(grid.Pack());
    float x, y;
    // One query moves the counter of the used engine away from that of the fresh one, so the
    // "queries" row has a difference to show.
    used.GetShortestIntercept(-5, 8, 40, 8, x, y);
    quilltest::ExpectResetRenews<RayCollisionEngine>(renewed, kept, used, fresh, [&dir](RayCollisionEngine& e) {
        VirtualFile file(dir.File("empty.bin").c_str(), true);
        // Keeps the expected refusal message out of the test output.
        StderrCapture capture;
        e.ReadFromFile(&file);
    });
}
