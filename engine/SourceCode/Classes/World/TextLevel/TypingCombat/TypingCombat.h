// The typing battle of the text adventure. The player and a line of enemies
// take turns: in each turn up to five words are laid out on a circle around
// the target (the first enemy in an attack turn, the player's portrait in a
// defend turn) and the player types them letter by letter against a time
// limit. The typed words then multiply the player's attack against the first
// enemy, or soften the summed attack of all the enemies. The battle is won
// when the last enemy is gone and lost when the player's hit points reach 0.
//
// The text level owns one of these and reuses it for every typing battle:
//   start:   Initialize(), SetPlayerStats(...), the script's words, enemies
//            and difficulty, then BeginPlayerAttackTurn();
//   tick:    Update(), then GetCombatResolution() (2 victory, 3 defeat);
//   draw:    Render();
//   finish:  GetPlayerHP() back into the level.
// Keys reach it through the control manager, one character a tick.
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class StringEntry;
struct CombatEnemyPack;

// A typed letter flying from its word to the circle's centre.
struct FlyingLetterPack
{
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    float mEndX = 0.0f;
    float mEndY = 0.0f;
    int32_t mTimer = 0;
    int32_t mDuration = 1;
    char mLetter = 'a';
    void Initialize();
};

enum TypingCombatPhase
{
    TYPING_PHASE_NONE = -1,
    TYPING_PHASE_LEADIN = 0,
    TYPING_PHASE_BATTLE = 1,
    TYPING_PHASE_VICTORY = 2,
    TYPING_PHASE_DEFEAT = 3,
};

class TypingCombat
{
public:
    TypingCombat();
    ~TypingCombat();
    TypingCombat(const TypingCombat&) = delete;
    TypingCombat& operator=(const TypingCombat&) = delete;

    // Battle set-up.
    void Initialize();
    void SetDifficulty(int difficulty);
    void RegisterAttackWord(const char* word);
    void RegisterDefendWord(const char* word);
    void SetPlayerStats(int hp, int hpMax, int attack, int defence, int fifth, const char* portraitPath);
    void RegisterEnemy(int hp, int attack, int defence, const char* imagePath);

    // Turns.
    void BeginPlayerAttackTurn();
    void BeginPlayerDefendTurn();
    // False (and nothing changed) for a pool of four words or fewer.
    bool SelectCombatWordsFromList(AmberLinkedList* pool);

    void Update();
    void Render();

    int GetPlayerHP() const { return mPlayerHP; }
    int GetCombatResolution() const { return mBattle.mResolution; }

    // Canvas position of a letter of an offered word; 0 for an empty slot.
    float ComputeLetterX(int slot, int letter);
    float ComputeLetterY(int slot, int letter);
    void RenderWordBorderCard(float left, float top, float right, float bottom);

    // Read-outs for the level and for tests.
    int GetPhase() const { return mBattle.mPhase; }
    int GetPhaseTimer() const { return mBattle.mPhaseTimer; }
    int GetDifficulty() const { return mDifficulty; }
    int GetPlayerHPMax() const { return mPlayerHPMax; }
    int GetPlayerAttack() const { return mPlayerAttack; }
    int GetPlayerDefence() const { return mPlayerDefence; }
    AmberBitmap* GetPortrait() const { return rPortrait; }
    bool IsAttackTurn() const { return mIsAttackTurn; }
    bool IsTimerRunning() const { return mBattle.mIsTimerRunning; }
    int GetTurnLeadIn() const { return mBattle.mTurnLeadIn; }
    bool IsInResults() const { return mBattle.mResultsTimer < mBattle.mResultsLength; }
    int GetResultsTimer() const { return mBattle.mResultsTimer; }
    int GetResultsLength() const { return mBattle.mResultsLength; }
    int GetElapsedTicks() const { return mBattle.mElapsedTicks; }
    int GetInputTicks() const { return mBattle.mInputTicks; }
    int GetTimeLimit() const { return mBattle.mTimeLimit; }
    int GetSelectedWord() const { return mBattle.mSelectedWord; }
    int GetLettersTyped() const { return mBattle.mLettersTyped; }
    int GetLastDamage() const { return mBattle.mLastDamage; }
    int GetDeathTimer() const { return mEnemyDeathTimer; }
    int GetHurtTimer() const { return mPlayerHurtTimer; }
    const char* GetBonusText() const { return mBonusText; }
    const char* GetTotalText() const { return mTotalText; }
    float GetCircleRotation() const { return mCircleRotation; }
    float GetCircleX() const { return mCircleX; }
    float GetCircleY() const { return mCircleY; }
    bool AreResourcesReady() const { return mResourcesReady; }
    AmberLinkedList* GetEnemyList() { return mEnemyList; }
    AmberLinkedList* GetAttackPool() { return mAttackPool; }
    AmberLinkedList* GetDefendPool() { return mDefendPool; }
    AmberLinkedList* GetOfferedWords() { return mOfferedWords; }
    AmberLinkedList* GetCompletedWords() { return mCompletedWords; }
    AmberLinkedList* GetFlyingLetters() { return mFlyingLetters; }
    CombatEnemyPack* GetEnemy(int slot);

    // Canvas layout the drawing and the tests share.
    static constexpr float cxPlayerX = 341.5f;
    static constexpr float cxSideY = 384.0f;
    static constexpr float cxEnemyX = 1024.5f;
    static constexpr float cxEnemySpacing = 136.6f;

private:
    void BeginTurn(bool attack);
    // Where the words circle this turn: the player or the first enemy drawn.
    void ResolveCircleCentre();
    // Centre x of the first enemy that has an image; false when none has.
    bool FirstDrawnEnemyX(float& x);
    void LayoutWord(int slot, int ticks, float& left, float& centreY, float& scale);
    void HandleTypedCharacter(char c);
    void AddFlyingLetter(int slot, int letter, char c);
    void Impact();
    int WordScore();

    void RenderSwirl(int t);
    void RenderPlayerSide();
    void RenderEnemies();
    void RenderRisingDamage(float x, int timer);
    void RenderInputPhase(float alpha);
    void RenderWords();
    void RenderFlyingLetters();
    void RenderPhaseBanner();
    void RenderResults();
    void RenderEndLetters();

    // What every battle starts with: Initialize assigns a fresh one.
    struct Battle
    {
        // A fresh object has not begun a battle: it ticks and draws nothing.
        static Battle NotBegun()
        {
            Battle battle;
            battle.mPhase = TYPING_PHASE_NONE;
            return battle;
        }

        int32_t mResolution = 0;
        int32_t mPhase = TYPING_PHASE_LEADIN;
        int32_t mPhaseTimer = 0;
        int32_t mTurnLeadIn = 0;
        int32_t mResultsTimer = 1;
        int32_t mResultsLength = 1;
        int32_t mLastDamage = 0;
        int32_t mEndMusicFlag = -1;
        int32_t mSelectedWord = -1;
        int32_t mLettersTyped = 0;
        int32_t mElapsedTicks = 0;
        int32_t mInputTicks = 0;
        int32_t mTimeLimit = 0;
        bool mIsTimerRunning = false;
    };
    Battle mBattle = Battle::NotBegun();

    // Kept from battle to battle: the difficulty, the player's figures and
    // portrait, the death and hurt timers, the texts, the side of the turn,
    // the circle, the lists (emptied by Initialize, all but the flying
    // letters) and the resources.
    StringEntry* mTextEntry;
    int32_t mDifficulty = 1;
    AmberLinkedList* mEnemyList;
    int32_t mEnemyDeathTimer = 0;
    int32_t mPlayerHurtTimer = 0;
    int32_t mPlayerHP = 20;
    int32_t mPlayerHPMax = 20;
    int32_t mPlayerAttack = 5;
    int32_t mPlayerDefence = 3;
    int32_t mPlayerFifth = 5;
    AmberBitmap* rPortrait = nullptr;
    char* mBonusText = nullptr;
    char* mTotalText = nullptr;
    bool mIsAttackTurn = true;
    float mCircleRotation = 0.0f;
    float mCircleX = -1.0f;
    float mCircleY = -1.0f;
    AmberLinkedList* mAttackPool;
    AmberLinkedList* mDefendPool;
    AmberLinkedList* mOfferedWords;
    AmberLinkedList* mCompletedWords;
    AmberLinkedList* mFlyingLetters;

    // The nine borrowed resources, in the order the readiness check reads them.
    struct Resources
    {
        AmberFont* rHeaderFont;
        AmberFont* rMediumFont;
        AmberFont* rCommandFont;
        AmberBitmap* rWordBorderCard;
        AmberBitmap* rBorderCard;
        AmberBitmap* rMapParts;
        AmberBitmap* rScrollbar;
        AmberBitmap* rPopupBorderCard;
        AmberBitmap* rTextInput;
    };
    bool mResourcesReady = false;
    Resources mRes;
};
