// Building the line set of a collision grid, filing lines into buckets,
// ray queries and door lines.
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "Macros/Geometry.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "RayGrids.h"
#include "RayMergeReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using quilltest::TestGrid;

namespace
{
using Seg = std::array<float, 4>;

// Walks the list in its own order and keeps only the end points, so a difference in mAngle would
// not show here. The walk takes no iterator: its position lives in the list, so two walks over the
// same list must not be nested.
std::vector<Seg> LinesOf(RayCollisionEngine& engine)
{
    std::vector<Seg> out;
    AmberLinkedList* list = engine.GetLineList();
    for(void* e = list->SetToHeadAndReturn(); e; e = list->IncrementAndGetRandomPointerEntry())
    {
        auto* l = static_cast<RCELine*>(e);
        out.push_back({l->mX1, l->mY1, l->mX2, l->mY2});
    }
    return out;
}

// Takes a copy, so the caller's order stays as it was. Arrays compare element by element, so
// segments sort by x1, then y1, x2 and y2. The two ends of a segment are not swapped: {0, 0, 16,
// 0} and {16, 0, 0, 0} stay different.
std::vector<Seg> Sorted(std::vector<Seg> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The merge exactly as the line list is walked: after each change the walk
// starts again from the head.
void LiteralMerge(std::vector<RCELine>& lines)
{
    // Each pass makes at most one change, and each change erases one or two lines, so the loop
    // must end.
    for(;;)
    {
        bool changed = false;
        for(size_t k = 0; k < lines.size() && !changed; k++)
        {
            // Starting at k + 1 visits each pair once, with K as the earlier line. K survives a
            // join and J is erased.
            for(size_t j = k + 1; j < lines.size() && !changed; j++)
            {
                RCELine& K = lines[k];
                RCELine& J = lines[j];
                // The angles must be exactly equal. Lines that meet at a corner have different
                // angles and are left apart.
                if(J.mAngle != K.mAngle) continue;
                // The first letter stands for J's end and the second for K's: b is the first
                // point, e the second. So eb means that J's second point is K's first point.
                bool bb = J.mX1 == K.mX1 && J.mY1 == K.mY1;
                bool ee = J.mX2 == K.mX2 && J.mY2 == K.mY2;
                bool eb = J.mX2 == K.mX1 && J.mY2 == K.mY1;
                bool be = J.mX1 == K.mX2 && J.mY1 == K.mY2;
                if(bb)
                {
                    // Both ends agree, so the lines are the same side met twice, and neither
                    // stays. This is how the side shared by two neighbouring shapes vanishes from
                    // the outline.
                    if(ee)
                    {
                        // J goes first because j is greater than k; erasing k first would shift J
                        // down by one slot.
                        lines.erase(lines.begin() + static_cast<long>(j));
                        lines.erase(lines.begin() + static_cast<long>(k));
                        changed = true;
                        // K and J refer to erased elements from here on, so the loop must be left
                        // before they are read again.
                        break;
                    }
                    // Both lines start at the same point and run apart, so K now starts at J's far
                    // end. With K (16,0)-(32,0) and J (16,0)-(0,0), K becomes (0,0)-(32,0).
                    K.mX1 = J.mX2;
                    K.mY1 = J.mY2;
                }
                else if(ee)
                {
                    K.mX2 = J.mX1;
                    K.mY2 = J.mY1;
                }
                else if(eb)
                {
                    // The same side walked in the opposite direction cancels too.
                    if(be)
                    {
                        lines.erase(lines.begin() + static_cast<long>(j));
                        lines.erase(lines.begin() + static_cast<long>(k));
                        changed = true;
                        break;
                    }
                    // J runs into K's start. With K (16,0)-(32,0) and J (0,0)-(16,0), K becomes
                    // (0,0)-(32,0).
                    K.mX1 = J.mX1;
                    K.mY1 = J.mY1;
                }
                else if(be)
                {
                    // J carries on from K's end, so K (0,0)-(16,0) and J (16,0)-(32,0) also give
                    // (0,0)-(32,0).
                    K.mX2 = J.mX2;
                    K.mY2 = J.mY2;
                }
                else continue;
                // K keeps its slot and has taken in J's length, so a joined line sits where its
                // earlier part was. The tests compare by index, so this order matters.
                lines.erase(lines.begin() + static_cast<long>(j));
                changed = true;
            }
        }
        // Only a full pass without a change proves that no pair is left to join or cancel.
        if(!changed) return;
    }
}

// Position in cells, not pixels: a cell is 16 pixels wide, so cell (2, 2) covers 32 to 48 on both
// axes.
struct Cell
{
    int x, y, code;
};

// One map and what its build must give: the merged outline in pixels, and the number of bucket
// columns and rows.
struct BuildCase
{
    const char* name;
    int width, height;
    std::vector<Cell> cells;
    std::vector<Seg> lines; // in any order
    int columns, rows;
};
}

TEST(RayCollisionBuild, GridsGiveTheirOutlines)
{
    // Bucket counts follow from the size in pixels divided by 64 and rounded up: 5 cells are 80
    // pixels and need 2 buckets, 10 cells are 160 and need 3. A map without cells still gets one
    // bucket. In the solid beside a half, the side at x = 16 stays whole, from y = 0 to 16,
    // although the half touches its upper 8 pixels, while the top edges of both cells join into
    // one line from x = 0 to 32.
    const std::vector<BuildCase> cases = {
        {"no grid", 0, 0, {}, {}, 1, 1},
        {"all free", 5, 5, {}, {}, 2, 2},
        {"one solid cell",
         5,
         5,
         {{2, 2, 1}},
         {{32, 32, 32, 48}, {32, 32, 48, 32}, {48, 32, 48, 48}, {32, 48, 48, 48}},
         2,
         2},
        {"3x1 row joins top and bottom",
         3,
         1,
         {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
         {{0, 0, 0, 16}, {0, 0, 48, 0}, {48, 0, 48, 16}, {0, 16, 48, 16}},
         1,
         1},
        {"two cells share no edge",
         2,
         1,
         {{0, 0, 1}, {1, 0, 1}},
         {{0, 0, 0, 16}, {0, 0, 32, 0}, {32, 0, 32, 16}, {0, 16, 32, 16}},
         1,
         1},
        {"2x2 block",
         2,
         2,
         {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
         {{0, 0, 0, 32}, {0, 0, 32, 0}, {32, 0, 32, 32}, {0, 32, 32, 32}},
         1,
         1},
        {"top half cell",
         3,
         3,
         {{1, 1, 5}},
         {{16, 16, 16, 24}, {16, 16, 32, 16}, {32, 16, 32, 24}, {16, 24, 32, 24}},
         1,
         1},
        {"two top halves cancel their shared side",
         2,
         1,
         {{0, 0, 5}, {1, 0, 5}},
         {{0, 0, 0, 8}, {0, 0, 32, 0}, {32, 0, 32, 8}, {0, 8, 32, 8}},
         1,
         1},
        {"diagonal", 1, 1, {{0, 0, 7}}, {{16, 0, 0, 16}}, 1, 1},
        {"corner piece keeps its notch",
         1,
         1,
         {{0, 0, 4}},
         {{0, 0, 0, 16}, {0, 0, 16, 0}, {16, 0, 16, 8}, {8, 8, 8, 16}, {0, 16, 8, 16}, {8, 8, 16, 8}},
         1,
         1},
        {"solid beside a half: the half's side is blocked, the solid's whole side stays",
         2,
         1,
         {{0, 0, 1}, {1, 0, 5}},
         {{0, 0, 0, 16}, {0, 0, 32, 0}, {16, 0, 16, 16}, {0, 16, 16, 16}, {32, 0, 32, 8}, {16, 8, 32, 8}},
         1,
         1},
        {"cell in the map's corner keeps its outer sides",
         3,
         3,
         {{2, 2, 1}},
         {{32, 32, 32, 48}, {32, 32, 48, 32}, {48, 32, 48, 48}, {32, 48, 48, 48}},
         1,
         1},
        {"unknown code makes nothing", 2, 2, {{0, 0, 200}, {1, 1, 2}}, {}, 1, 1},
        {"10x10 grid: 3x3 buckets", 10, 10, {}, {}, 3, 3},
    };
    for(const BuildCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestGrid grid(c.width, c.height);
        for(const Cell& cell : c.cells) grid.Set(cell.x, cell.y, cell.code);
        RayCollisionEngine engine;
        EXPECT_FALSE(engine.IsReady());
        engine.BuildWith(grid.Pack());
        EXPECT_TRUE(engine.IsReady());
        // Sorting both sides makes the order of the lines irrelevant, but a missing, extra or
        // doubled line still fails, as does one whose end points are swapped.
        EXPECT_EQ(Sorted(LinesOf(engine)), Sorted(c.lines));
        EXPECT_EQ(engine.GetBucketColumns(), c.columns);
        EXPECT_EQ(engine.GetBucketRows(), c.rows);
        // The build sets this size; an engine that has only been constructed reports 256.
        EXPECT_EQ(engine.GetBucketWidth(), 64.0f);
        EXPECT_EQ(engine.GetBucketHeight(), 64.0f);
    }
}

TEST(RayCollisionBuild, ConstructedEngineIsEmpty)
{
    RayCollisionEngine engine;
    EXPECT_FALSE(engine.IsReady());
    EXPECT_EQ(engine.GetLinesTotal(), 0);
    EXPECT_EQ(engine.GetBucketColumns(), 0);
    EXPECT_EQ(engine.GetBucketWidth(), 256.0f);
    // There are no buckets yet, so even index 0, 0 gives null.
    EXPECT_EQ(engine.GetBucket(0, 0), nullptr);
    float x = 0, y = 0;
    // With nothing to hit, the answer is the end of the segment. x and y start at 0, so 30 and 40
    // can only come from the call.
    engine.GetShortestIntercept(1, 2, 30, 40, x, y);
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 40.0f);
}

// The fast merge leaves the same lines, in the same order, as walking the
// list from its head after every change.
TEST(RayCollisionBuild, MergeMatchesTheListWalk)
{
    for(uint32_t seed = 1; seed <= 60; seed++)
    {
        SCOPED_TRACE(seed);
        // Widths run from 3 to 9 and heights from 2 to 6. As 7 and 5 share no factor, the 60 seeds
        // meet all 35 sizes; seed 1 gives 4 by 3.
        TestGrid grid(3 + seed % 7, 2 + seed % 5);
        grid.Randomize(seed, seed % 3 == 0 ? 0.2 : 0.5);
        std::vector<RCELine> fast;
        RayCollisionEngine::CollectGridLines(grid.Pack(), fast);
        // The copy must be taken before MergeLines, which changes its vector in place. Both merges
        // then start from the same lines in the same order.
        std::vector<RCELine> literal = fast;
        RayCollisionEngine::MergeLines(fast);
        LiteralMerge(literal);
        // Stops the test on a difference in size, as the loop below reads both vectors with one
        // index.
        ASSERT_EQ(fast.size(), literal.size());
        for(size_t i = 0; i < fast.size(); i++)
        {
            EXPECT_EQ(
                std::make_tuple(fast[i].mX1, fast[i].mY1, fast[i].mX2, fast[i].mY2, fast[i].mAngle),
                std::make_tuple(literal[i].mX1, literal[i].mY1, literal[i].mX2, literal[i].mY2, literal[i].mAngle))
                << "line " << i;
        }
    }
}

// The build gives the reference merge's lines, in its order, on maps of
// every kind and size.
TEST(RayCollisionBuild, BuildMatchesTheReferenceMergeOnATableOfMaps)
{
    // fill is a plain function pointer, so the lambdas in the table can't capture anything. That
    // is why they repeat the map's width and height as numbers: change both together.
    struct MapCase
    {
        const char* name;
        int width, height;
        void (*fill)(TestGrid&);
    };
    static const MapCase kMaps[] = {
        {"empty", 40, 30, [](TestGrid&) {}},
        {"solid", 40, 30, [](TestGrid& g) { g.Fill(1); }},
        {"checkerboard", 41, 29,
         [](TestGrid& g) {
             // Solid cells touch only at corners, so no side is shared, yet edges still meet end
             // to end: the bottom of cell (1, 0) and the top of cell (0, 1) both lie on y = 16 and
             // meet at x = 16.
             for(int x = 0; x < 41; x++)
                 for(int y = 0; y < 29; y++) g.Set(x, y, (x + y) % 2);
         }},
        {"long corridors", 120, 21,
         [](TestGrid& g) {
             // Rows 0, 4, 8 and so on up to 20 are solid, each with edges 120 cells or 1920 pixels
             // long.
             for(int x = 0; x < 120; x++)
                 for(int y = 0; y < 21; y += 4) g.Set(x, y, 1);
         }},
        {"long diagonals both ways", 60, 60,
         [](TestGrid& g) {
             // The two diagonals never claim the same cell, since i = 59 - i has no whole
             // solution. Code 7 runs from a cell's top right to its bottom left, so cell (59, 0)
             // ends at (944, 16), just where cell (58, 1) starts.
             for(int i = 0; i < 60; i++) g.Set(i, i, 8).Set(59 - i, i, 7);
         }},
        {"shaped tiles in rows", 26, 26,
         [](TestGrid& g) {
             static const int kCodes[] = {4, 5, 6, 9, 10, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28};
             // x / 2 puts the same code in two neighbouring cells of a row. Going down a column,
             // steps of 3 around 17 entries reach every code before one repeats.
             for(int x = 0; x < 26; x++)
                 for(int y = 0; y < 26; y++) g.Set(x, y, kCodes[(x / 2 + y * 3) % 17]);
         }},
        {"one row", 200, 1, [](TestGrid& g) { g.Randomize(7, 0.3); }},
        {"one column", 1, 200, [](TestGrid& g) { g.Randomize(8, 0.3); }},
        {"sparse", 90, 70, [](TestGrid& g) { g.Randomize(11, 0.9); }},
        {"cave", 90, 70, [](TestGrid& g) { g.Randomize(12, 0.6); }},
        {"dense", 90, 70, [](TestGrid& g) { g.Randomize(13, 0.15); }},
        {"walled cave", 150, 150,
         [](TestGrid& g) {
             // The random cells come first, so the border written next is solid whatever they
             // held.
             g.Randomize(2024, 0.8);
             for(int i = 0; i < 150; i++) g.Set(i, 0, 1).Set(i, 149, 1).Set(0, i, 1).Set(149, i, 1);
         }},
    };
    for(const MapCase& map : kMaps)
    {
        SCOPED_TRACE(map.name);
        TestGrid grid(map.width, map.height);
        map.fill(grid);
        std::vector<RCELine> reference;
        RayCollisionEngine::CollectGridLines(grid.Pack(), reference);
        // Merges in place, so reference then holds the expected lines in the expected order.
        raymergereference::HashedMerge(reference);

        RayCollisionEngine engine;
        engine.BuildWith(grid.Pack());
        ASSERT_TRUE(engine.IsReady());
        std::vector<Seg> built = LinesOf(engine);
        // The walk below is bounded by the engine's list, not by reference, so unequal sizes must
        // stop the test before reference[i] is read.
        ASSERT_EQ(built.size(), reference.size());
        size_t i = 0;
        for(void* e = engine.GetLineList()->SetToHeadAndReturn(); e;
            e = engine.GetLineList()->IncrementAndGetRandomPointerEntry(), i++)
        {
            const RCELine& got = *static_cast<RCELine*>(e);
            const RCELine& want = reference[i];
            ASSERT_EQ(std::make_tuple(got.mX1, got.mY1, got.mX2, got.mY2, got.mAngle),
                      std::make_tuple(want.mX1, want.mY1, want.mX2, want.mY2, want.mAngle))
                << "line " << i;
        }
    }
}

// Only the buckets near a line are tested when filing; the result equals
// testing every line against every bucket.
TEST(RayCollisionBuild, BucketsHoldEveryLineThatTouchesThem)
{
    for(uint32_t seed : {3u, 17u, 40u})
    {
        SCOPED_TRACE(seed);
        TestGrid grid(13, 9);
        grid.Randomize(seed, 0.4);
        RayCollisionEngine engine;
        engine.BuildWith(grid.Pack());
        // 13 cells are 208 pixels, which takes 4 buckets of 64; 9 cells are 144 pixels and take 3.
        ASSERT_EQ(engine.GetBucketColumns(), 4);
        ASSERT_EQ(engine.GetBucketRows(), 3);
        for(int c = 0; c < engine.GetBucketColumns(); c++)
        {
            for(int r = 0; r < engine.GetBucketRows(); r++)
            {
                // Holds the entries themselves, not copies of their numbers, so a bucket must
                // point at the very objects of the line list.
                std::vector<void*> expected;
                AmberLinkedList* list = engine.GetLineList();
                // Bucket c spans c * 64 to (c + 1) * 64, so column 1 covers 64 to 128. Lines are
                // gathered in list order.
                for(void* e = list->SetToHeadAndReturn(); e; e = list->IncrementAndGetRandomPointerEntry())
                    if(RayCollisionEngine::LineTouchesRect(*static_cast<RCELine*>(e), c * 64.0f, r * 64.0f,
                                                           (c + 1) * 64.0f, (r + 1) * 64.0f))
                        expected.push_back(e);
                std::vector<void*> filed;
                AmberLinkedList* bucket = engine.GetBucket(c, r);
                for(void* e = bucket->SetToHeadAndReturn(); e; e = bucket->IncrementAndGetRandomPointerEntry())
                    filed.push_back(e);
                // The comparison includes order, so a bucket must keep its lines in list order and
                // hold none twice.
                EXPECT_EQ(filed, expected) << "bucket " << c << "," << r;
            }
        }
    }
}

// ---- Segment meeting ------------------------------------------------------------------------
TEST(RayCollisionGeometry, SegmentsMeet)
{
    // s holds the segment's two points, then the wall's. The result is 0 for no meeting, 1 for a
    // single point and 2 for an overlap along the same line; x and y count only when it isn't 0.
    struct Case
    {
        const char* name;
        float s[8];
        int result;
        float x, y;
    };
    // An overlap answers with the point nearest to the segment's start, not with the wall's first
    // point: from x = 0 to 100 over a wall given as 50 to 20, that is 20. A segment that starts
    // inside the wall, at 30 in a wall from 20 to 50, answers its own start. When either one has
    // no length, a touch counts as a single point, result 1.
    const std::vector<Case> cases = {
        {"crossing", {0, 0, 10, 10, 0, 10, 10, 0}, 1, 5, 5},
        {"crossing, other winding", {0, 10, 10, 0, 0, 0, 10, 10}, 1, 5, 5},
        {"apart", {0, 0, 10, 0, 0, 5, 10, 5}, 0, 0, 0},
        {"short of the wall", {0, 5, 9, 5, 10, 0, 10, 10}, 0, 0, 0},
        {"end of the wall on the segment", {0, 0, 20, 0, 10, 0, 10, 10}, 1, 10, 0},
        {"segment ends on the wall", {0, 5, 10, 5, 10, 0, 10, 10}, 1, 10, 5},
        {"segment starts on the wall, either side", {10, 5, 0, 5, 10, 0, 10, 10}, 1, 10, 5},
        {"segment starts on the wall, other side", {10, 5, 20, 5, 10, 0, 10, 10}, 1, 10, 5},
        {"collinear overlap: nearer end of the wall", {0, 0, 100, 0, 50, 0, 20, 0}, 2, 20, 0},
        {"collinear, wall beyond the end", {0, 0, 10, 0, 20, 0, 30, 0}, 0, 0, 0},
        {"collinear, wall behind the start", {30, 0, 100, 0, 0, 0, 20, 0}, 0, 0, 0},
        {"collinear, start inside the wall", {30, 0, 100, 0, 20, 0, 50, 0}, 2, 30, 0},
        {"parallel on another line", {0, 0, 10, 0, 0, 1, 10, 1}, 0, 0, 0},
        {"zero-length segment on the wall", {5, 0, 5, 0, 0, 0, 10, 0}, 1, 5, 0},
        {"zero-length segment off the wall", {5, 1, 5, 1, 0, 0, 10, 0}, 0, 0, 0},
        {"zero-length wall on the segment", {0, 0, 10, 0, 4, 0, 4, 0}, 1, 4, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        float x = -7, y = -7;
        int got = WADFile::GetLineIntersection(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], &x, &y);
        EXPECT_EQ(got, c.result);
        if(c.result)
        {
            EXPECT_NEAR(x, c.x, 1e-4);
            EXPECT_NEAR(y, c.y, 1e-4);
        }
        // Callers that need only the yes or no may pass null for both outputs and must get the
        // same result.
        EXPECT_EQ(WADFile::GetLineIntersection(c.s[0], c.s[1], c.s[2], c.s[3], c.s[4], c.s[5], c.s[6], c.s[7], nullptr,
                                               nullptr),
                  c.result);
    }
}

// ---- Queries ------------------------------------------------------------------------------------
namespace
{
// A 12x12 map: a 2x2 block at cells 4-5 (pixels 64-96), a wall of cells in
// column 9 over rows 2-9 (pixels 144-160, 32-160), a diagonal at (1, 9).
class RayQueries : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with a fresh map and a
    // fresh engine. The cells are all set before the grid is packed for the build.
    void SetUp() override
    {
        for(int x = 4; x <= 5; x++)
            for(int y = 4; y <= 5; y++) mGrid.Set(x, y, 1);
        for(int y = 2; y <= 9; y++) mGrid.Set(9, y, 1);
        // This cell covers x 16 to 32 and y 144 to 160. Its line runs from (32, 144) to (16, 160),
        // so x + y is 176 all along it, and a ray at y = 150 meets it at x = 26.
        mGrid.Set(1, 9, 7);
        mEngine.BuildWith(mGrid.Pack());
    }
    TestGrid mGrid{12, 12};
    RayCollisionEngine mEngine;
};

// ex and ey are the first hit seen from the start, or the segment's end when nothing is in the
// way.
struct QueryCase
{
    const char* name;
    float x1, y1, x2, y2;
    float ex, ey;
};
}

TEST_F(RayQueries, StopAtTheNearestWall)
{
    // Running along an edge counts as a hit at its nearer end: at y = 64 the ray stops at (64,
    // 64), while one pixel higher it passes. Going up the wall's face from y = 170 it stops at
    // 160, the wall's lower end. Points outside the map are allowed, and a ray that starts there
    // still finds the first wall on its way.
    const std::vector<QueryCase> cases = {
        {"clear path", 8, 8, 40, 8, 40, 8},
        {"hit from the left", 8, 80, 180, 80, 64, 80},
        {"hit from the right", 180, 80, 8, 80, 160, 80},
        {"nearest of two walls, going right", 100, 80, 180, 80, 144, 80},
        {"nearest of two walls, across buckets", 20, 80, 190, 80, 64, 80},
        {"end inside the wall: its outline", 8, 80, 80, 80, 64, 80},
        {"from above", 80, 8, 80, 180, 80, 64},
        {"into a corner", 32, 32, 80, 80, 64, 64},
        {"along the block's top edge", 8, 64, 120, 64, 64, 64},
        {"just above the block's top edge", 8, 63, 120, 63, 120, 63},
        {"along the wall's face, from below its end", 144, 170, 144, 10, 144, 160},
        {"past the wall's end", 150, 20, 150, 31, 150, 31},
        {"touching the wall's end", 150, 20, 150, 32, 150, 32},
        {"through the gap between block and wall", 120, 8, 120, 180, 120, 180},
        {"onto the diagonal", 0, 150, 30, 150, 26, 150},
        {"zero length in the open", 8, 8, 8, 8, 8, 8},
        {"zero length on a wall", 64, 80, 64, 80, 64, 80},
        {"from far outside the map", -500, 80, 2000, 80, 64, 80},
        {"from outside, clear", 8, -50, 8, 50, 8, 50},
        {"from the far side outside", 2000, 40, -500, 40, 160, 40},
    };
    for(const QueryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        float x = 0, y = 0;
        mEngine.GetShortestIntercept(c.x1, c.y1, c.x2, c.y2, x, y);
        EXPECT_NEAR(x, c.ex, 1e-3);
        EXPECT_NEAR(y, c.ey, 1e-3);
    }
}

// Sends the same ray twice, so the second query must stamp lines anew that already carry the first
// one's number.
TEST_F(RayQueries, EachQueryRaisesTheCounterAndStampsItsLines)
{
    float x, y;
    int before = mEngine.GetQueryCounter();
    mEngine.GetShortestIntercept(8, 80, 180, 80, x, y);
    mEngine.GetShortestIntercept(8, 80, 180, 80, x, y);
    EXPECT_EQ(mEngine.GetQueryCounter(), before + 2);
    // The block's left edge was tested by the last query.
    bool stamped = false;
    AmberLinkedList* list = mEngine.GetLineList();
    for(void* e = list->SetToHeadAndReturn(); e; e = list->IncrementAndGetRandomPointerEntry())
    {
        auto* l = static_cast<RCELine*>(e);
        // In this map only the block's left edge has both ends at x = 64, so a single line decides
        // the flag.
        if(l->mX1 == 64 && l->mX2 == 64) stamped = l->mStamp == mEngine.GetQueryCounter();
    }
    EXPECT_TRUE(stamped);
}

// Whatever the order the buckets are visited in, the answer is the wall
// nearest to the start: compare with testing every line of the map.
TEST(RayCollisionQuery, AnswersTheNearestOfAllLines)
{
    TestGrid grid(20, 20);
    grid.Randomize(99, 0.75);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    std::mt19937 rng(7);
    // The map is 320 pixels wide and high, so rays can start or end up to 10 pixels outside it.
    std::uniform_real_distribution<float> coord(-10.0f, 330.0f);
    for(int i = 0; i < 400; i++)
    {
        float x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        // Without a hit the expected answer stays the segment's end, at the full length of the
        // ray.
        float bx = x2, by = y2;
        float bestDistance = std::hypot(x2 - x1, y2 - y1);
        AmberLinkedList* list = engine.GetLineList();
        for(void* e = list->SetToHeadAndReturn(); e; e = list->IncrementAndGetRandomPointerEntry())
        {
            auto* l = static_cast<RCELine*>(e);
            float hx, hy;
            // Results 1 and 2 both count as hits. hx and hy start without a value and are read
            // only after a hit.
            if(WADFile::GetLineIntersection(x1, y1, x2, y2, l->mX1, l->mY1, l->mX2, l->mY2, &hx, &hy))
            {
                float d = std::hypot(hx - x1, hy - y1);
                if(d < bestDistance)
                {
                    bestDistance = d;
                    bx = hx;
                    by = hy;
                }
            }
        }
        float x, y;
        engine.GetShortestIntercept(x1, y1, x2, y2, x, y);
        // Small tolerances allow for rounding, as the engine may meet the lines in another order
        // than this loop.
        EXPECT_NEAR(std::hypot(x - x1, y - y1), bestDistance, 0.01f) << "ray " << i;
        EXPECT_NEAR(x, bx, 0.05f);
        EXPECT_NEAR(y, by, 0.05f);
    }
}

// ---- Variable lines -------------------------------------------------------------------------------
TEST(RayCollisionDoors, DoorLinesBlockUntilUnset)
{
    TestGrid grid(10, 10);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    // The map has no cells set, so this door, from top to bottom at x = 32, is the only line.
    engine.RegisterVariableLine("0|2", 32, 0, 32, 160);
    ASSERT_EQ(engine.GetLinesTotal(), 1);
    EXPECT_STREQ(engine.GetLineList()->GetNameOfElementBySlot(0), "0|2");
    // Filed into the buckets of its column, not the others.
    EXPECT_EQ(engine.GetBucket(0, 1)->GetListSize(), 1);
    EXPECT_EQ(engine.GetBucket(0, 2)->GetListSize(), 1);
    // Column 1 starts at x = 64, beyond the door.
    EXPECT_EQ(engine.GetBucket(1, 1)->GetListSize(), 0);

    float x, y;
    engine.GetShortestIntercept(8, 80, 100, 80, x, y);
    EXPECT_FLOAT_EQ(x, 32.0f);

    // The pointer is kept for the whole test: unset and reset must move this same line rather than
    // replace it.
    auto* line = static_cast<RCELine*>(engine.GetLineList()->GetHead());
    // Unsetting turns each coordinate v into -1000 - v, which takes the line far off the map: 32
    // becomes -1032 and 160 becomes -1160.
    engine.UnsetVariableLine("0|2");
    EXPECT_FLOAT_EQ(line->mX1, -1032.0f);
    EXPECT_FLOAT_EQ(line->mY2, -1160.0f);
    // The same sum applied again would give -1000 + 1032 = 32 and bring the door back, so a second
    // unset must change nothing.
    engine.UnsetVariableLine("0|2");
    EXPECT_FLOAT_EQ(line->mX1, -1032.0f);
    engine.GetShortestIntercept(8, 80, 100, 80, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);

    engine.ResetVariableLine("0|2");
    // A repeated reset must be ignored as well, or 32 would turn into -1032 again.
    engine.ResetVariableLine("0|2");
    EXPECT_FLOAT_EQ(line->mX1, 32.0f);
    EXPECT_FLOAT_EQ(line->mY2, 160.0f);
    engine.GetShortestIntercept(8, 80, 100, 80, x, y);
    EXPECT_FLOAT_EQ(x, 32.0f);

    // Unknown names and null change nothing.
    engine.UnsetVariableLine("9|9");
    engine.UnsetVariableLine(nullptr);
    engine.RegisterVariableLine(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(engine.GetLinesTotal(), 1);
    EXPECT_FLOAT_EQ(line->mX1, 32.0f);
}

// An edge at 0 is the special case: a mere change of sign would leave it in place, but -1000 - 0
// takes it off the map. Whole numbers this small are exact in a float, so the way back is compared
// without tolerance.
TEST(RayCollisionDoors, DoorAtTheMapEdgeRoundTripsExactly)
{
    TestGrid grid(4, 4);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    engine.RegisterVariableLine("1|0", 0, 16, 32, 16);
    auto* line = static_cast<RCELine*>(engine.GetLineList()->GetHead());
    engine.UnsetVariableLine("1|0");
    EXPECT_EQ(line->mX1, -1000.0f);
    engine.ResetVariableLine("1|0");
    EXPECT_EQ(line->mX1, 0.0f);
    EXPECT_EQ(line->mY1, 16.0f);
}

// Each new door goes in at the head, so the latest one comes first and the grid's lines, named X,
// follow.
TEST(RayCollisionDoors, DoorLinesJoinTheHeadBeforeTheGridLinesAndBlockTogether)
{
    TestGrid grid(10, 10);
    grid.Set(6, 5, 1);
    RayCollisionEngine engine;
    engine.BuildWith(grid.Pack());
    engine.RegisterVariableLine("0|0", 48, 64, 48, 112);
    engine.RegisterVariableLine("0|1", 56, 64, 56, 112);
    EXPECT_STREQ(engine.GetLineList()->GetNameOfElementBySlot(0), "0|1");
    EXPECT_STREQ(engine.GetLineList()->GetNameOfElementBySlot(1), "0|0");
    EXPECT_STREQ(engine.GetLineList()->GetNameOfElementBySlot(2), "X");
    float x, y;
    engine.GetShortestIntercept(8, 88, 150, 88, x, y);
    // Door 0|1 comes first in the list but stands farther away, at 56, so distance decides and not
    // list order.
    EXPECT_FLOAT_EQ(x, 48.0f);
    engine.UnsetVariableLine("0|0");
    engine.GetShortestIntercept(8, 88, 150, 88, x, y);
    EXPECT_FLOAT_EQ(x, 56.0f);
    engine.UnsetVariableLine("0|1");
    engine.GetShortestIntercept(8, 88, 150, 88, x, y);
    // With both doors gone the ray reaches the solid cell (6, 5), whose left side is at 6 * 16 =
    // 96.
    EXPECT_FLOAT_EQ(x, 96.0f);
}

// The line from (0, 0) to (16, 16) crosses the ray at (8, 8), yet before a build the query still
// answers the ray's end.
TEST(RayCollisionDoors, LineBeforeBuildingOnlyJoinsTheList)
{
    RayCollisionEngine engine;
    engine.RegisterVariableLine("0|0", 0, 0, 16, 16);
    EXPECT_EQ(engine.GetLinesTotal(), 1);
    EXPECT_FALSE(engine.IsReady());
    float x, y;
    engine.GetShortestIntercept(16, 0, 0, 16, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 16.0f);
}
