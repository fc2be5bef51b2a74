// The text entry drawn on the booted sample game: with its fonts and images
// registered it draws the keyboard image, the text and a lit key inside its
// rectangle, and nothing at alpha 0 or without its images.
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
        library->RegisterFontAlias("System Font", "String Entry Header");
        library->RegisterFontAlias("System Font", "String Entry Main");
    }
    void RegisterImages()
    {
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/AdventureUI/String/Base");
        library->RegisterPointer("Root/Images/AdventureUI/String/Base", FlatImage(60, 60, 200), &AmberBitmap::DeleteThis);
        library->AddPath("Root/Images/AdventureUI/String/Pressed");
        library->RegisterPointer("Root/Images/AdventureUI/String/Pressed", FlatImage(0, 255, 0), &AmberBitmap::DeleteThis);
    }

    EngineHarness mEngine{"sample"};
};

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
    StringEntry entry;
    EXPECT_FALSE(entry.AreResourcesReady());
    TwoDimensionReal none;
    none.Set(0, 0, 0, 0);
    const Counts counts = DrawAndCount([&] { entry.Render(); }, none);
    EXPECT_EQ(counts.mInside + counts.mOutside, 0);
}
}
