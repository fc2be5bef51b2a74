// The text level's instruction queue, filled by scripts and played out in
// order by its tick (TextLevelParser.cpp): text, portraits, sounds, scripts
// and fades, with blockers that hold it until a key is pressed.
#pragma once

#include <deque>
#include <string>
#include <vector>

class AmberBitmap;

// One queued step of the level's output.
enum TextInstructionType
{
    TI_BLOCKER = 1,
    TI_APPEND = 2,
    TI_IMAGE = 3,
    TI_CLEAR_IMAGES = 4,
    TI_DEFAULT_IMAGE = 5,
    TI_EXEC_SCRIPT = 6,
    TI_PLAY_SFX = 7,
    TI_FADE_OUT = 8,
    TI_FADE_IN = 9,
};

struct TextInstructionPack
{
    int mType = 0;
    std::string mText;                   // append text, sound name, fade script
    std::string mImageName;              // image packs: at most 79 characters
    AmberBitmap* rImage = nullptr;       // image packs: null for "Null" or an unknown path
    int mSlot = 0;                       // image packs
    std::string mScriptPath;             // script packs: at most 255 characters
    std::vector<std::string> mArguments; // script packs: at most 100, 255 characters each
};

struct TextLevelQueue
{
    // A blocker was reached: the queue waits for a key.
    bool mIsBlocked = false;
    std::deque<TextInstructionPack> mInstructions;
};
