// The fade counters of the first-person view, run once per tick after the
// logic: the things of the player's room fade in over 15 ticks while the
// camera rests; everything else fades out, and an actor that was on view
// leaves a remnant at its slot. Remnants count down here too, with the
// ticks, so the level that waits for them never waits on drawn frames.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/Root/TypeCodes.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"

#include <algorithm>

namespace
{
constexpr int kVisibleMax = 15;

uint32_t CurrentTick()
{
    Global* global = Global::Shared();
    return global ? global->mTickCounter : 0;
}

// Every ground stack of a room that still stands for an item.
template <class Visit>
void ForEachPack(BrackenholdRoom* room, Visit visit)
{
    const int stacks = room->GetCompressedInventorySize();
    for(int i = 0; i < stacks; i++)
    {
        InventoryPack* pack = room->GetItemPack(i);
        if(pack && pack->rItem) visit(pack);
    }
}

template <class Visit>
void ForEachContainer(BrackenholdRoom* room, Visit visit)
{
    AmberLinkedList* containers = room->GetContainerList();
    if(!containers) return;
    for(void* c = containers->PushIterator(); c; c = containers->AutoIterate()) visit(static_cast<WorldContainer*>(c));
}
}

void VisualLevel::UpdateVisiblityTimers()
{
    const uint32_t now = CurrentTick();

    // Remnants made before this tick lose one tick; spent ones go.
    for(ExtraEntityRenderPack& pack : mBillboards.mRemnants)
        if(pack.mMadeOnTick != now) pack.mTicksLeft--;
    mBillboards.mRemnants.erase(std::remove_if(mBillboards.mRemnants.begin(), mBillboards.mRemnants.end(),
                                               [](const ExtraEntityRenderPack& pack) { return pack.mTicksLeft < 1; }),
                                mBillboards.mRemnants.end());

    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;

    // Seen: what stands in the player's room while the camera rests.
    if(mWalk.mTargetNode == 0 && !mTeleport.mIsActive && room)
    {
        if(AmberLinkedList* actors = room->GetEntityList())
            for(void* e = actors->PushIterator(); e; e = actors->AutoIterate())
                static_cast<Actor*>(e)->IncrementVisible();
        ForEachPack(room, [now](InventoryPack* pack) {
            pack->mLastSeenTick = static_cast<int>(now);
            pack->mVisibility = std::min(pack->mVisibility + 1, kVisibleMax);
        });
        ForEachContainer(room, [](WorldContainer* container) { container->IncrementVisible(); });
    }

    // Unseen actors fade; one that was on view until the last tick leaves a remnant.
    if(AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr)
    {
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            auto* entity = static_cast<RootEntity*>(e);
            if(entity->GetType() != kTypeActor) continue;
            auto* actor = static_cast<Actor*>(entity);
            actor->DecrementVisible();
            if(actor->JustBecameInvisible() && actor->GetViewSlot() != -1 && !IsEntityOnExtraRenderList(actor->GetID()))
            {
                auto* pack = new ExtraEntityRenderPack();
                pack->mEntityID = actor->GetID();
                pack->mViewSlot = actor->GetViewSlot();
                pack->rImage = actor->GetActiveImage();
                RegisterExtraEntityPack(pack);
            }
        }
    }

    // Unseen items and containers of every room fade.
    for(BrackenholdRoom* each : mRooms.mAll)
    {
        if(!each) continue;
        ForEachPack(each, [now](InventoryPack* pack) {
            if(pack->mLastSeenTick != static_cast<int>(now) && pack->mVisibility > 0) pack->mVisibility--;
        });
        ForEachContainer(each, [](WorldContainer* container) { container->DecrementVisible(); });
    }
}
