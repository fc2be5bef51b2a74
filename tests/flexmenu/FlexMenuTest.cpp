// The script-built menu and its buttons without a display: layout numbers,
// input handling over a control manager on a fake platform, rebuilds, the
// intro and the Lua families.
#include "ControlFixture.h"
#include "TestWidgets.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
using namespace quilltest::keys;
using quilltest::kFixedFontLineHeight;

// Every printable character of the menu font is 10 wide, the space 5, and a
// line is 12 high.
constexpr float kCharWidth = 10.0f;

// Fixture for the tests below: it stands up a Lua state with managers, controls on a fake
// platform, blank images and a fixed-width font, so layout numbers can be worked out by hand.
// SetUp builds this once per test, AddButton fills a menu, PointAt and PointAtButton place the
// pointer, and Tick carries one frame of input through the control manager into the menu. Tests
// that need another order of updates drive mControls themselves.
class FlexMenuUnit : public ::testing::Test
{
protected:
    // The managers must stand before a test constructs its FlexMenu, because the constructor
    // already looks up images, fonts and saved controls. The FlexMenu and MapManager statics are
    // given known starting values here, since several tests write to them directly.
    void SetUp() override
    {
        quilltest::Managers& managers = mLua.Installed();
        mControls = quilltest::InstallFakeControls(managers);
        managers.Make(&Global::mMapManager);
        managers.Make(&Global::mSaveManager);
        managers.Keep(FlexMenu::xUseClassicUI, false);
        managers.Keep(FlexMenu::xUseDummySprites, false);
        managers.Keep(FlexMenu::xNoHighlightTimer, 0);
        // Starts as true so that the first menu of a test is the one that looks for a saved
        // controls script; constructing that menu turns it false.
        managers.Keep(FlexMenu::xNeedsToLoadControls, true);
        managers.Keep(MapManager::xCandidateAlpha, 1.0f);

        Library()->AddPath("Root/Images/GUI/System/");
        mSheet = AddImage("Root/Images/GUI/System/Sheet", 256, 64);
        // The menu counts its images as resolved only with these in place. Two tests remove
        // DnArrow or CardBorder again to get a menu that refuses to lay out or to enter rebinding
        // mode.
        for(const char* path :
            {"Root/Images/GUI/System/CardBorder", "Root/Images/GUI/System/UpArrow", "Root/Images/GUI/System/DnArrow"})
            AddImage(path, 24, 24);
        // One font answers to both names, so header lines and button labels are measured with the
        // same character widths. A fatal failure here keeps the test body from running with
        // numbers that could not match.
        ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), mSheet, "Test Font", 10,
                                                    {"Flex Menu Main", "Flex Button Main"}),
                  nullptr);
    }

    DataLibrary* Library() { return DataLibrary::Fetch(); }

    AmberBitmap* AddImage(const char* path, int width, int height)
    {
        return quilltest::RegisterBlankImage(path, width, height);
    }

    // Registers a heap button with the menu and hands back the same pointer for further setup. The
    // tests never delete it. Sorting does not happen here: the menu stays unsorted until
    // AutoSortButtons or its next update.
    static FlexButton* AddButton(FlexMenu& menu, const char* name, int priority)
    {
        auto* button = new FlexButton();
        button->SetName(name);
        button->SetPriority(priority);
        menu.RegisterButton(button);
        return button;
    }

    // One tick of the controls with these presses, then of the menu.
    void Tick(FlexMenu& menu, std::vector<int> keys = {}, bool click = false)
    {
        // Presses are reported before the control update so that this update turns them into fresh
        // presses for the menu to read. The two unused device slots carry cxNotFromDevice, which
        // keeps a key press from counting as a mouse or joystick press.
        for(int key : keys) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        if(click) mControls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        menu.Update();
        mControls->PostUpdate();
        // The release gets a control update of its own, without a menu update. It lets the next
        // Tick report the same key as a new press, which the tests that send Down or Enter twice
        // in a row depend on.
        for(int key : keys) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        if(click) mControls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
        // Counted after the menu has run, so the menu sees the old value during its update. With
        // the counter set to 100, a click handled in this tick reckons from 100, not 101.
        Global::Shared()->mTickCounter++;
    }

    // Puts the pointer at a canvas point relative to the menu's panel.
    void PointAt(FlexMenu& menu, float x, float y)
    {
        // The pixel nearest the point: a centred panel may stand half a pixel off the grid.
        mControls->SetMouseCoordsByCanvas(static_cast<int>(std::lround(menu.GetPanel().mLft + x)),
                                          static_cast<int>(std::lround(menu.GetPanel().mTop + y)), 0);
    }

    // Button rectangles are relative to the panel, so PointAt adds the panel's corner. Two pixels
    // inside the button's corner is enough that rounding by half a pixel cannot put the pointer
    // outside it.
    void PointAtButton(FlexMenu& menu, FlexButton* button)
    {
        const TwoDimensionReal& r = button->GetDimensions();
        PointAt(menu, r.mLft + 2.0f, r.mTop + 2.0f);
    }

    // Reads the buttons in their current order and relies on GetButtonI returning null past the
    // last one to end the loop.
    std::vector<std::string> Names(FlexMenu& menu)
    {
        std::vector<std::string> names;
        for(int i = 0; FlexButton* b = menu.GetButtonI(i); i++) names.push_back(b->GetName());
        return names;
    }

    // Holds the installed managers. Menus that are locals of a test body are destroyed before the
    // fixture's members, so the managers still exist while those menus are torn down.
    LuaTestState mLua;
    ControlManager* mControls = nullptr;
    AmberBitmap* mSheet = nullptr;
};

// Compares the corner and the size instead of all four edges, which lets callers write the layout
// formulas for width and height directly.
void ExpectRect(const TwoDimensionReal& r, float left, float top, float width, float height)
{
    EXPECT_FLOAT_EQ(r.mLft, left);
    EXPECT_FLOAT_EQ(r.mTop, top);
    EXPECT_FLOAT_EQ(r.GetWidth(), width);
    EXPECT_FLOAT_EQ(r.GetHeight(), height);
}
}

// ---- Construction and layout -----------------------------------------------------------------

TEST_F(FlexMenuUnit, ConstructionFindsTheSharedResourcesAndPlacesTheBoxes)
{
    FlexMenu menu;
    EXPECT_EQ(menu.GetType(), 4001);
    EXPECT_TRUE(menu.AreImagesResolved());
    // The canvas is 1366 x 768, so (683, 384) is its centre. Before a layout the panel's top left
    // corner stands on that point; centring the panel around it is the work of AutoSortButtons.
    ExpectRect(menu.GetPanel(), 683, 384, 20, 20);
    ExpectRect(menu.GetDescriptionBox(), 0, 0, 600, kFixedFontLineHeight);
    ExpectRect(menu.GetBackBox(), 0, 0, 73, kFixedFontLineHeight + 24);
    // Flush with the right edge of the canvas: 1246 + 120 = 1366. The height is 12 + 24 = 36, the
    // same as the back box.
    ExpectRect(menu.GetControlsBox(), 1246, 0, 120, kFixedFontLineHeight + 24);
    ExpectRect(menu.GetScrollUpBox(), 935, 236, 26, 26);
    ExpectRect(menu.GetScrollDownBox(), 935, 681, 26, 26);
    EXPECT_STREQ(menu.GetCharacterName(0), "Ruz");
    EXPECT_STREQ(menu.GetFormName(15), "Sparkwisp");

    // Previews come from "Root/Images/GUI/LoadingImg/<character>_<form>".
    Library()->AddPath("Root/Images/GUI/LoadingImg/");
    // Character 3 with form 2 gives the name Tessaly_Bee. The image did not exist when the menu
    // was constructed, so Construct has to run again before the lookup can find it.
    AmberBitmap* preview = AddImage("Root/Images/GUI/LoadingImg/Tessaly_Bee", 8, 8);
    menu.Construct();
    EXPECT_EQ(menu.GetPreviewImage(3, 2), preview);
    // A pair without a registered image yields null, so callers of GetPreviewImage have to expect
    // it.
    EXPECT_EQ(menu.GetPreviewImage(0, 0), nullptr);

    // Dummy sprites: one image everywhere, no names.
    Library()->AddPath("Root/Images/GUI/Map/");
    // Registered under the Map folder, a different image from the UpArrow that SetUp put under
    // System. The flag is set before the second menu is built because its images are picked during
    // construction.
    AmberBitmap* dummy = AddImage("Root/Images/GUI/Map/UpArrow", 8, 8);
    FlexMenu::xUseDummySprites = true;
    FlexMenu dummies;
    EXPECT_EQ(dummies.GetPreviewImage(5, 15), dummy);
    EXPECT_EQ(dummies.GetPreviewImage(3, 2), dummy);
    EXPECT_EQ(dummies.GetCharacterName(0), nullptr);
}

TEST_F(FlexMenuUnit, MissingResourcesKeepTheMenuFromLayingOut)
{
    // RemovePointer takes the image out of the library and leaves it to the caller to delete. The
    // cast gives delete the real type, whose destructor has to run.
    delete static_cast<AmberBitmap*>(Library()->RemovePointer("Root/Images/GUI/System/DnArrow"));
    FlexMenu menu;
    EXPECT_FALSE(menu.AreImagesResolved());
    AddButton(menu, "Alone", 0);
    menu.AutoSortButtons();
    // With an image missing, AutoSortButtons leaves the menu unsorted. The panel keeps its 20 x 20
    // starting box and the button its 1 x 1 one, as the next two checks show.
    EXPECT_FALSE(menu.IsSorted());
    ExpectRect(menu.GetPanel(), 683, 384, 20, 20);
    ExpectRect(menu.GetButtonI(0)->GetDimensions(), 0, 0, 1, 1);
}

TEST_F(FlexMenuUnit, EmptyMenuIsASmallCentredPanel)
{
    FlexMenu menu;
    menu.AutoSortButtons();
    EXPECT_TRUE(menu.IsLayoutReady());
    // 2 x 11 + 0 + 10 wide, 2 x 11 + 6 high, centred on the canvas.
    ExpectRect(menu.GetPanel(), 683 - 16, 384 - 14, 32, 28);
}

TEST_F(FlexMenuUnit, ButtonsAreLaidOutByPriority)
{
    struct Case
    {
        std::vector<std::pair<const char*, int>> buttons;
        std::vector<std::string> order;
        float width; // the widest text
    };
    // Lower priorities come first, negative ones included, and equal priorities keep the order of
    // registration: "B" and "Longest label" both have 2 and stay as added. The widths follow from
    // the font: "Three" is 5 x 10 = 50, "Longest label" is 12 letters and a space, 120 + 5 = 125.
    const std::vector<Case> cases = {
        {{{"Five", 5}, {"One", 1}, {"Three", 3}}, {"One", "Three", "Five"}, 50},
        {{{"B", 2}, {"A", -7}, {"Longest label", 2}}, {"A", "B", "Longest label"}, 125},
        {{{"Solo", 0}}, {"Solo"}, 40},
    };
    for(const Case& c : cases)
    {
        FlexMenu menu;
        for(const auto& b : c.buttons) AddButton(menu, b.first, b.second);
        // Registering a button is enough to make the menu unsorted; nothing has been placed yet at
        // this point.
        EXPECT_FALSE(menu.IsSorted());
        menu.AutoSortButtons();
        EXPECT_EQ(Names(menu), c.order);
        const float count = static_cast<float>(c.buttons.size());
        for(size_t i = 0; i < c.buttons.size(); i++)
        {
            FlexButton* button = menu.GetButtonI(static_cast<int>(i));
            // All buttons take the width of the widest label, whatever their own text. Rows are 24
            // apart below a margin of 11, so the third button of the first case starts at 11 + 48
            // = 59.
            ExpectRect(button->GetDimensions(), 11, 11 + 24.0f * i, c.width, 24);
            EXPECT_FLOAT_EQ(button->GetFontSize(), 1.5f);
        }
        // For the first case this gives 22 + 50 + 10 = 82 wide and 22 + 72 + 6 = 100 high, which
        // puts the centred panel's corner at (642, 334).
        const float width = 22 + c.width + 10;
        const float height = 22 + count * 24 + 6;
        ExpectRect(menu.GetPanel(), 683 - width / 2, 384 - height / 2, width, height);
    }
}

TEST_F(FlexMenuUnit, HeaderLinesRaiseTheButtonsAndWidenThePanel)
{
    FlexMenu menu;
    menu.ResetHeader(2);
    EXPECT_TRUE(menu.HasHeader());
    // A scale of zero or below stands for the default of 1.5, as the checks on both lines show.
    menu.SetHeaderLine(0, "Title", -1.0f);
    menu.SetHeaderLine(1, "Sub", 0.0f);
    // Valid lines run from 0 to the count less one. Index 2 is one past the end and -1 lies before
    // the start; both calls are dropped without touching the lines already set.
    menu.SetHeaderLine(2, "Ignored", 1.0f);
    menu.SetHeaderLine(-1, "Ignored", 1.0f);
    EXPECT_FLOAT_EQ(menu.GetHeaderScale(0), 1.5f);
    EXPECT_FLOAT_EQ(menu.GetHeaderScale(1), 1.5f);
    EXPECT_EQ(menu.GetHeaderText(2), nullptr);
    // Two lines at 1.5: 3 line heights; width of "Title" at 1.5; gap 20.
    EXPECT_FLOAT_EQ(menu.GetHeaderHeight(), 3 * kFixedFontLineHeight);
    // The widest line decides: "Title" is 5 x 10 x 1.5 = 75, while "Sub" would need only 45.
    EXPECT_FLOAT_EQ(menu.GetHeaderWidth(), 5 * kCharWidth * 1.5f);
    EXPECT_FLOAT_EQ(menu.GetHeaderGap(), 20.0f);

    AddButton(menu, "Go", 0);
    menu.AutoSortButtons();
    // The margin, the header and the gap add up to 11 + 36 + 20 = 67, where the first button
    // begins.
    EXPECT_FLOAT_EQ(menu.GetButtonI(0)->GetDimensions().mTop, 11 + 3 * kFixedFontLineHeight + 20);
    // The buttons take the header's width.
    EXPECT_FLOAT_EQ(menu.GetButtonI(0)->GetDimensions().GetWidth(), 75.0f);
    // "Go" alone is 20 wide, so the header's 75 wins and the panel becomes 107 wide. Its height
    // below is 36 + 20 + 22 + 24 + 6 = 108.
    EXPECT_FLOAT_EQ(menu.GetPanel().GetWidth(), 22 + 75 + 10);
    EXPECT_FLOAT_EQ(menu.GetPanel().GetHeight(), 3 * kFixedFontLineHeight + 20 + 22 + 24 + 6);

    // A very wide header line sets the panel's width by itself (x 1.07).
    menu.ResetHeader(1);
    // The string is a temporary that is gone after this statement, yet its width is needed in the
    // layout that follows, so the menu has to keep its own copy of the text.
    menu.SetHeaderLine(0, std::string(50, 'W').c_str(), 1.5f);
    menu.AutoSortButtons();
    // The line is 50 x 10 x 1.5 = 750 wide. The usual sum would give 750 + 32 = 782, but 750 x
    // 1.07 = 802.5 is larger and wins. For the short header above, 75 x 1.07 = 80.25 stayed below
    // 107, so the sum decided there.
    EXPECT_NEAR(menu.GetPanel().GetWidth(), 500 * 1.5f * 1.07f, 1e-3);

    // A negative count is no header at all.
    menu.ResetHeader(-3);
    // The count is stored as 0 instead of -3. Without a header the gap of 20 disappears too, so
    // the buttons move back up to the margin.
    EXPECT_FALSE(menu.HasHeader());
    EXPECT_EQ(menu.GetHeaderCount(), 0);
    EXPECT_FLOAT_EQ(menu.GetHeaderHeight(), 0.0f);
    EXPECT_FLOAT_EQ(menu.GetHeaderGap(), 0.0f);
}

TEST_F(FlexMenuUnit, DescriptionsOpenThePaneBesideTheButtons)
{
    FlexMenu menu;
    AddButton(menu, "Plain", 0);
    // One described button is enough to open the pane for the whole menu; "Plain" has no
    // description and does not prevent it.
    FlexButton* described = AddButton(menu, "Described", 1);
    described->SetDescription("A button with words.");
    Library()->AddPath("Root/Images/Test/Pictures/");
    AddImage("Root/Images/Test/Pictures/Tall", 40, 300);
    described->SetImageS("Root/Images/Test/Pictures/Tall");
    menu.AutoSortButtons();

    EXPECT_TRUE(menu.IsDescriptionOn());
    // Nothing is shown until a button is highlighted.
    EXPECT_EQ(menu.GetDescriptionSource(), nullptr);
    EXPECT_STREQ(menu.GetDescriptionLine(0), "");
    const float w = 90; // "Described"
    // With "Described" at 9 x 10 = 90 the box starts at 154. It is as tall as a single line of
    // text.
    ExpectRect(menu.GetDescriptionBox(), w + 64, 11, 500, kFixedFontLineHeight);
    // The tallest image sets the height; the pane adds its 500 to the width.
    ExpectRect(menu.GetPanel(), 683 - (22 + w + 10 + 500) / 2, 384 - 150, 22 + w + 10 + 500, 300);

    // Pieces past the eighth keep overwriting the last line.
    std::string text;
    for(int i = 0; i < 10; i++) text += "Line " + std::to_string(i) + "\n";
    described->SetDescription(text.c_str());
    // The pane works from lines that were split earlier, so a changed description has to be
    // fetched again with a refresh.
    menu.RefreshDescriptionFrom(described);
    EXPECT_EQ(menu.GetDescriptionSource(), described);
    for(int i = 0; i < 7; i++) EXPECT_EQ(std::string(menu.GetDescriptionLine(i)), "Line " + std::to_string(i));
    EXPECT_STREQ(menu.GetDescriptionLine(7), "Line 9");

    // Words wrap at the box width less 64 (436 pixels: 43 characters here).
    described->SetDescription((std::string(30, 'a') + " " + std::string(30, 'b')).c_str());
    // The first word takes 300 pixels. Adding the space and the second word would make 605, more
    // than the 436 available, so the text breaks at the space, and the space belongs to neither
    // line.
    menu.RefreshDescriptionFrom(described);
    EXPECT_EQ(std::string(menu.GetDescriptionLine(0)), std::string(30, 'a'));
    EXPECT_EQ(std::string(menu.GetDescriptionLine(1)), std::string(30, 'b'));

    // The pane switched off ignores refreshes.
    menu.SetDescriptionFlag(false);
    menu.RefreshDescriptionFrom(described);
    // The source was the described button just before, so switching the pane off does more than
    // block new text: the old source is gone as well.
    EXPECT_EQ(menu.GetDescriptionSource(), nullptr);
}

// ---- Input -------------------------------------------------------------------------------------

TEST_F(FlexMenuUnit, HoverHighlightsAndKeysMoveTheSlot)
{
    FlexMenu menu;
    FlexButton* a = AddButton(menu, "Alpha", 0);
    FlexButton* b = AddButton(menu, "Beta", 1);
    FlexButton* c = AddButton(menu, "Gamma", 2);
    // Only the middle button gets a description, which makes it easy to tell later whether the
    // pane followed the pointer or the keyboard.
    b->SetDescription("Second.");
    menu.AutoSortButtons();

    PointAtButton(menu, b);
    Tick(menu);
    EXPECT_TRUE(b->IsHighlighted());
    EXPECT_FALSE(a->IsHighlighted());
    // Hovering also moves the keyboard's slot, so the arrow keys go on from the button last
    // pointed at.
    EXPECT_EQ(menu.GetHighlightSlot(), 1);
    EXPECT_EQ(menu.GetDescriptionSource(), b);
    EXPECT_STREQ(menu.GetDescriptionLine(0), "Second.");

    // Off every button: no highlight, the slot stays.
    PointAt(menu, -50, -50);
    Tick(menu);
    EXPECT_FALSE(b->IsHighlighted());
    EXPECT_EQ(menu.GetHighlightSlot(), 1);

    struct Step
    {
        int key;
        int slot;
    };
    // The walk starts at slot 1, left there by the hover, with the pointer off the buttons so that
    // it cannot interfere. The slot stops at both ends instead of wrapping: a second Down stays at
    // 2 and a third Up stays at 0. Escape does not move it.
    const std::vector<Step> steps = {{kKeyDown, 2}, {kKeyDown, 2}, {kKeyUp, 1},
                                     {kKeyUp, 0},   {kKeyUp, 0},   {kKeyEscape, 0}};
    for(const Step& s : steps)
    {
        Tick(menu, {s.key});
        EXPECT_EQ(menu.GetHighlightSlot(), s.slot);
        // The highlight has to follow the slot, with the old button losing it in the same tick.
        EXPECT_EQ(a->IsHighlighted(), s.slot == 0);
        EXPECT_EQ(c->IsHighlighted(), s.slot == 2);
    }
    // The description does not follow the keyboard.
    EXPECT_EQ(menu.GetDescriptionSource(), b);

    // Another menu on top: this one only loses its highlight.
    menu.UpdateInactive();
    EXPECT_FALSE(a->IsHighlighted());

    FlexMenu empty;
    Tick(empty, {kKeyDown});
    // A fresh menu has slot -1, and Down moves it to 0 even with no button there. A slot of 0 or
    // more is therefore no proof that a button exists at that index.
    EXPECT_EQ(empty.GetHighlightSlot(), 0);
}

TEST_F(FlexMenuUnit, EnterAndClicksRunTheButtonScripts)
{
    mLua.Dir().Write("Count.lua", "giRuns = (giRuns or 0) + 1\ngfArg = LM_GetScriptArgument(0, \"N\")\n");
    FlexMenu menu;
    FlexButton* first = AddButton(menu, "First", 0);
    FlexButton* second = AddButton(menu, "Second", 1);
    // The two buttons run the same script with different arguments, so gfArg tells which of them
    // ran: 7 for the second, 3 for the first.
    second->RegisterLuaExecPack(0, "Count.lua", 7.0f);
    first->RegisterLuaExecPack(0, "Count.lua", 3.0f);
    menu.AutoSortButtons();

    // From the starting slot of -1, the first Down reaches 0 and the next one reaches 1.
    Tick(menu, {kKeyDown});
    Tick(menu, {kKeyDown});
    ASSERT_EQ(menu.GetHighlightSlot(), 1);
    Tick(menu, {kKeyEnter});
    EXPECT_EQ(mLua.Number("giRuns"), 1);
    EXPECT_EQ(mLua.Number("gfArg"), 7);
    // Running a button by Enter drops the slot back to -1. This is what makes a second Enter
    // harmless: the next check sees the run count still at 1.
    EXPECT_EQ(menu.GetHighlightSlot(), -1);
    // Enter without a highlighted button does nothing.
    Tick(menu, {kKeyEnter});
    EXPECT_EQ(mLua.Number("giRuns"), 1);

    // A click runs the button under the pointer and opens a quiet window.
    mLua.Installed().Set(&Global::mTickCounter, 100u);
    PointAtButton(menu, first);
    Tick(menu, {}, true);
    EXPECT_EQ(mLua.Number("giRuns"), 2);
    EXPECT_EQ(mLua.Number("gfArg"), 3);
    // The window ends 15 ticks after the click: 100 + 15 = 115. The counter was fixed at 100 just
    // before, and the menu reads it before Tick counts up.
    EXPECT_EQ(FlexMenu::xNoHighlightTimer, 115);
    // A click beside every button runs nothing.
    PointAt(menu, 1000, 5);
    // The panel is 22 + 60 + 10 = 92 wide here, so 1000 to the right of its edge is well clear of
    // both buttons.
    Tick(menu, {}, true);
    EXPECT_EQ(mLua.Number("giRuns"), 2);
}

TEST_F(FlexMenuUnit, ClearingInAButtonScriptRebuildsAtTheEndOfTheTick)
{
    // The rebuild script sees the old buttons still in place while it runs.
    mLua.Dir().Write("Rebuild.lua", "MapM_PushMenuStackHead()\n"
                                    "FlexMenu_Clear()\n"
                                    "FlexMenu_SetHeaderSize(1)\n"
                                    "FlexMenu_SetHeaderLine(0, \"New\")\n"
                                    "FlexMenu_RegisterButton(\"Fresh B\")\n"
                                    "FlexButton_SetProperty(\"Priority\", 2)\n"
                                    "DL_PopActiveObject()\n"
                                    "FlexMenu_RegisterButton(\"Fresh A\")\n"
                                    "FlexButton_SetProperty(\"Priority\", 1)\n"
                                    "DL_PopActiveObject()\n"
                                    "DL_PopActiveObject()\n");
    mLua.Dir().Write("Count.lua", "giRuns = (giRuns or 0) + 1\n");
    // Made on the heap because it goes onto the map manager's stack. The rebuild script finds its
    // menu through the head of that stack, so a menu that was never pushed could not be cleared by
    // it. The test does not delete it.
    auto* menu = new FlexMenu();
    MapManager::Fetch()->PushMenuStack(menu);
    FlexButton* rebuild = AddButton(*menu, "Rebuild", 0);
    rebuild->RegisterLuaExecPack(0, "Rebuild.lua", 0.0f);
    FlexButton* count = AddButton(*menu, "Count", 1);
    count->RegisterLuaExecPack(0, "Count.lua", 0.0f);
    menu->AutoSortButtons();

    // Enter runs the rebuild; the click in the same tick, over "Count", is ignored.
    PointAtButton(*menu, count);
    Tick(*menu);
    // The hover in the tick before set the slot to 1, and Up brings it to 0. The pointer still
    // rests on "Count" but does not take the slot back, which leaves Enter aimed at one button and
    // the click at the other.
    Tick(*menu, {kKeyUp});
    ASSERT_EQ(menu->GetHighlightSlot(), 0);
    Tick(*menu, {kKeyEnter}, true);
    // A global that was never assigned reads as 0, so this shows that Count.lua did not run at
    // all. Had the click been handled after the rebuild was asked for, the count would be 1.
    EXPECT_EQ(mLua.Number("giRuns"), 0);
    // A null pending list means the swap is complete: the buttons the script registered have
    // already replaced the old ones, though they still wait for sorting.
    EXPECT_EQ(menu->GetPendingList(), nullptr);
    EXPECT_FALSE(menu->IsSorted());
    // Laid out afresh on the next tick.
    Tick(*menu);
    // The script registered "Fresh B" first, with priority 2, so this order comes from sorting by
    // priority and not from registration.
    EXPECT_EQ(Names(*menu), (std::vector<std::string>{"Fresh A", "Fresh B"}));
    EXPECT_STREQ(menu->GetHeaderText(0), "New");
    // One header line at the default scale is 18 high, which puts the first button at 11 + 18 + 20
    // = 49.
    EXPECT_FLOAT_EQ(menu->GetButtonI(0)->GetDimensions().mTop, 11 + 1.5f * kFixedFontLineHeight + 20);
}

TEST_F(FlexMenuUnit, AMenuWhoseScriptOpensAnotherAndClosesItselfLeavesTheNewOne)
{
    // The button's script flags its own menu to close and opens a new one
    // over it; the map manager closes the menu that asked, not the new head.
    mLua.Dir().Write("HandOver.lua", "MapM_PushMenuStackHead() FlexMenu_FlagClose() DL_PopActiveObject()\n"
                                     "FlexMenu_Open()\n"
                                     "FlexMenu_RegisterButton(\"Next\") DL_PopActiveObject()\n"
                                     "DL_PopActiveObject()\n");
    MapManager* maps = MapManager::Fetch();
    auto* first = new FlexMenu();
    maps->PushMenuStack(first);
    FlexButton* go = AddButton(*first, "Go", 0);
    go->RegisterLuaExecPack(0, "HandOver.lua", 0.0f);
    first->AutoSortButtons();

    // A click on the button, through the map manager's tick.
    PointAtButton(*first, go);
    // Tick is not used here because it updates the menu directly. Closing a flagged menu is the
    // map manager's job, so the press has to travel through its update, which runs the menu and
    // then deals with the close request.
    mControls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
    mControls->Update(1, 0);
    maps->Update();
    mControls->PostUpdate();
    mControls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);

    // The script pushed a second menu on top of the first. One left over means a single menu was
    // closed, and the button checks below tell which.
    ASSERT_EQ(maps->GetMenuStackSize(), 1);
    FlexMenu* head = maps->GetMenuStackHead();
    ASSERT_NE(head, nullptr);
    EXPECT_NE(head->GetButtonS("Next"), nullptr) << "the menu the script opened stays";
    EXPECT_EQ(head->GetButtonS("Go"), nullptr);
    // Opening a menu and registering a button each leave an object on the active stack, and the
    // script pops both, as well as the menu it flagged. Nothing active at the end shows that these
    // pushes and pops match.
    EXPECT_EQ(Library()->GetActiveObject(), nullptr);
}

TEST_F(FlexMenuUnit, ClearingOutsideAnUpdateCompletesAtTheNextUpdate)
{
    FlexMenu menu;
    AddButton(menu, "Old", 0);
    menu.AutoSortButtons();
    // Clear does not remove buttons on the spot. It opens a pending list that collects what is
    // registered from here on, and the menu's next update puts that list in place of the old
    // buttons.
    menu.Clear();
    AddButton(menu, "New", 0);
    // Until the menu updates, the old buttons stay.
    EXPECT_EQ(Names(menu), std::vector<std::string>{"Old"});
    ASSERT_NE(menu.GetPendingList(), nullptr);
    EXPECT_EQ(menu.GetPendingList()->GetListSize(), 1);
    Tick(menu);
    EXPECT_EQ(Names(menu), std::vector<std::string>{"New"});
    // With the clear made outside an update, swapping and sorting both happen in this one tick. A
    // clear made by a button's script is swapped in at the end of its tick and is not sorted until
    // the next.
    EXPECT_TRUE(menu.IsSorted());
    // A second clear in one tick drops what the first collected.
    menu.Clear();
    AddButton(menu, "Dropped", 0);
    menu.Clear();
    AddButton(menu, "Kept", 0);
    Tick(menu);
    EXPECT_EQ(Names(menu), std::vector<std::string>{"Kept"});
}

TEST_F(FlexMenuUnit, TheIntroFadesInAndAnyKeyEndsIt)
{
    FlexMenu menu;
    AddButton(menu, "Start", 0);
    menu.ActivateIntroMode();
    EXPECT_TRUE(menu.IsIntroActive());
    // The timer starts below zero and counts up by one each tick. The overlay's alpha is the timer
    // divided by 120, so it is negative for the first 59 ticks and reaches zero on the 60th.
    EXPECT_EQ(menu.GetIntroTimer(), -60);
    Tick(menu);
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, -59.0f / 120.0f);
    // While it runs the menu takes no other input.
    Tick(menu, {kKeyDown});
    // The key press is used up by ending the intro. Down would otherwise have moved the slot from
    // -1 to 0, which the next line rules out, and the overlay goes straight to its final alpha of
    // 1.
    EXPECT_FALSE(menu.IsIntroActive());
    EXPECT_EQ(menu.GetHighlightSlot(), -1);
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 1.0f);

    // Left alone it runs 180 ticks.
    menu.ActivateIntroMode();
    // From -60, 179 ticks bring the timer to 119, the last value at which the intro still runs.
    // The tick after this loop reaches 120 and ends it.
    for(int i = 0; i < 179; i++) Tick(menu);
    EXPECT_TRUE(menu.IsIntroActive());
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 119.0f / 120.0f);
    Tick(menu);
    EXPECT_FALSE(menu.IsIntroActive());
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 1.0f);

    // With the fast title the intro never starts and the overlay is left alone.
    mLua.Installed().Set(&Global::mFastTitle, 1);
    MapManager::xCandidateAlpha = 0.25f;
    menu.ActivateIntroMode();
    EXPECT_FALSE(menu.IsIntroActive());
    // A running intro would write -59/120 in its first tick and a finished one would write 1, so
    // an unchanged 0.25 shows that the menu left the overlay alone.
    Tick(menu);
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 0.25f);
}

TEST_F(FlexMenuUnit, SavedControlsRunOnceThroughTheSandbox)
{
    ASSERT_TRUE(mLua.Run("VM_SetVar(\"Root/Paths/System/Startup/sAdventurePath\", \"S\", \"Games/Adventure\")"));
    // The file's content does not matter; it gives the adventure folder something to hold, so that
    // the path set above leads somewhere.
    mLua.Dir().Write("Games/Adventure/Marker.txt", "");
    // The script may only rebind; anything else it tries is not reachable.
    mLua.Dir().Write("Saves/AdventureControlsSDL.lua", "CM_Overbind(\"Activate\", false, 20, -2, -2)\n"
                                                       "if(Game_Quit) then Game_Quit() end\n");
    {
        // The constructor runs the saved script and clears the flag. Nothing else in this scope
        // touches the controls.
        FlexMenu first;
        EXPECT_FALSE(FlexMenu::xNeedsToLoadControls);
    }
    // The script's call names the control, the primary slot, and then the key, mouse and joystick
    // codes, so 20 arrives as the primary key.
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 20);
    // The script asks whether Game_Quit exists before calling it, so it finishes without an error
    // either way. If the function were reachable from there, the quit flag would no longer be 0.
    EXPECT_EQ(Global::Shared()->mQuit, 0);
    // Later menus leave the bindings alone.
    mControls->OverbindControl("Activate", false, 29, -2, -2);
    // The flag is already false, so this constructor skips the script. Running it again would put
    // 20 back in place of the 29 just bound.
    FlexMenu second;
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 29);
}

// ---- Buttons -----------------------------------------------------------------------------------

TEST_F(FlexMenuUnit, OptionButtonsCycleWithoutRunningActions)
{
    mLua.Dir().Write("Count.lua", "giRuns = (giRuns or 0) + 1\n");
    FlexButton button;
    button.RegisterLuaExecPack(0, "Count.lua", 0.0f);
    button.ActivateOptionMode(3);
    std::vector<int> cursors;
    for(int i = 0; i < 4; i++)
    {
        button.Execute();
        cursors.push_back(button.GetOptionCursor());
    }
    // The cursor starts at 0, moves on by one with each Execute and wraps after the last option:
    // with three options, 2 is followed by 0.
    EXPECT_EQ(cursors, (std::vector<int>{1, 2, 0, 1}));
    // The button has an action pack, but in option mode Execute changes the cursor instead of
    // running it.
    EXPECT_EQ(mLua.Number("giRuns"), 0);

    struct Case
    {
        int count;
        int requested;
        int stored;
    };
    // Requests are held between 0 and the count less one: with three options, 5 becomes 2 and -4
    // becomes 0. With no options the mode is off and the cursor reads -1, whatever was requested,
    // so it must not be used as an index then.
    for(const Case& c : std::vector<Case>{{3, 5, 2}, {3, -4, 0}, {3, 1, 1}, {0, 2, -1}})
    {
        button.ActivateOptionMode(c.count);
        EXPECT_EQ(button.IsOptionMode(), c.count > 0);
        button.SetOptionCursor(c.requested);
        EXPECT_EQ(button.GetOptionCursor(), c.stored);
    }
    button.ActivateOptionMode(2);
    button.SetOption(1, "Two");
    // With two options the valid indexes are 0 and 1, so this text is dropped. Option 0 was never
    // given a text and reads as null below.
    button.SetOption(2, "Ignored");
    EXPECT_STREQ(button.GetOption(1), "Two");
    EXPECT_EQ(button.GetOption(0), nullptr);

    // Without a mode the actions run.
    button.ActivateOptionMode(0);
    // The pack registered at the start is still there: switching modes on and off does not lose
    // it.
    button.Execute();
    EXPECT_EQ(mLua.Number("giRuns"), 1);
}

TEST_F(FlexMenuUnit, SliderBoundsAndClamps)
{
    FlexButton button;
    // The bounds may come in either order; the smaller one becomes the minimum.
    button.SetSliderMode(10, 0);
    EXPECT_TRUE(button.IsSliderMode());
    EXPECT_EQ(button.GetSliderMinimum(), 0);
    EXPECT_EQ(button.GetSliderMaximum(), 10);
    EXPECT_EQ(button.GetSliderCursor(), 0);
    for(auto c : std::vector<std::pair<int, int>>{{15, 10}, {-3, 0}, {4, 4}})
    {
        button.SetSliderCurrent(c.first);
        EXPECT_EQ(button.GetSliderCursor(), c.second);
    }
    // Equal bounds change nothing.
    button.SetSliderMode(5, 5);
    // The call with 5 and 5 is ignored as a whole: the bounds stay 0 and 10, and the cursor keeps
    // the 4 from the loop above.
    EXPECT_EQ(button.GetSliderMaximum(), 10);
    EXPECT_EQ(button.GetSliderCursor(), 4);
    // Option mode, even with no options, ends the slider.
    button.ActivateOptionMode(0);
    EXPECT_FALSE(button.IsSliderMode());
    EXPECT_FALSE(button.IsOptionMode());

    button.SetFontSize(0.0f);
    // A size of zero is raised to a tiny positive number, so the stored font size stays above
    // zero.
    EXPECT_FLOAT_EQ(button.GetFontSize(), 0.000001f);
}

TEST_F(FlexMenuUnit, MeasuringAndLyingLengthsLineSlidersUp)
{
    FlexButton shortName, longName;
    shortName.SetName("Vol");
    longName.SetName("Sound Volume");
    // Without a slider, the width is just the name: three characters of 10.
    EXPECT_FLOAT_EQ(shortName.GetTextWidth(), 30);
    shortName.SetSliderMode(0, 100);
    // The name, the track and its room: the value stands under the track,
    // so it takes no width of its own.
    EXPECT_FLOAT_EQ(shortName.GetTextWidth(), 30 + 150 + 30);
    // Bounds with many digits give the same width as 0 to 100, so the range can change without
    // moving the layout.
    shortName.SetSliderMode(-100000, 100000);
    EXPECT_FLOAT_EQ(shortName.GetTextWidth(), 30 + 150 + 30);
    shortName.SetSliderMode(0, 100);
    // The track starts 25 after the name: 30 + 25 = 55.
    EXPECT_FLOAT_EQ(shortName.CalcSliderLeftEdge(), 55);
    // The same lying length puts both sliders at the same place.
    shortName.SetLyingLengthString("Sound Volume");
    // The lying length takes the place of the button's own name when the slider's left edge is
    // worked out. "Sound Volume" is 11 letters and a space, 115, so both tracks start at 140
    // although "Vol" is only 30 wide.
    longName.SetLyingLengthString("Sound Volume");
    EXPECT_FLOAT_EQ(shortName.CalcSliderLeftEdge(), longName.CalcSliderLeftEdge());
    EXPECT_FLOAT_EQ(shortName.CalcSliderLeftEdge(), 115 + 25);

    // The classic look measures with the classic font at the font size.
    FlexMenu::xUseClassicUI = true;
    longName.SetLyingLengthString(nullptr);
    longName.SetFontSize(1.5f);
    // In this look the font size counts: 115 x 1.5 = 172.5.
    EXPECT_FLOAT_EQ(longName.GetTextWidth(), 115 * 1.5f);
    FlexMenu::xUseClassicUI = false;
}

TEST_F(FlexMenuUnit, DraggingTheSliderHandle)
{
    FlexMenu menu;
    FlexButton* slider = AddButton(menu, "Vol", 0);
    slider->SetSliderMode(0, 10);
    menu.AutoSortButtons();
    // A copy, so the pointer positions below stay relative to the rectangle of this layout.
    const TwoDimensionReal r = slider->GetDimensions();
    // The handle's box: left edge 55 + cap 3 - 9, above the track's middle.
    float left, top, right, bottom;
    // The box is relative to the button. The slider stands at its minimum, so the handle is
    // centred on 58, the start of the track, and spans 49 to 67. Its top comes to -1.5, slightly
    // above the button itself.
    slider->GetHandleBox(left, top, right, bottom);
    EXPECT_FLOAT_EQ(left, 49);
    EXPECT_FLOAT_EQ(top, 12 - 1.5f - 3 - 9);
    EXPECT_FLOAT_EQ(right - left, 18);

    // A press beside the handle does not drag.
    PointAt(menu, r.mLft + 100, r.mTop + 2);
    // 100 lies on the track but beyond the handle's right edge at 67. Pressing the bare track
    // therefore neither starts a drag nor makes the handle jump there.
    Tick(menu, {}, true);
    EXPECT_FALSE(slider->IsDragging());

    PointAt(menu, r.mLft + 58, r.mTop + 2);
    // The press is sent by hand and left without a release. Tick would let go of the button in the
    // same call, and a drag has to last over several updates.
    mControls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
    mControls->Update(1, 0);
    menu.Update();
    mControls->PostUpdate();
    EXPECT_TRUE(slider->IsDragging());

    struct Case
    {
        float x; // button-relative
        int value;
    };
    // Track from 58 to 208: value = 10 * (x - 58) / 150.
    for(const Case& c : std::vector<Case>{{133, 5}, {0, 0}, {400, 10}, {74, 1}, {72, 0}})
    {
        // The drag goes on wherever the pointer moves: 0 and 400 lie off the track and give the
        // two bounds. Between them the fraction is cut off, not rounded: at 74, 10 x 16 / 150 is
        // 1.07 and gives 1, while at 72 it is 0.93 and gives 0.
        PointAt(menu, r.mLft + c.x, r.mTop + 2);
        mControls->Update(1, 0);
        menu.Update();
        mControls->PostUpdate();
        EXPECT_EQ(slider->GetSliderCursor(), c.value) << c.x;
    }
    mControls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
    mControls->Update(1, 0);
    menu.Update();
    mControls->PostUpdate();
    EXPECT_FALSE(slider->IsDragging());

    // Bounds the whole int range apart: the track still runs from the one
    // to the other.
    slider->SetSliderMode(INT_MIN, INT_MAX);
    // A value of 0 puts the handle halfway along the track, at 58 + 75 = 133, which is why the
    // next press has to land there to catch it.
    slider->SetSliderCurrent(0);
    PointAt(menu, r.mLft + 133, r.mTop + 2);
    mControls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
    mControls->Update(1, 0);
    menu.Update();
    mControls->PostUpdate();
    ASSERT_TRUE(slider->IsDragging());
    // The distance between these bounds is 4294967295, more than an int can hold, so the value has
    // to be worked out in a wider type. Halfway along, the exact result is -0.5, which comes out
    // as 0.
    for(const Case& c : std::vector<Case>{{400, INT_MAX}, {0, INT_MIN}, {133, 0}})
    {
        PointAt(menu, r.mLft + c.x, r.mTop + 2);
        mControls->Update(1, 0);
        menu.Update();
        mControls->PostUpdate();
        EXPECT_EQ(slider->GetSliderCursor(), c.value) << c.x;
    }
}

// ---- Lua families ------------------------------------------------------------------------------

TEST_F(FlexMenuUnit, ScriptsBuildAMenu)
{
    // Opening a menu, registering a button and pushing one each make their object active until
    // DL_PopActiveObject, so the script must pair them. Several calls here test leniency: slider
    // bounds in reverse order, a current value of 140 held to 100, property names in other letter
    // cases, and a SetHeaderLine call with four arguments.
    ASSERT_TRUE(mLua.Run(R"(
        FlexMenu_Open()
        FlexMenu_SetHeaderSize(2)
        FlexMenu_SetHeaderLine(0, "Title")
        FlexMenu_SetHeaderLine(1, "Small", 1.0)
        FlexMenu_SetHeaderLine(1, "Too", 1.0, 5)
        FlexMenu_RegisterButton("Volume")
            FlexButton_SetProperty("Priority", 2)
            FlexButton_SetProperty("Slider Mode", 100, 0)
            FlexButton_SetProperty("Current Slider", 140)
            FlexButton_SetProperty("Slider IncVals", 1, 5)
            FlexButton_SetProperty("Lying Length", "Volume")
            assert(FlexButton_GetProperty("current slider") == 100)
        DL_PopActiveObject()
        FlexMenu_RegisterButton("Look")
            FlexButton_SetProperty("Priority", 1)
            FlexButton_SetProperty("OPTION COUNT", 2)
            FlexButton_SetProperty("Option Text", 0, "Modern")
            FlexButton_SetProperty("Option Text", 1, "Classic")
            FlexButton_SetProperty("Current Option", 1)
            FlexButton_SetProperty("Description", "How the menus look.")
            FlexButton_SetProperty("NewLuaExec", 0, "Nothing.lua", 1)
            assert(FlexButton_GetProperty("Current Option") == 1)
        DL_PopActiveObject()
        FlexMenu_PushButton("Volume")
            FlexButton_SetProperty("Name", "Renamed")
        DL_PopActiveObject()
        FlexMenu_ActivateIntro()
        FlexMenu_ActivateLoading()
        DL_PopActiveObject()
    )")) << mLua.LastError();
    FlexMenu* menu = MapManager::Fetch()->GetMenuStackHead();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Library()->GetActiveObject(), nullptr);
    // The four-argument call with "Too" left no trace; the text from the call before it still
    // stands.
    EXPECT_STREQ(menu->GetHeaderText(1), "Small");
    EXPECT_TRUE(menu->IsIntroActive());
    // Without an adventure folder the load screen opens on an empty list.
    EXPECT_TRUE(menu->IsLoadingMode());
    EXPECT_EQ(menu->GetSaveList()->GetListSize(), 0);
    // The button is still found as "Volume" after its Name property became "Renamed". The lookup
    // goes by the name used at registration, so renaming a label does not break scripts that push
    // the button.
    FlexButton* volume = menu->GetButtonS("Volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_STREQ(volume->GetName(), "Renamed");
    EXPECT_EQ(volume->GetSliderMaximum(), 100);
    EXPECT_STREQ(volume->GetLyingLengthString(), "Volume");
    FlexButton* look = menu->GetButtonS("Look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetPriority(), 1);
    EXPECT_EQ(look->GetPackList()->GetListSize(), 1);
    EXPECT_STREQ(look->GetOption(1), "Classic");

    ASSERT_TRUE(mLua.Run("MapM_PushMenuStackHead() FlexMenu_FlagClose() DL_PopActiveObject()"));
    // Flagging only records the request. The menu stays on the stack, and the pointer stays
    // usable, because no map manager update has run since.
    EXPECT_TRUE(menu->HasPendingClose());
    ASSERT_TRUE(mLua.Run("FlexMenu_SetDummySpriteFlag(true)"));
    EXPECT_TRUE(FlexMenu::xUseDummySprites);
}

// The exact reports of both property functions: no arguments, no button, a
// plain button or a menu active (checked before the name), a name that is no
// text, an unknown name and a known name with the wrong count; the setter
// hands what it does not know to the plain button's table.
TEST_F(FlexMenuUnit, PropertyFunctionsReportEachMisuseExactly)
{
    FlexButton flexible;
    AmberButton plain;
    FlexMenu menu;
    // The values are indexes into the objects array below, so the two must be kept in the same
    // order.
    enum Active
    {
        kNothing,
        kFlexible,
        kPlain,
        kMenu
    };
    // The active stack carries untyped pointers, so each object is first converted to the base
    // class it is to be seen as. Converting straight to void pointer would keep the address of the
    // derived object, which need not be the same.
    void* const objects[] = {nullptr, static_cast<AmberButton*>(&flexible), &plain, static_cast<RootObject*>(&menu)};
    const char* const kGetType = "FlexButton_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const char* const kSetType = "FlexButton_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // The cases pin down the order of the checks. The argument count comes first, so a bare call
    // reports its argument list even with nothing active. The type of the active object comes
    // next, ahead of the name: 'Bogus' on a menu reports the wrong type. Names are looked up last,
    // and one that is no text prints as NULL.
    const std::vector<quilltest::ScriptCase> cases = {
        {kFlexible, "FlexButton_GetProperty()", "FlexButton_GetProperty: Failed, invalid argument list. No Script.\n"},
        {kNothing, "FlexButton_SetProperty()", "FlexButton_SetProperty: Failed, invalid argument list. No Script.\n"},
        {kNothing, "FlexButton_GetProperty('Current Option')", kGetType},
        {kPlain, "FlexButton_GetProperty('Current Option')", kGetType},
        {kMenu, "FlexButton_SetProperty('Option Count', 2)", kSetType},
        {kPlain, "FlexButton_SetProperty('Name', 'X')", kSetType},
        {kNothing, "FlexButton_SetProperty({})", kSetType},
        {kMenu, "FlexButton_GetProperty('Bogus')", kGetType},
        {kFlexible, "FlexButton_GetProperty({})",
         "FlexButton_GetProperty: Failed, cannot resolve NULL with 1 args. No Script.\n"},
        {kFlexible, "FlexButton_GetProperty('Bogus')",
         "FlexButton_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n"},
        {kFlexible, "FlexButton_GetProperty('current slider', 1)",
         "FlexButton_GetProperty: Failed, cannot resolve current slider with 2 args. No Script.\n"},
        // What neither table knows is reported by the plain button's table, under its name.
        {kFlexible, "FlexButton_SetProperty({}, 1)",
         "AmberButton_SetProperty: Failed, cannot resolve NULL with 2 args. No Script.\n"},
        {kFlexible, "FlexButton_SetProperty('Bogus', 1)",
         "AmberButton_SetProperty: Failed, cannot resolve Bogus with 2 args. No Script.\n"},
        {kFlexible, "FlexButton_SetProperty('Option Text', 1)",
         "AmberButton_SetProperty: Failed, cannot resolve Option Text with 2 args. No Script.\n"},
        {kPlain, "AmberButton_SetProperty('Bogus', 1)",
         "AmberButton_SetProperty: Failed, cannot resolve Bogus with 2 args. No Script.\n"},
        {kFlexible, "FlexButton_SetProperty('Static Dummy', 1)", ""},
        {kFlexible, "FlexButton_SetProperty('PRIORITY', 3)", ""},
        {kFlexible, "FlexButton_SetProperty('slider mode', 0, 10)", ""},
    };
    for(const quilltest::ScriptCase& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        // Pushed and popped around each call so that no case sees the object of the one before.
        // The first entry pushes null on purpose, to stand for nothing active.
        Library()->PushActiveEntity(objects[c.mActive]);
        EXPECT_EQ(mLua.RunPrinting(c.mCall), c.mPrinted);
        Library()->PopActiveEntity();
    }
    // The 3 came from the 'PRIORITY' case, so a quiet result there means the value was really
    // stored. The plain button still has its 0.
    EXPECT_EQ(flexible.GetPriority(), 3);
    EXPECT_EQ(plain.GetPriority(), 0);
}

TEST_F(FlexMenuUnit, MisuseIsReportedAndKeepsTheActiveStackBalanced)
{
    mLua.Dir().Write("Misuse.lua", "");
    struct Case
    {
        const char* source;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"FlexMenu_RegisterButton('X')", "FlexMenu_RegisterButton: Failed, rActiveObject was wrong type, or NULL."},
        {"FlexMenu_RegisterButton()", "FlexMenu_RegisterButton: Failed, invalid argument list."},
        {"FlexMenu_PushButton('X')", "FlexMenu_PushButton: Failed, rActiveObject was wrong type, or NULL."},
        {"FlexMenu_Clear()", "FlexMenu_Clear: Failed, rActiveObject was wrong type, or NULL."},
        {"FlexMenu_SetHeaderLine(0)", "FlexMenu_SetHeaderLine: Failed, invalid argument list."},
        {"FlexButton_SetProperty('Option Count', 2)",
         "FlexButton_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"FlexButton_GetProperty()", "FlexButton_GetProperty: Failed, invalid argument list."},
    };
    for(const Case& c : cases)
    {
        const int depth = Library()->GetActiveStackSize();
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run(c.source)) << mLua.LastError();
        std::string printed = capture.Take();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.source << "\n" << printed;
        // Tells the two functions that push from the rest by the text "Button(": it occurs in
        // FlexMenu_RegisterButton( and FlexMenu_PushButton(, but not in FlexButton_SetProperty(,
        // where an underscore follows.
        const bool pushes = std::string(c.source).find("Button(") != std::string::npos;
        // Both functions push an entry even when they fail. Scripts pop after them without
        // checking, so a failure that pushed nothing would make that pop remove somebody else's
        // object.
        EXPECT_EQ(Library()->GetActiveStackSize(), depth + (pushes ? 1 : 0)) << c.source;
        if(pushes) Library()->PopActiveEntity();
    }

    // On a button: unknown properties fall through to the base's table, and
    // what it lacks too is reported by that table under its own name.
    FlexMenu menu;
    Library()->PushActiveEntity(static_cast<RootObject*>(&menu));
    // Leaves the new button active after the script ends; the next script sets its properties
    // without pushing anything.
    ASSERT_TRUE(mLua.Run("FlexMenu_RegisterButton('B')"));
    StderrCapture capture;
    // The pop in the middle removes the button and uncovers the menu, so the last call meets an
    // object of the wrong type. The calls before it act on the button.
    ASSERT_TRUE(mLua.Run("FlexButton_SetProperty('Bogus', 1) "
                         "assert(FlexButton_GetProperty('Bogus') == nil) "
                         "FlexButton_SetProperty('Option Count') "
                         "DL_PopActiveObject() "
                         "FlexButton_SetProperty('Option Count', 2)"))
        << mLua.LastError();
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AmberButton_SetProperty: Failed, cannot resolve Bogus with 2 args"), std::string::npos);
    EXPECT_NE(printed.find("FlexButton_GetProperty: Failed, cannot resolve Bogus with 1 args"), std::string::npos);
    EXPECT_NE(printed.find("AmberButton_SetProperty: Failed, cannot resolve Option Count with 1 args"),
              std::string::npos);
    EXPECT_EQ(printed.find("FlexButton_SetProperty: Failed, cannot resolve"), std::string::npos) << printed;
    // The menu itself is not a button.
    EXPECT_NE(printed.find("FlexButton_SetProperty: Failed, rActiveObject was wrong type"), std::string::npos);
    // The menu is a local of this test, so its entry has to leave the active stack before the menu
    // is destroyed.
    Library()->PopActiveEntity();
}

// ---- Key rebinding -----------------------------------------------------------------------------

namespace
{
// The canvas point inside a box.
void Inside(const TwoDimensionReal& box, float& x, float& y)
{
    x = box.mLft + 5.0f;
    y = box.mTop + box.GetHeight() / 2.0f;
}
}

TEST_F(FlexMenuUnit, BindingTexts)
{
    struct Case
    {
        std::vector<int32_t> codes;
        const char* text;
    };
    // The three codes stand for keyboard, mouse and joystick, in that order, and the first one
    // that is not negative is shown: {0, 5, 5} gives "K: 0". Both -1 and -2 count as no binding,
    // while 0 is a real code.
    const std::vector<Case> cases = {
        {{26, -1, -1}, "K: 26"}, {{-1, -1, -1}, "Unbound"}, {{-2, 1, -2}, "M: 1"},
        {{-2, -2, 3}, "J: 3"},   {{-2, -1, -2}, "Unbound"}, {{0, 5, 5}, "K: 0"},
    };
    char text[32];
    for(const Case& c : cases)
    {
        FlexMenu::FormatBinding(c.codes.data(), text, sizeof(text));
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(FlexMenuUnit, RebindingEditsSavesAndRestoresDefaults)
{
    ASSERT_TRUE(mLua.Run("VM_SetVar(\"Root/Paths/System/Startup/sAdventurePath\", \"S\", \"Games/Adventure\")"));
    mLua.Dir().Write("Games/Adventure/Marker.txt", "");
    // Gives the save folder a file, so that the controls script has a place to be written to later
    // on.
    mLua.Dir().Write("Saves/Marker.txt", "");
    FlexMenu menu;
    // The second argument picks the secondary slot. The 44 is a recognisable value to look for
    // once the menu has copied the bindings.
    mControls->OverbindControl("Run", true, 44, -1, -1);
    menu.ActivateRebindingMode();
    ASSERT_TRUE(menu.IsRebindingMode());

    // Rows of the font's line height + 24, the two boxes below the ninth row.
    const float u = kFixedFontLineHeight + 24;
    // A row is 12 + 24 = 36 high, so row 6 starts at 115.2 + 216 = 331.2. The boxes start ten rows
    // down, at 475.2, and share the row width: 887.9 / 2 = 443.95 each.
    for(int i = 0; i < FlexMenu::cxRebindRows; i++)
        ExpectRect(menu.GetRebindingRow(i), 204.9f, 115.2f + i * u, 887.9f, u);
    ExpectRect(menu.GetSaveChangesBox(), 204.9f, 115.2f + 10 * u, 443.95f, u);
    ExpectRect(menu.GetDefaultsBox(), 648.85f, 115.2f + 10 * u, 443.95f, u);
    // The codes start as the control manager's.
    EXPECT_EQ(menu.GetRebindingCodes(6, true)[0], 44);
    EXPECT_EQ(menu.GetRebindingCodes(0, false)[0], mControls->GetControlState("Up")->mWatchKeyPri);

    // Run's secondary cell, then Escape: unbound.
    const TwoDimensionReal& run = menu.GetRebindingRow(6);
    mControls->SetMouseCoordsByCanvas(static_cast<int>(run.mLft + 320), static_cast<int>(run.mTop + 14), 0);
    Tick(menu, {}, true);
    // Two cells to a row: row 6 gives 6 x 2 = 12 for the primary cell and 13 for the secondary
    // one.
    EXPECT_EQ(menu.GetRebindingHover(), 13);
    EXPECT_EQ(menu.GetRebindingTarget(), 6);
    EXPECT_TRUE(menu.IsRebindingSecondSlot());
    // While a cell waits for input, Escape clears it and ends the waiting but does not leave the
    // mode. A target of -1 means no cell is waiting.
    Tick(menu, {kKeyEscape});
    EXPECT_EQ(menu.GetRebindingTarget(), -1);
    char text[32];
    FlexMenu::FormatBinding(menu.GetRebindingCodes(6, true), text, sizeof(text));
    EXPECT_STREQ(text, "Unbound");

    // Up's primary cell; while it waits, a click over "Save Changes" binds
    // the mouse button instead of saving.
    const TwoDimensionReal& up = menu.GetRebindingRow(0);
    mControls->SetMouseCoordsByCanvas(static_cast<int>(up.mLft + 170), static_cast<int>(up.mTop + 14), 0);
    Tick(menu, {}, true);
    EXPECT_EQ(menu.GetRebindingTarget(), 0);
    float x, y;
    Inside(menu.GetSaveChangesBox(), x, y);
    mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
    Tick(menu, {}, true);
    EXPECT_TRUE(menu.IsRebindingMode());
    FlexMenu::FormatBinding(menu.GetRebindingCodes(0, false), text, sizeof(text));
    EXPECT_STREQ(text, "M: 1");

    // Now "Save Changes" applies the edits and writes the controls script.
    Tick(menu, {}, true);
    // The pointer has not moved since the last click. The difference is that no cell is waiting
    // any more, so the same click now reaches the box.
    EXPECT_FALSE(menu.IsRebindingMode());
    ControlState* runState = mControls->GetControlState("Run");
    // Clearing a cell sets all three of its codes to -1.
    EXPECT_EQ(runState->mWatchKeySec, -1);
    EXPECT_EQ(runState->mWatchMouseSec, -1);
    EXPECT_EQ(runState->mWatchJoySec, -1);
    EXPECT_EQ(mControls->GetControlState("Up")->mWatchMousePri, 1);
    // A captured input fills in the code of its own device and sets the others to -2, so Up loses
    // its old key when it takes the mouse button.
    EXPECT_EQ(mControls->GetControlState("Up")->mWatchKeyPri, -2);
    EXPECT_NE(mLua.Dir().Read("Saves/AdventureControlsSDL.lua").find("CM_Overbind"), std::string::npos);

    // Escape leaves without applying anything.
    menu.ActivateRebindingMode();
    mControls->SetMouseCoordsByCanvas(static_cast<int>(run.mLft + 170), static_cast<int>(run.mTop + 14), 0);
    Tick(menu, {}, true);
    Tick(menu, {kKeyEscape});
    // The first Escape cleared the waiting cell, and this second one leaves the mode. The primary
    // key of "Run" is not -1 afterwards, so the cleared cell was dropped with the other edits.
    Tick(menu, {kKeyEscape});
    EXPECT_FALSE(menu.IsRebindingMode());
    EXPECT_NE(runState->mWatchKeyPri, -1);

    // "Defaults" applies, at once, the bindings a fresh control manager boots with.
    for(const char* name : FlexMenu::cxRebindControls) mControls->OverbindControl(name, false, 5, 6, 7);
    // The loop above overwrote the primary binding of every listed control, so a control that
    // "Defaults" skipped would still show 5, 6 and 7.
    menu.ActivateRebindingMode();
    Inside(menu.GetDefaultsBox(), x, y);
    mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
    Tick(menu, {}, true);
    EXPECT_FALSE(menu.IsRebindingMode());
    // Comparing with a newly set up manager keeps the key codes out of this test, so changing a
    // default key does not break it. The primary mouse and joystick codes are expected to be -1
    // for all listed controls.
    ControlManager fresh;
    fresh.SetupControls();
    for(const char* name : FlexMenu::cxRebindControls)
    {
        ControlState* state = mControls->GetControlState(name);
        ControlState* boot = fresh.GetControlState(name);
        EXPECT_EQ(state->mWatchKeyPri, boot->mWatchKeyPri) << name;
        EXPECT_EQ(state->mWatchKeySec, boot->mWatchKeySec) << name;
        EXPECT_EQ(state->mWatchMousePri, -1) << name;
        EXPECT_EQ(state->mWatchJoyPri, -1) << name;
    }
}

TEST_F(FlexMenuUnit, RebindingNeedsTheSharedResources)
{
    // Without this image the menu cannot resolve its shared resources, and asking for rebinding
    // mode has no effect.
    delete static_cast<AmberBitmap*>(Library()->RemovePointer("Root/Images/GUI/System/CardBorder"));
    FlexMenu menu;
    menu.ActivateRebindingMode();
    EXPECT_FALSE(menu.IsRebindingMode());
}
