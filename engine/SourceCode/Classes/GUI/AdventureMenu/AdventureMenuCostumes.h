// The campfire's costume lists: one heading per character, each with the
// costumes a script registered for it.
#pragma once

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
    std::vector<CostumeHeading> mHeadings;
};
