// The text entry drawn on the booted sample game: with its fonts and images
// registered it draws the keyboard image, the text and a lit key inside its
// rectangle, and nothing at alpha 0 or without its images; the sample's own
// keyboard images put a key under every key rectangle and light it there.
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/ControlManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using quilltest::EngineHarness;

namespace
{
constexpr int cxImageW = 810, cxImageH = 600; // base image drawn at (278, 61)

// Draws with one window pixel per canvas pixel and counts the lit pixels
// inside and outside the entry's rectangle, and inside one sub-rectangle.
struct Counts
{
    int mInside = 0, mOutside = 0, mInKey = 0, mGreenInKey = 0, mWhiteInKey = 0;
};

Counts DrawAndCount(const std::function<void()>& draw, const TwoDimensionReal& key)
{
    const quilltest::Frame frame = quilltest::DrawInWindowPixels(draw);
    const int w = frame.w;
    const int h = frame.h;
    Counts counts;
    for(int row = 0; row < h; row++)
        for(int x = 0; x < w; x++)
        {
            const uint8_t* p = frame.At(x, row);
            if(p[0] < 40 && p[1] < 40 && p[2] < 40) continue;
            const int y = h - 1 - row;
            const bool inside = x >= 278 && x < 278 + cxImageW && y >= 61 && y < 61 + cxImageH;
            (inside ? counts.mInside : counts.mOutside)++;
            if(key.IsPointWithin(static_cast<float>(x), static_cast<float>(y)))
            {
                counts.mInKey++;
                if(p[1] > 150 && p[0] < 100) counts.mGreenInKey++;
                if(p[0] > 200 && p[1] > 200 && p[2] > 200) counts.mWhiteInKey++;
            }
        }
    return counts;
}

// A flat image of one colour, registered in the data library.
AmberBitmap* FlatImage(uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(cxImageW) * cxImageH * 4);
    for(size_t i = 0; i < pixels.size(); i += 4)
    {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    return new AmberBitmap(pixels.data(), cxImageW, cxImageH);
}

class StringEntryDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        DataLibrary* library = DataLibrary::Fetch();
        ASSERT_NE(library, nullptr);
    }
    // Swaps the sample's keyboard images for flat ones of known colours.
    void RegisterImages()
    {
        DropSampleImages();
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/AdventureUI/String/Base");
        library->RegisterPointer("Root/Images/AdventureUI/String/Base", FlatImage(60, 60, 200),
                                 &AmberBitmap::DeleteThis);
        library->AddPath("Root/Images/AdventureUI/String/Pressed");
        library->RegisterPointer("Root/Images/AdventureUI/String/Pressed", FlatImage(0, 255, 0),
                                 &AmberBitmap::DeleteThis);
    }

    static void DropSampleImages()
    {
        DataLibrary* library = DataLibrary::Fetch();
        library->RemovePointer("Root/Images/AdventureUI/String/Base");
        library->RemovePointer("Root/Images/AdventureUI/String/Pressed");
    }

    EngineHarness mEngine{"sample"};
};

bool Near(const uint8_t* a, const uint8_t* b, int tolerance = 10)
{
    for(int i = 0; i < 3; i++)
        if(a[i] - b[i] > tolerance || b[i] - a[i] > tolerance) return false;
    return true;
}

// Types one key through the control manager and lets the entry see it.
void TypeKey(StringEntry& entry, int keyIndex)
{
    ControlManager* controls = ControlManager::Fetch();
    controls->InformOfPress(keyIndex, cxNotFromDevice, cxNotFromDevice);
    controls->Update(1, 0);
    entry.Update();
    controls->PostUpdate();
    controls->InformOfRelease(keyIndex, cxNotFromDevice, cxNotFromDevice);
}

TEST_F(StringEntryDraw, TheSampleKeyboardMatchesTheKeyRectangles)
{
    StringEntry entry;
    ASSERT_TRUE(entry.AreResourcesReady());
    auto* base = static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry("Root/Images/AdventureUI/String/Base"));
    auto* pressed = static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry("Root/Images/AdventureUI/String/Pressed"));
    ASSERT_EQ(pressed->GetWidthSafe(), base->GetWidthSafe());
    ASSERT_EQ(pressed->GetHeightSafe(), base->GetHeightSafe());
    entry.SetString("WWWW");

    // A point inside each key, clear of its centred label, and a point of
    // the bare panel between the keys and the Done key.
    auto inKey = [&](int key) {
        const TwoDimensionReal* r = entry.GetKeyRect(key);
        return std::pair<int, int>(static_cast<int>(r->mLft) + 6, static_cast<int>(r->mTop) + 8);
    };
    const int panelX = 700, panelY = 600;

    const quilltest::Frame plain = quilltest::DrawInWindowPixels([&] { entry.Render(); });
    const uint8_t* panel = plain.AtTop(panelX, panelY);
    EXPECT_GT(panel[0] + panel[1] + panel[2], 30); // the panel is drawn, not the clear colour
    for(int key = 0; key < cxStringEntryKeys; key++)
    {
        const auto [x, y] = inKey(key);
        EXPECT_FALSE(Near(plain.AtTop(x, y), panel, 20)) << "key " << key << " (" << entry.GetKeyLabel(key) << ")";
    }
    // The typed text shows white over the dark text box.
    int whiteInBox = 0, darkInBox = 0;
    for(int y = 146; y < 186; y++)
        for(int x = 396; x < 560; x++)
        {
            const uint8_t* p = plain.AtTop(x, y);
            if(p[0] > 200 && p[1] > 200 && p[2] > 200) whiteInBox++;
            if(p[0] + p[1] + p[2] < 120) darkInBox++;
        }
    EXPECT_GT(whiteInBox, 40);
    EXPECT_GT(darkInBox, whiteInBox);

    // Typing Q lights its key with the pressed image's colour there; W and
    // the panel stay as they were.
    TypeKey(entry, 20); // Q
    ASSERT_EQ(std::string(entry.GetString()), "WWWWq");
    const quilltest::Frame lit = quilltest::DrawInWindowPixels([&] { entry.Render(); });
    const quilltest::Frame pressedAlone = quilltest::DrawInWindowPixels([&] { pressed->Draw(278.0f, 61.0f); });
    const auto [qx, qy] = inKey(16);
    EXPECT_FALSE(Near(lit.AtTop(qx, qy), plain.AtTop(qx, qy), 30));
    EXPECT_TRUE(Near(lit.AtTop(qx, qy), pressedAlone.AtTop(qx, qy)));
    const auto [wx, wy] = inKey(22);
    EXPECT_TRUE(Near(lit.AtTop(wx, wy), plain.AtTop(wx, wy)));
    EXPECT_TRUE(Near(lit.AtTop(panelX, panelY), panel));
}

TEST_F(StringEntryDraw, DrawsInsideItsRectangle)
{
    RegisterImages();
    StringEntry entry;
    ASSERT_TRUE(entry.AreResourcesReady());
    entry.SetString("HELLO");
    entry.SetPromptString("Your name?");
    const TwoDimensionReal key = *entry.GetKeyRect(16); // Q, not lit

    const Counts plain = DrawAndCount([&] { entry.Render(); }, key);
    EXPECT_GT(plain.mInside, cxImageW * cxImageH / 2); // the keyboard image
    EXPECT_EQ(plain.mOutside, 0);
    EXPECT_EQ(plain.mGreenInKey, 0);

    EXPECT_EQ(DrawAndCount([&] { entry.Render(0.0f); }, key).mInside, 0);

    // The text in white over the image, where the entry writes it.
    TwoDimensionReal textArea;
    textArea.Set(395.0f, 140.0f, 700.0f, 200.0f);
    EXPECT_GT(DrawAndCount([&] { entry.Render(); }, textArea).mWhiteInKey, 20);

    // A typed letter lights its key with the pressed image.
    ControlManager* controls = ControlManager::Fetch();
    ASSERT_NE(controls, nullptr);
    controls->InformOfPress(20, cxNotFromDevice, cxNotFromDevice); // Q
    controls->Update(1, 0);
    entry.Update();
    controls->PostUpdate();
    ASSERT_EQ(std::string(entry.GetString()), "HELLOq");
    const Counts lit = DrawAndCount([&] { entry.Render(); }, key);
    EXPECT_GT(lit.mGreenInKey, lit.mInKey / 2);
    EXPECT_EQ(lit.mOutside, 0);
}

TEST_F(StringEntryDraw, WithoutItsImagesNothingIsDrawn)
{
    DropSampleImages();
    StringEntry entry;
    EXPECT_FALSE(entry.AreResourcesReady());
    TwoDimensionReal none;
    none.Set(0, 0, 0, 0);
    const Counts counts = DrawAndCount([&] { entry.Render(); }, none);
    EXPECT_EQ(counts.mInside + counts.mOutside, 0);
}
}
