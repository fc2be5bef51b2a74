// The generator's layout: seeds, sizes, rooms, tunnels, the flood, and the
// placements of steps 4 to 6.
#include "GeneratorFixture.h"
#include "TestSupport.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

using gentest::GeneratorTest;
using gentest::GridText;
using gentest::ReachableFloor;

namespace
{
// The shared noise builds its permutation from the seed's low eight bits,
// so the seeds differ there.
const uint32_t cxSeeds[] = {1, 7, 42, 1234, 98765, 31337, 5, 2026, 778, 100000, 424242, 9};

// Everything a generation decides, as text.
std::string Describe(const AdventureLevelGenerator& g)
{
    // The placements come from the static xScriptData, not from g, so the text describes whichever
    // generation ran last. Call this before another generator runs, or the grid and the placements
    // will belong to different levels.
    std::ostringstream out;
    out << g.GetWidth() << "x" << g.GetHeight() << " step " << g.GetGenerationStep() << "\n";
    for(int i = 0; i < g.GetRoomCount(); i++)
    {
        const ALGRoom* r = g.GetRoom(i);
        out << "room " << r->mX << "," << r->mY << " " << r->mX2 << "," << r->mY2 << " " << r->mRadius << "\n";
    }
    out << GridText(g) << "\n";
    const ALGScriptData& d = AdventureLevelGenerator::xScriptData;
    out << "entrance " << d.mEntranceX << "," << d.mEntranceY << " exit " << d.mExitX << "," << d.mExitY << "\n";
    for(int i = 0; i < d.mTreasureCount; i++) out << "treasure " << d.mTreasureX[i] << "," << d.mTreasureY[i] << "\n";
    for(int i = 0; i < d.mEnemyCount; i++)
    {
        out << "enemy " << d.mSpawnX[i] << "," << d.mSpawnY[i] << " path";
        for(int n = 0; n < d.mPaths[i].mLength; n++) out << " " << d.mPaths[i].mX[n] << "," << d.mPaths[i].mY[n];
        out << "\n";
    }
    return out.str();
}

// Manhattan distance of exactly one: (3,4) and (3,5) pass, while a diagonal pair such as (3,4) and
// (4,5) gives 2 and a repeated tile gives 0, so a path that stands still or cuts a corner fails.
bool Adjacent(int x0, int y0, int x1, int y1) { return std::abs(x0 - x1) + std::abs(y0 - y1) == 1; }
}

// ---- Seeds ---------------------------------------------------------------------------------------
TEST_F(GeneratorTest, TheSameSeedGivesTheSameLevelAndAnotherSeedAnotherOne)
{
    std::set<std::string> grids;
    for(uint32_t seed : cxSeeds)
    {
        // Each description becomes a string before the next run starts, because the second
        // generation overwrites the static placements of the first.
        std::string first = Describe(*Generate(seed, 6));
        std::string second = Describe(*Generate(seed, 6));
        EXPECT_EQ(first, second) << "seed " << seed;
        // The grid is taken at step 3, before the exit hole changes any tile, so two seeds count
        // as different by their rooms and tunnels alone.
        grids.insert(GridText(*Generate(seed, 3)));
    }
    // Every seed of the table gives its own map.
    EXPECT_EQ(grids.size(), sizeof(cxSeeds) / sizeof(cxSeeds[0]));
}

TEST_F(GeneratorTest, ASeedOfZeroIsDrawnFromTheCLibraryGenerator)
{
    // Calling srand with the same value rewinds the C library's sequence, so the generator's own
    // draw gives the number taken here by rand(). The two srand calls must bracket this draw
    // exactly.
    srand(4711);
    uint32_t expected = static_cast<uint32_t>(rand());
    srand(4711);
    auto g = Generate(0, 1);
    EXPECT_EQ(g->GetSeed(), expected);
    EXPECT_EQ(AdventureLevelGenerator::xLastSeed, expected);
    // The drawn seed reproduces the level.
    srand(4711);
    // Passing the drawn value as an explicit seed takes the other route, since a non-zero seed is
    // used as it is. Both routes must end in the same grid.
    EXPECT_EQ(GridText(*Generate(0, 3)), GridText(*Generate(expected, 3)));
}

TEST_F(GeneratorTest, StepsRunOnlyInOrder)
{
    // Built directly rather than through Generate, so it starts at step 0 with no map. The three
    // calls that follow each find the wrong step and must leave both the counter and the width
    // alone.
    AdventureLevelGenerator g;
    g.GenerateTunnels();
    g.PlaceExits();
    g.BuildTextures();
    EXPECT_EQ(g.GetGenerationStep(), 0);
    EXPECT_EQ(g.GetWidth(), 0);
    g.SetSeed(42);
    g.GenerateSizes();
    g.GenerateSizes(); // a second step 1 does nothing
    EXPECT_EQ(g.GetGenerationStep(), 1);
    // The room step has not run yet, so the tunnels are refused at step 1 and the room count stays
    // 0.
    g.GenerateTunnels();
    EXPECT_EQ(g.GetGenerationStep(), 1);
    EXPECT_EQ(g.GetRoomCount(), 0);
}

TEST_F(GeneratorTest, ResetReturnsToStepZeroAndClearsThePlacements)
{
    // Six steps are run so that enemies and treasure exist to be cleared. The asserts below make
    // sure that the zeros after Reset are not just values that were never filled in.
    auto g = Generate(42, 6);
    ASSERT_EQ(g->GetGenerationStep(), 6);
    ASSERT_TRUE(AdventureLevelGenerator::xIsScriptDataValid);
    g->Reset();
    EXPECT_EQ(g->GetGenerationStep(), 0);
    EXPECT_EQ(g->GetSeed(), 0u);
    EXPECT_EQ(g->GetWidth(), 0);
    EXPECT_EQ(g->GetRoomCount(), 0);
    EXPECT_EQ(AdventureLevelGenerator::xScriptData.mEnemyCount, 0);
    EXPECT_EQ(AdventureLevelGenerator::xScriptData.mTreasureX, nullptr);
    // The last seed stays for "Last Seed".
    EXPECT_EQ(AdventureLevelGenerator::xLastSeed, 42u);
}

TEST_F(GeneratorTest, WithoutNoiseEveryRollIsZero)
{
    // With the noise switched off each roll gives the low end of its range: 41 tiles a side, 12
    // rooms, centres on column and row 8. Generation still runs, with a null noise object.
    mManagers->Set(&Global::mDisallowPerlinNoise, 1);
    auto g = Generate(42, 2);
    EXPECT_EQ(g->GetNoise(), nullptr);
    ASSERT_EQ(g->GetWidth(), 41);
    ASSERT_EQ(g->GetHeight(), 41);
    ASSERT_EQ(g->GetRoomCount(), 12);
    for(int i = 0; i < 12; i++)
    {
        EXPECT_EQ(g->GetRoom(i)->mX, 8);
        EXPECT_EQ(g->GetRoom(i)->mY, 8);
        EXPECT_FLOAT_EQ(g->GetRoom(i)->mRadius, 3.0f);
    }
    // The flag is expected on the whole map, floor tiles of the room included, so the pit flag by
    // itself does not tell a pit from floor.
    for(int x = 0; x < 41; x++)
        for(int y = 0; y < 41; y++) ASSERT_EQ(g->GetTile(x, y)->mPitFlag, 1) << x << "," << y;
    // A room of radius 3 at (8, 8): the 25 tiles nearer than 3 to the centre.
    int floors = 0;
    for(int x = 0; x < 41; x++)
        for(int y = 0; y < 41; y++) floors += g->GetTile(x, y)->IsFloorTile();
    // Offsets up to 2 on both axes qualify, as 2*2 + 2*2 = 8 is below 9, while an offset of 3
    // gives 9 and fails the strict comparison. That leaves a full 5 x 5 square, and the twelve
    // rooms stacked on one spot add nothing to it.
    EXPECT_EQ(floors, 25);
}

// ---- Layout invariants over many seeds ---------------------------------------------------------
class GeneratorSeedTest : public GeneratorTest, public ::testing::WithParamInterface<uint32_t>
{
};

TEST_P(GeneratorSeedTest, SizesRoomsAndBorder)
{
    auto g = Generate(GetParam(), 2);
    ASSERT_EQ(g->GetGenerationStep(), 2);
    int w = g->GetWidth(), h = g->GetHeight();
    EXPECT_GE(w, 41);
    EXPECT_LE(w, 91);
    EXPECT_GE(h, 41);
    EXPECT_LE(h, 91);
    // The map is centred in a 1366 x 768 view with 16-pixel tiles. A width of 41 gives (1366 -
    // 656) / 2 = 355; a width of 91 gives (1366 - 1456) / 2 = -45, so a negative offset is valid
    // and means that the map overhangs the view.
    EXPECT_FLOAT_EQ(g->GetViewOffsetX(), (1366.0f - w * 16.0f) * 0.5f);
    EXPECT_FLOAT_EQ(g->GetViewOffsetY(), (768.0f - h * 16.0f) * 0.5f);

    EXPECT_GE(g->GetRoomCount(), 12);
    EXPECT_LE(g->GetRoomCount(), 25);
    for(int i = 0; i < g->GetRoomCount(); i++)
    {
        const ALGRoom* r = g->GetRoom(i);
        // Centres keep eight tiles from the left and top edges and lie below w - 8 and h - 8. This
        // alone does not protect the border: a centre at w - 9 with its second end five columns on
        // and a radius of 5.5 would reach past the edge, which is why the border is checked
        // separately below.
        EXPECT_GE(r->mX, 8);
        EXPECT_LT(r->mX, w - 8);
        EXPECT_GE(r->mY, 8);
        EXPECT_LT(r->mY, h - 8);
        EXPECT_TRUE(g->GetTile(r->mX, r->mY)->IsFloorTile()) << "room " << i;
        // A room is stored as two centres sharing one radius. When both coincide it is treated as
        // a single disc, which has a lower radius range than the stretched kind.
        bool round = r->mX == r->mX2 && r->mY == r->mY2;
        if(round)
        {
            EXPECT_GE(r->mRadius, 2.0f);
            EXPECT_LE(r->mRadius, 4.5f);
        }
        else
        {
            EXPECT_GE(r->mRadius, 3.0f);
            EXPECT_LE(r->mRadius, 5.5f);
            EXPECT_GE(r->mX2, r->mX);
            EXPECT_LE(r->mX2, r->mX + 5);
        }
    }
    for(int x = 0; x < w; x++)
        for(int y = 0; y < h; y++)
        {
            // The outermost two rows and columns on each side must stay rock whatever the rooms
            // roll. For w = 41 those are columns 0, 1, 39 and 40.
            bool border = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const ALGTile* t = g->GetTile(x, y);
            if(border) ASSERT_EQ(t->mSolid, 1) << x << "," << y;
            // Floor only near a room.
            if(t->IsFloorTile())
            {
                bool near = false;
                for(int i = 0; i < g->GetRoomCount() && !near; i++)
                {
                    const ALGRoom* r = g->GetRoom(i);
                    // A stretched room is tested as three discs: one on each end and one halfway.
                    // Dividing by 2.0f keeps the half tile, so ends at columns 10 and 13 put the
                    // middle disc at 11.5; integer division would shift it and reject valid floor.
                    near = std::hypot(x - r->mX, y - r->mY) < r->mRadius ||
                           std::hypot(x - r->mX2, y - r->mY2) < r->mRadius ||
                           std::hypot(x - (r->mX + r->mX2) / 2.0f, y - (r->mY + r->mY2) / 2.0f) < r->mRadius;
                }
                EXPECT_TRUE(near) << x << "," << y;
            }
        }
}

TEST_P(GeneratorSeedTest, TunnelsConnectEveryRoomAndUnreachablePitsBecomeRock)
{
    auto g = Generate(GetParam(), 3);
    ASSERT_EQ(g->GetGenerationStep(), 3);
    const ALGRoom* first = g->GetRoom(0);
    // This flood crosses floor and nothing else, so a room joined to room 0 merely through pits
    // counts as unreachable.
    auto reach = ReachableFloor(*g, first->mX, first->mY);
    for(int i = 0; i < g->GetRoomCount(); i++)
        EXPECT_TRUE(reach[g->GetRoom(i)->mX][g->GetRoom(i)->mY]) << "room " << i << " unreachable";

    // Every pit left joins room 0 through floor and pits.
    int w = g->GetWidth(), h = g->GetHeight();
    // The fixture's flood stops at pits, so a second one is written out here that also steps onto
    // them. It starts from room 0 as well, which makes both results comparable.
    std::vector<std::vector<bool>> seen(w, std::vector<bool>(h, false));
    std::vector<std::pair<int, int>> stack{{first->mX, first->mY}};
    seen[first->mX][first->mY] = true;
    while(!stack.empty())
    {
        auto [x, y] = stack.back();
        stack.pop_back();
        const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for(const auto& o : d)
        {
            const ALGTile* t = g->GetTile(x + o[0], y + o[1]);
            // The null test has to come first: GetTile answers null outside the map, and that
            // keeps seen from being indexed out of range.
            if(!t || seen[x + o[0]][y + o[1]] || !(t->IsFloorTile() || t->IsPitTile())) continue;
            seen[x + o[0]][y + o[1]] = true;
            stack.push_back({x + o[0], y + o[1]});
        }
    }
    for(int x = 0; x < w; x++)
        for(int y = 0; y < h; y++)
            if(g->GetTile(x, y)->IsPitTile()) EXPECT_TRUE(seen[x][y]) << "isolated pit at " << x << "," << y;
}

TEST_P(GeneratorSeedTest, EntranceAndExit)
{
    auto g = Generate(GetParam(), 4);
    ASSERT_EQ(g->GetGenerationStep(), 4);
    int ex = g->GetEntranceX(), ey = g->GetEntranceY();
    // The flags are summed over the whole map, so a marker left behind by a rejected placement
    // attempt would raise the count above one.
    int entrances = 0, exits = 0;
    for(int x = 0; x < g->GetWidth(); x++)
        for(int y = 0; y < g->GetHeight(); y++)
        {
            entrances += g->GetTile(x, y)->mIsEntrance;
            exits += g->GetTile(x, y)->mIsExit;
        }
    EXPECT_EQ(entrances, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(g->GetTile(ex, ey)->IsFloorTile());
    EXPECT_TRUE(g->GetTile(ex, ey)->mIsEntrance);
    // The entrance is the top floor tile of its column below row 2.
    for(int y = 2; y < ey; y++) EXPECT_FALSE(g->GetTile(ex, y)->IsFloorTile());

    // The exit: the floor tile above a 3 x 3 hole of pits, none of it dug.
    int xx = g->GetExitX(), xy = g->GetExitY();
    EXPECT_TRUE(g->GetTile(xx, xy)->IsFloorTile());
    // The recorded exit position and the exit flag are on different tiles: the position is the
    // floor tile to stand on, the flag sits one row lower on the hole's top middle tile. An exit
    // at (30,20) has its flag at (30,21) and its hole over columns 29 to 31 and rows 21 to 23.
    EXPECT_TRUE(g->GetTile(xx, xy + 1)->mIsExit);
    for(int x = xx - 1; x <= xx + 1; x++)
        for(int y = xy + 1; y <= xy + 3; y++)
        {
            EXPECT_TRUE(g->GetTile(x, y)->IsPitTile()) << x << "," << y;
            // Dug tiles are tunnel floor, and a hole across a tunnel could remove the one link
            // between two rooms.
            EXPECT_FALSE(g->GetTile(x, y)->mDug);
        }
    // The hole cuts no room off.
    auto reach = ReachableFloor(*g, g->GetRoom(0)->mX, g->GetRoom(0)->mY);
    for(int i = 0; i < g->GetRoomCount(); i++) EXPECT_TRUE(reach[g->GetRoom(i)->mX][g->GetRoom(i)->mY]);

    // Scripts read the static record instead of the generator, so both must hold the same
    // coordinates.
    const ALGScriptData& d = AdventureLevelGenerator::xScriptData;
    EXPECT_EQ(d.mEntranceX, ex);
    EXPECT_EQ(d.mEntranceY, ey);
    EXPECT_EQ(d.mExitX, xx);
    EXPECT_EQ(d.mExitY, xy);
}

TEST_P(GeneratorSeedTest, TreasureStandsOnFloorAboveFloorOrPit)
{
    auto g = Generate(GetParam(), 5);
    ASSERT_EQ(g->GetGenerationStep(), 5);
    const ALGScriptData& d = AdventureLevelGenerator::xScriptData;
    int flagged = 0;
    for(int x = 0; x < g->GetWidth(); x++)
        for(int y = 0; y < g->GetHeight(); y++) flagged += g->GetTile(x, y)->mIsTreasure;
    // If one tile were chosen twice, it would hold a single flag but two entries in the record, so
    // this comparison exposes duplicates; the set of spots checks the same from the record's side.
    EXPECT_EQ(flagged, d.mTreasureCount);
    std::set<std::pair<int, int>> spots;
    for(int i = 0; i < d.mTreasureCount; i++)
    {
        int x = d.mTreasureX[i], y = d.mTreasureY[i];
        spots.insert({x, y});
        const ALGTile* t = g->GetTile(x, y);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->IsFloorTile());
        EXPECT_TRUE(t->mIsTreasure);
        EXPECT_TRUE(t->mIsTreasureCandidate);
        const ALGTile* below = g->GetTile(x, y + 1);
        // The flag is compared rather than calling IsPitTile, so this test depends on the raw pit
        // flag of the tile below and not on how the tile is classified.
        EXPECT_TRUE(below->IsFloorTile() || below->mPitFlag == 1) << "treasure above a plain wall";
        EXPECT_GE(x, 2);
        EXPECT_LE(x, g->GetWidth() - 3);
    }
    EXPECT_EQ(spots.size(), static_cast<size_t>(d.mTreasureCount));
}

TEST_P(GeneratorSeedTest, EnemiesSpawnOnFloorWithWalkablePaths)
{
    auto g = Generate(GetParam(), 6);
    ASSERT_EQ(g->GetGenerationStep(), 6);
    const ALGScriptData& d = AdventureLevelGenerator::xScriptData;
    int rooms = g->GetRoomCount();
    // The cap follows the room count and is truncated: 12 rooms allow (int)14.4 = 14 enemies. From
    // 22 rooms on, the product passes 25 and the fixed limit of 25 takes over.
    int high = static_cast<int>(rooms * 1.2f);
    EXPECT_EQ(d.mEnemyCount, d.mPathCount);
    EXPECT_LE(d.mEnemyCount, std::min(high, 25));
    EXPECT_GE(d.mEnemyCount, 1);
    for(int s = 0; s < d.mEnemyCount; s++)
    {
        int sx = d.mSpawnX[s], sy = d.mSpawnY[s];
        const ALGTile* spawn = g->GetTile(sx, sy);
        ASSERT_NE(spawn, nullptr);
        EXPECT_TRUE(spawn->IsFloorTile());
        // The slot number s links everything about one enemy: its spawn entry, its path, the flag
        // on its tile and the letter of its labels.
        EXPECT_TRUE(spawn->mEnemySpawn[s]);
        const ALGEnemyPath& path = d.mPaths[s];
        // A spawn without a path is allowed. It must be skipped here, because the checks below
        // read index 0 and index mLength - 1.
        if(path.mLength == 0) continue;
        EXPECT_EQ(path.mX[0], sx);
        EXPECT_EQ(path.mY[0], sy);
        // The letter is the slot and the digits are the distance from the start, so slot 2 starts
        // with "C00".
        char label[8];
        snprintf(label, sizeof(label), "%c00", 'A' + s);
        EXPECT_STREQ(spawn->mPathLabels[s], label);
        for(int n = 0; n < path.mLength; n++)
        {
            const ALGTile* t = g->GetTile(path.mX[n], path.mY[n]);
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->IsFloorTile());
            // Paths of different enemies may share a tile, as each slot has its own label there.
            // Just the letter is compared; the numbers are covered by the path search test on a
            // hand-made map.
            EXPECT_EQ(t->mPathLabels[s][0], 'A' + s);
            if(n > 0) EXPECT_TRUE(Adjacent(path.mX[n - 1], path.mY[n - 1], path.mX[n], path.mY[n]));
        }
        // The far end lies within the roll's reach of a room centre.
        bool nearRoom = false;
        for(int i = 0; i < rooms; i++)
        {
            // The reach is a square of 9 x 9 tiles around the first centre of some room, not a
            // circle, so an offset of (4,4) still counts.
            int dx = path.mX[path.mLength - 1] - g->GetRoom(i)->mX;
            int dy = path.mY[path.mLength - 1] - g->GetRoom(i)->mY;
            nearRoom = nearRoom || (dx >= -4 && dx <= 4 && dy >= -4 && dy <= 4);
        }
        EXPECT_TRUE(nearRoom);
    }
    // No tile carries a spawn flag of an unused slot.
    for(int x = 0; x < g->GetWidth(); x++)
        for(int y = 0; y < g->GetHeight(); y++)
            for(int s = d.mEnemyCount; s < cxALGEnemySlots; s++) ASSERT_FALSE(g->GetTile(x, y)->mEnemySpawn[s]);
}

// Twelve seeds times the five parameterised tests give sixty cases, each reported under its own
// index in the table.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratorSeedTest, ::testing::ValuesIn(cxSeeds));

// ---- Tunnels and the flood on hand-made maps -------------------------------------------------
TEST_F(GeneratorTest, DigBetweenOpensAThreeWideTunnelShortOfItsEnd)
{
    AdventureLevelGenerator g;
    // SizeMap yields a map of solid rock without running any step, which lets the tests below
    // carve exact shapes by hand.
    g.SizeMap(20, 20);
    // A tunnel whose start equals its end has no length and opens nothing, not even the start
    // tile.
    g.DigBetween(10, 10, 10, 10);
    EXPECT_EQ(GridText(g), std::string(400, '#'));

    g.DigBetween(4, 10, 14, 10);
    for(int x = 0; x < 20; x++)
        for(int y = 0; y < 20; y++)
        {
            // The shape is that of a plus-shaped brush moved over x = 4 to 13. Its side arms widen
            // row 10 to 3 to 14, while rows 9 and 11 get just the centre columns 4 to 13. The end
            // point 14 is opened by the last arm and is not itself a brush centre.
            bool open = (y == 10 && x >= 3 && x <= 14) || ((y == 9 || y == 11) && x >= 4 && x <= 13);
            EXPECT_EQ(g.GetTile(x, y)->IsFloorTile(), open) << x << "," << y;
            EXPECT_EQ(g.GetTile(x, y)->mDug, open) << x << "," << y;
        }
    // At the edge of the map the parts outside are skipped.
    g.DigBetween(0, 0, 0, 3);
    EXPECT_TRUE(g.GetTile(0, 0)->IsFloorTile());
    // The brush centres here are (0,0) to (0,2), so (1,2) is the right arm of the last one. The
    // left arms fall on column -1 and must be dropped without disturbing the rest.
    EXPECT_TRUE(g.GetTile(1, 2)->IsFloorTile());
}

TEST_F(GeneratorTest, SizeMapRefusesSmallSizes)
{
    AdventureLevelGenerator g;
    // One side below 10 is enough to refuse the size, even though 40 would do for the other. The
    // generator is left without a map, so GetTile answers null.
    g.SizeMap(9, 40);
    EXPECT_EQ(g.GetWidth(), 0);
    EXPECT_EQ(g.GetTile(0, 0), nullptr);
    g.SizeMap(10, 10);
    EXPECT_EQ(g.GetWidth(), 10);
    EXPECT_EQ(g.GetTile(9, 9)->mSolid, 1);
}

TEST_F(GeneratorTest, FloodDistancesStampTheRockAroundButExpandOnlyThroughFloor)
{
    AdventureLevelGenerator g;
    g.SizeMap(12, 12);
    for(int x = 3; x <= 6; x++) g.GetTile(x, 5)->mSolid = 0; // a corridor
    g.GetTile(7, 5)->mPitFlag = 1;                           // a pit at its end
    g.GetTile(8, 5)->mSolid = 0;                             // floor past the pit

    // Row 5 now holds floor at 3 to 6, a pit at 7 and floor at 8. Each flood raises the pass
    // number, and a tile counts as reached when its stamp equals the current pass; older stamps
    // are simply smaller, so nothing needs clearing between floods.
    g.MarkTilesByRange(3, 5, 0);
    int pass = g.GetFloodPass();
    EXPECT_EQ(g.GetTile(3, 5)->mDistance, 0);
    // Distances skip 1: the seed has 0 and a tile k steps away has k + 1. One step gives 2 here,
    // and three steps to (6,5) give 4.
    EXPECT_EQ(g.GetTile(4, 5)->mDistance, 2);
    EXPECT_EQ(g.GetTile(6, 5)->mDistance, 4);
    EXPECT_EQ(g.GetTile(3, 4)->mStamp, pass); // rock beside the seed, stamped
    EXPECT_EQ(g.GetTile(3, 4)->mDistance, 2);
    EXPECT_EQ(g.GetTile(7, 5)->mStamp, pass); // the pit is reached, not crossed
    EXPECT_LT(g.GetTile(8, 5)->mStamp, pass);
    // The rock and the pit stamped beside (6,5) are four steps away and would count 5, but tiles
    // that are stamped without being expanded do not raise the farthest distance.
    EXPECT_EQ(g.GetFarthestDistance(), 4);

    // Mode 1 crosses pits.
    g.MarkTilesByRange(3, 5, 1);
    EXPECT_EQ(g.GetTile(8, 5)->mStamp, g.GetFloodPass());
    // With the pit crossed, (8,5) is five steps from the seed, hence 6.
    EXPECT_EQ(g.GetTile(8, 5)->mDistance, 6);

    // Two seeds: distances count from the nearer.
    g.MarkTilesByRange(3, 5, 6, 5, 0);
    // From (3,5) alone this tile would have 3; the second seed at (6,5) is one step away and
    // lowers it to 2.
    EXPECT_EQ(g.GetTile(5, 5)->mDistance, 2);
    EXPECT_EQ(g.GetTile(4, 5)->mDistance, 2);
}

TEST_F(GeneratorTest, FloodFromOutsideTheMapRaisesThePassAndReachesNothing)
{
    AdventureLevelGenerator g;
    g.SizeMap(12, 12);
    for(int x = 0; x < 12; x++) g.GetTile(x, 5)->mSolid = 0;
    struct Case
    {
        int x1, y1, x2, y2;
    };
    // The third case has one seed inside the map and one outside. A single bad seed rejects the
    // whole flood, so the good one must not spread either.
    const Case cases[] = {{-1, 5, -1, 5}, {12, 5, 12, 5}, {3, 5, 3, 40}};
    for(const Case& c : cases)
    {
        int before = g.GetFloodPass();
        if(c.x1 == c.x2 && c.y1 == c.y2) g.MarkTilesByRange(c.x1, c.y1, 0);
        else g.MarkTilesByRange(c.x1, c.y1, c.x2, c.y2, 0);
        // The pass still goes up although nothing is stamped. This makes the stamps of the
        // previous flood stale, so a caller cannot mistake them for the result of this one.
        EXPECT_EQ(g.GetFloodPass(), before + 1);
        for(int x = 0; x < 12; x++)
            for(int y = 0; y < 12; y++) ASSERT_LT(g.GetTile(x, y)->mStamp, g.GetFloodPass());
    }
    // The list form does nothing at all for an empty list.
    AmberLinkedList empty(true);
    // In contrast to a seed outside the map, an empty or null list leaves the pass as it is, and
    // the stamps of the last flood stay current.
    int before = g.GetFloodPass();
    g.MarkTilesByRange(&empty, 0);
    g.MarkTilesByRange(nullptr, 0);
    EXPECT_EQ(g.GetFloodPass(), before);
}

TEST_F(GeneratorTest, PathSearchLabelsTheTilesItWalks)
{
    AdventureLevelGenerator g;
    g.SizeMap(12, 12);
    // An L of floor: row 4 from column 2 to 8, then column 8 down to row 7.
    for(int x = 2; x <= 8; x++) g.GetTile(x, 4)->mSolid = 0;
    for(int y = 4; y <= 7; y++) g.GetTile(8, y)->mSolid = 0;

    // Start equal to the end: one tile at distance 0.
    ALGEnemyPath* path = g.PlacePathsBetween(0, 2, 4, 2, 4);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->mLength, 1);
    EXPECT_STREQ(g.GetTile(2, 4)->mPathLabels[0], "A00");
    // The search hands the path to its caller, which releases it through DeleteThis.
    ALGEnemyPath::DeleteThis(path);

    path = g.PlacePathsBetween(1, 2, 4, 8, 7);
    ASSERT_NE(path, nullptr);
    // Six steps right and three down are nine steps, so ten tiles with both ends included. The
    // labels use the flood's counting: the start is 00, the next tile 02 and the last, nine steps
    // on, 10; no tile gets 01.
    ASSERT_EQ(path->mLength, 10);
    EXPECT_EQ(path->mX[0], 2);
    EXPECT_EQ(path->mX[9], 8);
    EXPECT_EQ(path->mY[9], 7);
    EXPECT_STREQ(g.GetTile(2, 4)->mPathLabels[1], "B00");
    EXPECT_STREQ(g.GetTile(3, 4)->mPathLabels[1], "B02");
    EXPECT_STREQ(g.GetTile(8, 7)->mPathLabels[1], "B10");
    ALGEnemyPath::DeleteThis(path);

    // Slot 26 would lie one past the letter Z. A bad slot, a start outside the map and an
    // unreachable end all answer null, which leaves the caller nothing to release.
    EXPECT_EQ(g.PlacePathsBetween(26, 2, 4, 8, 7), nullptr);
    EXPECT_EQ(g.PlacePathsBetween(-1, 2, 4, 8, 7), nullptr);
    EXPECT_EQ(g.PlacePathsBetween(0, -3, 4, 8, 7), nullptr);
    EXPECT_EQ(g.PlacePathsBetween(0, 2, 4, 10, 10), nullptr); // rock at the end

    // A spawn for a slot out of range changes nothing.
    int x = 2, y = 4;
    g.PlaceEnemyNear(26, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 4);
}

TEST_F(GeneratorTest, ExitPlacementGivesUpWhenNoCandidateCanEverPass)
{
    // Every candidate lies in tunnel-dug floor, so every attempt fails; the
    // noise is not booted, so every attempt rolls the same.
    AdventureLevelGenerator g;
    g.SizeMap(20, 20);
    for(int y = 4; y <= 12; y++) g.DigBetween(4, y, 15, y);
    // Setting the step by hand makes PlaceExits accept a map that never went through steps 1 to 3.
    g.SetGenerationStep(3);
    quilltest::StderrCapture capture;
    g.PlaceExits();
    std::string printed = capture.Take();
    EXPECT_EQ(g.GetGenerationStep(), 3);
    EXPECT_NE(printed.find("no exit could be placed after 1000 attempts"), std::string::npos) << printed;
    // Later steps do nothing.
    g.PlaceTreasure();
    // The failed step left the counter at 3, so the treasure step finds its turn has not come. One
    // failure thereby stops the rest of the chain.
    EXPECT_EQ(g.GetGenerationStep(), 3);
}

TEST_F(GeneratorTest, AnEntranceInTheFirstColumnSealsOnlyTheFlankInsideTheMap)
{
    // Without noise the entrance goes to the first floor column, here the
    // map's own left edge: of the two tiles flanking the one above it, only
    // the right one lies in the map.
    AdventureLevelGenerator g;
    g.SizeMap(20, 20);
    // Two shafts, at columns 0 and 6, are joined along row 11 into a U. The top floor tile of
    // column 0 is (0,2), which makes (0,1) the tile above the entrance.
    for(int y = 2; y < 12; y++)
    {
        g.GetTile(0, y)->mSolid = 0;
        g.GetTile(6, y)->mSolid = 0;
    }
    for(int x = 0; x <= 6; x++) g.GetTile(x, 11)->mSolid = 0;
    // Opened on purpose: (1,1) is the right flank of (0,1), so finding it solid afterwards shows
    // that it was sealed. The left flank would be (-1,1), where there is no tile.
    g.GetTile(1, 1)->mSolid = 0;
    g.SetGenerationStep(3);
    quilltest::StderrCapture capture;
    g.PlaceExits();
    // The output is dropped, since this test makes no claim about whether an exit was found.
    capture.Take();
    EXPECT_TRUE(g.GetTile(0, 2)->mIsEntrance);
    EXPECT_EQ(g.GetTile(1, 1)->mSolid, 1);
}

TEST_F(GeneratorTest, EveryDistinctNoiseSeedFinishesStepsOneToSix)
{
    // The shared noise has 256 distinct permutations; each gives a level
    // whose rooms stay connected through every step.
    int stuck = 0;
    // The low eight bits of 1 to 256 run through 1 to 255 and then 0. Starting from 0 instead
    // would not do, as a zero seed is replaced by a random one.
    for(uint32_t seed = 1; seed <= 256; seed++)
    {
        auto g = Generate(seed, 6);
        if(g->GetGenerationStep() != 6)
        {
            // Unfinished seeds are counted instead of ending the test, so the final check reports
            // how many there are.
            stuck++;
            continue;
        }
        auto reach = ReachableFloor(*g, g->GetRoom(0)->mX, g->GetRoom(0)->mY);
        for(int i = 0; i < g->GetRoomCount(); i++)
            ASSERT_TRUE(reach[g->GetRoom(i)->mX][g->GetRoom(i)->mY]) << "seed " << seed << " room " << i;
        ASSERT_TRUE(reach[g->GetEntranceX()][g->GetEntranceY()]) << "seed " << seed;
        ASSERT_TRUE(reach[g->GetExitX()][g->GetExitY()]) << "seed " << seed;
    }
    EXPECT_EQ(stuck, 0);
}

TEST_F(GeneratorTest, TheExitLiesThreeQuartersOfTheLongestWalkFromTheEntrance)
{
    // Measured on the map as it stood before the hole was dug (the hole's
    // tiles keep their old values in their backups), with the flood's own
    // counting: the seed 0, a tile k steps away k + 1.
    for(uint32_t seed = 1; seed <= 256; seed++)
    {
        auto g = Generate(seed, 4);
        ASSERT_EQ(g->GetGenerationStep(), 4);
        int w = g->GetWidth(), h = g->GetHeight();
        int hx = g->GetExitX(), hy = g->GetExitY() + 1;
        auto floorBefore = [&](int x, int y) {
            const ALGTile* t = g->GetTile(x, y);
            if(!t) return false;
            bool inHole = x >= hx - 1 && x <= hx + 1 && y >= hy && y <= hy + 2;
            // Tiles of the hole answer from their backup and the rest from their present state,
            // which together restore the floor as the exit search saw it.
            return (inHole ? t->mSolidBackup : t->mSolid) == 0;
        };
        std::vector<int> steps(static_cast<size_t>(w) * h, -1);
        // A vector read by a rising index serves as the queue. This makes the search
        // breadth-first, so the first number written to a tile is its shortest walk.
        std::vector<std::pair<int, int>> queue{{g->GetEntranceX(), g->GetEntranceY()}};
        steps[static_cast<size_t>(g->GetEntranceX()) * h + g->GetEntranceY()] = 0;
        int farthest = 0;
        for(size_t i = 0; i < queue.size(); i++)
        {
            // The pair is copied, not referenced, because the push_back below may reallocate the
            // vector while x and y are still in use.
            auto [x, y] = queue[i];
            int k = steps[static_cast<size_t>(x) * h + y];
            farthest = std::max(farthest, k + 1);
            const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for(const auto& o : d)
            {
                int nx = x + o[0], ny = y + o[1];
                if(!floorBefore(nx, ny) || steps[static_cast<size_t>(nx) * h + ny] != -1) continue;
                steps[static_cast<size_t>(nx) * h + ny] = k + 1;
                queue.push_back({nx, ny});
            }
        }
        int k = steps[static_cast<size_t>(hx) * h + hy];
        ASSERT_NE(k, -1) << "seed " << seed;
        // The bound is truncated: with a farthest value of 101 it is (int)75.75 = 75, so an exit
        // 74 steps away, counted as 75, just passes.
        EXPECT_GE(k + 1, static_cast<int>(farthest * 0.75f)) << "seed " << seed;
    }
}

TEST_F(GeneratorTest, WhenEveryPickNamesOneRoomNoEnemyIsPlaced)
{
    // Without noise every room sits on (8, 8) and every roll picks room 0
    // for both ends: all 1000 attempts are wasted and the step completes.
    mManagers->Set(&Global::mDisallowPerlinNoise, 1);
    auto g = Generate(42, 2);
    // Steps 3 to 5 are skipped; the rooms of step 2 are all this case needs.
    g->SetGenerationStep(5);
    g->PlaceEnemies();
    EXPECT_EQ(g->GetGenerationStep(), 6);
    EXPECT_EQ(AdventureLevelGenerator::xScriptData.mEnemyCount, 0);
    EXPECT_EQ(AdventureLevelGenerator::xScriptData.mPathCount, 0);
    // The weights are still 100, so an attempt that picks the same room twice must not use up any
    // of that room's weight.
    for(int i = 0; i < g->GetRoomCount(); i++) EXPECT_EQ(g->GetRoom(i)->mWeight, 100);
}
