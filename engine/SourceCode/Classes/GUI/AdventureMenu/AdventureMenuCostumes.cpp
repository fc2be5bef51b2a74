// The costume screen: a campfire service with two levels. A row of
// characters (costume headings), then the chosen character's costumes;
// choosing a costume runs its script, which changes how the character looks,
// and the screen stays open so the player can try another. The costume
// resolve script fills both levels each time the screen opens.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <strings.h>

namespace
{
const char* const kFramePath = "Root/Images/AdventureUI/CampfireMenu/ICO|Frame";

// Gives null when there is no library or no path, so a heading or costume can be listed without a
// picture.
AmberBitmap* ImageAt(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? library->GetBitmap(path) : nullptr;
}
} // namespace

// ---- Lists set by scripts --------------------------------------------------------------------------
void AdventureMenu::AddCostumeHeading(const char* name, const char* upperText, const char* lowerText,
                                      const char* imagePath)
{
    // All four texts are required; if one is null, nothing is added. A picture that cannot be
    // found does not stop the heading from being listed.
    if(!name || !upperText || !lowerText || !imagePath) return;
    CostumeHeading heading;
    heading.mName = name;
    heading.rImage = ImageAt(imagePath);
    // Only the two caption lines are cut. The name stays whole because FindCostumeHeading compares
    // it exactly.
    heading.mUpperText = advmenu::CutToCharacters(upperText, CostumeHeading::cxTextLimit);
    heading.mLowerText = advmenu::CutToCharacters(lowerText, CostumeHeading::cxTextLimit);
    // Duplicates are not checked. A second heading of the same name gets its own cell, but
    // costumes added by name go to the first.
    mCostumes.mHeadings.push_back(std::move(heading));
}

// The result points into the heading vector, so it holds only until a heading is added or the
// lists are cleared. Use it at once and do not store it.
CostumeHeading* AdventureMenu::FindCostumeHeading(const char* name)
{
    // The heading list's name lookup: the first heading of exactly that name.
    if(!name) return nullptr;
    for(CostumeHeading& heading : mCostumes.mHeadings)
        if(heading.mName == name) return &heading;
    return nullptr;
}

void AdventureMenu::AddCostumeEntry(const char* headingName, const char* costumeName, const char* imagePath,
                                    const char* scriptPath)
{
    if(!costumeName || !imagePath || !scriptPath) return;
    // The heading must have been added before its costumes; a costume for an unknown or null
    // heading is dropped.
    CostumeHeading* heading = FindCostumeHeading(headingName);
    if(!heading) return;
    CostumeEntry entry;
    entry.mName = costumeName;
    entry.rImage = ImageAt(imagePath);
    entry.mScriptPath = advmenu::CutToCharacters(scriptPath, CostumeEntry::cxPathLimit);
    heading->mCostumes.push_back(std::move(entry));
}

void AdventureMenu::SetActiveCostumeEntry(const char* headingName, const char* costumeName)
{
    CostumeHeading* heading = FindCostumeHeading(headingName);
    if(!heading || !costumeName) return;
    // Every entry is assigned, so choosing one costume clears the others, and a name that matches
    // none leaves no costume active. Case is ignored here, unlike in the heading lookup.
    for(CostumeEntry& entry : heading->mCostumes) entry.mIsActive = !strcasecmp(entry.mName.c_str(), costumeName);
}

// Each heading holds its own costumes, so this empties both levels.
void AdventureMenu::ClearCostumeLists() { mCostumes.mHeadings.clear(); }

// ---- Opening and closing ---------------------------------------------------------------------------
void AdventureMenu::ActivateCostumesMenu()
{
    // Without a resolve script this returns before any state is touched and before any sound.
    if(!xCostumeResolveScript) return;
    AdvMenuCostumeVars& c = mCostumes;
    // Selection, cells and lists are all reset before the script runs. Otherwise each opening
    // would append the same headings to those of the last one.
    c.mIsOpen = false;
    c.mEntryOpen = false;
    c.mSelected = -1;
    c.mHeadingGrid.mCursor = 0;
    c.mHeadingGrid.mCells.clear();
    c.mEntryGrid.mCells.clear();
    ClearCostumeLists();
    // The script path is copied: the script may set another.
    const std::string script = xCostumeResolveScript;
    // The script has to add its headings during this call, because the list is tested for being
    // empty right after it.
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str());
    // The screen stays closed here, as mIsOpen was cleared above.
    if(c.mHeadings.empty())
    {
        advmenu::Sound("Menu|Failed");
        return;
    }
    advmenu::Sound("Menu|Select");
    // The layout depends on the number of headings, so it can only follow the script. The screen
    // is marked open last, once its grid is ready.
    c.mHeadingGrid.Layout(7, 1, 3, 0, static_cast<int>(c.mHeadings.size()));
    c.mIsOpen = true;
}

// Drops the lists and cells at once, leaving nothing to fade, whereas UpdateCostumeMenu fades the
// grids of a screen that is merely no longer open.
void AdventureMenu::DeactivateCostumesMenu()
{
    AdvMenuCostumeVars& c = mCostumes;
    c.mIsOpen = false;
    c.mEntryOpen = false;
    c.mSelected = -1;
    c.mHeadingGrid.mCells.clear();
    c.mEntryGrid.mCells.clear();
    ClearCostumeLists();
}

void AdventureMenu::ActivateCostumeSubMenu(int heading)
{
    AdvMenuCostumeVars& c = mCostumes;
    // The second level is closed before the index is checked, so a heading out of range leaves it
    // closed with nothing selected.
    c.mEntryOpen = false;
    c.mSelected = -1;
    c.mEntryGrid.mCursor = 0;
    if(heading < 0 || heading >= static_cast<int>(c.mHeadings.size())) return;
    c.mEntryGrid.Layout(7, 3, 3, 1, static_cast<int>(c.mHeadings[heading].mCostumes.size()));
    c.mEntryOpen = true;
    // mEntryOpen tells which level takes input, while mSelected tells whose costumes to draw.
    // Being separate, they let the costumes still be drawn while their grid fades out.
    c.mSelected = heading;
}

// ---- Ticks -----------------------------------------------------------------------------------------
void AdventureMenu::UpdateCostumeMenu()
{
    AdvMenuCostumeVars& c = mCostumes;
    if(!c.mIsOpen)
    {
        c.mHeadingGrid.FadeOut();
        c.mEntryGrid.FadeOut();
        return;
    }
    // Each level's grid tick raises its own fade; the other level fades out.
    if(c.mEntryOpen)
    {
        // The return below keeps input from the headings while the costumes are open; only one
        // level reads the keys in a tick.
        c.mHeadingGrid.FadeOut();
        UpdateCostumeMenuSub();
        return;
    }
    c.mEntryGrid.FadeOut();
    if(!c.mHeadingGrid.Tick()) return CloseCampfireScreen(c.mIsOpen);
    if(advmenu::Pressed("Activate"))
    {
        mStartedHidingThisTick = true;
        // The costume level gets its first tick on the next update, so this press does not also
        // choose a costume.
        ActivateCostumeSubMenu(c.mHeadingGrid.mCursor);
        advmenu::Sound("Menu|ChangeHighlight");
    }
    else if(advmenu::Pressed("Cancel"))
    {
        CloseCampfireScreen(c.mIsOpen);
    }
}

void AdventureMenu::UpdateCostumeMenuSub()
{
    AdvMenuCostumeVars& c = mCostumes;
    // No costume under the cursor: the whole screen closes.
    if(!c.mEntryGrid.Tick()) return CloseCampfireScreen(c.mIsOpen);
    if(advmenu::Pressed("Activate"))
    {
        // Checked again on each press, because a script run from this screen may change the lists
        // while it stays open.
        if(c.mSelected < 0 || c.mSelected >= static_cast<int>(c.mHeadings.size())) return;
        const std::vector<CostumeEntry>& costumes = c.mHeadings[c.mSelected].mCostumes;
        const int cursor = c.mEntryGrid.mCursor;
        if(cursor < 0 || cursor >= static_cast<int>(costumes.size())) return;
        // A costume's script lives under the adventure game's folder.
        const char* game = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
        // Built as a separate string before the script runs, since the script may clear the list
        // that costumes refers to. A game path of "Game" and a script of "A/B.lua" give
        // "Game/A/B.lua"; with no game path the result is "./A/B.lua".
        const std::string path = std::string(game ? game : ".") + "/" + costumes[cursor].mScriptPath;
        advmenu::Sound("World|TakeItem");
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(path.c_str());
    }
    else if(advmenu::Pressed("Cancel"))
    {
        // Back to the headings.
        CloseCampfireScreen(c.mEntryOpen);
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------
void AdventureMenu::RenderCostumeMenu()
{
    // The three lists run in parallel, one element per heading. The text pointers borrow from the
    // headings and are valid only while those stay unchanged, so the lists are rebuilt for each
    // draw.
    std::vector<AmberBitmap*> pictures;
    std::vector<const char*> upper, lower;
    for(const CostumeHeading& heading : mCostumes.mHeadings)
    {
        pictures.push_back(heading.rImage);
        upper.push_back(heading.mUpperText.c_str());
        lower.push_back(heading.mLowerText.c_str());
    }
    // The lower captions are passed as an extra list; the costume level has a single caption and
    // leaves it out.
    RenderCampGrid(mCostumes.mHeadingGrid, "Select a Character", AdvMenuLibraryImage(kFramePath), pictures, upper, 3.0f,
                   1.5f, 1.0f, 0.495f, -3.0f, &lower);
}

void AdventureMenu::RenderCostumeMenuSub()
{
    const AdvMenuCostumeVars& c = mCostumes;
    // Tests the selection, not mEntryOpen, so that leaving the level does not by itself cut its
    // fade short. It also guards the index after the headings have been cleared.
    if(c.mSelected < 0 || c.mSelected >= static_cast<int>(c.mHeadings.size())) return;
    std::vector<AmberBitmap*> pictures;
    std::vector<const char*> names;
    for(const CostumeEntry& costume : c.mHeadings[c.mSelected].mCostumes)
    {
        pictures.push_back(costume.rImage);
        names.push_back(costume.mName.c_str());
    }
    RenderCampGrid(c.mEntryGrid, "Select a Character", AdvMenuLibraryImage(kFramePath), pictures, names, 3.0f, 1.5f,
                   1.0f, 0.495f, -3.0f);
}
