// A restarted runner answers like one restarted straight after it was made.
#include "RunnerFixture.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Every getter of the runner's state, read into one line per value.
std::vector<std::pair<std::string, std::string>> ReadState(const RunningMinigame& g)
{
    std::vector<std::pair<std::string, std::string>> state;
    auto add = [&](const std::string& name, double value) { state.emplace_back(name, std::to_string(value)); };
    add("active", !g.IsGameFinished());
    add("holding", g.IsHolding());
    add("fade", g.GetFade());
    add("shown ticks", g.GetShownTicks());
    add("tutorial seen", g.HasSeenTutorial());
    add("phase", g.GetPhase());
    add("phase timer", g.GetPhaseTimer());
    add("scroll pause", g.GetScrollPause());
    add("invulnerability", g.GetInvulnerability());
    add("hearts", g.GetHearts());
    add("scroll speed", g.GetScrollSpeed());
    add("attack timer", g.GetAttackTimer());
    add("attack cooldown", g.GetAttackCooldown());
    add("checkpoint", g.GetCheckpoint());
    add("game over timer", g.GetGameOverTimer());
    add("distance", g.GetDistance());
    add("length", g.GetLength());
    add("scroll accumulator", g.GetScrollAccumulator());
    add("enemies", g.GetEnemyList()->GetListSize());
    add("obstacles", g.GetObstacleList()->GetListSize());
    auto addAll = [&](const std::string& at, std::initializer_list<std::pair<const char*, double>> values) {
        for(const auto& value : values) add(at + value.first, value.second);
    };
    for(int i = 0; i < RunningMinigame::cxTrailLength; i++)
    {
        const RMGTrailEntry& e = g.GetTrail(i);
        addAll("trail " + std::to_string(i) + " ", {{"facing", e.mFacing}, {"run tick", e.mRunTick},
                                                     {"jump hold", e.mJumpHold}, {"y", e.mY}, {"height", e.mHeight},
                                                     {"vertical speed", e.mVerticalSpeed}});
    }
    for(int i = 0; i < RunningMinigame::cxHearts; i++)
    {
        const RMGHeart& h = g.GetHeart(i);
        addAll("heart " + std::to_string(i) + " ", {{"x", h.mX}, {"y", h.mY}, {"angle", h.mAngle},
                                                     {"x speed", h.mXSpeed}, {"y speed", h.mYSpeed},
                                                     {"spin", h.mSpin}});
    }
    for(int c = 0; c < RunningMinigame::cxColumns; c++)
    {
        const std::string at = "column " + std::to_string(c) + " ";
        add(at + "decoration", g.GetDecorationKind(c));
        add(at + "variant", g.GetDecorationVariant(c));
        for(int lane = 0; lane < RunningMinigame::cxLanes; lane++)
        {
            add(at + "tile " + std::to_string(lane), g.GetTile(lane, c));
            add(at + "floor " + std::to_string(lane), g.GetFloor(lane, c));
        }
    }
    return state;
}
}

TEST_F(RunnerTest, ARunRestartedAfterPlayAnswersLikeANewOne)
{
    RunningMinigame fresh;
    srand(77);
    fresh.Reset();

    // A run well under way: steered, jumped, swatted, hit, with enemies and
    // obstacles on the track and the track scrolled on.
    RunningMinigame used;
    StartRun(used);
    Steps(used, 30, {"Up"});
    Step(used, {"Jump"});
    Steps(used, 3);
    Step(used, {"Activate"});
    Probe::AddEnemy(used, 300.0f, 20.0f);
    Probe::AddPack(used, RMG_OBSTACLE_HAZARD, used.GetDistance() + 40, used.GetDistance() + 40, 0, 5);
    used.TakeHit();
    used.TakeHit();
    Steps(used, 60, {"Down"});
    ASSERT_EQ(used.GetCheckpoint(), 0);
    ASSERT_LT(used.GetHearts(), RunningMinigame::cxHearts);
    ASSERT_GT(used.GetDistance(), 0);
    srand(77);
    used.Reset();

    const auto expected = ReadState(fresh);
    const auto actual = ReadState(used);
    ASSERT_EQ(actual.size(), expected.size());
    for(size_t i = 0; i < expected.size(); i++) EXPECT_EQ(actual[i].second, expected[i].second) << expected[i].first;
}
