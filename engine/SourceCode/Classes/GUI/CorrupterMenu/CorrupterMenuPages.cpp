// The Minions and Summon pages of the corrupter menu.
#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/Packs/CorrupterPacks.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Macros/HitDetection.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <cstdio>
#include <strings.h>

namespace
{
// Runs two pages of the menu, each with an update step that reads the mouse and a render step that
// draws what the update left in the members. The Minions page lists monsters by entity ID and lets
// clicks step the standing orders or one monster's own order. The Summon page lists packs, opens a
// confirmation on a click and, once confirmed, hides the menu and hands the pack's numbers to a
// Lua script. Both pages share this row geometry for hit testing and drawing, so the values must
// change together.
constexpr float kHeadingY = 60.0f;
constexpr float kRowHitTop = 100.0f;
constexpr float kFirstRowText = 108.0f;
constexpr float kRowHeight = 32.0f;

// Uses the height alone: 170 gives (170 - 100) / 32, cut to 2, and a point above the first row
// gives -1. There is no upper limit, so callers must compare the result with their list size
// before indexing.
int RowAt(float mouseY) { return mouseY < kRowHitTop ? -1 : static_cast<int>((mouseY - kRowHitTop) / kRowHeight); }

// The next step of a cycle of orders, or null when the value is not in it.
const char* NextInCycle(const char* value, const char* const* cycle, int length)
{
    if(!value) return nullptr;
    // The match ignores case and the modulo wraps the end: "Destroy" is index 3 of the standing
    // cycle, and (3 + 1) % 4 leads back to "Follow". The result points into the constant table, so
    // it stays valid when the caller overwrites the value it passed in.
    for(int i = 0; i < length; i++)
        if(strcasecmp(value, cycle[i]) == 0) return cycle[(i + 1) % length];
    return nullptr;
}
const char* const kStandingCycle[] = {"Follow", "Guard", "Hunt", "Destroy"};
const char* const kMonsterCycle[] = {"Standing Orders", "Follow", "Guard", "Hunt", "Destroy"};

const char* TextVariable(Actor* actor, const char* name)
{
    DataList* vars = actor ? actor->GetDataList() : nullptr;
    // The kind is checked first because the cast below is only valid for a text entry. A null
    // actor gives null too, which lets callers pass an unchecked one.
    if(!vars || vars->GetEntryKind(name) != DataList::ValueKind::Text) return nullptr;
    return static_cast<const char*>(vars->FetchDataEntry(name));
}

// Looks the ID up on every call, so no row holds an actor pointer that could outlive its actor. An
// entity that is not an Actor also gives null.
Actor* ActorOf(const MonsterPack& row)
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? dynamic_cast<Actor*>(entities->GetEntityI(row.mActorID)) : nullptr;
}
} // namespace

// ---- Minions ------------------------------------------------------------------------------
void CorrupterMenu::RefreshMonsterListing()
{
    // Cleared before the early return, so without an entity list the page is empty rather than
    // stale.
    mMinions.clear();
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(!list) return;
    DataLibrary* library = DataLibrary::Fetch();
    for(int i = 0; i < list->GetListSize(); i++)
    {
        auto* actor = dynamic_cast<Actor*>(static_cast<RootEntity*>(list->GetElementBySlot(i)));
        const char* command = TextVariable(actor, "sMonsterCommand");
        // TextVariable returns null for a non-actor, so this test also guards the actor calls
        // below.
        if(!command || strcasecmp(command, "Not a Monster") == 0) continue;
        MonsterPack row;
        row.mActorID = actor->GetID();
        row.mName = actor->GetName() ? actor->GetName() : "";
        const char* icon = TextVariable(actor, "sIconPath");
        row.rIcon = (icon && library) ? library->GetBitmap(icon) : nullptr;
        mMinions.push_back(row);
    }
}

void CorrupterMenu::DropGoneMinions()
{
    for(size_t i = 0; i < mMinions.size();)
    {
        // The index moves on only when the row is kept: after an erase the next row has slid into
        // slot i and still has to be tested.
        if(ActorOf(mMinions[i])) i++;
        else mMinions.erase(mMinions.begin() + static_cast<long>(i));
    }
}

void CorrupterMenu::UpdateMinionsMode(float mouseX, float mouseY)
{
    // Pruned first so that the hover and click below count only rows that still have an actor.
    DropGoneMinions();
    const bool wasHovered = mStandingOrdersHovered;
    mStandingOrdersHovered = IsPointWithin2DReal(mouseX, mouseY, mStandingOrdersButton);
    if(mStandingOrdersHovered && !wasHovered) Play("Menu|ChangeHighlight");

    const int before = mHighlightedMinion;
    mHighlightedMinion = RowAt(mouseY);
    if(mHighlightedMinion != before && mHighlightedMinion >= 0 &&
       mHighlightedMinion < static_cast<int>(mMinions.size()))
        Play("Menu|ChangeHighlight");

    if(!FirstPress("MouseLft")) return;
    if(mStandingOrdersHovered)
    {
        if(const char* next = NextInCycle(xStandingOrders.c_str(), kStandingCycle, 4)) xStandingOrders = next;
        Play("Menu|Select");
        return;
    }
    if(mHighlightedMinion < 0 || mHighlightedMinion >= static_cast<int>(mMinions.size())) return;
    Actor* actor = ActorOf(mMinions[static_cast<size_t>(mHighlightedMinion)]);
    const char* command = TextVariable(actor, "sMonsterCommand");
    // A non-null command proves that both the actor and its data list exist, which the unchecked
    // GetDataList call below relies on.
    if(!command) return;
    Play("Menu|Select");
    if(const char* next = NextInCycle(command, kMonsterCycle, 5))
        actor->GetDataList()->AddDataEntryS("sMonsterCommand", next);
}

void CorrupterMenu::RenderMinionsMode()
{
    DropGoneMinions();
    const char* headings[] = {"Name", "HP", "WP", "Location", "Orders"};
    for(int i = 0; i < 5; i++) rMainFont->DrawText(mMinionColumns[i + 1], kHeadingY, 0, 1.0f, headings[i]);

    char line[160];
    if(mStandingOrdersHovered)
    {
        AmberBitmap::DrawRectFill(mStandingOrdersButton.mLft, mStandingOrdersButton.mTop, mStandingOrdersButton.mRgt,
                                  mStandingOrdersButton.mBot, QuillmossColor(0.75f, 0.75f, 0.75f, 1.0f));
        QuillmossColor::ClearMixer();
    }
    snprintf(line, sizeof(line), "Current Standing Orders: %s", xStandingOrders.c_str());
    rMainFont->DrawText(mStandingOrdersButton.mLft + 8.0f, mStandingOrdersButton.mTop + 8.0f, 0, 1.0f, line);

    for(size_t i = 0; i < mMinions.size(); i++)
    {
        const MonsterPack& row = mMinions[i];
        // Row 2 has its text at 108 + 64 = 172 and its icon at 164, the top of the band that RowAt
        // maps to 2.
        const float y = kFirstRowText + kRowHeight * static_cast<float>(i);
        if(row.rIcon) row.rIcon->Draw(mMinionColumns[0], y - 8.0f);
        Actor* actor = ActorOf(row);
        if(!actor) continue;
        (static_cast<int>(i) == mHighlightedMinion ? mHighlightColour : mNormalColour).SetAsMixer();
        const bool scaleY = AmberFont::xScaleAffectsY;
        // The flag is static, so it is switched off just for the name and room, drawn at 0.8 and
        // 0.75, and then put back to its former value for other text.
        AmberFont::xScaleAffectsY = false;
        rMainFont->DrawText(mMinionColumns[1], y, 0, 0.8f, row.mName.c_str());
        BrackenholdRoom* room = actor->GetCurrentRoom();
        if(room) rMainFont->DrawText(mMinionColumns[4], y, 0, 0.75f, room->GetName());
        AmberFont::xScaleAffectsY = scaleY;
        const CombatStats& s = actor->GetStatistics();
        snprintf(line, sizeof(line), "%i/%i", s.mHealth, s.mHealthMax);
        rMainFont->DrawText(mMinionColumns[2], y, 0, 1.0f, line);
        snprintf(line, sizeof(line), "%i/%i", s.mWillPower, s.mWillPowerMax);
        rMainFont->DrawText(mMinionColumns[3], y, 0, 1.0f, line);
        if(const char* command = TextVariable(actor, "sMonsterCommand"))
            rMainFont->DrawText(mMinionColumns[5], y, 0, 1.0f, command);
        QuillmossColor::ClearMixer();
    }
}

// ---- Summon -------------------------------------------------------------------------------
void CorrupterMenu::ExecuteSummon(SummonPack* pack)
{
    if(mSummonScript.empty() || !pack) return;
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // The local copy keeps the path valid for the whole call even if running the script leads to
    // mSummonScript being changed.
    const std::string script = mSummonScript;
    // Nothing here lowers xPlayerMP; the script receives the cost as its second number.
    lua->ExecuteLuaFile(script.c_str(), 2, "N", static_cast<double>(pack->mScriptNumber), "N",
                        static_cast<double>(pack->mMPCost));
}

void CorrupterMenu::UpdateSummonMode(float mouseX, float mouseY)
{
    const int total = static_cast<int>(xSummonPackList.size());
    // While the confirmation is open this branch is skipped, which freezes mHighlightedSummon on
    // the clicked row; moving the mouse to a button cannot change the choice.
    if(!mSummonConfirmationOpen)
    {
        const int before = mHighlightedSummon;
        mHighlightedSummon = RowAt(mouseY);
        if(FirstPress("MouseLft"))
        {
            if(mHighlightedSummon < 0 || mHighlightedSummon >= total) return;
            mSummonConfirmationOpen = true;
            // Decided once, at opening, then used both to draw Confirm and to accept it. A cost
            // equal to the MP passes: with 5 MP a cost of 5 is affordable and 6 is not.
            mSummonAffordable = xSummonPackList[static_cast<size_t>(mHighlightedSummon)]->mMPCost <= xPlayerMP;
            Play("Menu|Select");
        }
        if(mHighlightedSummon != before && mHighlightedSummon >= 0 && mHighlightedSummon < total)
            Play("Menu|ChangeHighlight");
        return;
    }

    if(!FirstPress("MouseLft")) return;
    if(IsPointWithin2DReal(mouseX, mouseY, mCancelButton))
    {
        Play("Menu|Select");
        mHighlightedSummon = -1;
        mSummonConfirmationOpen = false;
        return;
    }
    if(mSummonAffordable && IsPointWithin2DReal(mouseX, mouseY, mConfirmButton))
    {
        Play("Menu|Select");
        mSummonConfirmationOpen = false;
        SetVisibility(false);
        // The range is checked again because an earlier update stored the index; outside it
        // ExecuteSummon gets null and returns.
        SummonPack* pack = (mHighlightedSummon >= 0 && mHighlightedSummon < total)
                               ? xSummonPackList[static_cast<size_t>(mHighlightedSummon)].get()
                               : nullptr;
        ExecuteSummon(pack);
    }
}

void CorrupterMenu::RenderSummonMode()
{
    rMainFont->DrawText(44.0f, kHeadingY, 0, 1.0f, "Name");
    rMainFont->DrawText(304.0f, kHeadingY, 0, 1.0f, "Cost");
    char line[160];
    for(size_t i = 0; i < xSummonPackList.size(); i++)
    {
        const SummonPack& pack = *xSummonPackList[i];
        const float y = kFirstRowText + kRowHeight * static_cast<float>(i);
        if(pack.rIcon) pack.rIcon->Draw(12.0f, y - 8.0f);
        // Cost is tested before the highlight, so a row that is too dear keeps its colour even
        // under the mouse.
        if(pack.mMPCost > xPlayerMP) mUnaffordableColour.SetAsMixer();
        else if(static_cast<int>(i) == mHighlightedSummon) mHighlightColour.SetAsMixer();
        else mNormalColour.SetAsMixer();
        rMainFont->DrawText(44.0f, y, 0, 1.0f, pack.mName.c_str());
        snprintf(line, sizeof(line), "%i", pack.mMPCost);
        rMainFont->DrawText(304.0f, y, 0, 1.0f, line);
        QuillmossColor::ClearMixer();
    }

    if(mHighlightedSummon < 0 || mHighlightedSummon >= static_cast<int>(xSummonPackList.size())) return;
    const SummonPack& pack = *xSummonPackList[static_cast<size_t>(mHighlightedSummon)];
    if(pack.rPortrait) pack.rPortrait->Draw(819.6f - pack.rPortrait->GetTrueWidth() / 2.0f, 60.0f);
    PerkPack* army = PerkPack::Find("Army of Monsters");
    // The same count is added to both figures: with 3 unlocks, 20 HP and 10 WP are shown as 23 and
    // 13.
    const int bonus = army ? army->GetUnlockCount() : 0;
    snprintf(line, sizeof(line), "Cost: %i MP", pack.mMPCost);
    rMainFont->DrawText(380.0f, 616.0f, 0, 1.0f, line);
    snprintf(line, sizeof(line), "HP: %i  WP: %i", pack.mHealth + bonus, pack.mWillPower + bonus);
    rMainFont->DrawText(380.0f, 636.0f, 0, 1.0f, line);
    // The height comes from the slot, so an unset line leaves a gap: slots 0 and 2 land at 656 and
    // 696.
    for(int i = 0; i < SummonPack::cxLines; i++)
        if(pack.mHasLine[i]) rMainFont->DrawText(380.0f, 656.0f + 20.0f * i, 0, 1.0f, pack.mLines[i].c_str());
    if(mSummonConfirmationOpen) RenderSummonConfirmation();
}

void CorrupterMenu::RenderSummonConfirmation()
{
    const int cost = (mHighlightedSummon >= 0 && mHighlightedSummon < static_cast<int>(xSummonPackList.size()))
                         ? xSummonPackList[static_cast<size_t>(mHighlightedSummon)]->mMPCost
                         : 0;
    BorderCard::RenderBorderCardOver(rCardBorder, mConfirmBox, CARD_ALL);
    DrawTextButton(mCancelButton, "Cancel", QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
    // Drawn under the same flag that UpdateSummonMode requires for the click, so an undrawn button
    // cannot be pressed.
    if(mSummonAffordable) DrawTextButton(mConfirmButton, "Confirm", QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
    char mp[64], price[64];
    snprintf(mp, sizeof(mp), "Your MP: %i", xPlayerMP);
    snprintf(price, sizeof(price), "Cost: %i", cost);
    const char* lines[] = {mSummonAffordable ? "Really summon this monster?" : "Not enough MP!", mp, price};
    for(int i = 0; i < 3; i++)
        rMainFont->DrawText(mConfirmBox.mLft + 12.0f, mConfirmBox.mTop + 12.0f + 20.0f * i, 0, 1.0f, lines[i]);
}
