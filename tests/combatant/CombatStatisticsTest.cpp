// The statistics record and how a combatant composes its final group from
// the six others and its equipped items.
#include "Classes/AdvCombat/CombatStatistics.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Classes/Root/ObjectKind.h"
#include "CombatantFixture.h"

#include <cstdio>
#include <string>

namespace
{
using combatanttest::CombatantFixture;

// Checks bounds, addition and clamping on plain records first, then drives whole combatants
// through ComputeStatistics. Writes to a group reach the totals when that call runs, so the tests
// write, recompute and then read. Health is held apart from the totals and meets a changed maximum
// at the next SetHealth. The last tests cover who owns an equipped item, by asking for the kind of
// its address before and after the owner is deleted, and the curve that turns resistance points
// into a factor.
TEST(CombatStatisticsTest, IndexAccessOutsideTheRecordIsIgnored)
{
    struct Case
    {
        int index;
        int written;
        int readBack;
    };
    // Indices 0 to 24 lie inside the record; a write to -1, 25 or 1000 is dropped, and reading
    // there gives 0.
    const std::vector<Case> cases = {
        {0, 12, 12}, {24, -7, -7}, {7, 2147483647, 2147483647}, {-1, 9, 0}, {25, 9, 0}, {1000, 9, 0},
    };
    for(const Case& c : cases)
    {
        CombatStatistics stats;
        stats.Initialize();
        stats.SetStatByIndex(c.index, c.written);
        EXPECT_EQ(stats.GetStatByIndex(c.index), c.readBack) << "index " << c.index;
        // Counts the entries that are not zero instead of adding their values, so a stray write to
        // another index shows whatever its size.
        int sum = 0;
        for(int i = 0; i < STATS_TOTAL; i++) sum += stats.GetStatByIndex(i) != 0 ? 1 : 0;
        EXPECT_EQ(sum, c.readBack != 0 ? 1 : 0) << "only the one index may change, index " << c.index;
    }
}

TEST(CombatStatisticsTest, AddingAndClampingActIndexByIndex)
{
    CombatStatistics a, b;
    a.Initialize();
    b.Initialize();
    for(int i = 0; i < STATS_TOTAL; i++)
    {
        // The two series give each index its own total, so a mixed-up index would show: at 5 it is
        // 5 + 85 = 90, which is 100 - 2 * 5.
        a.SetStatByIndex(i, i);
        b.SetStatByIndex(i, 100 - 3 * i);
    }
    a.AddStatistics(b);
    for(int i = 0; i < STATS_TOTAL; i++) EXPECT_EQ(a.GetStatByIndex(i), 100 - 2 * i) << i;
    EXPECT_EQ(b.GetStatByIndex(5), 85) << "the other record is left as it was";

    struct Case
    {
        int hpMax;
        int clamped;
    };
    for(const Case& c : std::vector<Case>{{-5, 1}, {0, 1}, {1, 1}, {7, 7}})
    {
        CombatStatistics s;
        s.Zero();
        s.SetHPMax(c.hpMax);
        s.SetStatByIndex(STATS_MPMAX, -4);
        s.SetInitiative(-9);
        s.ClampStatistics();
        EXPECT_EQ(s.GetStatByIndex(STATS_HPMAX), c.clamped);
        EXPECT_EQ(s.GetStatByIndex(STATS_MPMAX), -4) << "only maximum health is clamped";
        EXPECT_EQ(s.GetStatByIndex(STATS_INITIATIVE), -9);
    }
}

// Adds nothing but a suite name of its own; the item helper, the Lua state and the resetting of
// the experience table come from CombatantFixture.
class ComputeStatisticsTest : public CombatantFixture
{
};

TEST_F(ComputeStatisticsTest, FinalGroupSumsTheSixGroupsAndCountedItems)
{
    struct Write
    {
        // Group 6 is the final group and group 2 is rebuilt from the items, so a value written to
        // either is lost at the next recomposition.
        int group, index, value;
    };
    struct Equip
    {
        const char* slot;
        bool counted;
        std::vector<std::pair<int, int>> bonuses;
    };
    struct Case
    {
        const char* what;
        std::vector<Write> writes;
        std::vector<Equip> items;
        std::vector<std::pair<int, int>> expected; // index, final value
    };
    // Maximum health is the one total with a floor: 10 + 5 - 3 + 2 + 1 gives 15, while -20 from
    // the base and 5 from the armour give -15, which is raised to 1.
    const std::vector<Case> cases = {
        {"all zero", {}, {}, {{STATS_HPMAX, 1}, {STATS_ATTACK, 0}, {STATS_TERRIFY, 0}}},
        {"health from every group",
         {{0, STATS_HPMAX, 10}, {1, STATS_HPMAX, 5}, {3, STATS_HPMAX, -3}, {4, STATS_HPMAX, 2}, {5, STATS_HPMAX, 1}},
         {},
         {{STATS_HPMAX, 15}}},
        {"a value written into the final group is replaced",
         {{6, STATS_ATTACK, 99}, {0, STATS_ATTACK, 4}},
         {},
         {{STATS_ATTACK, 4}}},
        {"the equipment group is rebuilt from the items", {{2, STATS_EVADE, 50}}, {}, {{STATS_EVADE, 0}}},
        {"an item adds its bonus",
         {{0, STATS_ATTACK, 3}},
         {{"Weapon", true, {{STATS_ATTACK, 4}}}},
         {{STATS_ATTACK, 7}}},
        {"an item in a slot that does not count adds nothing",
         {{0, STATS_ATTACK, 3}},
         {{"Weapon", false, {{STATS_ATTACK, 4}}}},
         {{STATS_ATTACK, 3}}},
        {"two items add up",
         {},
         {{"Weapon", true, {{STATS_ACCURACY, 2}, {STATS_RESIST_FLAMING, 5}}}, {"Armour", true, {{STATS_ACCURACY, 3}}}},
         {{STATS_ACCURACY, 5}, {STATS_RESIST_FLAMING, 5}}},
        {"other finals may be negative",
         {{0, STATS_INITIATIVE, -5}, {4, STATS_MPMAX, -2}},
         {},
         {{STATS_INITIATIVE, -5}, {STATS_MPMAX, -2}}},
        {"negative health total is raised to 1",
         {{0, STATS_HPMAX, -20}},
         {{"Armour", true, {{STATS_HPMAX, 5}}}},
         {{STATS_HPMAX, 1}}},
    };
    for(const Case& c : cases)
    {
        AdvCombatEntity entity;
        for(const Write& w : c.writes) entity.SetStatistic(w.group, w.index, w.value);
        for(const Equip& e : c.items)
        {
            entity.CreateEquipmentSlot(e.slot);
            // The slot is created before its flag is set and the item goes in; from then on the
            // entity owns the item and deletes it with itself.
            entity.SetEquipmentSlotIsUsedForStats(e.slot, e.counted);
            ASSERT_TRUE(entity.EquipItemToSlot(e.slot, MakeItem("Thing", e.bonuses))) << c.what;
        }
        // Writing a statistic does not renew the totals, so rows without items need this call
        // before the final group is read.
        entity.ComputeStatistics();
        for(const auto& pair : c.expected)
        {
            EXPECT_EQ(entity.GetStatistic(pair.first), pair.second) << c.what << ", index " << pair.first;
        }
    }
}

TEST_F(ComputeStatisticsTest, RecomputingLeavesThePoolsAlone)
{
    AdvCombatEntity entity;
    entity.SetStatistic(ADVCE_STATS_BASE, STATS_HPMAX, 40);
    entity.ComputeStatistics();
    entity.SetHealth(40);
    entity.SetStatistic(ADVCE_STATS_BASE, STATS_HPMAX, 10);
    entity.ComputeStatistics();
    EXPECT_EQ(entity.GetHealth(), 40) << "health is clamped only when next set";
    // Setting health to its own value is enough to apply the new maximum: 40 is cut to 10.
    entity.SetHealth(entity.GetHealth());
    EXPECT_EQ(entity.GetHealth(), 10);
}

TEST_F(ComputeStatisticsTest, RefreshForTheScreensEmptiesTheTemporaryGroup)
{
    AdvCombatEntity entity;
    entity.SetStatistic(ADVCE_STATS_PERMAEFFECT, STATS_ATTACK, 2);
    entity.SetStatistic(ADVCE_STATS_TEMPEFFECT, STATS_ATTACK, 9);
    entity.ComputeStatistics();
    // With one argument GetStatistic reads the final group, with two the named group. The total is
    // 2 + 9 = 11 here, and 2 once the refresh has emptied the temporary share and summed again.
    EXPECT_EQ(entity.GetStatistic(STATS_ATTACK), 11);
    entity.RefreshStatsForUI();
    EXPECT_EQ(entity.GetStatistic(ADVCE_STATS_TEMPEFFECT, STATS_ATTACK), 0);
    EXPECT_EQ(entity.GetStatistic(STATS_ATTACK), 2) << "the permanent effects stay";
}

TEST_F(ComputeStatisticsTest, DeletingTheCombatantDeletesItsEquippedItems)
{
    AdvCombatEntity* entity = new AdvCombatEntity();
    entity->CreateEquipmentSlot("Weapon");
    AdventureItem* item = MakeItem("Sword");
    ASSERT_TRUE(entity->EquipItemToSlot("Weapon", item));
    EXPECT_EQ(KindOfObject(item), ObjectKind::RootObject);
    delete entity;
    EXPECT_EQ(KindOfObject(item), ObjectKind::Other);
}

TEST(CombatStatisticsTest, ResistanceIsNinetyFivePercentPerPoint)
{
    struct Case
    {
        int value;
        const char* shown;
    };
    // The screens show (1 - resistance) x 100 as "%0.0f%%".
    const std::vector<Case> cases = {{0, "0%"}, {1, "5%"}, {10, "40%"}, {-5, "-29%"}, {999, "100%"}};
    for(const Case& c : cases)
    {
        char text[32];
        // Each point multiplies the factor by 0.95: 10 points leave about 0.599, shown as 40%, and
        // -5 points give about 1.29, shown as -29%.
        snprintf(text, sizeof(text), "%0.0f%%", (1.0f - AdvCombatEntity::ComputeResistance(c.value)) * 100.0f);
        EXPECT_STREQ(text, c.shown) << c.value;
    }
    EXPECT_FLOAT_EQ(AdvCombatEntity::ComputeResistance(0), 1.0f);
    EXPECT_NEAR(AdvCombatEntity::ComputeResistance(10), 0.598737f, 1e-5f);
}
}
