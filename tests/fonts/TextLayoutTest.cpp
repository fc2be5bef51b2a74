// Word wrapping, delimiter splitting and image-marker segmentation, measured
// with a variable-width bitmap font whose advances a width script sets.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
std::string Take(char* text)
{
    std::string out = text ? text : "(null)";
    free(text);
    return out;
}

// Every printable character advances 10 pixels, the space 5; "A" is 12 high.
class MeasuredFont : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string script;
        for(int code = 33; code < 127; code++)
            script += "AmberFont_SetBitmapCharacter(" + std::to_string(code) + ", 0, 0, 8, 12, 10)\n";
        script += "AmberFont_SetBitmapCharacter(32, 0, 0, 4, 12, 5)\n";
        mLua.Dir().Write("Widths.lua", script);
        mSheet.SetSizes(256, 64);
        mFont.SetInternalBitmap(&mSheet);
        mFont.RunVariableWidthScript(mLua.Dir().File("Widths.lua").c_str());
    }

    LuaTestState mLua;
    AmberBitmap mSheet;
    AmberFont mFont;
};
}

TEST_F(MeasuredFont, WidthScriptSetsTheCells)
{
    EXPECT_EQ(mFont.GetTextWidth("ab c"), 35);
    EXPECT_EQ(mFont.GetTextHeight(), 12);
    // Codes above 127 are ignored, and a code the script never set is 0 wide.
    EXPECT_EQ(mFont.GetTextWidth("a\xC3\xA9"
                                 "b"),
              20);
    EXPECT_EQ(mFont.GetTextWidth("\x01"), 0);
    // Cells beyond the table are refused.
    mFont.SetBitmapCharacterSizes(300, 0, 0, 1, 1, 99);
    mFont.SetBitmapCharacterSizes(-1, 0, 0, 1, 1, 99);
    EXPECT_EQ(mFont.GetCell(300), nullptr);
    // Flipped texture rows: top 0 becomes 1.
    ASSERT_NE(mFont.GetCell('A'), nullptr);
    EXPECT_FLOAT_EQ(mFont.GetCell('A')->mTop, 1.0f);
    EXPECT_FLOAT_EQ(mFont.GetCell('A')->mBot, 1.0f - 12.0f / 64.0f);
}

TEST(FixedWidthBitmapFont, MeasuresCellsOfAOneTwentyEighthOfTheSheet)
{
    AmberBitmap sheet;
    sheet.SetSizes(1024, 16);
    AmberFont font;
    font.SetInternalBitmap(&sheet);
    EXPECT_TRUE(font.IsBitmapMode());
    EXPECT_EQ(font.GetTextWidth("abc"), 27);
    EXPECT_EQ(font.GetTextHeight(), 1);
    // Characters above 127 have no cell on the sheet and are not counted.
    EXPECT_EQ(font.GetTextWidth("a\xFF"
                                "c"),
              18);
}

struct WrapCase
{
    const char* mName;
    const char* mText;
    int mMaxCharacters;
    int mMaxWidth;
    bool mUseFont;
    std::string mLine;
    int mConsumed;
};

TEST_F(MeasuredFont, SubdivideStringCutsLines)
{
    const std::vector<WrapCase> cases = {
        {"two words, ten characters", "hello world", 10, 0, false, "hello", 6},
        {"leading newline", "\nabc", 20, 0, false, " ", 1},
        {"escaped newline", "ab\\ncd", 20, 0, false, "ab", 4},
        {"newline ends the line", "ab\ncd", 20, 0, false, "ab", 3},
        {"short text kept whole", "abc", 20, 0, false, "abc", 3},
        {"long word keeps what was copied", "abcdefghijkl", 5, 0, false, "abcde", 5},
        // Width: "hello" is 50, "hello " 55, "hello w" 65 >= 60.
        {"width cut at the last space", "hello world", 0, 60, true, "hello", 6},
        // A word wider than the line still moves on.
        {"word wider than the line", "abcdefghij", 0, 35, true, "abcd", 4},
        {"one character wider than the line", "abc", 0, 5, true, "a", 1},
    };
    for(const WrapCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        int consumed = -7;
        EXPECT_EQ(Take(Subdivide::SubdivideString(consumed, c.mText, c.mMaxCharacters, c.mMaxWidth,
                                                  c.mUseFont ? &mFont : nullptr, 1.0f)),
                  c.mLine);
        EXPECT_EQ(consumed, c.mConsumed);
    }
}

TEST_F(MeasuredFont, WrappingAParagraphAlwaysEnds)
{
    // Lines of 40 pixels over words of every length, one far too long.
    const std::string text = "a bb ccc dddd eeeeeeeeeeeeeeeeeeee ff g\nh";
    std::vector<std::string> lines;
    size_t position = 0;
    for(int guard = 0; position < text.size() && guard < 100; guard++)
    {
        int consumed = 0;
        lines.push_back(Take(Subdivide::SubdivideString(consumed, text.c_str() + position, 0, 40, &mFont, 1.0f)));
        ASSERT_GT(consumed, 0) << "no progress at " << position;
        position += static_cast<size_t>(consumed);
    }
    EXPECT_EQ(position, text.size());
    // A line cut right before a space leaves that space to open the next
    // line, which is then cut at it: an empty line.
    EXPECT_EQ(lines, (std::vector<std::string>{"a bb", "ccc", "dddd", "", "eeee", "eeee", "eeee", "eeee", "eeee", " ff",
                                               "g", "h"}));
}

TEST_F(MeasuredFont, SubdivideWithoutLimitsCopiesAndNullGivesASpace)
{
    int consumed = 42;
    EXPECT_EQ(Take(Subdivide::SubdivideString(consumed, "a b c", 0, 0, nullptr, 1.0f)), "a b c");
    EXPECT_EQ(consumed, 42);
    EXPECT_EQ(Take(Subdivide::SubdivideString(consumed, nullptr, 5, 0, nullptr, 1.0f)), " ");
}

TEST_F(MeasuredFont, BracesAreNeitherMeasuredNorCopied)
{
    int consumed = 0;
    // "[red]" costs nothing: "ab cd" is 45 wide and fits in 46.
    EXPECT_EQ(Take(Subdivide::SubdivideStringBraces(consumed, "ab [red]cd", 0, 46, &mFont, 1.0f)), "ab cd");
    EXPECT_EQ(consumed, 10);
    // Cut at the space: the bracketed part before it is used up too.
    EXPECT_EQ(Take(Subdivide::SubdivideStringBraces(consumed, "[x]ab cdef", 4, 0, nullptr, 1.0f)), "ab");
    EXPECT_EQ(consumed, 6);
    // A bracket after the space is left for the next line.
    EXPECT_EQ(Take(Subdivide::SubdivideStringBraces(consumed, "ab [x]cdef", 5, 0, nullptr, 1.0f)), "ab");
    EXPECT_EQ(consumed, 3);
    // An empty line stays empty.
    EXPECT_EQ(Take(Subdivide::SubdivideStringBraces(consumed, "\nab", 5, 0, nullptr, 1.0f)), "");
    EXPECT_EQ(consumed, 1);
}

TEST(SubdivideToList, SplitsAtDelimitersWithEscapes)
{
    struct Case
    {
        const char* mText;
        const char* mDelimiters;
        std::vector<std::string> mPieces;
    };
    const std::vector<Case> cases = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,b,", ",", {"a", "b"}},
        {"a\\,b;c", ",;", {"a,b", "c"}},
        {"a,b", ",\\", {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        AmberLinkedList* list = Subdivide::SubdivideStringToList(c.mText, c.mDelimiters);
        std::vector<std::string> pieces;
        for(int i = 0; i < list->GetListSize(); i++)
        {
            pieces.push_back(static_cast<const char*>(list->GetElementBySlot(i)));
            EXPECT_STREQ(list->GetNameOfElementBySlot(i), "X");
        }
        EXPECT_EQ(pieces, c.mPieces);
        delete list;
    }
    AmberLinkedList* empty = Subdivide::SubdivideStringToList(nullptr, ",");
    EXPECT_EQ(empty->GetListSize(), 0);
    delete empty;
}

TEST_F(MeasuredFont, MarkersCutTheTextIntoSegments)
{
    struct Case
    {
        const char* mText;
        std::vector<std::pair<std::string, int>> mSegments;
    };
    const std::vector<Case> cases = {
        {"Press [IMG0] to jump", {{"Press ", 0}, {" to jump", -1}}},
        {"Ends [IMG1]", {{"Ends ", 1}}},
        {"[IMG2][IMG3]x", {{"", 2}, {"", 3}, {"x", -1}}},
        {"plain", {{"plain", -1}}},
        // Without a closing bracket the marker text stays in the final segment.
        {"a[IMG4", {{"a", 4}, {"a[IMG4", -1}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        QuillmossString text;
        text.SetString("%s", c.mText);
        ASSERT_EQ(text.GetBreakpointsTotal(), static_cast<int>(c.mSegments.size()));
        for(size_t i = 0; i < c.mSegments.size(); i++)
        {
            QuillmossStringBreakpoint* segment = text.GetBreakpoint(static_cast<int>(i));
            EXPECT_STREQ(segment->mText, c.mSegments[i].first.c_str());
            EXPECT_EQ(segment->mImageSlot, c.mSegments[i].second);
        }
    }
}

TEST_F(MeasuredFont, StringLengthCountsImagesAtTrueWidthPlusOne)
{
    AmberBitmap icon;
    icon.SetSizes(16, 16);
    icon.SetTrueSizes(20, 16);
    QuillmossString text;
    text.AllocateImages(2);
    text.SetImageP(0, 3.0f, &icon);
    text.SetImageP(5, 0.0f, &icon); // outside the slots: ignored
    text.SetString("ab[IMG0]cd[IMG7]e");
    text.CrossreferenceImages();
    ASSERT_EQ(text.GetBreakpointsTotal(), 3);
    EXPECT_EQ(text.GetBreakpoint(0)->rImage, &icon);
    EXPECT_FLOAT_EQ(text.GetBreakpoint(0)->mYOffset, 3.0f);
    EXPECT_EQ(text.GetBreakpoint(1)->rImage, nullptr);
    EXPECT_FLOAT_EQ(text.GetLength(&mFont), 20 + 21 + 20 + 10);
    EXPECT_FLOAT_EQ(text.GetBreakpoint(0)->ComputeLength(&mFont), 40.0f);
    EXPECT_FLOAT_EQ(text.GetLength(nullptr), 1.0f);
}

TEST(QuillmossStringFormat, LongTextIsBoundedAndWarned)
{
    std::string longText(1500, 'x');
    QuillmossString text;
    StderrCapture capture;
    text.SetString("%s", longText.c_str());
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("== Warning, QuillmossString vsprintf() printed 1500 letters, buffer was 1024.\n"),
              std::string::npos);
    ASSERT_EQ(text.GetBreakpointsTotal(), 1);
    EXPECT_EQ(std::string(text.GetBreakpoint(0)->mText), std::string(1023, 'x'));
}

TEST(FontOutline, OneOpaquePixelGetsARingAndSoftCorners)
{
    // 7 x 7 pixels, one opaque white pixel in the middle, outline width 1.
    const int side = 7;
    std::vector<uint8_t> pixels(side * side * 4, 0);
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * side + x) * 4]; };
    at(3, 3)[0] = at(3, 3)[1] = at(3, 3)[2] = at(3, 3)[3] = 255;
    // A faint pixel below the cutoff neither counts as a neighbour nor stays.
    at(0, 0)[3] = 0x10;
    AmberFont::xOutlineSize = 1;
    AmberFont::ApplyBlackOutline(side, side, pixels.data());

    struct Expect
    {
        int mX, mY;
        uint8_t mAlpha;
        uint8_t mRed;
    };
    const std::vector<Expect> cases = {
        {3, 3, 255, 255},                                                    // the glyph pixel itself
        {2, 3, 255, 0},   {4, 3, 255, 0},  {3, 2, 255, 0},  {3, 4, 255, 0},  // edge neighbours: opaque black
        {2, 2, 0x40, 0},  {4, 4, 0x40, 0}, {2, 4, 0x40, 0}, {4, 2, 0x40, 0}, // corners: soft black
        {3, 1, 0, 0},     {1, 3, 0, 0},                                      // two away: untouched
        {0, 0, 0x10, 0},                                                     // on the border: never changed
    };
    for(const Expect& e : cases)
    {
        SCOPED_TRACE(std::to_string(e.mX) + "," + std::to_string(e.mY));
        EXPECT_EQ(at(e.mX, e.mY)[3], e.mAlpha);
        EXPECT_EQ(at(e.mX, e.mY)[0], e.mRed);
    }
}

TEST(FontKerning, DefaultRowsFollowThePunctuationRules)
{
    float row[128];
    AmberFont::FillDefaultKerning('a', 10.0f, 60.0f, row);
    EXPECT_FLOAT_EQ(row['b'], 11.0f);
    EXPECT_FLOAT_EQ(row['.'], 11.0f * 0.9f);
    EXPECT_FLOAT_EQ(row[';'], 11.0f); // the semicolon is not tightened
    AmberFont::FillDefaultKerning('.', 4.0f, 60.0f, row);
    EXPECT_FLOAT_EQ(row[' '], 4.0f * 1.2f);
    EXPECT_FLOAT_EQ(row['!'], 2.0f);
    EXPECT_FLOAT_EQ(row['x'], 4.0f);
    AmberFont::FillDefaultKerning(' ', 0.0f, 60.0f, row);
    EXPECT_FLOAT_EQ(row['x'], 60.0f * 0.33f);
}
