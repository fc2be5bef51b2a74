// The room level's interface: the images and fonts looked up once at
// construction (resolved when every one was there), the colours and text
// scale the panes draw with, and where the panes and the two menu buttons sit.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

class AmberBitmap;
class AmberFont;

struct BrackenholdLevelInterface
{
    static constexpr int cImages = 12;
    bool mResolved = false;
    AmberBitmap* rImages[cImages] = {};
    AmberFont* rMainFont = nullptr;
    AmberFont* rSmallFont = nullptr;
    // The small font or the main one, by "xUseSmallConsoleFont".
    AmberFont* rConsoleFont = nullptr;
};

struct BrackenholdLevelLook
{
    QuillmossColor mTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    QuillmossColor mHighlightColor{0.5f, 0.05f, 0.4f, 1.0f};
    QuillmossColor mFrameColor{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    QuillmossColor mFillColor{0.0f, 0.0f, 0.0f, 192.0f / 255.0f};
    float mTextScale = 1.0f;
    // The small font's height at the text scale.
    float mLineHeight = 0.0f;
};

struct BrackenholdLevelLayout
{
    struct Pane
    {
        float mBorder, mX, mY, mW, mH;
    };
    Pane mCharacterPane{3, 966, 0, 400, 600};
    Pane mEntitiesPane{3, 966, 600, 400, 168};
    Pane mConsolePane{3, 0, 368, 966, 400};
    // Set once the small font is there to label them.
    TwoDimensionReal mSystemMenuButton{};
    TwoDimensionReal mCorrupterMenuButton{};
};
