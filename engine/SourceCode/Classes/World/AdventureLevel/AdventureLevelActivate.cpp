// The player's Activate key: what, if anything, answers at the point in front
// of the player.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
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
void PlaySoundNamed(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio && name) audio->PlaySound(name);
}

void RunWithText(const char* script, const char* text)
{
    LuaManager* lua = LuaManager::Fetch();
    if(lua && script) lua->ExecuteLuaFile(script, 1, "S", text ? text : "");
}

bool AreaContains(const ExaminePackage* pack, float x, float y)
{
    return x >= pack->mX && x <= pack->mX + pack->mW - 1 && y >= pack->mY && y <= pack->mY + pack->mH - 1;
}
} // namespace

bool AdventureLevel::ActivateAt(float x, float y)
{
    const float t = TileLayer::cxSizePerTile;
    const int tx = static_cast<int>(x / t);
    const int ty = static_cast<int>(y / t);
    bool result = false;
    TilemapActor* player = LocatePlayerActor();

    // 1. Doors.
    for(int s = 0; s < mDoorList->GetListSize(); s++)
    {
        DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementBySlot(s));
        if(!door) continue;
        const int dx = static_cast<int>(door->mX / t);
        const int dy = static_cast<int>(door->mY / t);
        const bool onTile = dy == ty && (dx == tx || (door->mIsWide && dx == tx - 1));
        if(!onTile) continue;
        if(door->mTransitionMap && door->mTransitionExit)
        {
            if(player && (player->GetFacing() == 2 || player->GetFacing() == 6)) continue;
            result = true;
            SetTransitionDestination(door->mTransitionMap, door->mTransitionExit);
            PlaySoundNamed(door->mIsAutoDoor ? "World|AutoDoorOpen" : "World|FlipSwitch");
            continue;
        }
        if(door->mIsOpened) continue;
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

    // 2. Chests.
    for(int s = 0; s < mChestList->GetListSize(); s++)
    {
        DoorPackage* chest = static_cast<DoorPackage*>(mChestList->GetElementBySlot(s));
        const char* chestName = mChestList->GetNameOfElementBySlot(s);
        if(!chest || chest->mIsOpened) continue;
        if(static_cast<int>(chest->mX / t) != tx || static_cast<int>(chest->mY / t) != ty) continue;
        if(!chest->mIsScriptLocked)
        {
            result = true;
            chest->mIsOpened = 1;
            if(strcasecmp(mName, "RandomLevel") != 0)
            {
                char path[512];
                snprintf(path, sizeof(path), "Root/Variables/Chests/%s/%s", mName, chestName ? chestName : "");
                DataLibrary* library = DataLibrary::Fetch();
                SysVar* variable = library ? library->FindOrMakeSysVar(path) : nullptr;
                if(variable)
                {
                    variable->mValue = 0.0f;
                    variable->mSaveFlag = 1;
                }
            }
            PlaySoundNamed("World|FlipSwitch");
        }
        if(chest->mContents)
        {
            if(strncasecmp(chest->mContents, "CATALYST|", 9) != 0)
            {
                if(xItemListPath) RunWithText(xItemListPath, chest->mContents);
                WorldDialogue* dialogue = WorldDialogue::Fetch();
                if(!chest->mExamineScript && dialogue)
                {
                    const std::string received = std::string("Received ") + chest->mContents + ".";
                    dialogue->ShowNotice(received.c_str());
                }
            }
            else
            {
                mLastCatalystChestX = static_cast<float>(chest->mX);
                mLastCatalystChestY = static_cast<float>(chest->mY);
                if(xCatalystHandlerPath) RunWithText(xCatalystHandlerPath, chest->mContents + 9);
            }
        }
        if(chest->mExamineScript)
        {
            result = true;
            RunWithText(mExaminationScript, chest->mExamineScript);
        }
    }

    // 3. Examinables.
    if(mExaminationScript)
    {
        for(int s = 0; s < mExaminablesList->GetListSize(); s++)
        {
            ExaminePackage* pack = static_cast<ExaminePackage*>(mExaminablesList->GetElementBySlot(s));
            const char* name = mExaminablesList->GetNameOfElementBySlot(s);
            if(!pack || !AreaContains(pack, x, y)) continue;
            if((pack->mFlags & 1) && !(player && player->GetWorldY() >= pack->mY + pack->mH)) continue;
            result = true;
            if(pack->mIsTransition)
            {
                if(strcasecmp(pack->mSound, "Null") != 0) PlaySoundNamed(pack->mSound);
                SetTransitionDestination(pack->mRoomDestination, "PlayerStart");
                SetTransitionPostExec(pack->mPostExec);
            }
            else
            {
                RunWithText(mExaminationScript, name);
            }
        }
    }

    if(result) return true;

    // 4.1. Actors.
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    for(RootEntity* entity = list ? static_cast<RootEntity*>(list->PushIterator()) : nullptr; entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        if(entity->IsOfType(kTypeTilemapActor) && static_cast<TilemapActor*>(entity)->HandleActivation(x, y))
        {
            list->PopIterator();
            return true;
        }
    }

    // 4.2. Switches, from below only.
    for(int s = 0; s < mSwitchList->GetListSize(); s++)
    {
        DoorPackage* button = static_cast<DoorPackage*>(mSwitchList->GetElementBySlot(s));
        const char* name = mSwitchList->GetNameOfElementBySlot(s);
        if(!button || button->mX / t != static_cast<float>(tx) || button->mY / t != static_cast<float>(ty)) continue;
        if(!player || !(button->mY + t <= player->GetWorldY())) continue;
        xIsSwitchUp = button->mIsOpened;
        xExaminationDidSomething = 0;
        RunWithText(mExaminationScript, name);
        if(xExaminationDidSomething) result = true;
    }
    if(result) return true;

    // 4.3. Save points.
    for(SavePointPackage* point = static_cast<SavePointPackage*>(mSavePointList->PushIterator()); point;
        point = static_cast<SavePointPackage*>(mSavePointList->AutoIterate()))
    {
        if(point->mX / t != static_cast<float>(tx) || point->mY / t != static_cast<float>(ty)) continue;
        mSavePointList->PopIterator();
        if(mLights.mIsActive && !point->mIsLit)
        {
            AdventureLight* light = new AdventureLight();
            light->SetName("SaveLight");
            light->SetPosition(point->mX + 8.0f, point->mY + 8.0f);
            light->SetRadial(32000.0f);
            RegisterLight(light);
        }
        point->mIsLit = 1;
        ResetString(xLastSavePoint, mName);
        if(mAdventureMenu)
        {
            mAdventureMenu->Show();
            mAdventureMenu->SetSaveMode(true);
            mAdventureMenu->SetBenchMode(point->mIsBench != 0);
        }
        return true;
    }

    // 4.4. Chargers.
    if(mLights.mPlayerLightAvailable)
    {
        for(ExaminePackage* pack = static_cast<ExaminePackage*>(mChargerList->PushIterator()); pack;
            pack = static_cast<ExaminePackage*>(mChargerList->AutoIterate()))
        {
            if(!AreaContains(pack, x, y)) continue;
            result = true;
            mLights.mPlayerLightOn = 1;
            mLights.mPlayerLightPower = mLights.mPlayerLightPowerMax;
        }
    }
    return result;
}
