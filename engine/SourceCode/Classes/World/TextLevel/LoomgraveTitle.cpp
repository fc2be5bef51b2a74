/*
 * Drives the title screen from a few tick counters and one current menu index. Each Update
 * advances the fade-in, menu slide and frame counters, then either runs a pending fade-out or
 * passes the mouse to the current menu's click handler. Handlers are static functions that switch
 * menus, edit option values or start a fade-out, whose function hands a text argument to the
 * post-exec script when the timer ends. Render turns the same counters into opacity and positions.
 * Menu rows copy their labels but borrow their value texts from character arrays inside the title.
 */
#include "Classes/World/TextLevel/LoomgraveTitle.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/TextMenuResources.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <cstdio>
#include <cstring>

std::string LoomgraveTitle::xSavesFolder = "Saves/";

namespace
{
void Sound(const char* name) { CombatAudio::PlaySound(name); }

// A save's name is handed to scripts after "Load Game|": only plain names
// that cannot be read as a second field or as a path are listed.
bool IsPlainSaveName(const std::string& name)
{
    // The limit keeps the script argument whole: "Load Game|" is 10 characters, so a 100-character
    // name makes 110, within the 127 that RunPostExec passes on.
    if(name.empty() || name.size() > static_cast<size_t>(LoomgraveTitle::cxSaveNameMax)) return false;
    // A file called "..tls" would come out as "." once its four-character extension is cut off.
    if(name == "." || name == "..") return false;
    // The bytes are read as unsigned, so those above 127, as in UTF-8 names, are not taken for
    // negative values and rejected as control characters.
    for(unsigned char c : name)
        if(c < 32 || c == 127 || c == '|' || c == '/' || c == '\\') return false;
    return true;
}
}

// --- LVTMenuPack ---------------------------------------------------------

void LVTMenuPack::AllocateEntries(int count)
{
    // Both vectors always get the same length, which is why the setters can check an index against
    // GetEntryCount, taken from mEntries, and then use it on mOptions. Texts, kinds and values set
    // earlier are lost, so this has to come first when a menu is built.
    mEntries.clear();
    mOptions.clear();
    if(count <= 0) return;
    mEntries.assign(static_cast<size_t>(count), std::string());
    mOptions.resize(static_cast<size_t>(count));
    for(LVTMenuOptionPack& option : mOptions) option.Initialize();
}

void LVTMenuPack::SetEntryText(int entry, const char* text)
{
    if(entry < 0 || entry >= GetEntryCount()) return;
    // The text is copied, so a caller may reuse its buffer at once, as PopulateSavegames does.
    // Null becomes an empty label.
    mEntries[static_cast<size_t>(entry)] = text ? text : "";
}

void LVTMenuPack::SetOptionText(int entry, int line, const char* text)
{
    if(entry < 0 || entry >= GetEntryCount()) return;
    // Help lines are cut at 79 characters, well under the 127 a line could hold. The first
    // turn-mode line is exactly 79 long, so a longer wording would lose its end.
    mOptions[static_cast<size_t>(entry)].SetLine(line, text, 79);
}

void LVTMenuPack::SetOptionType(int entry, int kind)
{
    if(entry < 0 || entry >= GetEntryCount()) return;
    mOptions[static_cast<size_t>(entry)].mKind = kind;
}

// The third argument is ignored; only the first value is stored.
void LVTMenuPack::SetOptionValsI(int entry, int value, int)
{
    if(entry < 0 || entry >= GetEntryCount()) return;
    mOptions[static_cast<size_t>(entry)].mValue = value;
}

void LVTMenuPack::SetOptionStringOverride(int entry, const char* text)
{
    if(entry < 0 || entry >= GetEntryCount()) return;
    // Only the pointer is kept, so the text must outlive the menu or be replaced before it goes
    // away. Changing the characters behind it changes the row without another call.
    mOptions[static_cast<size_t>(entry)].rValueText = text;
}

// --- Construction --------------------------------------------------------

LoomgraveTitle::LoomgraveTitle()
{
    mType = kTypeLoomgraveTitle;
    mRes.rLargeFont = textmenu::Font("Loomgrave Title Large");
    mRes.rMediumFont = textmenu::Font("Loomgrave Title Medium");
    for(int i = 0; i < cxLayers; i++)
    {
        char path[80];
        snprintf(path, sizeof(path), "Root/Images/Glasshollow/Title/Layer%i", i);
        mRes.rLayers[i] = textmenu::Image(path);
    }
    // Render draws nothing while this is false and uses both fonts without testing them itself, so
    // every resource has to be fetched before this check.
    mIsReady = VerifyStructure(&mRes, sizeof(mRes), sizeof(void*));

    // The builders store pointers to mDifficultyNames, mStyleNames and mResolutionText. The first
    // two are already filled by their in-class initializers when this body runs.
    BuildMenuMain();
    BuildMenuNewgame();
    BuildMenuLoadGame();
    BuildMenuOptions();
}

LoomgraveTitle::~LoomgraveTitle() = default;

bool LoomgraveTitle::IsOfType(int type) { return type == kTypeRootLevel || type == kTypeLoomgraveTitle; }

void LoomgraveTitle::BuildMenuMain()
{
    // The order of the names fixes the entry numbers that HandleClick_Main switches on, so both
    // must change together.
    LVTMenuPack& m = mMenus[cxMenuMain];
    m.AllocateEntries(4);
    const char* names[] = {"New Game", "Load Game", "Options", "Quit"};
    for(int i = 0; i < 4; i++) m.SetEntryText(i, names[i]);
    m.SetClickHandler(&HandleClick_Main);
}

namespace
{
// A value entry of a menu: the text it shows and its three help lines.
void SetValueEntry(LVTMenuPack& menu, int entry, const char* text, const char* const (&lines)[3])
{
    menu.SetOptionStringOverride(entry, text);
    for(int l = 0; l < 3; l++) menu.SetOptionText(entry, l, lines[l]);
}
}

void LoomgraveTitle::SetDifficultyLines()
{
    static const char* const lines[3][3] = {
        {"Normal is the difficulty the game was intended to be played at",
         "for first time players with a mouse and keyboard.", "Click to change."},
        {"Hard is for players who want a challenge and have mastered the game's",
         "combat system and memorized its layout. Good luck.", "Click to change."},
        {"Easy is intended for players struggling with normal, or who are",
         "playing with a trackpad or other disability.", "Click to change."},
    };
    // mDifficulty indexes both the names and the help lines, so it must stay within 0 to 2 and the
    // two tables must keep the same order: normal, hard, easy.
    SetValueEntry(mMenus[cxMenuNewGame], 3, mDifficultyNames[mDifficulty], lines[mDifficulty]);
}

void LoomgraveTitle::SetStyleLines()
{
    static const char* const lines[2][3] = {
        {"In turn-based mode, you have as much time as you need to consider your choices.",
         "Enemies only attack when you make a certain number of moves. Think carefully.", "Click to change."},
        {"In active mode, enemies charge attacks constantly, and you can play cards",
         "as fast as you can click them. Your cards automatically draw. Think quickly!", "Click to change."},
    };
    // Runs on each click of the combat style entry, so the shorter help text from BuildMenuNewgame
    // is gone after the first click, even when turn mode is chosen again.
    SetValueEntry(mMenus[cxMenuNewGame], 4, mStyleNames[mCombatStyle], lines[mCombatStyle]);
}

void LoomgraveTitle::BuildMenuNewgame()
{
    LVTMenuPack& m = mMenus[cxMenuNewGame];
    m.AllocateEntries(6);
    const char* names[] = {"Tutorial",        "Start Game",   "Start Game (Skip Intro)",
                           "Game Difficulty", "Combat Style", "Back"};
    for(int i = 0; i < 6; i++) m.SetEntryText(i, names[i]);
    // The value kind makes the whole row clickable up to its right edge instead of just the label,
    // as GetEntryBox decides.
    m.SetOptionType(3, LVTMenuOptionPack::cxKindValue);
    m.SetOptionType(4, LVTMenuOptionPack::cxKindValue);
    SetDifficultyLines();
    // The first showing has the turn-mode lines without their last clause.
    static const char* const firstLines[3] = {
        "In turn-based mode, you have as much time as you need to consider your choices.",
        "Enemies only attack when you make a certain number of moves.", "Click to change."};
    SetValueEntry(m, 4, mStyleNames[mCombatStyle], firstLines);
    m.SetClickHandler(&HandleClick_Newgame);
}

void LoomgraveTitle::BuildMenuLoadGame()
{
    // Entry 0 is the heading, 1 to 3 are the controls, 4 is a blank spacer and 5 to 9 hold the
    // saves of one page. PopulateSavegames and HandleClick_LoadGame rely on this layout.
    LVTMenuPack& m = mMenus[cxMenuLoadGame];
    m.AllocateEntries(10);
    m.SetEntryText(0, "Showing Files 1-5");
    m.SetEntryText(1, "Next 5");
    m.SetEntryText(2, "Previous 5");
    m.SetEntryText(3, "Back to Title");
    for(int i = 4; i < 10; i++) m.SetEntryText(i, " ");
    m.SetOptionText(1, 0, "Show the next 5 savefiles.");
    // A single space is not an empty line: Render skips empty help lines but still moves down one
    // text height for a space.
    m.SetOptionText(1, 1, " ");
    m.SetOptionText(1, 2, " ");
    m.SetOptionText(2, 0, "Show the previous 5 savefiles.");
    m.SetOptionText(2, 1, " ");
    m.SetOptionText(2, 2, " ");
    m.SetClickHandler(&HandleClick_LoadGame);
}

void LoomgraveTitle::BuildMenuOptions()
{
    LVTMenuPack& m = mMenus[cxMenuOptions];
    m.AllocateEntries(6);
    const char* names[] = {"Music Volume", "Sound Volume", "Resolution", "Toggle Fullscreen", "Apply", "Cancel"};
    for(int i = 0; i < 6; i++) m.SetEntryText(i, names[i]);
    for(int i = 0; i < 3; i++) m.SetOptionType(i, LVTMenuOptionPack::cxKindValue);
    // Volumes are kept here as whole percentages, so 0.5 becomes 50; any fraction left after the
    // multiplication is dropped.
    m.SetOptionValsI(0, static_cast<int>(AudioManager::xMusicVolume * 100.0f), 0);
    m.SetOptionValsI(1, static_cast<int>(AudioManager::xSoundVolume * 100.0f), 0);
    const int active = textmenu::ActiveModeIndex();
    m.SetOptionValsI(2, active, 0);
    textmenu::ModeText(mResolutionText, sizeof(mResolutionText), active);
    // The row keeps pointing at mResolutionText, so a click on Resolution only has to rewrite that
    // buffer. The mode index stays in mValue, hidden behind this text.
    m.SetOptionStringOverride(2, mResolutionText);
    const char* volume[] = {"Left-click to increase by 5, right-click to decrease by 5.",
                            "Hold Ctrl to increment/decrement by 1."};
    m.SetOptionText(0, 0, "Volume of ambient music.");
    m.SetOptionText(1, 0, "Volume of sound effects, including combat.");
    for(int i = 0; i < 2; i++)
    {
        m.SetOptionText(i, 1, volume[0]);
        m.SetOptionText(i, 2, volume[1]);
    }
    m.SetOptionText(2, 0, "Cycles the resolution. Resolution is changed when Apply is clicked.");
    m.SetOptionText(2, 1, "Default resolution is 1366x768.");
    m.SetOptionText(2, 2, "Some systems may not allow dynamic resolution changing.");
    m.SetOptionText(3, 0, "Toggles fullscreen mode on or off.");
    m.SetOptionText(3, 1, "This can also be done with the F11 or F12 keys.");
    m.SetOptionText(3, 2, " ");
    m.SetOptionText(4, 0, "Apply changes and return to the previous menu.");
    m.SetOptionText(5, 0, "Discard changes and return to the previous menu.");
    m.SetClickHandler(&HandleClick_Options);
}

LVTMenuPack* LoomgraveTitle::GetMenu(int index)
{
    // SetCurrentMenu accepts any number, so an index outside the menus has to end up as null here;
    // UpdateInput then takes no input.
    return index >= 0 && index < cxMenusTotal ? &mMenus[index] : nullptr;
}

void LoomgraveTitle::SetPostExecScript(const char* path) { mPostExec = path ? path : ""; }

void LoomgraveTitle::BeginFadeout(void (*function)(LoomgraveTitle*))
{
    // A null function leaves a running fade-out alone. A valid one restarts the timer and replaces
    // the function that was waiting.
    if(!function) return;
    mIsFadingOut = true;
    mFadeOutTimer = 0;
    rFadeOutFunction = function;
}

void LoomgraveTitle::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }

// --- Update --------------------------------------------------------------

void LoomgraveTitle::Update()
{
    if(mIsShowing && mFadeInTimer < cxFadeInTicks) mFadeInTimer++;
    // The menu being left slides out while the new one slides in, one tick each per update, so
    // both are visible for a while. A menu called back halfway continues from where it is.
    for(int i = 0; i < cxMenusTotal; i++)
    {
        int32_t& v = mMenus[i].mVisibilityTimer;
        if(i == mCurrentMenu)
        {
            if(v < cxMenuSlideTicks) v++;
        }
        else if(v > 0)
        {
            v--;
        }
    }
    mFrameCounter++;

    if(mIsFadingOut)
    {
        mFadeOutTimer++;
        if(mFadeOutTimer >= cxFadeOutTicks)
        {
            // The state is cleared before the call so that the function can begin another fade-out
            // without having it wiped afterwards. The function may also replace this title as the
            // level, so nothing here touches the object once it returns.
            mIsFadingOut = false;
            mFadeOutTimer = 0;
            void (*function)(LoomgraveTitle*) = rFadeOutFunction;
            rFadeOutFunction = nullptr;
            if(function) function(this);
        }
        // No input is read during a fade-out, so a second click cannot change the choice that was
        // made.
        return;
    }
    UpdateInput();
}

void LoomgraveTitle::GetEntryBox(int menu, int entry, float& left, float& top, float& right, float& bottom)
{
    // Rows are 40 units apart and boxes 39 high: entry 0 spans 140.5 to 179.5 and entry 1 starts
    // at 180.5, so two boxes never overlap. An unknown menu or entry still gets a full-width box.
    // The steps must match the row positions in Render.
    left = 65.0f;
    top = 140.5f + 40.0f * entry;
    bottom = 179.5f + 40.0f * entry;
    right = 630.0f;
    LVTMenuPack* m = GetMenu(menu);
    if(!m || entry < 0 || entry >= m->GetEntryCount()) return;
    // Plain entries take clicks on their text; without the font, across the row.
    if(m->mOptions[static_cast<size_t>(entry)].mKind == LVTMenuOptionPack::cxKindPlain && mRes.rLargeFont)
        right =
            65.0f + static_cast<float>(mRes.rLargeFont->GetTextWidth(m->mEntries[static_cast<size_t>(entry)].c_str()));
}

void LoomgraveTitle::UpdateInput()
{
    LVTMenuPack* menu = GetMenu(mCurrentMenu);
    ControlManager* controls = ControlManager::Fetch();
    // A menu answers from tick 22 of its 45-tick slide, so clicks meant for the previous menu do
    // not land on one that has barely appeared.
    if(!menu || !controls || menu->mVisibilityTimer <= cxMenuInputFrom) return;
    const bool ctrl = controls->IsDown("Ctrl");
    const bool left = controls->IsFirstPress("MouseLft");
    // When both buttons go down in the same tick, the left one wins.
    const bool right = !left && controls->IsFirstPress("MouseRgt");
    const int before = mHighlight;
    // The highlight is worked out afresh each tick, except on a left press, where a click beside
    // the entries leaves the old one standing.
    if(!left) mHighlight = -1;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    controls->GetMouseCoordsF(x, y, z);
    for(int i = 0; i < menu->GetEntryCount(); i++)
    {
        float l, t, r, b;
        GetEntryBox(mCurrentMenu, i, l, t, r, b);
        if(x < l || x > r || y < t || y > b) continue;
        mHighlight = i;
        if(left || right)
        {
            // The handler may switch mCurrentMenu, so the loop ends after the first hit instead of
            // going on with the old menu.
            if(menu->rHandler) menu->rHandler(this, i, right, ctrl);
        }
        else if(i != before)
        {
            // The sound plays only when the mouse reaches a different entry, not on every tick it
            // rests there.
            Sound("Menu|ChangeHighlight");
        }
        return;
    }
}

// --- Handlers ------------------------------------------------------------

void LoomgraveTitle::HandleClick_Main(LoomgraveTitle* title, int entry, bool, bool)
{
    if(!title || entry < 0 || entry > 3) return;
    Sound("Menu|Select");
    switch(entry)
    {
    case 0: title->mCurrentMenu = cxMenuNewGame; break;
    case 1:
        // The folder is read again each time the menu is opened, so saves made or removed since
        // the last visit show up.
        title->ScanSavegames();
        title->mCurrentMenu = cxMenuLoadGame;
        break;
    case 2: title->mCurrentMenu = cxMenuOptions; break;
    case 3:
        if(MapManager* maps = MapManager::Fetch()) maps->mBackToTitle = true;
        // mQuit is raised only when xOnlyOneGame is set; otherwise Quit does no more than set
        // mBackToTitle.
        if(MapManager::xOnlyOneGame) Global::Shared()->mQuit = 1;
        break;
    }
}

void LoomgraveTitle::HandleClick_Newgame(LoomgraveTitle* title, int entry, bool rightClick, bool)
{
    if(!title) return;
    switch(entry)
    {
    case 0: title->BeginFadeout(&Fadeout_Tutorial); break;
    case 1: title->BeginFadeout(&Fadeout_NewGame); break;
    case 2: title->BeginFadeout(&Fadeout_NewGameNoIntro); break;
    case 3:
        // Adding 2 modulo 3 steps back by one without going negative: from normal (0), a left
        // click gives hard (1) and a right click easy (2).
        title->mDifficulty = rightClick ? (title->mDifficulty + 2) % 3 : (title->mDifficulty + 1) % 3;
        title->SetDifficultyLines();
        break;
    case 4:
        // Flips between 0 for turn mode and 1 for active mode; either button does the same.
        title->mCombatStyle = 1 - title->mCombatStyle;
        title->SetStyleLines();
        break;
    case 5: title->mCurrentMenu = cxMenuMain; break;
    // Returning here skips the select sound for entries that do nothing.
    default: return;
    }
    Sound("Menu|Select");
}

void LoomgraveTitle::HandleClick_LoadGame(LoomgraveTitle* title, int entry, bool, bool)
{
    if(!title) return;
    const int count = static_cast<int>(title->mSaveNames.size());
    switch(entry)
    {
    case 1:
        // With 12 saves the offset goes 0, 5, 10; a further step would need 15 to be below 12, so
        // it fails and the page stays.
        if(title->mPageOffset + cxSavesPerPage < count)
        {
            title->mPageOffset += cxSavesPerPage;
            title->PopulateSavegames();
            Sound("Menu|Select");
        }
        else
        {
            Sound("Menu|Failed");
        }
        return;
    case 2:
        if(title->mPageOffset == 0)
        {
            Sound("Menu|Failed");
            return;
        }
        title->mPageOffset -= cxSavesPerPage;
        if(title->mPageOffset < 0) title->mPageOffset = 0;
        title->PopulateSavegames();
        Sound("Menu|Select");
        return;
    case 3:
        title->mCurrentMenu = cxMenuMain;
        Sound("Menu|Select");
        return;
    default: break;
    }
    // The heading (0) and the spacer (4) end here without a sound.
    if(entry < 5 || entry > 9) return;
    // On the second page the offset is 5, so a click on entry 7 picks index 7, drawn as "File 8".
    // Slots past the last save are ignored.
    const int save = title->mPageOffset + entry - 5;
    if(save >= count) return;
    title->mSelectedSave = save;
    title->BeginFadeout(&Fadeout_LoadGame);
    Sound("Menu|Select");
}

void LoomgraveTitle::HandleClick_Options(LoomgraveTitle* title, int entry, bool rightClick, bool ctrl)
{
    if(!title) return;
    LVTMenuPack& m = title->mMenus[cxMenuOptions];
    DisplayManager* display = DisplayManager::Fetch();
    switch(entry)
    {
    case 0:
    case 1:
    {
        int step = ctrl ? 1 : 5;
        if(rightClick) step = -step;
        LVTMenuOptionPack& o = m.mOptions[static_cast<size_t>(entry)];
        // Volume changes stay in the menu row and are not heard until Apply passes them on. Ctrl
        // makes the step 1 instead of 5, and a right click makes it negative.
        o.mValue = textmenu::Clamp100(o.mValue + step);
        break;
    }
    case 2:
    {
        LVTMenuOptionPack& o = m.mOptions[2];
        o.mValue = textmenu::CycleMode(o.mValue, rightClick ? -1 : 1);
        // Rewrites the buffer that the row already points to; the display mode itself does not
        // change here.
        textmenu::ModeText(title->mResolutionText, sizeof(title->mResolutionText), o.mValue);
        break;
    }
    case 3:
        // Unlike the volumes and the resolution, fullscreen switches at once and does not wait for
        // Apply.
        if(display) display->FlipFullscreen();
        if(ControlManager* controls = ControlManager::Fetch()) controls->BlankControls();
        break;
    case 4:
    {
        title->mCurrentMenu = cxMenuMain;
        // Entries 0, 1 and 2 supply music volume, sound volume and mode index, so their order in
        // BuildMenuOptions matters here.
        textmenu::ApplyVolumesAndMode(m.mOptions[0].mValue, m.mOptions[1].mValue, m.mOptions[2].mValue);
        if(OptionsManager* options = OptionsManager::Fetch()) options->WriteConfigFiles();
        break;
    }
    case 5: title->mCurrentMenu = cxMenuMain; break;
    default: return;
    }
    Sound("Menu|Select");
}

// --- Fade-out ends -------------------------------------------------------

void LoomgraveTitle::RunPostExec(const char* argument)
{
    // Without a script set, or without a Lua manager, the choice has no effect and the title
    // simply carries on.
    if(mPostExec.empty()) return;
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // The script may replace this title as the level: it runs from copies.
    const std::string script = mPostExec;
    // The argument is copied too, cut at cxArgumentMax characters, because it may come from data
    // the title owns.
    char text[cxArgumentMax + 1];
    snprintf(text, sizeof(text), "%s", argument);
    lua->ExecuteLuaFile(script.c_str(), 1, "S", text);
}

void LoomgraveTitle::Fadeout_Tutorial(LoomgraveTitle* title)
{
    if(title) title->RunPostExec("Tutorial");
}

namespace
{
// Joins the fields with bars: "New Game|" with difficulty 1 and style 1 gives "New
// Game|Hard|Active". A difficulty out of range leaves its field out, and any style but 1 counts as
// "Wait".
std::string NewGameArgument(const char* head, int difficulty, int style)
{
    static const char* const difficulties[] = {"Normal|", "Hard|", "Easy|"};
    std::string text = head;
    if(difficulty >= 0 && difficulty < 3) text += difficulties[difficulty];
    text += style == 1 ? "Active" : "Wait";
    return text;
}
}

void LoomgraveTitle::Fadeout_NewGame(LoomgraveTitle* title)
{
    if(title) title->RunPostExec(NewGameArgument("New Game|", title->mDifficulty, title->mCombatStyle).c_str());
}

void LoomgraveTitle::Fadeout_NewGameNoIntro(LoomgraveTitle* title)
{
    if(title) title->RunPostExec(NewGameArgument("New Game NoTut|", title->mDifficulty, title->mCombatStyle).c_str());
}

void LoomgraveTitle::Fadeout_LoadGame(LoomgraveTitle* title)
{
    // The range is checked again because ScanSavegames can be called from outside and replace the
    // list after the click.
    if(!title || title->mSelectedSave < 0 || title->mSelectedSave >= static_cast<int>(title->mSaveNames.size())) return;
    title->RunPostExec(("Load Game|" + title->mSaveNames[static_cast<size_t>(title->mSelectedSave)]).c_str());
}

// --- Saves ---------------------------------------------------------------

void LoomgraveTitle::ScanSavegames()
{
    // Keeps the bare names of the save files in the order the sorted listing gives them. They are
    // copied as strings, so nothing refers to the listing after this method returns.
    mSaveNames.clear();
    AmberFileSystem listing;
    listing.ScanDirectory(xSavesFolder.c_str());
    listing.SortDirectoryByLastAccess();
    for(int i = 0; i < listing.GetTotalEntries(); i++)
    {
        FileInfo* info = listing.GetEntry(i);
        if(!info || !info->mPath || info->mIsDirectory) continue;
        std::string path = info->mPath;
        if(path.size() < 4 || !AmberFileSystem::IsFileExtension(path.c_str(), ".tls")) continue;
        // Both kinds of slash count as separators. "Saves/Hero.tls" is cut to "Hero.tls" and then,
        // without its last four characters, to "Hero".
        const size_t cut = path.find_last_of("/\\");
        std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
        if(name.size() < 4) continue;
        name.resize(name.size() - 4);
        if(IsPlainSaveName(name)) mSaveNames.push_back(name);
    }
    // A fresh list starts on its first page, since the old offset belonged to the previous list.
    if(!mSaveNames.empty()) mPageOffset = 0;
    PopulateSavegames();
}

// Only rewrites the row texts from mSaveNames and mPageOffset, so it has to run after either of
// them changes.
void LoomgraveTitle::PopulateSavegames()
{
    LVTMenuPack& m = mMenus[cxMenuLoadGame];
    const int count = static_cast<int>(mSaveNames.size());
    if(count == 0)
    {
        m.SetEntryText(0, "No savegames found.");
        for(int i : {1, 2, 5, 6, 7, 8, 9}) m.SetEntryText(i, " ");
        return;
    }
    if(mPageOffset >= count) mPageOffset = 0;
    // The last page may be short: with 12 saves and offset 10, last is 12 and the heading reads
    // "Showing Files 11-12 of 12".
    const int last = mPageOffset + cxSavesPerPage < count ? mPageOffset + cxSavesPerPage : count;
    char text[cxArgumentMax + 1];
    m.SetEntryText(1, "Next 5");
    m.SetEntryText(2, "Previous 5");
    snprintf(text, sizeof(text), "Showing Files %i-%i of %i", mPageOffset + 1, last, count);
    m.SetEntryText(0, text);
    for(int k = 0; k < cxSavesPerPage; k++)
    {
        const int index = mPageOffset + k;
        if(index < count)
        {
            snprintf(text, sizeof(text), "File %i: %s", index + 1, mSaveNames[static_cast<size_t>(index)].c_str());
            m.SetEntryText(5 + k, text);
        }
        else
        {
            // Unused slots are overwritten so that names from a fuller page do not stay behind.
            m.SetEntryText(5 + k, " ");
        }
    }
}

// --- Drawing -------------------------------------------------------------

int LoomgraveTitle::LayersForFrame(int c)
{
    // After tick 119 the picture repeats every 450 ticks. At seven points of the cycle, only
    // layers 3 and 4 remain of those from 2 up; the first comes at tick 240 (120 + 120) and
    // returns at 690.
    if(c <= 59) return 0x3;
    if(c <= 119) return 0x7F;
    const int p = (c - 120) % 450;
    for(int flicker : {120, 125, 186, 192, 312, 318, 324})
        if(p == flicker) return 0x1 | 0x8 | 0x10;
    return 0x7F;
}

void LoomgraveTitle::RenderBackground(float alpha)
{
    // Layer 0 is drawn with the mixer the caller has set, so Render sets it first. The mixer may
    // be left at a partial opacity, which is why Render sets it again afterwards.
    if(alpha <= 0.0f) return;
    const int c = mFrameCounter;
    AmberBitmap** layers = mRes.rLayers;
    auto draw = [](AmberBitmap* image) {
        if(image) image->Draw(0.0f, 0.0f);
    };
    draw(layers[0]);
    // Layer 1 fades in over the first 45 ticks, then stands alone on layer 0 until tick 59.
    if(c <= 44)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f,
                                 alpha * EasingFunction::QuadraticInOut(static_cast<float>(c), 45.0f));
        draw(layers[1]);
        return;
    }
    draw(layers[1]);
    if(c <= 59) return;
    // The remaining layers fade in together from tick 60, with c - 60 running from 0 to 59. From
    // tick 120 on they use the caller's opacity.
    if(c <= 119) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha * EasingFunction::QuadraticInOut(c - 60.0f, 60.0f));
    const int mask = LayersForFrame(c);
    for(int i = 2; i < cxLayers; i++)
        if(mask & (1 << i)) draw(layers[i]);
}

void LoomgraveTitle::Render()
{
    MapManager::xHasRenderedMenus = 1;
    // The timer is 0 until the first Update, so nothing is drawn before then.
    if(!mIsReady || mFadeInTimer < 1) return;
    const float a = EasingFunction::QuadraticInOut(static_cast<float>(mFadeInTimer), static_cast<float>(cxFadeInTicks));
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    RenderBackground(a);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);

    for(int mi = 0; mi < cxMenusTotal; mi++)
    {
        LVTMenuPack& m = mMenus[mi];
        if(m.mVisibilityTimer <= 0) continue;
        const float e =
            EasingFunction::QuarticInOut(static_cast<float>(m.mVisibilityTimer), static_cast<float>(cxMenuSlideTicks));
        // Labels and values move together from 100 units further left: at e = 0 a label is at -35,
        // at e = 0.5 at 15, and at e = 1 it rests at 65.
        const float x = 65.0f - (1.0f - e) * 100.0f;
        const float valueX = 630.0f - (1.0f - e) * 100.0f;
        for(int i = 0; i < m.GetEntryCount(); i++)
        {
            const float y = 137.5f + 40.0f * i;
            const bool lit = i == mHighlight;
            if(lit) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e * a);
            else QuillmossColor::SetMixer(0.8f, 0.8f, 0.8f, e * a);
            const LVTMenuOptionPack& o = m.mOptions[static_cast<size_t>(i)];
            mRes.rLargeFont->DrawText(x, y, 0, 1.0f, m.mEntries[static_cast<size_t>(i)].c_str());
            // A value text wins over the number whatever the row's kind; a plain row without one
            // shows only its label.
            if(o.rValueText) mRes.rLargeFont->DrawText(valueX, y, AMFONT_RIGHT, 1.0f, o.rValueText);
            else if(o.mKind == LVTMenuOptionPack::cxKindValue)
                mRes.rLargeFont->DrawTextArgs(valueX, y, AMFONT_RIGHT, 1.0f, "%i", o.mValue);
        }
        if(mHighlight >= 0 && mHighlight < m.GetEntryCount())
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e * a);
            // Help starts one empty row below the menu: with 4 entries the last label is at 257.5
            // and the help at 337.5.
            float y = 137.5f + 40.0f * (m.GetEntryCount() + 1);
            for(const char* line : m.mOptions[static_cast<size_t>(mHighlight)].mLines)
            {
                if(!line[0]) continue;
                mRes.rMediumFont->DrawText(x, y, 0, 1.0f, line);
                y += static_cast<float>(mRes.rMediumFont->GetTextHeight());
            }
        }
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    }

    // The black rectangle comes last so that it covers the picture and the menus alike.
    if(mIsFadingOut)
    {
        QuillmossColor black;
        black.SetRGBAF(0.0f, 0.0f, 0.0f, EasingFunction::QuadraticOut(static_cast<float>(mFadeOutTimer), 20.0f));
        AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, black);
    }
    // The mixer is shared drawing state, so it is cleared to keep the title's tint and opacity out
    // of whatever is drawn next.
    QuillmossColor::ClearMixer();
}
