// The title's load menu over a scratch save folder: the slot cards read from
// version-100 and version-101 saves, hostile slot files shown as free slots
// with an error line, and select, rename, delete, back and play by clicks.
#include "NovelFixture.h"
#include "NovelSaveBytes.h"

#include "Classes/Root/TypeCodes.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include <cstdio>
#include <string>
#include <vector>

using quilltest::NovelFixture;
using quilltest::SaveBytes;
using quilltest::SaveFixture;
using quilltest::SlotContents;
using quilltest::StderrCapture;
using quilltest::Text;

namespace
{
// Writes story saves into scratch slots and reaches the load menu as a player would, through the
// title's Continue button. Tests write their slot files before opening the menu, then click and
// check the cards, the selection and the files on disk.
class NovelLoadMenu : public NovelFixture
{
protected:
    // Slot numbers take two digits, so slot 1 is Save01.alf.
    std::string Slot(int slot)
    {
        char name[16];
        snprintf(name, sizeof(name), "Save%02i.alf", slot);
        return fx->SavePath(name);
    }
    void WriteSlot(int slot, const SlotContents& contents) { SaveFixture::WriteBytes(Slot(slot), SaveBytes(contents)); }
    // The click point comes from the title's own button rectangle, so moving the button does not
    // break the tests. A menu that failed to open is reported here, but the title is still
    // returned.
    VelvetchimeMenu* OpenLoadMenu()
    {
        EXPECT_TRUE(fx->lua.Run("VelvetchimeMenu_SetProperty('Activate')"));
        auto* title = static_cast<VelvetchimeMenu*>(Active());
        const TwoDimensionReal& r = title->GetButton(VelvetchimeMenu::cxButtonContinue);
        Click(static_cast<int>(r.mXCenter), static_cast<int>(r.mYCenter));
        EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeLoadMenu);
        return title;
    }
    static bool FileExists(const std::string& path)
    {
        FILE* f = fopen(path.c_str(), "rb");
        if(f) fclose(f);
        return f != nullptr;
    }
};

// Click points on the load menu.
const int kSlotCentre[3][2] = {{435, 322}, {695, 322}, {952, 322}};
const int kPencil[3][2] = {{556, 461}, {809, 461}, {1069, 461}};
const int kPlay[2] = {613, 594};
const int kDelete[2] = {895, 592};
const int kBack[2] = {53, 16};
// A point on neither a card nor a button, used to clear the selection.
const int kNowhere[2] = {150, 700};
}

TEST_F(NovelLoadMenu, SlotCardsShowNameTimeAndPreviewOfEitherSaveVersion)
{
    // Registered before the cards are read, as a preview is found by looking its path up among the
    // images.
    AmberBitmap* scene = quilltest::RegisterBlankImage("Root/Images/Backgrounds/All/Beach", 64, 32);
    struct Case
    {
        const char* what;
        SlotContents contents;
        const char* name;
        const char* time;
        AmberBitmap* preview;
    };
    SlotContents v100;
    // The lower-case magic shows that it is matched in either case.
    v100.magic = "quilv100";
    // Play time is counted in ticks, 60 a second, so 216000 ticks are one hour and read "1:00".
    // One tick fewer gives "0:59", because unfinished minutes are dropped, not rounded.
    v100.playTime = 216000.0f;
    v100.background = "Root/Images/Backgrounds/All/Beach";
    SlotContents v101;
    v101.playTime = 215999.0f;
    SlotContents bare;
    // A null name leaves the variable out of the save, and the card then falls back to "Zir".
    bare.name = nullptr;
    bare.hasPlayTime = false;
    SlotContents longName;
    // The name has 36 characters, and the card keeps 31 of them and a terminator: the 26 letters
    // and the digits 0 to 4.
    longName.name = "Abcdefghijklmnopqrstuvwxyz0123456789";
    // Two hours, seven minutes (3600 ticks each) and 59 ticks that do not make up another minute,
    // so the card reads "2:07".
    longName.playTime = 2.0f * 216000.0f + 7.0f * 3600.0f + 59.0f;
    // A story whose player name is an empty text is still a story, not a free slot.
    SlotContents emptyName;
    emptyName.name = "";
    SlotContents notAnImage;
    // The path does name a library entry, but of the wrong kind, so the preview must be null and
    // not a font treated as a bitmap.
    notAnImage.background = "Root/Fonts/System/TTF/Swagger40";
    // A negative time is shown as "0:00".
    notAnImage.playTime = -5.0f;
    const std::vector<Case> cases = {
        {"version 100, lower-case magic", v100, "Ash", "1:00", scene},
        {"version 101, one tick short of an hour", v101, "Ash", "0:59", nullptr},
        {"no name or time variables", bare, "Zir", "0:00", nullptr},
        {"an empty name", emptyName, "Zir", "0:00", nullptr},
        {"a name past 31 characters is cut", longName, "Abcdefghijklmnopqrstuvwxyz01234", "2:07", nullptr},
        {"a preview path that is a font, a negative time", notAnImage, "Ash", "0:00", nullptr},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFixture::WriteBytes(Slot(0), SaveBytes(c.contents));
        VelvetchimeMenu::SlotCard card;
        ASSERT_TRUE(VelvetchimeMenu::ReadSlotCard(Slot(0).c_str(), card));
        EXPECT_STREQ(card.mName, c.name);
        EXPECT_STREQ(card.mPlayTime, c.time);
        EXPECT_EQ(card.rPreview, c.preview);
    }
    // The card's variables stay in their own library.
    EXPECT_EQ(DataLibrary::Fetch()->GetSysVar("Root/Variables/System/Player/Playername"), nullptr);
}

TEST_F(NovelLoadMenu, HostileSlotFilesShowAsFreeWithAnErrorLine)
{
    AmberAutoBuffer hugeCount;
    hugeCount.AppendStringWithoutNull("QUILv101LOADINFO_");
    // Three short strings complete LOADINFO_, so that reading gets as far as the variable count,
    // which promises 2147483647 variables with no bytes behind it.
    for(const char* s : {"a", "b", "c"}) Text(hugeCount, s, false);
    hugeCount.AppendStringWithoutNull("SCRIPTVARS_");
    hugeCount.AppendInt32(0x7FFFFFFF);
    AmberAutoBuffer longPrefix;
    longPrefix.AppendStringWithoutNull("QUILv101LOADINFO_");
    // The length claims 60000 bytes while five follow, so the reader has to compare it with what
    // is left in the file.
    longPrefix.AppendUInt16(60000);
    longPrefix.AppendStringWithoutNull("short");
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The cases go through the format in order, each broken one section later than the last:
    // magic, LOADINFO_ tag, its strings, SCRIPTVARS_ tag, variable block. Each has its own
    // message, which shows where reading stopped. The 42-byte cut ends a proper save just short of
    // its SCRIPTVARS_ tag.
    const std::vector<Case> cases = {
        {"a foreign file", "PNG\x0d\x0a\x1a\x0a-and-more", "is not a story save"},
        {"shorter than the magic", "QUI", "is not a story save"},
        {"no LOADINFO_", "QUILv101LOADINF", "has no LOADINFO_ section"},
        {"a string past the end", SaveFixture::Bytes(longPrefix), "has a truncated LOADINFO_ section"},
        {"no SCRIPTVARS_", SaveBytes(SlotContents()).substr(0, 42), "has no SCRIPTVARS_ section"},
        {"a huge variable count", SaveFixture::Bytes(hugeCount), "has a broken variable block"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SaveFixture::WriteBytes(Slot(1), c.bytes);
        VelvetchimeMenu::SlotCard card;
        // The card is filled beforehand to prove that a failed read clears it, as a reused card
        // would otherwise show the story before it.
        snprintf(card.mName, sizeof(card.mName), "%s", "stale");
        StderrCapture capture;
        EXPECT_FALSE(VelvetchimeMenu::ReadSlotCard(Slot(1).c_str(), card));
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_STREQ(card.mName, "");
    }
    // A slot never saved is simply free.
    StderrCapture capture;
    VelvetchimeMenu::SlotCard card;
    EXPECT_FALSE(VelvetchimeMenu::ReadSlotCard(Slot(2).c_str(), card));
    // A missing file gives false like a broken one, but prints nothing.
    EXPECT_EQ(capture.Take(), "");
}

TEST_F(NovelLoadMenu, ClicksSelectRenameDeleteAndGoBack)
{
    WriteSlot(0, SlotContents());
    WriteSlot(2, SlotContents());
    // Slot 1 has a file that is no story, so its card is empty although something is on disk.
    SaveFixture::WriteBytes(Slot(1), "not a save");
    VelvetchimeMenu* title = OpenLoadMenu();
    EXPECT_STREQ(title->GetSlotCard(0).mName, "Ash");
    EXPECT_STREQ(title->GetSlotCard(1).mName, "");
    EXPECT_EQ(title->GetSelectedSlot(), -1);

    // The pencil of a slot not yet selected only selects it; the second click renames.
    Click(kSlotCentre[0][0], kSlotCentre[0][1]);
    EXPECT_EQ(title->GetSelectedSlot(), 0);
    Click(kPencil[2][0], kPencil[2][1]);
    EXPECT_EQ(title->GetSelectedSlot(), 2);
    EXPECT_FALSE(VelvetchimeMenu::xImmediateRename);
    Click(kPencil[2][0], kPencil[2][1]);
    EXPECT_TRUE(VelvetchimeMenu::xImmediateRename);
    // The rename flag is static and nothing in this test consumes it, so it is lowered by hand
    // before further clicks.
    VelvetchimeMenu::xImmediateRename = false;

    // Clicking elsewhere clears the selection; delete and play then do nothing.
    Click(kNowhere[0], kNowhere[1]);
    EXPECT_EQ(title->GetSelectedSlot(), -1);
    Click(kDelete[0], kDelete[1]);
    Click(kPlay[0], kPlay[1]);
    // With no slot selected, the delete click must not fall back to the first slot.
    EXPECT_TRUE(FileExists(Slot(0)));
    EXPECT_FALSE(title->IsFadingOutToLoad());

    // A free slot can be selected but neither deleted nor played.
    Click(kSlotCentre[1][0], kSlotCentre[1][1]);
    Click(kDelete[0], kDelete[1]);
    // A file that is not a story is kept even when its slot is selected, and the refused delete
    // leaves the selection alone.
    EXPECT_TRUE(FileExists(Slot(1)));
    EXPECT_EQ(title->GetSelectedSlot(), 1);
    Click(kPlay[0], kPlay[1]);
    EXPECT_FALSE(title->IsFadingOutToLoad());

    // Deleting the selected story empties its card and the selection.
    Click(kSlotCentre[0][0], kSlotCentre[0][1]);
    Click(kDelete[0], kDelete[1]);
    EXPECT_FALSE(FileExists(Slot(0)));
    EXPECT_STREQ(title->GetSlotCard(0).mName, "");
    EXPECT_EQ(title->GetSelectedSlot(), -1);

    // Back rescans: slot 0 is free again for New Game.
    Click(kBack[0], kBack[1]);
    EXPECT_EQ(title->GetMode(), VelvetchimeMenu::cxModeTitle);
    EXPECT_FALSE(title->AreAllSlotsUsed());
    // Slot 2 still holds its story, so one save remains after the deletion.
    EXPECT_TRUE(title->DoesAnySaveExist());
}

TEST_F(NovelLoadMenu, PlayFadesOutThenResumesTheStoryWithItsPlayTime)
{
    // The script counts its launches, so a story started twice would show as 2.
    fx->lua.Dir().Write("Games/Novel/Chapter 1/ZLaunch.lua", "giLaunched = (giLaunched or 0) + 1\n");
    SlotContents contents;
    contents.name = "Rowan";
    contents.playTime = 5000.0f;
    WriteSlot(1, contents);
    // Zeroed first, so that the 5000 checked below can only have come from the save.
    VelvetchimeLevel::xPlayTime = 0;
    VelvetchimeMenu* title = OpenLoadMenu();
    Click(kSlotCentre[1][0], kSlotCentre[1][1]);
    Click(kPlay[0], kPlay[1]);
    ASSERT_TRUE(title->IsFadingOutToLoad());
    // The click's release tick already counted one tick of the fade.
    Tick(88);
    // The release tick and these 88 make 89, and the title is still active; the next tick, the
    // ninetieth, loads the story.
    ASSERT_EQ(Active(), title);
    StderrCapture capture;
    Tick();
    EXPECT_NE(capture.Take().find("Starting run to checkpoint.\n"), std::string::npos);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetType(), kTypeVelvetchimeLevel);
    EXPECT_EQ(fx->lua.Number("giLaunched"), 1.0);
    // The path is compared as text, with its climb out of the game folder left in, not in resolved
    // form.
    EXPECT_STREQ(VelvetchimeLevel::xActiveGamePath, (fx->Novel() + "/../../Saves/Save01.alf").c_str());
    // The new level may already have counted one tick of its own by now, so 5001 is accepted as
    // well.
    EXPECT_GE(VelvetchimeLevel::xPlayTime, 5000);
    EXPECT_LE(VelvetchimeLevel::xPlayTime, 5001);
    EXPECT_STREQ(Layer()->GetPlayerName(), "Rowan");
}

TEST_F(NovelLoadMenu, ASaveTheLoaderRefusesReturnsToTheTitle)
{
    // The file really exists and would set gxPwned if it were run, which the last check rules out.
    fx->lua.Dir().Write("Outside.lua", "gxPwned = true\n");
    SlotContents contents;
    contents.script = fx->Root() + "/Outside.lua";
    WriteSlot(0, contents);
    OpenLoadMenu();
    Click(kSlotCentre[0][0], kSlotCentre[0][1]);
    Click(kPlay[0], kPlay[1]);
    StderrCapture capture;
    // One tick past what the fade needs, counting the click's release tick, so the load has been
    // tried and refused by the end.
    Tick(90);
    const std::string printed = capture.Take();
    EXPECT_NE(printed.find("could not be loaded. Back to the title."), std::string::npos) << printed;
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->GetType(), kTypeVelvetchimeMenu);
    // A refused load must leave neither the replay flag nor a slot path behind: with the flag up,
    // later scripts could not change variables or save.
    EXPECT_FALSE(VelvetchimeLevel::xIsRunningToCheckpoint);
    EXPECT_EQ(VelvetchimeLevel::xActiveGamePath, nullptr);
    EXPECT_TRUE(fx->lua.Run("assert(gxPwned == nil)"));
}
