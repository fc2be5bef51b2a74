// One drawn line of the room level's console.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <string>

struct ConsoleString
{
    std::string mText;
    // The first line written after a new turn began.
    bool mFollowsBreak = false;
    // Height in pixels, at least the console font's.
    float mSize = 0.0f;
    QuillmossColor mColor{0.0f, 0.0f, 0.0f, 1.0f};

    // A line of one blank draws nothing but a small gap.
    bool IsPadding() const { return mText == " "; }
};
