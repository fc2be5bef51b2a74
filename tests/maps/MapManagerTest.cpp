/*
 * Checks the game's map manager by driving it both directly and through Lua calls, then reading
 * back its state. The stub menus and the stub level write to one shared log when they are updated
 * or deleted, so a test can check the order of calls and who frees an object as well as return
 * values. The fixture sets up a manager and empties that log before each test. Time passes only
 * through Update calls, so durations are checked by counting ticks.
 */
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaTestState.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using quilltest::LuaTestState;

namespace
{
// Lives outside the fixture because the stubs' destructors write to it, and those may run after a
// test's last check.
std::vector<std::string> xLog;

// Stub menu that logs its calls under its name. The closes flag is fixed at construction, so a
// closing menu asks to close from its very first update.
class LoggingMenu : public FlexMenu
{
public:
    LoggingMenu(const char* name, bool closes = false) : mName(name), mCloses(closes) {}
    ~LoggingMenu() override { xLog.push_back(mName + " deleted"); }
    void Update() override { xLog.push_back(mName + " update"); }
    void UpdateInactive() override { xLog.push_back(mName + " inactive"); }
    bool HasPendingClose() override { return mCloses; }
    std::string mName;
    bool mCloses;
};

// A level solid at x >= 10 and at the single point (3, 7).
class WallLevel : public RootLevel
{
public:
    ~WallLevel() override { xLog.push_back("level deleted"); }
    bool GetClipAt(float x, float y, float) override { return x >= 10.0f || (x == 3.0f && y == 7.0f); }
    void Update() override { xLog.push_back("level update"); }
};

class MapManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops entries from an earlier test, such as the "level deleted" written when
        // LevelsAreOwnedAndReplaced frees its last level after its final check.
        xLog.clear();
        mLua.Installed().Make(&Global::mMapManager);
    }
    MapManager* Maps() { return MapManager::Fetch(); }
    LuaTestState mLua;
};
}

TEST_F(MapManagerTest, ShakesForWholeTicksAndIgnoresBadRequests)
{
    // Half a second is 30 ticks at 60 a second, so the update at i = 29 is the one that ends the
    // shake.
    ASSERT_TRUE(mLua.Run("MapM_Shake(4, 0.5)"));
    int shakingTicks = 0;
    for(int i = 0; i < 40; i++)
    {
        float x, y;
        Maps()->GetShakeFactors(x, y);
        EXPECT_EQ(y, 0.0f);
        Maps()->Update();
        float after, ignored;
        Maps()->GetShakeFactors(after, ignored);
        if(i < 29) shakingTicks++;
        // The sine also crosses zero during the shake (15 of 30 ticks left gives sin(10 pi)), so a
        // zero offset alone does not mean the end; from here on it has to stay zero.
        if(i >= 29) EXPECT_EQ(after, 0.0f) << i;
    }
    EXPECT_EQ(shakingTicks, 29);
    // The first has a negative power; the second lasts 0.6 of a tick, which is less than one whole
    // tick. Neither may start a shake.
    for(const char* bad : {"MapM_Shake(-1, 2)", "MapM_Shake(3, 0.01)"})
    {
        ASSERT_TRUE(mLua.Run(bad));
        float x, y;
        Maps()->GetShakeFactors(x, y);
        EXPECT_EQ(x, 0.0f) << bad;
    }
    // A shake's offset follows sin(left / total * 20 pi) * power.
    Maps()->BeginShake(2.0f, 8);
    float x, y;
    Maps()->GetShakeFactors(x, y);
    // Nothing has elapsed yet, so left / total is 8 / 8 and the angle is the full 20 pi. The
    // result is almost zero, hence an absolute tolerance.
    EXPECT_NEAR(x, std::sin(62.83185f) * 2.0f, 1e-5);
}

TEST_F(MapManagerTest, FadeFromBlackLasts120TicksThenTheOverlayShows)
{
    Maps()->BeginFade();
    EXPECT_FLOAT_EQ(Maps()->GetOverlayAlpha(), 1.0f);
    for(int i = 0; i < 60; i++) Maps()->Update();
    EXPECT_FLOAT_EQ(Maps()->GetOverlayAlpha(), 0.5f);
    // This makes 119 updates in all, one short of the end, so the fade must still count as active.
    for(int i = 0; i < 59; i++) Maps()->Update();
    EXPECT_TRUE(Maps()->IsOverlayActive());
    Maps()->Update();
    EXPECT_FALSE(Maps()->IsOverlayActive());
    ASSERT_TRUE(mLua.Run("MapM_SetOverlayColor(1, 0, 0, 0.25)"));
    EXPECT_FLOAT_EQ(Maps()->GetOverlayAlpha(), 0.25f);
    // A colour set by script has no timer: it outlasts the 120 ticks of a fade and goes away only
    // when its alpha is set to 0.
    for(int i = 0; i < 200; i++) Maps()->Update();
    EXPECT_TRUE(Maps()->IsOverlayActive());
    ASSERT_TRUE(mLua.Run("MapM_SetOverlayColor(1, 0, 0, 0)"));
    EXPECT_FALSE(Maps()->IsOverlayActive());
}

TEST_F(MapManagerTest, ClipQueriesAgainstTheActiveLevel)
{
    // With no level loaded, movement is free and there is no ground.
    EXPECT_TRUE(Maps()->CanMoveToH(50, 0, 100));
    EXPECT_FALSE(Maps()->IsTouchingGround(5, 0, 100));
    Maps()->ReceiveLevel(new WallLevel());
    EXPECT_TRUE(Maps()->CanMoveToH(9.9f, 0, 20)); // truncated to column 9
    EXPECT_FALSE(Maps()->CanMoveToH(10, 0, 20));
    EXPECT_TRUE(Maps()->CanMoveToH(10, 5, 5)); // an empty range scans nothing
    EXPECT_FALSE(Maps()->CanMoveToV(7, 0, 5)); // reaches (3, 7)
    EXPECT_TRUE(Maps()->CanMoveToV(7, 4, 9));
    // The row comes first, then the column range: row 0 from column 8 reaches the wall at column
    // 10.
    EXPECT_TRUE(Maps()->IsTouchingGround(0, 8, 12));
    // The level compares with exactly 3 and 7, so this hits only because both coordinates are
    // truncated first.
    EXPECT_TRUE(Maps()->GetClipAt(3.7f, 7.2f));
}

// The box forms look at the row or column just outside each edge (the
// bottom row itself for the ground), against the wall at x 10 and the
// single blocked point (3, 7).
TEST_F(MapManagerTest, BoxEdgesAreTestedJustOutsideTheBox)
{
    const auto box = [](float l, float t, float r, float b) {
        ThreeDimensionReal out{};
        out.mLft = l;
        out.mTop = t;
        out.mRgt = r;
        out.mBot = b;
        return out;
    };
    // Right and bottom edges are exclusive: a box with right edge 9 tests column 9 and is free,
    // while one with right edge 10 tests column 10 and hits the wall. The second box's top scan
    // likewise stops before column 10, so the wall does not block its top.
    const struct
    {
        const char* mName;
        ThreeDimensionReal mBox;
        bool mTop, mBot, mLft, mRgt, mGround;
    } cases[] = {
        {"point just above", box(2, 8, 9, 10), true, false, false, false, false},
        {"point on the bottom row, wall on the right", box(0, 0, 10, 7), false, true, false, true, true},
        {"inside the wall", box(11, 0, 15, 5), true, true, true, true, true},
        {"open floor", box(4, 20, 8, 30), false, false, false, false, false},
    };
    Maps()->ReceiveLevel(new WallLevel());
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Maps()->IsTopBlocked(c.mBox), c.mTop);
        EXPECT_EQ(Maps()->IsBotBlocked(c.mBox), c.mBot);
        EXPECT_EQ(Maps()->IsLftBlocked(c.mBox), c.mLft);
        EXPECT_EQ(Maps()->IsRgtBlocked(c.mBox), c.mRgt);
        EXPECT_EQ(Maps()->IsTouchingGround(c.mBox), c.mGround);
    }
    // Without a level nothing blocks.
    Maps()->ReceiveLevel(nullptr);
    EXPECT_FALSE(Maps()->IsRgtBlocked(box(0, 0, 10, 7)));
    EXPECT_FALSE(Maps()->IsTouchingGround(box(0, 0, 10, 7)));
}

TEST_F(MapManagerTest, LevelsAreOwnedAndReplaced)
{
    auto* first = new WallLevel();
    Maps()->ReceiveLevel(first);
    Maps()->ReceiveLevel(first); // the same level stays
    EXPECT_TRUE(xLog.empty());
    Maps()->ReceiveLevel(new WallLevel());
    EXPECT_EQ(xLog, std::vector<std::string>{"level deleted"});
    // Liberating hands ownership back to the caller, so the test has to delete the level itself.
    RootLevel* freed = Maps()->LiberateLevel();
    EXPECT_FALSE(Maps()->IsMapReady());
    delete freed;
}

TEST_F(MapManagerTest, TheTopMenuTakesTheInputAndClosesItself)
{
    Maps()->PushMenuStack(new LoggingMenu("title"));
    Maps()->Update();
    EXPECT_EQ(xLog, std::vector<std::string>{"title update"});

    xLog.clear();
    Maps()->PushMenuStack(new LoggingMenu("options", true));
    Maps()->Update();
    // The closing menu is deleted only after the menus below it have had their inactive update.
    EXPECT_EQ(xLog, (std::vector<std::string>{"options update", "title inactive", "options deleted"}));
    EXPECT_EQ(Maps()->GetMenuStackSize(), 1);

    xLog.clear();
    // A forced pop still updates the menu before deleting it, even though it never asked to close.
    // Once the stack is empty the call returns false.
    EXPECT_TRUE(Maps()->UpdateMenuStack(true)); // force pop
    EXPECT_EQ(xLog, (std::vector<std::string>{"title update", "title deleted"}));
    EXPECT_FALSE(Maps()->UpdateMenuStack(false));
}

TEST_F(MapManagerTest, ResetPacks)
{
    AdvCombat* combat = Maps()->GetAdventureCombat();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetType(), 51);
    Maps()->Reset("Combat");
    Maps()->Reset("combat");
    // Fetched again after the resets; the earlier pointer is not used past them.
    AdvCombat* fresh = Maps()->GetAdventureCombat();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(AdvCombat::Fetch(), fresh);

    Maps()->PushMenuStack(new LoggingMenu("title"));
    Maps()->ReceiveLevel(new WallLevel());
    // An unknown name must leave the menu and the level alone, so nothing is logged as deleted.
    Maps()->Reset("Something Else");
    EXPECT_TRUE(xLog.empty());
    Maps()->Reset("FULL GAME RESET");
    EXPECT_EQ(Maps()->GetMenuStackSize(), 0);
    EXPECT_FALSE(Maps()->IsMapReady());
}

TEST_F(MapManagerTest, ScriptsReachTheMenuStackAndTheTitle)
{
    // With no menus the call still pushes an entry, a null one, so it needs its own pop just like
    // a successful call.
    ASSERT_TRUE(mLua.Run("MapM_PushMenuStackHead()"));
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);
    DataLibrary::Fetch()->PopActiveEntity();
    auto* menu = new LoggingMenu("title");
    Maps()->PushMenuStack(menu);
    ASSERT_TRUE(mLua.Run("MapM_PushMenuStackHead()"));
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), menu);
    DataLibrary::Fetch()->PopActiveEntity();

    ASSERT_TRUE(mLua.Run("MapM_BackToTitle()\nMapM_SetOneGame(true)"));
    EXPECT_TRUE(Maps()->mBackToTitle);
    EXPECT_EQ(MapManager::xOnlyOneGame, 1);

    // A pending script runs once, at the end of the next update.
    mLua.Dir().Write("Reload.lua", "gReloads = (gReloads or 0) + 1\n");
    // Two updates follow, and the counter must stay at 1: the request is cleared once it has run.
    Maps()->SetPendingScript("Reload.lua");
    Maps()->Update();
    Maps()->Update();
    EXPECT_EQ(mLua.Number("gReloads"), 1);
}

namespace
{
// A menu whose update opens another menu over itself and asks to close.
class HandOverMenu : public LoggingMenu
{
public:
    HandOverMenu() : LoggingMenu("first", true) {}
    void Update() override
    {
        LoggingMenu::Update();
        MapManager::Fetch()->PushMenuStack(new LoggingMenu("second"));
    }
};
}

// The new menu is already on top when the first one's close is handled, so the manager must remove
// the menu that asked and not whatever is at the head. The second menu gets no update of either
// kind in that pass.
TEST_F(MapManagerTest, AMenuThatOpensAnotherAndClosesLeavesTheNewOne)
{
    Maps()->PushMenuStack(new HandOverMenu());
    Maps()->Update();
    ASSERT_EQ(Maps()->GetMenuStackSize(), 1);
    // The cast is valid because every menu pushed here is a LoggingMenu.
    EXPECT_EQ(static_cast<LoggingMenu*>(Maps()->GetMenuStackHead())->mName, "second");
    EXPECT_EQ(xLog, (std::vector<std::string>{"first update", "first deleted"}));
}
