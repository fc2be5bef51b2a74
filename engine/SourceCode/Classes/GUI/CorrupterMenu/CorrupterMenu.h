// The monster-lord menu of the classic room level: a full-screen, mouse-run
// menu with a row of tabs (Status, Minions, Summon, Magic, Transform) and a
// Close button. While it is open the level hands it the whole tick and draws
// it over everything. The player's MP, the minions' standing orders and the
// summon catalogue are engine-wide and reached by scripts through CM_.
//
// The menu needs its card image and two fonts. Without them the level does
// not open it; once open it always closes with Escape or Cancel as well as
// with the Close button.
#pragma once

#include "Classes/Root/RootObject.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class PerkPack;

// One entry of the summon catalogue.
struct SummonPack
{
    std::string mName;
    int mMPCost = 0;
    int mScriptNumber = 0;
    int mHealth = 0;
    int mWillPower = 0;
    AmberBitmap* rIcon = nullptr;
    AmberBitmap* rPortrait = nullptr;
    static constexpr int cxLines = 5;
    bool mHasLine[cxLines] = {};
    std::string mLines[cxLines];
    // Stores a copy for lines 0 to 4; other indices are ignored.
    void SetLine(int index, const char* text);
};

// One row of the Minions page. The actor is kept by id, so a monster deleted
// while the page is open drops out of the listing instead of being drawn.
struct MonsterPack
{
    uint32_t mActorID = 0;
    std::string mName;
    AmberBitmap* rIcon = nullptr;
};

class CorrupterMenu : public RootObject
{
public:
    enum Page : uint8_t
    {
        kStatus = 0,
        kMinions = 1,
        kSummon = 2,
        kMagic = 3,
        kTransform = 4,
    };
    static constexpr int cxTabs = 5;
    static constexpr int cxCloseTab = -1;
    static constexpr int cxDescriptionLines = 12;
    static constexpr int cxDescriptionLength = 128;

    CorrupterMenu();
    ~CorrupterMenu() override;

    // The corrupter menu of the active room level, or null.
    static CorrupterMenu* Fetch();

    bool HasResources() const { return mResourcesVerified; }
    bool IsVisible() const { return mVisible; }
    void SetVisibility(bool flag);
    int GetPage() const { return mPage; }
    bool IsStatusMode() const { return mPage == kStatus; }
    bool IsMinionsMode() const { return mPage == kMinions; }
    bool IsSummonMode() const { return mPage == kSummon; }
    bool IsMagicMode() const { return mPage == kMagic; }
    bool IsTransformMode() const { return mPage == kTransform; }
    void SetToStatusMode();
    void SetToMinionsMode();
    void SetToSummonMode();
    void SetToMagicMode();
    void SetToTransformMode();

    void Update();
    void Render();

    // ---- Status page -----------------------------------------------------------------
    bool IsPerkConfirmationOpen() const { return mPerkConfirmationOpen; }
    int GetHighlightedPerk() const { return mHighlightedPerk; }
    void FillStatusDescription(PerkPack* perk);
    const char* GetDescriptionLine(int i) const;

    // ---- Summon page -----------------------------------------------------------------
    bool IsSummonConfirmationOpen() const { return mSummonConfirmationOpen; }
    bool IsSummonAffordable() const { return mSummonAffordable; }
    int GetHighlightedSummon() const { return mHighlightedSummon; }
    void SetSummonExecScript(const char* path) { mSummonScript = path ? path : ""; }
    const char* GetSummonExecScript() const { return mSummonScript.empty() ? nullptr : mSummonScript.c_str(); }
    void ExecuteSummon(SummonPack* pack);

    // ---- Minions page ----------------------------------------------------------------
    void RefreshMonsterListing();
    const std::vector<MonsterPack>& GetMinionList() const { return mMinions; }
    int GetHighlightedMinion() const { return mHighlightedMinion; }

    // Layout, for drawing and hit tests.
    const TwoDimensionReal& GetTab(int i) const { return mTabs[i]; }
    const TwoDimensionReal& GetCloseButton() const { return mTabs[cxTabs]; }
    const TwoDimensionReal& GetConfirmButton() const { return mConfirmButton; }
    const TwoDimensionReal& GetCancelButton() const { return mCancelButton; }
    const TwoDimensionReal& GetStandingOrdersButton() const { return mStandingOrdersButton; }
    float GetPerkListX() const { return mPerkListX; }
    float GetPerkListY() const { return mPerkListY; }
    int GetHoveredTab() const { return mHoveredTab; }

    static void HookToLuaState(lua_State* L);

    static int xPlayerMP;
    static std::string xStandingOrders;
    static std::vector<std::unique_ptr<SummonPack>> xSummonPackList;

private:
    static void Play(const char* sound);
    static bool FirstPress(const char* control);
    bool UpdateHeader(float mouseX, float mouseY);
    void UpdateStatusMode(float mouseX, float mouseY);
    void UpdateMinionsMode(float mouseX, float mouseY);
    void UpdateSummonMode(float mouseX, float mouseY);
    void RenderHeader();
    void RenderStatusMode();
    void RenderMinionsMode();
    void RenderSummonMode();
    void RenderSummonConfirmation();
    void DrawTextButton(const TwoDimensionReal& box, const char* text, const QuillmossColor& colour);
    void ClearDescription();
    void BuyPerk(PerkPack* perk);
    // Drops minion rows whose actor no longer exists.
    void DropGoneMinions();

    bool mVisible = false;
    uint8_t mPage = kMinions;
    bool mPerkConfirmationOpen = false;
    char mDescription[cxDescriptionLines][cxDescriptionLength] = {};
    float mPerkListX = 0.0f, mPerkListY = 0.0f, mPerkListHitX = 0.0f;
    float mPerkListWidth = 0.0f;
    float mPerkRowHeight = 0.0f;
    int mHighlightedPerk = -1;
    float mStatisticsX = 0.0f;
    float mMinionColumns[6] = {12.0f, 44.0f, 204.0f, 332.0f, 460.0f, 716.0f};
    bool mStandingOrdersHovered = false;
    TwoDimensionReal mStandingOrdersButton;
    int mHighlightedMinion = -1;
    std::vector<MonsterPack> mMinions;
    int mHighlightedSummon = -1;
    std::string mSummonScript;
    bool mSummonConfirmationOpen = false;
    bool mSummonAffordable = false;
    bool mSpellsNeedRecheck = false;
    int mHoveredTab = 0;
    TwoDimensionReal mTabs[cxTabs + 1];
    float mMPReadoutX = 0.0f, mMPReadoutY = 0.0f;
    TwoDimensionReal mConfirmBox, mConfirmButton, mCancelButton;
    QuillmossColor mNormalColour{1.0f, 1.0f, 1.0f, 1.0f};
    QuillmossColor mUnaffordableColour{0.6f, 0.0f, 0.0f, 1.0f};
    QuillmossColor mHighlightColour{0.5f, 0.05f, 0.4f, 1.0f};
    bool mResourcesVerified = false;
    AmberBitmap* rCardBorder = nullptr;
    AmberFont* rMainFont = nullptr;
    AmberFont* rSmallFont = nullptr;
};
