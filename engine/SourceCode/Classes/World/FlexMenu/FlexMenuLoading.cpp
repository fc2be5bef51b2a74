// The load screen of the flexible menu: the adventure saves that exist,
// highest slot first, four rows at a time with a scrollbar. From it the
// player begins a new game, loads a save, edits a save's note or opens the
// key-rebinding screen.
#include "Classes/World/FlexMenu/FlexMenu.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
const char* const cxAdventurePathVariable = "Root/Paths/System/Startup/sAdventurePath";

// The screen's fixed areas, in canvas pixels.
constexpr float cxListLeft = 136.6f;
constexpr float cxListRight = 1229.4f;
constexpr float cxNewGameTop = 130.56f;
constexpr float cxNewGameBottom = 207.36f;
constexpr float cxRowTop = 230.4f;
constexpr float cxRowPitch = 122.88f;
constexpr float cxRowHeight = 115.2f;
constexpr float cxScrollLeft = 1243.06f;
constexpr float cxScrollTop = 230.4f;
constexpr float cxScrollRight = 1284.04f;
constexpr float cxScrollBottom = 714.24f;

// What the hover stands on, by LoadingHoverAt: the rows of saves are 1 to
// cxLoadingRows, and the rest have these codes.
constexpr int cxHoverNewGame = 0;
constexpr int cxHoverNothing = -1;
constexpr int cxHoverBack = -2;
constexpr int cxHoverControls = -3;
constexpr int cxHoverScrollUp = -4;
constexpr int cxHoverScrollDown = -5;

// The adventure folder, or null (with the library's error line) when the
// path variable is not set.
const char* AdventurePath()
{
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar(cxAdventurePathVariable) : nullptr;
    if(variable && variable->mText) return variable->mText;
    DataLibrary::GetGamePath(cxAdventurePathVariable);
    return nullptr;
}

// Runs the adventure's launch script, with the save's path as its one
// argument when one is given.
void RunLaunchScript(const std::string& adventure, const char* savePath)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    const std::string launch = adventure + "/ZLaunch.lua";
    if(savePath) lua->ExecuteLuaFile(launch.c_str(), 1, "S", savePath);
    else lua->ExecuteLuaFile(launch.c_str());
}

// The length of a fixed-width text field, stopping at its width.
size_t FieldLength(const char* field, size_t width) { return strnlen(field, width); }
}

// ---- Areas -------------------------------------------------------------------------------------
TwoDimensionReal FlexMenu::GetNewGameBox()
{
    TwoDimensionReal box{};
    box.Set(cxListLeft, cxNewGameTop, cxListRight, cxNewGameBottom);
    return box;
}

TwoDimensionReal FlexMenu::GetLoadingRow(int row)
{
    TwoDimensionReal box{};
    const float top = cxRowTop + static_cast<float>(row) * cxRowPitch;
    box.Set(cxListLeft, top, cxListRight, top + cxRowHeight);
    return box;
}

TwoDimensionReal FlexMenu::GetScrollbarBox()
{
    TwoDimensionReal box{};
    box.Set(cxScrollLeft, cxScrollTop, cxScrollRight, cxScrollBottom);
    return box;
}

bool FlexMenu::HasScrollbar() const { return mSaveList && mSaveList->GetListSize() > cxLoadingRows; }

bool FlexMenu::GetScrollbarThumb(float& top, float& bottom) const
{
    if(!HasScrollbar()) return false;
    const float saves = static_cast<float>(mSaveList->GetListSize());
    const float track = (cxScrollBottom - cxScrollTop) - 12.0f;
    top = cxScrollTop + 6.0f + track * static_cast<float>(mLoading.mOffset) / saves;
    bottom = cxScrollTop + 6.0f + track * static_cast<float>(mLoading.mOffset + cxLoadingRows) / saves;
    return true;
}

int FlexMenu::LoadingHoverAt(float x, float y) const
{
    if(GetNewGameBox().IsPointWithin(x, y)) return cxHoverNewGame;
    if(mBackBox.IsPointWithin(x, y)) return cxHoverBack;
    if(mControlsBox.IsPointWithin(x, y)) return cxHoverControls;
    if(mScrollUpBox.IsPointWithin(x, y)) return cxHoverScrollUp;
    if(mScrollDownBox.IsPointWithin(x, y)) return cxHoverScrollDown;
    for(int r = 0; r < cxLoadingRows; r++)
        if(GetLoadingRow(r).IsPointWithin(x, y)) return r + 1;
    return cxHoverNothing;
}

LoadingPack* FlexMenu::SaveInSlot(int slot)
{
    if(!mSaveList || slot < 0) return nullptr;
    return static_cast<LoadingPack*>(mSaveList->GetElementBySlot(slot));
}

// Moves the first row by delta, kept between 0 and saves - 4.
void FlexMenu::ScrollLoadingBy(int delta)
{
    const int last = (mSaveList ? mSaveList->GetListSize() : 0) - cxLoadingRows;
    mLoading.mOffset += delta;
    if(mLoading.mOffset > last) mLoading.mOffset -= delta;
    if(mLoading.mOffset < 0) mLoading.mOffset = 0;
}

// ---- Entering and leaving ----------------------------------------------------------------------
void FlexMenu::DeactivateLoadingMode()
{
    mLoading = {};
    if(mSaveList) mSaveList->ClearList();
    mHighlightSlot = -1;
    MapManager::xDontRenderExtras = 0;
}

void FlexMenu::ActivateLoadingMode()
{
    DeactivateLoadingMode();
    if(!mSaveList) mSaveList = new AmberLinkedList(true);

    SaveManager* saves = SaveManager::Fetch();
    const char* adventure = AdventurePath();
    if(saves && adventure)
    {
        for(int n = 0; n < cxSaveSlots; n++)
        {
            char* path = InitializeString("%s/../../Saves/File%02i.alf", adventure, n);
            if(!path) continue;
            // A record keeps the path in a fixed field; a path that would not
            // fit is not listed, so a loaded path is always one formed here.
            if(strlen(path) >= sizeof(LoadingPack::mFullPath))
            {
                fprintf(stderr, "FlexMenu::ActivateLoadingMode:  Error, save path %s is too long to list.\n", path);
                free(path);
                break;
            }
            LoadingPack* pack = saves->GetSaveInfo(path);
            free(path);
            if(!pack) continue;
            char name[16];
            snprintf(name, sizeof(name), "%i", n);
            mSaveList->AddElementAsHead(name, pack, &FreeThis);
            CrossloadSaveImages(pack);
        }
    }

    // The wheel counts from where it rests now. (Taking the first value on
    // the first tick instead, with -1 meaning "not yet", would lose a notch
    // whenever the wheel rested at -1.) The pointer, too, counts from where it
    // rests: the button screen kept its position relative to its panel, and
    // taking that as a move would put the hover under a pointer that never
    // moved, so that "Down" no longer led from "New Game" to the first save.
    if(ControlManager* controls = ControlManager::Fetch())
        controls->GetMouseCoords(mLastMouseX, mLastMouseY, mLastMouseZ);
    mLoading.mIsActive = true;
    MapManager::xDontRenderExtras = 1;
}

void FlexMenu::CrossloadSaveImages(LoadingPack* pack)
{
    if(!pack) return;
    for(int i = 0; i < 4; i++)
    {
        const char* entry = pack->mPartyEntries[i];
        const size_t entryLength = FieldLength(entry, sizeof(pack->mPartyEntries[i]));
        int character = -1;
        size_t nameLength = 0;
        for(int c = 0; c < cxCharacterNames && character < 0; c++)
        {
            if(!mCharacterNames[c]) continue;
            nameLength = strlen(mCharacterNames[c]);
            if(nameLength <= entryLength && strncasecmp(mCharacterNames[c], entry, nameLength) == 0) character = c;
        }
        // The form follows one separator character after the name; an entry
        // that ends with the name has no form.
        if(character < 0 || nameLength + 1 > entryLength) continue;
        const char* formText = entry + nameLength + 1;
        const size_t formTextLength = entryLength - nameLength - 1;
        for(int f = 0; f < cxFormNames; f++)
        {
            if(!mFormNames[f]) continue;
            const size_t formLength = strlen(mFormNames[f]);
            if(formLength > formTextLength || strncasecmp(mFormNames[f], formText, formLength) != 0) continue;
            pack->rPreviewImages[i] = rPreviewImages[character][f];
            break;
        }
    }
}

// ---- Note rewrite ------------------------------------------------------------------------------
void FlexMenu::RewriteNoteOf(LoadingPack* pack, const char* note)
{
    SaveManager* saves = SaveManager::Fetch();
    if(!pack || !note || !note[0] || !saves) return;
    // The list shows the new note only once the file holds it; a failed
    // rewrite has printed why and left the file as it was.
    if(!saves->RewriteSaveNote(pack->mFullPath, note)) return;
    strncpy(pack->mNote, note, sizeof(pack->mNote) - 1);
    pack->mNote[sizeof(pack->mNote) - 1] = '\0';
}

// ---- Per tick ----------------------------------------------------------------------------------
void FlexMenu::UpdateLoadingMode()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;

    // The note entry has the input while it is open.
    if(mLoading.mIsEditingNote)
    {
        UpdateLoadingNoteEntry();
        return;
    }
    if(controls->IsFirstPress("Escape"))
    {
        DeactivateLoadingMode();
        Chime();
        return;
    }

    const int previous = mLoading.mHover;
    int mouseX = 0, mouseY = 0, mouseZ = 0;
    controls->GetMouseCoords(mouseX, mouseY, mouseZ);
    const float x = static_cast<float>(mouseX);
    const float y = static_cast<float>(mouseY);
    FollowLoadingPointer(mouseX, mouseY);
    ScrollLoadingByWheel(mouseZ);
    MoveLoadingHoverByKeys(controls);
    mLastMouseZ = mouseZ;
    if(mLoading.mHover != previous && mLoading.mHover != cxHoverNothing) ChimeForLoadingHover();

    const bool clicked = controls->IsFirstPress("MouseLft");
    if(clicked || controls->IsFirstPress("Enter"))
    {
        // A click acts on what lies under the pointer, moved or not.
        if(clicked) mLoading.mHover = LoadingHoverAt(x, y);
        if(ActOnLoadingHover(x, y)) return;
    }
    else if(controls->IsFirstPress("MouseRgt") && mLoading.mHover > 0)
    {
        if(!OpenLoadingNoteEntry()) return;
    }

    if(controls->IsFirstRelease("MouseLft")) mLoading.mIsDraggingScrollbar = false;
}

void FlexMenu::UpdateLoadingNoteEntry()
{
    if(!mNoteEntry)
    {
        mLoading.mIsEditingNote = false;
        return;
    }
    mNoteEntry->Update();
    if(mNoteEntry->IsComplete())
    {
        mLoading.mIsEditingNote = false;
        LoadingPack* pack = SaveInSlot(mLoading.mHover - 1 + mLoading.mOffset);
        const char* text = mNoteEntry->GetString();
        if(text && text[0] && pack) RewriteNoteOf(pack, text);
    }
    else if(mNoteEntry->IsCancelled())
    {
        mLoading.mIsEditingNote = false;
    }
}

void FlexMenu::FollowLoadingPointer(int mouseX, int mouseY)
{
    if(mouseX == mLastMouseX && mouseY == mLastMouseY) return;
    const int saves = mSaveList ? mSaveList->GetListSize() : 0;
    const float y = static_cast<float>(mouseY);
    mLoading.mHover = LoadingHoverAt(static_cast<float>(mouseX), y);
    if(mLoading.mIsDraggingScrollbar && saves > cxLoadingRows)
    {
        // A dragged thumb moves a row each half of a row's share of the track.
        const float step = 0.5f * (cxScrollBottom - cxScrollTop) / static_cast<float>(saves - cxLoadingRows);
        if(y - mLoading.mScrollbarAnchor < -step && mLoading.mOffset >= 1)
        {
            mLoading.mOffset--;
            mLoading.mScrollbarAnchor -= step;
        }
        else if(y - mLoading.mScrollbarAnchor > step)
        {
            mLoading.mOffset++;
            if(mLoading.mOffset > saves - cxLoadingRows) mLoading.mOffset--;
            else mLoading.mScrollbarAnchor += step;
        }
    }
    mLastMouseX = mouseX;
    mLastMouseY = mouseY;
}

void FlexMenu::ScrollLoadingByWheel(int mouseZ)
{
    // The wheel scrolls a row a notch.
    if(mouseZ == mLastMouseZ) return;
    ScrollLoadingBy(mouseZ > mLastMouseZ ? -1 : 1);
    Chime();
}

void FlexMenu::MoveLoadingHoverByKeys(ControlManager* controls)
{
    if(controls->IsFirstPress("Up") || controls->IsFirstPress("PageUp"))
    {
        // Up from the first row scrolls while there are rows above it, and
        // reaches New Game from the top.
        if(mLoading.mHover < 2)
        {
            if(mLoading.mOffset < 1) mLoading.mHover = cxHoverNewGame;
            else
            {
                ScrollLoadingBy(-1);
                Chime();
            }
        }
        else
        {
            mLoading.mHover--;
        }
    }
    if(controls->IsFirstPress("Down") || controls->IsFirstPress("PageDn"))
    {
        mLoading.mHover++;
        if(mLoading.mHover > cxLoadingRows)
        {
            ScrollLoadingBy(1);
            mLoading.mHover = cxLoadingRows;
            Chime();
        }
    }
}

void FlexMenu::ChimeForLoadingHover()
{
    // New Game, the buttons, and a row that holds a save chime; an empty row does not.
    const bool row = mLoading.mHover > 0 && SaveInSlot(mLoading.mHover - 1 + mLoading.mOffset);
    if(mLoading.mHover == cxHoverNewGame || mLoading.mHover < cxHoverNothing || row) Chime();
}

bool FlexMenu::ActOnLoadingHover(float x, float y)
{
    const int saves = mSaveList ? mSaveList->GetListSize() : 0;
    switch(mLoading.mHover)
    {
    case cxHoverScrollDown:
        ScrollLoadingBy(1);
        Chime();
        return false;
    case cxHoverScrollUp:
        ScrollLoadingBy(-1);
        Chime();
        return false;
    case cxHoverControls:
        ActivateRebindingMode();
        Chime();
        return false;
    case cxHoverBack:
        DeactivateLoadingMode();
        Chime();
        return false;
    case cxHoverNothing:
        if(saves > cxLoadingRows && GetScrollbarBox().IsPointWithin(x, y))
        {
            Chime();
            mLoading.mIsDraggingScrollbar = true;
            mLoading.mScrollbarAnchor = y;
        }
        return false;
    case cxHoverNewGame:
        Chime();
        BeginNewGameFromLoading();
        return false;
    default: Chime(); return LoadHoveredSave();
    }
}

void FlexMenu::BeginNewGameFromLoading()
{
    const char* adventure = AdventurePath();
    if(!adventure) return;
    const std::string base = adventure;
    const std::string newGame = base + "/../../Saves/NewGame.alf";
    // The launch script may close this menu: nothing of it is used after.
    RunLaunchScript(base, nullptr);
    if(SaveManager* manager = SaveManager::Fetch())
    {
        manager->SetSavegameName("New Game");
        manager->SetSavegamePath(newGame.c_str());
    }
}

bool FlexMenu::LoadHoveredSave()
{
    LoadingPack* pack = SaveInSlot(mLoading.mHover - 1 + mLoading.mOffset);
    const char* adventure = AdventurePath();
    if(!pack || !adventure) return false;
    // Copied before the list is dropped; the path is one this menu formed.
    const std::string path(pack->mFullPath, FieldLength(pack->mFullPath, sizeof(pack->mFullPath)));
    const std::string note(pack->mNote, FieldLength(pack->mNote, sizeof(pack->mNote)));
    const std::string base = adventure;
    if(SaveManager* manager = SaveManager::Fetch())
    {
        manager->SetSavegameName(note.c_str());
        manager->SetSavegamePath(path.c_str());
    }
    DeactivateLoadingMode();
    RunLaunchScript(base, path.c_str());
    return true;
}

bool FlexMenu::OpenLoadingNoteEntry()
{
    Chime();
    if(!mNoteEntry)
    {
        mNoteEntry = new StringEntry();
        mNoteEntry->SetPromptString("Enter a note for this file.");
    }
    mLoading.mIsEditingNote = true;
    mNoteEntry->SetCompleteFlag(false);
    LoadingPack* pack = SaveInSlot(mLoading.mHover - 1 + mLoading.mOffset);
    if(!pack) return false;
    mNoteEntry->SetString(pack->mNote);
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------------
void FlexMenu::RenderLoadingMode()
{
    if(!mImagesResolved) return;
    if(mLoading.mIsEditingNote)
    {
        if(mNoteEntry) mNoteEntry->Render();
        return;
    }
    AmberFont* font = rMainFont;
    auto card = [this](const TwoDimensionReal& box, bool lit) { RenderScreenCard(box, lit); };
    QuillmossColor::ClearMixer();
    const float lineHeight = static_cast<float>(font->GetTextHeight());

    font->DrawText(683.0f, 61.44f, AMFONT_CENTER_X | AMFONT_CENTER_Y, 3.0f, "Select A Save File");

    const TwoDimensionReal newGame = GetNewGameBox();
    card(newGame, mLoading.mHover == 0);
    font->DrawText(newGame.mXCenter, newGame.mYCenter, AMFONT_CENTER_X | AMFONT_CENTER_Y, 1.0f, "New Game");

    float thumbTop = 0.0f, thumbBottom = 0.0f;
    if(GetScrollbarThumb(thumbTop, thumbBottom))
    {
        const TwoDimensionReal bar = GetScrollbarBox();
        card(bar, false);
        AmberBitmap::DrawRectFill(bar.mLft + 6.0f, thumbTop, bar.mRgt - 7.0f, thumbBottom,
                                  QuillmossColor(0.0f, 1.0f, 1.0f, 1.0f));
        gfx::SetTexturing(true);
        QuillmossColor::ClearMixer();
        const float saves = static_cast<float>(mSaveList->GetListSize());
        if(mLoading.mOffset > 0) rUpArrow->Draw(mScrollUpBox.mLft, mScrollUpBox.mTop);
        if(static_cast<float>(mLoading.mOffset + cxLoadingRows) / saves < 1.0f)
            rDownArrow->Draw(mScrollDownBox.mLft, mScrollDownBox.mTop);
    }

    char text[600];
    for(int r = 0; r < cxLoadingRows; r++)
    {
        LoadingPack* pack = SaveInSlot(mLoading.mOffset + r);
        if(!pack) continue;
        const TwoDimensionReal row = GetLoadingRow(r);
        card(row, mLoading.mHover == r + 1);
        const char* slotName = mSaveList->GetNameOfElementBySlot(mLoading.mOffset + r);
        snprintf(text, sizeof(text), "File %s: %.*s", slotName ? slotName : "", static_cast<int>(sizeof(pack->mNote)),
                 pack->mNote);
        font->DrawText(row.mLft + 8.0f, row.mTop + 8.0f, 0, 1.0f, text);
        font->DrawText(row.mRgt - 8.0f, row.mTop + 8.0f, AMFONT_RIGHT, 1.0f, pack->mDateTime);
        font->DrawText(row.mLft + 8.0f, row.mBot - 8.0f - lineHeight, 0, 1.0f, pack->mTextLine);
        for(int m = 0; m < 4; m++)
        {
            const float px = row.mLft + 32.0f + 200.0f * static_cast<float>(m);
            const float py = row.mTop + 24.0f;
            if(pack->rPreviewImages[m]) pack->rPreviewImages[m]->DrawScaled(px, py, 2.0f, 2.0f);
            const char* entry = pack->mPartyEntries[m];
            const size_t length = FieldLength(entry, sizeof(pack->mPartyEntries[m]));
            const char* underscore = nullptr;
            for(size_t i = 0; i < length; i++)
                if(entry[i] == '_') underscore = entry + i;
            if(!underscore) continue;
            snprintf(text, sizeof(text), "%.*s", static_cast<int>(underscore - entry), entry);
            font->DrawText(px + 56.0f, py + 28.0f, 0, 1.0f, text);
            snprintf(text, sizeof(text), "Lv. %i", pack->mPartyLevels[m] + 1);
            font->DrawText(px + 56.0f, py + 48.0f, 0, 1.0f, text);
        }
    }

    font->DrawText(273.2f, 721.92f, 0, 1.0f, "Right-click a file to edit its note.");

    card(mBackBox, mLoading.mHover == -2);
    font->DrawText(mBackBox.mLft + 12.0f, mBackBox.mTop + 12.0f, 0, 1.0f, "Back");
    card(mControlsBox, mLoading.mHover == -3);
    font->DrawText(mControlsBox.mLft + 12.0f, mControlsBox.mTop + 12.0f, 0, 1.0f, "Controls");
}
