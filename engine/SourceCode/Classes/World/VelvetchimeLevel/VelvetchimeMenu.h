// The visual-novel title screen, a level of its own: a background, a bobbing
// title card and the buttons Continue, New Game, Gallery, Quit and Settings.
// While it shows it listens for typed words that switch on story options.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Macros/Geometry.h"

#include <cstdint>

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
    // One step of matching a typed key against a code; true when the code
    // was completed by this key.
    bool HandleCheatCode(const char* keyName, int& position, int length, const char* code);
    // Loads the mode's fonts from the game folder's "Datafiles".
    static void BootVelvetchimeFonts();
    // The slot file's path: "<game>/../../Saves/SaveNN.alf".
    static char* BuildSlotPath(int slot);

    void Update() override;
    void Render() override;

    // The pages that come with their own parts: the disclaimer hands over to
    // the title at once, the gallery and load menu go back to it, and none
    // draws anything yet.
    void UpdateDisclaimer() { mMode = cxModeTitle; }
    void RenderDisclaimer() {}
    void OpenLoadMenu() { mMode = cxModeTitle; }
    void UpdateLoadMenu() { mMode = cxModeTitle; }
    void RenderLoadMenu() {}
    void AllocateGallerySpace(int) {}
    void SetGalleryImage(int, const char*) {}
    void RefreshImagesByPage(int) {}
    void UpdateGallery() { mMode = cxModeTitle; }
    void RenderGallery() {}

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
    void RenderTitle();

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
