// The text level's fades, run by its tick (TextLevel.cpp) and drawn by its
// frame: the screen's fade in or out to black with the script that runs once
// it ends, and the automap's own fade.
#pragma once

#include <string>

struct TextLevelFades
{
    bool mIsFadingOut = false;
    bool mIsFadingIn = false;
    int mFadeTimer = 0;
    std::string mPostFadeScript;
    // The automap's fade to black, 0 clear to 1 black, and its step a tick.
    float mMapFadeValue = 0.0f;
    float mMapFadeDelta = 0.0f;
};
