// The corrupter menu in the booted sample's manor: opened from its button,
// the imp's portrait drawn when its row is highlighted on the Summon page,
// and the imp summoned into Wren's room for its MP.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "RoomAdventure.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"

#include <gtest/gtest.h>

namespace
{
// The imp's head in its 192-pixel portrait, centred on x 819.6 from y 60.
constexpr float kHeadX = 819.6f, kHeadY = 60.0f + 0.35f * 192.0f;

class CorrupterDisplay : public quilltest::RoomAdventureTest
{
protected:
    CorrupterDisplay() : RoomAdventureTest(QUILL_ROOMS_OUTPUT_DIR, "corrupter") {}
    void ClickCentre(const TwoDimensionReal& box)
    {
        mEngine->ClickCanvas((box.mLft + box.mRgt) / 2.0f, (box.mTop + box.mBot) / 2.0f);
        mEngine->Tick(2);
    }
    const uint8_t* At(float x, float y) const { return mFrame.AtCanvas(x, y); }
};

TEST_F(CorrupterDisplay, TheImpIsShownAndSummonedIntoWrensRoom)
{
    CorrupterMenu* menu = BrackenholdLevel::Fetch()->GetCorrupterMenu();
    ASSERT_TRUE(menu->HasResources()) << mEngine->Diagnostics();
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 25);
    ASSERT_EQ(CorrupterMenu::xSummonPackList.size(), 1u);
    EXPECT_NE(DataLibrary::Fetch()->GetBitmap("Root/Images/GUI/Corrupter/ImpPortrait"), nullptr);
    EXPECT_NE(CorrupterMenu::xSummonPackList[0]->rPortrait, nullptr);
    mEngine->ClickCanvas(20.0f, 25.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsVisible()) << mEngine->Diagnostics();
    ClickCentre(menu->GetTab(CorrupterMenu::kSummon));
    ASSERT_TRUE(menu->IsSummonMode());

    // Nothing highlighted yet: no portrait where the imp's head goes.
    Draw();
    const uint8_t* empty = At(kHeadX, kHeadY);
    ASSERT_NE(empty, nullptr);
    EXPECT_LT(empty[0], 100);

    // The imp's row opens the confirmation; the portrait stands above its box.
    mEngine->ClickCanvas(100.0f, 116.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsSummonConfirmationOpen());
    EXPECT_TRUE(menu->IsSummonAffordable());
    ASSERT_EQ(menu->GetHighlightedSummon(), 0);
    Draw();
    const uint8_t* head = At(kHeadX, kHeadY);
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head[0], 140) << "the imp's red skin\n" << mEngine->Diagnostics();
    EXPECT_LT(head[1], 90);

    ClickCentre(menu->GetConfirmButton());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 15);
    auto* imp = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Imp"));
    ASSERT_NE(imp, nullptr) << mEngine->Diagnostics();
    EXPECT_EQ(imp->GetCurrentRoom(), EntityManager::Fetch()->GetLastPlayerEntity()->GetCurrentRoom());

    // Back in the menu the imp is listed among the minions.
    mEngine->ClickCanvas(20.0f, 25.0f);
    mEngine->Tick(2);
    ClickCentre(menu->GetTab(CorrupterMenu::kMinions));
    ASSERT_EQ(menu->GetMinionList().size(), 1u);
    EXPECT_EQ(menu->GetMinionList()[0].mName, "Imp");
}
TEST_F(CorrupterDisplay, APerkTheMPCannotPayForTintsItsConfirmationCard)
{
    CorrupterMenu* menu = BrackenholdLevel::Fetch()->GetCorrupterMenu();
    ASSERT_TRUE(menu->HasResources()) << mEngine->Diagnostics();
    mEngine->ClickCanvas(20.0f, 25.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsVisible()) << mEngine->Diagnostics();
    ASSERT_TRUE(menu->IsStatusMode());
    // The first perk's row: 20 below the list's top, 36 high.
    mEngine->ClickCanvas(menu->GetPerkListX() + 20.0f, menu->GetPerkListY() + 20.0f + 18.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsPerkConfirmationOpen());

    // The confirmation card is centred on the canvas from y 192: its light
    // frame crosses x 800 a pixel or two below that, above any text.
    quilltest::ScopedStatic<int> mp{CorrupterMenu::xPlayerMP, 25};
    Draw();
    float frameY = 0.0f;
    int paidGreen = -1, paidRed = 0;
    for(float y = 186.0f; y <= 200.0f; y += 1.0f)
    {
        const uint8_t* p = At(800.0f, y);
        ASSERT_NE(p, nullptr);
        if(p[1] <= paidGreen) continue;
        paidGreen = p[1];
        paidRed = p[0];
        frameY = y;
    }
    ASSERT_GT(paidGreen, 120) << "the card's frame is light";
    CorrupterMenu::xPlayerMP = 0;
    Draw();
    const uint8_t* dear = At(800.0f, frameY);
    EXPECT_LT(dear[1], paidGreen * 3 / 4) << "the card of a perk too dear for the MP is drawn reddened";
    EXPECT_GE(dear[0], paidRed * 3 / 4);
}
} // namespace
