// The word-card battle of the text adventure: the player builds sentences
// from a hand of word cards in eight slots and spends them with Act against
// the enemies, in turn mode (only the player's actions let the enemies' time
// pass) or active mode (the enemies' timers run every tick, cards are drawn
// by themselves). The text level owns one object and reuses it for every
// battle: Initialize, SetTurnCombat or SetActiveCombat, the script's set-up
// calls, Finalize, then Update and Render each tick until
// GetCombatResolution answers 2 (victory) or 3 (defeat).
#pragma once

#include "Classes/World/TextLevel/WordCombat/WordCard.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>

class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class CombatEnemyField;
struct CombatEnemyPack;
struct WordCombatTally;
struct lua_State;

// One line of the breakdown shown after an action: an icon and a text.
struct SentencePack
{
    AmberBitmap* rIcon = nullptr;
    char mText[256] = {};
    void Init();
};

// A short floating text: an element effect or a change of the enemies' time.
struct IndicatorPack
{
    QuillmossColor mColor = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
    AmberFont* rFont = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mFlags = 0;
    float mSize = 1.0f;
    char mText[256] = {};
    int32_t mTimer = 0;
    int32_t mTimerMax = 1;
    int32_t mMotion = 0; // 0 still, 1 fade, 2 float, 3 float and fade
    float mFloatDistance = 0.0f;

    void Initialize();
    void SetColor(const QuillmossColor& colour);
    void SetColor(float red, float green, float blue, float alpha);
    void SetFont(AmberFont* font) { rFont = font; }
    void SetPosition(float x, float y);
    void SetFlags(int flags) { mFlags = flags; }
    void SetSize(float size);
    void SetString(const char* text);
    void SetCurTimer(int timer);
    void SetMaxTimer(int timer);
    void SetUpdateNone() { mMotion = 0; }
    void SetUpdateFade() { mMotion = 1; }
    void SetUpdateFloat(float distance);
    void SetUpdateFloatFadeout(float distance);
    void Update() { mTimer++; }
    bool IsComplete() const { return mTimer >= mTimerMax; }
    // Where and how strongly it is drawn at its timer.
    float ComputeAlpha() const;
    float ComputeY() const;
    void Render();
};

class WordCombat
{
public:
    // Sentence slots and their roles.
    static constexpr int cxSentenceSlots = 8;
    static constexpr int cxActionSlot = 5;
    static constexpr int cxOfSlot = 6;
    static constexpr int cxHandSlots = 11;
    static constexpr int cxAceReady = 1200;
    // Where cards go: the deck's jump-in point, the discard point, the hand row.
    static constexpr float cxDeckX = 683.0f;
    static constexpr float cxDeckY = 918.0f;
    static constexpr float cxDiscardY = 968.0f;
    static constexpr float cxHandY = 590.0f;
    static constexpr float cxAceX = 95.0f;
    static constexpr float cxAceY = 700.0f;
    // Hearts show two hit points each; a row never holds more than this many.
    static constexpr int cxMaxHearts = 1000;
    // The hearts a full row holds for these hit points (the last one half
    // for an odd number).
    static int HeartsFor(int hitPoints);

    // Results of a battle, as GetCombatResolution answers them.
    enum Resolution
    {
        RESOLUTION_RUNNING = 0,
        RESOLUTION_VICTORY = 2,
        RESOLUTION_DEFEAT = 3,
    };

    // The 42 fonts and images of the screen, in the order they are looked up.
    struct Resources
    {
        AmberFont* rFontMedium;
        AmberFont* rFontHeader;
        AmberFont* rFontCards;
        AmberBitmap* rAttackBarFrame;
        AmberBitmap* rAttackBarFill;
        AmberBitmap* rBarHeart;
        AmberBitmap* rBarShield;
        AmberBitmap* rBarShieldOrbit;
        AmberBitmap* rBtnAce;
        AmberBitmap* rBtnAct;
        AmberBitmap* rBtnDraw;
        AmberBitmap* rBtnShuffle;
        AmberBitmap* rBtnShuffleHighlight;
        AmberBitmap* rBtnSurrender;
        AmberBitmap* rBtnPotion;
        AmberBitmap* rCardAnd;
        AmberBitmap* rCardOf;
        AmberBitmap* rCardAndOfHighlight;
        AmberBitmap* rCardAttack;
        AmberBitmap* rCardDeath;
        AmberBitmap* rCardDefend;
        AmberBitmap* rCardEarth;
        AmberBitmap* rCardFire;
        AmberBitmap* rCardJoker;
        AmberBitmap* rCardHighlight;
        AmberBitmap* rCardLife;
        AmberBitmap* rCardWater;
        AmberBitmap* rCardWind;
        AmberBitmap* rExpandableFrameL;
        AmberBitmap* rExpandableFrameM;
        AmberBitmap* rExpandableFrameR;
        AmberBitmap* rHealthBarFrame;
        AmberBitmap* rHealthBarFill;
        AmberBitmap* rIconAttack;
        AmberBitmap* rIconDeath;
        AmberBitmap* rIconDefend;
        AmberBitmap* rIconEarth;
        AmberBitmap* rIconFire;
        AmberBitmap* rIconLife;
        AmberBitmap* rIconWater;
        AmberBitmap* rIconWind;
        AmberBitmap* rStaticWordDivider;
    };
    static constexpr int cxResourceCount = 42;
    // The image names under Root/Images/Glasshollow/Combat/, in field order.
    static const char* const cxImageNames[cxResourceCount - 3];

    WordCombat();
    ~WordCombat();
    WordCombat(const WordCombat&) = delete;
    WordCombat& operator=(const WordCombat&) = delete;

    // ---- Set-up -------------------------------------------------------------------------------
    void Initialize();
    void Finalize();
    void SetTurnCombat();
    void SetActiveCombat();
    void SetPlayerProperties(int hitPoints, int maximum, int potions);
    void RegisterEnemy(int hitPoints, int maximum, const char* imagePath);
    void RegisterAttackToLastEnemy(int weight, int damage, int delay, uint8_t flags);
    void RegisterWeaknessToLastEnemy(int group, int value);
    void RegisterNewCard(int cardType, int effectType, int severity, const char* text, uint8_t elements, bool isAce);

    // The script interface: the rows of TL_SetWordCombatProperty. The text
    // level registers the global and points xScriptTarget at a function
    // answering its word combat (null while it has none).
    static int Hook_SetProperty(lua_State* L);
    static WordCombat* (*xScriptTarget)();

    // ---- Reading ------------------------------------------------------------------------------
    int GetCombatResolution() const { return mBattle.mResolution; }
    int GetPlayerHP() const;
    int GetPlayerHPMax() const;
    int GetPotions() const { return mBattle.mPotions; }
    bool IsTurnMode() const { return mIsTurnMode; }
    bool AreResourcesReady() const { return mResourcesReady; }
    const Resources& GetResources() const { return mRes; }
    int GetPendingEnemyTime() const { return mBattle.mPendingEnemyTime; }
    int GetEnemySlowdown() const;
    int GetHealTimer() const { return mBattle.mHealTimer; }
    int GetRunningTicks() const { return mBattle.mRunningTicks; }
    int GetStateTimer() const { return mBattle.mStateTimer; }
    int GetDeckLowCounter() const { return mDeckLowCounter; }
    int GetBreakdownTimer() const { return mBattle.mBreakdownTimer; }
    int GetFreeDraws() const { return mBattle.mFreeDraws; }
    int GetPreviewPower() const { return mBattle.mPreviewPower; }
    bool IsShuffling() const { return mBattle.mIsShuffling; }
    int GetShuffleLength() const { return mBattle.mShuffleTimerMax; }
    int GetState() const { return mBattle.mState; }
    int GetAceTimer() const { return mBattle.mAceTimer; }
    int GetHandLimit() const { return mBattle.mHandLimit; }
    float GetDrawMeter() const { return mBattle.mDrawMeter; }
    bool GetNoTimeCostFlag() const { return mNoTimeCost; }
    int GetSelectionMode() const { return mBattle.mSelectionMode; }
    int GetSelectedSlot() const { return mBattle.mSelectedSlot; }
    // The enemies and the player's hearts and shields.
    CombatEnemyField* GetField() const { return mField; }
    WordCard* GetAceCard() const { return mBattle.mAceCard; }
    WordCard* GetSentenceCard(int slot) const;
    bool GetDestinationMarker(int slot) const;
    AmberLinkedList* GetDeck() const { return mDeck; }
    AmberLinkedList* GetHand() const { return mHand; }
    AmberLinkedList* GetDrawPile() const { return mDrawPile; }
    AmberLinkedList* GetDiscardPile() const { return mDiscardPile; }
    AmberLinkedList* GetEnemyList() const;
    AmberLinkedList* GetBreakdownList() const { return mBreakdownList; }
    AmberLinkedList* GetIndicatorList() const { return mIndicatorList; }
    static float GetHandSlotX(int slot);
    TwoDimensionReal GetSlotRect(int slot) const;
    const TwoDimensionReal& GetActButton() const { return mActBtn; }
    const TwoDimensionReal& GetDrawButton() const { return mDrawBtn; }
    const TwoDimensionReal& GetShuffleButton() const { return mShuffleBtn; }
    const TwoDimensionReal& GetSurrenderButton() const { return mSurrenderBtn; }
    const TwoDimensionReal& GetPotionButton() const { return mPotionBtn; }

    // ---- Deck, hand and sentence --------------------------------------------------------------
    void BuildDestinationMarkers(WordCard* card);
    int CanPlaceCard(WordCard* card);
    bool AutoplaceCard(WordCard* card);
    int GetFirstUnusedSlot();
    void PositionCardsInHand();
    void RecomputeHighlights();
    void MoveSentenceCardToHand(int slot);
    void ShuffleDeck();
    void DrawCard();
    void BeginShuffle();

    // ---- Sentence power -----------------------------------------------------------------------
    int ComputeActionPower(bool apply);
    void RegisterSentencePack(const char* format, AmberBitmap* icon, ...) __attribute__((format(printf, 2, 4)));

    // ---- Indicators ---------------------------------------------------------------------------
    void CreateWaterSlowdownIndicator(int amount);
    void CreateFireDamageIndicator(int amount);
    void CreateWindDrawIndicator(int amount);
    void CreateEarthShieldIndicator(int amount);
    void CreateEarthSlowdownIndicator(int amount);
    void CreateEnemyProgressIndicator(int amount);

    // ---- The enemies and the player's side (kept in the field) ---------------------------------
    void GainShield(uint8_t elements);
    void GainHearts(int count, bool instant);
    void ClickPotionButton();

    // ---- Buttons and the tick -----------------------------------------------------------------
    void ClickShuffleButton();
    void ClickDrawButton();
    void ClickActButton();
    void Update();
    // The mouse part of a tick at a canvas point; true when it hit one of
    // the five buttons or came while shuffling (the tick then does not count).
    bool HandleClick(float x, float y);

    // ---- Drawing ------------------------------------------------------------------------------
    void Render();
    void RenderEnemies(float alpha);
    void RenderUIObjects(float alpha);
    void RenderOutOverlays();

private:
    // ComputeActionPower's steps: the sums over the sentence, the bonus
    // lines, then an attack (with the turn mode's element effects) or a guard.
    AmberBitmap* GroupIcon(int group) const;
    WordCombatTally TallySentence(CombatEnemyPack* enemy, bool apply);
    void WriteSentenceBonuses(WordCombatTally& t, CombatEnemyPack* enemy, bool attack);
    int StrikeWithSentence(WordCombatTally& t, CombatEnemyPack* enemy, int lengthBonus, bool apply);
    void LandTurnElementEffects(const WordCombatTally& t);
    int GuardWithSentence(const WordCombatTally& t, WordCard* action, int lengthBonus, bool apply);

    static void PlaySound(const char* name);
    void ResolveResources();
    void ClearSelection();
    void AddPendingTime(int ticks);
    // Takes a card out of the hand (borrowing list) by pointer.
    void RemoveFromHand(WordCard* card);
    void SlideToSlot(WordCard* card, int slot);
    void AppendToHand(WordCard* card);
    void DiscardSentence();
    CombatEnemyPack* FirstEnemy() const;
    void AddIndicator(IndicatorPack* pack);
    void MakeElementIndicator(const char* format, int amount, float r, float g, float b, int flags, float x, float y);
    bool HandleSelectedClick(float x, float y);
    bool HandleUnselectedClick(float x, float y);
    void ReplaceSelectedWith(WordCard* card);

    // What every battle starts with: Initialize assigns a fresh one. The
    // shake, the enemy slowdown, the enemies with the dying one and the
    // target, the player's hit points, hearts and shields are kept in the
    // field.
    struct Battle
    {
        int32_t mResolution = RESOLUTION_RUNNING;
        int32_t mPendingEnemyTime = 0;
        int32_t mFreeDraws = 0;
        int32_t mRunningTicks = 0;
        int32_t mStateTimer = 0;
        int32_t mState = -1;
        int32_t mEndMusicFlag = -1;

        // Player.
        int32_t mPotions = 0;
        int32_t mHealTimer = 0;

        // Drawing cards in active mode.
        float mDrawMeter = 0.5f;
        float mDrawRate = 1.0f / 1800.0f;
        float mDrawMeterMax = 1.0f;
        float mDrawCost = 0.25f;
        int32_t mHandLimit = 9;

        // The ace card (owned).
        int32_t mAceTimer = cxAceReady;
        WordCard* mAceCard = nullptr;

        bool mIsShuffling = false;
        int32_t mShuffleTimer = 1;
        int32_t mShuffleTimerMax = 1;

        // Selecting an element slot of the sentence.
        int32_t mSelectionMode = 0;
        int32_t mSelectedSlot = -1;
        int32_t mSlotBlink = 0;
        int32_t mPreviewPower = 0;

        // The sentence (borrowed cards) and the breakdown of the last action.
        bool mDestinationMarkers[cxSentenceSlots] = {};
        WordCard* rSentence[cxSentenceSlots] = {};
        int32_t mBreakdownTimer = 0;
    };
    Battle mBattle;

    // Kept from battle to battle: the mode and the costs the script set, the
    // lists (emptied by Initialize), the layout and the resources.
    bool mNoTimeCost = false;
    bool mIsTurnMode = true;

    // Time costs of the player's actions, in enemy ticks.
    int32_t mCostPlace = 15;
    int32_t mCostDraw = 15;
    int32_t mCostAct = 30;
    int32_t mCostShuffle = 120;
    int32_t mCostPotion = 30;

    AmberLinkedList* mIndicatorList;
    bool mAutoDraw = false;

    CombatEnemyField* mField;

public:
    // The centre x of each enemy when r + 1 enemies are shown, row r.
    static const float cxEnemyPositions[5][5];

    // White, then one colour per element in bit order.
    QuillmossColor mColorWhite;
    QuillmossColor mElementColors[6];

private:
    // Cards: the deck owns them, the others borrow.
    AmberLinkedList* mDeck;
    AmberLinkedList* mHand;
    AmberLinkedList* mDrawPile;
    AmberLinkedList* mDiscardPile;

    int32_t mDeckLowCounter = 0;
    int32_t mCycleTimer = 0;

    // Buttons.
    TwoDimensionReal mActBtn;
    TwoDimensionReal mDrawBtn;
    TwoDimensionReal mShuffleBtn;
    TwoDimensionReal mSurrenderBtn;
    TwoDimensionReal mPotionBtn;

    // The sentence's slots.
    TwoDimensionReal mSlotRects[cxSentenceSlots];
    float mSlotCenterX[cxSentenceSlots] = {};

    // The breakdown of the last action.
    AmberLinkedList* mBreakdownList;

    bool mResourcesReady = false;
    Resources mRes = {};
};
