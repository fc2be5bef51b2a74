// The developer menu drawn in the booted sample: the shaded overlay, the
// highlighted row in magenta and the other rows in white.
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Debug/DeveloperTools.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"

#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include <gtest/gtest.h>

namespace
{
struct Rgb
{
    int r, g, b;
};

class AdventureDebugDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new quilltest::EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine)) << mEngine->Diagnostics();
        DeveloperTools::xEnabled = 1;
    }
    void TearDown() override
    {
        DeveloperTools::xEnabled = 0;
        quilltest::WriteFrameIfFailed(mFrame, QUILL_ADVMENU_OUTPUT_DIR, "debug");
        delete mEngine;
    }

    Rgb At(float x, float y) const
    {
        const uint8_t* p = mFrame.AtCanvas(x + 0.5f, y + 0.5f);
        return p ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }
    // How many pixels of the band between the two heights have that look.
    template <class Test>
    int CountIn(float top, float bottom, Test test) const
    {
        int count = 0;
        for(float y = top; y < bottom; y += 1.0f)
            for(float x = 12.0f; x < 400.0f; x += 1.0f)
                if(test(At(x, y))) count++;
        return count;
    }

    quilltest::EngineHarness* mEngine = nullptr;
    quilltest::Frame mFrame;
};

TEST_F(AdventureDebugDisplay, OverlayAndRowsShowTheCursor)
{
    ASSERT_TRUE(DataLibrary::Fetch()->FontAliasExists("Adventure Debug Font"));
    const float h = static_cast<float>(DataLibrary::Fetch()->GetFont("Adventure Debug Font")->GetTextHeight());
    ASSERT_TRUE(DataLibrary::Fetch()->GetFont("Adventure Debug Font")->IsReady()) << h;
    AdventureDebug menu;
    menu.Show();
    ASSERT_TRUE(menu.IsVisible());
    mFrame = quilltest::DrawOnCanvas([&menu] { menu.Render(); });

    // The shade: 0.2 grey at 0.9 over black.
    const Rgb shade = At(700.0f, 740.0f);
    EXPECT_NEAR(shade.r, 46, 8);
    EXPECT_NEAR(shade.g, 46, 8);
    EXPECT_NEAR(shade.b, 46, 8);

    auto magenta = [](const Rgb& p) { return p.r > 150 && p.b > 150 && p.g < 100; };
    auto white = [](const Rgb& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    // The middle of row 0 (the cursor's) and of row 1; their edges share the
    // glyphs' ascenders and descenders.
    const float row0 = h + 8.0f + 3.0f, row1 = 2 * h + 8.0f + 3.0f, band = h - 6.0f;
    EXPECT_GT(CountIn(row0, row0 + band, magenta), 20);
    EXPECT_EQ(CountIn(row0, row0 + band, white), 0);
    EXPECT_GT(CountIn(row1, row1 + band, white), 20);
    EXPECT_EQ(CountIn(row1, row1 + band, magenta), 0);
}
}
