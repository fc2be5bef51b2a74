/*
 * Turns the player's key presses and clicks into an instruction for actors, and keeps the control
 * locks and scripted context commands. Update runs through its input sources in order, keys first,
 * then the navigation pad, then a plain click, and stops at the first that answers. The result
 * goes into the static Actor::xInstruction. Context commands live in an owned list, and wiping it
 * takes care not to delete a command whose script is still running.
 */
#include "Player/PlayerPony.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/MemoryManager.h"
#include "Classes/World/ContextMenu/LuaContextOption.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

PlayerPony::PlayerPony() : mCommands(new AmberLinkedList(true))
{
    mType = kTypePlayerPony;
    SetName("Player");
}

PlayerPony::~PlayerPony() { delete mCommands; }

PlayerPony* PlayerPony::Fetch()
{
    EntityManager* manager = EntityManager::Fetch();
    return manager ? manager->GetPlayer() : nullptr;
}

void PlayerPony::Reset(const char* name)
{
    // A null name changes nothing; any other name, known or not, renews the controls below.
    if(!name) return;
    if(!strcasecmp(name, "Full Game Reset")) WipeContextCommands();
    mControls = {};
}

void PlayerPony::Render()
{
    // Draws nothing of its own; the pop undoes the move to its depth.
    gfx::PushTransform();
    gfx::Translate(0.0f, 0.0f, GetDepth());
    gfx::ResetColour();
    gfx::PopTransform();
}

void PlayerPony::Update()
{
    if(!Actor::xAreControlsEnabled) return;
    // The first-person level takes its own input.
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    if(!level || level->GetType() != kTypeBrackenholdLevel) return;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    static const struct
    {
        const char* mControl;
        int mInstruction;
    } xKeys[] = {
        {"Enter", kInstructionSkip},   {"Up", kInstructionNorth},  {"Right", kInstructionEast},
        {"Down", kInstructionSouth},   {"Left", kInstructionWest}, {"UpLevel", kInstructionUp},
        {"DnLevel", kInstructionDown},
    };
    // The table's order is the priority, and the return allows one instruction per tick: with
    // Enter and Up first pressed together, only the skip is given.
    for(const auto& key : xKeys)
    {
        if(!controls->IsFirstPress(key.mControl)) continue;
        Actor::xInstruction = key.mInstruction;
        return;
    }
    // A click on the navigation pad's lit buttons.
    float mouseX = 0.0f, mouseY = 0.0f, mouseZ = 0.0f;
    controls->GetMouseCoordsF(mouseX, mouseY, mouseZ);
    const int pad =
        level->HandlePadMouse(controls->IsFirstPress("MouseLft"), controls->IsFirstRelease("MouseLft"), mouseX, mouseY);
    // -1 means the pad gave no instruction, and the click is then handled below.
    if(pad != -1)
    {
        Actor::xInstruction = pad;
        return;
    }

    // A click is remembered where it went down; the navigation pad answers
    // for the press and the release together.
    if(controls->IsFirstPress("MouseLft"))
    {
        int wheel = 0;
        controls->GetMouseCoords(mControls.mPressX, mControls.mPressY, wheel);
        return;
    }
}

// ---- Control locks ---------------------------------------------------------------------------
void PlayerPony::AddToLockList(const char* name)
{
    if(!name) return;
    // Names are kept unique, so one removal undoes any number of additions: "Menu" added twice and
    // deleted once no longer locks.
    if(std::find(mControls.mLocks.begin(), mControls.mLocks.end(), name) == mControls.mLocks.end())
        mControls.mLocks.emplace_back(name);
}

void PlayerPony::DelFromLockList(const char* name)
{
    if(!name) return;
    mControls.mLocks.erase(std::remove(mControls.mLocks.begin(), mControls.mLocks.end(), name), mControls.mLocks.end());
}

void PlayerPony::DelFromLockListPattern(const char* prefix)
{
    if(!prefix) return;
    const size_t length = strlen(prefix);
    // The prefix "Cut" removes "Cut" and "Cutscene" but not "MyCut". An empty prefix matches every
    // lock and so clears the list.
    mControls.mLocks.erase(
        std::remove_if(mControls.mLocks.begin(), mControls.mLocks.end(),
                       [&](const std::string& lock) { return lock.compare(0, length, prefix) == 0; }),
        mControls.mLocks.end());
}

// ---- Context commands ------------------------------------------------------------------------
void PlayerPony::RegisterContextOption(const char* path)
{
    if(!path) return;
    auto* option = new LuaContextOption();
    // The script must be set before GetName is read below, since the command gets its name from it
    // and the list uses that name as the key.
    option->SetControlScript(path);
    mCommands->AddElementAsTail(option->GetName(), option, &RootObject::DeleteThis);
}

void PlayerPony::WipeContextCommands()
{
    // A command's own run may wipe the list: the running command is then
    // deleted at the end of a later tick, not under its script.
    if(!LuaContextOption::IsAnyRunning())
    {
        mCommands->ClearList();
        return;
    }
    while(mCommands->GetListSize() > 0)
    {
        // The pointer is taken before its entry leaves the list, as it cannot be reached there
        // afterwards. The entry is released without deleting the command, which then goes to the
        // garbage list with its deleter. Each pass removes one entry, which ends the loop.
        void* option = mCommands->GetHead();
        mCommands->SetRandomPointerToHead();
        mCommands->LiberateRandomPointerEntry();
        MemoryManager::AddGarbage(option, &RootObject::DeleteThis);
    }
}
