// Minimal bodies of the level operations that the map-object reader, the
// lights, the music layering, the object renderers, the field enemies and the
// transition handler fill in. Each answers as empty so that the level's
// update and frame run today; their own units replace these bodies.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/Game/EntityManager.h"

// ---- Map objects ---------------------------------------------------------------------------------
// The light type belongs to the lights unit, which makes the map's radial and
// square lights here.
void AdventureLevel::MakeMapLight(ObjectInfoPack*, bool, float, float, float, float) {}

// ---- Music layering -------------------------------------------------------------------------------
void AdventureLevel::ActivateMusicLayering() {}
void AdventureLevel::DeactivateMusicLayering() {}
void AdventureLevel::UpdateMusicLayering() {}

// ---- Lights ---------------------------------------------------------------------------------------
void AdventureLevel::UpdateEntityLightPositions() {}
void AdventureLevel::RenderLights() {}

// ---- Field enemies and zones --------------------------------------------------------------------------
void AdventureLevel::CheckActorAgainstInvisZones(TilemapActor* actor) { (void)actor; }

// ---- Transitions and triggers ---------------------------------------------------------------------------
bool AdventureLevel::HandleTransition() { return false; }
void AdventureLevel::CheckActorAgainstTriggers(TilemapActor* actor) { (void)actor; }

