// A framed box of text lines with inline icons that hovers over a combatant
// while the player picks a target, telling what the chosen ability would do.
// It fades in and out over a few ticks.
#pragma once

#include "Classes/Root/RootObject.h"

class AdvCombatEntity;
class AmberBitmap;
class AmberFont;
class QuillmossString;

class AdvCombatPrediction : public RootObject
{
public:
    static constexpr int cxFadeTicks = 5;
    // Space between the frame's border and the text, on every side.
    static constexpr float cxTextPadding = 3.0f;
    // The lines start this far above the padded top (the font's ascent room).
    static constexpr float cxTextRise = 8.0f;

    AdvCombatPrediction();
    ~AdvCombatPrediction() override;

    bool IsShowing() const { return mIsShowing; }
    void SetShowing(bool showing) { mIsShowing = showing; }
    bool IsVisible() const { return mVisibilityTimer > 0; }
    int GetVisibilityTimer() const { return mVisibilityTimer; }

    // Replaces the lines with that many empty ones (none for a count below 1).
    void AllocateStrings(int count);
    int GetStringCount() const { return mStringsTotal; }
    QuillmossString* GetString(int index);

    void SetFont(AmberFont* font) { rFont = font; }
    void SetHostEntity(AdvCombatEntity* host) { rHost = host; }
    AdvCombatEntity* GetHostEntity() { return rHost; }
    void SetOffsets(float x, float y);
    float GetOffsetX() const { return mOffsetX; }
    float GetOffsetY() const { return mOffsetY; }
    // The frame image and its border size; sizes below 1 count as 1.
    void SetBorderCard(AmberBitmap* card, float size);
    float GetBorderSize() const { return mBorderSize; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    // Sizes the box to its lines; needs a font and a frame image.
    void RunCalculations();
    // The top-left corner: centred on the host's combat position plus the
    // offsets, or the offsets themselves without a host.
    void GetTopLeft(float& x, float& y) const;
    void Update();
    void Render();

private:
    bool mIsShowing = true;
    AdvCombatEntity* rHost = nullptr;
    int mVisibilityTimer = 0;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    int mStringsTotal = 0;
    QuillmossString** mStrings = nullptr;
    float mWidth = 1.0f;
    float mHeight = 1.0f;
    float mBorderSize = 1.0f;
    AmberFont* rFont = nullptr;
    AmberBitmap* rBorderCard = nullptr;
};
