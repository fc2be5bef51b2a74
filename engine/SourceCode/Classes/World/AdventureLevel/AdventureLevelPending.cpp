// Minimal bodies of the level operations that the map-object reader, the
// lights, the music layering, the object renderers and the transition
// handler fill in. Each answers as empty so that the level's
// update and frame run today; their own units replace these bodies.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/EntityManager.h"



// ---- Transitions and triggers ---------------------------------------------------------------------------
bool AdventureLevel::HandleTransition() { return false; }
void AdventureLevel::CheckActorAgainstTriggers(TilemapActor* actor) { (void)actor; }

