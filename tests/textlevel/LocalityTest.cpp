// The text level's locality window without a display: the list and its rows,
// the sort of sub-entries, the scroll limits, the scrollbar, clicks in list and
// icon mode, and the popup of commands a handler script offers.
#include "LuaTestState.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/TextLevelLocality.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Printable characters 10 wide, the space 5, lines 12 high.
constexpr float kLine = 12.0f;
constexpr float kLeft = 982.0f, kTop = 485.0f, kRight = 1364.0f;

class Locality : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DataLibrary::Fetch()->AddPath("Root/Images/LocalityTest/Fonts/");
        AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/LocalityTest/Fonts/Sheet", 256, 64);
        mFont = quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Locality Font", 10, {});
        ASSERT_NE(mFont, nullptr);
        ASSERT_EQ(mFont->GetTextHeight(), 12);
        TextLocalityLink link;
        link.rFont = mFont;
        link.mIsConstructed = true;
        link.runCommand = [this](const char* c) {
            mCommands.push_back(c);
            mLocality.ClearPopupCommands(); // as the level's RunCommand does
        };
        link.playSound = [this](const char* s) { mSounds.push_back(s); };
        link.runScript = [this](const char* path) {
            mScripts.push_back(path);
            mBuildingSeen = TextLevelLocality::xIsBuildingCommands;
            mHeadingSeen = TextLevelLocality::xCommandHeadingString;
            mBaseSeen = TextLevelLocality::xCommandBaseString;
            for(const auto& c : mOffered) mLocality.RegisterPopupCommand(c.first.c_str(), c.second.c_str());
        };
        mLocality.SetLink(link);
    }

    // Top-level "Items" (open) with sub-entries, "Exits" with an instant
    // entry, and a bare entry with a script handler.
    void Fill()
    {
        mLocality.RegisterLocalityToBaseAsList("Items", nullptr, nullptr);
        mLocality.RegisterLocalityToSub("lamp", "Items", "Scripts/Lamp.lua");
        mLocality.RegisterLocalityToSub("rope", "Items", "INSTANT");
        mLocality.RegisterLocalityToBaseAsList("Exits", nullptr, nullptr);
        mLocality.RegisterLocalityToSub("north", "Exits", "instant");
        mLocality.RegisterLocalityToBase("Sign", "Scripts/Sign.lua");
        mLocality.SetLocalityOpen("Items", true);
        mLocality.SetLocalityOpen("Exits", true);
        mLocality.SortIfDirty();
    }
    // Mouse over a list row, then a first press there.
    bool ClickRow(int row, float x = 1100.0f)
    {
        const float y = kTop - static_cast<float>(mLocality.GetScroll()) + (static_cast<float>(row) + 0.5f) * kLine;
        mLocality.UpdateHoverRows(x, y);
        return mLocality.HandleClick(x, y);
    }
    std::vector<std::string> SubNames(const char* parent)
    {
        std::vector<std::string> names;
        for(const LocalityCategory& sub : mLocality.FindTopLevel(parent)->mSubEntries) names.push_back(sub.mName);
        return names;
    }

    quilltest::LuaTestState mLua;
    AmberFont* mFont = nullptr;
    TextLevelLocality mLocality;
    std::vector<std::string> mCommands, mSounds, mScripts;
    std::vector<std::pair<std::string, std::string>> mOffered;
    bool mBuildingSeen = false;
    std::string mHeadingSeen, mBaseSeen;
};
}

TEST_F(Locality, SubEntriesSortByPriorityThenByNameInByteOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, int>> registered;
        std::vector<std::string> expected;
    } cases[] = {
        {"higher priority first", {{"low", 1}, {"high", 5}}, {"high", "low"}},
        {"equal priority by name", {{"rope", 0}, {"apple", 0}, {"lamp", 0}}, {"apple", "lamp", "rope"}},
        {"capital before lower case", {{"key", 0}, {"Key", 0}}, {"Key", "key"}},
        {"priority beats name", {{"a", -1}, {"z", 2}, {"m", 0}, {"b", 2}}, {"b", "z", "m", "a"}},
        {"equal entries keep their order", {{"same", 3}, {"same", 3}}, {"same", "same"}},
    };
    for(const Case& c : cases)
    {
        TextLevelLocality locality;
        locality.RegisterLocalityToBaseAsList("Top", nullptr, nullptr);
        locality.RegisterLocalityToBase("Plain", "INSTANT");
        for(const auto& r : c.registered) locality.RegisterLocalityToSub(r.first, "Top", "INSTANT", r.second);
        ASSERT_TRUE(locality.IsDirty()) << c.what;
        locality.SortIfDirty();
        EXPECT_FALSE(locality.IsDirty()) << c.what;
        std::vector<std::string> got;
        for(const LocalityCategory& sub : locality.FindTopLevel("Top")->mSubEntries) got.push_back(sub.mName);
        EXPECT_EQ(got, c.expected) << c.what;
        // Top-level entries keep their registration order.
        EXPECT_EQ(locality.GetList()[0].mName, "Top") << c.what;
        EXPECT_EQ(locality.GetList()[1].mName, "Plain") << c.what;
    }
}

TEST_F(Locality, RegistrationIgnoresMissingNamesAndUnknownParents)
{
    mLocality.RegisterLocalityToBase(nullptr, "INSTANT");
    mLocality.RegisterLocalityToBaseAsList(nullptr, nullptr, nullptr);
    EXPECT_TRUE(mLocality.GetList().empty());
    EXPECT_FALSE(mLocality.IsDirty());
    mLocality.RegisterLocalityToBase("Sign", nullptr);
    mLocality.RegisterLocalityToSub("lamp", "Nowhere", "INSTANT");
    mLocality.RegisterLocalityToSub(nullptr, "Sign", "INSTANT");
    mLocality.RegisterLocalityToSub("lamp", nullptr, "INSTANT");
    ASSERT_EQ(mLocality.GetList().size(), 1u);
    EXPECT_FALSE(mLocality.GetList()[0].mHasSubEntries);
    EXPECT_FALSE(mLocality.GetList()[0].mHasHandler);
    // A sub-entry under a plain top-level entry gives it a list.
    mLocality.RegisterLocalityToSub("lamp", "Sign", "INSTANT", 4);
    ASSERT_TRUE(mLocality.GetList()[0].mHasSubEntries);
    EXPECT_EQ(mLocality.GetList()[0].mSubEntries[0].mPriority, 4);
    mLocality.SetLocalityOpen(nullptr, true);
    mLocality.SetLocalityOpen("Nowhere", true);
    EXPECT_FALSE(mLocality.GetList()[0].mIsOpen);
    // Unknown image paths leave the icons empty.
    mLocality.RegisterLocalityToBaseAsList("Bag", "Root/Images/LocalityTest/Missing", nullptr);
    EXPECT_EQ(mLocality.GetList()[1].rImage, nullptr);
}

TEST_F(Locality, ClearingKeepsThePreviousListSoOpenCategoriesCanBeResumed)
{
    Fill();
    mLocality.SetLocalityOpen("Exits", false);
    mLocality.ClearLocalityList();
    EXPECT_TRUE(mLocality.GetList().empty());
    EXPECT_FALSE(mLocality.IsDirty());
    mLocality.RegisterLocalityToBaseAsList("Exits", nullptr, nullptr);
    mLocality.RegisterLocalityToBaseAsList("Items", nullptr, nullptr);
    mLocality.RegisterLocalityToBaseAsList("New", nullptr, nullptr);
    mLocality.ResumeLocalityOpenStates();
    EXPECT_FALSE(mLocality.FindTopLevel("Exits")->mIsOpen);
    EXPECT_TRUE(mLocality.FindTopLevel("Items")->mIsOpen);
    EXPECT_FALSE(mLocality.FindTopLevel("New")->mIsOpen);
    // A second clear drops the first list: only the latest one is resumed.
    mLocality.ClearLocalityList();
    mLocality.RegisterLocalityToBaseAsList("Items", nullptr, nullptr);
    mLocality.ResumeLocalityOpenStates();
    EXPECT_TRUE(mLocality.FindTopLevel("Items")->mIsOpen);
}

TEST_F(Locality, RowsWalkHeadersAndTheSubEntriesOfOpenCategories)
{
    Fill();
    mLocality.SetLocalityOpen("Exits", false);
    // Rows: Items, lamp, rope, Exits (closed), Sign.
    struct Row
    {
        int row;
        const char* entry;
        const char* parent;
    } rows[] = {{-1, nullptr, nullptr}, {0, "Items", "Items"}, {1, "lamp", "Items"}, {2, "rope", "Items"},
                {3, "Exits", "Exits"},  {4, "Sign", "Sign"},   {5, nullptr, nullptr}};
    for(const Row& r : rows)
    {
        LocalityCategory* entry = mLocality.GetNthCategory(r.row);
        LocalityCategory* parent = mLocality.GetNthParent(r.row);
        EXPECT_EQ(entry ? entry->mName : std::string("null"), r.entry ? r.entry : "null") << r.row;
        EXPECT_EQ(parent ? parent->mName : std::string("null"), r.parent ? r.parent : "null") << r.row;
    }
    EXPECT_EQ(mLocality.ComputeVisibleLocalityEntries(), 5);
    // Icon mode counts open entries only, an open one without sub-entries as one row.
    mLocality.SetLocalityIconMode(true);
    EXPECT_EQ(mLocality.ComputeVisibleLocalityEntries(), 3);
    mLocality.SetLocalityOpen("Sign", true);
    EXPECT_EQ(mLocality.ComputeVisibleLocalityEntries(), 4);
}

TEST_F(Locality, ScrollStaysWithinTheRowsTheWindowCannotShow)
{
    struct Case
    {
        bool icon;
        int rows;
        int most;
    } cases[] = {
        {false, 20, static_cast<int>(6.7f * kLine)}, {false, 14, 0},
        {false, 15, static_cast<int>(1.7f * kLine)}, {true, 11, 0},
        {true, 12, static_cast<int>(1.7f * kLine)},
    };
    for(const Case& c : cases)
    {
        TextLevelLocality locality(mLocality.Link());
        locality.SetLocalityIconMode(c.icon);
        locality.RegisterLocalityToBaseAsList("All", nullptr, nullptr);
        locality.SetLocalityOpen("All", true);
        for(int i = 1; i < c.rows; i++)
            locality.RegisterLocalityToSub(("e" + std::to_string(i)).c_str(), "All", "INSTANT");
        ASSERT_EQ(locality.ComputeVisibleLocalityEntries(), c.rows);
        locality.SetScroll(100000);
        locality.ClampLocalityScroll();
        EXPECT_EQ(locality.GetScroll(), c.most) << c.rows << (c.icon ? " icon" : " list");
        locality.SetScroll(-40);
        locality.ClampLocalityScroll();
        EXPECT_EQ(locality.GetScroll(), 0);
        // The wheel moves a line a notch, within the same limits.
        locality.ScrollByLines(1);
        EXPECT_EQ(locality.GetScroll(), std::min(c.most, static_cast<int>(kLine)));
        locality.ScrollByLines(-3);
        EXPECT_EQ(locality.GetScroll(), 0);
    }
}

TEST_F(Locality, TheScrollbarStepsPagesAndDrags)
{
    mLocality.RegisterLocalityToBaseAsList("All", nullptr, nullptr);
    mLocality.SetLocalityOpen("All", true);
    for(int i = 1; i < 40; i++) mLocality.RegisterLocalityToSub(("e" + std::to_string(i)).c_str(), "All", "INSTANT");
    const float bar = kRight - 10.0f;
    // Arrows step a line with a sound; a page step is three lines, silent.
    EXPECT_FALSE(mLocality.HandleClick(bar, kTop + 270.0f));
    EXPECT_EQ(mLocality.GetScroll(), 12);
    EXPECT_EQ(mSounds.size(), 1u);
    mLocality.HandleClick(bar, kTop + 10.0f);
    EXPECT_EQ(mLocality.GetScroll(), 0);
    mLocality.HandleClick(bar, kTop + 10.0f); // stays at the top
    EXPECT_EQ(mLocality.GetScroll(), 0);
    // Thumb from 503 to 503 + 14/40 * 239 = 586.65: below it pages down.
    mLocality.HandleClick(bar, 650.0f);
    EXPECT_EQ(mLocality.GetScroll(), 36);
    EXPECT_EQ(mSounds.size(), 3u);
    // The thumb now starts at 36 / 480 * 239 + 503 = 520.9: above it pages up.
    mLocality.HandleClick(bar, 515.0f);
    EXPECT_EQ(mLocality.GetScroll(), 0);
    // On the thumb the drag starts; it follows the mouse while held.
    mLocality.HandleClick(bar, 540.0f);
    ASSERT_TRUE(mLocality.IsDraggingScrollbar());
    mLocality.UpdateScrollDrag(true, 550.0f);
    // 10 * ((40 - 14) * 12 - 2) / 221 * 2.5 = 35.07
    EXPECT_EQ(mLocality.GetScroll(), 35);
    mLocality.UpdateScrollDrag(true, 1000.0f);
    EXPECT_EQ(mLocality.GetScroll(), static_cast<int>(26.7f * kLine));
    mLocality.UpdateScrollDrag(false, 400.0f);
    EXPECT_FALSE(mLocality.IsDraggingScrollbar());
    EXPECT_EQ(mLocality.GetScroll(), static_cast<int>(26.7f * kLine));
    // With every row in view the bar takes no clicks: the row under it is
    // not hovered either, so nothing happens.
    TextLevelLocality few(mLocality.Link());
    few.RegisterLocalityToBase("Sign", "INSTANT");
    few.UpdateHoverRows(bar, kTop + 5.0f);
    EXPECT_EQ(few.GetHoverRow(), -1);
    EXPECT_FALSE(few.HandleClick(bar, kTop + 5.0f));
    EXPECT_TRUE(mCommands.empty());
}

TEST_F(Locality, ListClicksToggleCategoriesRunInstantEntriesAndBuildPopups)
{
    Fill();
    // Rows: Items, lamp, rope, Exits, north, Sign.
    EXPECT_FALSE(ClickRow(0));
    EXPECT_FALSE(mLocality.FindTopLevel("Items")->mIsOpen);
    // Rows now: Items, Exits, north, Sign; "instant" is matched in any case.
    EXPECT_TRUE(ClickRow(2));
    EXPECT_EQ(mCommands, std::vector<std::string>{"north"});
    EXPECT_FALSE(mLocality.IsPopupOpen());

    // A script handler offers its commands under the entry's heading.
    mOffered = {{"Read", "read sign"}, {"Look", "look at sign"}};
    EXPECT_FALSE(ClickRow(3));
    EXPECT_EQ(mScripts, std::vector<std::string>{"Scripts/Sign.lua"});
    EXPECT_TRUE(mBuildingSeen);
    EXPECT_FALSE(TextLevelLocality::xIsBuildingCommands);
    EXPECT_EQ(mHeadingSeen, "Sign");
    EXPECT_EQ(mBaseSeen, "Sign");
    ASSERT_TRUE(mLocality.IsPopupOpen());
    ASSERT_EQ(mLocality.GetPopupCommands().size(), 2u);

    // A sub-entry's popup is headed by its category.
    mLocality.ClearPopupCommands();
    mLocality.SetLocalityOpen("Items", true);
    EXPECT_FALSE(ClickRow(1));
    EXPECT_EQ(mHeadingSeen, "Items");
    EXPECT_EQ(mBaseSeen, "lamp");
    // A handler that offers nothing leaves no popup.
    mOffered.clear();
    mLocality.ClearPopupCommands();
    ClickRow(1);
    EXPECT_FALSE(mLocality.IsPopupOpen());
    EXPECT_EQ(mCommands.size(), 1u);
}

TEST_F(Locality, PopupsSitOnTheMouseWithinTheCanvas)
{
    mLocality.RegisterPopupCommand("Read", "read");
    mLocality.RegisterPopupCommand("Take it", "take");
    mLocality.RegisterPopupCommand(nullptr, "x");
    mLocality.RegisterPopupCommand("x", nullptr);
    ASSERT_EQ(mLocality.GetPopupCommands().size(), 2u);
    // "Take it": six letters and a space, 65 wide; the frame 77 by 28.
    const float w = 77.0f, h = 2.0f * kLine + 4.0f;
    struct Case
    {
        float mx, my, left, top;
    } cases[] = {
        {500.0f, 300.0f, 500.0f - w / 2.0f, 300.0f - kLine / 2.0f},
        {1360.0f, 300.0f, 1366.0f - w, 300.0f - kLine / 2.0f},
        {500.0f, 765.0f, 500.0f - w / 2.0f, 768.0f - h},
        {10.0f, 2.0f, 0.0f, 0.0f},
    };
    for(const Case& c : cases)
    {
        mLocality.ComputePopupWindowDimensions(c.mx, c.my);
        const TwoDimensionReal& box = mLocality.GetPopupWindow();
        EXPECT_FLOAT_EQ(box.mLft, c.left) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ(box.mTop, c.top) << c.mx << "," << c.my;
        EXPECT_FLOAT_EQ(box.GetWidth(), w);
        EXPECT_FLOAT_EQ(box.GetHeight(), h);
        const TwoDimensionReal& keep = mLocality.GetPopupKeepOpenArea();
        EXPECT_FLOAT_EQ(keep.mLft, box.mLft - 30.0f);
        EXPECT_FLOAT_EQ(keep.mBot, box.mBot + 30.0f);
    }
    // Without the level's skin nothing is sized.
    TextLocalityLink bare = mLocality.Link();
    bare.mIsConstructed = false;
    TextLevelLocality unskinned(bare);
    unskinned.RegisterPopupCommand("Read", "read");
    unskinned.ComputePopupWindowDimensions(500.0f, 300.0f);
    EXPECT_FLOAT_EQ(unskinned.GetPopupWindow().mLft, 0.0f);
}

TEST_F(Locality, ThePopupClosesOutsideItsMarginAndRunsTheClickedLine)
{
    mLocality.RegisterPopupCommand("Read", "read sign");
    mLocality.RegisterPopupCommand("Look", "look at sign");
    mLocality.ComputePopupWindowDimensions(500.0f, 300.0f);
    const TwoDimensionReal box = mLocality.GetPopupWindow();
    // Inside the 30-pixel margin the popup stays and nothing is hovered.
    EXPECT_FALSE(mLocality.HandlePopupInput(box.mRgt + 25.0f, box.mTop, true));
    EXPECT_TRUE(mLocality.IsPopupOpen());
    EXPECT_EQ(mLocality.GetPopupHoverRow(), -1);
    // Hovering the second line, then clicking it.
    EXPECT_FALSE(mLocality.HandlePopupInput(box.mLft + 5.0f, box.mTop + kLine + 3.0f, false));
    EXPECT_EQ(mLocality.GetPopupHoverRow(), 1);
    EXPECT_TRUE(mLocality.HandlePopupInput(box.mLft + 5.0f, box.mTop + kLine + 3.0f, true));
    EXPECT_EQ(mCommands, std::vector<std::string>{"look at sign"});
    EXPECT_FALSE(mLocality.IsPopupOpen());

    // Further than 30 pixels out it closes without running anything.
    mLocality.RegisterPopupCommand("Read", "read sign");
    mLocality.ComputePopupWindowDimensions(500.0f, 300.0f);
    EXPECT_TRUE(mLocality.HandlePopupInput(box.mRgt + 31.0f, box.mTop, false));
    EXPECT_FALSE(mLocality.IsPopupOpen());
    EXPECT_EQ(mCommands.size(), 1u);
    // A closed popup takes nothing.
    EXPECT_FALSE(mLocality.HandlePopupInput(500.0f, 300.0f, true));
}

TEST_F(Locality, AClickJustAboveThePopupRunsNoLine)
{
    // Within the margin but above the first line: no line is hovered, and a
    // click there neither runs the first command nor closes the popup.
    mLocality.RegisterPopupCommand("Read", "read sign");
    mLocality.RegisterPopupCommand("Look", "look at sign");
    mLocality.ComputePopupWindowDimensions(500.0f, 300.0f);
    const TwoDimensionReal box = mLocality.GetPopupWindow();
    for(const float above : {0.5f, kLine * 0.5f, kLine - 0.5f, 20.0f})
    {
        EXPECT_FALSE(mLocality.HandlePopupInput(box.mLft + 5.0f, box.mTop - above, true)) << above;
        EXPECT_LT(mLocality.GetPopupHoverRow(), 0) << above;
        EXPECT_TRUE(mLocality.IsPopupOpen()) << above;
    }
    EXPECT_TRUE(mCommands.empty());
    // The first line itself still answers.
    EXPECT_TRUE(mLocality.HandlePopupInput(box.mLft + 5.0f, box.mTop + 1.0f, true));
    EXPECT_EQ(mCommands, std::vector<std::string>{"read sign"});
}

TEST_F(Locality, HoverRowsFollowTheMouseAndStopAtTheWindowsEdges)
{
    Fill();
    mLocality.SetScroll(0);
    struct Case
    {
        float x, y;
        int row;
    } cases[] = {
        {kLeft + 1.0f, kTop + 1.0f, 0},    {kLeft + 100.0f, kTop + 2.5f * kLine, 2}, {kLeft - 1.0f, kTop + 1.0f, -1},
        {kRight - 24.0f, kTop + 1.0f, -1}, {kLeft + 100.0f, kTop - 3.0f, -1}, // just above the window: no row
    };
    for(const Case& c : cases)
    {
        mLocality.UpdateHoverRows(c.x, c.y);
        EXPECT_EQ(mLocality.GetHoverRow(), c.row) << c.x << "," << c.y;
    }
    mLocality.UpdateHoverRows(kLeft + 100.0f, kTop - 3.0f);
    EXPECT_FALSE(mLocality.HandleClick(kLeft + 100.0f, kTop - 3.0f));
    EXPECT_TRUE(mLocality.FindTopLevel("Items")->mIsOpen);
    // Icon mode: the icon row and the name row under it are no rows.
    mLocality.SetLocalityIconMode(true);
    mLocality.UpdateHoverRows(kLeft + 100.0f, kTop + 37.0f);
    EXPECT_EQ(mLocality.GetHoverRow(), -1);
    mLocality.UpdateHoverRows(kLeft + 100.0f, kTop + 42.0f + kLine + 1.0f);
    EXPECT_EQ(mLocality.GetHoverRow(), 0);
}

TEST_F(Locality, IconClicksToggleCategoriesAndRowsMatchTheDrawnOnes)
{
    Fill();
    mLocality.SetLocalityIconMode(true);
    mLocality.SetLocalityOpen("Items", false);
    mLocality.SetLocalityOpen("Exits", false);
    // The third icon toggles the third top-level entry.
    EXPECT_FALSE(mLocality.HandleClick(kLeft + 2.0f * 32.0f + 5.0f, kTop + 10.0f));
    EXPECT_TRUE(mLocality.FindTopLevel("Sign")->mIsOpen);
    EXPECT_EQ(mSounds.size(), 1u);
    // Beyond the last icon only the sound plays; past the icon row nothing.
    mLocality.HandleClick(kLeft + 4.0f * 32.0f + 5.0f, kTop + 10.0f);
    EXPECT_EQ(mSounds.size(), 2u);
    mLocality.HandleClick(kLeft + 230.0f, kTop + 10.0f);
    EXPECT_EQ(mSounds.size(), 2u);
    EXPECT_TRUE(mLocality.FindTopLevel("Sign")->mIsOpen);
    EXPECT_FALSE(mLocality.FindTopLevel("Items")->mIsOpen);

    // Drawn rows: Sign's name is -1; after opening Exits and Items (in list
    // order): Items -1, lamp 0, rope 1, Exits 2, north 3.
    mLocality.SetLocalityOpen("Items", true);
    mLocality.SetLocalityOpen("Exits", true);
    mLocality.SetLocalityOpen("Sign", false);
    auto clickRow = [&](int row) {
        const float y = kTop + 42.0f + (static_cast<float>(row) + 1.5f) * kLine;
        mLocality.UpdateHoverRows(kLeft + 100.0f, y);
        EXPECT_EQ(mLocality.GetHoverRow(), row);
        return mLocality.HandleClick(kLeft + 100.0f, y);
    };
    EXPECT_TRUE(clickRow(1));
    EXPECT_EQ(mCommands.back(), "rope");
    EXPECT_FALSE(clickRow(2)); // a name row
    EXPECT_TRUE(clickRow(3));
    EXPECT_EQ(mCommands.back(), "north");
    // An open entry without sub-entries still takes its row: with "Sign"
    // open between them the rows keep matching what is drawn.
    mLocality.ClearLocalityList();
    mLocality.RegisterLocalityToBase("Sign", "Scripts/Sign.lua");
    mLocality.RegisterLocalityToBaseAsList("Exits", nullptr, nullptr);
    mLocality.RegisterLocalityToSub("south", "Exits", "INSTANT");
    mLocality.SetLocalityOpen("Sign", true);
    mLocality.SetLocalityOpen("Exits", true);
    // Sign -1, Exits 0, south 1.
    EXPECT_FALSE(clickRow(0));
    EXPECT_TRUE(clickRow(1));
    EXPECT_EQ(mCommands.back(), "south");
    EXPECT_TRUE(mScripts.empty());
}
