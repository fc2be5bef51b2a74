// A runner under test with the controls of a fake platform: presses are set
// straight on the control states for one update, so every tick is exact.
#pragma once

#include "ControlFixture.h"

#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

// Reaches the runner's state to set up a scene.
struct RunningMinigameProbe
{
    static RMGTrailEntry& Leader(RunningMinigame& g) { return g.mRun.mTrail[0]; }
    static int& Hearts(RunningMinigame& g) { return g.mRun.mHearts; }
    static int& Invulnerability(RunningMinigame& g) { return g.mRun.mInvulnerability; }
    static int& Attack(RunningMinigame& g) { return g.mRun.mAttackTimer; }
    static int& Checkpoint(RunningMinigame& g) { return g.mCheckpoint; }
    static int& Phase(RunningMinigame& g) { return g.mRun.mPhase; }
    static int& PhaseTimer(RunningMinigame& g) { return g.mRun.mPhaseTimer; }
    static int& Fade(RunningMinigame& g) { return g.mFadeTimer; }
    static int& ShownTicks(RunningMinigame& g) { return g.mShownTicks; }
    static int& Distance(RunningMinigame& g) { return g.mRun.mDistance; }
    static int& Length(RunningMinigame& g) { return g.mRun.mLength; }
    static int& Floor(RunningMinigame& g, int lane, int column) { return g.mColumns.mFloor[lane][column]; }
    static int& Tile(RunningMinigame& g, int lane, int column) { return g.mColumns.mTile[lane][column]; }
    static float& Accumulator(RunningMinigame& g) { return g.mRun.mScrollAccumulator; }
    static void ClearObstacles(RunningMinigame& g) { g.mRun.mObstacleList.ClearList(); }
    static void AddPack(RunningMinigame& g, int type, int first, int end, int firstLane, int lastLane)
    {
        auto* pack = static_cast<RMGObstaclePack*>(malloc(sizeof(RMGObstaclePack)));
        pack->Initialize();
        pack->mType = type;
        pack->mFirstDistance = first;
        pack->mEndDistance = end;
        pack->mFirstLane = firstLane;
        pack->mLastLane = lastLane;
        g.mRun.mObstacleList.AddElementAsTail("X", pack, &free);
    }
    static RMGEnemy* AddEnemy(RunningMinigame& g, float x, float y)
    {
        auto* enemy = static_cast<RMGEnemy*>(malloc(sizeof(RMGEnemy)));
        enemy->Initialize();
        enemy->mX = x;
        enemy->mY = y;
        g.mRun.mEnemyList.AddElementAsTail("X", enemy, &free);
        return enemy;
    }
};
using Probe = RunningMinigameProbe;

class RunnerTest : public quilltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        srand(1234);
    }

    // One update with the named controls first pressed (and down), and the
    // held ones down.
    void Step(RunningMinigame& game, std::initializer_list<const char*> taps = {},
              std::initializer_list<const char*> holds = {})
    {
        for(const char* name : taps) SetControl(name, true, true);
        for(const char* name : holds) SetControl(name, false, true);
        game.Update();
        for(const char* name : taps) SetControl(name, false, false);
        for(const char* name : holds) SetControl(name, false, false);
    }
    void Steps(RunningMinigame& game, int n, std::initializer_list<const char*> holds = {})
    {
        for(int i = 0; i < n; i++) Step(game, {}, holds);
    }
    void SetControl(const char* name, bool firstPress, bool down)
    {
        ControlState* state = mControls->GetControlState(name);
        ASSERT_NE(state, nullptr) << name;
        state->mIsFirstPress = firstPress ? 1 : 0;
        state->mIsDown = down ? 1 : 0;
    }

    // A game in the run proper: faded in, tutorial done, not holding, on a
    // track without obstacles.
    void StartRun(RunningMinigame& game)
    {
        game.GenerateLevel();
        game.Activate();
        Probe::ClearObstacles(game);
        Probe::Fade(game) = 90;
        Probe::ShownTicks(game) = 30;
        Probe::Phase(game) = RMG_PHASE_COUNTDOWN;
        Probe::PhaseTimer(game) = 100;
        game.SetHoldingPattern(false);
    }

    // Ticks until the cell at that distance is under the leader (column 5).
    void RunUntilUnderLeader(RunningMinigame& game, int cell, std::initializer_list<const char*> holds = {})
    {
        for(int guard = 0; guard < 100000 && game.GetDistance() - 26 < cell; guard++) Step(game, {}, holds);
    }
};
