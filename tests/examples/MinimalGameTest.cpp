// The minimal example game boots cleanly and its title menu draws its one
// text inside its frame over its picture; with one of the things the engine
// needs at boot taken out, one warning names it.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Global/Global.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class MinimalGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new quilltest::EngineHarness(QUILL_STAGED_MINIMAL);
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
        glDisable(GL_STENCIL_TEST);
    }
    void TearDown() override { delete mEngine; }

    quilltest::EngineHarness* mEngine = nullptr;
    quilltest::Managers mManagers;
};

TEST_F(MinimalGame, BootsWithoutWarningsOrMissingFiles)
{
    mEngine->Tick(2);
    std::istringstream lines(mEngine->Diagnostics());
    std::string line;
    while(std::getline(lines, line))
    {
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        EXPECT_EQ(line.find("Failed"), std::string::npos) << line;
    }
}

TEST_F(MinimalGame, TitleTextIsDrawnInsideTheMenuFrame)
{
    FlexMenu* title = MapManager::Fetch()->GetMenuStackHead();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->GetHeaderCount(), 1);
    EXPECT_STREQ(title->GetHeaderText(0), "My First Game");
    mEngine->Tick(200); // past the fade-in

    // The menu alone: its frame is dark, so the lit (red) pixels below the
    // version text are the title's letters, in the middle of the canvas.
    quilltest::Frame frame = quilltest::DrawOnCanvas([title] { title->Render(); });
    const quilltest::Covered text = quilltest::CanvasCoverage(frame, 0, 40.0f);
    ASSERT_TRUE(text.any);
    EXPECT_GT(text.right - text.left, 100.0f); // a line of letters, not a dot
    EXPECT_LT(text.left, 683.0f);
    EXPECT_GT(text.right, 683.0f);
    EXPECT_GT(text.top, 300.0f);
    EXPECT_LT(text.bottom, 468.0f);
}

TEST_F(MinimalGame, PictureIsDrawnBehindTheMenu)
{
    mEngine->Tick(200);
    // The whole screen as the map manager draws it: the picture covers the
    // canvas corners, where the menu never reaches.
    quilltest::Frame frame = quilltest::DrawOnCanvas([] { MapManager::Fetch()->Render(); });
    int lit = 0;
    for(float x : {20.0f, 1346.0f})
        for(float y : {60.0f, 748.0f})
        {
            const uint8_t* px = frame.AtCanvas(x, y);
            ASSERT_NE(px, nullptr);
            if(px[0] + px[1] + px[2] > 30) lit++;
        }
    EXPECT_EQ(lit, 4);
}

// The game's Quit button is on the title; a game maker's second button, added
// the way the guide shows, gets a row of its own: the two names are drawn in
// the button font, apart, with unlit rows between them.
TEST(MinimalGameButtons, EachButtonNameHasARowOfItsOwn)
{
    quilltest::EngineHarness engine(QUILL_STAGED_MINIMAL);
    {
        std::ofstream menu(engine.Dir() + "/Data/Scripts/MainMenu/000 PopulateMainMenu.lua", std::ios::app);
        menu << "FlexMenu_RegisterButton(\"Start\")\n"
                "    FlexButton_SetProperty(\"Priority\", 5)\n"
                "DL_PopActiveObject()\n";
    }
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    quilltest::Managers managers;
    managers.Keep(DisplayManager::xUseHardLetterbox, true);
    glDisable(GL_STENCIL_TEST);
    FlexMenu* title = MapManager::Fetch()->GetMenuStackHead();
    ASSERT_NE(title, nullptr);
    engine.Tick(200);
    EXPECT_EQ(engine.MenuButtonNames(), (std::vector<std::string>{"Start", "Quit"}));

    // The rows of the panel below its header and inside its frame that hold
    // lit (letter) pixels, in bands: one band a name.
    quilltest::Frame frame = quilltest::DrawOnCanvas([title] { title->Render(); });
    const TwoDimensionReal& panel = title->GetPanel();
    const float top = panel.mTop + title->GetHeaderHeight() + title->GetHeaderGap();
    std::vector<std::pair<float, float>> bands;
    bool inBand = false;
    for(float y = top; y < panel.mBot - 8.0f; y += 1.0f)
    {
        bool lit = false;
        for(float x = panel.mLft + 8.0f; x < panel.mRgt - 8.0f && !lit; x += 1.0f)
        {
            const uint8_t* px = frame.AtCanvas(x, y);
            lit = px && px[0] > 100;
        }
        if(lit && !inBand) bands.push_back({y, y});
        if(lit) bands.back().second = y;
        inBand = lit;
    }
    ASSERT_EQ(bands.size(), 2u) << "the two names run into each other";
    EXPECT_GE(bands[1].first - bands[0].second, 2.0f);

    // The game's own button ends the program.
    ASSERT_EQ(Global::Shared()->mQuit, 0);
    ASSERT_TRUE(engine.ClickMenuButton("Quit"));
    engine.Tick(2);
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

// The lines of the diagnostics that contain a word.
std::vector<std::string> LinesWith(const std::string& text, const std::string& word)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while(std::getline(lines, line))
        if(line.find(word) != std::string::npos) found.push_back(line);
    return found;
}

// Replaces the first occurrence of a line's text in a file of the game copy.
void Blank(const std::string& dir, const std::string& file, const std::string& text)
{
    const std::string path = dir + "/" + file;
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string body = all.str();
    const size_t at = body.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    body.replace(at, text.size(), "-- (taken out)");
    std::ofstream(path, std::ios::trunc) << body;
}

struct MissingThing
{
    const char* mFile; // what the copy loses: a file, or a script line when mLine is set
    const char* mLine;
    const char* mNamed; // what the one warning names
    const char* mCase;  // the test's name
};
void PrintTo(const MissingThing& thing, std::ostream* out) { *out << thing.mCase; }

class MinimalGameWithout : public ::testing::TestWithParam<MissingThing>
{
};

TEST_P(MinimalGameWithout, WarnsOnceNamingIt)
{
    const MissingThing& missing = GetParam();
    quilltest::EngineHarness engine(QUILL_STAGED_MINIMAL);
    if(missing.mLine) Blank(engine.Dir(), missing.mFile, missing.mLine);
    else std::filesystem::remove(engine.Dir() + "/" + missing.mFile);
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    const std::vector<std::string> warnings = LinesWith(engine.Diagnostics(), "Warning");
    ASSERT_EQ(warnings.size(), 1u) << engine.Diagnostics();
    EXPECT_NE(warnings[0].find(missing.mNamed), std::string::npos) << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(
    Boot, MinimalGameWithout,
    ::testing::Values(MissingThing{"Data/UIFont.ttf", nullptr, "Data/UIFont.ttf", "SystemFontFile"},
                      MissingThing{"Data/Scripts/Startup.lua",
                                   "DL_ExtractBitmap(\"CardBorder\", \"Root/Images/GUI/System/CardBorder\")",
                                   "Root/Images/GUI/System/CardBorder", "CardBorder"},
                      MissingThing{"Data/Scripts/Startup.lua",
                                   "DL_ExtractBitmap(\"UpArrow\", \"Root/Images/GUI/System/UpArrow\")",
                                   "Root/Images/GUI/System/UpArrow", "UpArrow"},
                      MissingThing{"Data/Scripts/Startup.lua",
                                   "DL_ExtractBitmap(\"DnArrow\", \"Root/Images/GUI/System/DnArrow\")",
                                   "Root/Images/GUI/System/DnArrow", "DnArrow"},
                      MissingThing{"Data/Scripts/Fonts/EngineFonts.lua",
                                   "Font_SetProperty(\"Add Alias\", \"Title Font\", \"Flex Menu Main\")",
                                   "Flex Menu Main", "MenuFontAlias"},
                      MissingThing{"Data/Scripts/Fonts/EngineFonts.lua",
                                   "Font_SetProperty(\"Add Alias\", \"Button Font\", \"Flex Button Main\")",
                                   "Flex Button Main", "ButtonFontAlias"}),
    [](const ::testing::TestParamInfo<MissingThing>& info) { return std::string(info.param.mCase); });
}
