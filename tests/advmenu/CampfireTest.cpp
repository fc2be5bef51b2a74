// The campfire menu's grid, the rest service and the save-file selection:
// saving into slots, failed saves, sort orders, note edits and deletes.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "SaveFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;
// Keys of the save-file selection: F1 edits a note, F2 changes the sort order and Delete asks to
// remove a file.
constexpr int kF1 = 58, kF2 = 59, kDelete = 76;

// Runs the menu of a real AdventureLevel against save files in a fixture folder, with key presses
// fed to the ControlManager by hand. mSaves must outlive every use of the level and the menu,
// since it supplies the managers they are driven with.
class CampfireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaves = std::make_unique<quilltest::SaveFixture>(quilltest::SaveFixture::Input::Fake);
        quilltest::Managers& m = mSaves->Installed();
        m.Keep(AudioManager::xBlockAllAudio, true);
        m.Make(&Global::mAudioManager);
        m.Make(&Global::mEntityManager);
        m.Set(&Global::mQuit, static_cast<uint8_t>(0));
        mLevel = new AdventureLevel();
        // The map manager receives the level here and is told to let go of it in TearDown. The
        // test does not delete the level itself.
        mSaves->maps->ReceiveLevel(mLevel);
        mMenu = mLevel->GetMenu();
        // The menu's static state outlives a single test, so it is reset both before and after
        // each one.
        AdventureMenu::ResetStatics();
    }
    void TearDown() override
    {
        // Order matters: the level is given up through mSaves->maps, so the save fixture may only
        // be destroyed after that.
        AdventureMenu::ResetStatics();
        mSaves->maps->ReceiveLevel(nullptr);
        mSaves.reset();
    }

    // One game tick with the given keys pressed. All keys go down before the menu's single update,
    // so several keys count as pressed together.
    void Tick(std::vector<int> keys = {})
    {
        ControlManager* controls = mSaves->controls;
        for(int key : keys) controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        mMenu->Update();
        controls->PostUpdate();
        // The release gets an update of its own, so the next Tick can press the same key again and
        // have it count as a new press.
        for(int key : keys) controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        controls->PostUpdate();
    }

    void OpenCampfire()
    {
        mMenu->Show();
        mMenu->SetSaveMode(true);
        Tick();
    }
    // From the campfire grid's centre into the save-file selection.
    void OpenFiles()
    {
        // Down leads from the centre to entry 2, save, and Activate opens its screen. A failed
        // assertion here ends only this helper and not the calling test.
        OpenCampfire();
        Tick({kDown});
        Tick({kActivate});
        ASSERT_TRUE(Files().mIsOpen);
    }
    // Finishes the open note entry with this text.
    void Type(const char* text)
    {
        ASSERT_TRUE(Files().mIsEntering);
        // Sets the text and the complete flag directly instead of typing letter by letter. The
        // tick that follows lets the menu notice the finished entry and act on it.
        mMenu->GetSaveNoteEntry()->SetString(text);
        mMenu->GetSaveNoteEntry()->SetCompleteFlag(true);
        Tick();
    }

    const AdvMenuFileSelectVars& Files() { return mMenu->GetCampfire().mFiles; }
    // Slots count from 0, so the first save file is Slot(0).
    std::string Slot(int n) { return AdventureMenu::SavefilePath(n); }
    bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // A save head the summary reader takes: version, note, line and stamp.
    void WriteSave(int slot, const std::string& note, const std::string& stamp, const std::string& tail = "TAIL")
    {
        // These 17 characters are followed by three strings, each led by its length in two bytes,
        // low byte first. The second string is left empty.
        std::string bytes = "QUILv101LOADINFO_";
        for(const std::string& s : {note, std::string(), stamp})
        {
            // A note of 300 characters gives 300 & 0xFF = 44 and 300 >> 8 = 1. Lengths above 65535
            // do not fit into the two bytes.
            bytes += static_cast<char>(s.size() & 0xFF);
            bytes += static_cast<char>(s.size() >> 8);
            bytes += s;
        }
        // Stands for the rest of the save. The summary reader does not need it, but a note edit
        // has to carry it over.
        bytes += tail;
        quilltest::SaveFixture::WriteBytes(Slot(slot), bytes);
    }
    // Reads the file as raw bytes, keeping zero bytes. A file that cannot be opened gives an empty
    // string.
    std::string ReadAll(const std::string& path)
    {
        std::string out;
        FILE* f = fopen(path.c_str(), "rb");
        if(!f) return out;
        char buffer[4096];
        size_t n;
        while((n = fread(buffer, 1, sizeof(buffer), f)) > 0) out.append(buffer, n);
        fclose(f);
        return out;
    }
    // Lists which slot stands at each of the first display positions, counted from the start of
    // the current page.
    std::vector<int> Shown(int count)
    {
        std::vector<int> out;
        for(int p = 0; p < count; p++) out.push_back(mMenu->GetArraySlotFromLookups(p));
        return out;
    }

    std::unique_ptr<quilltest::SaveFixture> mSaves;
    // Both pointers are borrowed: the level is handed to the map manager, and the menu comes from
    // the level.
    AdventureLevel* mLevel = nullptr;
    AdventureMenu* mMenu = nullptr;
};

TEST_F(CampfireTest, GridMovesOnlyToNeighbours)
{
    // Entries: 0 rest (centre), 1 chat, 2 save, 3 costumes, 4 skillbooks,
    // 5 transform, 6 warp, 7 relive. The bottom-right cell is empty.
    struct Case
    {
        std::vector<int> path;
        int cursor;
    };
    // The grid reads 4 1 7 in the top row, 5 0 6 in the middle and 3 2 with an empty cell at the
    // bottom. The empty cell is tried from both neighbours, and neither the outer edge nor that
    // cell may move the cursor.
    const Case cases[] = {
        {{kUp}, 1},           {{kDown}, 2},         {{kLeft}, 5},        {{kRight}, 6},
        {{kDown, kRight}, 2}, {{kRight, kDown}, 6}, {{kUp, kLeft}, 4},   {{kUp, kRight}, 7},
        {{kDown, kLeft}, 3},  {{kUp, kUp}, 1},      {{kLeft, kLeft}, 5}, {{kLeft, kDown}, 3},
    };
    for(const Case& c : cases)
    {
        // Entering campfire mode again puts the cursor back to 0, so the cases do not build on
        // each other.
        OpenCampfire();
        for(int key : c.path) Tick({key});
        EXPECT_EQ(mMenu->GetCampfire().mCursor, c.cursor) << "after " << c.path.size() << " keys";
        EXPECT_TRUE(mMenu->IsVisible());
    }
}

// Keys pressed in one tick each move, in the order Up, Down, Left, Right.
TEST_F(CampfireTest, EveryDirectionOfATickMovesInTurn)
{
    struct Case
    {
        std::vector<int> keys;
        int cursor;
    };
    // Down with Right shows the order: Down first ends on 2, which has no right neighbour, while
    // Right first would end on 6, which has nothing below it.
    const Case cases[] = {
        {{kUp, kLeft}, 4},    // rest -> chat -> skillbooks
        {{kRight, kUp}, 7},   // up first: rest -> chat, then right -> relive
        {{kDown, kLeft}, 3},  // rest -> save -> costumes
        {{kDown, kRight}, 2}, // save has nothing to its right
        {{kUp, kDown}, 0},    // up to chat and back down
    };
    for(const Case& c : cases)
    {
        OpenCampfire();
        Tick(c.keys);
        EXPECT_EQ(mMenu->GetCampfire().mCursor, c.cursor) << "keys " << c.keys.size();
    }
}

TEST_F(CampfireTest, OpenTimerFillsWhileVisibleAndCancelHides)
{
    OpenCampfire();
    // OpenCampfire already took one tick, so 13 have passed and the timer must have stopped at its
    // limit of 10.
    for(int i = 0; i < 12; i++) Tick();
    EXPECT_EQ(mMenu->GetCampfire().mOpenTimer, 10);
    Tick({kCancel});
    EXPECT_FALSE(mMenu->IsVisible());
    // Cancel only hides the menu. Campfire mode stays on while the timer runs down.
    EXPECT_TRUE(mMenu->IsSaveMode());
    Tick();
    EXPECT_LT(mMenu->GetCampfire().mOpenTimer, 10);
}

TEST_F(CampfireTest, ACampfireLeftWhileHiddenStillFadesOut)
{
    OpenCampfire();
    for(int i = 0; i < 12; i++) Tick();
    ASSERT_EQ(mMenu->GetCampfire().mOpenTimer, 10);
    // With campfire mode off and the menu hidden, the timer still has to lose one per tick. If it
    // stopped with the mode, it would stay stuck at 10.
    mMenu->SetSaveMode(false);
    mMenu->Hide();
    for(int expected = 9; expected >= 0; expected--)
    {
        Tick();
        EXPECT_EQ(mMenu->GetCampfire().mOpenTimer, expected);
    }
    Tick();
    EXPECT_EQ(mMenu->GetCampfire().mOpenTimer, 0) << "stops at 0";
}

TEST_F(CampfireTest, SaveIntoTheFirstFreeSlotAndReadItBack)
{
    // Takes slot 0, which makes slot 1 the first free one.
    WriteSave(0, "Old", "2026-01-02 10:00");
    OpenFiles();
    // A cursor of -1 stands on the new-file button above the blocks. Of the 100 slots, one is
    // used.
    EXPECT_EQ(Files().mCursor, -1);
    EXPECT_EQ(Files().mFreeCount, 99);
    // On the new-file button, Activate picks the slot and opens the note entry with a default
    // text. Nothing is written until the entry is completed.
    Tick({kActivate});
    ASSERT_TRUE(Files().mIsEntering);
    EXPECT_STREQ(mMenu->GetSaveNoteEntry()->GetString(), "New Save Game");
    EXPECT_EQ(Files().mSavingSlot, 1);
    Type("By the meadow fire");

    // A successful save closes both the file selection and the menu, while a failed one keeps them
    // open.
    EXPECT_FALSE(Files().mIsOpen);
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_TRUE(Files().mErrorLine.empty());
    LoadingPack* pack = mSaves->saves->GetSaveInfo(Slot(1).c_str());
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->mNote, "By the meadow fire");
    // The pack returned by GetSaveInfo belongs to the caller and is released with free, not
    // delete.
    free(pack);
    // The 22 bytes are 17 of header, 2 of length and 3 of note. The size is passed explicitly
    // because the text contains a zero byte. They show that the neighbouring save was left alone.
    EXPECT_EQ(ReadAll(Slot(0)).substr(0, 22), std::string("QUILv101LOADINFO_\x03\x00Old", 22));
}

TEST_F(CampfireTest, AFailedSaveKeepsTheScreenOpenWithAnErrorLine)
{
    OpenFiles();
    // The Saves folder replaced by a plain file: nothing can be written there.
    const std::string saves = mSaves->Root() + "/Saves";
    // rmdir only removes an empty folder, which holds here because no save has been written yet.
    ASSERT_EQ(rmdir(saves.c_str()), 0);
    quilltest::SaveFixture::WriteBytes(saves, "not a folder");
    Tick({kActivate});
    Type("Doomed");

    EXPECT_TRUE(Files().mIsOpen);
    EXPECT_TRUE(mMenu->IsVisible());
    EXPECT_FALSE(Files().mIsEntering);
    EXPECT_EQ(Files().mErrorLine, "The game could not be saved.");
    // All 100 slots still count as free, so the failed attempt did not use one up.
    EXPECT_EQ(Files().mFreeCount, 100);
    // The screen still takes input: Cancel goes back to the grid, not out of the menu.
    Tick({kCancel});
    EXPECT_FALSE(Files().mIsOpen);
    EXPECT_TRUE(mMenu->IsVisible());
}

TEST_F(CampfireTest, AnEmptyNoteSavesNothing)
{
    OpenFiles();
    Tick({kActivate});
    // Completing the entry without text drops the save. Slot 0 would have been the target, since
    // the folder holds no files.
    Type("");
    EXPECT_FALSE(Exists(Slot(0)));
    EXPECT_TRUE(Files().mIsOpen);
}

TEST(SaveDateSortKey, LaterStampsHaveLargerKeys)
{
    struct Case
    {
        const char* earlier;
        const char* later;
    };
    // Two stamp layouts are covered: year first with optional seconds, and month first with a
    // two-digit year. The last pair mixes them, one second apart, so both layouts have to give
    // keys on the same scale.
    const Case cases[] = {
        {"2025-12-31 23:59", "2026-01-01 00:00"},     {"2025-12-01 00:00", "2026-01-31 00:00"},
        {"2026-01-31 12:00", "2026-02-01 00:00"},     {"2026-03-04 10:15", "2026-03-04 10:16"},
        {"12/31/25 23:59:59", "01/01/26 00:00:00"},   {"02/28/26 10:00:00", "02/28/26 10:00:01"},
        {"2026-06-01 08:00:05", "06/01/26 08:00:06"},
    };
    for(const Case& c : cases)
        EXPECT_LT(SaveDateSortKey(c.earlier), SaveDateSortKey(c.later)) << c.earlier << " vs " << c.later;

    // A month of 13 or 0, letters in place of digits and a stamp cut short all give key 0.
    for(const char* bad : {"", "garbage", "2026-13-01 00:00", "2026-00-10 00:00", "ab/cd/ef gh:ij:kl", "2026-01-1"})
        EXPECT_EQ(SaveDateSortKey(bad), 0u) << bad;
    EXPECT_EQ(SaveDateSortKey(nullptr), 0u);
}

TEST(SaveQuicksort, SortsKeysAndCarriesValues)
{
    // Includes the empty list, equal keys, and input already in order or reversed. ~0ull is the
    // largest 64-bit value and would sort below 0 if the keys were compared as signed numbers.
    const std::vector<std::vector<uint64_t>> cases = {
        {}, {5}, {2, 1}, {3, 3, 3}, {9, 1, 8, 2, 7, 3}, {1, 2, 3, 4}, {4, 3, 2, 1}, {~0ull, 0, ~0ull - 1}};
    for(std::vector<uint64_t> keys : cases)
    {
        std::vector<int32_t> values;
        // Each value is derived from its key, so after sorting it can be checked that the pair
        // stayed together.
        for(uint64_t k : keys) values.push_back(static_cast<int32_t>(k % 1000));
        // Both bounds are inclusive. For the empty list the call gets 0 and -1 and must touch
        // nothing.
        Quicksort(keys.data(), values.data(), 0, static_cast<int>(keys.size()) - 1);
        for(size_t i = 1; i < keys.size(); i++) EXPECT_LE(keys[i - 1], keys[i]);
        for(size_t i = 0; i < keys.size(); i++) EXPECT_EQ(values[i], static_cast<int32_t>(keys[i] % 1000));
    }
}

TEST_F(CampfireTest, SortOrdersCycleWithF2)
{
    // The slot order differs from the date order on purpose: slot 3 is the newest save and slot 10
    // the oldest.
    WriteSave(3, "Jan", "2026-01-02 09:00");
    WriteSave(7, "Dec", "2025-12-30 22:00");
    WriteSave(10, "Nov", "2025-11-15 08:00");
    quilltest::SaveFixture::WriteBytes(Slot(12), "not a save at all");
    OpenFiles();
    // 100 slots less 4 files. The unreadable one in slot 12 has no summary, but its slot is still
    // not free.
    EXPECT_EQ(Files().mFreeCount, 96);
    EXPECT_EQ(Shown(4), (std::vector<int>{0, 1, 2, 3}));
    // The first F2 turns the slot order round, so the page starts from 99.
    Tick({kF2});
    EXPECT_EQ(Shown(3), (std::vector<int>{99, 98, 97}));
    // Newest first: January, December, November. Slots without a date follow in slot order.
    Tick({kF2});
    EXPECT_EQ(Shown(6), (std::vector<int>{3, 7, 10, 0, 1, 2}));
    // Oldest first. The slots without a date stay behind the saves, so this is not simply the
    // previous order reversed.
    Tick({kF2});
    EXPECT_EQ(Shown(6), (std::vector<int>{10, 7, 3, 0, 1, 2}));
    // A fourth press wraps round to plain slot order.
    Tick({kF2});
    EXPECT_EQ(Shown(2), (std::vector<int>{0, 1}));
}

TEST_F(CampfireTest, CursorPagesAndKeysDuringATurn)
{
    OpenFiles();
    // From the new-file button, Down lands in the middle of the top row, which holds five blocks.
    Tick({kDown});
    EXPECT_EQ(Files().mCursor, 2);
    Tick({kLeft});
    Tick({kLeft});
    // The third Left finds the cursor already at 0 on the first page, so neither the cursor nor
    // the page moves.
    Tick({kLeft});
    EXPECT_EQ(Files().mCursor, 0);
    EXPECT_EQ(Files().mPageOffset, 0);
    for(int i = 0; i < 4; i++) Tick({kRight});
    EXPECT_EQ(Files().mCursor, 4);
    // Right from the last column starts a page turn. The cursor jumps to column 0 at once, but the
    // page offset changes only when the turn ends.
    Tick({kRight});
    EXPECT_TRUE(Files().mIsTurning);
    EXPECT_EQ(Files().mCursor, 0);
    // Keys pressed during the turn are dropped and not saved up, or the cursor would be further
    // down the new page afterwards.
    for(int i = 0; i < 8; i++) Tick({kDown});
    EXPECT_EQ(Files().mCursor, 0);
    EXPECT_EQ(Files().mPageOffset, 0);
    Tick();
    Tick();
    EXPECT_FALSE(Files().mIsTurning);
    // A page holds 25 slots, so position 0 now shows slot 25.
    EXPECT_EQ(Files().mPageOffset, 25);
    EXPECT_EQ(mMenu->GetArraySlotFromLookups(0), 25);
    // Up from the top row returns to the new-file button, and the column that was left is
    // remembered.
    Tick({kUp});
    EXPECT_EQ(Files().mCursor, -1);
    EXPECT_EQ(Files().mRememberedColumn, 0);
}

TEST_F(CampfireTest, DeleteWaitsForConfirmation)
{
    WriteSave(0, "Gone soon", "2026-01-02 09:00");
    OpenFiles();
    // Down lands on block 2, and two steps left reach slot 0.
    Tick({kDown});
    Tick({kLeft});
    Tick({kLeft});
    ASSERT_EQ(Files().mCursor, 0);
    // Delete only marks the slot. It takes three Activates to remove the file, and after two of
    // them it must still be there.
    Tick({kDelete});
    EXPECT_EQ(Files().mPendingDelete, 0);
    Tick({kActivate});
    Tick({kActivate});
    EXPECT_TRUE(Exists(Slot(0)));
    Tick({kActivate});
    EXPECT_FALSE(Exists(Slot(0)));
    EXPECT_EQ(Files().mPendingDelete, -1);
    EXPECT_EQ(Files().mSummaries[0], nullptr);
    // The slot stays out of the new-file button's reach until the next scan.
    EXPECT_TRUE(Files().mExists[0]);
}

// A save that cannot be removed (here a folder with something in it stands
// where the file was) keeps its block and says so on the error stream and on screen.
TEST_F(CampfireTest, ADeleteThatFailsKeepsTheSlotAndSaysSo)
{
    WriteSave(0, "Stubborn", "2026-01-02 09:00");
    OpenFiles();
    ASSERT_NE(Files().mSummaries[0], nullptr);
    // The swap comes after the screen has scanned the slot, so the summary is loaded while the
    // path now holds a folder. A folder with a file in it cannot be removed by remove.
    ASSERT_EQ(remove(Slot(0).c_str()), 0);
    ASSERT_EQ(mkdir(Slot(0).c_str(), 0755), 0);
    const std::string inside = Slot(0) + "/keep";
    FILE* file = fopen(inside.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    Tick({kDown});
    Tick({kLeft});
    Tick({kLeft});
    Tick({kDelete});
    Tick({kActivate});
    Tick({kActivate});
    // Capturing starts just before the third Activate, so the output caught here belongs to the
    // attempt to delete.
    quilltest::StderrCapture err;
    Tick({kActivate});
    const std::string printed = err.Take();
    EXPECT_NE(printed.find("Error, unable to delete file " + Slot(0) + ". Reasons unknown.\n"), std::string::npos)
        << printed;
    // The summary stays because the save was not removed, while the pending mark is cleared so
    // that further Activates do not go on with the deletion.
    EXPECT_NE(Files().mSummaries[0], nullptr);
    EXPECT_EQ(Files().mPendingDelete, -1);
    EXPECT_EQ(Files().mErrorLine, "The file could not be deleted.") << "the screen says nothing of the failure";
    // The inner file goes first, since rmdir needs an empty folder.
    remove(inside.c_str());
    rmdir(Slot(0).c_str());
}

TEST_F(CampfireTest, EditingANoteKeepsTheRestOfTheFile)
{
    const std::string tail(3000, 'x');
    // A 300-character note needs both length bytes. Replacing it with 5 characters shifts
    // everything behind it, which is what puts the tail at risk.
    WriteSave(0, std::string(300, 'n'), "2026-01-02 09:00", tail);
    OpenFiles();
    Tick({kF1});
    EXPECT_FALSE(Files().mIsEntering) << "F1 on the new-file button opens nothing";
    Tick({kDown});
    Tick({kLeft});
    Tick({kLeft});
    Tick({kF1});
    ASSERT_TRUE(Files().mIsEntering);
    // While a note is edited the saving slot is -1, which tells a finished entry to rewrite the
    // note and not to save the game.
    EXPECT_EQ(Files().mSavingSlot, -1);
    Type("Short");
    EXPECT_TRUE(Files().mIsOpen);
    const std::string bytes = ReadAll(Slot(0));
    // Without this check a shorter file would make the position below wrap round, and substr would
    // throw.
    ASSERT_GE(bytes.size(), tail.size());
    // Compared from the end, because the shorter note changed the length of the head.
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    LoadingPack* pack = mSaves->saves->GetSaveInfo(Slot(0).c_str());
    ASSERT_NE(pack, nullptr);
    EXPECT_STREQ(pack->mNote, "Short");
    // The edit keeps the old stamp, so the save does not change its place when sorted by date.
    EXPECT_STREQ(pack->mDateTime, "2026-01-02 09:00");
    free(pack);
    // The summary in memory has to follow the file, or the screen would show the old note until
    // the next scan.
    EXPECT_STREQ(Files().mSummaries[0]->mNote, "Short");
}

TEST_F(CampfireTest, RestRefillsTheBagAndClearsRestResetNumbers)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    ASSERT_NE(inventory, nullptr);
    inventory->SetDoctorBagMaxCharges(40);
    inventory->SetDoctorBagCharges(3);
    mSaves->SetVar("Root/Variables/Chapter1/RestReset/iChestA", 4.0f);
    mSaves->SetVar("Root/Variables/Chapter1/RestReset/sText", "kept");
    // Gives the text variable a number as well, so the test can see that rest clears the number
    // and leaves the text.
    mSaves->Var("Root/Variables/Chapter1/RestReset/sText")->mValue = 2.0f;
    // Lies outside the RestReset folder and so must keep its value.
    mSaves->SetVar("Root/Variables/Chapter1/Other/iKeep", 5.0f);
    // Called directly, without opening the campfire or moving through the grid.
    mMenu->ExecuteRest();
    // The bag goes from 3 charges to its maximum of 40.
    EXPECT_EQ(inventory->GetDoctorBagCharges(), 40);
    EXPECT_FLOAT_EQ(mSaves->Var("Root/Variables/Chapter1/RestReset/iChestA")->mValue, 0.0f);
    EXPECT_FLOAT_EQ(mSaves->Var("Root/Variables/Chapter1/RestReset/sText")->mValue, 0.0f);
    EXPECT_STREQ(mSaves->Var("Root/Variables/Chapter1/RestReset/sText")->mText, "kept");
    EXPECT_FLOAT_EQ(mSaves->Var("Root/Variables/Chapter1/Other/iKeep")->mValue, 5.0f);
}
} // namespace
