// The text adventure's level: one screen with an automap in the upper left,
// a scrolling text log with a typed command line below it, navigation and
// zoom buttons, and a battle drawn over it while one runs. Scripts drive it
// through the TL_ family: they queue text, portraits, sounds and scripts
// into an instruction queue the level plays out in order, and receive every
// typed or clicked command, lower-cased, through one string handler script.
//
// The level's pieces live in several files: TextLevel.cpp (construction,
// skins, the tick), TextLevelParser.cpp (the log, the instruction queue and
// the command line), TextLevelRender.cpp (the page and the text zone),
// TextLevelCombat.cpp (starting, ticking and finishing a battle),
// TextLevelSave.cpp (the saved variable tree and the save listing) and
// TextLevelLua.cpp (the TL_ family).
// Its state is kept in small records, each in a header of its own: the log,
// the instruction queue, the input, the zoom, the skin, the portraits, the
// music, the fades, the major dialogue and the battle.
#pragma once

#include "Classes/Root/RootObjectBusy.h"

#include "Classes/World/TextLevel/TextLevOptionsHost.h"
#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/TextLevelFades.h"
#include "Classes/World/TextLevel/TextLevelInput.h"
#include "Classes/World/TextLevel/TextLevelLocality.h"
#include "Classes/World/TextLevel/TextLevelLog.h"
#include "Classes/World/TextLevel/TextLevelMajorDialogue.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "Classes/World/TextLevel/TextLevelMusic.h"
#include "Classes/World/TextLevel/TextLevelQueue.h"
#include "Classes/World/TextLevel/TextLevelPortraits.h"
#include "Classes/World/TextLevel/TextLevelSkin.h"
#include "Classes/World/TextLevel/TextLevelZoom.h"
#include "Classes/World/TextLevel/TilesetAnimation.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AudioPackage;
class DeckEditor;
class StringEntry;
class TextLevelWorld;
class TextLevOptions;

class TextLevel : public TiledLevel, public TextLevOptionsHost
{
public:
    TextLevel();
    ~TextLevel() override;
    TextLevel(const TextLevel&) = delete;
    TextLevel& operator=(const TextLevel&) = delete;

    // The map manager's active level when it is a text level.
    static TextLevel* Fetch();
    static void HookToLuaState(lua_State* L);

    // ---- Lifetime ----
    void ProvideSuspendedLevel(RootLevel* level);
    RootLevel* LiberateSuspendedLevel();
    RootLevel* GetSuspendedLevel() { return mSuspendedLevel; }
    // Whether the level is running its tick, a command or a queue walk, and
    // whether it was let go of meanwhile (it stops playing at once and is
    // deleted when that code returns).
    bool IsBusy() const { return RootObjectBusy::IsBusy(this); }
    bool IsRetiring() const { return RootObjectBusy::IsDeletionPending(this); }
    // Hands the map manager a new level in place of the active one; a level
    // that is running a script is deleted once it is done.
    static void ReplaceActiveLevel(RootLevel* level);

    // ---- Skins ----
    void ConstructSparkwisp();
    void ConstructLoomgrave();
    bool IsConstructed() const { return mSkin.mIsConstructed; }

    // ---- Queries and settings ----
    bool IsDarkTheme() const override { return mSkin.mIsDarkMode; }
    bool IsLargeTextMode() const override { return mSkin.mIsLargeText; }
    int GetCurrentZoomIndex() const { return mZoom.mZoomIndex; }
    float GetCurrentScale() const { return mZoom.mCurrentScale; }
    int GetLastID() const { return mLastID; }
    const char* GetSaveIndex(int slot) const;
    int GetDeckEditorCardCount(int slot) const;
    void SetDarkMode(bool flag) override { mSkin.mIsDarkMode = flag; }
    void SetLargeText(bool flag) override { mSkin.mIsLargeText = flag; }
    // The owned deck editor and options screen, which the level ticks and draws.
    DeckEditor* GetDeckEditor() { return mDeckEditor; }
    TextLevOptions* GetOptionsScreen() { return mOptionsScreen; }
    void ActivateOptionsMenu();
    void SetZoomIndex(int index);
    void SetMapFocus(float x, float y);
    float GetMapFocusX() const { return mZoom.mMapFocusX; }
    float GetMapFocusY() const { return mZoom.mMapFocusY; }
    void SetNavFlags(uint16_t flags) { mNavigationFlags = flags; }
    uint16_t GetNavFlags() const { return mNavigationFlags; }
    void SetPlayerWorldTile(int x, int y, int z);
    int GetPlayerTileX() const { return mPlayerTileX; }
    int GetPlayerTileY() const { return mPlayerTileY; }
    int GetPlayerTileZ() const { return mPlayerTileZ; }
    void SetMapFadeTimer(float value) { mFades.mMapFadeValue = value; }
    void SetMapFadeDelta(float value) { mFades.mMapFadeDelta = value; }
    float GetMapFadeValue() const { return mFades.mMapFadeValue; }
    void SetStorageLine(int index, const char* text);
    const char* GetStorageLine(int index) const;
    int GenerateID() { return ++mLastID; }
    // The command a click on the automap runs now ("Null" for none).
    const char* GetHoverCommand() const;
    bool AreNavigationHidden() const { return mSkin.mHideNavigation; }
    TextLevelLocality& GetLocality() { return mLocality; }

    // ---- Effects ----
    void StartFadeOut(const char* script);
    void StartFadeIn(const char* script);
    bool IsFadingOut() const { return mFades.mIsFadingOut; }
    bool IsFadingIn() const { return mFades.mIsFadingIn; }
    int GetFadeTimer() const { return mFades.mFadeTimer; }
    void RegisterAmbientMusicTrack(const char* package, const char* name, float volume);
    void ModifyAmbientMusicTrack(const char* name, float volume);
    const TextLevMusicPack* GetAmbientTrack(const char* name) const;
    void ActivateMajorDialogueMode();
    void ActivateEndingMode();
    bool IsMajorDialogueActive() const { return mMajor.mMajorDialogueActive; }
    bool IsMajorDialogueRequested() const { return mMajor.mMajorDialogueRequested; }
    int GetDialogueTimer() const { return mMajor.mDialogueTimer; }

    // ---- The tick ----
    void Update() override;

    // ---- World ----
    // The automap's rooms, its builder, overlays and player map.
    TextLevelWorld* GetWorld() { return mWorld.get(); }

    // ---- Log, queue and command line ----
    void RegisterBlocker();
    void RegisterAppend(const char* text);
    void RegisterImage(const char* name, const char* path, int slot);
    void SetDefaultImage(const char* name, const char* path, int slot);
    void UnregisterImage();
    void RegisterExecScript(const char* path, int count, const std::vector<std::string>& arguments);
    void RegisterPlaySFX(const char* name);
    void RegisterFadeOut(const char* script);
    void RegisterFadeIn(const char* script);
    bool HandleEvents(bool force);
    void RunCommand(const char* text);
    void SetStringHandler(const char* path);
    bool CanRunInstructions() const { return !mQueue.mIsBlocked; }
    bool IsBlocked() const { return mQueue.mIsBlocked; }
    size_t GetQueueLength() const { return mQueue.mInstructions.size(); }
    const std::deque<TextLogLine>& GetLog() const { return mLog.mLines; }
    const std::deque<std::string>& GetHistory() const { return mInput.mHistory; }
    int GetHistoryCursor() const { return mInput.mHistoryCursor; }
    const char* GetLastCommand() const { return mInput.mLastCommand.c_str(); }
    int GetLogScroll() const { return mLog.mScroll; }
    void SetLogScroll(int scroll);
    bool IsDraggingLogScroll() const { return mLog.mIsDraggingScroll; }
    int GetLineStagger() const { return mLog.mLineStagger; }
    bool WasTextAppendedThisTick() const { return mLog.mTextAppendedThisTick; }
    StringEntry* GetCommandEntry() { return mInput.mCommandEntry; }
    AmberBitmap* GetPortraitImage(int slot) const;
    AmberBitmap* GetPreviousPortraitImage(int slot) const;
    AmberBitmap* GetDefaultPortraitImage(int slot) const;
    const char* GetCurrentImageName() const { return mPortraits.mCurrentImageName.c_str(); }
    const char* GetDefaultImageName() const { return mPortraits.mDefaultImageName.c_str(); }
    int GetPortraitCrossfade() const { return mPortraits.mCrossfadeTimer; }

    // ---- Combat ----
    void SetCombatType(int type) { mCombat.mChosenCombatType = type; }
    int GetChosenCombatType() const { return mCombat.mChosenCombatType; }
    void SetCombatActiveMode(bool flag) { mCombat.mCombatActiveMode = flag; }
    void ActivateCombat();
    void SetHideStatsFlag(bool flag) { mCombat.mHideStats = flag; }
    bool IsHidingStats() const { return mCombat.mHideStats; }
    void SetPlayerStats(int hp, int maxHP, int attack, int defence, const char* imagePath);
    void SetCombatScripts(const char* victory, const char* defeat);
    void FinalizeCombat();
    void ReresolveStatsAfterCombat();
    void UpdateCombat();
    void RenderCombat();
    bool IsCombatActive() const { return mCombat.mActiveCombatType != 0; }
    int GetActiveCombatType() const { return mCombat.mActiveCombatType; }
    int GetPlayerHP() const { return mCombat.mPlayerHP; }
    int GetPlayerMaxHP() const { return mCombat.mPlayerMaxHP; }
    int GetPlayerAttack() const { return mCombat.mPlayerAttack; }
    int GetPlayerDefence() const { return mCombat.mPlayerDefence; }
    int GetPotions() const { return mCombat.mPotions; }
    int GetTicksSinceCombat() const { return mCombat.mTicksSinceCombat; }
    TextCombat* GetTypingCombatHandler() { return mCombat.mTypingCombat.get(); }
    TextCombat* GetWordCombatHandler() { return mCombat.mWordCombat.get(); }

    // ---- Saves ----
    // False (with an error line) when nothing was written.
    bool SaveFile(const char* path);
    bool LoadFile(const char* path);
    int PopulateSavePaths(const char* folder);

    // ---- Drawing ----
    float GetDepth() override { return 1.0f; }
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;
    void RenderGUI();
    void RenderTextZone();

    // Canvas layout.
    static constexpr float cxLogLeft = 15.0f;
    static constexpr float cxLogBottom = 700.0f;
    static constexpr float cxLogTop = 404.0f;
    static constexpr float cxWrapWidth = TextLevelLog::cxWrapWidth;
    static constexpr int cxMaxLogLines = 100;
    static constexpr int cxMaxHistory = 50;
    static constexpr int cxMaxLogScroll = 90;
    static constexpr int cxFadeTicks = 180;
    static constexpr int cxSaveSlots = 20;

private:
    void ConstructSkin(bool sparkwisp);
    // The tick, as its steps in order; a step returning true ended the tick.
    void UpdateTick();
    bool TickFades();
    void TickWorldAndMusic();
    bool TickCombat();
    void TickLog();
    bool TickScreensOverThePage();
    void TickMouse(int& mouseX, int& mouseY);
    bool TickInput(float mouseX, float mouseY);
    bool TickCommandLineAndClicks(float mouseX, float mouseY);
    void StartRequestedMajorDialogue();
    void UpdateMusic();
    void UpdateMajorDialogue(bool& endTick);
    void ApplyMouseWheel(int mouseX, int mouseY, int wheel);
    // Returns true when the click ended the tick.
    bool HandleButtons(float mouseX, float mouseY);
    void HandleCommandLine(bool& endTick);
    void HandleLogScrollbar(float mouseX, float mouseY);
    AmberFont* LogFont() const;
    void PushLogLine(const std::string& text, int timer);
    void RunScript(const char* path);
    void SetZoom(int index);

    // Ids and suspension.
    int mLastID = 0;
    RootLevel* mSuspendedLevel = nullptr;

    // Skin and theme.
    TextLevelSkin mSkin;
    // What the skin's masks and paper cover, read once per image.
    TextLevelMasks mMasks;

    // Saves.
    std::vector<std::string> mSaveNames;

    // Music.
    TextLevelMusic mMusic;

    // Portraits and storage lines.
    TextLevelPortraits mPortraits;

    // Log.
    TextLevelLog mLog;

    // World.
    std::unique_ptr<TextLevelWorld> mWorld;
    int mPlayerTileX = -1000, mPlayerTileY = -1000, mPlayerTileZ = -100;

    // Fades.
    TextLevelFades mFades;

    // Zoom.
    TextLevelZoom mZoom;

    // Input.
    TextLevelInput mInput;

    // The owned screens over the page.
    DeckEditor* mDeckEditor;
    TextLevOptions* mOptionsScreen;

    // Queue.
    TextLevelQueue mQueue;

    // Combat.
    TextLevelCombatState mCombat;

    // The locality window and its popup of commands.
    TextLevelLocality mLocality;

    // Which navigation buttons are lit, and 0x200 to hide the pad and zoom bar.
    uint16_t mNavigationFlags = 0;

public:
    // Layout on the canvas (x, y, width, height).
    TwoDimensionReal mOptionsButton;
    TwoDimensionReal mMapRegion;
    TwoDimensionReal mNavigationButtons[9];
    TwoDimensionReal mZoomInButton;
    TwoDimensionReal mZoomOutButton;

private:
    // Major dialogue.
    TextLevelMajorDialogue mMajor;
};
