// The transform screen's state: the party members a script lists at the
// campfire, the forms of the chosen member, and the indicator icons that
// compare the member's current statistics with each form's.
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenuWarp.h"

#include <cstdint>
#include <string>
#include <vector>

class AmberBitmap;

// One indicator per statistic code: the index of the code whose icon the
// panel shows for that statistic (a down, neutral or up icon), -1 for none.
struct TFComparisonPack
{
    static constexpr int cxSlots = 25;
    int8_t mIcons[cxSlots];

    TFComparisonPack() { Initialize(); }
    void Initialize()
    {
        for(int8_t& icon : mIcons) icon = -1;
    }
};

struct AdvFormMember
{
    std::string mName;
    AmberBitmap* mPicture = nullptr;
};

struct AdvFormEntry
{
    std::string mName;
    std::string mScriptPath;
    std::string mStatistics;
    AmberBitmap* mPicture = nullptr;
};

struct AdvMenuFormsVars
{
    // Statistic codes listed under "Stats" and under "Resistances".
    static constexpr int cxStatRows = 6;
    static constexpr int cxResistanceRows = 13;

    bool mOpen = false;
    // The member whose forms are shown; -1 on the member level.
    int32_t mSelected = -1;
    AdvCampGrid mMemberGrid;
    AdvCampGrid mFormGrid;
    std::vector<AdvFormMember> mMembers;
    std::vector<AdvFormEntry> mForms;
    // The member's current form; later texts overwrite only the codes they name.
    TFComparisonPack mBase;
    // One per form, made when a member is chosen.
    std::vector<TFComparisonPack> mComparisons;
    int32_t mStatRows[cxStatRows] = {0, 1, 2, 3, 4, 5};
    int32_t mResistanceRows[cxResistanceRows] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
};
