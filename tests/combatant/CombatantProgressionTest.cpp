// Levels against the shared experience table, job points, jobs, abilities in
// their grids, and equipment slots taking and releasing items.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "CombatantFixture.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "TestSupport.h"

#include <string>

namespace
{
using combatanttest::CombatantFixture;

// Checks how a combatant advances and is outfitted: experience into levels, job points, jobs,
// abilities and equipment. The experience table is static and shared, so tests that depend on it
// install their own first, and a change reaches combatants that already exist. Jobs and abilities
// are registered under a name, and later calls use that name to activate or place them. Equipment
// slots are likewise created by name before an item can go in, and an item that is pushed out
// turns up in the party inventory.
class CombatantProgressionTest : public CombatantFixture
{
};

TEST_F(CombatantProgressionTest, LevelIsTheLastThresholdReached)
{
    // The level is the index of the last entry that is not above the experience, counting from 0.
    // With 249 points that is entry 1 (100), with 1 point to go to 250.
    SetTable({0, 100, 250});
    struct Case
    {
        int xp;
        int level;
        int toNext;
        // The whole distance between the current threshold and the next, as needed for a progress
        // bar. At level 1 it stays 150 however much is already earned, and at the last level it is
        // -1.
        int width;
    };
    const std::vector<Case> cases = {
        {0, 0, 100, 100}, {99, 0, 1, 100}, {100, 1, 150, 150}, {249, 1, 1, 150}, {250, 2, -1, -1}, {5000, 2, -1, -1},
    };
    for(const Case& c : cases)
    {
        AdvCombatEntity e;
        e.SetXP(c.xp);
        EXPECT_EQ(e.GetXP(), c.xp);
        EXPECT_EQ(e.GetLevel(), c.level) << "xp " << c.xp;
        EXPECT_EQ(e.GetXPToNextLevel(), c.toNext) << "xp " << c.xp;
        EXPECT_EQ(e.GetXPToNextLevelMax(), c.width) << "xp " << c.xp;
    }
}

TEST_F(CombatantProgressionTest, ExperienceBelowTheFirstEntryKeepsTheLevel)
{
    SetTable({50, 100});
    AdvCombatEntity e;
    e.SetXP(10);
    EXPECT_EQ(e.GetLevel(), 0);
    e.SetXP(100);
    EXPECT_EQ(e.GetLevel(), 1);
    // 10 lies under the first threshold of 50, so no entry is reached and nothing replaces the
    // level of 1. Lowering the experience therefore never lowers the level here.
    e.SetXP(10);
    EXPECT_EQ(e.GetLevel(), 1) << "the level is only ever raised by a reached entry";
    EXPECT_EQ(e.GetXP(), 10);

    // Empties the shared table while e still holds level 1. Lookups for e must check their index
    // against the new size, which the last expectation covers.
    AdvCombatEntity::SetMaxLevels(0);
    AdvCombatEntity fresh;
    fresh.SetXP(400);
    EXPECT_EQ(fresh.GetLevel(), 0) << "with an empty table only the experience changes";
    EXPECT_EQ(fresh.GetXPToNextLevel(), -1);
    EXPECT_EQ(fresh.GetXPToNextLevelMax(), -1);
    EXPECT_EQ(e.GetXPToNextLevel(), -1) << "a level past a shrunken table answers -1";
}

TEST_F(CombatantProgressionTest, TableRepairMakesAStrictlyRisingSequence)
{
    struct Case
    {
        std::vector<int> before;
        std::vector<int> after;
    };
    // The first entry is raised to at least 0, and any later one that is not above its predecessor
    // becomes the predecessor plus 1. So 5, 3, 3, 10 turns into 5, 6, 7, 10, with the 10 kept. The
    // largest int cannot be raised further, so it is repeated instead of overflowing; that is the
    // one case that does not rise strictly.
    const std::vector<Case> cases = {
        {{5, 3, 3, 10}, {5, 6, 7, 10}},
        {{-4, 0}, {0, 1}},
        {{0, 0, 0}, {0, 1, 2}},
        {{7}, {7}},
        {{2147483647, 0}, {2147483647, 2147483647}},
    };
    for(const Case& c : cases)
    {
        SetTable(c.before);
        AdvCombatEntity::CheckLevelValidity();
        ASSERT_EQ(AdvCombatEntity::xMaxLevel, static_cast<int>(c.after.size()));
        for(size_t i = 0; i < c.after.size(); i++) EXPECT_EQ(AdvCombatEntity::xExpTable[i], c.after[i]) << i;
    }
    // With no table, both the repair and a write must return without touching the null pointer.
    AdvCombatEntity::SetMaxLevels(0);
    AdvCombatEntity::CheckLevelValidity();
    AdvCombatEntity::SetExpForLevel(0, 5);
    EXPECT_EQ(AdvCombatEntity::xMaxLevel, 0);
    EXPECT_EQ(AdvCombatEntity::xExpTable, nullptr);

    SetTable({1, 2});
    // A table of two has the entries 0 and 1, so 2 and -1 are the nearest indices outside it.
    AdvCombatEntity::SetExpForLevel(2, 99);
    AdvCombatEntity::SetExpForLevel(-1, 99);
    EXPECT_EQ(AdvCombatEntity::xExpTable[1], 2) << "entries outside the table are ignored";
}

TEST_F(CombatantProgressionTest, MaxLevelsPrintsOnlyForARealTable)
{
    quilltest::StderrCapture capture;
    AdvCombatEntity::SetMaxLevels(3);
    // Sizes of 0 and below leave an empty table and print nothing, so the captured text must equal
    // the single line from the first call.
    AdvCombatEntity::SetMaxLevels(0);
    AdvCombatEntity::SetMaxLevels(-2);
    EXPECT_EQ(capture.Take(), "Set max levels to 3\n");
    EXPECT_EQ(AdvCombatEntity::xMaxLevel, 0);
}

TEST_F(CombatantProgressionTest, JobPointsOverflowIntoTheGlobalPool)
{
    AdvCombatEntity e;
    e.GainJP(30);
    EXPECT_EQ(e.GetGlobalJP(), 30) << "without a job";
    e.GainGlobalJP(5);
    EXPECT_EQ(e.GetGlobalJP(), 35);

    AdvCombatJob* job = new AdvCombatJob();
    job->SetCurrentJP(10);
    // Current and total points are both 10, so the job has no room and the next gain must go
    // elsewhere.
    ASSERT_EQ(job->GetTotalJP(), 10);
    e.RegisterJob("Fencer", job);
    e.SetActiveJob("Fencer");
    ASSERT_EQ(e.GetActiveJob(), job);
    // All 30 points spill over: 35 + 30 = 65 in the global pool.
    e.GainJP(30);
    EXPECT_EQ(job->GetCurrentJP(), 10) << "the job is full";
    EXPECT_EQ(e.GetGlobalJP(), 65);
    // A loss is taken from the job's current points, 10 - 4 = 6, and does not draw on the global
    // pool.
    e.GainJP(-4);
    EXPECT_EQ(job->GetCurrentJP(), 6) << "a loss that stays under the total stays with the job";
    EXPECT_EQ(e.GetGlobalJP(), 65);
}

TEST_F(CombatantProgressionTest, JobsAreOwnedSwitchedAndRevertedAtTheEndOfABattle)
{
    AdvCombatEntity e;
    AdvCombatJob* fencer = new AdvCombatJob();
    AdvCombatJob* mage = new AdvCombatJob();
    e.RegisterJob("Fencer", fencer);
    e.RegisterJob("Mage", mage);
    // This job lives on the stack, so the combatant must not take it over. The null name prevents
    // that, and the list stays at 2.
    AdvCombatJob spare;
    e.RegisterJob(nullptr, &spare);
    e.RegisterJob("Nothing", nullptr);
    EXPECT_EQ(e.GetJobList()->GetListSize(), 2);

    e.SetActiveJob("Fencer");
    // Remembers the job active at this moment. RevertToCombatStartJob returns to it after any
    // switch made during the battle.
    e.HandleCombatStart();
    EXPECT_EQ(e.GetCombatStartJob(), fencer);
    e.SetActiveJob("Mage");
    EXPECT_EQ(e.GetActiveJob(), mage);
    e.RevertToCombatStartJob();
    EXPECT_EQ(e.GetActiveJob(), fencer);

    // Writes straight into the final group to leave a value that only a recomputation can remove.
    // The unknown name below clears the job, and attack drops from 50 to 0.
    e.SetStatistic(ADVCE_STATS_FINAL, STATS_ATTACK, 50);
    e.SetActiveJob("Nobody");
    EXPECT_EQ(e.GetActiveJob(), nullptr);
    EXPECT_EQ(e.GetStatistic(STATS_ATTACK), 0) << "the statistics are recomposed even without a job";
}

TEST_F(CombatantProgressionTest, AbilityGridsIgnoreSlotsOutsideTenByThree)
{
    AdvCombatEntity e;
    AdvCombatAbility* slash = new AdvCombatAbility();
    e.RegisterAbility("Slash", slash);
    // A null name or a null ability is refused, so slash is listed only once.
    e.RegisterAbility(nullptr, slash);
    e.RegisterAbility("Nothing", nullptr);
    ASSERT_EQ(e.GetAbilityList()->GetListSize(), 1);

    struct Case
    {
        int column, row;
        bool placed;
    };
    // Columns run from 0 to 9 and rows from 0 to 2. The rows of this table take two opposite
    // corners and one step beyond each edge, and the getters must answer null there too.
    const std::vector<Case> cases = {{0, 0, true},  {9, 2, true},   {10, 0, false},
                                     {0, 3, false}, {-1, 0, false}, {0, -1, false}};
    for(const Case& c : cases)
    {
        e.SetAbilitySlot(c.column, c.row, "Slash");
        e.SetSecondarySlot(c.column, c.row, "Slash");
        EXPECT_EQ(e.GetAbilityBySlot(c.column, c.row), c.placed ? slash : nullptr) << c.column << "," << c.row;
        EXPECT_EQ(e.GetSecondaryBySlot(c.column, c.row), c.placed ? slash : nullptr) << c.column << "," << c.row;
    }

    e.SetAbilitySlot(9, 2, "null");
    EXPECT_EQ(e.GetAbilityBySlot(9, 2), nullptr);
    e.SetAbilitySlot(0, 0, "Unknown");
    EXPECT_EQ(e.GetAbilityBySlot(0, 0), nullptr) << "a name without an ability empties the slot";
    // Slash is still in the secondary grid at this point, at 0,0 and 9,2, so the answer rests on
    // the primary grid alone.
    EXPECT_FALSE(e.IsAbilityEquipped(slash)) << "the secondary grid does not count";
    e.SetAbilitySlot(4, 1, "Slash");
    EXPECT_TRUE(e.IsAbilityEquipped(slash));
    EXPECT_FALSE(e.IsAbilityEquipped(nullptr));
    // This name was never registered with the combatant; it resolves to the retreat ability held
    // by AdvCombat and replaces slash in the slot.
    e.SetAbilitySlot(4, 1, "System|Retreat");
    EXPECT_EQ(e.GetAbilityBySlot(4, 1), AdvCombat::Fetch()->GetSystemRetreat());
}

TEST_F(CombatantProgressionTest, RemovingAnAbilityClearsEveryReference)
{
    AdvCombatEntity e;
    AdvCombatAbility* slash = new AdvCombatAbility();
    AdvCombatAbility* guard = new AdvCombatAbility();
    e.RegisterAbility("Slash", slash);
    e.RegisterAbility("Guard", guard);
    e.SetAbilitySlot(0, 0, "Slash");
    e.SetSecondarySlot(3, 2, "Slash");
    e.SetSecondarySlot(4, 2, "Guard");
    e.AddPassiveAbility("Slash");
    e.AddPassiveAbility("Slash");
    e.AddPassiveAbility("Guard");
    e.AddPassiveAbility("Unknown");
    // Two entries for slash and one for guard; the unknown name adds nothing.
    EXPECT_EQ(e.GetPassiveAbilityList()->GetListSize(), 3) << "a second call lists it twice";

    e.RemoveAbility("Unknown");
    e.RemoveAbility(nullptr);
    EXPECT_EQ(e.GetAbilityList()->GetListSize(), 2);
    // The grids and the passive list refer to the same ability object, so removal has to sweep all
    // of them. Otherwise they would still point to an ability that the combatant no longer lists.
    // Guard's entries must survive the sweep.
    e.RemoveAbility("Slash");
    EXPECT_EQ(e.GetAbilityList()->GetListSize(), 1);
    EXPECT_EQ(e.GetAbilityBySlot(0, 0), nullptr);
    EXPECT_EQ(e.GetSecondaryBySlot(3, 2), nullptr);
    EXPECT_EQ(e.GetSecondaryBySlot(4, 2), guard);
    EXPECT_EQ(e.GetPassiveAbilityList()->GetListSize(), 1) << "both passive entries of the ability go";
    EXPECT_EQ(e.GetPassiveAbilityList()->GetHead(), guard);

    e.HandleCombatStart();
    EXPECT_EQ(e.GetPassiveAbilityList()->GetListSize(), 0) << "a battle starts with no passives";
}

TEST_F(CombatantProgressionTest, SlotsAreNamedOnceInCreationOrder)
{
    AdvCombatEntity e;
    e.CreateEquipmentSlot("Weapon");
    e.CreateEquipmentSlot("Armour");
    // A repeated or null name creates nothing, so positions already given out stay valid.
    e.CreateEquipmentSlot("Weapon");
    e.CreateEquipmentSlot(nullptr);
    ASSERT_EQ(e.GetEquipmentSlotsTotal(), 2);
    EXPECT_STREQ(e.GetNameOfEquipmentSlot(1), "Armour");
    EXPECT_EQ(e.GetNameOfEquipmentSlot(2), nullptr);
    EXPECT_EQ(e.GetSlotOfEquipmentByName("Armour"), 1);
    EXPECT_EQ(e.GetSlotOfEquipmentByName("Hat"), -1);
    EXPECT_EQ(e.GetSlotOfEquipmentByName(nullptr), -1);

    // The pointer leads to the live slot, not a copy: the change made by name below is seen
    // through it. A new slot counts for statistics and is marked as not allowed to be empty.
    EquipmentSlotPack* slot = e.GetEquipmentSlotPackageS("Armour");
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->mIsUsedForStatistics);
    EXPECT_FALSE(slot->mCanBeEmpty);
    EXPECT_EQ(slot->mEquippedItem, nullptr);
    e.SetEquipmentSlotCanBeEmpty("Armour", true);
    e.SetEquipmentSlotCanBeEmpty("Hat", true);
    EXPECT_TRUE(slot->mCanBeEmpty);
    EXPECT_EQ(e.GetEquipmentSlotPackageS("Hat"), nullptr);
}

TEST_F(CombatantProgressionTest, EquippingTakesItemsAndHandsOldOnesBack)
{
    AdvCombatEntity e;
    e.CreateEquipmentSlot("Weapon");
    AdventureItem* sword = MakeItem("Sword", {{STATS_ATTACK, 5}});
    AdventureItem* axe = MakeItem("Axe", {{STATS_ATTACK, 8}});

    // A missing slot name, a missing item and an unknown slot are each refused with false, and the
    // weapon slot stays empty.
    EXPECT_FALSE(e.EquipItemToSlot(nullptr, sword));
    EXPECT_FALSE(e.EquipItemToSlot("Weapon", nullptr));
    EXPECT_FALSE(e.EquipItemToSlot("Hat", sword));
    EXPECT_EQ(e.GetEquipmentBySlot("Weapon"), nullptr);

    ASSERT_TRUE(e.EquipItemToSlot("Weapon", sword));
    EXPECT_EQ(e.GetEquipmentBySlot("Weapon"), sword);
    EXPECT_EQ(e.GetStatistic(STATS_ATTACK), 5) << "equipping recomposes";
    // Equipping the item already worn succeeds without unequipping it first, so the inventory
    // count stays 0.
    EXPECT_TRUE(e.EquipItemToSlot("Weapon", sword)) << "the same item again stays";
    EXPECT_EQ(Inventory()->GetItemCount(), 0);

    ASSERT_TRUE(e.EquipItemToSlot("Weapon", axe));
    EXPECT_EQ(e.GetEquipmentBySlot("Weapon"), axe);
    EXPECT_EQ(e.GetStatistic(STATS_ATTACK), 8);
    EXPECT_EQ(Inventory()->GetItem("Sword"), sword) << "the old item went back to the party";

    // The dummy item is a request to empty the slot. The answer is false even though the axe was
    // taken off, so the return value tells whether an item is now worn, not whether anything
    // changed.
    EXPECT_FALSE(e.EquipItemToSlot("Weapon", AdventureInventory::xrDummyUnequipItem));
    EXPECT_EQ(e.GetEquipmentBySlot("Weapon"), nullptr);
    EXPECT_EQ(e.GetStatistic(STATS_ATTACK), 0);
    EXPECT_EQ(Inventory()->GetItem("Axe"), axe);
    EXPECT_EQ(Inventory()->GetItemCount(), 2);
    EXPECT_FALSE(e.EquipItemToSlot("Weapon", AdventureInventory::xrDummyUnequipItem)) << "empty stays empty";
    // Sword and axe have each come back once, and unequipping an empty slot adds nothing.
    EXPECT_EQ(Inventory()->GetItemCount(), 2);
}

TEST_F(CombatantProgressionTest, WeaponIsTheItemAtTheWeaponSlotPosition)
{
    AdvCombatEntity e;
    EXPECT_EQ(e.GetWeapon(), nullptr) << "no slot at position 0";
    e.CreateEquipmentSlot("Armour");
    e.CreateEquipmentSlot("Weapon");
    AdventureItem* sword = MakeItem("Sword");
    e.EquipItemToSlot("Weapon", sword);
    // The weapon is found by slot position, which starts at 0, and not by the name of the slot.
    // Creating the armour first puts the weapon slot at position 1.
    EXPECT_EQ(e.GetWeapon(), nullptr) << "position 0 is the armour";
    e.SetSlotUsedForWeaponDamage(e.GetSlotOfEquipmentByName("Weapon"));
    EXPECT_EQ(e.GetWeapon(), sword);
    // Positions before the first slot or past the last are accepted by the setter, and GetWeapon
    // then answers null.
    e.SetSlotUsedForWeaponDamage(-1);
    EXPECT_EQ(e.GetWeapon(), nullptr);
    e.SetSlotUsedForWeaponDamage(7);
    EXPECT_EQ(e.GetWeapon(), nullptr);
    EXPECT_EQ(e.GetPropertyByInventoryHeaders(3, true), 0);
}
}
