// The relive list of the campfire: filled by the relive resolve script each
// time the menu enters campfire mode.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

void AdventureMenu::RegisterReliveScript(const char* name, const char* scriptPath, const char* imagePath)
{
    if(!name || !scriptPath) return;
    RelivePackage scene;
    scene.mName = name;
    scene.mScriptPath = advmenu::CutToCharacters(scriptPath, RelivePackage::cxPathLimit);
    DataLibrary* library = DataLibrary::Fetch();
    if(library && imagePath) scene.rImage = static_cast<AmberBitmap*>(library->GetEntry(imagePath));
    mRelive.mScenes.push_back(std::move(scene));
}

void AdventureMenu::ClearReliveList() { mRelive.mScenes.clear(); }
