// The player's Activate key: what, if anything, answers at the point in front
// of the player.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/NumberFit.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/AudioManager.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// The facings that keep the player from a door to another map: east and west.
constexpr int cxFacingEast = 2;
constexpr int cxFacingWest = 6;
// An examinable area with this flag answers only a player below it.
constexpr int cxExamineFromBelow = 1;
// What a catalyst chest's contents begin with; the rest goes to the handler.
const char* const cxCatalystPrefix = "CATALYST|";
// A lit save point's light: from the point's corner to its middle, and its reach.
constexpr float cxSaveLightOffset = 8.0f;
constexpr float cxSaveLightRadius = 32000.0f;

// Does nothing when there is no audio manager or the name is null, so callers can hand over a
// sound name from level data unchecked.
void PlaySoundNamed(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio && name) audio->PlaySound(name);
}

// Runs the script with the text as its single string argument. A null text reaches the script as
// an empty string, and a null script path runs nothing, which is why most callers pass
// mExaminationScript without testing it.
void RunWithText(const char* script, const char* text)
{
    LuaManager* lua = LuaManager::Fetch();
    if(lua && script) lua->ExecuteLuaFile(script, 1, "S", text ? text : "");
}

// Both edges count as inside: an area with mX 32 and mW 16 takes x from 32 up to and including 47.
bool AreaContains(const ExaminePackage* pack, float x, float y)
{
    return x >= pack->mX && x <= pack->mX + pack->mW - 1 && y >= pack->mY && y <= pack->mY + pack->mH - 1;
}
} // namespace

// Returns true when something answered. Doors, chests and switches are matched by tile, while
// examinables, actors and chargers get the exact point, so both forms of the position are passed
// on.
bool AdventureLevel::ActivateAt(float x, float y)
{
    const float t = TileLayer::cxSizePerTile;
    const int tx = numberfit::ClampToInt(x / t);
    const int ty = numberfit::ClampToInt(y / t);
    TilemapActor* player = LocatePlayerActor();

    // Doors, chests and examinables all answer; then the first of actors,
    // switches, save points and chargers that does.
    const bool doors = ActivateDoorsAt(tx, ty, player);
    // Each result goes into its own local before being tested; joining the calls with || would
    // stop at the first that answers and skip the others.
    const bool chests = OpenChestsAt(tx, ty);
    const bool examined = ExamineAt(x, y, player);
    if(doors || chests || examined) return true;
    // From here on order is priority: an actor that answers keeps a switch, save point or charger
    // at the same spot from being tried.
    if(ActivateActorsAt(x, y)) return true;
    if(PressSwitchesAt(tx, ty, player)) return true;
    if(UseSavePointAt(tx, ty)) return true;
    return ChargePlayerLightAt(x, y);
}

// Handles two kinds of door. One with both a map and an exit only sets the transition destination;
// any other is opened in place, runs its examine text, or does both. The loop goes on after a
// match, so several doors on a tile can answer.
bool AdventureLevel::ActivateDoorsAt(int tx, int ty, TilemapActor* player)
{
    const float t = TileLayer::cxSizePerTile;
    bool result = false;
    for(int s = 0; s < mDoorList->GetListSize(); s++)
    {
        DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementBySlot(s));
        if(!door) continue;
        const int dx = numberfit::ClampToInt(door->mX / t);
        const int dy = numberfit::ClampToInt(door->mY / t);
        // A wide door also answers on the tile to its right: one at column 5 is found for tx 5 and
        // tx 6.
        const bool onTile = dy == ty && (dx == tx || (door->mIsWide && dx == tx - 1));
        if(!onTile) continue;
        if(door->mTransitionMap && door->mTransitionExit)
        {
            // A door to another map is not taken sideways.
            if(player && (player->GetFacing() == cxFacingEast || player->GetFacing() == cxFacingWest)) continue;
            result = true;
            SetTransitionDestination(door->mTransitionMap, door->mTransitionExit);
            PlaySoundNamed(door->mIsAutoDoor ? "World|AutoDoorOpen" : "World|FlipSwitch");
            continue;
        }
        // An open door is passed over entirely, so its examine script no longer runs from here
        // either.
        if(door->mIsOpened) continue;
        // A script-locked door stays shut here, but can still answer through its examine script
        // below.
        if(!door->mIsScriptLocked)
        {
            result = true;
            door->mIsOpened = 1;
            SetDoorLines(s, false);
            PlaySoundNamed(door->mIsAutoDoor ? "World|AutoDoorOpen" : "World|FlipSwitch");
        }
        if(door->mExamineScript)
        {
            result = true;
            RunWithText(mExaminationScript, door->mExamineScript);
        }
    }
    return result;
}

bool AdventureLevel::OpenChestsAt(int tx, int ty)
{
    const float t = TileLayer::cxSizePerTile;
    bool result = false;
    for(int s = 0; s < mChestList->GetListSize(); s++)
    {
        DoorPackage* chest = static_cast<DoorPackage*>(mChestList->GetElementBySlot(s));
        const char* chestName = mChestList->GetNameOfElementBySlot(s);
        // Skipping opened chests keeps their contents from being given out a second time.
        if(!chest || chest->mIsOpened) continue;
        if(numberfit::ClampToInt(chest->mX / t) != tx || numberfit::ClampToInt(chest->mY / t) != ty) continue;
        if(!chest->mIsScriptLocked)
        {
            result = true;
            chest->mIsOpened = 1;
            RecordChestOpened(chestName);
            PlaySoundNamed("World|FlipSwitch");
        }
        if(chest->mContents) GiveChestContents(chest);
        if(chest->mExamineScript)
        {
            result = true;
            RunWithText(mExaminationScript, chest->mExamineScript);
        }
    }
    return result;
}

void AdventureLevel::RecordChestOpened(const char* chestName)
{
    // A generated level's chests are new each time: nothing is kept.
    if(strcasecmp(mName, "RandomLevel") == 0) return;
    // The level name is part of the path, so chests with the same name in two levels get separate
    // variables. snprintf cuts a path that would overrun the buffer.
    char path[512];
    snprintf(path, sizeof(path), "Root/Variables/Chests/%s/%s", mName, chestName ? chestName : "");
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->FindOrMakeSysVar(path) : nullptr;
    if(!variable) return;
    variable->mValue = 0.0f;
    variable->mSaveFlag = 1;
}

void AdventureLevel::GiveChestContents(const DoorPackage* chest)
{
    const size_t prefix = strlen(cxCatalystPrefix);
    // The prefix is matched in any letter case and is 9 characters long, so "CATALYST|Abc" hands
    // "Abc" to the handler.
    if(strncasecmp(chest->mContents, cxCatalystPrefix, prefix) == 0)
    {
        // Stored before the handler runs, so the position is already that of this chest while the
        // script executes.
        mLastCatalystChestX = static_cast<float>(chest->mX);
        mLastCatalystChestY = static_cast<float>(chest->mY);
        if(xCatalystHandlerPath) RunWithText(xCatalystHandlerPath, chest->mContents + prefix);
        return;
    }
    if(xItemListPath) RunWithText(xItemListPath, chest->mContents);
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    // The notice is shown only for a chest without an examine script; otherwise OpenChestsAt runs
    // that script right after this returns.
    if(!chest->mExamineScript && dialogue)
    {
        const std::string received = std::string("Received ") + chest->mContents + ".";
        dialogue->ShowNotice(received.c_str());
    }
}

// Every area containing the point answers, either by setting up a room transition or by running
// the examination script. Y grows downward: an area with mY 64 and mH 16 that is examined from
// below needs the player at y 80 or more.
bool AdventureLevel::ExamineAt(float x, float y, TilemapActor* player)
{
    if(!mExaminationScript) return false;
    bool result = false;
    for(int s = 0; s < mExaminablesList->GetListSize(); s++)
    {
        ExaminePackage* pack = static_cast<ExaminePackage*>(mExaminablesList->GetElementBySlot(s));
        const char* name = mExaminablesList->GetNameOfElementBySlot(s);
        if(!pack || !AreaContains(pack, x, y)) continue;
        // An area examined from below only needs the player past its bottom edge.
        if((pack->mFlags & cxExamineFromBelow) && !(player && player->GetWorldY() >= pack->mY + pack->mH)) continue;
        result = true;
        if(pack->mIsTransition)
        {
            // The word "Null", in any letter case, stands for no sound.
            if(strcasecmp(pack->mSound, "Null") != 0) PlaySoundNamed(pack->mSound);
            SetTransitionDestination(pack->mRoomDestination, "PlayerStart");
            SetTransitionPostExec(pack->mPostExec);
        }
        else
        {
            // The script receives the area's name in the list, which is how it can tell one area
            // from another.
            RunWithText(mExaminationScript, name);
        }
    }
    return result;
}

bool AdventureLevel::ActivateActorsAt(float x, float y)
{
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    for(RootEntity* entity = list ? static_cast<RootEntity*>(list->PushIterator()) : nullptr; entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        // The type test must come before the cast, since the entity list may hold other kinds of
        // entity.
        if(entity->IsOfType(kTypeTilemapActor) && static_cast<TilemapActor*>(entity)->HandleActivation(x, y))
        {
            // Leaving the loop early requires popping the iterator pushed at its start.
            list->PopIterator();
            return true;
        }
    }
    return false;
}

bool AdventureLevel::PressSwitchesAt(int tx, int ty, TilemapActor* player)
{
    // A switch is pressed from below only.
    const float t = TileLayer::cxSizePerTile;
    // The position test below is exact, unlike that for doors: with 16-unit tiles, a switch at x
    // 40 gives 2.5 and matches no column.
    bool result = false;
    for(int s = 0; s < mSwitchList->GetListSize(); s++)
    {
        DoorPackage* button = static_cast<DoorPackage*>(mSwitchList->GetElementBySlot(s));
        const char* name = mSwitchList->GetNameOfElementBySlot(s);
        if(!button || button->mX / t != static_cast<float>(tx) || button->mY / t != static_cast<float>(ty)) continue;
        if(!player || !(button->mY + t <= player->GetWorldY())) continue;
        // These two shared values are the exchange with the script: the switch's state goes in,
        // and whether anything happened comes back. The switch's own state is not changed here.
        xIsSwitchUp = button->mIsOpened;
        // Cleared before each run so that an earlier switch's answer is not counted for this one.
        xExaminationDidSomething = 0;
        RunWithText(mExaminationScript, name);
        if(xExaminationDidSomething) result = true;
    }
    return result;
}

// The first save point on the tile answers and ends the search. It is lit, the level is remembered
// and the menu opens in save mode.
bool AdventureLevel::UseSavePointAt(int tx, int ty)
{
    const float t = TileLayer::cxSizePerTile;
    for(SavePointPackage* point = static_cast<SavePointPackage*>(mSavePointList->PushIterator()); point;
        point = static_cast<SavePointPackage*>(mSavePointList->AutoIterate()))
    {
        if(point->mX / t != static_cast<float>(tx) || point->mY / t != static_cast<float>(ty)) continue;
        mSavePointList->PopIterator();
        // Tested before mIsLit is set below, so using a lit point again does not add a second
        // light.
        if(mLights.mIsActive && !point->mIsLit)
        {
            AdventureLight* light = new AdventureLight();
            light->SetName("SaveLight");
            light->SetPosition(point->mX + cxSaveLightOffset, point->mY + cxSaveLightOffset);
            light->SetRadial(cxSaveLightRadius);
            RegisterLight(light);
        }
        point->mIsLit = 1;
        // What is remembered is the level's name, not which point in it was used.
        ResetString(xLastSavePoint, mName);
        if(mAdventureMenu)
        {
            mAdventureMenu->Show();
            mAdventureMenu->SetSaveMode(true);
            mAdventureMenu->SetBenchMode(point->mIsBench != 0);
        }
        return true;
    }
    return false;
}

// Refills the player's light to its maximum and switches it on. Overlapping chargers do no more
// than one, as each sets the same values, so the loop simply runs to its end.
bool AdventureLevel::ChargePlayerLightAt(float x, float y)
{
    if(!mLights.mPlayerLightAvailable) return false;
    bool result = false;
    for(ExaminePackage* pack = static_cast<ExaminePackage*>(mChargerList->PushIterator()); pack;
        pack = static_cast<ExaminePackage*>(mChargerList->AutoIterate()))
    {
        if(!AreaContains(pack, x, y)) continue;
        result = true;
        mLights.mPlayerLightOn = 1;
        mLights.mPlayerLightPower = mLights.mPlayerLightPowerMax;
    }
    return result;
}
