/*
 * Measures, updates and draws one menu entry that is a plain button, a list of options stepped
 * through by clicks, or a slider dragged with the mouse. FlexMenu::xUseClassicUI picks between two
 * looks with different fonts and scaling, and measuring follows the same switch. The slider's
 * geometry starts from CalcSliderLeftEdge, which the handle's hit box, the dragging and the
 * drawing all use, so a change to one has to be carried into the others. Hit testing and drawing
 * of the slider work in coordinates relative to the button's top left corner.
 */
#include "Classes/World/FlexMenu/FlexButton.h"

#include "Classes/Root/ObjectKind.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/NumberFit.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/HitDetection.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace
{
AmberFont* LookUpFont(const char* alias)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return nullptr;
    return library->GetFont(alias);
}

void UntexturedQuad(float left, float top, float right, float bottom) { gfx::FillRect(left, top, right, bottom); }

// Alpha of the colour the menu set for this button.
float CurrentAlpha()
{
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    gfx::GetColour(colour);
    return colour[3];
}
}

// The main font is looked up once, here. A button made before that font is available draws nothing
// later, in the classic look too, because Render tests mMainFontReady first.
FlexButton::FlexButton()
{
    rMainFont = LookUpFont("Flex Button Main");
    mMainFontReady = rMainFont != nullptr;
}

FlexButton::~FlexButton()
{
    FreeOptions();
    free(mLyingLengthString);
    free(mDescription);
}

// Frees each text and then the array, and leaves null and 0 behind so that it can be called again.
// The mode flag is left to the caller.
void FlexButton::FreeOptions()
{
    if(mOptions)
    {
        for(int i = 0; i < mOptionCount; i++) free(mOptions[i]);
        free(mOptions);
    }
    mOptions = nullptr;
    mOptionCount = 0;
}

// ---- State ----------------------------------------------------------------------------------
void FlexButton::SetFontSize(float size) { mFontSize = size == 0.0f ? 0.000001f : size; }

const char* FlexButton::GetOption(int index) const
{
    if(!mOptions || index < 0 || index >= mOptionCount) return nullptr;
    return mOptions[index];
}

bool FlexButton::IsMouseOverMe(float x, float y) const { return mDimensions.IsPointWithin(x, y); }

// Drops the old options and both modes first, so a count of 0 or a failed allocation leaves a
// plain button.
void FlexButton::ActivateOptionMode(int count)
{
    mIsOptionMode = false;
    mIsSliderMode = false;
    mOptionCursor = 0;
    FreeOptions();
    if(count <= 0) return;
    SetMemoryData(__FILE__, __LINE__);
    mOptions = reinterpret_cast<char**>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(char*)));
    if(!mOptions) return;
    // Slots must be null before use: FreeOptions frees each of them, which does nothing for null,
    // and GetOption reports an unset one as null so that Render leaves it out.
    for(int i = 0; i < count; i++) mOptions[i] = nullptr;
    mOptionCount = count;
    mIsOptionMode = true;
}

void FlexButton::SetOption(int index, const char* text)
{
    if(!mOptions || index < 0 || index >= mOptionCount) return;
    ResetString(mOptions[index], text);
}

// Clamps instead of wrapping: with three options, 5 becomes 2 and -4 becomes 0.
void FlexButton::SetOptionCursor(int index)
{
    if(index < 0) index = 0;
    if(index > mOptionCount - 1) index = mOptionCount - 1;
    mOptionCursor = index;
}

// The bounds may come in either order: 10 and 2 give a slider from 2 to 10 that starts at 2. Equal
// bounds are refused and leave the current mode untouched.
void FlexButton::SetSliderMode(int a, int b)
{
    if(a == b) return;
    mIsSliderMode = true;
    mIsOptionMode = false;
    mSliderMin = a < b ? a : b;
    mSliderMax = a < b ? b : a;
    mSliderValue = mSliderMin;
}

// Update relies on this clamp when the mouse is dragged past either end of the track.
void FlexButton::SetSliderCurrent(int value)
{
    if(value < mSliderMin) value = mSliderMin;
    if(value > mSliderMax) value = mSliderMax;
    mSliderValue = value;
}

void FlexButton::SetLyingLengthString(const char* text) { ResetString(mLyingLengthString, text); }
void FlexButton::SetDescription(const char* text) { ResetString(mDescription, text); }

void FlexButton::SetImageS(const char* path)
{
    // Dropped first, so a null path or missing library leaves no image instead of the old one.
    rDescriptionImage = nullptr;
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !path) return;
    // Only an image is taken; a variable, script object or button is refused.
    rDescriptionImage = library->GetBitmap(path);
}

// ---- Measuring ------------------------------------------------------------------------------
// The classic look's font: one set on the button, else the game's "Flex Button Classic" (sized so that a
// line at the menu's font size fits its row), else the menu's own "Flex Menu Main".
AmberFont* FlexButton::ResolveFont()
{
    if(rClassicFont) return rClassicFont;
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return nullptr;
    for(const char* alias : {"Flex Button Classic", "Flex Menu Main"})
        if(library->FontAliasExists(alias)) return library->GetFont(alias);
    return nullptr;
}

// Only the classic look applies the font size: a text 120 wide at size 0.5 measures 60 there. A
// missing text or font measures 0.
float FlexButton::MeasureText(const char* text)
{
    if(!text) return 0.0f;
    if(FlexMenu::xUseClassicUI)
    {
        AmberFont* font = ResolveFont();
        if(!font) return 0.0f;
        return static_cast<float>(font->GetTextWidth(text)) * mFontSize;
    }
    if(!rMainFont) return 0.0f;
    return static_cast<float>(rMainFont->GetTextWidth(text));
}

float FlexButton::GetTextWidth()
{
    if(mIsSliderMode)
    {
        // When set, the lying length string is measured in place of the name, so sliders given the
        // same string and font size start their tracks at the same x whatever their own names are.
        const char* measured = mLyingLengthString ? mLyingLengthString : mLocalName;
        return MeasureText(measured) + mSliderLength + 30.0f;
    }
    return MeasureText(mLocalName);
}

namespace
{
// How far along its track the slider's value lies, 0 to 1, worked out wide:
// the bounds may lie the whole int range apart.
float SliderAlong(int minimum, int maximum, int value)
{
    const double range = static_cast<double>(maximum) - minimum;
    // Bounds 10 and 30 with value 15 give 5 / 20 = 0.25. Equal bounds give 0, which avoids a
    // division by zero.
    return range != 0.0 ? static_cast<float>((static_cast<double>(value) - minimum) / range) : 0.0f;
}
}

float FlexButton::CalcSliderLeftEdge()
{
    const char* measured = mLyingLengthString ? mLyingLengthString : mLocalName;
    return MeasureText(measured) + 25.0f;
}

// The box encloses the triangle that RenderSlider draws, 9 pixels to each side of its tip and 9
// above it. With a length of 200, a value a quarter along, a left edge of 125 and a cap of 4, the
// tip is at 50 + 4 + 125 = 179 and the box runs from 170 to 188.
void FlexButton::GetHandleBox(float& left, float& top, float& right, float& bottom)
{
    const float along = SliderAlong(mSliderMin, mSliderMax, mSliderValue);
    left = mSliderLength * along + mCapWidth + CalcSliderLeftEdge() - 9.0f;
    top = mDimensions.GetHeight() / 2.0f - mTrackThickness / 2.0f + mHandleOffset - 9.0f;
    right = left + 18.0f;
    bottom = top + 9.0f;
}

// ---- Per tick -------------------------------------------------------------------------------
void FlexButton::Execute()
{
    if(mIsOptionMode)
    {
        // Steps to the next option and wraps: with three options, cursor 2 goes back to 0.
        mOptionCursor++;
        if(mOptionCursor >= mOptionCount) mOptionCursor = 0;
        return;
    }
    // A click does nothing on a slider, whose value is changed by Update alone while dragging.
    if(mIsSliderMode) return;
    AmberButton::Execute();
}

void FlexButton::Update(float mouseX, float mouseY)
{
    if(!mIsSliderMode) return;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    // Made relative to the button's corner, because GetHandleBox answers in those coordinates.
    const int x = numberfit::ClampToInt(mouseX - mDimensions.mLft);
    const int y = numberfit::ClampToInt(mouseY - mDimensions.mTop);

    if(controls->IsFirstRelease("MouseLft"))
    {
        // Release is tested first, so the tick that ends a drag no longer moves the value.
        mIsDragging = false;
    }
    else if(controls->IsFirstPress("MouseLft"))
    {
        float left, top, right, bottom;
        GetHandleBox(left, top, right, bottom);
        // A drag starts only on the handle; a press elsewhere on the track does not move it. Once
        // started, the drag goes on even when the mouse leaves the box.
        if(IsPointWithin(static_cast<float>(x), static_cast<float>(y), left, top, right, bottom)) mIsDragging = true;
    }
    else if(mIsDragging)
    {
        // Worked out wide: the bounds may lie the whole int range apart.
        const double range = static_cast<double>(mSliderMax) - mSliderMin;
        const float edge = CalcSliderLeftEdge();
        // This may fall below 0 or above 1 and is clamped only as a value: with bounds 10 and 30,
        // 1.5 along gives 20 * 1.5 + 10 = 40, which SetSliderCurrent cuts to 30.
        const double along = (static_cast<float>(x) - (3.0f + edge)) / mSliderLength;
        SetSliderCurrent(numberfit::ClampToInt(range * along + mSliderMin));
    }
}

// ---- Drawing --------------------------------------------------------------------------------
void FlexButton::Render()
{
    if(!mLocalName || !mMainFontReady) return;
    const bool classic = FlexMenu::xUseClassicUI;
    AmberFont* classicFont = classic ? ResolveFont() : nullptr;
    // Leaves before the translation below, so the drawing origin is not left moved.
    if(classic && !classicFont) return;

    // Read before the mixer is changed, so the classic look's black keeps the transparency set for
    // this button.
    const float alpha = CurrentAlpha();
    gfx::Translate(mDimensions.mLft, mDimensions.mTop);
    const float height = mDimensions.GetHeight();
    const char* option = mIsOptionMode ? GetOption(mOptionCursor) : nullptr;

    if(!classic)
    {
        const float nameWidth = static_cast<float>(rMainFont->GetTextWidth(mLocalName));
        rMainFont->DrawText(0.0f, 3.0f, 0, 1.0f, mLocalName);
        if(option)
        {
            float x = mLyingLengthString ? CalcSliderLeftEdge() : nameWidth + 25.0f;
            rMainFont->DrawText(x, 3.0f, 0, 1.0f, option);
        }
        if(mIsHighlighted && !mIsSliderMode) UntexturedQuad(0.0f, 20.0f, nameWidth, 22.0f);
    }
    else
    {
        const float nameWidth = static_cast<float>(classicFont->GetTextWidth(mLocalName)) * mFontSize;
        // Text is placed up from the button's bottom: a height of 24 at size 0.5 puts the line's
        // top at 24 - 10 = 14.
        const float y = height - 20.0f * mFontSize;
        QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, alpha);
        classicFont->DrawText(0.0f, y, 0, mFontSize, mLocalName);
        if(option) classicFont->DrawText(nameWidth + 25.0f, y, 0, mFontSize, option);
        // Text is placed by the top of its line, so the highlight bar goes under the line's foot; at the
        // line's top it would sit on the entry above.
        if(mIsHighlighted && !mIsSliderMode)
        {
            const float foot = y + static_cast<float>(classicFont->GetTextHeight()) * mFontSize;
            UntexturedQuad(0.0f, foot, nameWidth, foot + 2.0f);
        }
    }

    // Has to run before the translation is undone, since the slider is laid out from the button's
    // corner.
    if(mIsSliderMode) RenderSlider(classic, classic ? classicFont : rMainFont);

    gfx::Translate(-mDimensions.mLft, -mDimensions.mTop);
    QuillmossColor::ClearMixer();
}

void FlexButton::RenderSlider(bool classic, AmberFont* font)
{
    const float alpha = CurrentAlpha();
    const float height = mDimensions.GetHeight();
    const float left = CalcSliderLeftEdge();
    // Centres the end caps vertically: a height of 30 and a cap height of 10 give 15 - 5 = 10, so
    // the caps span 10 to 20.
    const float y0 = height / 2.0f - mCapHeight / 2.0f;

    QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, alpha);
    UntexturedQuad(left, y0, left + mCapWidth, y0 + mCapHeight);
    // Shares the caps' middle line, so a thinner track joins them at half their height.
    const float trackTop = y0 + mCapHeight / 2.0f - mTrackThickness / 2.0f;
    UntexturedQuad(left + mCapWidth, trackTop, left + mCapWidth + mSliderLength, trackTop + mTrackThickness);
    const float rightCap = left + mCapWidth + mSliderLength;
    UntexturedQuad(rightCap, y0, rightCap + mCapWidth, y0 + mCapHeight);

    // The handle: a triangle pointing down at the value.
    const float along = SliderAlong(mSliderMin, mSliderMax, mSliderValue);
    // The same sum as in GetHandleBox, where the box's left side lies 9 pixels before this tip.
    const float hx = left + mCapWidth + mSliderLength * along;
    const float hy = height / 2.0f - mTrackThickness / 2.0f + mHandleOffset;
    if(classic) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, alpha);
    else QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    gfx::FillTriangle(hx, hy, hx + 9.0f, hy - 9.0f, hx - 9.0f, hy - 9.0f);

    // The value in small text centred under the track's middle, its line
    // beginning 8 pixels below the track.
    if(!font) return;
    char text[32];
    snprintf(text, sizeof(text), "%i", mSliderValue);
    const float width = static_cast<float>(font->GetTextWidth(text));
    const float bx = left + mSliderLength / 2.0f + mCapWidth;
    const float by = height / 2.0f + mTrackThickness / 2.0f + 8.0f;
    const float lineHeight = static_cast<float>(font->GetTextHeight());
    const float scale = classic ? (lineHeight > 0.0f ? 10.0f / lineHeight : 0.0f) : 0.5f;
    if(scale <= 0.0f) return;
    // The font scales a line about its middle, so the line is handed over
    // moved up by the part the scaling takes off its upper half; the small
    // line then begins at by.
    const float lineTop = by - lineHeight * (1.0f - scale) / 2.0f;
    // Half the scaled width is taken off, because the width was measured at full size.
    font->DrawText(bx - width * 0.5f * scale, lineTop, 0, scale, text);
}
