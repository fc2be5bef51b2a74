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

    int32_t mMode;
    // Added to the credits clock to give the entry's own time; an entry that
    // starts n ticks in holds -n.
    int32_t mStartOffset;
    float mX;
    float mY;
    // The font's text-drawing flags (8 centre across, 0x20 right-align, 0x10 centre down).
    int32_t mFlags;
    float mScale;
    AmberFont* rFont;
    char mText[cxTextLength];
    AmberBitmap* rImage;
    int32_t mFadeIn;
    int32_t mHold;
    int32_t mFadeOut;
    float mScrollSpeed;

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
