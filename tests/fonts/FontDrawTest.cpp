// Fonts with a real context on the booted sample game: the TrueType system
// font and both bitmap fonts drawn and read back from the frame buffer, the
// default kerning and its bounds, and boot without the bitmap-font images.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "TestSupport.h"
#include "Global/Utilities.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
// The lit pixels' bounding box in canvas pixels (y down); empty when nothing.
struct Box
{
    int mLeft = 0, mTop = 0, mRight = -1, mBottom = -1;
    bool Empty() const { return mRight < mLeft; }
    float CentreX() const { return (mLeft + mRight + 1) / 2.0f; }
    float CentreY() const { return (mTop + mBottom + 1) / 2.0f; }
    int Width() const { return mRight - mLeft + 1; }
};

// Draws with one window pixel per canvas pixel and measures what was lit.
Box DrawAndMeasure(const std::function<void()>& draw, std::vector<uint8_t>* frame = nullptr)
{
    quilltest::Frame all = quilltest::DrawInWindowPixels(draw);
    Box box;
    box.mLeft = all.w;
    box.mTop = all.h;
    for(int y = 0; y < all.h; y++)
        for(int x = 0; x < all.w; x++)
            if(all.AtTop(x, y)[0] > 100)
            {
                box.mLeft = std::min(box.mLeft, x);
                box.mRight = std::max(box.mRight, x);
                box.mTop = std::min(box.mTop, y);
                box.mBottom = std::max(box.mBottom, y);
            }
    if(frame) *frame = std::move(all.px);
    return box;
}

// Lit pixels of one canvas row inside a box.
int LitInRow(const std::vector<uint8_t>& frame, const Box& box, int y)
{
    const int w = Global::Shared()->mWindowWidth;
    const int h = Global::Shared()->mWindowHeight;
    int lit = 0;
    for(int x = box.mLeft; x <= box.mRight; x++)
        if(frame[(static_cast<size_t>(h - 1 - y) * w + x) * 4] > 100) lit++;
    return lit;
}

class FontDraw : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }

    // Each alignment moves the drawn pixels by the measured text size: right
    // by nothing, half or all of the width, up by half the height.
    void CheckAlignment(AmberFont* font, const char* text)
    {
        ASSERT_NE(font, nullptr);
        ASSERT_TRUE(font->IsReady());
        const float x = 600.0f, y = 300.0f;
        const float width = static_cast<float>(font->GetTextWidth(text));
        const float height = static_cast<float>(font->GetTextHeight());
        ASSERT_GT(width, 4.0f);
        ASSERT_GT(height, 4.0f);

        const Box plain = DrawAndMeasure([&] { font->DrawText(x, y, 0, text); });
        ASSERT_FALSE(plain.Empty()) << "nothing drawn for " << text;
        // Left-aligned text starts at x and stays inside its measured box.
        EXPECT_GE(plain.mLeft, x - 1.0f);
        EXPECT_LE(plain.mLeft, x + 8.0f);
        EXPECT_LE(plain.mRight, x + width + 3.0f);
        EXPECT_GE(plain.mTop, y - 1.0f);
        EXPECT_LE(plain.mBottom, y + height + 4.0f);

        struct Case
        {
            int mFlags;
            float mDx, mDy;
        };
        const std::vector<Case> cases = {
            {AMFONT_CENTER_X, -width / 2.0f, 0.0f},
            {AMFONT_RIGHT, -width, 0.0f},
            {AMFONT_CENTER_Y, 0.0f, -height / 2.0f},
            {AMFONT_CENTER_X | AMFONT_CENTER_Y, -width / 2.0f, -height / 2.0f},
            // Centring wins over right alignment.
            {AMFONT_CENTER_X | AMFONT_RIGHT, -width / 2.0f, 0.0f},
        };
        for(const Case& c : cases)
        {
            SCOPED_TRACE("flags " + std::to_string(c.mFlags));
            const Box moved = DrawAndMeasure([&] { font->DrawText(x, y, c.mFlags, text); });
            ASSERT_FALSE(moved.Empty());
            EXPECT_NEAR(moved.mLeft - plain.mLeft, c.mDx, 1.01);
            EXPECT_NEAR(moved.mTop - plain.mTop, c.mDy, 1.01);
            EXPECT_NEAR(moved.Width(), plain.Width(), 1);
        }
        // Centred both ways, the text box sits on (x, y).
        const Box centred = DrawAndMeasure([&] { font->DrawText(x, y, AMFONT_CENTER_X | AMFONT_CENTER_Y, text); });
        EXPECT_NEAR(centred.CentreX(), x, 4.0);
        EXPECT_GT(centred.mBottom, y);
        EXPECT_LT(centred.mTop, y);
    }

    EngineHarness mEngine{"sample"};
};
}

TEST_F(FontDraw, TrueTypeSystemFontAlignments)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsBitmapMode());
    EXPECT_NE(font->GetPrecacheTexture(), 0u);
    CheckAlignment(font, "HIH");

    // Scale 2 grows the glyphs about the line's vertical middle.
    const Box one = DrawAndMeasure([&] { font->DrawText(600.0f, 300.0f, 0, 1.0f, "HIH"); });
    const Box two = DrawAndMeasure([&] { font->DrawText(600.0f, 300.0f, 0, 2.0f, "HIH"); });
    EXPECT_NEAR(two.Width(), one.Width() * 2, 3);
    const float middle = 300.0f + font->GetTextHeight() / 2.0f;
    EXPECT_NEAR(two.CentreY() - middle, (one.CentreY() - middle) * 2, 2.0);
}

TEST_F(FontDraw, BitmapFontsAlignmentsAndOrientation)
{
    DataLibrary* library = DataLibrary::Fetch();
    AmberFont* small = Global::Shared()->mSmallUIFont;
    AmberFont* verySmall = library->GetFont("Bitmap Very Small");
    ASSERT_NE(verySmall, nullptr);
    for(AmberFont* font : {small, verySmall})
    {
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->IsBitmapMode());
        EXPECT_FALSE(font->IsFixedWidth());
        CheckAlignment(font, "HIT");

        // The sheet is the right way up: a "T" is wider at its top.
        std::vector<uint8_t> frame;
        const Box t = DrawAndMeasure([&] { font->DrawText(600.0f, 300.0f, 0, "T"); }, &frame);
        ASSERT_FALSE(t.Empty());
        EXPECT_GT(LitInRow(frame, t, t.mTop), 2 * LitInRow(frame, t, t.mBottom));
    }
    EXPECT_GT(small->GetTextHeight(), verySmall->GetTextHeight());

    // Without scaling on y, a scale of 2 doubles only the width.
    AmberFont::xScaleAffectsY = false;
    const Box wide = DrawAndMeasure([&] { small->DrawText(600.0f, 300.0f, 0, 2.0f, "HIT"); });
    AmberFont::xScaleAffectsY = true;
    const Box normal = DrawAndMeasure([&] { small->DrawText(600.0f, 300.0f, 0, 1.0f, "HIT"); });
    EXPECT_NEAR(wide.Width(), normal.Width() * 2, 2);
    EXPECT_EQ(wide.mBottom - wide.mTop, normal.mBottom - normal.mTop);
}

TEST_F(FontDraw, DefaultKerningAndItsBounds)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_NE(font, nullptr);
    const GlyphRecord* a = font->GetGlyph('a');
    const GlyphRecord* stop = font->GetGlyph('.');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_FLOAT_EQ(a->mKerning['.'], (a->mWidth + 1.0f) * 0.9f);
    EXPECT_FLOAT_EQ(a->mKerning['b'], a->mWidth + 1.0f);
    EXPECT_FLOAT_EQ(stop->mKerning[' '], stop->mWidth * 1.2f);
    EXPECT_FLOAT_EQ(font->GetKerningBetween('a', '.'), a->mKerning['.']);
    EXPECT_FLOAT_EQ(font->GetKerningBetween('a', 0), a->mWidth);
    EXPECT_EQ(font->GetGlyph(128), nullptr);
    EXPECT_EQ(font->GetGlyph(-56), nullptr);
    EXPECT_EQ(font->GetTextWidth(""), 0);

    // Codes outside the table name no row: nothing changes anywhere.
    std::vector<float> before;
    for(int i = 0; i < 128; i++)
        before.insert(before.end(), font->GetGlyph(i)->mKerning, font->GetGlyph(i)->mKerning + 128);
    auto snapshot = [&] {
        std::vector<float> now;
        for(int i = 0; i < 128; i++)
            now.insert(now.end(), font->GetGlyph(i)->mKerning, font->GetGlyph(i)->mKerning + 128);
        return now;
    };
    for(auto pair : std::vector<std::pair<int, int>>{{200, 65}, {65, 200}, {-1, 128}, {128, -1}, {-2, 65}, {-1, -1}})
        font->SetKerning(pair.first, pair.second, 5.0f);
    // The same through the script function on the active font.
    DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(font));
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    EXPECT_EQ(luaL_dostring(L, "AmberFont_SetKerning(200, 65, 3.0) AmberFont_SetKerning(65, 4294967361, 3.0)"), 0);
    DataLibrary::Fetch()->PopActiveEntity();
    EXPECT_EQ(snapshot(), before);

    font->SetKerningScaler(1.0f);
    font->SetKerning(-1, 'A', 2.0f);
    for(int i = 0; i < 128; i++) EXPECT_FLOAT_EQ(font->GetGlyph(i)->mKerning['A'], font->GetGlyph(i)->mWidth + 2.0f);

    // Characters above 127 are skipped when measuring and drawing.
    EXPECT_EQ(font->GetTextWidth("a\xE9"
                                 "b"),
              font->GetTextWidth("ab"));
    const Box plain = DrawAndMeasure([&] { font->DrawText(600.0f, 300.0f, 0, "ab"); });
    const Box high = DrawAndMeasure([&] {
        font->DrawText(600.0f, 300.0f, 0,
                       "a\xE9\xFF"
                       "b");
    });
    EXPECT_EQ(high.mLeft, plain.mLeft);
    EXPECT_EQ(high.mRight, plain.mRight);

    // Formatted text longer than the buffer is cut, not overrun.
    const std::string longText(600, 'H');
    const Box cut = DrawAndMeasure([&] { font->DrawTextArgs(0.0f, 300.0f, 0, 0.1f, "%s", longText.c_str()); });
    EXPECT_FALSE(cut.Empty());
}

TEST(FontBoot, MissingBitmapFontImagesGiveEmptyFonts)
{
    EngineHarness engine("sample");
    std::remove((engine.Dir() + "/Data/UIFonts.alf").c_str());
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    const std::string printed = engine.Diagnostics();
    EXPECT_NE(printed.find("bitmap font image Root/Images/GUI/System/UIFontSmall was not found"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("bitmap font image Root/Images/GUI/System/UIFontVSmall was not found"), std::string::npos);
    AmberFont* small = Global::Shared()->mSmallUIFont;
    ASSERT_NE(small, nullptr);
    EXPECT_FALSE(small->IsReady());
    EXPECT_EQ(small->GetTextWidth("abc"), 1);
    const Box nothing = DrawAndMeasure([&] { small->DrawText(600.0f, 300.0f, AMFONT_CENTER_X, "abc"); });
    EXPECT_TRUE(nothing.Empty());
    // The TrueType font is unaffected.
    EXPECT_TRUE(Global::Shared()->mSystemFont->IsReady());
    engine.Tick(2);
    engine.Render();
    engine.Shutdown();
}

TEST_F(FontDraw, ImageTokensAndImageMarkers)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_NE(font, nullptr);
    DataLibrary* library = DataLibrary::Fetch();
    std::vector<uint8_t> white(20 * 10 * 4, 255);
    library->AddPath("Root/Images/Test/Fonts/");
    library->RegisterPointer("Root/Images/Test/Fonts/Key", new AmberBitmap(white.data(), 20, 10),
                             &AmberBitmap::DeleteThis);
    AmberBitmap* key = static_cast<AmberBitmap*>(library->GetEntry("Root/Images/Test/Fonts/Key"));
    ASSERT_NE(key, nullptr);
    const char* names[] = {"Key"};
    const char* paths[] = {"Root/Images/Test/Fonts/Key"};
    const float x = 600.0f, y = 300.0f;

    auto img = [&](const char* text) {
        return DrawAndMeasure([&] { font->DrawTextImg(x, y, 0, 1.0f, text, 1, names, paths); });
    };
    const Box hh = DrawAndMeasure([&] { font->DrawText(x, y, 0, "HH"); });
    const Box h = DrawAndMeasure([&] { font->DrawText(x, y, 0, "H"); });
    // An unknown name draws nothing and the text goes on behind its bracket.
    const Box unknown = img("H[IMG|Nope]H");
    EXPECT_EQ(unknown.mLeft, hh.mLeft);
    EXPECT_EQ(unknown.mRight, hh.mRight);
    // A known one puts the image in and moves the pen by its true width.
    const Box known = img("H[IMG|Key]H");
    EXPECT_EQ(known.mLeft, hh.mLeft);
    EXPECT_NEAR(known.mRight - hh.mRight, key->GetTrueWidth(), 1);
    // A final token's closing bracket is not drawn.
    const Box last = img("H[IMG|Nope]");
    EXPECT_EQ(last.mRight, h.mRight);

    // A marked string centred both ways on (x, y), its image counted at its
    // true width + 1.
    QuillmossString text;
    text.AllocateImages(1);
    text.SetImageS(0, 0.0f, "Root/Images/Test/Fonts/Key");
    text.SetString("HH[IMG%i]HH", 0);
    text.CrossreferenceImages();
    const float total = text.GetLength(font);
    EXPECT_FLOAT_EQ(total, 2.0f * font->GetTextWidth("HH") + key->GetTrueWidth() + 1);
    const Box centred = DrawAndMeasure([&] { text.DrawText(x, y, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, font); });
    ASSERT_FALSE(centred.Empty());
    EXPECT_NEAR(centred.CentreX(), x, 4.0);
    // Glyph side bearings make the lit box a little narrower than measured.
    EXPECT_LE(centred.Width(), total);
    EXPECT_GE(centred.Width(), total - 16.0f);
    EXPECT_LT(centred.mTop, y);
    EXPECT_GT(centred.mBottom, y);
}

// Centred text keeps its width when it fits and is squeezed to the maximum,
// still centred, when it does not; missing pieces draw nothing.
TEST_F(FontDraw, TextToFitCentresAndSqueezes)
{
    AmberFont* font = Global::Shared()->mSystemFont;
    ASSERT_NE(font, nullptr);
    const char* text = "HIHIHIHIHI";
    const float width = static_cast<float>(font->GetTextWidth(text));
    ASSERT_GT(width, 40.0f);
    const float x = 683.0f, y = 300.0f;
    const Box plain = DrawAndMeasure([&] { font->DrawText(0.0f, 0.0f, 0, 1.0f, text); });
    const Box fits = DrawAndMeasure([&] { RenderTextToFit(font, x, y, width * 2.0f, "%s", text); });
    EXPECT_NEAR(fits.Width(), plain.Width(), 1);
    EXPECT_NEAR(fits.CentreX(), x, 2.0);
    EXPECT_NEAR(fits.CentreY(), y, font->GetTextHeight() / 2.0f);

    const Box squeezed = DrawAndMeasure([&] { RenderTextToFit(font, x, y, width / 2.0f, "%s", text); });
    EXPECT_NEAR(squeezed.Width(), plain.Width() / 2.0f, 2.0);
    EXPECT_NEAR(squeezed.CentreX(), x, 2.0);

    // A percent sign in the text reaches the screen as it stands.
    const Box percent = DrawAndMeasure([&] { RenderTextToFit(font, x, y, 1000.0f, "%s", "100%s"); });
    EXPECT_FALSE(percent.Empty());
    EXPECT_TRUE(DrawAndMeasure([&] { RenderTextToFit(font, x, y, 0.5f, "%s", text); }).Empty());
    EXPECT_TRUE(DrawAndMeasure([&] { RenderTextToFit(nullptr, x, y, 100.0f, "%s", text); }).Empty());
    EXPECT_TRUE(DrawAndMeasure([&] { RenderTextToFit(font, x, y, 100.0f, nullptr); }).Empty());
}

namespace
{
TEST(FontBoot, AFontFileThatCannotBeReadIsNamedWithWhatTheFontLibrarySaid)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    const std::string real = engine.ReadFile("Data/UIFont.ttf");
    ASSERT_GT(real.size(), 10000u);
    std::string garbage(4096, '\0');
    uint32_t state = 12345;
    for(char& c : garbage)
    {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
    };
    const Case cases[] = {
        {"random bytes", garbage},
        {"an empty file", ""},
        {"the first half of a font", real.substr(0, real.size() / 2)},
        {"a script", "-- not a font\nprint('hello')\n"},
    };
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    int n = 0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const std::string name = "Damaged" + std::to_string(n++) + ".ttf";
        const std::string path = engine.Dir() + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(c.mBytes.data(), 1, c.mBytes.size(), file);
        fclose(file);

        quilltest::StderrCapture capture;
        AmberFont font;
        font.ConstructWith(path.c_str(), 20, 0);
        const std::string printed = capture.Take();
        EXPECT_EQ(printed.rfind("AmberFont: Error, cannot read the font " + path + ": ", 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_EQ(font.GetTextWidth("abc"), 1) << "a font that could not be read measures nothing";

        // A script's registration still takes the name, as with any font
        // that opened no face: the font is there and draws nothing.
        const std::string call = "Font_Register('" + name + "', '" + path +
                                 "', 'Null', 20, 0) "
                                 "gbDamagedExists = Font_GetProperty('Font Exists', '" +
                                 name + "')";
        quilltest::StderrCapture registering;
        ASSERT_EQ(luaL_dostring(L, call.c_str()), 0);
        EXPECT_NE(registering.Take().find("cannot read the font " + path), std::string::npos);
        lua_getglobal(L, "gbDamagedExists");
        EXPECT_TRUE(lua_toboolean(L, -1));
        lua_pop(L, 1);
    }
    // The real font reads without a word.
    {
        quilltest::StderrCapture quiet;
        AmberFont good;
        good.ConstructWith((engine.Dir() + "/Data/UIFont.ttf").c_str(), 20, 0);
        EXPECT_EQ(quiet.Take(), "");
        EXPECT_TRUE(good.IsReady());
    }
    engine.Shutdown();
}
}
