// The text level's portrait, locality and popup windows drawn over the
// booted sample, measured in canvas pixels: the portrait fitted to its
// window and clipped by its mask, the crossfade at given ticks, the hearts,
// the locality rows with their highlight, the icon row and scrollbar, and
// the popup frame with its hovered line.
#include "DisplayBox.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/TextLevelLocality.h"
#include "Classes/World/TextLevel/TextLevelWindows.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

using quilltest::EngineHarness;

namespace
{
constexpr const char* kFolder = "Root/Images/TxtAdv/WindowsTest/";

bool Red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
bool Green(int r, int g, int b) { return g > 200 && r < 60 && b < 60; }
bool Blue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
bool Yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 60; }
bool Magenta(int r, int g, int b) { return r > 200 && b > 200 && g < 60; }
bool White(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
bool Thumb(int r, int g, int b) { return r > 120 && r < 155 && g > 95 && g < 125 && b > 70 && b < 100; }

class TextWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        DataLibrary::Fetch()->RegisterFontAlias("Sample Menu", "Text Level Medium");
        mSkin.rFont = DataLibrary::Fetch()->GetFont("Text Level Medium");
        ASSERT_NE(mSkin.rFont, nullptr);
        mH = static_cast<float>(mSkin.rFont->GetTextHeight());
        mSkin.rMaskCharacter = Flat("MaskCharacter", 1366, 768, 10, 10, 10);
        mSkin.rMaskLocality = Flat("MaskLocality", 1366, 768, 10, 10, 10);
        mSkin.rMapParts = Flat("MapParts", 8, 8, 10, 10, 10);
        mSkin.rPopupBorderCard = Flat("PopupBorderCard", 20, 20, 255, 0, 255);
        mSkin.rScrollbar = Flat("Scrollbar", 28, 270, 0, 0, 255);
        mSkin.rHeart = Flat("Heart", 32, 32, 255, 0, 0);
        mSkin.rHalfHeart = Flat("Half", 32, 32, 255, 255, 0);
        mSkin.rEmptyHeart = Flat("Empty", 32, 32, 0, 0, 255);
        mSkin.mIsDark = true;
        TextLocalityLink link;
        link.rFont = mSkin.rFont;
        link.mIsConstructed = true;
        link.playSound = [](const char*) {};
        mLocality.SetLink(link);
        mTolerance = 2.0f * 1366.0f / DisplayManager::xViewportW;
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_WINDOWS_OUTPUT_DIR, "textwindows"); }

    static AmberBitmap* Flat(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        return quilltest::RegisterFlatImage((std::string(kFolder) + name).c_str(), w, h, r, g, b);
    }
    void Draw(const std::function<void()>& draw)
    {
        mFrame = quilltest::DrawOnCanvas([&] {
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            draw();
        });
    }
    void ExpectBox(const quilltest::Covered& got, float left, float top, float right, float bottom)
    {
        ExpectCoveredBox(got, left, top, right, bottom, mTolerance);
    }
    const uint8_t* At(float x, float y) { return mFrame.AtCanvas(x, y); }

    EngineHarness mEngine{"sample"};
    quilltest::Managers mManagers;
    quilltest::Frame mFrame;
    TextWindowSkin mSkin;
    TextLevelLocality mLocality;
    AmberBitmap* mCurrent[8] = {};
    AmberBitmap* mDefault[8] = {};
    AmberBitmap* mPrevious[8] = {};
    TextPortraitState mPortrait{mDefault, mCurrent, mPrevious};
    float mH = 12.0f;
    float mTolerance = 2.0f;
};
}

TEST_F(TextWindows, APortraitIsFittedToItsWindowAndClippedByTheMask)
{
    // 764 by 900 is drawn at half size: 382 by 450, filling the window.
    mCurrent[0] = Flat("Tall", 764, 900, 0, 255, 0);
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 900, 0, 1366, 768, Green), 982.0f, 3.0f, 1364.0f, 453.0f);

    // A 300 by 300 default, shown while no current image is set, at full size
    // around the window's centre (1173, 228); a mask covering only the top
    // 200 rows cuts it off there.
    mCurrent[0] = nullptr;
    mDefault[1] = Flat("Square", 300, 300, 0, 255, 0);
    mSkin.rMaskCharacter = Flat("HalfMask", 1366, 200, 10, 10, 10);
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 900, 0, 1366, 768, Green), 1023.0f, 78.0f, 1323.0f, 200.0f);
    // The stencil test is left off.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(TextWindows, TheCrossfadeBlendsTheOldPortraitIntoTheNewOverFifteenTicks)
{
    mPrevious[0] = Flat("Old", 300, 300, 255, 0, 0);
    mCurrent[0] = Flat("New", 300, 300, 0, 255, 0);
    struct Case
    {
        int timer;
        float newAlpha; // the new portrait's share over the old one
    } cases[] = {{15, 0.0f}, {12, 0.4f}, {9, 0.8f}, {7, 1.0f}, {1, 1.0f}, {0, 1.0f}};
    for(const Case& c : cases)
    {
        mPortrait.mCrossfadeTimer = c.timer;
        Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
        const uint8_t* p = At(1173.0f, 228.0f);
        EXPECT_NEAR(p[1], 255.0f * c.newAlpha, 8.0f) << c.timer;
        EXPECT_NEAR(p[0], 255.0f * (1.0f - c.newAlpha), 8.0f) << c.timer;
    }
    // Early in the fade the old portrait shows where the new one does not reach.
    mCurrent[0] = Flat("Narrow", 100, 300, 0, 255, 0);
    mPortrait.mCrossfadeTimer = 3;
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    const uint8_t* edge = At(1040.0f, 228.0f);
    EXPECT_NEAR(edge[0], 255.0f * 3.0f / 7.5f, 8.0f);
}

TEST_F(TextWindows, StatsShowHeartsInWordBattlesAndNumbersInTypingBattles)
{
    mCurrent[0] = Flat("Small", 10, 10, 0, 0, 0);
    mPortrait.mCurrentName = "Wren";
    mPortrait.mCombatType = 2;
    mPortrait.mHP = 7;
    mPortrait.mMaxHP = 10;
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    // Five hearts at half size from (990, 15): three full, one half, one empty.
    bool (*expected[5])(int, int, int) = {Red, Red, Red, Yellow, Blue};
    for(int i = 0; i < 5; i++)
    {
        const uint8_t* p = At(990.0f + 16.0f * static_cast<float>(i) + 8.0f, 23.0f);
        EXPECT_TRUE(expected[i](p[0], p[1], p[2])) << i;
    }
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 1071, 0, 1366, 40, Red).any);

    // Without a name nothing but the portrait is drawn.
    mPortrait.mCurrentName = nullptr;
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 982, 3, 1100, 40, Red).any);

    // A typing battle writes three lines of numbers at the window's left,
    // and the storage lines end at x 1351 below them.
    mPortrait.mCurrentName = "Wren";
    mPortrait.mCombatType = 1;
    mPortrait.mStorage[0] = "Gold 12";
    Draw([&] { TextLevelWindows::RenderPortraitWindow(mSkin, mPortrait); });
    quilltest::Covered stats = quilltest::CanvasExtent(mFrame, 982, 0, 1150, 200, White);
    ASSERT_TRUE(stats.any);
    EXPECT_GE(stats.left, 989.0f - mTolerance);
    EXPECT_GT(stats.bottom, 3.0f + 2.0f * mH);
    EXPECT_LE(stats.bottom, 3.0f + 3.0f * mH + mTolerance);
    quilltest::Covered storage = quilltest::CanvasExtent(mFrame, 1200, 3.0f + 3.0f * mH, 1366, 300, White);
    ASSERT_TRUE(storage.any);
    EXPECT_NEAR(storage.right, 1351.0f, 4.0f);
    EXPECT_GE(storage.top, 8.0f + 3.0f * mH - mTolerance);
}

TEST_F(TextWindows, TheLocalityListWritesItsRowsAndHighlightsTheHoveredOne)
{
    mLocality.RegisterLocalityToBaseAsList("Items", nullptr, nullptr);
    mLocality.RegisterLocalityToSub("rope", "Items", "INSTANT");
    mLocality.RegisterLocalityToSub("lamp", "Items", "INSTANT");
    mLocality.RegisterLocalityToBase("Sign", "INSTANT");
    mLocality.SetLocalityOpen("Items", true);
    // Rows: Items, lamp, rope, Sign; the mouse over the second.
    mLocality.UpdateHoverRows(1100.0f, 485.0f + 1.5f * mH);
    ASSERT_EQ(mLocality.GetHoverRow(), 1);
    Draw([&] { TextLevelWindows::RenderLocalityWindow(mSkin, mLocality); });
    EXPECT_FALSE(mLocality.IsDirty()); // sorted on the way
    EXPECT_EQ(mLocality.GetList()[0].mSubEntries[0].mName, "lamp");

    // The highlight band across the window, from row y + 4 to y + h + 2.
    const float band = 485.0f + mH;
    EXPECT_TRUE(White(At(1300.0f, band + 5.0f)[0], At(1300.0f, band + 5.0f)[1], At(1300.0f, band + 5.0f)[2]));
    ExpectBox(quilltest::CanvasExtent(mFrame, 975, band + 1.0f, 1366, band + mH + 2.5f, White), 982.0f, band + 4.0f,
              1364.0f, band + mH + 2.0f);
    // Text is written on the first, third and fourth rows, nothing below.
    for(int row : {0, 2, 3})
        EXPECT_GT(quilltest::CountLightPixels(mFrame, 982, 485.0f + mH * static_cast<float>(row) + 4.0f, 1364,
                                              485.0f + mH * static_cast<float>(row + 1) + 2.0f),
                  0)
            << row;
    EXPECT_EQ(quilltest::CountLightPixels(mFrame, 982, 485.0f + 5.0f * mH, 1366, 768), 0);
    // Sub-entries are indented by 25.
    quilltest::Covered header = quilltest::CanvasExtent(mFrame, 975, 485.0f + 4.0f, 1366, 485.0f + mH + 2.0f, White);
    quilltest::Covered sub =
        quilltest::CanvasExtent(mFrame, 975, 485.0f + 2.0f * mH + 4.0f, 1366, 485.0f + 3.0f * mH + 2.0f, White);
    ASSERT_TRUE(header.any && sub.any);
    EXPECT_NEAR(sub.left - header.left, 25.0f, 8.0f);
    // A short list draws no scrollbar.
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 1330, 485, 1366, 768, Blue).any);
}

TEST_F(TextWindows, IconModeDrawsTheIconRowAndAScrollbarPastElevenRows)
{
    mLocality.SetLocalityIconMode(true);
    mLocality.RegisterLocalityToBaseAsList("Bag", (std::string(kFolder) + "BagShut").c_str(),
                                           (std::string(kFolder) + "BagOpen").c_str());
    mLocality.RegisterLocalityToBaseAsList("Door", (std::string(kFolder) + "DoorShut").c_str(), nullptr);
    ASSERT_EQ(mLocality.GetList()[0].rImage, nullptr); // not registered yet
    Flat("BagShut", 28, 28, 255, 0, 0);
    Flat("BagOpen", 28, 28, 0, 255, 0);
    Flat("DoorShut", 28, 28, 255, 0, 0);
    mLocality.ClearLocalityList();
    mLocality.RegisterLocalityToBaseAsList("Bag", (std::string(kFolder) + "BagShut").c_str(),
                                           (std::string(kFolder) + "BagOpen").c_str());
    mLocality.RegisterLocalityToBaseAsList("Door", (std::string(kFolder) + "DoorShut").c_str(), nullptr);
    ASSERT_NE(mLocality.GetList()[0].rSecondImage, nullptr);
    ASSERT_NE(mLocality.GetList()[1].rImage, nullptr);
    EXPECT_EQ(mLocality.GetList()[1].rSecondImage, nullptr);
    mLocality.SetLocalityOpen("Bag", true);
    for(int i = 0; i < 10; i++)
        mLocality.RegisterLocalityToSub(("thing" + std::to_string(i)).c_str(), "Bag", "INSTANT");
    ASSERT_EQ(mLocality.ComputeVisibleLocalityEntries(), 11);
    Draw([&] { TextLevelWindows::RenderLocalityWindow(mSkin, mLocality); });
    // The open bag shows its second image, the shut door its first.
    ExpectBox(quilltest::CanvasExtent(mFrame, 982, 485, 1100, 530, Green), 986.0f, 491.0f, 1014.0f, 519.0f);
    ExpectBox(quilltest::CanvasExtent(mFrame, 982, 485, 1100, 530, Red), 1018.0f, 491.0f, 1046.0f, 519.0f);
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 1330, 485, 1366, 768, Blue).any);

    // A twelfth row brings the scrollbar and its thumb.
    mLocality.RegisterLocalityToSub("extra", "Bag", "INSTANT");
    Draw([&] { TextLevelWindows::RenderLocalityWindow(mSkin, mLocality); });
    EXPECT_TRUE(quilltest::CanvasExtent(mFrame, 1330, 485, 1366, 768, Blue).any);
    const float span = 12.7f * mH;
    ExpectBox(quilltest::CanvasExtent(mFrame, 1330, 485, 1366, 768, Thumb), 1334.0f, 513.0f, 1356.0f,
              513.0f + 11.0f * mH / span * 221.0f);
}

TEST_F(TextWindows, ThePopupIsFramedAndShowsItsHoveredLine)
{
    // An empty popup draws nothing.
    Draw([&] { TextLevelWindows::RenderPopupWindow(mSkin, mLocality); });
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Magenta).any);

    mLocality.RegisterPopupCommand("Read", "read");
    mLocality.RegisterPopupCommand("Look", "look");
    mLocality.ComputePopupWindowDimensions(600.0f, 300.0f);
    const TwoDimensionReal box = mLocality.GetPopupWindow();
    mLocality.HandlePopupInput(box.mLft + 10.0f, box.mTop + 1.5f * mH, false);
    ASSERT_EQ(mLocality.GetPopupHoverRow(), 1);
    Draw([&] { TextLevelWindows::RenderPopupWindow(mSkin, mLocality); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Magenta), box.mLft, box.mTop, box.mRgt, box.mBot);
    // The hovered line is filled black inside the frame.
    const float y = box.mTop + 3.0f + mH;
    const uint8_t* fill = At(box.mRgt - 5.0f, y + 1.0f);
    EXPECT_LT(fill[0] + fill[1] + fill[2], 40);
    const uint8_t* plain = At(box.mRgt - 5.0f, box.mTop + 5.0f);
    EXPECT_TRUE(Magenta(plain[0], plain[1], plain[2]));
}
