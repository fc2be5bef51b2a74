// The adventure menu's common state, assets, visibility and per-tick dispatch.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/Fonts/Subdivide.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- Statics ---------------------------------------------------------------------------------------
char* AdventureMenu::xChatResolveScript = nullptr;
char* AdventureMenu::xRestResolveScript = nullptr;
char* AdventureMenu::xWarpResolveScript = nullptr;
char* AdventureMenu::xWarpExecuteScript = nullptr;
char* AdventureMenu::xReliveResolveScript = nullptr;
char* AdventureMenu::xCostumeResolveScript = nullptr;
char* AdventureMenu::xGemcutterResolveScript = nullptr;
char* AdventureMenu::xFormResolveScript = nullptr;
char* AdventureMenu::xFormPartyResolveScript = nullptr;
// Created once at startup and kept for the whole run. ResetStatics empties the list but keeps the
// object, so the pointer stays valid.
AmberLinkedList* AdventureMenu::xGemAdjectiveList = new AmberLinkedList(true);
bool AdventureMenu::xIsSkillbookMenu = false;
int AdventureMenu::xCatalystTotal = 0;
int AdventureMenu::xLastSavefileSortingType = 0;
int AdventureMenu::xTextImgRemapsTotal = 0;
// xTextImgRemap and xTextImgPath are parallel arrays of xTextImgRemapsTotal entries: entry i holds
// a code in the first and its image path in the second.
char** AdventureMenu::xTextImgRemap = nullptr;
char** AdventureMenu::xTextImgPath = nullptr;
bool AdventureMenu::xHasBuiltIconRemaps = false;
char AdventureMenu::xUpgradeIconRemaps[27][4] = {};

namespace
{
// Three letters each, so a code and its terminator exactly fill a four-byte row of
// xUpgradeIconRemaps.
const char* const kIconCodes[27] = {"HLT", "ATP", "INI", "ACC", "EVD", "PRT", "SLS", "PRC", "STK",
                                    "FLM", "FRZ", "SHK", "CRU", "OBS", "BLD", "PSN", "CRD", "TFY",
                                    "BNE", "DX3", "DX2", "DX1", "NTR", "UX1", "UX2", "UX3", "RAR"};
} // namespace

// Drops every registered code and path, then makes room for count empty entries. Earlier entries
// are not carried over, so the total has to be set before the entries are filled with
// SetTextImageRemap.
void AdventureMenu::SetTextImageRemapsTotal(int count)
{
    // Runs on the old total, which is why the total is reset only after the strings and both
    // arrays are freed.
    for(int i = 0; i < xTextImgRemapsTotal; i++)
    {
        free(xTextImgRemap[i]);
        free(xTextImgPath[i]);
    }
    free(xTextImgRemap);
    free(xTextImgPath);
    xTextImgRemap = nullptr;
    xTextImgPath = nullptr;
    // From here the state is a consistent empty one, so a count of 0 or less can simply return,
    // and a second call finds nothing to free.
    xTextImgRemapsTotal = 0;
    if(count <= 0) return;
    xTextImgRemapsTotal = count;
    // calloc leaves each entry null. An entry that is never filled can therefore still go through
    // free on the next call.
    xTextImgRemap = static_cast<char**>(calloc(static_cast<size_t>(count), sizeof(char*)));
    xTextImgPath = static_cast<char**>(calloc(static_cast<size_t>(count), sizeof(char*)));
    // Both arrays exist or neither does: if one allocation fails the other is released too, and
    // the total of 0 keeps the index check and the drawing code away from them.
    if(!xTextImgRemap || !xTextImgPath)
    {
        free(xTextImgRemap);
        free(xTextImgPath);
        xTextImgRemap = xTextImgPath = nullptr;
        xTextImgRemapsTotal = 0;
    }
}

// An index outside the current total is ignored, so with no total set this does nothing.
void AdventureMenu::SetTextImageRemap(int index, const char* code, const char* path)
{
    if(index < 0 || index >= xTextImgRemapsTotal) return;
    ResetString(xTextImgRemap[index], code);
    ResetString(xTextImgPath[index], path);
}

// Empties the script paths, the gem adjective list, the counters and the text image codes.
// xUpgradeIconRemaps and its built flag are left alone, so the table is not filled again by the
// next menu.
void AdventureMenu::ResetStatics()
{
    // Holds the addresses of the statics, not their values, so that the loop can change the
    // pointers themselves. A new script static needs an entry here to be reset.
    char** texts[] = {&xChatResolveScript,      &xRestResolveScript,   &xWarpResolveScript,
                      &xWarpExecuteScript,      &xReliveResolveScript, &xCostumeResolveScript,
                      &xGemcutterResolveScript, &xFormResolveScript,   &xFormPartyResolveScript};
    for(char** text : texts) ResetString(*text, nullptr);
    xGemAdjectiveList->ClearList();
    xIsSkillbookMenu = false;
    xCatalystTotal = 0;
    xLastSavefileSortingType = 0;
    // A total of 0 frees all codes and paths and leaves both arrays null.
    SetTextImageRemapsTotal(0);
}

// ---- Small records ---------------------------------------------------------------------------------
void DamageTypes::Initialize()
{
    // mValues has no default initializer, so a locally declared DamageTypes holds indeterminate
    // values until this has run.
    for(float& value : mValues) value = 0.0f;
}

// The pointer lists are sized from the members, not from the parameters, which have been moved
// from by then. This relies on the header declaring mFontAliases and mImagePaths before mFonts and
// mImages, because members are initialized in declaration order.
AdvMenuAssetGroup::AdvMenuAssetGroup(std::vector<std::string> fonts, std::vector<std::string> images)
    : mFontAliases(std::move(fonts)), mImagePaths(std::move(images)), mFonts(mFontAliases.size(), nullptr),
      mImages(mImagePaths.size(), nullptr)
{
}

// Looks up each entry again and overwrites what was there, including replacements set by
// FillMissingImage. Without a data library each entry becomes null.
void AdvMenuAssetGroup::Resolve()
{
    DataLibrary* library = DataLibrary::Fetch();
    for(size_t i = 0; i < mFontAliases.size(); i++)
    {
        // A font the game did not register leaves the group incomplete, quietly.
        const char* alias = mFontAliases[i].c_str();
        mFonts[i] = library && library->FontAliasExists(alias) ? library->GetFont(alias) : nullptr;
    }
    for(size_t i = 0; i < mImagePaths.size(); i++)
        mImages[i] = library ? library->GetBitmap(mImagePaths[i].c_str()) : nullptr;
}

// A group with no entries counts as complete. One with entries is incomplete until Resolve has
// found them or FillMissingImage has filled the gaps.
bool AdvMenuAssetGroup::IsComplete() const
{
    for(AmberFont* font : mFonts)
        if(!font) return false;
    for(AmberBitmap* image : mImages)
        if(!image) return false;
    return true;
}

// Call it after Resolve, which would overwrite the replacement. An image that was found is kept,
// an index past the end is ignored, and a null replacement leaves the group incomplete.
void AdvMenuAssetGroup::FillMissingImage(size_t index, AmberBitmap* replacement)
{
    if(index < mImages.size() && !mImages[index]) mImages[index] = replacement;
}

// ---- Asset tables ----------------------------------------------------------------------------------
namespace
{
// Joins folder and name as they stand, so the folder must end with a slash.
std::vector<std::string> Under(const char* folder, std::initializer_list<const char*> names)
{
    std::vector<std::string> out;
    for(const char* name : names) out.push_back(std::string(folder) + name);
    return out;
}

// Keeps the order, a first and then b, which matters because images are later fetched by position.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// These follow three other images in the inventory group, so entry i becomes image 3 + i:
// "Flaming", entry 9, is image 12.
const char* const kStatisticIcons[27] = {
    "Health",  "Attack",   "Initiative", "Accuracy",  "Evade",     "Protection", "Slash",  "Pierce",  "Strike",
    "Flaming", "Freezing", "Shocking",   "Crusading", "Obscuring", "Bleed",      "Poison", "Corrode", "Slash",
    "Blind",   "Downx3",   "Downx2",     "Downx1",    "Neutral",   "Upx1",       "Upx2",   "Upx3",    "Rarrow"};
} // namespace

// Lists the fonts and images of each group without loading anything. The position of a name in its
// list is the index later passed to Font or Image, so inserting or reordering names shifts the
// images that screens get; new names are safest at the end.
std::vector<AdvMenuAssetGroup> AdventureMenu::BuildAssetGroups()
{
    using namespace advmenu;
    // Starts with one empty group per index. A group added to the enum but not filled here would
    // stay empty and still pass IsComplete.
    std::vector<AdvMenuAssetGroup> groups(AM_ASSETS_TOTAL);
    groups[AM_ASSETS_CARD] = AdvMenuAssetGroup({"Adventure Menu Main"}, {"Root/Images/GUI/System/CardBorder"});

    std::vector<std::string> base;
    for(const char* name : kBaseImageNames) base.push_back(std::string("Root/Images/AdventureUI/BaseMenu/") + name);
    base.push_back("Root/Images/AdventureUI/CampfireMenu/DescriptionBox");
    // ResolveAssets patches six entries starting at BASE_ADM_FIRST, so that constant must match
    // the position of "AdmPowder" here, right after the description box.
    base = Join(base, Under("Root/Images/AdventureUI/Symbols22/",
                            {"AdmPowder", "AdmFlakes", "AdmShards", "AdmPieces", "AdmChunks", "AdmOre"}));
    groups[AM_ASSETS_BASE] =
        AdvMenuAssetGroup({"Adventure Menu Header", "Adventure Menu Mainline", "Adventure Menu Small"}, base);

    groups[AM_ASSETS_CAMPFIRE] =
        AdvMenuAssetGroup({"Adventure Menu Campfire Header", "Adventure Menu Campfire Main"},
                          Under("Root/Images/AdventureUI/CampfireMenu/",
                                {"BaseBot", "BaseMid", "BaseTop", "Button", "DescriptionBox", "Header", "Comparison",
                                 "MapPin", "MapPinSelected", "ICO|Frame", "CHATICO|Frame", "ICO|Rest", "ICO|Chat",
                                 "ICO|Save", "ICO|Costume", "ICO|Skills", "ICO|Transform", "ICO|Warp", "ICO|Relive"}));
    groups[AM_ASSETS_COSTUME] =
        AdvMenuAssetGroup({"Adventure Menu Costume Header", "Adventure Menu Costume Small"},
                          Under("Root/Images/AdventureUI/Costume/", {"FrameLower", "FrameLowerActive", "FrameUpper",
                                                                     "Header", "SelectorLower", "SelectorUpper"}));
    groups[AM_ASSETS_DOCTOR] = AdvMenuAssetGroup(
        {"Adventure Menu Doctor Bag Header", "Adventure Menu Doctor Bag Main", "Adventure Menu Doctor Bag Small"},
        Under("Root/Images/AdventureUI/DoctorBag/",
              {"BackButton", "BarFill", "BarFrame", "BarHeader", "HealAllBtn", "MenuBack", "MenuHeaderA", "MenuHeaderB",
               "MenuInset", "OptionsDeactivated", "PortraitBtn", "PortraitMask"}));
    groups[AM_ASSETS_FILESELECT] =
        AdvMenuAssetGroup({"Adventure Menu File Select Header", "Adventure Menu File Select Main"},
                          Under("Root/Images/AdventureUI/SaveMenu/",
                                {"ArrowLft", "ArrowRgt", "Header", "NewFileButton", "GridBackingCh0"}));
    groups[AM_ASSETS_GEMCUTTER] =
        AdvMenuAssetGroup({"Adventure Menu Gemcutter Header", "Adventure Menu Gemcutter Main"},
                          Under("Root/Images/AdventureUI/GemCutter/", {"Banner", "Base", "ButtonBack", "GemSelectBack",
                                                                       "GemSelectFrame", "InfoBox", "PlatinaBanner"}));

    std::vector<std::string> inventory =
        Under("Root/Images/AdventureUI/Inventory/", {"Frames", "ScrollbarBack", "ScrollbarFront"});
    // Adds 27 icons to the three images above, 30 in all.
    for(const char* icon : kStatisticIcons)
        inventory.push_back(std::string("Root/Images/AdventureUI/StatisticIcons/") + icon);
    groups[AM_ASSETS_INVENTORY] =
        AdvMenuAssetGroup({"Adventure Menu Inventory Header", "Adventure Menu Inventory Main"}, inventory);

    std::vector<std::string> options;
    for(const char* name : kOptionsImageNames)
        options.push_back(std::string("Root/Images/AdventureUI/Options/") + name);
    groups[AM_ASSETS_OPTIONS] =
        AdvMenuAssetGroup({"Adventure Menu Options Header", "Adventure Menu Options Main"}, options);

    std::vector<std::string> statusFonts;
    for(const char* font : kStatusFontNames) statusFonts.push_back(font);
    groups[AM_ASSETS_STATUS] = AdvMenuAssetGroup(statusFonts, StatusImagePaths());

    std::vector<std::string> vendor =
        Under("Root/Images/AdventureUI/Vendor/",
              {"ConfirmOverlay", "FramesBuy", "FramesSell", "FramesPurify", "FramesGemcutter"});
    // The list is built in three parts to keep this icon in the middle: the five images above take
    // 0 to 4, GemSlot is 5 and CompareCursor is 6.
    vendor.push_back("Root/Images/AdventureUI/Symbols22/GemSlot");
    vendor =
        Join(vendor, Under("Root/Images/AdventureUI/Vendor/", {"CompareCursor", "ScrollbarBack", "ScrollbarFront"}));
    groups[AM_ASSETS_VENDOR] =
        AdvMenuAssetGroup({"Adventure Menu Vendor Header", "Adventure Menu Vendor Main"}, vendor);
    return groups;
}

// Builds and looks up all asset groups, then sets mAssetsReady, which is true only if the
// equipment group, the skills group and every group in mAssets are complete.
void AdventureMenu::ResolveAssets()
{
    mAssets = BuildAssetGroups();
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* white = library ? library->GetBitmap("Root/Images/System/System/WhitePixel") : nullptr;
    // Resolve has to come before the white pixel is filled in, since only a failed lookup shows
    // which icons are missing. If the white pixel is missing as well, the base group stays
    // incomplete.
    for(AdvMenuAssetGroup& group : mAssets) group.Resolve();
    // A missing adamantite icon is drawn as the white pixel.
    for(size_t i = 0; i < 6; i++) mAssets[AM_ASSETS_BASE].FillMissingImage(advmenu::BASE_ADM_FIRST + i, white);
    // Both loads come before the next check, which reads mEquip.mAssets and mSkills.mImages.
    LoadEquipMenu();
    LoadSkillsImages();
    mAssetsReady = mEquip.mAssets->IsComplete() && mSkills.mImages->IsComplete();
    for(const AdvMenuAssetGroup& group : mAssets)
        if(!group.IsComplete()) mAssetsReady = false;
}

// ---- Construction ----------------------------------------------------------------------------------
AdventureMenu::AdventureMenu()
{
    mType = kTypeAdventureMenu;
    mOptions.mRebindMenu = new FlexMenu();
    // Each map state draws its own start value from 0 to 999, so the two need not flicker in step.
    mMap.mAdvanced.mFlicker = rand() % 1000;
    mMap.mArchive.mFlicker = rand() % 1000;
    ResolveAssets();
    BuildCampfirePositions();
    // The table is static and shared, so only the first menu constructed fills it.
    if(!xHasBuiltIconRemaps)
    {
        for(int i = 0; i < 27; i++) snprintf(xUpgradeIconRemaps[i], sizeof(xUpgradeIconRemaps[i]), "%s", kIconCodes[i]);
        xHasBuiltIconRemaps = true;
    }
}

// The rebind menu is created in the constructor and owned through a plain pointer. Copying is
// deleted in the header, so two menus can't both delete it.
AdventureMenu::~AdventureMenu() { delete mOptions.mRebindMenu; }

// Null when there is no active adventure level, so callers have to check the result.
AdventureMenu* AdventureMenu::Fetch()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    return level ? level->GetMenu() : nullptr;
}

// ---- Visibility ------------------------------------------------------------------------------------
void AdventureMenu::Show()
{
    mIsVisible = true;
    // Update and Render look at campfire mode before anything else and at the shop before mMode,
    // so both flags must be off for the ring's own screens to run.
    mIsShopOpen = false;
    mIsCampfireMode = false;
    SetToMainMenu();
    advmenu::Sound("Menu|ChangeHighlight");
}

// Stops the screens at once, while mOpenFade runs down over the following Updates. mMode and the
// shop and campfire flags are not changed here.
void AdventureMenu::Hide()
{
    mIsVisible = false;
    // Stays set until the next Update begins, so code that runs in between can tell that the menu
    // has just closed.
    mStartedHidingThisTick = true;
    DeactivateFormsMenu();
}

// Turns the campfire on or off. Both directions first close the services listed below; turning it
// on then resets the campfire variables and runs the scripts that refill the chat, warp and relive
// lists.
void AdventureMenu::SetSaveMode(bool flag)
{
    mIsCampfireMode = flag;
    if(flag) mScreenCursor = 0;
    // The warp, relive, forms and skillbook services close on either edge.
    DeactivateFormsMenu();
    // A selection other than -1 means a warp region is open, and the map put aside for it has to
    // come back. The test must come before the reset to -1, or the map would not be restored.
    if(mWarp.mSelected != -1) UnarchiveAdvancedMap();
    mWarp.mSelected = -1;
    mWarp.mOpen = false;
    mRelive.mIsOpen = false;
    mRelive.mIsSkillbookMode = false;
    if(!flag) return;
    InitializeCampfireVariables();
    // The chat, warp and relive lists are refilled by their scripts; a list
    // whose script is not set stays as it was.
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    if(xChatResolveScript)
    {
        ClearChatList();
        lua->ExecuteLuaFile(xChatResolveScript);
    }
    AdventureLevel* level = AdventureLevel::Fetch();
    // The regions are cleared only when the script can also run. Without a level the old list
    // stays, because the script needs the level's name.
    if(xWarpResolveScript && level) ClearWarpRegions();
    if(xWarpResolveScript && level)
        lua->ExecuteLuaFile(xWarpResolveScript, 1, "S", level->GetName() ? level->GetName() : "");
    if(xReliveResolveScript)
    {
        ClearReliveList();
        lua->ExecuteLuaFile(xReliveResolveScript);
    }
}

// ---- Tick and frame --------------------------------------------------------------------------------
void AdventureMenu::Update()
{
    // Reset at the start of the tick, not at the end, so a Hide called during this Update stays
    // visible to others until the next one.
    mStartedHidingThisTick = false;
    mHandledUpdate = false;
    // The campfire takes the whole tick: the ring, the skills screen, the shop and the fade
    // counters below don't advance.
    if(mIsCampfireMode)
    {
        UpdateCampfireMenu();
        return;
    }
    // The ring and the skills screen run every tick for their fades. Under
    // the shop they take no input: a press there belongs to the shop alone.
    const bool shop = mIsShopOpen && mIsVisible;
    // Remembered so that a mode change made by the ring or the skills screen can be noticed below.
    const AdvMenuMode before = mMode;
    // The first argument that is true bars the callee from input. A key the ring handles is
    // therefore passed on as handled, and the skills screen does not act on the same press.
    mHandledUpdate |= UpdateMainMenu(mHandledUpdate || shop);
    mHandledUpdate |= UpdateSkillsMode(mHandledUpdate || shop);
    if(mIsVisible)
    {
        // Runs from 0 to 15, one step per visible tick, and back down by one per hidden tick.
        // Hiding at 6 thus takes six ticks to fade out.
        if(mOpenFade < 15) mOpenFade++;
        // A screen opened during this tick waits for the next one; otherwise the press that opened
        // it would also act inside it. If the ring moves mMode from AM_MODE_BASE to AM_MODE_EQUIP,
        // UpdateEquipMenu first runs a tick later.
        if(mMode != before) return;
        if(mIsShopOpen)
        {
            UpdateShopMenu();
            return;
        }
        switch(mMode)
        {
        case AM_MODE_STATUS: UpdateStatusMenu(); break;
        case AM_MODE_OPTIONS: UpdateOptionsMode(); break;
        case AM_MODE_QUIT: UpdateQuitMenu(); break;
        case AM_MODE_EQUIP: UpdateEquipMenu(); break;
        case AM_MODE_MAP: UpdateMapMode(); break;
        case AM_MODE_ITEMS: UpdateItemsMenu(); break;
        case AM_MODE_DOCTOR: UpdateHealMode(); break;
        // The base ring and the skills screen need no case, as both were already updated above.
        default: break;
        }
    }
    else
    {
        // A campfire left behind by Show or SetSaveMode(false) still fades out.
        if(mCampfire.mOpenTimer > 0) mCampfire.mOpenTimer--;
        if(mOpenFade > 0) mOpenFade--;
    }
}

// Takes the same branches as Update. The ring and the skills screen are drawn even while hidden so
// that they can fade out, and they come first so that the shop or the current screen lies on top.
void AdventureMenu::Render()
{
    if(mIsCampfireMode)
    {
        RenderCampfireMenu();
        return;
    }
    RenderMainMenu();
    RenderSkillsMode();
    if(!mIsVisible) return;
    if(mIsShopOpen)
    {
        RenderShopMenu();
        return;
    }
    switch(mMode)
    {
    case AM_MODE_STATUS: RenderStatusMenu(); break;
    case AM_MODE_OPTIONS: RenderOptionsMode(); break;
    case AM_MODE_EQUIP: RenderEquipMenu(); break;
    case AM_MODE_MAP: RenderMapMode(); break;
    case AM_MODE_ITEMS: RenderItemsMenu(); break;
    case AM_MODE_DOCTOR: RenderHealMode(); break;
    default: break;
    }
}

// ---- Drawing helpers -------------------------------------------------------------------------------
void AdventureMenu::RenderCursor(float x, float y)
{
    // The black triangle goes first and reaches one pixel further left and right and above and
    // below, so it remains as an outline. For x 100 and y 50 the outer tip is at 108, 52 and the
    // inner one at 107, 52.
    gfx::FillTriangleIn(x - 1.0f, y + 2.0f - 7.3f, x + 8.0f, y + 2.0f, x - 1.0f, y + 2.0f + 7.3f, 0.0f, 0.0f, 0.0f);
    gfx::FillTriangle(x, y + 2.0f - 6.3f, x + 7.0f, y + 2.0f, x, y + 2.0f + 6.3f);
}

void AdventureMenu::RenderBox(float x, float y, float w, float h)
{
    // Drops the fraction so the frame starts on a whole pixel: 10.7 becomes 10. Width and height
    // are used as given.
    x = static_cast<float>(static_cast<int>(x));
    y = static_cast<float>(static_cast<int>(y));
    const QuillmossColor grey(0.1f, 0.1f, 0.1f, 1.0f);
    AmberBitmap::DrawRectFill(x, y, x + 3.0f, y + h, QuillmossColor::cxWhite);
    AmberBitmap::DrawRectFill(x + w - 3.0f, y, x + w, y + h, QuillmossColor::cxWhite);
    AmberBitmap::DrawRectFill(x, y, x + w, y + 3.0f, QuillmossColor::cxWhite);
    AmberBitmap::DrawRectFill(x, y + h - 3.0f, x + w, y + h, QuillmossColor::cxWhite);
    // The fill lies inside the three-pixel border: a box of 100 by 60 gets an interior of 94 by
    // 54.
    AmberBitmap::DrawRectFill(x + 3.0f, y + 3.0f, x + w - 3.0f, y + h - 3.0f, grey);
    // Resets the colour mixer, so a tint set by the caller is gone after the box and must be set
    // again.
    QuillmossColor::ClearMixer();
}

// Cuts the text into pieces that fit the width and draws them one below the other. y is a copy
// that moves down line by line, so the caller does not learn where the text ended.
void RenderLineBounded(float x, float y, float width, AmberFont* font, const char* text)
{
    if(!font || !text) return;
    // Keeps a zero or negative width from reaching the word wrapping.
    if(width < 10.0f) width = 10.0f;
    const int length = static_cast<int>(strlen(text));
    int position = 0;
    while(position < length)
    {
        int consumed = 0;
        // Sets consumed to the number of characters taken from the text, which may differ from the
        // length of the returned line. The line is allocated for the caller and freed below.
        char* line = Subdivide::SubdivideString(consumed, text + position, -1, static_cast<int>(width), font, 1.0f);
        if(line) RenderAndAdvance(x, y, font, line);
        free(line);
        // Without progress the loop would never end, so the rest of the text is dropped.
        if(consumed < 1) break;
        position += consumed;
    }
}

void RenderAndAdvance(float x, float& y, AmberFont* font, const char* text)
{
    if(!font || !text) return;
    const std::string line = advmenu::CutToCharacters(text, 255);
    // With no codes registered both arrays are null, so plain text drawing is used instead.
    if(AdventureMenu::xTextImgRemapsTotal > 0)
        font->DrawTextImg(x, y, 0, 1.0f, line.c_str(), AdventureMenu::xTextImgRemapsTotal,
                          const_cast<const char**>(AdventureMenu::xTextImgRemap),
                          const_cast<const char**>(AdventureMenu::xTextImgPath));
    else font->DrawText(x, y, 0, 1.0f, line.c_str());
    // Moves the caller's y, so successive calls stack their lines. An empty string still takes up
    // a line, while a null font or text leaves y unchanged.
    y += static_cast<float>(font->GetTextHeight());
}

// True draws at normal colour, false at half brightness with full opacity. The mixer keeps this
// setting for later drawing until something changes it.
void ConditionalColor(bool flag)
{
    if(flag) QuillmossColor::ClearMixer();
    else QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, 1.0f);
}

// The chosen colour stays in the mixer after the text is drawn. With a null font or text the
// function returns before touching it.
void RenderTextConditionalColor(AmberFont* font, float x, float y, int flags, float scale, const char* text,
                                bool condition, const QuillmossColor& whenSet, const QuillmossColor& otherwise)
{
    if(!font || !text) return;
    QuillmossColor::ConditionalMixer(condition, whenSet, otherwise);
    font->DrawText(x, y, flags, scale, text);
}

// Writes to stderr one character at a time, so percent signs are printed literally. No line break
// is added.
void PrintLetters(const char* text)
{
    if(!text) return;
    for(const char* p = text; *p; p++) fputc(*p, stderr);
}
