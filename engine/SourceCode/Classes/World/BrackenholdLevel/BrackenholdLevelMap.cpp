// The room map: the view around the player's room (or, while icons glide,
// around the player's icon), the underlays, the rooms of the player's floor,
// the gliding actor icons and the fog over them all.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <cstdlib>

namespace
{
uint32_t GlobalTick()
{
    Global* global = Global::Shared();
    // Without a Global the tick is 0, which passes every "each n-th tick" test below, so the
    // periodic checks then run on each call.
    return global ? global->mTickCounter : 0;
}

Actor* Player()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// The icon picture for a render type: human, monster, or none for the rest.
AmberBitmap* IconImage(int renderType)
{
    // Any other render type gives null; a new icon then has no picture and is moved but not drawn.
    const char* path = renderType == 0   ? "Root/Images/GUI/Navigation/Human"
                       : renderType == 1 ? "Root/Images/GUI/Navigation/Monster"
                                         : nullptr;
    DataLibrary* library = DataLibrary::Fetch();
    return (path && library) ? library->GetBitmap(path) : nullptr;
}

Actor* ActorByID(uint32_t id)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(id) : nullptr;
    // The type is checked before the cast. Callers take null to mean that the actor is gone.
    return (entity && entity->GetType() == kTypeActor) ? static_cast<Actor*>(entity) : nullptr;
}
} // namespace

void BrackenholdLevel::RenderWorld()
{
    Actor* player = Player();
    const float anchorX = 358.575f - 50.0f * 0.5f;
    const float anchorY = 144.0f - 50.0f * 0.5f;
    // The anchor is applied before the zoom, so it stays at the same place on screen at any zoom,
    // while the offsets after it are in map units.
    gfx::Translate(anchorX, anchorY, 0.0f);
    // A zoom of zero would flatten the map and divide by zero when it is undone below, so both
    // places skip it.
    if(xMapZoom != 0.0f) gfx::Scale(xMapZoom, xMapZoom, 1.0f);

    float offsetX = 0.0f, offsetY = 0.0f;
    int floor = 0;
    if(player)
    {
        ActorIconPack* icon = xActorIconsMove ? FindIconPack(player->GetID()) : nullptr;
        if(icon)
        {
            // Icon positions are centres, 50 units into a room's square: an icon resting at 250
            // gives an offset of -200, the same as room 2 in the other branch. Following the icon
            // lets the view glide along with it.
            offsetX = -(icon->mCurrentX - 50.0f);
            offsetY = -(icon->mCurrentY - 50.0f);
        }
        else
        {
            offsetX = -static_cast<float>(player->GetWorldX()) * 100.0f;
            offsetY = -static_cast<float>(player->GetWorldY()) * 100.0f;
        }
        floor = player->GetWorldZ();
    }
    gfx::Translate(offsetX, offsetY, 0.0f);
    RenderUnderlay(floor);
    for(BrackenholdRoom* room : mRooms.mAll)
    {
        if(room->GetWorldZ() == floor) room->Render();
        else if(xActorIconsMove) room->RenderEntities(true);
    }
    if(xActorIconsMove) RenderActorIcons();
    // The fog comes last so that it darkens rooms and icons alike, and before the shifts are
    // undone because it is laid out in map units.
    RenderFogOverlay();
    // The shifts and the zoom are undone in the reverse of the order they were applied.
    gfx::Translate(-offsetX, -offsetY, 0.0f);
    if(xMapZoom != 0.0f) gfx::Scale(1.0f / xMapZoom, 1.0f / xMapZoom, 1.0f);
    gfx::Translate(-anchorX, -anchorY, 0.0f);
    QuillmossColor::ClearMixer();
}

// ---- Actor icons -------------------------------------------------------------------------------
ActorIconPack* BrackenholdLevel::FindIconPack(uint32_t id)
{
    for(ActorIconPack* pack : mMap.mActorIcons)
        if(pack->mActorID == id) return pack;
    return nullptr;
}

void BrackenholdLevel::RemoveActorPack(ActorIconPack* pack)
{
    // Only takes the pack off the list and does not free it, since the actor holds a pointer to it
    // too.
    mMap.mActorIcons.erase(std::remove(mMap.mActorIcons.begin(), mMap.mActorIcons.end(), pack), mMap.mActorIcons.end());
}

// Tells the map where an actor's icon belongs. The first call makes the icon at that place without
// a glide; later calls start a glide, or turn one already under way towards the new place.
void BrackenholdLevel::AddActorToList(Actor* actor, float x, float y)
{
    if(!actor) return;
    const int floor = actor->GetWorldZ();
    ActorIconPack* pack = actor->GetIconPack();
    if(pack && std::find(mMap.mActorIcons.begin(), mMap.mActorIcons.end(), pack) == mMap.mActorIcons.end())
    {
        // Actors outlive levels: an icon from an earlier level starts afresh here.
        actor->SetIconPack(nullptr);
        delete pack;
        pack = nullptr;
    }
    if(!pack)
    {
        pack = new ActorIconPack();
        pack->Initialize();
        actor->SetIconPack(pack);
        mMap.mActorIcons.push_back(pack);
        pack->mActorID = actor->GetID();
        pack->mColor = actor->GetLocalColor();
        pack->mCurrentX = pack->mStartX = pack->mTargetX = x;
        pack->mCurrentY = pack->mStartY = pack->mTargetY = y;
        pack->mStartFloor = pack->mTargetFloor = floor;
        pack->rImage = IconImage(actor->GetRenderFlag());
        // Needs the ID and both floors set above, as the check reads them. The icon then starts
        // clear and as not visible before, so that a visible one fades in.
        pack->mIsVisible = RecheckVisibility(pack);
        pack->mWasVisible = false;
        pack->mColor.a = 0.0f;
        return;
    }

    const bool same = x == pack->mTargetX && y == pack->mTargetY && floor == pack->mTargetFloor;
    // Still gliding: the same target lets the glide run on, while a new one restarts the timer at
    // once, without the random delay.
    if(pack->mTimer < xActorMoveTicks)
    {
        if(same) return;
        pack->mTimer = 0;
    }
    else
    {
        // An icon at rest that is told the same place again goes on only every 15th tick, which
        // keeps repeated calls from restarting the timer each time.
        if(same && GlobalTick() % 15 != 0) return;
        // Other actors set off up to two ticks late; the player's icon at once.
        pack->mTimer = actor->IsPlayerControlled() ? 1 : -(rand() % 3);
    }
    // The new glide starts from where the icon is now, not from its old target: one turned round
    // at 75 on its way from 0 to 100 leaves from 75 and does not jump.
    pack->mStartX = pack->mCurrentX;
    pack->mStartY = pack->mCurrentY;
    pack->mStartFloor = pack->mTargetFloor;
    pack->mTargetX = x;
    pack->mTargetY = y;
    pack->mTargetFloor = floor;
    // Saved before the recheck, which overwrites nothing but may clear this flag for an icon on
    // another floor.
    pack->mWasVisible = pack->mIsVisible;
    pack->mIsVisible = RecheckVisibility(pack);
}

// Answers whether the icon should show, and also changes the pack: an actor without a room loses
// its ID here, and an icon away from the player's floor can lose its earlier visibility.
bool BrackenholdLevel::RecheckVisibility(ActorIconPack* pack)
{
    if(!pack || pack->mActorID == 0) return false;
    Actor* player = Player();
    const int playerFloor = player ? player->GetWorldZ() : 0;
    Actor* actor = ActorByID(pack->mActorID);
    BrackenholdRoom* room = actor ? actor->GetCurrentRoom() : nullptr;
    if(!room)
    {
        // An ID of 0 marks the pack as dead; UpdateActorIcons takes it off the list at a later
        // check.
        pack->mActorID = 0;
        return false;
    }
    if(actor->GetWorldZ() == playerFloor)
    {
        // Comes before the other tests, so an obscured actor stays hidden even with the radar
        // option on.
        if(actor->IsObscured()) return false;
        OptionsManager* options = OptionsManager::Fetch();
        const bool radar = options && options->GetOption("Always Show Radar Indicators") &&
                           options->GetOptionB("Always Show Radar Indicators");
        return radar || actor->IsPlayerControlled() || room->IsPlayerPresent() || room->IsPlayerAdjacent();
    }
    // Left behind on another floor: hidden at once, without a fade.
    if(playerFloor != pack->mStartFloor && playerFloor != pack->mTargetFloor) pack->mWasVisible = false;
    return false;
}

void BrackenholdLevel::UpdateActorIcons()
{
    // A copy of the list, because RemoveActorPack erases from the real one during the loop.
    const std::vector<ActorIconPack*> packs = mMap.mActorIcons;
    const float ticks = static_cast<float>(xActorMoveTicks > 0 ? xActorMoveTicks : 1);
    for(ActorIconPack* pack : packs)
    {
        if(pack->mTimer < xActorMoveTicks)
        {
            // The alpha follows the timer: with 20 ticks to go through, t = 5 gives 0.25 fading in
            // and 0.75 fading out. A delayed start makes t negative, which the clamp holds at the
            // fade's first value.
            const float t = static_cast<float>(++pack->mTimer);
            if(pack->mIsVisible && pack->mWasVisible) pack->mColor.a = 1.0f;
            else if(!pack->mIsVisible && !pack->mWasVisible) pack->mColor.a = 0.0f;
            else if(pack->mIsVisible) pack->mColor.a = std::clamp(t / ticks, 0.0f, 1.0f);
            else pack->mColor.a = std::clamp(1.0f - t / ticks, 0.0f, 1.0f);
            continue;
        }
        // Icons at rest are checked only every 30th tick.
        if(GlobalTick() % 30 != 0) continue;
        Actor* actor = ActorByID(pack->mActorID);
        if(!actor) pack->mActorID = 0;
        pack->mWasVisible = pack->mIsVisible;
        // Past this test the actor is known to exist, so the lines below may use it.
        if(pack->mActorID == 0)
        {
            // The actor went without its destructor reaching this level.
            RemoveActorPack(pack);
            continue;
        }
        pack->mIsVisible = RecheckVisibility(pack);
        if(pack->mIsVisible != pack->mWasVisible) pack->mTimer = 0;
        if(AmberBitmap* image = IconImage(actor->GetRenderFlag())) pack->rImage = image;
    }
}

void BrackenholdLevel::RenderActorIcons()
{
    const float ticks = static_cast<float>(xActorMoveTicks > 0 ? xActorMoveTicks : 1);
    for(ActorIconPack* pack : mMap.mActorIcons)
    {
        if(pack->mTimer < xActorMoveTicks)
        {
            float c = EasingFunction::QuadraticOut(static_cast<float>(pack->mTimer), ticks);
            // A timer still below zero must not push the icon backwards; it waits at its start
            // instead.
            if(c < 0.0f) c = 0.0f;
            pack->mCurrentX = pack->mStartX + (pack->mTargetX - pack->mStartX) * c;
            pack->mCurrentY = pack->mStartY + (pack->mTargetY - pack->mStartY) * c;
        }
        else
        {
            pack->mCurrentX = pack->mTargetX;
            pack->mCurrentY = pack->mTargetY;
        }
        // Tested only after the position is worked out, since the view in RenderWorld follows the
        // player's icon even when it has no picture.
        if(!pack->rImage) continue;
        pack->mColor.SetAsMixer();
        pack->rImage->Draw(pack->mCurrentX - pack->rImage->GetWidth() / 2.0f,
                           pack->mCurrentY - pack->rImage->GetHeight() / 2.0f);
    }
    QuillmossColor::ClearMixer();
}

// ---- Underlays ---------------------------------------------------------------------------------
void BrackenholdLevel::AllocateUnderlays(int count)
{
    // Cleared before the count is looked at, so a count below 1 removes all underlays, and a new
    // count keeps none of the old ones.
    mMap.mUnderlays.clear();
    if(count < 1) return;
    mMap.mUnderlays.resize(static_cast<size_t>(count));
}

void BrackenholdLevel::SetUnderlay(int index, int floor, float x, float y, const char* path)
{
    if(index < 0 || index >= GetUnderlaysTotal()) return;
    BrackenholdLevelMap::Underlay& underlay = mMap.mUnderlays[static_cast<size_t>(index)];
    underlay.mFloor = floor;
    underlay.mX = x;
    underlay.mY = y;
    DataLibrary* library = DataLibrary::Fetch();
    // A null path empties the slot, and RenderUnderlay passes over it.
    underlay.rImage = (library && path) ? library->GetBitmap(path) : nullptr;
}

void BrackenholdLevel::RenderUnderlay(int floor)
{
    for(const BrackenholdLevelMap::Underlay& underlay : mMap.mUnderlays)
    {
        if(underlay.mFloor != floor || !underlay.rImage) continue;
        const float hw = static_cast<float>(underlay.rImage->GetTrueWidth()) / 2.0f;
        const float hh = static_cast<float>(underlay.rImage->GetTrueHeight()) / 2.0f;
        gfx::Translate(underlay.mX, underlay.mY, 0.0f);
        gfx::Translate(hw, hh, 0.0f);
        // Scaled about the picture's centre: one 200 wide covers 55 to 145 from its place, not 0
        // to 90.
        gfx::Scale(0.45f, 0.45f, 1.0f);
        gfx::Translate(-hw, -hh, 0.0f);
        underlay.rImage->Draw(0.0f, 0.0f);
        gfx::Translate(hw, hh, 0.0f);
        // The same pair of shifts around the inverse scale cancels the one above, so the next
        // underlay starts from the map's own coordinates.
        gfx::Scale(1.0f / 0.45f, 1.0f / 0.45f, 1.0f);
        gfx::Translate(-hw, -hh, 0.0f);
        gfx::Translate(-underlay.mX, -underlay.mY, 0.0f);
    }
}
