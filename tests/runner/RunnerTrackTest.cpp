// The runner's track: the generator's plan of obstacles and what the scroll
// lays into the columns.
#include "RunnerFixture.h"

#include <set>
#include <vector>

namespace
{
std::vector<RMGObstaclePack> PacksOf(const RunningMinigame& game)
{
    std::vector<RMGObstaclePack> packs;
    AmberLinkedList* list = game.GetObstacleList();
    for(int i = 0; i < list->GetListSize(); i++)
        packs.push_back(*static_cast<RMGObstaclePack*>(list->GetElementBySlot(i)));
    return packs;
}
}

TEST_F(RunnerTest, GeneratedTracksKeepThePlannedShapes)
{
    for(unsigned seed : {1u, 2u, 7u, 99u, 2026u, 31337u})
    {
        SCOPED_TRACE(seed);
        srand(seed);
        RunningMinigame game;
        game.GenerateLevel();
        const int length = game.GetLength();
        EXPECT_GE(length, 1000);
        EXPECT_LE(length, 1299);
        EXPECT_EQ(game.GetDistance(), 0);
        const std::vector<RMGObstaclePack> packs = PacksOf(game);
        ASSERT_GT(packs.size(), 50u);
        EXPECT_GE(packs.front().mFirstDistance, 20);
        int previousFirst = 0;
        int pitEnd = -100;
        std::set<int> kinds;
        for(size_t i = 0; i < packs.size(); i++)
        {
            const RMGObstaclePack& pack = packs[i];
            kinds.insert(pack.mType);
            // In track order, all planned before the last 35 cells.
            EXPECT_GE(pack.mFirstDistance, previousFirst);
            previousFirst = pack.mFirstDistance;
            EXPECT_LT(pack.mFirstDistance, length - 35);
            EXPECT_GE(pack.mFirstLane, 0);
            EXPECT_LE(pack.mLastLane, 5);
            EXPECT_LE(pack.mFirstLane, pack.mLastLane);
            const int lanes = pack.mLastLane - pack.mFirstLane + 1;
            switch(pack.mType)
            {
            case RMG_OBSTACLE_PIT:
                // Four cells long, two or three lanes wide: never wider than a jump
                // carries (see the jump test) and never across the whole track.
                EXPECT_EQ(pack.mEndDistance, pack.mFirstDistance + 3);
                EXPECT_TRUE(lanes == 2 || lanes == 3) << lanes;
                // The next thing begins at least two solid cells after a pit.
                if(pack.mFirstDistance != pitEnd - 3) EXPECT_GE(pack.mFirstDistance, pitEnd + 3);
                pitEnd = pack.mEndDistance;
                break;
            case RMG_OBSTACLE_HAZARD:
                EXPECT_EQ(pack.mEndDistance, pack.mFirstDistance);
                EXPECT_TRUE(lanes == 4 || lanes == 6) << lanes;
                EXPECT_GE(pack.mFirstDistance, pitEnd + 3);
                break;
            case RMG_OBSTACLE_ENEMIES:
            {
                const int span = pack.mEndDistance - pack.mFirstDistance;
                EXPECT_TRUE(span == 0 || span == 1 || span == 3) << span;
                EXPECT_TRUE(lanes == 4 || lanes == 6) << lanes;
                EXPECT_GE(pack.mFirstDistance, pitEnd + 3);
                break;
            }
            default: ADD_FAILURE() << "type " << pack.mType;
            }
            // Two pits at one distance are lanes 0-1 and 4-5: the middle stays open.
            if(i > 0 && pack.mType == RMG_OBSTACLE_PIT && packs[i - 1].mType == RMG_OBSTACLE_PIT &&
               packs[i - 1].mFirstDistance == pack.mFirstDistance)
            {
                EXPECT_EQ(packs[i - 1].mFirstLane, 0);
                EXPECT_EQ(packs[i - 1].mLastLane, 1);
                EXPECT_EQ(pack.mFirstLane, 4);
                EXPECT_EQ(pack.mLastLane, 5);
            }
        }
        EXPECT_EQ(kinds.size(), 3u);
        for(int column = 0; column < RunningMinigame::cxColumns; column++)
            for(int lane = 0; lane < RunningMinigame::cxLanes; lane++)
            {
                EXPECT_EQ(game.GetTile(lane, column), 0);
                EXPECT_EQ(game.GetFloor(lane, column), 0);
            }
    }
}

TEST_F(RunnerTest, TheSameSeedRollsTheSameTrack)
{
    srand(55);
    RunningMinigame a;
    a.GenerateLevel();
    srand(55);
    RunningMinigame b;
    b.GenerateLevel();
    ASSERT_EQ(a.GetLength(), b.GetLength());
    const std::vector<RMGObstaclePack> pa = PacksOf(a), pb = PacksOf(b);
    ASSERT_EQ(pa.size(), pb.size());
    for(size_t i = 0; i < pa.size(); i++)
    {
        EXPECT_EQ(pa[i].mFirstDistance, pb[i].mFirstDistance);
        EXPECT_EQ(pa[i].mType, pb[i].mType);
        EXPECT_EQ(pa[i].mFirstLane, pb[i].mFirstLane);
    }
}

TEST_F(RunnerTest, ACheckpointStartsTheTrackSevenCellsBeforeIt)
{
    struct Case
    {
        int checkpoint;
        double fraction;
    };
    for(const Case& c : std::vector<Case>{{1, 0.33}, {2, 0.66}})
    {
        SCOPED_TRACE(c.checkpoint);
        RunningMinigame game;
        Probe::Checkpoint(game) = c.checkpoint;
        game.GenerateLevel();
        const int p = static_cast<int>(game.GetLength() * c.fraction);
        EXPECT_EQ(game.GetDistance(), p - 7);
        const std::vector<RMGObstaclePack> packs = PacksOf(game);
        ASSERT_FALSE(packs.empty());
        // The first pack is laid at p, or after rolls that laid nothing (5 cells each).
        EXPECT_GE(packs.front().mFirstDistance, p);
        EXPECT_EQ((packs.front().mFirstDistance - p) % 5, 0);
    }
}

// A whole run on an empty track: the lines are laid at a third, two thirds
// and the end; each checkpoint is taken when its line reaches the leader,
// once; the finish comes when the distance reaches the length, then the game
// ends 300 ticks later and fades out.
TEST_F(RunnerTest, ARunLaysLinesAtThirdsAndFinishesAtTheLength)
{
    srand(77);
    RunningMinigame game;
    StartRun(game);
    const int length = game.GetLength();
    std::vector<int> lines;
    std::vector<std::pair<int, int>> checkpointAt; // (checkpoint, distance)
    int lastDistance = game.GetDistance();
    int lastCheckpoint = 0;
    int ticks = 0;
    while(game.GetPhase() != RMG_PHASE_FINISH && ticks < 20000)
    {
        Step(game);
        ticks++;
        if(game.GetDistance() != lastDistance)
        {
            EXPECT_EQ(game.GetDistance(), lastDistance + 1);
            lastDistance = game.GetDistance();
            if(game.GetTile(0, 31) == RMG_TILE_LINE)
            {
                lines.push_back(lastDistance);
                for(int lane = 0; lane < 6; lane++) EXPECT_EQ(game.GetTile(lane, 31), RMG_TILE_LINE);
            }
            else if(lastDistance >= 30 && lastDistance % 20 == 0)
            {
                for(int lane = 0; lane < 6; lane++) EXPECT_EQ(game.GetTile(lane, 31), RMG_TILE_MARKED);
            }
        }
        if(game.GetCheckpoint() != lastCheckpoint)
        {
            lastCheckpoint = game.GetCheckpoint();
            checkpointAt.emplace_back(lastCheckpoint, game.GetDistance());
        }
    }
    ASSERT_EQ(game.GetPhase(), RMG_PHASE_FINISH);
    EXPECT_EQ(ticks, length * 4);
    EXPECT_EQ(game.GetDistance(), length);
    EXPECT_EQ(lines, (std::vector<int>{length / 3, (length / 3) * 2, length}));
    EXPECT_EQ(checkpointAt, (std::vector<std::pair<int, int>>{{1, length / 3 + 26}, {2, (length / 3) * 2 + 26}}));

    // The finish: the track stops, the leader runs off, 300 ticks, then done.
    const float accumulator = game.GetScrollAccumulator();
    Steps(game, 299);
    EXPECT_FALSE(game.IsGameFinished());
    EXPECT_EQ(game.GetDistance(), length);
    EXPECT_EQ(game.GetScrollAccumulator(), accumulator);
    EXPECT_EQ(game.GetPhaseTimer(), 299);
    Step(game);
    EXPECT_TRUE(game.IsGameFinished());
    EXPECT_TRUE(game.IsVisible());
    // Fades out over 30 ticks; the host then deletes it.
    Step(game);
    EXPECT_EQ(game.GetFade(), 29);
    EXPECT_FALSE(game.IsFullyOpaque());
    Steps(game, 29);
    EXPECT_EQ(game.GetFade(), 0);
    EXPECT_FALSE(game.IsVisible());
}

TEST_F(RunnerTest, HoldingScrollsWithoutAdvancingOrLayingObstacles)
{
    srand(3);
    RunningMinigame game;
    StartRun(game);
    Probe::AddPack(game, RMG_OBSTACLE_PIT, 40, 43, 0, 2);
    Probe::AddPack(game, RMG_OBSTACLE_ENEMIES, 40, 40, 0, 5);
    Probe::Distance(game) = 40;
    game.SetHoldingPattern(true);
    Steps(game, 4 * 40);
    EXPECT_EQ(game.GetDistance(), 40);
    EXPECT_EQ(game.GetEnemyList()->GetListSize(), 0);
    EXPECT_EQ(game.GetObstacleList()->GetListSize(), 2);
    // Every column laid meanwhile is marked ground: 40 is a multiple of 20.
    for(int column = 0; column < 32; column++)
        for(int lane = 0; lane < 6; lane++)
        {
            EXPECT_EQ(game.GetTile(lane, column), RMG_TILE_MARKED);
            EXPECT_EQ(game.GetFloor(lane, column), RMG_FLOOR_SOLID);
        }

    // Released, the packs are laid as the distance passes them and removed at their end.
    game.SetHoldingPattern(false);
    Probe::Distance(game) = 39;
    Probe::Accumulator(game) = 12.0f;
    Step(game);
    EXPECT_EQ(game.GetDistance(), 40);
    EXPECT_EQ(game.GetTile(0, 31), RMG_TILE_PIT_EDGE);
    EXPECT_EQ(game.GetTile(1, 31), RMG_TILE_PIT_BODY);
    EXPECT_EQ(game.GetTile(2, 31), RMG_TILE_PIT_BODY);
    for(int lane = 0; lane < 3; lane++) EXPECT_EQ(game.GetFloor(lane, 31), RMG_FLOOR_PIT);
    EXPECT_EQ(game.GetFloor(3, 31), RMG_FLOOR_SOLID);
    // The enemy pack ends here: six enemies, one per lane, and the pack is gone.
    ASSERT_EQ(game.GetEnemyList()->GetListSize(), 6);
    for(int lane = 0; lane < 6; lane++)
    {
        auto* enemy = static_cast<RMGEnemy*>(game.GetEnemyList()->GetElementBySlot(lane));
        EXPECT_FLOAT_EQ(enemy->mY, lane * 16.0f);
        EXPECT_GE(enemy->mLook, 0);
        EXPECT_LE(enemy->mLook, 2);
    }
    EXPECT_EQ(game.GetObstacleList()->GetListSize(), 1);
    Steps(game, 12);
    EXPECT_EQ(game.GetDistance(), 43);
    EXPECT_EQ(game.GetObstacleList()->GetListSize(), 0);
    EXPECT_EQ(game.GetFloor(0, 31), RMG_FLOOR_PIT);
    EXPECT_EQ(game.GetFloor(0, 28), RMG_FLOOR_PIT);
    EXPECT_EQ(game.GetFloor(0, 27), RMG_FLOOR_SOLID);
}

TEST_F(RunnerTest, ObstaclesSkipLineColumns)
{
    RunningMinigame game;
    StartRun(game);
    const int third = game.GetLength() / 3;
    Probe::AddPack(game, RMG_OBSTACLE_HAZARD, third, third, 0, 5);
    Probe::Distance(game) = third - 1;
    Probe::Accumulator(game) = 12.0f;
    Step(game);
    ASSERT_EQ(game.GetDistance(), third);
    for(int lane = 0; lane < 6; lane++)
    {
        EXPECT_EQ(game.GetTile(lane, 31), RMG_TILE_LINE);
        EXPECT_EQ(game.GetFloor(lane, 31), RMG_FLOOR_SOLID);
    }
    EXPECT_EQ(game.GetObstacleList()->GetListSize(), 0);
}
