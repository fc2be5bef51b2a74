// The party inventory: stacking, counting, removal, sorting, catalysts and
// the choices the equipment screen offers.
#include "GetterTable.h"
#include "InventoryFixture.h"

#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"

using inventorytest::InventoryFixture;

namespace
{
// Calls the inventory's C++ methods directly and compares the held list, the counters and the
// equipment choices with expected values. Items come either from Loose, which sets the name and
// stack by hand, or from Make, which runs the item script. Registered items belong to the
// inventory until they are removed, merged or liberated; a liberated item is the caller's to
// delete. Stack sizes are often set after registering, because RegisterItem merges an item that is
// already stackable.
class InventoryTest : public InventoryFixture
{
};

// One item's stack state; the names are supplied by the test that uses the table.
struct HeldCase
{
    bool mStackable;
    int mStack;
};
// One row of the stacking table: what is held, what arrives, and the list and total expected
// afterwards.
struct StackCase
{
    const char* mLabel;
    std::vector<HeldCase> mHeld; // registered first, all named "Potion"
    HeldCase mArriving;          // then this one, named "POTION"
    std::vector<std::string> mAfter;
    int mCount; // GetCountOf("potion") afterwards
};

TEST_F(InventoryTest, RegisteringAddsTheWholeStackToTheFirstMatchingStack)
{
    // The count adds up matching entries, stacked or not. In the row where only the first stack
    // grows, 4 joins the 2 to make 6, the second stack keeps its 3, and the count is 9.
    const StackCase cases[] = {
        {"new stack of 1 joins a stack of 1", {{true, 1}}, {true, 1}, {"Potion x2"}, 2},
        {"stack of 5 joins a stack of 3", {{true, 3}}, {true, 5}, {"Potion x8"}, 8},
        {"plain item is never merged", {{true, 3}}, {false, 1}, {"Potion x3", "POTION x1"}, 4},
        {"stack skips a plain namesake", {{false, 1}, {true, 2}}, {true, 4}, {"Potion x1", "Potion x6"}, 7},
        {"only the first stack grows", {{true, 2}, {true, 3}}, {true, 4}, {"Potion x6", "Potion x3"}, 9},
        {"nothing held appends", {}, {true, 5}, {"POTION x5"}, 5},
    };
    for(const StackCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        // The rows share one inventory, so each starts by emptying it.
        Inventory()->Clear();
        for(const HeldCase& held : c.mHeld)
        {
            // Held stacks are put in as plain items and made stackable after,
            // the way the item script builds them.
            AdventureItem* item = Loose("Potion");
            // Registered as a stackable item, a second Potion would join the first, and a start
            // with two separate stacks of 2 and 3 could not be set up.
            Inventory()->RegisterItem(item);
            item->SetStackable(held.mStackable);
            item->SetStackSize(held.mStack);
        }
        // The capitals show that names match whatever their case. A merged stack keeps the held
        // name "Potion", while an appended item shows as "POTION".
        Inventory()->RegisterItem(Loose("POTION", c.mArriving.mStackable, c.mArriving.mStack));
        EXPECT_EQ(Held(), c.mAfter);
        EXPECT_EQ(Inventory()->GetCountOf("potion"), c.mCount);
    }
}

TEST_F(InventoryTest, MergingStacksKeepsEveryUnit)
{
    // [Potion(3), Rope, Potion(2), Ether, potion(1), Ether(4)] with Potion and Ether stackable.
    const std::pair<const char*, int> start[] = {{"Potion", 3}, {"Rope", 0},   {"Potion", 2},
                                                 {"Ether", 1},  {"potion", 1}, {"Ether", 4}};
    for(const auto& entry : start)
    {
        AdventureItem* item = Loose(entry.first);
        Inventory()->RegisterItem(item);
        item->SetStackable(entry.second > 0);
        // The Rope's size of 0 reads back as 1 in the lists below, so a stack holds at least one
        // unit.
        item->SetStackSize(entry.second);
    }
    Inventory()->StackItems();
    // Potions add up to 3 + 2 + 1 = 6 and Ethers to 1 + 4 = 5. The first entry of a name stays in
    // its place and takes in the later ones.
    EXPECT_EQ(Held(), (std::vector<std::string>{"Potion x6", "Rope x1", "Ether x5"}));

    // Suppressed once: the next merge only lifts the suppression.
    AdventureItem* ether = Loose("Ether");
    AdventureItem* rope = Loose("Rope");
    Inventory()->RegisterItem(ether);
    Inventory()->RegisterItem(rope);
    ether->SetStackable(true);
    rope->SetStackable(true);
    // The old Rope in slot 1 has to be stackable too, since a plain item takes no part in a merge.
    static_cast<AdventureItem*>(Inventory()->GetItemList()->GetElementBySlot(1))->SetStackable(true);
    Inventory()->SuppressNextStacking();
    Inventory()->StackItems();
    // Three entries and the two new ones are all still there, so the suppressed call merged
    // nothing.
    EXPECT_EQ(Inventory()->GetItemCount(), 5);
    Inventory()->StackItems();
    EXPECT_EQ(Held(), (std::vector<std::string>{"Potion x6", "Rope x2", "Ether x6"}));
    // The pointer has to be cleared by the merge, or it would go on pointing to an item that is no
    // longer held.
    EXPECT_EQ(Inventory()->GetLastRegisteredItem(), nullptr); // the merged Rope was the last registered
}

TEST_F(InventoryTest, CountsRemovalAndLiberation)
{
    Inventory()->RegisterItem(Loose("Rope"));
    Inventory()->RegisterItem(Loose("rope"));
    AdventureItem* stack = Loose("Rope");
    Inventory()->RegisterItem(stack);
    stack->SetStackable(true);
    stack->SetStackSize(4);
    EXPECT_EQ(Inventory()->GetCountOf("ROPE"), 6); // every match counts, not just the stack
    EXPECT_EQ(Inventory()->GetCountOf(nullptr), 0);

    // Adamantite names answer the counter, whatever is held under that name.
    Inventory()->SetCraftingMaterial(5, 12);
    Inventory()->RegisterItem(Loose("Adamantite Ore"));
    // One ore is held, yet the answer is 12, the counter of kind 5, to which this name belongs.
    EXPECT_EQ(Inventory()->GetCountOf("adamantite ORE"), 12);

    // Removal is by exact entry name: "Rope" is the first plain one.
    Inventory()->RemoveItem("Rope");
    EXPECT_EQ(Held(), (std::vector<std::string>{"rope x1", "Rope x4", "Adamantite Ore x1"}));
    // With the plain Rope gone, the name now reaches the stack, which loses one unit, 4 to 3, and
    // stays on the list.
    Inventory()->RemoveItem("Rope");
    EXPECT_EQ(stack->GetStackSize(), 3);
    // An unknown name and a null name are both ignored.
    Inventory()->RemoveItem("Nothing");
    Inventory()->RemoveItem(nullptr);

    // Liberating takes the entry off the list without deleting it, so the pointer stays good and
    // the test deletes it below.
    AdventureItem* freed = Inventory()->LiberateItemS("rope");
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(Inventory()->GetItemCount(), 2);
    Inventory()->LiberateItemP(freed); // not on the list any more: nothing happens
    EXPECT_EQ(Inventory()->GetItemCount(), 2);
    delete freed;
    EXPECT_EQ(Inventory()->LocateItemByItemID(stack->GetItemUniqueID()), stack);
    // An id of 0 finds nothing.
    EXPECT_EQ(Inventory()->LocateItemByItemID(0), nullptr);
}

TEST_F(InventoryTest, CountersRefuseWhatDoesNotFit)
{
    AdventureInventory* v = Inventory();
    v->SetPlatina(-5);
    EXPECT_EQ(v->GetPlatina(), 0);
    v->SetCraftingMaterial(2, 70000); // more than 16 bits is kept
    EXPECT_EQ(v->GetCraftingCount(2), 70000);
    // A negative count is refused and the old value stays; it is not cut to 0.
    v->SetCraftingMaterial(2, -1);
    // The kinds run from 0 to 5, so kind 6 is ignored when set and reads as 0.
    v->SetCraftingMaterial(6, 9);
    EXPECT_EQ(v->GetCraftingCount(2), 70000);
    EXPECT_EQ(v->GetCraftingCount(6), 0);
    // Too large a count is cut to the cap, unlike a negative one, which is refused.
    v->SetCraftingMaterial(0, 2000000000);
    EXPECT_EQ(v->GetCraftingCount(0), AdventureInventory::cxMaxCount);

    AdventureItem* ore = Loose("adamantite ore", true, 7);
    v->RegisterAdamantite(ore, true); // the whole stack of 7
    EXPECT_EQ(v->GetCraftingCount(5), 7);

    // Catalyst bonuses: (count, kind) -> bonus.
    const int bonuses[][3] = {{14, 0, 20}, {5, 5, 0}, {6, 5, 1}, {7, 1, 4}, {7, 2, 2}, {9, 3, 6}, {9, 4, 6}};
    for(const auto& b : bonuses)
    {
        // The setter takes the kind first and the table lists the count first, hence the swapped
        // indexes.
        v->SetCatalystCount(b[1], b[0]);
        EXPECT_EQ(v->ComputeCatalystBonus(b[1]), b[2]) << "kind " << b[1];
    }
    EXPECT_EQ(v->ComputeCatalystBonus(6), 0);
    v->SetCatalystCount(3, -4);
    // Kind 3 held 9 from the table above, so a negative catalyst count sets 0, whereas a negative
    // crafting count leaves the old value.
    EXPECT_EQ(v->GetCatalystCount(3), 0);

    v->Clear();
    EXPECT_EQ(v->GetCraftingCount(5), 0);
    EXPECT_EQ(v->GetCatalystCount(0), 0);
    EXPECT_EQ(v->GetDoctorBagCharges(), 150); // the doctor bag survives a clear
}

TEST_F(InventoryTest, DoctorBagStaysInsideItsLimits)
{
    AdventureInventory* v = Inventory();
    v->SetDoctorBagCharges(200);
    EXPECT_EQ(v->GetDoctorBagCharges(), 150);
    // Lowering the maximum also cuts the charges already in the bag, here from 150 to 90.
    v->SetDoctorBagMaxCharges(90);
    EXPECT_EQ(v->GetDoctorBagCharges(), 90);
    // A negative maximum becomes 0, which takes the remaining charges with it.
    v->SetDoctorBagMaxCharges(-3);
    EXPECT_EQ(v->GetDoctorBagChargesMax(), 0);
    EXPECT_EQ(v->GetDoctorBagCharges(), 0);
    v->SetDoctorBagPotency(0.5f);
    // Potency has a floor of 1, so 0.5 is raised to it.
    EXPECT_FLOAT_EQ(v->GetDoctorBagPotency(), 1.0f);
}

// The script variables that mirror the bag hold what the bag kept, so a
// script never reads charges or a potency the bag refused.
TEST_F(InventoryTest, TheDoctorBagsVariablesHoldWhatTheBagKept)
{
    // The variables start at -1, a value no row expects, so a match proves that the bag wrote
    // them.
    ASSERT_TRUE(mLua->Run("VM_SetVar('Root/Variables/System/Special/iDoctorBagCharges', 'N', -1)\n"
                          "VM_SetVar('Root/Variables/System/Special/iDoctorBagChargesMax', 'N', -1)\n"
                          "VM_SetVar('Root/Variables/System/Special/fDoctorBagPotency', 'N', -1)\n"))
        << mLua->LastError();
    DataLibrary* library = DataLibrary::Fetch();
    const auto value = [library](const char* name) {
        SysVar* variable = library->GetSysVar((std::string("Root/Variables/System/Special/") + name).c_str());
        // A missing variable answers -999, which fails the comparison instead of crashing the
        // test.
        return variable ? variable->mValue : -999.0f;
    };
    struct Case
    {
        int maximum, charges;
        float potency;
        float chargesSeen, maximumSeen, potencySeen;
    };
    const Case cases[] = {
        {150, 200, 0.5f, 150.0f, 150.0f, 1.0f}, // above the maximum, below the least potency
        {150, -7, 1.25f, 0.0f, 150.0f, 1.25f},  // below zero
        {-3, 40, 2.0f, 0.0f, 0.0f, 2.0f},       // a negative maximum
    };
    AdventureInventory* v = Inventory();
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.charges);
        // The maximum goes first because the charges are limited by it: in the last row -3 becomes
        // 0, and the 40 charges that follow become 0 as well.
        v->SetDoctorBagMaxCharges(c.maximum);
        v->SetDoctorBagCharges(c.charges);
        v->SetDoctorBagPotency(c.potency);
        EXPECT_FLOAT_EQ(value("iDoctorBagCharges"), c.chargesSeen);
        EXPECT_FLOAT_EQ(value("iDoctorBagChargesMax"), c.maximumSeen);
        EXPECT_FLOAT_EQ(value("fDoctorBagPotency"), c.potencySeen);
    }
}

TEST_F(InventoryTest, SortingPutsHigherQualityFirst)
{
    // The unique_ptrs below own the items, so this list must not delete them.
    AmberLinkedList list(false);
    std::vector<std::unique_ptr<AdventureItem>> items;
    // The values include a negative and a very large quality, which must sort by value like the
    // rest.
    const float qualities[] = {2.0f, 0.0f, 100001.0f, -1.0f, 3.5f};
    for(float q : qualities)
    {
        items.emplace_back(new AdventureItem());
        items.back()->SetOverrideQuality(q);
        list.AddElementAsTail("X", items.back().get());
    }
    AdventureInventory::SortListByCriteria(&list, 1, false); // criterion 1 keeps the order
    EXPECT_EQ(list.GetElementBySlot(0), items[0].get());
    AdventureInventory::SortListByCriteria(&list, 0, false);
    const float expected[] = {100001.0f, 3.5f, 2.0f, 0.0f, -1.0f};
    for(int i = 0; i < 5; i++)
        EXPECT_FLOAT_EQ(static_cast<AdventureItem*>(list.GetElementBySlot(i))->ComputeQuality(), expected[i]);
    AdventureInventory::SortListByCriteria(nullptr, 0, false);

    // With nothing held, the gem list has just its "Unequip" entry.
    Inventory()->BuildGemListNoEquip();
    ASSERT_EQ(Inventory()->GetGemList()->GetListSize(), 1);
    EXPECT_STREQ(Inventory()->GetGemList()->GetNameOfElementBySlot(0), "Unequip");
}

TEST_F(InventoryTest, EquippableListOffersUnequipGemsAndFittingItems)
{
    AdvCombatEntity* mei = AddMember("Mei", {"Weapon", "Body"});
    AdventureItem* worn = Make("Bronze Sword");
    ASSERT_NE(worn, nullptr);
    Inventory()->LiberateItemP(worn);
    ASSERT_TRUE(mei->EquipItemToSlot("Weapon", worn));
    // The slot has to allow being empty for the Unequip choice to be expected below.
    mei->SetEquipmentSlotCanBeEmpty("Weapon", true);
    AdventureItem* spare = Make("Bronze Sword");
    Make("Rope");

    AmberLinkedList choices(false);
    Inventory()->BuildEquippableList(mei, "Weapon", &choices);
    // Unequip, then the gems entry for the worn sword with its two sockets, then the spare sword.
    // The Rope fits no slot and is left out.
    ASSERT_EQ(choices.GetListSize(), 3);
    EXPECT_EQ(choices.GetElementBySlot(0), AdventureInventory::xrDummyUnequipItem);
    EXPECT_EQ(choices.GetElementBySlot(1), AdventureInventory::xrDummyGemsItem);
    EXPECT_EQ(choices.GetElementBySlot(2), spare);

    AmberLinkedList body(false);
    Inventory()->BuildEquippableList(mei, "Body", &body);
    EXPECT_EQ(body.GetListSize(), 0);
    // An unknown slot and a null member add nothing to the list.
    Inventory()->BuildEquippableList(mei, "Missing", &body);
    Inventory()->BuildEquippableList(nullptr, "Weapon", &body);
    EXPECT_EQ(body.GetListSize(), 0);
}
}

// Clear empties the items, the money, the crafting counts and the marks of
// the last item registered; the doctor bag stays.
TEST_F(InventoryTest, AClearedInventoryReadsLikeANewOneButForTheDoctorBag)
{
    using Row = quilltest::GetterRow<AdventureInventory>;
    // Makes a row from a list getter, so that both lists are compared by their size.
    auto count = [](const char* name, AmberLinkedList* (AdventureInventory::*list)()) {
        return Row{name, [list](AdventureInventory& v) { return std::to_string((v.*list)()->GetListSize()); }, true};
    };
    std::vector<Row> renewed = {
        {"platina", [](AdventureInventory& v) { return std::to_string(v.GetPlatina()); }, true},
        {"last registered", [](AdventureInventory& v) { return v.GetLastRegisteredItem() ? "set" : "null"; }, true},
        {"appended", [](AdventureInventory& v) { return quilltest::AnswerOf(v.WasLastItemAppended()); }, true},
        count("items", &AdventureInventory::GetItemList),
        count("extended items", &AdventureInventory::GetExtendedItemList)};
    // The index is captured by value, because the rows are used after the loop has ended.
    for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++)
        renewed.push_back({"crafting " + std::to_string(i),
                           [i](AdventureInventory& v) { return std::to_string(v.GetCraftingCount(i)); }, true});
    for(int i = 0; i < AdventureInventory::cxCatalystKinds; i++)
        renewed.push_back({"catalyst " + std::to_string(i),
                           [i](AdventureInventory& v) { return std::to_string(v.GetCatalystCount(i)); }, true});
    const std::vector<Row> kept = {
        {"bag charges", [](AdventureInventory& v) { return std::to_string(v.GetDoctorBagCharges()); }, true},
        {"bag maximum", [](AdventureInventory& v) { return std::to_string(v.GetDoctorBagChargesMax()); }, true},
        {"bag potency", [](AdventureInventory& v) { return quilltest::AnswerOf(v.GetDoctorBagPotency()); }, true}};

    // Two inventories apart from the fixture's: one is filled and cleared, the other stays
    // untouched as the measure of a new one.
    AdventureInventory fresh, used;
    used.RegisterItem(Loose("Rope"));
    // Built after the Rope was registered, so that the extended list has something for Clear to
    // empty.
    used.BuildExtendedItemList();
    used.SetPlatina(300);
    // Adding 1 gives kind 0 a count above zero too; otherwise a Clear that skipped it would go
    // unnoticed.
    for(int i = 0; i < AdventureInventory::cxAdamantiteKinds; i++) used.SetCraftingMaterial(i, i + 1);
    for(int i = 0; i < AdventureInventory::cxCatalystKinds; i++) used.SetCatalystCount(i, i + 2);
    // The bag's values differ from those of a new bag, so a Clear that reset the bag would show.
    // The maximum again comes before the charges.
    used.SetDoctorBagMaxCharges(120);
    used.SetDoctorBagCharges(40);
    used.SetDoctorBagPotency(2.5f);
    quilltest::ExpectResetRenews<AdventureInventory>(renewed, kept, used, fresh,
                                                     [](AdventureInventory& v) { v.Clear(); });
}
