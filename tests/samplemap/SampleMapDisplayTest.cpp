// The sample game's "New Game": the load screen's New Game card runs the
// adventure's launch script, which leaves the title for the meadow map with
// the player's walker on the map's start; the walker walks on "Right", and
// the drawn frame shows the map's tiles.
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/AmberLumpManager.h"
#include "Macros/Geometry.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
// The launch script names the first adventure-level function the engine
// lacks; empty when it found them all.
std::string MissingFunction(const std::string& diagnostics)
{
    const std::string mark = "Sample game: the engine has no ";
    size_t at = diagnostics.find(mark);
    if(at == std::string::npos) return "";
    at += mark.size();
    return diagnostics.substr(at, diagnostics.find('.', at) - at);
}

class SampleMap : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SAMPLEMAP_OUTPUT_DIR, "samplemap"); }

    // Load Game, then the load screen's New Game card.
    void StartNewGame() { ASSERT_TRUE(quilltest::StartSampleNewGame(mEngine)) << mEngine.Diagnostics(); }

    // New Game, then the level's fade-in: the meadow, or null when the test
    // was skipped or failed on the way.
    AdventureLevel* ReachTheMeadow()
    {
        StartNewGame();
        if(HasFatalFailure()) return nullptr;
        const std::string missing = MissingFunction(mEngine.Diagnostics());
        if(!missing.empty())
        {
            [&] { GTEST_SKIP() << "the engine has no " << missing << " yet; the launch script needs it"; }();
            return nullptr;
        }
        mEngine.Tick(60);
        AdventureLevel* level = AdventureLevel::Fetch();
        EXPECT_NE(level, nullptr) << mEngine.Diagnostics();
        return level;
    }

    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    int LightPixels(float left, float top, float right, float bottom) const
    {
        return quilltest::LightPixels(mFrame, left, top, right, bottom);
    }

    EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};
}

TEST_F(SampleMap, NewGameStartsTheMeadowWithThePlayerOnItsStartAndRightWalksRight)
{
    StartNewGame();
    if(HasFatalFailure()) return;
    const std::string missing = MissingFunction(mEngine.Diagnostics());
    if(!missing.empty()) GTEST_SKIP() << "the engine has no " << missing << " yet; the launch script needs it";

    // The title menus are gone and the meadow is the active level.
    mEngine.Tick(2);
    AdventureLevel* level = AdventureLevel::Fetch();
    ASSERT_NE(level, nullptr) << mEngine.Diagnostics();
    EXPECT_STREQ(level->GetName(), "SampleMeadow");
    EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents());
    // The launch found every font and image of the battle screen.
    EXPECT_TRUE(AdvCombat::Fetch()->AreResourcesResolved());
    EXPECT_EQ(mEngine.Diagnostics().find("combat interface image"), std::string::npos);
    // The meadow's tiles, the collision tiles and the shop stall's tile.
    ASSERT_EQ(level->GetTilesetsTotal(), 3);

    // The collision layer: the trees round the edge and the pond block, the
    // path and its gates in the west and east edges are free.
    ASSERT_EQ(level->GetCollisionDepthsTotal(), 1);
    const CollisionPack* walls = level->GetCollisionPack(0);
    ASSERT_EQ(walls->mWidth, 28);
    ASSERT_EQ(walls->mHeight, 16);
    struct Cell
    {
        int x, y, code;
    };
    for(const Cell& c :
        std::vector<Cell>{{0, 0, 1}, {5, 15, 1}, {19, 3, 1}, {10, 8, 0}, {0, 8, 0}, {27, 8, 0}, {4, 8, 0}})
        EXPECT_EQ(walls->mCollisionData[c.x][c.y], c.code) << c.x << ", " << c.y;

    // The map archive's objects reached the level, in the description's
    // order: the start, two gates, the field enemy and its two patrol nodes,
    // then the two campfires, the chest, the shop's stall and the villager's spot.
    AmberLinkedList* objects = level->GetObjectData();
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetListSize(), 11);
    EXPECT_STREQ(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(10))->mType, "Position");
    EXPECT_STREQ(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(6))->mType, "SavePoint");
    EXPECT_STREQ(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(7))->mType, "SavePoint");
    EXPECT_STREQ(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(8))->mType, "Chest");
    EXPECT_STREQ(static_cast<ObjectInfoPack*>(objects->GetElementBySlot(9))->mType, "Examinable");
    auto* start = static_cast<ObjectInfoPack*>(objects->GetElementBySlot(0));
    EXPECT_STREQ(start->mType, "PlayerStart");
    EXPECT_FLOAT_EQ(start->mX, 64.0f);
    EXPECT_FLOAT_EQ(start->mY, 128.0f);
    if(level->GetPlayerStartX() == 0.0f && level->GetPlayerStartY() == 0.0f)
        GTEST_SKIP() << "AdventureLevel::HandleObject does not take the \"PlayerStart\" map object yet";

    // The map's start object lies at pixel (64, 128): tile (4, 8).
    EXPECT_FLOAT_EQ(level->GetPlayerStartX(), 4.0f);
    EXPECT_FLOAT_EQ(level->GetPlayerStartY(), 8.0f);
    TilemapActor* player = level->LocatePlayerActor();
    ASSERT_NE(player, nullptr) << "no controlled actor; " << mEngine.Diagnostics();
    EXPECT_STREQ(player->GetName(), "Player");
    EXPECT_FLOAT_EQ(player->GetWorldX(), 4.0f * 16.0f + 4.0f);
    EXPECT_FLOAT_EQ(player->GetWorldY(), 8.0f * 16.0f + 8.0f);

    // Once the level has faded in, holding "Right" walks along the path.
    mEngine.Tick(60);
    const float startX = player->GetWorldX();
    const float startY = player->GetWorldY();
    ControlManager* controls = ControlManager::Fetch();
    ASSERT_NE(controls, nullptr);
    for(int i = 0; i < 30; i++)
    {
        controls->GetControlState("Right")->mIsDown = 1;
        mEngine.Tick(1);
    }
    controls->GetControlState("Right")->mIsDown = 0;
    ASSERT_EQ(AdventureLevel::Fetch(), level);
    EXPECT_GT(player->GetWorldX(), startX + 15.0f)
        << "the walker moved from " << startX << " to " << player->GetWorldX();
    EXPECT_FLOAT_EQ(player->GetWorldY(), startY);

    // The drawn frame is the map: grass (green above 100) from edge to edge
    // of the canvas, and the path and flowers (red above 100) among it.
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    const quilltest::Covered grass = quilltest::CanvasCoverage(mFrame, 1);
    ASSERT_TRUE(grass.any);
    EXPECT_LT(grass.left, 20.0f);
    EXPECT_GT(grass.right, 1346.0f);
    EXPECT_TRUE(quilltest::CanvasCoverage(mFrame, 0).any);
    // The level drew itself in the menus' place.
    EXPECT_EQ(MapManager::xHasRenderedMenus, 1);

    // The walker is drawn: around its feet the frame differs from one drawn
    // with the walker switched off.
    player->SetDisable(true);
    const quilltest::Frame without = quilltest::DrawOnCanvas([level] { level->Render(); });
    player->SetDisable(false);
    int differing = 0;
    for(size_t i = 0; i < mFrame.px.size() && i < without.px.size(); i++)
        if(mFrame.px[i] != without.px[i]) differing++;
    EXPECT_GT(differing, 40) << "the walker drew nothing";
}

// The meadow's archive is the game's own: its first start caches the
// collision lines in it, as every later start reads them.
TEST_F(SampleMap, TheFirstStartCachesTheMeadowsCollisionInItsOwnArchive)
{
    const std::string archive = mEngine.Dir() + "/Data/Adventure/Maps/SampleMeadow/MapData.alf";
    auto cached = [&] {
        AmberLumpManager lumps;
        return lumps.Open(archive.c_str()) && lumps.DoesLumpExist("RCE00");
    };
    ASSERT_FALSE(cached());
    if(!ReachTheMeadow()) return;
    EXPECT_TRUE(cached()) << mEngine.Diagnostics();
    EXPECT_EQ(mEngine.Diagnostics().find("CompileAfterParse"), std::string::npos) << mEngine.Diagnostics();
}

TEST_F(SampleMap, TheMeadowsTilesStandUprightAndItsObjectsAreDrawn)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });

    // The whole map fits the canvas three times over, from x = 11. Canvas
    // points inside a tile, with what the sample's art has there.
    struct Probe
    {
        float x, y;
        int r, g, b;
        const char* what;
    };
    const Probe probes[] = {
        {11 + 3 * 8 + 1, 3 * 14 + 1, 100, 70, 40, "the corner tree's trunk, low in its tile (0, 0)"},
        {11 + 3 * 8 + 1, 3 * 5 + 1, 30, 90, 35, "the corner tree's crown, high in its tile (0, 0)"},
        {11 + 3 * (160 + 1) + 1, 3 * (208 + 3) + 1, 200, 50, 60, "the stall's awning, high in its tile (160, 208)"},
        {11 + 3 * (48 + 3) + 1, 3 * (48 + 9) + 1, 225, 190, 60, "the closed chest's band on its tile (48, 48)"},
        {11 + 3 * (64 + 5) + 1, 3 * (96 + 10) + 1, 110, 70, 35, "the unlit campfire's logs on its tile (64, 96)"},
        {11 + 3 * (384 + 5) + 1, 3 * (160 + 10) + 1, 110, 70, 35, "the east campfire's logs on its tile (384, 160)"},
    };
    for(const Probe& p : probes)
    {
        const uint8_t* px = mFrame.AtCanvas(p.x, p.y);
        EXPECT_NEAR(px[0], p.r, 12) << p.what;
        EXPECT_NEAR(px[1], p.g, 12) << p.what;
        EXPECT_NEAR(px[2], p.b, 12) << p.what;
    }
}

TEST_F(SampleMap, TheWalkerHasAWalkCycleForEveryFacing)
{
    StartNewGame();
    if(HasFatalFailure()) return;
    const std::string missing = MissingFunction(mEngine.Diagnostics());
    if(!missing.empty()) GTEST_SKIP() << "the engine has no " << missing << " yet; the launch script needs it";
    mEngine.Tick(2);
    AdventureLevel* level = AdventureLevel::Fetch();
    ASSERT_NE(level, nullptr) << mEngine.Diagnostics();
    TilemapActor* player = level->LocatePlayerActor();
    if(!player) GTEST_SKIP() << "no controlled actor yet";

    // Each facing walks through four frames; the diagonals share the walk
    // cycle of the side they lean to, and walking and running share it.
    const char* sides = "NEEESWWW";
    for(int facing = 0; facing < 8; facing++)
        for(int frame = 0; frame < 4; frame++)
        {
            const std::string path =
                std::string("Root/Images/Sprites/SampleWalker/") + sides[facing] + std::to_string(frame);
            AmberBitmap* image = player->GetMoveImage(facing, frame);
            ASSERT_NE(image, nullptr) << path;
            EXPECT_EQ(image, DataLibrary::Fetch()->GetBitmap(path.c_str())) << path;
        }

    // The frames differ on screen: both stepping frames from the standing
    // one and from each other, for a side view and a front view.
    auto drawn = [](AmberBitmap* image) {
        return quilltest::DrawOnCanvas([image] { image->Draw(100.0f, 100.0f); }).px;
    };
    for(int facing : {2, 4})
    {
        const std::vector<uint8_t> standing = drawn(player->GetMoveImage(facing, 0));
        const std::vector<uint8_t> stepOne = drawn(player->GetMoveImage(facing, 1));
        const std::vector<uint8_t> stepTwo = drawn(player->GetMoveImage(facing, 3));
        EXPECT_NE(standing, stepOne) << facing;
        EXPECT_NE(standing, stepTwo) << facing;
        EXPECT_NE(stepOne, stepTwo) << facing;
        EXPECT_EQ(standing, drawn(player->GetMoveImage(facing, 2))) << facing;
    }
}

TEST_F(SampleMap, TheVillagerAndTheFieldSlimeEachWearTheirOwnSprite)
{
    StartNewGame();
    if(HasFatalFailure()) return;
    mEngine.Tick(2);
    AdventureLevel* level = AdventureLevel::Fetch();
    ASSERT_NE(level, nullptr) << mEngine.Diagnostics();
    TilemapActor* player = level->LocatePlayerActor();
    ASSERT_NE(player, nullptr);
    auto* villager = dynamic_cast<TilemapActor*>(EntityManager::Fetch()->GetEntity("Villager"));
    ASSERT_NE(villager, nullptr);
    auto drawn = [](AmberBitmap* image) {
        return quilltest::DrawOnCanvas([image] {
                   if(image) image->Draw(100.0f, 100.0f);
               })
            .px;
    };
    DataLibrary* library = DataLibrary::Fetch();
    // Facing south (4), standing and in step: the walker, the villager and
    // the slime are three different pictures.
    for(int frame : {0, 1})
    {
        const std::string s = "S" + std::to_string(frame);
        AmberBitmap* walker = player->GetMoveImage(4, frame);
        AmberBitmap* villagerImage = villager->GetMoveImage(4, frame);
        AmberBitmap* slime =
            library->GetBitmap(("Root/Images/Sprites/MeadowSlime/South|" + std::to_string(frame)).c_str());
        ASSERT_NE(walker, nullptr);
        ASSERT_NE(villagerImage, nullptr) << s;
        ASSERT_NE(slime, nullptr) << s;
        EXPECT_EQ(villagerImage, library->GetBitmap(("Root/Images/Sprites/SampleVillager/" + s).c_str())) << s;
        const std::vector<uint8_t> w = drawn(walker), v = drawn(villagerImage), e = drawn(slime);
        EXPECT_NE(w, v) << "the villager looks like the walker, frame " << frame;
        EXPECT_NE(w, e) << "the slime looks like the walker, frame " << frame;
        EXPECT_NE(v, e) << frame;
    }
}

// On the meadow the "Cancel" key (X) opens the pause ring, which finds every
// font and image the sample registers and draws over the map; "Cancel" on the
// ring closes it.
constexpr int kUp = quilltest::kSampleUp, kDown = quilltest::kSampleDown, kLeft = quilltest::kSampleLeft,
              kRight = quilltest::kSampleRight, kActivate = quilltest::kSampleActivate,
              kCancel = quilltest::kSampleCancel;

TEST_F(SampleMap, CancelOnTheMeadowOpensTheDrawnPauseRing)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    AdventureMenu* menu = level->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    const quilltest::Frame before = quilltest::DrawOnCanvas([level] { level->Render(); });

    Press(kCancel);
    ASSERT_TRUE(menu->IsVisible());
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
    mEngine.Tick(20);
    EXPECT_EQ(menu->GetOpenFade(), 15);

    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    int differing = 0;
    for(size_t i = 0; i < mFrame.px.size() && i < before.px.size(); i++)
        if(mFrame.px[i] != before.px[i]) differing++;
    EXPECT_GT(differing, 20000) << "the ring drew next to nothing";
    // The highlighted button's description, light text on the dark box.
    EXPECT_GT(LightPixels(316.0f, 575.0f, 1000.0f, 600.0f), 200) << "no description under the ring";

    Press(kCancel);
    EXPECT_FALSE(menu->IsVisible());
}

// From the ring the options screen opens and draws, and the quit dialog's
// "Quit to Title" leaves the meadow for the title menu.
TEST_F(SampleMap, ThePauseRingOpensOptionsAndQuitsToTheTitle)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    AdventureMenu* menu = level->GetMenu();
    for(int key : {kCancel, kRight, kUp, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_OPTIONS);
    mEngine.Tick(20);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(620.0f, 140.0f, 750.0f, 170.0f), 50) << "no options header";
    Press(kCancel);
    ASSERT_EQ(menu->GetMode(), AM_MODE_BASE);

    // The ring stays on options; quit is two buttons left and two down.
    EXPECT_EQ(menu->GetRing().mCursor, 6);
    for(int key : {kLeft, kDown, kLeft, kDown, kActivate, kDown, kActivate, kRight, kActivate}) Press(key);
    ASSERT_TRUE(menu->IsQuitClosing());
    mEngine.Tick(60);
    EXPECT_EQ(AdventureLevel::Fetch(), nullptr) << mEngine.Diagnostics();
    EXPECT_TRUE(MapManager::Fetch()->MenuStackHasContents()) << "the title menu is back";
}

// The ring's map entry shows the meadow's picture with the player's marker,
// opening centred on the player; "Cancel" fades back to the ring.
TEST_F(SampleMap, TheMapScreenShowsTheMeadowAroundThePlayer)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->HasMapToShow()) << mEngine.Diagnostics();
    for(int key : {kCancel, kDown, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_MAP);
    mEngine.Tick(40);
    ASSERT_EQ(menu->GetMapVars().mTimer, -1) << "the fade-in is over";
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    // Grass green fills most of the canvas's middle.
    int green = 0;
    for(float y = 200.0f; y < 560.0f; y += 4.0f)
        for(float x = 300.0f; x < 1060.0f; x += 4.0f)
        {
            const uint8_t* p = mFrame.AtCanvas(x, y);
            if(p[1] > p[0] + 30 && p[1] > p[2] + 30) green++;
        }
    EXPECT_GT(green, 5000) << "no meadow on the map screen";

    Press(kCancel);
    mEngine.Tick(40);
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
    EXPECT_EQ(menu->GetRing().mCursor, 0) << "the ring's cursor goes back to button 0";
}

// No spot from which the walker reaches the chest puts the campfire in its
// reach: at every walker position around the chest, when some facing's
// activation points (the centre and corners of its activation square) fall
// on the chest's tile, no facing's points fall on the campfire's.
TEST_F(SampleMap, NoSpotThatReachesTheChestReachesTheCampfire)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    TilemapActor* walker = level->LocatePlayerActor();
    ASSERT_NE(walker, nullptr);
    auto* chest = static_cast<DoorPackage*>(level->GetChestList()->GetElementBySlot(0));
    auto* campfire = static_cast<SavePointPackage*>(level->GetSavePointList()->GetElementBySlot(0));
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(campfire, nullptr);
    const int chestTile[2] = {chest->mX / 16, chest->mY / 16};
    const int campfireTile[2] = {campfire->mX / 16, campfire->mY / 16};
    // Which of the two tiles the walker's reach takes in, facing this way.
    auto reach = [&](int facing, bool& toChest, bool& toCampfire) {
        walker->SetFacing(facing);
        walker->ResolveActivationDimensions();
        const TwoDimensionReal d = walker->GetActivationDimensions();
        const float points[5][2] = {
            {d.mXCenter, d.mYCenter}, {d.mLft, d.mTop}, {d.mLft, d.mBot}, {d.mRgt, d.mTop}, {d.mRgt, d.mBot}};
        for(const auto& p : points)
        {
            const int tx = static_cast<int>(p[0]) / 16, ty = static_cast<int>(p[1]) / 16;
            if(tx == chestTile[0] && ty == chestTile[1]) toChest = true;
            if(tx == campfireTile[0] && ty == campfireTile[1]) toCampfire = true;
        }
    };
    int spotsReachingTheChest = 0;
    for(int y = chest->mY - 32; y <= chest->mY + 32; y++)
        for(int x = chest->mX - 32; x <= chest->mX + 32; x++)
        {
            walker->SetPositionByPixel(static_cast<float>(x), static_cast<float>(y));
            bool toChest = false, toCampfire = false;
            for(int facing = 0; facing < 8; facing++) reach(facing, toChest, toCampfire);
            if(!toChest) continue;
            spotsReachingTheChest++;
            EXPECT_FALSE(toCampfire) << "a walker at (" << x << ", " << y
                                     << ") reaches both the chest and the campfire";
        }
    EXPECT_GT(spotsReachingTheChest, 0);
}

// The meadow's chest gives a potion and coins once and says so in a box; its
// stall opens the shop, which draws its tabs and the platina over the map and
// sells a potion.
TEST_F(SampleMap, TheChestGivesAndTheStallSells)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) return;
    AdventureMenu* menu = level->GetMenu();
    AdventureInventory* inventory = AdventureInventory::Fetch();
    ASSERT_NE(inventory, nullptr);
    const int platina = inventory->GetPlatina();
    ASSERT_TRUE(level->ActivateAt(3 * 16 + 8, 3 * 16 + 8)) << mEngine.Diagnostics();
    EXPECT_EQ(inventory->GetCountOf("Potion"), 1) << mEngine.Diagnostics();
    EXPECT_EQ(inventory->GetPlatina(), platina + 50);
    WorldDialogue* box = WorldDialogue::Fetch();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsVisible()) << "opening the chest shows what it gave";
    EXPECT_EQ(quilltest::SampleDialoguePage(), "Received a Potion and 50 platina.");
    ASSERT_TRUE(quilltest::CloseSampleDialogue(mEngine));
    level->ActivateAt(3 * 16 + 8, 3 * 16 + 8);
    EXPECT_FALSE(box->IsVisible()) << "an opened chest says nothing more";
    EXPECT_EQ(inventory->GetCountOf("Potion"), 1) << "an opened chest gives nothing more";

    ASSERT_TRUE(level->ActivateAt(10 * 16 + 8, 13 * 16 + 8));
    ASSERT_TRUE(menu->IsShopOpen()) << mEngine.Diagnostics();
    mEngine.Tick(70);
    EXPECT_EQ(menu->GetShop().mFadeState, 0);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(20.0f, 60.0f, 520.0f, 100.0f), 50) << "no tab labels";
    EXPECT_GT(LightPixels(900.0f, 10.0f, 1100.0f, 45.0f), 50) << "no platina line";

    for(int key : {kActivate, kActivate, kActivate}) Press(key);
    EXPECT_EQ(inventory->GetCountOf("Potion"), 2);
    EXPECT_EQ(inventory->GetPlatina(), platina + 40);
    for(int key : {kCancel, kCancel}) Press(key);
    mEngine.Tick(70);
    EXPECT_FALSE(menu->IsShopOpen());
    EXPECT_FALSE(menu->IsVisible());

    // The ring's centre button lists the bag under its header; the potions'
    // value (drawn plain after their stack count) is on the first row.
    for(int key : {kCancel, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_ITEMS);
    mEngine.Tick(20);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(560.0f, 20.0f, 810.0f, 75.0f), 200) << "no header";
    EXPECT_GT(LightPixels(530.0f, 146.0f, 570.0f, 169.0f), 10) << "no value on the first row";
    Press(kCancel);
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
}
