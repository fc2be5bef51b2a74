// The radar's geometry and input on a driven clock: where each room of a
// small graph lies on screen for the player's node, heading, zoom, floor and
// the letterbox; the heading in notches; the wheel zoom's steps and limits;
// and clicks on a room: a left click walks to a neighbour (and only to a
// neighbour), a right click turns to look without a move, a player who may
// not leave is told why.
#include "ThreeDInterfaceImages.h"
#include "ViewLevelFixture.h"

#include <cmath>
#include <string>
#include <vector>

using viewtest::NodePlan;
using viewtest::RoomPlan;

namespace
{
// Heading 0 looks toward +y of the node file (up on the radar), 90 toward -x.
//
//          Charlie (3, 500,500)
//              |
//   Bravo (2, 0,500)
//      |
//   Alpha (1, 0,0) --- Delta (4, -500,0)        Echo (5, 500,0) lies a floor up
const std::vector<NodePlan> kNodes = {
    {"A", 1, 0, 0, 0, {{0, 2}, {90, 4}}},
    {"B", 2, 0, 500, 0, {{180, 1}, {270, 3}}},
    {"C", 3, 500, 500, 0, {{90, 2}}},
    {"D", 4, -500, 0, 0, {{270, 1}}},
    {"E", 5, 500, 0, 0, {}},
};
const std::vector<RoomPlan> kRooms = {{"Alpha", "A"}, {"Bravo", "B"}, {"Charlie", "C"}, {"Delta", "D"}, {"Echo", "E"}};

class Radar : public viewtest::ViewLevelTest
{
protected:
    VisualLevel* BuildRadarLevel()
    {
        VisualLevel* level = Build(kNodes, kRooms);
        // Echo is the room of the floor above: grid (150, 0), floor 1.
        level->GetRoom("Echo")->SetPosition(150, 0, 1);
        return level;
    }
    // The eye (and the player) on a node, at a floor height.
    void StandOn(VisualLevel* level, float x, float y, float z)
    {
        level->SetView(x, -y, z);
        level->PlacePlayerAtEye();
    }
    std::string HoveredAt(VisualLevel* level, float x, float y)
    {
        VisualRoom* room = level->RadarRoomAt(x, y, true);
        return room ? room->GetName() : "";
    }
    // A first press of the button with the pointer there, through the radar.
    bool ClickAt(VisualLevel* level, const char* button, float x, float y)
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
        Press(button, true);
        const bool used = level->HandleRadarClick(x, y);
        Press(button, false);
        return used;
    }
};

TEST_F(Radar, TheSquareHugsTheScreensBottomRightThroughTheLetterbox)
{
    VisualLevel* level = BuildRadarLevel();
    const struct
    {
        float mOffsetX, mOffsetY;
        float mLeft, mTop, mRight, mBottom;
    } cases[] = {
        {0, 0, 1116, 518, 1366, 768},
        {100, 0, 1216, 518, 1466, 768},
        {0, 40, 1116, 558, 1366, 808},
    };
    for(const auto& c : cases)
    {
        DisplayManager::xScaledOffsetX = c.mOffsetX;
        DisplayManager::xScaledOffsetY = c.mOffsetY;
        const TwoDimensionReal rect = level->GetRadarRect();
        EXPECT_FLOAT_EQ(rect.mLft, c.mLeft) << c.mOffsetX << "," << c.mOffsetY;
        EXPECT_FLOAT_EQ(rect.mTop, c.mTop);
        EXPECT_FLOAT_EQ(rect.mRgt, c.mRight);
        EXPECT_FLOAT_EQ(rect.mBot, c.mBottom);
    }
}

TEST_F(Radar, RoomsLieAroundThePlayerTurnedAndZoomed)
{
    VisualLevel* level = BuildRadarLevel();
    // The square's centre is (1241, 643); rooms 500 map units apart are 150
    // grid units, 30 radar units at scale 0.2, 45 pixels at zoom 1.5. Each
    // room's square is 10 radar units either side of its centre.
    struct Case
    {
        const char* mWhat;
        float mNodeX, mNodeY, mFloor; // where the player stands
        float mHeading, mZoom, mOffsetX;
        float mX, mY;      // a canvas point
        const char* mRoom; // the room under it, "" for none
    };
    const Case cases[] = {
        {"own room at the centre", 0, 0, 0, 0, 1.5f, 0, 1241, 643, "Alpha"},
        {"the room ahead is above", 0, 0, 0, 0, 1.5f, 0, 1241, 598, "Bravo"},
        {"inside the edge of its square", 0, 0, 0, 0, 1.5f, 0, 1255, 611, "Bravo"},
        {"just past the edge", 0, 0, 0, 0, 1.5f, 0, 1241, 581, ""},
        {"two rooms away", 0, 0, 0, 0, 1.5f, 0, 1286, 598, "Charlie"},
        {"west is left", 0, 0, 0, 0, 1.5f, 0, 1196, 643, "Delta"},
        {"turned a quarter: ahead moves right", 0, 0, 0, 90, 1.5f, 0, 1286, 643, "Bravo"},
        {"turned a quarter: two away", 0, 0, 0, 90, 1.5f, 0, 1286, 688, "Charlie"},
        {"turned a quarter: west is ahead", 0, 0, 0, 90, 1.5f, 0, 1241, 598, "Delta"},
        {"from the next room: it is the centre", 0, 500, 0, 0, 1.5f, 0, 1241, 643, "Bravo"},
        {"from the next room: the way back is below", 0, 500, 0, 0, 1.5f, 0, 1241, 688, "Alpha"},
        {"from the next room: east is right", 0, 500, 0, 0, 1.5f, 0, 1286, 643, "Charlie"},
        {"zoomed in: the neighbour is further out", 0, 0, 0, 0, 2.5f, 0, 1241, 568, "Bravo"},
        {"zoomed in: nothing halfway", 0, 0, 0, 0, 2.5f, 0, 1241, 598, ""},
        {"a floor up: this floor's rooms are gone", 0, 0, 150, 0, 1.5f, 0, 1241, 643, ""},
        {"a floor up: the upper room", 0, 0, 150, 0, 1.5f, 0, 1286, 643, "Echo"},
        {"a floor down sees floor -1 only", 0, 0, -150, 0, 1.5f, 0, 1241, 643, ""},
        {"pillarbox: the centre moves right", 0, 0, 0, 0, 1.5f, 100, 1341, 643, "Alpha"},
        {"pillarbox: ahead", 0, 0, 0, 0, 1.5f, 100, 1341, 598, "Bravo"},
    };
    for(const Case& c : cases)
    {
        StandOn(level, c.mNodeX, c.mNodeY, c.mFloor);
        level->SetHeading(c.mHeading);
        BrackenholdLevel::xMapZoom = c.mZoom;
        DisplayManager::xScaledOffsetX = c.mOffsetX;
        EXPECT_EQ(HoveredAt(level, c.mX, c.mY), c.mRoom) << c.mWhat;
    }
}

TEST_F(Radar, AWideWindowLeavesThePointerWhereItIsDrawn)
{
    // The pointer comes in canvas units through the letterbox already: a
    // window wider than the canvas moves nothing under it.
    VisualLevel* level = BuildRadarLevel();
    quilltest::ScopedStatic<int32_t> width{Global::Shared()->mWindowWidth, 2560};
    quilltest::ScopedStatic<int32_t> offset{DisplayManager::xHorizontalOffset, 320};
    quilltest::ScopedStatic<float> scale{DisplayManager::xViewportScaleX, 1.5f};
    EXPECT_EQ(HoveredAt(level, 1241, 598), "Bravo");
    EXPECT_EQ(HoveredAt(level, 1241, 643), "Alpha");
}

TEST_F(Radar, TheRadarStaysStillWhenNotTurningWithThePlayer)
{
    VisualLevel* level = BuildRadarLevel();
    VisualLevel::xRadarRotatesWithPlayer = false;
    level->SetHeading(90.0f);
    EXPECT_EQ(HoveredAt(level, 1241, 598), "Bravo");
    EXPECT_EQ(HoveredAt(level, 1196, 643), "Delta");
}

TEST_F(Radar, HoverLightsOneRoomAndClearsTheOthers)
{
    VisualLevel* level = BuildRadarLevel();
    auto* alpha = static_cast<VisualRoom*>(level->GetRoom("Alpha"));
    auto* bravo = static_cast<VisualRoom*>(level->GetRoom("Bravo"));
    auto* echo = static_cast<VisualRoom*>(level->GetRoom("Echo"));
    echo->SetRadarHighlight(true);
    alpha->SetRadarHighlight(true);
    EXPECT_FALSE(level->HandleRadarClick(1241, 598)); // no button: hover only
    EXPECT_TRUE(bravo->IsRadarHighlighted());
    EXPECT_FALSE(alpha->IsRadarHighlighted());
    // Rooms of another floor keep theirs.
    EXPECT_TRUE(echo->IsRadarHighlighted());
    EXPECT_FALSE(level->HandleRadarClick(1000, 100));
    EXPECT_FALSE(bravo->IsRadarHighlighted());
}

TEST_F(Radar, TheHeadingTurnsInNotchesWhileTheCameraRests)
{
    VisualLevel* level = BuildRadarLevel();
    const struct
    {
        float mHeading, mIncrement;
        bool mWalking, mSnapAlways;
        float mRadar;
    } cases[] = {
        {44, 3, false, false, 45}, {43.4f, 3, false, false, 42}, {46.6f, 3, false, false, 48}, {44, 3, true, false, 44},
        {44, 3, true, true, 45},   {44, 0, false, false, 44},    {44, 10, false, false, 40},
    };
    for(const auto& c : cases)
    {
        VisualLevel::xRadarRotateIncrement = c.mIncrement;
        level->SetHeading(c.mHeading);
        if(c.mWalking) level->StartMovementTo(2);
        EXPECT_NEAR(level->GetRadarHeading(c.mSnapAlways), c.mRadar, 1e-3f)
            << c.mHeading << " by " << c.mIncrement << (c.mWalking ? " walking" : "");
        level->StartMovementTo(0);
    }
}

TEST_F(Radar, TheWheelZoomsOnlyOverTheSquare)
{
    VisualLevel* level = BuildRadarLevel();
    const struct
    {
        float mZoom;
        int mNotches;
        bool mOver;
        float mAfter;
    } cases[] = {
        {1.5f, 1, true, 1.75f}, {1.0f, 1, true, 1.1f},  {1.0f, -1, true, 0.9f}, {2.5f, -1, true, 2.0f},
        {4.8f, 1, true, 5.0f},  {0.7f, -1, true, 0.7f}, {1.5f, 3, true, 2.25f}, {1.5f, 1, false, 1.5f},
    };
    int wheel = 0;
    for(const auto& c : cases)
    {
        BrackenholdLevel::xMapZoom = c.mZoom;
        VisualRoom::xDistanceScale = 0.2f;
        wheel += c.mNotches;
        level->HandleRadarZoom(c.mOver ? 1116.0f : 1115.0f, 700.0f, wheel);
        EXPECT_NEAR(BrackenholdLevel::xMapZoom, c.mAfter, 1e-5f) << c.mZoom << " by " << c.mNotches;
        if(c.mOver) EXPECT_NEAR(VisualRoom::xDistanceScale, c.mAfter * 0.1f, 1e-5f);
        else EXPECT_FLOAT_EQ(VisualRoom::xDistanceScale, 0.2f);
    }
    // The wheel turned away from the square is not applied on coming back.
    BrackenholdLevel::xMapZoom = 1.5f;
    level->HandleRadarZoom(1300.0f, 700.0f, wheel);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 1.5f);
}

TEST_F(Radar, ALeftClickWalksToTheNeighbourAndTakesTheTurnsMove)
{
    VisualLevel* level = BuildRadarLevel();
    ASSERT_EQ(level->GetCurrentNodeID(), 1u);
    EXPECT_TRUE(ClickAt(level, "MouseLft", 1241, 598));
    EXPECT_EQ(level->GetMoveTargetNode(), 2u);
    EXPECT_TRUE(level->IsMoving());
    // The walk is the player's move through Alpha's first exit.
    EXPECT_EQ(Actor::xInstruction, 1);
    const int ticks = RunUntilStill(level);
    EXPECT_LT(ticks, 400);
    EXPECT_EQ(level->GetCurrentNodeID(), 2u);
    EXPECT_FLOAT_EQ(level->GetViewY(), -500.0f);
}

TEST_F(Radar, ALeftClickOnARoomNotNextToThePlayerDoesNothingButIsUsed)
{
    VisualLevel* level = BuildRadarLevel();
    EXPECT_TRUE(ClickAt(level, "MouseLft", 1286, 598)); // Charlie, two rooms away
    EXPECT_FALSE(level->IsMoving());
    EXPECT_EQ(Actor::xInstruction, -1);
    // A click beside every room is not used.
    EXPECT_FALSE(ClickAt(level, "MouseLft", 1150, 540));
}

TEST_F(Radar, ARightClickTurnsToLookAtTheRoomWithoutAMove)
{
    VisualLevel* level = BuildRadarLevel();
    EXPECT_TRUE(ClickAt(level, "MouseRgt", 1286, 598)); // Charlie, north-east
    EXPECT_EQ(level->GetMoveTargetNode(), 3u);
    EXPECT_EQ(Actor::xInstruction, -1);
    RunUntilStill(level);
    EXPECT_EQ(level->GetCurrentNodeID(), 1u);
    EXPECT_FLOAT_EQ(level->GetViewX(), 0.0f);
    EXPECT_NEAR(level->GetHeading(), 315.0f, 1e-3f);
    // The next walk is a real one again.
    level->SetHeading(0.0f);
    EXPECT_TRUE(ClickAt(level, "MouseLft", 1241, 598));
    EXPECT_EQ(Actor::xInstruction, 1);
    RunUntilStill(level);
    EXPECT_EQ(level->GetCurrentNodeID(), 2u);
}

TEST_F(Radar, APlayerWhoMayNotLeaveIsToldWhy)
{
    // The console keeps the lines a refused walk prints once the interface is there.
    viewtest::RegisterThreeDInterface();
    VisualLevel* level = BuildRadarLevel();
    mPlayer->SetTurnsToRecovery(2);
    EXPECT_TRUE(ClickAt(level, "MouseLft", 1241, 598));
    EXPECT_FALSE(level->IsMoving());
    ASSERT_FALSE(level->GetConsoleLines().empty());
    bool told = false;
    for(const ConsoleString& line : level->GetConsoleLines())
        told = told || line.mText == "You can't move, you're stunned!";
    EXPECT_TRUE(told);
}
} // namespace
