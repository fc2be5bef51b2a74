// The map screen driven by control presses: its fades, the view's clamp to
// the picture, zooming, scrolling with momentum, the flicker of advanced
// layers, the archive the warp screen uses, and the scripts' map data.
#include "MenuScreenFixture.h"

#include <algorithm>

namespace
{
using namespace menutest;

class MapScreenTest : public MenuScreenTest
{
protected:
    // Opens the ring, picks the map entry and waits out the fade-in.
    void OpenMap()
    {
        // The tests that use this set a map picture or an advanced layer first, so that the map
        // entry has something to open.
        mMenu->Show();
        Tick();
        Tick({kDown});
        Tick({kActivate});
        ASSERT_EQ(mMenu->GetMode(), AM_MODE_MAP);
        // The fade's timer runs up to 35 and becomes -1 on the 36th tick. -1 means that no fade is
        // running and input is read.
        for(int i = 0; i < 36; i++) Tick();
        ASSERT_EQ(mMenu->GetMapVars().mTimer, -1);
    }

    const AdvMenuMapVars& Map() { return mMenu->GetMapVars(); }
};

TEST_F(MapScreenTest, FadesInIgnoringCancelThenFadesOutBackToTheRing)
{
    Image("Root/Images/AdvMaps/General/Meadow", 4000, 3000);
    Lua("AM_SetMapInfo(\"Root/Images/AdvMaps/General/Meadow\", \"Null\", 100, 100)");
    mMenu->Show();
    Tick();
    Tick({kDown});
    Tick({kActivate});
    ASSERT_EQ(mMenu->GetMode(), AM_MODE_MAP);
    EXPECT_TRUE(Map().mOpening);
    EXPECT_FLOAT_EQ(Map().mZoom, 0.5f);
    for(int i = 0; i < 35; i++) Tick({kCancel});
    EXPECT_EQ(Map().mTimer, 35) << "Cancel is not read while fading in";
    // Cancel is still ignored on the tick that ends the fade, since mOpening stays true.
    Tick({kCancel});
    EXPECT_EQ(Map().mTimer, -1);
    EXPECT_TRUE(Map().mOpening);

    Tick({kCancel});
    EXPECT_FALSE(Map().mOpening);
    EXPECT_EQ(Map().mTimer, 0);
    // Fading out takes as long as fading in: the screen is still up after 35 ticks and gives way
    // to the ring on the 36th.
    for(int i = 0; i < 35; i++) Tick();
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_MAP) << "still fading out";
    Tick();
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
    EXPECT_EQ(mMenu->GetRing().mCursor, 0) << "the ring's cursor goes back to button 0";
    EXPECT_EQ(mMenu->GetScreenCursor(), 5);
}

TEST_F(MapScreenTest, TheViewNeverShowsBeyondThePicture)
{
    // At the opening zoom of 0.5 the canvas shows 2732 x 1536 map pixels.
    struct Case
    {
        const char* what;
        int width, height;
        int x, y;
        int wantX, wantY;
    };
    // The view's position is its centre, so it must keep half the view, 1366 by 768, from each
    // edge. On the 4000 x 3000 picture x runs from 1366 to 2634 and y from 768 to 2232. On the
    // 1000 x 500 picture the two limits cross and the far one wins, giving -366 and -268.
    const Case cases[] = {
        {"inside", 4000, 3000, 2000, 1000, 2000, 1000},
        {"top left corner", 4000, 3000, 0, 0, 1366, 768},
        {"beyond bottom right", 4000, 3000, 9000, 9000, 2634, 2232},
        {"exactly on the limits", 4000, 3000, 2634, 768, 2634, 768},
        // A picture smaller than the view sits with its far edges on the canvas's.
        {"narrower than the view", 1000, 500, 0, 0, 1000 - 1366, 500 - 768},
    };
    int n = 0;
    for(const Case& c : cases)
    {
        // Each case has its own path, so that it finds its own picture and not one registered for
        // an earlier case.
        const std::string path = "Root/Images/AdvMaps/General/Clamp" + std::to_string(n++);
        Image(path.c_str(), c.width, c.height);
        mMenu->SetMapInfo(path.c_str(), nullptr, 0, 0);
        // Opening the mode sets the zoom to 0.5, on which the expected limits depend.
        mMenu->InitializeMapMode();
        mMenu->RepositionMap(c.x, c.y);
        EXPECT_EQ(Map().mViewX, c.wantX) << c.what;
        EXPECT_EQ(Map().mViewY, c.wantY) << c.what;
    }

    // Without a picture nothing bounds the view; an advanced map's first layer does.
    mMenu->SetMapInfo("Null", nullptr, 0, 0);
    mMenu->AddAdvancedLayer("Root/Images/AdvMaps/General/NotThere", 0, 1000);
    mMenu->RepositionMap(-5, 99999);
    EXPECT_EQ(Map().mViewX, -5);
    EXPECT_EQ(Map().mViewY, 99999);
    // Archiving empties the layer list, so the layer added next becomes the first, the one that
    // bounds the view.
    mMenu->ArchiveAdvancedMap();
    Image("Root/Images/AdvMaps/General/Layer", 3000, 2000);
    mMenu->AddAdvancedLayer("Root/Images/AdvMaps/General/Layer", 0, 1000);
    mMenu->RepositionMap(-5, 99999);
    // The 3000 x 2000 layer gives the same kind of limits: -5 is raised to 1366 and 99999 lowered
    // to 1232.
    EXPECT_EQ(Map().mViewX, 1366);
    EXPECT_EQ(Map().mViewY, 2000 - 768);
}

TEST_F(MapScreenTest, ActivateEasesTheZoomBetweenHalfAndFull)
{
    Image("Root/Images/AdvMaps/General/Meadow", 4000, 3000);
    mMenu->SetMapInfo("Root/Images/AdvMaps/General/Meadow", "Null", 0, 0);
    OpenMap();
    EXPECT_EQ(Map().mViewX, 1366);

    Tick({kActivate});
    EXPECT_FLOAT_EQ(Map().mZoom, 0.5f) << "the press tick begins the change only";
    EXPECT_FLOAT_EQ(Map().mZoomTarget, 1.0f);
    // The whole change takes fifteen ticks after the press: seven here to look at it midway and
    // eight more to finish.
    for(int i = 0; i < 7; i++) Tick();
    EXPECT_GT(Map().mZoom, 0.5f);
    EXPECT_LT(Map().mZoom, 1.0f);
    for(int i = 0; i < 8; i++) Tick();
    EXPECT_FLOAT_EQ(Map().mZoom, 1.0f);
    Tick();
    EXPECT_FLOAT_EQ(Map().mZoom, 1.0f) << "the change stops at its target";
    mMenu->RepositionMap(0, 0);
    // At full zoom half the view is 683 pixels wide, so the centre may come that close to the left
    // edge.
    EXPECT_EQ(Map().mViewX, 683) << "full zoom shows half as much";

    Tick({kActivate});
    EXPECT_FLOAT_EQ(Map().mZoomTarget, 0.5f);
    for(int i = 0; i < 15; i++) Tick();
    EXPECT_FLOAT_EQ(Map().mZoom, 0.5f);
}

TEST_F(MapScreenTest, HeldArrowsBuildMomentumThatFrictionTakesAway)
{
    // The picture is wide enough for the view to scroll right from 2000 without meeting the clamp,
    // which would cut the steps short.
    Image("Root/Images/AdvMaps/General/Wide", 40000, 3000);
    mMenu->SetMapInfo("Root/Images/AdvMaps/General/Wide", "Null", 2000, 1000);
    OpenMap();

    // Without a drawing between ticks the view stays put.
    for(int i = 0; i < 3; i++) Tick({}, {kRight});
    EXPECT_EQ(Map().mViewX, 2000);
    EXPECT_FLOAT_EQ(Map().mVelocityX, 6.0f) << "two pixels a tick at zoom 0.5";

    std::vector<int> moves;
    for(int i = 0; i < 20; i++)
    {
        const int before = Map().mViewX;
        // The view moves only when a drawing has come between two ticks, so each measured step
        // needs one.
        mMenu->RenderMapMode();
        Tick({}, {kRight});
        moves.push_back(Map().mViewX - before);
    }
    // Twenty more ticks at 2 each would go far beyond this; the velocity is capped at 15.
    EXPECT_FLOAT_EQ(Map().mVelocityX, 15.0f);
    EXPECT_EQ(moves.front(), 7) << "step of a velocity of 6";
    EXPECT_EQ(moves.back(), 15);
    for(size_t i = 1; i < moves.size(); i++) EXPECT_GE(moves[i], moves[i - 1]);
    EXPECT_EQ(Map().mViewY, 1000);

    Release(kRight);
    // Friction takes 1.5 a tick once the key is released: 15 becomes 13.5, then 12, then 10.5.
    const std::vector<float> slowing = {13.5f, 12.0f, 10.5f};
    for(float want : slowing)
    {
        mMenu->RenderMapMode();
        Tick();
        EXPECT_FLOAT_EQ(Map().mVelocityX, want);
    }
    // Seven ticks use up the remaining 10.5. The other three check that the velocity stays at 0
    // and does not turn negative.
    for(int i = 0; i < 10; i++)
    {
        mMenu->RenderMapMode();
        Tick();
    }
    EXPECT_FLOAT_EQ(Map().mVelocityX, 0.0f);
    const int rest = Map().mViewX;
    mMenu->RenderMapMode();
    Tick();
    EXPECT_EQ(Map().mViewX, rest);
}

TEST_F(MapScreenTest, LayersFlickerEveryOneOrTwoTicks)
{
    // The layer is shown while the flicker value lies between 0 and 499, half of the range from 0
    // to 999. The test reads only the numbers, so no picture is registered.
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/Half\", 0, 499)");
    OpenMap();
    int shown = 0, changes = 0, sinceChange = 0, longest = 0;
    int last = Map().mAdvanced.mFlicker;
    const int ticks = 600;
    for(int i = 0; i < ticks; i++)
    {
        Tick();
        const int value = Map().mAdvanced.mFlicker;
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 1000);
        EXPECT_LE(Map().mAdvanced.mFlickerCountdown, 2);
        sinceChange++;
        if(value != last)
        {
            changes++;
            longest = std::max(longest, sinceChange);
            sinceChange = 0;
        }
        last = value;
        if(value <= 499) shown++;
    }
    // A new value at least every third tick makes about 200 changes in 600 ticks. The 20 taken off
    // allow for draws that repeat the last value, which count as no change.
    EXPECT_GT(changes, ticks / 3 - 20);
    EXPECT_LE(longest, 3) << "a new value at least every third tick";
    // About 300 of the 600 ticks should show the layer. The bounds of 240 and 360 leave room for
    // chance.
    EXPECT_GT(shown, ticks * 4 / 10);
    EXPECT_LT(shown, ticks * 6 / 10);
}

TEST_F(MapScreenTest, ArchiveKeepsOneAdvancedMapAndRestoresItExactly)
{
    AmberBitmap* a = Image("Root/Images/AdvMaps/General/A", 100, 100);
    AmberBitmap* b = Image("Root/Images/AdvMaps/General/B", 100, 100);
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/A\")\n"
        "AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/B\", 10, 20)\n"
        "AM_SetProperty(\"Advanced Map Properties\", 12.5, -3, 0.25, 2)\n");
    // This has to be a copy, because archiving and the next map change mAdvanced itself.
    const AdvMapAdvanced before = Map().mAdvanced;
    ASSERT_EQ(before.mLayers.size(), 2u);
    EXPECT_EQ(before.mLayers[0].mImage, a);
    EXPECT_EQ(before.mLayers[0].mLowest, 0);
    EXPECT_EQ(before.mLayers[0].mHighest, 1000);
    EXPECT_EQ(before.mLayers[1].mImage, b);
    EXPECT_EQ(before.mLayers[1].mLowest, 10);
    EXPECT_EQ(before.mLayers[1].mHighest, 20);

    mMenu->ArchiveAdvancedMap();
    EXPECT_TRUE(Map().mAdvanced.mLayers.empty());
    EXPECT_FALSE(mMenu->HasMapToShow());
    // A different map is set up in between, so the checks below show that restoring replaces it:
    // two layers come back, not three.
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/B\")\n"
        "AM_SetProperty(\"Advanced Map Properties\", 1, 1, 1, 1)\n");
    mMenu->UnarchiveAdvancedMap();

    const AdvMapAdvanced& after = Map().mAdvanced;
    EXPECT_EQ(after.mFlicker, before.mFlicker);
    EXPECT_EQ(after.mFlickerCountdown, before.mFlickerCountdown);
    EXPECT_FLOAT_EQ(after.mOffsetX, 12.5f);
    EXPECT_FLOAT_EQ(after.mOffsetY, -3.0f);
    EXPECT_FLOAT_EQ(after.mScaleX, 0.25f);
    EXPECT_FLOAT_EQ(after.mScaleY, 2.0f);
    ASSERT_EQ(after.mLayers.size(), 2u);
    EXPECT_EQ(after.mLayers[1].mImage, b);
    EXPECT_EQ(after.mLayers[1].mLowest, 10);

    // Restoring leaves the archive at its defaults, with no layers, no offset and a scale of 1.
    const AdvMapAdvanced& emptied = Map().mArchive;
    EXPECT_EQ(emptied.mFlicker, 0);
    EXPECT_EQ(emptied.mFlickerCountdown, 15);
    EXPECT_FLOAT_EQ(emptied.mOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(emptied.mScaleY, 1.0f);
    EXPECT_TRUE(emptied.mLayers.empty());
}

TEST_F(MapScreenTest, ScriptsSetThePictureAndANullNameKeepsThePoint)
{
    AmberBitmap* map = Image("Root/Images/AdvMaps/General/Meadow", 4000, 3000);
    AmberBitmap* over = Image("Root/Images/AdvMaps/General/Over", 10, 10);
    Lua("AM_SetMapInfo(\"Root/Images/AdvMaps/General/Meadow\", \"Root/Images/AdvMaps/General/Over\", 40, 50)");
    EXPECT_EQ(Map().mImage, map);
    EXPECT_EQ(Map().mOverlay, over);
    EXPECT_EQ(Map().mMarkerX, 40);
    EXPECT_EQ(Map().mMarkerY, 50);

    // The name is compared without regard to case. With a null map the rest of the call is
    // ignored, so the overlay and the marker keep their values.
    Lua("AM_SetMapInfo(\"nULL\", \"Root/Images/AdvMaps/General/Meadow\", 1, 2)");
    EXPECT_EQ(Map().mImage, nullptr);
    EXPECT_EQ(Map().mOverlay, over) << "a null map changes nothing else";
    EXPECT_EQ(Map().mMarkerX, 40);

    // A null overlay, by contrast, clears just the overlay; the map and the marker are still set.
    Lua("AM_SetMapInfo(\"Root/Images/AdvMaps/General/Meadow\", \"null\", 7)");
    EXPECT_EQ(Map().mImage, map);
    EXPECT_EQ(Map().mOverlay, nullptr);
    EXPECT_EQ(Map().mMarkerX, 7);
    EXPECT_EQ(Map().mMarkerY, 0) << "a missing y reads as 0";
}

TEST_F(MapScreenTest, AnAdvancedMapOpensOnThePlayer)
{
    Image("Root/Images/AdvMaps/General/Layer", 5000, 3000);
    Lua("AM_SetProperty(\"Advanced Map\", \"Root/Images/AdvMaps/General/Layer\")\n"
        "AM_SetProperty(\"Advanced Map Properties\", 100, 50, 0.5, 0.5)\n");
    mMenu->InitializeMapMode();
    EXPECT_EQ(Map().mViewX, 1366) << "no player: the marker point, clamped";

    TilemapActor* player = AddActor("Player", 4000.0f, 2000.0f);
    // The menu finds the player through the level's control entity, so adding the actor is not
    // enough.
    mLevel->SetControlEntityID(player->GetID());
    mMenu->InitializeMapMode();
    // The view point is the offset plus the world position times the scale. A world x of 4000
    // would give 100 + 4000 * 0.5 = 2100, well inside the layer's limits of 1366 and 3634, so the
    // clamp does not change it.
    const float wantX = 100.0f + player->GetWorldX() * 0.5f;
    const float wantY = 50.0f + player->GetWorldY() * 0.5f;
    EXPECT_EQ(Map().mViewX, static_cast<int>(wantX));
    EXPECT_EQ(Map().mViewY, static_cast<int>(wantY));
}
} // namespace
