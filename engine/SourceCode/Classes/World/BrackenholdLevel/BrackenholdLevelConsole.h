// The room level's console log: its wrapped lines, newest first.
#pragma once

#include "Classes/World/BrackenholdLevel/ConsoleString.h"

#include <deque>

struct BrackenholdLevelConsole
{
    std::deque<ConsoleString> mLines;
};
