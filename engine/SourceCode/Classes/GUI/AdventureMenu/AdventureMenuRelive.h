// The relive list: scenes a script registers at each campfire, each with the
// script that plays it again and an optional picture.
#pragma once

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
    int mFadeTimer = 0;
    int mCursor = 0;
    std::vector<RelivePackage> mScenes;
};
