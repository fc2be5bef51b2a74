// State of the menu's items screen, doctor bag screen and the vendor overlay.
#pragma once

#include <cstdint>
#include <string>

class AmberBitmap;
class AmberFont;
class AmberLinkedList;

// A font registered under that alias, else the fallback: the lists share the
// equipment screen's fonts when the game has them.
AmberFont* FontOrFallback(const char* alias, AmberFont* fallback);
// A list's scroll bar: `rows` of `size` rows from `offset`, over 366 pixels
// from y `top`, drawn from `front` with 6-pixel caps and a stretched middle.
void DrawListScrollbar(AmberBitmap* front, float x, float width, float top, int offset, int rows, int size);

struct AdvMenuItemShopVars
{
    AdvMenuItemShopVars();
    ~AdvMenuItemShopVars();
    AdvMenuItemShopVars(const AdvMenuItemShopVars&) = delete;
    AdvMenuItemShopVars& operator=(const AdvMenuItemShopVars&) = delete;

    // Items screen: the first row shown.
    int32_t mItemsOffset = 0;

    // Vendor.
    bool mSellAllowed = false;
    std::string mShopName;
    // 0 the tab bar, 1 buying, 2 selling, 3 purifying (never entered), 4 gems
    // (whether the vendor allows the gem tab is the gem tab's own flag).
    int32_t mSubMode = 0;
    int32_t mCursor = 0;
    int32_t mOffset = 0;
    bool mConfirming = false;
    std::string mClosingScript;
    int32_t mCompareCharacter = 0;
    // Owned items; the entry name "UNLIMITED" marks stock sold any number of times.
    AmberLinkedList* mStock;
    // Owned texts: a description split to the vendor's width
    // (AssembleDescriptionLines); the shop screens draw descriptions directly.
    AmberLinkedList* mDescriptionLines;
    // 0 open, 1..3 opening, 4..6 closing.
    int32_t mFadeState = 0;
    int32_t mFadeTimer = 0;

    static constexpr int cxVisibleRows = 17;
    static constexpr int cxItemsRows = 16;
};
