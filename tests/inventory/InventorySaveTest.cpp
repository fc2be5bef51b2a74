// The inventory's section of the adventure save: what a round trip keeps,
// saves written before the detail block, and hostile sections.
#include "InventoryFixture.h"

#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "TestSupport.h"

#include <cstring>

using inventorytest::InventoryFixture;

namespace
{
// Saves the inventory to bytes, loads them back and compares the result with what was held, worn
// and counted before. Write and Read carry a section through a buffer and a file in the test
// folder, while U32, U16, Text and LegacyHead build sections by hand where the writer can't
// produce the wanted bytes. A section starts with the id counter, platina and six adamantite
// counts, followed by the items and the gem links, and may end with a detail block tagged
// INVEXTEND_. Loading runs the item script again for the saved names, so the fixture's item table
// decides which items can return.
class InventorySaveTest : public InventoryFixture
{
protected:
    std::string Write()
    {
        AmberAutoBuffer buffer;
        Inventory()->WriteToBuffer(&buffer);
        // The length comes from the cursor because the section holds zero bytes, at which a plain
        // C string would end.
        return std::string(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor());
    }
    // Reads a section from bytes; the read position afterwards through left.
    bool Read(const std::string& bytes, int* left = nullptr, bool oneByte = false)
    {
        mLua->Dir().Write("section.bin", bytes);
        VirtualFile file(mLua->Dir().File("section.bin").c_str(), true);
        file.SetUseOneByteForStringLengths(oneByte);
        bool read = Inventory()->ReadFromFile(&file);
        // The position is reported for a refused section too, since it is taken before the result
        // is returned.
        if(left) *left = file.GetRemaining();
        return read;
    }

    // Little-endian pieces of a hand-built section.
    static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
    static std::string U16(uint16_t v) { return std::string{char(v), char(v >> 8)}; }
    // The 16-bit length matches a file read with oneByte false, the default of Read.
    static std::string Text(const std::string& t) { return U16(uint16_t(t.size())) + t; }
    // The fixed fields every save has had.
    static std::string LegacyHead(uint32_t counter, int32_t platina, std::vector<uint16_t> adamantite)
    {
        // With six counts the head takes 4 + 4 + 6 * 2 = 20 bytes, so the item count that follows
        // sits at offset 20.
        std::string out = U32(counter) + U32(uint32_t(platina));
        for(uint16_t a : adamantite) out += U16(a);
        return out;
    }
};

TEST_F(InventorySaveTest, RoundTripKeepsStacksGemsWornEquipmentAndCounters)
{
    AdvCombatEntity* mei = AddMember("Mei", {"Weapon", "Body"});
    AdventureItem* worn = Make("Bronze Sword");
    // The sword has to leave the held list before it is worn, or it would be both held and
    // equipped.
    Inventory()->LiberateItemP(worn);
    ASSERT_TRUE(mei->EquipItemToSlot("Weapon", worn));
    AdventureItem* wornRuby = Make("Ruby");
    Inventory()->LiberateItemP(wornRuby);
    worn->PlaceGemInSlot(1, wornRuby); // the second socket, the first left empty
    const int wornAttack = mei->GetStatistic(1);
    EXPECT_GE(wornAttack, 7);

    AdventureItem* spare = Make("Bronze Sword");
    AdventureItem* opal = Make("Opal");
    Inventory()->LiberateItemP(opal);
    // Socket 0 stays empty on the held sword as well, so a load that packs gems from the front
    // would be noticed.
    spare->PlaceGemInSlot(1, opal);
    for(int i = 0; i < 3; i++) Make("Potion");
    Make("Rope");
    Inventory()->StackItems();
    Inventory()->SetPlatina(1234);
    // 70000 does not fit the 16-bit field of the fixed head, so it can return only through the
    // detail block. The 40000 below fits that field only if it is read as unsigned.
    Inventory()->SetCraftingMaterial(5, 70000);
    Inventory()->SetCraftingMaterial(0, 40000);
    Inventory()->SetCatalystCount(0, 14);
    // The maximum goes first, because charges are cut to the maximum in force when they are set.
    Inventory()->SetDoctorBagMaxCharges(120);
    Inventory()->SetDoctorBagCharges(75);
    Inventory()->SetDoctorBagPotency(1.5f);
    const uint32_t spareID = spare->GetItemUniqueID();
    // Taken after the last item was made, so this is the id the next new item would get.
    const uint32_t counter = AdventureItem::xItemUniqueIDCounter;
    std::string bytes = Write();

    // Change everything, then load.
    Inventory()->Clear();
    Inventory()->SetDoctorBagPotency(3.0f);
    // Taking the sword off makes the later attack check depend on the load. The second Clear then
    // empties the inventory of anything the unequip gave back.
    mei->EquipItemToSlot("Weapon", AdventureInventory::xrDummyUnequipItem);
    Inventory()->Clear();
    ASSERT_LT(mei->GetStatistic(1), wornAttack);
    // The Ether is not in the saved bytes, so it must be gone after the load: a load replaces the
    // held items and does not add to them.
    Make("Ether");
    int left = -1;
    ASSERT_TRUE(Read(bytes, &left));
    EXPECT_EQ(left, 0);

    // The worn sword and the two socketed gems are not listed, as they belong to Mei and to their
    // host items.
    EXPECT_EQ(Held(), (std::vector<std::string>{"Bronze Sword x1", "Potion x3", "Rope x1"}));
    AdventureItem* back = Inventory()->GetItem("Bronze Sword");
    EXPECT_EQ(back->GetItemUniqueID(), spareID);
    ASSERT_NE(back->GetGemInSlot(1), nullptr);
    EXPECT_STREQ(back->GetGemInSlot(1)->GetName(), "Opal");
    EXPECT_EQ(back->GetGemInSlot(0), nullptr);
    EXPECT_EQ(Inventory()->GetPlatina(), 1234);
    EXPECT_EQ(Inventory()->GetCraftingCount(5), 70000);
    EXPECT_EQ(Inventory()->GetCraftingCount(0), 40000);
    EXPECT_EQ(Inventory()->GetCatalystCount(0), 14);
    EXPECT_EQ(Inventory()->GetDoctorBagChargesMax(), 120);
    EXPECT_EQ(Inventory()->GetDoctorBagCharges(), 75);
    EXPECT_FLOAT_EQ(Inventory()->GetDoctorBagPotency(), 1.5f);

    AdventureItem* sword = mei->GetEquipmentBySlot("Weapon");
    ASSERT_NE(sword, nullptr);
    EXPECT_STREQ(sword->GetName(), "Bronze Sword");
    ASSERT_NE(sword->GetGemInSlot(1), nullptr);
    EXPECT_STREQ(sword->GetGemInSlot(1)->GetName(), "Ruby");
    // The link from gem to host must be rebuilt too, and must point to the newly made sword.
    EXPECT_EQ(sword->GetGemInSlot(1)->GetHostItem(), sword);
    EXPECT_EQ(mei->GetEquipmentBySlot("Body"), nullptr);
    EXPECT_EQ(mei->GetStatistic(1), wornAttack);

    // The next item takes the saved counter: no id is handed out twice.
    EXPECT_EQ(AdventureItem::xItemUniqueIDCounter, counter);
    AdventureItem fresh;
    EXPECT_EQ(fresh.GetItemUniqueID(), counter);
}

TEST_F(InventorySaveTest, TheCounterNeverFallsBelowARestoredID)
{
    Make("Rope")->OverrideID(900);
    // Set after the id was overridden, so that the section carries counter 50 next to an item with
    // id 900.
    AdventureItem::xItemUniqueIDCounter = 50; // a save written with a counter that lags
    std::string bytes = Write();
    ASSERT_TRUE(Read(bytes));
    EXPECT_EQ(Inventory()->GetItem("Rope")->GetItemUniqueID(), 900u);
    // The reader lifts the counter to one past the highest restored id, 900 + 1, so a new item
    // can't share an id with the Rope.
    EXPECT_EQ(AdventureItem::xItemUniqueIDCounter, 901u);
}

TEST_F(InventorySaveTest, WhatTheSettersAcceptTheReaderAccepts)
{
    // The extremes each setter lets through must load again.
    Inventory()->SetCraftingMaterial(1, 2000000000);
    Inventory()->SetCatalystCount(4, 2000000000);
    Inventory()->SetDoctorBagMaxCharges(2000000000);
    Inventory()->SetDoctorBagCharges(2000000000);
    Inventory()->SetDoctorBagPotency(1.0e30f);
    Inventory()->SetPlatina(2147483647);
    const std::string big = Write();
    ASSERT_TRUE(Read(big));
    EXPECT_EQ(Inventory()->GetDoctorBagCharges(), 2000000000);
    EXPECT_FLOAT_EQ(Inventory()->GetDoctorBagPotency(), 1.0e30f);
    // The setter had already cut 2000000000 to the cap, and the cap itself must pass the reader's
    // range check.
    EXPECT_EQ(Inventory()->GetCraftingCount(1), AdventureInventory::cxMaxCount);

    // The division gives infinity, which the setter replaces with the least potency, 1.
    Inventory()->SetDoctorBagPotency(1.0f / 0.0f);
    EXPECT_FLOAT_EQ(Inventory()->GetDoctorBagPotency(), 1.0f);
    Inventory()->SetAdamantite(2, -8); // refused like any negative count
    EXPECT_EQ(Inventory()->GetCraftingCount(2), 0);
}

TEST_F(InventorySaveTest, ASaveWithoutTheDetailBlockStillLoads)
{
    // Counter 77, platina -20 (kept as written), two Potions, a Bronze Sword
    // (two sockets) with three gems linked into it, an item the game no
    // longer has, then the next section's tag.
    std::string bytes = LegacyHead(77, -20, {1, 2, 3, 4, 40000, 65535});
    // Both Potions carry id 40, so a shared id must not make the reader drop one of them.
    const std::pair<const char*, uint32_t> records[] = {{"Potion", 40},    {"Potion", 40}, {"Bronze Sword", 30},
                                                        {"Opal", 31},      {"Ruby", 32},   {"Ruby", 33},
                                                        {"Lost Relic", 41}};
    bytes += U32(7);
    for(const auto& record : records) bytes += Text(record.first) + U32(record.second) + std::string(1, '\0');
    // Three links, each as host id and then gem id: the sword 30 takes 31, 32 and 33 in that
    // order.
    bytes += U32(3) + U32(30) + U32(31) + U32(30) + U32(32) + U32(30) + U32(33);
    bytes += "TOPICS_";
    // Values set before the load show whether a section without the block resets the counters it
    // doesn't mention.
    Inventory()->SetCatalystCount(2, 9);
    Inventory()->SetDoctorBagCharges(33);
    AddMember("Mei", {"Weapon"});

    mLua->Run("gxRuns = 0");
    quilltest::StderrCapture capture;
    int left = -1;
    ASSERT_TRUE(Read(bytes, &left));
    EXPECT_NE(capture.Take().find("Lost Relic"), std::string::npos);
    EXPECT_EQ(left, 7); // the next section's tag is not consumed
    // The script ran once for each of the 7 records, Lost Relic included. For that name it returns
    // without making an item, and the load goes on and still succeeds.
    EXPECT_EQ(mLua->Number("gxRuns"), 7.0);
    // Both sockets taken: the third gem stays among the held items.
    EXPECT_EQ(Held(), (std::vector<std::string>{"Potion x2", "Bronze Sword x1", "Ruby x1"}));
    EXPECT_STREQ(Inventory()->GetItem("Bronze Sword")->GetGemInSlot(0)->GetName(), "Opal");
    EXPECT_STREQ(Inventory()->GetItem("Bronze Sword")->GetGemInSlot(1)->GetName(), "Ruby");
    EXPECT_EQ(Inventory()->GetItem("Ruby")->GetItemUniqueID(), 33u);
    EXPECT_EQ(Inventory()->GetPlatina(), -20);
    EXPECT_EQ(Inventory()->GetCraftingCount(4), 40000);
    EXPECT_EQ(Inventory()->GetCraftingCount(5), 65535);
    // What older saves do not carry is left as it was.
    EXPECT_EQ(Inventory()->GetCatalystCount(2), 9);
    EXPECT_EQ(Inventory()->GetDoctorBagCharges(), 33);
    // The highest restored id is below 77, so the saved counter stands.
    EXPECT_EQ(AdventureItem::xItemUniqueIDCounter, 77u);

    // The empty body is 28 bytes and reads back in a one-byte-length file too.
    std::string empty = LegacyHead(1, 0, {0, 0, 0, 0, 0, 0}) + U32(0) + U32(0);
    EXPECT_EQ(empty.size(), 28u);
    ASSERT_TRUE(Read(empty, &left, true));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Inventory()->GetItemCount(), 0);
}

TEST_F(InventorySaveTest, HostileSectionsAreRefusedAndChangeNothing)
{
    Make("Rope");
    Inventory()->SetPlatina(5);
    AddMember("Mei", {"Weapon"});
    const std::string good = Write();
    // The block is found by its tag, so the offsets below don't depend on the length of the item
    // records.
    const size_t detail = good.find("INVEXTEND_");
    ASSERT_NE(detail, std::string::npos);
    // Skips the tag's 10 characters and two 4-byte fields, the second of which, at detail + 14, is
    // the block's length.
    const size_t body = detail + 10 + 8;
    // Overwrites bytes in place and keeps the size, so a patched section differs from the good one
    // in that single field.
    auto patched = [&](size_t at, const std::string& with) {
        std::string out = good;
        out.replace(at, with.size(), with);
        return out;
    };
    struct Case
    {
        const char* mLabel;
        std::string mBytes;
        const char* mLine; // part of the error line
    };
    // Offsets follow the layout: six 4-byte adamantite counts from body, catalysts from body + 24,
    // the bag's charges at body + 48 and the worn count at body + 64. The item cut at 33 bytes
    // ends inside the Rope's id, since 20 + 4 + 2 + 4 = 30 bytes come before it. Charges of 151
    // are one above the bag's maximum of 150.
    const Case cases[] = {
        {"huge item count", patched(20, U32(0x7fffffff)), "item count 2147483647 does not fit"},
        {"huge link count", patched(20, U32(0)).substr(0, 24) + U32(0xffffffff), "gem link count"},
        {"item cut short", good.substr(0, 33), "truncated"},
        {"links cut short", LegacyHead(1, 0, {0, 0, 0, 0, 0, 0}) + U32(0) + U32(2) + U32(1) + U32(2) + U32(3),
         "does not fit"},
        {"detail length past the end", patched(detail + 14, U32(100000)), "length does not fit"},
        {"negative adamantite", patched(body, U32(uint32_t(-1))), "adamantite count does not fit"},
        {"adamantite beyond the cap", patched(body + 20, U32(5000000)), "adamantite count does not fit"},
        {"negative catalyst", patched(body + 24, U32(uint32_t(-3))), "catalyst count does not fit"},
        {"charges above the maximum", patched(body + 48, U32(151)), "doctor bag does not fit"},
        {"huge worn count", patched(body + 64, U32(0x10000000)), "worn slot count"},
        {"detail cut short", good.substr(0, body + 30), "does not fit"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        mLua->Run("gxRuns = 0");
        quilltest::StderrCapture capture;
        EXPECT_FALSE(Read(c.mBytes));
        EXPECT_NE(capture.Take().find(c.mLine), std::string::npos);
        // Even faults deep in the detail block are found before the first item is made, so a
        // refused section can't leave a half-loaded inventory.
        EXPECT_EQ(mLua->Number("gxRuns"), 0.0); // no item script ran
        EXPECT_EQ(Held(), (std::vector<std::string>{"Rope x1"}));
        EXPECT_EQ(Inventory()->GetPlatina(), 5);
    }
    // The unpatched section loads, which ties each refusal above to its patch and shows that the
    // inventory still works after them.
    ASSERT_TRUE(Read(good));
    EXPECT_EQ(Held(), (std::vector<std::string>{"Rope x1"}));
}

TEST_F(InventorySaveTest, WornItemsOfAMissingMemberComeBackToTheInventory)
{
    AdvCombatEntity* mei = AddMember("Mei", {"Weapon"});
    AdventureItem* sword = Make("Bronze Sword");
    Inventory()->LiberateItemP(sword);
    mei->EquipItemToSlot("Weapon", sword);
    std::string bytes = Write();
    // The roster is emptied after the section was written, so the reader meets a worn item whose
    // owner it can't find.
    Combat()->GetRoster()->ClearList();

    quilltest::StderrCapture capture;
    ASSERT_TRUE(Read(bytes));
    EXPECT_NE(capture.Take().find("goes to the inventory"), std::string::npos);
    // Nothing was held when the section was written, so this sword can come only from the worn
    // part.
    EXPECT_EQ(Held(), (std::vector<std::string>{"Bronze Sword x1"}));
}
}
