// The gallery overlay without a display: clicks routed through the map
// manager over a control manager on a fake platform, the text wrapping with
// a measured bitmap font, the picture scale and the GM_ family.
#include "ControlFixture.h"
#include "TestWidgets.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/World/GalleryMenu/GalleryMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
using namespace quilltest::keys;

// The point in the middle of a name row's clickable part.
constexpr int kColumnX = 60;
// Rows are 27 high and the first begins at 23.5, so 13 further down is about the middle of a row.
// The sum is cut to whole canvas pixels: row 0 gives 36, row 1 gives 63, row 3 gives 117.
int RowY(int row) { return static_cast<int>(23.5f + 27.0f * row + 13.0f); }

// Runs the gallery on fake controls with two blank images registered but no font. The missing font
// matters: until a test calls UseFont and then Construct, the gallery stays unresolved and
// selections do not stick.
class GalleryUnit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both managers are installed before a test touches the gallery, because Gallery() fetches
        // the one that belongs to the map manager.
        mControls = quilltest::InstallFakeControls(mLua.Installed());
        mLua.Installed().Make(&Global::mMapManager);

        Library()->AddPath("Root/Images/GUI/3DUI/");
        Library()->AddPath("Root/Images/Gallery/Pictures/");
        AddImage("Root/Images/GUI/3DUI/CardBorder", 24, 24);
        mSheet = AddImage("Root/Images/Gallery/Pictures/Sheet", 256, 64);
    }

    DataLibrary* Library() { return DataLibrary::Fetch(); }
    MapManager* Maps() { return MapManager::Fetch(); }
    GalleryMenu* Gallery() { return GalleryMenu::Fetch(); }

    // The returned pointer is the registered image itself, so a test can compare an entry's rImage
    // with it.
    AmberBitmap* AddImage(const char* path, int width, int height)
    {
        return quilltest::RegisterBlankImage(path, width, height);
    }

    // A bitmap font whose printable characters are `width` wide (the space
    // half that) and whose lines are 12 high, under the gallery's alias.
    void UseFont(int width)
    {
        // The width is part of the name, so fonts of different widths stay distinct, while the
        // gallery finds each through the same alias.
        const std::string name = "Test Font " + std::to_string(width);
        AmberFont* font = quilltest::RegisterFixedWidthFont(mLua.Dir(), mSheet, name, width, {"Gallery Menu Main"});
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->GetTextHeight(), 12);
        // Three letters and one blank: width 10 gives 35. The half is an integer division, so at
        // width 1 the blank measures 0 and the sum is 3.
        ASSERT_EQ(font->GetTextWidth("ab c"), width * 3 + width / 2);
    }

    // Entries named A, B, C ... with texts "Text of A" ...
    void Fill(int count)
    {
        // The last entry of a list acts as the closing one, so Fill(4) leaves A, B and C to select
        // and D to close. Fill(0) just empties the list.
        Gallery()->ClearEntries();
        for(int i = 0; i < count; i++)
        {
            const std::string name(1, static_cast<char>('A' + i));
            Gallery()->AddEntry(name.c_str(), ("Text of " + name).c_str(), "Root/Images/Gallery/Pictures/Sheet");
        }
    }

    // One tick of the controls with a left click at a canvas point, and of
    // the map manager, which updates the gallery while it is shown.
    void Click(int x, int y)
    {
        // The press and the release each get a full round of updates. The controls are updated
        // before the map manager, so that it sees the new button state in the same round. The
        // second round leaves the button up, so the next Click counts as a fresh press.
        mControls->SetMouseCoordsByCanvas(x, y, 0);
        mControls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        Maps()->Update();
        mControls->PostUpdate();
        mControls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        Maps()->Update();
        mControls->PostUpdate();
    }

    // Unused lines come back as empty strings, so comparing the whole vector also shows that no
    // old text was left behind.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for(int j = 0; j < GalleryMenu::cxTextLines; j++) lines.push_back(Gallery()->GetTextLine(j));
        return lines;
    }

    // Holds the Lua state and the managers installed for the test. The two pointers below are
    // borrowed, and the fixture does not delete them.
    LuaTestState mLua;
    ControlManager* mControls = nullptr;
    AmberBitmap* mSheet = nullptr;
};
}

// ---- Construction ------------------------------------------------------------------------------

TEST_F(GalleryUnit, TheMapManagerOwnsOneHiddenEmptyGallery)
{
    GalleryMenu* gallery = Gallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery, Maps()->GetGalleryMenu());
    EXPECT_FALSE(Maps()->IsShowingGallery());
    EXPECT_EQ(gallery->GetType(), 23);
    EXPECT_TRUE(gallery->IsOfType(23));
    EXPECT_FLOAT_EQ(gallery->GetColumnWidth(), 96.0f);
    EXPECT_FLOAT_EQ(gallery->GetRowHeight(), 27.0f);
    EXPECT_EQ(gallery->GetSelection(), -1);
    EXPECT_EQ(gallery->GetEntryCount(), 0);
    EXPECT_FALSE(gallery->IsResolved());

    // The resources resolve once both the card border and the font exist.
    gallery->Construct();
    // SetUp has registered the card border, so the font is the one resource still absent.
    // Construct may be called again, and the second call below picks up the font.
    EXPECT_FALSE(gallery->IsResolved());
    UseFont(10);
    gallery->Construct();
    EXPECT_TRUE(gallery->IsResolved());
}

// Overwriting the caller's strings after AddEntry would show through if the entry had kept their
// pointers. Of the five calls two count: an unknown image path still makes an entry, with a null
// rImage, but a null name, text or path adds nothing.
TEST_F(GalleryUnit, EntriesCopyTheirTextsAndBorrowTheirImages)
{
    GalleryMenu* gallery = Gallery();
    std::string name = "Meadow", text = "Green";
    gallery->AddEntry(name.c_str(), text.c_str(), "Root/Images/Gallery/Pictures/Sheet");
    gallery->AddEntry("Lost", "Nothing here", "Root/Images/Gallery/Pictures/Missing");
    gallery->AddEntry(nullptr, "t", "p");
    gallery->AddEntry("n", nullptr, "p");
    gallery->AddEntry("n", "t", nullptr);
    name[0] = 'X';
    text[0] = 'X';
    ASSERT_EQ(gallery->GetEntryCount(), 2);
    EXPECT_STREQ(gallery->GetEntry(0)->mName, "Meadow");
    EXPECT_STREQ(gallery->GetEntry(0)->mText, "Green");
    EXPECT_EQ(gallery->GetEntry(0)->rImage, mSheet);
    EXPECT_EQ(gallery->GetEntry(1)->rImage, nullptr);

    gallery->ClearEntries();
    EXPECT_EQ(gallery->GetEntryCount(), 0);
}

// ---- Clicks ------------------------------------------------------------------------------------

TEST_F(GalleryUnit, ClicksSelectHideOrDeselect)
{
    // Font and Construct come first, since a click on an unresolved gallery ends with no
    // selection.
    UseFont(10);
    Gallery()->Construct();
    struct Case
    {
        const char* what;
        int entries;
        int selectFirst; // selected before the click, -1 none
        int x, y;
        int selection; // after the click
        bool shown;    // after the click
    };
    // With four entries, rows 0 to 2 select and row 3 closes. The row is (y - 23.5) / 27 cut
    // toward zero, which explains the two cases above the column: y = -3 gives -0.98 and so row 0,
    // y = -4 gives -1.02 and so -1, no row. The column spans x 23.5 to 119.5, so 20 and 150 miss
    // it, and row 9 lies past the last entry.
    const std::vector<Case> cases = {
        {"one entry: its name closes", 1, -1, kColumnX, RowY(0), -1, false},
        {"empty: the first row closes", 0, -1, kColumnX, RowY(0), -1, false},
        {"empty: outside the column closes", 0, -1, 400, RowY(0), -1, false},
        {"empty: a lower row does nothing", 0, -1, kColumnX, RowY(3), -1, true},
        {"a row selects", 4, -1, kColumnX, RowY(1), 1, true},
        {"just above the first row is the first row", 4, -1, kColumnX, -3, 0, true},
        {"further above is none", 4, 1, kColumnX, -4, -1, true},
        {"beyond the column deselects", 4, 1, 150, RowY(1), -1, true},
        {"left of the column deselects", 4, 1, 20, RowY(1), -1, true},
        {"below the rows deselects", 4, 1, kColumnX, RowY(9), -1, true},
        {"the last entry closes and keeps the selection", 4, 1, kColumnX, RowY(3), 1, false},
        {"the selected row again changes nothing", 4, 2, kColumnX, RowY(2), 2, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fill(c.entries);
        // The same gallery serves all the cases and some of them hide it, so it has to be shown
        // again each time.
        Maps()->ShowGallery();
        if(c.selectFirst >= 0)
        {
            // Sets the starting selection directly, so that the click under test is the first one
            // the case makes.
            Gallery()->SetSelectedEntry(c.selectFirst);
            ASSERT_EQ(Gallery()->GetSelection(), c.selectFirst);
        }
        Click(c.x, c.y);
        EXPECT_EQ(Gallery()->GetSelection(), c.selection);
        EXPECT_EQ(Maps()->IsShowingGallery(), c.shown);
    }
}

TEST_F(GalleryUnit, TheClosingEntryLeavesThePreviousPictureForTheNextOpening)
{
    UseFont(10);
    Gallery()->Construct();
    Fill(3);
    Maps()->ShowGallery();
    Click(kColumnX, RowY(1));
    ASSERT_EQ(Gallery()->GetSelection(), 1);
    // Row 2 is the last of three entries and therefore closes. It must not become the selection
    // itself, or the next opening would lose the picture and text of entry 1.
    Click(kColumnX, RowY(2));
    EXPECT_FALSE(Maps()->IsShowingGallery());

    // Hidden, the gallery takes no clicks.
    Click(kColumnX, RowY(0));
    EXPECT_EQ(Gallery()->GetSelection(), 1);
    Maps()->ShowGallery();
    EXPECT_EQ(Gallery()->GetSelection(), 1);
    EXPECT_EQ(Lines()[0], "Text of B");
}

TEST_F(GalleryUnit, TheNameColumnIsNinetySixWideFromItsLeftEdge)
{
    GalleryMenu* gallery = Gallery();
    struct Case
    {
        float x, y;
        int index;
    };
    // Both column edges count as inside: 23.5 and 23.5 + 96 = 119.5 hit, a tenth beyond either
    // misses. The row is not checked against the entry count: no entries exist here, yet y = 700
    // gives 676.5 / 27 = 25.06 and so 25. Callers have to check the upper bound themselves.
    const std::vector<Case> cases = {
        {23.5f, 30.0f, 0}, {119.5f, 30.0f, 0}, {23.4f, 30.0f, -1}, {119.6f, 30.0f, -1}, {60.0f, -3.4f, 0},
        {60.0f, 23.5f, 0}, {60.0f, 50.4f, 0},  {60.0f, 50.5f, 1},  {60.0f, -30.4f, -1}, {60.0f, 700.0f, 25},
    };
    for(const Case& c : cases) EXPECT_EQ(gallery->GetIndexAt(c.x, c.y), c.index) << "(" << c.x << ", " << c.y << ")";
}

// The click lands on a valid row, but without a font the text cannot be measured. The selection
// falls back to -1 and the lines stay empty, while the gallery remains open.
TEST_F(GalleryUnit, SelectionsBeforeTheFontIsFoundAreCleared)
{
    Fill(3);
    Maps()->ShowGallery();
    Click(kColumnX, RowY(0));
    EXPECT_EQ(Gallery()->GetSelection(), -1);
    EXPECT_TRUE(Maps()->IsShowingGallery());
    EXPECT_EQ(Lines()[0], "");

    // Once a draw (here the lookup it runs) has found the font, clicks select.
    UseFont(10);
    Gallery()->Construct();
    Click(kColumnX, RowY(0));
    EXPECT_EQ(Gallery()->GetSelection(), 0);
    EXPECT_EQ(Lines()[0], "Text of A");
}

// ---- Wrapping ----------------------------------------------------------------------------------

namespace
{
// n nine-character words "L00w0xxxx"-like: line number, word number.
std::string Word(int line, int word)
{
    // Two digits for the line and one for the word make nine characters plus the terminator, well
    // within the 16 bytes. The widths worked out below rely on that length.
    char text[16];
    snprintf(text, sizeof(text), "L%02dw%dxxxx", line, word);
    return text;
}
}

TEST_F(GalleryUnit, TextWrapsAtTheLastBlankAndShowsTenLines)
{
    // Characters 10 wide, blanks 5, lines 12 high: a line is measured at 1.5
    // times its width, so 591.9 pixels fit: six words of nine characters.
    UseFont(10);
    Gallery()->Construct();
    std::string text;
    std::vector<std::string> expected;
    // Six words and five blanks measure 6 * 90 + 5 * 5 = 565, which fits in 591.9; a seventh word
    // would bring it to 660. Twelve such rows are joined by single blanks, so the wrapping has to
    // find each break itself, and the last two rows must be dropped.
    for(int line = 0; line < 12; line++)
    {
        std::string row;
        for(int word = 0; word < 6; word++)
        {
            if(word) row += " ";
            row += Word(line, word);
        }
        if(line < GalleryMenu::cxTextLines) expected.push_back(row);
        text += (line ? " " : "") + row;
    }
    ASSERT_EQ(Word(0, 0).size(), 9u);
    Gallery()->AddEntry("Long", text.c_str(), "Root/Images/Gallery/Pictures/Sheet");
    // A second entry keeps "Long" from being the last one, which would make it the closing entry.
    Gallery()->AddEntry("Close", "", "Null");
    Gallery()->SetSelectedEntry(0);
    ASSERT_EQ(Gallery()->GetSelection(), 0);
    EXPECT_EQ(Lines(), expected);
}

TEST_F(GalleryUnit, WrappingCases)
{
    UseFont(10);
    Gallery()->Construct();
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> lines; // the first ones; the rest are empty
    };
    // The limit is 887.9 with widths taken 1.5 times. Fifty-nine letters and a blank come to 595 *
    // 1.5 = 892.5, so that blank is dropped at the break. In the last case the a's, the b's and
    // two blanks take 410, leaving room for 18 of the c's; the 19th overflows and the line goes
    // back to the blank before them.
    const std::vector<Case> cases = {
        {"short", "Hello there", {"Hello there"}},
        {"empty", "", {}},
        // 59 characters fit (885 of 887.9), the 60th does not.
        {"no blank: cut before the character that did not fit",
         std::string(100, 'x'),
         {std::string(59, 'x'), std::string(41, 'x')}},
        {"a blank that does not fit starts the next line after it",
         std::string(59, 'y') + " " + std::string(3, 'z'),
         {std::string(59, 'y'), "zzz"}},
        {"the cut drops only the last blank",
         std::string(20, 'a') + " " + std::string(20, 'b') + " " + std::string(30, 'c'),
         {std::string(20, 'a') + " " + std::string(20, 'b'), std::string(30, 'c')}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fill(0);
        Gallery()->AddEntry("Text", c.text.c_str(), "Null");
        Gallery()->AddEntry("Other", "", "Null");
        Gallery()->AddEntry("Close", "", "Null");
        Gallery()->SetSelectedEntry(0);
        ASSERT_EQ(Gallery()->GetSelection(), 0);
        std::vector<std::string> want = c.lines;
        // Pads the expectation with empty strings, so the lines after the listed ones are checked
        // too.
        want.resize(GalleryMenu::cxTextLines);
        EXPECT_EQ(Lines(), want);
        // Selecting another entry empties the lines first.
        Gallery()->SetSelectedEntry(1);
        EXPECT_EQ(Lines(), std::vector<std::string>(GalleryMenu::cxTextLines));
    }
}

TEST_F(GalleryUnit, ALineStopsAtTwoHundredFiftyFiveCharacters)
{
    // One-pixel characters never reach the width limit: the line's bound
    // ends the wrapping instead.
    UseFont(1);
    Gallery()->Construct();
    // The 255 characters measure 382.5, far below 887.9, so the width plays no part. The other 345
    // characters are dropped and do not move on to the second line.
    const std::string text(600, 'q');
    Gallery()->AddEntry("Narrow", text.c_str(), "Null");
    Gallery()->AddEntry("Close", "", "Null");
    Gallery()->SetSelectedEntry(0);
    std::vector<std::string> want(GalleryMenu::cxTextLines);
    want[0] = std::string(255, 'q');
    EXPECT_EQ(Lines(), want);
}

// ---- Picture scale -----------------------------------------------------------------------------

TEST(GalleryScale, PicturesFromTheSeventhEntryOnAreFittedToThePictureArea)
{
    // Selections count from 0, so 6 is the seventh entry. From there on the scale is the smaller
    // of 887.9 / w and 614.4 / h: 400 x 300 gives 2.22 and 2.048, so 2.048 wins. Smaller pictures
    // are enlarged by the same rule.
    struct Case
    {
        int selection;
        float w, h;
        float scale;
    };
    const std::vector<Case> cases = {
        {2, 400, 300, 1.0f},       // entry 3: own size
        {5, 1000, 500, 1.0f},      // entry 6: own size, however large
        {6, 400, 300, 2.048f},     // entry 7: enlarged to the height (819.2 x 614.4)
        {6, 1000, 500, 0.8879f},   // wider only: to the width
        {7, 500, 1000, 0.6144f},   // taller only: to the height
        {6, 2000, 1000, 0.44395f}, // larger both ways: the tighter fit
        {6, 887.9f, 614.4f, 1.0f}, // exactly the area
        {6, 100, 200, 3.072f},     // smaller both ways: the tighter fit
    };
    for(const Case& c : cases)
        EXPECT_NEAR(GalleryMenu::ResolveImageScale(c.selection, c.w, c.h), c.scale, 1e-4)
            << c.selection << ": " << c.w << " x " << c.h;
}

// ---- Lua ---------------------------------------------------------------------------------------

TEST_F(GalleryUnit, ScriptsFillShowAndHideTheGallery)
{
    // The extra fourth argument is ignored, and a path with no image behind it still adds its
    // entry.
    ASSERT_TRUE(mLua.Run(R"(
        GM_Clear()
        GM_AddEntry("Meadow", "Green hills", "Root/Images/Gallery/Pictures/Sheet", "ignored")
        GM_AddEntry("Lost", "No picture", "Root/Images/Gallery/Pictures/Nothing")
        GM_AddEntry("Close", "", "Null")
        GM_Show()
    )")) << mLua.LastError();
    GalleryMenu* gallery = Gallery();
    ASSERT_EQ(gallery->GetEntryCount(), 3);
    EXPECT_STREQ(gallery->GetEntry(0)->mName, "Meadow");
    EXPECT_EQ(gallery->GetEntry(0)->rImage, mSheet);
    EXPECT_EQ(gallery->GetEntry(1)->rImage, nullptr);
    EXPECT_TRUE(Maps()->IsShowingGallery());

    ASSERT_TRUE(mLua.Run("GM_Hide()"));
    EXPECT_FALSE(Maps()->IsShowingGallery());

    // The selection needs a resolved gallery to stick, so the font is set up before checking that
    // GM_Clear resets the selection along with the entries.
    UseFont(10);
    gallery->Construct();
    gallery->SetSelectedEntry(1);
    ASSERT_TRUE(mLua.Run("GM_Clear()"));
    EXPECT_EQ(gallery->GetEntryCount(), 0);
    EXPECT_EQ(gallery->GetSelection(), -1);
}

TEST_F(GalleryUnit, AddEntryMisuse)
{
    struct Case
    {
        const char* source;
        bool reported;
    };
    // Too few arguments print the message. A nil among three arguments passes that check and is
    // then turned away silently, as a null is in AddEntry. Neither raises a Lua error, so Run
    // succeeds in each case.
    const std::vector<Case> cases = {
        {"GM_AddEntry()", true},
        {"GM_AddEntry('Name', 'Text')", true},
        {"GM_AddEntry('Name', nil, 'Root/Images/Gallery/Pictures/Sheet')", false},
        {"GM_AddEntry(nil, 'Text', 'Root/Images/Gallery/Pictures/Sheet')", false},
        {"GM_AddEntry('Name', 'Text', nil)", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // A new capture for each case keeps one case's message from counting for the next.
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run(c.source)) << mLua.LastError();
        const std::string printed = capture.Take();
        EXPECT_EQ(printed.find("GM_AddEntry: Failed, invalid argument list.") != std::string::npos, c.reported)
            << printed;
        EXPECT_EQ(Gallery()->GetEntryCount(), 0);
    }
}
