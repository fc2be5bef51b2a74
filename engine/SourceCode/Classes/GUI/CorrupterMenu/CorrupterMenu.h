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
class ContextMenu;
class MagicPack;
class PerkPack;
class TransformPack;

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

    // ---- Magic page -------------------------------------------------------------------
    // Rows of the spell and transformation lists start at y 76, 20 apart.
    int GetHighlightedSpell() const { return mHighlightedSpell; }
    const TwoDimensionReal& GetCastButton() const { return mCastButton; }
    void FillSpellDescription(MagicPack* spell);

    // ---- Transform page ---------------------------------------------------------------
    int GetHighlightedTransformation() const { return mHighlightedTransformation; }
    const TwoDimensionReal& GetActivateButton() const { return mActivateButton; }
    void FillTransformDescription(TransformPack* transformation);

    // ---- Spells outside the menu --------------------------------------------------------
    // The context menu's spell entries over a thing; nothing when either is missing.
    void PopulateContextAroundActor(RootObject* actor, ContextMenu* menu);
    void PopulateContextAroundItem(RootObject* item, ContextMenu* menu);
    void PopulateContextAroundContainer(RootObject* container, ContextMenu* menu);
    // The quick-cast list drawn beside the console while the menu is closed:
    // its box from (x, y) to the right edge, one 17-pixel row per spell flagged
    // for the menu; a click on a row casts that spell on the player when its
    // script allows it now. The update answers true when it took a click.
    TwoDimensionReal CalculateUnrolledSize(float x, float y, float right);
    bool UpdateUnrolledMenu(const TwoDimensionReal& box);
    void RenderUnrolledMenu(const TwoDimensionReal& box);
    int GetHighlightedQuickCast() const { return mHighlightedQuickCast; }
    int GetQuickCastHeight() const { return mQuickCastHeight; }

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
    void UpdateMagicMode(float mouseX, float mouseY);
    void UpdateTransformMode(float mouseX, float mouseY);
    void RenderMagicMode();
    void RenderTransformMode();
    // Wraps a text into the description lines, each at most this wide.
    void WrapDescription(const char* text, float width);
    // How many description lines from the first are not empty.
    int LeadingDescriptionLines() const;
    // Hide the menu, then run the record's script: the menu is not touched after it.
    void CastOnPlayer(MagicPack* spell);
    void Activate(TransformPack* transformation);
    void PopulateContext(RootObject* thing, ContextMenu* menu, bool (MagicPack::*appears)(RootObject*));
    void DrawTextButton(const TwoDimensionReal& box, const char* text, const QuillmossColor& colour);
    void ClearDescription();
    void BuyPerk(PerkPack* perk);
    // Drops minion rows whose actor no longer exists.
    void DropGoneMinions();

    bool mVisible = false;
    uint8_t mPage = kMinions;
    bool mPerkConfirmationOpen = false;
    char mDescription[cxDescriptionLines][cxDescriptionLength] = {};
    float mPerkListX = 0.0f, mPerkListY = 56.0f, mPerkListHitX = 0.0f;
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
    int mHighlightedSpell = -1;
    float mSpellListX = 12.0f, mSpellListWidth = 240.0f, mSpellListY = 0.0f;
    float mSpellDescriptionX = 0.0f, mSpellDescriptionWidth = 0.0f, mSpellDescriptionY = 0.0f;
    TwoDimensionReal mCastButton;
    int mHighlightedTransformation = -1;
    TwoDimensionReal mTransformList, mTransformPicture, mTransformText, mActivateButton;
    int mHighlightedQuickCast = -1;
    int mQuickCastHeight = 0;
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
