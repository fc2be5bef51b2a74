// One timed entry of the end credits: a text (and an image) that fades in,
// holds and fades out at its own time on the credits clock.
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberFont;

struct CreditsPack
{
    static constexpr int cxModeNotSet = -1;
    static constexpr int cxModeFading = 0;
    static constexpr int cxModeScrolling = 1;
    static constexpr int cxTextLength = 128;

    int32_t mMode = cxModeNotSet;
    // Added to the credits clock to give the entry's own time; an entry that
    // starts n ticks in holds -n.
    int32_t mStartOffset = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    // The font's text-drawing flags (8 centre across, 0x20 right-align, 0x10 centre down).
    int32_t mFlags = 0;
    float mScale = 1.0f;
    AmberFont* rFont = nullptr;
    char mText[cxTextLength] = {};
    AmberBitmap* rImage = nullptr;
    int32_t mFadeIn = 0;
    int32_t mHold = 0;
    int32_t mFadeOut = 0;
    float mScrollSpeed = 0.0f;

    void Initialize();
    void Update() {}
    void Delete() {}
    static void DeleteThis(void* pack);

    // Keeps at most 127 characters; none empties the text.
    void SetText(const char* text);
    void SetModeFades(int fadeIn, int hold, int fadeOut);
    void SetModeScroll(float speed);
    // Done once its fades have run at this credits time; an entry that does
    // not fade is done at once.
    bool IsComplete(int time) const;
    // The alpha it is drawn at at this credits time; 0 while not drawn.
    float ComputeAlpha(int time) const;
    void Render(int time) const;
};
