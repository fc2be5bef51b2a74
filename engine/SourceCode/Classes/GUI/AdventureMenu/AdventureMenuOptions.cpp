// The pause menu's options screen (seven play settings and the rebinding
// screen) and its quit dialog.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/MapManager.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// These paths name the settings variables that mirror the on/off options, written as 1 or 0 by
// RefreshOptionVariable. The two volumes and the light boost have no path here and go straight to
// AudioManager and AdventureLevel.
const char* const cxVarAutoDoctor = "Root/Variables/System/Special/iAutoUseDoctorBag";
const char* const cxVarAutoHasten = "Root/Variables/System/Special/iAutoHastenDialogue";
const char* const cxVarTourist = "Root/Variables/System/Special/iIsTouristMode";
const char* const cxVarMemoryCursor = "Root/Variables/System/Special/iMemoryCursor";

// A row's index in kRows is also its cursor value and its case in HandleOptionChange, so
// reordering the table means renumbering both. Cursor values 8 and 9 lie outside the table: they
// are the Okay and Defaults buttons.
struct OptionRow
{
    const char* mLabel;
    float mY;
};
const OptionRow kRows[8] = {{"Music Volume", 236.0f},         {"Sound Volume", 277.0f},
                            {"Auto-use Doctor Bag", 319.0f},  {"Auto-hasten Dialogue", 364.0f},
                            {"Tourist Mode", 446.0f},         {"Ambient Light Boost", 489.0f},
                            {"Combat Memory Cursor", 532.0f}, {"Rebind Controls", 574.0f}};

AudioManager* Audio() { return AudioManager::Fetch(); }
float MusicVolume() { return AudioManager::xMusicVolume; }
float SoundVolume() { return AudioManager::xSoundVolume; }
} // namespace

// Without a library, or when the path yields no variable, nothing is written and the setting
// itself still holds.
void AdventureMenu::RefreshOptionVariable(const char* path, bool on)
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(path) : nullptr;
    if(variable) variable->mValue = on ? 1.0f : 0.0f;
}

// Reads the flags back from AdvCombat rather than from mOptions, so it must run after the setters
// whose result it should record.
void AdventureMenu::RefreshAllOptionVariables()
{
    AdvCombat* combat = AdvCombat::Fetch();
    if(combat)
    {
        RefreshOptionVariable(cxVarAutoDoctor, combat->IsAutoUseDoctorBag());
        RefreshOptionVariable(cxVarTourist, combat->IsTouristMode());
        RefreshOptionVariable(cxVarMemoryCursor, combat->IsMemoryCursor());
    }
}

// Takes the snapshot that RestoreSavedOptions puts back on Cancel. It has to be taken on entry,
// because changes on this screen apply at once and the old values would otherwise be lost.
void AdventureMenu::SetToOptionsMode()
{
    mMode = AM_MODE_OPTIONS;
    mOptions.mCursor = 0;
    mOptions.mRebindingActive = false;
    mOptions.mSavedMusic = MusicVolume();
    mOptions.mSavedSound = SoundVolume();
    AdvCombat* combat = AdvCombat::Fetch();
    // With no combat object the saved flags become false, which does no harm later: the restore
    // skips them too when combat is absent.
    mOptions.mSavedAutoDoctor = combat && combat->IsAutoUseDoctorBag();
    mOptions.mSavedTourist = combat && combat->IsTouristMode();
    mOptions.mSavedMemoryCursor = combat && combat->IsMemoryCursor();
    mOptions.mSavedLightBoost = AdventureLevel::GetLightBoost();
}

// Left and Right set a direction instead of flipping: Left turns a flag off and Right turns it on,
// however often they are pressed. Sliders move by 0.05 a press, so ten presses cover half of a 0
// to 1 range. Row 7, the rebinding entry, falls to the default case and changes nothing.
void AdventureMenu::HandleOptionChange(int row, bool decrease)
{
    const float step = decrease ? -0.05f : 0.05f;
    const bool on = !decrease;
    AdvCombat* combat = AdvCombat::Fetch();
    switch(row)
    {
    case 0:
        if(Audio()) Audio()->ChangeMusicVolume(step);
        break;
    case 1:
        if(Audio()) Audio()->ChangeSoundVolume(step);
        break;
    case 2:
        if(combat) combat->SetAutoUseDoctorBag(on);
        RefreshOptionVariable(cxVarAutoDoctor, on);
        break;
    case 3:
        if(WorldDialogue* dialogue = WorldDialogue::Fetch()) dialogue->SetAutoHastenFlag(on);
        RefreshOptionVariable(cxVarAutoHasten, on);
        break;
    case 4:
        if(combat) combat->SetTouristMode(on);
        RefreshOptionVariable(cxVarTourist, on);
        break;
    // Light boost has a plain setter, so the new total is computed here, while the volume calls
    // above take the step itself.
    case 5: AdventureLevel::SetLightBoost(AdventureLevel::GetLightBoost() + step); break;
    case 6:
        if(combat) combat->SetMemoryCursor(on);
        RefreshOptionVariable(cxVarMemoryCursor, on);
        break;
    default: break;
    }
}

void AdventureMenu::RestoreSavedOptions()
{
    if(Audio())
    {
        // The volume calls take a difference, not a level. If music was 0.5 on entry and is 0.65
        // now, the call passes -0.15 and lands back on 0.5.
        Audio()->ChangeMusicVolume(mOptions.mSavedMusic - MusicVolume());
        Audio()->ChangeSoundVolume(mOptions.mSavedSound - SoundVolume());
    }
    AdvCombat* combat = AdvCombat::Fetch();
    if(combat)
    {
        combat->SetAutoUseDoctorBag(mOptions.mSavedAutoDoctor);
        combat->SetTouristMode(mOptions.mSavedTourist);
        combat->SetMemoryCursor(mOptions.mSavedMemoryCursor);
    }
    AdventureLevel::SetLightBoost(mOptions.mSavedLightBoost);
}

// The cursor runs from 0 to 9: rows 0 to 7 form a column, with buttons 8 and 9 side by side below
// it. Left and Right therefore change a value on the rows but move between the two buttons at the
// bottom.
void AdventureMenu::UpdateOptionsMode()
{
    int& cursor = mOptions.mCursor;
    if(mOptions.mRebindingActive)
    {
        mOptions.mRebindMenu->Update();
        // The return below also covers the tick on which rebinding ends, so the key press that
        // closed it is not read again by this screen in the same tick.
        if(!mOptions.mRebindMenu->IsRebindingMode()) mOptions.mRebindingActive = false;
        return;
    }
    if(Pressed("Left"))
    {
        if(cursor >= 8) cursor = 8;
        else HandleOptionChange(cursor, true);
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Right"))
    {
        if(cursor >= 8) cursor = 9;
        else HandleOptionChange(cursor, false);
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Up"))
    {
        // The second test makes both buttons lead up to row 7. From 9 the decrement gives 8, which
        // becomes 7; from 8 it gives 7 directly. Without it, Up from Defaults would stop on Okay.
        if(cursor > 0) cursor--;
        if(cursor == 8) cursor = 7;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Down"))
    {
        // Down from row 7 reaches Okay at 8 and goes no further; Defaults is reached with Right.
        if(cursor <= 7) cursor++;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Activate"))
    {
        // Activate on rows 0 to 6 does nothing, since those are changed with Left and Right.
        if(cursor == 7)
        {
            mOptions.mRebindingActive = true;
            mOptions.mRebindMenu->ActivateRebindingMode();
            Sound("Menu|ChangeHighlight");
        }
        else if(cursor == 8)
        {
            // Okay has nothing to apply, as each change took effect when it was made. Leaving
            // without a restore is what keeps them.
            mMode = AM_MODE_BASE;
            Sound("Menu|ChangeHighlight");
        }
        else if(cursor == 9)
        {
            if(Audio())
            {
                // Subtracting the current level turns the wanted default into a difference: music
                // at 0.8 gets -0.3 and ends at 0.5.
                Audio()->ChangeMusicVolume(0.5f - MusicVolume());
                Audio()->ChangeSoundVolume(0.75f - SoundVolume());
            }
            if(AdvCombat* combat = AdvCombat::Fetch())
            {
                // The snapshot from SetToOptionsMode is left alone and the screen stays open, so
                // Cancel after Defaults still returns these flags to their values on entry.
                combat->SetAutoUseDoctorBag(true);
                combat->SetTouristMode(false);
                combat->SetMemoryCursor(true);
            }
            AdventureLevel::SetLightBoost(0.0f);
            // The saved settings variables follow what the screen now shows.
            RefreshAllOptionVariables();
            Sound("Menu|ChangeHighlight");
        }
    }
    if(Pressed("Cancel"))
    {
        // The restore comes first because the refresh copies combat's current flags; in the other
        // order the variables would keep the cancelled values.
        RestoreSavedOptions();
        RefreshAllOptionVariables();
        mMode = AM_MODE_BASE;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::RenderOptionsMode()
{
    if(!mAssetsReady) return;
    const AdvMenuAssetGroup& group = mAssets[AM_ASSETS_OPTIONS];
    AmberFont* header = group.Font(OPT_FONT_HEADER);
    AmberFont* main = group.Font(OPT_FONT_MAIN);
    for(int image :
        {OPT_MENUBACK, OPT_MENUINSERT, OPT_HEADER, OPT_BARS, OPT_SLIDERS, OPT_TEXTBOXES, OPT_CONFIRMBUTTONS})
        draw::Image(group.Image(image));
    draw::Text(header, 683.0f, 147.0f, 8, "Settings");

    AdvCombat* combat = AdvCombat::Fetch();
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    // Both value arrays are indexed by row. The false and 0 entries are fillers for rows that show
    // the other kind of value, or none, and are not drawn.
    const bool flags[8] = {false,
                           false,
                           combat && combat->IsAutoUseDoctorBag(),
                           dialogue && dialogue->IsAutoHastening(),
                           combat && combat->IsTouristMode(),
                           false,
                           combat && combat->IsMemoryCursor(),
                           false};
    const float sliders[8] = {MusicVolume(), SoundVolume(), 0, 0, 0, AdventureLevel::GetLightBoost(), 0, 0};
    const float sliderY[8] = {232.0f, 273.0f, 0, 0, 0, 486.0f, 0, 0};
    AmberBitmap* slider = group.Image(OPT_SLIDERBUTTONS);
    for(int row = 0; row < 8; row++)
    {
        ConditionalColor(mOptions.mCursor == row);
        draw::Text(main, 602.0f, kRows[row].mY, 8, kRows[row].mLabel);
        // The slider's travel is 145 units from x 709: a value of 0 draws at 709, 0.5 at 781.5 and
        // 1 at 854.
        if(row == 0 || row == 1 || row == 5) draw::Image(slider, 709.0f + 145.0f * sliders[row], sliderY[row]);
        else if(row != 7) draw::Text(main, 817.0f, kRows[row].mY, 8, flags[row] ? "True" : "False");
    }
    ConditionalColor(mOptions.mCursor == 8);
    draw::Text(header, 526.0f, 642.0f, 8, "Okay");
    ConditionalColor(mOptions.mCursor == 9);
    draw::Text(header, 792.0f, 642.0f, 8, "Defaults");
    // Clears the highlight colour of the last button, so that it does not tint the rebinding
    // screen drawn next.
    QuillmossColor::ClearMixer();

    if(mOptions.mRebindingActive)
    {
        // Dims the options behind the rebinding menu, which must be drawn after it to stay at full
        // brightness.
        AmberBitmap::DrawFullBlack(0.5f);
        mOptions.mRebindMenu->Render();
    }
}

// ---- Quit dialog -----------------------------------------------------------------------------------
void AdventureMenu::SetToQuitMenu()
{
    // With both confirm flags clear the dialog shows its three-entry list, starting on Cancel. The
    // closing timer is not reset here but when Yes is chosen.
    mQuit.mCursor = 0;
    mMode = AM_MODE_QUIT;
    mQuit.mResetConfirm = false;
    mQuit.mQuitConfirm = false;
    mQuit.mClosing = false;
}

// Works in three stages: the entry list, a No/Yes question while one confirm flag is set, and a
// closing fade that ignores input.
void AdventureMenu::UpdateQuitMenu()
{
    QuitVars& q = mQuit;
    if(q.mClosing)
    {
        q.mClosingTimer++;
        // Testing for equality makes the action fire once, on the 30th tick, even though the timer
        // keeps counting. The confirm flag still set from the question tells which exit was
        // chosen.
        if(q.mClosingTimer == 30)
        {
            if(q.mResetConfirm)
            {
                if(MapManager* maps = MapManager::Fetch()) maps->mBackToTitle = true;
            }
            else if(Global* global = Global::Shared())
            {
                global->mQuit = 1;
            }
        }
        return;
    }
    if(!q.mResetConfirm && !q.mQuitConfirm)
    {
        if(Pressed("Up") && q.mCursor > 0)
        {
            q.mCursor--;
            Sound("Menu|ChangeHighlight");
        }
        else if(Pressed("Down") && q.mCursor <= 1)
        {
            q.mCursor++;
            Sound("Menu|ChangeHighlight");
        }
        if(Pressed("Activate"))
        {
            if(q.mCursor == 0) mMode = AM_MODE_BASE;
            else if(q.mCursor == 1) q.mResetConfirm = true;
            else q.mQuitConfirm = true;
            // The cursor now counts answers instead of entries, and 0 is No, so a second press of
            // Activate by mistake backs out rather than quitting.
            q.mCursor = 0;
            Sound("Menu|Select");
        }
        else if(Pressed("Cancel"))
        {
            mMode = AM_MODE_BASE;
            Sound("Menu|Select");
        }
        return;
    }
    // Remembers which list entry opened the question, so that No or Cancel puts the cursor back on
    // it: 1 for Quit to Title, 2 for Quit Program.
    const int entry = q.mResetConfirm ? 1 : 2;
    if(Pressed("Left") && q.mCursor > 0)
    {
        q.mCursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    else if(Pressed("Right") && q.mCursor == 0)
    {
        q.mCursor = 1;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Activate"))
    {
        if(q.mCursor == 0)
        {
            q.mResetConfirm = q.mQuitConfirm = false;
            q.mCursor = entry;
        }
        else
        {
            // The confirm flag stays set here on purpose: the closing stage reads it to choose
            // between title and exit.
            q.mClosing = true;
            q.mClosingTimer = 0;
        }
        Sound("Menu|Select");
    }
    else if(Pressed("Cancel"))
    {
        q.mResetConfirm = q.mQuitConfirm = false;
        q.mCursor = entry;
        Sound("Menu|Select");
    }
}

// Drawn with the base asset group and called from RenderMainMenu, so the dialog needs no assets of
// its own.
void AdventureMenu::RenderQuitMenu()
{
    if(!mAssetsReady) return;
    const AdvMenuAssetGroup& base = mAssets[AM_ASSETS_BASE];
    AmberFont* header = base.Font(BASE_FONT_HEADER);
    AmberFont* mainline = base.Font(BASE_FONT_MAINLINE);
    const float lineH = static_cast<float>(mainline->GetTextHeight());
    const QuillmossColor red(1.0f, 0.0f, 0.0f, 1.0f);
    draw::Image(base.Image(BASE_QUITBACKING));
    const bool confirming = mQuit.mResetConfirm || mQuit.mQuitConfirm;
    const char* question = !confirming           ? "Select an option:"
                           : mQuit.mResetConfirm ? "Return to title screen?"
                                                 : "Quit the program?";
    draw::Text(header, 683.0f, 216.0f, 8, question);
    const char* const entries[3] = {"Cancel", "Quit to Title", "Quit Program"};
    const char* const answers[2] = {"No", "Yes"};
    const int count = confirming ? 2 : 3;
    for(int i = 0; i < count; i++)
        RenderTextConditionalColor(mainline, 400.0f, 280.0f + i * lineH, 0, 1.0f, confirming ? answers[i] : entries[i],
                                   mQuit.mCursor == i, red, QuillmossColor::cxWhite);
    QuillmossColor::ClearMixer();
    // The fade follows the closing timer: tick 15 gives half black, and tick 30, when the exit is
    // triggered, gives full black.
    if(mQuit.mClosing) AmberBitmap::DrawFullBlack(mQuit.mClosingTimer / 30.0f);
    QuillmossColor::ClearMixer();
}
