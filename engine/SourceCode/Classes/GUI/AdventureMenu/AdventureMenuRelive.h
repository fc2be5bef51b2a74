// The relive screen: scenes a script registers at each campfire, each with
// the script that plays it again and an optional picture, shown as a grid of
// the campfire's service screens. Also the skillbook service's state, which
// has no screen of its own.
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenuWarp.h"

#include <string>
#include <vector>

class AmberBitmap;

struct RelivePackage
{
    static constexpr size_t cxPathLimit = 255;
    std::string mName;
    std::string mScriptPath;
    AmberBitmap* rImage = nullptr;
};

struct AdvMenuReliveVars
{
    bool mIsOpen = false;
    AdvCampGrid mGrid;
    std::vector<RelivePackage> mScenes;
    // The skillbook service: set while it runs (nothing sets it yet).
    bool mIsSkillbookMode = false;
};
