// The player's ability grid in battle: the cursor over the main or the
// secondary grid and the eased highlight that follows it.
#pragma once

#include "Macros/EasingFunction.h"

struct CombatPlayerInterface
{
    // The key that wins a battle at once answers only when this is set (the
    // "-devkeys" switch): a player must not win every battle with one key.
    static inline bool xDeveloperKeys = false;

    static constexpr int cxGridColumns = 10;
    static constexpr int cxGridRows = 3;
    // Ticks the highlight takes to reach a new cell.
    static constexpr int cxHighlightTicks = 10;

    bool mShowSecondaryGrid = false;
    int mSecondaryGridFade = 0;
    int mAbilityCursorX = 0;
    int mAbilityCursorY = 0;
    // The main grid's cursor while the secondary grid is shown.
    int mSavedCursorX = 0;
    int mSavedCursorY = 0;
    EasingPack2D mAbilityHighlight;
};
