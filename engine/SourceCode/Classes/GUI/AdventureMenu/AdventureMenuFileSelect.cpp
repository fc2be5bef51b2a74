// The campfire's save-file selection: 100 save slots shown as pages of 25
// blocks, a note typed for each save, in-place note edits, deletes after a
// confirmation and four sort orders.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/SaveManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// Indexed by mSortType, so the order has to match the cases of ApplySavefileSort: 0 lowest slot, 1
// highest slot, 2 newest, 3 oldest.
const char* const kSortLabels[4] = {"Current Sort: Lowest Slot First", "Current Sort: Highest Slot First",
                                    "Current Sort: Newest Save First", "Current Sort: Oldest Save First"};
const char* const kNotePrompt = "Enter a note for this save file.";

// The selection screen's timings, in ticks: the fade in and out, the page
// arrows' bob cycle and their fade, a page turn, and the delete
// confirmation's rise with the ticks it ignores the keys after opening.
constexpr int cxFileFadeTicks = 10;
constexpr int cxFileArrowBobTicks = 120;
constexpr int cxFileArrowTicks = 15;
constexpr int cxFilePageTurnTicks = 10;
constexpr int cxFileConfirmTicks = 10;
constexpr int cxFileConfirmGuardTicks = 2;
// The sort orders F2 steps through.
constexpr int cxFileSortOrders = 4;
// A page's grid of file blocks: five columns of five rows; the cursor's
// first block of the bottom row; the offset of the last page.
constexpr int cxFileGridColumns = 5;
// With 25 blocks in five columns this is 20, so from blocks 20 to 24 there is no row further down.
constexpr int cxFileBottomRowStart = cxSavePageSize - cxFileGridColumns;
// With 100 slots and 25 per page this is 75, the offset at which the right arrow fades away.
constexpr int cxFileLastPageOffset = cxSaveSlots - cxSavePageSize;

enum FileSelectImage
{
    FSI_ARROWLFT,
    FSI_ARROWRGT,
    FSI_HEADER,
    FSI_NEWFILEBUTTON,
    FSI_GRIDBACKING,
};

// Two decimal digits at text[at], or -1.
int Digits(const char* text, size_t at, size_t digits)
{
    int value = 0;
    for(size_t i = 0; i < digits; i++)
    {
        const char c = text[at + i];
        // One wrong character spoils the whole field. The -1 makes SaveDateSortKey reject the
        // stamp.
        if(c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

// Turns either of two stamp layouts into one number that grows with time, so saves with mixed
// layouts sort together. A null or unreadable stamp gives 0 and therefore sorts as the oldest.
uint64_t SaveDateSortKey(const char* stamp)
{
    if(!stamp) return 0;
    const size_t length = strnlen(stamp, 80);
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    // The dashes at positions 4 and 7 tell the layouts apart. The length is checked first, so the
    // positions read below lie within the text; seconds are read only when the stamp is at least
    // 19 characters long.
    if(length >= 16 && stamp[4] == '-' && stamp[7] == '-')
    {
        // YYYY-MM-DD HH:MM[:SS]
        year = Digits(stamp, 0, 4);
        month = Digits(stamp, 5, 2);
        day = Digits(stamp, 8, 2);
        hour = Digits(stamp, 11, 2);
        minute = Digits(stamp, 14, 2);
        second = length >= 19 ? Digits(stamp, 17, 2) : 0;
    }
    else if(length >= 17)
    {
        // MM/DD/YY HH:MM:SS
        month = Digits(stamp, 0, 2);
        day = Digits(stamp, 3, 2);
        year = Digits(stamp, 6, 2);
        // A two-digit year is taken as 20xx, so 24 becomes 2024. An unreadable year stays -1 and
        // is refused below.
        if(year >= 0) year += 2000;
        hour = Digits(stamp, 9, 2);
        minute = Digits(stamp, 12, 2);
        second = Digits(stamp, 15, 2);
    }
    if(year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || minute < 0 || second < 0) return 0;
    // Each field gets room for its whole range, so a later field never
    // outweighs an earlier one: the last of December sorts before January.
    const uint64_t days = (static_cast<uint64_t>(year) * 12 + (month - 1)) * 31 + (day - 1);
    // The key orders stamps but is not a true count of elapsed seconds, since each month gets 31
    // days. 2024-01-02 03:04:05 gives 752929 days and 11045 seconds, so the key is 65053076645,
    // which needs 64 bits.
    return days * 86400 + static_cast<uint64_t>(hour) * 3600 + minute * 60 + second;
}

// Takes the last key as the pivot, gathers the smaller keys at the front and returns the pivot's
// final index. Keys 5, 2, 9, 4 become 2, 4, 9, 5 and the result is 1. Both arrays are swapped
// alike, so each value stays with its key.
int QuicksortPartition(uint64_t* keys, int32_t* values, int low, int high)
{
    const uint64_t pivot = keys[high];
    int left = low;
    for(int j = low; j < high; j++)
    {
        // Equal keys are left on the right side, and the order among them is not preserved.
        if(keys[j] < pivot)
        {
            std::swap(keys[left], keys[j]);
            std::swap(values[left], values[j]);
            left++;
        }
    }
    std::swap(keys[left], keys[high]);
    std::swap(values[left], values[high]);
    return left;
}

// Sorts both arrays in ascending order of key, with low and high inclusive. An empty range, such
// as 0 to -1 when there are no saves, falls straight through the loop.
void Quicksort(uint64_t* keys, int32_t* values, int low, int high)
{
    while(low < high)
    {
        const int pivot = QuicksortPartition(keys, values, low, high);
        // Recurse into the smaller side so equal keys never deepen the stack past log n.
        if(pivot - low < high - pivot)
        {
            Quicksort(keys, values, low, pivot - 1);
            // The larger side is handled by the next turn of the loop instead of a call, which is
            // what keeps the recursion shallow.
            low = pivot + 1;
        }
        else
        {
            Quicksort(keys, values, pivot + 1, high);
            high = pivot - 1;
        }
    }
}

AdvMenuCampfireVars::AdvMenuCampfireVars()
{
    for(int i = 0; i < cxSaveSlots; i++) mFiles.mLookups[i] = i;
    // The mask keeps the remembered order within 0 to 3. The lookups above start in plain slot
    // order and take on this sort type only when ApplySavefileSort runs.
    mFiles.mSortType = AdventureMenu::xLastSavefileSortingType & 3;
}

// Summaries are released with free() and the text entry with delete, matching how each is released
// or created elsewhere. Pointers are set to null, so a repeated call finds nothing left to
// release, and OpenNoteEntry makes a new entry when needed.
void AdvMenuCampfireVars::FreeSummaries()
{
    for(LoadingPack*& pack : mFiles.mSummaries)
    {
        free(pack);
        pack = nullptr;
    }
    delete mFiles.mEntry;
    mFiles.mEntry = nullptr;
}

// An empty string means there is no usable path: the start path is not set or the slot is out of
// range. Callers test for that before they touch the disk.
std::string AdventureMenu::SavefilePath(int slot)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar("Root/Paths/System/Startup/sAdventurePath") : nullptr;
    if(!variable || !variable->mText || slot < 0 || slot >= cxSaveSlots) return std::string();
    char name[32];
    // The number is padded to two digits, so slot 7 becomes File07.alf. RenderFileBlock builds the
    // same name for an empty slot.
    snprintf(name, sizeof(name), "/../../Saves/File%02i.alf", slot);
    return std::string(variable->mText) + name;
}

// Rebuilds what the screen knows of the disk, and puts the cursor on the new-file button of the
// first page. The sort order is not applied here, and the date orders depend on the summaries that
// this scan loads.
void AdventureMenu::ScanExistingFiles()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    f.mFreeCount = cxSaveSlots;
    f.mCursor = -1;
    f.mPageOffset = 0;
    f.mSavingSlot = -1;
    f.mErrorLine.clear();
    for(int n = 0; n < cxSaveSlots; n++)
    {
        // The summaries from the last scan are owned by this array and have to be freed before
        // their pointers are overwritten.
        free(f.mSummaries[n]);
        f.mSummaries[n] = nullptr;
        f.mExists[n] = false;
    }
    SaveManager* saves = SaveManager::Fetch();
    for(int n = 0; n < cxSaveSlots; n++)
    {
        const std::string path = SavefilePath(n);
        // A path that would not fit the summary's mFullPath buffer is passed over, and its slot
        // counts as having no file.
        if(path.empty() || path.size() >= sizeof(LoadingPack::mFullPath)) continue;
        FILE* file = fopen(path.c_str(), "rb");
        if(!file) continue;
        fclose(file);
        // Set from the file alone, before its summary is read. A file that yields no summary is
        // drawn as an empty slot, yet the new-file button will not pick it.
        f.mExists[n] = true;
        f.mFreeCount--;
        if(saves) f.mSummaries[n] = saves->GetSaveInfo(path.c_str());
    }
    // A flexible menu carries the table of party portraits: each summary's
    // party entries take their pictures from it.
    FlexMenu portraits;
    for(LoadingPack* pack : f.mSummaries)
        if(pack) portraits.CrossloadSaveImages(pack);
}

// Turns a block's position on the current page into a save slot: at page offset 25, position 3
// reads mLookups[28]. The cursor and the pending delete are positions, while files and summaries
// are indexed by slot, so the two must not be mixed.
int AdventureMenu::GetArraySlotFromLookups(int position) const
{
    const int index = position + mCampfire.mFiles.mPageOffset;
    // Positions outside the page are allowed, as the page turn uses them for the neighbouring
    // page. Beyond the whole table the result is -1.
    if(index < 0 || index >= cxSaveSlots) return -1;
    const int slot = mCampfire.mFiles.mLookups[index];
    return (slot < 0 || slot >= cxSaveSlots) ? -1 : slot;
}

void AdventureMenu::SortFilesBySlot()
{
    for(int i = 0; i < cxSaveSlots; i++) mCampfire.mFiles.mLookups[i] = i;
}

void AdventureMenu::SortFilesBySlotRev()
{
    for(int i = 0; i < cxSaveSlots; i++) mCampfire.mFiles.mLookups[i] = cxSaveSlots - 1 - i;
}

// Oldest save first, with the slots that have no summary after all saves in rising slot order. The
// lookups therefore still name each slot exactly once.
void AdventureMenu::SortFilesByDate()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    uint64_t keys[cxSaveSlots];
    int32_t values[cxSaveSlots];
    int count = 0;
    for(int n = 0; n < cxSaveSlots; n++)
    {
        if(!f.mSummaries[n]) continue;
        keys[count] = SaveDateSortKey(f.mSummaries[n]->mDateTime);
        values[count] = n;
        count++;
    }
    Quicksort(keys, values, 0, count - 1);
    int at = 0;
    for(int i = 0; i < count; i++) f.mLookups[at++] = values[i];
    for(int n = 0; n < cxSaveSlots; n++)
        if(!f.mSummaries[n]) f.mLookups[at++] = n;
}

// Newest save first. The ascending sort is done first and then only its leading run of saves is
// reversed, so empty slots stay at the end. With saves in slots 4, 1, 7 followed by empty ones,
// the result starts 7, 1, 4.
void AdventureMenu::SortFilesByDateRev()
{
    SortFilesByDate();
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    // Stays -1 when there are no saves, and then the swap loop below does not run.
    int last = -1;
    for(int i = 0; i < cxSaveSlots; i++)
        if(f.mSummaries[f.mLookups[i]]) last = i;
    for(int lo = 0, hi = last; lo < hi; lo++, hi--) std::swap(f.mLookups[lo], f.mLookups[hi]);
}

void AdventureMenu::ApplySavefileSort()
{
    switch(mCampfire.mFiles.mSortType)
    {
    case 1: SortFilesBySlotRev(); break;
    case 2: SortFilesByDateRev(); break;
    case 3: SortFilesByDate(); break;
    default: SortFilesBySlot(); break;
    }
}

namespace
{
// savingSlot decides what happens to the finished text: 0 or more writes a save into that slot,
// and -1 only rewrites the note of the file in slot. The entry object is created on first use and
// reused afterwards.
void OpenNoteEntry(AdvMenuFileSelectVars& f, int slot, int savingSlot, const char* text)
{
    if(!f.mEntry) f.mEntry = new StringEntry();
    f.mIsEntering = true;
    f.mEntrySlot = slot;
    f.mSavingSlot = savingSlot;
    // The entry is reused, so a completion left over from the last note has to be cleared, or the
    // next update would accept the text at once.
    f.mEntry->SetCompleteFlag(false);
    f.mEntry->SetPromptString(kNotePrompt);
    f.mEntry->SetString(text ? text : "");
}

bool CtrlHeld()
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsDown("Ctrl");
}
} // namespace

// The states are tested in order of precedence, and each one that is active takes the whole tick:
// closed, page turning, note entry, sort key, delete question, and last the grid. The grid's keys
// therefore do nothing while a page slides or a note is typed.
void AdventureMenu::UpdateFileSelection()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(!f.mIsOpen)
    {
        // A closed screen still counts its fade down, and RenderFileSelection goes on drawing it
        // until the fade reaches 0.
        if(f.mFade > 0) f.mFade--;
        return;
    }
    StepFileSelectionTimers();
    if(f.mIsTurning)
    {
        StepFilePageTurn();
        return;
    }
    if(f.mIsEntering)
    {
        UpdateSaveNoteEntry();
        return;
    }
    if(Pressed("F2"))
    {
        f.mSortType = (f.mSortType + 1) % cxFileSortOrders;
        ApplySavefileSort();
        return;
    }
    if(f.mPendingDelete != -1)
    {
        UpdateDeleteConfirmation();
        return;
    }
    // Runs after a delete question was answered. mLastDelete stays set until the timer is back at
    // 0, which lets the question fade out instead of vanishing.
    if(f.mConfirmTimer > 0)
    {
        f.mConfirmTimer--;
        if(f.mConfirmTimer == 0) f.mLastDelete = -1;
    }
    // True means the key opened the note entry, closed the screen or started a page turn, so "F1"
    // must not act in the same tick.
    if(HandleFileGridKey()) return;
    if(Pressed("F1")) EditNoteUnderFileCursor();
}

void AdventureMenu::StepFileSelectionTimers()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mFade < cxFileFadeTicks) f.mFade++;
    f.mBobCycle = (f.mBobCycle + 1) % cxFileArrowBobTicks;
    // Moves a timer one tick towards its full value or towards 0, so an arrow that reverses
    // halfway goes on from its present brightness.
    auto step = [](int32_t& timer, bool up) {
        if(up && timer < cxFileArrowTicks) timer++;
        else if(!up && timer > 0) timer--;
    };
    // Each page arrow shows while there is a page on its side.
    step(f.mLeftArrowTimer, f.mPageOffset > 0);
    step(f.mRightArrowTimer, f.mPageOffset < cxFileLastPageOffset);
}

void AdventureMenu::StepFilePageTurn()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    f.mTurnTimer++;
    if(f.mTurnTimer < cxFilePageTurnTicks) return;
    f.mIsTurning = false;
    // The offset changes only once the slide is over. Until then the render code draws the old
    // page and the next one side by side, both counted from the old offset.
    f.mPageOffset += f.mTurnForward ? cxSavePageSize : -cxSavePageSize;
}

// Cancelling or confirming an empty text closes the entry without writing anything. Otherwise
// mSavingSlot chooses between rewriting a note and saving the game.
void AdventureMenu::UpdateSaveNoteEntry()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    f.mEntry->Update();
    if(f.mEntry->IsCancelled())
    {
        f.mIsEntering = false;
        f.mSavingSlot = -1;
        return;
    }
    if(!f.mEntry->IsComplete()) return;
    f.mIsEntering = false;
    const char* text = f.mEntry->GetString();
    if(!text || !text[0]) return;
    if(f.mSavingSlot < 0) RewriteEnteredNote(text);
    else SaveWithEnteredNote(text);
}

void AdventureMenu::RewriteEnteredNote(const char* text)
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    SaveManager* saves = SaveManager::Fetch();
    LoadingPack* pack = (f.mEntrySlot >= 0 && f.mEntrySlot < cxSaveSlots) ? f.mSummaries[f.mEntrySlot] : nullptr;
    if(!pack) return;
    // The file is written first and the summary in memory changes only on success, so the screen
    // does not show a note that the disk lacks.
    if(!saves || !saves->RewriteSaveNote(pack->mFullPath, text))
    {
        f.mErrorLine = "The note could not be written.";
        Sound("Menu|Failed");
        return;
    }
    // snprintf cuts a note that is longer than the summary's buffer and still terminates it.
    snprintf(pack->mNote, sizeof(pack->mNote), "%s", text);
    f.mErrorLine.clear();
    Sound("Menu|ChangeHighlight");
}

void AdventureMenu::SaveWithEnteredNote(const char* text)
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    SaveManager* saves = SaveManager::Fetch();
    const std::string path = SavefilePath(f.mSavingSlot);
    // The note has to be handed over before the save, since SaveAdventureFile receives nothing but
    // the path.
    if(saves) saves->SetSavegameName(text);
    if(path.empty() || !saves || !saves->SaveAdventureFile(path.c_str()))
    {
        // The save did not reach the disk: say so and stay on the screen.
        f.mErrorLine = "The game could not be saved.";
        f.mSavingSlot = -1;
        Sound("Menu|Failed");
        return;
    }
    if(f.mIsNewFile) f.mFreeCount--;
    f.mErrorLine.clear();
    Sound("Menu|Save");
    // A successful save closes the selection and hides the menu as well. After a failure the
    // screen stays open with the error line.
    f.mIsOpen = false;
    Hide();
}

void AdventureMenu::UpdateDeleteConfirmation()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mConfirmTimer < cxFileConfirmTicks) f.mConfirmTimer++;
    // The timer starts at 0 when no earlier question is fading, so ticks 1 and 2 are ignored and
    // tick 3 is the first to read an answer. The timer runs on to 10 and also drives the block's
    // movement.
    if(f.mConfirmTimer <= cxFileConfirmGuardTicks) return;
    if(Pressed("Activate"))
    {
        DeletePendingFile();
        // The position moves to mLastDelete, which keeps the render code in its confirming state
        // while the timer runs back.
        f.mLastDelete = f.mPendingDelete;
        f.mPendingDelete = -1;
    }
    else if(Pressed("Cancel"))
    {
        f.mLastDelete = f.mPendingDelete;
        f.mPendingDelete = -1;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::DeletePendingFile()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    // The pending delete is a page position, so it has to go through the lookups to reach the slot
    // whose file is removed.
    const int slot = GetArraySlotFromLookups(f.mPendingDelete);
    if(slot == -1) return;
    const std::string path = SavefilePath(slot);
    fprintf(stderr, "File Buf: %s\n", path.c_str());
    if(path.empty() || remove(path.c_str()) != 0)
    {
        fprintf(stderr, "Error, unable to delete file %s. Reasons unknown.\n", path.c_str());
        f.mErrorLine = "The file could not be deleted.";
    }
    else
    {
        // The summary goes only after the file was really removed. If the removal fails, the block
        // keeps its contents and the error line is set.
        free(f.mSummaries[slot]);
        f.mSummaries[slot] = nullptr;
    }
    Sound("World|TranqShot");
}

// At most one key is handled per tick, in the order tested. "Left" and "Right" are ignored on the
// new-file button, where the cursor is -1 and has no column.
bool AdventureMenu::HandleFileGridKey()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(Pressed("Delete")) AskToDeleteFileUnderCursor();
    else if(Pressed("Up")) MoveFileCursorUp();
    else if(Pressed("Down")) MoveFileCursorDown();
    else if(Pressed("Left") && f.mCursor != -1) return MoveFileCursorSideways(false);
    else if(Pressed("Right") && f.mCursor != -1) return MoveFileCursorSideways(true);
    else if(Pressed("Activate"))
    {
        OpenNoteForFileCursor();
        return true;
    }
    else if(Pressed("Cancel"))
    {
        mStartedHidingThisTick = true;
        f.mIsOpen = false;
        Sound("Menu|ChangeHighlight");
        return true;
    }
    return false;
}

void AdventureMenu::AskToDeleteFileUnderCursor()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mCursor != -1 && GetArraySlotFromLookups(f.mCursor) != -1)
    {
        f.mPendingDelete = f.mCursor;
        Sound("Menu|ChangeHighlight");
    }
    else
    {
        Sound("Menu|Failed");
    }
}

void AdventureMenu::MoveFileCursorUp()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mCursor >= 0 && f.mCursor < cxFileGridColumns)
    {
        // From the top row to the new-file button, remembering the column.
        f.mRememberedColumn = f.mCursor;
        f.mCursor = -1;
        Sound("Menu|ChangeHighlight");
    }
    else if(f.mCursor >= cxFileGridColumns)
    {
        // One row up is one column count back, so block 12 goes to block 7.
        f.mCursor -= cxFileGridColumns;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::MoveFileCursorDown()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mCursor == -1)
    {
        // Returns to the column from which the cursor left the top row.
        f.mCursor = f.mRememberedColumn;
        Sound("Menu|ChangeHighlight");
    }
    else if(f.mCursor < cxFileBottomRowStart)
    {
        f.mCursor += cxFileGridColumns;
        Sound("Menu|ChangeHighlight");
    }
}

bool AdventureMenu::MoveFileCursorSideways(bool forward)
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    // Ctrl turns the page at once and keeps the cursor's block.
    const bool ctrl = CtrlHeld();
    // The column in which a step sideways leaves the page: 4 going right and 0 going left.
    const int edgeColumn = forward ? cxFileGridColumns - 1 : 0;
    if(!ctrl && f.mCursor % cxFileGridColumns != edgeColumn)
    {
        f.mCursor += forward ? 1 : -1;
        Sound("Menu|ChangeHighlight");
        return false;
    }
    // On the first or last page there may be nothing further in that direction, and the cursor
    // then stays where it is without a sound.
    const bool pageBeyond = forward ? f.mPageOffset + cxSavePageSize < cxSaveSlots : f.mPageOffset >= cxSavePageSize;
    if(!pageBeyond) return false;
    // Past the edge the cursor comes in at the far column of the next page.
    if(!ctrl) f.mCursor += forward ? -(cxFileGridColumns - 1) : cxFileGridColumns - 1;
    // The cursor has already taken its place for the new page: going right from block 9 it becomes
    // 5, the first column of the same row. The page offset follows when StepFilePageTurn finishes.
    f.mIsTurning = true;
    f.mTurnForward = forward;
    f.mTurnTimer = 0;
    Sound("Menu|ChangeHighlight");
    return true;
}

void AdventureMenu::OpenNoteForFileCursor()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mCursor == -1)
    {
        // The new-file button saves into the first free slot.
        int slot = -1;
        // Searches by slot number and not by the order on screen, so the lowest free slot is used
        // under each sort order. With no free slot the result stays -1 and no note entry opens.
        for(int n = 0; n < cxSaveSlots && slot < 0; n++)
            if(!f.mExists[n]) slot = n;
        if(slot >= 0)
        {
            f.mIsNewFile = true;
            OpenNoteEntry(f, slot, slot, "New Save Game");
        }
    }
    else
    {
        const int slot = GetArraySlotFromLookups(f.mCursor);
        if(slot == -1) return;
        f.mIsNewFile = false;
        // Confirming this entry saves the game into the block's own slot, over the file that may
        // be there. The old note is offered as the starting text.
        OpenNoteEntry(f, slot, slot, f.mSummaries[slot] ? f.mSummaries[slot]->mNote : "");
    }
    Sound("Menu|Select");
}

void AdventureMenu::EditNoteUnderFileCursor()
{
    AdvMenuFileSelectVars& f = mCampfire.mFiles;
    const int slot = f.mCursor != -1 ? GetArraySlotFromLookups(f.mCursor) : -1;
    // The summary is required because RewriteEnteredNote takes the file's path from it. The -1
    // marks the entry as a note edit, so the game is not saved.
    if(slot != -1 && f.mSummaries[slot]) OpenNoteEntry(f, slot, -1, f.mSummaries[slot]->mNote);
    else Sound("Menu|Failed");
}

// Draws one block for a position on the current page or a neighbouring one, and nothing if the
// position has no slot. It leaves its mixer colour set; RenderFileSelection clears the mixer after
// the blocks and arrows.
void AdventureMenu::RenderFileBlock(int position, float x, float y, bool highlighted, float alpha)
{
    const int slot = GetArraySlotFromLookups(position);
    if(slot == -1) return;
    const AdvMenuAssetGroup& group = mAssets[AM_ASSETS_FILESELECT];
    AmberFont* font = mAssets[AM_ASSETS_STATUS].Font(2); // "Adventure Menu Status Small"
    const float grey = highlighted ? 1.0f : 0.5f;
    QuillmossColor::SetMixer(grey, grey, grey, alpha);
    draw::Image(group.Image(FSI_GRIDBACKING), x, y);
    const LoadingPack* pack = mCampfire.mFiles.mSummaries[slot];
    char name[32];
    snprintf(name, sizeof(name), "File%02i.alf", slot);
    if(!pack)
    {
        draw::Text(font, x + 118.0f, y + 54.0f, 0x18, "Empty Slot");
        draw::Text(font, x + 5.0f, y + 3.0f, 0, name);
        return;
    }
    draw::Text(font, x + 5.0f, y + 3.0f, 0, pack->mFileName);
    if(font && font->GetTextWidth(pack->mNote) <= 220.0f)
    {
        draw::Text(font, x + 5.0f, y + 88.0f, 0, pack->mNote);
    }
    else if(font)
    {
        // A long note wraps to the block's width, 13 pixels a line.
        const int length = static_cast<int>(strnlen(pack->mNote, sizeof(pack->mNote)));
        int position = 0;
        // Wrapped text starts one line height above the single-line place, so a note of two lines
        // ends at y + 88, where a short note stands.
        float lineY = y + 75.0f;
        while(position < length)
        {
            int consumed = 0;
            // Returns one line that fits the width and reports through consumed how many
            // characters it used. The line is allocated for the caller and freed after drawing.
            char* line = Subdivide::SubdivideString(consumed, pack->mNote + position, -1, 220, font, 1.0f);
            if(line) draw::Text(font, x + 5.0f, std::floor(lineY), 0, line);
            free(line);
            // If no character was used, position would stand still and the loop would never end.
            if(consumed < 1) break;
            position += consumed;
            lineY += 13.0f;
        }
    }
    // The stamp is split at its first space, so "2024-01-02 03:04:05" gives the date and the time
    // on separate lines. Without a space the whole text counts as the date and the time is empty.
    const char* space = strchr(pack->mDateTime, ' ');
    const std::string date = CutToCharacters(
        std::string(pack->mDateTime, space ? static_cast<size_t>(space - pack->mDateTime) : strlen(pack->mDateTime))
            .c_str(),
        31);
    const std::string time = CutToCharacters(space ? space + 1 : "", 31);
    draw::Text(font, x + 233.0f, y + 3.0f, 0x20, date.c_str());
    draw::Text(font, x + 233.0f, y + 23.0f, 0x20, time.c_str());
    // The party's portraits the scan matched to the save, at double size.
    for(int i = 0; i < 4; i++)
        if(AmberBitmap* portrait = pack->rPreviewImages[i])
            portrait->DrawScaled(x - 12.0f + 32.0f * i, y + 9.0f, 2.0f, 2.0f);
}

// Draws whenever the fade is above 0, and so also while the closed screen fades out. The fade's
// alpha is multiplied into most colours, and the page turn shifts the blocks without moving the
// title, button or arrows.
void AdventureMenu::RenderFileSelection()
{
    const AdvMenuFileSelectVars& f = mCampfire.mFiles;
    if(f.mFade <= 0 || !mAssetsReady) return;
    const float alpha = f.mFade / 10.0f;
    const AdvMenuAssetGroup& group = mAssets[AM_ASSETS_FILESELECT];
    AmberFont* header = mAssets[AM_ASSETS_CAMPFIRE].Font(0);
    AmberFont* mainFont = group.Font(1);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    draw::Image(mAssets[AM_ASSETS_CAMPFIRE].Image(5), 427.0f, 19.0f);
    draw::Text(header, 683.0f, 31.0f, 8, "Select a Save");

    const float buttonGrey = f.mCursor == -1 ? 1.0f : 0.5f;
    QuillmossColor::SetMixer(buttonGrey, buttonGrey, buttonGrey, alpha);
    draw::Image(group.Image(FSI_NEWFILEBUTTON));
    draw::Text(header, 683.0f, 105.0f, 8, f.mFreeCount < 1 ? "No Empty Save Slots Available" : "Create New Savefile");

    float shift = 0.0f;
    if(f.mIsTurning)
    {
        // Cut to whole pixels so the blocks stay on the pixel grid while sliding. The shift is
        // negative when turning forward, so the old page leaves to the left and the new one enters
        // from the right.
        shift = std::trunc(EasingFunction::QuadraticInOut(static_cast<float>(f.mTurnTimer), 10.0f) * cxCanvasWidthF);
        shift = f.mTurnForward ? -shift : shift;
        gfx::Translate(shift, 0.0f);
    }
    const bool confirming = f.mPendingDelete != -1 || f.mLastDelete != -1;
    // Runs from 0 to 1 as the question opens and back again after the answer. It moves the chosen
    // block, dims the others and fades the question's text.
    const float e = EasingFunction::QuadraticInOut(static_cast<float>(f.mConfirmTimer), 10.0f);
    // Only the block awaiting confirmation moves; once it is answered every
    // block is back in its place and fades in while the question fades out.
    for(int p = 0; p < cxSavePageSize; p++)
    {
        // Five blocks to a row: p = 7 is column 2 of row 1, at x = 565 and y = 293.4. That is also
        // the spot to which a block awaiting confirmation moves.
        const float x = (p % 5) * 256.0f + 53.0f;
        const float y = (p / 5) * 113.0f + 180.4f;
        if(!confirming) RenderFileBlock(p, x, y, f.mCursor == p, alpha);
        else if(p == f.mPendingDelete)
            RenderFileBlock(p, x + (565.0f - x) * e, y + (293.4f - y) * e, f.mCursor == p, alpha);
        else RenderFileBlock(p, x, y, f.mCursor == p, 1.0f - alpha * e);
    }
    if(confirming)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
        draw::Text(mainFont, 683.0f, 422.4f, 8, "Really Delete This File?");
    }
    if(f.mIsTurning)
    {
        // The page being turned to, one canvas width beside this one.
        const int offset = f.mTurnForward ? cxSavePageSize : -cxSavePageSize;
        // Positions 25 to 49 or -25 to -1 are resolved from the unchanged page offset and drawn
        // one canvas width away, inside the same translation, so both pages move together.
        const float beside = f.mTurnForward ? cxCanvasWidthF : -cxCanvasWidthF;
        for(int p = 0; p < cxSavePageSize; p++)
            RenderFileBlock(p + offset, (p % 5) * 256.0f + 53.0f + beside, (p / 5) * 113.0f + 180.4f, false, alpha);
        // Takes back the page's shift, or the arrows and the help texts below would slide along
        // with it.
        gfx::Translate(-shift, 0.0f);
    }

    // One full sine wave in 120 ticks with a reach of 3 pixels, at its peak on tick 30. The right
    // arrow uses the negative value, so the two arrows move in mirror image.
    const float bob = 3.0f * std::sin(2.0f * 3.14159265f * f.mBobCycle / 120.0f);
    if(f.mLeftArrowTimer > 0)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha * f.mLeftArrowTimer / 15.0f);
        draw::Image(group.Image(FSI_ARROWLFT), bob, 0.0f);
    }
    if(f.mRightArrowTimer > 0)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha * f.mRightArrowTimer / 15.0f);
        draw::Image(group.Image(FSI_ARROWRGT), -bob, 0.0f);
    }

    QuillmossColor::ClearMixer();
    // The key hints and the error line give way to the note entry, since those keys do not act on
    // the grid while text is typed.
    if(!f.mIsEntering)
    {
        draw::Text(mainFont, 10.0f, 10.0f, 0, "F1: Edit Note");
        draw::Text(mainFont, 10.0f, 30.0f, 0, "F2: Cycle Sorting Types");
        draw::Text(mainFont, 10.0f, 50.0f, 0, kSortLabels[f.mSortType & 3]);
        draw::Text(mainFont, 1066.0f, 10.0f, 0, "Hold Ctrl: Scroll By Page");
        draw::Text(mainFont, 1066.0f, 30.0f, 0, "Del: Delete Selected File");
        if(!f.mErrorLine.empty()) draw::Text(mainFont, 683.0f, 140.0f, 8, f.mErrorLine.c_str());
    }
    else if(f.mEntry)
    {
        f.mEntry->Render();
    }
}
