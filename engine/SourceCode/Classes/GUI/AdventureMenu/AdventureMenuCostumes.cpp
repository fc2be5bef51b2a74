// The campfire's costume lists, filled by the costume resolve script.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include <strings.h>

namespace
{
AmberBitmap* ImageAt(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library && path ? static_cast<AmberBitmap*>(library->GetEntry(path)) : nullptr;
}
} // namespace

void AdventureMenu::AddCostumeHeading(const char* name, const char* upperText, const char* lowerText,
                                      const char* imagePath)
{
    if(!name || !upperText || !lowerText || !imagePath) return;
    CostumeHeading heading;
    heading.mName = name;
    heading.rImage = ImageAt(imagePath);
    heading.mUpperText = advmenu::CutToCharacters(upperText, CostumeHeading::cxTextLimit);
    heading.mLowerText = advmenu::CutToCharacters(lowerText, CostumeHeading::cxTextLimit);
    mCostumes.mHeadings.push_back(std::move(heading));
}

CostumeHeading* AdventureMenu::FindCostumeHeading(const char* name)
{
    if(!name) return nullptr;
    for(CostumeHeading& heading : mCostumes.mHeadings)
        if(!strcasecmp(heading.mName.c_str(), name)) return &heading;
    return nullptr;
}

void AdventureMenu::AddCostumeEntry(const char* headingName, const char* costumeName, const char* imagePath,
                                    const char* scriptPath)
{
    if(!costumeName || !imagePath || !scriptPath) return;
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
    for(CostumeEntry& entry : heading->mCostumes) entry.mIsActive = !strcasecmp(entry.mName.c_str(), costumeName);
}

void AdventureMenu::ClearCostumeLists() { mCostumes.mHeadings.clear(); }
