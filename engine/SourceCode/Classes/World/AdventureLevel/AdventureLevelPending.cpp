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
void AdventureLevel::ParseObjectData()
{
    // Hands each object in the list to HandleObject in list order. AutoIterate returning null ends
    // the walk, so an empty list makes no call at all.
    AmberLinkedList* objects = GetObjectData();
    // A level with no object list is left as it is; the iterator calls below need a real list.
    if(!objects) return;
    for(ObjectInfoPack* object = static_cast<ObjectInfoPack*>(objects->PushIterator()); object;
        object = static_cast<ObjectInfoPack*>(objects->AutoIterate()))
        HandleObject(object);
}

// ParseObjectData calls this once per object while its own walk over the list is in progress, so
// the list must stay fit for AutoIterate when this returns. The cast to void only marks the
// parameter as used.
void AdventureLevel::HandleObject(ObjectInfoPack* object) { (void)object; }

// ---- Music layering -------------------------------------------------------------------------------
void AdventureLevel::ActivateMusicLayering() {}
void AdventureLevel::DeactivateMusicLayering() {}
void AdventureLevel::UpdateMusicLayering() {}

// ---- Lights ---------------------------------------------------------------------------------------
void AdventureLevel::UpdateEntityLightPositions() {}
void AdventureLevel::RenderLights() {}

// ---- Script fade ------------------------------------------------------------------------------------
void AdventureLevel::UpdateScriptFade()
{
    // The timer moves only while the flag is set, so an idle fade keeps its last timer value.
    if(!mIsScriptFadeActive) return;
    // The flag drops one call after the timer reaches its maximum, so the final step still counts
    // as active for a whole update. With a maximum of 3 and a timer of 0, three calls bring the
    // timer to 3 and the fourth clears the flag. A maximum of 0 clears it on the first call.
    if(mScriptFadeTimer < mScriptFadeTimerMax) mScriptFadeTimer++;
    else mIsScriptFadeActive = 0;
}

void AdventureLevel::RenderScriptFade(int pass) { (void)pass; }

// ---- World object renderers ------------------------------------------------------------------------
void AdventureLevel::RenderEntities(bool afterTiles)
{
    // Both statics belong to the class, not to one actor, so they are set once before the loop.
    // They keep these values after the return, and a later pass has to set its own.
    TilemapActor::xAllowRender = true;
    TilemapActor::xIsRenderingBeforeTiles = afterTiles;
    EntityManager* entities = EntityManager::Fetch();
    // With no manager or no list, the loop's first entity is null, so the body is skipped and
    // AutoIterate is never reached through a null list.
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    for(RootEntity* entity = list ? static_cast<RootEntity*>(list->PushIterator()) : nullptr; entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        // The list is walked as RootEntity, and static_cast checks nothing at run time, so the
        // type test is what picks the entities drawn in this pass. Others are passed over without
        // ending the walk.
        if(entity->IsOfType(1003)) entity->Render();
    }
}

void AdventureLevel::RenderTilemap(int left, int top, int right, int bottom)
{
    // Layers are drawn in list order, so where two overlap the later one is drawn last. Each gets
    // the same four bounds unchanged. Unlike the object list, mTileLayers is used without a null
    // test and must exist before this is called.
    for(TileLayer* layer = static_cast<TileLayer*>(mTileLayers->PushIterator()); layer;
        layer = static_cast<TileLayer*>(mTileLayers->AutoIterate()))
        layer->RenderRange(left, top, right, bottom);
}

void AdventureLevel::RenderDoors() {}
void AdventureLevel::RenderClimbables() {}
void AdventureLevel::RenderChests() {}
void AdventureLevel::RenderExits() {}
void AdventureLevel::RenderSwitches() {}
void AdventureLevel::RenderSavePoints() {}
void AdventureLevel::RenderViewcones() {}
void AdventureLevel::RenderEntityUILayer() {}

// ---- Field enemies and zones --------------------------------------------------------------------------
void AdventureLevel::CheckActorAgainstInvisZones(TilemapActor* actor) { (void)actor; }

// Placing an actor on a named position comes with the map objects.
void AdventureLevel::SetActorToPositionPack(TilemapActor*, const char*) {}

// ---- Operations the script interface calls ------------------------------------------------------
// Map objects.
void AdventureLevel::RegisterStaircase(const char*, float, float, float, float, const char*, const char*, const char*) {}
void AdventureLevel::ResetActorGraphics() {}
void AdventureLevel::RemoveObject(const char*, const char*) {}

// Lights.
void AdventureLevel::ActivateLighting() {}
void AdventureLevel::DeactivateLighting() {}
void AdventureLevel::SetAmbientLight(float, float, float, float) {}
void AdventureLevel::ModifyLightColor(const char*, float, float, float, float) {}
void AdventureLevel::EnableLight(const char*) {}
void AdventureLevel::DisableLight(const char*) {}
void AdventureLevel::AttachLightToEntity(const char*, const char*) {}
void AdventureLevel::ActivatePlayerLight() {}
void AdventureLevel::DeactivatePlayerLight() {}

// Image layers and script fade.
void AdventureLevel::AllocateForegroundPacks(int) {}
void AdventureLevel::SetForegroundImage(int, const char*) {}
void AdventureLevel::SetForegroundOffsets(int, float, float, float, float) {}
void AdventureLevel::SetForegroundAutoscroll(int, float, float) {}
void AdventureLevel::SetForegroundAlpha(int, float, int) {}
void AdventureLevel::SetForegroundScaler(int, float) {}
void AdventureLevel::AllocateBackgroundPacks(int) {}
void AdventureLevel::SetBackgroundImage(int, const char*) {}
void AdventureLevel::SetBackgroundOffsets(int, float, float, float, float) {}
void AdventureLevel::SetBackgroundAutoscroll(int, float, float) {}
void AdventureLevel::SetBackgroundAlpha(int, float, int) {}
void AdventureLevel::SetBackgroundScaler(int, float) {}
// This leaves the active flag and both timer values alone, so a call does not by itself start the
// count in UpdateScriptFade.
void AdventureLevel::ActivateScriptFade(int, const QuillmossColor&, const QuillmossColor&, int, bool) {}

// Field enemies.
void AdventureLevel::SpawnEnemies() {}
void AdventureLevel::WipeDestroyedEnemies() {}
