// The corrupter menu in the booted sample's manor: opened from its button,
// the imp's portrait drawn when its row is highlighted on the Summon page,
// the imp summoned into Wren's room for its MP, and the tabs and buttons
// drawn as frames over the page's own fill.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "RoomAdventure.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"

#include <gtest/gtest.h>

#include <algorithm>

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

// The darkest pixel inside a button's frame (8 pixels in from each edge).
int DarkestInside(const quilltest::Frame& frame, const TwoDimensionReal& box)
{
    int darkest = 255;
    for(float y = box.mTop + 9.0f; y <= box.mBot - 9.0f; y += 1.0f)
        for(float x = box.mLft + 9.0f; x <= box.mRgt - 9.0f; x += 1.0f)
            if(const uint8_t* p = frame.AtCanvas(x, y)) darkest = std::min<int>(darkest, p[0]);
    return darkest;
}

TEST_F(CorrupterDisplay, TabsAndButtonsAreFramesOverThePagesOwnFill)
{
    // Drawn over white, the page's dark centre is a known grey; a tab or a
    // button that laid a second dark centre over it would be darker still.
    CorrupterMenu* menu = BrackenholdLevel::Fetch()->GetCorrupterMenu();
    ASSERT_TRUE(menu->HasResources()) << mEngine->Diagnostics();
    mEngine->ClickCanvas(20.0f, 25.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsVisible()) << mEngine->Diagnostics();
    mEngine->ClickCanvas(menu->GetPerkListX() + 20.0f, menu->GetPerkListY() + 20.0f + 18.0f);
    mEngine->Tick(2);
    ASSERT_TRUE(menu->IsPerkConfirmationOpen());
    quilltest::ScopedStatic<int> mp{CorrupterMenu::xPlayerMP, 25};
    mFrame = quilltest::DrawOnCanvas([menu] {
        AmberBitmap::DrawFullColor(QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
        menu->Render();
    });

    // The page between the Status and Minions tabs, and the confirmation
    // box between its two buttons.
    const TwoDimensionReal& status = menu->GetTab(CorrupterMenu::kStatus);
    const uint8_t* page = At(status.mRgt + 4.0f, (status.mTop + status.mBot) / 2.0f);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page[0], 20) << "the page's centre lets some of the white through";
    const TwoDimensionReal& confirm = menu->GetConfirmButton();
    const uint8_t* inBox = At(confirm.mRgt + 20.0f, (confirm.mTop + confirm.mBot) / 2.0f);
    ASSERT_NE(inBox, nullptr);
    ASSERT_GT(inBox[0], 3) << "the box's own centre over the page's";

    const struct
    {
        const char* mName;
        TwoDimensionReal mBox;
        int mGround;
    } buttons[] = {
        {"Status", menu->GetTab(CorrupterMenu::kStatus), page[0]},
        {"Minions", menu->GetTab(CorrupterMenu::kMinions), page[0]},
        {"Transform", menu->GetTab(CorrupterMenu::kTransform), page[0]},
        {"Close", menu->GetCloseButton(), page[0]},
        {"Cancel", menu->GetCancelButton(), inBox[0]},
        {"Confirm", menu->GetConfirmButton(), inBox[0]},
    };
    // A second centre would leave 15% of the ground; the frame alone leaves it whole.
    for(const auto& b : buttons)
        EXPECT_GE(DarkestInside(mFrame, b.mBox) * 3, b.mGround * 2)
            << b.mName << " has a dark centre of its own over a ground of " << b.mGround;
}
} // namespace
