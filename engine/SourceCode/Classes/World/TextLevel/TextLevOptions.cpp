/*
 * Edits the game's settings through copies held in mRows. RefreshValues fills the copies from the
 * audio manager, the level and the stored options, UpdateOptions changes them under the mouse, and
 * SaveChanges pushes them out again and ends in a script. Update advances two fade timers, then
 * hands the mouse to one of three handlers: the confirmation box, the endings page or the option
 * rows. Both pages share mHighlight, as an index into mRows or mEndings. Construct comes first,
 * since it loads the fonts and images and lays out the two lists that Render draws.
 */
#include "Classes/World/TextLevel/TextLevOptions.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/TextMenuResources.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <cstdio>
#include <cstring>

std::string TextLevOptions::xResetExec;
std::string TextLevOptions::xPostExecPath;
std::string TextLevOptions::xEndingExec;
// Stays -1 until an ending is picked, then holds its row index, so 0 stands for Ending 1.
int32_t TextLevOptions::xEndingOverride = -1;

namespace
{
using textmenu::CopyText;
using textmenu::Font;
using textmenu::Image;

void Sound(const char* name) { CombatAudio::PlaySound(name); }
using textmenu::Clamp100;

// The -700 lies outside the ranges RefreshValues accepts, so without an options manager a
// preference falls back to 0, as an unset one does.
int OptionI(const char* name)
{
    OptionsManager* options = OptionsManager::Fetch();
    return options ? options->GetOptionI(name) : -700; // what a missing option reads as
}

// A row's value is an index into these names and is what gets saved, so the order must stay: a
// stored 3 means Princess. The counts 7 and 5 and the top values 6 and 4 further down follow the
// lengths of the two arrays.
const char* const kGlassTypes[] = {"Random", "Dancer", "Geisha", "Princess", "Goth", "Bride", "Punk"};
const char* const kGlassColors[] = {"Random", "White", "Pasty", "Tanned", "Dark"};

const char* GlassText(const char* const* names, int count, int value)
{
    return value >= 0 && value < count ? names[value] : "Random";
}

struct EndingRow
{
    const char* mLabel;
    const char* mDescription;
};
// Row i belongs to bit i of the unlock mask, and i is also what xEndingOverride receives, so
// reordering the rows would unlock and replay the wrong endings.
const EndingRow kEndingRows[TextLevOptions::cxEndings] = {
    {"Ending 1: Plaything", "Get transformed into a glass during most parts of the game."},
    {"Ending 2: Face in a Crowd", "Attempt to confront Vessamor before you're ready."},
    {"Ending 3: Gallery", "Become a statue. OBEY THE LIGHT, CAPTURE THE HUMANS."},
    {"Ending 4: Malleable", "Become a claygirl and hunt down your former friends."},
    {"Ending 5: Good Glassy", "During the finale, betray your friends, then submit to Vessamor."},
    {"Ending 6: Mistress of the Glasss", "During the finale, betray your friends, then usurp Vessamor."},
    {"Ending 7: A True Hero", "During the finale, sacrifice yourself."},
    {"Ending 8: Tamsin the Great", "During the finale, sacrifice Tamsin."},
    {"Ending 9: World's Best Brother", "During the finale, sacrifice Emric."},
    {"Ending 10: Never Give Up", "During the finale, sacrifice Wenna."},
    {"Ending 11: Dancing Marionette", "Fail to escape the Grand Archives trap, and become a glass."},
    {"Ending 12: Identical Twins", "Fail to escape the Brewey trap, and become a goopy rubber clone."},
    {"Ending 13: Cool It!", "Fail to escape the Freezing Caverns trap, and become an ice sculpture."},
    {"Ending 14: The Perfect Disguise", "Fail to escape the Strange House trap, and become a claygirl."},
    {"Ending 15: Work of Art", "Be defeated by the stranger and transformed into a glass sculpture."},
};

void RunScript(std::string path) // a copy: the script may set the static again
{
    if(path.empty()) return;
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(path.c_str());
}
}

// --- TLO_Option_Pack -----------------------------------------------------

void TLO_Option_Pack::Initialize() { *this = {}; }

// Marks the row as one that shows a number; rows without a number get another kind after this
// call. The wheel factor and value text are left alone, which is why Initialize runs first.
void TLO_Option_Pack::SetI(const char* name, float left, float top, float width, float height, int value)
{
    CopyText(mName, sizeof(mName), name);
    mBox.SetWH(left, top, width, height);
    mValue.mKind = LVTMenuOptionPack::cxKindValue;
    mValue.mValue = value;
}

// --- Construction --------------------------------------------------------

TextLevOptions::TextLevOptions() { mType = kTypeTextLevOptions; }

TextLevOptions::~TextLevOptions() = default;

// The option's type is tested first because a missing option reads as -700, whose set bits would
// pass for unlocked endings. A value of 5 has bits 0 and 2 set and so unlocks endings 1 and 3.
int TextLevOptions::ReadUnlockedEndings()
{
    OptionsManager* options = OptionsManager::Fetch();
    // A game whose configuration has no such option has unlocked nothing.
    if(!options || options->GetOptionType("Loomgrave Endings") == OPTION_TYPE_NONE) return 0;
    return options->GetOptionI("Loomgrave Endings");
}

// Can run again when the level builds another skin; both lists are then rebuilt and unsaved edits
// are lost. A null level still loads the images but leaves the lists alone.
void TextLevOptions::Construct(TextLevOptionsHost* level)
{
    rLevel = level;
    mRes.rHeaderFont = Font("Text Lev Options Header");
    mRes.rMainFont = Font("Text Lev Options Main");
    mRes.rBacking = Image("Root/Images/Glasshollow/TxtOptions/Backing");
    mRes.rBtnBack = Image("Root/Images/Glasshollow/TxtOptions/BtnBack");
    mRes.rBtnCancel = Image("Root/Images/Glasshollow/TxtOptions/BtnCancel");
    mRes.rBtnSave = Image("Root/Images/Glasshollow/TxtOptions/BtnSave");
    mRes.rBtnEndings = Image("Root/Images/Glasshollow/TxtOptions/BtnEndings");
    mRes.rConfirm = Image("Root/Images/Glasshollow/TxtOptions/Confirm");
    // The struct is checked in pointer-sized steps, so it may hold pointers and nothing else. If
    // one is missing, mIsReady stays false, Activate refuses to open, and Render returns before it
    // would use a null pointer.
    mIsReady = VerifyStructure(&mRes, sizeof(mRes), sizeof(void*));
    ConstructOptions(level);
    ConstructEndings(level);
}

void TextLevOptions::SetModeText(int index) { textmenu::ModeText(mResolutionText, sizeof(mResolutionText), index); }

// The rows point at these buffers, so rewriting a buffer is enough to change what is drawn. Call
// it after changing either value.
void TextLevOptions::SetToggleTexts()
{
    CopyText(mThemeText, sizeof(mThemeText), mRows[cxRowTheme].mValue.mValue ? "Dark" : "Light");
    CopyText(mTextSizeText, sizeof(mTextSizeText), mRows[cxRowTextSize].mValue.mValue ? "Large" : "Small");
}

void TextLevOptions::SetGlassTexts()
{
    CopyText(mGlassTypeText, sizeof(mGlassTypeText), GlassText(kGlassTypes, 7, mRows[cxRowGlassType].mValue.mValue));
    CopyText(mGlassColorText, sizeof(mGlassColorText),
             GlassText(kGlassColors, 5, mRows[cxRowGlassColor].mValue.mValue));
}

void TextLevOptions::ConstructOptions(TextLevOptionsHost* level)
{
    if(!level) return;
    struct RowText
    {
        const char* mName;
        float mWheel;
        const char* mLines[3];
    };
    static const char* const kVolume1 = "Left-click to increase by 5, right-click to decrease by 5.";
    static const char* const kVolume2 = "Hold Ctrl to increment/decrement by 1.";
    static const RowText kRowTexts[cxRows] = {
        {"Music Volume", 1, {"Volume of ambient music.", kVolume1, kVolume2}},
        {"Sound Volume", 1, {"Volume of sound effects, including combat.", kVolume1, kVolume2}},
        {"Color Theme", 1, {"Light and Dark UI themes. Click to cycle.", "", ""}},
        {"Large Text",
         1,
         {"Large text is a 30pt font, smaller is a 20pt font.", "Use whichever is most comfortable.", ""}},
        {"Resolution",
         0,
         {"How large the game appears on-screen. Left-click cycles up, right-click cycles down.",
          "The game will attempt to change resolutions when you click the 'Save' button.",
          "Standard resolution is 1366x768."}},
        {"Toggle Fullscreen",
         0,
         {"Click to toggle fullscreen on or off.", "This can be done with the F11 or F12 keys at any time.", " "}},
        {"Glass Type",
         0,
         {"Determines which glass you will transform into. Only works if",
          "set before the transformation begins. Some plot flags override this.",
          "Unlocked by getting at least one glass ending."}},
        {"Glass Color",
         0,
         {"Determines which color your glass skin transforms to. Only works if",
          "set before the transformation begins. Some plot flags override this.",
          "Unlocked by getting at least one glass ending."}},
        {"Back to Title Screen", 0, {"Returns to the title screen. Same as the [restart] command.", " ", " "}},
        {"Exit Game", 0, {"Quits the game. Same as the [quit] command.", " ", " "}},
    };

    const bool transformations = ReadUnlockedEndings() > 0;
    float tops[cxRows];
    for(int i = 0; i < 6; i++) tops[i] = 148.0f + 31.0f * i;
    if(transformations)
    {
        for(int i = 6; i < cxRows; i++) tops[i] = 148.0f + 31.0f * i;
    }
    else
    {
        // The two hidden rows keep their places in mRows but lie far above the canvas, out of the
        // mouse's reach. Back to title and exit move up into the gap: 334 and 365 are the tops
        // that rows 6 and 7 have when shown, as 148 + 31 * 6 = 334.
        tops[6] = -10000.0f;
        tops[7] = -9969.0f;
        tops[8] = 334.0f;
        tops[9] = 365.0f;
    }
    for(int i = 0; i < cxRows; i++)
    {
        TLO_Option_Pack& row = mRows[i];
        row.Initialize();
        row.SetI(kRowTexts[i].mName, 210.0f, tops[i], 450.0f, 30.0f, 0);
        row.mWheelFactor = kRowTexts[i].mWheel;
        for(int l = 0; l < 3; l++) row.mValue.SetLine(l, kRowTexts[i].mLines[l], 127);
    }
    mRows[cxRowFullscreen].mValue.mKind = LVTMenuOptionPack::cxKindPlain;
    mRows[cxRowBackToTitle].mValue.mKind = LVTMenuOptionPack::cxKindPlain;
    mRows[cxRowExit].mValue.mKind = LVTMenuOptionPack::cxKindPlain;
    // These pointers lead into this object's own buffers, so a copy of the screen would still show
    // the texts of the first one. They are set after the loop because Initialize wipes them.
    mRows[cxRowTheme].mValue.rValueText = mThemeText;
    mRows[cxRowTextSize].mValue.rValueText = mTextSizeText;
    mRows[cxRowResolution].mValue.rValueText = mResolutionText;
    mRows[cxRowGlassType].mValue.rValueText = mGlassTypeText;
    mRows[cxRowGlassColor].mValue.rValueText = mGlassColorText;
    RefreshValues(level);
}

// Locked and unlocked endings differ in their texts and in their value: 0 means the ending can be
// replayed, 1 that it is locked. UpdateEndings tests that value alone.
void TextLevOptions::ConstructEndings(TextLevOptionsHost* level)
{
    if(!level) return;
    const int unlocked = ReadUnlockedEndings();
    for(int i = 0; i < cxEndings; i++)
    {
        TLO_Option_Pack& row = mEndings[i];
        row.Initialize();
        // Ten rows fill the left column and five the right. Index 12 gets position 2, so its box
        // starts at left 610, top 148 + 62 = 210.
        const float left = i < 10 ? 210.0f : 610.0f;
        const int position = i < 10 ? i : i - 10;
        row.SetI(kEndingRows[i].mLabel, left, 148.0f + 31.0f * position, 450.0f, 30.0f, 0);
        if(unlocked & (1 << i))
        {
            // The colon and the space after it are skipped, so "Ending 1: Plaything" gives
            // "Plaything". A label without a colon is shown whole.
            const char* colon = strchr(kEndingRows[i].mLabel, ':');
            row.mValue.SetLine(0, colon ? colon + 2 : kEndingRows[i].mLabel, 127);
            row.mValue.SetLine(1, kEndingRows[i].mDescription, 127);
            row.mValue.SetLine(2, " ", 127);
        }
        else
        {
            CopyText(row.mName, sizeof(row.mName), "Ending Locked");
            row.mValue.mValue = 1;
            for(int l = 0; l < 3; l++) row.mValue.SetLine(l, " ", 127);
        }
    }
}

// Reads the settings in force back into the rows, which discards edits left from a visit that
// ended in Cancel. The texts are built after the values they are derived from.
void TextLevOptions::RefreshValues(TextLevOptionsHost* level)
{
    if(!level) return;
    // The audio manager keeps volumes as fractions and the rows as whole percent: 0.5 becomes 50.
    // The cast drops what is left over.
    mRows[cxRowMusic].mValue.mValue = Clamp100(static_cast<int>(AudioManager::xMusicVolume * 100.0f));
    mRows[cxRowSound].mValue.mValue = Clamp100(static_cast<int>(AudioManager::xSoundVolume * 100.0f));
    mRows[cxRowTheme].mValue.mValue = level->IsDarkTheme() ? 1 : 0;
    mRows[cxRowTextSize].mValue.mValue = level->IsLargeTextMode() ? 1 : 0;
    const int active = textmenu::ActiveModeIndex();
    mRows[cxRowResolution].mValue.mValue = active;
    SetModeText(active);
    SetToggleTexts();
    // Out-of-range or missing preferences read as "Random".
    int type = OptionI("Loomgrave Type Pref"), colour = OptionI("Loomgrave Color Pref");
    // The number itself is corrected, not just its text, so that clicks count on from 0 and
    // SaveChanges stores an index that is in range.
    mRows[cxRowGlassType].mValue.mValue = type >= 0 && type <= 6 ? type : 0;
    mRows[cxRowGlassColor].mValue.mValue = colour >= 0 && colour <= 4 ? colour : 0;
    SetGlassTexts();
}

// Opens on the options page whichever page was shown last. mFadeTimer is not reset, so opening
// during a fade-out turns the fade round at its current strength instead of jumping.
void TextLevOptions::Activate()
{
    // Without its images the screen could not be seen, yet it would take
    // every click: it stays closed and says so.
    if(!mIsReady)
    {
        DebugManager::ForcePrint("TextLevOptions: Error, cannot open the options screen: its fonts or images are "
                                 "missing.\n");
        return;
    }
    mIsActive = true;
    mIsEndingsPage = false;
    // The wheel turned while the screen was closed moves nothing.
    if(ControlManager* controls = ControlManager::Fetch())
    {
        float x = 0.0f, y = 0.0f;
        controls->GetMouseCoordsF(x, y, mLastWheel);
    }
}

// Render goes on drawing until mFadeTimer has run down to 0. The rows keep their edits until the
// next RefreshValues.
void TextLevOptions::Deactivate() { mIsActive = false; }

// --- Update --------------------------------------------------------------

void TextLevOptions::Update(bool takesInput)
{
    // Both timers move before the input test, so the fades go on while another screen has the
    // mouse. Opening fully takes 30 ticks, the confirmation box 5.
    if(mIsActive)
    {
        if(mFadeTimer < cxFadeTicks) mFadeTimer++;
    }
    else if(mFadeTimer > 0)
    {
        mFadeTimer--;
    }
    if(mIsConfirming)
    {
        if(mConfirmTimer < cxConfirmTicks) mConfirmTimer++;
    }
    else if(mConfirmTimer > 0)
    {
        mConfirmTimer--;
    }
    if(!mIsActive || !takesInput) return;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float x = 0.0f, y = 0.0f, wheel = 0.0f;
    controls->GetMouseCoordsF(x, y, wheel);
    // Stored before the step: the scripts a step runs may end the level
    // that owns this screen, so nothing here is touched after them.
    const float lastWheel = mLastWheel;
    mLastWheel = wheel;
    if(mIsConfirming) UpdateConfirmation(x, y);
    else if(mIsEndingsPage) UpdateEndings(x, y);
    else UpdateOptions(x, y, wheel, lastWheel);
}

// Relies on Update having found a control manager. A click outside both boxes leaves the question
// open, and the right button does nothing.
void TextLevOptions::UpdateConfirmation(float x, float y)
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls->IsFirstPress("MouseLft")) return;
    if(mNoBox.IsPointWithin(x, y))
    {
        mIsConfirming = false;
    }
    else if(mYesBox.IsPointWithin(x, y))
    {
        // Cleared before the action, since the title script may free this screen.
        mIsConfirming = false;
        HandleConfirmClick();
    }
}

void TextLevOptions::HandleConfirmClick()
{
    if(mConfirmIndex == cxRowBackToTitle) RunScript(xResetExec);
    else if(mConfirmIndex == cxRowExit) Global::Shared()->mQuit = 1;
}

// A press goes to the first match among Save, Cancel, Endings and the rows; a tick without a press
// moves the highlight instead. If both buttons go down together, the left one counts.
void TextLevOptions::UpdateOptions(float x, float y, float wheel, float lastWheel)
{
    ControlManager* controls = ControlManager::Fetch();
    const bool left = controls->IsFirstPress("MouseLft");
    const bool right = !left && controls->IsFirstPress("MouseRgt");
    if(left || right)
    {
        if(mSaveBox.IsPointWithin(x, y))
        {
            // Closed first: SaveChanges ends in the game's post-exec script.
            Deactivate();
            Sound("Menu|Select");
            SaveChanges();
            return;
        }
        else if(mCancelBox.IsPointWithin(x, y))
        {
            Deactivate();
            Sound("Menu|Select");
        }
        else if(mEndingsBox.IsPointWithin(x, y))
        {
            mIsEndingsPage = true;
            Sound("Menu|Select");
        }
        else
        {
            // From a volume of 40, a left click gives 45 and a right click with Ctrl held gives
            // 39. The cycling rows use sign instead.
            int step = controls->IsDown("Ctrl") ? 1 : 5;
            if(right) step = -step;
            const int sign = right ? -1 : 1;
            for(int i = 0; i < cxRows; i++)
            {
                if(!mRows[i].mBox.IsPointWithin(x, y)) continue;
                LVTMenuOptionPack& v = mRows[i].mValue;
                switch(i)
                {
                case cxRowMusic:
                case cxRowSound: v.mValue = Clamp100(v.mValue + step); break;
                case cxRowTheme:
                case cxRowTextSize:
                    v.mValue = 1 - v.mValue;
                    SetToggleTexts();
                    break;
                case cxRowResolution:
                    v.mValue = textmenu::CycleMode(v.mValue, sign);
                    SetModeText(v.mValue);
                    break;
                case cxRowFullscreen:
                    // Takes effect at once rather than on Save, so Cancel does not undo it.
                    if(DisplayManager* display = DisplayManager::Fetch()) display->FlipFullscreen();
                    controls->BlankControls();
                    break;
                case cxRowGlassType:
                case cxRowGlassColor:
                {
                    // Wraps at both ends. With top 6, a left click on 6 gives 7 and then 0, and a
                    // right click on 0 gives -1 and then 6. top must be the last index of the name
                    // table.
                    const int top = i == cxRowGlassType ? 6 : 4;
                    v.mValue += sign;
                    if(v.mValue < 0) v.mValue = top;
                    if(v.mValue > top) v.mValue = 0;
                    SetGlassTexts();
                    break;
                }
                case cxRowBackToTitle:
                case cxRowExit:
                    // The box gets its first input on the next tick, so the click that opens it
                    // cannot also answer it.
                    mIsConfirming = true;
                    mConfirmIndex = i;
                    CopyText(mConfirmText, sizeof(mConfirmText),
                             i == cxRowBackToTitle ? "Return to title screen?" : "Quit the game?");
                    break;
                }
                if(i != cxRowBackToTitle && i != cxRowExit) Sound("Menu|Select");
                break;
            }
        }
    }
    else
    {
        // The old index is kept so that the sound plays on entering a row, not on every tick the
        // mouse rests there.
        const int before = mHighlight;
        mHighlight = -1;
        for(int i = 0; i < cxRows && mHighlight == -1; i++)
            if(mRows[i].mBox.IsPointWithin(x, y)) mHighlight = i;
        if(mHighlight != -1 && mHighlight != before) Sound("Menu|ChangeHighlight");
    }

    // Whole units are compared: a wheel going from 2.4 to 2.9 does nothing, from 2.9 to 3.1 counts
    // as one.
    if((mHighlight == cxRowMusic || mHighlight == cxRowSound) && static_cast<int>(wheel) != static_cast<int>(lastWheel))
    {
        TLO_Option_Pack& row = mRows[mHighlight];
        const float moved = (static_cast<int>(wheel) - static_cast<int>(lastWheel)) * row.mWheelFactor;
        row.mValue.mValue = Clamp100(static_cast<int>(row.mValue.mValue + moved));
        Sound("Menu|ChangeHighlight");
    }
}

// Either button works here. On this page mHighlight runs up to 14, beyond the end of mRows, so
// code for the options page has to test its range.
void TextLevOptions::UpdateEndings(float x, float y)
{
    ControlManager* controls = ControlManager::Fetch();
    const bool press = controls->IsFirstPress("MouseLft") || controls->IsFirstPress("MouseRgt");
    if(press)
    {
        if(mBackBox.IsPointWithin(x, y))
        {
            mIsEndingsPage = false;
            Sound("Menu|Select");
            return;
        }
        for(int i = 0; i < cxEndings; i++)
        {
            if(!mEndings[i].mBox.IsPointWithin(x, y)) continue;
            if(mEndings[i].mValue.mValue != 0)
            {
                Sound("Menu|Failed");
                return;
            }
            // The choice is stored before the script runs, so that the script finds it in place.
            // Picking Ending 3 stores 2. The script comes last because it may free this screen.
            Deactivate();
            xEndingOverride = i;
            Sound("Menu|Select");
            RunScript(xEndingExec);
            return;
        }
        return;
    }
    const int before = mHighlight;
    mHighlight = -1;
    for(int i = 0; i < cxEndings && mHighlight == -1; i++)
        if(mEndings[i].mBox.IsPointWithin(x, y)) mHighlight = i;
    if(mHighlight != -1 && mHighlight != before) Sound("Menu|ChangeHighlight");
}

// Applies the settings, then writes them, then runs the script. The script may end the level, and
// by then the choices are already stored. Without a level they are stored all the same.
void TextLevOptions::SaveChanges()
{
    textmenu::ApplyVolumesAndMode(mRows[cxRowMusic].mValue.mValue, mRows[cxRowSound].mValue.mValue,
                                  mRows[cxRowResolution].mValue.mValue);
    if(rLevel)
    {
        rLevel->SetDarkMode(mRows[cxRowTheme].mValue.mValue != 0);
        rLevel->SetLargeText(mRows[cxRowTextSize].mValue.mValue != 0);
    }
    if(OptionsManager* options = OptionsManager::Fetch())
    {
        // The level takes exactly 1 as on when it builds its skin, which fits the 0 and 1 the
        // toggles hold.
        options->SetOptionI("Loomgrave Dark Mode", mRows[cxRowTheme].mValue.mValue);
        options->SetOptionI("Loomgrave Large Text", mRows[cxRowTextSize].mValue.mValue);
        options->SetOptionI("Loomgrave Type Pref", mRows[cxRowGlassType].mValue.mValue);
        options->SetOptionI("Loomgrave Color Pref", mRows[cxRowGlassColor].mValue.mValue);
        options->WriteConfigFiles();
    }
    RunScript(xPostExecPath);
}

// --- Drawing -------------------------------------------------------------

void TextLevOptions::RenderDescription(const TLO_Option_Pack* row, float a)
{
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    if(!row) return;
    float y = 520.0f;
    const float line = static_cast<float>(mRes.rMainFont->GetTextHeight());
    for(const char* text : row->mValue.mLines)
    {
        // An empty line takes no room, so the lines after it move up, while a line of one space
        // keeps its height.
        if(!text[0]) continue;
        mRes.rMainFont->DrawText(210.0f, y, 0, 1.0f, text);
        y += line;
    }
}

void TextLevOptions::RenderOptions(float a)
{
    // Drawn at the origin, so the picture itself decides where a button appears. The click boxes
    // are separate numbers and have to be changed along with the art.
    mRes.rBtnCancel->Draw(0.0f, 0.0f);
    mRes.rBtnSave->Draw(0.0f, 0.0f);
    mRes.rBtnEndings->Draw(0.0f, 0.0f);
    mRes.rHeaderFont->DrawText(mTitleX, mTitleY, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, "Options Menu");
    for(int i = 0; i < cxRows; i++)
    {
        const TLO_Option_Pack& row = mRows[i];
        if(i == mHighlight) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
        else QuillmossColor::SetMixer(0.8f, 0.8f, 0.8f, a);
        mRes.rMainFont->DrawText(row.mBox.mLft, row.mBox.mTop, 0, 1.0f, row.mName);
        // A text goes before the number: the theme row shows Dark, not 1. Plain rows have neither.
        if(row.mValue.rValueText)
            mRes.rMainFont->DrawText(row.mBox.mRgt, row.mBox.mTop, AMFONT_RIGHT, 1.0f, row.mValue.rValueText);
        else if(row.mValue.mKind == LVTMenuOptionPack::cxKindValue)
            mRes.rMainFont->DrawTextArgs(row.mBox.mRgt, row.mBox.mTop, AMFONT_RIGHT, 1.0f, "%i", row.mValue.mValue);
    }
    // The range test is needed because the highlight may still be an index from the endings page,
    // such as 12.
    RenderDescription(mHighlight >= 0 && mHighlight < cxRows ? &mRows[mHighlight] : nullptr, a);
    QuillmossColor::ClearMixer();
    if(mIsConfirming)
    {
        // The box has its own fade, multiplied by the screen's alpha a, so it stays tied to the
        // screen's strength. With both at 1, the shade's alpha is 0.75.
        const float c =
            EasingFunction::QuadraticInOut(static_cast<float>(mConfirmTimer), static_cast<float>(cxConfirmTicks));
        QuillmossColor shade;
        shade.SetRGBAF(0.0f, 0.0f, 0.0f, c * a * 0.75f);
        AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, shade);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, c * a);
        mRes.rConfirm->Draw(0.0f, 0.0f);
        mRes.rHeaderFont->DrawText(mConfirmX, mConfirmY, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, mConfirmText);
        QuillmossColor::ClearMixer();
    }
}

void TextLevOptions::RenderEndings(float a)
{
    mRes.rBtnBack->Draw(0.0f, 0.0f);
    mRes.rHeaderFont->DrawText(mTitleX, mTitleY, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, "Ending Select");
    for(int i = 0; i < cxEndings; i++)
    {
        if(i == mHighlight) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
        else QuillmossColor::SetMixer(0.8f, 0.8f, 0.8f, a);
        mRes.rMainFont->DrawText(mEndings[i].mBox.mLft, mEndings[i].mBox.mTop, 0, 1.0f, mEndings[i].mName);
    }
    RenderDescription(mHighlight >= 0 && mHighlight < cxEndings ? &mEndings[mHighlight] : nullptr, a);
    QuillmossColor::ClearMixer();
}

// Also draws after Deactivate, until the timer is at 0. The page flag is kept meanwhile, so the
// page that was open is the one that fades out. Both page functions clear the mixer before they
// return.
void TextLevOptions::Render()
{
    if(!mIsReady || mFadeTimer <= 0) return;
    const float a = EasingFunction::QuadraticInOut(static_cast<float>(mFadeTimer), static_cast<float>(cxFadeTicks));
    QuillmossColor shade;
    shade.SetRGBAF(0.0f, 0.0f, 0.0f, a * 0.75f);
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, shade);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    mRes.rBacking->Draw(0.0f, 0.0f);
    if(mIsEndingsPage) RenderEndings(a);
    else RenderOptions(a);
}
