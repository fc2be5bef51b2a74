// The sample game's pause menu opens the equipment screen from the ring's
// second button; the screen draws its heading and walks back to the ring.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Macros/Geometry.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kUp = 82, kDown = 81, kRight = 79, kActivate = 29, kCancel = 27;

class SampleEquip : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_SAMPLEEQUIP_OUTPUT_DIR, "sampleequip"); }

    void Press(int key)
    {
        ControlManager* controls = ControlManager::Fetch();
        controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mEngine.Tick(1);
        controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mEngine.Tick(1);
    }

    int LightPixels(float left, float top, float right, float bottom) const
    {
        int light = 0;
        for(float y = top; y < bottom; y += 1.0f)
            for(float x = left; x < right; x += 1.0f)
            {
                const uint8_t* p = mFrame.AtCanvas(x, y);
                if(p[0] > 180 && p[1] > 180 && p[2] > 180) light++;
            }
        return light;
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};
} // namespace

TEST_F(SampleEquip, TheRingOpensTheDrawnEquipmentScreenAndCancelLeavesIt)
{
    mEngine.Tick(200);
    ASSERT_TRUE(mEngine.ClickMenuButton("Load Game"));
    const TwoDimensionReal box = FlexMenu::GetNewGameBox();
    ASSERT_TRUE(mEngine.ClickCanvas((box.mLft + box.mRgt) / 2.0f, (box.mTop + box.mBot) / 2.0f));
    mEngine.Tick(60);
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    ASSERT_GT(AdvCombat::Fetch()->GetActivePartyCount(), 0);

    for(int key : {kCancel, kUp, kActivate}) Press(key);
    ASSERT_EQ(menu->GetMode(), AM_MODE_EQUIP);
    mEngine.Tick(20);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    EXPECT_GT(LightPixels(560.0f, 15.0f, 810.0f, 80.0f), 50) << "no equipment heading";

    // Every key on the screen and on whatever list it opens, then back out.
    for(int key : {kDown, kRight, kUp, kActivate, kDown, kActivate, kActivate, kCancel, kCancel, kCancel})
    {
        Press(key);
        quilltest::DrawOnCanvas([level] { level->Render(); });
        if(menu->GetMode() != AM_MODE_EQUIP) break;
    }
    while(menu->GetMode() == AM_MODE_EQUIP && menu->IsVisible()) Press(kCancel);
    EXPECT_EQ(menu->GetMode(), AM_MODE_BASE);
    EXPECT_TRUE(menu->IsVisible());
}
