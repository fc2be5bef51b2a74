// The name entry: a modal overlay over the layer in which the reader types
// the protagonist's name, letters and spaces only, at most ten characters.
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/System/ControlManager.h"

#include <cstring>

void VelvetchimeDialogue::ActivateNameEntry()
{
    mNameEntryActive = true;
    // Typing continues the name as it stands, whatever set it last.
    mNameCursor = static_cast<int32_t>(strnlen(mPlayerName, cxPlayerNameLength));
}

void VelvetchimeDialogue::DeactivateNameEntry()
{
    if(!mNameEntryActive || mPlayerName[0] == '\0') return;
    mNameEntryActive = false;
    DataLibrary* library = DataLibrary::Fetch();
    if(SysVar* variable = library ? library->GetSysVar(cxPlayerNameVariable) : nullptr)
        ResetString(variable->mText, mPlayerName);
}

void VelvetchimeDialogue::PlaceNameCharacter(char c)
{
    if(mNameCursor >= cxPlayerNameLength)
    {
        mNameCursor = cxPlayerNameLength;
        mPlayerName[cxPlayerNameLength - 1] = c;
        mPlayerName[cxPlayerNameLength] = '\0';
        return;
    }
    if(mNameCursor < 0) mNameCursor = 0;
    mPlayerName[mNameCursor] = c;
    mPlayerName[mNameCursor + 1] = '\0';
    mNameCursor++;
}

void VelvetchimeDialogue::TypeNameKey(const TickInputPack& input)
{
    // The key's character without Shift, as its record holds it; the entry
    // shapes letters itself by the Shift of the press and its caps lock.
    const char plain = input.mPlainCharacter;
    if(plain >= 'a' && plain <= 'z') PlaceNameCharacter(ShapeTypedCharacter(plain, input.mShiftHeld, mCapsLock));
    else if(plain == ' ') PlaceNameCharacter(' ');
    else if(plain == cxTypedBackspace)
    {
        if(mNameCursor > 0)
        {
            if(mNameCursor > cxPlayerNameLength) mNameCursor = cxPlayerNameLength;
            mNameCursor--;
            mPlayerName[mNameCursor] = '\0';
        }
        else mPlayerName[0] = '\0';
    }
    else if(plain == cxTypedReturn) DeactivateNameEntry();
    else if(input.mKey == cxCapsLockKey) mCapsLock = !mCapsLock;
    // Digits, symbols and every other key type nothing here.
}

void VelvetchimeDialogue::UpdateNameEntry()
{
    mNameBlink++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    // Every key pressed since the last tick, in order, with the Shift keys as
    // they were at its press; a Return that closes the entry ends it.
    controls->ForEachTickKeyPress([this](const TickInputPack& input) {
        TypeNameKey(input);
        return mNameEntryActive;
    });
}

void VelvetchimeDialogue::RenderNameEntry()
{
    if(!mResourcesReady || !rUIFont) return;
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, QuillmossColor(0.0f, 0.0f, 0.0f, 0.75f));
    const float h = rUIFont->GetTextHeight() + 5.0f;
    const float top = 230.4f;
    rUIFont->DrawText(683.0f, top, 8, 1.0f, "My name is:");
    const float x = 683.0f - rUIFont->GetTextWidth(mPlayerName) / 2.0f;
    // The name is drawn as text, never read as a format.
    if(mNameBlink % 30 >= 15) rUIFont->DrawTextArgs(x, h + top + 20.0f, 0, 1.0f, "%s_", mPlayerName);
    else rUIFont->DrawText(x, h + top + 20.0f, 0, 1.0f, mPlayerName);
    rUIFont->DrawText(683.0f, 6.0f * h + top, 8, 1.0f, "(Letters only, 10 character maximum)");
    rUIFont->DrawText(683.0f, 7.0f * h + top, 8, 1.0f, "(1 letter minimum)");
    rUIFont->DrawText(683.0f, 8.0f * h + top, 8, 1.0f, "(Press Enter when finished)");
}
