// Items, bags, chests and fights of the room levels without a display: item
// prototypes and the bounded lists that hold items, actors attacking with a
// fixed seed, their pools, falling and getting up, their equipment and bags,
// chests that open and spill, and the item and chest functions scripts call.
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleLevel.h"

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

using quilltest::ConsoleLevel;

namespace
{

// An actor whose turn opens the chest it is given, as a player's command does.
class OpeningActor : public Actor
{
public:
    // OpenContainer takes a slot, so the chest pointer is first looked up in the actor's current
    // room. Because this runs inside the entity manager's turn, a trap script finds this actor as
    // the acting entity, which a direct call from a test would not arrange.
    void HandleTurnUpdate() override
    {
        if(rChest && GetCurrentRoom())
            GetCurrentRoom()->OpenContainer(GetCurrentRoom()->GetSlotOfContainer(rChest), GetName(), true);
        // An opened chest leaves its room, so the pointer is dropped at once; a later turn must
        // not look it up again.
        rChest = nullptr;
        // Set with or without a chest, so the actor's turn ends either way.
        mHandledTurn = true;
    }
    // Borrowed from the room that holds the chest; a test sets it again before each turn that
    // should open one.
    WorldContainer* rChest = nullptr;
};

// An actor that counts its defeats.
class CountingActor : public Actor
{
public:
    // Notes the call before the base class acts on it, so the record holds even for calls that the
    // base class goes on to ignore.
    void RespondToKilled(bool silent) override
    {
        mDefeats.push_back(silent);
        Actor::RespondToKilled(silent);
    }
    // One entry per call, holding its silent flag: {false} means exactly one defeat, and that one
    // announced.
    std::vector<bool> mDefeats;
};

// Gives each test its own entity and map managers and a level of two rooms, Camp and Cave, whose
// console lines can be read back. Actors belong to the entity manager under their names, items to
// whatever list, hand or chest takes them, and an item that was refused stays with the test.
class Items : public ::testing::Test
{
protected:
    // The order matters: the managers must exist before Fetch is used, and both rooms are
    // registered before FinalizeRooms, after which the level goes to the map manager.
    void SetUp() override
    {
        mLua.Installed().Make(&Global::mEntityManager);
        mLua.Installed().Make(&Global::mMapManager);
        // The prototype table is static and outlives a fixture, so a name left by an earlier test
        // would still be found here.
        InventoryPrototypes::Clear();
        mLevel = new ConsoleLevel();
        for(const char* name : {"Camp", "Cave"})
        {
            auto* room = new BrackenholdRoom();
            room->SetName(name);
            mLevel->RegisterRoom(room);
        }
        mLevel->FinalizeRooms();
        // From here on the map manager holds the level and mLevel is only a borrowed pointer. A
        // test that liberates the level has to take it over itself.
        MapManager::Fetch()->ReceiveLevel(mLevel);
    }
    // Runs before the fixture's members are destroyed, so the prototypes go while the script state
    // and the managers are still there.
    void TearDown() override { InventoryPrototypes::Clear(); }

    BrackenholdRoom* Room(const char* name) { return mLevel->GetRoom(name); }

    // T lets a test spawn one of the subclasses above. The player joins team 1 and everyone else
    // team 2; a null room leaves the actor outside the level, which the tests use to check what
    // happens without a floor.
    template <class T = Actor>
    T* Spawn(const char* name, const char* room, bool player = false)
    {
        auto* actor = new T();
        actor->SetName(name);
        actor->SetPlayerControl(player);
        actor->SetTeam(player ? 1 : 2);
        // The manager gets the deleter along with the actor, so tests end an actor with
        // RemovePointer and its name and never delete it themselves.
        EntityManager::Fetch()->RegisterPointer(name, actor, &RootObject::DeleteThis);
        if(room) actor->SetRoom(Room(room));
        return actor;
    }

    // The new item has no owner yet. The test must register it, hand it to an actor or chest, or
    // delete it.
    static InventoryItem* Item(const char* name, int type, int atk = 0, int def = 0, int acc = 0)
    {
        auto* item = new InventoryItem();
        item->SetName(name);
        item->SetItemType(type);
        item->SetAttackPower(atk);
        item->SetDefensePower(def);
        item->SetAccuracyPower(acc);
        return item;
    }

    // The two fives are the will power and stamina maximums. The pool test counts on them: will
    // power stops at -5 there and stamina at 5.
    static CombatStats Stats(int health, int defense, int accuracy)
    {
        CombatStats stats;
        stats.Set(health, 5, 5, 0, defense, accuracy);
        return stats;
    }

    // The first seed whose first roll of ten shows that die (1 to 10).
    static unsigned SeedForDie(int die)
    {
        // What rand gives for a seed depends on the C library, so a seed is searched for instead
        // of written down. For die 3 the loop stops at the first seed whose first rand() % 10 is
        // 2. The generator is then one roll further on, so callers must call srand again with the
        // result.
        for(unsigned seed = 1;; seed++)
        {
            srand(seed);
            if(rand() % 10 + 1 == die) return seed;
        }
    }

    // Returns a copy, so clearing mLines later does not disturb lines a test has already taken.
    std::vector<std::string> Console() const { return mLevel->mLines; }

    // Declared first and therefore destroyed last, after the members below it; the managers are
    // installed through it.
    LuaTestState mLua;
    ConsoleLevel* mLevel = nullptr;
    // Each test starts at -1, which the checks below read as "no turn spent yet".
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    // Off by default, so that tests can compare the console's lines exactly; the padding test
    // switches it on.
    ScopedStatic<bool> mPadding{Actor::xPrintPaddingLines, false};
};

// ---- Item lists -----------------------------------------------------------------------------------
TEST_F(Items, ListsHoldThirtyTwoAndFindByNameSlotAndIdentity)
{
    // The names alternate in case, "potion" in even slots and "Potion" in odd ones, so a search
    // that ignores case and one that respects it give different answers on the same list.
    InventorySubClass list;
    std::vector<InventoryItem*> made;
    for(int i = 0; i < 32; i++)
    {
        made.push_back(Item(i % 2 ? "Potion" : "potion", kItemConsumable));
        ASSERT_EQ(list.RegisterItem(made.back()), kRegisterTaken);
    }
    InventoryItem* extra = Item("Potion", kItemConsumable);
    // Cleared so that the check after the refusal shows what the refused item alone did to the
    // flag.
    list.SetChanged(false);
    EXPECT_EQ(list.RegisterItem(extra), kRegisterFull); // refused, still ours
    EXPECT_EQ(list.GetInventorySize(), 32);
    EXPECT_FALSE(list.HasChanged());
    EXPECT_EQ(list.RegisterItem(nullptr), kRegisterNoItem);
    // A refused item was never taken over by the list, so it is deleted here.
    delete extra;

    EXPECT_EQ(list.GetItemCount("POTION"), 32); // counting ignores case
    // Counts by identity: one match, although all 32 names are equal when case is ignored.
    EXPECT_EQ(list.GetItemCountP(made[3]), 1);
    EXPECT_EQ(list.GetItemI(made[5]->GetID()), made[5]);
    EXPECT_EQ(list.GetItemI(0), nullptr);
    // Slot 0 holds "potion" and is passed over; slot 1 is the first exact match. Liberating hands
    // the item to the caller, which is why the test deletes it.
    InventoryItem* exact = list.LiberateItemS("Potion"); // liberating matches case
    EXPECT_EQ(exact, made[1]);
    delete exact;
    EXPECT_EQ(list.LiberateItemS("POTION"), nullptr);

    // A slot within the capacity but past the items: none, yet marked changed.
    list.SetChanged(false);
    // One of the 32 items was liberated above, so 31 remain in slots 0 to 30 and slot 31 is the
    // first empty one.
    EXPECT_EQ(list.LiberateItemL(31), nullptr);
    EXPECT_TRUE(list.HasChanged());
    // 32 and -1 lie just outside the valid slots 0 to 31 and must give null too.
    EXPECT_EQ(list.LiberateItemL(32), nullptr);
    EXPECT_EQ(list.LiberateItemL(-1), nullptr);
}

// Removing the head shifts the rest of the list while the purge is still walking it. With the tail
// flagged as well, a walk that lost its place would leave the herb behind.
TEST_F(Items, PurgeTakesFlaggedItemsAtHeadAndTailInOnePass)
{
    InventorySubClass list;
    InventoryItem* head = Item("Potion", kItemConsumable);
    InventoryItem* middle = Item("Sword", kItemWeapon);
    InventoryItem* tail = Item("Herb", kItemConsumable);
    for(InventoryItem* item : {head, middle, tail}) list.RegisterItem(item);
    // Either flag is enough for removal, so each end of the list gets a different one.
    head->FlagConsumed();
    tail->FlagDestruct();
    list.SetChanged(false);
    EXPECT_TRUE(list.PurgeMarkedItems());
    EXPECT_EQ(list.GetInventorySize(), 1);
    EXPECT_EQ(list.GetItemL(0), middle);
    EXPECT_TRUE(list.HasChanged());
    list.SetChanged(false);
    // With nothing left to remove, the purge returns false and leaves the changed flag alone, so
    // whoever watches that flag is not woken for nothing.
    EXPECT_FALSE(list.PurgeMarkedItems());
    EXPECT_FALSE(list.HasChanged());
}

TEST_F(Items, TheMapsGroupedFloorStartsOverInTheFloorsOrder)
{
    // Two torches before a rope: taking the first torch leaves the other
    // first on the floor, so its group comes first again, as a fresh group.
    BrackenholdRoom* camp = Room("Camp");
    InventoryItem* first = Item("Torch", kItemConsumable);
    camp->RegisterItem(first);
    camp->RegisterItem(Item("Torch", kItemConsumable));
    camp->RegisterItem(Item("Rope", kItemConsumable));
    // Three items make two groups, because the torches share a name.
    ASSERT_EQ(camp->GetCompressedInventorySize(), 2);

    camp->LiberateItem(first);
    // LiberateItem only takes the torch off the floor; the test owns it from then on.
    delete first;
    ASSERT_EQ(camp->GetCompressedInventorySize(), 2);
    EXPECT_STREQ(camp->GetItemPack(0)->rItem->GetName(), "Torch");
    // One of two torches is gone, so the group must count 1 and not keep its earlier 2.
    EXPECT_EQ(camp->GetItemPack(0)->mCount, 1);
    EXPECT_STREQ(camp->GetItemPack(1)->rItem->GetName(), "Rope");
    for(int slot : {0, 1}) EXPECT_EQ(camp->GetItemPack(slot)->mVisibility, 15) << slot;
}

TEST_F(Items, PrototypesCloneWithBanesAndBonusesButNotFlags)
{
    InventoryItem* blade = Item("Silver Blade", kItemWeapon, 3, 1, 2);
    // Of these three calls only one entry results: the second replaces 2.5 with 3.0 and the null
    // name is ignored. The clone's bane list is therefore expected to have size 1.
    blade->AddBane("Ghoul", 2.5f);
    blade->AddBane("Ghoul", 3.0f); // an existing bane takes the new factor
    blade->AddBane(nullptr, 9.0f);
    blade->RegisterCommand("Polish", "Polish.lua");
    // Both flags are set on the prototype itself. If clones inherited them, every item made from
    // it would vanish at the first purge.
    blade->FlagDestruct();
    blade->FlagConsumed();
    // The table holds the blade from here on, so the test does not delete it; FetchPrototype
    // returns this same object, while Fetch returns a new clone on each call.
    InventoryPrototypes::Upload("Silver Blade", blade);

    InventoryItem* a = InventoryPrototypes::Fetch("Silver Blade");
    InventoryItem* b = InventoryPrototypes::Fetch("Silver Blade");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->GetID(), b->GetID());
    EXPECT_EQ(std::string(a->GetName()), "Silver Blade");
    EXPECT_EQ(a->GetAttackPower(), 3);
    EXPECT_EQ(a->GetDefensePower(), 1);
    EXPECT_EQ(a->GetAccuracyBonus(), 2);
    EXPECT_FLOAT_EQ(a->GetBaneFactor("Ghoul"), 3.0f);
    // 1.0 is the neutral factor, returned for a target the item has no bane against.
    EXPECT_FLOAT_EQ(a->GetBaneFactor("Bat"), 1.0f);
    EXPECT_EQ(a->GetBaneList()->GetListSize(), 1);
    EXPECT_EQ(a->GetCommandList()->GetListSize(), 1);
    EXPECT_FALSE(a->IsConsumed());
    EXPECT_FALSE(a->IsFlaggedForDestruct());
    EXPECT_EQ(std::string(a->GetUseString()), "Equip");
    // An unknown name gives null, so callers have to check before they use the result.
    EXPECT_EQ(InventoryPrototypes::Fetch("Nothing Such"), nullptr);
    EXPECT_EQ(InventoryPrototypes::FetchPrototype("Silver Blade"), blade);
    // Clones belong to whoever fetched them.
    delete a;
    delete b;
}

// ---- Combat ---------------------------------------------------------------------------------------
TEST_F(Items, AttackRollsAndLinesWithAFixedSeed)
{
    // A row fixes the die and both sides' numbers; the expected hit, damage and wording are worked
    // out from these in the loop.
    struct Case
    {
        const char* mWhat;
        int mDie; // the first roll the seed gives, 1 to 10
        int mAccuracy, mWeaponAccuracy, mDefense, mWeaponDefense, mWeaponAttack, mHealth;
        bool mAttackerIsPlayer, mTargetIsPlayer;
    };
    // In order, the totals are 5+3=8 against 9, a miss; 5+4=9 against 9, a hit; 5+3+1=9 against 9,
    // a hit only thanks to the weapon; 5+10=15 against 9+7=16, a miss only because of the target's
    // weapon; and 10 against 0, a hit with 5 extra damage.
    const Case cases[] = {
        {"die 3 misses", 3, 5, 0, 9, 0, 0, 10, true, false},
        {"die 4 ties and hits", 4, 5, 0, 9, 0, 0, 10, true, false},
        {"weapon accuracy counts", 1, 5, 3, 9, 0, 0, 10, false, true},
        {"target's weapon defends", 10, 5, 0, 9, 7, 0, 10, false, false},
        {"weapon attack adds damage", 10, 0, 0, 0, 0, 5, 20, false, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mLevel->mLines.clear();
        // Every row needs the player in Camp, even as a bystander, because a fight writes its
        // lines only where the player is.
        Actor* player = Spawn("Watcher", "Camp", true);
        Actor* attacker = c.mAttackerIsPlayer ? player : Spawn("Orc", "Camp");
        Actor* target = c.mTargetIsPlayer ? player : Spawn("Imp", "Camp");
        attacker->SetCombatStatistics(Stats(10, 0, c.mAccuracy));
        target->SetCombatStatistics(Stats(c.mHealth, c.mDefense, 0));
        if(c.mWeaponAccuracy || c.mWeaponAttack)
            attacker->EquipWeapon(Item("Club", kItemWeapon, c.mWeaponAttack, 0, c.mWeaponAccuracy));
        if(c.mWeaponDefense) target->EquipWeapon(Item("Shield Sword", kItemWeapon, 0, c.mWeaponDefense, 0));
        // Cleared again, so that lines from spawning and equipping cannot mix with the two
        // expected from the attack.
        mLevel->mLines.clear();

        const unsigned seed = SeedForDie(c.mDie);
        // Replays the attack's rolls ahead of time. The first rand is the die and is thrown away,
        // the second gives 2 to 4 damage, and the weapon's attack is added: 7 to 9 for the club
        // with 5. Seeding again lets AttackTarget draw the same two numbers, so it must keep
        // rolling in this order.
        srand(seed);
        rand();
        const int damage = rand() % 3 + 2 + c.mWeaponAttack;
        srand(seed);
        attacker->AttackTarget(target);

        // A tie counts as a hit, hence >= and not >.
        const bool hit = c.mAccuracy + c.mWeaponAccuracy + c.mDie >= c.mDefense + c.mWeaponDefense;
        const std::string who = c.mAttackerIsPlayer ? "You attack Imp"
                                : c.mTargetIsPlayer ? "Orc attacks you"
                                                    : "Orc attacks Imp";
        // For the first row this reads "You attack Imp! (5 + 0 + 3) vs (9 + 0): Miss!".
        const std::string roll = who + "! (" + std::to_string(c.mAccuracy) + " + " + std::to_string(c.mWeaponAccuracy) +
                                 " + " + std::to_string(c.mDie) + ") vs (" + std::to_string(c.mDefense) + " + " +
                                 std::to_string(c.mWeaponDefense) + "): " + (hit ? "Hit!" : "Miss!");
        // Health stops at 0 both in the message and in the statistics, however large the blow.
        const int remaining = std::max(c.mHealth - damage, 0);
        std::string second;
        if(!hit)
            second = c.mAttackerIsPlayer ? "Your attack missed Imp."
                     : c.mTargetIsPlayer ? "Orc's attack missed you."
                                         : "Orc's attack missed Imp.";
        else if(c.mAttackerIsPlayer)
            second =
                "You deal " + std::to_string(damage) + " damage to Imp. (" + std::to_string(remaining) + " remaining)";
        else if(c.mTargetIsPlayer)
            second =
                "Orc deals " + std::to_string(damage) + " damage to you. (" + std::to_string(remaining) + " remaining)";
        else
            second =
                "Orc deals " + std::to_string(damage) + " damage to Imp. (" + std::to_string(remaining) + " remaining)";
        EXPECT_EQ(Console(), (std::vector<std::string>{roll, second}));
        EXPECT_EQ(target->GetStatistics().mHealth, hit ? remaining : c.mHealth);
        // The first row is a miss and xInstruction began at -1, so a miss spends the turn just as
        // a hit does.
        EXPECT_EQ(Actor::xInstruction, kInstructionSpent);
        EXPECT_TRUE(attacker->HasHandledTurn());

        // Where the player is attacker or target it appears here twice, and a name such as "Orc"
        // may not have been spawned in this row. All must be gone before the next row uses the
        // same names.
        for(Actor* a : {player, attacker, target}) a->SetRoom(nullptr);
        for(const char* name : {"Watcher", "Orc", "Imp"}) EntityManager::Fetch()->RemovePointer(name);
    }
}

TEST_F(Items, NoLinesWithoutThePlayerAndPaddingWhenAsked)
{
    Actor* orc = Spawn("Orc", "Cave");
    Actor* imp = Spawn("Imp", "Cave");
    // With accuracy 20 even a die of 1 gives 21 against 0, so each blow hits and no seed is
    // needed.
    orc->SetCombatStatistics(Stats(10, 0, 20));
    imp->SetCombatStatistics(Stats(10, 0, 0));
    orc->AttackTarget(imp);
    EXPECT_TRUE(Console().empty());
    EXPECT_LT(imp->GetStatistics().mHealth, 10); // the blow still lands

    // The same fight starts writing lines once a player stands in the room.
    Spawn("Watcher", "Cave", true);
    Actor::xPrintPaddingLines = true;
    orc->AttackTarget(imp);
    // The roll, a blank, the damage, a blank. At 2 to 4 damage a blow, two blows leave Imp at
    // least 2 of its 10 health, so no defeat adds to the count.
    ASSERT_EQ(Console().size(), 4u);
    EXPECT_EQ(Console()[1], " ");
    EXPECT_EQ(Console()[3], " ");
    orc->AttackTarget(orc); // never itself
    // Neither an attack on oneself nor one on null may write a line, so the count stays at 4.
    orc->AttackTarget(static_cast<Actor*>(nullptr));
    EXPECT_EQ(Console().size(), 4u);
}

TEST_F(Items, AKillRunsTheDefeatOnceWithItsMessages)
{
    for(bool persists : {false, true})
    {
        SCOPED_TRACE(persists ? "persisting" : "vanishing");
        Spawn("Watcher", "Camp", true);
        Actor* orc = Spawn("Orc", "Camp");
        auto* imp = Spawn<CountingActor>("Imp", "Camp");
        orc->SetCombatStatistics(Stats(10, 0, 50));
        // A blow takes 2 to 4, so 3 health falls to the first or the second blow.
        imp->SetCombatStatistics(Stats(3, 0, 0));
        imp->SetPersistFlag(persists);
        orc->AttackTarget(imp); // at least 2 damage, then at least 2 more
        // Attacks again only if Imp still stands, so that the single recorded defeat comes from
        // the blow that brought it down.
        if(imp->GetStatistics().mHealth > 0) orc->AttackTarget(imp);
        EXPECT_EQ(imp->mDefeats, std::vector<bool>{false}); // once, not silent
        EXPECT_EQ(imp->GetStatistics().mHealth, 0);
        // The damage line, then whatever the defeat itself reports.
        const std::vector<std::string> lines = Console();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("(0 remaining)") != std::string::npos;
        }));
        if(persists)
        {
            // A persisting actor stays in its room and counts down 15 turns until it can get up;
            // any other leaves the room and is flagged to be destroyed.
            EXPECT_EQ(imp->GetTurnsToRecovery(), 15);
            EXPECT_EQ(imp->GetCurrentRoom(), Room("Camp"));
            EXPECT_FALSE(imp->GetSelfDestruct());
        }
        else
        {
            EXPECT_TRUE(imp->GetSelfDestruct());
            EXPECT_EQ(imp->GetCurrentRoom(), nullptr);
            // CountingActor notes this call as well, so the list of defeats had to be compared
            // before it.
            imp->RespondToKilled(false); // a second defeat changes nothing
            EXPECT_EQ(imp->GetCurrentRoom(), nullptr);
        }
        // Frees the three names for the second round, which spawns them again.
        EntityManager::Fetch()->RemovePointer("Imp");
        EntityManager::Fetch()->RemovePointer("Orc");
        EntityManager::Fetch()->RemovePointer("Watcher");
        mLevel->mLines.clear();
    }
}

TEST_F(Items, PoolsKeepTheirBoundsAndThresholds)
{
    struct HealthCase
    {
        int mMax, mStart, mSet, mExpected;
    };
    // The maximum only limits a rise: 4 set to 12 becomes 10, but 15 set to 12 is a lowering and
    // stays 12, although that is above 10.
    const HealthCase health[] = {
        {10, 4, 12, 10},  // capped at the maximum
        {10, 15, 12, 12}, // a lowering above the maximum stays
        {10, 4, -3, 0},   // never below 0
        {10, 4, 7, 7},
    };
    for(const HealthCase& c : health)
    {
        auto* a = Spawn<CountingActor>("Subject", "Camp");
        a->SetCombatStatistics(Stats(c.mMax, 0, 0));
        // Keeps the actor in place when a row brings it to 0, so its health can still be read.
        a->SetPersistFlag(true);
        // Sets the health without the limits, which is the only way to start at 15 with a maximum
        // of 10.
        a->SetHealthBypass(c.mStart);
        a->SetHealth(c.mSet);
        EXPECT_EQ(a->GetStatistics().mHealth, c.mExpected) << c.mStart << " set " << c.mSet;
        // Reaching 0 through SetHealth runs the defeat once by itself; the other rows must run
        // none.
        EXPECT_EQ(a->mDefeats.size(), c.mExpected == 0 ? 1u : 0u);
        EntityManager::Fetch()->RemovePointer("Subject");
    }

    Actor* a = Spawn("Mind", "Camp");
    a->SetCombatStatistics(Stats(10, 0, 0));
    // Will power may go below zero, but only down to minus its maximum, so -9 stops at -5.
    a->SetWillPower(-9);
    EXPECT_EQ(a->GetStatistics().mWillPower, -5);
    EXPECT_TRUE(a->GetSelfDestruct()); // confounded, silently gone

    Actor* b = Spawn("Runner", "Camp");
    b->SetCombatStatistics(Stats(10, 0, 0));
    // Stamina is kept between 0 and its maximum of 5 and, unlike will power, never goes negative.
    b->SetStamina(99);
    EXPECT_EQ(b->GetStatistics().mStamina, 5);
    b->SetStamina(-1);
    EXPECT_EQ(b->GetStatistics().mStamina, 0);

    // Getting up: a quarter of each maximum, at least 1, or all of it.
    struct ReviveCase
    {
        int mMax;
        bool mToFull;
        int mHealth;
    };
    // A quarter of 10 is 2 in whole numbers. A quarter of 3 would be 0, which would leave the
    // actor down, so it is raised to 1. With the full flag set, all 10 come back.
    for(const ReviveCase& c : {ReviveCase{10, false, 2}, ReviveCase{3, false, 1}, ReviveCase{10, true, 10}})
    {
        Actor* r = Spawn("Sleeper", "Camp");
        r->SetCombatStatistics(Stats(c.mMax, 0, 0));
        // Starts at 1, so the results of 2 and 10 can only have come from Revive.
        r->SetHealthBypass(1);
        r->SetRecoverToFullFlag(c.mToFull);
        r->SetTurnsToRecovery(15);
        r->Revive(false);
        EXPECT_EQ(r->GetStatistics().mHealth, c.mHealth) << c.mMax;
        EXPECT_EQ(r->GetTurnsToRecovery(), 0);
        EntityManager::Fetch()->RemovePointer("Sleeper");
    }

    // A record without health: no statistics flag, yet every maximum is 1.
    CombatStats empty;
    // SetCombatStatistics raises these zeros to 1 on the actor, yet HasCombatStatistics stays
    // false. Code that asks whether an actor can fight must use the flag, not the maximum.
    empty.mHealthMax = 0;
    empty.mWillPowerMax = 0;
    Actor* c = Spawn("Golem", "Camp");
    c->SetCombatStatistics(empty);
    EXPECT_FALSE(c->HasCombatStatistics());
    EXPECT_EQ(c->GetStatistics().mHealthMax, 1);
    EXPECT_EQ(c->GetStatistics().mWillPowerMax, 1);
    CombatStats set;
    // Set applies the same lower bound itself: 0, -4 and 0 all become 1.
    set.Set(0, -4, 0, 1, 2, 3);
    EXPECT_EQ(set.mHealthMax, 1);
    EXPECT_EQ(set.mWillPowerMax, 1);
    EXPECT_EQ(set.mStaminaMax, 1);
}

TEST_F(Items, BanesOfTheWeaponMeetTheTargetsBanes)
{
    Actor* hunter = Spawn("Hunter", "Camp");
    Actor* ghoul = Spawn("Ghoul", "Camp");
    // The ghoul lists Undead first and the blade lists Silver first, so the result shows whose
    // order decides.
    ghoul->AddBane("Undead");
    ghoul->AddBane("Silver");
    EXPECT_FLOAT_EQ(hunter->GetBaneOfTarget(ghoul->GetID()), 1.0f); // no weapon
    InventoryItem* blade = Item("Blade", kItemWeapon);
    blade->AddBane("Silver", 2.0f);
    blade->AddBane("Undead", 3.0f);
    hunter->EquipWeapon(blade);
    // Only the first match counts: 2.0 for Silver, not the larger 3.0 for Undead and not their
    // product of 6.0.
    EXPECT_FLOAT_EQ(hunter->GetBaneOfTarget(ghoul->GetID()), 2.0f); // the weapon's list order
    // The hunter has no banes of its own, so the blade finds no match. An ID that belongs to no
    // entity gives the neutral 1.0 in the same way.
    EXPECT_FLOAT_EQ(hunter->GetBaneOfTarget(hunter->GetID()), 1.0f);
    EXPECT_FLOAT_EQ(hunter->GetBaneOfTarget(987654), 1.0f);
}

// ---- Equipment and bags ---------------------------------------------------------------------------
TEST_F(Items, WeaponsSwapDropAndToggle)
{
    Actor* a = Spawn("Knight", "Camp");
    BrackenholdRoom* camp = Room("Camp");
    InventoryItem* axe = Item("Axe", kItemWeapon);
    // ReceiveItem puts a weapon straight into an empty hand, not into the bag.
    a->ReceiveItem(axe);
    EXPECT_EQ(a->GetWeapon(), axe);

    camp->RegisterItem(Item("Sword", kItemWeapon));
    // A hand holds one weapon, so the pick-up trades: the sword leaves the floor and the axe takes
    // its place, which keeps the total at 1.
    a->PickUpItemByName("Sword");
    EXPECT_EQ(Actor::xInstruction, kInstructionSpent); // the pick-up spends the turn
    ASSERT_NE(a->GetWeapon(), nullptr);
    EXPECT_EQ(std::string(a->GetWeapon()->GetName()), "Sword");
    EXPECT_EQ(camp->GetItem(0), axe); // the axe went to the floor
    EXPECT_EQ(camp->GetItemsTotal(), 1);

    // Equipping what is already held works as a toggle. The sword joins the axe on the floor,
    // giving two items in two groups.
    a->EquipWeapon(a->GetWeapon()); // the weapon in hand again: it drops
    EXPECT_EQ(a->GetWeapon(), nullptr);
    EXPECT_EQ(camp->GetItemsTotal(), 2);
    EXPECT_EQ(camp->GetCompressedInventorySize(), 2);

    InventoryItem* mail = Item("Mail", kItemArmor);
    a->ReceiveItem(mail);
    EXPECT_EQ(a->GetArmor(), mail);
    a->UnequipArmor();
    EXPECT_EQ(a->GetArmor(), nullptr);
    EXPECT_EQ(camp->GetItemsTotal(), 3);

    // Without a room an unequipped item leaves the game.
    Actor* ghost = Spawn("Ghost", nullptr);
    // There is no floor to drop to, and the wand does not fall back into the bag either, so
    // nothing may use it after this.
    ghost->ReceiveItem(Item("Wand", kItemWeapon));
    ghost->UnequipWeapon();
    EXPECT_EQ(ghost->GetWeapon(), nullptr);
    EXPECT_EQ(ghost->GetInventorySize(), 0);

    Actor* b = Spawn("Squire", "Camp");
    b->ReceiveItem(Item("Dagger", kItemWeapon));
    a->ReceiveItem(Item("Mace", kItemWeapon));
    // The partner is named by ID. The knight's hand was emptied by the toggle above, so the mace
    // was equipped at once and there are two weapons to exchange.
    a->SwapWeaponsWith(b->GetID());
    EXPECT_EQ(std::string(a->GetWeapon()->GetName()), "Dagger");
    EXPECT_EQ(std::string(b->GetWeapon()->GetName()), "Mace");
    a->LoseItem("weapon");
    EXPECT_EQ(a->GetWeapon(), nullptr);
}

TEST_F(Items, BagsTakeUseAndDropConsumables)
{
    // Records who uses the potion and on whom, then uses it up. Each push is popped again before
    // the last line, because InventoryItem_Consume works on the active object and that has to be
    // the potion, not an actor.
    mLua.Dir().Write("Drink.lua", "InventoryItem_PushCurrentUser()\n"
                                  "gsUser = Actor_GetProperty('Name')\n"
                                  "DL_PopActiveObject()\n"
                                  "InventoryItem_PushCurrentTarget()\n"
                                  "gsTarget = Actor_GetProperty('Name')\n"
                                  "DL_PopActiveObject()\n"
                                  "InventoryItem_Consume()\n");
    Actor* a = Spawn("Hero", "Camp", true);
    Actor* friendActor = Spawn("Friend", "Camp");
    for(int i = 0; i < 3; i++)
    {
        InventoryItem* potion = Item("Potion", kItemConsumable);
        potion->SetUsePath(mLua.Dir().File("Drink.lua").c_str());
        a->ReceiveItem(potion);
    }
    a->ReceiveItem(Item("Rock", kItemConsumable)); // no use script
    EXPECT_EQ(a->GetInventorySize(), 4);
    EXPECT_EQ(a->GetItemCount("potion"), 3);

    // Cleared first, so the check below shows that using up an item is what raises the flag.
    a->SetReconstituteFlag(false);
    a->UseItemByName("Potion");
    EXPECT_EQ(a->GetItemCount("Potion"), 2); // used up: one fewer
    EXPECT_TRUE(a->GetInventoryReconstituteFlag());
    EXPECT_EQ(mLua.Text("gsUser"), "Hero");
    // Without a named target the user is the target as well.
    EXPECT_EQ(mLua.Text("gsTarget"), "Hero");

    a->UseItemByNameOn("Potion", friendActor->GetID());
    EXPECT_EQ(a->GetItemCount("Potion"), 1);
    EXPECT_EQ(mLua.Text("gsTarget"), "Friend");

    a->UseItemByName("Rock"); // nothing runs, nothing is used up
    EXPECT_EQ(a->GetItemCount("Rock"), 1);

    // Dropping over an empty row changes nothing and spends no turn.
    a->SetReconstituteFlag(false);
    // The bag holds one potion and the rock, so slot 7 is empty.
    a->DropItemBySlot(7);
    InventoryItem* stray = Item("Stray", kItemConsumable);
    a->DropItemByPtr(stray); // not in the bag
    // The refused stray was not taken to the floor either, so it still belongs to the test.
    delete stray;
    EXPECT_EQ(Actor::xInstruction, -1);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 0);
    EXPECT_FALSE(a->GetInventoryReconstituteFlag());

    // A real drop fills the floor but, unlike a pick-up, spends no turn.
    a->DropItemBySlot(0);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 1);
    EXPECT_EQ(Actor::xInstruction, -1);
    // Dropped straight from the bag: it leaves the bag, not lies in both.
    const int carried = a->GetInventorySize();
    a->DropItem(a->GetItemBySlot(0));
    EXPECT_EQ(a->GetInventorySize(), carried - 1);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 2);

    a->ReceiveItem(Item("Sword", kItemWeapon));
    // The two drops above emptied the bag, so only the sword in hand is left to fall: 2 items on
    // the floor become 3.
    a->DropEverything();
    EXPECT_EQ(a->GetInventorySize(), 0);
    EXPECT_EQ(a->GetWeapon(), nullptr);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 3);

    // A weapon used from the bag is equipped; a typeless one reports itself.
    a->RegisterItem(Item("Spear", kItemWeapon));
    // RegisterItem puts items into the bag as they are, while ReceiveItem would have equipped the
    // spear at once.
    a->RegisterItem(Item("Odd", kItemNone));
    // Equipping takes the spear out of the bag, so "Odd" moves up to slot 0 and is what the next
    // two calls find.
    a->UseItemBySlot(0);
    EXPECT_EQ(std::string(a->GetWeapon()->GetName()), "Spear");
    StderrCapture err;
    a->UseItemBySlot(0);
    a->UseItemBySlotOn(0, friendActor->GetID());
    EXPECT_EQ(err.Take(),
              "UseItemBySlot: Error, Item Odd has invalid type 0\n"
              "UseItemBySlotOn: Error, Item Odd has invalid type 0. Only consumables can be used on others.\n");
}

TEST_F(Items, OnlyAnItemOnTheActorsOwnFloorIsPickedUp)
{
    // A menu filled a moment ago may still offer an item that another room
    // or another bag now holds: taking it would give it two owners.
    Actor* hero = Spawn("Hero", "Cave", true);
    Actor* other = Spawn("Other", "Camp");
    InventoryItem* onCampFloor = Item("Rope", kItemConsumable);
    Room("Camp")->RegisterItem(onCampFloor);
    InventoryItem* inOthersBag = Item("Herb", kItemConsumable);
    other->ReceiveItem(inOthersBag);
    // The hero stands in the Cave and the rope lies in the Camp, while the herb is in a bag.
    // Neither may move, and a refused pick-up must not cost the turn.
    for(InventoryItem* item : {onCampFloor, inOthersBag})
    {
        hero->PickUpItemByPtr(item);
        EXPECT_EQ(hero->GetInventorySize(), 0) << item->GetName();
        EXPECT_EQ(Actor::xInstruction, -1) << item->GetName() << ": no turn spent";
    }
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 1);
    EXPECT_EQ(other->GetInventorySize(), 1);

    InventoryItem* onCaveFloor = Item("Torch", kItemConsumable);
    Room("Cave")->RegisterItem(onCaveFloor);
    // The counterpart to the refusals: an item on the hero's own floor goes into the bag and
    // spends the turn.
    hero->PickUpItemByPtr(onCaveFloor);
    EXPECT_EQ(hero->GetItemBySlot(0), onCaveFloor);
    EXPECT_EQ(Room("Cave")->GetItemsTotal(), 0);
    EXPECT_EQ(Actor::xInstruction, kInstructionSpent);
}

TEST_F(Items, AFullBagLeavesTheItemOnTheFloor)
{
    Actor* a = Spawn("Hoarder", "Camp");
    // 32 is the limit of the list behind the bag, so the next item has to be refused.
    for(int i = 0; i < 32; i++) ASSERT_TRUE(a->RegisterItem(Item("Coin", kItemConsumable)));
    InventoryItem* refused = Item("Coin", kItemConsumable);
    // The actor's RegisterItem answers with a plain bool and keeps nothing on failure; the caller
    // still owns the coin.
    EXPECT_FALSE(a->RegisterItem(refused)); // still ours
    delete refused;
    // ReceiveItem always finds a place for the gem here: with the bag full, it goes to the floor
    // of the actor's room.
    a->ReceiveItem(Item("Gem", kItemConsumable));
    EXPECT_EQ(a->GetInventorySize(), 32);
    ASSERT_NE(Room("Camp")->GetItem("Gem"), nullptr);
}

// ---- Chests ---------------------------------------------------------------------------------------
TEST_F(Items, ChestsOpenAndSpillWithTheirSentence)
{
    struct Case
    {
        std::vector<const char*> mItems;
        const char* mOpener;
        bool mPlayer;
        const char* mSentence;
    };
    // The last of several items is joined with ", and a", a single one stands alone, and an empty
    // chest has its own ending. Without an opener's name the error text comes back, even when the
    // player flag is set.
    const Case cases[] = {
        {{"Sword", "Shield"}, "Hero", true, "You open the Chest, revealing a Sword, and a Shield."},
        {{"Sword"}, "Orc", false, "Orc opens the Chest, revealing a Sword."},
        {{}, "Hero", true, "You open the Chest, revealing nothing at all!"},
        {{"A", "B", "C"}, "Hero", true, "You open the Chest, revealing a A, a B, and a C."},
        {{"Sword"}, nullptr, true, "An error occurred assembling this string."},
    };
    for(const Case& c : cases)
    {
        WorldContainer chest;
        chest.SetName("Chest");
        // The size comes first, because SetContents fills slots that must already exist.
        chest.SetContentsSize(static_cast<int>(c.mItems.size()));
        for(size_t i = 0; i < c.mItems.size(); i++)
            chest.SetContents(static_cast<int>(i), Item(c.mItems[i], kItemConsumable));
        EXPECT_EQ(chest.AssembleOpenString(c.mOpener, c.mPlayer), c.mSentence);
    }

    // Opened in the player's room: the sentence, a spacer, the floor filled.
    Spawn("Hero", "Camp", true);
    InventoryItem* shield = Item("Shield", kItemArmor);
    WorldContainer* chest = WorldContainer::SpawnContainerIn("Camp", Item("Sword", kItemWeapon));
    chest->SetName("Chest");
    // A spawned chest starts with the one item it was given. It is widened to two slots here, and
    // both are then filled.
    chest->SetContentsSize(2);
    chest->SetContents(0, Item("Sword", kItemWeapon));
    chest->SetContents(1, shield);
    EXPECT_EQ(Room("Camp")->GetContainersTotal(), 1);
    mLevel->mLines.clear();
    Room("Camp")->OpenContainer(0, "Hero", true);
    EXPECT_EQ(Console(), (std::vector<std::string>{"You open the Chest, revealing a Sword, and a Shield.", " "}));
    EXPECT_EQ(Room("Camp")->GetContainersTotal(), 0);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 2);
    // Items reach the floor in the order of the chest's slots, so the shield from slot 1 is at 1
    // again.
    EXPECT_EQ(Room("Camp")->GetItem(1), shield);

    // A long name is cut, not overflowed.
    WorldContainer big;
    big.SetName(std::string(400, 'x').c_str());
    EXPECT_LE(big.AssembleOpenString("Hero", true).size(), 255u);
}

TEST_F(Items, TrapsAndNamesOfSpawnedChests)
{
    ScopedStatic<std::string> generator{WorldContainer::xContainerNameGeneratorPath, ""};
    // The next name and description are static, so anything left over from earlier is cleared
    // before the first spawn.
    WorldContainer::SetNextName(nullptr);
    WorldContainer::SetNextDescription(nullptr);
    mLua.Dir().Write("NameOnly.lua", "Container_SetNextName('Coffer')\n");
    mLua.Dir().Write("Both.lua", "Container_SetNextName('Urn') Container_SetNextDescription('An old urn.')\n");
    mLua.Dir().Write("Vanish.lua", "giTraps = (giTraps or 0) + 1 Container_InformTrapDespawn()\n");
    mLua.Dir().Write("Stay.lua", "giTraps = (giTraps or 0) + 1\n");
    mLua.Dir().Write("Extra.lua", "giExtra = (giExtra or 0) + 1\n");

    WorldContainer::SetNameGeneratorPath(mLua.Dir().File("NameOnly.lua").c_str());
    WorldContainer* first = WorldContainer::SpawnContainerIn("Camp", Item("Gem", kItemConsumable));
    // The generator script runs during the spawn. Its result counts only when it sets both a name
    // and a description, so "Coffer" is dropped and the default name stays.
    EXPECT_EQ(std::string(first->GetName()), "Black Box"); // only a name: not taken
    WorldContainer::SetNameGeneratorPath(mLua.Dir().File("Both.lua").c_str());
    WorldContainer* second = WorldContainer::SpawnContainerIn("Camp", Item("Gem", kItemConsumable));
    EXPECT_EQ(std::string(second->GetName()), "Urn");
    EXPECT_EQ(std::string(second->GetDescription()), "An old urn.");
    // Null switches the generator off, so the chests spawned below run no naming script.
    WorldContainer::SetNameGeneratorPath(nullptr);

    // With no such room the chest is still returned, flagged to go and owned by the caller, who
    // deletes it.
    WorldContainer* lost = WorldContainer::SpawnContainerIn("Nowhere", Item("Gem", kItemConsumable));
    EXPECT_TRUE(lost->IsSelfDestructing());
    delete lost;

    // The trap springs on the acting entity; "none" in any case runs nothing.
    struct Case
    {
        const char* mTrapScript;
        const char* mExtra;
        int mFloor; // items on the floor afterwards
    };
    // In the first row the trap script reports the trap as gone, so only the gem reaches the
    // floor. In the second the needle falls out beside it, making 2, and the extra script runs as
    // well.
    const Case cases[] = {{"Vanish.lua", "none", 1}, {"Stay.lua", "Extra.lua", 2}};
    auto* hero = Spawn<OpeningActor>("Hero", "Cave", true);
    // The turn control script is left empty, since the test needs a turn to run and no script to
    // steer it.
    mLua.Dir().Write("Turn.lua", "");
    EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());
    for(const Case& c : cases)
    {
        BrackenholdRoom* cave = Room("Cave");
        while(cave->GetItemsTotal() > 0) delete cave->GetLocalInventory()->LiberateItemL(0);
        WorldContainer* chest = WorldContainer::SpawnContainerIn("Cave", Item("Gem", kItemConsumable));
        InventoryItem* trap = Item("Needle", kItemNone);
        trap->SetTrapPath(mLua.Dir().File(c.mTrapScript).c_str());
        chest->SetTrap(trap);
        chest->SetExtraTrap(!strcmp(c.mExtra, "none") ? "none" : mLua.Dir().File(c.mExtra).c_str());
        hero->rChest = chest;
        // The chest is opened within a real turn, by way of the hero's HandleTurnUpdate, so the
        // trap has an acting entity to spring on.
        EntityManager::Fetch()->UpdateTurns();
        EXPECT_EQ(cave->GetContainersTotal(), 0);
        EXPECT_EQ(cave->GetItemsTotal(), c.mFloor) << c.mTrapScript;
    }
    // Both trap scripts add to giTraps, while giExtra comes from the second row alone.
    EXPECT_EQ(mLua.Number("giTraps"), 2);
    EXPECT_EQ(mLua.Number("giExtra"), 1);
}

TEST_F(Items, ChestsGoWithTheirRoomsWhenRoomsAreRebuilt)
{
    WorldContainer::SpawnContainerIn("Camp", Item("Gem", kItemConsumable));
    Room("Camp")->RegisterItem(Item("Herb", kItemConsumable));
    auto* room = new BrackenholdRoom();
    room->SetName("Camp");
    // A second room named "Camp" takes the place of the first. The chest and the herb belonged to
    // the old room and must not turn up in the new one.
    mLevel->RegisterRoom(room);
    mLevel->FinalizeRooms();
    ASSERT_EQ(Room("Camp"), room);
    EXPECT_EQ(room->GetContainersTotal(), 0);
    EXPECT_EQ(room->GetItemsTotal(), 0);
}

// ---- Script functions -----------------------------------------------------------------------------
// The reporters name the running script after the message; these run none.
std::string Reported(std::string line)
{
    // Only "Failed" messages get the script's name; an "Error" line, such as the one for a missing
    // item, is printed as it is.
    if(line.find(": Failed,") == std::string::npos) return line;
    const bool typeError = line.find("or NULL.") != std::string::npos;
    // Cuts the closing ".\n" so the script note can follow. "invalid argument list.\n" becomes
    // "invalid argument list. No Script.\n", while the wrong type message ends in "No Script\n"
    // without a full stop.
    line.erase(line.size() - 2);
    return line + (typeError ? ". No Script\n" : ". No Script.\n");
}

TEST_F(Items, ItemRowsAnswerWithTheirArgumentCounts)
{
    // Put before the rows that need an active item: creating a prototype also makes it the active
    // object, so those rows pop it at the end.
    const std::string make = "InventoryItem_CreatePrototype('Potion')\n";
    struct Case
    {
        std::string mSource;
        std::string mPrinted;
    };
    // A property is matched by its name and its number of arguments together. "Bane" without a
    // factor and "Name" with an extra 2 are therefore reported as unknown, just like "Nonsense".
    const Case cases[] = {
        {"InventoryItem_CreatePrototype()", "InventoryItem_CreatePrototype: Failed, invalid argument list.\n"},
        {"InventoryItem_SetProperty('Type', 'Weapon')",
         "InventoryItem_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
        {"InventoryItem_GetProperty('Name')",
         "InventoryItem_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
        {make + "InventoryItem_SetProperty('Bane', 'Ghoul') DL_PopActiveObject()",
         "InventoryItem_SetProperty: Failed, Bane does not match any property.\n"},
        {make + "InventoryItem_SetProperty('Nonsense', 1) DL_PopActiveObject()",
         "InventoryItem_SetProperty: Failed, Nonsense does not match any property.\n"},
        {make + "InventoryItem_GetProperty('Name', 2) DL_PopActiveObject()",
         "InventoryItem_GetProperty: Failed, Name does not match any property.\n"},
        {"InventoryItem_Consume()", "InventoryItem_Consume: Failed, rActiveObject was wrong type, or NULL.\n"},
        {"InventoryItem_PushCurrentUser() DL_PopActiveObject()",
         "InventoryItem_PushCurrentUser: Failed, rActiveObject was wrong type, or NULL.\n"},
        {"InventoryItem_PushCurrentTarget(0) DL_PopActiveObject()",
         "InventoryItem_PushCurrentTarget: Failed, rActiveObject was wrong type, or NULL.\n"},
        {"InventoryItem_PushPrototype() DL_PopActiveObject()",
         "InventoryItem_PushPrototype: Failed, invalid argument list.\n"},
        {"InventoryItem_CreateFromPrototype('Potion', 'Camp', true)",
         "InventoryItem_CreateFromPrototype: Failed, invalid argument list.\n"},
        {"InventoryItem_CreateFromPrototype('Elixir', 'Camp')",
         "InventoryItem_CreateFromPrototype: Error, no item Elixir\n"},
        {"Container_SetNextName()", "Container_SetNextName: Failed, invalid argument list.\n"},
        {"Container_GetProperty('Name')", "Container_GetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
        {"Container_SetProperty('Open')", "Container_SetProperty: Failed, rActiveObject was wrong type, or NULL.\n"},
    };
    for(const Case& c : cases)
    {
        StderrCapture err;
        // A failed call prints its message but raises no script error, so the script runs on to
        // its end.
        EXPECT_TRUE(mLua.Run(c.mSource)) << mLua.LastError();
        EXPECT_EQ(err.Take(), Reported(c.mPrinted)) << c.mSource;
        // No row may leave anything active. The first one creates nothing and does not pop, so a
        // failed create must not push.
        EXPECT_EQ(DataLibrary::Fetch()->GetActiveStackSize(), 0) << c.mSource;
    }
}

TEST_F(Items, ScriptsReadFlagAndOpenTheActiveChest)
{
    Actor* hero = Spawn("Hero", "Camp", true);
    WorldContainer* chest = WorldContainer::SpawnContainerIn("Camp", Item("Gem", kItemConsumable));
    WorldContainer* spare = WorldContainer::SpawnContainerIn("Camp", Item("Gem", kItemConsumable));
    DataLibrary* library = DataLibrary::Fetch();
    // Container functions work on the active object, so the chest is pushed from here and popped
    // again after the script.
    library->PushActiveEntity(spare);
    StderrCapture err;
    // Property names ignore case, as 'name' shows. The last line passes one argument too many to
    // "Open", so it is reported and opens nothing.
    ASSERT_TRUE(mLua.Run("gsName = Container_GetProperty('name')\n"
                         "Container_SetProperty('Extra Trap Script', 'None')\n"
                         "gsExtra = Container_GetProperty('Extra Trap Script')\n"
                         "Container_SetProperty('Flag Destruct')\n"
                         "Container_SetProperty('Open', 1)\n"))
        << mLua.LastError();
    library->PopActiveEntity();
    EXPECT_EQ(err.Take(), Reported("Container_SetProperty: Failed, Open does not match any property.\n"));
    EXPECT_EQ(mLua.Text("gsName"), "Black Box");
    EXPECT_EQ(mLua.Text("gsExtra"), "None");
    EXPECT_EQ(Room("Camp")->GetContainersTotal(), 1); // the flagged one went

    // "Open" is the context menu's command: a stunned player opens nothing...
    hero->SetTurnsToRecovery(2);
    library->PushActiveEntity(chest);
    ASSERT_TRUE(mLua.Run("Container_SetProperty('Open')")) << mLua.LastError();
    library->PopActiveEntity();
    // Stunned, the player gets no sentence, the chest stays shut and the turn is not used up.
    EXPECT_TRUE(Console().empty());
    EXPECT_EQ(Room("Camp")->GetContainersTotal(), 1);
    EXPECT_FALSE(hero->HasHandledTurn());

    // ...and otherwise the chest spills with the player's sentence and the turn is spent.
    hero->SetTurnsToRecovery(0);
    library->PushActiveEntity(chest);
    ASSERT_TRUE(mLua.Run("Container_SetProperty('Open')")) << mLua.LastError();
    library->PopActiveEntity();
    // The script names no opener; the sentence says "You" because the command acts for the player.
    EXPECT_EQ(Console(), (std::vector<std::string>{"You open the Black Box, revealing a Gem."}));
    EXPECT_EQ(Room("Camp")->GetContainersTotal(), 0);
    EXPECT_EQ(Room("Camp")->GetItemsTotal(), 1);
    EXPECT_TRUE(hero->HasHandledTurn()) << "opening spends the player's turn";
    EXPECT_EQ(hero->GetLastInstruction(), 0);
}

TEST_F(Items, ScriptsDefineItemsAndPlaceThemInRoomsAndChests)
{
    // Both prototypes are defined before any item is made from them. In the CreateFromPrototype
    // calls the third argument asks for a chest instead of the bare floor, and the fourth names
    // the prototype of its trap, with 'Null' for none.
    ASSERT_TRUE(mLua.Run("InventoryItem_CreatePrototype('Potion')\n"
                         "InventoryItem_SetProperty('Type', 'consumable')\n"
                         "InventoryItem_SetProperty('Tier', 3)\n"
                         "InventoryItem_SetProperty('Description', 'Red and fizzy.')\n"
                         "InventoryItem_SetProperty('Durability', 4)\n"
                         "InventoryItem_SetProperty('Flag Destruct')\n"
                         "DL_PopActiveObject()\n"
                         "InventoryItem_CreatePrototype('Blade')\n"
                         "InventoryItem_SetProperty('Type', 'weapon')\n"
                         "InventoryItem_SetProperty('Type', 'Hammer')\n"
                         "InventoryItem_SetProperty('Atk Bonus', 2)\n"
                         "InventoryItem_SetProperty('Bane', 'Ghoul', 1.5)\n"
                         "DL_PopActiveObject()\n"
                         "InventoryItem_PushPrototype('Potion')\n"
                         "gsName = InventoryItem_GetProperty('name')\n"
                         "giTier = InventoryItem_GetProperty('Tier')\n"
                         "giDur = InventoryItem_GetProperty('Durability')\n"
                         "gbGone = InventoryItem_GetProperty('Self Destruct')\n"
                         "DL_PopActiveObject()\n"
                         "InventoryItem_CreateFromPrototype('Potion', 'Camp')\n"
                         "InventoryItem_CreateFromPrototype('Blade', 'Camp', false, 'Null')\n"
                         "InventoryItem_CreateFromPrototype('Blade', 'Cave', true, 'Potion')\n"))
        << mLua.LastError();
    EXPECT_EQ(mLua.Text("gsName"), "Potion");
    EXPECT_EQ(mLua.Number("giTier"), 3);
    EXPECT_EQ(mLua.Number("giDur"), 4);
    InventoryItem* blade = InventoryPrototypes::FetchPrototype("Blade");
    // 'Hammer' is no known type and leaves the earlier 'weapon' in place.
    EXPECT_EQ(blade->GetItemType(), kItemWeapon);
    EXPECT_FLOAT_EQ(blade->GetBaneFactor("Ghoul"), 1.5f);

    BrackenholdRoom* camp = Room("Camp");
    // The potion and the blade without a chest; the third call went to the Cave.
    ASSERT_EQ(camp->GetItemsTotal(), 2);
    EXPECT_FALSE(camp->GetItem(0)->IsFlaggedForDestruct()); // clones drop the flag
    EXPECT_EQ(camp->GetContainersTotal(), 0);
    BrackenholdRoom* cave = Room("Cave");
    ASSERT_EQ(cave->GetContainersTotal(), 1);
    auto* chest = static_cast<WorldContainer*>(cave->GetContainerList()->GetHead());
    EXPECT_EQ(std::string(chest->GetName()), "Black Box");
    // The trap is an item like any other, made here from the Potion prototype.
    ASSERT_NE(chest->GetTrap(), nullptr);
    EXPECT_EQ(std::string(chest->GetTrap()->GetName()), "Potion");

    // A chest in no room goes with its item, silently.
    StderrCapture err;
    ASSERT_TRUE(mLua.Run("InventoryItem_CreateFromPrototype('Blade', 'Nowhere', true, 'Null')"));
    // Unlike a missing prototype or a missing level, an unknown room prints nothing.
    EXPECT_EQ(err.Take(), "");

    // The room's own functions see the floor and the chest.
    ASSERT_TRUE(mLua.Run("BL_PushRoom('Camp') giItems = BR_GetItemsTotal() DL_PopActiveObject()\n"
                         "BL_PushRoom('Camp') BR_PushItem(1) gsItem = InventoryItem_GetProperty('Name')\n"
                         "DL_PopActiveObject() DL_PopActiveObject()\n"
                         "BL_PushRoom('Cave') BR_OpenContainer(0, 'Hero', true) giLeft = BR_GetContainersTotal()\n"
                         "giFloor = BR_GetItemsTotal() DL_PopActiveObject()"))
        << mLua.LastError();
    EXPECT_EQ(mLua.Number("giItems"), 2);
    EXPECT_EQ(mLua.Text("gsItem"), "Blade");
    EXPECT_EQ(mLua.Number("giLeft"), 0);
    // No trap script reported the trap as gone, so the potion spills along with the blade.
    EXPECT_EQ(mLua.Number("giFloor"), 2); // the blade and the trap item

    // Without a room level the clone goes with an error line.
    MapManager::Fetch()->LiberateLevel();
    // The map manager has let go of the level, so the test now owns it and it is deleted when the
    // test body ends.
    std::unique_ptr<ConsoleLevel> keep(mLevel);
    StderrCapture none;
    ASSERT_TRUE(mLua.Run("InventoryItem_CreateFromPrototype('Potion', 'Camp')"));
    EXPECT_EQ(none.Take(), "InventoryItem_CreateFromPrototype: Error, no active level.\n");
}
}
