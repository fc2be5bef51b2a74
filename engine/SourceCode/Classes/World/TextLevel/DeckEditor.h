// The modal screen on which the player composes the word-card deck: a
// counter for each of the ten card kinds, raised and lowered within limits
// the game sets, the deck size checked against a minimum and a maximum,
// bonus read-outs the game supplies, and thirteen help buttons whose page a
// help script fills. The editor keeps only counts: Accept (with a legal
// size) and Defaults run the post-exec script with "Accept" or "Defaults",
// and the script reads the counts back to build the deck.
//
// The text level owns one, forwards the deck-editor Lua properties to it,
// and calls Update every tick and Render every frame.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <string>

class AmberBitmap;
class AmberFont;

struct DeckEditorHand
{
    char mName[80] = {};
    int32_t mCount = 0;
    int32_t mMaximum = 0;
    int32_t mMinimum = 0;
    TwoDimensionReal mBox = TwoDimensionReal::FromWH(0.0f, 0.0f, 0.0f, 0.0f);
    AmberBitmap* rImage = nullptr; // a hand without image is not drawn
};

struct DeckEditorButton
{
    // Far off the canvas until Construct places it.
    TwoDimensionReal mBox = TwoDimensionReal::FromWH(-1000.0f, -1000.0f, 0.0f, 0.0f);
    char mLabel[80] = {};
};

class DeckEditor : public RootObject
{
public:
    static constexpr int cxHands = 10;
    static constexpr int cxButtons = 36;
    static constexpr int cxBonuses = 9;
    static constexpr int cxHelpLines = 13;
    static constexpr int cxFadeTicks = 25;
    enum Button
    {
        cxButtonAccept = 0,
        cxButtonCancel = 1,
        cxButtonDefaults = 2,
        cxButtonFirstCounter = 3, // 3 + 2h raises hand h, 4 + 2h lowers it
        cxButtonFirstHelp = 23,
    };
    enum DeckState
    {
        cxDeckFine = 0,
        cxDeckNotEnough = 1,
        cxDeckTooMany = 2,
    };

    DeckEditor();
    ~DeckEditor() override;

    void Construct();
    void Activate();
    void Deactivate();
    bool IsActive() const { return mIsActive; }

    void SetPostExec(const char* path);
    void SetHelpExec(const char* path);
    void SetHelpHeader(const char* text);
    void SetHelpString(int index, const char* text);
    void SetHandCounters(int slot, int count, int minimum, int maximum);
    void SetDeckMinMaxSize(int minimum, int maximum);
    void SetBonus(int index, int value);
    void SetSentenceLenBonus(const char* text);
    void SetHandBasicProperties(int slot, float left, float top, float width, float height, const char* name,
                                AmberBitmap* image);
    void SetButtonProperties(int index, float left, float top, float width, float height, const char* label);

    int GetHandCount(int slot) const;
    int GetDeckSize() const;
    int GetDeckState() const;

    void Update();
    void HandleButtonClick(int button);
    void Render();

    // Read-outs for the level and for tests.
    bool IsReady() const { return mIsReady; }
    bool IsShowing() const { return mIsShowing; }
    bool IsHelpMode() const { return mIsHelpMode; }
    int GetFadeTimer() const { return mFadeTimer; }
    int GetHelpTimer() const { return mHelpTimer; }
    const DeckEditorHand& GetHand(int slot) const { return mHands[slot]; }
    const DeckEditorButton& GetButton(int index) const { return mButtons[index]; }
    int GetDeckMinimum() const { return mDeckMinimum; }
    int GetDeckMaximum() const { return mDeckMaximum; }
    int GetBonus(int index) const { return index >= 0 && index < cxBonuses ? mBonuses[index] : 0; }
    const char* GetSentenceBonus() const { return mSentenceBonus; }
    const char* GetHelpHeader() const { return mHelpHeader.empty() ? nullptr : mHelpHeader.c_str(); }
    const char* GetHelpLine(int index) const;

private:
    bool mIsActive = false;
    std::string mPostExec;
    bool mIsShowing = false;
    int32_t mFadeTimer = 0;
    bool mIsHelpMode = false;
    int32_t mHelpTimer = 0;
    std::string mHelpExec;
    std::string mHelpHeader;
    std::string mHelpLines[cxHelpLines];
    bool mHelpLineSet[cxHelpLines] = {};
    DeckEditorHand mHands[cxHands];
    DeckEditorButton mButtons[cxButtons];
    int32_t mDeckMinimum = 0;
    int32_t mDeckMaximum = 0;
    int32_t mBonuses[cxBonuses] = {};
    char mSentenceBonus[80] = {};

    bool mIsReady = false;
    struct Resources
    {
        AmberFont* rHeaderFont;
        AmberFont* rMainFont;
        AmberFont* rSmallFont;
        AmberFont* rButtonFont;
        AmberBitmap* rBacking;
        AmberBitmap* rHelpInlay;
        AmberBitmap* rButtonCancel;
        AmberBitmap* rButtonReset;
        AmberBitmap* rButtonSave;
        AmberBitmap* rButtonSmallAdd;
        AmberBitmap* rButtonSmallSub;
        AmberBitmap* rButtonQuestion;
        AmberBitmap* rButtonImages[3]; // Accept, Cancel, Defaults
    };
    Resources mRes = {};
};
