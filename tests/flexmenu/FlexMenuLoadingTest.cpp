// The load screen of the flexible menu without a display: the save list
// built from engine-written saves, scrolling, the launch script, the note
// rewrite and hostile files in the Saves folder.
#include "ControlFixture.h"
#include "TestWidgets.h"
#include "SaveFixture.h"
#include "TestSupport.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using quilltest::ReadWholeFile;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
using namespace quilltest::keys;
using quilltest::kFixedFontLineHeight;

struct Input
{
    std::vector<int> keys;
    bool left = false;
    bool right = false;
};

class FlexMenuLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        quilltest::Managers& managers = fx.Installed();
        managers.Keep(FlexMenu::xUseDummySprites, false);
        managers.Keep(FlexMenu::xNeedsToLoadControls, true);
        managers.Keep(MapManager::xDontRenderExtras, 0);

        Library()->AddPath("Root/Images/GUI/System/");
        AmberBitmap* sheet = AddImage("Root/Images/GUI/System/Sheet", 256, 64);
        for(const char* path :
            {"Root/Images/GUI/System/CardBorder", "Root/Images/GUI/System/UpArrow", "Root/Images/GUI/System/DnArrow"})
            AddImage(path, 24, 24);
        ASSERT_NE(quilltest::RegisterFixedWidthFont(fx.lua.Dir(), sheet, "Test Font", 10, {"Flex Menu Main"}), nullptr);

        // The launch script records how it was called.
        fx.lua.Dir().Write("Games/Adventure/ZLaunch.lua", "giLaunches = (giLaunches or 0) + 1\n"
                                                          "giLaunchArgs = LM_GetNumOfArgs()\n"
                                                          "gsLaunchArg = LM_GetScriptArgument(0) or ''\n");
    }

    DataLibrary* Library() { return DataLibrary::Fetch(); }

    AmberBitmap* AddImage(const char* path, int width, int height)
    {
        return quilltest::RegisterBlankImage(path, width, height);
    }

    std::string SlotPath(int slot)
    {
        char name[32];
        snprintf(name, sizeof(name), "File%02i.alf", slot);
        return fx.SavePath(name);
    }

    // The path the menu forms for a slot, through the adventure folder.
    std::string MenuPath(const std::string& file) { return fx.Adventure() + "/../../Saves/" + file; }

    // An adventure save written by the engine, with the note as its name.
    void WriteSave(int slot, const std::string& note)
    {
        fx.saves->SetSavegameName(note.c_str());
        ASSERT_TRUE(fx.saves->SaveAdventureFile(SlotPath(slot).c_str()));
    }

    std::string BuiltSave(const std::string& note, const char* version)
    {
        fx.saves->SetSavegameName(note.c_str());
        AmberAutoBuffer buffer;
        fx.saves->BuildAdventureSave(&buffer, version);
        return SaveFixture::Bytes(buffer);
    }

    // One tick of the controls with these presses, then of the menu.
    void Tick(FlexMenu& menu, const Input& in = {})
    {
        ControlManager* c = fx.controls;
        for(int key : in.keys) c->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        if(in.left) c->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        if(in.right) c->InformOfPress(cxNotFromDevice, kMouseRight, cxNotFromDevice);
        c->Update(1, 0);
        menu.Update();
        c->PostUpdate();
        for(int key : in.keys) c->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        if(in.left) c->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        if(in.right) c->InformOfRelease(cxNotFromDevice, kMouseRight, cxNotFromDevice);
        c->Update(1, 0);
        if(in.left) menu.Update(); // the release tick ends a scrollbar drag
        c->PostUpdate();
        Global::Shared()->mTickCounter++;
    }

    void PointAt(float x, float y)
    {
        int cx = 0, cy = 0, cz = 0;
        fx.controls->GetMouseCoords(cx, cy, cz);
        fx.controls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), cz);
    }

    void PointInto(const TwoDimensionReal& box) { PointAt(box.mLft + 5.0f, box.mTop + 5.0f); }

    void Click(FlexMenu& menu, const TwoDimensionReal& box)
    {
        PointInto(box);
        Input in;
        in.left = true;
        Tick(menu, in);
    }

    std::vector<std::string> SlotNames(FlexMenu& menu)
    {
        std::vector<std::string> names;
        AmberLinkedList* list = menu.GetSaveList();
        for(int i = 0; list && i < list->GetListSize(); i++) names.push_back(list->GetNameOfElementBySlot(i));
        return names;
    }

    LoadingPack* Pack(FlexMenu& menu, int slot)
    {
        return static_cast<LoadingPack*>(menu.GetSaveList()->GetElementBySlot(slot));
    }

    SaveFixture fx{SaveFixture::Input::Fake};
};
}

TEST_F(FlexMenuLoading, SavesAreListedHighestSlotFirst)
{
    WriteSave(3, "Three");
    WriteSave(12, "Twelve");
    WriteSave(40, "Forty");
    FlexMenu menu;
    ASSERT_TRUE(menu.AreImagesResolved());
    menu.ActivateLoadingMode();
    EXPECT_TRUE(menu.IsLoadingMode());
    EXPECT_EQ(MapManager::xDontRenderExtras, 1);
    EXPECT_EQ(SlotNames(menu), (std::vector<std::string>{"40", "12", "3"}));
    EXPECT_STREQ(Pack(menu, 0)->mNote, "Forty");
    EXPECT_EQ(std::string(Pack(menu, 0)->mFullPath), MenuPath("File40.alf"));
    EXPECT_FALSE(menu.HasScrollbar());

    // Escape and "Back" both leave the mode and drop the list.
    Tick(menu, {{kKeyEscape}});
    EXPECT_FALSE(menu.IsLoadingMode());
    EXPECT_EQ(MapManager::xDontRenderExtras, 0);
    EXPECT_EQ(menu.GetSaveList()->GetListSize(), 0);
    menu.ActivateLoadingMode();
    Click(menu, menu.GetBackBox());
    EXPECT_FALSE(menu.IsLoadingMode());
    EXPECT_EQ(menu.GetHighlightSlot(), -1);

    // The script function opens the screen on the active menu.
    Library()->PushActiveEntity(static_cast<RootObject*>(&menu));
    EXPECT_TRUE(fx.lua.Run("FlexMenu_ActivateLoading()")) << fx.lua.LastError();
    Library()->PopActiveEntity();
    EXPECT_TRUE(menu.IsLoadingMode());
    EXPECT_EQ(menu.GetSaveList()->GetListSize(), 3);
}

TEST_F(FlexMenuLoading, HoverCodesFollowTheScreenAreas)
{
    FlexMenu menu;
    menu.ActivateLoadingMode();
    struct Case
    {
        float x, y;
        int hover;
    };
    const std::vector<Case> cases = {
        {140, 135, 0},     {1229, 207, 0}, {5, 5, -2},     {72, kFixedFontLineHeight + 24, -2},
        {1300, 10, -3},    {940, 240, -4}, {940, 690, -5}, {140, 231, 1},
        {1000, 345.6f, 1}, {140, 360, 2},  {140, 600, 4},  {683, 720, -1},
        {136, 300, -1},    {683, 220, -1},
    };
    for(const Case& c : cases)
    {
        PointAt(c.x, c.y);
        Tick(menu);
        EXPECT_EQ(menu.GetLoadingHover(), c.hover) << c.x << "," << c.y;
    }
}

TEST_F(FlexMenuLoading, ScrollingNeedsMoreThanFourSaves)
{
    struct Case
    {
        int saves;
        bool scrollbar;
        int lastOffset;
    };
    for(const Case& c : std::vector<Case>{{4, false, 0}, {5, true, 1}})
    {
        SCOPED_TRACE(c.saves);
        for(int slot = 0; slot < 10; slot++) unlink(SlotPath(slot).c_str());
        for(int slot = 0; slot < c.saves; slot++) WriteSave(slot, "Save " + std::to_string(slot));
        FlexMenu menu;
        menu.ActivateLoadingMode();
        ASSERT_EQ(menu.GetSaveList()->GetListSize(), c.saves);
        EXPECT_EQ(menu.HasScrollbar(), c.scrollbar);
        const TwoDimensionReal bar = FlexMenu::GetScrollbarBox();
        float top = 0, bottom = 0;
        if(c.scrollbar)
        {
            // The thumb covers four rows of five.
            ASSERT_TRUE(menu.GetScrollbarThumb(top, bottom));
            EXPECT_NEAR((bottom - top) / (bar.GetHeight() - 12.0f), 0.8f, 1e-4);
            EXPECT_NEAR(top, bar.mTop + 6.0f, 1e-3);
        }

        // The arrow box, twice: the offset stops at saves - 4.
        Click(menu, menu.GetScrollDownBox());
        Click(menu, menu.GetScrollDownBox());
        EXPECT_EQ(menu.GetLoadingOffset(), c.lastOffset);
        if(c.scrollbar)
        {
            ASSERT_TRUE(menu.GetScrollbarThumb(top, bottom));
            EXPECT_NEAR(bottom, bar.mBot - 6.0f, 1e-3);
        }
        Click(menu, menu.GetScrollUpBox());
        Click(menu, menu.GetScrollUpBox());
        EXPECT_EQ(menu.GetLoadingOffset(), 0);

        // The wheel: a notch down, a notch up.
        PointAt(683, 700);
        Tick(menu);
        fx.controls->SetMouseZRelative(-1);
        Tick(menu);
        EXPECT_EQ(menu.GetLoadingOffset(), c.lastOffset);
        fx.controls->SetMouseZRelative(1);
        Tick(menu);
        EXPECT_EQ(menu.GetLoadingOffset(), 0);

        // Dragging the scrollbar: half the track's height a row.
        PointAt(bar.mLft + 10, bar.mTop + 20);
        Input press;
        press.left = true;
        fx.controls->InformOfPress(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        fx.controls->Update(1, 0);
        menu.Update();
        fx.controls->PostUpdate();
        EXPECT_EQ(menu.IsDraggingScrollbar(), c.scrollbar);
        PointAt(bar.mLft + 10, bar.mTop + 20 + bar.GetHeight() / 2.0f + 2.0f);
        menu.Update();
        EXPECT_EQ(menu.GetLoadingOffset(), c.lastOffset);
        PointAt(bar.mLft + 10, bar.mTop + 10);
        menu.Update();
        EXPECT_EQ(menu.GetLoadingOffset(), 0);
        fx.controls->InformOfRelease(cxNotFromDevice, kMouseLeft, cxNotFromDevice);
        fx.controls->Update(1, 0);
        menu.Update();
        fx.controls->PostUpdate();
        EXPECT_FALSE(menu.IsDraggingScrollbar());

        // Keys: Up on the top row at offset 0 goes to "New Game"; Down on the
        // fourth row scrolls when a further save exists.
        PointInto(FlexMenu::GetLoadingRow(0));
        Tick(menu);
        EXPECT_EQ(menu.GetLoadingHover(), 1);
        Tick(menu, {{kKeyUp}});
        EXPECT_EQ(menu.GetLoadingHover(), 0);
        for(int i = 0; i < 4; i++) Tick(menu, {{kKeyDown}});
        EXPECT_EQ(menu.GetLoadingHover(), 4);
        EXPECT_EQ(menu.GetLoadingOffset(), 0);
        Tick(menu, {{kKeyDown}});
        EXPECT_EQ(menu.GetLoadingHover(), 4);
        EXPECT_EQ(menu.GetLoadingOffset(), c.lastOffset);
        Tick(menu, {{kKeyDown}});
        EXPECT_EQ(menu.GetLoadingOffset(), c.lastOffset);
        // Up on the second row with the list scrolled moves the list back.
        Tick(menu, {{kKeyUp}});
        Tick(menu, {{kKeyUp}});
        Tick(menu, {{kKeyUp}});
        EXPECT_EQ(menu.GetLoadingHover(), 1);
        Tick(menu, {{kKeyUp}});
        EXPECT_EQ(menu.GetLoadingOffset(), 0);
        EXPECT_EQ(menu.GetLoadingHover(), c.scrollbar ? 1 : 0);
    }
}

TEST_F(FlexMenuLoading, NewGameAndLoadRunTheLaunchScript)
{
    WriteSave(7, "By the well");
    WriteSave(9, "At the gate");
    FlexMenu menu;
    menu.ActivateLoadingMode();

    // "New Game": no argument; the mode stays on for the script to leave.
    Click(menu, FlexMenu::GetNewGameBox());
    EXPECT_EQ(fx.lua.Number("giLaunches"), 1.0);
    EXPECT_EQ(fx.lua.Number("giLaunchArgs"), 0.0);
    EXPECT_STREQ(fx.saves->GetSavegameName(), "New Game");
    EXPECT_EQ(std::string(fx.saves->GetSavegamePath()), MenuPath("NewGame.alf"));
    EXPECT_TRUE(menu.IsLoadingMode());

    // A row without a save does nothing.
    Click(menu, FlexMenu::GetLoadingRow(3));
    EXPECT_EQ(fx.lua.Number("giLaunches"), 1.0);
    EXPECT_TRUE(menu.IsLoadingMode());

    // The second row (slot 7): its full path as the one argument; the mode ends.
    Click(menu, FlexMenu::GetLoadingRow(1));
    EXPECT_EQ(fx.lua.Number("giLaunches"), 2.0);
    EXPECT_EQ(fx.lua.Number("giLaunchArgs"), 1.0);
    EXPECT_EQ(fx.lua.Text("gsLaunchArg"), MenuPath("File07.alf"));
    EXPECT_STREQ(fx.saves->GetSavegameName(), "By the well");
    EXPECT_EQ(std::string(fx.saves->GetSavegamePath()), MenuPath("File07.alf"));
    EXPECT_FALSE(menu.IsLoadingMode());
}

// A pointer that rests where the title left it takes no hover: the keyboard
// leads from "New Game" to the rows, and a click still acts on what lies
// under the pointer though it never moved.
TEST_F(FlexMenuLoading, ARestingPointerLeavesTheKeysAndClicksWorking)
{
    WriteSave(7, "By the well");
    WriteSave(9, "At the gate");
    struct Case
    {
        const char* name;
        float x, y; // where the pointer rests before the screen opens
        std::vector<Input> ticks;
        const char* loaded; // the file the launch script gets, or "" for a new game
    };
    Input down, enter, click;
    down.keys = {kKeyDown};
    enter.keys = {kKeyEnter};
    click.left = true;
    const TwoDimensionReal row0 = FlexMenu::GetLoadingRow(0);
    const TwoDimensionReal row1 = FlexMenu::GetLoadingRow(1);
    const std::vector<Case> cases = {
        {"pointer on Back, Down and Enter load the first row", 4.0f, 4.0f, {down, enter}, "File09.alf"},
        {"pointer off every box, Down twice and Enter load the second row",
         20.0f,
         400.0f,
         {down, down, enter},
         "File07.alf"},
        {"pointer on the second row, a click loads it", row1.mLft + 5.0f, row1.mTop + 5.0f, {click}, "File07.alf"},
        {"pointer on the first row, Down and Enter load the second",
         row0.mLft + 5.0f,
         row0.mTop + 5.0f,
         {down, down, enter},
         "File07.alf"},
        {"pointer on Back, Enter begins a new game", 4.0f, 4.0f, {enter}, ""},
    };
    double launches = 0.0;
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointAt(c.x, c.y);
        FlexMenu menu;
        Tick(menu); // the button screen keeps the pointer relative to its panel
        menu.ActivateLoadingMode();
        for(const Input& in : c.ticks) Tick(menu, in);
        launches += 1.0;
        EXPECT_EQ(fx.lua.Number("giLaunches"), launches);
        EXPECT_EQ(fx.lua.Number("giLaunchArgs"), c.loaded[0] ? 1.0 : 0.0);
        if(c.loaded[0]) EXPECT_EQ(fx.lua.Text("gsLaunchArg"), MenuPath(c.loaded));
        EXPECT_EQ(menu.IsLoadingMode(), !c.loaded[0]);
    }
}

TEST_F(FlexMenuLoading, EditingANoteRewritesOnlyTheNote)
{
    const std::string longNote(300, 'n');
    WriteSave(12, longNote);
    WriteSave(2, "Old camp");
    const std::string path = SlotPath(12);
    const std::string before = ReadWholeFile(path);
    FlexMenu menu;
    menu.ActivateLoadingMode();
    ASSERT_EQ(SlotNames(menu), (std::vector<std::string>{"12", "2"}));

    // Right-click the first row: the entry opens on its note.
    PointInto(FlexMenu::GetLoadingRow(0));
    Input right;
    right.right = true;
    Tick(menu, right);
    ASSERT_TRUE(menu.IsEditingNote());
    ASSERT_NE(menu.GetNoteEntry(), nullptr);
    EXPECT_STREQ(menu.GetNoteEntry()->GetPromptString(), "Enter a note for this file.");
    EXPECT_EQ(std::string(menu.GetNoteEntry()->GetString()), longNote.substr(0, cxStringEntryTextSize - 1));

    // Enter with a 5-byte note: 295 bytes shorter, everything after the note kept.
    menu.GetNoteEntry()->SetString("Short");
    Tick(menu, {{kKeyEnter}});
    EXPECT_FALSE(menu.IsEditingNote());
    EXPECT_TRUE(menu.IsLoadingMode());
    const std::string after = ReadWholeFile(path);
    ASSERT_EQ(after.size() + 295, before.size());
    EXPECT_EQ(after.substr(0, 17), before.substr(0, 17));
    EXPECT_EQ(after.substr(17 + 2 + 5), before.substr(17 + 2 + 300));
    EXPECT_STREQ(Pack(menu, 0)->mNote, "Short");

    // An empty note, and a cancelled entry, change nothing.
    Tick(menu, right);
    menu.GetNoteEntry()->SetString("");
    Tick(menu, {{kKeyEnter}});
    Tick(menu, right);
    menu.GetNoteEntry()->SetString("Never");
    Tick(menu, {{kKeyEscape}});
    EXPECT_FALSE(menu.IsEditingNote());
    EXPECT_TRUE(menu.IsLoadingMode());
    EXPECT_EQ(ReadWholeFile(path), after);
    EXPECT_STREQ(Pack(menu, 0)->mNote, "Short");

    // A write that fails keeps the file and the shown note, and says so.
    const std::string blocker = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    mkdir(blocker.c_str(), 0755);
    Tick(menu, right);
    menu.GetNoteEntry()->SetString("Blocked");
    StderrCapture capture;
    Tick(menu, {{kKeyEnter}});
    EXPECT_NE(capture.Take().find("The old file is kept"), std::string::npos);
    rmdir(blocker.c_str());
    EXPECT_EQ(ReadWholeFile(path), after);
    EXPECT_STREQ(Pack(menu, 0)->mNote, "Short");

    // The rebuilt list reads the new note from the file.
    menu.ActivateLoadingMode();
    EXPECT_STREQ(Pack(menu, 0)->mNote, "Short");
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));
    EXPECT_STREQ(fx.saves->GetSavegameName(), "Short");
}

TEST_F(FlexMenuLoading, AnOlderSaveKeepsItsVersionThroughAnEdit)
{
    const std::string path = SlotPath(20);
    SaveFixture::WriteBytes(path, BuiltSave("Old format", "v100"));
    FlexMenu menu;
    menu.ActivateLoadingMode();
    ASSERT_EQ(SlotNames(menu), (std::vector<std::string>{"20"}));
    PointInto(FlexMenu::GetLoadingRow(0));
    Input right;
    right.right = true;
    Tick(menu, right);
    menu.GetNoteEntry()->SetString("Renamed in place");
    Tick(menu, {{kKeyEnter}});
    const std::string after = ReadWholeFile(path);
    EXPECT_EQ(after.substr(0, 17), "QUILv100LOADINFO_");
    EXPECT_EQ(static_cast<unsigned char>(after[17]), strlen("Renamed in place"));
    LoadingPack* pack = fx.saves->GetSaveInfo(path.c_str());
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->mNote, "Renamed in place");
    free(pack);
    EXPECT_TRUE(fx.saves->LoadFrom(path.c_str()));

    // A note longer than a one-byte length holds is refused, not cut.
    StderrCapture capture;
    EXPECT_FALSE(fx.saves->RewriteSaveNote(path.c_str(), std::string(256, 'x').c_str()));
    EXPECT_NE(capture.Take().find("does not fit"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(path), after);
}

TEST_F(FlexMenuLoading, HostileSavesGiveNoRowOrAreRefused)
{
    WriteSave(2, "Honest");
    const std::string good = BuiltSave("Evil", "v101");
    // Cut inside the summary.
    SaveFixture::WriteBytes(SlotPath(5), good.substr(0, 22));
    // A note length far beyond the file.
    std::string huge = good;
    huge[17] = '\xff';
    huge[18] = '\xff';
    SaveFixture::WriteBytes(SlotPath(6), huge);
    // A map name that climbs out of the game's folders.
    std::string climbing = good.substr(0, good.size() - (2 + strlen("NOLEVEL")));
    const std::string map = "../../Evil";
    climbing += static_cast<char>(map.size());
    climbing += '\0';
    climbing += map;
    SaveFixture::WriteBytes(SlotPath(8), climbing);

    FlexMenu menu;
    StderrCapture capture;
    menu.ActivateLoadingMode();
    EXPECT_EQ(SlotNames(menu), (std::vector<std::string>{"8", "2"}));

    // Its summary is sound, so it is listed; the load itself is refused.
    Click(menu, FlexMenu::GetLoadingRow(0));
    EXPECT_EQ(fx.lua.Text("gsLaunchArg"), MenuPath("File08.alf"));
    EXPECT_TRUE(fx.lua.Run("Save_ExecuteAdventureLoad(gsLaunchArg)"));
    EXPECT_NE(capture.Take().find("Load refused"), std::string::npos);
}

TEST_F(FlexMenuLoading, ControlsOpensRebindingOverTheUnchangedList)
{
    WriteSave(1, "One");
    WriteSave(4, "Four");
    FlexMenu menu;
    menu.ActivateLoadingMode();
    PointInto(FlexMenu::GetLoadingRow(0));
    Tick(menu);
    Click(menu, menu.GetControlsBox());
    ASSERT_TRUE(menu.IsRebindingMode());
    EXPECT_TRUE(menu.IsLoadingMode());
    // While rebinding, Escape closes the rebinding screen only.
    Tick(menu, {{kKeyEscape}});
    EXPECT_FALSE(menu.IsRebindingMode());
    ASSERT_TRUE(menu.IsLoadingMode());
    EXPECT_EQ(SlotNames(menu), (std::vector<std::string>{"4", "1"}));
    EXPECT_STREQ(Pack(menu, 1)->mNote, "One");
}

TEST_F(FlexMenuLoading, PartyPreviewsMatchNamesAndForms)
{
    Library()->AddPath("Root/Images/GUI/LoadingImg/");
    AmberBitmap* ruzHuman = AddImage("Root/Images/GUI/LoadingImg/Ruz_Human", 8, 8);
    AmberBitmap* tessalyBee = AddImage("Root/Images/GUI/LoadingImg/Tessaly_Bee", 8, 8);
    FlexMenu menu;
    struct Case
    {
        const char* entry;
        AmberBitmap* preview;
    };
    const std::vector<Case> cases = {
        {"Ruz_Human", ruzHuman}, {"ruz_human", ruzHuman}, {"Ruz-Human", ruzHuman},   {"Tessaly_Bee", tessalyBee},
        {"Ruz", nullptr},        {"Ruz_", nullptr},       {"Nobody_Human", nullptr}, {"", nullptr},
    };
    LoadingPack pack;
    memset(&pack, 0, sizeof(pack));
    for(size_t i = 0; i < cases.size(); i += 4)
    {
        memset(pack.rPreviewImages, 0, sizeof(pack.rPreviewImages));
        for(int m = 0; m < 4; m++)
            snprintf(pack.mPartyEntries[m], sizeof(pack.mPartyEntries[m]), "%s", cases[i + m].entry);
        menu.CrossloadSaveImages(&pack);
        for(int m = 0; m < 4; m++) EXPECT_EQ(pack.rPreviewImages[m], cases[i + m].preview) << cases[i + m].entry;
    }
    // A full field without a terminator is read only within its width.
    memset(pack.mPartyEntries[0], 'R', sizeof(pack.mPartyEntries[0]));
    pack.rPreviewImages[0] = nullptr;
    menu.CrossloadSaveImages(&pack);
    EXPECT_EQ(pack.rPreviewImages[0], nullptr);
    menu.CrossloadSaveImages(nullptr);

    // Dummy sprites leave the name tables empty: no character is found.
    FlexMenu::xUseDummySprites = true;
    FlexMenu dummies;
    FlexMenu::xUseDummySprites = false;
    snprintf(pack.mPartyEntries[0], sizeof(pack.mPartyEntries[0]), "Ruz_Human");
    pack.rPreviewImages[0] = nullptr;
    dummies.CrossloadSaveImages(&pack);
    EXPECT_EQ(pack.rPreviewImages[0], nullptr);
}
