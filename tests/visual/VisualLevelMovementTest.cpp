// The first-person level's camera on a driven clock: placement on the
// player's node, walks with their acceleration and braking, the turn before a
// walk (halved after an auto-transition), teleport transitions that walk on by
// themselves, turns between facings and held-key turning, the teleport glide,
// the classic turns held while the camera moves and played on arrival, the
// camera following an override script, and free movement with its jump.
#include "ViewLevelFixture.h"

#include "Classes/Root/TypeCodes.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using quilltest::ScopedStatic;
using viewtest::NodePlan;
using viewtest::RoomPlan;

namespace
{
// Heading 0 looks toward +y of the node file, heading 270 toward +x.
//
//   Start (1, 0,0) --0--> Hall (2, 0,100)
//   Start (1)     --270-> Gate (3, 100,0), which teleports arrivals from 1 to Far (7)
//   Hall (2) carries arrivals from 1 on to Court (5, 100,100)
//   Far (7, 480,480) --270--> Beyond (8, 580,480)
const std::vector<NodePlan> kNodes = {
    {"Start", 1, 0, 0, 0, {{0, 2}, {270, 3}, {90, 0}}, {}},
    {"Hall", 2, 0, 100, 0, {{180, 1}, {270, 5}}, {{1, 5}}},
    {"Court", 5, 100, 100, 0, {{90, 2}}, {}},
    {"Gate", 3, 100, 0, 0, {{90, 1}, {270, 7}}, {{1, 7}}, true},
    {"Far", 7, 480, 480, 0, {{270, 8}, {0, 0}}, {}},
    {"Beyond", 8, 580, 480, 0, {{90, 7}}, {}},
};
// Rooms and the nodes they stand on (Hall and Gate are passages without rooms).
const std::vector<RoomPlan> kRooms = {
    {"Start Room", "Start"}, {"Court Room", "Court"}, {"Far Room", "Far"}, {"Beyond Room", "Beyond"}};

class VisualLevelMovement : public viewtest::ViewLevelTest
{
protected:
    // The level of kNodes and kRooms, active, with the player in the start
    // room; the camera is placed by the first tick.
    VisualLevel* Build(bool withPlayer = true) { return ViewLevelTest::Build(kNodes, kRooms, withPlayer, false); }
};

TEST(VisualLevelType, AnswersForItselfAndForTheClassicRoomLevel)
{
    VisualLevel level;
    const struct
    {
        int mType;
        bool mAnswer;
    } cases[] = {{kTypeBrackenholdLevel, true}, {kTypeVisualLevel, true}, {kTypeVisualRoom, false}, {0, false}};
    for(const auto& c : cases) EXPECT_EQ(level.IsOfType(c.mType), c.mAnswer) << c.mType;
    EXPECT_FALSE(level.IsMoving());
    EXPECT_FLOAT_EQ(level.GetWalkSpeed(), 7.5f);
}

TEST_F(VisualLevelMovement, TheFirstUpdatePlacesTheCameraOnThePlayersNode)
{
    VisualLevel* level = Build();
    ASSERT_EQ(VisualLevel::Fetch(), level);
    EXPECT_TRUE(level->IsPlacementPending());
    level->SetView(33, 44, 0);
    Tick(level);
    EXPECT_FALSE(level->IsPlacementPending());
    EXPECT_EQ(level->GetCurrentNodeID(), 1u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 0.0f);
    EXPECT_FLOAT_EQ(level->GetViewY(), 0.0f);
    EXPECT_EQ(level->GetCurrentFacingSlot(), 0);
    EXPECT_FLOAT_EQ(level->GetHeading(), 0.0f);
    float x, y, z;
    level->GetCamera()->Get3DPosition(x, y, z);
    EXPECT_FLOAT_EQ(z, -48.0f);
}

TEST_F(VisualLevelMovement, PlacementWaitsForAPlayer)
{
    VisualLevel* level = Build(false);
    Tick(level);
    EXPECT_TRUE(level->IsPlacementPending());
    Spawn("Hero", "Far Room", 0, true);
    Tick(level);
    EXPECT_FALSE(level->IsPlacementPending());
    EXPECT_EQ(level->GetCurrentNodeID(), 7u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 480.0f);
    EXPECT_FLOAT_EQ(level->GetViewY(), -480.0f);
}

TEST_F(VisualLevelMovement, AWalkAcceleratesBrakesAndArrivesWhole)
{
    // A straight walk through an auto-transition never brakes; the one from
    // Far to Beyond (100 units, no onward transition) does.
    VisualLevel* level = Build();
    mPlayer->SetRoom(level->GetRoom("Far Room"));
    level->SetCurrentNodeID(7);
    level->SetView(480, -480, 0);
    level->SetHeading(270);
    level->StartMovementTo(8);
    ASSERT_TRUE(level->IsMoving());

    // Speed v rises by 0.5 a tick; braking starts once v x 21.45 reaches the
    // distance left: tick 9 (v 4.5, 82 left), where the step is cut by
    // 0.9 x QuadraticIn(1/30).
    const struct
    {
        int mTick;
        float mX;
    } checkpoints[] = {{1, 480.5f}, {2, 481.5f}, {8, 498.0f}, {9, 498.0f + 4.5f - 4.5f * 0.9f / 900.0f}};
    int tick = 0;
    float last = level->GetViewX();
    for(const auto& c : checkpoints)
    {
        while(tick < c.mTick)
        {
            Tick(level);
            tick++;
            EXPECT_GE(level->GetViewX(), last);
            last = level->GetViewX();
        }
        EXPECT_NEAR(level->GetViewX(), c.mX, 1e-3f) << "tick " << c.mTick;
        EXPECT_FLOAT_EQ(level->GetViewY(), -480.0f);
    }
    const int more = RunUntilStill(level);
    EXPECT_LT(more, 100);
    EXPECT_FLOAT_EQ(level->GetViewX(), 580.0f);
    EXPECT_EQ(level->GetCurrentNodeID(), 8u);
    // The player's map position follows the eye, cut to integers.
    EXPECT_EQ(mPlayer->GetWorldX(), -580);
}

TEST_F(VisualLevelMovement, ATurnBeforeAWalkTakesHalfATickPerDegreeAndHalfThatAfterATransition)
{
    VisualLevel* level = Build();
    Tick(level);
    ASSERT_FLOAT_EQ(level->GetHeading(), 0.0f);

    // Start -> Hall is straight ahead: the walk begins in its first tick.
    level->StartMovementTo(2);
    Tick(level);
    EXPECT_LT(level->GetViewY(), 0.0f);

    // Hall passes arrivals from Start on to Court, a quarter turn right:
    // 22.5 ticks of turning where a fresh walk would take 45.
    int guard = 0;
    while(level->GetCurrentNodeID() != 2 && guard++ < 200) Tick(level);
    ASSERT_EQ(level->GetCurrentNodeID(), 2u);
    ASSERT_EQ(level->GetMoveTargetNode(), 5u);
    const float hallX = level->GetViewX();
    int turning = 0;
    while(std::fabs(level->GetHeading() - 270.0f) > 1e-3f && turning < 100)
    {
        Tick(level);
        turning++;
        EXPECT_FLOAT_EQ(level->GetViewX(), hallX) << "no step while turning, tick " << turning;
    }
    EXPECT_EQ(turning, 23);
    Tick(level);
    EXPECT_GT(level->GetViewX(), hallX);
    RunUntilStill(level);
    EXPECT_EQ(level->GetCurrentNodeID(), 5u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 100.0f);
    EXPECT_FLOAT_EQ(level->GetViewY(), -100.0f);

    // Back at Start facing north, a fresh walk to Gate turns 90 degrees in 45 ticks.
    level->SetCurrentNodeID(1);
    level->SetView(0, 0, 0);
    level->SetHeading(0);
    level->StartMovementTo(3);
    for(int i = 1; i < 45; i++)
    {
        Tick(level);
        EXPECT_FLOAT_EQ(level->GetViewX(), 0.0f);
        EXPECT_GT(std::fabs(level->GetHeading() - 270.0f), 1e-3f) << "tick " << i;
    }
    Tick(level);
    EXPECT_FLOAT_EQ(level->GetHeading(), 270.0f);
    EXPECT_FLOAT_EQ(level->GetViewX(), 0.0f);
    Tick(level);
    EXPECT_GT(level->GetViewX(), 0.0f);
}

TEST_F(VisualLevelMovement, TheWalkIsThePlayersMoveTheTurnsWaitAndRunOnArrival)
{
    VisualLevel* level = Build();
    Tick(level);
    // The player's turn begins: the classic level waits for an instruction.
    EntityManager::Fetch()->UpdateTurns();
    ASSERT_TRUE(Actor::xAreControlsEnabled);

    // Up walks Start -> Hall, which the transition carries on to Court.
    Tick(level, "Up");
    ASSERT_EQ(level->GetMoveTargetNode(), 2u);
    BrackenholdRoom* start = level->GetRoom("Start Room");
    BrackenholdRoom* court = level->GetRoom("Court Room");
    ASSERT_GE(Actor::xInstruction, 1);
    EXPECT_EQ(start->GetConnection(Actor::xInstruction - 1), court);

    int ticks = 0;
    while(level->IsMoving() && ticks++ < 400)
    {
        Tick(level);
        EntityManager::Fetch()->UpdateTurns();
        if(level->IsMoving()) ASSERT_EQ(mPlayer->GetCurrentRoom(), start) << "tick " << ticks;
    }
    EXPECT_EQ(level->GetCurrentNodeID(), 5u);
    EntityManager::Fetch()->UpdateTurns();
    EXPECT_EQ(mPlayer->GetCurrentRoom(), court);
}

TEST_F(VisualLevelMovement, ATeleportTransitionJumpsAndWalksOnWithoutAKey)
{
    VisualLevel* level = Build();
    Tick(level);
    level->SetHeading(270);
    level->StartMovementTo(3);
    int guard = 0;
    while(level->GetCurrentNodeID() == 1 && guard++ < 200) Tick(level);
    // In the arriving tick the camera stands on Far already.
    EXPECT_EQ(level->GetCurrentNodeID(), 7u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 480.0f);
    EXPECT_FLOAT_EQ(level->GetViewY(), -480.0f);
    EXPECT_TRUE(level->IsMoving());
    RunUntilStill(level);
    // Far's facing nearest the heading (270) leads to Beyond, and no key was pressed.
    EXPECT_EQ(level->GetCurrentNodeID(), 8u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 580.0f);
}

TEST_F(VisualLevelMovement, UpIsRefusedWhereTheFacingLeadsNowhere)
{
    VisualLevel* level = Build();
    Tick(level);
    level->SetHeading(90); // Start's third facing has no connection
    Tick(level, "Up");
    EXPECT_FALSE(level->IsMoving());
    EXPECT_FLOAT_EQ(level->GetArrowAlpha(0), 0.0f);
    EXPECT_FLOAT_EQ(level->GetArrowAlpha(1), 0.0f);
    EXPECT_GT(level->GetArrowAlpha(2), 0.0f);
}

TEST_F(VisualLevelMovement, AFixedRowTurnWrapsPast360OnItsSeventhTick)
{
    VisualLevel::xRenderEntitiesInWorldRotation = false;
    VisualLevel* level = Build();
    ZoneNode* node = level->GetNodeByID(7);
    while(node->GetFacingsTotal() > 0) node->RemoveFacing(0);
    // Both 350 and 10 are nearest to heading 0: placement takes the earlier.
    for(float h : {350.0f, 10.0f, 100.0f}) node->AddFacing(90, 0, h);
    mPlayer->SetRoom(level->GetRoom("Far Room"));
    Tick(level);
    ASSERT_FLOAT_EQ(level->GetHeading(), 350.0f);
    ASSERT_EQ(level->GetCurrentFacingSlot(), 0);
    Tick(level, "Left");
    ASSERT_TRUE(level->IsTurning());
    const float expected[] = {352.2667f, 354.8f, 357.6f, 0.6667f, 4.0f, 7.6f, 10.0f};
    for(float h : expected)
    {
        Tick(level);
        EXPECT_NEAR(level->GetHeading(), h, 1e-3f);
    }
    EXPECT_FALSE(level->IsTurning());
    EXPECT_EQ(level->GetCurrentFacingSlot(), 1);
}

TEST_F(VisualLevelMovement, HeldTurnKeysRampUpAndDownInTheRingLayout)
{
    VisualLevel* level = Build();
    Tick(level);
    level->SetHeading(180);
    Hold("Right", true);
    const float held[] = {-0.6f, -1.2f, -1.8f, -2.4f, -3.0f, -3.0f};
    for(float step : held)
    {
        const float before = level->GetHeading();
        Tick(level);
        EXPECT_NEAR(level->GetHeading() - before, step, 1e-4f);
    }
    Hold("Right", false);
    const float released[] = {-2.4f, -1.8f, -1.2f, -0.6f, 0.0f};
    for(float step : released)
    {
        const float before = level->GetHeading();
        Tick(level);
        EXPECT_NEAR(level->GetHeading() - before, step, 1e-4f);
    }
    EXPECT_FALSE(level->IsMoving());
}

TEST_F(VisualLevelMovement, TheTeleportGlideTakesSixtyTicksAndDoesNotHoldTurns)
{
    VisualLevel* level = Build();
    Tick(level);
    mPlayer->SetRoom(level->GetRoom("Beyond Room"));
    level->FlagTeleportation();
    ASSERT_TRUE(level->IsTeleporting());
    EXPECT_FALSE(level->IsMoving());
    EXPECT_EQ(level->GetCurrentNodeID(), 8u);
    for(int i = 1; i <= 30; i++) Tick(level);
    EXPECT_NEAR(level->GetViewX(), 290.0f, 1e-3f);
    EXPECT_NEAR(level->GetViewY(), -240.0f, 1e-3f);
    for(int i = 31; i <= 60; i++) Tick(level);
    EXPECT_FALSE(level->IsTeleporting());
    EXPECT_FLOAT_EQ(level->GetViewX(), 580.0f);
    EXPECT_FLOAT_EQ(level->GetViewY(), -480.0f);
    EXPECT_FLOAT_EQ(level->GetViewZ(), -48.0f);
}

TEST_F(VisualLevelMovement, TheCameraFollowsAPlayerMovedByAnOverrideScript)
{
    VisualLevel* level = Build();
    Tick(level);
    // The script moved the player to Court: the camera sets off toward Hall,
    // the first node on the way.
    mPlayer->SetRoom(level->GetRoom("Court Room"));
    level->HandlePlayerCommandOverride();
    EXPECT_EQ(level->GetMoveTargetNode(), 2u);
    RunUntilStill(level);
    EXPECT_EQ(level->GetCurrentNodeID(), 5u);

    // Already there: nothing starts.
    level->HandlePlayerCommandOverride();
    EXPECT_FALSE(level->IsMoving());
}

TEST_F(VisualLevelMovement, FreeMovementRunsAlongTheHeadingAndJumps)
{
    VisualLevel* level = Build();
    level->ConstructWithFile(nullptr);
    Tick(level);
    level->SetFreeMovement(true);
    level->SetHeading(0);
    level->SetView(0, 0, 0);
    Hold("Up", true);
    Hold("Run", true);
    Tick(level);
    EXPECT_NEAR(level->GetViewX(), 0.0f, 1e-4f);
    EXPECT_NEAR(level->GetViewY(), -15.0f, 1e-4f);
    Hold("Up", false);
    Hold("Run", false);

    // A jump from the flat floor: 7.5 set in the press's tick, then 7, 6.5 ... up
    // to 52.5 above the floor, and back on it in the thirtieth tick.
    Tick(level, "Jump");
    EXPECT_FLOAT_EQ(level->GetVerticalSpeed(), 7.5f);
    float peak = 0.0f;
    int landed = 0;
    for(int i = 1; i <= 40 && !landed; i++)
    {
        Tick(level);
        peak = std::max(peak, level->GetViewZ());
        if(level->IsOnGround()) landed = i;
    }
    EXPECT_FLOAT_EQ(peak, 52.5f);
    EXPECT_EQ(landed, 30);
    EXPECT_FLOAT_EQ(level->GetViewZ(), 0.0f);
}

TEST_F(VisualLevelMovement, TheGeometryIsOnlyWrittenInsideTheGamesFolder)
{
    VisualLevel* level = Build();
    level->ConstructWithFile(nullptr);
    quilltest::StderrCapture errors;
    level->SetGeometryPath("/tmp/../etc/outside-geometry.bin");
    EXPECT_FALSE(level->SaveGeometryNow());
    EXPECT_NE(errors.Take().find("not a file inside the game's folder"), std::string::npos);
}

// Building and finishing a level report their steps (the building section is
// always on); the tick's own report is off, and every way out of a tick
// closes its section, so the debug printer's stack stays as it was.
TEST_F(VisualLevelMovement, ConstructionReportsItsStepsAndATickLeavesTheDebugStackAsItFoundIt)
{
    VisualLevel* level = Build();
    quilltest::StderrCapture capture;
    const char* extra[] = {"no-such-extra.wad"};
    level->ConstructWithFile(nullptr, 1, extra);
    level->Finalize();
    const std::string printed = capture.Take();
    const char* steps[] = {"VisualLevel: Constructing with file NULL.\n",
                           "Booted new WADFile.\n",
                           "Cleared WADFile.\n",
                           "Setting static reference file.\n",
                           "Handling 1 additional paths.\n",
                           " Path 0: no-such-extra.wad\n",
                           "Exec BeginLevel().\n",
                           "Construction finished normally.\n",
                           "VisualLevel:Finalize - Running finalize routine.\n",
                           "VisualLevel:Finalize - Complete.\n"};
    size_t at = 0;
    for(const char* step : steps)
    {
        const size_t found = printed.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\nin:\n" << printed;
        at = found;
    }

    const int depth = DebugManager::xSuppressList->GetListSize();
    const int indent = DebugManager::xCurrentIndent;
    quilltest::StderrCapture ticking;
    Tick(level);                       // places the camera
    Tick(level, "ToggleFreeMovement"); // free movement on
    Tick(level);
    Tick(level, "ToggleFreeMovement"); // and off again
    RunUntilStill(level, 200);
    EXPECT_EQ(DebugManager::xSuppressList->GetListSize(), depth);
    EXPECT_EQ(DebugManager::xCurrentIndent, indent);
    EXPECT_EQ(ticking.Take().find("VisualLevel: Begin Update."), std::string::npos);
}
}
