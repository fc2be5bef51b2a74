// One item: name lines, sockets, equipment lists, tags and copies.
#include "GetterTable.h"
#include "InventoryFixture.h"

#include "Classes/Inventory/InventoryItem.h"

using inventorytest::InventoryFixture;

namespace
{
class ItemTest : public InventoryFixture
{
};

TEST_F(ItemTest, NamesSplitIntoTwoLinesOnlyAtASingleInnerBlank)
{
    struct Case
    {
        const char* mName;
        const char* mTop;
        const char* mBottom; // null: none
    };
    // Each name is given to a fresh item that was first named "Healing Tonic".
    const Case cases[] = {
        {"Healing Tonic", "Healing", "Tonic"},
        {"Potion", "Potion", "Tonic"},      // no blank: the bottom line is kept
        {"Ore ", "Ore ", "Tonic"},           // a final blank is not looked at
        {"Old Iron Sword", "Old Iron Sword", nullptr},
        {" Lead", "", "Lead"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        AdventureItem item;
        item.SetName("Healing Tonic");
        item.SetName(c.mName);
        EXPECT_STREQ(item.GetName(), c.mName);
        EXPECT_STREQ(item.GetTopName(), c.mTop);
        EXPECT_STREQ(item.GetBotName(), c.mBottom);
    }
    AdventureItem item;
    item.SetNameLines("null", "Second");
    EXPECT_EQ(item.GetTopName(), nullptr);
    EXPECT_STREQ(item.GetBotName(), "Second");
}

TEST_F(ItemTest, GemsSitOnlyInTheSocketsTheItemHas)
{
    AdventureItem host;
    const std::pair<int, int> caps[] = {{9, 6}, {-2, 0}, {4, 4}};
    for(const auto& cap : caps)
    {
        host.SetGemCap(cap.first);
        EXPECT_EQ(host.GetGemSlots(), cap.second);
    }
    AdventureItem* ruby = new AdventureItem();
    AdventureItem* opal = new AdventureItem();
    EXPECT_EQ(host.PlaceGemInSlot(4, ruby), nullptr); // 4 sockets: 0..3
    EXPECT_TRUE(host.GemPlacementFailed());
    EXPECT_EQ(ruby->GetHostItem(), nullptr);
    EXPECT_EQ(host.PlaceGemInSlot(2, ruby), nullptr);
    EXPECT_FALSE(host.GemPlacementFailed());
    EXPECT_EQ(ruby->GetHostItem(), &host);
    EXPECT_EQ(host.PlaceGemInSlot(2, opal), ruby); // the old gem comes back, hostless
    EXPECT_EQ(ruby->GetHostItem(), nullptr);
    EXPECT_EQ(host.GetGemInSlot(2), opal);
    EXPECT_EQ(host.GetGemInSlot(-1), nullptr);
    delete ruby; // the caller owns it again; opal goes with the host
}

TEST_F(ItemTest, EquipmentListsTagsAndUniqueIDs)
{
    AdventureItem a;
    AdventureItem b;
    EXPECT_EQ(b.GetItemUniqueID(), a.GetItemUniqueID() + 1);

    a.SetEquipmentFlag(true);
    a.AddEquippableCharacter("Mei");
    a.AddEquippableSlot("Weapon");
    EXPECT_TRUE(a.IsEquippableBy("Mei"));
    EXPECT_FALSE(a.IsEquippableBy("mei")); // exact comparison
    EXPECT_TRUE(a.IsEquippableIn("Weapon"));
    a.SetEquipmentFlag(true); // on again: the lists are gone
    EXPECT_TRUE(a.IsEquipment());
    EXPECT_FALSE(a.IsEquippableBy("Mei"));
    a.AddEquippableCharacter("Mei");
    EXPECT_FALSE(a.IsEquippableBy("Mei"));

    a.AddTag("Fire");
    a.AddTag("Fire");
    a.AddTag("Fire");
    a.RemoveTag("Fire");
    a.RemoveTag("Fire");
    EXPECT_EQ(a.GetTagCount("Fire"), 1);
    a.RemoveTag("Fire");
    EXPECT_EQ(a.GetTagCount("Fire"), 0);

    a.SetDamageType(2, 12, 1.5f);
    a.SetDamageType(3, 0, 9.0f);
    EXPECT_FLOAT_EQ(a.GetDamageType(2, 12), 1.5f);
    EXPECT_FLOAT_EQ(a.GetDamageType(3, 0), 0.0f);
    a.SetStackSize(-4);
    a.SetStackable(true);
    EXPECT_EQ(a.GetStackSize(), 1);
}

TEST_F(ItemTest, CloneCopiesTheDescriptionButNotTheGemsOrTags)
{
    AdventureItem source;
    source.SetName("Bronze Sword");
    source.SetDescription("Sharp.");
    source.SetValue(120);
    source.SetStackable(true);
    source.SetStackSize(4);
    source.SetEquipmentFlag(true);
    source.AddEquippableSlot("Weapon");
    source.SetGemCap(2);
    source.SetStatistic(1, 7);
    source.AddTag("Blade");
    source.PlaceGemInSlot(0, new AdventureItem());

    std::unique_ptr<AdventureItem> copy(source.Clone());
    EXPECT_NE(copy->GetItemUniqueID(), source.GetItemUniqueID());
    EXPECT_STREQ(copy->GetName(), "Bronze Sword");
    EXPECT_STREQ(copy->GetDescription(), "Sharp.");
    EXPECT_EQ(copy->GetValue(), 120);
    EXPECT_EQ(copy->GetStackSize(), 1);
    EXPECT_TRUE(copy->IsEquippableIn("Weapon"));
    EXPECT_EQ(copy->GetGemSlots(), 2);
    EXPECT_EQ(copy->GetGemInSlot(0), nullptr);
    EXPECT_NE(source.GetGemInSlot(0), nullptr);
    EXPECT_EQ(copy->GetStatistic(1), 7);
    EXPECT_EQ(copy->GetTagCount("Blade"), 0);
}
}

// A command set to a script, then set again from a missing text or script,
// is left as a new command is.
TEST(ItemCommandRecord, ACommandSetAgainWithoutAScriptIsLikeANewOne)
{
    const std::vector<quilltest::GetterRow<ItemCommand>> rows = {
        {"text", [](ItemCommand& c) { return c.mCommandText; }, true},
        {"is script", [](ItemCommand& c) { return quilltest::AnswerOf(c.mIsScript); }, true},
        {"script", [](ItemCommand& c) { return c.mScriptPath; }, true}};
    const ItemCommand fresh;
    for(int missing = 0; missing < 2; missing++)
    {
        ItemCommand used;
        used.InitializeToScript("Eat", "Root/Scripts/Items/Eat.lua");
        ItemCommand expected = fresh;
        quilltest::ExpectOnlyUsedRowsDiffer(rows, used, expected);
        used.InitializeToScript(missing ? "Eat" : nullptr, missing ? nullptr : "Root/Scripts/Items/Eat.lua");
        quilltest::ExpectSameAnswers(rows, used, expected);
    }
}
