// The viewer's tick: number keys run the steps, Enter takes a seed, the
// wheel zooms, arrows scroll, 8 reloads the wall grids, 9 resets, Escape
// leaves. Presses are set on the control manager's states directly.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "ControlFixture.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "LuaTestState.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace
{
// Drives the generator through its Update method as the running viewer would, one tick per call to
// Press or Wheel, and reads back step, seed, zoom and offsets. The generator is handed to the map
// manager as its level, and the tests keep a plain pointer to it. Key states live in the fake
// control manager and are raised for a single tick. No atlas is set by default, so step 7 is
// reached only in the test that registers one. Static values of the generator are reset on both
// sides of a test.
class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AdventureLevelGenerator::ResetStatics();
        mLua.reset(new quilltest::LuaTestState());
        quilltest::Managers& managers = mLua->Installed();
        managers.Own(QuillmossPerlin::xgStatic, new QuillmossPerlin());
        mControls = quilltest::InstallFakeControls(managers);
        managers.Make(&Global::mMapManager);
        mGen = new AdventureLevelGenerator();
        MapManager::Fetch()->ReceiveLevel(mGen);
    }
    void TearDown() override
    {
        // Once the Lua state and its managers are gone mGen must not be used. The statics are
        // reset afterwards so that the last seed and the shown path do not leak into the next
        // test.
        mLua.reset();
        AdventureLevelGenerator::ResetStatics();
    }

    // One tick with these controls first pressed (and held).
    void Press(std::initializer_list<const char*> names)
    {
        // All the states are raised before the single Update, so the names count as pressed
        // together. They are lowered afterwards, which makes the next Press of the same name a new
        // first press.
        for(const char* name : names)
        {
            ControlState* state = mControls->GetControlState(name);
            ASSERT_NE(state, nullptr) << name;
            state->mIsFirstPress = 1;
            state->mIsDown = 1;
        }
        mGen->Update();
        for(const char* name : names)
        {
            ControlState* state = mControls->GetControlState(name);
            state->mIsFirstPress = 0;
            state->mIsDown = 0;
        }
    }
    void Wheel(int x, int y, int z)
    {
        // z is the wheel's absolute position, not a movement. The generator compares it with the
        // position from the tick before.
        mControls->SetMouseCoordsByCanvas(x, y, z);
        mGen->Update();
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    ControlManager* mControls = nullptr;
    AdventureLevelGenerator* mGen = nullptr;
};
}

TEST_F(ViewerTest, NumberKeysRunTheStepsUpToThemInOrder)
{
    mGen->SetSeed(42);
    Press({"Key_3"});
    EXPECT_EQ(mGen->GetGenerationStep(), 3);
    // Steps already done are not run again, and a lower key does not take the map back.
    Press({"Key_3"});
    Press({"Key_2"});
    EXPECT_EQ(mGen->GetGenerationStep(), 3);
    // The highest key pressed in the tick counts.
    Press({"Key_5", "Key_4"});
    EXPECT_EQ(mGen->GetGenerationStep(), 5);
    // Without an atlas step 7 waits; a target of 8 runs up to 7.
    Press({"Key_8"});
    EXPECT_EQ(mGen->GetGenerationStep(), 6);
    Press({"Key_9"});
    EXPECT_EQ(mGen->GetGenerationStep(), 0);
    EXPECT_EQ(mGen->GetSeed(), 0u);
    EXPECT_EQ(mGen->GetWidth(), 0);
}

TEST_F(ViewerTest, EnterTakesASeedTypedOnTheNumberKeys)
{
    Press({"Enter"});
    ASSERT_TRUE(mGen->IsSeedEntryActive());
    EXPECT_STREQ(mGen->GetSeedText(), "");
    // One digit per tick, giving 4207 before the Backspace drops the last one.
    for(const char* key : {"Key_4", "Key_2", "Key_0", "Key_7"}) Press({key});
    Press({"Backspace"});
    EXPECT_STREQ(mGen->GetSeedText(), "420");
    EXPECT_EQ(mGen->GetGenerationStep(), 0); // digits typed run nothing
    Press({"Enter"});
    EXPECT_FALSE(mGen->IsSeedEntryActive());
    EXPECT_EQ(mGen->GetSeed(), 420u);
    Press({"Key_1"});
    EXPECT_EQ(mGen->GetGenerationStep(), 1);
    // The seed is remembered in a static once step 1 has run with it.
    EXPECT_EQ(AdventureLevelGenerator::xLastSeed, 420u);
    // Enter does nothing once a step has run.
    Press({"Enter"});
    EXPECT_FALSE(mGen->IsSeedEntryActive());
}

TEST_F(ViewerTest, TheSeedTextStopsAtThirtyTwoDigitsAndSaturates)
{
    Press({"Enter"});
    // Eight presses more than the text can hold; the extra digits are dropped. The 32 nines are
    // far beyond 32 bits, so the seed stops at 4294967295, which is 2^32 - 1.
    for(int i = 0; i < 40; i++) Press({"Key_9"});
    EXPECT_EQ(std::string(mGen->GetSeedText()), std::string(32, '9'));
    Press({"Enter"});
    EXPECT_EQ(mGen->GetSeed(), 4294967295u);
    // An empty entry leaves the seed to chance.
    mGen->SetSeed(5);
    // The first Enter opens the entry with the old digits gone and the second closes it at once.
    // That replaces the 5 set above with 0.
    Press({"Enter"});
    Press({"Enter"});
    EXPECT_EQ(mGen->GetSeed(), 0u);
}

TEST_F(ViewerTest, TheWheelZoomsAroundTheMouseAndTheFirstTickOnlyReadsIt)
{
    // Without this first reading the jump from no known position to 5 would count as a turn of the
    // wheel.
    Wheel(683, 384, 5);
    EXPECT_FLOAT_EQ(mGen->GetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), 0.0f);

    // Zooming in keeps the point under the mouse still.
    Wheel(1366, 0, 6);
    EXPECT_FLOAT_EQ(mGen->GetZoom(), 1.5f);
    // At zoom 1.5 the screen shows 1366 / 1.5 = 910.67 units, 455.33 fewer than before. The mouse
    // is at the right edge, so the whole difference goes into the offset; at y = 0 none of it
    // does.
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), -(1366.0f - 1366.0f / 1.5f) * 1.0f);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetY(), 0.0f);
    // Zooming out keeps the screen centre still, whatever the mouse.
    float x = mGen->GetViewOffsetX();
    Wheel(0, 0, 5);
    EXPECT_FLOAT_EQ(mGen->GetZoom(), 1.0f);
    // Half of the 455.33 comes back, so the offset ends at about -227.67 and not at 0: zooming in
    // at an edge and out again moves the view.
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), x - (1366.0f / 1.5f - 1366.0f) * 0.5f);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetY(), -(768.0f / 1.5f - 768.0f) * 0.5f);
    // The table ends at 0.5 and 2.0.
    for(int z = 4; z > -4; z--) Wheel(0, 0, z);
    EXPECT_FLOAT_EQ(mGen->GetZoom(), 0.5f);
    for(int z = 0; z < 10; z++) Wheel(0, 0, z);
    EXPECT_FLOAT_EQ(mGen->GetZoom(), 2.0f);
}

TEST_F(ViewerTest, ArrowsScrollAndPageKeysPickTheShownEnemy)
{
    Press({"Left"});
    Press({"Left"});
    Press({"Up"});
    // An arrow moves the view by 12 per tick, Left and Up upwards in value, Right and Down back.
    // Both axes can move in the same tick.
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), 24.0f);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetY(), 12.0f);
    Press({"Right", "Down"});
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), 12.0f);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetY(), 0.0f);

    Press({"UpLevel"});
    EXPECT_EQ(AdventureLevelGenerator::xPathVis, -1);
    // From -1 it takes 26 presses to reach 25, and the remaining four change nothing. The next
    // UpLevel goes straight to 24, so the surplus presses are not stored up.
    for(int i = 0; i < 30; i++) Press({"DnLevel"});
    EXPECT_EQ(AdventureLevelGenerator::xPathVis, 25);
    Press({"UpLevel"});
    EXPECT_EQ(AdventureLevelGenerator::xPathVis, 24);
}

TEST_F(ViewerTest, EscapeAsksForTheTitleAndDoesNothingElse)
{
    // Key_3 and Left are pressed in the same tick to show that Escape ends the tick before either
    // is handled.
    Press({"Escape", "Key_3", "Left"});
    EXPECT_TRUE(MapManager::Fetch()->mBackToTitle);
    EXPECT_EQ(mGen->GetGenerationStep(), 0);
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), 0.0f);
}

TEST_F(ViewerTest, EightReloadsTheWallGridScriptAndRetextures)
{
    AmberBitmap* atlas = new AmberBitmap();
    atlas->SetSizes(192, 192);
    DataLibrary::Fetch()->AddPath("Root/Images/GenView/Sheets/Atlas");
    DataLibrary::Fetch()->RegisterPointer("Root/Images/GenView/Sheets/Atlas", atlas, &AmberBitmap::DeleteThis);
    // An atlas and a floor are what step 7 needs to run. The nine ones describe shape 511, the
    // last entry of the table, followed by a fill of 1 and no pattern or blackout.
    ASSERT_TRUE(mLua->Run(R"(
        AdlevGenerator_SetProperty("Texture Path", "Root/Images/GenView/Sheets/Atlas")
        AdlevGenerator_SetProperty("Floors Total", 1)
        AdlevGenerator_SetProperty("Floor Position", 0, 0, 0)
        AdlevGenerator_SetProperty("Wall Grid", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1)
    )")) << mLua->LastError();
    mGen->SetSeed(31337);
    Press({"Key_7"});
    ASSERT_EQ(mGen->GetGenerationStep(), 7);
    ASSERT_NE(mGen->GetWallGrid(255).rFill, nullptr);

    // Without the path variable nothing happens, the scrolling included.
    Press({"Key_8", "Left"});
    EXPECT_NE(mGen->GetWallGrid(255).rFill, nullptr);
    // This is the offset that centres the map, half of what 1366 leaves beside the map's width at
    // 16 units a tile. Scrolling would have added 12.
    EXPECT_FLOAT_EQ(mGen->GetViewOffsetX(), (1366.0f - mGen->GetWidth() * 16.0f) * 0.5f);

    // The script gives a different shape a fill instead.
    mLua->Dir().Write("Grids.lua", "AdlevGenerator_SetProperty('Wall Grid', 0,0,0, 0,1,0, 0,0,0, 1, -1, -1)\n");
    SysVar* variable = DataLibrary::Fetch()->FindOrMakeSysVar("Root/Paths/System/Startup/sGridsPath");
    ASSERT_NE(variable, nullptr);
    ResetString(variable->mText, "Grids.lua");
    Press({"Key_8"});
    EXPECT_EQ(mGen->GetGenerationStep(), 7);
    EXPECT_EQ(mGen->GetWallGrid(255).rFill, nullptr);
    EXPECT_NE(mGen->GetWallGrid(0).rFill, nullptr);
    // Rock with rock all round (shape 511) has no fill any more.
    for(int x = 2; x < mGen->GetWidth() - 2; x++)
        for(int y = 2; y < mGen->GetHeight() - 2; y++)
        {
            // Starting at 2 keeps the neighbours off the outermost ring. The loop includes the
            // tile itself, and a pit among the nine rules the tile out, as it does not count as
            // wall.
            bool rockAround = true;
            for(int dx = -1; dx <= 1; dx++)
                for(int dy = -1; dy <= 1; dy++) rockAround = rockAround && mGen->GetTile(x + dx, y + dy)->IsWallTile();
            if(rockAround) ASSERT_FALSE(mGen->GetTile(x, y)->HasLayer(3)) << x << "," << y;
        }
}
