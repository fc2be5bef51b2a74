// A Lua state, a data library and a map manager (with the party inventory and
// the combat roster), and a small item script: gxItems in Lua maps an item
// name to its description, and the script makes items of those names only.
#pragma once

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "LuaTestState.h"
#include "Managers.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace inventorytest
{
// Fields: stack (stackable), gems (socket count), equip (a slot name the item
// fits, worn by anyone listed in who), value, quality (none).
constexpr const char* cxItemScript = R"(
local name = LM_GetScriptArgument(0)
local def = gxItems and gxItems[name]
gxRuns = (gxRuns or 0) + 1
if def == nil then return end
AdInv_CreateItem(name)
if def.stack then AdItem_SetProperty("Is Stackable") end
if def.gems then AdItem_SetProperty("Gem Slots", def.gems) end
if def.value then AdItem_SetProperty("Value", def.value) end
if def.equip then
  AdItem_SetProperty("Is Equipment", true)
  AdItem_SetProperty("Add Equippable Slot", def.equip)
  for _, who in ipairs(def.who or {}) do AdItem_SetProperty("Add Equippable Character", who) end
end
if def.atk then AdItem_SetProperty("Statistic", 1, def.atk) end
DL_PopActiveObject()
DL_PopActiveObject()
)";

constexpr const char* cxItemTable = R"(
gxItems = {
  ["Potion"] = {stack = true, value = 10},
  ["Ether"] = {stack = true, value = 25},
  ["Bronze Sword"] = {equip = "Weapon", who = {"Mei"}, gems = 2, value = 100, atk = 7},
  ["Ruby"] = {value = 50},
  ["Opal"] = {value = 60},
  ["Rope"] = {},
}
)";

class InventoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua.reset(new quilltest::LuaTestState());
        quilltest::Managers& installed = mLua->Installed();
        installed.Preserve(AdventureItem::xItemUniqueIDCounter);
        installed.Make(&Global::mMapManager);
        mLua->Dir().Write("Items.lua", cxItemScript);
        installed.AtEnd([]() { ResetString(AdventureLevel::xItemListPath, nullptr); });
        ResetString(AdventureLevel::xItemListPath, mLua->Dir().File("Items.lua").c_str());
        EXPECT_TRUE(mLua->Run(cxItemTable)) << mLua->LastError();
    }
    void TearDown() override { mLua.reset(); }

    AdventureInventory* Inventory() { return AdventureInventory::Fetch(); }
    AdvCombat* Combat() { return AdvCombat::Fetch(); }

    // Runs the item script as the game does; the item it appended, or none.
    AdventureItem* Make(const char* name)
    {
        Inventory()->ClearAppendedFlag();
        AdventureInventory::RunItemScript(name);
        return Inventory()->WasLastItemAppended() ? static_cast<AdventureItem*>(Inventory()->GetItemList()->GetTail())
                                                  : nullptr;
    }

    // A plain item made in C++, not held by anyone.
    static AdventureItem* Loose(const char* name, bool stackable = false, int stack = 1)
    {
        AdventureItem* item = new AdventureItem();
        item->SetName(name);
        item->SetStackable(stackable);
        item->SetStackSize(stack);
        return item;
    }

    // Held entries as "Name xN" in list order.
    std::vector<std::string> Held()
    {
        std::vector<std::string> out;
        AmberLinkedList* list = Inventory()->GetItemList();
        for(int i = 0; i < list->GetListSize(); i++)
        {
            auto* item = static_cast<AdventureItem*>(list->GetElementBySlot(i));
            out.push_back(std::string(item->GetName()) + " x" + std::to_string(item->GetStackSize()));
        }
        return out;
    }

    // A roster member with the named equipment slots.
    AdvCombatEntity* AddMember(const char* name, std::vector<const char*> slots)
    {
        AdvCombatEntity* member = new AdvCombatEntity();
        member->SetInternalName(name);
        for(const char* slot : slots) member->CreateEquipmentSlot(slot);
        Combat()->RegisterPartyMember(name, member);
        return member;
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
};
}
