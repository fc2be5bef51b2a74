// The text level's input, read by its tick: the typed command line with its
// history and the script every command is handed to (TextLevelParser.cpp),
// and the mouse wheel's last reading (TextLevel.cpp).
#pragma once

#include <deque>
#include <string>

class StringEntry;

struct TextLevelInput
{
    // The command line; owned, made and freed with the level.
    StringEntry* mCommandEntry = nullptr;
    // The last command run, lower-cased.
    std::string mLastCommand = " ";
    // Commands run, newest first, and the one the up and down keys show (-1: none).
    std::deque<std::string> mHistory;
    int mHistoryCursor = -1;
    // The script each command is handed to; empty for none.
    std::string mStringHandler;
    // The wheel's last reading; -700 while there is none to compare with.
    int mLastWheel = -700;
};
