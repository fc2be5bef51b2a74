// The text adventure's title screen, a level of its own: a layered title
// picture that flickers in a fixed rhythm, and four text menus (main, new
// game, load game, options) that slide in from the left. Every way out runs
// the title's post-exec script with one text argument naming the choice:
//   "Tutorial", "New Game|<Normal|Hard|Easy>|<Wait|Active>",
//   "New Game NoTut|...", "Load Game|<save name>".
// Scripts create it with LVT_Create; the map manager then runs it.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Classes/World/TextLevel/LVTMenuOptionPack.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class LoomgraveTitle;

// One text menu of the title: entries, their value parts and the handler
// their clicks go to. Entry indexes outside the menu are ignored throughout.
struct LVTMenuPack
{
    using ClickHandler = void (*)(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl);

    int32_t mVisibilityTimer = 0;
    std::vector<std::string> mEntries;
    std::vector<LVTMenuOptionPack> mOptions;
    ClickHandler rHandler = nullptr;

    int GetEntryCount() const { return static_cast<int>(mEntries.size()); }
    void AllocateEntries(int count);
    void SetEntryText(int entry, const char* text);
    void SetOptionText(int entry, int line, const char* text);
    void SetOptionType(int entry, int kind);
    void SetOptionValsI(int entry, int value, int second);
    void SetOptionStringOverride(int entry, const char* text);
    void SetClickHandler(ClickHandler handler) { rHandler = handler; }
};

class LoomgraveTitle : public RootLevel
{
public:
    enum Menu
    {
        cxMenuMain = 0,
        cxMenuNewGame = 1,
        cxMenuLoadGame = 2,
        cxMenuOptions = 3,
        cxMenusTotal = 4,
    };
    static constexpr int cxFadeInTicks = 30;
    static constexpr int cxMenuSlideTicks = 45;
    static constexpr int cxMenuInputFrom = 21; // input once the slide timer is above this
    static constexpr int cxFadeOutTicks = 30;
    static constexpr int cxSavesPerPage = 5;
    static constexpr int cxLayers = 7;
    // Texts handed to scripts and drawn as entries keep to this many characters.
    static constexpr int cxArgumentMax = 127;
    // Longer save names are not listed: they could not be handed on whole.
    static constexpr int cxSaveNameMax = 100;

    LoomgraveTitle();
    ~LoomgraveTitle() override;

    bool IsOfType(int type) override;
    void Update() override;
    void Render() override;
    void AddToRenderList(AmberLinkedList* list) override;

    void SetPostExecScript(const char* path);
    const char* GetPostExecScript() const { return mPostExec.empty() ? nullptr : mPostExec.c_str(); }
    // With a function, the fade-out begins and the function runs when it ends.
    void BeginFadeout(void (*function)(LoomgraveTitle*));

    void ScanSavegames();
    void PopulateSavegames();
    void RenderBackground(float alpha);

    static void HandleClick_Main(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl);
    static void HandleClick_Newgame(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl);
    static void HandleClick_LoadGame(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl);
    static void HandleClick_Options(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl);
    static void Fadeout_Tutorial(LoomgraveTitle* title);
    static void Fadeout_NewGame(LoomgraveTitle* title);
    static void Fadeout_NewGameNoIntro(LoomgraveTitle* title);
    static void Fadeout_LoadGame(LoomgraveTitle* title);

    // Entry i's hit box in canvas coordinates (what a click must land in).
    void GetEntryBox(int menu, int entry, float& left, float& top, float& right, float& bottom);

    // Read-outs for the level and for tests.
    LVTMenuPack* GetMenu(int index);
    int GetCurrentMenu() const { return mCurrentMenu; }
    void SetCurrentMenu(int menu) { mCurrentMenu = menu; }
    int GetHighlight() const { return mHighlight; }
    int GetFadeInTimer() const { return mFadeInTimer; }
    int GetFrameCounter() const { return mFrameCounter; }
    bool IsFadingOut() const { return mIsFadingOut; }
    int GetDifficulty() const { return mDifficulty; }
    int GetCombatStyle() const { return mCombatStyle; }
    int GetPageOffset() const { return mPageOffset; }
    int GetSelectedSave() const { return mSelectedSave; }
    const std::vector<std::string>& GetSaveNames() const { return mSaveNames; }
    bool IsReady() const { return mIsReady; }
    // Which title layers the frame counter c shows, as a bit set (bit n:
    // layer n).
    static int LayersForFrame(int c);

    // The folder listed for saves; the game's "Saves/" unless a test points
    // it elsewhere.
    static std::string xSavesFolder;

    static void HookToLuaState(lua_State* L);

private:
    void BuildMenuMain();
    void BuildMenuNewgame();
    void BuildMenuLoadGame();
    void BuildMenuOptions();
    void UpdateInput();
    void RunPostExec(const char* argument);
    void SetDifficultyLines();
    void SetStyleLines();

    bool mIsShowing = true;
    int32_t mFadeInTimer = 0;
    std::string mPostExec;
    int32_t mFrameCounter = 0;
    bool mIsFadingOut = false;
    int32_t mFadeOutTimer = 0;
    void (*rFadeOutFunction)(LoomgraveTitle*) = nullptr;

    int32_t mDifficulty = 0;
    char mDifficultyNames[3][32] = {"Normal", "Hard", "Easy"};
    int32_t mCombatStyle = 0;
    char mStyleNames[2][32] = {"Turn Mode", "Active Mode"};
    char mResolutionText[80] = {};

    int32_t mHighlight = -1;
    int32_t mCurrentMenu = cxMenuMain;
    LVTMenuPack mMenus[cxMenusTotal];

    int32_t mSelectedSave = -1;
    int32_t mPageOffset = 0;
    std::vector<std::string> mSaveNames;
    // Entry texts of the load menu that are built from the save list.
    std::string mLoadTexts[10];

    bool mIsReady = false;
    struct Resources
    {
        AmberFont* rLargeFont;
        AmberFont* rMediumFont;
        AmberBitmap* rLayers[cxLayers];
    };
    Resources mRes;
};
