// Spells, perks and transformations made by script: registration with their
// costs and texts, the property rows with their argument counts and wrong
// active objects, the spell-script protocol, perk unlocks and their limits,
// and lists cleared from inside one of their own records' scripts.
#include "LuaTestState.h"
#include "LuaCallTable.h"
#include "TestSupport.h"

#include "Classes/Packs/CorrupterPacks.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Tests spells, perks and transformations mostly through the script calls that create them,
// without building a level. Registering a record makes it the active object; the property calls
// then act on it until DL_PopActiveObject. A spell's script is run with a number telling it what
// is asked, and it says yes by setting a shared flag through "Can Target". The three lists and
// that flag are static, so TearDown resets them after each test.
class CorrupterPacks : public ::testing::Test
{
protected:
    void TearDown() override
    {
        MagicPack::xMagicList.clear();
        PerkPack::xPerkList.clear();
        TransformPack::xTransformationList.clear();
        // The flag can be left set when a script statement raises it with no spell asking, as the
        // test of the property rows does.
        MagicPack::xCanTargetThis = false;
    }
    // GoogleTest builds a new fixture for each test, so Lua globals do not carry over from one
    // test to another.
    LuaTestState mLua;
};

TEST_F(CorrupterPacks, ScriptsRegisterRecordsWithTheirCostsAndTexts)
{
    ASSERT_TRUE(mLua.Run(
        "Perk_Register('Thick Hide')\n"
        "Perk_SetProperty('Cost', 30) Perk_SetProperty('max unlocks', 3)\n"
        "Perk_SetProperty('Description', 'Harder to hurt.') Perk_SetProperty('Unlock Script', 'Hide.lua')\n"
        "gsPerk = Perk_GetProperty('Name') giMax = Perk_GetProperty('Max Unlocks')\n"
        "DL_PopActiveObject()\n"
        "Magic_CreateSpell('Drain') Magic_SetProperty('Cost', 12)\n"
        "Magic_SetProperty('Script', 'Drain.lua') Magic_SetProperty('Context Target Flags', 5)\n"
        "Magic_SetProperty('Cast From Menu', true) Magic_SetProperty('Description', 'Takes life.')\n"
        "gsSpell = Magic_GetProperty('Name') DL_PopActiveObject()\n"
        "Magic_CreateSpell('Drain') DL_PopActiveObject()\n"
        "TF_Register('Wisp') TF_SetProperty('Path', 'Wisp.lua') TF_SetProperty('Description', 'Float.')\n"
        "TF_SetProperty('Image', 'Root/Images/Nowhere') gsForm = TF_GetProperty('Name') DL_PopActiveObject()\n"))
        << mLua.LastError();
    EXPECT_EQ(mLua.Text("gsPerk"), "Thick Hide");
    // The maximum was written as 'max unlocks' and read as 'Max Unlocks', so the value also shows
    // that property names ignore case.
    EXPECT_EQ(mLua.Number("giMax"), 3);
    EXPECT_EQ(mLua.Text("gsSpell"), "Drain");
    EXPECT_EQ(mLua.Text("gsForm"), "Wisp");

    ASSERT_EQ(PerkPack::xPerkList.size(), 1u);
    PerkPack* perk = PerkPack::Find("Thick Hide");
    ASSERT_NE(perk, nullptr);
    EXPECT_EQ(perk->GetCost(), 30);
    EXPECT_EQ(perk->GetUnlocksMax(), 3);
    EXPECT_EQ(perk->GetUnlockCount(), 0);
    EXPECT_STREQ(perk->GetDescription(), "Harder to hurt.");

    // Two spells of one name coexist; the lookup finds the first.
    ASSERT_EQ(MagicPack::xMagicList.size(), 2u);
    MagicPack* spell = MagicPack::Find("Drain");
    // The costs tell the two apart: the first Drain has 12, while the second was popped with no
    // property set and keeps 0.
    EXPECT_EQ(spell, MagicPack::xMagicList[0].get());
    EXPECT_EQ(spell->GetMPCost(), 12);
    EXPECT_STREQ(spell->GetScript(), "Drain.lua");
    EXPECT_EQ(spell->GetContextFlags(), 5);
    // The flags value 5 is not zero, which is enough to offer the spell in context menus; the
    // corrupter menu depends on its own 'Cast From Menu' setting.
    EXPECT_TRUE(spell->IsCastFromContextMenu());
    EXPECT_TRUE(spell->IsCastFromCorrupterMenu());
    EXPECT_EQ(MagicPack::xMagicList[1]->GetMPCost(), 0);

    TransformPack* form = TransformPack::Find("Wisp");
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->GetScript(), "Wisp.lua");
    // No image is registered under that path, and the form simply ends up without one; setting it
    // does not make the script fail.
    EXPECT_EQ(form->GetDisplayImage(), nullptr);

    // Only the low 8 bits of the flags are kept: 256 stores 0 and hides the spell from context menus.
    ASSERT_TRUE(mLua.Run("DL_PushActiveEntity() Magic_CreateSpell('Spark') Magic_SetProperty('Context Target Flags', "
                         "256) DL_PopActiveObject()"));
    // Spark was added last, so it is at the back of the list. 256 is binary 1 0000 0000, and its
    // one set bit lies just above the eight that are kept.
    MagicPack* spark = MagicPack::xMagicList.back().get();
    EXPECT_EQ(spark->GetContextFlags(), 0);
    EXPECT_FALSE(spark->IsCastFromContextMenu());

    // The pointers taken above refer to records owned by these lists, so they must not be used
    // after this line.
    ASSERT_TRUE(mLua.Run("Magic_ClearSpells() Perk_ClearList() TF_ClearList()"));
    EXPECT_TRUE(MagicPack::xMagicList.empty());
    EXPECT_TRUE(PerkPack::xPerkList.empty());
    EXPECT_TRUE(TransformPack::xTransformationList.empty());
}

TEST_F(CorrupterPacks, RowsReportMissingArgumentsWrongObjectsAndCounts)
{
    const std::string noArgs = ": Failed, invalid argument list. No Script.\n";
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // A known name at the wrong count is reported as an unknown one.
    auto unknown = [](const char* f, const char* p, int) {
        return std::string(f) + ": Failed, " + p + " does not match any property. No Script.\n";
    };
    // The data library is shared, so the active object is cleared first; the wrong-type rows below
    // need none to be active.
    DataLibrary::Fetch()->ClearActiveObject();
    const std::vector<quilltest::LuaCall> none = {
        {"Magic_CreateSpell()", "Magic_CreateSpell" + noArgs, 0},
        {"Perk_Register()", "Perk_Register" + noArgs, 0},
        {"TF_Register()", "TF_Register" + noArgs, 0},
        {"Perk_Unlock()", "Perk_Unlock" + noArgs, 0},
        {"Perk_Unlock('Nobody')", "Perk_Unlock: Error, no perk found Nobody\n", 0},
        {"Magic_GetProperty()", "Magic_GetProperty" + noArgs, 0},
        {"Magic_GetProperty('Name')", "Magic_GetProperty" + wrongType, 0},
        {"Magic_SetProperty('Cost', 3)", "Magic_SetProperty" + wrongType, 0},
        // "Can Target" answers before the object is looked up, with none active.
        {"Magic_SetProperty('Can Target')", "", 0},
        {"Perk_GetProperty('Name')", "Perk_GetProperty" + wrongType, 0},
        {"Perk_SetProperty('Cost', 1)", "Perk_SetProperty" + wrongType, 0},
        {"TF_GetProperty('Name')", "TF_GetProperty" + wrongType, 0},
        {"TF_SetProperty('Path', 'a.lua')", "TF_SetProperty" + wrongType, 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), none);
    // The flag was raised by the 'Can Target' row in the table, which needs neither a value nor an
    // active spell.
    EXPECT_TRUE(MagicPack::xCanTargetThis);

    // A perk active: the spell and transformation rows refuse it, its own rows check their counts.
    ASSERT_TRUE(mLua.Run("Perk_Register('Claws')"));
    // Claws has not been popped, so it is the active object for this whole table. 'Cost' can be
    // set on a perk but not read back, which is why reading it is reported as an unknown property.
    const std::vector<quilltest::LuaCall> perkActive = {
        {"Magic_GetProperty('Name')", "Magic_GetProperty" + wrongType, 0},
        {"TF_SetProperty('Description', 'x')", "TF_SetProperty" + wrongType, 0},
        {"Perk_SetProperty('Cost')", unknown("Perk_SetProperty", "Cost", 1), 0},
        {"Perk_GetProperty('Name', 2)", unknown("Perk_GetProperty", "Name", 2), 0},
        {"Perk_SetProperty('Wings', 2)", unknown("Perk_SetProperty", "Wings", 2), 0},
        {"Perk_GetProperty('Cost')", unknown("Perk_GetProperty", "Cost", 1), 0},
        {"Perk_GetProperty('max unlocks')", "", 1},
    };
    quilltest::ExpectLuaCalls(mLua.L(), perkActive);
    // The perk is popped before the spell is created, so the next table checks the opposite case,
    // with perk calls refusing a spell.
    ASSERT_TRUE(mLua.Run("DL_PopActiveObject() Magic_CreateSpell('Spark')"));
    const std::vector<quilltest::LuaCall> spellActive = {
        {"Magic_SetProperty('Cost')", unknown("Magic_SetProperty", "Cost", 1), 0},
        {"Magic_SetProperty('Name', 'A', 'B')", unknown("Magic_SetProperty", "Name", 3), 0},
        {"Perk_GetProperty('Name')", "Perk_GetProperty" + wrongType, 0},
        {"Magic_GetProperty('name')", "", 1},
    };
    quilltest::ExpectLuaCalls(mLua.L(), spellActive);
    // The spell is popped here so that it is no longer the active object when TearDown empties the
    // list that holds it.
    ASSERT_TRUE(mLua.Run("DL_PopActiveObject()"));
}

TEST_F(CorrupterPacks, PerkUnlocksStopAtTheMaximumAndRunTheirScript)
{
    mLua.Dir().Write("Claws.lua", "giClaws = (giClaws or 0) + 1\n");
    // Three unlocks are requested against a maximum of 2. Perk_Unlock looks the perk up by name,
    // so it works after the perk has been popped.
    ASSERT_TRUE(mLua.Run("giClaws = 0 Perk_Register('Claws') Perk_SetProperty('Max Unlocks', 2)\n"
                         "Perk_SetProperty('Unlock Script', '" +
                         mLua.Dir().File("Claws.lua") +
                         "') DL_PopActiveObject()\n"
                         "Perk_Unlock('Claws') Perk_Unlock('Claws') Perk_Unlock('Claws')"))
        << mLua.LastError();
    PerkPack* perk = PerkPack::Find("Claws");
    ASSERT_NE(perk, nullptr);
    EXPECT_EQ(perk->GetUnlockCount(), 2);
    EXPECT_EQ(mLua.Number("giClaws"), 2); // the third unlock ran nothing

    // Lowering the maximum lowers the count; raising it again does not restore it.
    perk->SetMaxUnlocks(1);
    // The count is cut from 2 to 1 to fit the new maximum, and the unlock that was lost is not
    // remembered.
    EXPECT_EQ(perk->GetUnlockCount(), 1);
    perk->SetMaxUnlocks(4);
    EXPECT_EQ(perk->GetUnlockCount(), 1);
    perk->Unlock();
    EXPECT_EQ(perk->GetUnlockCount(), 2);
    // Two runs came from the script calls above and one from this unlock. Changing the maximum ran
    // nothing.
    EXPECT_EQ(mLua.Number("giClaws"), 3);
}

TEST_F(CorrupterPacks, SpellScriptsAnswerByKindOfTargetAndAreCast)
{
    // The script answers "Can Target" over items only when asked with kind 1, and records every call.
    mLua.Dir().Write("Spell.lua", "local a = LM_GetScriptArgument(0, 'N') local b = LM_GetScriptArgument(1)\n"
                                  "b = b and tostring(math.floor(tonumber(b))) or '-'\n"
                                  "gsCalls = (gsCalls or '') .. math.floor(a) .. ':' .. b .. ';'\n"
                                  "if(a == 1 and b == '1') then Magic_SetProperty('Can Target') end\n"
                                  "if(a == 2) then Magic_SetProperty('Can Target') end\n"
                                  "if(a == 3) then gsCaster = Magic_GetProperty('Name') end\n");
    // The first argument is 1 for a context menu question, 2 for the menu recheck and 3 for a
    // cast. With 1, the second argument gives the kind of target: 0 for an actor, 1 for an item.
    const std::string path = mLua.Dir().File("Spell.lua");
    ASSERT_TRUE(mLua.Run("gsCalls = '' Magic_CreateSpell('Hex') Magic_SetProperty('Script', '" + path +
                         "')\n"
                         "Magic_SetProperty('Context Target Flags', 3) DL_PopActiveObject()\n"))
        << mLua.LastError();
    MagicPack* spell = MagicPack::Find("Hex");
    ASSERT_NE(spell, nullptr);

    PerkPack target; // any object the spell is asked about
    // The actor flag is set, so the script does run and records 1:0. It does not raise "Can
    // Target" for an actor, and silence counts as no.
    EXPECT_FALSE(spell->AppearsOnContextActor(&target));
    EXPECT_TRUE(spell->AppearsOnContextItem(&target));
    // The flags value 3 sets the two lowest bits, which admit actors and items. The container bit
    // is clear.
    EXPECT_FALSE(spell->AppearsOnContextContainer(&target)); // flag clear: the script is not run
    // Items are flagged, but a null target is answered with false before the script runs, so no
    // second 1:1 is recorded.
    EXPECT_FALSE(spell->AppearsOnContextItem(nullptr));
    // The shared target pointer is set back to null once the questions are over, so it does not
    // keep pointing at a local object.
    EXPECT_EQ(MagicPack::xrTargetObject, nullptr);

    // Not flagged for the menu: the recheck answers false without running the script.
    EXPECT_FALSE(spell->RecheckMenuCast());
    spell->SetCorrupterMenuFlag(true);
    EXPECT_TRUE(spell->RecheckMenuCast());
    // CanCastNow returns the answer stored by the recheck. It does not ask again, since 2:-
    // appears just once in the record below.
    EXPECT_TRUE(spell->CanCastNow());

    MagicPack::CastRequest request{&target, spell};
    MagicPack::ExecuteMagicCommand(&request);
    // A request without a target casts nothing; the record below holds a single 3:- entry, from
    // the request before it.
    MagicPack::CastRequest noTarget{nullptr, spell};
    MagicPack::ExecuteMagicCommand(&noTarget);
    // In order: the actor question, the item question, the menu recheck and the one cast. The
    // container, the null targets and the recheck without the menu flag left no trace.
    EXPECT_EQ(mLua.Text("gsCalls"), "1:0;1:1;2:-;3:-;");
    // The script could read the name through Magic_GetProperty, so the spell is the active object
    // while it is being cast.
    EXPECT_EQ(mLua.Text("gsCaster"), "Hex");

    // Without a script every query is false and a cast does nothing.
    MagicPack bare;
    // 7 sets the three lowest bits, so the flags do not stand in the way and the missing script
    // alone decides.
    bare.SetContextMenuFlags(7);
    bare.SetCorrupterMenuFlag(true);
    EXPECT_FALSE(bare.AppearsOnContextActor(&target));
    EXPECT_FALSE(bare.RecheckMenuCast());
    bare.Cast(&target);
    EXPECT_EQ(mLua.Text("gsCalls"), "1:0;1:1;2:-;3:-;");
}

TEST_F(CorrupterPacks, ListsClearedFromTheirOwnScriptsOutliveTheScript)
{
    // A perk whose unlock script clears every perk and spell, then reads its own name.
    mLua.Dir().Write("Reset.lua", "Perk_ClearList() Magic_ClearSpells() gsAfter = Perk_GetProperty('Name')\n");
    mLua.Dir().Write("Forget.lua", "Magic_ClearSpells() TF_ClearList()\n");
    ASSERT_TRUE(mLua.Run("Perk_Register('Reset') Perk_SetProperty('Unlock Script', '" + mLua.Dir().File("Reset.lua") +
                         "') DL_PopActiveObject()\n"
                         "Magic_CreateSpell('Forget') Magic_SetProperty('Script', '" +
                         mLua.Dir().File("Forget.lua") +
                         "') DL_PopActiveObject()\n"
                         "TF_Register('Mist') TF_SetProperty('Path', '" +
                         mLua.Dir().File("Forget.lua") + "') DL_PopActiveObject()\n"))
        << mLua.LastError();
    PerkPack* perk = PerkPack::Find("Reset");
    ASSERT_NE(perk, nullptr);
    // The script empties the list that holds this perk while Unlock is still running, so the
    // record has to stay alive until the call returns. The perk pointer must not be used after
    // this line.
    perk->Unlock();
    // The name was read after the list had been cleared, so the perk was still alive and active at
    // that point of its script.
    EXPECT_EQ(mLua.Text("gsAfter"), "Reset");
    EXPECT_TRUE(PerkPack::xPerkList.empty());
    EXPECT_TRUE(MagicPack::xMagicList.empty());

    // The first Forget was dropped when Reset.lua cleared the spells, so a new one is registered
    // for the cast.
    ASSERT_TRUE(mLua.Run("Magic_CreateSpell('Forget') Magic_SetProperty('Script', '" + mLua.Dir().File("Forget.lua") +
                         "') DL_PopActiveObject()"));
    MagicPack* spell = MagicPack::Find("Forget");
    PerkPack target;
    spell->Cast(&target);
    EXPECT_TRUE(MagicPack::xMagicList.empty());
    // Cast still resets the shared target after the script has emptied the list, so that clean-up
    // must not depend on the spell being listed.
    EXPECT_EQ(MagicPack::xrTargetObject, nullptr);
    // The menu recheck stores its answer in the spell after the script cleared the list.
    mLua.Dir().Write("Vanish.lua", "Magic_ClearSpells() Magic_SetProperty('Can Target')\n");
    ASSERT_TRUE(
        mLua.Run("Magic_CreateSpell('Vanish') Magic_SetProperty('Cast From Menu', true) Magic_SetProperty('Script', '" +
                 mLua.Dir().File("Vanish.lua") + "') DL_PopActiveObject()"));
    // The script clears the list first and answers afterwards, yet the answer still comes back as
    // true. The spell has to outlive its script until the recheck has stored the result and
    // returned.
    EXPECT_TRUE(MagicPack::Find("Vanish")->RecheckMenuCast());
    EXPECT_TRUE(MagicPack::xMagicList.empty());

    TransformPack::xTransformationList.clear();
    // The cast of Forget also ran TF_ClearList, so the Mist made at the start is gone and has to
    // be registered again.
    ASSERT_TRUE(mLua.Run("TF_Register('Mist') TF_SetProperty('Path', '" + mLua.Dir().File("Forget.lua") +
                         "') DL_PopActiveObject()"));
    // Execute runs the file given as 'Path', which removes this very form from the list; the call
    // has to finish normally all the same.
    TransformPack::Find("Mist")->Execute();
    EXPECT_TRUE(TransformPack::xTransformationList.empty());
}
} // namespace
