// The manor's spells and transformation in the booted sample: the quick-cast
// box beside the console with Mend in it (white while affordable, red when
// the MP run short) and a click on it healing Wren; the Magic page listing
// Hex in red because it costs more than Wren's MP, and Mend cast from its
// Cast button; the shade form's picture on the Transform page and its
// activation.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "RoomAdventure.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/ConsoleString.h"
#include "Managers/Game/EntityManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
bool IsWhite(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
// The unaffordable colour (0.6, 0, 0), also where its text edges blend into a dark ground.
bool IsRed(int r, int g, int b) { return r > 90 && g < 50 && b < 50; }
bool IsFrameGrey(const uint8_t* p)
{
    return p[0] > 180 && p[0] < 205 && p[1] > 180 && p[1] < 205 && p[2] > 180 && p[2] < 205;
}

class CorrupterMagicDisplay : public quilltest::RoomAdventureTest
{
protected:
    CorrupterMagicDisplay() : RoomAdventureTest(QUILL_ROOMS_OUTPUT_DIR, "corrupter-magic") {}
    void SetUp() override
    {
        RoomAdventureTest::SetUp();
        if(HasFatalFailure()) return;
        ASSERT_TRUE(mLevel->IsInterfaceResolved());
        mMenu = mLevel->GetCorrupterMenu();
        ASSERT_TRUE(mMenu->HasResources()) << mEngine->Diagnostics();
        // Wounded, so that Mend can be cast: 5 of 20 HP.
        CombatStats stats = mWren->GetCombatStatistics();
        stats.mHealthMax = 20;
        stats.mHealth = 5;
        mWren->SetCombatStatistics(stats);
    }
    void Click(float x, float y, int button = 1)
    {
        mEngine->ClickCanvas(x, y, button);
        mEngine->Tick(2);
    }
    void ClickCentre(const TwoDimensionReal& box) { Click((box.mLft + box.mRgt) / 2.0f, (box.mTop + box.mBot) / 2.0f); }
    void OpenPage(int page)
    {
        Click(20.0f, 25.0f);
        ASSERT_TRUE(mMenu->IsVisible()) << mEngine->Diagnostics();
        ClickCentre(mMenu->GetTab(page));
        ASSERT_EQ(mMenu->GetPage(), page);
    }
    bool Lit(float left, float top, float right, float bottom, bool (*test)(int, int, int)) const
    {
        return quilltest::CanvasExtent(mFrame, left, top, right, bottom, test).any;
    }
    int Health() const { return mWren->GetStatistics().mHealth; }
    // Whether one of the newest console lines (padding aside) is this text.
    bool ConsoleSays(const std::string& text) const
    {
        int seen = 0;
        for(const ConsoleString& line : mLevel->GetConsoleLines())
        {
            if(line.IsPadding()) continue;
            if(line.mText == text) return true;
            if(++seen == 3) break;
        }
        return false;
    }

    CorrupterMenu* mMenu = nullptr;
};

TEST_F(CorrupterMagicDisplay, TheQuickCastBoxListsMendAndCastsIt)
{
    ASSERT_EQ(CorrupterMenu::xPlayerMP, 25);
    // One spell flagged for the menu: a box 16 + 17 pixels high from (741, 368) to the character pane.
    const TwoDimensionReal box = mLevel->GetQuickCastArea();
    ASSERT_FLOAT_EQ(box.GetHeight(), 33.0f);
    Draw();
    // The 3-pixel grey frame: top left, bottom right, left edge.
    const struct
    {
        float x, y;
    } frame[] = {{742.0f, 369.0f}, {964.0f, 399.5f}, {742.0f, 390.0f}};
    for(const auto& p : frame)
    {
        const uint8_t* px = mFrame.AtCanvas(p.x, p.y);
        ASSERT_NE(px, nullptr);
        EXPECT_TRUE(IsFrameGrey(px)) << p.x << "," << p.y << ": " << int(px[0]) << " " << int(px[1]) << " "
                                     << int(px[2]);
    }
    // "Mend" in the normal white from (749, 376); nothing of the box below its bottom edge.
    EXPECT_TRUE(Lit(749.0f, 374.0f, 820.0f, 396.0f, &IsWhite));
    EXPECT_FALSE(Lit(749.0f, 374.0f, 820.0f, 396.0f, &IsRed));
    EXPECT_FALSE(IsFrameGrey(mFrame.AtCanvas(850.0f, 404.0f)));

    // With fewer MP than it costs, Mend is drawn in the unaffordable red.
    CorrupterMenu::xPlayerMP = 3;
    Draw();
    EXPECT_TRUE(Lit(749.0f, 374.0f, 820.0f, 396.0f, &IsRed));
    EXPECT_FALSE(Lit(749.0f, 374.0f, 820.0f, 396.0f, &IsWhite));
    // A click on it is refused by its script: no MP, no healing.
    Click(770.0f, 384.0f);
    EXPECT_EQ(Health(), 5);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 3);

    // With the MP back, the click heals Wren by 4 for 5 MP and says so.
    CorrupterMenu::xPlayerMP = 25;
    Click(770.0f, 384.0f);
    EXPECT_EQ(Health(), 9) << mEngine->Diagnostics();
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    EXPECT_TRUE(ConsoleSays("Dark power knits your wounds."));

    // Unhurt, Wren keeps her MP: asked at the click, the spell says it cannot be cast now.
    CombatStats stats = mWren->GetCombatStatistics();
    stats.mHealth = stats.mHealthMax;
    mWren->SetCombatStatistics(stats);
    Click(770.0f, 384.0f);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
    EXPECT_EQ(Health(), 20);
}

// The mixer colours the quick-cast box sends, on to OpenGL as ever.
std::vector<QuillmossColor> gMixerCalls;
void RecordMixer(float red, float green, float blue, float alpha, bool threeComponent)
{
    gMixerCalls.emplace_back(red, green, blue, alpha);
    QuillmossColor::SendToOpenGL(red, green, blue, alpha, threeComponent);
}

TEST_F(CorrupterMagicDisplay, TheQuickCastBoxLeavesItsLastEntrysColourSet)
{
    const struct
    {
        const char* mWhat;
        int mMP;
        QuillmossColor mLast;
    } cases[] = {
        {"affordable: the normal white", 25, QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f)},
        {"unaffordable: the red", 3, QuillmossColor(0.6f, 0.0f, 0.0f, 1.0f)},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        CorrupterMenu::xPlayerMP = c.mMP;
        gMixerCalls.clear();
        const QuillmossColor::MixerSink before = QuillmossColor::xMixerSink;
        QuillmossColor::xMixerSink = &RecordMixer;
        mMenu->RenderUnrolledMenu(mLevel->GetQuickCastArea());
        QuillmossColor::xMixerSink = before;
        ASSERT_FALSE(gMixerCalls.empty());
        const QuillmossColor& last = gMixerCalls.back();
        EXPECT_FLOAT_EQ(last.r, c.mLast.r);
        EXPECT_FLOAT_EQ(last.g, c.mLast.g);
        EXPECT_FLOAT_EQ(last.b, c.mLast.b);
        EXPECT_FLOAT_EQ(last.a, c.mLast.a);
    }
    // Whatever it leaves set, the level's buttons drawn after it are white as ever.
    CorrupterMenu::xPlayerMP = 3;
    Draw();
    EXPECT_TRUE(Lit(20.0f, 20.0f, 200.0f, 40.0f, &IsWhite));
    EXPECT_FALSE(Lit(20.0f, 20.0f, 200.0f, 40.0f, &IsRed));
}

TEST_F(CorrupterMagicDisplay, TheMagicPageShowsHexUnaffordableAndCastsMend)
{
    OpenPage(CorrupterMenu::kMagic);
    Draw();
    // Rows from y 76, 20 apart, names at x 20: Mend (5 MP) white, Hex (30 MP, more than 25) red.
    // (The probes keep clear of the rows' edges, where the font's tails reach.)
    EXPECT_TRUE(Lit(20.0f, 79.0f, 250.0f, 93.0f, &IsWhite));
    EXPECT_FALSE(Lit(20.0f, 79.0f, 250.0f, 93.0f, &IsRed));
    EXPECT_TRUE(Lit(20.0f, 99.0f, 250.0f, 113.0f, &IsRed));
    EXPECT_FALSE(Lit(20.0f, 99.0f, 250.0f, 113.0f, &IsWhite));
    // The hints stand in the description column while nothing is chosen.
    EXPECT_TRUE(Lit(284.0f, 56.0f, 700.0f, 95.0f, &IsWhite));

    // Hex chosen: it cannot be cast from the menu, so there is no Cast button.
    Click(100.0f, 106.0f);
    ASSERT_EQ(mMenu->GetHighlightedSpell(), 1);
    EXPECT_LT(mMenu->GetCastButton().mLft, 0.0f);

    // Mend chosen: its description and the Cast button under it; Cast heals Wren.
    Click(100.0f, 86.0f);
    ASSERT_EQ(mMenu->GetHighlightedSpell(), 0);
    EXPECT_STREQ(mMenu->GetDescriptionLine(0), "Dark power knits your wounds: 4 HP back for 5 MP.");
    const TwoDimensionReal cast = mMenu->GetCastButton();
    EXPECT_FLOAT_EQ(cast.mTop, 136.0f);
    Draw();
    EXPECT_TRUE(Lit(cast.mLft + 4.0f, cast.mTop + 4.0f, cast.mRgt - 4.0f, cast.mBot - 4.0f, &IsWhite));
    ClickCentre(cast);
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_EQ(Health(), 9);
    EXPECT_EQ(CorrupterMenu::xPlayerMP, 20);
}

TEST_F(CorrupterMagicDisplay, TheShadeFormIsPicturedAndActivated)
{
    OpenPage(CorrupterMenu::kTransform);
    Click(100.0f, 86.0f);
    ASSERT_EQ(mMenu->GetHighlightedTransformation(), 0);
    Draw();
    // The 256-pixel picture centred on (819, 328): the violet hood above its centre.
    const quilltest::Covered violet = quilltest::CanvasExtent(
        mFrame, 600.0f, 150.0f, 1040.0f, 500.0f, [](int r, int g, int b) { return b > 90 && b > g + 40 && r > g; });
    ASSERT_TRUE(violet.any) << mEngine->Diagnostics();
    EXPECT_NEAR((violet.left + violet.right) / 2.0f, 819.0f, 6.0f);
    EXPECT_GT(violet.top, 200.0f - 4.0f);
    EXPECT_LT(violet.bottom, 456.0f + 4.0f);

    ClickCentre(mMenu->GetActivateButton());
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_STREQ(mWren->GetDescription(), "A hooded shade that walks with Wren's face.");
    EXPECT_TRUE(ConsoleSays("Your outline blurs and darkens. You walk as a shade now."));
}
} // namespace
