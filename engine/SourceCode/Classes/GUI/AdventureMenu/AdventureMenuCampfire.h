// State of the campfire menu (the save-point grid of services) and of its
// save-file selection, kept by the adventure menu.
#pragma once

#include "Macros/GridHandler.h"

#include <cstdint>
#include <string>

class StringEntry;
struct LoadingPack;

constexpr int cxCampfireEntries = 8;
constexpr int cxSaveSlots = 100;
constexpr int cxSavePageSize = 25;

struct AdvMenuFileSelectVars
{
    bool mIsOpen = false;
    bool mIsNewFile = false;
    int32_t mFreeCount = cxSaveSlots;
    int32_t mFade = 0;
    int32_t mCursor = -1;
    int32_t mRememberedColumn = 2;
    int32_t mPageOffset = 0;
    int32_t mSavingSlot = -1;
    int32_t mBobCycle = 0;
    int32_t mLeftArrowTimer = 0;
    int32_t mRightArrowTimer = 0;
    bool mIsTurning = false;
    bool mTurnForward = false;
    int32_t mTurnTimer = 0;
    int32_t mSortType = 0;
    int32_t mLookups[cxSaveSlots];
    LoadingPack* mSummaries[cxSaveSlots] = {};
    bool mExists[cxSaveSlots] = {};
    bool mIsEntering = false;
    int32_t mEntrySlot = -1;
    StringEntry* mEntry = nullptr;
    int32_t mPendingDelete = -1;
    int32_t mLastDelete = -1;
    int32_t mConfirmTimer = 0;
    // The last failure shown under the title ("" when none).
    std::string mErrorLine;
};

struct AdvMenuCampfireVars
{
    int32_t mOpenTimer = 0;
    int32_t mCursor = 0;
    GridPackage mEntries[cxCampfireEntries];
    AdvMenuFileSelectVars mFiles;

    AdvMenuCampfireVars();
    ~AdvMenuCampfireVars();
    AdvMenuCampfireVars(const AdvMenuCampfireVars&) = delete;
    AdvMenuCampfireVars& operator=(const AdvMenuCampfireVars&) = delete;
    void FreeSummaries();
};

// The ordering key of a save's date-time text: later saves have larger keys,
// across month and year ends. Reads "YYYY-MM-DD HH:MM[:SS]" and
// "MM/DD/YY HH:MM:SS"; 0 for a text in neither form.
uint64_t SaveDateSortKey(const char* stamp);
// Sorts keys ascending between low and high inclusive, moving values with them.
void Quicksort(uint64_t* keys, int32_t* values, int low, int high);
int QuicksortPartition(uint64_t* keys, int32_t* values, int low, int high);
