// A button of the script-built menu: a label, the Lua actions it runs, and
// optionally a list of option texts it cycles through or an integer slider.
// It may carry a description text and image for the menu's description pane.
#pragma once

#include "CoreClasses/Menu/AmberButton.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;

class FlexButton : public AmberButton
{
public:
    FlexButton();
    ~FlexButton() override;

    // ---- State the menu sets -----------------------------------------------------
    bool IsHighlighted() const { return mIsHighlighted; }
    void SetHighlight(bool on) { mIsHighlighted = on; }
    // Exactly 0 is stored as 0.000001.
    void SetFontSize(float size);
    float GetFontSize() const { return mFontSize; }

    // ---- Queries -------------------------------------------------------------------
    // The width the menu reserves for this button's row.
    float GetTextWidth();
    // Inclusive test against the rectangle (panel-relative coordinates).
    bool IsMouseOverMe(float x, float y) const;
    bool IsOptionMode() const { return mIsOptionMode; }
    bool IsSliderMode() const { return mIsSliderMode; }
    bool IsDragging() const { return mIsDragging; }
    int GetOptionCursor() const { return mOptionCursor; }
    int GetOptionCount() const { return mOptionCount; }
    const char* GetOption(int index) const;
    int GetSliderCursor() const { return mSliderValue; }
    int GetSliderMinimum() const { return mSliderMin; }
    int GetSliderMaximum() const { return mSliderMax; }
    float GetSliderLength() const { return mSliderLength; }
    const char* GetDescription() const { return mDescription; }
    AmberBitmap* GetDescriptionImage() const { return rDescriptionImage; }
    const char* GetLyingLengthString() const { return mLyingLengthString; }

    // ---- Modes ---------------------------------------------------------------------
    void ActivateOptionMode(int count);
    void SetOption(int index, const char* text);
    void SetOptionCursor(int index);
    void SetSliderMode(int a, int b);
    void SetSliderCurrent(int value);
    void SetLyingLengthString(const char* text);
    void SetDescription(const char* text);
    void SetImageS(const char* path);

    // The font of the classic look: the one set on the button, else the
    // game's "Flex Button Classic", else the menu's "Flex Menu Main".
    AmberFont* ResolveFont();
    void SetClassicFont(AmberFont* font) { rClassicFont = font; }
    // Left edge of the slider track (and of the option text beside a lying
    // length), relative to the button.
    float CalcSliderLeftEdge();
    // Slider handle hit box, relative to the button.
    void GetHandleBox(float& left, float& top, float& right, float& bottom);

    // ---- Per tick ------------------------------------------------------------------
    void Execute() override;
    // Panel-relative mouse position; only sliders use it.
    void Update(float mouseX, float mouseY) override;
    void Render();

    static void HookToLuaState(lua_State* L);

private:
    // Width of a text in the current look's font at the current look's scale.
    float MeasureText(const char* text);
    void FreeOptions();
    void RenderSlider(bool classic, AmberFont* font);

    bool mIsHighlighted = false;
    float mHandleOffset = -3.0f;
    float mCapWidth = 3.0f;
    float mCapHeight = 10.0f;
    float mTrackThickness = 3.0f;
    float mFontSize = 1.0f;
    AmberFont* rClassicFont = nullptr;

    bool mIsOptionMode = false;
    int32_t mOptionCursor = 0;
    int32_t mOptionCount = 0;
    char** mOptions = nullptr;

    bool mIsSliderMode = false;
    int32_t mSliderValue = 0;
    int32_t mSliderMin = 0;
    int32_t mSliderMax = 1;
    float mSliderLength = 150.0f;
    char* mLyingLengthString = nullptr;
    bool mIsDragging = false;

    char* mDescription = nullptr;
    AmberBitmap* rDescriptionImage = nullptr;

    bool mMainFontReady = false;
    AmberFont* rMainFont = nullptr;
};
