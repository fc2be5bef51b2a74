// The sphere-grid level without a display: grid rules, the running figure
// over the wrapping grid, what touching each cell does, loop capture, the
// end of a level, the paged select, level files and the BSL_ functions.
#include "ControlFixture.h"
#include "LuaTestState.h"
#include "SphereFiles.h"
#include "TestWidgets.h"
#include "TestSupport.h"

#include "Classes/Root/RootLevel.h"
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::LumpSpec;
using quilltest::StderrCapture;
using namespace spheretest;

namespace
{
// Scancodes of the default bindings.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kJump = 44;

// Fixture for the tests below. SetUp installs fake controls, a map manager and one level file;
// Make hands a new level to the map manager; Playing stages a drawn grid and takes that level out
// of its select; Tick then drives controls and level together. Test bodies act on the level
// through its public functions and read the outcome back as numbers or, through Rows, as a
// picture.
class SphereLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The controls and the map manager are placed in the globals that mLua installs, so a
        // level built later finds both. They must be there before the first Make or Tick.
        mControls = quilltest::InstallFakeControls(mLua.Installed());
        mLua.Installed().Make(&Global::mMapManager);
        // Level 0 of the select: one blue sphere.
        mFolder = mLua.Dir().File("Spheres");
        // The folder has to exist before the archive is written into it. The single quotes keep a
        // path with spaces in one piece for the shell. A failed ASSERT here makes the framework
        // skip the test body.
        ASSERT_EQ(system(("mkdir -p '" + mFolder + "'").c_str()), 0);
        SetSpherePath(mFolder);
        ASSERT_TRUE(quilltest::WriteArchiveWithEngine(mFolder + "/Level0000.alf",
                                                      {MapInfoLump(), TileLayerLump(0, 1, 1, {0})}));
    }
    // A new level made active in the map manager.
    BlueSphereLevel* Make()
    {
        // Once the map manager has received the level, BlueSphereLevel::Fetch() returns this same
        // pointer, which is also how the Lua functions reach it.
        auto* level = new BlueSphereLevel();
        MapManager::Fetch()->ReceiveLevel(level);
        return level;
    }

    // A level in play over a grid drawn as rows of text (y down, x across):
    // '.' empty, 'R' red, 'T' touched, 'B' blue, 'U' bumper, 'S' spring.
    BlueSphereLevel* Playing(const std::vector<std::string>& rows, float x, float y, int facing)
    {
        // The grid is staged twice. It is filled here, then SetSelectOff saves it, loads level 0
        // over it and puts the saved picture back. What is set between here and that call must
        // therefore be something SetSelectOff also saves or sets again.
        BlueSphereLevel* level = Make();
        // A total of 1 gives the select one entry, row 0, where the cursor starts. The key tap in
        // SetSelectOff then chooses level 0, whose file SetUp wrote.
        level->ActivateLevelSelect(1);
        // Leave the select as a chosen level does, without a file.
        Fill(level, rows);
        level->SetPlayerPosition(x, y);
        level->SetPlayerFacing(facing);
        level->SetOpeningDelay(0);
        // This comes last because it reads the grid, position and facing back from the level
        // before the load replaces them.
        SetSelectOff(level);
        return level;
    }

    // Turns a picture letter into a cell value. Letters not listed, '.' and the '?' of Rows among
    // them, become an empty cell, so a picture cannot carry a value that has no letter.
    static int CellOf(char c)
    {
        switch(c)
        {
        case 'R': return BSL_RED;
        case 'T': return BSL_TOUCHED;
        case 'B': return BSL_BLUE;
        case 'U': return BSL_BUMPER;
        case 'S': return BSL_SPRING;
        default: return BSL_EMPTY;
        }
    }

    static void Fill(BlueSphereLevel* level, const std::vector<std::string>& rows)
    {
        // The width comes from the first row, so there must be at least one row and the others
        // must be just as long. A longer row would wrap and overwrite its own first cells, since
        // SetMapElement wraps coordinates.
        level->SizeMap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        for(size_t y = 0; y < rows.size(); y++)
            for(size_t x = 0; x < rows[y].size(); x++)
                level->SetMapElement(static_cast<int>(x), static_cast<int>(y), CellOf(rows[y][x]));
    }

    // The inverse of Fill: reads the grid back as text, so that a failed comparison shows two
    // pictures.
    static std::vector<std::string> Rows(BlueSphereLevel* level)
    {
        // Indexed by cell value: 1 is red, 2 touched, 3 blue, 5 bumper and 6 spring. Value 4 has
        // no letter of its own and prints as '.', just like 0, so a grid copied through Rows and
        // Fill loses it.
        static const char kChars[] = ".RTB.US";
        std::vector<std::string> rows;
        for(int y = 0; y < level->GetYSize(); y++)
        {
            std::string row;
            for(int x = 0; x < level->GetXSize(); x++)
            {
                int v = level->GetMapElement(x, y);
                // The range check comes before the lookup, as a value outside 0 to 6 would read
                // past the letters.
                row.push_back(v >= 0 && v <= 6 ? kChars[v] : '?');
            }
            rows.push_back(row);
        }
        return rows;
    }

    // Leaves the select as the player does (choosing level 0, whose file
    // holds one sphere), then stages the grid again.
    void SetSelectOff(BlueSphereLevel* level)
    {
        // Saved before the tap, because choosing level 0 replaces the grid with the 1 x 1 grid of
        // its file and sets the figure anew.
        std::vector<std::string> rows = Rows(level);
        float x = level->GetPlayerX(), y = level->GetPlayerY();
        int facing = level->GetFacing();
        {
            // Loading a level prints its parse lines to stderr; the capture keeps them out of the
            // test output and ends with this block.
            StderrCapture quiet;
            Tick(level, {kActivate});
        }
        // On failure this leaves the helper but not the test that called it, so a broken load also
        // shows up as later failures there.
        ASSERT_FALSE(level->IsSelectMode());
        Fill(level, rows);
        level->SetPlayerPosition(x, y);
        level->SetPlayerFacing(facing);
        // The delay is cleared once more after the load, so that the first tick of a test already
        // moves the figure by its full speed.
        level->SetOpeningDelay(0);
    }

    // One logic tick: taps go down before it and up after it; held keys stay.
    void Tick(BlueSphereLevel* level, const std::vector<int>& taps = {})
    {
        // The press is reported before the control update, so the level sees the tap in this very
        // tick.
        for(int key : taps) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        // Choosing "Quit" can delete the level inside this call, so nothing after this line may
        // use the pointer.
        level->Update();
        mControls->PostUpdate();
        // The release gets a control update of its own, without a level update. That way the same
        // key tapped in two ticks running counts as two presses, which the select tests need when
        // they tap "Up" twice.
        for(int key : taps) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    void Ticks(BlueSphereLevel* level, int n)
    {
        for(int i = 0; i < n; i++) Tick(level);
    }
    // Reports the press without a control update, so it takes effect in the next Tick and lasts
    // until Release. Tick leaves such keys alone, because it releases just the keys in its own
    // list.
    void Hold(int key) { mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice); }
    void Release(int key) { mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice); }

    void SetSpherePath(const std::string& folder)
    {
        // Makes the variable if it is not there yet, so tests can call this at any time. The
        // folder is given without a closing slash, as ComposeLevelPath puts one between folder and
        // file name.
        SysVar* variable = DataLibrary::Fetch()->FindOrMakeSysVar("Root/Paths/System/Startup/sBlueSpherePath");
        ASSERT_NE(variable, nullptr);
        ResetString(variable->mText, folder.c_str());
    }

    // Declared first and so destroyed last, after the members below. It also supplies the
    // directory that the test files are written to.
    LuaTestState mLua;
    // Null until SetUp has run; Tick, Hold and Release use it without a check.
    ControlManager* mControls = nullptr;
    std::string mFolder;
};
}

// ---- Grid -------------------------------------------------------------------------------------
TEST_F(SphereLevel, StartsInSelectModeWithNoGridAndTheInitialFields)
{
    BlueSphereLevel* level = Make();
    EXPECT_TRUE(level->IsOfType(2007));
    EXPECT_TRUE(level->IsSelectMode());
    EXPECT_FALSE(level->HasGrid());
    // No images or fonts are registered in this test, so the level is not ready to draw. The last
    // test registers them and gets a ready level.
    EXPECT_FALSE(level->IsReady());
    EXPECT_EQ(level->GetOpeningDelay(), 350);
    EXPECT_FLOAT_EQ(level->GetSpeed(), 6.0f);
    EXPECT_EQ(level->GetJumpTotal(), 120);
    EXPECT_EQ(BlueSphereLevel::Fetch(), level);
}

TEST_F(SphereLevel, CoordinatesWrapAndTheBlueCountFollowsEveryChange)
{
    // The grid is 4 wide and 3 high, two different sizes, so that mixing up x and y would show in
    // the wrapped results.
    BlueSphereLevel* level = Make();
    level->SizeMap(4, 3);
    ASSERT_TRUE(level->HasGrid());
    struct Case
    {
        int x, y, value, wantX, wantY, wantBlue;
    };
    // The cases build on one another in a single grid. (5, 4) wraps to (1, 1), (-1, -1) to (3, 2),
    // (-5, 7) to (3, 1) and (11, -10) to (3, 2). The count goes 1, 1, 2, 2, 1, 1: it rises when a
    // cell becomes blue, stays when blue is written over blue, and falls when red replaces the
    // blue at (3, 2).
    const std::vector<Case> cases = {
        {1, 1, BSL_BLUE, 1, 1, 1},   {5, 4, BSL_BLUE, 1, 1, 1}, // same cell again: still one
        {-1, -1, BSL_BLUE, 3, 2, 2}, {-5, 7, BSL_RED, 3, 1, 2}, //
        {3, 2, BSL_RED, 3, 2, 1},    {11, -10, BSL_EMPTY, 3, 2, 1},
    };
    for(const Case& c : cases)
    {
        level->SetMapElement(c.x, c.y, c.value);
        EXPECT_EQ(level->GetMapElement(c.wantX, c.wantY), c.value) << c.x << "," << c.y;
        EXPECT_EQ(level->GetBlueCount(), c.wantBlue) << c.x << "," << c.y;
    }
    // -9 + 3 x 4 = 3 and 8 - 2 x 3 = 2. Both arguments are changed in place.
    int x = -9, y = 8;
    level->ClampPosition(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    // The same rule with fractions kept: -0.5 + 4 = 3.5 and 3.25 - 3 = 0.25.
    float fx = -0.5f, fy = 3.25f;
    level->ClampPositionF(fx, fy);
    EXPECT_FLOAT_EQ(fx, 3.5f);
    EXPECT_FLOAT_EQ(fy, 0.25f);
    // (-1, 1) wraps to (3, 1), which the fourth case made red. A red cell counts as red for the
    // loop search and cannot be the centre of a capture.
    EXPECT_TRUE(level->IsPointRed(-1, 1));
    EXPECT_FALSE(level->IsValidCenter(-1, 1));
    // (7, 2) wraps to (3, 2), emptied by the last case, so both sides are false here.
    EXPECT_TRUE(level->IsValidRemove(7, 2) == (level->GetMapElement(3, 2) >= BSL_TOUCHED));

    // Resizing frees the grid; a zero size leaves none, and writes do nothing.
    level->SizeMap(0, 5);
    EXPECT_FALSE(level->HasGrid());
    EXPECT_EQ(level->GetBlueCount(), 0);
    // With no grid there is no size to wrap by, so the write must be dropped before the
    // coordinates are worked out.
    level->SetMapElement(1, 1, BSL_BLUE);
    EXPECT_EQ(level->GetBlueCount(), 0);
    // The blue count is 0 at this point, yet entering a cell must not count as having cleared the
    // last sphere: without a grid the end state stays 0.
    level->PlayerEnterPosition(0, 0);
    EXPECT_EQ(level->GetEndState(), 0);
}

TEST_F(SphereLevel, AGridTooLargeIsRefusedWithAnErrorLine)
{
    BlueSphereLevel* level = Make();
    StderrCapture capture;
    // 100000 x 100000 is ten thousand million cells, more than a 32-bit int can hold, so the
    // product itself must not be trusted to an int.
    level->SizeMap(100000, 100000);
    EXPECT_NE(capture.Take().find("too large"), std::string::npos);
    EXPECT_FALSE(level->HasGrid());
}

// ---- Running over the wrapping grid -----------------------------------------------------------
TEST_F(SphereLevel, TheFigureStepsAlongItsFacingAndWrapsAtTheEdges)
{
    struct Case
    {
        int facing;
        int wantX, wantY;
    };
    // Facings count in eighths of a turn clockwise, so the four directions are even: 0 is up (y
    // falls), 2 right, 4 down and 6 left. Starting at (0, 0) on a 10 x 10 grid, up and left wrap
    // to 9.
    const std::vector<Case> cases = {{0, 0, 9}, {2, 1, 0}, {4, 0, 1}, {6, 9, 0}};
    for(const Case& c : cases)
    {
        BlueSphereLevel* level = Playing(std::vector<std::string>(10, ".........."), 0.0f, 0.0f, c.facing);
        // 6 units a tick: the 17th tick passes 100 and reaches the next point.
        Ticks(level, 16);
        EXPECT_FLOAT_EQ(level->GetPlayerX(), 0.0f);
        EXPECT_FLOAT_EQ(level->GetPlayerY(), 0.0f);
        // 16 x 6 = 96 is still short of 100, so the grid point has not changed yet. The speed
        // stays at 6 because its first rise comes at tick 30.
        EXPECT_NEAR(level->GetStepProgress(), 96.0f, 1e-3);
        Tick(level);
        EXPECT_FLOAT_EQ(level->GetPlayerX(), static_cast<float>(c.wantX)) << c.facing;
        EXPECT_FLOAT_EQ(level->GetPlayerY(), static_cast<float>(c.wantY)) << c.facing;
        // 17 x 6 = 102; the step takes 100 of it and the remaining 2 carry over to the next cell,
        // so no distance is lost at a grid point.
        EXPECT_NEAR(level->GetStepProgress(), 2.0f, 1e-3);
        // One step from the start has turned the parity from 0 to 1.
        EXPECT_EQ(level->GetCheckerParity(), 1);
        // The window shows the figure's surroundings by its facing.
        EXPECT_EQ(level->GetWindowCell(0, 0), 0);
    }
}

TEST_F(SphereLevel, NothingMovesDuringTheOpeningDelay)
{
    BlueSphereLevel* level = Playing(std::vector<std::string>(5, "....."), 2.0f, 2.0f, 0);
    // Set after Playing, which clears the delay.
    level->SetOpeningDelay(20);
    Ticks(level, 19);
    EXPECT_FLOAT_EQ(level->GetStepProgress(), 0.0f);
    // The 20th tick brings the delay to 0 and also moves the figure, so the first 6 units fall in
    // that same tick and not in the one after.
    Tick(level);
    EXPECT_EQ(level->GetOpeningDelay(), 0);
    EXPECT_FLOAT_EQ(level->GetStepProgress(), 6.0f);
}

TEST_F(SphereLevel, SpeedRisesEveryThirtyMovingTicks)
{
    BlueSphereLevel* level = Playing(std::vector<std::string>(5, "....."), 2.0f, 2.0f, 2);
    Ticks(level, 29);
    EXPECT_FLOAT_EQ(level->GetSpeed(), 6.0f);
    Tick(level);
    // The rise is 0.02 and arrives with the 30th tick itself; after 29 ticks the speed is still
    // exactly 6.
    EXPECT_FLOAT_EQ(level->GetSpeed(), 6.02f);
    Ticks(level, 30);
    // Compared with a tolerance because 0.02 has now been added twice in float.
    EXPECT_NEAR(level->GetSpeed(), 6.04f, 1e-5);
}

TEST_F(SphereLevel, HoldingLeftTurnsAQuarterAtEachGridPointTakingTwentyFiveTicks)
{
    // The grid is large and empty, so no wrap and no cell effect mixes with the turns.
    BlueSphereLevel* level = Playing(std::vector<std::string>(10, ".........."), 5.0f, 5.0f, 0);
    Hold(kLeft);
    Ticks(level, 17);
    // The first grid point: the figure arrives at (5, 4) and begins to turn.
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 4.0f);
    // 1 stands for a left turn and 2 for a right one; 0 means that the figure is not turning.
    EXPECT_EQ(level->GetTurning(), 1);
    Ticks(level, 12);
    EXPECT_GT(level->GetTurnFraction(), 0.5f);
    EXPECT_LT(level->GetTurnFraction(), 1.0f);
    // The facing keeps its old value until the turn is complete; until then the fraction alone
    // tells how far the figure has turned.
    EXPECT_EQ(level->GetFacing(), 0);
    EXPECT_NEAR(level->GetStepProgress(), 2.0f, 1e-3); // standing still while turning
    Ticks(level, 13);
    EXPECT_EQ(level->GetTurning(), 0);
    // A left turn takes 2 from the facing and wraps, 0 to 6. The angle counts quarter turns and
    // does not wrap: it goes to -1 here and to -2 after the second turn.
    EXPECT_EQ(level->GetFacing(), 6);
    EXPECT_FLOAT_EQ(level->GetFacingAngle(), -1.0f);
    // The next point lies to the left; still held, the figure turns again.
    Ticks(level, 17);
    // The 2 units left from the first step still count: 2 + 16 x 6 = 98 falls short of 100, so the
    // 17th tick again makes the step.
    EXPECT_FLOAT_EQ(level->GetPlayerX(), 4.0f);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 4.0f);
    EXPECT_EQ(level->GetTurning(), 1);
    Ticks(level, 25);
    EXPECT_EQ(level->GetFacing(), 4);
    EXPECT_FLOAT_EQ(level->GetFacingAngle(), -2.0f);
    Release(kLeft);

    // A right turn runs the fraction negative and adds to the angle.
    Hold(kRight);
    Ticks(level, 17);
    EXPECT_EQ(level->GetTurning(), 2);
    Ticks(level, 10);
    EXPECT_LT(level->GetTurnFraction(), 0.0f);
    Ticks(level, 15);
    // The right turn undoes the last left one: facing 4 + 2 = 6 and angle -2 + 1 = -1.
    EXPECT_EQ(level->GetFacing(), 6);
    EXPECT_FLOAT_EQ(level->GetFacingAngle(), -1.0f);
    Release(kRight);
}

// ---- What touching each cell does -------------------------------------------------------------
TEST_F(SphereLevel, EnteringEachKindOfCell)
{
    // One row for each cell value entered. wantJump and wantReverse are the distances set at the
    // moment of entry, before a tick can shrink them.
    struct Case
    {
        const char* name;
        int value;
        int wantValue;
        int wantBlue; // with one further blue elsewhere
        int wantEnd;
        bool wantFailed;
        int wantJump;
        int wantReverse;
    };
    const std::vector<Case> cases = {
        {"empty", BSL_EMPTY, BSL_EMPTY, 1, 0, false, 0, 0},
        {"red", BSL_RED, BSL_RED, 1, 1, true, 0, 0},
        {"touched", BSL_TOUCHED, BSL_TOUCHED, 1, 1, true, 0, 0},
        {"blue", BSL_BLUE, BSL_TOUCHED, 1, 0, false, 0, 0},
        {"bumper", BSL_BUMPER, BSL_BUMPER, 1, 0, false, 0, 300},
        {"spring", BSL_SPRING, BSL_SPRING, 1, 0, false, 520, 0},
        {"unknown value", 4, 4, 1, 0, false, 0, 0},
    };
    for(const Case& c : cases)
    {
        // The blue sphere at (4, 2) stays out of reach, so turning the entered blue to touched
        // does not clear the last one and win the level.
        BlueSphereLevel* level = Playing({".....", ".....", "....B"}, 0.0f, 0.0f, 0);
        // Written after Playing and not drawn in the picture, since value 4 has no letter and
        // would come back from the restaging as empty.
        level->SetMapElement(2, 1, c.value);
        // Called directly, without ticks, so the result is that of the cell alone and not of any
        // movement. A blue goes from two spheres to one here, and a lone touched cell closes no
        // loop.
        level->PlayerEnterPosition(2, 1);
        EXPECT_EQ(level->GetMapElement(2, 1), c.wantValue) << c.name;
        EXPECT_EQ(level->GetBlueCount(), c.wantBlue) << c.name;
        // End state 1 is shared by winning and losing; HasFailed tells them apart.
        EXPECT_EQ(level->GetEndState(), c.wantEnd) << c.name;
        EXPECT_EQ(level->HasFailed(), c.wantFailed) << c.name;
        EXPECT_EQ(level->GetJumpRemaining(), c.wantJump) << c.name;
        // The total is checked for the spring alone, which replaces the ordinary 120 by 520.
        if(c.wantJump) EXPECT_EQ(level->GetJumpTotal(), 520) << c.name;
        EXPECT_EQ(level->GetReverseRemaining(), c.wantReverse) << c.name;
        // Points outside the grid are ignored.
        level->PlayerEnterPosition(5, 1);
        level->PlayerEnterPosition(-1, 0);
        EXPECT_EQ(level->GetEndState(), c.wantEnd) << c.name;
    }
}

TEST_F(SphereLevel, ASecondBumperDuringAThrowEndsTheThrow)
{
    BlueSphereLevel* level = Playing({"UU.", "..B"}, 2.0f, 0.0f, 0);
    level->PlayerEnterPosition(0, 0);
    EXPECT_EQ(level->GetReverseRemaining(), 300);
    EXPECT_EQ(level->GetBumperLock(), 5);
    // The bumper lock still stands at 5, but this direct call takes effect all the same: the throw
    // is cut from 300 to 0 and is not started afresh.
    level->PlayerEnterPosition(1, 0);
    EXPECT_EQ(level->GetReverseRemaining(), 0);
}

TEST_F(SphereLevel, RunningIntoABumperThrowsTheFigureBackWithoutStandingOnIt)
{
    // The bumper lies at (2, 1), one cell ahead of the figure, which faces up.
    BlueSphereLevel* level = Playing({".....", "..U..", ".....", ".....", "....B"}, 2.0f, 2.0f, 0);
    Ticks(level, 17);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 2.0f);
    // The 17th tick would have reached 102 and stepped onto the bumper. The progress is held at 99
    // instead, so the figure keeps its grid point and the parity does not flip.
    EXPECT_FLOAT_EQ(level->GetStepProgress(), 99.0f);
    EXPECT_EQ(level->GetReverseRemaining(), 300);
    EXPECT_EQ(level->GetCheckerParity(), 0);
    Tick(level);
    // Backwards now, slowing: v = -6 x (1 - 1/60).
    EXPECT_NEAR(level->GetStepProgress(), 99.0f - 6.0f * (59.0f / 60.0f), 1e-3);
    // For 60 ticks the figure runs backwards, slowing, past its grid point
    // (about 177 units in all), then forwards again.
    Ticks(level, 59);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 2.0f);
    // Over 60 ticks the backward speeds 6 x (1 - k/60), k from 1 to 60, add up to 6 x (60 - 30.5)
    // = 177, and 99 - 177 = -78. A progress below 0 does not change the grid point by itself, so y
    // is still 2.
    EXPECT_NEAR(level->GetStepProgress(), -78.0f, 2.0f);
    EXPECT_GT(level->GetReverseRemaining(), 50);
    // By now the backward speed has run down to nothing, so this is the turning point; the two
    // ticks after it must raise the progress again while the throw still has distance left.
    const float lowest = level->GetStepProgress();
    Ticks(level, 2);
    EXPECT_GT(level->GetStepProgress(), lowest);
    EXPECT_FALSE(level->HasFailed());
}

TEST_F(SphereLevel, ARedSphereIsLostOnButSafeToJumpOver)
{
    {
        // The red sphere at (1, 2) is the next cell up from the figure, so the 17th tick enters
        // it.
        BlueSphereLevel* level = Playing({"...", "...", ".R.", "...", "..B"}, 1.0f, 3.0f, 0);
        Ticks(level, 17);
        EXPECT_EQ(level->GetEndState(), 1);
        EXPECT_TRUE(level->HasFailed());
    }
    BlueSphereLevel* level = Playing({"...", "...", ".R.", "...", "..B"}, 1.0f, 3.0f, 0);
    Tick(level, {kJump});
    // The tick that starts the jump does not shrink it yet.
    EXPECT_EQ(level->GetJumpRemaining(), 120);
    Ticks(level, 16);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 2.0f);
    EXPECT_EQ(level->GetEndState(), 0);
    // The jump shrinks by the running speed: 120 - 16 x 6 = 24 is left while the figure passes the
    // red sphere, and four more ticks of 6 use that up.
    EXPECT_GT(level->GetJumpRemaining(), 0);
    Ticks(level, 4);
    EXPECT_EQ(level->GetJumpRemaining(), 0);
    // A new jump waits for the landing lock.
    Tick(level, {kJump});
    EXPECT_EQ(level->GetJumpRemaining(), 0);
    // The figure lands 26 units past the red sphere's grid point. Landing does not touch the cell
    // again; cells count when a grid point is reached.
    EXPECT_EQ(level->GetEndState(), 0);
    EXPECT_FALSE(level->HasFailed());
}

TEST_F(SphereLevel, ASpringLaunchesALongJump)
{
    // The figure starts one cell below the spring at (1, 1), so the 17th tick enters it. The blue
    // sphere keeps the level going.
    BlueSphereLevel* level = Playing({"...", ".S.", "...", "..B"}, 1.0f, 2.0f, 0);
    Ticks(level, 17);
    EXPECT_EQ(level->GetJumpTotal(), 520);
    EXPECT_EQ(level->GetJumpRemaining(), 520);
    // In the air the figure runs at 9 and the jump shrinks by 9 a tick.
    float before = level->GetStepProgress();
    Tick(level);
    EXPECT_NEAR(level->GetStepProgress() - before, 9.0f, 1e-3);
    EXPECT_EQ(level->GetJumpRemaining(), 511);
}

// ---- Loop capture -----------------------------------------------------------------------------
TEST_F(SphereLevel, ClosedLoopsOfRedClearTheBlueBlockTheySurround)
{
    // Holds the whole grid before and after the entry, so a cell cleared by mistake shows as well
    // as one that was missed.
    struct Case
    {
        const char* name;
        std::vector<std::string> before;
        int x, y; // the blue cell entered
        std::vector<std::string> after;
        int wantEnd;
    };
    // Entering the blue cell first turns it to touched, which closes the ring, and then the ring
    // is looked for. In the first case (2, 1) becomes touched, the blue at (2, 2) then has red or
    // touched cells on all eight sides, and the 3 x 3 square is emptied. The last row holds a
    // spare blue, except in the case meant to win.
    const std::vector<Case> cases = {
        {"one blue in a ring, entered mid-side",
         {".......", ".TBT...", ".TBT...", ".TTT...", "......B"},
         2,
         1,
         {".......", ".......", ".......", ".......", "......B"},
         0},
        {"entered at a corner",
         {".......", ".BTT...", ".TBT...", ".TTT...", "......B"},
         1,
         1,
         {".......", ".......", ".......", ".......", "......B"},
         0},
        {"red spheres of the ring stay; touched ones go",
         {".......", ".RTB...", ".TBR...", ".RTT...", "......B"},
         3,
         1,
         {".......", ".R.....", "...R...", ".R.....", "......B"},
         0},
        {"a two-cell block in a wider ring",
         {".......", ".TTTT..", ".TBBB..", ".TTTT..", "......B"},
         4,
         2,
         {".......", ".......", ".......", ".......", "......B"},
         0},
        {"a red sphere inside clears nothing",
         {".......", ".TBT...", ".TRT...", ".TTT...", "......B"},
         2,
         1,
         {".......", ".TTT...", ".TRT...", ".TTT...", "......B"},
         0},
        {"a box one wide is never a loop",
         {".......", ".TB....", ".TT....", ".TT....", "......B"},
         2,
         1,
         {".......", ".TT....", ".TT....", ".TT....", "......B"},
         0},
        {"an open ring clears nothing",
         {".......", ".TTB...", ".TB....", ".TTT...", "......B"},
         3,
         1,
         {".......", ".TTT...", ".TB....", ".TTT...", "......B"},
         0},
        {"clearing the last blue spheres wins at once",
         {".......", ".TBT...", ".TBT...", ".TTT...", "......."},
         2,
         1,
         {".......", ".......", ".......", ".......", "......."},
         1},
    };
    for(const Case& c : cases)
    {
        // The figure waits at (0, 4), away from the rings, and no tick is run, so the one direct
        // entry is what changes the grid.
        BlueSphereLevel* level = Playing(c.before, 0.0f, 4.0f, 0);
        level->PlayerEnterPosition(c.x, c.y);
        EXPECT_EQ(Rows(level), c.after) << c.name;
        // The expected count is taken from the expected picture, so the counter is checked against
        // the cells after a capture, inner blue spheres included.
        int blue = 0;
        for(const std::string& row : c.after)
            for(char ch : row) blue += ch == 'B';
        EXPECT_EQ(level->GetBlueCount(), blue) << c.name;
        EXPECT_EQ(level->GetEndState(), c.wantEnd) << c.name;
        EXPECT_FALSE(level->HasFailed()) << c.name;
    }
}

TEST_F(SphereLevel, ALoopAcrossTheGridsEdgeIsFoundOverTheWrap)
{
    // The ring's left side is the grid's last column (x = -1 wrapped).
    BlueSphereLevel* level = Playing({"TB..T", "BT..T", "TT..T", ".....", "..B.."}, 3.0f, 3.0f, 0);
    // The entry closes the ring over x = 4, 0, 1 and y = 0 to 2 around the blue at (0, 1). A
    // search that stopped at column 0 would find no left side and clear nothing.
    level->PlayerEnterPosition(1, 0);
    EXPECT_EQ(Rows(level), (std::vector<std::string>{".....", ".....", ".....", ".....", "..B.."}));
    EXPECT_EQ(level->GetBlueCount(), 1);
}

// ---- End of a level ---------------------------------------------------------------------------
TEST_F(SphereLevel, WinningAndLosingEndInTheResultThenTheSelect)
{
    // Both ways of ending run through the same states, 1, 2, 3 and back to 0. The one difference
    // is the cell at (1, 1) in front of the figure: the only blue sphere, or a red one.
    for(bool lose : {false, true})
    {
        BlueSphereLevel* level = Playing({"...", lose ? ".R." : ".B.", "..."}, 1.0f, 2.0f, 0);
        // A value other than the 0 that a new list holds, so the check at the end can tell a kept
        // list from one made again.
        level->SetLevelState(0, 2);
        Ticks(level, 17);
        ASSERT_EQ(level->GetEndState(), 1) << lose;
        EXPECT_EQ(level->HasFailed(), lose);
        const float y = level->GetPlayerY();
        // State 1 lasts 30 ticks: 29 leave it in place and the next one moves on to the result.
        Ticks(level, 29);
        EXPECT_EQ(level->GetEndState(), 1);
        EXPECT_FLOAT_EQ(level->GetPlayerY(), y); // nothing moves in the end states
        Tick(level);
        EXPECT_EQ(level->GetEndState(), 2);
        // A key during the slide-in finishes it; the next key leaves.
        Ticks(level, 5);
        EXPECT_EQ(level->GetEndTimer(), 5);
        // The key moves the timer from 5 straight to 60, its end value, but is used up by that. A
        // separate press is needed to leave, so one tap cannot skip the result unseen.
        Tick(level, {kDown});
        EXPECT_EQ(level->GetEndTimer(), 60);
        EXPECT_EQ(level->GetEndState(), 2);
        // Waiting alone does not leave the result.
        Ticks(level, 10);
        EXPECT_EQ(level->GetEndState(), 2);
        Tick(level, {kDown});
        EXPECT_EQ(level->GetEndState(), 3);
        // State 3 lasts a single tick. The one after it frees the grid, clears the end state and
        // the failure, and sets the delay back to its first value, so the next level starts from
        // scratch.
        Tick(level);
        EXPECT_TRUE(level->IsSelectMode());
        EXPECT_FALSE(level->HasGrid());
        EXPECT_EQ(level->GetEndState(), 0);
        EXPECT_FALSE(level->HasFailed());
        EXPECT_EQ(level->GetOpeningDelay(), 350);
        // The return keeps the total and the states.
        EXPECT_EQ(level->GetLevelTotal(), 1);
        EXPECT_EQ(level->GetLevelState(0), 2);
    }
}

// ---- Level select -----------------------------------------------------------------------------
TEST_F(SphereLevel, TheSelectPagesTenLevelsAtATimeWithQuitBelow)
{
    BlueSphereLevel* level = Make();
    // 25 levels make pages of 10, 10 and 5, so the last rows are 9, 9 and 4.
    level->ActivateLevelSelect(25);
    EXPECT_EQ(level->GetLevelTotal(), 25);
    EXPECT_EQ(level->GetLevelState(24), 0);
    // "Up" from "Quit" goes to the last entry the page shows.
    const int wantLast[3] = {9, 9, 4};
    // Each pass begins and ends with the cursor on row 0. The Right at the end of the third pass
    // finds no further page and is ignored.
    for(int page = 0; page < 3; page++)
    {
        EXPECT_EQ(level->GetPage(), page);
        Tick(level, {kUp});
        EXPECT_EQ(level->GetCursor(), cxBSLSelectQuit) << page; // from entry 0 to "Quit"
        Tick(level, {kUp});
        EXPECT_EQ(level->GetCursor(), wantLast[page]) << page;
        Tick(level, {kDown});
        EXPECT_EQ(level->GetCursor(), cxBSLSelectQuit) << page;
        Tick(level, {kDown});
        EXPECT_EQ(level->GetCursor(), 0) << page;
        Tick(level, {kRight});
    }
    // Not past the last page, not below the first.
    EXPECT_EQ(level->GetPage(), 2);
    // Two taps would reach page 0 from page 2; the other two check that the page does not go below
    // it.
    for(int i = 0; i < 4; i++) Tick(level, {kLeft});
    EXPECT_EQ(level->GetPage(), 0);
    // Opposite directions together do nothing.
    Tick(level, {kUp, kDown});
    EXPECT_EQ(level->GetCursor(), 0);

    // States: only in range.
    level->SetLevelState(3, 1);
    // Valid numbers run from 0 to 24, so 25 is the first one past the end. Writes out of range are
    // dropped, and reads out of range give 0.
    level->SetLevelState(25, 1);
    level->SetLevelState(-1, 1);
    EXPECT_EQ(level->GetLevelState(3), 1);
    EXPECT_EQ(level->GetLevelState(25), 0);
}

TEST_F(SphereLevel, AnEmptyLastPageOffersOnlyQuit)
{
    BlueSphereLevel* level = Make();
    // 20 levels fill pages 0 and 1 exactly, and page 2 can still be reached though it has no
    // entries.
    level->ActivateLevelSelect(20);
    Tick(level, {kRight});
    Tick(level, {kRight});
    EXPECT_EQ(level->GetPage(), 2);
    Tick(level, {kRight});
    EXPECT_EQ(level->GetPage(), 2);
    // The cursor stayed on row 0, which this page does not show: refused.
    Tick(level, {kActivate});
    EXPECT_TRUE(level->IsSelectMode());
    // "Quit" is the one place the cursor can go here, so from now on Up and Down both leave it
    // there instead of landing on a row without a level.
    Tick(level, {kUp});
    EXPECT_EQ(level->GetCursor(), cxBSLSelectQuit);
    Tick(level, {kUp});
    EXPECT_EQ(level->GetCursor(), cxBSLSelectQuit);
    Tick(level, {kDown});
    EXPECT_EQ(level->GetCursor(), cxBSLSelectQuit);
}

TEST_F(SphereLevel, ChoosingALevelReadsItsNumberedFile)
{
    const std::string folder = mFolder;
    // Tiles are listed column by column. x = 0 holds 0, 1, 16 (blue, red, figure facing up) and x
    // = 1 holds 7, 0, 0 (empty, blue, blue). That reads as the rows "B.", "RB", ".B" with the
    // figure at (0, 2).
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(folder + "/Level0012.alf",
                                                  {MapInfoLump(), TileLayerLump(0, 2, 3, {0, 1, 16, 7, 0, 0})}));
    BlueSphereLevel* level = Make();
    level->ActivateLevelSelect(15);
    // The level number is page x 10 + row: one Right and two Downs give 1 x 10 + 2 = 12, hence
    // Level0012.
    Tick(level, {kRight});
    Tick(level, {kDown});
    Tick(level, {kDown});
    EXPECT_EQ(level->GetCursor(), 2);
    {
        StderrCapture capture;
        Tick(level, {kActivate});
        const std::string out = capture.Take();
        EXPECT_NE(out.find("Orthogonal Tiled Level - Begin parse"), std::string::npos) << out;
        EXPECT_NE(out.find("Parsing completed."), std::string::npos) << out;
    }
    EXPECT_FALSE(level->IsSelectMode());
    EXPECT_EQ(level->GetSelectedLevel(), 12);
    ASSERT_TRUE(level->HasGrid());
    EXPECT_EQ(Rows(level), (std::vector<std::string>{"B.", "RB", ".B"}));
    EXPECT_FLOAT_EQ(level->GetPlayerX(), 0.0f);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 2.0f);
    EXPECT_EQ(level->GetFacing(), 0);
}

TEST_F(SphereLevel, ALevelWhoseFileGivesNoGridIsRefusedAndTheSelectStays)
{
    BlueSphereLevel* level = Make();
    level->ActivateLevelSelect(5);
    // Row 1 stands for Level0001.alf, which was not written; the folder holds level 0 alone.
    Tick(level, {kDown});
    ASSERT_EQ(level->GetCursor(), 1);
    StderrCapture capture;
    Tick(level, {kActivate});
    const std::string out = capture.Take();
    EXPECT_NE(out.find("Error: No AMapInfo lump was located.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Level0001.alf gave no grid to play; back to the select.\n"), std::string::npos) << out;
    // The select is left only when the load has produced a grid. Otherwise the player would be in
    // play with nothing to run on, so the cursor stays and another level can be chosen.
    EXPECT_TRUE(level->IsSelectMode());
    EXPECT_EQ(level->GetCursor(), 1);
    // With the path variable unset the name holds "NO PATH" and is not found.
    DataLibrary::Fetch()->FindOrMakeSysVar("Root/Paths/System/Startup/sBlueSpherePath");
    ResetString(DataLibrary::Fetch()->FindOrMakeSysVar("Root/Paths/System/Startup/sBlueSpherePath")->mText, "NO PATH");
    // Back to row 0, whose file does exist in the test folder. The load must fail because of the
    // changed path and not for want of the file.
    Tick(level, {kUp});
    StderrCapture second;
    Tick(level, {kActivate});
    EXPECT_NE(second.Take().find("NO PATH/Level0000.alf gave no grid"), std::string::npos);
    EXPECT_TRUE(level->IsSelectMode());
}

TEST_F(SphereLevel, ALevelNumberOutsideFourDigitsNamesNoFile)
{
    SetSpherePath("Folder");
    // The caller owns the returned text and releases it with free, not delete. Null means that the
    // number has no file name, so it must be checked before use.
    char* path = BlueSphereLevel::ComposeLevelPath(9999);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "Folder/Level9999.alf");
    free(path);
    // One below the range, one above it, and the largest int, which would need ten digits.
    for(int bad : {-1, 10000, 2147483647})
    {
        StderrCapture capture;
        EXPECT_EQ(BlueSphereLevel::ComposeLevelPath(bad), nullptr);
        EXPECT_NE(capture.Take().find("outside 0 to 9999"), std::string::npos);
    }
    // A total beyond what four digits can name is cut to 10000.
    BlueSphereLevel* level = Make();
    StderrCapture capture;
    // Four digits name the levels 0 to 9999, which makes 10000 of them; a larger total would offer
    // entries that have no file.
    level->ActivateLevelSelect(50000);
    EXPECT_EQ(level->GetLevelTotal(), 10000);
    EXPECT_FALSE(capture.Take().empty());
}

TEST_F(SphereLevel, QuitRestoresTheSuspendedLevelOrAsksForTheTitle)
{
    auto* old = new RootLevel();
    MapManager::Fetch()->ReceiveLevel(old);
    // BSL_CreateAndStore keeps the level that was active as the suspended one, which "Quit" later
    // makes active again.
    ASSERT_TRUE(mLua.Run("BSL_CreateAndStore()\nBSL_SetProperty('Levels Total', 3)")) << mLua.LastError();
    BlueSphereLevel* level = BlueSphereLevel::Fetch();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetSuspendedLevel(), old);
    Tick(level, {kUp});
    ASSERT_EQ(level->GetCursor(), cxBSLSelectQuit);
    // From here on the old value of level must not be used; it is fetched anew before the second
    // half.
    Tick(level, {kActivate}); // deletes the level
    EXPECT_EQ(MapManager::Fetch()->GetActiveLevel(), old);
    EXPECT_FALSE(MapManager::Fetch()->mBackToTitle);

    // BSL_Create keeps no suspended level, although one was active when it was called. "Quit" then
    // has nothing to go back to, so it sets the flag for the title, and the sphere level stays
    // active.
    ASSERT_TRUE(mLua.Run("BSL_Create()\nBSL_SetProperty('Levels Total', 3)")) << mLua.LastError();
    level = BlueSphereLevel::Fetch();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetSuspendedLevel(), nullptr);
    Tick(level, {kUp});
    Tick(level, {kActivate});
    EXPECT_TRUE(MapManager::Fetch()->mBackToTitle);
    EXPECT_EQ(BlueSphereLevel::Fetch(), level);
}

// ---- Level files ------------------------------------------------------------------------------
TEST_F(SphereLevel, ALevelFileFillsTheGridFromItsLastTileLayer)
{
    const std::string path = mLua.Dir().File("Level0000.alf");
    // Layer 00: 3 x 3 tiles; Layer 01 an object layer; Layer 02 of an unknown
    // kind; Layer 03: 4 x 2 tiles with flip values, two figure tiles.
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(
        path, {MapInfoLump(), TileLayerLump(0, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}), KindLayerLump(1, "Object"),
               KindLayerLump(2, "Weird"), TileLayerLump(3, 4, 2, {0, 16, 1, 2, 3, 19, 7, -1}, true)}));
    // The file is read directly, without the select. The 4 x 2 layer replaces the 3 x 3 one, the
    // object layer adds nothing, and the unknown kind is reported but does not stop the layers
    // after it from being read.
    BlueSphereLevel* level = Make();
    StderrCapture capture;
    level->ReadFromFile(path.c_str());
    const std::string out = capture.Take();
    EXPECT_NE(out.find("Error parsing layer lump: Unknown type Weird\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Layer name: Spheres\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Layer has 1 properties\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Parsing completed.\n"), std::string::npos) << out;
    ASSERT_EQ(level->GetXSize(), 4);
    ASSERT_EQ(level->GetYSize(), 2);
    // x-major tiles: x=0 (0, 16), x=1 (1, 2), x=2 (3, 19), x=3 (7, -1).
    EXPECT_EQ(Rows(level), (std::vector<std::string>{"BRU.", ".S.."}));
    // Tile numbers are not cell values. Tile 0 is blue, 1 red, 2 a spring and 3 a bumper, while
    // cell value 3 is blue, so the single blue sphere comes from tile 0.
    EXPECT_EQ(level->GetBlueCount(), 1);
    // The last figure tile read wins: (2, 1) facing right.
    EXPECT_FLOAT_EQ(level->GetPlayerX(), 2.0f);
    EXPECT_FLOAT_EQ(level->GetPlayerY(), 1.0f);
    EXPECT_EQ(level->GetFacing(), 2);
    EXPECT_FLOAT_EQ(level->GetFacingAngle(), 1.0f);
}

TEST_F(SphereLevel, FigureTilesSetEachFacing)
{
    struct Case
    {
        int tile, facing;
    };
    // The figure tile is the last of four in a 2 x 2 layer, which is x = 1, y = 1. The cell below
    // the figure is left empty, so it does not start on a sphere.
    for(const Case& c : std::vector<Case>{{16, 0}, {17, 4}, {18, 6}, {19, 2}})
    {
        const std::string path = mLua.Dir().File("Figure" + std::to_string(c.tile) + ".alf");
        ASSERT_TRUE(
            quilltest::WriteArchiveWithEngine(path, {MapInfoLump(), TileLayerLump(0, 2, 2, {0, 0, 0, c.tile})}));
        BlueSphereLevel* level = Make();
        StderrCapture quiet;
        level->ReadFromFile(path.c_str());
        EXPECT_EQ(level->GetFacing(), c.facing) << c.tile;
        EXPECT_EQ(level->GetMapElement(1, 1), BSL_EMPTY) << c.tile;
        EXPECT_FLOAT_EQ(level->GetPlayerX(), 1.0f) << c.tile;
    }
}

TEST_F(SphereLevel, ABadOrTruncatedLevelFileIsRefusedWithAnErrorLine)
{
    const LumpSpec good = TileLayerLump(0, 3, 2, {0, 0, 0, 0, 0, 0});
    // Takes the lump by value, so good stays whole for the other cases. drop must not be larger
    // than the lump, or the new size would wrap round to a huge one.
    auto cut = [](LumpSpec lump, size_t drop) {
        lump.bytes.resize(lump.bytes.size() - drop);
        return lump;
    };
    LumpSpec flipsMissing = good;
    // Changes the final 0 of LAYERDATA0 to 1. The type then promises flip values that the data
    // does not hold.
    flipsMissing.bytes[9] = '1';
    Bytes hugeProps;
    // Claims 30000 properties and ends there, so a reader that trusted the count would run past
    // the lump.
    hugeProps.Str("Tile").Str("Big").I16(30000);
    const LumpSpec badProps = {"Layer 00", quilltest::TypeField("LAYERDATA0") + hugeProps.s};
    Bytes negative;
    negative.Str("Tile").Str("Neg").Pairs16({}).I16(0).I16(0).I16(-3).I16(2);
    const LumpSpec negativeSize = {"Layer 00", quilltest::TypeField("LAYERDATA0") + negative.s};
    const LumpSpec emptyInfo = {"AMapInfo", quilltest::TypeField("MAPINFO")};

    struct Case
    {
        const char* name;
        std::vector<LumpSpec> lumps;
        const char* wantLine;
    };
    // The cuts are measured from the end, where six tiles take 12 bytes. Dropping 3 removes the
    // last tile and half of the one before, and dropping 14 removes the tiles and the height. In
    // the last case 14 bytes are kept, which ends inside the layer's opening texts.
    const std::vector<Case> cases = {
        {"no AMapInfo", {good}, "Error: No AMapInfo lump was located.\n"},
        {"AMapInfo of another type",
         {{"AMapInfo", quilltest::TypeField("MAPDATA") + "\x04"}, good},
         "Error: No AMapInfo lump was located.\n"},
        {"map type 3", {MapInfoLump(3), good}, "Error: AMapInfo lump lists type as 3, not 4.\n"},
        {"empty AMapInfo", {emptyInfo, good}, "is cut short"},
        {"tiles cut short", {MapInfoLump(), cut(good, 3)}, "Layer 00 of"},
        {"sizes cut short", {MapInfoLump(), cut(good, 14)}, "Layer 00 of"},
        {"flip values missing", {MapInfoLump(), flipsMissing}, "Layer 00 of"},
        {"property count past the lump", {MapInfoLump(), badProps}, "Layer 00 of"},
        {"negative size", {MapInfoLump(), negativeSize}, "Layer 00 of"},
        {"layer name cut short", {MapInfoLump(), cut(good, good.bytes.size() - 14)}, "Layer 00 of"},
    };
    int n = 0;
    for(const Case& c : cases)
    {
        const std::string path = mLua.Dir().File("Bad" + std::to_string(n++) + ".alf");
        ASSERT_TRUE(quilltest::WriteArchiveWithEngine(path, c.lumps)) << c.name;
        BlueSphereLevel* level = Make();
        StderrCapture capture;
        level->ReadFromFile(path.c_str());
        const std::string out = capture.Take();
        EXPECT_NE(out.find(c.wantLine), std::string::npos) << c.name << ": " << out;
        // A refused file must leave no half-filled grid behind, even where the fault came after
        // the sizes had been read.
        EXPECT_FALSE(level->HasGrid()) << c.name;
        EXPECT_EQ(level->GetBlueCount(), 0) << c.name;
    }

    // A file that is not an archive at all, a hand-built archive whose
    // directory points past its end, and a missing file.
    const std::string junk = mLua.Dir().File("Junk.alf");
    FILE* file = fopen(junk.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("not an archive", file);
    fclose(file);
    const std::string lying = mLua.Dir().File("Lying.alf");
    const std::string raw = quilltest::RawArchive({MapInfoLump(), good}, {16, 900000});
    file = fopen(lying.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Written by length because the archive holds zero bytes, at which fputs would stop.
    fwrite(raw.data(), 1, raw.size(), file);
    fclose(file);
    for(const std::string& path : {junk, lying, mLua.Dir().File("Missing.alf")})
    {
        BlueSphereLevel* level = Make();
        StderrCapture capture;
        level->ReadFromFile(path.c_str());
        EXPECT_NE(capture.Take().find("Error"), std::string::npos) << path;
        EXPECT_FALSE(level->HasGrid()) << path;
    }
}

// ---- Lua --------------------------------------------------------------------------------------
TEST_F(SphereLevel, SetPropertyFillsTheActiveSphereLevel)
{
    const std::string path = mLua.Dir().File("Lua.alf");
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(path, {MapInfoLump(), TileLayerLump(0, 1, 2, {0, 3})}));
    // Property names are matched without regard to case. 'Sizes' has to come before 'Element At',
    // since writes without a grid are dropped. The element (5, -1) wraps to (1, 2) on the 4 x 3
    // grid.
    ASSERT_TRUE(mLua.Run("BSL_Create()\n"
                         "BSL_SetProperty('levels total', 12)\n"
                         "BSL_SetProperty('SIZES', 4, 3)\n"
                         "BSL_SetProperty('Element At', 5, -1, 3)\n"
                         "BSL_SetProperty('Element At', 0, 0, 1)\n"
                         "BSL_SetProperty('Player Start', 1.5, 2, 6)\n"))
        << mLua.LastError();
    BlueSphereLevel* level = BlueSphereLevel::Fetch();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetLevelTotal(), 12);
    EXPECT_EQ(level->GetXSize(), 4);
    EXPECT_EQ(level->GetMapElement(1, 2), BSL_BLUE);
    EXPECT_EQ(level->GetMapElement(0, 0), BSL_RED);
    EXPECT_EQ(level->GetBlueCount(), 1);
    // The start position may lie between grid points; the fraction is kept.
    EXPECT_FLOAT_EQ(level->GetPlayerX(), 1.5f);
    EXPECT_EQ(level->GetFacing(), 6);
    EXPECT_FLOAT_EQ(level->GetFacingAngle(), -1.0f);
    StderrCapture quiet;
    ASSERT_TRUE(mLua.Run("BSL_SetProperty('Parse Data', '" + path + "')")) << mLua.LastError();
    // The file's 1 x 2 grid replaces the 4 x 3 one the script had made: tile 0 gives the blue
    // sphere and tile 3 the bumper.
    EXPECT_EQ(Rows(level), (std::vector<std::string>{"B", "U"}));
}

// The exact reports of the property function: the level is checked first of
// all, even before the argument count; then a name that is no text, an
// unknown name and a known name with the wrong count.
TEST_F(SphereLevel, SetPropertyReportsEachMisuseExactly)
{
    // Which level is active when the script line runs; the loop below makes it anew for each case.
    enum Active
    {
        kNoLevel,
        kOtherLevel,
        kSphereLevel
    };
    const char* const kType = "BSL_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // The count in a report includes the name itself, so ('element at', 1, 1) is 3 args. Lua turns
    // a number into text, so 2 is reported as the name 2, while a table or nil has no text and is
    // reported as NULL.
    const std::vector<quilltest::ScriptCase> cases = {
        {kNoLevel, "BSL_SetProperty()", kType},
        {kOtherLevel, "BSL_SetProperty()", kType},
        {kOtherLevel, "BSL_SetProperty('Sizes', 4, 4)", kType},
        {kNoLevel, "BSL_SetProperty({})", kType},
        {kSphereLevel, "BSL_SetProperty()", "BSL_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty({})", "BSL_SetProperty: Failed, cannot resolve NULL with 1 args. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty(nil, 2, 2)",
         "BSL_SetProperty: Failed, cannot resolve NULL with 3 args. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty('Bogus')",
         "BSL_SetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty(2, 2)", "BSL_SetProperty: Failed, cannot resolve 2 with 2 args. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty('element at', 1, 1)",
         "BSL_SetProperty: Failed, cannot resolve element at with 3 args. No Script.\n"},
        {kSphereLevel, "BSL_SetProperty('SIZES', 4, 4)", ""},
    };
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        RootLevel* level = nullptr;
        if(c.mActive == kSphereLevel) level = new BlueSphereLevel();
        if(c.mActive == kOtherLevel) level = new RootLevel();
        // Also called with null, which leaves no level active. Replacing the level in each pass
        // keeps one case from affecting the next.
        MapManager::Fetch()->ReceiveLevel(level);
        // Compares the whole printed text, so an extra line fails as well. The next test looks for
        // a part of the line and also checks that the script itself went on.
        EXPECT_EQ(mLua.RunPrinting(c.mCall), c.mPrinted);
    }
}

TEST_F(SphereLevel, SetPropertyReportsBadCallsWithoutRaising)
{
    struct Case
    {
        const char* name;
        bool withLevel;
        const char* source;
        const char* wantLine;
    };
    // In the last case the name and the count are right, but neither size is a number. Both are
    // then read as 0, which leaves no grid, and no Lua error is raised.
    const std::vector<Case> cases = {
        {"no level", false, "BSL_SetProperty('Sizes', 4, 4)",
         "BSL_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"another level", false, "BSL_SetProperty('Sizes', 4, 4)",
         "BSL_SetProperty: Failed, rActiveObject was wrong type"},
        {"no arguments", true, "BSL_SetProperty()", "BSL_SetProperty: Failed, invalid argument list."},
        {"wrong count", true, "BSL_SetProperty('Sizes', 4)",
         "BSL_SetProperty: Failed, cannot resolve Sizes with 2 args."},
        {"unknown name", true, "BSL_SetProperty('Colour', 1)",
         "BSL_SetProperty: Failed, cannot resolve Colour with 2 args."},
        {"name not a text", true, "BSL_SetProperty({}, 1)", "BSL_SetProperty: Failed, cannot resolve"},
        {"numbers as texts", true, "BSL_SetProperty('Sizes', 'x', {})", ""},
    };
    for(const Case& c : cases)
    {
        if(c.withLevel) MapManager::Fetch()->ReceiveLevel(new BlueSphereLevel());
        else if(std::string(c.name) == "another level") MapManager::Fetch()->ReceiveLevel(new RootLevel());
        else MapManager::Fetch()->ReceiveLevel(nullptr);
        StderrCapture capture;
        // A misuse is printed, not raised: the script must run to its end, or a wrong property
        // would stop a whole map script.
        EXPECT_TRUE(mLua.Run(c.source)) << c.name << ": " << mLua.LastError();
        const std::string out = capture.Take();
        EXPECT_NE(out.find(c.wantLine), std::string::npos) << c.name << ": " << out;
        if(c.withLevel) EXPECT_FALSE(BlueSphereLevel::Fetch()->HasGrid()) << c.name;
    }
}

TEST_F(SphereLevel, AnImagePathHoldingSomethingElseLeavesTheLevelUnready)
{
    const char* const paths[] = {
        "Root/Images/Sprites/Rezaravad_Golem/South|0",
        "Root/Images/Sprites/Rezaravad_Golem/North|0",
        "Root/Images/Sprites/Rezaravad_Golem/North|1",
        "Root/Images/Sprites/Rezaravad_Golem/North|2",
        "Root/Images/Sprites/Rezaravad_Golem/North|3",
        "Root/Images/Sprites/Sphere/Shadow",
        "Root/Images/Sprites/Sphere/Blue",
        "Root/Images/Sprites/Sphere/Red",
        "Root/Images/Sprites/Sphere/Yellow",
        "Root/Images/Sprites/Sphere/Bumper",
    };
    DataLibrary* library = DataLibrary::Fetch();
    // The folders are added before the images are registered in them.
    library->AddPath("Root/Images/Sprites/Rezaravad_Golem/");
    library->AddPath("Root/Images/Sprites/Sphere/");
    library->AddPath("Root/Images/GUI/SphereTest/");
    for(const char* path : paths) quilltest::RegisterBlankImage(path, 8, 8);
    AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/GUI/SphereTest/Sheet", 256, 64);
    // The level asks for its font by the name "Blue Sphere Main", so the test font is registered
    // under that name too. The blank pictures do, since nothing is drawn here.
    ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Sphere Test Font", 10, {"Blue Sphere Main"}),
              nullptr);
    // Shows first that this set of images and the font is enough; without this, the refusal below
    // could come from something else that was lacking.
    EXPECT_TRUE(Make()->IsReady());

    // A script variable where the blue sphere's image was.
    library->RemovePointer("Root/Images/Sprites/Sphere/Blue");
    library->FindOrMakeSysVar("Root/Images/Sprites/Sphere/Blue");
    // A new level is made so that the images are looked up again after the swap.
    BlueSphereLevel* level = Make();
    EXPECT_FALSE(level->IsReady());
    // An unready level must still get through a tick without touching the images it did not find.
    level->Update();
}
