// The pixel-stepping box mover against a level's clip: free moves, floors,
// walls, slopes up and down, and the pass limit.
#include "Classes/Root/RootLevel.h"
#include "Global/Global.h"
#include "Managers/Game/EntityMover.h"
#include "Managers/Game/MapManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Ground at row 20 left of column 30, a ramp rising one pixel a column from
// column 30 to 39 (its top at row 10), a plateau at row 10 from column 40 on,
// and a wall from column 60.
float GroundAt(float x)
{
    if(x < 30.0f) return 20.0f;
    if(x < 40.0f) return 20.0f - (x - 29.0f);
    return 10.0f;
}

class RampLevel : public RootLevel
{
public:
    bool GetClipAt(float x, float y, float) override { return y >= GroundAt(x) || x >= 60.0f; }
};

ThreeDimensionReal Box(float left, float top, float right, float bottom)
{
    ThreeDimensionReal box{};
    box.mLft = left;
    box.mTop = top;
    box.mRgt = right;
    box.mBot = bottom;
    box.mXCenter = (left + right) / 2.0f;
    box.mYCenter = (top + bottom) / 2.0f;
    return box;
}

void ExpectAt(const ThreeDimensionReal& box, float left, float top)
{
    EXPECT_FLOAT_EQ(box.mLft, left);
    EXPECT_FLOAT_EQ(box.mTop, top);
    EXPECT_FLOAT_EQ(box.mRgt - box.mLft, 8.0f);
    EXPECT_FLOAT_EQ(box.mBot - box.mTop, 10.0f);
    EXPECT_FLOAT_EQ(box.mXCenter, left + 4.0f);
    EXPECT_FLOAT_EQ(box.mYCenter, top + 5.0f);
}

class EntityMoverTest : public ::testing::Test
{
protected:
    void SetUp() override { mLua.Installed().Make(&Global::mMapManager); }
    LuaTestState mLua;
};
}

TEST_F(EntityMoverTest, WithoutALevelWholePixelsMoveAndFractionsWait)
{
    ThreeDimensionReal box = Box(0, 0, 8, 10);
    MoveEntity(box, 5.5f, -3.25f);
    ExpectAt(box, 5.0f, -3.0f);
    EXPECT_FLOAT_EQ(box.mXRemainder, 0.5f);
    EXPECT_FLOAT_EQ(box.mYRemainder, -0.25f);
    // The waiting halves make a whole pixel with the next move.
    MoveEntity(box, 0.5f, 0.0f);
    ExpectAt(box, 6.0f, -3.0f);
    EXPECT_FLOAT_EQ(box.mXRemainder, 0.0f);
}

TEST_F(EntityMoverTest, FloorsAndWallsStopTheirAxisAndDropItsRemainder)
{
    MapManager::Fetch()->ReceiveLevel(new RampLevel());
    // Standing on the ground: down is blocked, sideways is free.
    ThreeDimensionReal box = Box(0, 10, 8, 20);
    MoveEntity(box, 10.0f, 4.5f);
    ExpectAt(box, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(box.mYRemainder, 0.0f);

    // On the plateau the wall at column 60 stops the box with its right edge there.
    box = Box(40, 0, 48, 10);
    MoveEntity(box, 30.0f, 0.0f);
    ExpectAt(box, 52.0f, 0.0f);
    EXPECT_FLOAT_EQ(box.mXRemainder, 0.0f);
    int up = -1, down = -1;
    GetSlopeSteps(up, down);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(down, 0);
}

TEST_F(EntityMoverTest, SlopesAreWalkedUpAndDownOnePixelAtATime)
{
    MapManager::Fetch()->ReceiveLevel(new RampLevel());
    ThreeDimensionReal box = Box(14, 10, 22, 20);
    // Up: every ramp column the right edge enters lifts the box one pixel.
    MoveEntity(box, 20.0f, 0.0f);
    ExpectAt(box, 34.0f, 0.0f);
    int up = 0, down = 0;
    GetSlopeSteps(up, down);
    EXPECT_EQ(up, 10);
    EXPECT_EQ(down, 0);

    // Down: the box follows the ramp back to the ground instead of hanging in the air.
    MoveEntity(box, -20.0f, 0.0f);
    ExpectAt(box, 14.0f, 10.0f);
    GetSlopeSteps(up, down);
    EXPECT_EQ(up, 0);
    EXPECT_EQ(down, 10);
    ResetSlopeStatics();
    GetSlopeSteps(up, down);
    EXPECT_EQ(down, 0);
}

TEST_F(EntityMoverTest, AMoveLongerThanTheLoopAllowsGivesUpWithALine)
{
    ThreeDimensionReal box = Box(0, 0, 8, 10);
    StderrCapture capture;
    MoveEntity(box, 150.75f, 0.0f);
    EXPECT_NE(capture.Take().find("Movement loop got caught\n"), std::string::npos);
    ExpectAt(box, 100.0f, 0.0f);
    EXPECT_FLOAT_EQ(box.mXRemainder, 0.75f);

    // A remainder that is no number is dropped, not stepped through.
    box = Box(0, 0, 8, 10);
    box.mXRemainder = std::numeric_limits<float>::infinity();
    ResolveRemainders(box);
    ExpectAt(box, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(box.mXRemainder, 0.0f);
}
