// The text level's portrait window state, set by its instruction queue
// (TextLevelParser.cpp) and by scripts, and drawn by its frame: each slot's
// default, current and previous image, the crossfade between the last two,
// the names shown with them, and the three storage lines under them.
#pragma once

#include <string>

class AmberBitmap;

struct TextLevelPortraits
{
    static constexpr int cxSlots = 8;
    // Ticks left of the crossfade from the previous images to the current ones.
    int mCrossfadeTimer = 0;
    AmberBitmap* rDefaultImages[cxSlots] = {};
    AmberBitmap* rCurrentImages[cxSlots] = {};
    AmberBitmap* rPreviousImages[cxSlots] = {};
    std::string mDefaultImageName;
    std::string mCurrentImageName;
    // At most 79 characters each.
    std::string mStorageLines[3];
};
