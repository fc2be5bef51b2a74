// The warp screen: registering regions and destinations, the region grid,
// the region map with its panning view, and the scripts it runs.
#include "MenuScreenFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Macros/EasingFunction.h"

namespace
{
using namespace menutest;

// Regions and destinations go in through Lua property calls, the same route a script takes, and
// the results are read back from the menu's warp state. The usual order is to register, call
// SetToWarpMode to lay out the grid, then tick with key codes. With no region selected the keys
// move through the grid; once mSelected is 0 or more they step through that region's destinations.
// The execute script has to be set before Activate can select a region.
class WarpScreenTest : public MenuScreenTest
{
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        // The lambda looks up mMenu when it is called, not when it is stored, so it follows
        // whatever menu the fixture holds at that moment.
        mStep = [this] { mMenu->UpdateWarpMode(); };
        mMenu->Show();
    }

    // This is a reference to the live state, not a snapshot, so a reading taken after a tick or a
    // registration shows its effect.
    const AdvMenuWarpVars& Warp() { return mMenu->GetWarpVars(); }

    // The target is derived from the name: "Hut" gets "T_Hut", which the tests later expect.
    // Arguments are pasted into Lua source unescaped, so a quote or backslash in a name would
    // change or break the call.
    void Destination(const std::string& region, const std::string& name, const std::string& map, float x, float y,
                     const std::string& overlay = "Null")
    {
        Lua("AM_SetProperty(\"Register Warp Destination\", \"" + region + "\", \"" + name + "\", \"T_" + name +
            "\", \"" + map + "\", \"" + overlay + "\", " + std::to_string(x) + ", " + std::to_string(y) + ")");
    }

    // The execute script records the target it was given in a global.
    void SetExecuteScript()
    {
        mLua->Dir().Write("Execute.lua", "WarpedTo = LM_GetScriptArgument(0)\n");
        Lua("AM_SetProperty(\"Warp Execute Script\", \"" + mLua->Dir().File("Execute.lua") + "\")");
    }

    // Whether a Lua expression holds.
    bool Holds(const std::string& expression) { return mLua->Run("assert(" + expression + ")"); }
};

TEST_F(WarpScreenTest, RegistrationKeepsTheFirstCallsImagesAndCapsEveryRegion)
{
    // The calls below pass just "Forest"; the menu finds the image under the General folder, so
    // these paths must match the short names.
    AmberBitmap* map = Image("Root/Images/AdvMaps/General/Forest", 3000, 2000);
    AmberBitmap* other = Image("Root/Images/AdvMaps/General/Other", 3000, 2000);
    AmberBitmap* over = Image("Root/Images/AdvMaps/General/ForestOver", 10, 10);
    AmberBitmap* icon = Image("Root/Images/AdventureUI/CampfireMenu/ForestIcon", 20, 20);
    AmberBitmap* frame = Image("Root/Images/AdventureUI/CampfireMenu/ICO|Frame", 20, 20);
    const std::string icons = "AM_SetProperty(\"Register Warp Region Image\", ";
    // The region image comes before Forest's first destination, since the icon is settled when
    // that destination creates the region. The second region image for Forest, further down,
    // therefore changes nothing.
    Lua(icons + "\"Forest\", \"Root/Images/AdventureUI/CampfireMenu/ForestIcon\")");
    Destination("Forest", "Gate", "Forest", 10, 20, "ForestOver");
    Destination("Forest", "Hut", "Other", 30, 40);
    Lua(icons + "\"Cave\", \"Root/Images/AdventureUI/CampfireMenu/ForestIcon\")");
    // The "CALL|" prefix marks a script instead of an image: the rest becomes mScriptPath and
    // mMapImage stays null.
    Destination("Cave", "Mouth", "CALL|Maps/Cave/WarpMap.lua", 1, 2);
    Lua(icons + "\"Forest\", \"Root/Images/AdventureUI/CampfireMenu/ICO|Frame\")");
    Destination("Lake", std::string(100, 'L'), "Other", 0, 0);
    // Calls missing a region, a name, a target or a map image add nothing.
    Lua("AM_SetProperty(\"Register Warp Destination\", nil, \"A\", \"B\", \"Forest\", \"Null\", 0, 0)\n"
        "AM_SetProperty(\"Register Warp Destination\", \"Forest\", nil, \"B\", \"Forest\", \"Null\", 0, 0)\n"
        "AM_SetProperty(\"Register Warp Destination\", \"Forest\", \"A\", nil, \"Forest\", \"Null\", 0, 0)\n"
        "AM_SetProperty(\"Register Warp Destination\", \"Forest\", \"A\", \"B\", nil, \"Null\", 0, 0)\n");

    const std::vector<AdvWarpRegion>& regions = Warp().mRegions;
    ASSERT_EQ(regions.size(), 3u);
    const AdvWarpRegion& forest = regions[0];
    EXPECT_EQ(forest.mMapImage, map) << "the second call's image names are ignored";
    EXPECT_NE(forest.mMapImage, other);
    EXPECT_EQ(forest.mOverlay, over);
    EXPECT_EQ(forest.mIcon, icon) << "a later region image does not change the icon";
    ASSERT_EQ(forest.mDestinations.size(), 2u);
    EXPECT_EQ(forest.mDestinations[1].mName, "Hut");
    EXPECT_EQ(forest.mDestinations[1].mTarget, "T_Hut");
    EXPECT_FLOAT_EQ(forest.mDestinations[1].mY, 40.0f);

    const AdvWarpRegion& cave = regions[1];
    EXPECT_EQ(cave.mScriptPath, "Maps/Cave/WarpMap.lua");
    EXPECT_EQ(cave.mMapImage, nullptr);
    EXPECT_EQ(cave.mIcon, icon);
    EXPECT_EQ(regions[2].mIcon, frame) << "no region image: the frame";
    // The 100-character name is cut to 79 characters, not rejected.
    EXPECT_EQ(regions[2].mDestinations[0].mName.size(), 79u);

    // Lake already holds its long-named destination, so 31 of these 40 fit: D0 to D30 bring it to
    // 32, and D31 onwards are dropped.
    for(int i = 0; i < 40; i++) Destination("Lake", "D" + std::to_string(i), "Other", 0, 0);
    EXPECT_EQ(Warp().mRegions[2].mDestinations.size(), 32u);
    EXPECT_EQ(Warp().mRegions[2].mDestinations.back().mName, "D30");

    // Names are looked up exactly: "forest" is a region of its own, and the
    // image registered for "Forest" is not its icon.
    Destination("forest", "Low", "Other", 0, 0);
    // Adding a fourth region can reallocate the vector and leave the forest and cave references
    // dangling, so these checks index it afresh.
    ASSERT_EQ(Warp().mRegions.size(), 4u);
    EXPECT_EQ(Warp().mRegions[0].mDestinations.size(), 2u);
    EXPECT_EQ(Warp().mRegions[3].mName, "forest");
    EXPECT_EQ(Warp().mRegions[3].mIcon, frame);
}

TEST_F(WarpScreenTest, TheRegionGridIsRebuiltOnEveryOpening)
{
    for(const char* region : {"A", "B", "C"}) Destination(region, "X", "Missing", 0, 0);
    // Opening twice would leave six cells if the second call appended to the grid instead of
    // rebuilding it.
    mMenu->SetToWarpMode();
    mMenu->SetToWarpMode();
    const std::vector<GridPackage>& cells = Warp().mGrid.mCells;
    ASSERT_EQ(cells.size(), 3u);
    // Centre, then above and below it.
    const float want[3][2] = {{683.0f, 307.2f}, {683.0f, 307.2f - 136.6f}, {683.0f, 307.2f + 136.6f}};
    for(int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(cells[i].mXPos, want[i][0], 0.01f) << i;
        EXPECT_NEAR(cells[i].mYPos, want[i][1], 0.01f) << i;
    }
    // The cursor starts on cell 0 in the centre; cell 1 sits above it at y 170.6, so Up lands
    // there.
    Tick({kUp});
    EXPECT_EQ(Warp().mGrid.mCursor, 1);
    Tick({kUp});
    EXPECT_EQ(Warp().mGrid.mCursor, 1) << "no cell above";
    Tick({kCancel});
    EXPECT_FALSE(Warp().mOpen);
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
}

TEST_F(WarpScreenTest, ChoosingADestinationPansThenRunsTheExecuteScript)
{
    Image("Root/Images/AdvMaps/General/Forest", 4000, 3000);
    Image("Root/Images/AdvMaps/General/Kept", 10, 10);
    // This gives the map screen one layer of its own, so that archiving and restoring it can be
    // observed.
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/Kept\")");
    Destination("Forest", "Gate", "Forest", 0, 0);      // clamped to (683, 384)
    Destination("Forest", "Hut", "Forest", 2000, 1500); // inside
    Destination("Forest", "Tower", "Forest", 3900, 2900);
    mMenu->SetToWarpMode();
    Tick();
    Tick({kActivate});
    EXPECT_EQ(Warp().mSelected, -1) << "without an execute script Activate does nothing";

    SetExecuteScript();
    Tick({kActivate});
    ASSERT_EQ(Warp().mSelected, 0);
    EXPECT_TRUE(mMenu->GetMapVars().mAdvanced.mLayers.empty()) << "the map screen's layers are archived";
    EXPECT_FLOAT_EQ(Warp().mPanOriginX, 683.0f);
    EXPECT_FLOAT_EQ(Warp().mPanTargetY, 384.0f);

    // Two steps within one pan: the second begins where the first had got to.
    Tick({kDown});
    EXPECT_EQ(Warp().mDestinationCursor, 1);
    EXPECT_EQ(Warp().mPanTimer, 0);
    for(int i = 0; i < 5; i++) Tick();
    // The step reset the timer to 0, five idle ticks follow, and the next Down's own tick counts
    // as the sixth before the new pan starts: hence 6 of 15.
    const float reached = 683.0f + (2000.0f - 683.0f) * EasingFunction::QuadraticOut(6.0f, 15.0f);
    Tick({kDown});
    EXPECT_EQ(Warp().mDestinationCursor, 2);
    EXPECT_NEAR(Warp().mPanOriginX, reached, 0.01f);
    EXPECT_FLOAT_EQ(Warp().mPanTargetX, 4000.0f - 683.0f);
    EXPECT_FLOAT_EQ(Warp().mPanTargetY, 3000.0f - 384.0f);
    Tick({kDown});
    EXPECT_EQ(Warp().mDestinationCursor, 0) << "Down wraps to the first";
    Tick({kUp});
    EXPECT_EQ(Warp().mDestinationCursor, 2) << "Up wraps to the last";

    // Cancel goes back to the grid only; the same tick's Cancel does not close it.
    Tick({kCancel});
    EXPECT_EQ(Warp().mSelected, -1);
    EXPECT_TRUE(Warp().mOpen);
    EXPECT_EQ(mMenu->GetMapVars().mAdvanced.mLayers.size(), 1u) << "restored";

    // Selecting the region again puts the destination cursor back on 0. Had it stayed on 2, Down
    // would wrap to Gate and the target would not be T_Hut.
    Tick({kActivate});
    Tick({kDown});
    // Activate comes one tick after Down, so the choice takes effect without waiting for the pan
    // to finish.
    Tick({kActivate});
    EXPECT_TRUE(Holds("WarpedTo == \"T_Hut\""));
    EXPECT_FALSE(Warp().mOpen);
    EXPECT_EQ(Warp().mSelected, -1);
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(mMenu->GetMapVars().mAdvanced.mLayers.size(), 1u);
}

TEST_F(WarpScreenTest, ARegionScriptBuildsItsMapInsideTheGameFolderOnly)
{
    // Region script paths are resolved against this variable, so it must be set before a region is
    // activated.
    Lua("VM_SetVar(\"Root/Paths/System/Startup/sAdventurePath\", \"S\", \"" + mLua->Dir().Path() + "\")");
    Image("Root/Images/AdvMaps/General/CaveLayer", 2000, 2000);
    mLua->Dir().Write("Maps/Cave/WarpMap.lua",
                      "AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/CaveLayer\", 0, 499)\n");
    // The file exists, and so does Maps, so "Maps/../Outside.lua" leads to a real script; Escaped
    // staying nil means it was not run.
    mLua->Dir().Write("Outside.lua", "Escaped = true\n");
    Destination("Cave", "Mouth", "CALL|Maps/Cave/WarpMap.lua", 5, 5);
    Destination("Up", "Door", "CALL|Maps/../Outside.lua", 5, 5);
    Destination("Abs", "Door", "CALL|" + mLua->Dir().File("Outside.lua"), 5, 5);
    SetExecuteScript();
    mMenu->SetToWarpMode();
    Tick();
    Tick({kActivate});
    ASSERT_EQ(Warp().mSelected, 0);
    ASSERT_EQ(mMenu->GetMapVars().mAdvanced.mLayers.size(), 1u);
    // The 499 comes from the script's last argument, which shows that the layer was made by
    // WarpMap.lua.
    EXPECT_EQ(mMenu->GetMapVars().mAdvanced.mLayers[0].mHighest, 499);
    EXPECT_FLOAT_EQ(Warp().mPanOriginX, 5.0f) << "no map image: the focus is not clamped";
    Tick({kCancel});
    EXPECT_TRUE(mMenu->GetMapVars().mAdvanced.mLayers.empty());

    for(int region : {1, 2})
    {
        // Cancel left the grid open with its cursor on the last region. Reopening returns it to
        // the centre, from which Up reaches region 1 and Down region 2.
        mMenu->SetToWarpMode();
        Tick();
        Tick({region == 1 ? kUp : kDown});
        Tick({kActivate});
        EXPECT_EQ(Warp().mSelected, region);
        EXPECT_TRUE(Holds("Escaped == nil")) << region;
        Tick({kCancel});
    }
}

TEST_F(WarpScreenTest, TheFocusKeepsTheViewOnTheMap)
{
    struct Case
    {
        int width, height;
        float x, y, wantX, wantY;
    };
    // The range is 683 to width - 683 and 384 to height - 384. In the last row the map is smaller
    // than the view, so the bounds cross and the upper one wins: 500 - 683 = -183 and 300 - 384 =
    // -84. Applying the lower bound last would give 683 and 384.
    const Case cases[] = {
        {4000, 3000, 2000.0f, 1000.0f, 2000.0f, 1000.0f},
        {4000, 3000, -50.0f, 5000.0f, 683.0f, 3000.0f - 384.0f},
        {500, 300, 0.0f, 0.0f, 500.0f - 683.0f, 300.0f - 384.0f},
    };
    for(const Case& c : cases)
    {
        AmberBitmap image;
        image.SetTrueSizes(c.width, c.height);
        // The clamp rewrites both coordinates in place, so it gets copies and the table row stays
        // const.
        float x = c.x, y = c.y;
        mMenu->ClampWarpFocusPoint(&image, x, y);
        EXPECT_FLOAT_EQ(x, c.wantX);
        EXPECT_FLOAT_EQ(y, c.wantY);
    }
    float x = -7.0f, y = -9.0f;
    // With no image there is no size to clamp to, and the point is left as it was; regions built
    // by a script rely on this.
    mMenu->ClampWarpFocusPoint(nullptr, x, y);
    EXPECT_FLOAT_EQ(x, -7.0f);
}
} // namespace
