// The demo walks the source port and our frames are measured on: a walk
// must keep clear of whatever could stop or steer the port's player (walls,
// trigger lines, floors that hurt, steps too high, solid things), or the two
// programs no longer look from the same places.
#include "DemoWalk.h"
#include "PortPeer.h"
#include "TestSupport.h"
#include "WadWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace wadtest;

// A room of 1024 by 512 split at x = 512 by a two-sided line: the player
// starts in the west half facing east, a barrel stands in its way.
struct SplitRoom
{
    int lineSpecial = 0;
    int eastSpecial = 0;
    int eastFloor = 0;

    std::string Write(const std::string& path) const
    {
        const std::vector<Vertex> vertices = {{0, 0}, {512, 0}, {1024, 0}, {1024, 512}, {512, 512}, {0, 512}};
        const std::vector<Linedef> lines = {
            {0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 1, 0, 0, 2, -1},         {3, 4, 1, 0, 0, 3, -1},
            {4, 5, 1, 0, 0, 4, -1}, {5, 0, 1, 0, 0, 5, -1}, {1, 4, 4, lineSpecial, 0, 6, 7}};
        const std::vector<Sidedef> sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 1},
                                            {0, 0, "-", "-", "WALL", 1}, {0, 0, "-", "-", "WALL", 1},
                                            {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0},
                                            {0, 0, "-", "-", "-", 1},    {0, 0, "-", "-", "-", 0}};
        const std::vector<Sector> sectors = {{0, 128, "FLOOR", "CEIL", 160, 0, 0},
                                             {eastFloor, 128, "FLOOR", "CEIL", 160, eastSpecial, 0}};
        const std::vector<Thing> things = {{128, 256, 0, 1, 7}, {300, 400, 0, 2035, 7}};
        // One seg a subsector (enough to name its sector) and one node: the
        // split line, the east half on its right.
        Bytes segs, subsectors, nodes;
        segs.I16(0).I16(1).I16(0).I16(0).I16(0).I16(0).I16(1).I16(2).I16(0).I16(1).I16(0).I16(0);
        subsectors.I16(1).I16(0).I16(1).I16(1);
        nodes.I16(512).I16(0).I16(0).I16(512);
        for(int i = 0; i < 8; i++) nodes.I16(0);
        nodes.I16(0x8001).I16(0x8000);
        WadWriter wad;
        wad.Add("MAP01")
            .Add("THINGS", Things(things))
            .Add("LINEDEFS", Linedefs(lines))
            .Add("SIDEDEFS", Sidedefs(sides))
            .Add("VERTEXES", Vertexes(vertices))
            .Add("SEGS", segs)
            .Add("SSECTORS", subsectors)
            .Add("NODES", nodes)
            .Add("SECTORS", Sectors(sectors));
        return wad.WriteTo(path);
    }
};

double FurthestEast(const demowalk::Demo& demo)
{
    double east = 0.0;
    for(const demowalk::Pose& pose : demo.poses) east = std::max(east, pose.x);
    return east;
}

TEST(DemoWalk, KeepsOutOfWhatWouldStopOrSteerThePlayer)
{
    quilltest::ScratchDir dir;
    struct Case
    {
        const char* what;
        SplitRoom room;
    };
    const Case cases[] = {
        {"a trigger line", {88, 0, 0}},
        {"a floor that hurts", {0, 7, 0}},
        {"a step too high", {0, 0, 32}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const demowalk::Map map = demowalk::LoadMap(c.room.Write(dir.Path() + "/split.wad"), "MAP01");
        ASSERT_EQ(map.why, "");
        const demowalk::Demo walk = demowalk::FivePlaceWalk(map, 5, 1400);
        ASSERT_EQ(walk.why, "");
        EXPECT_EQ(walk.places, 5);
        ASSERT_EQ(walk.poses.size(), 1400u);
        EXPECT_EQ(walk.forward.size(), 1400u);
        // The player's box (16 each way) stays off the split line.
        EXPECT_LE(FurthestEast(walk), 512.0 - 16.0 * std::sqrt(2.0));
        for(const demowalk::Pose& pose : walk.poses)
        {
            // Off the walls, box corner included, and off the barrel's box.
            ASSERT_GE(std::min({pose.x, pose.y, 512.0 - pose.y}), 16.0 * std::sqrt(2.0));
            ASSERT_FALSE(std::abs(pose.x - 300.0) < 16.0 + 10.0 && std::abs(pose.y - 400.0) < 16.0 + 10.0);
            ASSERT_EQ(pose.z, 0.0);
        }
    }
}

TEST(DemoWalk, CrossesAPlainLineUpAndDownALowStep)
{
    quilltest::ScratchDir dir;
    for(int east : {16, -16})
    {
        SCOPED_TRACE(east);
        const demowalk::Map map = demowalk::LoadMap(SplitRoom{0, 0, east}.Write(dir.Path() + "/split.wad"), "MAP01");
        ASSERT_EQ(map.why, "");
        const demowalk::Demo walk = demowalk::FivePlaceWalk(map, 5, 1400);
        ASSERT_EQ(walk.why, "");
        EXPECT_GT(FurthestEast(walk), 600.0);
        int inTheAir = 0;
        for(size_t i = 1; i < walk.poses.size(); i++)
        {
            const demowalk::Pose& pose = walk.poses[i];
            if(pose.x > 530.0 && pose.x - walk.poses[i - 1].x <= 0.0) EXPECT_EQ(pose.z, east);
            // Up a step at once.
            if(pose.z > walk.poses[i - 1].z) EXPECT_EQ(pose.z, std::max(east, 0));
            if(pose.z != 0.0 && pose.z != east)
            {
                // Falling the step down: neither thrust nor slowed, and
                // faster each tic.
                inTheAir++;
                ASSERT_GE(i, 2u);
                const demowalk::Pose& before = walk.poses[i - 1];
                EXPECT_NEAR(pose.x - before.x, before.x - walk.poses[i - 2].x, 1e-9);
                EXPECT_LT(pose.z - before.z, 0.0);
            }
        }
        // Down over a few tics, walking east or back west.
        EXPECT_GT(inTheAir, 0);
    }
}

TEST(DemoWalk, WalksAndTurnsAsTheClassicPlayer)
{
    // Forward 25 reaches 25/32 / (1 - 0xE800/0x10000) units a tic; a turn of
    // 2 a tic comes round in 128 tics; let go, the player stops.
    demowalk::Mover mover{0.0, 0.0, 0.0, 0.0, 0};
    for(int i = 0; i < 200; i++) mover.Tic(25, 0);
    const double before = mover.x;
    mover.Tic(25, 0);
    EXPECT_NEAR(mover.x - before, 25.0 / 32.0 / (1.0 - 59392.0 / 65536.0), 1e-6);
    EXPECT_NEAR(mover.y, 0.0, 1e-9);
    for(int i = 0; i < 80; i++) mover.Tic(0, 0);
    EXPECT_EQ(mover.momentumX, 0.0);
    for(int i = 0; i < 64; i++) mover.Tic(0, 2);
    EXPECT_EQ(mover.angle, 0x80000000u);
    for(int i = 0; i < 64; i++) mover.Tic(0, 2);
    EXPECT_EQ(mover.angle, 0u);
}

TEST(DemoWalk, StandingStaysAtThePlayersStart)
{
    quilltest::ScratchDir dir;
    const demowalk::Map map = demowalk::LoadMap(SplitRoom{}.Write(dir.Path() + "/split.wad"), "MAP01");
    const demowalk::Demo standing = demowalk::Standing(map, 1400);
    ASSERT_EQ(standing.poses.size(), 1400u);
    EXPECT_EQ(standing.poses.back().x, 128.0);
    EXPECT_EQ(standing.poses.back().y, 256.0);
    EXPECT_EQ(standing.poses.back().angle, 0.0);
    // A map without it is said so.
    EXPECT_NE(demowalk::LoadMap(dir.Path() + "/split.wad", "MAP02").why, "");
}

TEST(PortFigures, CountTheFramesAfterTheSkippedOnes)
{
    // Swap stamps (CPU ms, wall ms, main thread ms): frames 1 and 2 are slow
    // (skipped), then 2 ms of CPU (0.5 of it the main thread's) and 3 ms of
    // wall a frame with one frame of 10 ms wall.
    const std::vector<portpeer::Stamp> stamps = {{100, 200, 40}, {150, 300, 60},   {152, 303, 60.5},
                                                 {154, 306, 61}, {156, 316, 61.5}, {158, 319, 62}};
    const portpeer::Figures figures = portpeer::FromStamps(stamps, 1);
    EXPECT_EQ(figures.frames, 4);
    EXPECT_DOUBLE_EQ(figures.cpuMs, 2.0);
    EXPECT_DOUBLE_EQ(figures.mainMs, 0.5);
    EXPECT_DOUBLE_EQ(figures.wallMs, 4.75);
    EXPECT_DOUBLE_EQ(figures.longestMs, 10.0);
    EXPECT_DOUBLE_EQ(figures.longestCpuMs, 2.0);
    EXPECT_EQ(portpeer::FromStamps(stamps, 5).frames, 0);
    // The median of three runs, figure by figure.
    portpeer::Figures a, b, c;
    a.cpuMs = 3, b.cpuMs = 1, c.cpuMs = 2;
    a.longestMs = 10, b.longestMs = 30, c.longestMs = 20;
    const portpeer::Figures median = portpeer::Median({a, b, c});
    EXPECT_EQ(median.cpuMs, 2);
    EXPECT_EQ(median.longestMs, 20);
}
}
