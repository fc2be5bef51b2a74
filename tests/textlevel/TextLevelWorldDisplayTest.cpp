// The text level's automap on the booted sample game. Two floor archives
// with a real tileset image (rooms on two floors, a door and stairs) give
// the connectivity their wall, door and floor tiles say; the schematic map
// and the tiled map are drawn through the stencil window and measured in
// pixels: rooms, stairs and connection marks, the grey of rooms out of
// sight, the map fade, the reveal cover that a driven tick lifts, fade
// borders turned to their edges, a door slot turned by its flip, entity
// indicators, a dimmed floor below and the hover icon.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"
#include "MapLumps.h"

#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Managers/External/AmberLumpManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};
constexpr Rgba kClear{0, 0, 0, 0}, kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255}, kMagenta{255, 0, 255, 255}, kCyan{0, 255, 255, 255},
    kRed{255, 0, 0, 255};

// An image of cells side by side (columns x rows of size x size), each
// painted by a function of the cell and the point inside it.
lumpbuild::Image Cells(int columns, int rows, int size, const std::function<Rgba(int cell, int x, int y)>& paint)
{
    lumpbuild::Image image;
    image.mWidth = columns * size;
    image.mHeight = rows * size;
    for(int y = 0; y < image.mHeight; y++)
        for(int x = 0; x < image.mWidth; x++)
        {
            const Rgba c = paint((y / size) * columns + x / size, x % size, y % size);
            image.mPixels.insert(image.mPixels.end(), {c.r, c.g, c.b, c.a});
        }
    return image;
}

std::unique_ptr<AmberBitmap> Upload(const lumpbuild::Image& image)
{
    return std::make_unique<AmberBitmap>(image.mPixels.data(), image.mWidth, image.mHeight);
}

std::string ImageLump(const lumpbuild::Image& image)
{
    std::vector<uint8_t> payload = lumpbuild::EncodeImage(image, ALB_KIND_RAW, false);
    return quilltest::TypeField("IMAGE") + std::string(payload.begin(), payload.end());
}

maplumps::Object At(const std::string& name, const std::string& type, int cx, int cy, int tile = 0)
{
    return maplumps::Object{name, type, cx * 64.0f + 32.0f, cy * 64.0f + 32.0f, 64.0f, 64.0f, tile, {}};
}

// An 8 x 8 layer, empty but for the given cells.
std::vector<int> Tiles(std::vector<std::pair<std::pair<int, int>, int>> cells)
{
    std::vector<int> tiles(64, -1);
    for(const auto& c : cells) tiles[static_cast<size_t>(c.first.first * 8 + c.first.second)] = c.second;
    return tiles;
}

class AutomapDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        // The map tileset: tile 0 green, tile 1 blue, the rest (walls,
        // doors, stairs) clear, ten 64-pixel tiles a row. The tile layers
        // count an archive image's rows from its foot (it is stored bottom
        // row first), so tiles 0 and 1 are the last row's first two cells.
        const std::string ground = ImageLump(
            Cells(10, 10, 64, [](int cell, int, int) { return cell == 90 ? kGreen : (cell == 91 ? kBlue : kClear); }));
        using maplumps::Layer;
        using maplumps::LayerName;
        using maplumps::TileBody;
        // Floor 0: the study (1, 1) and the hall (2, 1), a door tile between
        // them on the hall's west side and stairs down in the hall. The
        // hall's tile cell is its grid cell (1, 0) plus 2.
        const std::vector<quilltest::LumpSpec> upper = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 100}})},
            {"Tileset|Ground", ground},
            {LayerName(0), Layer(TileBody("Floor", {{"Depth", "-2"}}, 8, 8, Tiles({{{2, 2}, 0}, {{3, 2}, 1}})))},
            {LayerName(1), Layer(TileBody("WallsW", {}, 8, 8, Tiles({{{3, 2}, 84}})))},
            {LayerName(2), Layer(TileBody("Floor4", {}, 8, 8, Tiles({{{3, 2}, 49}})))},
            {LayerName(3), Layer(maplumps::ObjectBody("Objects", {At("Study", "Room", 1, 1), At("Hall", "Room", 2, 1),
                                                                  At("Gate", "Door", 2, 1, 161)}))},
        };
        // Floor 1: the cellar under the hall with stairs up, the vault east of it.
        const std::vector<quilltest::LumpSpec> lower = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 100}})},
            {"Tileset|Ground", ground},
            {LayerName(0), Layer(TileBody("Floor", {{"Depth", "-2"}}, 8, 8, Tiles({{{3, 2}, 0}, {{4, 2}, 0}})))},
            {LayerName(1), Layer(TileBody("Floor4", {}, 8, 8, Tiles({{{3, 2}, 50}})))},
            {LayerName(2),
             Layer(maplumps::ObjectBody("Objects", {At("Cellar", "Room", 2, 1), At("Vault", "Room", 3, 1)}))},
        };
        ASSERT_TRUE(maplumps::Write(mEngine.Dir() + "/Floor0.alf", upper));
        ASSERT_TRUE(maplumps::Write(mEngine.Dir() + "/Floor1.alf", lower));
        TextLevelMapBuilder& builder = *mWorld.GetBuilder();
        builder.ParseALFFile(&mLumps, (mEngine.Dir() + "/Floor0.alf").c_str(), 0);
        builder.ParseALFFile(&mLumps, (mEngine.Dir() + "/Floor1.alf").c_str(), 1);
        builder.AssembleBuilderWorld();
        ASSERT_EQ(mWorld.GetRoomsTotal(), 4);

        // The window's mask: the map window's left 600 pixels.
        mMask = Upload(Cells(1, 1, 600, [](int, int, int) { return kWhite; }));
        mView.rWorldMask = mMask.get();
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_TEXTLEVEL_OUTPUT_DIR, "automap"); }

    // Draws as the page does: a blue page without depth writes, then the
    // automap pushed back 0.6 in depth.
    quilltest::Frame Draw()
    {
        return quilltest::DrawOnCanvas([&] {
            glClear(GL_STENCIL_BUFFER_BIT);
            glDepthMask(GL_FALSE);
            AmberBitmap::DrawRectFill(0, 0, 1366, 768, QuillmossColor(0.0f, 0.0f, 1.0f, 1.0f));
            glDepthMask(GL_TRUE);
            glTranslatef(0.0f, 0.0f, -0.6f);
            mWorld.RenderAutomap(mView);
            glTranslatef(0.0f, 0.0f, 0.6f);
        });
    }
    void Expect(float x, float y, Rgba c, const char* what, int tolerance = 3)
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        EXPECT_NEAR(p[0], c.r, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[1], c.g, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p[2], c.b, tolerance) << what << " at " << x << "," << y;
    }
    // The automap tileset, 64-pixel cells in one row: 0 a door with its
    // yellow corner, 1 an icon with a magenta middle, 2 to 6 the fade cells
    // with a black top strip (the corner cell a black corner), 7 the reveal
    // cell all black.
    void UseTileset()
    {
        mTileset = Upload(Cells(8, 1, 64, [](int cell, int x, int y) {
            switch(cell)
            {
            case 0: return (x < 10 && y < 10) ? kYellow : kClear;
            case 1: return (x >= 28 && x < 36 && y >= 28 && y < 36) ? kMagenta : kClear;
            case 6: return (x < 8 && y < 8) ? kBlack : kClear;
            case 7: return kBlack;
            default: return y < 8 ? kBlack : kClear;
            }
        }));
        mWorld.SetAutomapTilesetImage(mTileset.get(), 64, 64);
        const float fades[12] = {2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0};
        mWorld.SetTilesetFadePositions(fades);
    }
    std::string Text() { return mWorld.GetBuilder()->GetBuilderStringBuffer(); }

    EngineHarness mEngine{"sample"};
    AmberLumpManager mLumps;
    TextLevelWorld mWorld;
    std::unique_ptr<AmberBitmap> mMask;
    std::unique_ptr<AmberBitmap> mParts;
    std::unique_ptr<AmberBitmap> mTileset;
    std::unique_ptr<AmberBitmap> mMoveIcon;
    AutomapView mView;
    quilltest::Frame mFrame;
};
} // namespace

TEST_F(AutomapDisplay, TheFloorsTilesGiveEachRoomItsPassages)
{
    TextLevelMapBuilder& b = *mWorld.GetBuilder();
    struct Case
    {
        int x, y, z;
        const char* connectivity;
        const char* open;
    };
    for(const Case& c :
        std::vector<Case>{{1, 1, 0, "E", "E"}, {2, 1, 0, "WD", ""}, {2, 1, 1, "EU", "E"}, {3, 1, 1, "W", "W"}})
    {
        b.PopulateBuilderRoomConnectivity(c.x, c.y, c.z);
        EXPECT_EQ(Text(), c.connectivity) << c.x << "," << c.y << "," << c.z;
        b.PopulateBuilderRoomOpenEdges(c.x, c.y, c.z);
        EXPECT_EQ(Text(), c.open) << c.x << "," << c.y << "," << c.z;
    }
    b.PopulateBuilderRoomDoor(2, 0, 0, 0);
    EXPECT_EQ(Text(), "N|C Normal");
    TextLevZLevel* upper = b.GetZLevel(0);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->mTilesetsTotal, 1);
    EXPECT_EQ(upper->mWidth, 8);
    EXPECT_EQ(AmberLumpManager::xTileSizeX, 16) << "set back after the parse";
}

TEST_F(AutomapDisplay, TheSchematicMapDrawsExploredRoomsThroughTheWindow)
{
    // The parts strip: 16 cells of 24 pixels. The room is white; up-stairs
    // yellow, down-stairs cyan and the player magenta in the middle 8x8; the
    // west connection a red strip down the left side.
    mParts = Upload(Cells(16, 1, 24, [](int cell, int x, int y) {
        const bool middle = x >= 8 && x < 16 && y >= 8 && y < 16;
        switch(cell)
        {
        case 0: return kWhite;
        case 1: return middle ? kYellow : kClear;
        case 2: return middle ? kCyan : kClear;
        case 3: return middle ? kMagenta : kClear;
        case 11: return x < 4 ? kRed : kClear;
        default: return kClear;
        }
    }));
    mView.rMapParts = mParts.get();
    // Rooms of the world, not the builder's: focus on (0, 0); a cell is 24
    // pixels drawn twice as large about the window's centre (486, 201.5).
    for(int i = 0; i < mWorld.GetRoomsTotal(); i++) mWorld.GetRoom(i)->mIsExplored = false;
    mWorld.RegisterAutomapRoom("Seen", 1, 0, 0);
    mWorld.RegisterAutomapRoom("Unseen", -1, 0, 0);
    mWorld.RegisterAutomapRoom("Unexplored", 0, 1, 0);
    mWorld.RegisterAutomapRoom("PastTheWindow", 6, 0, 0);
    mWorld.RegisterRoomConnection("Seen", "Unseen");
    mWorld.FindRoomByName("Seen")->mConnectivity |= 0x200;
    mWorld.FindRoomByName("Unseen")->mConnectivity |= 0x100;
    for(float x : {1.0f, -1.0f, 6.0f}) mWorld.SetRoomExplored(x, 0, 0, true);
    mWorld.SetRoomVisible(1, 0, 0, true);
    mWorld.SetRoomVisible(6, 0, 0, true);

    mFrame = Draw();
    Expect(534, 201, kCyan, "down-stairs of the seen room");
    Expect(522, 214, kWhite, "the seen room");
    Expect(512, 214, kRed, "its west connection");
    Expect(438, 201, {128, 128, 0, 255}, "up-stairs of the unseen room, in grey", 4);
    Expect(452, 214, {128, 128, 128, 255}, "the unseen room, in grey", 4);
    Expect(486, 201, kMagenta, "the player mark at the centre");
    Expect(486, 249, kBlue, "no unexplored room");
    Expect(774, 214, kBlue, "a room outside the window's mask");

    // Half a map fade darkens only the window; a whole one hides the map.
    mView.mFade = 0.5f;
    mFrame = Draw();
    Expect(522, 214, {128, 128, 128, 255}, "the seen room under half a fade", 4);
    Expect(300, 300, {0, 0, 128, 255}, "the page inside the window", 4);
    Expect(700, 300, kBlue, "the page outside the window");
    mView.mFade = 1.0f;
    mFrame = Draw();
    Expect(522, 214, kBlue, "no map under a whole fade");
}

TEST_F(AutomapDisplay, TheTiledMapDrawsFloorsDoorsIndicatorsAndFadesOnTheTick)
{
    UseTileset();
    mMoveIcon = Upload(Cells(1, 1, 8, [](int, int, int) { return kRed; }));
    mView.rMoveIcon = mMoveIcon.get();

    // Study and hall explored and in sight on floor 0; the vault below
    // explored; the study's east door closed (type 6).
    for(float x : {1.0f, 2.0f})
    {
        mWorld.SetRoomExplored(x, 1, 0, true);
        mWorld.SetRoomVisible(x, 1, 0, true);
    }
    mWorld.SetRoomExplored(3, 1, 1, true);
    mWorld.AddRoomTilemapLayer(1, 1, 0, 0, 0, 6, 0);
    mWorld.RegisterTilemapIndicator(1, 1, 0, "Player", 1, 0, 0);
    mWorld.RegisterTilemapIndicator(2, 1, 0, "Rat", 1, 0, 1);
    mWorld.FinalizeWorld();
    mWorld.RecomputeFadeVisibility();
    mWorld.SetRenderingZ(0);
    mWorld.SetUnderRenderingZ(1, 1);
    mView.mFocusX = -1;
    mView.mFocusY = -1;
    // The study's cell is 63.99 wide, centred on (486, 201.5); the hall's on (550, 201.5).

    // Just explored: the reveal cover hides the study's floor.
    mFrame = Draw();
    Expect(470, 215, kBlack, "the reveal cover before any tick");

    for(int i = 0; i < 15; i++) mWorld.TickWorld();
    mWorld.FindRoomByName("Study")->mIsHighlighted = true;
    mFrame = Draw();
    Expect(470, 215, kGreen, "the study's floor tile after the reveal");
    Expect(560, 215, kBlue, "the hall's floor tile");
    Expect(457, 215, kBlack, "the study's west fade (three edges turned anticlockwise)");
    Expect(470, 173, kGreen, "the study's north edge: not the three-edge cell's strip");
    Expect(579, 215, kBlack, "the hall's east fade (three edges turned clockwise)");
    Expect(517, 195, kYellow, "the east door's corner, turned a quarter clockwise");
    Expect(462, 195, kGreen, "no door corner where the unturned tile has it");
    Expect(486, 201, kMagenta, "the player's indicator");
    Expect(550, 201, kMagenta, "the rat's indicator");
    Expect(592, 215, {0, 64, 0, 255}, "the vault below, dimmed", 4);
    Expect(614, 215, kBlue, "the vault past the window's mask");
    Expect(457, 172, kRed, "the hover icon at the study's corner");
    Expect(700, 215, kBlue, "outside the window's mask");
    EXPECT_FLOAT_EQ(mWorld.FindRoomByName("Study")->mDrawnLft, 486.0f - 32.0f);

    // The rat moves to the study: it glides there over the next ticks.
    mWorld.MoveTilemapIndicator(2, 1, 0, "Rat", 1, 1, 0);
    for(int i = 0; i < 30; i++) mWorld.TickWorld();
    mFrame = Draw();
    Expect(550, 201, kBlue, "the hall without its rat");
    Expect(486 - 22, 201 - 22, kMagenta, "the rat at its place in the study");
}

TEST_F(AutomapDisplay, OverlaysKeepToTheirModesAndThePlayerMapDrawsItsVisibleLayers)
{
    auto solid = [](Rgba c, int size) { return Upload(Cells(1, 1, size, [c](int, int, int) { return c; })); };
    std::unique_ptr<AmberBitmap> spot = solid(kGreen, 100), fog = solid(kRed, 4), rain = solid(kYellow, 4);
    TextLevelOverlays& overlays = *mWorld.GetOverlays();
    // A spotlight centred on the window (486, 201.5), fog only where the
    // spotlight is not, half faded in.
    overlays.RegisterOverlayImage("Spot", spot.get(), 0, 0, 0, 0, 0, 1, 1);
    overlays.RegisterOverlayImage("Fog", fog.get(), 1, 0, 0, 0, 0, 64, 64);
    overlays.ActivateOverlayMode();
    for(int i = 0; i < 10; i++) overlays.UpdateOverlays();
    mFrame = Draw();
    Expect(486, 201, {0, 128, 128}, "the spotlight at half alpha over the page", 4);
    Expect(300, 300, {128, 0, 128}, "the fog at half alpha beside it", 4);
    Expect(700, 300, kBlue, "no fog outside the window's mask");
    for(int i = 0; i < 10; i++) overlays.UpdateOverlays();
    mFrame = Draw();
    Expect(486, 201, kGreen, "the spotlight faded in");
    Expect(300, 300, kRed, "the fog faded in");

    // Rain of mode 2 falls over the spotlight too.
    overlays.ClearOverlays();
    overlays.RegisterOverlayImage("Spot", spot.get(), 0, 0, 0, 0, 0, 1, 1);
    overlays.RegisterOverlayImage("Rain", rain.get(), 2, 0, 0, 0, 0, 64, 64);
    mFrame = Draw();
    Expect(486, 201, kYellow, "rain over the spotlight");
    Expect(300, 300, kYellow, "rain beside it");

    // Faded out: nothing of them is drawn.
    overlays.DeactivateOverlayMode();
    for(int i = 0; i < 20; i++) overlays.UpdateOverlays();
    mFrame = Draw();
    Expect(300, 300, kBlue, "overlays faded out");

    // The player map: visible layers with an image, lowest priority first.
    std::unique_ptr<AmberBitmap> base = solid(kGreen, 80), roads = solid(kRed, 40), hidden = solid(kWhite, 120);
    TextLevelPlayerMap& map = *mWorld.GetPlayerMap();
    map.RegisterPlayerMapLayerImage("Roads", 5, roads.get());
    map.RegisterPlayerMapLayerImage("Base", 1, base.get());
    map.RegisterPlayerMapLayerImage("Secret", 9, hidden.get());
    map.RegisterPlayerMapLayerImage("Missing", 3, nullptr);
    for(const char* name : {"Roads", "Base", "Missing"}) map.SetPlayerMapLayerVisible(name, true);
    map.ActivatePlayerMap();
    for(int i = 0; i < 30; i++) map.UpdatePlayerMap(false, false);
    mFrame = quilltest::DrawOnCanvas([&] { map.RenderPlayerMap(); });
    Expect(20, 20, kRed, "the roads over the base");
    Expect(60, 60, kGreen, "the base beside the roads");
    Expect(100, 100, kBlack, "the invisible layer");
}

TEST_F(AutomapDisplay, ADoorOnAFloorBelowShowsOnceEitherSideIsExploredAndDimsFurtherOutOfSight)
{
    UseTileset();
    // Floor 1, west of everything: a room with an open south door (type 5)
    // and the room south of it. The room's cell is centred on (358, 201.5);
    // the door's yellow corner, turned a quarter, lands at (360..370, 213..223).
    mWorld.RegisterAutomapRoom("Landing", -1, 1, 1);
    mWorld.RegisterAutomapRoom("Landing South", -1, 2, 1);
    mWorld.AddRoomTilemapLayer(-1, 1, 1, 0, 0, 5, 0);
    mWorld.FinalizeWorld();
    mWorld.SetRenderingZ(0);
    mWorld.SetUnderRenderingZ(1, 1);
    mView.mFocusX = -1;
    mView.mFocusY = -1;
    struct Case
    {
        bool southExplored, southVisible;
        Rgba colour;
        const char* what;
    };
    for(const Case& c : std::vector<Case>{{false, false, kBlue, "neither side explored: no door"},
                                          {true, false, {32, 32, 0, 255}, "the far side explored: the far colour"},
                                          {true, true, {64, 64, 0, 255}, "the far side in sight: the near colour"}})
    {
        mWorld.SetRoomExplored(-1, 2, 1, c.southExplored);
        mWorld.SetRoomVisible(-1, 2, 1, c.southVisible);
        mFrame = Draw();
        Expect(365, 218, c.colour, c.what, 4);
    }
    // The lower range off: only the rendering floor is drawn.
    mWorld.SetUnderRenderingZ(-1000, -1000);
    mFrame = Draw();
    Expect(365, 218, kBlue, "no floor below without the lower range");
}
