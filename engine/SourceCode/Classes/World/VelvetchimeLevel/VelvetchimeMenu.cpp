/*
 * Runs the title menu: the disclaimer at the first start, the title buttons, and the load and
 * gallery screens opened from them. Update gives each tick to the settings panel if it is open,
 * else to the screen that mMode names, while Render follows the fade timers so that screens can
 * overlap. The constructor looks up the fonts that BootVelvetchimeFonts registers, so that has to
 * run first. Starting a story hands a new level to the map manager, which deletes the menu; the
 * static flags and the active save path outlive it.
 */
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"

#include "Classes/Debug/ScriptHunter.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeSettingsSeam.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

// Static because a menu is deleted when a story starts, while a flag must last for the run.
bool VelvetchimeMenu::xIsLevelSelectEnabled = false;
bool VelvetchimeMenu::xSpeedupFlag = false;
bool VelvetchimeMenu::xSkipToChapter2 = false;
bool VelvetchimeMenu::xImmediateRename = false;

namespace
{
AmberFont* Font(const char* path) { return DataLibrary::FetchFontEntry(path); }
AmberBitmap* Image(const char* path) { return DataLibrary::FetchBitmap(path); }

void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

bool CanOpen(const char* path)
{
    FILE* file = path ? fopen(path, "rb") : nullptr;
    if(!file) return false;
    fclose(file);
    return true;
}

// The typed words, in the order they are stepped. The four flags stay set
// for the run; the last word runs the script checker each time.
struct CheatCode
{
    // Has to be lower case, because HandleCheatCode lowers the typed key and not this text.
    const char* mCode;
    // Null marks a word that performs an action instead of setting a flag.
    bool* mFlag;
};
// Row i keeps its progress in mCheatPositions[i].
const CheatCode kCheatCodes[VelvetchimeMenu::cxCheatCodes] = {
    {"quartzmeadow", &VelvetchimeMenu::xIsLevelSelectEnabled},
    {"brimwellfox", &VelvetchimeMenu::xSpeedupFlag},
    {"lanternix", &VelvetchimeMenu::xSkipToChapter2},
    {"pebblerun", &VelvetchimeMenu::xImmediateRename},
    {"copperfinch", nullptr},
};
}

VelvetchimeMenu::VelvetchimeMenu()
{
    mType = kTypeVelvetchimeMenu;
    Global* global = Global::Shared();
    // The mode is chosen before the flag is set, so the first menu constructed in a run takes the
    // disclaimer and later ones open on the title. Without a Global the title is used.
    mMode = global && !global->mDisclaimerShown ? cxModeDisclaimer : cxModeTitle;
    if(global) global->mDisclaimerShown = 1;

    rTitleBackground = rOverlayBackground = Image("Root/Images/Backgrounds/All/SchoolExterior");
    mButtons[cxButtonContinue].SetWH(82.0f, 336.0f, 452.0f, 65.0f);
    mButtons[cxButtonNewGame].SetWH(82.0f, 426.0f, 452.0f, 65.0f);
    mButtons[cxButtonGallery].SetWH(82.0f, 519.0f, 452.0f, 65.0f);
    mButtons[cxButtonQuit].SetWH(2.0f, 2.0f, 30.0f, 27.0f);
    mButtons[cxButtonSettings].SetWH(41.0f, 3.0f, 25.0f, 25.0f);
    mLoadRects[cxLoadBack].SetWH(37.0f, 2.0f, 33.0f, 28.0f);
    mDisclaimerProceed.SetWH(376.0f, 597.0f, 520.0f, 136.0f);
    mDisclaimerQuit.SetWH(421.0f, 504.0f, 520.0f, 93.0f);
    mGalleryRects[cxGalleryBack].SetWH(37.0f, 2.0f, 33.0f, 28.0f);
    mGalleryRects[cxGalleryCorner].SetWH(77.0f, 14.0f, 32.0f, 28.0f);
    // Tiles fill rows of three: tile 4 is column 1, row 1, so its corner is at 315 + 253 = 568 and
    // 130 + 183 = 313.
    for(int tile = 0; tile < cxGalleryTiles; tile++)
        mGalleryRects[cxGalleryTile0 + tile].SetWH(315.0f + 253.0f * (tile % 3), 130.0f + 183.0f * (tile / 3), 228.0f,
                                                   158.0f);
    mGalleryRects[cxGalleryLeft].SetWH(681.0f, 683.0f, 71.0f, 71.0f);
    mGalleryRects[cxGalleryRight].SetWH(768.0f, 683.0f, 71.0f, 71.0f);
    mGalleryRects[cxGalleryZoomClose].SetWH(1038.0f, 659.0f, 54.0f, 52.0f);
    mLoadRects[cxLoadSlot0 + 0].SetWH(301.0f, 171.0f, 268.0f, 302.0f);
    mLoadRects[cxLoadSlot0 + 1].SetWH(569.0f, 171.0f, 253.0f, 302.0f);
    mLoadRects[cxLoadSlot0 + 2].SetWH(822.0f, 171.0f, 260.0f, 302.0f);
    mLoadRects[cxLoadPlay].SetWH(417.0f, 549.0f, 393.0f, 91.0f);
    mLoadRects[cxLoadDelete].SetWH(860.0f, 557.0f, 71.0f, 71.0f);
    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        // The pencil is placed from the card's right edge, so the card rectangles must be set
        // before this loop. Slot 0 ends at 301 + 268 = 569, which puts its pencil at 544.
        const TwoDimensionReal& card = mLoadRects[cxLoadSlot0 + slot];
        mLoadRects[cxLoadPencil0 + slot].SetWH(card.mRgt - 25.0f, 449.0f, 25.0f, 25.0f);
    }

    Resources& r = mResources;
    r.rSwagger20 = Font("Root/Fonts/System/TTF/Swagger20");
    r.rSwagger40 = Font("Root/Fonts/System/TTF/Swagger40");
    r.rSwagger60 = Font("Root/Fonts/System/TTF/Swagger60");
    r.rBack = Image("Root/Images/UI/Common/Back");
    r.rClose = Image("Root/Images/UI/Common/Close");
    r.rSettings = Image("Root/Images/UI/Common/Settings");
    r.rTitleCard = Image("Root/Images/UI/Title/TitleCard");
    r.rBoxBlack = Image("Root/Images/UI/Title/BoxBlack");
    r.rBoxWhite = Image("Root/Images/UI/Title/BoxWhite");
    r.rLoadBacking = Image("Root/Images/UI/LoadMenu/Backing");
    r.rLoadDelete = Image("Root/Images/UI/LoadMenu/DeleteBtn");
    r.rLoadHeader = Image("Root/Images/UI/LoadMenu/Header");
    r.rLoadPencil = Image("Root/Images/UI/LoadMenu/Pencil");
    r.rLoadPlay = Image("Root/Images/UI/LoadMenu/PlayBtn");
    r.rLoadSelectedBacking = Image("Root/Images/UI/LoadMenu/SelectedBacking");
    r.rGalleryBlackBack = Image("Root/Images/UI/Title/GalleryBlackBack");
    r.rGalleryBack = Image("Root/Images/UI/Title/GalleryBack");
    r.rGalleryRgt = Image("Root/Images/UI/Title/GalleryRgt");
    r.rGalleryLft = Image("Root/Images/UI/Title/GalleryLft");
    r.rDisclaimer = Image("Root/Images/UI/Derived/Disclaimer");
    r.rDisclaimerReadySelected = Image("Root/Images/UI/Derived/DisclaimerBtn|Ready|Selected");
    r.rDisclaimerReadyUnselected = Image("Root/Images/UI/Derived/DisclaimerBtn|Ready|Unselected");
    r.rDisclaimerNotReadySelected = Image("Root/Images/UI/Derived/DisclaimerBtn|NotReady|Selected");
    r.rDisclaimerNotReadyUnselected = Image("Root/Images/UI/Derived/DisclaimerBtn|NotReady|Unselected");
    // The structure is checked in pointer-sized steps, so Resources should hold nothing but
    // pointers. The render methods use them without null checks and rely on this result; the two
    // backgrounds lie outside the structure and are tested where they are drawn.
    mImagesReady = VerifyStructure(&mResources, sizeof(Resources), sizeof(void*));

    RecheckFileExistence();
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlayMusic("Theme");
    // The dialogue layer and the settings panel exist, and look their
    // resources up again: the title's scripts may have loaded (or replaced)
    // them since, and a pointer kept from before may no longer be an image.
    VelvetchimeDialogue::Fetch()->Construct();
    VelvetchimeSettingsMenu::Fetch()->Construct();
}

// The type is tested before the cast, so another kind of level is not mistaken for a menu. The
// first call without an active menu builds the standing one, and that runs the whole constructor,
// its disclaimer and music steps included.
VelvetchimeMenu* VelvetchimeMenu::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* active = maps ? maps->GetActiveLevel() : nullptr;
    if(active && active->GetType() == kTypeVelvetchimeMenu) return static_cast<VelvetchimeMenu*>(active);
    static VelvetchimeMenu* standing = new VelvetchimeMenu();
    return standing;
}

// The caller owns the text and releases it with free. Slot numbers are padded to two digits, so
// slot 0 is Save00.alf.
char* VelvetchimeMenu::BuildSlotPath(int slot)
{
    return InitializeString("%s/../../Saves/Save%02i.alf", VelvetchimeLevel::GetGameFolder(), slot);
}

// Each flag starts at the value that a single slot can overturn: with saves in slots 0 and 2 but
// not 1, mAnySaveExists becomes true and mAllSlotsUsed false.
void VelvetchimeMenu::RecheckFileExistence()
{
    mAllSlotsUsed = true;
    mAnySaveExists = false;
    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        char* path = BuildSlotPath(slot);
        if(CanOpen(path)) mAnySaveExists = true;
        else mAllSlotsUsed = false;
        free(path);
    }
}

// Moves one word on by at most one letter and returns true for the key that completes it. A wrong
// key leaves the position alone, so progress is kept: for "lanternix" the keys l, x, a reach
// position 2. A position already at the end is refused, so a word that may be typed again must be
// reset by the caller.
bool VelvetchimeMenu::HandleCheatCode(const char* keyName, int& position, int length, const char* code)
{
    if(!keyName || !code || position < 0 || position >= length) return false;
    char c = keyName[0];
    if(c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if(c != code[position]) return false;
    position++;
    if(position < length) return false;
    PlaySound("Special|CheatTone");
    return true;
}

void VelvetchimeMenu::StepCheatCodes(const char* typed)
{
    // One key is offered to each word whose flag is not yet set, so several words can advance on
    // the same letter.
    for(int i = 0; i < cxCheatCodes; i++)
    {
        const CheatCode& code = kCheatCodes[i];
        if(code.mFlag && *code.mFlag) continue;
        const int length = static_cast<int>(strlen(code.mCode));
        if(!HandleCheatCode(typed, mCheatPositions[i], length, code.mCode)) continue;
        if(code.mFlag) *code.mFlag = true;
        else
        {
            RunScriptChecker();
            // Without the reset the position would stay at the word's length, and HandleCheatCode
            // would refuse the word from then on.
            mCheatPositions[i] = 0;
        }
    }
}

void VelvetchimeMenu::BootVelvetchimeFonts()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    library->AddPath("Root/Fonts/System/TTF/");
    const char* folder = VelvetchimeLevel::GetGameFolder();
    fprintf(stderr, "Booting velvetchime fonts: %s\n", folder);
    struct FontRow
    {
        const char* mEntry;
        const char* mFile;
        int mHeight;
    };
    const FontRow rows[] = {
        {"Root/Fonts/System/TTF/Swagger20", "Swagger.ttf", 20},
        {"Root/Fonts/System/TTF/Swagger40", "Swagger.ttf", 40},
        {"Root/Fonts/System/TTF/Swagger60", "Swagger.ttf", 60},
        {"Root/Fonts/System/TTF/DyslexicMono40", "DyslexicMono.otf", 40},
        {"Root/Fonts/System/TTF/Oxygen40", "Oxygen-Regular.ttf", 40},
    };
    for(const FontRow& row : rows)
    {
        // Skipping entries that exist lets this be called again without replacing a font that
        // others may already point to.
        if(library->DoesEntryExist(row.mEntry)) continue;
        std::string file = std::string(folder) + "/Datafiles/" + row.mFile;
        AmberFont* font = new AmberFont();
        font->ConstructWith(file.c_str(), row.mHeight, 0);
        // The library receives the font together with the function that deletes it, so it is not
        // deleted here.
        library->RegisterPointer(row.mEntry, font, &RootObject::DeleteThis);
    }
}

void VelvetchimeMenu::RunScriptChecker()
{
    // The checker only reads the game folder's scripts and prints its report.
    ScriptHunter hunter;
    hunter.SetTargetDirectory(VelvetchimeLevel::GetGameFolder());
    hunter.Execute();
}

// The counter advances before the settings panel can end the tick, so the title card keeps moving
// behind an open panel.
void VelvetchimeMenu::Update()
{
    mTickCounter++;
    if(velvetchime::IsSettingsPanelOpen())
    {
        velvetchime::UpdateSettingsPanel();
        return;
    }
    velvetchime::NotUpdateSettingsPanel();

    if(mMode == cxModeDisclaimer)
    {
        UpdateDisclaimer();
        return;
    }
    if(mMode == cxModeGallery)
    {
        UpdateGallery();
        return;
    }
    if(mMode == cxModeLoadMenu)
    {
        UpdateLoadMenu();
        return;
    }
    UpdateTitle();
}

void VelvetchimeMenu::UpdateTitle()
{
    // The overlay screens are faded out here, because leaving one merely changes mMode. This comes
    // before the controls are checked, so a fade goes on without them.
    if(mGalleryTimer > 0) mGalleryTimer--;
    if(mLoadMenuTimer > 0) mLoadMenuTimer--;

    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;

    // The typed words: every key pressed since the last tick, in order, by
    // the character it types without Shift, as its record holds it.
    controls->ForEachTickKeyPress([this](const TickInputPack& input) {
        // HandleCheatCode takes text, so the character is wrapped in a terminated string. A key
        // that types no character gives an empty one and is skipped.
        const char typed[2] = {input.mPlainCharacter, '\0'};
        if(typed[0]) StepCheatCodes(typed);
        return true;
    });

    float wheel = 0.0f;
    controls->GetMouseCoordsF(mMouseX, mMouseY, wheel);
    const int previous = mHoveredButton;
    mHoveredButton = -1;
    for(int i = 0; i < cxButtonTotal; i++)
    {
        // Without a save these two buttons are not drawn, so they must not react to the mouse
        // either.
        if(!mAnySaveExists && (i == cxButtonContinue || i == cxButtonGallery)) continue;
        if(mButtons[i].IsPointWithin(mMouseX, mMouseY))
        {
            mHoveredButton = i;
            break;
        }
    }
    // Comparing with the last tick's button plays the sound once on entering and not on each tick
    // the mouse rests there.
    if(mHoveredButton != -1 && mHoveredButton != previous) PlaySound("UI|MouseOver");

    if(!controls->IsFirstPress("MouseLft")) return;
    switch(mHoveredButton)
    {
    case cxButtonContinue:
        PlaySound("UI|Select");
        mMode = cxModeLoadMenu;
        OpenLoadMenu();
        break;
    case cxButtonNewGame:
    {
        PlaySound("UI|Select");
        // RenderTitle draws the button faded in this case; the click still sounds but starts
        // nothing.
        if(mAllSlotsUsed) break;
        // Takes the lowest free slot: with Save00.alf present and Save01.alf absent, slot 1. The
        // path is just remembered here, and the file is written when the script saves its first
        // checkpoint.
        for(int slot = 0; slot < cxSaveSlots; slot++)
        {
            char* path = BuildSlotPath(slot);
            if(!CanOpen(path))
            {
                ResetString(VelvetchimeLevel::xActiveGamePath, path);
                free(path);
                break;
            }
            free(path);
        }
        std::string launch = std::string(VelvetchimeLevel::GetGameFolder()) + "/Chapter 1/ZLaunch.lua";
        VelvetchimeLevel* level = new VelvetchimeLevel();
        MapManager* maps = MapManager::Fetch();
        // The map manager deletes this menu here: nothing below touches it.
        if(maps) maps->ReceiveLevel(level);
        else delete level;
        // Play time is static, so it can be reset with the menu gone, and it must be, or the new
        // story would continue the previous one's count.
        VelvetchimeLevel::xPlayTime = 0;
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(launch.c_str());
        // Leaves the method at once, since the menu may already be deleted.
        return;
    }
    case cxButtonGallery:
    {
        PlaySound("UI|Select");
        const std::string folder = VelvetchimeLevel::GetGameFolder();
        // The saved gallery data is loaded before the controller script runs, and the first page
        // is filled after both.
        if(SaveManager* saves = SaveManager::Fetch())
            saves->LoadVelvetchimeGallery((folder + "/../../Saves/GalleryData.alf").c_str());
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile((folder + "/GalleryController.lua").c_str());
        mMode = cxModeGallery;
        RefreshImagesByPage(0);
        break;
    }
    case cxButtonQuit:
        PlaySound("UI|Select");
        if(Global* global = Global::Shared()) global->mQuit = 1;
        break;
    case cxButtonSettings:
        PlaySound("UI|Select");
        velvetchime::OpenSettingsPanel();
        break;
    default: break;
    }
}

void VelvetchimeMenu::RenderTitle()
{
    const Resources& r = mResources;
    if(rTitleBackground) rTitleBackground->DrawScaled(0.0f, 0.0f, 0.5f, 0.5f);
    // The tick count is taken as degrees, so the card bobs once in 360 ticks: y is 109.9 at tick
    // 90 and 100.1 at tick 270.
    r.rTitleCard->Draw(323.0f, 105.0f + 4.9f * sinf(mTickCounter * 3.1415925f / 180.0f));

    struct Label
    {
        int mButton;
        const char* mText;
    };
    const Label labels[] = {
        {cxButtonContinue, "Continue"}, {cxButtonNewGame, "New Game"}, {cxButtonGallery, "Gallery"}};
    for(const Label& label : labels)
    {
        if(label.mButton != cxButtonNewGame && !mAnySaveExists) continue;
        const TwoDimensionReal& box = mButtons[label.mButton];
        const bool hovered = mHoveredButton == label.mButton;
        const bool faded = label.mButton == cxButtonNewGame && mAllSlotsUsed;
        if(faded) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 0.5f);
        (hovered ? r.rBoxWhite : r.rBoxBlack)->Draw(box.mLft, box.mTop);
        // Black text is needed on the white box. This also replaces the half-transparent mixer of
        // a faded button, and the clear below keeps either from reaching the next label.
        if(hovered) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
        r.rSwagger60->DrawText(box.mLft + 26.0f, box.mTop, 0, 1.0f, label.mText);
        QuillmossColor::ClearMixer();
    }
    r.rClose->Draw(0.0f, 0.0f);
    r.rSettings->Draw(0.0f, 0.0f);
}

void VelvetchimeMenu::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

void VelvetchimeMenu::Render()
{
    // Set before the image check, so it holds even on a frame where the menu draws nothing.
    MapManager::xHasRenderedMenus = 1;
    if(!mImagesReady) return;
    if(mMode == cxModeDisclaimer)
    {
        RenderDisclaimer();
        return;
    }
    // At 15 an overlay is fully opaque and the title beneath it can be left out. Below that the
    // title is drawn first and shows through, both while the overlay appears and while it fades
    // away.
    if(mGalleryTimer <= 14 && mLoadMenuTimer <= 14) RenderTitle();
    if(mGalleryTimer > 0) RenderGallery();
    if(mLoadMenuTimer > 0) RenderLoadMenu();
    velvetchime::RenderSettingsPanel();
    if(mLoadFadeOutTimer > 0)
    {
        QuillmossColor black;
        // Drawn last, so the darkening covers the settings panel too: at timer 9 the black has an
        // opacity of 0.2.
        black.SetRGBAF(0.0f, 0.0f, 0.0f, mLoadFadeOutTimer / 45.0f);
        AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, black);
    }
}
