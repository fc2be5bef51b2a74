// The sample's text adventure drawn in the booted engine: the light page, the
// log's lines stacked up from the prompt in the page's text colour, the
// positioning line drawn at its own x, the red prompt while a blocker waits,
// the scrollbar's thumb, and the typed line's echo under the answer.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/World/TextLevel/TextLevel.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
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
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        DisplayManager::xUseHardLetterbox = true;
        mEngine->Tick(200);
        ASSERT_TRUE(mEngine->ClickMenuButton("Text Adventure")) << mEngine->Diagnostics();
        mEngine->Tick(5);
        ASSERT_NE(TextLevel::Fetch(), nullptr) << mEngine->Diagnostics();
        ASSERT_TRUE(TextLevel::Fetch()->IsConstructed()) << mEngine->Diagnostics();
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
    EXPECT_TRUE(IsAt(500.0f, 200.0f, kPanel)) << "the automap's panel";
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
}
