// The player's ability grid in battle.
#pragma once

struct CombatPlayerInterface
{
    bool mShowSecondaryGrid = false;
    int mSecondaryGridFade = 0;
    int mAbilityCursorX = 0;
    int mAbilityCursorY = 0;
};
