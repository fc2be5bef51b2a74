// A restarted runner answers like one restarted straight after it was made.
#include "GetterTable.h"
#include "RunnerFixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Row = quilltest::GetterRow<RunningMinigame>;

// Exact to the sixth decimal, as the runner's positions and timers need.
std::string Num(double value) { return std::to_string(value); }

// Takes a getter returning double so that one signature serves bools, counts and floats alike: a
// bool arrives as 0 or 1 and is compared as text such as "1.000000". The row keeps its own copy of
// the getter, so it may outlive the caller's locals.
void Add(std::vector<Row>& rows, const std::string& name, std::function<double(RunningMinigame&)> get)
{
    rows.push_back({name, [get](RunningMinigame& g) { return Num(get(g)); }, false});
}

// Every getter of the runner's state, one row per value.
const std::vector<Row>& Rows()
{
    // Built once, on the first call, by a lambda that is run on the spot; later calls hand back
    // the same table.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r;
        Add(r, "active", [](RunningMinigame& g) { return !g.IsGameFinished(); });
        Add(r, "holding", [](RunningMinigame& g) { return g.IsHolding(); });
        Add(r, "fade", [](RunningMinigame& g) { return g.GetFade(); });
        Add(r, "shown ticks", [](RunningMinigame& g) { return g.GetShownTicks(); });
        Add(r, "tutorial seen", [](RunningMinigame& g) { return g.HasSeenTutorial(); });
        Add(r, "phase", [](RunningMinigame& g) { return g.GetPhase(); });
        Add(r, "phase timer", [](RunningMinigame& g) { return g.GetPhaseTimer(); });
        Add(r, "scroll pause", [](RunningMinigame& g) { return g.GetScrollPause(); });
        Add(r, "invulnerability", [](RunningMinigame& g) { return g.GetInvulnerability(); });
        Add(r, "hearts", [](RunningMinigame& g) { return g.GetHearts(); });
        Add(r, "scroll speed", [](RunningMinigame& g) { return g.GetScrollSpeed(); });
        Add(r, "attack timer", [](RunningMinigame& g) { return g.GetAttackTimer(); });
        Add(r, "attack cooldown", [](RunningMinigame& g) { return g.GetAttackCooldown(); });
        Add(r, "checkpoint", [](RunningMinigame& g) { return g.GetCheckpoint(); });
        Add(r, "game over timer", [](RunningMinigame& g) { return g.GetGameOverTimer(); });
        Add(r, "distance", [](RunningMinigame& g) { return g.GetDistance(); });
        Add(r, "length", [](RunningMinigame& g) { return g.GetLength(); });
        Add(r, "scroll accumulator", [](RunningMinigame& g) { return g.GetScrollAccumulator(); });
        // The enemy and obstacle lists enter the table by their length alone, so two lists of
        // equal length match here whatever their elements hold.
        Add(r, "enemies", [](RunningMinigame& g) { return g.GetEnemyList()->GetListSize(); });
        Add(r, "obstacles", [](RunningMinigame& g) { return g.GetObstacleList()->GetListSize(); });
        using TrailField = std::function<double(const RMGTrailEntry&)>;
        // Lambdas rather than member pointers, since each converts its field to double and the
        // fields therefore need not share one type.
        const std::pair<const char*, TrailField> trail[] = {
            {"facing", [](const RMGTrailEntry& e) { return e.mFacing; }},
            {"run tick", [](const RMGTrailEntry& e) { return e.mRunTick; }},
            {"jump hold", [](const RMGTrailEntry& e) { return e.mJumpHold; }},
            {"y", [](const RMGTrailEntry& e) { return e.mY; }},
            {"height", [](const RMGTrailEntry& e) { return e.mHeight; }},
            {"vertical speed", [](const RMGTrailEntry& e) { return e.mVerticalSpeed; }}};
        // One row per trail entry and field, named like "trail 0 facing", so a mismatch points at
        // the exact value. The index and the field's function are captured by value because the
        // rows outlive both this loop and the local array.
        for(int i = 0; i < RunningMinigame::cxTrailLength; i++)
            for(const auto& field : trail)
                Add(r, "trail " + std::to_string(i) + " " + field.first,
                    [i, f = field.second](RunningMinigame& g) { return f(g.GetTrail(i)); });
        using HeartField = float RMGHeart::*;
        // Plain member pointers are enough here as long as each listed field is a float; a field
        // of another type would not compile in this table.
        const std::pair<const char*, HeartField> heart[] = {{"x", &RMGHeart::mX},
                                                            {"y", &RMGHeart::mY},
                                                            {"angle", &RMGHeart::mAngle},
                                                            {"x speed", &RMGHeart::mXSpeed},
                                                            {"y speed", &RMGHeart::mYSpeed},
                                                            {"spin", &RMGHeart::mSpin}};
        for(int i = 0; i < RunningMinigame::cxHearts; i++)
            for(const auto& field : heart)
                Add(r, "heart " + std::to_string(i) + " " + field.first,
                    [i, f = field.second](RunningMinigame& g) { return g.GetHeart(i).*f; });
        // Each column gives two decoration rows plus a tile row and a floor row per lane, so six
        // lanes make 2 + 2 * 6 = 14 rows per column. The getters take the lane first and the
        // column second, the reverse of the order in the row names.
        for(int c = 0; c < RunningMinigame::cxColumns; c++)
        {
            const std::string at = "column " + std::to_string(c) + " ";
            Add(r, at + "decoration", [c](RunningMinigame& g) { return g.GetDecorationKind(c); });
            Add(r, at + "variant", [c](RunningMinigame& g) { return g.GetDecorationVariant(c); });
            for(int lane = 0; lane < RunningMinigame::cxLanes; lane++)
            {
                Add(r, at + "tile " + std::to_string(lane),
                    [c, lane](RunningMinigame& g) { return g.GetTile(lane, c); });
                Add(r, at + "floor " + std::to_string(lane),
                    [c, lane](RunningMinigame& g) { return g.GetFloor(lane, c); });
            }
        }
        return r;
    }();
    return rows;
}
}

// Resets one untouched runner and one that has been played, each right after the same seed, then
// compares them row by row. A member that Reset must restore is covered only if it has a row in
// the table above.
TEST_F(RunnerTest, ARunRestartedAfterPlayAnswersLikeANewOne)
{
    RunningMinigame fresh;
    // Seeded directly before Reset so that whatever it rolls can be repeated for the second
    // runner.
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
    // A hazard one cell long across lanes 0 to 5, placed 40 cells ahead of the current distance.
    Probe::AddPack(used, RMG_OBSTACLE_HAZARD, used.GetDistance() + 40, used.GetDistance() + 40, 0, 5);
    used.TakeHit();
    used.TakeHit();
    Steps(used, 60, {"Down"});
    // These three checks prove that the play left the state the comparison relies on.
    // GenerateLevel starts the track further on when a checkpoint is taken, so none may be; and
    // without lost hearts and covered distance there would be little for Reset to undo.
    ASSERT_EQ(used.GetCheckpoint(), 0);
    ASSERT_LT(used.GetHearts(), RunningMinigame::cxHearts);
    ASSERT_GT(used.GetDistance(), 0);
    // The play may have used up random numbers, so the seed is set again; otherwise the two tracks
    // could differ for reasons that have nothing to do with leftover state.
    srand(77);
    used.Reset();

    quilltest::ExpectSameAnswers(Rows(), used, fresh);
}
