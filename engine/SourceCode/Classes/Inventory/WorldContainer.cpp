/*
 * Keeps items in slots, with an optional trap item, and spills them into the owning room when
 * opened. SpawnContainerIn builds a container around one item, names it through a script or a
 * default, and registers it with the room. Open marks it for removal, runs the trap, moves the
 * items to the room and runs the extra script, in that order. Contents and trap belong to the
 * container until then. AssembleOpenString has to be called before Open, which empties the slots.
 */
#include "Classes/Inventory/WorldContainer.h"

#include "Classes/Inventory/InventoryItem.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/AudioManager.h"

#include <strings.h>

std::string WorldContainer::xContainerNameGeneratorPath;
std::string WorldContainer::xNextContainerName;
std::string WorldContainer::xNextContainerDescription;
bool WorldContainer::xHasNextName = false;
bool WorldContainer::xHasNextDescription = false;
bool WorldContainer::xTrapDespawn = false;
bool WorldContainer::xTrapSucceeded = false;
int WorldContainer::xOpenSoundTimer = -1;

namespace
{
int CurrentTick()
{
    Global* global = Global::Shared();
    return global ? static_cast<int>(global->mTickCounter) : 0;
}

// The longest opening sentence kept; longer ones end in "...".
constexpr size_t cxMaxSentence = 255;
}

WorldContainer::WorldContainer() { mType = kTypeWorldContainer; }

WorldContainer::~WorldContainer()
{
    SetContentsSize(0);
    delete mTrapItem;
}

InventoryItem* WorldContainer::GetContents(int slot) const
{
    if(slot < 0 || slot >= GetContentsSize()) return nullptr;
    return mContents[slot];
}

void WorldContainer::SetName(const char* text)
{
    if(text) mName = text;
}

void WorldContainer::SetDescription(const char* text)
{
    if(text) mDescription = text;
}

void WorldContainer::SetExtraTrap(const char* path)
{
    if(path) mExtraTrapScript = path;
}

// Not a resize that keeps items: whatever was held is deleted, and the new slots are all empty.
// Zero or a negative count leaves no slots, which is how the destructor clears up.
void WorldContainer::SetContentsSize(int count)
{
    for(InventoryItem* item : mContents) delete item;
    mContents.clear();
    if(count > 0) mContents.assign(count, nullptr);
}

// Takes the item in any case: with one slot, a call for slot 1 deletes the item, and a call for
// slot 0 deletes the previous occupant. The caller must not use a refused item again.
void WorldContainer::SetContents(int slot, InventoryItem* item)
{
    if(slot < 0 || slot >= GetContentsSize())
    {
        delete item;
        return;
    }
    delete mContents[slot];
    mContents[slot] = item;
}

void WorldContainer::SetTrap(InventoryItem* item)
{
    delete mTrapItem;
    mTrapItem = item;
}

void WorldContainer::IncrementVisible()
{
    mLastSeenTick = CurrentTick();
    if(mVisibilityTimer < 15) mVisibilityTimer++;
}

void WorldContainer::DecrementVisible()
{
    // Nothing fades in a tick in which the container was seen. Seen at tick 200, the timer goes
    // from 4 to 5 and a call here at 200 is ignored; unseen at 201, it drops back to 4.
    if(mLastSeenTick == CurrentTick()) return;
    if(mVisibilityTimer > 0) mVisibilityTimer--;
}

void WorldContainer::Open()
{
    mSelfDestruct = true;
    if(!rOwnerRoom) return;
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* acting = entities ? entities->GetActingEntity() : nullptr;
    LuaManager* lua = LuaManager::Fetch();

    if(mTrapItem)
    {
        InventoryItem* trap = mTrapItem;
        // Detached first, so the destructor cannot delete it as well; from here this block decides
        // where it goes.
        mTrapItem = nullptr;
        const char* script = trap->GetTrapScript();
        bool vanishes = false;
        if(script && acting && lua)
        {
            // Cleared before the run and read after it, so the answer of an earlier trap cannot
            // count for this one.
            xTrapDespawn = false;
            const std::string path = script;
            lua->PushExecPop(static_cast<RootObject*>(acting), path.c_str());
            vanishes = trap->AutoDespawns() || xTrapDespawn;
        }
        // A trap that stays goes to the room as an item, even one whose script could not run. If
        // the room refuses it, it is deleted.
        if(vanishes) delete trap;
        else if(rOwnerRoom->RegisterItem(trap) != 0) delete trap;
    }

    // The items now belong to the room (a full floor refuses them: they go).
    std::vector<InventoryItem*> contents;
    // Swapping empties mContents, so the destructor will not delete items that the room now owns.
    contents.swap(mContents);
    for(InventoryItem* item : contents)
        if(item && rOwnerRoom->RegisterItem(item) != 0) delete item;

    if(!mExtraTrapScript.empty() && strcasecmp(mExtraTrapScript.c_str(), "None") && lua)
    {
        const std::string path = mExtraTrapScript;
        lua->PushExecPop(static_cast<RootObject*>(acting), path.c_str());
    }
}

std::string WorldContainer::AssembleOpenString(const char* opener, bool isPlayer) const
{
    if(!opener) return "An error occurred assembling this string.";
    std::string out = isPlayer ? "You open the " + mName + ", revealing "
                               : std::string(opener) + " opens the " + mName + ", revealing ";
    std::vector<const InventoryItem*> items;
    for(const InventoryItem* item : mContents)
        if(item) items.push_back(item);
    if(items.empty()) out += "nothing at all!";
    else if(items.size() == 1) out += std::string("a ") + items[0]->GetName() + ".";
    else
    {
        // Two items read "a Dagger, and a Shield."; empty slots were left out beforehand.
        for(size_t i = 0; i + 1 < items.size(); i++) out += std::string("a ") + items[i]->GetName() + ", ";
        out += std::string("and a ") + items.back()->GetName() + ".";
    }
    // A sentence of 300 bytes keeps its first 252 and gains three dots, 255 in all.
    if(out.size() > cxMaxSentence) out = out.substr(0, cxMaxSentence - 3) + "...";
    return out;
}

void WorldContainer::PlayOpenSound()
{
    const int tick = CurrentTick();
    if(tick < xOpenSoundTimer) return;
    // After a sound at tick 50, calls stay silent until tick 80.
    xOpenSoundTimer = tick + 30;
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound("World|OpenChest");
}

WorldContainer* WorldContainer::SpawnContainerIn(const char* room, InventoryItem* item)
{
    auto* container = new WorldContainer();
    container->SetContentsSize(1);
    container->SetContents(0, item);

    bool named = false;
    if(!xContainerNameGeneratorPath.empty())
    {
        if(LuaManager* lua = LuaManager::Fetch())
        {
            const std::string path = xContainerNameGeneratorPath;
            lua->ExecuteLuaFile(path.c_str());
        }
        // Both parts are needed: if the script sets only one, the container gets the default name
        // and keeps its own description.
        if(xHasNextName && xHasNextDescription)
        {
            container->SetName(xNextContainerName.c_str());
            container->SetDescription(xNextContainerDescription.c_str());
            // Cleared so that the next container cannot take the same name.
            SetNextName(nullptr);
            SetNextDescription(nullptr);
            named = true;
        }
    }
    if(!named) container->SetName("Black Box");

    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    BrackenholdRoom* target = (level && room) ? level->GetRoom(room) : nullptr;
    // Without a room nobody owns the container: the flag tells the caller to delete it.
    if(target) target->RegisterContainer(container);
    else container->SetDestruct(true);
    return container;
}

void WorldContainer::SetNameGeneratorPath(const char* path) { xContainerNameGeneratorPath = path ? path : ""; }

void WorldContainer::SetNextName(const char* text)
{
    xHasNextName = text != nullptr;
    xNextContainerName = text ? text : "";
}

void WorldContainer::SetNextDescription(const char* text)
{
    xHasNextDescription = text != nullptr;
    xNextContainerDescription = text ? text : "";
}
