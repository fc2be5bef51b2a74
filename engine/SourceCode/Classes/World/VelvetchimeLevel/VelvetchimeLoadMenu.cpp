// The title's Continue screen: three slot cards with the player's name, the
// play time and the scene each story was saved in; select, play, delete, and
// the pencil that asks for a new name once the story has loaded.
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"

#include "Classes/Root/ObjectKind.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace
{
// Both values follow from 60 ticks a second: 60 * 60 = 3600 a minute, and 60 times that is 216000
// an hour.
const int kTicksPerHour = 216000;
const int kTicksPerMinute = 3600;
// Render darkens the screen by mLoadFadeOutTimer / 45, which reaches 1 half way through this
// count, so loading starts well after the fade is complete.
const int kFadeOutTicks = 90;
// Places the drawn cards at x = 321, 591 and 861. The click rectangles have their own numbers in
// the constructor, so moving a card means changing both.
const float kSlotSpacing = 270.0f;
const float kSlotLeft = 321.0f;

void PlaySelect()
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("UI|Select");
}

void SlotCardError(const char* path, const char* what)
{
    fprintf(stderr, "VelvetchimeMenu::OpenLoadMenu:  Error, %s %s. The slot shows as free.\n", path, what);
}
}

// The range is tested before the cast because converting a float that does not fit an int is
// undefined.
void VelvetchimeMenu::FormatPlayTime(float ticks, char* out, size_t size)
{
    // A value no play could reach (negative, not a number, past 2^31 ticks)
    // reads as no time played.
    int t = std::isfinite(ticks) && ticks >= 0.0f && ticks < 2.0e9f ? static_cast<int>(ticks) : 0;
    // Leftover seconds are dropped: 1000000 ticks give 4 hours and 277 whole minutes, 277 % 60 =
    // 37, so "4:37".
    snprintf(out, size, "%i:%02i", t / kTicksPerHour, (t / kTicksPerMinute) % 60);
}

// Reads the save in file order: magic, LOADINFO_, SCRIPTVARS_. The card is reset first and filled
// after the last check that can fail, so a false return leaves it with an empty name. The rest of
// the menu takes that empty name to mean a free slot, which is why a readable story must end up
// with some name.
bool VelvetchimeMenu::ReadSlotCard(const char* path, SlotCard& card)
{
    card = SlotCard();
    if(!path) return false;
    // A slot never saved is simply free; anything else in its place is said.
    struct stat status;
    if(stat(path, &status) != 0) return false;
    if(S_ISDIR(status.st_mode))
    {
        SlotCardError(path, "is a folder, not a save file");
        return false;
    }
    VirtualFile file(path, true);
    if(!file.IsReady())
    {
        SlotCardError(path, "could not be read");
        return false;
    }

    // Nine zeroed bytes for eight read keep the text terminated for strcasecmp, even when the file
    // is shorter.
    char magic[9] = {};
    file.Read(magic, 1, 8);
    const bool version100 = strcasecmp(magic, "QUILv100") == 0;
    if(file.IsPastEnd() || (!version100 && strcasecmp(magic, "QUILv101") != 0))
    {
        SlotCardError(path, "is not a story save");
        return false;
    }
    // Has to be set before the strings below are read: QUILv100 stores their lengths in one byte,
    // and a wrong width would put each later read at the wrong place.
    file.SetUseOneByteForStringLengths(version100);
    if(!CheckHeader(&file, "LOADINFO_"))
    {
        SlotCardError(path, "has no LOADINFO_ section");
        return false;
    }
    // The three strings are read just to move the file on to SCRIPTVARS_; their text is not kept.
    // A null result may go to free, which ignores it.
    for(int i = 0; i < 3; i++)
    {
        char* text = file.ReadLenString();
        const bool truncated = !text || file.IsPastEnd();
        free(text);
        if(truncated)
        {
            SlotCardError(path, "has a truncated LOADINFO_ section");
            return false;
        }
    }
    if(!CheckHeader(&file, "SCRIPTVARS_"))
    {
        SlotCardError(path, "has no SCRIPTVARS_ section");
        return false;
    }
    // This library lives until the function returns, so name and time are copied into the card.
    // The preview pointer comes from the shared library instead and may be kept.
    DataLibrary variables;
    if(!variables.ReadFromFile(&file))
    {
        SlotCardError(path, "has a broken variable block");
        return false;
    }

    SysVar* name = variables.GetSysVar("Root/Variables/System/Player/Playername");
    snprintf(card.mName, sizeof(card.mName), "%s", name && name->mText ? name->mText : "Zir");
    // A save that names its player with nothing still holds a story.
    if(!card.mName[0]) snprintf(card.mName, sizeof(card.mName), "%s", "Zir");
    SysVar* playTime = variables.GetSysVar("Root/Variables/System/Player/PlayTime");
    if(playTime) FormatPlayTime(playTime->mValue, card.mPlayTime, sizeof(card.mPlayTime));
    else snprintf(card.mPlayTime, sizeof(card.mPlayTime), "%s", "0:00");
    SysVar* background = variables.GetSysVar("Root/Variables/System/Player/LastBackground");
    DataLibrary* library = DataLibrary::Fetch();
    if(background && background->mText && library)
    {
        // Only an image may stand in the card: the save names any path.
        void* entry = library->GetEntry(background->mText);
        if(KindOfObject(entry) == ObjectKind::Bitmap) card.rPreview = static_cast<AmberBitmap*>(entry);
    }
    return true;
}

void VelvetchimeMenu::OpenLoadMenu()
{
    mSelectedSlot = -1;
    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        char* path = BuildSlotPath(slot);
        // The result can be ignored, since a failed read leaves a reset card that shows as free.
        ReadSlotCard(path, mSlotCards[slot]);
        free(path);
    }
}

// Once the fade-out runs, input is ignored until the load. Otherwise a click is tried against
// Back, the cards, Play and Delete in that order, and the first hit ends the tick; a click
// elsewhere clears the selection.
void VelvetchimeMenu::UpdateLoadMenu()
{
    if(mLoadFadeOut)
    {
        mLoadFadeOutTimer++;
        // The load may delete this menu, so nothing may use a member between this call and the
        // return.
        if(mLoadFadeOutTimer >= kFadeOutTicks) LoadSelectedSlot();
        return;
    }
    // Stops at 15, where the screen is fully opaque and Render leaves out the title beneath.
    // UpdateTitle counts it down again after Back.
    if(mLoadMenuTimer <= 14) mLoadMenuTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    float wheel = 0.0f;
    controls->GetMouseCoordsF(mMouseX, mMouseY, wheel);
    if(!controls->IsFirstPress("MouseLft")) return;

    const bool selectedHoldsStory =
        mSelectedSlot >= 0 && mSelectedSlot < cxSaveSlots && mSlotCards[mSelectedSlot].mName[0];
    if(mLoadRects[cxLoadBack].IsPointWithin(mMouseX, mMouseY))
    {
        mMode = cxModeTitle;
        PlaySelect();
        // A deletion on this screen may have freed a slot, which changes the title buttons
        // offered.
        RecheckFileExistence();
        return;
    }
    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        // The pencil overlaps the card's lower right corner, so it is tested within the card's own
        // hit. It counts when the card was selected before this click: the first click selects, a
        // second one on the pencil asks for the rename.
        if(!mLoadRects[cxLoadSlot0 + slot].IsPointWithin(mMouseX, mMouseY)) continue;
        if(mLoadRects[cxLoadPencil0 + slot].IsPointWithin(mMouseX, mMouseY) && mSelectedSlot == slot)
            xImmediateRename = true;
        mSelectedSlot = slot;
        PlaySelect();
        return;
    }
    if(mLoadRects[cxLoadPlay].IsPointWithin(mMouseX, mMouseY))
    {
        PlaySelect();
        if(selectedHoldsStory)
        {
            mLoadFadeOut = true;
            mLoadFadeOutTimer = 0;
        }
        // Returns even when no story is selected, so that a click on Play does not fall through to
        // the deselection below.
        return;
    }
    if(mLoadRects[cxLoadDelete].IsPointWithin(mMouseX, mMouseY))
    {
        PlaySelect();
        if(!selectedHoldsStory) return;
        char* path = BuildSlotPath(mSelectedSlot);
        // The card and the selection are cleared after the file is really gone; a failed deletion
        // leaves both as they were.
        if(remove(path) == 0)
        {
            mSlotCards[mSelectedSlot] = SlotCard();
            mSelectedSlot = -1;
        }
        else fprintf(stderr, "VelvetchimeMenu::UpdateLoadMenu:  Error, could not delete %s. The slot is kept.\n", path);
        free(path);
        return;
    }
    if(mSelectedSlot != -1)
    {
        PlaySelect();
        mSelectedSlot = -1;
    }
}

void VelvetchimeMenu::LoadSelectedSlot()
{
    // The map manager deletes this menu when it takes the level: everything
    // below uses only the path and the new level.
    std::string path;
    {
        // mSelectedSlot is a member, so the path is built and copied before the menu is handed
        // over and deleted.
        char* built = BuildSlotPath(mSelectedSlot);
        path = built;
        free(built);
    }
    const std::string launch = std::string(VelvetchimeLevel::GetGameFolder()) + "/Chapter 1/ZLaunch.lua";
    VelvetchimeLevel* level = new VelvetchimeLevel();
    MapManager* maps = MapManager::Fetch();
    if(!maps)
    {
        // Without a map manager the level still belongs to this function.
        delete level;
        return;
    }
    maps->ReceiveLevel(level);

    // Set before the launch script runs, so that its variable writes are ignored and its
    // checkpoints are not saved over a story.
    VelvetchimeLevel::xIsRunningToCheckpoint = true;
    fprintf(stderr, "Starting run to checkpoint.\n");
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(launch.c_str());
    SaveManager* saves = SaveManager::Fetch();
    if(!saves || !saves->LoadVelvetchimeFile(path.c_str()))
    {
        // A save the loader refuses has no checkpoint to run to: the story
        // would replay forever with its variables frozen. Back to the title.
        fprintf(stderr, "VelvetchimeMenu::LoadSelectedSlot:  Error, %s could not be loaded. Back to the title.\n",
                path.c_str());
        VelvetchimeLevel::xIsRunningToCheckpoint = false;
        maps->ReceiveLevel(new VelvetchimeMenu());
        return;
    }
    // Set after a successful load, so a refused file does not become the one that later
    // checkpoints write to.
    ResetString(VelvetchimeLevel::xActiveGamePath, path.c_str());
    level->RunToCheckpointAfterLoading();
}

// Goes by the timer and not by the mode, so the screen also fades out after the title has taken
// over. At timer 5 everything is drawn at a third of full opacity.
void VelvetchimeMenu::RenderLoadMenu()
{
    if(!mImagesReady || mLoadMenuTimer <= 0) return;
    const Resources& r = mResources;
    const float a = mLoadMenuTimer / 15.0f > 1.0f ? 1.0f : mLoadMenuTimer / 15.0f;

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    if(rOverlayBackground) rOverlayBackground->DrawScaled(0.0f, 0.0f, 0.5f, 0.5f);
    QuillmossColor shade;
    shade.SetRGBAF(0.0f, 0.0f, 0.0f, a * 0.5f);
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, shade);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    r.rBack->Draw(0.0f, 0.0f);
    r.rLoadBacking->Draw(0.0f, 0.0f);
    r.rLoadDelete->Draw(0.0f, 0.0f);
    r.rLoadHeader->Draw(0.0f, 0.0f);
    r.rLoadPlay->Draw(0.0f, 0.0f);

    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        const SlotCard& card = mSlotCards[slot];
        if(!card.mName[0]) continue;
        const float x = kSlotLeft + kSlotSpacing * slot;
        const bool selected = slot == mSelectedSlot;
        if(selected) r.rLoadSelectedBacking->Draw(x - 35.0f, 158.0f);
        // The size test prevents a division by zero. Any image is stretched to 227 by 170: one
        // 2270 wide is scaled by 0.1 across.
        if(card.rPreview && card.rPreview->GetWidth() > 0 && card.rPreview->GetHeight() > 0)
            card.rPreview->DrawScaled(x, 193.0f, 227.0f / card.rPreview->GetWidth(),
                                      170.0f / card.rPreview->GetHeight());
        // The selected card's text is black on its own backing. The mixer goes back to white
        // before the pencil and the next card are drawn.
        if(selected) QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, a);
        r.rSwagger40->DrawText(x + 112.0f, 378.0f, 8, 1.0f, card.mName);
        r.rSwagger40->DrawText(x + 112.0f, 419.0f, 8, 1.0f, card.mPlayTime);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
        if(selected && !xImmediateRename) r.rLoadPencil->Draw(x + 229.0f, 454.0f);
    }
    QuillmossColor::ClearMixer();

    // Once a rename has been asked for, by pencil or typed word, both the pencil and this hint
    // disappear.
    if(xImmediateRename) return;
    for(int slot = 0; slot < cxSaveSlots; slot++)
    {
        if(!mLoadRects[cxLoadPencil0 + slot].IsPointWithin(mMouseX, mMouseY)) continue;
        r.rSwagger40->DrawText(683.0f, 688.0f, 8, 1.0f, "Click the pencil to rename your character");
        r.rSwagger40->DrawText(683.0f, 718.0f, 8, 1.0f, "after loading the game.");
        break;
    }
}
