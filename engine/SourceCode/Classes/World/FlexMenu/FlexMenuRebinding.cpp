// The key-rebinding screen of the flexible menu: nine adventure controls with
// a primary and a secondary binding each, edited by clicking a binding and
// pressing the new key, mouse button or joystick button.
#include "Classes/World/FlexMenu/FlexMenu.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Managers/External/SaveManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>

// The position in this list is the row number used for mRebindCodes, mRebindNames and mRebindRows
// alike, so reordering it moves whole rows on the screen. The names must match the control
// manager's, since they are used to look controls up and to bind them.
const char* const FlexMenu::cxRebindControls[FlexMenu::cxRebindRows] = {
    "Up", "Left", "Down", "Right", "Activate", "Cancel", "Run", "DnLevel", "UpLevel"};

namespace
{
// One keyboard default for a control, matched by name and not by row, so the table below may keep
// its own order. A secondary of -1 means there is none.
struct DefaultBinding
{
    const char* mControl;
    int mPrimary;
    int mSecondary;
};

// The bindings these controls boot with, in the control manager's key codes
// (the platform's scancodes): arrows and W/A/S/D, Z, X, left Shift, and Q/E
// with Page Up/Page Down for the level changes.
const DefaultBinding cxDefaultBindings[] = {
    {"Up", 82, 26},     {"Left", 80, 4},  {"Down", 81, 22},    {"Right", 79, 7},   {"Activate", 29, -1},
    {"Cancel", 27, -1}, {"Run", 225, -1}, {"UpLevel", 20, 75}, {"DnLevel", 8, 78},
};

constexpr float cxRowLeft = 204.9f;
constexpr float cxRowTop = 115.2f;
constexpr float cxRowWidth = 887.9f;
// The offsets count from the row's left edge. With the row at 204.9, the primary cell runs from
// 366.9 to 466.9 and the secondary from 516.9 to 616.9. Hit testing and drawing share these
// values, so clicks land on the text that is shown.
constexpr float cxPrimaryOffset = 162.0f;
constexpr float cxSecondaryOffset = 312.0f;
constexpr float cxCellWidth = 100.0f;

void SaveControls()
{
    if(SaveManager* saves = SaveManager::Fetch()) saves->SaveControlsFile();
}
}

void FlexMenu::FreeRebindNames()
{
    // The pointers are nulled as they are freed, so calling this twice does no harm. A null first
    // name is also what stops RenderRebindingMode from drawing.
    for(char*& name : mRebindNames)
    {
        free(name);
        name = nullptr;
    }
}

const int32_t* FlexMenu::GetRebindingCodes(int row, bool secondary) const
{
    if(row < 0 || row >= cxRebindRows) return nullptr;
    // A row holds six codes: key, mouse and joystick for the primary binding at 0 to 2, then the
    // same three for the secondary at 3 to 5. The pointer leads into the member array, so it shows
    // later edits.
    return &mRebindCodes[row][secondary ? 3 : 0];
}

void FlexMenu::FormatBinding(const int32_t* codes, char* out, int size)
{
    if(!out || size < 1) return;
    // The codes are read as key, then mouse, then joystick, where -2 means look at the next
    // device. So {82, -1, -1} prints "K: 82", {-2, 3, -1} prints "M: 3" and {-2, -2, 5} prints "J:
    // 5". A -1 at the place where the search stops, or null codes, prints "Unbound".
    char letter = 'K';
    int code = codes ? codes[0] : -1;
    if(codes && code == -2)
    {
        letter = 'M';
        code = codes[1];
        if(code == -2)
        {
            letter = 'J';
            code = codes[2];
        }
    }
    if(code == -1) snprintf(out, static_cast<size_t>(size), "Unbound");
    else snprintf(out, static_cast<size_t>(size), "%c: %i", letter, code);
}

void FlexMenu::ActivateRebindingMode()
{
    // The row height below is taken from rMainFont, so the screen cannot open before the menu's
    // resources are resolved.
    if(!mImagesResolved) return;
    mRebinding = {};
    mRebinding.mIsActive = true;

    ControlManager* controls = ControlManager::Fetch();
    AmberLinkedList* known = controls ? controls->GetControlList() : nullptr;
    FreeRebindNames();
    for(int i = 0; i < cxRebindRows; i++)
    {
        ResetString(mRebindNames[i], cxRebindControls[i]);
        for(int32_t& code : mRebindCodes[i]) code = -1;
        // A control the manager does not have keeps -1 everywhere.
        if(!known || !known->GetElementByName(cxRebindControls[i])) continue;
        ControlState* state = controls->GetControlState(cxRebindControls[i]);
        if(!state) continue;
        // These are working copies. Edits change them alone, and the control manager keeps its
        // bindings until DeactivateRebindingMode is called with save set, which is how leaving by
        // Back discards the changes.
        mRebindCodes[i][0] = state->mWatchKeyPri;
        mRebindCodes[i][1] = state->mWatchMousePri;
        mRebindCodes[i][2] = state->mWatchJoyPri;
        mRebindCodes[i][3] = state->mWatchKeySec;
        mRebindCodes[i][4] = state->mWatchMouseSec;
        mRebindCodes[i][5] = state->mWatchJoySec;
    }

    // A row is one text line with 12 units above and below it. For a text height of 20 that is 44,
    // so the ninth row starts at 467.2 and the two buttons, placed at row 10, start at 555.2 with
    // one empty row between.
    const float u = static_cast<float>(rMainFont->GetTextHeight()) + 24.0f;
    for(int i = 0; i < cxRebindRows; i++)
        mRebindRows[i].SetWH(cxRowLeft, cxRowTop + static_cast<float>(i) * u, cxRowWidth, u);
    mSaveChangesBox.SetWH(cxRowLeft, cxRowTop + 10.0f * u, cxRowWidth / 2.0f, u);
    mDefaultsBox.SetWH(cxRowLeft + cxRowWidth / 2.0f, cxRowTop + 10.0f * u, cxRowWidth / 2.0f, u);
}

void FlexMenu::DeactivateRebindingMode(bool save)
{
    mRebinding.mIsActive = false;
    ControlManager* controls = ControlManager::Fetch();
    if(save && controls)
    {
        // All rows are written back, changed or not. The bool argument of OverbindControl picks
        // the secondary binding.
        for(int i = 0; i < cxRebindRows; i++)
        {
            const int32_t* c = mRebindCodes[i];
            controls->OverbindControl(cxRebindControls[i], false, c[0], c[1], c[2]);
            controls->OverbindControl(cxRebindControls[i], true, c[3], c[4], c[5]);
        }
        SaveControls();
    }
    // The names go last because a null first name marks the screen as closed for drawing. This
    // happens with or without saving.
    FreeRebindNames();
}

void FlexMenu::DeactivateRebindingModeDefaults()
{
    // The screen closes before the manager is looked up, so it goes away even when there is
    // nothing to bind to. Edits made on the screen are dropped.
    mRebinding.mIsActive = false;
    FreeRebindNames();
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    for(const DefaultBinding& binding : cxDefaultBindings)
    {
        // Mouse and joystick codes are overwritten with -1, so a default replaces the old binding
        // entirely. Cancel, for instance, gets 27 as its primary and loses any secondary it had.
        controls->OverbindControl(binding.mControl, false, binding.mPrimary, -1, -1);
        controls->OverbindControl(binding.mControl, true, binding.mSecondary, -1, -1);
    }
    SaveControls();
}

void FlexMenu::UpdateRebindingMode()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;

    // Waiting for a press: Escape clears the binding, any other press sets it.
    if(mRebinding.mTarget >= 0 && mRebinding.mTarget < cxRebindRows)
    {
        int32_t* codes = &mRebindCodes[mRebinding.mTarget][mRebinding.mSecondSlot ? 3 : 0];
        // Escape is tested before the general key check, since otherwise it would be bound like
        // any other key and a binding could not be cleared.
        if(controls->IsFirstPress("Escape"))
        {
            codes[0] = codes[1] = codes[2] = -1;
            mRebinding.mTarget = -1;
            Chime();
        }
        else if(controls->IsAnyKeyPressed())
        {
            int key = -1, mouse = -1, joystick = -1;
            controls->GetKeyPressCodes(key, mouse, joystick);
            // The three codes are stored together, so the new press replaces the whole binding and
            // no code of the former device stays behind.
            codes[0] = key;
            codes[1] = mouse;
            codes[2] = joystick;
            mRebinding.mTarget = -1;
            Chime();
        }
        // While a binding waits for its press nothing below may run. Otherwise the mouse click
        // being bound could also hit a cell or button, and the Escape that clears a binding would
        // close the screen as well.
        return;
    }

    if(controls->IsFirstPress("Escape"))
    {
        Chime();
        DeactivateRebindingMode(false);
        return;
    }

    int mouseX = 0, mouseY = 0, mouseZ = 0;
    controls->GetMouseCoords(mouseX, mouseY, mouseZ);
    const float x = static_cast<float>(mouseX);
    const float y = static_cast<float>(mouseY);
    // Hover values are -1 for nothing, -2 for Back, -3 for Save Changes and -4 for Defaults. Cells
    // count from 0 as twice the row, plus one for the secondary, so nine rows give 0 to 17.
    const int previous = mRebinding.mHover;
    mRebinding.mHover = -1;
    if(mBackBox.IsPointWithin(x, y)) mRebinding.mHover = -2;
    else if(mSaveChangesBox.IsPointWithin(x, y)) mRebinding.mHover = -3;
    else if(mDefaultsBox.IsPointWithin(x, y)) mRebinding.mHover = -4;
    else
    {
        for(int i = 0; i < cxRebindRows && mRebinding.mHover == -1; i++)
        {
            const TwoDimensionReal& row = mRebindRows[i];
            // The clickable band leaves out the 12 units of padding at top and bottom, which makes
            // it exactly one text line high.
            const float top = row.mTop + 12.0f;
            const float bottom = top + row.GetHeight() - 24.0f;
            if(IsPointWithinCell(x, y, row.mLft + cxPrimaryOffset, top, bottom)) mRebinding.mHover = 2 * i;
            else if(IsPointWithinCell(x, y, row.mLft + cxSecondaryOffset, top, bottom)) mRebinding.mHover = 2 * i + 1;
        }
    }
    // The sound plays when the pointer reaches a new target, not while it rests there and not when
    // it moves off into empty space.
    if(mRebinding.mHover != previous && mRebinding.mHover != -1) Chime();

    if(!controls->IsFirstPress("MouseLft")) return;
    if(mRebinding.mHover == -2) DeactivateRebindingMode(false);
    else if(mRebinding.mHover == -3) DeactivateRebindingMode(true);
    else if(mRebinding.mHover == -4) DeactivateRebindingModeDefaults();
    else if(mRebinding.mHover >= 0)
    {
        Chime();
        // Undoes the hover numbering: 9 gives row 4 with the secondary slot, and 8 gives row 4
        // with the primary. From the next update on, the target makes the screen wait for a press.
        mRebinding.mSecondSlot = (mRebinding.mHover % 2) == 1;
        mRebinding.mTarget = mRebinding.mHover / 2;
    }
}

bool FlexMenu::IsPointWithinCell(float x, float y, float left, float top, float bottom)
{
    // All four edges count as inside.
    return x >= left && x <= left + cxCellWidth && y >= top && y <= bottom;
}

void FlexMenu::RenderRebindingMode()
{
    // Names exist only between activation and deactivation, so this also covers a draw call that
    // comes after the screen has closed.
    if(!mImagesResolved || !mRebindNames[0]) return;
    AmberFont* font = rMainFont;
    auto card = [this](const TwoDimensionReal& box, bool lit) { RenderScreenCard(box, lit); };
    QuillmossColor::ClearMixer();

    card(mBackBox, mRebinding.mHover == -2);
    font->DrawText(mBackBox.mLft + 12.0f, mBackBox.mTop + 12.0f, 0, 1.0f, "Back");
    font->DrawText(683.0f, 61.44f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 3.0f, "Click a key to edit.");

    char text[64];
    for(int i = 0; i < cxRebindRows; i++)
    {
        const TwoDimensionReal& row = mRebindRows[i];
        card(row, false);
        font->DrawText(row.mLft + 12.0f, row.mTop + 12.0f, 0, 1.0f, mRebindNames[i]);
        for(int slot = 0; slot < 2; slot++)
        {
            // Uses the same numbering as the hit test. The mixer is cleared after the cell is
            // drawn, so the highlight does not tint the cells that follow.
            if(mRebinding.mHover == 2 * i + slot) QuillmossColor::SetMixer(0.0f, 0.0f, 1.0f, 1.0f);
            FormatBinding(&mRebindCodes[i][slot * 3], text, sizeof(text));
            font->DrawText(row.mLft + (slot ? cxSecondaryOffset : cxPrimaryOffset), row.mTop + 12.0f, 0, 1.0f, text);
            QuillmossColor::ClearMixer();
        }
    }

    card(mSaveChangesBox, mRebinding.mHover == -3);
    font->DrawText(mSaveChangesBox.mLft + 12.0f, mSaveChangesBox.mTop + 12.0f, 0, 1.0f, "Save Changes");
    card(mDefaultsBox, mRebinding.mHover == -4);
    font->DrawText(mDefaultsBox.mLft + 12.0f, mDefaultsBox.mTop + 12.0f, 0, 1.0f, "Defaults");

    // From here on the prompt is drawn over the finished screen, and only while a binding is
    // waiting for its press.
    if(mRebinding.mTarget < 0) return;
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidth, cxCanvasHeight, QuillmossColor(0.0f, 0.0f, 0.0f, 0.85f));
    // The card and the text that follow are textured, so texturing must be on again after the
    // plain filled rectangle.
    gfx::SetTexturing(true);
    QuillmossColor::ClearMixer();
    TwoDimensionReal prompt{};
    prompt.Set(0.0f, 276.48f, cxCanvasWidth, 384.0f);
    RenderScreenCard(prompt, false);
    const float lineHeight = static_cast<float>(font->GetTextHeight());
    font->DrawText(683.0f, 307.2f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 2.0f,
                   "Press the key/joypad/mouse button to bind with.");
    font->DrawText(683.0f, 307.2f + 2.0f * lineHeight, AMFONT_CENTER_X | AMFONT_CENTER_Y, 2.0f,
                   "Press Escape to clear.");
}
