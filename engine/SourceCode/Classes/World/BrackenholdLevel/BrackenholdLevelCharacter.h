// The character pane's inventory list: one row per kind of carried item
// under the header rows (the self-menu row, then the weapon's and the
// armour's when worn), the row and label under the mouse; and the pane's
// portrait with its name and the system lines a script sets.
#pragma once

#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <string>
#include <vector>

class AmberBitmap;

struct BrackenholdLevelCharacterPane
{
    AmberBitmap* rActivePortrait = nullptr;
    std::string mActivePortraitName;
    std::vector<std::string> mSystemLines;
};

struct BrackenholdLevelInventory
{
    std::vector<InventoryPack> mRows;
    bool mWeaponRowListed = false;
    bool mUseLabelHovered = false;
    bool mDropLabelHovered = false;
    int mHoveredRow = -1;
    int mCarriedTotal = 0;
    int mHeaderRows = 1;
};
