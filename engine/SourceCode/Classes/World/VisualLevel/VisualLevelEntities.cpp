// The things of the player's room in the first-person view: actors, ground
// item stacks and containers drawn as billboards over the world, each in one
// of 13 stable slots, with their name and optional health, willpower and
// weapon lines, the damage popups of the struck, and the fading remnants of
// things that just left. A click on a billboard opens the context menu.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

// Centre 683; 341.5 to the first neighbours, 614.7 to the second, then 136.6 a step.
const float VisualLevel::cxPositions[VisualLevel::cEntitySlots] = {
    -478.1f, -341.5f, -204.9f, -68.3f, 68.3f, 341.5f, 683.0f, 1024.5f, 1297.7f, 1434.3f, 1570.9f, 1707.5f, 1844.1f};

namespace
{
constexpr float kDegreesToRadians = 3.1415926f / 180.0f;
// Slots stand on a circle of this radius around the viewer, and only the sideways part of it
// reaches the screen. At 60 degrees the cosine is 0.5, so a billboard is centred at 683 + 546.4 =
// 1229.4.
constexpr float kRingRadius = 1092.8f;
constexpr float kCentreX = 683.0f;
// Divides the visibility timers and the remnants' ticks into an alpha, so 5 ticks left give a
// third, and also serves as the length of a row scroll. The 15 in LeaveRemnant and the 15 and -15
// in HandleBillboardClick have to change along with it.
constexpr float kFadeTicks = 15.0f;
constexpr float kStatsScale = 1.25f * 0.75f;
const char* const kContainerImage = "Root/Images/GUI/3DUI/TreasureChest";

Actor* ViewPlayer()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// An option that does not exist counts as off, because its presence is tested before its value is
// read.
bool OptionOn(const char* name)
{
    OptionsManager* options = OptionsManager::Fetch();
    return options && options->GetOption(name) && options->GetOptionB(name);
}

AmberBitmap* LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetBitmap(path) : nullptr;
}

uint32_t CurrentTick()
{
    Global* global = Global::Shared();
    return global ? global->mTickCounter : 0;
}

// A null list or a null thing counts as not held, so RefreshEntityArray gives up the slots of a
// room that has no such list.
bool ListHolds(AmberLinkedList* list, void* what) { return list && what && list->IsElementOnList(what); }
}

// ---- Slots ---------------------------------------------------------------------------------------
bool VisualLevel::ShouldEntityRender(Actor* actor) { return actor && actor != ViewPlayer(); }

// The total bounds the row's focus in HandleBillboardClick. It is taken from the room's lists and
// not from the slots, so it can be larger than the number of slots.
int VisualLevel::CountVisibleEntities()
{
    Actor* player = ViewPlayer();
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room) return 0;
    int count = 0;
    if(AmberLinkedList* actors = room->GetEntityList())
        for(void* e = actors->PushIterator(); e; e = actors->AutoIterate())
            if(static_cast<Actor*>(e) != player) count++;
    count += room->GetCompressedInventorySize();
    if(AmberLinkedList* containers = room->GetContainerList())
        for(void* c = containers->PushIterator(); c; c = containers->AutoIterate())
            if(!static_cast<WorldContainer*>(c)->IsSelfDestructing()) count++;
    return count;
}

// Collects what has no slot yet. The order of the result, actors, then item stacks, then
// containers, decides who gets a free slot first when there are too few.
std::vector<VisualEntitySlot> VisualLevel::AssembleNewEntityList(AmberLinkedList* actors,
                                                                 const std::vector<InventoryPack*>& packs,
                                                                 AmberLinkedList* containers)
{
    // Compares addresses alone, so one test serves all three kinds of thing.
    auto held = [this](const void* thing) {
        for(const VisualEntitySlot& slot : mBillboards.mSlots)
            if(slot.rActor == thing || slot.rPack == thing || slot.rContainer == thing) return true;
        return false;
    };
    std::vector<VisualEntitySlot> fresh;
    if(actors)
    {
        for(void* e = actors->PushIterator(); e; e = actors->AutoIterate())
        {
            auto* actor = static_cast<Actor*>(e);
            // The player is in the room's actor list too, but is the one looking and so gets no
            // billboard.
            if(ShouldEntityRender(actor) && !held(actor)) fresh.push_back({actor, nullptr, nullptr});
        }
    }
    for(InventoryPack* pack : packs)
        if(!held(pack)) fresh.push_back({nullptr, pack, nullptr});
    if(containers)
    {
        for(void* c = containers->PushIterator(); c; c = containers->AutoIterate())
            if(!held(c)) fresh.push_back({nullptr, nullptr, static_cast<WorldContainer*>(c)});
    }
    return fresh;
}

// Keeps slots stable by clearing the ones whose thing has gone and then filling the gaps, without
// moving the rest. With A, B, C in slots 0 to 2, B leaving and D arriving, D takes slot 1 while A
// and C stay where they were.
void VisualLevel::RefreshEntityArray()
{
    Actor* player = ViewPlayer();
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room) return;

    std::vector<InventoryPack*> packs;
    const int stacks = room->GetCompressedInventorySize();
    for(int i = 0; i < stacks; i++)
    {
        InventoryPack* pack = room->GetItemPack(i);
        // Stacks without an item are left out here, which also makes a slot give up a stack that
        // has lost its item, since the check below searches this same list.
        if(pack && pack->rItem) packs.push_back(pack);
    }

    // Things no longer here give their slot up (and forget it).
    for(VisualEntitySlot& slot : mBillboards.mSlots)
    {
        // Clearing the slot nulls all three pointers, so the two checks that follow pass over it.
        if(slot.rActor && !ListHolds(room->GetEntityList(), slot.rActor)) slot = VisualEntitySlot();
        if(slot.rContainer && !ListHolds(room->GetContainerList(), slot.rContainer)) slot = VisualEntitySlot();
        if(slot.rPack && std::find(packs.begin(), packs.end(), slot.rPack) == packs.end()) slot = VisualEntitySlot();
    }

    // Has to come after the clearing above, because anything still in a slot is treated as placed.
    std::vector<VisualEntitySlot> fresh = AssembleNewEntityList(room->GetEntityList(), packs, room->GetContainerList());
    size_t next = 0;
    for(VisualEntitySlot& slot : mBillboards.mSlots)
    {
        // Newcomers beyond the free slots are dropped for now; the next refresh finds them again
        // and places them once a slot is free.
        if(next >= fresh.size()) break;
        if(slot.IsEmpty()) slot = fresh[next++];
    }
}

// ---- Remnants ------------------------------------------------------------------------------------
void VisualLevel::RegisterExtraEntityPack(ExtraEntityRenderPack* pack)
{
    // Takes ownership of the pack: it is copied into the list or refused, and deleted either way,
    // so the caller must not touch it afterwards. The tick is stamped before the copy so that the
    // copy carries it.
    if(!pack) return;
    pack->mMadeOnTick = CurrentTick();
    if(pack->rImage && pack->mViewSlot >= 0 && pack->mViewSlot < cEntitySlots && pack->mTicksLeft > 0)
        mBillboards.mRemnants.push_back(*pack);
    delete pack;
}

bool VisualLevel::IsEntityOnExtraRenderList(uint32_t id) const
{
    // Items and containers share the id 0, so a search for it would match an unrelated remnant.
    if(id == 0) return false;
    for(const ExtraEntityRenderPack& pack : mBillboards.mRemnants)
        if(pack.mEntityID == id) return true;
    return false;
}

const ExtraEntityRenderPack* VisualLevel::GetExtraEntityPack(int i) const
{
    if(i < 0 || i >= static_cast<int>(mBillboards.mRemnants.size())) return nullptr;
    // Points into the vector, so the result is good only until a remnant is added or removed.
    return &mBillboards.mRemnants[i];
}

void VisualLevel::LeaveRemnant(uint32_t id, int slot, int visibility, AmberBitmap* image)
{
    VisualLevel* level = Fetch();
    // A thing that had no slot or had already faded out leaves nothing behind. The upper bound of
    // the slot is checked later, in RegisterExtraEntityPack.
    if(!level || slot < 0 || visibility <= 0 || !image) return;
    auto* pack = new ExtraEntityRenderPack();
    pack->mEntityID = id;
    pack->mViewSlot = slot;
    // The visibility passed in only decides whether there is a remnant; the fade itself starts
    // from full strength whatever its value.
    pack->mTicksLeft = 15;
    pack->rImage = image;
    level->RegisterExtraEntityPack(pack);
}

void VisualLevel::LeaveRemnantOf(WorldContainer* container)
{
    if(!container || !Fetch()) return;
    LeaveRemnant(0, container->GetViewSlot(), container->GetVisibilityTimer(), LookUpImage(kContainerImage));
}

std::string VisualLevel::BillboardStatsLine(bool health, bool willpower, const CombatStats& s)
{
    // With both options on, the maxima are dropped to keep the line short: "H:40 W:25", against
    // "(H: 40/60)" for health alone.
    if(health && willpower) return "H:" + std::to_string(s.mHealth) + " W:" + std::to_string(s.mWillPower);
    if(health) return "(H: " + std::to_string(s.mHealth) + "/" + std::to_string(s.mHealthMax) + ")";
    if(willpower) return "(W: " + std::to_string(s.mWillPower) + "/" + std::to_string(s.mWillPowerMax) + ")";
    return "";
}

std::string VisualLevel::BillboardPackLabel(const char* name, int count)
{
    std::string label = name ? name : "";
    // A single item shows its bare name; three of "Arrow" give "Arrowx3".
    if(count > 1) label += "x" + std::to_string(count);
    return label;
}

// ---- Drawing -------------------------------------------------------------------------------------
void VisualLevel::ClearEntityHitRects()
{
    // Parks the rectangles off screen with no height, and HandleBillboardClick passes over a
    // rectangle less than 1 high.
    for(TwoDimensionReal& rect : mBillboards.mHitRects) rect.Set(-100.0f, -100.0f, -100.0f, -100.0f);
}

// Draws one frame of billboards, remnants first, so that a living thing in the same place is drawn
// after them and its click rectangle replaces theirs. The hold flag changes meaning on the way: it
// is on for the remnants, then depends on them for the slots, and is off again at the end.
void VisualLevel::RenderEntitiesPane()
{
    Actor* player = ViewPlayer();
    if(!player || !player->GetCurrentRoom()) return;

    mBillboards.mVisibleCount = CountVisibleEntities();
    // Keeps the remnants out of the scroll's slide in RenderBitmapInWorld, so they are drawn
    // straight at their place.
    mBillboards.mHoldSlotPositions = true;
    // Rectangles are drawn afresh: a billboard now behind the viewer or off
    // the row keeps none.
    if(mBillboards.mHitRectRefresh > 0) ClearEntityHitRects();

    // Remnants count down with the ticks (UpdateVisiblityTimers); here they
    // are only drawn.
    for(const ExtraEntityRenderPack& pack : mBillboards.mRemnants)
        RenderBitmapInWorld(pack.mViewSlot, static_cast<float>(pack.mTicksLeft) / kFadeTicks, pack.rImage);
    // While this holds, things are drawn at the view slot they remember from an earlier frame and
    // do not store a new one.
    mBillboards.mHoldSlotPositions = !mBillboards.mRemnants.empty() && !IsMoving();

    QuillmossColor::ClearMixer();
    RefreshEntityArray();
    for(int i = 0; i < cEntitySlots; i++)
    {
        const VisualEntitySlot& slot = mBillboards.mSlots[i];
        if(slot.rActor) RenderActor(slot.rActor, i);
        else if(slot.rPack) RenderInventoryPack(slot.rPack, i);
        else if(slot.rContainer) RenderContainer(slot.rContainer, i);
        // The ring keeps a slot's rectangle at the slot; the row keeps them
        // at screen places, which an empty slot must not wipe.
        else if(xRenderEntitiesInWorldRotation) mBillboards.mHitRects[i].Set(-100.0f, -100.0f, -100.0f, -100.0f);
    }

    QuillmossColor::ClearMixer();
    // Rectangles measured during a slide are out of date a frame later, so the count waits for the
    // scroll to end; clicks are taken again once it reaches 0.
    if(mBillboards.mScrollTimer == 0 && mBillboards.mHitRectRefresh > 0) mBillboards.mHitRectRefresh--;
    mBillboards.mHoldSlotPositions = false;
}

// Draws the image and leaves its x and scale in mX and mScale, which the callers read to place
// labels, so labels must be drawn before the next billboard. The image must not be null; both
// callers check it.
void VisualLevel::PlaceBillboard(AmberBitmap* image, float x, float scale, float alpha, int rectIndex)
{
    mBillboards.mX = x;
    mBillboards.mScale = scale;
    const float hw = static_cast<float>(image->GetTrueWidth()) / 2.0f;
    const float hh = static_cast<float>(image->GetTrueHeight()) / 2.0f;
    // A 200 by 400 image at x 683 and scale 0.65 is clickable from 618 to 748 across and 130 above
    // and below the baseline.
    if(mBillboards.mHitRectRefresh > 0)
        mBillboards.mHitRects[rectIndex].Set(x - hw * scale, cBillboardY - hh * scale, x + hw * scale,
                                             cBillboardY + hh * scale);

    // Centred at (x, baseline), a touch nearer the further out it stands,
    // and darker the smaller it is drawn.
    gfx::Translate(x, cBillboardY, -(0.5f - scale * 0.01f));
    gfx::Scale(scale, scale, 1.0f);
    // Scale 0.75 gives full light and the smallest scale, 0.55, gives about 0.93. The ring's
    // largest scale is 0.65, so its billboards reach about 0.97 at most.
    const float light = 1.0f - (1.0f - scale / 0.75f) * 0.25f;
    QuillmossColor(light, light, light, alpha).SetAsMixer();
    image->Draw(-hw, -hh);
    // Undoes the scale and then the translation, the reverse of how they were applied, so later
    // drawing starts from the same transform. The scale must not be 0; both callers keep it at
    // 0.55 or more.
    gfx::Scale(1.0f / scale, 1.0f / scale, 1.0f);
    gfx::Translate(-x, -cBillboardY, 0.5f - scale * 0.01f);
    QuillmossColor::ClearMixer();
}

// Returns the slot drawn, or -1 if nothing was. With base and heading at 0, slot 3 stands at 90
// degrees, in the middle of the screen; a heading of 30 brings slot 4 there instead.
int VisualLevel::RenderBitmapInWorldRot(int slot, float alpha, AmberBitmap* image)
{
    if(!image || slot < 0 || slot >= cEntitySlots) return -1;
    mBillboards.mRingHeading = GetHeading();
    const float theta = (mBillboards.mRingBaseHeading - mBillboards.mRingHeading + 30.0f * static_cast<float>(slot)) *
                        kDegreesToRadians;
    const float dx = std::cos(theta) * kRingRadius, dy = std::sin(theta) * kRingRadius;
    if(dy < 0.0f) return -1; // behind the viewer

    const float x = kCentreX + dx;
    // The scale falls from 0.65 at the centre to its floor of 0.55 at 200 pixels to either side.
    PlaceBillboard(image, x, std::clamp(0.65f - std::fabs(kCentreX - x) * 0.0005f, 0.55f, 0.65f), alpha, slot);
    return slot;
}

// Returns the screen index in the row but the slot in the ring, and -1 when nothing was drawn; the
// click rectangles are numbered the same way.
int VisualLevel::RenderBitmapInWorld(int slot, float alpha, AmberBitmap* image)
{
    if(!image || slot < 0 || slot >= cEntitySlots) return -1;
    if(xRenderEntitiesInWorldRotation) return RenderBitmapInWorldRot(slot, alpha, image);

    // The focused slot lands on index 6, the centre of cxPositions. With focus 2, slot 3 gets
    // index 7 and stands at 1024.5.
    const int index = slot - mBillboards.mFocus + 6;
    if(index < 1 || index > 10) return -1;
    float x = cxPositions[index];
    // Where this slot stood before the scroll. When the focus goes from 2 to 3, slot 3 moves from
    // index 7 to 6, sliding from 1024.5 to 683 as the timer runs towards 0.
    const int previous = slot - mBillboards.mFocusPrevious + 6;
    if(mBillboards.mFocus != mBillboards.mFocusPrevious && !mBillboards.mHoldSlotPositions && previous >= 0 &&
       previous < cEntitySlots)
    {
        const float t =
            EasingFunction::QuadraticInOut(static_cast<float>(std::abs(mBillboards.mScrollTimer)), kFadeTicks);
        x += (cxPositions[previous] - x) * t;
    }
    // Falls from 0.75 at the centre to the floor of 0.55 at 400 pixels away; the first neighbours,
    // 341.5 away, get about 0.58.
    PlaceBillboard(image, x, std::max(0.75f - std::fabs(kCentreX - x) * 0.0005f, 0.55f), alpha, index);
    return index;
}

void VisualLevel::RenderActor(Actor* actor, int slot)
{
    if(!actor || !mImages.mResolved) return;
    // Struck: the actor blinks while its popup begins.
    DamageAnimPack* popup = GetDamageHead();
    const bool struck = popup && popup->mActorID == actor->GetID();
    // Hides the actor on two ticks of every four: 0, 1, 4, 5, 8, 9, 12 and 13. Misses and resists
    // carry no positive value and cause no blinking.
    if(struck && popup->mTick <= 14 && popup->mTick % 4 <= 1 && (popup->mFirstValue > 0 || popup->mSecondValue > 0))
        return;

    const bool showHP = OptionOn("Show Entity HP"), showWP = OptionOn("Show Entity WP");
    const bool showWeapon = OptionOn("Show Entity Weapon");
    float alpha = static_cast<float>(actor->GetVisibilityTimer()) / kFadeTicks;
    AmberBitmap* image = actor->GetActiveImage();
    int drawn;
    if(mBillboards.mHoldSlotPositions)
    {
        alpha = 1.0f;
        drawn = RenderBitmapInWorld(actor->GetViewSlot(), alpha, image);
    }
    else
    {
        drawn = RenderBitmapInWorld(slot, alpha, image);
        // Remembered even when the slot is off the view, for the frames in which places are held.
        actor->SetViewSlot(slot);
    }
    // When nothing was drawn, mX and mScale still belong to another billboard, so there is no
    // place for labels.
    if(!image || drawn == -1) return;

    AmberFont* font = mInterface.rMainFont;
    const bool stats = actor->GetRenderFlag() == 0 || actor->GetRenderFlag() == 1;
    InventoryItem* weapon = actor->GetWeapon();
    // The image's upper edge is half its height above the baseline; 0.6 puts the text a little
    // higher. At height 400 and scale 0.75 that is 180 against 150 pixels.
    const float top = cBillboardY - static_cast<float>(image->GetTrueHeight()) * 0.6f * mBillboards.mScale;
    if(font)
    {
        const char* name = actor->GetName();
        const float x = mBillboards.mX - static_cast<float>(font->GetTextWidth(name)) * 0.5f * mBillboards.mLabelScale;
        float y = top;
        // Each extra line lifts the name by 15, so the block grows upwards. With both, the name is
        // at top - 30, the stats at top - 10 and the weapon at top + 5.
        if((showHP || showWP) && stats) y -= 15.0f;
        if(showWeapon && weapon && stats) y -= 15.0f;
        QuillmossColor(1.0f, 1.0f, 1.0f, alpha).SetAsMixer();
        font->DrawText(x, y, 0, mBillboards.mLabelScale, name);
        y += 20.0f;
        if(stats && (showHP || showWP))
        {
            const std::string line = BillboardStatsLine(showHP, showWP, actor->GetCombatStatistics());
            font->DrawText(x, y, 0, kStatsScale, line.c_str());
            y += 15.0f;
        }
        if(stats && showWeapon && weapon && weapon->GetName()) font->DrawText(x, y, 0, kStatsScale, weapon->GetName());
    }

    // The damage rising over the struck actor.
    if(struck && font)
    {
        const float rise = EasingFunction::QuadraticInOut(static_cast<float>(popup->mTick), 35.0f) * 60.0f;
        const float y = top - rise;
        // The text is drawn at three times its size, so its width is tripled before it is centred
        // on the billboard and shifted by dx.
        auto draw = [&](const std::string& text, float dx, const QuillmossColor& colour) {
            const float w = static_cast<float>(font->GetTextWidth(text.c_str())) * 3.0f;
            colour.SetAsMixer();
            font->DrawText(mBillboards.mX - w * 0.5f + dx, y, 0, 3.0f, text.c_str());
        };
        const int hp = popup->mFirstValue, wp = popup->mSecondValue;
        // A negative value is a marker and not an amount: 0 with a negative second value is a
        // miss, a negative first value with 0 is a resist. Two zeros draw nothing.
        if(hp == 0 && wp < 0) draw("Miss!", 0.0f, QuillmossColor(0.5f, 0.5f, 0.5f, 1.0f));
        else if(hp < 0 && wp == 0) draw("Resist!", 0.0f, QuillmossColor(1.0f, 0.4f, 0.9f, 1.0f));
        else
        {
            // When both values are positive they drift apart as they climb, health to the left and
            // willpower to the right, so the numbers do not cover each other. Alone, either one
            // rises straight up.
            if(hp > 0) draw(std::to_string(hp), wp > 0 ? -rise : 0.0f, QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f));
            if(wp > 0) draw(std::to_string(wp), hp > 0 ? rise : 0.0f, QuillmossColor(0.8f, 0.1f, 1.0f, 1.0f));
        }
    }
    QuillmossColor::ClearMixer();
}

void VisualLevel::RenderInventoryPack(InventoryPack* pack, int slot)
{
    if(!pack || !pack->rItem) return;
    const float alpha = static_cast<float>(pack->mVisibility) / kFadeTicks;
    AmberBitmap* image = pack->rItem->Get3DImageFor();
    int drawn;
    if(mBillboards.mHoldSlotPositions) drawn = RenderBitmapInWorld(pack->mViewSlot, alpha, image);
    else
    {
        drawn = RenderBitmapInWorld(slot, alpha, image);
        // LeaveRemnantOf shows the same use for containers: the remembered slot is where a fading
        // picture can later be put.
        pack->mViewSlot = slot;
    }
    const char* name = pack->rItem->GetName();
    AmberFont* font = mInterface.rMainFont;
    if(!image || drawn == -1 || !name || !font) return;
    const std::string label = BillboardPackLabel(name, pack->mCount);
    const float x =
        mBillboards.mX - static_cast<float>(font->GetTextWidth(label.c_str())) * 0.5f * mBillboards.mLabelScale;
    const float y = 384.0f - static_cast<float>(image->GetTrueHeight()) * 0.6f * mBillboards.mScale;
    QuillmossColor(1.0f, 1.0f, 1.0f, alpha).SetAsMixer();
    font->DrawText(x, y, 0, mBillboards.mLabelScale, label.c_str());
    QuillmossColor::ClearMixer();
}

void VisualLevel::RenderContainer(WorldContainer* container, int slot)
{
    if(!container) return;
    // Containers share one picture, the same one LeaveRemnantOf leaves behind, so an opened chest
    // fades out looking as it did.
    AmberBitmap* image = LookUpImage(kContainerImage);
    const float alpha = static_cast<float>(container->GetVisibilityTimer()) / kFadeTicks;
    int drawn;
    if(mBillboards.mHoldSlotPositions) drawn = RenderBitmapInWorld(container->GetViewSlot(), alpha, image);
    else
    {
        drawn = RenderBitmapInWorld(slot, alpha, image);
        container->SetViewSlot(slot);
    }
    AmberFont* font = mInterface.rMainFont;
    if(!image || drawn == -1 || !font) return;
    const char* name = container->GetName();
    const float x = mBillboards.mX - static_cast<float>(font->GetTextWidth(name)) * 0.5f * mBillboards.mLabelScale;
    const float y = 384.0f - static_cast<float>(image->GetTrueHeight()) * 0.6f * mBillboards.mScale;
    QuillmossColor(1.0f, 1.0f, 1.0f, alpha).SetAsMixer();
    font->DrawText(x, y, 0, mBillboards.mLabelScale, name);
    QuillmossColor::ClearMixer();
}

// ---- Clicks --------------------------------------------------------------------------------------
void VisualLevel::ShowContextMenuAround(int slot)
{
    // Comes before the range check, so a slot out of range still empties the menu.
    if(ContextMenu* menu = GetContextMenu()) menu->ClearMenu();
    if(slot < 0 || slot >= cEntitySlots) return;
    // Things may have gone since the slots were last drawn.
    RefreshEntityArray();
    // Read after the refresh, so the menu is for whatever holds the slot now; a slot that has
    // become empty opens nothing.
    const VisualEntitySlot& thing = mBillboards.mSlots[slot];
    if(thing.rActor) ShowContextMenuAroundActor(thing.rActor);
    else if(thing.rPack && thing.rPack->rItem) ShowContextMenuAroundItem(thing.rPack->rItem);
    else if(thing.rContainer) ShowContextMenuAroundContainer(thing.rContainer);
}

// In the ring a click on a billboard opens its menu. In the row only the centre one does that,
// while a click on a side one scrolls the row a single step towards it, however far out it stands.
void VisualLevel::HandleBillboardClick(float mx, float my)
{
    if(mBillboards.mHitRectRefresh != 0)
    {
        if(!xRenderEntitiesInWorldRotation) ClearEntityHitRects();
        return;
    }
    int hit = -1;
    // Billboards can overlap; the lowest index under the pointer wins.
    for(int i = 0; i < cEntitySlots && hit == -1; i++)
    {
        const TwoDimensionReal& rect = mBillboards.mHitRects[i];
        if(rect.GetHeight() >= 1.0f && mx >= rect.mLft && mx <= rect.mRgt && my >= rect.mTop && my <= rect.mBot)
            hit = i;
    }
    if(hit == -1) return;

    if(xRenderEntitiesInWorldRotation)
    {
        ShowContextMenuAround(hit);
        SetContextPositionAround(static_cast<int>(mx), static_cast<int>(my));
        return;
    }
    if(hit == 6)
    {
        // Index 6 is a place on the screen and not a slot; the slot shown there is the focus.
        ShowContextMenuAround(mBillboards.mFocus);
        SetContextPositionAround(static_cast<int>(mx), static_cast<int>(my));
        return;
    }
    mBillboards.mHitRectRefresh = 2;
    // The focus stops at the last thing counted on the latest frame: with 5 things it goes no
    // further than 4.
    if(hit > 6 && mBillboards.mFocus < mBillboards.mVisibleCount - 1)
    {
        // Must be stored before the focus changes, as RenderBitmapInWorld starts the slide from
        // it.
        mBillboards.mFocusPrevious = mBillboards.mFocus;
        mBillboards.mFocus++;
        mBillboards.mScrollTimer = 15;
    }
    else if(hit < 6 && mBillboards.mFocus >= 1)
    {
        mBillboards.mFocusPrevious = mBillboards.mFocus;
        mBillboards.mFocus--;
        // The sign does not affect the slide, which uses the timer's absolute value; the direction
        // comes from the two focus values.
        mBillboards.mScrollTimer = -15;
    }
}
