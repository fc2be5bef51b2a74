// The text adventure's menus drawn over the booted sample game, measured in
// canvas pixels: the deck editor's card rows lit up to the count and dimmed
// to the maximum, its Accept button dimmed for an illegal deck; the title's
// picture layers and its menu sliding in from the left; the options screen
// shading the level and drawing its rows.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/LoomgraveTitle.h"
#include "Classes/World/TextLevel/TextLevOptions.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

using quilltest::EngineHarness;

namespace
{
void Silence(int, const char*) {}

bool Red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
bool DimRed(int r, int g, int b) { return r > 30 && r < 80 && g < 30 && b < 30; }
bool Blue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
bool Green(int r, int g, int b) { return g > 200 && r < 60 && b < 60; }
bool Bright(int r, int g, int b) { return r > 240 && g > 240 && b > 240; }
bool Lit(int r, int g, int b) { return r > 120 && g > 120 && b > 120; }

class MenusDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        CombatAudio::SetSinkForTests(&Silence);
        glDisable(GL_STENCIL_TEST);
        mTolerance = 2.0f * 1366.0f / DisplayManager::xViewportW;
    }
    void TearDown() override
    {
        CombatAudio::SetSinkForTests(nullptr);
        quilltest::WriteFrameIfFailed(mFrame, QUILL_MENUS_OUTPUT_DIR, "menus");
    }
    void Fonts(std::initializer_list<const char*> aliases)
    {
        for(const char* alias : aliases) DataLibrary::Fetch()->RegisterFontAlias("Sample Menu", alias);
    }
    void ExpectBox(const quilltest::Covered& got, float left, float top, float right, float bottom)
    {
        ASSERT_TRUE(got.any);
        EXPECT_NEAR(got.left, left, mTolerance);
        EXPECT_NEAR(got.top, top, mTolerance);
        EXPECT_NEAR(got.right, right, mTolerance);
        EXPECT_NEAR(got.bottom, bottom, mTolerance);
    }

    EngineHarness mEngine{"sample"};
    quilltest::Managers mManagers;
    quilltest::Frame mFrame;
    float mTolerance = 2.0f;
};
}

TEST_F(MenusDisplay, TheDeckEditorLightsCardsUpToTheCountAndDimsAnIllegalAccept)
{
    Fonts({"Deck Editor Header", "Deck Editor Main", "Deck Editor Small", "Deck Editor Button"});
    for(const char* name :
        {"Backing", "HelpInlay", "ButtonCancel", "ButtonReset", "ButtonSmallAdd", "ButtonSmallSub", "ButtonQuestion"})
        quilltest::RegisterFlatImage((std::string("Root/Images/AdventureUI/DeckEd/") + name).c_str(), 4, 4, 0, 0, 0);
    // Accept's image (drawn at the origin) is white and larger than Cancel's and Defaults'.
    quilltest::RegisterFlatImage("Root/Images/AdventureUI/DeckEd/ButtonSave", 40, 40, 255, 255, 255);
    for(const char* name : {"Water", "Fire", "Wind", "Earth", "Life", "Death", "Attack", "Defend", "And", "Of"})
        quilltest::RegisterFlatImage((std::string("Root/Images/Glasshollow/Combat/Card_") + name).c_str(), 20, 30, 255,
                                     0, 0);
    DeckEditor deck;
    deck.Construct();
    ASSERT_TRUE(deck.IsReady());
    deck.SetDeckMinMaxSize(5, 10);
    deck.SetHandCounters(0, 2, 0, 4); // Water at (144, 386): 2 lit, 2 dimmed
    deck.SetHandCounters(8, 1, 0, 2); // And at (180, 255), drawn 17 lower
    deck.Activate();
    for(int i = 0; i < DeckEditor::cxFadeTicks; i++) deck.Update();
    mFrame = quilltest::DrawOnCanvas([&] { deck.Render(); });

    // Card n of a hand at (left + 13 + 22n, top - 3).
    ExpectBox(quilltest::CanvasExtent(mFrame, 100, 360, 500, 440, Red), 157.0f, 383.0f, 157.0f + 22.0f + 20.0f, 413.0f);
    ExpectBox(quilltest::CanvasExtent(mFrame, 100, 360, 500, 440, DimRed), 157.0f + 44.0f, 383.0f,
              157.0f + 66.0f + 20.0f, 413.0f);
    ExpectBox(quilltest::CanvasExtent(mFrame, 150, 240, 480, 310, Red), 193.0f, 269.0f, 213.0f, 299.0f);
    // Three cards of ten: Accept is dimmed to half.
    const uint8_t* accept = mFrame.AtCanvas(30.0f, 30.0f);
    EXPECT_NEAR(accept[0], 128, 12);
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 10, 10, 39, 39, Bright).any);

    deck.SetHandCounters(1, 2, 0, 4); // five cards: legal
    mFrame = quilltest::DrawOnCanvas([&] { deck.Render(); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 8, 8, 60, 60, Bright), 8.0f, 8.0f, 40.0f, 40.0f);
}

TEST_F(MenusDisplay, TheTitleSlidesItsMenuInOverItsPicture)
{
    Fonts({"Loomgrave Title Large", "Loomgrave Title Medium"});
    // Layer 0 the blue ground; layer 1 a green band across the top; the rest small and dark.
    quilltest::RegisterFlatImage("Root/Images/Glasshollow/Title/Layer0", 1366, 768, 0, 0, 255);
    quilltest::RegisterFlatImage("Root/Images/Glasshollow/Title/Layer1", 1366, 100, 0, 255, 0);
    for(int i = 2; i < 7; i++)
        quilltest::RegisterFlatImage(("Root/Images/Glasshollow/Title/Layer" + std::to_string(i)).c_str(), 4, 4, 0, 0,
                                     0);
    LoomgraveTitle title;
    ASSERT_TRUE(title.IsReady());
    AmberFont* large = DataLibrary::Fetch()->GetFont("Loomgrave Title Large");
    ASSERT_NE(large, nullptr);

    // Before the first tick nothing is drawn.
    mFrame = quilltest::DrawOnCanvas([&] { title.Render(); });
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Blue).any);

    for(int i = 0; i < LoomgraveTitle::cxMenuSlideTicks; i++) title.Update();
    mFrame = quilltest::DrawOnCanvas([&] { title.Render(); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Green), 0.0f, 0.0f, 1366.0f, 100.0f);
    const uint8_t* ground = mFrame.AtCanvas(1200.0f, 700.0f);
    EXPECT_GT(ground[2], 200);
    // The main menu's four entries, left-aligned at 65, one every 40 from 137.5.
    quilltest::Covered entries = quilltest::CanvasExtent(mFrame, 0, 120, 700, 320, Lit);
    ASSERT_TRUE(entries.any);
    EXPECT_NEAR(entries.left, 65.0f, 4.0f);
    EXPECT_GE(entries.top, 137.0f - mTolerance);
    EXPECT_LE(entries.bottom, 137.5f + 40.0f * 3 + large->GetTextHeight() + 6.0f);
    EXPECT_LE(entries.right, 65.0f + large->GetTextWidth("Load Game") + 4.0f);

    // Halfway through the next menu's slide the entries sit further left.
    title.SetCurrentMenu(LoomgraveTitle::cxMenuOptions);
    for(int i = 0; i < 22; i++) title.Update();
    const float e = EasingFunction::QuarticInOut(22.0f, 45.0f);
    mFrame = quilltest::DrawOnCanvas([&] { title.Render(); });
    // Any text over the pure blue ground has some red in it, however faint.
    quilltest::Covered sliding =
        quilltest::CanvasExtent(mFrame, 0, 120, 700, 160, [](int r, int, int) { return r > 40; });
    ASSERT_TRUE(sliding.any);
    EXPECT_NEAR(sliding.left, 65.0f - (1.0f - e) * 100.0f, 6.0f);
}

TEST_F(MenusDisplay, TheOptionsScreenShadesTheLevelAndDrawsItsRows)
{
    class Level : public TextLevOptionsHost
    {
    public:
        bool IsDarkTheme() const override { return true; }
        void SetDarkMode(bool) override {}
        bool IsLargeTextMode() const override { return false; }
        void SetLargeText(bool) override {}
    } level;
    Fonts({"Text Lev Options Header", "Text Lev Options Main"});
    for(const char* name : {"Backing", "BtnBack", "BtnCancel", "BtnSave", "BtnEndings", "Confirm"})
        quilltest::RegisterFlatImage((std::string("Root/Images/Glasshollow/TxtOptions/") + name).c_str(), 4, 4, 0, 0,
                                     0);
    TextLevOptions screen;
    screen.Construct(&level);
    ASSERT_TRUE(screen.IsReady());
    screen.Activate();
    for(int i = 0; i < TextLevOptions::cxFadeTicks; i++) screen.Update(false);

    // Over a white level: three quarters black.
    mFrame = quilltest::DrawOnCanvas([&] {
        QuillmossColor white;
        white.SetRGBAF(1.0f, 1.0f, 1.0f, 1.0f);
        AmberBitmap::DrawRectFill(0.0f, 0.0f, 1366.0f, 768.0f, white);
        screen.Render();
    });
    const uint8_t* shaded = mFrame.AtCanvas(1300.0f, 740.0f);
    EXPECT_NEAR(shaded[0], 64, 12);
    // The title centred on 683; the rows from 210 at their tops, down to Exit at 365.
    quilltest::Covered header = quilltest::CanvasExtent(mFrame, 0, 40, 1366, 130, Lit);
    ASSERT_TRUE(header.any);
    EXPECT_NEAR((header.left + header.right) / 2.0f, 683.0f, 6.0f);
    quilltest::Covered rows = quilltest::CanvasExtent(mFrame, 150, 140, 700, 500, Lit);
    ASSERT_TRUE(rows.any);
    EXPECT_NEAR(rows.left, 210.0f, 4.0f);
    EXPECT_GE(rows.top, 148.0f - mTolerance);
    EXPECT_LT(rows.bottom, 396.0f + mTolerance); // eight rows: nothing at the hidden rows' places
    EXPECT_GT(rows.right, 600.0f);               // values right-aligned at 660
    EXPECT_LE(rows.right, 660.0f + mTolerance);
}
