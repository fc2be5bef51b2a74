// One card of the word-card battle: a word with a kind, elements and an
// effect, drawn as a card image with a nameplate, sliding between the deck,
// the hand, the sentence and the discard pile. The battle owns every card in
// its deck (the ace card apart); hand, piles and sentence only borrow them.
#pragma once

#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;
class AmberFont;

// The kinds of word card.
enum WordCardType : int32_t
{
    WORDCARD_ACTION = 0,
    WORDCARD_ELEMENT = 1,
    WORDCARD_OF = 2,
    WORDCARD_AND = 3,
};

// The element bits a card (or a shield) carries.
enum ElementalFlag : uint8_t
{
    ELEMENT_FIRE = 1,
    ELEMENT_WATER = 2,
    ELEMENT_WIND = 4,
    ELEMENT_EARTH = 8,
    ELEMENT_LIFE = 16,
    ELEMENT_DEATH = 32,
};

// Effect types of an action card.
enum WordCardEffect : int32_t
{
    WORDCARD_EFFECT_ATTACK = 0,
    WORDCARD_EFFECT_DEFEND = 1,
};

// Highlight flags: what placing the card would do.
enum WordCardHighlight : int32_t
{
    WORDCARD_HIGHLIGHT_UNSET = -1,
    WORDCARD_HIGHLIGHT_REPLACES_ACTION = 0,
    WORDCARD_HIGHLIGHT_NO_PLACE = 1,
    WORDCARD_HIGHLIGHT_FREE_SLOT = 2,
};

class WordCard
{
public:
    // Card size and the click margin around it.
    static constexpr float cxWidth = 56.0f;
    static constexpr float cxHeight = 85.0f;
    static constexpr float cxHitMargin = 14.0f;

    WordCard();
    ~WordCard();
    WordCard(const WordCard&) = delete;
    WordCard& operator=(const WordCard&) = delete;
    static void DeleteThis(void* card);

    // Reading.
    bool IsMoving() const { return mMoveTimer < mMoveTimerMax; }
    int GetHighlightFlag() const { return mHighlightFlag; }
    int GetCardType() const { return mCardType; }
    uint8_t GetElementalFlag() const { return mElementalFlags; }
    int GetEffectType() const { return mEffectType; }
    int GetEffectSeverity() const { return mEffectSeverity; }
    float GetWidth() const { return mDimensions.GetWidth(); }
    int GetAssignedIndex() const { return mHandSlot; }
    TwoDimensionReal GetDimensions() const { return mDimensions; }
    const char* GetDisplayString() const { return mDisplayString; }
    bool IsAndOf() const { return mIsAndOf; }
    AmberBitmap* GetBackingImage() const { return rBackingImage; }
    AmberBitmap* GetHighlightImage() const { return rHighlightImage; }
    int GetMoveTimer() const { return mMoveTimer; }
    int GetMoveTimerMax() const { return mMoveTimerMax; }
    float GetTargetX() const { return mMoveTargetX; }
    float GetTargetY() const { return mMoveTargetY; }

    // True when the point lies on the card or within its margin, inclusive.
    bool IsPointWithin(float x, float y) const;

    // Setting.
    void SetCardType(int type);
    void SetHighlightFlag(int flag, AmberBitmap* image);
    void SetAndOfFlag();
    void SetDisplayedWord(const char* text);
    void SetBackingImage(AmberBitmap* image);
    void SetExpandableNameplates(AmberBitmap* left, AmberBitmap* middle, AmberBitmap* right);
    void SetFont(AmberFont* font);
    void SetElements(uint8_t bits);
    void SetEffectType(int type);
    void SetEffectSeverity(int severity);
    void SetAssignedIndex(int slot);

    // Moving.
    void MoveToInstantly(float x, float y);
    void MoveToSlide(float x, float y);
    void ComputeDimensions();
    void Update();

    // Drawing.
    void Render(bool dimmed, bool black, float alpha);
    void RenderNoText(bool dimmed, bool black, float alpha);
    void RenderHighlight();

private:
    void RenderFace(bool dimmed, bool black, float alpha);

    int32_t mCardType = WORDCARD_ACTION;
    int32_t mHighlightFlag = WORDCARD_HIGHLIGHT_UNSET;
    AmberBitmap* rHighlightImage = nullptr;
    char* mDisplayString = nullptr;
    AmberBitmap* rBackingImage = nullptr;
    AmberFont* rFont = nullptr;
    AmberBitmap* rNameplateLft = nullptr;
    AmberBitmap* rNameplateMid = nullptr;
    AmberBitmap* rNameplateRgt = nullptr;
    bool mIsAndOf = false;
    uint8_t mElementalFlags = 0;
    int32_t mEffectType = WORDCARD_EFFECT_ATTACK;
    int32_t mEffectSeverity = 1;
    int32_t mMoveTimer = 1;
    int32_t mMoveTimerMax = 1;
    int32_t mHandSlot = -1;
    float mMoveStartX = 0.0f;
    float mMoveStartY = 0.0f;
    float mMoveTargetX = 0.0f;
    float mMoveTargetY = 0.0f;
    float mHitMarginX = cxHitMargin;
    float mHitMarginY = cxHitMargin;
    TwoDimensionReal mDimensions;
};
