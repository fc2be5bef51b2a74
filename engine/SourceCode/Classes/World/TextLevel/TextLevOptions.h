// The text level's modal options overlay: ten option rows (volumes, colour
// theme, text size, resolution, fullscreen, the two transformation
// preferences, back to title, exit), a second page listing the game's
// fifteen endings with the unlocked ones replayable, and a yes/no box for
// leaving. Edits apply only on Save, which also writes them back through the
// options manager. The endings unlocked are the bits of the integer option
// "Loomgrave Endings" (bit n: ending n + 1).
//
// The text level owns one, builds it with Construct when it builds a skin,
// calls Update(takesInput) every tick and Render every frame; it reaches the
// level's theme and text size through TextLevOptionsHost.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Classes/World/TextLevel/LVTMenuOptionPack.h"
#include "Classes/World/TextLevel/TextLevOptionsHost.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <string>

class AmberBitmap;
class AmberFont;

struct TLO_Option_Pack
{
    float mWheelFactor = 0.0f;
    char mName[80] = {};
    TwoDimensionReal mBox = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    LVTMenuOptionPack mValue;

    void Initialize();
    void SetI(const char* name, float left, float top, float width, float height, int value);
};

class TextLevOptions : public RootObject
{
public:
    static constexpr int cxRows = 10;
    static constexpr int cxEndings = 15;
    static constexpr int cxFadeTicks = 30;
    static constexpr int cxConfirmTicks = 5;
    enum Row
    {
        cxRowMusic = 0,
        cxRowSound = 1,
        cxRowTheme = 2,
        cxRowTextSize = 3,
        cxRowResolution = 4,
        cxRowFullscreen = 5,
        cxRowGlassType = 6,
        cxRowGlassColor = 7,
        cxRowBackToTitle = 8,
        cxRowExit = 9,
    };

    TextLevOptions();
    ~TextLevOptions() override;

    void Construct(TextLevOptionsHost* level);
    void ConstructOptions(TextLevOptionsHost* level);
    void ConstructEndings(TextLevOptionsHost* level);
    bool IsActive() const { return mIsActive; }
    void Activate();
    void Deactivate();
    void RefreshValues(TextLevOptionsHost* level);

    void Update(bool takesInput);
    void Render();

    void SaveChanges();
    void HandleConfirmClick();

    // Which endings "Loomgrave Endings" unlocks: 0 when the option is missing.
    static int ReadUnlockedEndings();

    // Read-outs for the level and for tests.
    bool IsReady() const { return mIsReady; }
    bool IsEndingsPage() const { return mIsEndingsPage; }
    bool IsConfirming() const { return mIsConfirming; }
    int GetConfirmIndex() const { return mConfirmIndex; }
    const char* GetConfirmText() const { return mConfirmText; }
    int GetHighlight() const { return mHighlight; }
    int GetFadeTimer() const { return mFadeTimer; }
    const TLO_Option_Pack& GetRow(int row) const { return mRows[row]; }
    const TLO_Option_Pack& GetEnding(int ending) const { return mEndings[ending]; }
    const TwoDimensionReal& GetSaveBox() const { return mSaveBox; }
    const TwoDimensionReal& GetCancelBox() const { return mCancelBox; }
    const TwoDimensionReal& GetEndingsBox() const { return mEndingsBox; }
    const TwoDimensionReal& GetBackBox() const { return mBackBox; }
    const TwoDimensionReal& GetNoBox() const { return mNoBox; }
    const TwoDimensionReal& GetYesBox() const { return mYesBox; }

    // Scripts the screen runs; they can be set with no text level.
    static std::string xResetExec;
    static std::string xPostExecPath;
    static std::string xEndingExec;
    static int32_t xEndingOverride;

private:
    void UpdateConfirmation(float x, float y);
    void UpdateOptions(float x, float y, float wheel, float lastWheel);
    void UpdateEndings(float x, float y);
    void RenderOptions(float a);
    void RenderEndings(float a);
    void RenderDescription(const TLO_Option_Pack* row, float a);
    void SetGlassTexts();
    void SetModeText(int index);
    void SetToggleTexts();

    TextLevOptionsHost* rLevel = nullptr;
    bool mIsActive = false;
    int32_t mFadeTimer = 0;
    float mTitleX = 683.0f, mTitleY = 85.0f;
    float mConfirmX = 683.0f, mConfirmY = 230.0f;
    TwoDimensionReal mSaveBox = TwoDimensionReal::FromWH(1067, 639, 205, 73);
    TwoDimensionReal mCancelBox = TwoDimensionReal::FromWH(886, 657, 168, 56);
    TwoDimensionReal mEndingsBox = TwoDimensionReal::FromWH(130, 657, 172, 56);
    TwoDimensionReal mBackBox = TwoDimensionReal::FromWH(130, 657, 172, 56);
    float mLastWheel = 0.0f;
    int32_t mHighlight = -1;
    TLO_Option_Pack mRows[cxRows];
    bool mIsEndingsPage = false;
    TLO_Option_Pack mEndings[cxEndings];
    char mThemeText[80] = {}, mTextSizeText[80] = {}, mResolutionText[80] = {}, mGlassTypeText[80] = {},
         mGlassColorText[80] = {};
    bool mIsConfirming = false;
    int32_t mConfirmTimer = 0;
    char mConfirmText[80] = {};
    int32_t mConfirmIndex = -1;
    TwoDimensionReal mNoBox = TwoDimensionReal::FromWH(470, 354, 159, 56);
    TwoDimensionReal mYesBox = TwoDimensionReal::FromWH(737, 354, 159, 56);

    bool mIsReady = false;
    struct Resources
    {
        AmberFont* rHeaderFont;
        AmberFont* rMainFont;
        AmberBitmap* rBacking;
        AmberBitmap* rBtnBack;
        AmberBitmap* rBtnCancel;
        AmberBitmap* rBtnSave;
        AmberBitmap* rBtnEndings;
        AmberBitmap* rConfirm;
    };
    Resources mRes = {};
};
