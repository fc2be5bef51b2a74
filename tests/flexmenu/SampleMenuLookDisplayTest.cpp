// The sample game's title and options screens in the booted engine: what the
// player sets on the options screen is there again after a restart, and the
// classic menu look keeps its heading, entries, highlight and description
// apart. Frames are read back from the back buffer.
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using quilltest::EngineHarness;

namespace
{
namespace fs = std::filesystem;

FlexMenu* HeadMenu() { return MapManager::Fetch()->GetMenuStackHead(); }

// Boots the sample in a game folder (the staged sample unless told) and
// passes the title's intro.
std::unique_ptr<EngineHarness> BootSample(const std::string& folder = "sample")
{
    auto engine = std::make_unique<EngineHarness>(folder);
    if(!quilltest::BootOntoCanvas(*engine)) return nullptr;
    engine->Tick(200);
    return engine;
}

// ---- Options survive a restart ---------------------------------------------------------------
struct Settings
{
    int music;
    int sound;
    bool classic;
};

class SampleOptionsRestart : public ::testing::TestWithParam<Settings>
{
protected:
    void TearDown() override { FlexMenu::xUseClassicUI = false; }
};

TEST_P(SampleOptionsRestart, TheVolumesAndTheMenuLookAreThereAgain)
{
    const Settings want = GetParam();
    quilltest::ScratchDir kept;
    {
        std::unique_ptr<EngineHarness> first = BootSample();
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->ClickMenuButton("Options"));
        FlexMenu* menu = HeadMenu();
        menu->GetButtonS("Music Volume")->SetSliderCurrent(want.music);
        menu->GetButtonS("Sound Volume")->SetSliderCurrent(want.sound);
        if(want.classic) ASSERT_TRUE(first->ClickMenuButton("Menu Look"));
        ASSERT_TRUE(first->ClickMenuButton("Apply"));
        EXPECT_NEAR(AudioManager::xMusicVolume, want.music / 100.0f, 1e-4);
        first->Shutdown();
        // What the first run left in its game folder is where the second starts.
        fs::copy(first->Dir(), kept.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    const std::string engineConfig = quilltest::ReadWholeFile(kept.File("Config_Engine.lua"));
    EXPECT_NE(engineConfig.find("OM_SetOption(\"MusicVolume\", \"" + std::to_string(want.music) + "\")\n"),
              std::string::npos)
        << engineConfig;
    EXPECT_NE(engineConfig.find("OM_SetOption(\"SoundVolume\", \"" + std::to_string(want.sound) + "\")\n"),
              std::string::npos)
        << engineConfig;

    // Nothing of the first run is left in the engine's statics.
    FlexMenu::xUseClassicUI = false;
    AudioManager::xMusicVolume = 0.5f;
    AudioManager::xSoundVolume = 0.5f;

    std::unique_ptr<EngineHarness> second = BootSample(kept.Path());
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(AudioManager::xMusicVolume, want.music / 100.0f, 1e-4);
    EXPECT_NEAR(AudioManager::xSoundVolume, want.sound / 100.0f, 1e-4);
    EXPECT_EQ(FlexMenu::xUseClassicUI, want.classic);
    // The options screen opens on them.
    ASSERT_TRUE(second->ClickMenuButton("Options"));
    FlexMenu* menu = HeadMenu();
    EXPECT_EQ(menu->GetButtonS("Music Volume")->GetSliderCursor(), want.music);
    EXPECT_EQ(menu->GetButtonS("Sound Volume")->GetSliderCursor(), want.sound);
    EXPECT_EQ(menu->GetButtonS("Menu Look")->GetOptionCursor(), want.classic ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, SampleOptionsRestart,
                         ::testing::Values(Settings{20, 90, true}, Settings{0, 100, false}, Settings{100, 0, true},
                                           Settings{55, 35, false}));

// ---- The classic look ------------------------------------------------------------------------
class SampleClassicLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FlexMenu::xUseClassicUI = true;
        mEngine = BootSample();
        ASSERT_NE(mEngine, nullptr);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_FLEXMENU_OUTPUT_DIR, "classic");
        mEngine.reset();
        FlexMenu::xUseClassicUI = false;
    }

    // Points the mouse at the middle of the head menu's button and ticks.
    void Hover(const char* name)
    {
        FlexMenu* menu = HeadMenu();
        const TwoDimensionReal& r = menu->GetButtonS(name)->GetDimensions();
        const float x = menu->GetPanel().mLft + r.mLft + 4.0f;
        const float y = menu->GetPanel().mTop + r.mTop + r.GetHeight() / 2.0f;
        DisplayManager::LetterboxOffsets();
        ControlManager::Fetch()->SetMouseCoordsByDisplay(
            DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f),
            DisplayManager::xVerticalOffset + static_cast<int>(y * DisplayManager::xViewportH / 768.0f), 0);
        mEngine->Tick(2);
    }

    void Draw()
    {
        mFrame = quilltest::DrawOnCanvas([] { HeadMenu()->Render(); });
    }

    // Dark (text) pixels in a rectangle given relative to the panel, each
    // canvas unit sampled once.
    int DarkIn(float left, float top, float right, float bottom)
    {
        const TwoDimensionReal& panel = HeadMenu()->GetPanel();
        int dark = 0;
        for(float y = top; y < bottom; y += 1.0f)
            for(float x = left; x < right; x += 1.0f)
            {
                const uint8_t* p = mFrame.AtCanvas(panel.mLft + x, panel.mTop + y);
                if(p[0] < 90 && p[1] < 90 && p[2] < 90) dark++;
            }
        return dark;
    }

    static float WidthInMenuFont(const char* text)
    {
        AmberFont* font = DataLibrary::Fetch()->GetFont("Flex Menu Main");
        return font ? static_cast<float>(font->GetTextWidth(text)) : 0.0f;
    }

    std::unique_ptr<EngineHarness> mEngine;
    quilltest::Frame mFrame;
};

TEST_F(SampleClassicLook, TheHeadingStaysAboveTheFirstEntry)
{
    FlexMenu* menu = HeadMenu();
    ASSERT_TRUE(menu->IsSorted());
    const TwoDimensionReal& first = menu->GetButtonI(0)->GetDimensions();
    Draw();
    // The second heading line is wider than every entry: right of the widest
    // entry, the first entry's row holds no ink, and the line's ink lies above it.
    AmberFont* classic = DataLibrary::Fetch()->GetFont("Flex Button Classic");
    ASSERT_NE(classic, nullptr);
    float entriesRight = 0.0f;
    for(int i = 0; menu->GetButtonI(i); i++)
        entriesRight =
            std::max(entriesRight, first.mLft + classic->GetTextWidth(menu->GetButtonI(i)->GetName()) * 1.5f);
    // (The description pane, empty until an entry is hovered, begins further right.)
    const float headingRight =
        std::min(11.0f + WidthInMenuFont(menu->GetHeaderText(1)), menu->GetDescriptionBox().mLft - 2.0f);
    ASSERT_GT(headingRight, entriesRight + 40.0f);
    EXPECT_EQ(DarkIn(entriesRight + 4.0f, first.mTop, headingRight, first.mBot), 0);
    EXPECT_GT(DarkIn(entriesRight + 4.0f, 11.0f, headingRight, first.mTop), 20);
}

TEST_F(SampleClassicLook, EntriesFitTheirRowsAndTheBarMarksTheHighlightedOne)
{
    // The game's classic font at the menu's font size keeps one line in a row.
    AmberFont* classic = DataLibrary::Fetch()->GetFont("Flex Button Classic");
    ASSERT_NE(classic, nullptr);
    FlexButton* options = HeadMenu()->GetButtonS("Options");
    EXPECT_LE(static_cast<float>(classic->GetTextHeight()) * 1.5f, options->GetDimensions().GetHeight());

    Hover("Options");
    ASSERT_TRUE(options->IsHighlighted());
    Draw();
    // The bar is the one row of the entry column dark across most of the
    // entry's name; it lies within the highlighted entry's rectangle.
    const TwoDimensionReal& r = options->GetDimensions();
    const float nameWidth = static_cast<float>(classic->GetTextWidth("Options")) * 1.5f;
    float barAt = -1000.0f;
    for(float y = r.mTop - 30.0f; y < r.mBot + 30.0f; y += 1.0f)
        if(DarkIn(r.mLft + 1.0f, y, r.mLft + nameWidth - 1.0f, y + 1.0f) > nameWidth * 0.9f) barAt = y;
    EXPECT_GT(barAt, r.mTop);
    EXPECT_LE(barAt, r.mBot);
}

TEST_F(SampleClassicLook, TheDescriptionIsDrawnOnThePanel)
{
    Hover("Gallery");
    FlexMenu* menu = HeadMenu();
    ASSERT_TRUE(menu->IsDescriptionOn());
    ASSERT_STRNE(menu->GetDescriptionLine(0), "");
    Draw();
    // Its first lines, inside the panel's white (the box reaches past the frame).
    const TwoDimensionReal& box = menu->GetDescriptionBox();
    const float right = std::min(box.mRgt, menu->GetPanel().GetWidth() - 5.0f);
    EXPECT_GT(DarkIn(box.mLft, box.mTop, right, box.mTop + 3.0f * (box.mBot - box.mTop)), 500);
}
}
