// The character pane: the portrait, the player's statistics, the system
// lines and the player's inventory, whose rows examine, use, unequip and
// drop items.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstring>

namespace
{
// Null when there is no entity manager, and possibly when it has no player, so callers test the
// result before using it.
Actor* PlayerActor()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

const QuillmossColor cxWhite(1.0f, 1.0f, 1.0f, 1.0f);
const QuillmossColor cxRed(1.0f, 0.0f, 0.0f, 1.0f);
}

// ---- Inventory list ----------------------------------------------------------------------------
void BrackenholdLevel::ReconstituteInventory()
{
    // Emptying the rows first means that a missing player or bag leaves an empty list, not rows
    // that point at old items.
    mInventory.mRows.clear();
    Actor* player = PlayerActor();
    if(!player) return;
    // Clearing the flag here is what stops the draw and mouse code, which both test it, from
    // rebuilding the list on each pass.
    player->SetReconstituteFlag(false);
    mInventory.mCarriedTotal = player->GetInventorySize();
    InventorySubClass* bag = player->GetInventory();
    if(!bag) return;
    AmberLinkedList* list = bag->GetList();
    for(int i = 0; i < list->GetListSize(); i++)
    {
        auto* item = static_cast<InventoryItem*>(list->GetElementBySlot(i));
        if(!item) continue;
        bool merged = false;
        for(InventoryPack& pack : mInventory.mRows)
        {
            // Items merge by name alone, and the row keeps the first one found. A bag of rope,
            // key, rope gives two rows, rope with a count of 2 and key with 1, and a click on the
            // rope row acts on the first rope.
            if(strcmp(pack.rItem->GetName(), item->GetName())) continue;
            pack.mCount++;
            merged = true;
            break;
        }
        if(merged) continue;
        InventoryPack pack;
        pack.rItem = item;
        pack.mCount = 1;
        mInventory.mRows.push_back(pack);
    }
}

// Header rows give a negative slot once mHeaderRows is subtracted, so they have no entry and yield
// null. The pointer leads into mRows and holds only until the next rebuild.
const InventoryPack* BrackenholdLevel::GetInventoryEntry(int slot) const
{
    if(slot < 0 || slot >= GetInventoryListSize()) return nullptr;
    return &mInventory.mRows[static_cast<size_t>(slot)];
}

// The list is anchored to the pane's bottom and grows upward, one line height for each entry. With
// 4 entries and a line height of 15, row 0 starts at mY + mH - 85 - 60 + 15 + 7.5 + 15, which is
// 107.5 above the bottom. Row -1 is the "Inventory" heading one line higher.
float BrackenholdLevel::GetInventoryRowTop(int row) const
{
    const float L = mLook.mLineHeight;
    const float n = static_cast<float>(mInventory.mRows.size());
    return mLayout.mCharacterPane.mY + mLayout.mCharacterPane.mH + cInvOffset - n * L + 15.0f + 0.5f * L +
           (row + 1) * L;
}

// ---- Drawing -----------------------------------------------------------------------------------
void BrackenholdLevel::RenderCharacterPaneItem(const char* text, const char* label, bool hovered, bool useHovered,
                                               bool dropHovered, float& y, bool withDrop)
{
    // Returning here leaves y where it was, so a row without text or label takes up no space and
    // the next one is drawn in its place.
    if(!text || !label || !mInterface.rSmallFont) return;
    const float W = mLayout.mCharacterPane.mW, b = mLayout.mCharacterPane.mBorder;
    cxWhite.SetAsMixer();
    mInterface.rSmallFont->DrawText(b + 12.0f, y, 0, 1.0f, text);
    if(hovered)
    {
        (useHovered ? cxRed : cxWhite).SetAsMixer();
        mInterface.rSmallFont->DrawText(W - b - 115.0f, y, 0, 1.0f, label);
        if(withDrop)
        {
            (dropHovered ? cxRed : cxWhite).SetAsMixer();
            mInterface.rSmallFont->DrawText(W - b - 60.0f, y, 0, 1.0f, "Drop");
        }
        cxWhite.SetAsMixer();
    }
    // The caller's y moves on by one line, which is how successive calls stack their rows.
    y += mLook.mLineHeight;
}

void BrackenholdLevel::RenderInventory(float& y)
{
    Actor* player = PlayerActor();
    // Rows hold bare item pointers, so a pending rebuild has to happen before the loop reads names
    // through them.
    if(player && player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    int k = 0;
    for(const InventoryPack& pack : mInventory.mRows)
    {
        char buffer[256];
        if(pack.mCount < 2) snprintf(buffer, sizeof(buffer), "%s", pack.rItem->GetName());
        else snprintf(buffer, sizeof(buffer), "%s x%i", pack.rItem->GetName(), pack.mCount);
        // Entry k sits below the header rows: with two of them, entry 0 is highlighted when the
        // hovered row is 2.
        const bool hovered = mInventory.mHeaderRows + k == mInventory.mHoveredRow;
        RenderCharacterPaneItem(buffer, pack.rItem->GetUseString(), hovered, mInventory.mUseLabelHovered,
                                mInventory.mDropLabelHovered, y);
        k++;
    }
}

void BrackenholdLevel::RenderCharacterPane()
{
    // The helpers below draw in pane coordinates and rely on this shift. It is undone at the end,
    // so an early return in between would displace whatever is drawn next.
    gfx::Translate(mLayout.mCharacterPane.mX, mLayout.mCharacterPane.mY, 0.0f);
    RenderBorder(0.0f, 0.0f, mLayout.mCharacterPane.mW, mLayout.mCharacterPane.mH, mLayout.mCharacterPane.mBorder,
                 mLook.mFrameColor, mLook.mFillColor);
    // The portrait, or in its place the playing damage popup; the stats are written over either.
    if(IsDamageAnimating()) RenderDamageAnimation();
    else RenderActivePortrait();
    Actor* player = PlayerActor();
    if(player && mInterface.rSmallFont) RenderPlayerStats(player);
    if(mInterface.rSmallFont && !mCharacter.mSystemLines.empty()) RenderSystemLines();
    if(player && mInterface.rSmallFont) RenderInventoryList(player);
    gfx::Translate(-mLayout.mCharacterPane.mX, -mLayout.mCharacterPane.mY, 0.0f);
    QuillmossColor::ClearMixer();
}

void BrackenholdLevel::RenderActivePortrait()
{
    if(!mCharacter.rActivePortrait) return;
    const float W = mLayout.mCharacterPane.mW, H = mLayout.mCharacterPane.mH, b = mLayout.mCharacterPane.mBorder;
    const float tw = static_cast<float>(mCharacter.rActivePortrait->GetTrueWidthSafe());
    const float th = static_cast<float>(mCharacter.rActivePortrait->GetTrueHeightSafe());
    // The portrait must fit inside the borders with 100 units of height left free. For a free area
    // of 400 by 600 and an 800 by 600 bitmap, sx is 0.5 and sy is 1, and the smaller one is used
    // so that neither side overflows.
    const float sx = (W - 2.0f * b) / tw, sy = (H - 100.0f - 2.0f * b) / th;
    // A pane too small for the border and the reserved height gives a zero or negative scale,
    // which would mirror the picture or break the 1 / s below.
    if(sx <= 0.0f || sy <= 0.0f) return;
    const float s = sx < sy ? sx : sy;
    gfx::Translate(W / 2.0f, (H - 100.0f) / 2.0f, 0.0f);
    gfx::Scale(s, s, 1.0f);
    // The 25 is added inside the scaling, so at a scale of 0.5 it shifts the picture by 12.5
    // units.
    mCharacter.rActivePortrait->Draw(-tw / 2.0f, -th / 2.0f + 25.0f);
    // Undone in reverse order, scale before translation, because the translation was made in
    // unscaled units.
    gfx::Scale(1.0f / s, 1.0f / s, 1.0f);
    gfx::Translate(-W / 2.0f, -(H - 100.0f) / 2.0f, 0.0f);
}

void BrackenholdLevel::RenderPlayerStats(Actor* player)
{
    const float b = mLayout.mCharacterPane.mBorder, L = mLook.mLineHeight;
    mLook.mTextColor.SetAsMixer();
    const CombatStats stats = player->GetCombatStatistics();
    float y = b;
    char buffer[128];
    // The lambda advances y itself, so status lines that don't apply leave no gap.
    auto line = [&](const char* text) {
        mInterface.rSmallFont->DrawText(b, y, 0, 1.0f, text);
        y += L;
    };
    line(" Your Stats:");
    snprintf(buffer, sizeof(buffer), "  Health: %i/%i", stats.mHealth, stats.mHealthMax);
    line(buffer);
    snprintf(buffer, sizeof(buffer), "  Willpower: %i/%i", stats.mWillPower, stats.mWillPowerMax);
    line(buffer);
    snprintf(buffer, sizeof(buffer), "  Stamina: %i/%i", stats.mStamina, stats.mStaminaMax);
    line(buffer);
    // Being stunned takes precedence: a stunned player with no willpower sees only the stunned
    // line.
    if(player->IsStunned())
    {
        snprintf(buffer, sizeof(buffer), "  Stunned! (%i)", player->GetTurnsToRecovery());
        line(buffer);
    }
    else if(stats.mWillPower < 1)
    {
        line("  Confounded!");
    }
    int turns = 0;
    if(ReadSlimeTurns(player, turns) && turns >= 1)
    {
        // The count runs down from 30, so 12 turns of infection show as 18 turns left.
        snprintf(buffer, sizeof(buffer), "  Infected! (%i turns left)", 30 - turns);
        line(buffer);
    }
}

void BrackenholdLevel::RenderSystemLines()
{
    const float W = mLayout.mCharacterPane.mW, b = mLayout.mCharacterPane.mBorder;
    mLook.mTextColor.SetAsMixer();
    const float height = static_cast<float>(mInterface.rSmallFont->GetTextHeight());
    for(size_t i = 0; i < mCharacter.mSystemLines.size(); i++)
    {
        const char* text = mCharacter.mSystemLines[i].c_str();
        // An empty line is skipped but keeps its place, since the height comes from the index i.
        // Each line is aligned to the right by its own width.
        if(!*text) continue;
        mInterface.rSmallFont->DrawText(W - b - mInterface.rSmallFont->GetTextWidth(text), height * i + b, 0, 1.0f,
                                        text);
    }
}

void BrackenholdLevel::RenderInventoryList(Actor* player)
{
    const float W = mLayout.mCharacterPane.mW, b = mLayout.mCharacterPane.mBorder, L = mLook.mLineHeight;
    // This must precede the heading's position, which depends on the number of rows.
    if(player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    // GetInventoryRowTop answers in canvas coordinates, while drawing here is already shifted to
    // the pane, so the pane's mY is taken off again.
    const float yh = GetInventoryRowTop(-1) - mLayout.mCharacterPane.mY;
    const int hovered = mInventory.mHoveredRow;
    if(hovered >= 0)
    {
        QuillmossColor::ClearMixer();
        // Filled before any text so that the row's words stay on top of the bar. Row 0 begins one
        // line below the heading.
        AmberBitmap::DrawRectFill(b, yh + L + hovered * L, W - b, yh + 2.0f * L + hovered * L,
                                  QuillmossColor(0.25f, 0.25f, 0.25f, 1.0f));
    }
    mLook.mTextColor.SetAsMixer();
    mInterface.rSmallFont->DrawText(b + 8.0f, yh, 0, 1.0f, "Inventory");
    float y = yh + L;
    // Counted anew on each draw, starting with "Open Self-Menu". The mouse code subtracts the
    // count of the last draw to turn a pane row into an entry: with weapon and armor both listed
    // it is 3, so row 3 is entry 0.
    mInventory.mHeaderRows = 1;
    mInterface.rSmallFont->DrawText(b + 16.0f, y, 0, 1.0f, "Open Self-Menu");
    y += L;
    mInventory.mWeaponRowListed = false;
    char buffer[256];
    const bool use = mInventory.mUseLabelHovered, drop = mInventory.mDropLabelHovered;
    if(InventoryItem* weapon = player->GetWeapon())
    {
        mInventory.mHeaderRows++;
        // Row 1 may hold something else when no weapon is equipped, so the click handler needs
        // this to know what was drawn there.
        mInventory.mWeaponRowListed = true;
        snprintf(buffer, sizeof(buffer), "(Weapon) %s", weapon->GetName());
        RenderCharacterPaneItem(buffer, "Unequip", hovered == 1, use, drop, y, !Actor::xAllowOneWeapon);
    }
    if(InventoryItem* armor = player->GetArmor())
    {
        mInventory.mHeaderRows++;
        snprintf(buffer, sizeof(buffer), "(Armor) %s", armor->GetName());
        RenderCharacterPaneItem(buffer, "Unequip", hovered == 2, use, drop, y, !Actor::xAllowOneArmor);
    }
    RenderInventory(y);
}

// ---- Mouse -------------------------------------------------------------------------------------
void BrackenholdLevel::UpdateCharacterPane(float mouseX, float mouseY, bool firstPress)
{
    // Both are reset before the bounds test, so a mouse that leaves the pane leaves no label lit.
    mInventory.mUseLabelHovered = false;
    mInventory.mDropLabelHovered = false;
    Actor* player = PlayerActor();
    if(player && player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    const float L = mLook.mLineHeight;
    // The bounds are in canvas coordinates, and the line height is tested because it is the
    // divisor below.
    if(mouseX < 966.0f || mouseX > cxCanvasWidthF || mouseY < 0.0f || mouseY > 600.0f || L <= 0.0f)
    {
        mInventory.mHoveredRow = -1;
        return;
    }
    const float n = static_cast<float>(mInventory.mRows.size());
    const float top = mLayout.mCharacterPane.mH + cInvOffset - n * L + 2.5f * L;
    // With mH 600, a line height of 15 and 4 entries, top is 600 - 85 - 60 + 37.5 = 492.5, and a
    // mouse at 530 gives 2.5, so row 2.
    mInventory.mHoveredRow = static_cast<int>((mouseY - top) / L);
    // The cast rounds toward zero, so a mouse just above top would count as row 0 without the
    // first test. The upper bound counts carried items, not merged rows, so a hovered row can lie
    // below the last entry; GetInventoryEntry answers null for it.
    if(mouseY < top || mInventory.mHoveredRow >= mInventory.mCarriedTotal + mInventory.mHeaderRows)
        mInventory.mHoveredRow = -1;
    if(mInventory.mHoveredRow >= 0)
    {
        const float unequip =
            mInterface.rSmallFont ? static_cast<float>(mInterface.rSmallFont->GetTextWidth("Unequip")) : 0.0f;
        // These ranges are fixed canvas positions, 55 apart like the labels drawn 115 and 60 from
        // the right border. The first is as wide as "Unequip" whatever the row's own label says,
        // and empty without a font.
        if(mouseX >= 1248.0f && mouseX < 1248.0f + unequip) mInventory.mUseLabelHovered = true;
        else if(mouseX >= 1303.0f && mouseX < 1363.0f) mInventory.mDropLabelHovered = true;
    }
    if(firstPress)
        CharacterHandleItemUse(mInventory.mHoveredRow, mInventory.mUseLabelHovered, mInventory.mDropLabelHovered);
}

void BrackenholdLevel::CharacterHandleItemUse(int row, bool use, bool drop)
{
    Actor* player = PlayerActor();
    if(!player || row < 0) return;
    if(player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    // The flag dates from the last draw, so the weapon itself is checked again before it is used.
    const bool weaponRow = mInventory.mWeaponRowListed && row == 1 && player->GetWeapon();
    const InventoryPack* entry = GetInventoryEntry(row - mInventory.mHeaderRows);
    // The list is rebuilt whenever the bag changes; an entry whose item left
    // the bag meanwhile is treated as an empty row.
    InventoryItem* item = nullptr;
    if(entry && player->GetInventory() && player->GetInventory()->GetSlotOfItemP(entry->rItem) >= 0)
        item = entry->rItem;
    // Only using, unequipping and dropping depend on this; the self-menu and examining stay open
    // to a stunned or controlled player.
    const bool mayAct = !player->IsStunned() && !player->IsControlled() && player->GetTeam() == 1;

    // Tested before the labels, so a click anywhere along this row opens the menu.
    if(row == 0)
    {
        PushSelfMenu();
        return;
    }
    if(use)
    {
        // A refused action ends the click here and doesn't fall through to examining the item.
        if(!mayAct) return;
        if(weaponRow)
        {
            player->UnequipWeapon();
            // The same instruction that a drop sets to spend the turn. The item branch below sets
            // none itself.
            Actor::xInstruction = -2;
        }
        else if(item)
        {
            player->UseItemByPtr(item);
        }
        return;
    }
    if(drop)
    {
        if(!mayAct) return;
        if(weaponRow)
        {
            player->DropItem(player->GetWeapon());
            Actor::xInstruction = -2;
        }
        else
        {
            // A drop spends the turn, also over a row that holds nothing.
            if(item) player->DropItemByPtr(item);
            Actor::xInstruction = -2;
        }
        return;
    }
    // Reached when the click was on neither label, and it costs no turn here.
    if(weaponRow) ContextMenu::ExamineTargetItem(player->GetWeapon());
    else if(item) ContextMenu::ExamineTargetItem(item);
}

void BrackenholdLevel::PushSelfMenu()
{
    if(mMenus.mSelfMenuScript.empty())
    {
        DebugManager::ForcePrint("Error: No script for self-menu population.\n");
        return;
    }
    auto* menu = new FlexMenu();
    // The script receives the new menu and fills it before it goes on the stack. Without a Lua
    // manager it is pushed as it was constructed.
    if(LuaManager* lua = LuaManager::Fetch()) lua->PushExecPop(menu, mMenus.mSelfMenuScript.c_str());
    if(MapManager* maps = MapManager::Fetch()) maps->PushMenuStack(menu);
    else delete menu;
}
