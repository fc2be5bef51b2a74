// The transform screen: a campfire service. A script lists the party members
// who can change form; choosing one asks a second script for that member's
// forms, shown in a grid beside a panel that compares the member's current
// statistics and resistances with the highlighted form's. Choosing a form
// hides the menu and runs the form's script, which does the transformation.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
const char* const kFramePath = "Root/Images/AdventureUI/CampfireMenu/ICO|Frame";
// The 27 statistic icons follow the inventory group's three images.
constexpr int kStatisticIconFirst = 3;
constexpr int kNeutralIcon = 22;
constexpr int kArrowIcon = 26;
// Images of the campfire group.
constexpr int kComparisonImage = 6;
// The length of one group of a statistics text: code, separator, value, separator.
constexpr size_t kGroupLength = 8;
// A last group needs its two codes and the separator between them.
constexpr size_t kShortestGroup = 7;

// A grid of members or forms: each cell shows the entry's picture, a little
// raised inside the frame, under the entry's name.
template <typename Entry>
void RenderFormGrid(AdventureMenu& menu, const AdvCampGrid& grid, const char* title, const std::vector<Entry>& entries)
{
    std::vector<AmberBitmap*> pictures;
    std::vector<const char*> names;
    for(const Entry& entry : entries)
    {
        pictures.push_back(entry.mPicture);
        names.push_back(entry.mName.c_str());
    }
    menu.RenderCampGrid(grid, title, AdvMenuLibraryImage(kFramePath), pictures, names, 3.0f, 1.5f, 1.0f, 0.495f, -3.0f);
}
} // namespace

// ---- Statistics texts ------------------------------------------------------------------------------
int AdventureMenu::GetIconIndex(const char* text)
{
    if(!text || !text[0]) return -1;
    for(int i = 0; i < TFComparisonPack::cxSlots; i++)
    {
        const char* code = xUpgradeIconRemaps[i];
        if(code[0] && strncasecmp(text, code, 3) == 0) return i;
    }
    return -1;
}

void AdventureMenu::SetInfoFromString(TFComparisonPack* pack, const char* text)
{
    if(!pack || !text) return;
    const size_t length = strlen(text);
    for(size_t offset = 0; offset < length; offset += kGroupLength)
    {
        if(length - offset < kShortestGroup) break;
        const int slot = GetIconIndex(text + offset);
        const int value = GetIconIndex(text + offset + 4);
        if(slot >= 0 && value >= 0) pack->mIcons[slot] = static_cast<int8_t>(value);
    }
}

// ---- Data set by scripts ---------------------------------------------------------------------------
void AdventureMenu::RegisterFormPartyMember(const char* name, const char* imagePath)
{
    if(!name || !imagePath) return;
    mForms.mMembers.push_back({name, AdvMenuLibraryImage(imagePath)});
}

void AdventureMenu::RegisterBaseStats(const char* text) { SetInfoFromString(&mForms.mBase, text); }

void AdventureMenu::RegisterForm(const char* name, const char* scriptPath, const char* statistics,
                                 const char* imagePath)
{
    if(!name || !scriptPath || !statistics || !imagePath) return;
    mForms.mForms.push_back({name, scriptPath, statistics, AdvMenuLibraryImage(imagePath)});
}

// ---- Opening ---------------------------------------------------------------------------------------
void AdventureMenu::ActivateFormsMenu()
{
    if(!xFormResolveScript || !xFormPartyResolveScript) return;
    AdvMenuFormsVars& f = mForms;
    f.mOpen = true;
    f.mSelected = -1;
    f.mMemberGrid.mCursor = 0;
    f.mFormGrid.mCursor = 0;
    f.mMembers.clear();
    f.mMemberGrid.mCells.clear();
    f.mFormGrid.mCells.clear();
    f.mForms.clear();
    f.mComparisons.clear();

    // The script may replace the path while it runs.
    const std::string script = xFormPartyResolveScript;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
    if(f.mMembers.empty())
    {
        Sound("Menu|Failed");
        f.mOpen = false;
        return;
    }
    f.mMemberGrid.Layout(7, 1, 3, 0, static_cast<int>(f.mMembers.size()));
}

void AdventureMenu::ActivateFormsSubMenu(int member)
{
    AdvMenuFormsVars& f = mForms;
    if(member < 0 || member >= static_cast<int>(f.mMembers.size()))
    {
        Sound("Menu|Failed");
        return;
    }
    f.mFormGrid.mCells.clear();
    f.mForms.clear();
    f.mComparisons.clear();
    // Copies: the script may register members or replace the path.
    const std::string name = f.mMembers[member].mName;
    const std::string script = xFormResolveScript ? xFormResolveScript : "";
    LuaManager* lua = LuaManager::Fetch();
    if(lua && !script.empty()) lua->ExecuteLuaFile(script.c_str(), 1, "S", name.c_str());
    if(f.mForms.empty())
    {
        Sound("Menu|Failed");
        return;
    }

    // The form cursor stays where it was; the grid's tick puts one past the
    // new list back on the first form.
    f.mSelected = member;
    f.mFormGrid.Layout(7, 3, 3, 1, static_cast<int>(f.mForms.size()));
    Sound("Menu|Select");
    for(const AdvFormEntry& form : f.mForms)
    {
        TFComparisonPack pack;
        SetInfoFromString(&pack, form.mStatistics.c_str());
        f.mComparisons.push_back(pack);
    }
}

// ---- Ticks -----------------------------------------------------------------------------------------
void AdventureMenu::UpdateFormsMenu()
{
    AdvMenuFormsVars& f = mForms;
    if(!f.mOpen)
    {
        f.mMemberGrid.FadeOut();
        f.mFormGrid.FadeOut();
        return;
    }
    // While a member's forms are shown the form level fades in; its own tick
    // raises the fade as well, so it comes in twice as fast as the members go.
    if(f.mSelected >= 0)
    {
        f.mMemberGrid.FadeOut();
        f.mFormGrid.mFade = std::min(f.mFormGrid.mFade + 1, 10);
        return;
    }
    f.mFormGrid.FadeOut();
    if(!f.mMemberGrid.Tick())
    {
        f.mOpen = false;
        Sound("Menu|ChangeHighlight");
        return;
    }
    if(Pressed("Activate"))
    {
        ActivateFormsSubMenu(f.mMemberGrid.mCursor);
        // The press that chose the member does not also choose a form.
        mStartedHidingThisTick = true;
    }
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        f.mOpen = false;
        mStartedHidingThisTick = true;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::UpdateFormsSubMenu()
{
    AdvMenuFormsVars& f = mForms;
    if(!f.mOpen || f.mSelected < 0) return;
    if(!f.mFormGrid.Tick())
    {
        f.mOpen = false;
        Sound("Menu|ChangeHighlight");
        return;
    }
    if(Pressed("Activate") && !mStartedHidingThisTick)
    {
        const int cursor = f.mFormGrid.mCursor;
        if(cursor < 0 || cursor >= static_cast<int>(f.mForms.size())) return;
        // A copy: the script may register forms while it runs.
        const std::string script = f.mForms[cursor].mScriptPath;
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
        Sound("Menu|Select");
        f.mOpen = false;
        Hide();
        f.mSelected = -1;
        mStartedHidingThisTick = true;
    }
    else if(Pressed("Cancel"))
    {
        f.mSelected = -1;
        mStartedHidingThisTick = true;
        Sound("Menu|ChangeHighlight");
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------
void AdventureMenu::RenderFormsMenu()
{
    if(mForms.mMemberGrid.mFade <= 0 || !mAssetsReady) return;
    RenderFormGrid(*this, mForms.mMemberGrid, "Select a Character", mForms.mMembers);
}

void AdventureMenu::RenderFormsSubMenu()
{
    const AdvMenuFormsVars& f = mForms;
    if(f.mFormGrid.mFade <= 0 || !mAssetsReady) return;
    RenderFormGrid(*this, f.mFormGrid, "Select a Form", f.mForms);

    // The comparison panel slides in from the right as the form level fades in.
    const float fade = static_cast<float>(f.mFormGrid.mFade);
    const float slide = (1.0f - EasingFunction::QuadraticOut(fade, 10.0f)) * 300.0f;
    const AdvMenuAssetGroup& camp = mAssets[AM_ASSETS_CAMPFIRE];
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, fade / 10.0f);
    draw::Image(camp.Image(kComparisonImage), slide, 0.0f);
    const int cursor = f.mFormGrid.mCursor;
    if(cursor >= 0 && cursor < static_cast<int>(f.mComparisons.size()))
    {
        const TFComparisonPack& form = f.mComparisons[cursor];
        AmberFont* header = camp.Font(0);
        draw::Text(header, slide + 1228.0f, 100.0f, 8, "Stats");
        for(int r = 0; r < AdvMenuFormsVars::cxStatRows; r++)
            RenderFormStatisticRow(f.mStatRows[r], slide, 138.0f + 21.0f * r, form);
        draw::Text(header, slide + 1228.0f, 291.0f, 8, "Resistances");
        for(int r = 0; r < AdvMenuFormsVars::cxResistanceRows; r++)
            RenderFormStatisticRow(f.mResistanceRows[r], slide, 329.0f + 21.0f * r, form);
    }
    QuillmossColor::ClearMixer();
}

// One row of the panel: the statistic's icon, then, when the member's current
// form or the highlighted one names it, current indicator, arrow, new indicator.
void AdventureMenu::RenderFormStatisticRow(int statistic, float x, float y, const TFComparisonPack& form)
{
    if(statistic < 0 || statistic >= TFComparisonPack::cxSlots) return;
    const AdvMenuAssetGroup& inventory = mAssets[AM_ASSETS_INVENTORY];
    const auto icon = [&](int index) { return inventory.Image(kStatisticIconFirst + index); };
    draw::Image(icon(statistic), x + 1188.0f, y);
    const int before = mForms.mBase.mIcons[statistic];
    const int after = form.mIcons[statistic];
    if(before < 0 && after < 0) return;
    draw::Image(icon(before >= 0 ? before : kNeutralIcon), x + 1208.0f, y);
    draw::Image(icon(kArrowIcon), x + 1220.0f, y);
    draw::Image(icon(after >= 0 ? after : kNeutralIcon), x + 1234.0f, y);
}
