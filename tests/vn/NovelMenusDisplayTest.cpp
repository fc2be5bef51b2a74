// The sample story's load menu and settings panel in the booted engine: the
// title's Continue opens three cards over two saves and one free slot, a
// click selects a card, and the gear opens the settings panel. Frames are
// read back and measured against the art (tools/imagegen/novelmenus.cpp).
#include "NovelSaveBytes.h"
#include "SampleNovelFixture.h"

#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsMenu.h"
#include "Managers/Game/MapManager.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace
{
struct Rgb
{
    int r, g, b;
};
bool Near(const Rgb& got, const Rgb& want, int tolerance = 20)
{
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}
const Rgb kAmber{240, 190, 80};
const Rgb kBerry{200, 70, 110};
const Rgb kCream{240, 234, 222};
const Rgb kMint{110, 200, 160};

class SampleNovelMenus : public quilltest::novel::SampleNovel
{
protected:
    SampleNovelMenus() { mFramePrefix = "novelmenus"; }
    void WriteSlot(const char* file, const quilltest::SlotContents& contents)
    {
        mkdir((mEngine->Dir() + "/Data/Saves").c_str(), 0755);
        FILE* out = fopen((mEngine->Dir() + "/Data/Saves/" + file).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string bytes = quilltest::SaveBytes(contents);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
    }
    VelvetchimeMenu* OpenStoryTitle()
    {
        EXPECT_TRUE(mEngine->ClickMenuButton("Short Story"));
        mEngine->Tick(2);
        RootLevel* active = MapManager::Fetch()->GetActiveLevel();
        EXPECT_TRUE(active && active->GetType() == 2012) << mEngine->Diagnostics();
        if(!active || active->GetType() != 2012) return nullptr;
        auto* title = static_cast<VelvetchimeMenu*>(active);
        // The first story title of the run opens on its disclaimer: proceed.
        if(title->GetMode() == VelvetchimeMenu::cxModeDisclaimer) mEngine->ClickCanvas(640.0f, 680.0f);
        EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeTitle);
        return title;
    }
    quilltest::Covered Extent(float l, float t, float r, float b, const Rgb& want) const
    {
        return quilltest::CanvasExtent(mFrame, l, t, r, b, [&](int red, int green, int blue) {
            return Near(Rgb{red, green, blue}, want);
        });
    }
};
}

TEST_F(SampleNovelMenus, TheFirstStoryTitleOpensOnTheDisclaimerWithItsButtons)
{
    ASSERT_TRUE(mEngine->ClickMenuButton("Short Story"));
    mEngine->Tick(2);
    RootLevel* active = MapManager::Fetch()->GetActiveLevel();
    ASSERT_TRUE(active && active->GetType() == 2012) << mEngine->Diagnostics();
    auto* title = static_cast<VelvetchimeMenu*>(active);
    ASSERT_EQ(title->GetMode(), VelvetchimeMenu::cxModeDisclaimer);
    mEngine->ClickCanvas(100.0f, 100.0f);
    EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeDisclaimer);
    DrawFrame();
    // The card's amber rim and its cream words inside it; the quit button's
    // berry rim where its rectangle is.
    ExpectBox(Extent(270, 70, 1100, 490, kAmber), 283.0f, 80.0f, 1083.0f, 480.0f);
    const quilltest::Covered words = Extent(286, 83, 1080, 477, kCream);
    ASSERT_TRUE(words.any) << "the disclaimer card is empty";
    EXPECT_GT(words.bottom - words.top, 200.0f);
    ExpectBox(Extent(400, 492, 960, 596, kBerry), 421.0f, 504.0f, 941.0f, 597.0f);
    // The proceed button's mint rim goes round its click rectangle (376, 597,
    // 520 by 136) and round both lines of its white label, which run wider.
    ExpectBox(Extent(280, 598, 1060, 745, kMint), 300.0f, 600.0f, 1036.0f, 733.0f);
    const quilltest::Covered label = quilltest::CanvasExtent(
        mFrame, 280, 603, 1060, 730, [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; });
    ASSERT_TRUE(label.any);
    EXPECT_GT(label.left, 303.0f);
    EXPECT_LT(label.right, 1033.0f);
    EXPECT_LT(label.left, 376.0f) << "the label's longer line runs past the click rectangle";
    mEngine->ClickCanvas(640.0f, 680.0f);
    EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeTitle);
}

TEST_F(SampleNovelMenus, TheLoadMenuShowsTwoCardsAndASelectedOne)
{
    quilltest::SlotContents first;
    first.name = "Rowan";
    first.playTime = 216000.0f;
    WriteSlot("Save00.alf", first);
    quilltest::SlotContents third;
    third.name = "Juniper";
    WriteSlot("Save02.alf", third);
    VelvetchimeMenu* title = OpenStoryTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->DoesAnySaveExist());
    Click(308.0f, 368.0f);
    ASSERT_EQ(title->GetMode(), VelvetchimeMenu::cxModeLoadMenu);
    EXPECT_STREQ(title->GetSlotCard(0).mName, "Rowan");
    EXPECT_STREQ(title->GetSlotCard(0).mPlayTime, "1:00");
    EXPECT_STREQ(title->GetSlotCard(1).mName, "");
    mEngine->Tick(20);
    DrawFrame();

    // Play (amber) and delete (berry) fill their rectangles inside a 3-pixel rim.
    ExpectBox(Extent(400, 530, 830, 660, kAmber), 420.0f, 552.0f, 807.0f, 637.0f);
    ExpectBox(Extent(845, 545, 945, 640, kBerry), 863.0f, 560.0f, 928.0f, 625.0f);
    // Each card's name and time: light text centred on x + 112 of its card.
    auto light = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
    for(int slot : {0, 2})
    {
        SCOPED_TRACE(slot);
        const float centre = 321.0f + 270.0f * slot + 112.0f;
        auto text = quilltest::CanvasExtent(mFrame, centre - 130, 376, centre + 130, 470, light);
        ASSERT_TRUE(text.any);
        EXPECT_NEAR((text.left + text.right) / 2.0f, centre, 12.0f);
    }
    // The free slot shows no text.
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 600, 376, 810, 470, light).any);

    // Selecting slot 2 puts the cream backing (inside a 5-pixel rim) behind it
    // and its text in black.
    Click(952.0f, 322.0f);
    EXPECT_EQ(title->GetSelectedSlot(), 2);
    DrawFrame();
    const float x = 321.0f + 270.0f * 2;
    ExpectBox(Extent(x - 60, 140, x + 290, 520, kCream), x - 30.0f, 163.0f, x - 40.0f + 297.0f, 483.0f);
    EXPECT_TRUE(quilltest::CanvasExtent(mFrame, x, 378, x + 227, 460, [](int r, int g, int b) {
                    return r < 60 && g < 60 && b < 60;
                }).any);
}

TEST_F(SampleNovelMenus, TheGearOpensTheSettingsPanelOverTheTitle)
{
    VelvetchimeMenu* title = OpenStoryTitle();
    ASSERT_NE(title, nullptr);
    Click(53.0f, 15.0f);
    ASSERT_TRUE(VelvetchimeSettingsMenu::Fetch()->IsOpen());
    ASSERT_TRUE(VelvetchimeSettingsMenu::Fetch()->AreImagesReady()) << mEngine->Diagnostics();
    mEngine->Tick(20);
    DrawFrame();
    // The lower buttons inside their rims: Close in berry, Accept in mint.
    ExpectBox(Extent(900, 625, 982, 715, kBerry), 912.0f, 638.0f, 975.0f, 705.0f);
    ExpectBox(Extent(980, 625, 1062, 715, kMint), 989.0f, 638.0f, 1052.0f, 705.0f);
    // Voice sounds on by default: the upper box ticked (berry core), the lower plain.
    EXPECT_TRUE(Extent(318, 343, 381, 406, kBerry).any);
    EXPECT_FALSE(Extent(331, 409, 368, 446, kBerry).any);
    Click(943.0f, 670.0f);
    EXPECT_FALSE(VelvetchimeSettingsMenu::Fetch()->IsOpen());
}

TEST_F(SampleNovelMenus, TheGalleryFramesTheUnlockedPictureAndShowsItsArrows)
{
    quilltest::SlotContents contents;
    WriteSlot("Save00.alf", contents);
    VelvetchimeMenu* title = OpenStoryTitle();
    ASSERT_NE(title, nullptr);
    // Gallery's box, below New Game.
    Click(308.0f, 551.0f);
    ASSERT_EQ(title->GetMode(), VelvetchimeMenu::cxModeGallery) << mEngine->Diagnostics();
    // Only the school is unlocked: one picture on page 0.
    EXPECT_EQ(title->GetGalleryCount(), 1);
    ASSERT_NE(title->GetPageImage(0), nullptr);
    EXPECT_EQ(title->GetPageImage(1), nullptr);
    mEngine->Tick(20);
    DrawFrame();
    // The cream frame 21 up and left of tile 0 (a 4-pixel berry rim around it);
    // none around tile 1.
    ExpectBox(Extent(280, 95, 580, 320, kCream), 298.0f, 113.0f, 560.0f, 305.0f);
    EXPECT_FALSE(Extent(570, 125, 800, 300, kCream).any);
    // The two arrows in berry, inside their rims, drawn at (753, 673) and (666, 673).
    ExpectBox(Extent(745, 660, 840, 760, kBerry), 756.0f, 676.0f, 821.0f, 741.0f);
    ExpectBox(Extent(655, 660, 745, 760, kBerry), 669.0f, 676.0f, 734.0f, 741.0f);
    // A click on the picture enlarges it: the close box turns black.
    Click(429.0f, 209.0f);
    EXPECT_EQ(title->GetGalleryZoom(), 0);
}
