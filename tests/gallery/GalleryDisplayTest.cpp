// The sample game's gallery in the booted engine: the title's Gallery entry
// opens it over the menu backdrop, a click on a name shows its picture, and
// Close gives the title back. Clicks go through the control manager as the
// platform layer feeds them; frames are read back from the back buffer.
#include "Managers.h"
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/GalleryMenu/GalleryMenu.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Global.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{

struct Rgb
{
    int r, g, b;
};

// Canvas pixels, y down.
struct Box
{
    float left = 0, top = 0, right = -1, bottom = -1;
    bool Empty() const { return right < left; }
};

bool Bright(const Rgb& c) { return c.r > 100 || c.g > 100 || c.b > 100; }

class SampleGallery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine, &mManagers)) << mEngine->Diagnostics();
        // Past the title's intro and the fade from black.
        mEngine->Tick(200);
    }
    void TearDown() override
    {
        // A failing test leaves its last frame beside the test binary.
        quilltest::WriteFrameIfFailed(quilltest::Frame{mW, mH, mFrame}, QUILL_GALLERY_OUTPUT_DIR, "gallery");
        delete mEngine;
    }

    FlexMenu* Title() { return MapManager::Fetch()->GetMenuStackHead(); }

    std::vector<std::string> TitleNames() { return mEngine->MenuButtonNames(); }
    void ClickCanvas(float x, float y) { mEngine->ClickCanvas(x, y); }
    void ClickTitleButton(const char* name) { ASSERT_TRUE(mEngine->ClickMenuButton(name)) << name; }

    // The middle of a gallery name row's clickable part.
    void ClickGalleryRow(int row) { ClickCanvas(60.0f, 23.5f + 27.0f * row + 13.5f); }

    // Draws what the map manager draws (no level: the backdrop and the
    // gallery or the menus) into the back buffer and reads it.
    void DrawFrame()
    {
        quilltest::Frame frame = quilltest::DrawOnCanvas([] { MapManager::Fetch()->Render(); });
        mW = frame.w;
        mH = frame.h;
        mFrame = std::move(frame.px);
    }

    // The colour at a canvas point.
    Rgb At(float x, float y) const
    {
        const int wx = DisplayManager::xHorizontalOffset + static_cast<int>(x * DisplayManager::xViewportW / 1366.0f);
        const int wyTop = DisplayManager::xVerticalOffset + static_cast<int>(y * DisplayManager::xViewportH / 768.0f);
        const int wy = mH - 1 - wyTop;
        if(wx < 0 || wy < 0 || wx >= mW || wy >= mH) return Rgb{-1, -1, -1};
        const uint8_t* p = &mFrame[(static_cast<size_t>(wy) * mW + wx) * 4];
        return Rgb{p[0], p[1], p[2]};
    }

    // The extent, in canvas pixels, of the points of a canvas region that pass a test.
    Box Extent(float left, float top, float right, float bottom, const std::function<bool(const Rgb&)>& lit) const
    {
        Box box{1e9f, 1e9f, -1e9f, -1e9f};
        const float step = 1366.0f / DisplayManager::xViewportW;
        bool any = false;
        for(float y = top; y < bottom; y += step)
            for(float x = left; x < right; x += step)
                if(lit(At(x, y)))
                {
                    any = true;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + step);
                    box.bottom = std::max(box.bottom, y + step);
                }
        return any ? box : Box{};
    }

    float Tolerance() const { return 2.0f * 1366.0f / DisplayManager::xViewportW; }

    EngineHarness* mEngine = nullptr;
    int mW = 0, mH = 0;
    std::vector<uint8_t> mFrame;
    quilltest::Managers mManagers;
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance)
{
    if(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
       std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// The picture region: right of the name column, above the text, inside the
// background card's frame.
constexpr float kPictureLeft = 300.0f, kPictureTop = 30.0f, kPictureRight = 1340.0f, kPictureBottom = 640.0f;
}

TEST_F(SampleGallery, TheTitlesGalleryEntryOpensTheGalleryAndCloseReturns)
{
    ASSERT_EQ(TitleNames(), (std::vector<std::string>{"Load Game", "Options", "Room Adventure", "Short Story",
                                                      "Text Adventure", "First Person", "Gallery", "Quit"}));
    ClickTitleButton("Gallery");
    MapManager* maps = MapManager::Fetch();
    ASSERT_TRUE(maps->IsShowingGallery());
    GalleryMenu* gallery = GalleryMenu::Fetch();
    ASSERT_EQ(gallery->GetEntryCount(), 9);
    EXPECT_STREQ(gallery->GetEntry(8)->mName, "Close");
    for(int i = 0; i < 8; i++) EXPECT_NE(gallery->GetEntry(i)->rImage, nullptr) << gallery->GetEntry(i)->mName;

    // The first frame finds the card border and the font; nothing is selected.
    DrawFrame();
    ASSERT_TRUE(gallery->IsResolved());
    // Outside the background card the menu backdrop shows (a dark blue-green
    // wash, here at the left edge, halfway down); the card's light frame
    // begins at x 15.
    const Rgb backdrop = At(6.0f, 400.0f);
    EXPECT_TRUE(Near(backdrop, Rgb{18, 33, 45}, 12));
    EXPECT_GT(backdrop.b, backdrop.r + 10);
    EXPECT_TRUE(Near(At(16.0f, 400.0f), Rgb{200, 190, 150}, 12));
    // Inside the card: the names' column, and no picture yet.
    EXPECT_FALSE(Extent(23.5f, 23.5f, 200.0f, 23.5f + 27.0f * 9, &Bright).Empty());
    EXPECT_TRUE(Extent(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, &Bright).Empty());

    // The first entry (640 x 400) is drawn at its own size, centred on
    // (887.9, 337.92), with its text below.
    ClickGalleryRow(0);
    ASSERT_EQ(gallery->GetSelection(), 0);
    DrawFrame();
    Box picture = Extent(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, &Bright);
    ASSERT_FALSE(picture.Empty());
    EXPECT_NEAR(picture.left, 887.9f - 320.0f, Tolerance());
    EXPECT_NEAR(picture.right, 887.9f + 320.0f, Tolerance());
    EXPECT_NEAR(picture.top, 337.92f - 200.0f, Tolerance());
    EXPECT_NEAR(picture.bottom, 337.92f + 200.0f, Tolerance());
    // The meadow's sky near its top, its near hills near its bottom.
    EXPECT_TRUE(Near(At(887.9f, 150.0f), Rgb{113, 172, 230}, 16));
    EXPECT_TRUE(Near(At(887.9f, 530.0f), Rgb{50, 120, 50}, 16));
    const Box text = Extent(260.0f, 648.0f, 1340.0f, 700.0f, &Bright);
    ASSERT_FALSE(text.Empty());
    EXPECT_NEAR(text.left, 273.2f, 4.0f);
    EXPECT_TRUE(Extent(30.0f, 648.0f, 260.0f, 700.0f, &Bright).Empty());

    // The seventh entry (1280 x 720) is shrunk to the picture area's width.
    ClickGalleryRow(6);
    ASSERT_EQ(gallery->GetSelection(), 6);
    DrawFrame();
    picture = Extent(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom, &Bright);
    ASSERT_FALSE(picture.Empty());
    const float s = 887.9f / 1280.0f;
    EXPECT_NEAR(picture.left, 887.9f - 640.0f * s, Tolerance());
    EXPECT_NEAR(picture.right, 887.9f + 640.0f * s, Tolerance());
    EXPECT_NEAR(picture.top, 337.92f - 360.0f * s, Tolerance());
    EXPECT_NEAR(picture.bottom, 337.92f + 360.0f * s, Tolerance());

    // Close hides the gallery; the title menu is drawn and takes clicks again.
    ClickGalleryRow(8);
    EXPECT_FALSE(maps->IsShowingGallery());
    EXPECT_EQ(gallery->GetSelection(), 6);
    DrawFrame();
    const TwoDimensionReal& panel = Title()->GetPanel();
    EXPECT_TRUE(Near(At(panel.mLft + 1.0f, panel.mYCenter), Rgb{200, 190, 150}, 12));
    EXPECT_EQ(TitleNames(), (std::vector<std::string>{"Load Game", "Options", "Room Adventure", "Short Story",
                                                      "Text Adventure", "First Person", "Gallery", "Quit"}));
    ClickTitleButton("Quit");
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(SampleGallery, EachNameFitsInsideItsBox)
{
    // A name is drawn 4.5 below its box's top and the next box, 27 lower, is
    // drawn over the foot of a taller line: the sample's gallery font keeps
    // its descenders above the next box's frame.
    AmberFont* font = DataLibrary::Fetch()->GetFont("Gallery Menu Main");
    ASSERT_NE(font, nullptr);

    ClickTitleButton("Gallery");
    DrawFrame();
    // Row 1, "Night Sky": its text's lowest ink (the descender of its y) is
    // drawn, above the next box's top.
    const float rowTop = 23.5f + 27.0f;
    const Box ink = Extent(26.0f, rowTop + 3.0f, 140.0f, rowTop + 27.0f, [](const Rgb& c) {
        return std::min({c.r, c.g, c.b}) > 190;
    });
    ASSERT_FALSE(ink.Empty());
    EXPECT_LT(ink.bottom, rowTop + 27.0f);
    EXPECT_GT(ink.bottom, rowTop + 4.5f + static_cast<float>(font->GetTextHeight()) * 0.75f);
}
