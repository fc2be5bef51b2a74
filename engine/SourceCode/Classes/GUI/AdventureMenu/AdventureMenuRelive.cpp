// The relive screen: a campfire service listing cutscenes the relive resolve
// script registered each time the menu entered campfire mode. Choosing one
// hides the menu and runs the scene's script, with the scene's name.
// The skillbook service lives here too: its entry and script calls exist and
// keep the campfire grid as it is.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

namespace
{
const char* const kFramePath = "Root/Images/AdventureUI/CampfireMenu/ICO|Frame";
} // namespace

void AdventureMenu::RegisterReliveScript(const char* name, const char* scriptPath, const char* imagePath)
{
    if(!name || !scriptPath) return;
    RelivePackage scene;
    scene.mName = name;
    scene.mScriptPath = advmenu::CutToCharacters(scriptPath, RelivePackage::cxPathLimit);
    DataLibrary* library = DataLibrary::Fetch();
    if(library && imagePath) scene.rImage = library->GetBitmap(imagePath);
    mRelive.mScenes.push_back(std::move(scene));
}

void AdventureMenu::ClearReliveList() { mRelive.mScenes.clear(); }

void AdventureMenu::CloseCampfireScreen(bool& open)
{
    mStartedHidingThisTick = true;
    open = false;
    advmenu::Sound("Menu|ChangeHighlight");
}

void AdventureMenu::SetToReliveMode()
{
    mRelive.mIsOpen = true;
    mRelive.mGrid.mCursor = 0;
    mRelive.mGrid.Layout(5, 3, 2, 1, static_cast<int>(mRelive.mScenes.size()));
}

void AdventureMenu::UpdateReliveMode()
{
    AdvMenuReliveVars& r = mRelive;
    if(!r.mIsOpen)
    {
        r.mGrid.FadeOut();
        return;
    }
    if(!r.mGrid.Tick()) return CloseCampfireScreen(r.mIsOpen);
    if(advmenu::Pressed("Activate"))
    {
        const int cursor = r.mGrid.mCursor;
        if(cursor < 0 || cursor >= static_cast<int>(r.mScenes.size())) return;
        // Copies: the scene's script may refill the list.
        const std::string script = r.mScenes[cursor].mScriptPath;
        const std::string name = r.mScenes[cursor].mName;
        r.mIsOpen = false;
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str(), 1, "S", name.c_str());
        Hide();
        advmenu::Sound("Menu|ChangeHighlight");
    }
    else if(advmenu::Pressed("Cancel"))
    {
        CloseCampfireScreen(r.mIsOpen);
    }
}

void AdventureMenu::RenderReliveMode()
{
    std::vector<AmberBitmap*> pictures;
    std::vector<const char*> names;
    for(const RelivePackage& scene : mRelive.mScenes)
    {
        pictures.push_back(scene.rImage);
        names.push_back(scene.mName.c_str());
    }
    RenderCampGrid(mRelive.mGrid, "Relive Menu", AdvMenuLibraryImage(kFramePath), pictures, names, 3.0f, 1.5f, 1.0f,
                   1.5f, -3.0f);
}

// ---- Skillbooks ------------------------------------------------------------------------------------
// The service has no screen: entering it leaves the campfire grid as it was.
void AdventureMenu::SetToSkillbookMode() {}
void AdventureMenu::RegisterSkillbookEntry(const char*, const char*) {}
void AdventureMenu::OpenSkillbooksTo(const char*, const char*) {}
void AdventureMenu::UpdateSkillbookMode() {}
void AdventureMenu::RenderSkillbookMode() {}
