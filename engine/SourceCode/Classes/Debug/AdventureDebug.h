// The adventure mode's developer menu: a full-screen list over the adventure
// level with pages to warp to any map, fire a cutscene's start-up script,
// browse the script variables, wipe or respawn field enemies, help the party,
// switch a character's form, edit topic levels, clear a stuck overlay, run the
// script checker and run the automated builds. It opens only while the
// developer switch is on (Classes/Debug/DeveloperTools.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberFont;

enum AdventureDebugMode : int32_t
{
    ADEBUG_MODE_MAIN = 0,
    ADEBUG_MODE_WARP = 1,
    ADEBUG_MODE_SCENES = 2,
    ADEBUG_MODE_SCRIPTVARS = 3,
    ADEBUG_MODE_ENEMIES = 4,
    ADEBUG_MODE_PARTY = 5,
    ADEBUG_MODE_FORMS = 6,
    ADEBUG_MODE_TOPICS = 7,
    ADEBUG_MODE_SCRIPTHUNTER = 8,
    ADEBUG_MODE_BUILDS = 9,
};

// A node of the warp tree: a folder has children, a destination has none.
struct WarpListing
{
    std::string mName;
    bool mIsFolder = false;
    std::vector<WarpListing> mChildren;
};

class AdventureDebug
{
public:
    bool IsVisible() const { return mIsVisible; }
    void Show();
    void Hide() { mIsVisible = false; }
    void SetVisibility(bool flag) { flag ? Show() : Hide(); }

    void Update();
    void Render();
    void RenderOverlay();

    // Page changes: each sets the mode, puts the cursor on row 0 and counts the rows.
    void SetToMain();
    void SetToWarp();
    void SetToScenes();
    void SetToScriptVars();
    void SetToEnemies();
    void SetToParty();
    void SetToForms();
    void SetToTopics();
    void SetToScriptHunter();
    void SetToBuilds();

    // Page data.
    void RebuildVariableListing();
    void BuildTopicListing();
    void BuildWarpListing();

    int GetMode() const { return mMode; }
    int GetCursor() const { return mCursor; }
    int GetEntryCount() const { return mEntryCount; }
    int GetVariableScroll() const { return mVariableScroll; }
    int GetTopicScroll() const { return mTopicScroll; }
    bool IsBuildEmulation() const { return mBuildEmulation; }
    int GetBuildOutput() const { return mBuildOutput; }
    const std::vector<WarpListing>* GetCurrentWarpList() const { return rCurrentWarpList; }
    const std::vector<std::string>& GetVariableNames() const { return mVariableNames; }
    const std::vector<std::string>& GetVariableValues() const { return mVariableValues; }
    const std::vector<int>& GetTopicLevels() const { return mTopicLevels; }
    // The last sound cue the menu played (null before any).
    const char* GetLastCue() const { return rLastCue; }

    // The page's title and the texts of its rows (first column, second column;
    // the second is empty where a page has none), as Render draws them.
    std::string PageTitle() const;
    std::vector<std::pair<std::string, std::string>> PageRows() const;

    // Lists that scripts fill, shared by every adventure level.
    static inline std::vector<std::string> xWarpDestinations;
    static inline std::vector<std::string> xSceneListing;
    static inline std::vector<std::string> xFormListing;
    static inline std::vector<std::string> xmScriptHunterPathsList;
    // While true, field enemies never see the player.
    static inline bool xCamouflageMode = false;

    static void AllocateWarpDestinations(int count) { AllocateSpaceIn(xWarpDestinations, count); }
    static void SetWarpDestination(int index, const char* text) { SetIn(xWarpDestinations, index, text); }
    static void AllocateSceneListings(int count) { AllocateSpaceIn(xSceneListing, count); }
    static void SetSceneListing(int index, const char* text) { SetIn(xSceneListing, index, text); }
    static void AllocateFormHandlers(int count) { AllocateSpaceIn(xFormListing, count); }
    static void SetFormHandler(int index, const char* text) { SetIn(xFormListing, index, text); }
    // Empties every script-filled list and turns camouflage off.
    static void ResetStatics();

    static void HookToLuaState(lua_State* L);

private:
    static void AllocateSpaceIn(std::vector<std::string>& list, int count);
    static void SetIn(std::vector<std::string>& list, int index, const char* text);

    void Sound(const char* cue);
    void StandardCursorUpdate();
    void ReturnToMain(int cursor);
    void UpdateMain();
    void UpdateWarp();
    void UpdateScenes();
    void UpdateEnemies();
    void UpdateParty();
    void UpdateForms();
    void UpdateTopics();
    void UpdateScriptHunter();
    void UpdateBuilds();

    bool mIsVisible = false;
    int32_t mMode = ADEBUG_MODE_MAIN;
    int32_t mCursor = 0;
    int32_t mEntryCount = 11;

    int32_t mVariableScroll = 0;
    std::vector<std::string> mVariableNames;
    std::vector<std::string> mVariableValues;

    int32_t mTopicScroll = 0;
    std::vector<std::string> mTopicNames;
    std::vector<int> mTopicLevels;

    bool mBuildEmulation = true;
    int32_t mBuildOutput = 1; // 0 none, 1 the error stream, 2 a file

    const char* rLastCue = nullptr;

    bool mFontReady = false;
    AmberFont* rFont = nullptr;

    std::vector<WarpListing> mWarpTree;
    const std::vector<WarpListing>* rCurrentWarpList = nullptr;
    struct WarpBack
    {
        int32_t mCursor;
        const std::vector<WarpListing>* rList;
    };
    std::vector<WarpBack> mWarpBackStack;
};
