// The room level's fog of war: a brightness grid over the map, the one it
// fades from and how far the fade has gone (in ticks, 20 is done).
#pragma once

struct BrackenholdLevelFog
{
    static constexpr int cSize = 48;
    int mFadeCounter = 20;
    float mPrevious[cSize][cSize] = {};
    float mCurrent[cSize][cSize] = {};
};
