// A Lua state, a data library and a map manager (for the party inventory),
// with the shared experience table emptied before and after each test.
#pragma once

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace combatanttest
{
class CombatantFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AdvCombatEntity::SetMaxLevels(0);
        mLua.reset(new quilltest::LuaTestState());
        mLua->Installed().Make(&Global::mMapManager);
    }
    void TearDown() override
    {
        mLua.reset();
        AdvCombatEntity::SetMaxLevels(0);
    }

    AdventureInventory* Inventory() { return AdventureInventory::Fetch(); }

    // A new item with bonuses at the given statistic indices.
    static AdventureItem* MakeItem(const char* name, std::vector<std::pair<int, int>> bonuses = {})
    {
        AdventureItem* item = new AdventureItem();
        item->SetName(name);
        for(const auto& bonus : bonuses) item->SetStatistic(bonus.first, bonus.second);
        return item;
    }

    // Builds the experience table from the entries.
    static void SetTable(const std::vector<int>& entries)
    {
        AdvCombatEntity::SetMaxLevels(static_cast<int>(entries.size()));
        for(size_t i = 0; i < entries.size(); i++) AdvCombatEntity::SetExpForLevel(static_cast<int>(i), entries[i]);
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
};
}
