// The booted sample's villager on stage: its portrait stands in the left slot
// above the box, lit while it speaks and grey when somebody else does, and
// its happy face after the first choice.
#include "EngineHarness.h"
#include "DialogueKeys.h"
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
using dialoguetest::kActivate;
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

    // The player stands below the villager and presses Activate.
    bool TalkToTheVillager()
    {
        if(!mEngine.StartNewGame()) return false;
        TilemapActor* villager = static_cast<TilemapActor*>(EntityManager::Fetch()->GetEntity("Villager"));
        TilemapActor* player = AdventureLevel::Fetch()->LocatePlayerActor();
        if(!villager || !player) return false;
        player->SetPositionByPixel(villager->GetWorldX(), villager->GetWorldY() + 16.0f);
        player->SetFacing(0);
        mEngine.Tick(2);
        mEngine.PressKey(kActivate);
        return true;
    }
    // Where a point of the portrait lands in visual-novel mode for a lit actor
    // whose slot stands at slotX: 0.6 of the pulsed size, centred on the slot.
    static void OnCanvasVN(float slotX, float imageX, float imageY, float& x, float& y)
    {
        const float s = 0.6f * 1.05f;
        x = slotX + (imageX - kFrameWidth * 0.5f) * s;
        y = WorldDialogue::cxBoxTop + (imageY - kFrameHeight) * s;
    }
    // In the talk the villager stands in slot 0, its neutral portrait lit and
    // fully pulsed after 100 ticks.
    void ExpectTheVillagerLitInSlot0(DialogueActor*& actor)
    {
        WorldDialogue* box = WorldDialogue::Fetch();
        ASSERT_TRUE(box->IsMajorSequence());
        actor = box->GetSlotActor(0);
        ASSERT_NE(actor, nullptr) << mEngine.Diagnostics();
        ASSERT_NE(actor->GetActiveImage(), nullptr) << "the neutral portrait resolved";
        EXPECT_EQ(actor->GetActiveImage()->GetTrueHeight(), static_cast<int>(kFrameHeight));
        mEngine.Tick(100);
        ASSERT_FALSE(actor->IsDarkened());
        ASSERT_EQ(actor->GetHighlightTimer(), DialogueActor::cxHighlightTicks);
    }
    std::string Page(WorldDialogue* box)
    {
        std::string all;
        for(const std::string& line : box->GetPageText()) all += line;
        return all;
    }

    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};

TEST_F(StageDisplay, TheVillagersPortraitStandsLitInTheLeftSlotAndGreysForOthers)
{
    if(!TalkToTheVillager()) GTEST_SKIP() << "no meadow or villager: " << mEngine.Diagnostics();
    AdventureLevel* level = AdventureLevel::Fetch();
    WorldDialogue* box = WorldDialogue::Fetch();
    DialogueActor* actor = nullptr;
    ExpectTheVillagerLitInSlot0(actor);
    if(HasFatalFailure()) return;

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

// In visual-novel mode the villager's portrait leaves the fixed slot: it
// stands at its slot's free position and glides with a timed motion tag.
TEST_F(StageDisplay, InVisualNovelModeThePortraitStandsAtItsSlotPositionAndGlides)
{
    if(!TalkToTheVillager()) GTEST_SKIP() << "no meadow or villager: " << mEngine.Diagnostics();
    AdventureLevel* level = AdventureLevel::Fetch();
    WorldDialogue* box = WorldDialogue::Fetch();
    DialogueActor* actor = nullptr;
    ExpectTheVillagerLitInSlot0(actor);
    if(HasFatalFailure()) return;

    // The villager's page holds at a block, where appended text would wait:
    // the tags go straight to the box's tag handler, as the markup hands them.
    box->SetVisualNovelMode(true);
    box->HandleVisualNovelTag("[MOVECHAR|", "0|Middle|Teleport");
    mEngine.Tick(1);
    ASSERT_FLOAT_EQ(box->GetVisualNovelX(0), 683.0f);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    float x, y;
    OnCanvasVN(683.0f, 347.0f, 330.0f, x, y);
    EXPECT_LE(SkinDistance(x, y, 1.0f), 12) << "forehead at the middle, " << x << "," << y;
    OnCanvasVN(683.0f, 20.0f, 330.0f, x, y);
    EXPECT_GT(SkinDistance(x, y, 1.0f), 60) << "beside the head at " << x << "," << y;
    // The fixed slot's drawing is gone: nothing at the left slot's forehead.
    OnCanvas(347.0f, 330.0f, 0.55f, x, y);
    EXPECT_GT(SkinDistance(x, y, 1.0f), 60) << "the left slot is empty at " << x << "," << y;

    // Two bodies to the right over 20 ticks, in a straight line: halfway after 10.
    box->HandleVisualNovelTag("[MOVECHARTIME|", "0|Middle+Body+Body|Linear|20");
    mEngine.Tick(10);
    ASSERT_FLOAT_EQ(box->GetVisualNovelX(0), 893.0f);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    OnCanvasVN(893.0f, 347.0f, 330.0f, x, y);
    EXPECT_LE(SkinDistance(x, y, 1.0f), 12) << "forehead halfway, " << x << "," << y;
    OnCanvasVN(683.0f, 347.0f, 330.0f, x, y);
    EXPECT_GT(SkinDistance(x, y, 1.0f), 60) << "no longer at the middle, " << x << "," << y;
    mEngine.Tick(10);
    ASSERT_FLOAT_EQ(box->GetVisualNovelX(0), 1103.0f);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    OnCanvasVN(1103.0f, 347.0f, 330.0f, x, y);
    EXPECT_LE(SkinDistance(x, y, 1.0f), 12) << "forehead at the end, " << x << "," << y;
}

// The first choice makes the villager smile and gives the pond topic level 2;
// the topic menu then offers it as not yet discussed, and choosing it answers
// at the new level and marks it discussed.
TEST_F(StageDisplay, AfterTheChoiceThePondTopicComesBackAtItsNewLevel)
{
    if(!TalkToTheVillager()) GTEST_SKIP() << "no meadow or villager: " << mEngine.Diagnostics();
    WorldDialogue* box = WorldDialogue::Fetch();
    ASSERT_EQ(box->GetTopicLevel("Pond"), 1);
    mEngine.Tick(400);
    mEngine.PressKey(kActivate);
    mEngine.Tick(300);
    ASSERT_TRUE(box->IsDecisionMode()) << mEngine.Diagnostics();
    mEngine.PressKey(kActivate);
    EXPECT_EQ(box->GetSlotActor(0)->GetActiveImage(), box->GetSlotActor(0)->GetPortrait("Happy"));
    EXPECT_EQ(box->GetTopicLevel("Pond"), 2);
    mEngine.Tick(300);
    ASSERT_TRUE(box->IsTopicsMode()) << Page(box);
    ASSERT_EQ(box->GetTopicMenu().size(), 2u);
    EXPECT_STREQ(box->GetTopicMenu()[0].rTopic->GetDisplayName(), "The glowing pond");
    EXPECT_FALSE(box->GetTopicMenu()[0].mDiscussed);

    // The menu is drawn over the box: the unread topic in its own colour.
    mFrame = quilltest::DrawOnCanvas([] { AdventureLevel::Fetch()->Render(); });
    EXPECT_GT(quilltest::CountLightPixels(mFrame, 42.0f, 592.0f, 400.0f, 630.0f, 120), 30) << "the topic is listed";

    mEngine.PressKey(kActivate);
    EXPECT_FALSE(box->IsTopicsMode());
    EXPECT_EQ(box->GetTopicNPCLevel("Pond", "Villager"), 2);
    mEngine.Tick(300);
    EXPECT_EQ(Page(box).rfind("Since we spoke", 0), 0u) << Page(box);
}
} // namespace
