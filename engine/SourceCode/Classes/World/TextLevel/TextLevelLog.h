// The text level's log, filled by its queue and command line
// (TextLevelParser.cpp), stepped and scrolled by its tick (TextLevel.cpp) and
// drawn by its text zone: the lines newest first, how far the view is
// scrolled back and the scrollbar drag, the reveal stagger of the lines still
// to come, the wrap width, and whether text arrived this tick.
#pragma once

#include <deque>
#include <string>

class AmberFont;

// One line of the log: its text, the font it was laid out with and its
// reveal timer (shown from 0 on, at full opacity from 3).
struct TextLogLine
{
    std::string mText;
    AmberFont* rFont = nullptr;
    int mRevealTimer = 0;
};

struct TextLevelLog
{
    static constexpr float cxWrapWidth = 925.0f;

    std::deque<TextLogLine> mLines;
    int mScroll = 0;
    bool mIsDraggingScroll = false;
    float mDragReferenceY = 0.0f;
    // The reveal timer the next appended line starts from; each line with
    // text pushes the following one three ticks further back.
    int mLineStagger = -3;
    float mWrapWidth = cxWrapWidth;
    bool mTextAppendedThisTick = false;
};
