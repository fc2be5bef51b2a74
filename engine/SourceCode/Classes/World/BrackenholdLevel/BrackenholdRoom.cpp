/*
 * Keeps one room's name, exits and occupants in step with the rest of the level, and prints the
 * sentences for actors leaving and arriving. Exits begin as names given to SetConnectivity and
 * become pointers only when BuildConnectivity runs over the room array, so GetConnection gives
 * null until then. Directions are indices 0 to 5 throughout, and an actor's last instruction is
 * turned into one by subtracting 1. The room refers to its actors without owning them, so its
 * destructor makes them forget it before the lists go.
 */
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Effects/RootEffect.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"

#include <cstring>
#include <strings.h>

bool BrackenholdRoom::xHasBuiltDirectionNames = false;

const char* const BrackenholdRoom::xDirectionNames[kDirTotal] = {"north", "east", "south", "west", "up", "down"};
// Indexed by the direction travelled, not the side arrived at: an actor moving up (4) comes from
// "below".
const char* const BrackenholdRoom::xReverseNames[kDirTotal] = {"the south", "the west", "the north",
                                                               "the east",  "below",    "above"};

namespace
{

AmberBitmap* LookUpImage(const char* path) { return DataLibrary::FetchBitmap(path); }
}

BrackenholdRoom::BrackenholdRoom()
    : mActors(new AmberLinkedList(false)), mGroundItems(new InventorySubClass()),
      mCompressedItems(new AmberLinkedList(true)), mContainers(new AmberLinkedList(true))
{
    mType = kTypeBrackenholdRoom;
    // A new room may stand where a deleted one stood: path tables naming
    // that address read its name again.
    xNameEpoch++;
    rUpArrow = LookUpImage("Root/Images/GUI/Map/UpArrow");
    rDnArrow = LookUpImage("Root/Images/GUI/Map/DnArrow");
    rUpDnArrow = LookUpImage("Root/Images/GUI/Map/UpDnArrow");
}

// Actors are detached first, while the room and its lists are still whole, because ForgetRoom is
// handed this room. What the room owns is deleted afterwards.
BrackenholdRoom::~BrackenholdRoom()
{
    gfx::DeleteList(mConnectionList);
    // Actors outlive rooms: none may keep pointing here. The entity
    // manager's list is walked because an actor may remember this room as
    // its previous one without standing in it.
    if(EntityManager* entities = EntityManager::Fetch())
    {
        AmberLinkedList* list = entities->GetEntityList();
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            auto* entity = static_cast<RootEntity*>(e);
            if(entity->GetType() == kTypeActor) static_cast<Actor*>(entity)->ForgetRoom(this);
        }
    }
    // Actors not in the manager's list (tests make their own) still stand here.
    while(mActors->GetListSize() > 0)
    {
        auto* actor = static_cast<Actor*>(mActors->GetHead());
        actor->ForgetRoom(this);
        // Removing the actor here shrinks the list on each pass, so the loop's end does not depend
        // on ForgetRoom unregistering it.
        mActors->RemoveElementP(actor);
    }
    // This frees the list only; the actors belong to the entity manager or to whoever made them.
    delete mActors;
    // Effects end with their room, without their scripts.
    for(RootEffect* effect : mEffects) delete effect;
    mEffects.clear();
    delete mContainers;
    delete mCompressedItems;
    delete mGroundItems;
}

// ---- Identity and position ---------------------------------------------------------------------
void BrackenholdRoom::SetName(const char* name)
{
    // A null name keeps the old one. Any other call moves the epoch on, even for an unchanged
    // name, so path tables know to read names again.
    if(!name) return;
    mName = name;
    xNameEpoch++;
}

void BrackenholdRoom::SetPosition(int x, int y, int floor)
{
    mGridX = static_cast<float>(x);
    mGridY = static_cast<float>(y);
    mFloor = floor;
}

// ---- Connections -------------------------------------------------------------------------------
void BrackenholdRoom::SetConnectivity(int direction, const char* name)
{
    // Bad directions are ignored. The separate flag tells an exit with no name (null) from one
    // with an empty name. An exit already resolved keeps its pointer until BuildConnectivity runs
    // again.
    if(direction < 0 || direction >= kDirTotal) return;
    mHasConnectionName[direction] = name != nullptr;
    mConnectionNames[direction] = name ? name : "";
}

// The pointer leads into the room's own string, so it must not be kept past the next
// SetConnectivity for that direction or the room's deletion.
const char* BrackenholdRoom::GetConnectionName(int direction) const
{
    if(direction < 0 || direction >= kDirTotal || !mHasConnectionName[direction]) return nullptr;
    return mConnectionNames[direction].c_str();
}

void BrackenholdRoom::BuildConnectivity(int count, BrackenholdRoom** rooms)
{
    // Clearing first means a rebuild over a different array, or an empty one, leaves no pointer to
    // a room that is gone.
    for(auto& connection : rConnections) connection = nullptr;
    if(count < 1 || !rooms) return;
    for(int d = 0; d < kDirTotal; d++)
    {
        // The word "None" in any case means no exit, so a room of that name cannot be reached
        // through a connection.
        if(!mHasConnectionName[d] || !strcasecmp(mConnectionNames[d].c_str(), "None")) continue;
        for(int i = 0; i < count; i++)
        {
            BrackenholdRoom* room = rooms[i];
            // Names match in any case and the first match in array order wins, so of two rooms
            // sharing a name only the earlier is linked. A room never links to itself. Only this
            // side is set: the way back exists only if the other room names it.
            if(!room || room == this || strcasecmp(room->GetName(), mConnectionNames[d].c_str())) continue;
            rConnections[d] = room;
            DebugManager::Print(" Room %s connects to %s\n", GetName(), room->GetName());
            break;
        }
    }
}

BrackenholdRoom* BrackenholdRoom::GetConnection(int direction) const
{
    if(direction < 0 || direction >= kDirTotal) return nullptr;
    return rConnections[direction];
}

// The whole word or its single letter must match: "n" gives 0, "DOWN" gives 5 and "nor" gives -1.
int BrackenholdRoom::DirectionFromWord(const char* text)
{
    if(!text) return -1;
    static const char* const xWords[kDirTotal][2] = {{"North", "N"}, {"East", "E"}, {"South", "S"},
                                                     {"West", "W"},  {"Up", "U"},   {"Down", "D"}};
    for(int d = 0; d < kDirTotal; d++)
        if(!strcasecmp(text, xWords[d][0]) || !strcasecmp(text, xWords[d][1])) return d;
    return -1;
}

BrackenholdRoom* BrackenholdRoom::GetConnection(const char* text) const
{
    // An unknown word or null text becomes -1, which the index lookup turns into null.
    return GetConnection(DirectionFromWord(text));
}

// ---- Actors ------------------------------------------------------------------------------------
void BrackenholdRoom::RegisterActor(Actor* actor)
{
    // Registering twice has no effect, so an actor is never listed, counted or drawn from this
    // list twice. The actor's own current room is not changed here.
    if(!actor || mActors->IsElementOnList(actor)) return;
    mActors->AddElementAsTail("X", actor);
}

void BrackenholdRoom::UnregisterActor(Actor* actor)
{
    if(actor) mActors->RemoveElementP(actor);
}

Actor* BrackenholdRoom::GetEntity(int slot) { return static_cast<Actor*>(mActors->GetElementBySlot(slot)); }

// ---- Queries -----------------------------------------------------------------------------------
Actor* BrackenholdRoom::IsPlayerPresent()
{
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        if(actor->IsPlayerControlled())
        {
            // Leaving the walk early needs this pop to give back the iterator that PushIterator
            // took; a walk that reaches the end does without it. The same holds for the other
            // early exits from list walks in this class.
            mActors->PopIterator();
            return actor;
        }
    }
    return nullptr;
}

// Looks only through this room's own exits: a player standing here does not count, nor does one in
// a room that leads here without an exit back.
bool BrackenholdRoom::IsPlayerAdjacent()
{
    for(BrackenholdRoom* room : rConnections)
        if(room && room->IsPlayerPresent()) return true;
    return false;
}

bool BrackenholdRoom::HasHostileEntity(int team)
{
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        // Stunned actors are passed over, so a room whose hostile actors are all stunned reports
        // none.
        if(actor->IsHostileTo(team) && !actor->IsStunned())
        {
            mActors->PopIterator();
            return true;
        }
    }
    return false;
}

bool BrackenholdRoom::IsActorWithTagPresent(int renderType)
{
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        // The flag must equal the given value exactly; it is not tested as a set of bits.
        if(static_cast<Actor*>(e)->GetRenderFlag() == renderType)
        {
            mActors->PopIterator();
            return true;
        }
    }
    return false;
}

// ---- Movement responses ------------------------------------------------------------------------
void BrackenholdRoom::SetupPathingNames() { xHasBuiltDirectionNames = true; }

const char* BrackenholdRoom::GetDirectionName(int direction)
{
    // Out of range gives null rather than a default word, which matters because callers pass an
    // instruction minus 1 without checking it.
    return direction >= 0 && direction < kDirTotal ? xDirectionNames[direction] : nullptr;
}

const char* BrackenholdRoom::GetReverseName(int direction)
{
    return direction >= 0 && direction < kDirTotal ? xReverseNames[direction] : nullptr;
}

void BrackenholdRoom::RespondToActorExit(Actor* actor)
{
    if(!actor) return;
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    // The departure is told only when the last player entity's current room is this one.
    if(!player || player->GetCurrentRoom() != this) return;
    SetupPathingNames();
    int code = 9;
    const char* item = nullptr;
    if(actor->IsFleeing())
    {
        code = 11;
        for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
        {
            auto* other = static_cast<Actor*>(e);
            // The first other actor in list order that the fleeing one is hostile to is named as
            // what it flees. If none is found, item stays null and code 11 is still used.
            if(other != actor && actor->IsHostileTo(other))
            {
                item = other->GetName();
                mActors->PopIterator();
                break;
            }
        }
    }
    // A last instruction of 6 gives index 5, "down".
    actor->PrintByCode(code, false, actor->GetName(), item, GetDirectionName(actor->GetLastInstruction() - 1));
}

void BrackenholdRoom::RespondToActorEntry(Actor* actor, BrackenholdRoom*)
{
    if(!actor) return;
    SetupPathingNames();
    // Unlike the exit, nothing here checks where the player stands; PrintByCode's result tells
    // whether a line was printed. An actor that moved east has instruction 2, so index 1 gives
    // "the west".
    const bool printed = actor->PrintByCode(actor->IsFleeing() ? 12 : 10, true, actor->GetName(), GetName(),
                                            GetReverseName(actor->GetLastInstruction() - 1));
    EntityManager* entities = EntityManager::Fetch();
    // The occupants are listed only when the arriving actor is the player entity itself and its
    // arrival line was printed.
    if(printed && entities && actor == entities->GetLastPlayerEntity()) Actor::PrintEntitiesInRoom(mActors);
}
