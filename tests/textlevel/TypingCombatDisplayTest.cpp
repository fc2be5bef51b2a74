// The typing battle drawn over the booted sample game, measured in canvas
// pixels: the portrait and the enemies in their places, the word frames on
// their circle, the shrinking time bar, the results box, the opening swirl
// and the victory letters.
#include "DisplayBox.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
void Silence(int, const char*) {}

constexpr const char* kEnemy = "Root/Images/TxtAdv/Enemies/Red";
constexpr const char* kPortrait = "Root/Images/TxtAdv/Portraits/Green";

class TypingDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(11);
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        CombatAudio::SetSinkForTests(&Silence);
        glDisable(GL_STENCIL_TEST);
        // Word frames blue, the results box magenta, the four counted-only
        // images dark, the enemies red and the portrait green.
        quilltest::RegisterFlatImage("Root/Images/TxtAdv/UI/CombatWordBorderCard", 45, 45, 0, 0, 255);
        quilltest::RegisterFlatImage("Root/Images/AdventureUI/Dialogue/BorderCard", 90, 90, 255, 0, 255);
        for(const char* path :
            {"Root/Images/AdventureUI/Dialogue/TextAdventureMapParts",
             "Root/Images/AdventureUI/Dialogue/TextAdventureScrollbar",
             "Root/Images/AdventureUI/Dialogue/PopupBorderCard", "Root/Images/AdventureUI/Dialogue/TextInput"})
            quilltest::RegisterFlatImage(path, 8, 8, 20, 20, 20);
        quilltest::RegisterFlatImage(kEnemy, 100, 120, 255, 0, 0);
        quilltest::RegisterFlatImage(kPortrait, 90, 140, 0, 255, 0);
        for(const char* alias : {"Typing Combat Header", "Typing Combat Medium", "Typing Combat Command"})
            DataLibrary::Fetch()->RegisterFontAlias("Sample Menu", alias);
        mCombat = new TypingCombat();
        mTolerance = 2.0f * 1366.0f / DisplayManager::xViewportW;
    }
    void TearDown() override
    {
        delete mCombat;
        CombatAudio::SetSinkForTests(nullptr);
        quilltest::WriteFrameIfFailed(mFrame, QUILL_TYPING_OUTPUT_DIR, "typing");
    }

    // A battle against two enemies at difficulty 2, so the clock runs from
    // the turn's start without any typing.
    void StartBattle(bool withEnemies = true, int firstHP = 30)
    {
        mCombat->Initialize();
        mCombat->SetPlayerStats(20, 20, 5, 3, 7, kPortrait);
        for(const char* w : {"cat", "dog", "eel", "fox", "gnu", "hen"}) mCombat->RegisterAttackWord(w);
        for(const char* w : {"ant", "bee", "cod", "doe", "elk", "fly"}) mCombat->RegisterDefendWord(w);
        if(withEnemies)
        {
            mCombat->RegisterEnemy(firstHP, 2, 1, kEnemy);
            mCombat->RegisterEnemy(30, 2, 1, kEnemy);
        }
        mCombat->SetDifficulty(2);
        mCombat->BeginPlayerAttackTurn();
    }
    void Ticks(int n)
    {
        for(int i = 0; i < n; i++) mCombat->Update();
    }
    void ExpectBox(const quilltest::Covered& got, float left, float top, float right, float bottom)
    {
        ExpectCoveredBox(got, left, top, right, bottom, mTolerance);
    }

    EngineHarness mEngine{"sample"};
    quilltest::Managers mManagers;
    quilltest::Frame mFrame;
    TypingCombat* mCombat = nullptr;
    float mTolerance = 2.0f;
};

bool Red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
bool Green(int r, int g, int b) { return g > 200 && r < 60 && b < 60; }
bool Blue(int r, int g, int b) { return b > 200 && r < 60 && g < 60; }
bool Yellow(int r, int g, int b) { return r > 200 && g > 200 && b < 60; }
bool Magenta(int r, int g, int b) { return r > 200 && b > 200 && g < 60; }
bool Dark(int r, int g, int b) { return r < 100 && g < 100 && b < 100; }
bool White(int r, int g, int b) { return r > 180 && g > 180 && b > 180; }
}

TEST_F(TypingDisplay, AnAttackTurnShowsBothSidesTheWordCircleAndTheTimeBar)
{
    StartBattle();
    ASSERT_TRUE(mCombat->AreResourcesReady());
    Ticks(90 + 90 + 40); // lead-in, the turn's lead-in, then 40 input ticks
    ASSERT_EQ(mCombat->GetElapsedTicks(), 40);
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });

    // The portrait centred on (341.5, 384); the enemies from 1024.5 in steps of 136.6.
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 0, 683, 560, Green), 296.5f, 314.0f, 386.5f, 454.0f);
    ExpectBox(quilltest::CanvasExtent(mFrame, 900, 0, 1366, 560, Red), 974.5f, 324.0f, 1211.1f, 444.0f);
    // The gap between the two enemies shows through.
    EXPECT_FALSE(Red(mFrame.AtCanvas(1092.0f, 384.0f)[0], mFrame.AtCanvas(1092.0f, 384.0f)[1],
                     mFrame.AtCanvas(1092.0f, 384.0f)[2]));

    // The yellow bar across the canvas, the red one shrunk to 1 - 40 / 210.
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 570, 1366, 615, Yellow), 0.0f, 576.0f, 1366.0f, 608.0f);
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 570, 1366, 615, Red), 3.0f, 579.0f, (1.0f - 40.0f / 210.0f) * 1360.0f,
              605.0f);

    // Word frames: the union of each word's frame around the first enemy.
    AmberFont* header = DataLibrary::Fetch()->GetFont("Typing Combat Header");
    ASSERT_NE(header, nullptr);
    AmberLinkedList* offered = mCombat->GetOfferedWords();
    ASSERT_EQ(offered->GetListSize(), 5);
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for(int k = 0; k < offered->GetListSize(); k++)
    {
        float x = mCombat->ComputeLetterX(k, 0);
        float y = mCombat->ComputeLetterY(k, 0);
        float w = static_cast<float>(header->GetTextWidth(offered->GetNameOfElementBySlot(k)));
        left = std::min(left, x - 27.0f);
        top = std::min(top, y - 20.0f);
        right = std::max(right, x + 27.0f + w);
        bottom = std::max(bottom, y + 27.0f);
        // Each frame's own centre is blue or a letter drawn over it.
        const uint8_t* p = mFrame.AtCanvas(x - 20.0f, y);
        EXPECT_TRUE(Blue(p[0], p[1], p[2])) << k;
    }
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 570, Blue), left, top, right, bottom);

    // The prompt sits in the top band, centred.
    quilltest::Covered prompt = quilltest::CanvasExtent(mFrame, 0, 0, 1366, 60, White);
    ASSERT_TRUE(prompt.any);
    EXPECT_NEAR((prompt.left + prompt.right) / 2.0f, 683.0f, 6.0f);
    EXPECT_GE(prompt.top, 8.0f);
}

TEST_F(TypingDisplay, TheWordBeingTypedShowsItsNextLetterInBlueAndDropsTheTypedOnes)
{
    StartBattle();
    Ticks(90 + 90 + 30);
    AmberLinkedList* offered = mCombat->GetOfferedWords();
    std::string word = offered->GetNameOfElementBySlot(0);
    // One letter typed through the control manager (SDL scancodes: A is 4).
    ControlManager* controls = ControlManager::Fetch();
    int key = 4 + (word[0] - 'a');
    controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
    controls->Update(1, 0);
    mCombat->Update();
    controls->PostUpdate();
    controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    ASSERT_EQ(mCombat->GetSelectedWord(), 0);
    ASSERT_EQ(mCombat->GetLettersTyped(), 1);
    Ticks(40); // the flying letter has landed

    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });
    AmberFont* header = DataLibrary::Fetch()->GetFont("Typing Combat Header");
    float x = mCombat->ComputeLetterX(0, 0);
    float y = mCombat->ComputeLetterY(0, 0);
    float second = mCombat->ComputeLetterX(0, 1);
    float third = mCombat->ComputeLetterX(0, 2);
    float h = static_cast<float>(header->GetTextHeight());
    auto lightBlue = [](int r, int g, int b) { return b > 200 && g > 90 && g < 170 && r < 120; };
    // The typed first letter is not drawn; the second is light blue; the rest white.
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, x, y - h / 2.0f, second - 1.0f, y + h / 2.0f, White).any);
    quilltest::Covered next = quilltest::CanvasExtent(mFrame, x - 30.0f, y - h, x + 200.0f, y + h, lightBlue);
    ASSERT_TRUE(next.any);
    // Its glyph may overhang the advance a little; its middle lies within it.
    EXPECT_GE(next.left, second - mTolerance);
    EXPECT_GT((next.left + next.right) / 2.0f, second);
    EXPECT_LT((next.left + next.right) / 2.0f, third);
    EXPECT_TRUE(quilltest::CanvasExtent(mFrame, third, y - h / 2.0f, third + 40.0f, y + h / 2.0f, White).any);
}

TEST_F(TypingDisplay, TheResultsBoxStandsOnThePlayersSideAfterAnAttack)
{
    StartBattle();
    Ticks(90 + 90 + 210); // the clock has run out
    ASSERT_TRUE(mCombat->IsInResults());
    Ticks(60); // past the impact at 50
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });

    DataLibrary* library = DataLibrary::Fetch();
    AmberFont* header = library->GetFont("Typing Combat Header");
    AmberFont* command = library->GetFont("Typing Combat Command");
    float w = static_cast<float>(header->GetTextWidth("Results:"));
    float hh = static_cast<float>(header->GetTextHeight());
    float ch = static_cast<float>(command->GetTextHeight());
    float left = 341.5f - w;
    ExpectBox(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Magenta), left - 27.0f, 165.0f, left + 27.0f + 2.0f * w,
              219.0f + 2.0f * hh + ch * 3.0f);
    // No word circle and no time bar during the results.
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Blue).any);
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, 570, 1366, 615, Yellow).any);
    // Text inside the box: the title, then the bonus and total lines.
    EXPECT_GT(quilltest::CountLightPixels(mFrame, left, 190.0f, left + 2.0f * w, 190.0f + 2.0f * hh), 20);
    float lines = 192.0f + 2.0f * hh + ch;
    EXPECT_GT(quilltest::CountLightPixels(mFrame, left, lines, left + 2.0f * w + 20.0f, lines + 2.0f * ch), 20);
}

TEST_F(TypingDisplay, ADyingEnemyFlashesWhiteThenIsGone)
{
    StartBattle(true, 1);
    Ticks(90 + 90 + 210 + 50); // the untyped turn's minimum hit kills the first enemy
    ASSERT_EQ(mCombat->GetDeathTimer(), 40);
    Ticks(30 + 5); // the hit flash, then five ticks of the death
    ASSERT_EQ(mCombat->GetDeathTimer(), 35);
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });
    // A quarter of white over the red: 1 - QuadraticOut(5, 10).
    float white = 1.0f - EasingFunction::QuadraticOut(5.0f, 10.0f);
    const uint8_t* dying = mFrame.AtCanvas(1024.5f, 400.0f);
    EXPECT_GT(dying[0], 240);
    EXPECT_NEAR(dying[1], 255.0f * white, 12.0f);
    EXPECT_NEAR(dying[2], 255.0f * white, 12.0f);
    const uint8_t* other = mFrame.AtCanvas(1161.1f, 400.0f);
    EXPECT_TRUE(Red(other[0], other[1], other[2]));

    Ticks(15); // 20: no longer drawn
    ASSERT_EQ(mCombat->GetDeathTimer(), 20);
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });
    ExpectBox(quilltest::CanvasExtent(mFrame, 900, 0, 1366, 560, Red), 1111.1f, 324.0f, 1211.1f, 444.0f);
}

TEST_F(TypingDisplay, TheOpeningSwirlGrowsFromTheCentre)
{
    StartBattle();
    Ticks(10);
    float radius = EasingFunction::QuadraticIn(10.0f, 90.0f) * 2253.9f + 15.0f;
    mFrame = quilltest::DrawOnCanvas([&] {
        AmberBitmap::DrawFullColor(QuillmossColor::cxWhite);
        glEnable(GL_TEXTURE_2D);
        mCombat->Render();
    });
    quilltest::Covered swirl = quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Dark);
    ASSERT_TRUE(swirl.any);
    EXPECT_LE(swirl.right - swirl.left, 2.0f * radius + mTolerance);
    EXPECT_GT(swirl.right - swirl.left, radius);
    EXPECT_NEAR((swirl.top + swirl.bottom) / 2.0f, 384.0f, radius * 0.5f);
    EXPECT_GE(swirl.left, 683.0f - radius - mTolerance);
    EXPECT_LE(swirl.right, 683.0f + radius + mTolerance);
    // Nothing else is drawn in the lead-in.
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, 0, 1366, 768, Green).any);
}

TEST_F(TypingDisplay, VictoryLettersAppearOneByOne)
{
    StartBattle(false);
    Ticks(91 + 1); // won on the first battle tick; the music tick
    ASSERT_EQ(mCombat->GetPhase(), TYPING_PHASE_VICTORY);
    Ticks(11); // phase timer 11: 11 / 35 > 0.30, so only the V
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });
    // Above the portrait's hit-point line, which is white too.
    quilltest::Covered one = quilltest::CanvasExtent(mFrame, 0, 150, 1366, 285, White);
    ASSERT_TRUE(one.any);
    EXPECT_NEAR(one.left, 180.0f, 6.0f);
    EXPECT_NEAR(one.top, 250.0f, 15.0f);
    EXPECT_LT(one.right, 260.0f);

    Ticks(30); // 41 / 35 = 1.17: all eight letters
    mFrame = quilltest::DrawOnCanvas([&] { mCombat->Render(); });
    quilltest::Covered all = quilltest::CanvasExtent(mFrame, 0, 150, 1366, 285, White);
    ASSERT_TRUE(all.any);
    EXPECT_NEAR(all.left, one.left, mTolerance);
    EXPECT_GT(all.right - all.left, 4.0f * (one.right - one.left));
    // The portrait stays on its side during the victory.
    EXPECT_TRUE(quilltest::CanvasExtent(mFrame, 0, 0, 683, 560, Green).any);
}
