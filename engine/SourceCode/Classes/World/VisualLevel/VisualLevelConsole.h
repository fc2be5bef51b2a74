// The first-person level's console and story page state (run by
// VisualLevelConsole.cpp).
#pragma once

#include "Classes/World/BrackenholdLevel/ConsoleString.h"

#include <vector>

// The console's slide: how many ticks of its 20 the card has slid down, the
// step each tick adds (1 down, -1 up, 0 still) and how far down the card goes
// when fully slid.
struct VisualLevelConsoleSlide
{
    int mTicks = 0;
    int mStep = 0;
    float mDistance = 250.0f;
};

// Story mode: whether the page is up, the lines of the page, the lines of the
// page fading out and the fade's ticks (15 is done).
struct VisualLevelStory
{
    bool mIsActive = false;
    int mFadeTimer = 15;
    std::vector<ConsoleString> mLines;
    std::vector<ConsoleString> mFadingLines;
};
