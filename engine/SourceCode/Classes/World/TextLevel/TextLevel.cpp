/*
 * Drives a text adventure level: it builds layout and skin, then moves fades, map, music, combat,
 * dialogue and input on once per tick. UpdateTick fixes the order of the steps, and those that
 * return true end the tick early. Buttons, the automap and the locality window turn clicks into
 * commands for RunCommand, and HandleEvents plays what waits in mQueue. A script or command may
 * retire the level in the middle of a tick, so IsRetiring is tested after steps that can run one.
 */
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevOptions.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/Root/TypeCodes.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/OptionsManager.h"
#include "Macros/HitDetection.h"

#include <cmath>
#include <cstring>
#include <strings.h>

TextCombat* MakeTypingBattle();
TextCombat* MakeWordBattle();
// Held as variables, so assigning another function changes which battle gets made without touching
// the code that asks for it.
TextCombatMaker TextCombatMakers::xTyping = &MakeTypingBattle;
TextCombatMaker TextCombatMakers::xWord = &MakeWordBattle;

namespace
{
void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// The word Null, in upper or lower case, means no text, just as a null pointer does. Callers need
// this test before building a string from the pointer.
bool IsNullText(const char* text) { return !text || !strcasecmp(text, "Null"); }

// The navigation buttons' commands, in their order.
const char* const kNavigationCommands[9] = {"look", "north", "up", "west", "wait", "east", "think", "south", "down"};
// Runs parallel to the commands above: entry i is the picture for command i and button i, so both
// lists have to be reordered together.
const char* const kNavigationImages[9] = {"Look", "North", "Up", "West", "Wait", "East", "Think", "South", "Down"};
}

// ---- Construction and lifetime ---------------------------------------------------------
TextLevel::TextLevel()
    : mSaveNames(cxSaveSlots, "Null"), mWorld(new TextLevelWorld()), mDeckEditor(new DeckEditor()),
      mOptionsScreen(new TextLevOptions())
{
    mInput.mCommandEntry = new StringEntry();
    mType = kTypeTextLevel;
    mInput.mCommandEntry->SetIgnoreMouse(true);
    mOptionsButton.SetWH(6.0f, 4.0f, 42.0f, 42.0f);
    mMapRegion.SetWH(2.0f, 3.0f, 968.0f, 397.0f);
    // A grid of three by three in the lower left corner of the map, whose bottom is at 400. Button
    // 5, east, is in column 2 of row 1: x = 2 + 96 = 98, y = 400 - 144 + 48 = 304.
    for(int i = 0; i < 9; i++)
    {
        const float x = mMapRegion.mLft + 48.0f * static_cast<float>(i % 3);
        const float y = mMapRegion.mBot - 144.0f + 48.0f * static_cast<float>(i / 3);
        mNavigationButtons[i].SetWH(x, y, 48.0f, 48.0f);
    }
    mZoomInButton.SetWH(954.0f, 374.0f, 17.0f, 17.0f);
    mZoomOutButton.SetWH(828.0f, 374.0f, 17.0f, 17.0f);
}

TextLevel::~TextLevel()
{
    delete mInput.mCommandEntry;
    delete mDeckEditor;
    delete mOptionsScreen;
    // Text levels suspended inside one another are freed one after another,
    // not by a destructor recursion as deep as the chain is long.
    RootLevel* held = LiberateSuspendedLevel();
    // The next level is taken out before its holder is freed, so the holder's destructor finds
    // nothing left to free. A level of another type ends the walk.
    while(held)
    {
        RootLevel* next =
            held->IsOfType(kTypeTextLevel) ? static_cast<TextLevel*>(held)->LiberateSuspendedLevel() : nullptr;
        // One of them may be running the command that freed this one.
        RootObject::DeleteThis(held);
        held = next;
    }
}

// Null while there is no map manager or another kind of level is active. The type test must come
// before the cast, which checks nothing itself.
TextLevel* TextLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeTextLevel)) return nullptr;
    return static_cast<TextLevel*>(level);
}

// Takes ownership and frees the level held before. Giving the same level again does nothing, since
// freeing it would leave a dead pointer in place.
void TextLevel::ProvideSuspendedLevel(RootLevel* level)
{
    if(level == mSuspendedLevel) return;
    RootObject::DeleteThis(mSuspendedLevel);
    mSuspendedLevel = level;
}

RootLevel* TextLevel::LiberateSuspendedLevel()
{
    RootLevel* level = mSuspendedLevel;
    mSuspendedLevel = nullptr;
    return level;
}

// Takes ownership either way: the map manager receives the level, or without a manager it is freed
// here and does not leak.
void TextLevel::ReplaceActiveLevel(RootLevel* level)
{
    MapManager* maps = MapManager::Fetch();
    if(!maps)
    {
        RootObject::DeleteThis(level);
        return;
    }
    // A level still running the replacing script goes once it returns.
    maps->ReceiveLevel(level);
}

// ---- Skins -----------------------------------------------------------------------------
void TextLevel::ConstructSparkwisp() { ConstructSkin(true); }
void TextLevel::ConstructLoomgrave() { ConstructSkin(false); }

// Returns early without a data library, and again when a font or image is missing. In both cases
// the options screen is not built and the stored theme and text size are not read.
void TextLevel::ConstructSkin(bool sparkwisp)
{
    mSkin.mHideOptionsButton = sparkwisp;
    mSkin.mHideZoomButtons = sparkwisp;
    mSkin.mHideNavigation = sparkwisp;

    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    mSkin.rMediumFont = library->GetFont("Text Level Medium");
    mSkin.rLargeFont = library->GetFont("Text Level Large");

    // The order of the lists decides the slots: 0 to 8 for these, 9 to 14 for the next list, 15 to
    // 23 for navigation, 24 and 25 for the zoom pictures. Inserting a name shifts the slots behind
    // it, and the fixed 15 below has to follow.
    static const char* const kDialogueImages[9] = {
        "TextAdventureMapParts", "TextAdventureScrollbar", "PopupBorderCard", "TextInput",
        "TextInputDark",         "Mask_WorldRender",       "Mask_TextRender", "Mask_CharacterRender",
        "Mask_LocalityRender"};
    static const char* const kGlassImages[6] = {"Combat/Bar_Heart", "Combat/Bar_Half", "Combat/Bar_Empty",
                                                "Overlays/Move",    "Overlays/DoorH",  "Overlays/DoorV"};
    const std::string prefix = sparkwisp ? "SW|" : "LG|";
    mMasks.Clear();
    int slot = 0;
    for(const char* name : kDialogueImages)
        mSkin.rImages[slot++] = library->GetBitmap(("Root/Images/AdventureUI/Dialogue/" + prefix + name).c_str());
    for(const char* name : kGlassImages)
        mSkin.rImages[slot++] = library->GetBitmap((std::string("Root/Images/Glasshollow/") + name).c_str());
    for(const char* name : kNavigationImages)
        mSkin.rImages[slot++] = library->GetBitmap((std::string("Root/Images/TxtAdv/Navigation/") + name).c_str());
    mSkin.rImages[slot++] = library->GetBitmap("Root/Images/TxtAdv/Navigation/ZoomBar");
    mSkin.rImages[slot++] = library->GetBitmap("Root/Images/TxtAdv/Navigation/ZoomTick");
    for(int i = 0; i < 9; i++) mSkin.rButtonImages[i] = mSkin.rImages[15 + i];
    mSkin.rButtonImages[9] = mSkin.rImages[15];
    mSkin.rButtonImages[10] = mSkin.rImages[15];

    mSkin.mIsConstructed = mSkin.rMediumFont && mSkin.rLargeFont;
    for(AmberBitmap* image : mSkin.rImages) mSkin.mIsConstructed = mSkin.mIsConstructed && image;
    // The locality window runs its commands through the level and spaces its
    // rows by the medium font; scripts and sounds go to their managers.
    mLocality.SetLink({[this](const char* command) { RunCommand(command); }, nullptr, nullptr, mSkin.rMediumFont,
                       mSkin.mIsConstructed});
    // The locality window is linked before this return, so it also learns that the skin is
    // incomplete.
    if(!mSkin.mIsConstructed) return;

    mWorld->ApplySkinCellSize();

    if(OptionsManager* options = OptionsManager::Fetch())
    {
        // Any value but 1 counts as off, including that of a missing option.
        mSkin.mIsDarkMode = options->GetOptionI("Loomgrave Dark Mode") == 1;
        mSkin.mIsLargeText = options->GetOptionI("Loomgrave Large Text") == 1;
    }
    // Comes after the two flags because the screen fills its theme and text size rows from this
    // level.
    mOptionsScreen->Construct(this);
    if(WorldDialogue* dialogue = WorldDialogue::Fetch()) dialogue->Hide();
}

// ---- The owned screens -----------------------------------------------------------------
int TextLevel::GetDeckEditorCardCount(int slot) const { return mDeckEditor->GetHandCount(slot); }

// The screen may refuse to open when its images are missing, so a caller that needs to know asks
// IsActive afterwards, as HandleButtons does.
void TextLevel::ActivateOptionsMenu()
{
    mOptionsScreen->Activate();
    mOptionsScreen->RefreshValues(this);
}

// ---- Queries and settings --------------------------------------------------------------
const char* TextLevel::GetSaveIndex(int slot) const
{
    if(slot < 0 || slot >= cxSaveSlots) return "Null";
    return mSaveNames[slot].c_str();
}

// Ignores an index out of range, where SetZoom moves it to the nearest end: 9 changes nothing here
// but gives 8 there.
void TextLevel::SetZoomIndex(int index)
{
    if(index < 0 || index > 8) return;
    SetZoom(index);
}

// The clamp lets the wheel and the buttons ask for one step more without a test. Index and scale
// are set together so that they match.
void TextLevel::SetZoom(int index)
{
    mZoom.mZoomIndex = index < 0 ? 0 : (index > 8 ? 8 : index);
    mZoom.mCurrentScale = TextLevelZoom::cxScaleTable[mZoom.mZoomIndex];
}

void TextLevel::SetMapFocus(float x, float y)
{
    mZoom.mMapFocusX = x;
    mZoom.mMapFocusY = y;
}

void TextLevel::SetPlayerWorldTile(int x, int y, int z)
{
    mPlayerTileX = x;
    mPlayerTileY = y;
    mPlayerTileZ = z;
}

void TextLevel::SetStorageLine(int index, const char* text)
{
    if(index < 0 || index > 2) return;
    mPortraits.mStorageLines[index] = text ? std::string(text).substr(0, 79) : std::string();
}

const char* TextLevel::GetStorageLine(int index) const
{
    if(index < 0 || index > 2) return "";
    return mPortraits.mStorageLines[index].c_str();
}

// ---- Effects ---------------------------------------------------------------------------
void TextLevel::StartFadeOut(const char* script)
{
    // Both fades share one timer and one script, so starting another restarts the count and
    // replaces a script that is still waiting.
    mFades.mPostFadeScript = IsNullText(script) ? std::string() : script;
    mFades.mIsFadingOut = true;
    mFades.mFadeTimer = 0;
}

void TextLevel::StartFadeIn(const char* script)
{
    mFades.mPostFadeScript = IsNullText(script) ? std::string() : script;
    mFades.mIsFadingIn = true;
    mFades.mFadeTimer = 0;
}

// The name is the key, and a track already registered under it is left as it is, volume included.
// When music is blocked or the package is unknown, nothing is stored, and later changes to that
// name are ignored.
void TextLevel::RegisterAmbientMusicTrack(const char* package, const char* name, float volume)
{
    if(!package || !name || AudioManager::xBlockMusic || mMusic.mTracks.count(name)) return;
    AudioManager* audio = AudioManager::Fetch();
    AudioPackage* music = audio ? audio->GetMusicPack(package) : nullptr;
    if(!music) return;
    TextLevMusicPack track;
    track.rPackage = music;
    track.mCurrentVolume = volume;
    track.mTargetVolume = volume;
    mMusic.mTracks[name] = track;
    mMusic.mOrder.push_back(name);
    music->Play();
    music->SetVolume(volume);
}

void TextLevel::ModifyAmbientMusicTrack(const char* name, float volume)
{
    if(!name) return;
    auto found = mMusic.mTracks.find(name);
    if(found != mMusic.mTracks.end()) found->second.mTargetVolume = volume;
}

const TextLevMusicPack* TextLevel::GetAmbientTrack(const char* name) const
{
    auto found = name ? mMusic.mTracks.find(name) : mMusic.mTracks.end();
    return found == mMusic.mTracks.end() ? nullptr : &found->second;
}

void TextLevel::UpdateMusic()
{
    for(auto& entry : mMusic.mTracks)
    {
        TextLevMusicPack& track = entry.second;
        if(track.mCurrentVolume == track.mTargetVolume) continue;
        // Steps of 0.005 a tick; the last step lands on the target even when
        // the sum of the steps has drifted by a rounding error.
        constexpr float kStep = 0.005f, kSlack = 1.0e-5f;
        // With no more than about one step left, the target itself is taken, so the volume cannot
        // swing to and fro around it. At 0.503 with a target of 0.5 neither test holds, and the
        // result is 0.5.
        if(track.mCurrentVolume > track.mTargetVolume + kStep + kSlack) track.mCurrentVolume -= kStep;
        else if(track.mCurrentVolume < track.mTargetVolume - kStep - kSlack) track.mCurrentVolume += 0.005f;
        else track.mCurrentVolume = track.mTargetVolume;
        if(track.rPackage) track.rPackage->SetVolume(track.mCurrentVolume);
    }
}

void TextLevel::ActivateMajorDialogueMode()
{
    // This records a request, and StartRequestedMajorDialogue acts on it later. Asking again while
    // a dialogue is pending or running changes nothing.
    if(mMajor.mMajorDialogueActive || mMajor.mMajorDialogueRequested) return;
    mMajor.mMajorDialogueRequested = true;
}

void TextLevel::ActivateEndingMode()
{
    // Set even when a dialogue is already running, so that dialogue too leads to the title once it
    // is over.
    mMajor.mEndingMode = true;
    ActivateMajorDialogueMode();
}

// ---- The tick --------------------------------------------------------------------------
void TextLevel::Update()
{
    // Marks the level as busy for the whole tick, so that a level replaced by its own script lasts
    // until UpdateTick has returned.
    RootObjectBusy busy(this);
    UpdateTick();
}

void TextLevel::RunScript(const char* path)
{
    if(!path || !*path) return;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(path);
}

// One timer serves three phases. While dialogue or cutscene events run, it climbs to 60 and the
// tick ends here. Once they are over, it falls to 0 while the rest of the tick runs. It is then
// set to 60 again and falls a second time for the return to the page. During combat the dialogue
// is not updated, and the timer falls.
void TextLevel::UpdateMajorDialogue(bool& endTick)
{
    endTick = false;
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    CutsceneManager* cutscenes = CutsceneManager::Fetch();
    if(!mMajor.mMajorDialogueActive || IsCombatActive())
    {
        if(mMajor.mDialogueTimer > 0) mMajor.mDialogueTimer--;
        if(mMajor.mDialogueTimer == 0) mMajor.mDialogueReturning = false;
        return;
    }
    const bool events = cutscenes && cutscenes->HasAnyEvents();
    if((dialogue && dialogue->IsVisible()) || events)
    {
        mMajor.mDialogueHold = false;
        if(mMajor.mDialogueTimer < 60) mMajor.mDialogueTimer++;
        if(dialogue)
        {
            dialogue->SetAnyKeyMode(true);
            dialogue->Update();
        }
        if(events) cutscenes->Update();
        endTick = true;
        return;
    }
    mMajor.mDialogueHold = true;
    if(mMajor.mDialogueTimer > 0) mMajor.mDialogueTimer--;
    if(mMajor.mDialogueTimer < 1)
    {
        if(dialogue) dialogue->SetAnyKeyMode(false);
        // After an ending the dialogue stays active and the title is requested, so there is no
        // return to the page.
        if(!mMajor.mEndingMode)
        {
            mMajor.mMajorDialogueActive = false;
            mMajor.mDialogueHold = false;
            mMajor.mDialogueReturning = true;
            mMajor.mDialogueTimer = 60;
        }
        else if(MapManager* maps = MapManager::Fetch())
        {
            maps->mBackToTitle = true;
        }
    }
}

void TextLevel::UpdateTick()
{
    // Each step that may end the tick says so; a step that retires the level
    // ends it too.
    if(TickFades()) return;
    TickWorldAndMusic();
    if(TickCombat()) return;
    bool endTick = false;
    UpdateMajorDialogue(endTick);
    if(endTick) return;
    // Runs in combat too, so the log's lines go on revealing during a battle. The return below
    // then keeps input from the page.
    TickLog();
    if(IsCombatActive()) return;
    if(TickScreensOverThePage()) return;
    // Off the canvas, so without a control manager no button is hit.
    int mouseX = -100, mouseY = -100;
    TickMouse(mouseX, mouseY);
    if(TickInput(static_cast<float>(mouseX), static_cast<float>(mouseY))) return;
    StartRequestedMajorDialogue();
    if(mLog.mTextAppendedThisTick) PlaySound("Glass|TextRoll");
}

bool TextLevel::TickFades()
{
    if(mPortraits.mCrossfadeTimer > 0) mPortraits.mCrossfadeTimer--;
    if(mFades.mIsFadingIn || mFades.mIsFadingOut)
    {
        mFades.mFadeTimer++;
        if(mFades.mFadeTimer > cxFadeTicks - 1)
        {
            mFades.mIsFadingIn = false;
            mFades.mIsFadingOut = false;
            if(!mFades.mPostFadeScript.empty())
            {
                // The script is copied and the stored one cleared before it runs, because it may
                // start another fade with a script of its own, and clearing afterwards would wipe
                // that out. The fade flags are cleared first for the same reason.
                const std::string script = mFades.mPostFadeScript;
                mFades.mPostFadeScript.clear();
                RunScript(script.c_str());
                if(IsRetiring()) return true;
            }
        }
    }
    // A positive delta moves towards 1, a negative one towards 0. On arrival the value is clamped
    // and the delta set to 0, which ends the fade.
    if(mFades.mMapFadeDelta != 0.0f)
    {
        mFades.mMapFadeValue += mFades.mMapFadeDelta;
        if(mFades.mMapFadeValue > 0.0f && mFades.mMapFadeValue >= 1.0f)
        {
            mFades.mMapFadeValue = 1.0f;
            if(mFades.mMapFadeDelta > 0.0f) mFades.mMapFadeDelta = 0.0f;
        }
        if(mFades.mMapFadeValue <= 0.0f)
        {
            mFades.mMapFadeValue = 0.0f;
            if(mFades.mMapFadeDelta < 0.0f) mFades.mMapFadeDelta = 0.0f;
        }
    }
    return false;
}

void TextLevel::TickWorldAndMusic()
{
    mWorld->GetOverlays()->UpdateOverlays();
    // Cleared early in the tick, as later steps may append text and UpdateTick reads the flag at
    // its end.
    mLog.mTextAppendedThisTick = false;
    UpdateMusic();
    mLocality.SortIfDirty();
    // The map scroll, the indicators, the rooms' timers and the tile animations.
    mWorld->TickWorld();
}

bool TextLevel::TickCombat()
{
    if(!IsCombatActive())
    {
        // The music comes back three ticks after a battle.
        mCombat.mTicksSinceCombat++;
        // Tested for equality, so the saved volumes are put back once after a battle and targets
        // set later are not overwritten.
        if(mCombat.mTicksSinceCombat == 3)
            for(auto& entry : mMusic.mTracks) entry.second.mTargetVolume = entry.second.mSavedVolume;
        return false;
    }
    mCombat.mTicksSinceCombat = 0;
    UpdateCombat();
    return IsRetiring();
}

void TextLevel::TickLog()
{
    if(mLog.mLineStagger < -3) mLog.mLineStagger++;
    for(TextLogLine& line : mLog.mLines) line.mRevealTimer++;
    mLocality.ClampLocalityScroll();
}

// True means the tick is taken or the level is retiring. The options screen is updated even while
// the deck editor is open, but without input, so that its fades go on.
bool TextLevel::TickScreensOverThePage()
{
    // The deck editor and the options screen take the tick while open, and
    // so does the player map over the page.
    mDeckEditor->Update();
    bool taken = mDeckEditor->IsActive();
    mOptionsScreen->Update(!taken);
    if(IsRetiring()) return true;
    taken = taken || mOptionsScreen->IsActive();
    return mWorld->GetPlayerMap()->UpdatePlayerMap(taken);
}

// The wheel is applied before the mouse record is filled, so the automap works with this tick's
// zoom and not the last one's.
void TextLevel::TickMouse(int& mouseX, int& mouseY)
{
    ControlManager* controls = ControlManager::Fetch();
    int wheel = -700;
    if(controls) controls->GetMouseCoords(mouseX, mouseY, wheel);
    ApplyMouseWheel(mouseX, mouseY, wheel);
    if(mSkin.mHideNavigation) return;
    AutomapMouse mouse;
    mouse.mX = static_cast<float>(mouseX);
    mouse.mY = static_cast<float>(mouseY);
    mouse.mRegion = mMapRegion;
    mouse.mScale = mZoom.mCurrentScale;
    mouse.mFocusX = mZoom.mMapFocusX;
    mouse.mFocusY = mZoom.mMapFocusY;
    mouse.mPlayerX = mPlayerTileX;
    mouse.mPlayerY = mPlayerTileY;
    mWorld->HandleWorldMouse(mouse);
}

// Waiting events go before new input: while the queue is busy or blocked, the command line and the
// buttons are not read.
bool TextLevel::TickInput(float mouseX, float mouseY)
{
    ControlManager* controls = ControlManager::Fetch();
    const bool busy = mQueue.mIsBlocked || HandleEvents(false);
    if(IsRetiring()) return true;
    const size_t queued = mQueue.mInstructions.size();
    if(busy)
    {
        if(mQueue.mIsBlocked && controls && controls->IsAnyKeyPressed()) mQueue.mIsBlocked = false;
    }
    else if(TickCommandLineAndClicks(mouseX, mouseY))
    {
        return true;
    }

    // What a button or the automap queued plays at once.
    if(mQueue.mInstructions.size() != queued && !mQueue.mIsBlocked)
    {
        // The size was noted after the first HandleEvents call, so a difference here comes from
        // the command line or clicks of this tick.
        HandleEvents(true);
        if(IsRetiring()) return true;
    }
    return false;
}

// The order decides who gets a click: an open popup first, otherwise the buttons and then the
// locality window. True ends the tick.
bool TextLevel::TickCommandLineAndClicks(float mouseX, float mouseY)
{
    ControlManager* controls = ControlManager::Fetch();
    bool end = false;
    HandleCommandLine(end);
    if(end || IsRetiring()) return true;
    // The locality window follows its scrollbar drag; while its popup is
    // open, the popup takes every click.
    mLocality.UpdateScrollDrag(controls && controls->IsDown("MouseLft"), mouseY);
    if(mLocality.IsPopupOpen())
    {
        if(mLocality.HandlePopupInput(mouseX, mouseY, controls && controls->IsFirstPress("MouseLft"))) return true;
    }
    else
    {
        mLocality.UpdateHoverRows(mouseX, mouseY);
        if(HandleButtons(mouseX, mouseY)) return true;
        if(IsRetiring()) return true;
        if(controls && controls->IsFirstPress("MouseLft") && mLocality.HandleClick(mouseX, mouseY)) return true;
    }
    return IsRetiring();
}

void TextLevel::StartRequestedMajorDialogue()
{
    // The major dialogue starts once the queue is empty.
    if(!mMajor.mMajorDialogueRequested || !mQueue.mInstructions.empty()) return;
    mMajor.mMajorDialogueRequested = false;
    mMajor.mMajorDialogueActive = true;
    // Starts from 0 even if the return from an earlier dialogue is still counting down.
    mMajor.mDialogueTimer = 0;
    if(WorldDialogue* dialogue = WorldDialogue::Fetch())
    {
        dialogue->Show();
        dialogue->SetAllKeysHasten(true);
    }
}

// The place under the mouse decides what the wheel does: the locality list, the log, or the zoom
// elsewhere. The list and the zoom move one step however far the wheel has turned, while the log
// moves by the full difference: from 10 to 7 lowers its scroll by 3.
void TextLevel::ApplyMouseWheel(int mouseX, int mouseY, int wheel)
{
    const float x = static_cast<float>(mouseX), y = static_cast<float>(mouseY);
    if(wheel == -700)
    {
        // -700 stands for no reading. Storing it makes the next real reading a fresh starting
        // point.
        mInput.mLastWheel = -700;
        return;
    }
    // The first reading after the level is made is taken as the starting
    // point rather than as a turn of the wheel.
    if(mInput.mLastWheel == -700)
    {
        mInput.mLastWheel = wheel;
        return;
    }
    if(IsPointWithin(x, y, 980.0f, 485.0f, 1360.0f, 760.0f))
    {
        if(wheel < mInput.mLastWheel) mLocality.ScrollByLines(+1);
        if(wheel > mInput.mLastWheel) mLocality.ScrollByLines(-1);
        mInput.mLastWheel = wheel;
    }
    else if(IsPointWithin(x, y, 2.0f, 404.0f, 970.0f, 766.0f))
    {
        SetLogScroll(mLog.mScroll + (wheel - mInput.mLastWheel));
        mInput.mLastWheel = wheel;
    }
    else
    {
        if(wheel < mInput.mLastWheel) SetZoom(mZoom.mZoomIndex + 1);
        if(wheel > mInput.mLastWheel) SetZoom(mZoom.mZoomIndex - 1);
        mInput.mLastWheel = wheel;
    }
}

bool TextLevel::HandleButtons(float mouseX, float mouseY)
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return false;
    // Followed before the press test, because a button that is held down is no new press.
    if(mLog.mIsDraggingScroll)
    {
        if(!controls->IsDown("MouseLft")) mLog.mIsDraggingScroll = false;
        else
        {
            // A mouse at 427 gives 90, at 577 it gives 45 and at 727 it gives 0.
            SetLogScroll(static_cast<int>(90.0f - ((mouseY - 427.0f) / 300.0f) * 90.0f));
            mLog.mDragReferenceY = mouseY;
        }
    }
    if(!controls->IsFirstPress("MouseLft")) return false;

    // 1: the options button opens the options screen.
    if(!mSkin.mHideOptionsButton && mOptionsButton.IsPointWithin(mouseX, mouseY))
    {
        // A screen that cannot be shown does not open; the click passes on.
        ActivateOptionsMenu();
        if(mOptionsScreen->IsActive())
        {
            PlaySound("Menu|Select");
            return true;
        }
    }
    // 2: navigation and zoom.
    bool handled = false;
    if(!mSkin.mHideNavigation)
        for(int i = 0; i < 9 && !handled; i++)
            if(mNavigationButtons[i].IsPointWithin(mouseX, mouseY))
            {
                RunCommand(kNavigationCommands[i]);
                handled = true;
            }
    if(IsRetiring()) return true;
    if(!handled && !mSkin.mHideZoomButtons)
    {
        if(mZoomOutButton.IsPointWithin(mouseX, mouseY))
        {
            SetZoom(mZoom.mZoomIndex + 1);
            PlaySound("Menu|ChangeHighlight");
        }
        else if(mZoomInButton.IsPointWithin(mouseX, mouseY))
        {
            SetZoom(mZoom.mZoomIndex - 1);
            PlaySound("Menu|ChangeHighlight");
        }
    }
    // 3: the automap.
    if(mMapRegion.IsPointWithin(mouseX, mouseY) && strcasecmp(GetHoverCommand(), "Null") && !mSkin.mHideNavigation)
    {
        // Copied first, because running the command may change the world that the hover text comes
        // from.
        const std::string command = GetHoverCommand();
        RunCommand(command.c_str());
        if(IsRetiring()) return true;
    }
    // 4: the log scrollbar; the locality window takes the click after it.
    HandleLogScrollbar(mouseX, mouseY);
    return false;
}

// A scroll of 0 puts the thumb at the bottom, so the upper arrow adds one and the lower arrow
// takes one away.
void TextLevel::HandleLogScrollbar(float mouseX, float mouseY)
{
    if(mouseX < 947.0f || mouseX > 970.0f || mouseY < 404.0f || mouseY > 751.0f) return;
    const float r = mouseY - 404.0f;
    int scroll = mLog.mScroll;
    if(r < 24.0f) scroll++;
    else if(r >= 324.0f) scroll--;
    else
    {
        // The thumb is 30 high and rises by 3 per step. At scroll 20 its bottom is 728 - 60 = 668
        // and its top 638, so a click at 600 adds 3.
        const float bottom = 728.0f - static_cast<float>(mLog.mScroll) / 100.0f * 300.0f;
        const float top = bottom - 30.0f;
        if(mouseY < top) scroll += 3;
        else if(mouseY > bottom) scroll -= 3;
        else
        {
            // Grabbing the thumb leaves the scroll as it is; HandleButtons follows the mouse from
            // the next tick on.
            mLog.mIsDraggingScroll = true;
            mLog.mDragReferenceY = mouseY;
        }
    }
    PlaySound("Menu|ChangeHighlight");
    SetLogScroll(scroll);
}

// Callers pass sums that may lie outside the range and rely on this clamp.
void TextLevel::SetLogScroll(int scroll)
{
    mLog.mScroll = scroll < 0 ? 0 : (scroll > cxMaxLogScroll ? cxMaxLogScroll : scroll);
}

// Callers compare the result with the word Null to learn that there is no command under the mouse.
const char* TextLevel::GetHoverCommand() const { return mSkin.mHideNavigation ? "Null" : mWorld->GetHoverCommand(); }
