// The adventure mode's menu: the pause ring and its screens, the campfire and
// the shop overlay. The adventure level owns one, updates it every tick and
// draws it every frame; scripts reach it through the AM_ family.
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenuCampfire.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuChat.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuCostumes.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuEquip.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuForms.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuItemShop.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuMap.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuRelive.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuSkills.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuWarp.h"
#include "Classes/Root/RootObject.h"
#include "Macros/GridHandler.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class AmberLinkedList;
class AdvCombatAbility;
class AdvCombatEntity;
class AdvCombatJob;
class AdventureItem;
class FlexMenu;
class QuillmossColor;

// The pause screen the menu shows.
enum AdvMenuMode : uint8_t
{
    AM_MODE_BASE = 0,
    AM_MODE_ITEMS = 1,
    AM_MODE_EQUIP = 2,
    AM_MODE_STATUS = 3,
    AM_MODE_SKILLS = 4,
    AM_MODE_MAP = 5,
    AM_MODE_OPTIONS = 6,
    AM_MODE_QUIT = 7,
    AM_MODE_DOCTOR = 8,
};

// The ring of eight buttons.
struct AdvMenuBaseVars
{
    bool mIsBuilt = false;
    int32_t mFade = 0;
    int32_t mCursor = 0;
    GridPackage mButtons[8];
};

// Thirteen values, one per damage type.
struct DamageTypes
{
    float mValues[13];
    void Initialize();
};

// One asset group: fonts by alias and images by data-library path, borrowed.
// The group is complete only when every entry was found.
class AdvMenuAssetGroup
{
public:
    AdvMenuAssetGroup() = default;
    AdvMenuAssetGroup(std::vector<std::string> fonts, std::vector<std::string> images);
    void Resolve();
    bool IsComplete() const;
    // Replaces a missing image with the given one (used for optional icons).
    void FillMissingImage(size_t index, AmberBitmap* replacement);
    AmberFont* Font(size_t index) const { return index < mFonts.size() ? mFonts[index] : nullptr; }
    AmberBitmap* Image(size_t index) const { return index < mImages.size() ? mImages[index] : nullptr; }
    size_t ImageCount() const { return mImages.size(); }
    const std::vector<std::string>& ImagePaths() const { return mImagePaths; }
    const std::vector<std::string>& FontAliases() const { return mFontAliases; }

private:
    std::vector<std::string> mFontAliases;
    std::vector<std::string> mImagePaths;
    std::vector<AmberFont*> mFonts;
    std::vector<AmberBitmap*> mImages;
};
// The ring's group and the skills screen's group are asset groups like the others.
using AdvMenuBaseImages = AdvMenuAssetGroup;
using AdvMenuSkillImages = AdvMenuAssetGroup;

class AdventureMenu : public RootObject
{
public:
    AdventureMenu();
    ~AdventureMenu() override;
    AdventureMenu(const AdventureMenu&) = delete;
    AdventureMenu& operator=(const AdventureMenu&) = delete;

    // The menu of the active adventure level, or none.
    static AdventureMenu* Fetch();

    // Visibility.
    void Show();
    void Hide();
    bool IsVisible() const { return mIsVisible; }
    bool NeedsToBlockControls() const { return mIsVisible; }
    bool NeedsToRender() const { return true; }
    bool StartedHidingThisTick() const { return mStartedHidingThisTick; }
    void SetSaveMode(bool flag);
    void SetBenchMode(bool flag) { mIsBenchMode = flag; }
    bool IsSaveMode() const { return mIsCampfireMode; }
    bool IsBenchMode() const { return mIsBenchMode; }

    void Update();
    void Render();

    // State the tests and the screens read.
    AdvMenuMode GetMode() const { return mMode; }
    int GetOpenFade() const { return mOpenFade; }
    bool AreAssetsReady() const { return mAssetsReady; }
    const AdvMenuBaseVars& GetRing() const { return mBase; }
    bool IsShopOpen() const { return mIsShopOpen; }

    // Main ring.
    void SetToMainMenu();
    bool UpdateMainMenu(bool handled);
    void RenderMainMenu();
    static const char* GetRingTitle(int button);
    static const char* GetRingDescription(int button);

    // Status screen.
    void LoadStatusMenu();
    void SetStatusCharacter(int index);
    void UpdateStatusMenu();
    void RenderStatusMenu();
    void RenderAbilityInspector(AdvCombatEntity* member);
    int GetStatusCharacter() const { return mStatus.mCharacter; }
    bool IsStatusInspectorOpen() const { return mStatus.mInspectorOpen; }
    int GetStatusInspectorCursor() const { return mStatus.mInspectorCursor; }

    // Options screen.
    void SetToOptionsMode();
    void HandleOptionChange(int row, bool decrease);
    void UpdateOptionsMode();
    void RenderOptionsMode();
    int GetOptionsCursor() const { return mOptions.mCursor; }
    bool IsRebindingActive() const { return mOptions.mRebindingActive; }

    // Quit screen.
    void SetToQuitMenu();
    void UpdateQuitMenu();
    void RenderQuitMenu();
    int GetQuitCursor() const { return mQuit.mCursor; }
    bool IsQuitConfirming() const { return mQuit.mResetConfirm || mQuit.mQuitConfirm; }
    bool IsQuitClosing() const { return mQuit.mClosing; }

    // Equipment screen, its gem sockets and the shop's gem tab.
    void LoadEquipMenu();
    void LoadSkillsImages();
    void SetToEquipMenu();
    void BuildSlotList(int character, const char* slot);
    void UpdateEquipMenu();
    void RenderEquipMenu();
    void RenderEquipmentDescription(AdventureItem* item);
    void RenderEquipmentComparison(AdventureItem* current, AdventureItem* candidate);
    void ActivateSocketMode();
    void UpdateSocketMode();
    void RenderSocketMode();
    void RenderGemComparison(AdventureItem* gem, AdventureItem* candidate);
    AdventureItem* GetSocketItem();
    const AdvMenuEquipVars& GetEquip() const { return mEquip; }
    int GetScreenCursor() const { return mScreenCursor; }
    void InitializeGemcutterMode();
    static void RegisterGemAdjective(const char* name, AmberLinkedList* words);
    void UpdateGemcutterMode();
    void RenderGemcutterMode(bool active, float brightness);

    // Items screen, doctor bag screen and the vendor (AdventureMenuItems.cpp,
    // AdventureMenuDoctorBag.cpp, AdventureMenuShop.cpp).
    void SetToItemsMenu();
    void UpdateItemsMenu();
    void RenderItemsMenu();
    void RenderItemDescription(AdventureItem* item);
    int GetItemsOffset() const { return mItemShop.mItemsOffset; }
    void SetToHealMode();
    void UpdateHealMode();
    void RenderHealMode();
    void InitializeShopMode(const char* name, const char* stockScript, const char* closingScript);
    void SetSellFlag(bool allowed) { mItemShop.mSellAllowed = allowed; }
    void AllowGemcutting() { InitializeGemcutterMode(); }
    void RegisterShopItem(const char* name, bool unlimited);
    void RegisterItem(const char* name) { RegisterShopItem(name, false); }
    void RegisterItemUnlimited(const char* name) { RegisterShopItem(name, true); }
    std::string AssembleInventoryString();
    void AssembleDescriptionLines(const char* text);
    AmberLinkedList* GetShopDescriptionLines() { return mItemShop.mDescriptionLines; }
    void UpdateShopMenu();
    void UpdateShopBuy();
    void UpdateShopSell();
    void RenderShopMenu();
    void RenderShopList(bool selling, bool active, float brightness);
    void RenderShopBuy(bool active, float brightness) { RenderShopList(false, active, brightness); }
    void RenderShopSell(bool active, float brightness) { RenderShopList(true, active, brightness); }
    void RenderShopBuyProperties(AdventureItem* item, float brightness);
    const AdvMenuItemShopVars& GetShop() const { return mItemShop; }
    AmberLinkedList* GetShopStock() { return mItemShop.mStock; }

    // Campfire menu and its save-file selection.
    void InitializeCampfireVariables();
    void BuildCampfirePositions();
    void UpdateCampfireMenu();
    // A service screen of the campfire is open: the grid takes no input.
    bool IsCampfireServiceOpen() const;
    // A list backing of `rows` button rows (at least 1), with the description
    // box when asked; answers 169 (0 without the assets).
    float RenderCampfireMenuBacking(int rows, bool withDescriptionBox);
    void RenderCampfireMenu();
    void ExecuteRest();
    void ScanExistingFiles();
    int GetArraySlotFromLookups(int position) const;
    void SortFilesBySlot();
    void SortFilesBySlotRev();
    void SortFilesByDate();
    void SortFilesByDateRev();
    void ApplySavefileSort();
    void UpdateFileSelection();
    void RenderFileSelection();
    void RenderFileBlock(int position, float x, float y, bool highlighted, float alpha);
    static std::string SavefilePath(int slot);
    const AdvMenuCampfireVars& GetCampfire() const { return mCampfire; }
    StringEntry* GetSaveNoteEntry() { return mCampfire.mFiles.mEntry; }

    // Skills and jobs screen.
    void SetToSkillsMode();
    bool UpdateSkillsMode(bool handled);
    void RenderSkillsMode();
    void RecomputeCursorPos(int ticks);
    void RecomputeJobOffset();
    void RecomputeSkillOffset();
    const AdvMenuSkillVars& GetSkills() const { return mSkills; }

    // Relive screen and the skillbook service (campfire services).
    void RegisterReliveScript(const char* name, const char* scriptPath, const char* imagePath);
    void ClearReliveList();
    const std::vector<RelivePackage>& GetReliveScenes() const { return mRelive.mScenes; }
    void SetToReliveMode();
    void UpdateReliveMode();
    void RenderReliveMode();
    const AdvMenuReliveVars& GetReliveVars() const { return mRelive; }
    void SetToSkillbookMode();
    void RegisterSkillbookEntry(const char* name, const char* path);
    void OpenSkillbooksTo(const char* first, const char* second);
    void UpdateSkillbookMode();
    void RenderSkillbookMode();
    // Closes a campfire service screen on this tick: the grid's Cancel waits a tick.
    void CloseCampfireScreen(bool& open);

    // Costume screen (a campfire service).
    void AddCostumeHeading(const char* name, const char* upperText, const char* lowerText, const char* imagePath);
    void AddCostumeEntry(const char* headingName, const char* costumeName, const char* imagePath,
                         const char* scriptPath);
    void SetActiveCostumeEntry(const char* headingName, const char* costumeName);
    CostumeHeading* FindCostumeHeading(const char* name);
    void ClearCostumeLists();
    const std::vector<CostumeHeading>& GetCostumeHeadings() const { return mCostumes.mHeadings; }
    void ActivateCostumesMenu();
    void DeactivateCostumesMenu();
    void ActivateCostumeSubMenu(int heading);
    void UpdateCostumeMenu();
    void UpdateCostumeMenuSub();
    void RenderCostumeMenu();
    void RenderCostumeMenuSub();
    const AdvMenuCostumeVars& GetCostumeVars() const { return mCostumes; }

    // Map screen.
    void SetMapInfo(const char* imageName, const char* overlayName, int x, int y);
    void AddAdvancedLayer(const char* imagePath, int lo, int hi);
    void SetAdvancedRemaps(float offsetX, float offsetY, float scaleX, float scaleY);
    void ArchiveAdvancedMap();
    void UnarchiveAdvancedMap();
    void RepositionMap(int x, int y);
    bool HasMapToShow() const { return mMap.mImage != nullptr || !mMap.mAdvanced.mLayers.empty(); }
    void InitializeMapMode();
    void UpdateMapMode();
    void RenderMapMode();
    void RenderMapPicture();
    const AdvMenuMapVars& GetMapVars() const { return mMap; }

    // Warp screen (a campfire service).
    void RegisterWarpRegionImage(const char* regionName, const char* imagePath);
    void ClearWarpRegionImages();
    void RegisterWarpDestination(const char* regionName, const char* destinationName, const char* target,
                                 const char* mapImageName, const char* overlayImageName, float x, float y);
    void ClearWarpRegions();
    void SetToWarpMode();
    void ClampWarpFocusPoint(AmberBitmap* image, float& x, float& y) const;
    void UpdateWarpMode();
    void UpdateWarpRegionMode();
    void RenderWarpMode();
    void RenderWarpRegionMode();
    const AdvMenuWarpVars& GetWarpVars() const { return mWarp; }

    // Transform screen (a campfire service): party members, then their forms.
    static int GetIconIndex(const char* text);
    static void SetInfoFromString(TFComparisonPack* pack, const char* text);
    void RegisterFormPartyMember(const char* name, const char* imagePath);
    void RegisterBaseStats(const char* text);
    void RegisterForm(const char* name, const char* scriptPath, const char* statistics, const char* imagePath);
    void ActivateFormsMenu();
    void ActivateFormsSubMenu(int member);
    void DeactivateFormsMenu() { mForms.mOpen = false; }
    void UpdateFormsMenu();
    void UpdateFormsSubMenu();
    void RenderFormsMenu();
    void RenderFormsSubMenu();
    void RenderFormStatisticRow(int statistic, float x, float y, const TFComparisonPack& form);
    const AdvMenuFormsVars& GetFormsVars() const { return mForms; }

    // Chat screen (a campfire service).
    void AddChatEntity(const char* name, const char* scriptPath, const char* imagePath);
    void ClearChatList();
    void ActivateChatMenu();
    void DeactivateChatMenu() { mChat.mOpen = false; }
    void UpdateChatMenu();
    void RenderChatMenu();
    const AdvMenuChatVars& GetChatVars() const { return mChat; }
    // Draws a campfire grid screen: title, then each cell's frame and icon (at
    // iconY inside the frame) and its name, with an optional second line below.
    void RenderCampGrid(const AdvCampGrid& grid, const char* title, AmberBitmap* frame,
                        const std::vector<AmberBitmap*>& icons, const std::vector<const char*>& names, float iconBase,
                        float iconGain, float textBase, float textGain, float iconY = 0.0f,
                        const std::vector<const char*>* lowerNames = nullptr);

    static void RenderCursor(float x, float y);
    static void RenderBox(float x, float y, float w, float h);

    static void HookToLuaState(lua_State* L);

    // Statics, kept for the whole run.
    static char* xChatResolveScript;
    static char* xRestResolveScript;
    static char* xWarpResolveScript;
    static char* xWarpExecuteScript;
    static char* xReliveResolveScript;
    static char* xCostumeResolveScript;
    static char* xGemcutterResolveScript;
    static char* xFormResolveScript;
    static char* xFormPartyResolveScript;
    static AmberLinkedList* xGemAdjectiveList;
    static bool xIsSkillbookMenu;
    static int xCatalystTotal;
    static int xLastSavefileSortingType;
    static int xTextImgRemapsTotal;
    static char** xTextImgRemap;
    static char** xTextImgPath;
    static bool xHasBuiltIconRemaps;
    static char xUpgradeIconRemaps[27][4];

    // Image codes for description texts.
    static void SetTextImageRemapsTotal(int count);
    static void SetTextImageRemap(int index, const char* code, const char* path);
    // Puts every static back to its start (between test cases and on a new run).
    static void ResetStatics();

    // Asset groups, by the order of the menu's table.
    enum AssetGroupIndex
    {
        AM_ASSETS_CARD,
        AM_ASSETS_BASE,
        AM_ASSETS_CAMPFIRE,
        AM_ASSETS_COSTUME,
        AM_ASSETS_DOCTOR,
        AM_ASSETS_FILESELECT,
        AM_ASSETS_GEMCUTTER,
        AM_ASSETS_INVENTORY,
        AM_ASSETS_OPTIONS,
        AM_ASSETS_STATUS,
        AM_ASSETS_VENDOR,
        AM_ASSETS_TOTAL,
    };
    static std::vector<AdvMenuAssetGroup> BuildAssetGroups();
    const AdvMenuAssetGroup& GetAssetGroup(int index) const { return mAssets[index]; }

private:
    // UpdateEquipMenu's steps: the cursor's keys, and Activate on a slot or
    // on an entry of its item list (true when the gem sockets opened).
    void MoveEquipCursor(AdvCombatEntity* member);
    void OpenEquipItemList();
    void CloseEquipItemList();
    bool EquipChosenItem(AdvCombatEntity* member);

    // UpdateSkillsMode's steps: the timers, then the keys of the job list,
    // the ability list, the slot grid or the unlock question, with what
    // their keys do.
    void StepSkillsTimers();
    void OpenSkillSlots(bool fromJobs);
    void LeaveSkillSlots();
    void MoveSkillsJobCursor(int delta);
    void MoveSkillsAbilityCursor(int delta);
    void UpdateSkillsJobList(AdvCombatEntity* member);
    void UpdateSkillsAbilityList(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability);
    void ActivateSkillsAbility(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability);
    void UpdateSkillsSlotGrid(AdvCombatEntity* member, AdvCombatAbility* ability);
    void ActivateSkillSlot(AdvCombatEntity* member, AdvCombatAbility* ability);
    void UpdateSkillsUnlock(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability);
    void UnlockSkillsAbility(AdvCombatEntity* member, AdvCombatJob* job, AdvCombatAbility* ability);

    // UpdateFileSelection's steps: the fades and page arrows, a page turn,
    // the note entry and what its text does (rewrite a note, or save with
    // it), the delete confirmation, the grid's keys and what each does.
    // HandleFileGridKey and MoveFileCursorSideways answer true when the key
    // ends the tick.
    void StepFileSelectionTimers();
    void StepFilePageTurn();
    void UpdateSaveNoteEntry();
    void RewriteEnteredNote(const char* text);
    void SaveWithEnteredNote(const char* text);
    void UpdateDeleteConfirmation();
    void DeletePendingFile();
    bool HandleFileGridKey();
    void AskToDeleteFileUnderCursor();
    void MoveFileCursorUp();
    void MoveFileCursorDown();
    bool MoveFileCursorSideways(bool forward);
    void OpenNoteForFileCursor();
    void EditNoteUnderFileCursor();

    void ResolveAssets();
    void RestoreSavedOptions();
    void RefreshOptionVariable(const char* path, bool on);
    void RefreshAllOptionVariables();

    // Common state.
    bool mStartedHidingThisTick = false;
    bool mHandledUpdate = false;
    int32_t mOpenFade = 0;
    bool mIsVisible = false;
    bool mIsCampfireMode = false;
    AdvMenuMode mMode = AM_MODE_BASE;
    int32_t mScreenCursor = 0;
    AdvMenuBaseVars mBase;

    bool mIsBenchMode = false;
    bool mIsShopOpen = false;

    struct StatusVars
    {
        int mCharacter = 0;
        bool mInspectorOpen = false;
        int mScroll = 0;
        int mInspectorCursor = 0;
        int mAbilityCount = 0;
        int mInspectorSlide = 0;
    } mStatus;

    struct OptionsVars
    {
        int mCursor = 0;
        float mSavedMusic = 0.0f;
        float mSavedSound = 0.0f;
        bool mSavedAutoDoctor = false;
        bool mSavedTourist = false;
        float mSavedLightBoost = 0.0f;
        bool mSavedMemoryCursor = false;
        bool mRebindingActive = false;
        FlexMenu* mRebindMenu = nullptr;
    } mOptions;

    struct QuitVars
    {
        int mCursor = 0;
        bool mResetConfirm = false;
        bool mQuitConfirm = false;
        bool mClosing = false;
        int mClosingTimer = 0;
    } mQuit;

    AdvMenuSkillVars mSkills;
    AdvMenuReliveVars mRelive;
    AdvMenuCostumeVars mCostumes;

    AdvMenuEquipVars mEquip;
    AdvMenuMapVars mMap;
    AdvMenuWarpVars mWarp;
    AdvMenuChatVars mChat;
    AdvMenuFormsVars mForms;
    AdvMenuItemShopVars mItemShop;

    AdvMenuCampfireVars mCampfire;

    bool mAssetsReady = false;
    std::vector<AdvMenuAssetGroup> mAssets;
};

// Shared drawing helpers of the menu's screens.
// Word-wrapped literal text: a percent sign is printed as it stands.
void RenderLineBounded(float x, float y, float width, AmberFont* font, const char* text);
// Draws a grid's icons in their frames, each grown by its highlight and slid
// out from the centre by `ease`; the icons are the group's images from
// `firstIcon` on, in the grid's order.
void RenderIconGrid(const GridPackage* packs, int count, const AdvMenuAssetGroup& group, int frameImage, int firstIcon,
                    float ease, float alpha, float centreX, float centreY);
// Draws one line of literal text with the registered image codes and moves y
// down by the font's height. Lines longer than 255 characters are cut at a
// character boundary.
void RenderAndAdvance(float x, float& y, AmberFont* font, const char* text);
void ConditionalColor(bool flag);
// The entries of an ability list (0 without a list): the status screen's
// ability cursor stays below it.
int ComputeAbilityCursorMax(AmberLinkedList* list);
void RenderTextConditionalColor(AmberFont* font, float x, float y, int flags, float scale, const char* text,
                                bool condition, const QuillmossColor& whenSet, const QuillmossColor& otherwise);
void PrintLetters(const char* text);
