// The sample's text adventure drawn in the booted engine: the light page, the
// log's lines stacked up from the prompt in the page's text colour, the
// positioning line drawn at its own x, the red prompt while a blocker waits,
// the scrollbar's thumb, the typed line's echo under the answer, and the
// room's localities and the keeper's portrait in the windows at the right.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "SampleAdventure.h"

#include "Classes/World/TextLevel/TextLevOptions.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
struct Rgb
{
    int r, g, b;
};
constexpr Rgb kPanel{250, 244, 230};
constexpr Rgb kEdge{137, 110, 83};
constexpr Rgb kInk{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

class TextAdventureDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_NO_FATAL_FAILURE(quilltest::OpenSampleAdventure(*mEngine));
        AmberFont* font = DataLibrary::Fetch()->GetFont("Text Level Medium");
        ASSERT_NE(font, nullptr);
        mLine = static_cast<float>(font->GetTextHeight());
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_TEXTLEVEL_OUTPUT_DIR, "textlevel");
        delete mEngine;
    }
    void Draw()
    {
        TextLevel* level = TextLevel::Fetch();
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    }
    bool IsAt(float x, float y, Rgb c) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p && std::abs(p[0] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[2] - c.b) <= 12;
    }
    // Pixels of that colour in one row of the log, [top, top + line), from x
    // left to right; the row's first pixels, where the descenders of the row
    // above reach, are left out.
    int CountInRow(float top, Rgb c, float left = 4.0f, float right = 940.0f) const
    {
        int count = 0;
        for(float y = top + 5.0f; y < top + mLine; y += 1.0f)
            for(float x = left; x < right; x += 1.0f)
                if(IsAt(x, y, c)) count++;
        return count;
    }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
    float mLine = 0.0f;
};

TEST_F(TextAdventureDisplay, TheLogStacksUpFromThePromptInThePagesInk)
{
    mEngine->Tick(30);
    Draw();
    // The automap: the hall's cell of the ground floor's tiles centred in
    // the map window (486, 201.5), the player's mark on it, and the rooms
    // not yet entered still blank paper.
    EXPECT_TRUE(IsAt(486.0f, 201.0f, Rgb{255, 226, 120})) << "the middle of the player's mark";
    EXPECT_TRUE(IsAt(486.0f, 191.0f, Rgb{200, 40, 40})) << "the player's mark";
    EXPECT_TRUE(IsAt(506.0f, 221.0f, Rgb{206, 198, 184})) << "the hall's stone floor";
    EXPECT_TRUE(IsAt(474.0f, 189.0f, Rgb{60, 46, 34})) << "the steps down, their widest bar at the top";
    EXPECT_TRUE(IsAt(474.0f, 209.0f, Rgb{206, 198, 184})) << "the narrow bar below it";
    // The walls and the door under the soft edge towards unexplored space.
    const uint8_t* wall = mFrame.AtCanvas(486.0f, 229.0f);
    ASSERT_NE(wall, nullptr);
    EXPECT_LT(wall[0] + 20, 206) << "the hall's south wall, darker than its floor";
    EXPECT_TRUE(IsAt(512.0f, 201.0f, Rgb{202, 164, 120})) << "the door in the hall's east wall";
    EXPECT_TRUE(IsAt(486.0f, 137.0f, kPanel)) << "the stairs, not yet seen";
    EXPECT_TRUE(IsAt(550.0f, 215.0f, kPanel)) << "the yard, not yet seen";
    EXPECT_TRUE(IsAt(500.0f, 403.0f, kEdge)) << "the frame between the automap and the log";
    EXPECT_TRUE(IsAt(946.5f, 600.0f, kEdge)) << "the scrollbar track's edge";
    // The opening's two lines: the newer one just above the prompt row.
    const float lowest = 700.0f - mLine;
    EXPECT_GT(CountInRow(lowest, kInk), 40) << "the newest line";
    EXPECT_GT(CountInRow(lowest - mLine, kInk), 40) << "the line before it";
    EXPECT_EQ(CountInRow(lowest - 3.0f * mLine, kInk), 0) << "nothing above the two lines";
    EXPECT_EQ(CountInRow(700.0f, kInk), 0) << "no prompt while the command line is empty (below the descenders)";
    // The scrollbar's thumb at scroll 0 spans 698 to 728.
    EXPECT_TRUE(IsAt(959.0f, 713.0f, kEdge));
    EXPECT_FALSE(IsAt(959.0f, 690.0f, kEdge)) << "the track's inside above the thumb";
}

TEST_F(TextAdventureDisplay, TheAutomapFollowsThePlayerUpTheStairs)
{
    TextLevel::Fetch()->RunCommand("north");
    // The map glides for 15 ticks and the stairs' cover lifts over 15 more.
    mEngine->Tick(60);
    Draw();
    // The stairs are in the middle now, the hall one cell below them.
    EXPECT_TRUE(IsAt(486.0f, 201.0f, Rgb{255, 226, 120})) << "the player's mark on the stairs";
    EXPECT_TRUE(IsAt(506.0f, 221.0f, Rgb{206, 198, 184})) << "the stairs' stone floor";
    EXPECT_FALSE(IsAt(474.0f, 189.0f, Rgb{60, 46, 34})) << "no steps down on the stairs";
    EXPECT_TRUE(IsAt(474.0f, 253.0f, Rgb{60, 46, 34})) << "the hall's steps down, one cell lower";
    EXPECT_FALSE(IsAt(486.0f, 265.0f, Rgb{255, 226, 120})) << "the mark has left the hall";
    EXPECT_TRUE(IsAt(486.0f, 137.0f, kPanel)) << "the lamp room, not yet seen";
    // Between the stairs and the hall nothing fades: both are seen.
    EXPECT_TRUE(IsAt(506.0f, 233.0f, Rgb{206, 198, 184})) << "the stairs' floor reaches the hall's";
}

TEST_F(TextAdventureDisplay, TheOptionsScreenIsDrawnOverThePage)
{
    TextLevel* level = TextLevel::Fetch();
    level->RunCommand("options");
    mEngine->Tick(40);
    Draw();
    EXPECT_TRUE(IsAt(800.0f, 450.0f, Rgb{38, 34, 46})) << "the screen's dark card";
    EXPECT_TRUE(IsAt(1080.0f, 650.0f, Rgb{60, 46, 40})) << "the Save button";
    EXPECT_TRUE(IsAt(50.0f, 200.0f, Rgb{62, 61, 57})) << "the page, darkened behind the screen";
    int lettering = 0;
    for(float y = 148.0f; y < 178.0f; y += 1.0f)
        for(float x = 210.0f; x < 660.0f; x += 1.0f)
            if(!IsAt(x, y, Rgb{38, 34, 46})) lettering++;
    EXPECT_GT(lettering, 100) << "the Music Volume row";

    // Cancel closes it; the page is back once its fade has run.
    const TwoDimensionReal& cancel = level->GetOptionsScreen()->GetCancelBox();
    ASSERT_TRUE(mEngine->ClickCanvas(cancel.mLft + 10.0f, cancel.mTop + 10.0f));
    mEngine->Tick(40);
    Draw();
    EXPECT_TRUE(IsAt(800.0f, 450.0f, kPanel)) << "the log's page";
    EXPECT_TRUE(IsAt(50.0f, 200.0f, kPanel)) << "the map's page";
    const uint8_t* edge = mFrame.AtCanvas(458.0f, 201.0f);
    ASSERT_NE(edge, nullptr);
    EXPECT_GT(edge[0], 150) << "the hall's west edge fades into the light page";

    // The dark look, saved: the page and the map's soft edges turn dark.
    level->RunCommand("options");
    mEngine->Tick(40);
    const TwoDimensionReal& theme = level->GetOptionsScreen()->GetRow(2).mBox;
    ASSERT_TRUE(mEngine->ClickCanvas(theme.mLft + 10.0f, theme.mTop + 10.0f));
    const TwoDimensionReal& save = level->GetOptionsScreen()->GetSaveBox();
    ASSERT_TRUE(mEngine->ClickCanvas(save.mLft + 10.0f, save.mTop + 10.0f));
    mEngine->Tick(40);
    ASSERT_TRUE(level->IsDarkTheme());
    Draw();
    EXPECT_TRUE(IsAt(50.0f, 200.0f, Rgb{38, 34, 46})) << "the map's page, dark";
    EXPECT_TRUE(IsAt(506.0f, 221.0f, Rgb{206, 198, 184})) << "the hall's stone floor";
    edge = mFrame.AtCanvas(458.0f, 201.0f);
    EXPECT_LT(edge[0], 120) << "the hall's west edge fades into the dark page";
}

TEST_F(TextAdventureDisplay, ABlockerShowsTheRedPromptAndAPositionedLineKeepsItsRow)
{
    TextLevel* level = TextLevel::Fetch();
    // A positioned line shares its row with the line queued before it.
    level->RegisterAppend("Left");
    level->RegisterAppend("[POS:400]Right");
    level->RegisterBlocker();
    mEngine->Tick(20);
    Draw();
    const float lowest = 700.0f - mLine;
    EXPECT_GT(CountInRow(700.0f, kRed), 30) << "the press-any-key prompt";
    EXPECT_GT(CountInRow(lowest, kInk, 4.0f, 100.0f), 10) << "Left, at the left edge";
    EXPECT_GT(CountInRow(lowest, kInk, 400.0f, 520.0f), 10) << "Right, at x 400 on the same row";
    EXPECT_EQ(CountInRow(lowest, kInk, 100.0f, 399.0f), 0);
    EXPECT_GT(CountInRow(lowest - mLine, kInk), 40) << "the opening's newer line, one row up";

    // A short "[POS:" line is drawn as it stands.
    level->RegisterAppend("[POS:");
    mEngine->PressKey(44);
    mEngine->Tick(20);
    Draw();
    EXPECT_EQ(CountInRow(700.0f, kRed), 0) << "the key released the blocker";
    EXPECT_GT(CountInRow(lowest, kInk, 4.0f, 100.0f), 10) << "the short line, at the left edge";
}

TEST_F(TextAdventureDisplay, ALookIsAnsweredBelowItsEcho)
{
    TextLevel::Fetch()->RunCommand("look");
    mEngine->Tick(30);
    Draw();
    std::vector<std::string> lines;
    for(const TextLogLine& line : TextLevel::Fetch()->GetLog()) lines.insert(lines.begin(), line.mText);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], "> look");
    EXPECT_EQ(lines[3], "[Hall]");
    EXPECT_EQ(lines[4].rfind("A round hall", 0), 0u) << lines[4];
    const float lowest = 700.0f - mLine;
    for(int row = 0; row < 3; row++) EXPECT_GT(CountInRow(lowest - row * mLine, kInk), 15) << "row " << row;
}

TEST_F(TextAdventureDisplay, AFullLogShowsThePartOfItsTopLineUnderTheZonesEdge)
{
    TextLevel* level = TextLevel::Fetch();
    for(int i = 0; i < 40; i++) level->RegisterAppend("Mjgpqy|Mjgpqy|Mjgpqy|Mjgpqy|Mjgpqy|Mjgpqy|Mjgpqy|Mjgpqy");
    // Three ticks a line for the stagger, then the last line's fade.
    mEngine->Tick(150);
    Draw();
    // The rows stack up from 700; the first row reaching the zone's top
    // (404) is drawn as well, so its lower part shows in the band between
    // the top and the lowest row drawn whole.
    int whole = 0;
    while(700.0f - static_cast<float>(whole + 2) * mLine > 404.0f) whole++;
    const float band = 700.0f - static_cast<float>(whole + 1) * mLine;
    ASSERT_GT(band - 404.0f, 3.0f) << "the font leaves no band to look at";
    int ink = 0;
    for(float y = 405.0f; y < band; y += 1.0f)
        for(float x = 4.0f; x < 940.0f; x += 1.0f)
            if(IsAt(x, y, kInk)) ink++;
    EXPECT_GT(ink, 20) << "the top line's lower part, between 404 and " << band;
    EXPECT_TRUE(IsAt(500.0f, 403.0f, kEdge)) << "the frame above the zone stays clear";
}

TEST_F(TextAdventureDisplay, TheOptionsScreenOpenedOverThePlayerMapIsSeen)
{
    TextLevel* level = TextLevel::Fetch();
    // A player map of one page-coloured layer over the whole screen.
    LuaManager* lua = LuaManager::Fetch();
    ASSERT_TRUE(lua->LoadLuaString("TL_SetProperty('Register Map Layer', 'Paper', 1, "
                                   "'Root/Images/AdventureUI/Dialogue/LG|TextInput') "
                                   "TL_SetProperty('Set Layer Visible', 'Paper', true) "
                                   "TL_SetProperty('Show Player Map')"));
    lua->ExecuteLoadedFile();
    mEngine->Tick(40);
    Draw();
    ASSERT_TRUE(IsAt(800.0f, 450.0f, kPanel)) << "the player map's layer";
    // The options screen a script opens then takes the keys and is drawn
    // over the map.
    level->ActivateOptionsMenu();
    ASSERT_TRUE(level->GetOptionsScreen()->IsActive());
    mEngine->Tick(40);
    Draw();
    EXPECT_TRUE(IsAt(800.0f, 450.0f, Rgb{38, 34, 46})) << "the options screen's dark card";
    EXPECT_TRUE(IsAt(1080.0f, 650.0f, Rgb{60, 46, 40})) << "the Save button";
}

// The rows of the locality window, as it lists them.
std::vector<std::string> LocalityRows()
{
    std::vector<std::string> rows;
    TextLevelLocality& locality = TextLevel::Fetch()->GetLocality();
    for(int r = 0; LocalityCategory* entry = locality.GetNthCategory(r); r++) rows.push_back(entry->mName);
    return rows;
}

TEST_F(TextAdventureDisplay, TheRoomsLocalitiesAreClickedToRunTheirCommandsBesideTheKeepersPortrait)
{
    mEngine->Tick(30);
    TextLevel* level = TextLevel::Fetch();
    // The hall's exits and objects, registered by the sample's script with
    // both lists open; two more exits from here, one of them ahead of the
    // others by its priority, are sorted in among them.
    LuaManager* lua = LuaManager::Fetch();
    ASSERT_TRUE(lua->LoadLuaString("TL_SetProperty('Register Locality Entry', 'bell', 'Exits', 'INSTANT', 5) "
                                   "TL_SetProperty('Register Locality Entry', 'anchor', 'Exits', 'INSTANT')"));
    lua->ExecuteLoadedFile();
    mEngine->Tick(1);
    EXPECT_EQ(LocalityRows(),
              (std::vector<std::string>{"Exits", "bell", "anchor", "east", "north", "Objects", "door", "trapdoor"}));

    // A click on "north" runs it as a command: the handler answers, and the
    // list is rebuilt for the stairs, the lists still open.
    const TwoDimensionReal& window = level->GetLocality().GetWindow();
    auto rowY = [&](int row) { return window.mTop + (static_cast<float>(row) + 0.5f) * mLine; };
    ASSERT_TRUE(mEngine->ClickCanvas(window.mLft + 30.0f, rowY(4)));
    mEngine->Tick(20);
    std::vector<std::string> log;
    for(const TextLogLine& line : level->GetLog()) log.insert(log.begin(), line.mText);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end() - 1),
              (std::vector<std::string>{"> north", "You go north.", "[Stairs]"}));
    EXPECT_EQ(LocalityRows(), (std::vector<std::string>{"Exits", "north", "south", "up", "Objects", "rail"}));

    // An object opens a popup of what to do with it; its line runs that.
    ASSERT_TRUE(mEngine->ClickCanvas(window.mLft + 30.0f, rowY(5)));
    ASSERT_TRUE(level->GetLocality().IsPopupOpen());
    ASSERT_EQ(level->GetLocality().GetPopupCommands().size(), 1u);
    EXPECT_EQ(level->GetLocality().GetPopupCommands()[0].mDisplay, "Examine the rail");
    const TwoDimensionReal popup = level->GetLocality().GetPopupWindow();
    Draw();
    EXPECT_TRUE(IsAt(popup.mLft + 1.0f, popup.mTop + 1.0f, kEdge)) << "the popup's frame";
    ASSERT_TRUE(mEngine->ClickCanvas(popup.mLft + 10.0f, popup.mTop + 0.5f * mLine));
    mEngine->Tick(20);
    EXPECT_FALSE(level->GetLocality().IsPopupOpen());
    EXPECT_EQ(level->GetLog().front().mText, "An iron rail, cold and wet with sea air.");

    // The keeper's coat and lantern flame fill the middle of the portrait
    // window; the locality window shows its rows in ink.
    Draw();
    EXPECT_TRUE(IsAt(1133.0f, 338.0f, Rgb{214, 170, 40})) << "the coat";
    EXPECT_TRUE(IsAt(1242.0f, 323.0f, Rgb{255, 226, 120})) << "the lantern's flame";
    EXPECT_TRUE(IsAt(1173.0f, 10.0f, kPanel)) << "above the portrait";
    int ink = 0;
    for(float y = window.mTop; y < window.mTop + 6.0f * mLine; y += 1.0f)
        for(float x = window.mLft; x < window.mLft + 200.0f; x += 1.0f)
            if(IsAt(x, y, kInk)) ink++;
    EXPECT_GT(ink, 200) << "six rows of the locality list";
}
}
