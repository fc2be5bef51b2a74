// Playing the runner: steering, jumping and falling, contacts and hearts,
// checkpoints, game over, the phases and the fades.
#include "RunnerFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <cmath>
#include <memory>
#include <vector>

// Lanes are 16 units deep and counted from 0 with the fraction cut off: 15.9 is still lane 0, and
// 79.9 / 16 gives lane 4. Positions outside the track clamp, so -5 gives 0 and 200 gives 5. 96,
// the farthest that Down can carry the leader, would be lane 6 without the clamp.
TEST_F(RunnerTest, LaneOfAPositionIsClampedToSixLanes)
{
    struct Case
    {
        float y;
        int lane;
    };
    for(const Case& c : std::vector<Case>{
            {0.0f, 0}, {15.9f, 0}, {16.0f, 1}, {48.0f, 3}, {79.9f, 4}, {80.0f, 5}, {96.0f, 5}, {-5.0f, 0}, {200.0f, 5}})
        EXPECT_EQ(RunningMinigame::LaneOf(c.y), c.lane) << c.y;
}

TEST_F(RunnerTest, SteeringMovesTwoUnitsATickWithinTheLanes)
{
    RunningMinigame game;
    StartRun(game);
    ASSERT_FLOAT_EQ(game.GetTrail(0).mY, 48.0f);
    Step(game, {}, {"Up"});
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 46.0f);
    EXPECT_EQ(game.GetTrail(0).mFacing, 1);
    // From 46, forty ticks at 2 units would end at -34, so the 0 below comes from the clamp and
    // not from the number of ticks.
    Steps(game, 40, {"Up"});
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 0.0f);
    EXPECT_EQ(RunningMinigame::LaneOf(game.GetTrail(0).mY), 0);
    Step(game, {}, {"Down"});
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 2.0f);
    EXPECT_EQ(game.GetTrail(0).mFacing, 2);
    // Likewise 2 + 60 * 2 = 122 is cut to 96.
    Steps(game, 60, {"Down"});
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 96.0f);
    EXPECT_EQ(RunningMinigame::LaneOf(game.GetTrail(0).mY), 5);
    // Both held: no move, facing straight.
    Step(game, {}, {"Up", "Down"});
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 96.0f);
    EXPECT_EQ(game.GetTrail(0).mFacing, 0);
    Step(game);
    EXPECT_EQ(game.GetTrail(0).mFacing, 0);
}

// A tap jump and a held jump on flat ground; both carry the leader farther
// than a pit is long (four cells).
TEST_F(RunnerTest, AJumpStaysAirborneLongerThanAPit)
{
    struct Case
    {
        bool held;
        // Air ticks are counted after the tick of the press. The two ranges do not overlap, so
        // holding the control has to lengthen the jump for the test to pass.
        int minTicks, maxTicks;
    };
    for(const Case& c : std::vector<Case>{{false, 30, 36}, {true, 37, 46}})
    {
        SCOPED_TRACE(c.held);
        RunningMinigame game;
        StartRun(game);
        Step(game, {"Activate"});
        EXPECT_FLOAT_EQ(game.GetTrail(0).mVerticalSpeed, -5.0f);
        EXPECT_EQ(game.GetTrail(0).mJumpHold, 15);
        int airTicks = 0;
        float peak = 0.0f;
        // Heights are negative above the ground. The speed test keeps the loop going if the leader
        // has taken off but not yet left height 0, and the airTicks test forces a first pass.
        while(game.GetTrail(0).mHeight != 0.0f || game.GetTrail(0).mVerticalSpeed < 0.0f || airTicks == 0)
        {
            // A hold sets the control down without a first press, so it stretches the jump under
            // way and cannot stand for a new tap.
            if(c.held) Step(game, {}, {"Activate"});
            else Step(game);
            airTicks++;
            peak = std::min(peak, game.GetTrail(0).mHeight);
            ASSERT_LT(airTicks, 100);
        }
        EXPECT_GE(airTicks, c.minTicks);
        EXPECT_LE(airTicks, c.maxTicks);
        // Air ticks times scroll speed is the track covered in the air; it must beat a four-cell
        // pit by half its length again, which leaves the player some room in timing the press.
        EXPECT_GT(airTicks * RunningMinigame::cxStartSpeed, 4 * RunningMinigame::cxCellUnits * 1.5f);
        EXPECT_LT(peak, -23.0f);
        // Landed: the next tick runs on the ground.
        Step(game);
        EXPECT_EQ(game.GetTrail(0).mHeight, 0.0f);
        EXPECT_EQ(game.GetTrail(0).mVerticalSpeed, 0.0f);
        EXPECT_EQ(game.GetTrail(0).mJumpHold, -1);
        EXPECT_EQ(game.GetHearts(), 5);
    }
}

// One pit is laid across the leader's lane and met in three ways: a jump two cells ahead of it, no
// jump, and a jump pressed when the edge is already underfoot. The last two must end in the same
// fall, with the same cost.
TEST_F(RunnerTest, JumpingClearsAPitAndRunningInFalls)
{
    constexpr int kPit = 60;
    enum Plan
    {
        Jump,
        Run,
        JumpTooLate,
    };
    for(Plan plan : {Jump, Run, JumpTooLate})
    {
        SCOPED_TRACE(plan);
        RunningMinigame game;
        StartRun(game);
        // The leader starts at 48, which is lane 3, so lanes 2 to 4 put the pit under it with a
        // lane to spare on both sides. The pack is added while cell 60 is still ahead of the
        // columns on the track.
        Probe::AddPack(game, RMG_OBSTACLE_PIT, kPit, kPit + 3, 2, 4);
        // Cells enter at column 31 and the leader stands on column 5, hence the 26 in the helper:
        // cell 58 is under the leader once the distance is 84, and cell 60 at 86.
        RunUntilUnderLeader(game, plan == JumpTooLate ? kPit : kPit - 2);
        if(plan == JumpTooLate)
        {
            // Over the pit's edge the leader already counts as in the air: the jump is refused.
            ASSERT_EQ(game.GetFloor(3, 5), RMG_FLOOR_PIT);
            Step(game, {"Activate"});
            EXPECT_GT(game.GetTrail(0).mVerticalSpeed, 0.0f);
            EXPECT_GT(game.GetTrail(0).mHeight, 0.0f);
        }
        else if(plan == Jump)
        {
            Step(game, {"Activate"});
        }
        bool fell = false;
        int fallTick = -1;
        // Stops at the first tick that costs a heart, so the checks below see the state right at
        // the end of the fall. A jump that clears the pit runs the full 200 ticks.
        for(int tick = 0; tick < 200 && fallTick < 0; tick++)
        {
            Step(game);
            if(game.GetTrail(0).mHeight > 0.0f) fell = true;
            if(game.GetHearts() < 5) fallTick = tick;
        }
        if(plan == Jump)
        {
            EXPECT_FALSE(fell);
            EXPECT_EQ(game.GetHearts(), 5);
            EXPECT_EQ(game.GetScrollPause(), 0);
            // Shows that the pit really went by under the leader; without this, a track that had
            // stopped short of it would pass the checks above.
            EXPECT_GT(game.GetDistance() - 26, kPit + 3);
            continue;
        }
        // The fall ends once the pit has scrolled past: one heart, the full
        // 120 ticks of invulnerability, the track stopped for 120 ticks.
        ASSERT_TRUE(fell);
        ASSERT_GE(fallTick, 0);
        EXPECT_EQ(game.GetHearts(), 4);
        EXPECT_EQ(game.GetInvulnerability(), 120);
        EXPECT_EQ(game.GetScrollPause(), 120);
        EXPECT_EQ(game.GetTrail(0).mHeight, 0.0f);
        EXPECT_NE(game.GetFloor(3, 5), RMG_FLOOR_PIT);
        const int distance = game.GetDistance();
        // One tick short of the full pause the distance must not have moved; the next eight ticks
        // take in the end of the pause and just one new cell.
        Steps(game, 119);
        EXPECT_EQ(game.GetDistance(), distance);
        Steps(game, 8);
        EXPECT_EQ(game.GetDistance(), distance + 1);
    }
}

// Contacts with an enemy just ahead of the leader: one heart, then half the
// usual invulnerability; a swat knocks enemies away from 26 units; a leader
// high in the air passes over.
TEST_F(RunnerTest, EnemyContactsCostOneHeartUnlessSwattedOrJumped)
{
    struct Case
    {
        const char* name;
        // Offset of the enemy from the leader at the moment they are compared, that is after the
        // tick's scroll.
        float dx, dy;
        float height;
        int attack;
        // Value before the tick. At 30 the touching enemy neither costs a heart nor gets knocked
        // away.
        int invulnerability;
        int hearts;
        bool knocked;
    };
    const std::vector<Case> cases = {
        {"touching", 0, 0, 0, 0, 0, 4, true},
        {"touching while invulnerable", 0, 3, 0, 0, 30, 5, false},
        {"near but not touching", 20, 0, 0, 0, 0, 5, false},
        {"swat from 20 units", 20, 0, 0, 5, 0, 5, true},
        {"swat from 30 units misses", 30, 0, 0, 5, 0, 5, false},
        {"touching low in a jump", 0, 0, -20, 0, 0, 4, true},
        {"jumped over", 0, 0, -30, 0, 0, 5, false},
        {"swat while too high", 10, 0, -30, 5, 0, 5, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunningMinigame game;
        StartRun(game);
        Probe::Leader(game).mHeight = c.height;
        Probe::Attack(game) = c.attack;
        Probe::Invulnerability(game) = c.invulnerability;
        // The enemy first moves with the scroll, then meets the leader.
        RMGEnemy* enemy = Probe::AddEnemy(game, RunningMinigame::cxLeaderX + 4.0f + c.dx, 48.0f + c.dy);
        Step(game);
        EXPECT_EQ(game.GetHearts(), c.hearts);
        EXPECT_EQ(enemy->mKnockedAway, c.knocked);
        if(c.hearts == 4)
        {
            // Halved to 60 at the contact, counted down once in the tick.
            EXPECT_EQ(game.GetInvulnerability(), 59);
            // Hearts are lost from the right, so the first one to go is index 4.
            const RMGHeart& lost = game.GetHeart(4);
            EXPECT_GE(lost.mXSpeed, 3.0f);
            EXPECT_LE(lost.mXSpeed, 7.0f);
            // The launch speed is at least -8, and the 0.5 is one tick of gravity already added
            // within the same update.
            EXPECT_GE(lost.mYSpeed, -8.0f + 0.5f);
            EXPECT_LE(lost.mSpin, 6.0f);
        }
        if(c.knocked)
        {
            // Ranges are checked instead of exact speeds, so the test does not depend on the
            // sequence of rand.
            EXPECT_GE(enemy->mXSpeed, -5.0f);
            EXPECT_LE(enemy->mXSpeed, 4.0f);
            EXPECT_GE(enemy->mYSpeed, -5.0f);
            EXPECT_LE(enemy->mYSpeed, -1.0f);
        }
    }
}

TEST_F(RunnerTest, KnockedAndPassedEnemiesLeaveTheTrack)
{
    RunningMinigame game;
    StartRun(game);
    // Lane 0 for the leader and 96 for the enemy keep the two far apart, so the enemy leaves by
    // scrolling off and not by a hit.
    Probe::Leader(game).mY = 0.0f;
    Probe::AddEnemy(game, 40.0f, 96.0f);
    // 40 - 18 * 4 = -32, which still counts as on the track.
    Steps(game, 18);
    EXPECT_EQ(game.GetEnemyList()->GetListSize(), 1);
    Steps(game, 1);
    // 40 - 19 * 4 = -36: gone.
    EXPECT_EQ(game.GetEnemyList()->GetListSize(), 0);
    EXPECT_EQ(game.GetHearts(), 5);
}

TEST_F(RunnerTest, HazardsHurtOnTheGroundAndLowInTheAir)
{
    struct Case
    {
        float height;
        float speed;
        int hearts;
    };
    for(const Case& c : std::vector<Case>{{0.0f, 0.0f, 4}, {-3.0f, 0.0f, 4}, {-20.0f, 0.0f, 5}})
    {
        SCOPED_TRACE(c.height);
        RunningMinigame game;
        StartRun(game);
        Probe::Leader(game).mHeight = c.height;
        // The hazard is written to the floor under the leader's lane 3 and column 5. A cell takes
        // four ticks to pass, so it is still underfoot on the second tick below.
        Probe::Floor(game, 3, 5) = RMG_FLOOR_HAZARD;
        Step(game);
        EXPECT_EQ(game.GetHearts(), c.hearts);
        // An enemy contact leaves 59 at the end of its tick, a hazard the full 60: no countdown
        // follows the hazard hit within the tick.
        if(c.hearts == 4) EXPECT_EQ(game.GetInvulnerability(), 60);
        // No second hit while invulnerable.
        Step(game);
        EXPECT_EQ(game.GetHearts(), c.hearts);
    }
}

TEST_F(RunnerTest, ASwatLastsEightTicksAndWaitsForItsCooldown)
{
    RunningMinigame game;
    StartRun(game);
    Step(game, {"Cancel"});
    EXPECT_EQ(game.GetAttackTimer(), 8);
    EXPECT_EQ(game.GetAttackCooldown(), 8);
    // Refused, as the cooldown is still running: the timer goes on down to 7 instead of starting
    // again at 8.
    Step(game, {"Cancel"});
    EXPECT_EQ(game.GetAttackTimer(), 7);
    Steps(game, 6);
    EXPECT_EQ(game.GetAttackCooldown(), 1);
    // The cooldown stands at 1 before this tick and the press is accepted, so the timers are
    // counted down before the controls are read.
    Step(game, {"Cancel"});
    EXPECT_EQ(game.GetAttackTimer(), 8);
}

TEST_F(RunnerTest, FiveHitsEndTheAttemptAndActivateStartsANewOne)
{
    struct Case
    {
        int checkpoint;
        double fraction;
    };
    for(const Case& c : std::vector<Case>{{0, 0.0}, {1, 0.33}, {2, 0.66}})
    {
        SCOPED_TRACE(c.checkpoint);
        RunningMinigame game;
        StartRun(game);
        Probe::Checkpoint(game) = c.checkpoint;
        Steps(game, 40);
        for(int i = 0; i < 5; i++)
        {
            // Called directly, a hit costs a heart even at 120 ticks of invulnerability, as the
            // later passes show. Testing for invulnerability is left to the caller.
            game.TakeHit();
            EXPECT_EQ(game.GetHearts(), 4 - i);
            EXPECT_EQ(game.GetInvulnerability(), 120);
            EXPECT_GE(game.GetHeart(4 - i).mXSpeed, 3.0f);
        }
        const int distance = game.GetDistance();
        Step(game);
        EXPECT_EQ(game.GetGameOverTimer(), 1);
        // Nothing but the track moves meanwhile.
        EXPECT_EQ(game.GetInvulnerability(), 120);
        Steps(game, 22);
        // The timer goes from 23 to 24 here and the press is ignored; the same press one tick
        // later starts the new attempt.
        Step(game, {"Activate"});
        EXPECT_EQ(game.GetGameOverTimer(), 24);
        EXPECT_EQ(game.GetHearts(), 0);
        EXPECT_GT(game.GetDistance(), distance);
        EXPECT_TRUE(std::isfinite(game.GetHeart(0).mY));
        Step(game, {"Activate"});
        // A new attempt: hearts, holding, the intro again without the tutorial.
        EXPECT_FALSE(game.IsGameFinished());
        EXPECT_EQ(game.GetHearts(), 5);
        EXPECT_EQ(game.GetGameOverTimer(), 0);
        EXPECT_TRUE(game.IsHolding());
        EXPECT_TRUE(game.HasSeenTutorial());
        EXPECT_EQ(game.GetPhase(), RMG_PHASE_INTRO);
        // 30 is the fade at which the screen is fully covered, so a new attempt opens from black
        // without showing the world again.
        EXPECT_EQ(game.GetFade(), 30);
        EXPECT_EQ(game.GetShownTicks(), 0);
        EXPECT_EQ(game.GetCheckpoint(), c.checkpoint);
        EXPECT_EQ(game.GetEnemyList()->GetListSize(), 0);
        EXPECT_FLOAT_EQ(game.GetHeart(4).mX, 16.0f + 32.0f * 4);
        EXPECT_FLOAT_EQ(game.GetHeart(4).mY, 16.0f);
        // The cell where obstacles start again: 20 from the beginning, otherwise the checkpoint's
        // share of the length, cut to a whole cell. With a length of 1000, checkpoint 1 would give
        // 330, a restart at distance 323 and packs from 330 on in steps of 5.
        const int p = c.checkpoint ? static_cast<int>(game.GetLength() * c.fraction) : 20;
        EXPECT_EQ(game.GetDistance(), c.checkpoint ? p - 7 : 0);
        auto* first = static_cast<RMGObstaclePack*>(game.GetObstacleList()->GetElementBySlot(0));
        ASSERT_NE(first, nullptr);
        EXPECT_GE(first->mFirstDistance, p);
        EXPECT_EQ((first->mFirstDistance - p) % 5, 0);
        // Straight to the countdown after the intro; the run resumes a tick later.
        Steps(game, 180);
        EXPECT_EQ(game.GetPhase(), RMG_PHASE_COUNTDOWN);
        // The hold lasts through timer 24 and is released by the next tick.
        EXPECT_EQ(game.GetPhaseTimer(), 24);
        EXPECT_TRUE(game.IsHolding());
        Step(game);
        EXPECT_FALSE(game.IsHolding());
    }
}

TEST_F(RunnerTest, ACheckpointRestoresTheHeartsOnce)
{
    RunningMinigame game;
    StartRun(game);
    const int third = game.GetLength() / 3;
    for(int i = 0; i < 3; i++) game.TakeHit();
    ASSERT_EQ(game.GetHearts(), 2);
    Probe::Invulnerability(game) = 0;
    // One cell before the line, with 12 of a cell's 16 units gathered: the next tick adds 4, and
    // the line enters at column 31.
    Probe::Distance(game) = third - 1;
    Probe::Accumulator(game) = 12.0f;
    Step(game);
    ASSERT_EQ(game.GetTile(0, 31), RMG_TILE_LINE);
    RunUntilUnderLeader(game, third);
    EXPECT_EQ(game.GetCheckpoint(), 1);
    EXPECT_EQ(game.GetHearts(), 5);
    for(int i = 0; i < 5; i++)
    {
        EXPECT_FLOAT_EQ(game.GetHeart(i).mX, 16.0f + 32.0f * i);
        EXPECT_FLOAT_EQ(game.GetHeart(i).mY, 16.0f);
        EXPECT_FLOAT_EQ(game.GetHeart(i).mAngle, 0.0f);
        EXPECT_FLOAT_EQ(game.GetHeart(i).mXSpeed, 0.0f);
    }
    // The line stays under the leader for three more ticks: taken once only.
    Probe::Hearts(game) = 3;
    Steps(game, 3);
    EXPECT_EQ(game.GetTile(0, 5), RMG_TILE_LINE);
    EXPECT_EQ(game.GetHearts(), 3);
    EXPECT_EQ(game.GetCheckpoint(), 1);
}

TEST_F(RunnerTest, TheTutorialPagesLeadToTheCountdown)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> presses; // one per page, from page one
        // Numbers of the phases: a read page leads to the next one, while Cancel goes from page
        // one straight to -1.
        std::vector<int> phases;          // the phase after each press
    };
    const std::vector<Case> cases = {
        {"read", {"Activate", "Run", "Run", "Run", "Run"}, {2, 3, 4, 5, -1}},
        {"skipped", {"Cancel"}, {-1}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunningMinigame game;
        game.GenerateLevel();
        game.Activate();
        game.SetHoldingPattern(true);
        Steps(game, 179);
        EXPECT_EQ(game.GetPhase(), RMG_PHASE_INTRO);
        Step(game);
        ASSERT_EQ(game.GetPhase(), RMG_PHASE_PAGE_ONE);
        // Run does nothing on page one; Activate does not jump there.
        Steps(game, 10);
        Step(game, {"Run"});
        EXPECT_EQ(game.GetPhase(), RMG_PHASE_PAGE_ONE);
        for(size_t i = 0; i < c.presses.size(); i++)
        {
            Step(game, {c.presses[i]});
            EXPECT_EQ(game.GetPhase(), c.phases[i]) << i;
            EXPECT_EQ(game.GetPhaseTimer(), 0);
            // The press that turns or skips a page must not also act in the run: Activate starts
            // no jump and Cancel no swat.
            EXPECT_EQ(game.GetTrail(0).mVerticalSpeed, 0.0f);
            EXPECT_EQ(game.GetAttackTimer(), 0);
        }
        EXPECT_EQ(game.GetDistance(), 0);
        Steps(game, 24);
        EXPECT_TRUE(game.IsHolding());
        Step(game);
        EXPECT_FALSE(game.IsHolding());
        // Four ticks of 4 units add exactly one 16-unit cell, whatever part of a cell was already
        // gathered.
        Steps(game, 4);
        EXPECT_EQ(game.GetDistance(), 1);
    }
}

TEST_F(RunnerTest, F1QuitsAtOnce)
{
    RunningMinigame game;
    StartRun(game);
    // Up is held in the same tick to show that quitting returns before steering is read.
    Step(game, {"F1"}, {"Up"});
    EXPECT_TRUE(game.IsGameFinished());
    // The rest of that tick's input was not read.
    EXPECT_FLOAT_EQ(game.GetTrail(0).mY, 48.0f);
}

TEST_F(RunnerTest, TheFadeRisesToNinetyThenCountsTheShownTicks)
{
    RunningMinigame game;
    game.GenerateLevel();
    EXPECT_FALSE(game.IsVisible());
    EXPECT_TRUE(game.IsGameFinished());
    // Inactive and invisible: an update does nothing.
    Step(game);
    EXPECT_EQ(game.GetFade(), 0);
    EXPECT_EQ(game.GetScrollAccumulator(), 0.0f);

    game.Activate();
    game.SetHoldingPattern(true);
    EXPECT_FALSE(game.IsGameFinished());
    Steps(game, 29);
    EXPECT_EQ(game.GetFade(), 29);
    EXPECT_TRUE(game.IsVisible());
    EXPECT_FALSE(game.IsFullyOpaque());
    Step(game);
    EXPECT_TRUE(game.IsFullyOpaque());
    Steps(game, 59);
    EXPECT_EQ(game.GetFade(), 89);
    EXPECT_EQ(game.GetShownTicks(), 0);
    // The tick that brings the fade to 90 already counts as the first shown one.
    Step(game);
    EXPECT_EQ(game.GetFade(), 90);
    EXPECT_EQ(game.GetShownTicks(), 1);
    Steps(game, 10);
    EXPECT_EQ(game.GetFade(), 90);
    EXPECT_EQ(game.GetShownTicks(), 11);

    // Finished: clamped to 30 and counted down; the track scrolls meanwhile.
    game.Deactivate();
    Step(game);
    EXPECT_EQ(game.GetFade(), 29);
    EXPECT_FALSE(game.IsFullyOpaque());
    EXPECT_EQ(game.GetShownTicks(), 11);
    Steps(game, 28);
    EXPECT_EQ(game.GetFade(), 1);
    Step(game);
    EXPECT_EQ(game.GetFade(), 0);
    EXPECT_FALSE(game.IsVisible());
    const float accumulator = game.GetScrollAccumulator();
    // Once the fade is back at 0 an update no longer scrolls the track.
    Steps(game, 3);
    EXPECT_EQ(game.GetScrollAccumulator(), accumulator);
}

TEST_F(RunnerTest, MovementSoundsFallSilentWhileHiddenOrEnding)
{
    struct Case
    {
        const char* name;
        bool active;
        // Nothing is updated in this test: the answer is read straight from these values. Movement
        // is heard only at fade 90 in an active game, and in phase 6 only up to timer 120.
        int fade, phase, timer;
        bool footstepMuted;
    };
    const std::vector<Case> cases = {
        {"fading in", true, 89, 0, 0, true},      {"shown", true, 90, -1, 50, false},
        {"finished", false, 30, -1, 50, true},    {"finish, early", true, 90, 6, 120, false},
        {"finish, late", true, 90, 6, 121, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunningMinigame game;
        // A game that was not activated counts as finished.
        if(c.active) game.Activate();
        Probe::Fade(game) = c.fade;
        Probe::Phase(game) = c.phase;
        Probe::PhaseTimer(game) = c.timer;
        for(const char* name :
            {"World|Land", "World|FootstepL_00", "World|FootstepR_00", "World|Jump", "Combat|AttackMiss"})
            EXPECT_EQ(game.IsSoundMuted(name), c.footstepMuted) << name;
        for(const char* name : {"World|Slap", "Combat|Impact_Ice", "Menu|SpecialItem"})
            EXPECT_FALSE(game.IsSoundMuted(name)) << name;
    }
}

TEST_F(RunnerTest, FramesFollowTheRunTickAndTheJumpAndTheFollowerLagsSevenTicks)
{
    // Declared before the game so that it is destroyed after it; the game holds plain pointers
    // into this vector.
    std::vector<std::unique_ptr<AmberBitmap>> images;
    RunningMinigame game;
    for(int f = 0; f < 3; f++)
        for(int k = 0; k < 4; k++)
        {
            images.emplace_back(new AmberBitmap());
            game.SetPlayerImg(f, k, images.back().get());
        }
    auto leaderImage = [&](int facing, int frame) { return images[facing * 4 + frame].get(); };
    // Facings run from 0 to 2 and frames from 0 to 3, so these two calls name slots just past
    // either end.
    game.SetPlayerImg(3, 0, leaderImage(0, 0));
    game.SetPlayerImg(0, 4, leaderImage(0, 0));
    EXPECT_EQ(game.GetLeaderImg(0, 0), leaderImage(0, 0));
    StartRun(game);
    RMGTrailEntry& leader = Probe::Leader(game);
    struct Case
    {
        int facing, runTick;
        float height, speed;
        int frame;
    };
    // On the ground a frame lasts six run ticks and four frames make a round: 23 / 6 = 3, and 24 /
    // 6 = 4 wraps to 0. In the air the run tick is ignored: 19 would give frame 3, but rising
    // shows 1 and falling 2.
    for(const Case& c : std::vector<Case>{{0, 0, 0, 0, 0},
                                          {0, 11, 0, 0, 1},
                                          {1, 12, 0, 0, 2},
                                          {2, 23, 0, 0, 3},
                                          {0, 24, 0, 0, 0},
                                          {1, 19, -10, -2, 1},
                                          {2, 19, -10, 1, 2}})
    {
        leader.mFacing = c.facing;
        leader.mRunTick = c.runTick;
        leader.mHeight = c.height;
        leader.mVerticalSpeed = c.speed;
        EXPECT_EQ(game.ResolvePlayerFrame(), leaderImage(c.facing, c.frame)) << c.runTick;
    }
    // Over a pit at height 0 the leader counts as in the air.
    leader = RMGTrailEntry{0, 6, -1, 48.0f, 0.0f, 0.0f};
    Probe::Floor(game, 3, 5) = RMG_FLOOR_PIT;
    EXPECT_EQ(game.ResolvePlayerFrame(), leaderImage(0, 2));
    // Needed for the jump below, which would be refused over a pit.
    Probe::Floor(game, 3, 5) = RMG_FLOOR_SOLID;
    // Without a party the follower has no frames.
    EXPECT_EQ(game.ResolveCompanionFrame(), nullptr);
    EXPECT_EQ(game.GetFollowerImg(0, 0), nullptr);

    Step(game, {"Activate"}, {"Down"});
    // Entry k of the trail is the leader as it was k ticks ago. After seven more ticks the state
    // of the jump tick has moved to entry 7, while entry 1 matches history[6], the tick before
    // last.
    std::vector<RMGTrailEntry> history{game.GetTrail(0)};
    for(int i = 0; i < 7; i++)
    {
        Step(game);
        history.push_back(game.GetTrail(0));
    }
    EXPECT_FLOAT_EQ(game.GetTrail(7).mY, history[0].mY);
    EXPECT_FLOAT_EQ(game.GetTrail(7).mHeight, history[0].mHeight);
    EXPECT_FLOAT_EQ(game.GetTrail(7).mVerticalSpeed, -5.0f);
    EXPECT_EQ(game.GetTrail(7).mFacing, 2);
    EXPECT_FLOAT_EQ(game.GetTrail(1).mHeight, history[6].mHeight);
}

TEST_F(RunnerTest, AssemblingWithoutAnAdventureLevelLeavesThePartyEmpty)
{
    RunningMinigame game;
    game.AssemblePlayerImages();
    for(int f = 0; f < 3; f++)
        for(int k = 0; k < 4; k++)
        {
            EXPECT_EQ(game.GetLeaderImg(f, k), nullptr);
            EXPECT_EQ(game.GetFollowerImg(f, k), nullptr);
        }
    EXPECT_EQ(game.GetShadowImg(), nullptr);
    // With no images set, resolving the frame gives null, so a caller has to be ready for it.
    EXPECT_EQ(game.ResolvePlayerFrame(), nullptr);
}
