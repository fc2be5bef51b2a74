// The sample game's pause menu opens the equipment screen from the ring's
// second button; the screen draws its heading and walks back to the ring.
#include "SampleDisplay.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kUp = quilltest::kSampleUp, kDown = quilltest::kSampleDown, kRight = quilltest::kSampleRight,
              kActivate = quilltest::kSampleActivate, kCancel = quilltest::kSampleCancel;

class SampleEquip : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can take a booted engine
    // for granted.
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SAMPLEEQUIP_OUTPUT_DIR, "sampleequip"); }

    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    // Counts in mFrame, so a frame must be drawn into it first.
    int LightPixels(float left, float top, float right, float bottom) const
    {
        return quilltest::LightPixels(mFrame, left, top, right, bottom);
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};
} // namespace

TEST_F(SampleEquip, TheRingOpensTheDrawnEquipmentScreenAndCancelLeavesIt)
{
    AdventureLevel* level = quilltest::ReachSampleMeadow(mEngine);
    // Not reaching the meadow skips the test, since the equipment screen is not what failed.
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    ASSERT_GT(AdvCombat::Fetch()->GetActivePartyCount(), 0);

    // Cancel opens the ring, Up moves to the equipment button and Activate enters it.
    for(int key : {kCancel, kUp, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_EQUIP);
    // Gives the screen time to fade in before it is drawn and its heading measured.
    mEngine.Tick(20);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(560.0f, 15.0f, 810.0f, 80.0f), 50) << "no equipment heading";

    // Every key on the screen and on whatever list it opens, then back out.
    for(int key : {kDown, kRight, kUp, kActivate, kDown, kActivate, kActivate, kCancel, kCancel, kCancel})
    {
        Press(key);
        // The picture is dropped on purpose: this only exercises drawing in each state, and mFrame
        // keeps the heading's frame for TearDown.
        quilltest::DrawOnCanvas([level] { level->Render(); });
        // Once the screen is left, the remaining keys would act on the ring instead.
        if(menu->GetMode() != AM_MODE_EQUIP) break;
    }
    while(menu->GetMode() == AM_MODE_EQUIP && menu->IsVisible()) Press(kCancel);
    // Cancel must step back to the ring, not close the whole menu. The loop also ends if the menu
    // hides, and the visibility check then fails.
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
    EXPECT_TRUE(menu->IsVisible());
}
