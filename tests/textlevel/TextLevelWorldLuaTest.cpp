// The script rows that reach the text level's world, bound here into a
// family of their own over one world exactly as the text level's family
// lists them: every set row called with its count reaches the world, the
// getters answer the builder, and a wrong count resolves nothing.
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TextLevel/TextLevelWorldLua.h"
#include "Managers/External/LuaBind.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace
{
// The world the bound rows act on. It is borrowed from the running fixture: SetUp points it at the
// fixture's member and TearDown clears it, so it is null between tests.
TextLevelWorld* xWorld = nullptr;
TextLevelWorld* FetchWorld() { return xWorld; }

// Turns one entry of the row lists into an initialiser for a luabind row, looking the handler up
// in tlworldlua. The comma belongs to the macro because the lists are expanded straight between
// the braces of the two arrays below.
#define TEST_WORLD_ROW(name, args, handler, usage) {name, args, &tlworldlua::handler, 0, usage},
const luabind::Row<TextLevelWorld> kGetRows[] = {QUILL_TL_WORLD_GET_ROWS(TEST_WORLD_ROW)};
const luabind::Row<TextLevelWorld> kSetRows[] = {QUILL_TL_WORLD_SET_ROWS(TEST_WORLD_ROW)};
#undef TEST_WORLD_ROW
// Built during static initialisation, before a fixture or its world exists, so each family is
// given the function that finds the world instead of the world itself.
const luabind::Family<TextLevelWorld> kGet("WorldTest_GetProperty", kGetRows, luabind::Fetched(&FetchWorld));
const luabind::Family<TextLevelWorld> kSet("WorldTest_SetProperty", kSetRows, luabind::Fetched(&FetchWorld));

// Lua registers plain functions, not members, so these two pass the state on to the families'
// Dispatch.
int HookGet(lua_State* L) { return kGet.Dispatch(L); }
int HookSet(lua_State* L) { return kSet.Dispatch(L); }

class WorldRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xWorld = &mWorld;
        lua_register(mLua.L(), "WorldTest_GetProperty", &HookGet);
        lua_register(mLua.L(), "WorldTest_SetProperty", &HookSet);
    }
    // The world is a member and dies with the fixture; clearing the pointer here keeps it from
    // dangling.
    void TearDown() override { xWorld = nullptr; }
    quilltest::LuaTestState mLua;
    TextLevelWorld mWorld;
};
}

TEST_F(WorldRows, EverySetRowReachesTheWorld)
{
    // One script carries its state from row to row, so the order counts: rooms and the animation
    // are registered before the rows that name them, and later rows undo earlier ones. The checks
    // below see what is left after the last row.
    const std::string printed = mLua.RunPrinting(R"(
        local S = WorldTest_SetProperty
        S("Automap Tilset", "Root/Images/Missing", 64, 64)
        S("Automap Fade Positions", 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0)
        S("Automap Alarm Positions", 0, 1, 1, 1)
        S("Parse ALF", "Missing.alf", 0)
        S("Build Temporary World")
        S("Register Animation", "Torch", 4, 0, 0, 3, 6)
        S("Register Room", "Hall", 0, 0, 0)
        S("Register Room", "East", 1, 0, 0)
        S("Register Connection", "Hall", "East")
        S("Add Room Tile Layer", 0, 0, 0, 1, 2, 6, 257)
        S("Add Room Tile Layer", 0, 0, 0, 1, 2, 4, 0)
        S("Set Room Door State", 0, 0, 0, false, true)
        S("Set Room Door Indicator", 0, 0, 0, false, 5, 6)
        S("Set Room Flags", 0, 0, 0, true, false, false, false)
        S("Clear Room Flags", 1, 0, 0)
        S("Register Animation To Room", 0, 0, 0, "Torch")
        S("Finalize World")
        S("Set Room Explored", 0, 0, 0, true)
        S("Set Room Visible", 0, 0, 0, true)
        S("Reresolve Fades")
        S("Register Entity Indicator", 0, 0, 0, "Player", 3, 4, 0)
        S("Register Entity Indicator", 0, 0, 0, "Rat", 3, 4, 1)
        S("Modify Entity Indicator", 0, 0, 0, "Rat", 5, 5, 2)
        S("Modify Entity Indicator Hosility", 0, 0, 0, "Rat", 1, 1)
        S("Move Entity Indicator", 0, 0, 0, "Rat", 1, 0, 0)
        S("Unregister Entity Indicator", 1, 0, 0, "Rat")
        S("Register Entity Indicator", 1, 0, 0, "Bat", 3, 4, 1)
        S("Unregister All Entity Indicators")
        S("Register Entity Indicator", 0, 0, 0, "Player", 3, 4, 0)
        S("Set Rendering Z Level", 2)
        S("Set Under Rendering Z Level", 0, 1)
        S("Register Overlay", "Fog", "Root/Images/None", 1, 0, 0, 1, 0, 50, 50)
        S("Modify Overlay", "Fog", "Root/Images/None")
        S("Activate Overlays")
        S("Deactivate Overlays")
        S("Activate Overlays")
        S("Register Overlay", "Rain", "Root/Images/None", 2, 0, 0, 1, 0, 50, 50)
        S("Clear Overlays")
        S("Register Overlay", "Mist", "Root/Images/None", 0, 0, 0, 1, 0, 50, 50)
        S("Register Map Layer", "Base", 2, "Root/Images/None")
        S("Set Layer Visible", "Base", true)
        S("Show Player Map")
        S("Purge Temp Data")
    )");
    // A call whose count matches no row prints this text, so its absence shows that each call
    // above found its row.
    EXPECT_EQ(printed.find("cannot resolve"), std::string::npos) << printed;

    AutomapPack* hall = mWorld.FindRoom(0, 0, 0);
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(mWorld.GetRoomsTotal(), 2);
    EXPECT_EQ(hall->mConnectivity, 2);
    ASSERT_EQ(hall->mSlotsTotal, 2);
    // Slot 0 was added as type 6, a closed east door; Set Room Door State with false (east) and
    // true (open) made it 7. The south door in slot 1 has type 4 and is not touched by that call.
    EXPECT_EQ(hall->mSlots[0].mType, 7);
    // 257 cut to 8 bits is 257 - 256 = 1.
    EXPECT_EQ(hall->mSlots[0].mFlipBits, 1) << "the flip is handed over as 8 bits";
    EXPECT_EQ(hall->mEastDoorColumn, 5);
    // The east door gives bit 2 and the south door bit 4.
    EXPECT_EQ(hall->mDoorEdges, 2 | 4);
    EXPECT_TRUE(hall->mFlags[0]);
    // Case 16 is a visible room with none of its four neighbours in sight: East was registered but
    // never made visible.
    EXPECT_EQ(hall->mEdgeCase, 16);
    ASSERT_EQ(hall->mAnimations.size(), 1u);
    EXPECT_EQ(hall->mAnimations[0].mName, "Torch");
    ASSERT_EQ(hall->mIndicators.size(), 1u);
    EXPECT_STREQ(hall->mIndicators[0]->mName, "Player");
    // The Rat was moved here and then unregistered by name; the Bat went with Unregister All
    // Entity Indicators.
    EXPECT_TRUE(mWorld.FindRoom(1, 0, 0)->mIndicators.empty());
    EXPECT_TRUE(mWorld.IsFinalized());
    EXPECT_EQ(mWorld.GetRenderingZ(), 2);
    EXPECT_FALSE(mWorld.HasTileset());
    EXPECT_TRUE(mWorld.GetOverlays()->IsActive());
    // Clear Overlays removed Fog and Rain but left the mode switched on, so Mist, registered after
    // it with mode 0, is the one overlay left.
    ASSERT_EQ(mWorld.GetOverlays()->GetOverlaysTotal(), 1);
    EXPECT_EQ(mWorld.GetOverlays()->GetOverlay(0)->mMode, 0);
    EXPECT_TRUE(mWorld.GetPlayerMap()->IsActive());
    ASSERT_EQ(mWorld.GetPlayerMap()->GetLayersTotal(), 1);
    EXPECT_TRUE(mWorld.GetPlayerMap()->GetLayer(0)->mIsVisible);
}

TEST_F(WorldRows, GettersAnswerTheBuilderAndWrongCountsResolveNothing)
{
    ASSERT_TRUE(mLua.Run(R"(
        local G = WorldTest_GetProperty
        lft, zhi = G("Map Lft Extent"), G("Map ZHi Extent")
        exists = G("Room Exists At", 0, 0, 0)
        name = G("Room Name At", 0, 0, 0)
        door = G("Room Door At", 0, 0, 0, 0)
        audio = G("Room Audio At", 0, 0, 0)
        group = G("Stranger Grouping At", 0, 0, 0)
        path = G("Pathnode Position", 0, 0)
        loc = G("Location Room Name", 0)
        vis = G("Vis Override At", 0, 0, 0, 0)
        down = G("Vis Down At", 0, 0, 0)
    )")) << mLua.LastError();
    // With no floor parsed the extents still hold their inverted starting values, 100 on the low
    // side and -100 on the high side.
    EXPECT_EQ(mLua.Number("lft"), 100);
    EXPECT_EQ(mLua.Number("zhi"), -100);
    EXPECT_EQ(mLua.Text("name"), "");
    EXPECT_EQ(mLua.Text("door"), "Null");
    EXPECT_EQ(mLua.Text("audio"), "Null");
    EXPECT_EQ(mLua.Text("group"), "Null");
    EXPECT_EQ(mLua.Text("path"), "Null");
    EXPECT_EQ(mLua.Text("loc"), "Null");
    EXPECT_EQ(mLua.Number("vis"), 0);
    EXPECT_EQ(mLua.Number("down"), 0);
    // Compared inside Lua so that nil cannot pass for false.
    ASSERT_TRUE(mLua.Run("assert(exists == false)")) << mLua.LastError();

    struct Case
    {
        const char* call;
        const char* printed;
    };
    // The printed count includes the row's name: 'Register Room' with 'Hall' makes 2 args, 'Room
    // Exists At' with two numbers makes 3.
    for(const Case& c :
        {Case{"WorldTest_SetProperty('Register Room', 'Hall')", "cannot resolve Register Room with 2 args"},
         Case{"WorldTest_GetProperty('Room Exists At', 0, 0)", "cannot resolve Room Exists At with 3 args"},
         Case{"WorldTest_SetProperty('Finalize World', 1)", "cannot resolve Finalize World with 2 args"}})
        EXPECT_NE(mLua.RunPrinting(c.call).find(c.printed), std::string::npos) << c.call;
    // The Register Room call with too few arguments was dropped before it reached the world.
    EXPECT_EQ(mWorld.GetRoomsTotal(), 0);
}
