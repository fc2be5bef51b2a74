// State of the equipment screen, its gem sockets and the shop's gem tab.
#pragma once

#include <cstdint>

class AdvMenuAssetGroup;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;

struct AdvMenuEquipVars
{
    AdvMenuEquipVars();
    ~AdvMenuEquipVars();
    AdvMenuEquipVars(const AdvMenuEquipVars&) = delete;
    AdvMenuEquipVars& operator=(const AdvMenuEquipVars&) = delete;

    // Equipment screen.
    bool mRebuildList = false;
    int32_t mCharacter = 0;
    bool mChoosing = false;
    int32_t mSavedSlot = 0;
    AmberLinkedList* mItemList;
    int32_t mItemScroll = 0;

    // Gem sockets, over the equipment screen.
    int32_t mGemScroll = 0;
    bool mSocketsOpen = false;
    int32_t mGemFade = 0;
    int32_t mSocketCursor = 0;
    int32_t mGemCursor = 0;

    // The shop's gem tab.
    bool mGemcuttingAllowed = false;
    int32_t mGemcutterCursor = 0;
    int32_t mGemcutterScroll = 0;
    int32_t mSelectedGem = -1;

    // Fonts and images of the equipment screen, all of which must be found.
    AdvMenuAssetGroup* mAssets;
};

namespace advmenu
{
enum EquipFont
{
    EQ_FONT_HEADER,
    EQ_FONT_MAIN,
};
enum EquipImage
{
    EQ_FRAMES,
    EQ_NAMEPLATE,
    EQ_PORTRAITMASKA,
    EQ_PORTRAITMASKB,
    EQ_PORTRAITMASKC,
    EQ_SYSTEMUNEQUIP,
    EQ_SOCKETA,
    EQ_SOCKETB,
    EQ_SOCKETC,
    EQ_GEMSLOT,
    EQ_FRAMESSCROLL,
    EQ_SOCKETSCROLL,
    EQ_SCROLLBARFRONT,
    EQ_STAT_FIRST, // 25 icons, one per statistic index
    EQ_IMAGE_TOTAL = EQ_STAT_FIRST + 25,
};

// A number in the comparison colour: green when the value is larger than the
// base, white when equal, red when smaller.
void CompareColourNumber(AmberFont* font, float x, float y, int base, int value);
// The scrollbar thumb of a list of n entries with s hidden above ten rows.
void RenderListScrollbar(AmberBitmap* front, int n, int s);
} // namespace advmenu
