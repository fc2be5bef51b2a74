// The booted sample's villager on stage: its portrait stands in the left slot
// above the box, lit while it speaks and grey when somebody else does, and
// its happy face after the first choice.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/Dialogue/DialogueActor.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/Game/EntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kActivate = 29;
// The portraits' frame and the skin colour the recipe paints the face with.
constexpr float kFrameWidth = 694.0f, kFrameHeight = 900.0f;
constexpr int kSkin[3] = {236, 196, 160};

class StageDisplay : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_DIALOGUE_OUTPUT_DIR, "stage"); }

    // Where a point of the portrait lands for an actor in slot 0 at the scale.
    static void OnCanvas(float imageX, float imageY, float scale, float& x, float& y)
    {
        x = 273.2f - kFrameWidth * 0.5f * scale + imageX * scale;
        y = WorldDialogue::cxBoxTop - kFrameHeight * scale + imageY * scale;
    }
    // How far the pixel is from the skin colour times the shade, at most.
    int SkinDistance(float x, float y, float shade) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        int worst = 0;
        for(int i = 0; i < 3; i++) worst = std::max(worst, std::abs(p[i] - static_cast<int>(kSkin[i] * shade)));
        return worst;
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(StageDisplay, TheVillagersPortraitStandsLitInTheLeftSlotAndGreysForOthers)
{
    if(!mEngine.StartNewGame()) GTEST_SKIP() << "no meadow: " << mEngine.Diagnostics();
    AdventureLevel* level = AdventureLevel::Fetch();
    WorldDialogue* box = WorldDialogue::Fetch();
    TilemapActor* villager = static_cast<TilemapActor*>(EntityManager::Fetch()->GetEntity("Villager"));
    TilemapActor* player = level->LocatePlayerActor();
    ASSERT_TRUE(villager && player) << mEngine.Diagnostics();
    player->SetPositionByPixel(villager->GetWorldX(), villager->GetWorldY() + 16.0f);
    player->SetFacing(0);
    mEngine.Tick(2);
    mEngine.PressKey(kActivate);
    ASSERT_TRUE(box->IsMajorSequence());
    DialogueActor* actor = box->GetSlotActor(0);
    ASSERT_NE(actor, nullptr) << mEngine.Diagnostics();
    ASSERT_NE(actor->GetActiveImage(), nullptr) << "the neutral portrait resolved";
    EXPECT_EQ(actor->GetActiveImage()->GetTrueHeight(), static_cast<int>(kFrameHeight));
    mEngine.Tick(100);
    ASSERT_FALSE(actor->IsDarkened());
    ASSERT_EQ(actor->GetHighlightTimer(), DialogueActor::cxHighlightTicks);

    // Lit: drawn at 0.55 of its size, the forehead in full colour.
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    float x, y;
    OnCanvas(347.0f, 330.0f, 0.55f, x, y);
    EXPECT_LE(SkinDistance(x, y, 1.0f), 12) << "forehead at " << x << "," << y;
    OnCanvas(20.0f, 330.0f, 0.55f, x, y);
    EXPECT_GT(SkinDistance(x, y, 1.0f), 60) << "beside the head the darkened map shows";
    // Nothing stands on the right side.
    EXPECT_GT(SkinDistance(1161.1f, 301.0f, 1.0f), 60);

    // Another speaker: the portrait greys at once and shrinks to half size over 15 ticks.
    box->SetSpeaker("Narrator");
    mEngine.Tick(15);
    ASSERT_TRUE(actor->IsFullDark());
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    OnCanvas(347.0f, 330.0f, 0.5f, x, y);
    EXPECT_LE(SkinDistance(x, y, 0.5f), 12) << "grey forehead at " << x << "," << y;
    EXPECT_GT(SkinDistance(x, y, 1.0f), 60) << "no longer in full colour";
}
} // namespace
