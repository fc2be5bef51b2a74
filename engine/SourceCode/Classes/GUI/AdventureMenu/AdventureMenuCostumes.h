// The costume screen's state: one heading per character, each with the
// costumes a script registered for it, and the two levels of the screen
// (the row of characters and the grid of one character's costumes).
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenuWarp.h"

#include <string>
#include <vector>

class AmberBitmap;

struct CostumeEntry
{
    static constexpr size_t cxPathLimit = 255;
    std::string mName;
    bool mIsActive = false;
    AmberBitmap* rImage = nullptr;
    std::string mScriptPath;
};

struct CostumeHeading
{
    static constexpr size_t cxTextLimit = 79;
    std::string mName;
    AmberBitmap* rImage = nullptr;
    std::string mUpperText;
    std::string mLowerText;
    std::vector<CostumeEntry> mCostumes;
};

struct AdvMenuCostumeVars
{
    // The screen is open (either level).
    bool mIsOpen = false;
    // The costume level of the selected heading is open.
    bool mEntryOpen = false;
    int32_t mSelected = -1;
    AdvCampGrid mHeadingGrid;
    AdvCampGrid mEntryGrid;
    std::vector<CostumeHeading> mHeadings;
};
