/*
 * Keeps a card's word, look and position, and draws it around the centre of its rectangle. A move
 * sets up a start, a target and a tick count, and Update then advances the centre once per call
 * until the count is used up. Drawing goes through RenderFace, which leaves its colour mixer set,
 * so both public callers clear it afterwards. Images and the font are borrowed; the word's string
 * is the one thing freed here.
 */
#include "Classes/World/TextLevel/WordCombat/WordCard.h"

#include "Classes/World/TextLevel/WordCombat/WordCombatDrawing.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"

#include <algorithm>
#include <cmath>

WordCard::WordCard()
{
    // The placeholder gives SetDisplayedWord a string to replace and the destructor one to free.
    mDisplayString = InitializeString("%s", "Null");
    mDimensions.Set(0.0f, 0.0f, 1.0f, 1.0f);
}

WordCard::~WordCard() { free(mDisplayString); }

// Takes a void pointer, so the caller must pass a WordCard created with new.
void WordCard::DeleteThis(void* card) { delete static_cast<WordCard*>(card); }

bool WordCard::IsPointWithin(float x, float y) const
{
    // With the margin of 14 on both sides, a card 56 wide answers across 84.
    return x >= mDimensions.mLft - mHitMarginX && x <= mDimensions.mRgt + mHitMarginX &&
           y >= mDimensions.mTop - mHitMarginY && y <= mDimensions.mBot + mHitMarginY;
}

// ---- Setting ------------------------------------------------------------------------------------
void WordCard::SetCardType(int type) { mCardType = std::clamp(type, 0, 3); }

void WordCard::SetHighlightFlag(int flag, AmberBitmap* image)
{
    mHighlightFlag = flag;
    rHighlightImage = image;
}

void WordCard::SetAndOfFlag() { mIsAndOf = true; }

void WordCard::SetDisplayedWord(const char* text)
{
    // Null keeps the word already shown.
    if(!text) return;
    ResetString(mDisplayString, text);
}

void WordCard::SetBackingImage(AmberBitmap* image) { rBackingImage = image; }

void WordCard::SetExpandableNameplates(AmberBitmap* left, AmberBitmap* middle, AmberBitmap* right)
{
    rNameplateLft = left;
    rNameplateMid = middle;
    rNameplateRgt = right;
}

void WordCard::SetFont(AmberFont* font) { rFont = font; }

void WordCard::SetElements(uint8_t bits) { mElementalFlags = bits; }

void WordCard::SetEffectType(int type)
{
    // The two ends differ: -1 becomes 0, but 7 becomes 2, while 3 itself is kept.
    if(type < 0) type = 0;
    if(type > 3) type = 2;
    mEffectType = type;
}

void WordCard::SetEffectSeverity(int severity) { mEffectSeverity = std::max(severity, 1); }

void WordCard::SetAssignedIndex(int slot) { mHandSlot = slot; }

// ---- Moving -------------------------------------------------------------------------------------
void WordCard::MoveToInstantly(float x, float y)
{
    mDimensions.SetCenter(x, y);
    // Equal timers mean "not moving", so this also cancels a slide under way.
    mMoveTimer = 1;
    mMoveTimerMax = 1;
}

void WordCard::MoveToSlide(float x, float y)
{
    // Starting from the current centre lets a card be redirected in mid-slide without a jump.
    mMoveStartX = mDimensions.mXCenter;
    mMoveStartY = mDimensions.mYCenter;
    mMoveTargetX = x;
    mMoveTargetY = y;
    const float distance = std::hypot(x - mMoveStartX, y - mMoveStartY);
    // One tick per 25 units, rounded up, plus 5: a distance of 100 takes 9 ticks, and a distance
    // of 0 still takes 5.
    mMoveTimer = 0;
    mMoveTimerMax = std::max(static_cast<int>(std::ceil(distance / 25.0f)) + 5, 1);
}

// Sizes the card from its top left corner, so that corner stays put rather than the centre.
void WordCard::ComputeDimensions() { mDimensions.SetWH(mDimensions.mLft, mDimensions.mTop, cxWidth, cxHeight); }

void WordCard::Update()
{
    if(mMoveTimer >= mMoveTimerMax) return;
    const float eased =
        EasingFunction::QuadraticInOut(static_cast<float>(mMoveTimer), static_cast<float>(mMoveTimerMax));
    const float angle = std::atan2(mMoveTargetY - mMoveStartY, mMoveTargetX - mMoveStartX);
    const float distance = std::hypot(mMoveTargetX - mMoveStartX, mMoveTargetY - mMoveStartY);
    mDimensions.SetCenter(mMoveStartX + std::cos(angle) * distance * eased,
                          mMoveStartY + std::sin(angle) * distance * eased);
    mMoveTimer++;
    // The last eased step used a timer one short of the maximum, so the exact target is set here.
    if(mMoveTimer >= mMoveTimerMax) mDimensions.SetCenter(mMoveTargetX, mMoveTargetY);
}

// ---- Drawing ------------------------------------------------------------------------------------
void WordCard::RenderFace(bool dimmed, bool black, float alpha)
{
    // Black wins over dimmed when both are given.
    const float shade = black ? 0.0f : (dimmed ? 0.75f : 1.0f);
    QuillmossColor::SetMixer(shade, shade, shade, alpha);
    const float cx = mDimensions.mXCenter;
    const float cy = mDimensions.mYCenter;
    wordcombatdraw::DrawCentred(rBackingImage, cx, cy);
    // An and/of card has no nameplate, and the plate is skipped unless all three pieces are set.
    if(mIsAndOf || !rNameplateLft || !rNameplateMid || !rNameplateRgt) return;

    const float textWidth = (rFont && mDisplayString) ? static_cast<float>(rFont->GetTextWidth(mDisplayString)) : 0.0f;
    // The plate grows with the word but keeps a half width of 30: text 40 wide uses 30, text 100
    // wide uses 50, which stretches the middle from cx - 48 to cx + 44, where the right piece
    // begins.
    const float half = std::max(30.0f, textWidth / 2.0f);
    rNameplateLft->Draw(cx - half - 2.0f, cy + 42.0f);
    wordcombatdraw::DrawStretched(rNameplateMid, cx - half + 2.0f, cy + 42.0f, cx + half - 6.0f, cy + 62.0f);
    rNameplateRgt->Draw(cx + half - 6.0f, cy + 42.0f);
}

void WordCard::Render(bool dimmed, bool black, float alpha)
{
    // Without a font not even the face is drawn; RenderNoText has no such condition.
    if(!rFont || !mDisplayString) return;
    RenderFace(dimmed, black, alpha);
    const float shade = black ? 0.0f : (dimmed ? 0.75f : 1.0f);
    QuillmossColor::SetMixer(shade, shade, shade, alpha);
    const float cx = mDimensions.mXCenter;
    const float cy = mDimensions.mYCenter;
    const float textWidth = static_cast<float>(rFont->GetTextWidth(mDisplayString));
    // With no plate to sit on, the word of an and/of card goes near the middle of the card.
    rFont->DrawText(cx - textWidth / 2.0f, mIsAndOf ? cy - 13.0f : cy + 39.0f, mDisplayString);
    QuillmossColor::ClearMixer();
}

void WordCard::RenderNoText(bool dimmed, bool black, float alpha)
{
    RenderFace(dimmed, black, alpha);
    QuillmossColor::ClearMixer();
}

void WordCard::RenderHighlight()
{
    // The other flags draw nothing, even when an image was given with them.
    if(mHighlightFlag != WORDCARD_HIGHLIGHT_FREE_SLOT) return;
    wordcombatdraw::DrawCentred(rHighlightImage, mDimensions.mXCenter, mDimensions.mYCenter);
}
