// The seven interface images a first-person level looks up when it is made,
// registered as blank pictures: without them the level draws nothing of its
// view and its console keeps no lines.
#pragma once

#include "TestWidgets.h"

#include "Libraries/DataLibrary.h"

namespace viewtest
{
// The skip-turn button's size, and the system-menu button's.
constexpr int kSkipW = 40, kSkipH = 24;
constexpr int kSystemW = 30, kSystemH = 30;

inline void RegisterThreeDInterface()
{
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/GUI/3DUI/");
    library->AddPath("Root/Images/GUI/Navigation/");
    const struct
    {
        const char* mPath;
        int mW, mH;
    } images[] = {
        {"Root/Images/GUI/3DUI/CardBorder", 32, 32},
        {"Root/Images/GUI/3DUI/SelfMenuBtn", 30, 30},
        {"Root/Images/GUI/3DUI/SystemMenuBtn", kSystemW, kSystemH},
        {"Root/Images/GUI/Navigation/Weapon", 16, 16},
        {"Root/Images/GUI/Navigation/Armor", 16, 16},
        {"Root/Images/GUI/3DUI/SkipTurnBtn", kSkipW, kSkipH},
        {"Root/Images/GUI/3DUI/HitOverlay", 64, 64},
    };
    for(const auto& image : images)
        if(!library->GetEntry(image.mPath)) quilltest::RegisterBlankImage(image.mPath, image.mW, image.mH);
}
}
