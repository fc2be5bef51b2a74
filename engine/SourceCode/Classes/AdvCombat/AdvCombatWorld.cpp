// Reinforcements: the world pulse that lets nearby field enemies join.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/Game/EntityManager.h"

#include <vector>

// The reinforcement mode is set on the level before either way out, so pulseOnly true does that
// and nothing more. With pulseOnly false, each tilemap actor in the entity list is asked to
// compute its own reinforcement.
void AdvCombat::PulseWorld(bool pulseOnly)
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level) level->SetReinforcementPulseMode(true);
    if(pulseOnly) return;
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(!list) return;
    // Gather first: a reinforcement's scripts may change the entity list.
    std::vector<TilemapActor*> actors;
    for(int i = 0; i < list->GetListSize(); i++)
    {
        RootObject* object = static_cast<RootObject*>(list->GetElementBySlot(i));
        if(object && object->IsOfType(kTypeTilemapActor)) actors.push_back(static_cast<TilemapActor*>(object));
    }
    for(TilemapActor* actor : actors) actor->ComputeReinforcement();
}

// Notes an actor with its turn count; a null actor or a failed allocation adds nothing.
void AdvCombat::RegisterWorldReference(TilemapActor* actor, int turns)
{
    if(!actor) return;
    SetMemoryData(__FILE__, __LINE__);
    WorldRefPack* pack = reinterpret_cast<WorldRefPack*>(quilmemoryalloc(sizeof(WorldRefPack)));
    if(!pack) return;
    // The raw allocation runs no constructor, so this has to come before the fields are set.
    pack->Initialize();
    pack->mTurns = turns;
    pack->rActor = actor;
    // Every entry gets the same name, so entries cannot be told apart by it.
    mWorld.mWorldReferences.AddElementAsTail("X", pack, &FreeThis);
}
