// The first-person interface drawn in the booted engine, measured: the
// console card along the bottom with its tab and skip-turn button, shown and
// slid out of view; the character pane's portrait, its bars filled to their
// share, and the bag's card as tall as its rows; the alternate layout's large
// portrait. Interface images are flat colours so that each piece is known by
// its colour.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "TestWidgets.h"
#include "../rooms/RoomInterfaceImages.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using quilltest::EngineHarness;

namespace
{
struct Rgb
{
    int r, g, b;
};
constexpr Rgb kCard{0, 200, 200};
constexpr Rgb kSkip{250, 40, 40};
constexpr Rgb kHideTab{40, 250, 40};
constexpr Rgb kShowTab{40, 40, 250};
constexpr Rgb kPortrait{250, 250, 0};
constexpr Rgb kOverlay{200, 0, 120};
constexpr Rgb kSystemButton{90, 90, 90};
constexpr Rgb kRed{255, 0, 0}, kDarkRed{127, 0, 0};
constexpr Rgb kBlue{0, 0, 255}, kDarkBlue{0, 0, 127};

class PanesDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        glDisable(GL_STENCIL_TEST);
        DisplayManager::xScaledOffsetX = 0.0f;
        DisplayManager::xScaledOffsetY = 0.0f;
        roomtest::RegisterBlankInterface();
        const struct
        {
            const char* mPath;
            int mW, mH;
            Rgb mColour;
        } images[] = {
            {"Root/Images/GUI/3DUI/CardBorder", 32, 32, kCard},
            {"Root/Images/GUI/3DUI/SelfMenuBtn", 30, 30, {90, 90, 90}},
            {"Root/Images/GUI/3DUI/SystemMenuBtn", 30, 30, kSystemButton},
            {"Root/Images/GUI/Navigation/Weapon", 16, 16, {90, 90, 90}},
            {"Root/Images/GUI/Navigation/Armor", 16, 16, {90, 90, 90}},
            {"Root/Images/GUI/3DUI/SkipTurnBtn", 40, 24, kSkip},
            {"Root/Images/GUI/3DUI/HitOverlay", 16, 16, kOverlay},
            {"Root/Images/GUI/General/HideConsole", 32, 16, kHideTab},
            {"Root/Images/GUI/General/ShowConsole", 32, 16, kShowTab},
            {"Root/Images/GUI/General/Hero", 256, 256, kPortrait},
        };
        for(const auto& image : images)
            quilltest::RegisterFlatImage(image.mPath, image.mW, image.mH, static_cast<uint8_t>(image.mColour.r),
                                         static_cast<uint8_t>(image.mColour.g), static_cast<uint8_t>(image.mColour.b));
        VisualLevel::ClearBorderSizes();

        const std::string script = mEngine.Dir() + "/Hero.lua";
        std::ofstream(script) << "Actor_Spawn('Pane Hero') Actor_SetProperty('PlayerControlled', true) "
                                 "DL_PopActiveObject()\n";
        LuaManager::Fetch()->ExecuteLuaFile(script.c_str());
        mPlayer = EntityManager::Fetch()->GetLastPlayerEntity();
        ASSERT_NE(mPlayer, nullptr);
        CombatStats stats;
        stats.mHealth = 5;
        stats.mHealthMax = 10;
        stats.mWillPower = 0;
        stats.mWillPowerMax = 0;
        mPlayer->SetCombatStatistics(stats);
        mPlayer->RegisterImageP("Portrait", DataLibrary::Fetch()->GetBitmap("Root/Images/GUI/General/Hero"));
        mPlayer->SetActiveImageS("Portrait");
        ASSERT_NE(mPlayer->GetActiveImage(), nullptr);
        for(int i = 0; i < 3; i++)
        {
            auto* item = new InventoryItem();
            item->SetName(("Thing " + std::to_string(i)).c_str());
            ASSERT_TRUE(mPlayer->RegisterItem(item));
        }
        mLevel = std::make_unique<VisualLevel>();
        ASSERT_TRUE(mLevel->AreInterfaceImagesResolved());
        ASSERT_TRUE(mLevel->IsInterfaceResolved());
        mLevel->SetUIConstants();
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_VISUAL_OUTPUT_DIR, "panes");
        mLevel.reset();
        VisualLevel::xUseAlternateUI = false;
        VisualLevel::ClearBorderSizes();
    }

    void DrawConsole()
    {
        mFrame = quilltest::DrawOnCanvas([this]() { mLevel->RenderConsolePane(); });
    }
    void DrawPane()
    {
        mFrame = quilltest::DrawOnCanvas([this]() { mLevel->RenderCharacterPane(); });
    }

    bool IsAt(float x, float y, Rgb c) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p && std::abs(p[0] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[2] - c.b) <= 12;
    }

    struct Probe
    {
        const char* mWhat;
        float mX, mY;
        Rgb mColour;
        bool mThere;
    };
    void ExpectProbes(std::initializer_list<Probe> probes)
    {
        for(const Probe& p : probes) EXPECT_EQ(IsAt(p.mX, p.mY, p.mColour), p.mThere) << p.mWhat;
    }

    EngineHarness mEngine{"sample"};
    std::unique_ptr<VisualLevel> mLevel;
    Actor* mPlayer = nullptr;
    quilltest::Frame mFrame;
};

TEST_F(PanesDisplay, TheConsoleSlidesOutOfViewAndBack)
{
    // Shown: the card from the screen's left edge to the radar, the skip
    // button and the hide tab on its top edge at 518.
    DrawConsole();
    ExpectProbes({
        {"card's left edge", 3, 640, kCard, true},
        {"card's top edge", 600, 521, kCard, true},
        {"card's right edge, before the radar", 1112, 640, kCard, true},
        {"nothing where the radar stands", 1125, 640, kCard, false},
        {"skip-turn button", 20, 506, kSkip, true},
        {"hide tab right of it", 56, 510, kHideTab, true},
        {"nothing above the tab", 56, 498, kHideTab, false},
    });

    // The tab slides it down over 20 ticks.
    ASSERT_TRUE(mLevel->HandleConsoleTabClick(56, 510));
    for(int i = 0; i < 10; i++) mLevel->Update();
    DrawConsole();
    EXPECT_FALSE(IsAt(600, 521, kCard)) << "half way, the top edge has left its place";
    EXPECT_TRUE(IsAt(600, 521 + 125, kCard)) << "half way, the top edge is 125 lower";
    for(int i = 0; i < 15; i++) mLevel->Update();
    ASSERT_EQ(mLevel->GetConsoleSlide(), 20);
    DrawConsole();
    ExpectProbes({
        {"no card once hidden", 3, 640, kCard, false},
        {"no card at the bottom", 600, 760, kCard, false},
        {"skip-turn button at the bottom edge", 20, 756, kSkip, true},
        {"show tab at the bottom edge", 56, 760, kShowTab, true},
        {"no hide tab", 56, 760, kHideTab, false},
    });

    // And back up.
    ASSERT_TRUE(mLevel->HandleConsoleTabClick(56, 760));
    for(int i = 0; i < 25; i++) mLevel->Update();
    DrawConsole();
    EXPECT_TRUE(IsAt(3, 640, kCard));
    EXPECT_TRUE(IsAt(56, 510, kHideTab));
}

TEST_F(PanesDisplay, TheCharacterPaneShowsThePortraitBarsAndBag)
{
    DrawPane();
    // Portrait card at (1192, 4)-(1362, 84), the portrait inset by 8; the
    // stats card from 76; health 5 of 10 fills half its 132-pixel bar at
    // y 98; willpower 0 of 0 fills nothing; the bag's card for 3 entries
    // runs from 156 to 156 + 5 x 20 + 16 = 272.
    ExpectProbes({
        {"portrait card's left edge", 1195, 40, kCard, true},
        {"portrait", 1270, 40, kPortrait, true},
        {"health bar's filled half", 1275, 101, kRed, true},
        {"health bar's empty half", 1320, 101, kDarkRed, true},
        {"health bar's frame past its end", 1352, 101, kDarkRed, true},
        {"willpower bar empty", 1348, 125, kDarkBlue, true},
        {"willpower bar not filled", 1348, 125, kBlue, false},
        {"bag card's left edge near its bottom", 1195, 266, kCard, true},
        {"nothing below the bag's card", 1195, 278, kCard, false},
    });

    // A fourth entry makes the card one row longer.
    auto* item = new InventoryItem();
    item->SetName("Thing 3");
    ASSERT_TRUE(mPlayer->RegisterItem(item));
    DrawPane();
    EXPECT_TRUE(IsAt(1195, 286, kCard));
    EXPECT_FALSE(IsAt(1195, 298, kCard));
}

TEST_F(PanesDisplay, TheAlternateLayoutDrawsALargePortraitCardOverTheRadar)
{
    VisualLevel::xUseAlternateUI = true;
    DrawPane();
    // Portrait card (1116, 4)-(1366, 404); stats card left of it.
    ExpectProbes({
        {"portrait card's left edge", 1119, 200, kCard, true},
        {"stats card's left edge", 1116 - 174 + 3, 40, kCard, true},
        {"health bar's filled half", 1116 - 174 + 28 + 55, 26 + 2, kRed, true},
        {"bag card under the portrait", 1119, 420, kCard, true},
    });
}

TEST_F(PanesDisplay, TheFrameDrawsTheInterfaceOverTheViewAndFlashesOnAHit)
{
    // An empty map: the frame is the interface alone. The title's menus are
    // still open: they are drawn over the darkened view, without the
    // system-menu button.
    mLevel->ConstructWithFile(nullptr);
    MapManager* maps = MapManager::Fetch();
    ASSERT_TRUE(maps->MenuStackHasContents());
    mFrame = quilltest::DrawOnCanvas([this]() { mLevel->Render(); });
    EXPECT_FALSE(IsAt(9, 9, kSystemButton)) << "no system-menu button under open menus";
    EXPECT_FALSE(IsAt(3, 640, kCard)) << "the console is darkened under open menus";
    while(maps->MenuStackHasContents()) maps->PopMenuStack();
    mFrame = quilltest::DrawOnCanvas([this]() { mLevel->Render(); });
    ExpectProbes({
        {"console card", 3, 640, kCard, true},
        {"character pane", 1195, 40, kCard, true},
        {"system-menu button at the top left", 9, 9, kSystemButton, true},
        {"no overlay", 600, 300, kOverlay, false},
    });

    // Damage to the player, half way through its popup: the overlay covers all.
    const bool animate = BrackenholdLevel::xAnimateDamage, allowed = VisualLevel::xAllowDamageOverlay;
    BrackenholdLevel::xAnimateDamage = true;
    VisualLevel::xAllowDamageOverlay = true;
    mLevel->BeginDamageAnimation(mPlayer, 4, 0);
    mLevel->GetDamageHead()->mTick = 17;
    mFrame = quilltest::DrawOnCanvas([this]() { mLevel->Render(); });
    BrackenholdLevel::xAnimateDamage = animate;
    VisualLevel::xAllowDamageOverlay = allowed;
    ExpectProbes({
        {"overlay over the view", 600, 300, kOverlay, true},
        {"overlay over the console", 3, 640, kOverlay, true},
    });
}
}
