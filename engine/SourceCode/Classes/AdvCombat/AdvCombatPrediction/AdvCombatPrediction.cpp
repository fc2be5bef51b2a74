/*
 * Sizes, places, fades and draws one framed box of text lines. The frame, font and lines must be
 * set before RunCalculations, which fixes the width and height that GetTopLeft and Render then
 * use. Update moves the visibility timer one tick towards shown or hidden, and Render turns that
 * timer into the alpha. The box owns its line objects, while the host, font and border card are
 * borrowed and must outlive their use here.
 */
#include "Classes/AdvCombat/AdvCombatPrediction/AdvCombatPrediction.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "Macros/EasingFunction.h"

#include <algorithm>
#include <cstdlib>

AdvCombatPrediction::AdvCombatPrediction() { mType = kTypeAdvCombatPrediction; }

AdvCombatPrediction::~AdvCombatPrediction() { AllocateStrings(0); }

// The old lines are deleted first, so pointers obtained earlier from GetString become invalid. If
// the array cannot be allocated the box is left with no lines.
void AdvCombatPrediction::AllocateStrings(int count)
{
    for(int i = 0; i < mStringsTotal; i++) delete mStrings[i];
    free(mStrings);
    mStrings = nullptr;
    mStringsTotal = 0;
    if(count < 1) return;
    mStrings = static_cast<QuillmossString**>(calloc(static_cast<size_t>(count), sizeof(QuillmossString*)));
    if(!mStrings) return;
    for(int i = 0; i < count; i++) mStrings[i] = new QuillmossString();
    mStringsTotal = count;
}

QuillmossString* AdvCombatPrediction::GetString(int index)
{
    if(index < 0 || index >= mStringsTotal) return nullptr;
    return mStrings[index];
}

void AdvCombatPrediction::SetOffsets(float x, float y)
{
    mOffsetX = x;
    mOffsetY = y;
}

void AdvCombatPrediction::SetBorderCard(AmberBitmap* card, float size)
{
    rBorderCard = card;
    mBorderSize = size < 1.0f ? 1.0f : size;
}

void AdvCombatPrediction::RunCalculations()
{
    if(!rFont || !rBorderCard) return;
    // Starting from the card's own width keeps the inside of the box at least as wide as the frame
    // image, however short the text.
    float widest = static_cast<float>(rBorderCard->GetTrueWidth());
    for(int i = 0; i < mStringsTotal; i++)
    {
        mStrings[i]->CrossreferenceImages();
        widest = std::max(widest, mStrings[i]->GetLength(rFont));
    }
    // With padding 3 and border 6 the frame adds 18. Three lines of text height 15 then give a
    // height of 16 * 3 + 18 - 8 = 58.
    const float frame = cxTextPadding * 2.0f + 2.0f * mBorderSize;
    mWidth = widest + frame;
    mHeight = (rFont->GetTextHeight() + 1.0f) * mStringsTotal + frame - cxTextRise;
}

void AdvCombatPrediction::GetTopLeft(float& x, float& y) const
{
    x = mOffsetX;
    y = mOffsetY;
    if(!rHost) return;
    x += rHost->GetCombatX() - 0.5f * mWidth;
    y += rHost->GetCombatY() - 0.5f * mHeight;
}

void AdvCombatPrediction::Update()
{
    // A change of direction in mid-fade continues from the current tick, so the opacity does not
    // jump.
    if(mIsShowing) mVisibilityTimer = std::min(mVisibilityTimer + 1, cxFadeTicks);
    else mVisibilityTimer = std::max(mVisibilityTimer - 1, 0);
}

void AdvCombatPrediction::Render()
{
    if(!rFont || !rBorderCard) return;
    const float alpha =
        EasingFunction::QuadraticOut(static_cast<float>(mVisibilityTimer), static_cast<float>(cxFadeTicks));
    if(alpha <= 0.0f) return;

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    float left, top;
    GetTopLeft(left, top);
    RenderExpandableHighlight(left, top, left + mWidth, top + mHeight, mBorderSize, rBorderCard);

    const float x = left + mBorderSize + cxTextPadding;
    float y = top + mBorderSize + cxTextPadding - cxTextRise;
    const float pitch = rFont->GetTextHeight() + 1.0f;
    for(int i = 0; i < mStringsTotal; i++)
    {
        mStrings[i]->DrawText(x, y, 0, 1.0f, rFont);
        y += pitch;
    }
    QuillmossColor::ClearMixer();
}
