// One item: name lines, sockets, equipment lists, tags and copies.
#include "GetterTable.h"
#include "InventoryFixture.h"

#include "Classes/Inventory/InventoryItem.h"

using inventorytest::InventoryFixture;

namespace
{
// Drives AdventureItem through its setters and reads the results back, from the split of a name to
// the clone of a whole item. Host items live on the stack, while gems are heap objects that pass
// to the host when a placement succeeds and come back to the caller when another gem replaces
// them. Comparison results land either in a list given by the caller or in static fields of
// AdventureItem that keep the last pair compared. The closing test sets one ItemCommand twice and
// compares it with a fresh one.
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
        {"Potion", "Potion", "Tonic"}, // no blank: the bottom line is kept
        {"Ore ", "Ore ", "Tonic"},     // a final blank is not looked at
        {"Old Iron Sword", "Old Iron Sword", nullptr},
        {" Lead", "", "Lead"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        AdventureItem item;
        item.SetName("Healing Tonic");
        // The second call works over the lines left by the first, so a kept bottom line becomes
        // visible. "Potion" still reads "Tonic" below, while "Old Iron Sword" has two inner
        // blanks, stays whole as the top line and clears the bottom one.
        item.SetName(c.mName);
        EXPECT_STREQ(item.GetName(), c.mName);
        EXPECT_STREQ(item.GetTopName(), c.mTop);
        EXPECT_STREQ(item.GetBotName(), c.mBottom);
    }
    AdventureItem item;
    // The text "null" means no line here: the top pointer is expected to be null rather than to
    // hold the four letters.
    item.SetNameLines("null", "Second");
    EXPECT_EQ(item.GetTopName(), nullptr);
    EXPECT_STREQ(item.GetBotName(), "Second");
}

TEST_F(ItemTest, GemsSitOnlyInTheSocketsTheItemHas)
{
    AdventureItem host;
    // The cap is held between 0 and 6. The pair with 4 must stay last, because the placements
    // below count on a host with four sockets.
    const std::pair<int, int> caps[] = {{9, 6}, {-2, 0}, {4, 4}};
    for(const auto& cap : caps)
    {
        host.SetGemCap(cap.first);
        EXPECT_EQ(host.GetGemSlots(), cap.second);
    }
    AdventureItem* ruby = new AdventureItem();
    AdventureItem* opal = new AdventureItem();
    EXPECT_EQ(host.PlaceGemInSlot(4, ruby), nullptr); // 4 sockets: 0..3
    // PlaceGemInSlot returns null both for a refused gem and for one put into an empty socket, so
    // only this flag tells the two apart. A refused gem still belongs to the caller, which is why
    // ruby can be placed again.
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
    // The numbers follow each other because b is constructed directly after a; an item created
    // between the two could break this check.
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
    // Tags are counted rather than merely present or absent: three adds less two removals leave 1.
    EXPECT_EQ(a.GetTagCount("Fire"), 1);
    a.RemoveTag("Fire");
    EXPECT_EQ(a.GetTagCount("Fire"), 0);

    a.SetDamageType(2, 12, 1.5f);
    // The 9.0 stored under type 3 is not kept: the same pair reads back as 0, whereas the 1.5 at
    // (2, 12) returns unchanged.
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
    // The source owns this gem from here on, so the test keeps no pointer to delete. A copy
    // sharing the gem would give it two owners.
    source.PlaceGemInSlot(0, new AdventureItem());

    // Clone hands over a new heap item, which the unique_ptr deletes. The stack of 4 is not
    // carried over, so the copy starts at 1.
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

// A comparison line carries the sign of the change in its first character.
TEST_F(ItemTest, ComparisonLinesSignTheDifference)
{
    // The change is b minus a, so 2 to -3 gives "-5". Equal values other than zero still make a
    // line, "00", where "%+i" alone would print "+0"; two zeros make none.
    struct Case
    {
        int a, b;
        const char* expected; // null: no line
    } cases[] = {
        {3, 7, "+4"}, {7, 3, "-4"}, {5, 5, "00"}, {0, 0, nullptr}, {0, 12, "+12"}, {-2, 0, "+2"}, {2, -3, "-5"},
    };
    for(const Case& c : cases)
    {
        AmberLinkedList list(true);
        ConstructComparisonLine(c.a, c.b, "%+i", &list);
        if(!c.expected)
        {
            EXPECT_EQ(list.GetListSize(), 0) << c.a << " to " << c.b;
            continue;
        }
        // A wrong size ends the test here, so slot 0 is not read from an empty list.
        ASSERT_EQ(list.GetListSize(), 1) << c.a << " to " << c.b;
        EXPECT_STREQ(static_cast<const char*>(list.GetElementBySlot(0)), c.expected) << c.a << " to " << c.b;
        EXPECT_STREQ(list.GetNameOfElementBySlot(0), "X");
    }
    AmberLinkedList list(true);
    ConstructComparisonLine(1, 2, nullptr, &list);
    EXPECT_EQ(list.GetListSize(), 0) << "no format, no line";
    ConstructComparisonLine(1, 2, " %i", nullptr); // no list: nothing to do, no crash
}

TEST_F(ItemTest, ComparisonLinesFollowThePairOfNames)
{
    AdventureItem sword, axe;
    sword.SetName("Sword");
    axe.SetName("Axe");
    sword.ResolveComparisonLines(&axe);
    EXPECT_STREQ(AdventureItem::xComparisonItemA, "Sword");
    EXPECT_STREQ(AdventureItem::xComparisonItemB, "Axe");
    EXPECT_EQ(AdventureItem::xComparisonLinesTotal, 0);
    axe.ResolveComparisonLines(&sword);
    EXPECT_STREQ(AdventureItem::xComparisonItemA, "Axe");
    EXPECT_STREQ(AdventureItem::xComparisonItemB, "Sword");
    // Each call overwrites both names, with the calling item as A and the argument as B. A null
    // partner must clear B, or the name from the earlier pair would remain.
    sword.ResolveComparisonLines(nullptr);
    EXPECT_STREQ(AdventureItem::xComparisonItemA, "Sword");
    EXPECT_EQ(AdventureItem::xComparisonItemB, nullptr);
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
        // Round 0 leaves out the text and round 1 the script path. The record already holds a full
        // command, so anything left over from it would show as a difference from the fresh one.
        used.InitializeToScript(missing ? "Eat" : nullptr, missing ? nullptr : "Root/Scripts/Items/Eat.lua");
        quilltest::ExpectSameAnswers(rows, used, expected);
    }
}
