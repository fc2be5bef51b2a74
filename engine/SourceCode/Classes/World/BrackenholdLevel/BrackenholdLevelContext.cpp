// The context menu's place in the level, and the entities pane that opens it.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Effects/RootEffect.h"
#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>
#include <strings.h>

namespace
{
// Null when the entity manager or the player is missing, so callers test the result before asking
// it for a room.
Actor* PlayerActor()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// Rows drawn at once. The scroll limits and the scroll bar's thumb are computed from the same
// number, so drawing, scrolling and hit testing stay in step.
constexpr int cxEntityRows = 8;

// Walks what the entities pane lists, in its order; the callback answers
// true to stop.
struct Listing
{
    std::function<bool(Actor*)> actor;
    std::function<bool(InventoryPack*)> item;
    std::function<bool(WorldContainer*)> container;
    // May be left empty, in which case WalkRoom ends after the containers. The other three
    // callbacks are called without a test and must be set, as an empty std::function throws when
    // called.
    std::function<bool(RootEffect*)> effect;
};

// This order and these skips define the entry numbers. RenderEntityRows draws by them and
// ShowContextMenuAround counts them down again to find the clicked thing, so both must come
// through here; a filter added in just one of them would open the menu of the wrong entry.
void WalkRoom(BrackenholdRoom* room, Actor* player, const Listing& walk)
{
    AmberLinkedList* actors = room->GetEntityList();
    for(int i = 0; i < actors->GetListSize(); i++)
    {
        auto* actor = static_cast<Actor*>(actors->GetElementBySlot(i));
        if(!actor || actor == player || actor->IsObscured()) continue;
        if(walk.actor(actor)) return;
    }
    for(int i = 0; i < room->GetCompressedInventorySize(); i++)
    {
        InventoryPack* pack = room->GetItemPack(i);
        if(!pack || !pack->rItem) continue;
        if(walk.item(pack)) return;
    }
    AmberLinkedList* containers = room->GetContainerList();
    for(int i = 0; i < containers->GetListSize(); i++)
    {
        auto* container = static_cast<WorldContainer*>(containers->GetElementBySlot(i));
        if(container && walk.container(container)) return;
    }
    if(!walk.effect) return;
    for(int i = 0; i < room->GetEffectsTotal(); i++)
        if(RootEffect* effect = room->GetEffect(i))
            if(walk.effect(effect)) return;
}

// Tells which actors go without the HP, WP and weapon columns. The first two names must match
// whole, the rest as beginnings, all regardless of case. The blank in "Pod " matters: "Pod 3"
// matches, "Podium" does not. A null name hides nothing.
bool HidesColumns(const char* name)
{
    if(!name) return false;
    if(!strcasecmp(name, "Harpy Nest") || !strcasecmp(name, "Silver Mirror")) return true;
    for(const char* prefix : {"Golem Tube", "Warp Beacon", "Pod ", "Rune ", "[", "Quicksand", "Sapper", "Glyph"})
        if(!strncasecmp(name, prefix, strlen(prefix))) return true;
    return false;
}

// The option is looked up before its value is read, so an undefined option counts as off, as does
// a missing manager.
bool OptionOn(OptionsManager* options, const char* name)
{
    return options && options->GetOption(name) && options->GetOptionB(name);
}
}

// ---- Showing and hiding ------------------------------------------------------------------------
void BrackenholdLevel::HideContextMenu()
{
    mContext.mShown = false;
    mContext.mMenu->Reset();
}

// Hiding also resets the menu, so it has to be populated again before the next showing. Turning it
// on does not fill it.
void BrackenholdLevel::SetContextVisibility(bool flag)
{
    mContext.mShown = flag;
    if(!flag) mContext.mMenu->Reset();
}

void BrackenholdLevel::SetContextPosition(int x, int y)
{
    mContext.mMenu->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// Needs a populated menu, since its current size decides the position. At 200 wide, a menu asked
// for 50 short of the right edge moves left by 150. The zero limits come last, so a menu larger
// than the canvas keeps its top left corner in view.
void BrackenholdLevel::SetContextPositionAround(int x, int y)
{
    const float width = mContext.mMenu->GetWidth();
    const float height = mContext.mMenu->GetHeight();
    if(x + width >= cxCanvasWidthF) x = static_cast<int>(cxCanvasWidthF - width);
    if(y + height >= cxCanvasHeightF) y = static_cast<int>(cxCanvasHeightF - height);
    if(x < 0) x = 0;
    if(y < 0) y = 0;
    SetContextPosition(x, y);
}

namespace
{
// Passed on when the menu is filled for an item or a container; menus around actors are filled
// without it.
bool IsRestricted(Actor* player) { return player->IsStunned() || player->IgnoresItems() || player->GetTeam() != 1; }
}

// The common end of the three functions below, called once they have populated the menu. It sits
// at the pane's left edge, level with the hovered row: row 3 at a line height of 20 puts it 60
// below the pane's top.
void BrackenholdLevel::ShowFilledContextMenu()
{
    // An empty menu is hidden rather than shown as a bare frame.
    if(!mContext.mMenu->HasContents())
    {
        HideContextMenu();
        return;
    }
    ShowContextMenu();
    SetContextPositionAround(static_cast<int>(mLayout.mEntitiesPane.mX),
                             static_cast<int>(mLayout.mEntitiesPane.mY + mLook.mLineHeight * mEntities.mHoveredRow));
}

void BrackenholdLevel::ShowContextMenuAroundActor(Actor* actor)
{
    if(!actor) return;
    mContext.mMenu->PopulateAroundActor(actor);
    ShowFilledContextMenu();
}

void BrackenholdLevel::ShowContextMenuAroundItem(InventoryItem* item)
{
    Actor* player = PlayerActor();
    // The player is required too, because the restriction is worked out from their state.
    if(!item || !player) return;
    mContext.mMenu->PopulateAroundItem(item, IsRestricted(player));
    ShowFilledContextMenu();
}

void BrackenholdLevel::ShowContextMenuAroundContainer(WorldContainer* container)
{
    Actor* player = PlayerActor();
    if(!container || !player) return;
    mContext.mMenu->PopulateAroundContainer(container, IsRestricted(player));
    ShowFilledContextMenu();
}

// Takes an entry number counted from the top of the whole list, scrolled rows included. The old
// contents go first, so -1 or a number without a target leaves an empty menu; whether the menu is
// shown is not changed here.
void BrackenholdLevel::ShowContextMenuAround(int index)
{
    mContext.mMenu->ClearMenu();
    if(index == -1) return;
    Actor* player = PlayerActor();
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room) return;
    // Found first, shown after the walk: showing may change the room's lists.
    Actor* actor = nullptr;
    InventoryItem* item = nullptr;
    WorldContainer* container = nullptr;
    Listing walk;
    // Each visited entry lowers the index, and the one that finds it at 0 is taken and stops the
    // walk. With two actors, one item pack and index 3, the actors lower it to 1, the pack to 0,
    // and the first container is taken. Effects get no callback, so an effect's number runs off
    // the end and opens nothing.
    walk.actor = [&](Actor* a) { return index-- == 0 && (actor = a); };
    walk.item = [&](InventoryPack* p) { return index-- == 0 && (item = p->rItem); };
    walk.container = [&](WorldContainer* c) { return index-- == 0 && (container = c); };
    WalkRoom(room, player, walk);
    if(actor) ShowContextMenuAroundActor(actor);
    else if(item) ShowContextMenuAroundItem(item);
    else if(container) ShowContextMenuAroundContainer(container);
}

// Compares addresses without looking inside the target, so it can be asked about a thing that has
// already been destroyed. A menu without a target has nothing to lose and stays. An actor that
// becomes obscured counts as gone, because WalkRoom skips it.
bool BrackenholdLevel::IsContextTargetPresent()
{
    void* target = mContext.mMenu->GetTarget();
    if(mContext.mMenu->GetTargetKind() == ContextMenu::kTargetNone) return true;
    Actor* player = PlayerActor();
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room) return false;
    bool found = false;
    Listing walk;
    walk.actor = [&](Actor* a) { return found = a == target; };
    walk.item = [&](InventoryPack* p) { return found = p->rItem == target; };
    // A container about to destroy itself is still in the room's list, but its menu must not
    // outlive it.
    walk.container = [&](WorldContainer* c) { return found = c == target && !c->IsSelfDestructing(); };
    WalkRoom(room, player, walk);
    // Actors and containers are settled by the walk. An item gets a second search through the
    // uncompressed list, because a pack offers a single rItem and the target may be another item
    // of that pack.
    if(found || mContext.mMenu->GetTargetKind() != ContextMenu::kTargetItem) return found;
    // Any item of the pile's name still lying here is the same thing.
    for(int i = 0; i < room->GetItemsTotal(); i++)
        if(room->GetItem(i) == target) return true;
    return false;
}

// Returns whether the menu used the input. A first press it did not use closes it and still
// returns false.
bool BrackenholdLevel::UpdateContextMenu(float mouseX, float mouseY, bool firstPress)
{
    if(!mContext.mShown) return false;
    // A thing that left the room, or was destroyed, takes its menu with it.
    if(!IsContextTargetPresent())
    {
        HideContextMenu();
        return false;
    }
    mContext.mMenu->Update(mouseX, mouseY, firstPress);
    // Read before the menu can be hidden below, since hiding resets it.
    const bool handled = mContext.mMenu->HandledUpdate();
    if(mContext.mMenu->HasPendingClose() || (firstPress && !handled)) HideContextMenu();
    return handled;
}

// ---- Entities pane -----------------------------------------------------------------------------
void BrackenholdLevel::RenderEntityIcon(Actor* actor, float x, float y)
{
    // The tint is left set on return, even for a flag that draws nothing, so the caller must set
    // its own colour again.
    actor->GetLocalColor().SetAsMixer();
    switch(actor->GetRenderFlag())
    {
    case 0: BrackenholdRoom::RenderHumanSymbol(x, y + 5.0f); break;
    case 1: BrackenholdRoom::RenderMonsterSymbol(x, y); break;
    case 2: BrackenholdRoom::RenderTubeSymbol(x, y); break;
    case 3: BrackenholdRoom::RenderMirrorSymbol(x, y); break;
    case 4: BrackenholdRoom::RenderNestSymbol(x, y); break;
    case 6: BrackenholdRoom::RenderCoffinSymbol(x, y); break;
    case 5:
        // The glyph is drawn at 0.45 of its size around the icon's position, which turns its
        // offset of -10 into -4.5. Scale and translation are then undone in reverse order, so
        // later rows keep their place.
        gfx::Translate(x, y, 0.0f);
        gfx::Scale(0.45f, 0.45f, 1.0f);
        BrackenholdRoom::RenderGlyphSymbol(0.0f, -10.0f);
        gfx::Scale(1.0f / 0.45f, 1.0f / 0.45f, 1.0f);
        gfx::Translate(-x, -y, 0.0f);
        break;
    default: break;
    }
}

void BrackenholdLevel::RenderEntitiesPane()
{
    // Until a row is drawn there is none to hover; UpdateEntitiesPane rejects rows beyond this
    // one.
    mEntities.mLastRow = -1;
    gfx::Translate(mLayout.mEntitiesPane.mX, mLayout.mEntitiesPane.mY, 0.0f);
    RenderBorder(0.0f, 0.0f, mLayout.mEntitiesPane.mW, mLayout.mEntitiesPane.mH, mLayout.mEntitiesPane.mBorder,
                 mLook.mFrameColor, mLook.mFillColor);
    RenderEntityRows();
    // Must follow the rows, because the thumb is sized from the total they have just counted.
    RenderEntitiesScrollBar();
    gfx::Translate(-mLayout.mEntitiesPane.mX, -mLayout.mEntitiesPane.mY, 0.0f);
}

void BrackenholdLevel::RenderEntityRows()
{
    const float b = mLayout.mEntitiesPane.mBorder;
    const float L = mLook.mLineHeight;
    int skip = mEntities.mScroll;
    mEntities.mTotal = 0;
    OptionsManager* options = OptionsManager::Fetch();
    EntityColumns columns;
    columns.mHP = OptionOn(options, "Show Entity HP");
    columns.mWP = OptionOn(options, "Show Entity WP");
    columns.mWeapon = OptionOn(options, "Show Entity Weapon");
    columns.mIcons = OptionOn(options, "Show Entity Icons");

    Actor* player = PlayerActor();
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(room && mInterface.rMainFont && mInterface.rSmallFont)
    {
        const float step = L + 2.0f;
        float y = 2.0f * b;
        mLook.mTextColor.SetAsMixer();
        mInterface.rMainFont->DrawText(7.0f * b, y, 0, mLook.mTextScale, room->GetName());
        y += step;
        int v = 0;
        // Counts every entry; true when this one is to be drawn.
        auto row = [&]() {
            // A skipped entry is counted but not drawn. Up to 999 the skip is the scroll still to
            // be used up; above that it stands still, and the remaining entries are merely
            // counted.
            if(skip > 0)
            {
                mEntities.mTotal++;
                if(skip <= 999) skip--;
                return false;
            }
            if(mEntities.mHoveredRow == v) mLook.mHighlightColor.SetAsMixer();
            else mLook.mTextColor.SetAsMixer();
            return true;
        };
        auto drawn = [&]() {
            mEntities.mTotal++;
            mEntities.mLastRow = v;
            v++;
            // The pane is full. With 12 entries and a scroll of 2, the first two are skipped, the
            // next eight fill rows 0 to 7, and the last two add to the total without being drawn.
            if(v >= cxEntityRows) skip = 1000;
            mLook.mTextColor.SetAsMixer();
        };
        // The callbacks return false even for the last visible row, as stopping the walk there
        // would cut the total short.
        Listing walk;
        walk.actor = [&](Actor* actor) {
            if(!row()) return false;
            RenderEntityActorRow(actor, y, mEntities.mHoveredRow == v, columns);
            y += step;
            drawn();
            return false;
        };
        walk.item = [&](InventoryPack* pack) {
            if(!row()) return false;
            char buffer[256];
            snprintf(buffer, sizeof(buffer), "%s x%i", pack->rItem->GetName(), pack->mCount);
            mInterface.rMainFont->DrawText(4.5f * b, y, 0, mLook.mTextScale, buffer);
            y += step;
            drawn();
            return false;
        };
        walk.container = [&](WorldContainer* container) {
            if(!row()) return false;
            mInterface.rMainFont->DrawText(4.5f * b, y, 0, mLook.mTextScale, container->GetName());
            y += step;
            drawn();
            return false;
        };
        walk.effect = [&](RootEffect* effect) {
            if(!row()) return false;
            const char* name = effect->GetDisplayName();
            mInterface.rSmallFont->DrawText(4.5f * b, y, 0, mLook.mTextScale, name ? name : "");
            y += step;
            drawn();
            return false;
        };
        WalkRoom(room, player, walk);
        QuillmossColor::ClearMixer();
    }
}

void BrackenholdLevel::RenderEntityActorRow(Actor* actor, float y, bool hovered, const EntityColumns& columns)
{
    const float b = mLayout.mEntitiesPane.mBorder;
    const float L = mLook.mLineHeight;
    float x = 4.5f * b;
    if(columns.mIcons)
    {
        x = 8.5f * b;
        RenderEntityIcon(actor, 3.5f * b, y + 0.5f * L);
        // The icon leaves its tint behind; the name keeps the row's colour.
        (hovered ? mLook.mHighlightColor : mLook.mTextColor).SetAsMixer();
    }
    mInterface.rMainFont->DrawText(x, y, 0, mLook.mTextScale, actor->GetName());
    y += 3.0f;
    int turns = 0;
    const bool infected = ReadSlimeTurns(actor, turns) && turns != 0;
    // The weapon column starts at 72 borders and the infection count at 96, so the name is fitted
    // into 22 borders, leaving a gap of two.
    float weaponScale = 1.0f;
    char buffer[256];
    // An infected actor's weapon is squeezed into its column to leave room for the count.
    if(infected && turns > 0 && actor->GetWeapon())
        weaponScale = BorderCard::ResolveLargestScale(mInterface.rSmallFont, 94.0f * b - 72.0f * b,
                                                      actor->GetWeapon()->GetName());
    // This setting is shared by all text drawing. It is put back at the end, so a return added in
    // between would leave it switched off for everyone.
    const bool scaleY = AmberFont::xScaleAffectsY;
    AmberFont::xScaleAffectsY = false;
    if(!HidesColumns(actor->GetName()))
    {
        const CombatStats stats = actor->GetCombatStatistics();
        if(columns.mHP)
        {
            snprintf(buffer, sizeof(buffer), "%i/%i", stats.mHealth, stats.mHealthMax);
            mInterface.rSmallFont->DrawText(x + 36.0f * b, y, 0, mLook.mTextScale, buffer);
        }
        if(columns.mWP)
        {
            snprintf(buffer, sizeof(buffer), "%i/%i", stats.mWillPower, stats.mWillPowerMax);
            mInterface.rSmallFont->DrawText(x + 56.0f * b, y, 0, mLook.mTextScale, buffer);
        }
        if(columns.mWeapon && actor->GetWeapon())
        {
            snprintf(buffer, sizeof(buffer), "(%s)", actor->GetWeapon()->GetName());
            mInterface.rSmallFont->DrawText(x + 72.0f * b, y, 0, mLook.mTextScale * weaponScale, buffer);
        }
    }
    if(infected)
    {
        // Counts down from 30: an actor 12 turns in shows 18.
        snprintf(buffer, sizeof(buffer), "(Inf: %i)", 30 - turns);
        mInterface.rSmallFont->DrawText(x + 96.0f * b, y, 0, mLook.mTextScale * 0.85f, buffer);
    }
    AmberFont::xScaleAffectsY = scaleY;
}

void BrackenholdLevel::RenderEntitiesScrollBar()
{
    const float b = mLayout.mEntitiesPane.mBorder;
    if(AmberBitmap* arrow = mInterface.rImages[8])
    {
        const float iw = static_cast<float>(arrow->GetTrueWidth());
        const float ih = static_cast<float>(arrow->GetTrueHeight());
        const float left = (mLayout.mEntitiesPane.mW - b) - iw, right = mLayout.mEntitiesPane.mW - b;
        float top = b;
        const float bottom = (mLayout.mEntitiesPane.mH - b) - ih;
        QuillmossColor::ClearMixer();
        arrow->Draw(left, top, 2);
        arrow->Draw(left, bottom);
        top += ih;
        const QuillmossColor black(0.0f, 0.0f, 0.0f, 1.0f);
        AmberBitmap::DrawRectFill(left, top, left + 2.0f, bottom, black);
        AmberBitmap::DrawRectFill(right - 2.0f, top, right, bottom, black);
        // An empty list has no thumb, which also avoids dividing by zero. With 16 entries and a
        // scroll of 4, the thumb runs from 0.25 to 0.75 of the track; with fewer than eight
        // entries its end is held at the bottom.
        if(mEntities.mTotal > 0)
        {
            const float total = static_cast<float>(mEntities.mTotal);
            const float start = mEntities.mScroll / total;
            const float end = std::min(1.0f, (mEntities.mScroll + cxEntityRows) / total);
            const float span = bottom - top;
            AmberBitmap::DrawRectFill(left + 2.0f, top + span * start, right - 2.0f, top + span * end,
                                      QuillmossColor(0.1f, 0.1f, 0.1f, 1.0f));
            AmberBitmap::DrawRectFill(left + 4.0f, top + span * start + 2.0f, right - 4.0f, top + span * end - 2.0f,
                                      QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
        }
        QuillmossColor::ClearMixer();
    }
}

// Works on the totals and last row left by the latest drawing. The mouse is compared in canvas
// coordinates, while the rows are drawn relative to the pane.
void BrackenholdLevel::UpdateEntitiesPane(float mouseX, float mouseY, bool firstPress, bool held)
{
    const float b = mLayout.mEntitiesPane.mBorder;
    const float L = mLook.mLineHeight;
    auto clampScroll = [&]() {
        // The lower limit is applied last: with 5 entries the upper one is -3, and the scroll must
        // still come out as 0. The list can shrink between frames, hence the call before anything
        // else.
        mEntities.mScroll = std::max(0, std::min(mEntities.mScroll, mEntities.mTotal - cxEntityRows));
    };
    clampScroll();

    const bool inPaneY = mouseY >= 600.0f && mouseY <= cxCanvasHeightF;
    mEntities.mHoveredRow = -1;
    if(mouseX >= 966.0f && mouseX <= 1336.0f && inPaneY)
    {
        const float firstRow = 600.0f + 3.0f * b + L;
        if(mouseY >= firstRow && L + 2.0f > 0.0f)
        {
            // Rows are one line height plus two apart, as in RenderEntityRows. With a line height
            // of 18, a mouse 45 below the first row is on row 2.
            mEntities.mHoveredRow = static_cast<int>((mouseY - firstRow) / (L + 2.0f));
            if(mEntities.mHoveredRow > mEntities.mLastRow) mEntities.mHoveredRow = -1;
        }
        // The row on screen plus the scroll gives the entry number: row 2 at a scroll of 4 is
        // entry 6, counted from 0.
        if(firstPress && mEntities.mHoveredRow >= 0) ShowContextMenuAround(mEntities.mHoveredRow + mEntities.mScroll);
    }

    if(mouseX >= 1345.0f && mouseX <= cxCanvasWidthF && inPaneY && firstPress)
    {
        if(mouseY < 621.0f)
        {
            if(mEntities.mScroll > 0) mEntities.mScroll--;
        }
        else if(mouseY > 747.0f)
        {
            if(mEntities.mScroll < mEntities.mTotal - cxEntityRows) mEntities.mScroll++;
        }
        else
        {
            // A press between the two arrows starts a drag. The scroll and mouse position at its
            // start are kept, so each frame is worked out from them and rounding does not build
            // up.
            mEntities.mScrollbarDragging = true;
            mEntities.mDragStartScroll = mEntities.mScroll;
            mEntities.mDragStartMouseY = mouseY;
        }
    }
    if(mEntities.mScrollbarDragging)
    {
        const float line = L < 1.0f ? 1.0f : L;
        // One line height of mouse travel moves one entry: from scroll 3, pulling down 45 at a
        // line height of 18 gives 5.5, cut to 5. The mouse may leave the bar while dragging, since
        // its position is not tested here.
        mEntities.mScroll = static_cast<int>(mEntities.mDragStartScroll + (mouseY - mEntities.mDragStartMouseY) / line);
        clampScroll();
    }
    // Comes after the move, so the frame of the release still applies the last mouse position.
    if(!held) mEntities.mScrollbarDragging = false;
}
