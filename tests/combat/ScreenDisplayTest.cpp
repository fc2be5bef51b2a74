// The battle screen drawn in the booted sample game, with the interface the
// sample's build draws: the ally bars sliding in during the introduction, a
// player's turn with the player bar, the inspector over the battle, and the
// victory tally. Pixels are measured where the layout puts each piece.
#include "SampleCanvasTest.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Rgb
{
    int r, g, b;
};

// Colours of the sample's battle interface (its art tool draws them).
const Rgb kBorder{205, 190, 140};
const Rgb kInset{44, 50, 70};
const Rgb kHighlight{255, 230, 80};
const Rgb kHPFill{60, 200, 80};
const Rgb kBanner{120, 30, 40};
const Rgb kExpFill{90, 150, 240};
const Rgb kHealthIcon{220, 50, 60};
// The test's own combatants.
const Rgb kHeroBlue{0, 0, 255};
const Rgb kFoeGreen{0, 255, 0};

AmberBitmap* MakeSolid(int w, int h, Rgb c)
{
    return quilltest::MakeFlatImage(w, h, static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                    static_cast<uint8_t>(c.b), true);
}

const char* kBattle = R"(
local function fnStats(iHP, iInit)
    AdvCombatEntity_SetProperty("Statistic", 0, 0, iHP)
    AdvCombatEntity_SetProperty("Statistic", 0, 1, 40)
    AdvCombatEntity_SetProperty("Statistic", 0, 7, iInit)
    AdvCombatEntity_SetProperty("Recompute Stats")
    AdvCombatEntity_SetProperty("Health", iHP)
end
AdvCombat_SetProperty("Register Party Member", "Hero")
    AdvCombatEntity_SetProperty("Display Name", "Hero")
    fnStats(100, 500)
    AdvCombatEntity_SetProperty("Health", 50)
    AdvCombatEntity_SetProperty("Combat Portrait", "Root/Images/ScreenTest/Faces/Hero")
    AdvCombatEntity_SetProperty("Turn Icon", "Root/Images/ScreenTest/Faces/HeroIcon")
    AdvCombatEntity_SetProperty("UI Render Position", 3, 2, 2)
    AdvCombatEntity_SetProperty("UI Render Position", 4, 49, 510)
DL_PopActiveObject()
AdvCombat_SetProperty("Party Slot", 0, "Hero")
AdvCombat_SetProperty("Reinitialize")
AdvCombat_SetProperty("Activate")
AdvCombat_SetProperty("Register Enemy", "Slime", 0)
    AdvCombatEntity_SetProperty("Display Name", "Slime")
    fnStats(30, 0)
    AdvCombatEntity_SetProperty("Combat Portrait", "Root/Images/ScreenTest/Faces/Slime")
DL_PopActiveObject()
)";

class ScreenDisplay : public quilltest::SampleCanvasTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(BootSample());
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/ScreenTest/Faces/");
        library->RegisterPointer("Root/Images/ScreenTest/Faces/Hero", MakeSolid(160, 160, kHeroBlue),
                                 &AmberBitmap::DeleteThis);
        library->RegisterPointer("Root/Images/ScreenTest/Faces/HeroIcon", MakeSolid(40, 40, kHeroBlue),
                                 &AmberBitmap::DeleteThis);
        library->RegisterPointer("Root/Images/ScreenTest/Faces/Slime", MakeSolid(120, 100, kFoeGreen),
                                 &AmberBitmap::DeleteThis);

        // The sample registers every font and image the screen looks up.
        quilltest::StderrCapture capture;
        Combat()->Construct();
        const std::string warnings = capture.Take();
        ASSERT_TRUE(Combat()->AreResourcesResolved()) << warnings;
        EXPECT_EQ(warnings.find("Warning"), std::string::npos) << warnings;

        const std::string script = mEngine->Dir() + "/Battle.lua";
        FILE* out = fopen(script.c_str(), "w");
        ASSERT_NE(out, nullptr);
        fputs(kBattle, out);
        fclose(out);
        LuaManager::Fetch()->ExecuteLuaFile(script.c_str());
        ASSERT_EQ(Combat()->GetCombatPartyCount(), 1);
        ASSERT_EQ(Combat()->GetFightingEnemies()->GetListSize(), 1);
    }
    void TearDown() override { ShutDownSample(QUILL_COMBAT_OUTPUT_DIR, "screen"); }

    static AdvCombat* Combat() { return AdvCombat::Fetch(); }
    void Ticks(int n)
    {
        for(int i = 0; i < n; i++) Combat()->Update();
    }
    void Draw(const std::function<void()>& draw) { mFrame = quilltest::DrawOnCanvas(draw); }

    Rgb At(float x, float y) const
    {
        const uint8_t* p = mFrame.AtCanvas(x + 0.5f, y + 0.5f);
        return p ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }
    static bool Close(const Rgb& a, const Rgb& b, int tolerance)
    {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    }
    ::testing::AssertionResult Near(float x, float y, const Rgb& want, int tolerance = 14) const
    {
        const Rgb got = At(x, y);
        if(Close(got, want, tolerance)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") got (" << got.r << ", " << got.g << ", " << got.b << ") want ("
               << want.r << ", " << want.g << ", " << want.b << ")";
    }
    // The rightmost x of a row, from..to, whose pixel is that colour; -1 for none.
    int RightmostOf(const Rgb& colour, float y, int from, int to, int tolerance = 14) const
    {
        int found = -1;
        for(int x = from; x <= to; x++)
            if(Close(At(static_cast<float>(x), y), colour, tolerance)) found = x;
        return found;
    }

    // The leftmost x of a row whose pixel is that colour; -1 for none.
    int LeftmostOf(const Rgb& colour, float y, int from, int to, int tolerance = 14) const
    {
        for(int x = from; x <= to; x++)
            if(Close(At(static_cast<float>(x), y), colour, tolerance)) return x;
        return -1;
    }
};
}

TEST_F(ScreenDisplay, TheIntroductionSlidesTheAllyBarsInFromTheLeftOverFifteenTicks)
{
    ASSERT_TRUE(Combat()->IsIntroductionRunning());
    AmberBitmap* frame = Combat()->GetCombatImage(ACI_ALLY_FRAME);
    ASSERT_NE(frame, nullptr);
    const int width = frame->GetWidth();

    // Tick 0: the whole frame stands left of the canvas.
    Draw([] { Combat()->RenderIntroduction(); });
    EXPECT_EQ(RightmostOf(kBorder, 18.0f, 0, 400), -1);

    // Tick 7: slid in by the eased share.
    Ticks(7);
    ASSERT_EQ(Combat()->GetScreens().mIntroTimer, 7);
    Draw([] { Combat()->Render(); });
    const float slide = advcombat::layout::IntroSlide(7, static_cast<float>(width));
    EXPECT_NEAR(RightmostOf(kBorder, 18.0f, 0, 400), width - 1 - slide, 1.5f);
    // Only the bars: no combatant is drawn during the introduction.
    EXPECT_EQ(RightmostOf(kFoeGreen, 670.0f, 0, 1365), -1);

    // Tick 15: the introduction is over and the bars stand at the left edge.
    Ticks(8);
    ASSERT_FALSE(Combat()->IsIntroductionRunning());
    Draw([] { Combat()->Render(); });
    EXPECT_EQ(RightmostOf(kBorder, 18.0f, 0, 400), width - 1);
}

TEST_F(ScreenDisplay, APlayersTurnShowsTheCombatantsAndThePlayerBar)
{
    Ticks(60);
    ASSERT_FALSE(Combat()->IsIntroductionRunning());
    AdvCombatEntity* acting = Combat()->GetActingEntity();
    ASSERT_NE(acting, nullptr);
    ASSERT_EQ(std::string(acting->GetDisplayName()), "Hero");

    // The battle: the enemy's portrait centred on its place, its health bar
    // below it, and the hero's ally bar portrait clipped to its mask.
    AdvCombatEntity* foe = static_cast<AdvCombatEntity*>(Combat()->GetFightingEnemies()->GetElementBySlot(0));
    // On the player's turn the player bar's description window stands over
    // the enemy's portrait: the portrait is checked drawn alone.
    Draw([foe] { Combat()->RenderEntity(foe); });
    EXPECT_TRUE(Near(foe->GetCombatX(), foe->GetCombatY(), kFoeGreen));
    Draw([] { Combat()->Render(); });
    EXPECT_TRUE(Near(foe->GetCombatX() - 48.0f, 441.0f, kBorder, 30)) << "the enemy's bar frame";
    EXPECT_TRUE(Near(18.0f, 18.0f, kHeroBlue)) << "the ally bar portrait inside its mask";
    EXPECT_FALSE(Near(1.0f, 1.0f, kHeroBlue)) << "the ally bar portrait outside its mask";

    // The player bar in place (its slide-in is driven by the player's controls).
    Draw([] { Combat()->RenderPlayerBar(); });
    // Portrait inside the ring's mask only.
    EXPECT_TRUE(Near(129.0f, 590.0f, kHeroBlue));
    EXPECT_FALSE(Near(52.0f, 513.0f, kHeroBlue)) << "a portrait corner outside the round mask";
    // Health 50 of 100: the fill is cropped to half its 76 pixels.
    EXPECT_NEAR(RightmostOf(kHPFill, 698.0f, 140, 240), 150 + 38 - 1, 1.5f);
    // The cursor highlight on the first cell of the grid, the empty cells' insets.
    EXPECT_TRUE(Near(270.0f, 540.0f, kHighlight));
    EXPECT_TRUE(Near(294.0f + 54.0f, 551.0f, kInset, 6));
}

TEST_F(ScreenDisplay, TheInspectorCoversTheBattleWithTheCombatantList)
{
    Ticks(60);
    Combat()->ActivateInspector();
    Ticks(25);
    ASSERT_EQ(Combat()->GetScreens().mInspectorTimer, 25);
    Draw([] { Combat()->Render(); });
    // The list's first row under the highlight, the second row's inset below it.
    EXPECT_TRUE(Near(131.0f, 62.0f, kHighlight));
    EXPECT_TRUE(Near(131.0f, 140.0f, kInset, 6)) << "the enemy's name inset";
    // The effects panel's frame and the hero's health statistic icon.
    EXPECT_TRUE(Near(271.0f, 200.0f, kBorder));
    EXPECT_TRUE(Near(903.0f, 60.0f, kHealthIcon));
    // The lower panel shows the selected hero's portrait in the ring.
    EXPECT_TRUE(Near(129.0f, 590.0f, kHeroBlue));

    // Half faded: the upper panel stands above its place.
    Combat()->DeactivateInspector();
    Ticks(12);
    Draw([] { Combat()->Render(); });
    EXPECT_FALSE(Near(131.0f, 62.0f, kHighlight));
}

TEST_F(ScreenDisplay, TheVictoryTallyShowsTheBannerAndItsThreePanels)
{
    Ticks(20);
    Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
    Ticks(42 + 30 + 30 + 5);
    ASSERT_EQ(Combat()->GetResolutionStage(), 3);
    Draw([] { Combat()->Render(); });
    // The banner, at half size near the top.
    EXPECT_TRUE(Near(470.0f, 45.0f, kBanner, 16));
    EXPECT_FALSE(Near(470.0f, 262.0f, kBanner, 16)) << "the banner has left the middle";
    // The drops panel's edge, and the hero's full experience bar (no levels).
    EXPECT_TRUE(Near(301.0f, 450.0f, kBorder));
    EXPECT_TRUE(Near(990.0f, 195.0f, kExpFill));
    // Nothing of the battle behind shows through.
    AdvCombatEntity* foe = static_cast<AdvCombatEntity*>(Combat()->GetFightingEnemies()->GetElementBySlot(0));
    EXPECT_FALSE(Near(foe->GetCombatX(), foe->GetCombatY(), kFoeGreen));
}

TEST_F(ScreenDisplay, ALongTitleWidensItsBoxAboutTheCentreAndScriptTextsStayText)
{
    Ticks(20);
    // Percent signs in a script's text are drawn, never read as a format.
    const char* title = "Sweeping Strike of the Long Name 100%s%n%d";
    Combat()->SpawnTitle(120, title);
    Ticks(15);
    Draw([] { Combat()->RenderTitle(); });
    AmberFont* font = Combat()->GetCombatFont(ACF_ABILITY_TITLE);
    AmberBitmap* box = Combat()->GetCombatImage(ACI_TITLE_BOX);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(box, nullptr);
    const float width = font->GetTextWidth(title) + 12.0f;
    ASSERT_GT(width, box->GetTrueWidth()) << "the title must be wider than the box for this check";
    EXPECT_NEAR(LeftmostOf(kBorder, 76.0f, 0, 1365), 683.0f - width / 2.0f, 1.5f);
    EXPECT_NEAR(RightmostOf(kBorder, 76.0f, 0, 1365), 683.0f + width / 2.0f - 1.0f, 1.5f);

    // The confirmation window fades in over 15 ticks with its question
    // centred on the canvas.
    Combat()->SetConfirmationText("Really flee at 100%s%n?");
    Combat()->ActivateConfirmationWindow();
    Ticks(15);
    Draw([] { Combat()->RenderConfirmation(); });
    const Rgb white{255, 255, 255};
    int left = -1, right = -1;
    for(int y = 295; y <= 320; y++)
    {
        const int l = LeftmostOf(white, static_cast<float>(y), 300, 1066, 60);
        const int r = RightmostOf(white, static_cast<float>(y), 300, 1066, 60);
        if(l >= 0 && (left < 0 || l < left)) left = l;
        if(r > right) right = r;
    }
    ASSERT_GE(left, 0) << "the question is drawn";
    EXPECT_NEAR((left + right) / 2.0f, 683.0f, 4.0f);
    QuillmossString* question = Combat()->GetConfirmationString();
    AmberFont* big = Combat()->GetCombatFont(ACF_CONFIRMATION_BIG);
    EXPECT_NEAR(right - left + 1, question->GetLength(big), 6.0f) << "the whole text, percent signs included";
}

TEST_F(ScreenDisplay, ADefeatShowsOnePieceEveryFifteenTicksThenFadesToBlack)
{
    const Rgb kShard{150, 24, 30};
    auto shardCentre = [](int i) {
        return std::pair<float, float>(263.0f + 140.0f * i + 60.0f, 390.0f + (i % 2) * 20.0f);
    };
    Ticks(20);
    Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_DEFEAT);
    Ticks(45);
    ASSERT_EQ(Combat()->GetResolutionTimer(), 45);
    Draw([] { Combat()->Render(); });
    for(int i = 0; i < 6; i++)
    {
        const auto [x, y] = shardCentre(i);
        EXPECT_EQ(Near(x, y, kShard, 16), i < 3) << "piece " << i << " at tick 45";
    }
    Ticks(55);
    Draw([] { Combat()->Render(); });
    for(int i = 0; i < 6; i++)
    {
        const auto [x, y] = shardCentre(i);
        EXPECT_TRUE(Near(x, y, kShard, 16)) << "piece " << i << " at tick 100";
    }
    // The last tick before the battle ends: black over everything.
    Ticks(79);
    ASSERT_TRUE(Combat()->IsActive());
    Draw([] { Combat()->Render(); });
    EXPECT_TRUE(Near(shardCentre(0).first, shardCentre(0).second, Rgb{0, 0, 0}, 3));
}
