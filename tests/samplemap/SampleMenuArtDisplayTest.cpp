// The sample's pause menu screens draw their own art: on the booted sample
// the items, equipment, doctor bag, shop and campfire screens are opened the way a player
// opens them, and a few regions of each drawn frame must show the pieces
// drawn there (panel rims, icons, the member's portrait through its window)
// rather than the blank square or the map behind the menu.
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using quilltest::kSampleActivate;
using quilltest::kSampleCancel;
using quilltest::kSampleLeft;
using quilltest::kSampleUp;

namespace
{
using PixelTest = std::function<bool(const uint8_t*)>;

using quilltest::NearColour;
const PixelTest kGold = quilltest::MenuGold;
// A bright pixel, as the icons have and the dark panels and the meadow behind the menu do not.
const PixelTest kBright = [](const uint8_t* p) { return std::max({p[0], p[1], p[2]}) > 200; };
// The potion's red, the sword's steel, the walker's blue tunic, the core of
// the campfire's flame and the rings of the warp's gate.
const PixelTest kPotionRed = [](const uint8_t* p) { return p[0] > 170 && p[1] < 90 && p[2] < 110; };
const PixelTest kSteel = [](const uint8_t* p) { return NearColour(p, 215, 222, 232, 25); };
const PixelTest kTunicBlue = [](const uint8_t* p) { return NearColour(p, 60, 110, 200, 30); };
const PixelTest kFlameCore = [](const uint8_t* p) { return NearColour(p, 255, 220, 80, 30); };
// The warp entry is not highlighted, so the grid draws it at three quarters' brightness.
const PixelTest kWarpRing = [](const uint8_t* p) { return NearColour(p, 128, 150, 191, 20); };

struct Region
{
    const char* what;
    float left, top, right, bottom;
    PixelTest passes;
    int atLeast;
};

class SampleMenuArt : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SAMPLEMAP_OUTPUT_DIR, "menuart"); }

    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    void Draw(AdventureLevel* level)
    {
        mEngine.Tick(20);
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    }
    void ExpectRegions(const char* screen, const std::vector<Region>& regions)
    {
        for(const Region& r : regions)
            EXPECT_GE(quilltest::CountPixels(mFrame, r.left, r.top, r.right, r.bottom, r.passes), r.atLeast)
                << screen << ": " << r.what;
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(SampleMenuArt, TheItemsEquipmentDoctorBagShopAndCampfireScreensDrawTheirArt)
{
    AdventureLevel* level = quilltest::ReachSampleMeadow(mEngine);
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    // The chest's potion, so the bag has a row.
    ASSERT_TRUE(level->ActivateAt(3 * 16 + 8, 3 * 16 + 8)) << mEngine.Diagnostics();
    ASSERT_EQ(AdventureInventory::Fetch()->GetCountOf("Potion"), 1);
    ASSERT_TRUE(quilltest::CloseSampleDialogue(mEngine)) << "the chest's box stays open";

    // Items: the ring's first button.
    for(int key : {kSampleCancel, kSampleActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_ITEMS);
    Draw(level);
    ExpectRegions("items", {
                               {"the list panel's top rim", 100, 86, 1200, 88, kGold, 700},
                               {"the description panel's top rim", 100, 540, 1200, 542, kGold, 700},
                               {"the title banner's rim", 560, 4, 800, 6, kGold, 150},
                               {"the damage-kind icons over columns 10 to 18", 1082, 116, 1360, 136, kBright, 200},
                               {"the potion's icon on the first row", 57, 146, 79, 168, kPotionRed, 50},
                           });
    Press(kSampleCancel);
    ASSERT_EQ(menu->GetMode(), AM_MODE_BASE);

    // Equipment: the ring's second button.
    for(int key : {kSampleUp, kSampleActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_EQUIP);
    Draw(level);
    ExpectRegions("equipment", {
                                   {"the portrait panel's top rim", 20, 86, 280, 88, kGold, 150},
                                   {"the comparison panel's top rim", 1100, 46, 1340, 48, kGold, 150},
                                   {"the title banner's rim", 540, 4, 830, 6, kGold, 150},
                                   {"the name plate's rim", 40, 354, 260, 356, kGold, 120},
                                   {"the walker through the portrait window", 62, 98, 228, 348, kTunicBlue, 800},
                                   {"the comparison's damage-kind icons", 1107, 330, 1127, 570, kBright, 200},
                               });
    while(menu->GetMode() == AM_MODE_EQUIP) Press(kSampleCancel);

    // The doctor bag: the ring's button left of the middle one.
    ASSERT_EQ(menu->GetRing().mCursor, 0);
    for(int key : {kSampleLeft, kSampleActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_DOCTOR);
    Draw(level);
    ExpectRegions("doctor bag",
                  {
                      {"the window's top rim", 440, 100, 930, 102, kGold, 150},
                      {"the Heal All button's rim", 610, 186, 760, 188, kGold, 50},
                      {"the walker through the first portrait button", 474, 232, 556, 318, kTunicBlue, 200},
                      {"the companion's portrait button's rim", 590, 228, 676, 230, kGold, 30},
                  });
    Press(kSampleCancel);
    ASSERT_EQ(menu->GetMode(), AM_MODE_BASE);
    Press(kSampleCancel);
    ASSERT_FALSE(menu->IsVisible());

    // The shop: the meadow's stall, on its buy list (potion, ether, sword, ...).
    ASSERT_TRUE(level->ActivateAt(10 * 16 + 8, 13 * 16 + 8));
    ASSERT_TRUE(menu->IsShopOpen()) << mEngine.Diagnostics();
    mEngine.Tick(70);
    Press(kSampleActivate);
    Draw(level);
    ExpectRegions("shop", {
                              {"the lit buy tab's rim", 20, 70, 134, 72, kGold, 70},
                              {"the list panel's top rim", 100, 116, 700, 118, kGold, 350},
                              {"the item panel's top rim", 760, 116, 1340, 118, kGold, 350},
                              {"the potion's icon", 30, 168, 52, 190, kPotionRed, 50},
                              {"the sword's icon", 30, 214, 52, 236, kSteel, 30},
                              {"the sword's two gem sockets", 555, 214, 601, 236, kGold, 60},
                          });
    for(int key : {kSampleCancel, kSampleCancel}) Press(key);
    mEngine.Tick(70);
    ASSERT_FALSE(menu->IsShopOpen());

    // The campfire, as a save point opens it.
    menu->Show();
    menu->SetSaveMode(true);
    Draw(level);
    ExpectRegions("campfire", {
                                  {"the rest icon's flame in the middle", 640, 264, 726, 350, kFlameCore, 200},
                                  {"the warp icon's rings to the right", 780, 270, 860, 345, kWarpRing, 200},
                              });
}
} // namespace
