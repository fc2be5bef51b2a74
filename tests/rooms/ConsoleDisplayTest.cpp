// The console pane in the booted sample: its frame across the bottom left,
// the manor's greeting drawn light grey in the lowest line, and while the
// level waits for a key the red prompt below it, the greeting one step up.
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"
#include "RoomInterfaceImages.h"

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <cstdlib>
#include <gtest/gtest.h>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
struct Rgb
{
    int r, g, b;
};

class ConsoleDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine)) << mEngine->Diagnostics();
        roomtest::RegisterBlankInterface();
        DataLibrary* library = DataLibrary::Fetch();
        mEngine->Tick(200);
        ASSERT_TRUE(mEngine->ClickMenuButton("Room Adventure")) << mEngine->Diagnostics();
        mEngine->Tick(5);
        ASSERT_NE(BrackenholdLevel::Fetch(), nullptr) << mEngine->Diagnostics();
        ASSERT_TRUE(BrackenholdLevel::Fetch()->IsInterfaceResolved());
        AmberFont* font = library->GetFont("Classic Level Small");
        ASSERT_NE(font, nullptr);
        mFontHeight = static_cast<float>(font->GetTextHeight());
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_ROOMS_OUTPUT_DIR, "console");
        delete mEngine;
    }

    void Draw()
    {
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    }

    bool IsAt(float x, float y, Rgb c) const
    {
        const uint8_t* p = mFrame.AtCanvas(x, y);
        return p && std::abs(p[0] - c.r) <= 12 && std::abs(p[1] - c.g) <= 12 && std::abs(p[2] - c.b) <= 12;
    }

    // Pixels of that colour in the band of one console line whose top is at row y of the pane.
    int CountInLine(float paneY, Rgb c) const
    {
        int count = 0;
        for(float y = 368.0f + paneY; y < 368.0f + paneY + mFontHeight; y += 1.0f)
            for(float x = 3.0f; x < 700.0f; x += 1.0f)
                if(IsAt(x, y, c)) count++;
        return count;
    }

    float Step() const { return -(mFontHeight + 2.0f) * 1.3f; }

    EngineHarness* mEngine = nullptr;
    Frame mFrame;
    float mFontHeight = 0.0f;
};

constexpr Rgb kFrame{192, 192, 192};
constexpr Rgb kGrey{204, 204, 204};
constexpr Rgb kRed{255, 0, 0};

TEST_F(ConsoleDisplay, TheGreetingIsTheLowestLineUntilThePromptPushesItUp)
{
    Draw();
    EXPECT_TRUE(IsAt(1.0f, 600.0f, kFrame)) << "the pane's left frame";
    EXPECT_TRUE(IsAt(500.0f, 766.0f, kFrame)) << "the pane's bottom frame";
    EXPECT_TRUE(IsAt(500.0f, 369.0f, kFrame)) << "the pane's top frame";
    const float lowest = 400.0f - 3.0f + Step();
    EXPECT_GT(CountInLine(lowest, kGrey), 40) << "the greeting, light grey";
    EXPECT_EQ(CountInLine(lowest, kRed), 0);

    BrackenholdLevel::Fetch()->WaitOnKeypress();
    Draw();
    EXPECT_GT(CountInLine(lowest, kRed), 15) << "the prompt, red, lowest";
    EXPECT_GT(CountInLine(lowest + Step(), kGrey), 40) << "the greeting, one step up";
}
}
