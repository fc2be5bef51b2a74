// What scripts see of the inventory and its items: AdInv_ and AdItem_.
#include "InventoryFixture.h"

#include "Libraries/DataLibrary.h"
#include "LuaCallTable.h"

using inventorytest::InventoryFixture;

namespace
{
// Runs AdInv_ and AdItem_ calls in a Lua state and checks both the error text they give and the
// inventory or item they leave behind. The data library's active object links the two families:
// AdInv_CreateItem and AdInv_PushItem put an item there, and the AdItem_ calls then work on it.
// Pushes and pops have to balance, or a later call would work on the wrong object. Two of the
// tests push an item from C++ instead, to try AdItem_ calls without the inventory.
class InventoryLuaTest : public InventoryFixture
{
};

TEST_F(InventoryLuaTest, MisuseIsReportedAndChangesNothing)
{
    const std::vector<quilltest::LuaCall> calls = {
        {"AdInv_GetProperty()", "AdInv_GetProperty: Failed, invalid argument list. No Script.\n", 0},
        {"AdInv_GetProperty('Bogus')", "AdInv_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n", 0},
        {"AdInv_SetProperty('Add Platina')",
         "AdInv_SetProperty: Failed, cannot resolve Add Platina with 1 args. No Script.\n", 0},
        {"AdInv_SetProperty()", "AdInv_SetProperty: Failed, invalid argument list. No Script.\n", 0},
        {"AdInv_CreateItem()", "AdInv_CreateItem: Failed, invalid argument list. No Script.\n", 0},
        {"AdInv_PushItem()", "AdInv_PushItem: Failed, invalid argument list. No Script.\n", 0},
        {"AdItem_SetProperty('Value', 3)",
         "AdItem_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
        {"AdItem_GetProperty()", "AdItem_GetProperty: Failed, invalid argument list. No Script.\n", 0},
    };
    quilltest::ExpectLuaCalls(mLua->L(), calls);
    // With an item active the call gets past the type check that stopped the same property in the
    // table above, and fails on its argument count instead.
    AdventureItem item;
    DataLibrary::Fetch()->PushActiveEntity(&item);
    quilltest::ExpectLuaCalls(mLua->L(),
                              {{"AdItem_SetProperty('Value')",
                                "AdItem_SetProperty: Failed, cannot resolve Value with 1 args. No Script.\n", 0}});
    // The active object is a local here, so it has to come off the stack before the item goes out
    // of scope.
    DataLibrary::Fetch()->PopActiveEntity();
    EXPECT_EQ(item.GetValue(), 0);
    EXPECT_EQ(Inventory()->GetPlatina(), 0);
}

// A script asking for more tags at once than the limit gets an error line
// and no change, at once (not two billion calls later).
TEST_F(InventoryLuaTest, TagCountsPastTheLimitAreRefused)
{
    AdventureItem item;
    // One tag is there beforehand, so a removal that was wrongly let through would show in the
    // final count.
    item.AddTag("Heal");
    DataLibrary::Fetch()->PushActiveEntity(&item);
    quilltest::ExpectLuaCalls(mLua->L(),
                              {{"AdItem_SetProperty('Add Tag', 'Heal', 2147483647)",
                                "AdItem_SetProperty: Error, \"Add Tag\" asks for 2147483647, the limit is 10000.\n", 0},
                               {"AdItem_SetProperty('Remove Tag', 'Heal', 10001)",
                                "AdItem_SetProperty: Error, \"Remove Tag\" asks for 10001, the limit is 10000.\n", 0},
                               {"AdItem_SetProperty('Add Tag', 'Heal', 10000)", "", 0}});
    DataLibrary::Fetch()->PopActiveEntity();
    // 1 + 10000: the two refused calls changed nothing, and a request for exactly the limit is
    // still granted.
    EXPECT_EQ(item.GetTagCount("Heal"), 10001);
}

TEST_F(InventoryLuaTest, ScriptsBuildItemsAndKeepTheBooks)
{
    // The two tonics differ in letter case and arrive as plain items made stackable afterwards, so
    // they stay two entries until "Stack Items" merges them. The lower case "value" checks that
    // property names ignore case as well.
    ASSERT_TRUE(mLua->Run(R"(
        AdInv_CreateItem("Healing Tonic")
        AdItem_SetProperty("Is Stackable")
        AdItem_SetProperty("value", 12)
        AdItem_SetProperty("Add Tag", "Heal", 3)
        AdItem_SetProperty("Ability Path", "Root/Heal")
        gsPath = AdItem_GetProperty("Ability Path")
        gsSound = tostring(AdItem_GetProperty("Attack Sound"))
        DL_PopActiveObject()
        DL_PopActiveObject()
        AdInv_CreateItem("healing tonic")
        AdItem_SetProperty("Is Stackable")
        DL_PopActiveObject()
        DL_PopActiveObject()
        AdInv_SetProperty("Stack Items")
        giCount = AdInv_GetProperty("Item Count", "HEALING TONIC")
        AdInv_SetProperty("Add Platina", 500)
        AdInv_SetProperty("Remove Platina", 800)
        AdInv_SetProperty("Add Platina", 30)
        giPlatina = AdInv_GetProperty("Platina")
        AdInv_SetProperty("Crafting Material", 3, 10)
        AdInv_SetProperty("Remove Crafting Material", 3, 11)
        AdInv_SetProperty("Add Crafting Material", 3, 5)
        giCraft = AdInv_GetProperty("Crafting Count", 3)
        AdInv_SetProperty("Catalyst Count", 1, 7)
        giCatalyst = AdInv_GetProperty("Catalyst Count", 1)
        AdInv_SetProperty("Doctor Bag Charges", 40)
        giCharges = AdInv_GetProperty("Doctor Bag Charges")
        AdInv_PushItem("Nope")
        gbNone = AdItem_GetProperty == nil
        DL_PopActiveObject()
    )")) << mLua->LastError();
    EXPECT_EQ(mLua->Text("gsPath"), "Root/Heal");
    EXPECT_EQ(mLua->Text("gsSound"), "nil");
    EXPECT_EQ(mLua->Number("giCount"), 2.0);
    // 500 less 800 stops at 0 instead of going to -300, and 30 more gives 30.
    EXPECT_EQ(mLua->Number("giPlatina"), 30.0);
    // Taking 11 from 10 is refused as a whole, unlike platina, which is cut to 0. The 10 stays and
    // 5 more gives 15.
    EXPECT_EQ(mLua->Number("giCraft"), 15.0);
    EXPECT_EQ(mLua->Number("giCatalyst"), 7.0);
    EXPECT_EQ(mLua->Number("giCharges"), 40.0);
    // The merge keeps the first tonic, with its own name, value and tags, and only raises its
    // stack.
    ASSERT_EQ(Inventory()->GetItemCount(), 1);
    AdventureItem* tonic = Inventory()->GetItem("Healing Tonic");
    ASSERT_NE(tonic, nullptr);
    EXPECT_EQ(tonic->GetValue(), 12);
    EXPECT_EQ(tonic->GetTagCount("Heal"), 3);
    // An empty active object shows that the script's pops matched its pushes.
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);

    // One push for PushItem, two for CreateItem: the script above popped each.
    ASSERT_TRUE(mLua->Run("AdInv_PushItem('Healing Tonic')")) << mLua->LastError();
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), tonic);
    DataLibrary::Fetch()->PopActiveEntity();
    ASSERT_TRUE(mLua->Run("AdInv_SetProperty('Clear')")) << mLua->LastError();
    EXPECT_EQ(Inventory()->GetItemCount(), 0);
    EXPECT_EQ(Inventory()->GetPlatina(), 0);
}
}
