// The script-built menu used for the title and option screens: buttons laid
// out by priority in a centred panel, optional header lines above them and an
// optional description pane for the highlighted button.
#pragma once

#include "CoreClasses/Menu/AmberMenu.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberButton;
class AmberFont;
class AmberLinkedList;
class FlexButton;
class ControlManager;
class StringEntry;
struct LoadingPack;

// One line above the buttons.
struct FlexHeaderLine
{
    char* mText;
    float mScale;
};

class FlexMenu : public AmberMenu
{
public:
    static constexpr int cxDescriptionLines = 8;
    static constexpr int cxDescriptionLineLength = 80;
    static constexpr int cxCharacterNames = 6;
    static constexpr int cxFormNames = 16;
    static constexpr int cxRebindRows = 9;

    FlexMenu();
    ~FlexMenu() override;

    // Looks up the shared images and font and fills the preview tables; may
    // run again.
    void Construct();

    // ---- Building ----------------------------------------------------------------
    // Begins a rebuild: buttons registered from now until the end of the
    // update replace the current ones there.
    void Clear() override;
    // Takes ownership; null is ignored.
    void RegisterButton(AmberButton* button) override;
    void ResetHeader(int count);
    void SetHeaderLine(int index, const char* text, float scale);
    void SetDescriptionFlag(bool on);
    void ActivateIntroMode();
    void AutoSortButtons();
    void RefreshDescriptionFrom(FlexButton* button);
    AmberFont* ResolveFont();
    static int CompareButtonPriorities(const void* a, const void* b);

    // ---- Per tick ------------------------------------------------------------------
    // One tick of the menu that has the input.
    virtual void Update();
    // A menu under the top of the stack: no highlight.
    virtual void UpdateInactive();
    virtual void Render();

    // ---- Buttons -------------------------------------------------------------------
    FlexButton* GetButtonI(int slot);
    FlexButton* GetButtonS(const char* name);
    AmberLinkedList* GetPendingList() { return mPendingList; }

    // ---- Key rebinding (FlexMenuRebinding.cpp) --------------------------------------
    bool IsRebindingMode() const { return mRebinding.mIsActive; }
    // Opens the screen on the current bindings; needs the shared resources.
    void ActivateRebindingMode();
    // Closes it; with save the edited bindings are applied and written.
    void DeactivateRebindingMode(bool save);
    // Closes it, applying and writing the default bindings.
    void DeactivateRebindingModeDefaults();
    void UpdateRebindingMode();
    void RenderRebindingMode();
    // Inspection: the hover code (-1 none, -2 back, -3 save, -4 defaults,
    // 2i / 2i + 1 a row's cells), the control waiting for a press, the codes
    // of one binding (key, mouse, joystick) and the boxes.
    int GetRebindingHover() const { return mRebinding.mHover; }
    int GetRebindingTarget() const { return mRebinding.mTarget; }
    bool IsRebindingSecondSlot() const { return mRebinding.mSecondSlot; }
    const int32_t* GetRebindingCodes(int row, bool secondary) const;
    const TwoDimensionReal& GetRebindingRow(int row) const { return mRebindRows[row < 0 ? 0 : row % cxRebindRows]; }
    const TwoDimensionReal& GetSaveChangesBox() const { return mSaveChangesBox; }
    const TwoDimensionReal& GetDefaultsBox() const { return mDefaultsBox; }
    // The text a binding shows: "Unbound" or "K: 26", "M: 1", "J: 3".
    static void FormatBinding(const int32_t* codes, char* out, int size);
    static const char* const cxRebindControls[cxRebindRows];

    // ---- Save loading (FlexMenuLoading.cpp) -----------------------------------------
    bool IsLoadingMode() const { return mLoading.mIsActive; }
    // Lists the adventure saves that exist, highest slot first, and opens the
    // load screen.
    void ActivateLoadingMode();
    // Back to the buttons; the list is dropped.
    void DeactivateLoadingMode();
    // Fills a record's four party previews from the menu's preview table.
    void CrossloadSaveImages(LoadingPack* pack);
    void UpdateLoadingMode();
    void RenderLoadingMode();
    // Inspection: the hover code (-5 scroll down, -4 scroll up, -3 controls,
    // -2 back, -1 nothing, 0 new game, 1-4 the rows), the slot shown in the
    // first row, the list (LoadingPack records named by slot number), the
    // note entry and the fixed areas of the screen.
    int GetLoadingHover() const { return mLoading.mHover; }
    int GetLoadingOffset() const { return mLoading.mOffset; }
    AmberLinkedList* GetSaveList() { return mSaveList; }
    bool IsEditingNote() const { return mLoading.mIsEditingNote; }
    StringEntry* GetNoteEntry() { return mNoteEntry; }
    bool IsDraggingScrollbar() const { return mLoading.mIsDraggingScrollbar; }
    // The scrollbar is shown with more than four saves.
    bool HasScrollbar() const;
    // Top and bottom of the scrollbar's thumb; false without a scrollbar.
    bool GetScrollbarThumb(float& top, float& bottom) const;
    static TwoDimensionReal GetNewGameBox();
    static TwoDimensionReal GetLoadingRow(int row);
    static TwoDimensionReal GetScrollbarBox();
    static constexpr int cxLoadingRows = 4;
    static constexpr int cxSaveSlots = 100;

    // ---- Treasure report (FlexMenuTreasure.cpp) --------------------------------------
    // The typed word that writes the report, and the report's file name in
    // the game's folder (the working directory).
    static const char* const cxTreasureWord;
    static const char* const cxTreasureReportName;
    // One key of a typed word: the first character of its text (a key's
    // name or what it types), lowered, against the word's letter at the
    // progress. A match moves the progress on; true (with the catalyst tone)
    // once the whole word of the length is typed. A wrong key leaves the
    // progress where it was.
    bool HandleCheatCode(const char* keyName, int32_t& progress, int length, const char* word);
    // Counts the catalyst chests of every map under the debug adventure
    // folder's "Maps" and writes the report.
    void CountTreasures();
    // The report over the map folders listed in mapsFolder, written to
    // target through a temporary file; false when it could not be written.
    static bool WriteTreasureReport(const char* mapsFolder, const char* target);
    int GetCheatProgress() const { return mCheatProgress; }

    // ---- Inspection ----------------------------------------------------------------
    const TwoDimensionReal& GetPanel() const { return mPanel; }
    const TwoDimensionReal& GetDescriptionBox() const { return mDescriptionBox; }
    const TwoDimensionReal& GetBackBox() const { return mBackBox; }
    const TwoDimensionReal& GetControlsBox() const { return mControlsBox; }
    const TwoDimensionReal& GetScrollUpBox() const { return mScrollUpBox; }
    const TwoDimensionReal& GetScrollDownBox() const { return mScrollDownBox; }
    bool AreImagesResolved() const { return mImagesResolved; }
    bool IsLayoutReady() const { return mLayoutReady; }
    bool IsSorted() const { return mIsSorted; }
    bool IsClearedThisTick() const { return mClearedThisTick; }
    bool HasHeader() const { return mHeader.mIsShown; }
    int GetHeaderCount() const { return mHeader.mCount; }
    const char* GetHeaderText(int index) const;
    float GetHeaderScale(int index) const;
    float GetHeaderWidth() const { return mHeader.mWidth; }
    float GetHeaderHeight() const { return mHeader.mHeight; }
    float GetHeaderGap() const { return mHeader.mGap; }
    int GetHighlightSlot() const { return mHighlightSlot; }
    bool IsIntroActive() const { return mIsIntroActive; }
    int GetIntroTimer() const { return mIntroTimer; }
    bool IsDescriptionOn() const { return mDescription.mIsOn; }
    FlexButton* GetDescriptionSource() const { return mDescription.rSource; }
    AmberBitmap* GetDescriptionImage() const { return mDescription.rImage; }
    const char* GetDescriptionLine(int index) const;
    AmberBitmap* GetPreviewImage(int character, int form) const;
    const char* GetCharacterName(int index) const;
    const char* GetFormName(int index) const;

    // ---- Statics -------------------------------------------------------------------
    // Construct uses one placeholder image for every preview.
    static bool xUseDummySprites;
    // Draw the menus in the classic layout; set through the options manager.
    static bool xUseClassicUI;
    // Moving onto a button is silent until the tick counter reaches this.
    static int32_t xNoHighlightTimer;
    // The saved controls script has not run yet.
    static bool xNeedsToLoadControls;

    static void HookToLuaState(lua_State* L);

private:
    void FreeHeader();
    void ClearDescriptionLines();
    void HighlightOnlySlot(int slot);
    void PlaySound(const char* name);
    // The highlight sound of the full-screen modes.
    void Chime() { PlaySound("Menu|ChangeHighlight"); }
    // A card of the full-screen modes over a box, highlighted or not.
    void RenderScreenCard(const TwoDimensionReal& box, bool lit);
    void SwapInPendingList();
    void RenderHeaderLines(float alpha);
    void RenderDescription();
    void FreeRebindNames();
    int LoadingHoverAt(float x, float y) const;
    LoadingPack* SaveInSlot(int slot);
    void ScrollLoadingBy(int delta);
    void RewriteNoteOf(LoadingPack* pack, const char* note);
    // UpdateLoadingMode's steps: the note entry while it is open, the
    // pointer (with a dragged scrollbar), the wheel, the keys that move the
    // hover and its chime, and what a click or Enter on the hover does.
    // ActOnLoadingHover answers true when a save was loaded (the tick ends),
    // OpenLoadingNoteEntry false when the hovered row holds no save.
    void UpdateLoadingNoteEntry();
    void FollowLoadingPointer(int mouseX, int mouseY);
    void ScrollLoadingByWheel(int mouseZ);
    void MoveLoadingHoverByKeys(ControlManager* controls);
    void ChimeForLoadingHover();
    bool ActOnLoadingHover(float x, float y);
    void BeginNewGameFromLoading();
    bool LoadHoveredSave();
    bool OpenLoadingNoteEntry();
    static bool IsPointWithinCell(float x, float y, float left, float top, float bottom);
    // Canvas centre the panel is placed around.
    static constexpr float cxCentreX = 683.0f;
    static constexpr float cxCentreY = 384.0f;
    // A box off the canvas, for screens not laid out yet.
    static TwoDimensionReal OffscreenBox() { return TwoDimensionReal::FromWH(-100.0f, -100.0f, 1.0f, 1.0f); }
    // The small panel at the canvas centre an emptied menu starts from.
    static TwoDimensionReal EmptyPanel() { return TwoDimensionReal::FromWH(cxCentreX, cxCentreY, 20.0f, 20.0f); }

    int32_t mCheatProgress = 0;
    bool mClearedThisTick = false;
    bool mIsSorted = true;
    int32_t mHighlightSlot = -1;
    int32_t mLastMouseX = -1;
    int32_t mLastMouseY = -1;
    int32_t mLastMouseZ = -1;
    bool mIsIntroActive = false;
    int32_t mIntroTimer = 0;

    // Save-loading and key-rebinding screens.
    // Where the save-loading screen stands while it is open.
    struct LoadingScreen
    {
        bool mIsActive = false;
        int32_t mHover = 0;
        int32_t mOffset = 0;
        bool mIsEditingNote = false;
        bool mIsDraggingScrollbar = false;
        float mScrollbarAnchor = 0.0f;
    };
    LoadingScreen mLoading;
    TwoDimensionReal mBackBox = OffscreenBox();
    TwoDimensionReal mControlsBox = OffscreenBox();
    TwoDimensionReal mScrollUpBox = OffscreenBox();
    TwoDimensionReal mScrollDownBox = OffscreenBox();
    AmberLinkedList* mSaveList = nullptr;
    StringEntry* mNoteEntry = nullptr;
    // The key-rebinding screen's pointer and the cell it is setting.
    struct Rebinding
    {
        bool mIsActive = false;
        int32_t mHover = -1;
        bool mSecondSlot = false;
        int32_t mTarget = -1;
    };
    Rebinding mRebinding;
    char* mRebindNames[cxRebindRows] = {};
    int32_t mRebindCodes[cxRebindRows][6] = {};
    TwoDimensionReal mRebindRows[cxRebindRows] = {};
    TwoDimensionReal mSaveChangesBox = OffscreenBox();
    TwoDimensionReal mDefaultsBox = OffscreenBox();

    // The lines over the buttons and the room they take.
    struct Header
    {
        bool mIsShown = false;
        int32_t mCount = 0;
        FlexHeaderLine* mLines = nullptr;
        float mWidth = 0.0f;
        float mHeight = 0.0f;
        float mGap = 0.0f;
    };
    Header mHeader;

    // What the hovered button says about itself.
    struct Description
    {
        bool mIsOn = false;
        FlexButton* rSource = nullptr;
        AmberBitmap* rImage = nullptr;
        char mLines[cxDescriptionLines][cxDescriptionLineLength] = {};
    };
    Description mDescription;
    TwoDimensionReal mDescriptionBox = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    TwoDimensionReal mDescriptionImagePosition = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);

    bool mLayoutReady = false;
    float mClassicBorder = 4.5f;
    float mLeftMargin = 11.0f;
    float mTopMargin = 11.0f;
    float mButtonScale = 1.5f;
    float mRowHeight = 24.0f;
    char* mCharacterNames[cxCharacterNames] = {};
    char* mFormNames[cxFormNames] = {};
    TwoDimensionReal mPanel = EmptyPanel();
    AmberLinkedList* mPendingList = nullptr;

    bool mImagesResolved = false;
    AmberBitmap* rCardBorder = nullptr;
    AmberBitmap* rUpArrow = nullptr;
    AmberBitmap* rDownArrow = nullptr;
    AmberFont* rMainFont = nullptr;
    AmberBitmap* rPreviewImages[cxCharacterNames][cxFormNames] = {};
};
