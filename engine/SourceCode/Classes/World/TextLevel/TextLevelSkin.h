// The text level's skin, put together by its construction (TextLevel.cpp)
// and drawn by its frame: which controls the skin hides, its fonts and
// images, whether every piece was found, and the theme that picks the dark
// or light paper and the large or medium log font.
#pragma once

class AmberBitmap;
class AmberFont;

struct TextLevelSkin
{
    bool mHideOptionsButton = false;
    bool mHideZoomButtons = false;
    bool mHideNavigation = false;
    // Every font and image was found; the level draws nothing until then.
    bool mIsConstructed = false;
    AmberFont* rMediumFont = nullptr;
    AmberFont* rLargeFont = nullptr;
    static constexpr int cxImages = 26;
    AmberBitmap* rImages[cxImages] = {};
    // The navigation pad's nine buttons and two spares.
    AmberBitmap* rButtonImages[11] = {};
    // The theme.
    bool mIsDarkMode = true;
    bool mIsLargeText = true;
};
