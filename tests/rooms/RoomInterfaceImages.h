// The room level draws its panes once these images are in the data library:
// tests put blank ones there before the level is made.
#pragma once

#include "Libraries/DataLibrary.h"
#include "TestWidgets.h"

namespace roomtest
{
inline void RegisterBlankInterface()
{
    DataLibrary* library = DataLibrary::Fetch();
    for(const char* folder : {"Root/Images/GUI/Navigation/", "Root/Images/GUI/EntitiesUI/",
                              "Root/Images/GUI/Background/", "Root/Images/GUI/General/"})
        library->AddPath(folder);
    for(const char* path :
        {"Root/Images/GUI/Navigation/NavBase", "Root/Images/GUI/Navigation/North", "Root/Images/GUI/Navigation/East",
         "Root/Images/GUI/Navigation/South", "Root/Images/GUI/Navigation/West", "Root/Images/GUI/Navigation/Up",
         "Root/Images/GUI/Navigation/Down", "Root/Images/GUI/Navigation/Skip", "Root/Images/GUI/EntitiesUI/ScrollBtnDn",
         "Root/Images/GUI/Background/MenuBG", "Root/Images/GUI/General/HideConsole",
         "Root/Images/GUI/General/ShowConsole"})
        if(!library->GetEntry(path)) quilltest::RegisterBlankImage(path, 16, 16);
}
}
