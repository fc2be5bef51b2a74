// The visual-novel title screen, a level of its own: a background, a bobbing
// title card and the buttons Continue, New Game, Gallery, Quit and Settings.
// While it shows it listens for typed words that switch on story options.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Macros/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;

class VelvetchimeMenu : public RootLevel
{
public:
    enum Mode
    {
        cxModeTitle = 0,
        cxModeGallery = 1,
        cxModeDisclaimer = 2,
        cxModeLoadMenu = 3,
    };
    enum Button
    {
        cxButtonContinue = 0,
        cxButtonNewGame = 1,
        cxButtonGallery = 2,
        cxButtonQuit = 3,
        cxButtonSettings = 4,
        cxButtonTotal = 5,
    };
    static constexpr int cxSaveSlots = 3;
    static constexpr int cxCheatCodes = 5;

    VelvetchimeMenu();
    ~VelvetchimeMenu() override = default;

    // The active level when it is a title menu, else a standing instance that
    // is never made active.
    static VelvetchimeMenu* Fetch();

    // Which of the three slot files exist.
    void RecheckFileExistence();
    // One step of matching a typed key against a code, by the first
    // character of its text (a key's name or what it types); true when the
    // code was completed by this key.
    bool HandleCheatCode(const char* keyName, int& position, int length, const char* code);
    // Loads the mode's fonts from the game folder's "Datafiles".
    static void BootVelvetchimeFonts();
    // The slot file's path: "<game>/../../Saves/SaveNN.alf".
    static char* BuildSlotPath(int slot);

    void Update() override;
    // The sorted render pass draws only what is queued: the title queues
    // itself, or it would never be drawn there.
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;

    // The load menu: three slot cards read from the slot files' beginnings;
    // a slot is selected, played (fade to black, then the story replays to
    // its checkpoint), deleted, or marked for renaming after loading.
    struct SlotCard
    {
        AmberBitmap* rPreview = nullptr;
        char mName[32] = {}; // empty: the slot is free
        char mPlayTime[32] = {};
    };
    // Reads one slot file's card; false (the card left empty) for a missing
    // file, and with an error line for one that is not a readable story save.
    static bool ReadSlotCard(const char* path, SlotCard& card);
    // "H:MM" of a play time in logic ticks.
    static void FormatPlayTime(float ticks, char* out, size_t size);
    void OpenLoadMenu();
    void UpdateLoadMenu();
    void RenderLoadMenu();
    const SlotCard& GetSlotCard(int slot) const { return mSlotCards[slot < 0 || slot >= cxSaveSlots ? 0 : slot]; }
    int GetSelectedSlot() const { return mSelectedSlot; }
    bool IsFadingOutToLoad() const { return mLoadFadeOut; }
    int GetLoadMenuTimer() const { return mLoadMenuTimer; }

    // The disclaimer, shown once a run before the title: quit or proceed.
    void UpdateDisclaimer();
    void RenderDisclaimer();
    // The gallery: a paged 3 x 3 grid over the paths the gallery script
    // declares; a click on a picture enlarges it.
    static constexpr int cxGalleryTiles = 9;
    void AllocateGallerySpace(int count);
    void SetGalleryImage(int index, const char* path);
    void RefreshImagesByPage(int page);
    void UpdateGallery();
    void RenderGallery();
    int GetGalleryPage() const { return mGalleryPage; }
    int GetGalleryZoom() const { return mGalleryZoom; }
    int GetGalleryCount() const { return static_cast<int>(mGalleryPaths.size()); }
    AmberBitmap* GetPageImage(int tile) const
    {
        return tile >= 0 && tile < cxGalleryTiles ? rPageImages[tile] : nullptr;
    }
    int GetDisclaimerHover() const { return mDisclaimerHover; }

    // State for the tests and the drawing.
    int GetMode() const { return mMode; }
    int GetHoveredButton() const { return mHoveredButton; }
    int GetTickCounter() const { return mTickCounter; }
    bool AreImagesReady() const { return mImagesReady; }
    bool AreAllSlotsUsed() const { return mAllSlotsUsed; }
    bool DoesAnySaveExist() const { return mAnySaveExists; }
    int GetCheatPosition(int code) const { return code >= 0 && code < cxCheatCodes ? mCheatPositions[code] : 0; }
    const TwoDimensionReal& GetButton(int i) const { return mButtons[i]; }

    static bool xIsLevelSelectEnabled;
    static bool xSpeedupFlag;
    static bool xSkipToChapter2;
    static bool xImmediateRename;

    static void HookToLuaState(lua_State* L);

private:
    void UpdateTitle();
    void RunScriptChecker();
    // One typed key stepped through the five codes in order.
    void StepCheatCodes(const char* typed);
    void RenderTitle();
    void LoadSelectedSlot();

    enum GalleryRect
    {
        cxGalleryBack = 0,
        cxGalleryCorner = 1,
        cxGalleryTile0 = 2,
        cxGalleryLeft = 11,
        cxGalleryRight = 12,
        cxGalleryZoomClose = 13,
        cxGalleryRectsTotal = 14,
    };
    enum LoadMenuRect
    {
        cxLoadBack = 0,
        cxLoadSlot0 = 1,
        cxLoadPlay = 4,
        cxLoadDelete = 5,
        cxLoadPencil0 = 6,
        cxLoadRectsTotal = 9,
    };

    bool mAllSlotsUsed = false;
    bool mAnySaveExists = false;
    int32_t mCheatPositions[cxCheatCodes] = {};
    float mMouseX = 0.0f;
    float mMouseY = 0.0f;
    int32_t mMode = cxModeTitle;
    int32_t mTickCounter = 0;
    AmberBitmap* rTitleBackground = nullptr;
    AmberBitmap* rOverlayBackground = nullptr;
    int32_t mHoveredButton = -1;
    TwoDimensionReal mButtons[cxButtonTotal];
    // The fade timers of the gallery and the load menu, and the load menu's
    // fade-out to a loaded story; their pages run them.
    int32_t mGalleryTimer = 0;
    int32_t mLoadMenuTimer = 0;
    int32_t mLoadFadeOutTimer = 0;
    int32_t mDisclaimerHover = -1;
    TwoDimensionReal mDisclaimerProceed = {};
    TwoDimensionReal mDisclaimerQuit = {};
    int32_t mGalleryPage = 0;
    int32_t mGalleryZoom = -1;
    // A path per picture; empty until the script sets it.
    std::vector<std::string> mGalleryPaths;
    AmberBitmap* rPageImages[cxGalleryTiles] = {};
    TwoDimensionReal mGalleryRects[cxGalleryRectsTotal];
    int32_t mSelectedSlot = -1;
    bool mLoadFadeOut = false;
    SlotCard mSlotCards[cxSaveSlots];
    TwoDimensionReal mLoadRects[cxLoadRectsTotal];

    bool mImagesReady = false;
    struct Resources
    {
        AmberFont* rSwagger20;
        AmberFont* rSwagger40;
        AmberFont* rSwagger60;
        AmberBitmap* rBack;
        AmberBitmap* rClose;
        AmberBitmap* rSettings;
        AmberBitmap* rTitleCard;
        AmberBitmap* rBoxBlack;
        AmberBitmap* rBoxWhite;
        AmberBitmap* rLoadBacking;
        AmberBitmap* rLoadDelete;
        AmberBitmap* rLoadHeader;
        AmberBitmap* rLoadPencil;
        AmberBitmap* rLoadPlay;
        AmberBitmap* rLoadSelectedBacking;
        AmberBitmap* rGalleryBlackBack;
        AmberBitmap* rGalleryBack;
        AmberBitmap* rGalleryRgt;
        AmberBitmap* rGalleryLft;
        AmberBitmap* rDisclaimer;
        AmberBitmap* rDisclaimerReadySelected;
        AmberBitmap* rDisclaimerReadyUnselected;
        AmberBitmap* rDisclaimerNotReadySelected;
        AmberBitmap* rDisclaimerNotReadyUnselected;
    } mResources = {};
};
