// The AdvCombatEntity_ family as scripts see it, its misuse reports, and the
// scripts a combatant runs with their codes.
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatJob.h"
#include "Classes/AdvCombat/EquipmentSlotPack.h"
#include "CombatantFixture.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "PropertyCallCheck.h"
#include "TestSupport.h"

#include <string>

namespace
{
using combatanttest::CombatantFixture;

// Runs Lua source against a combatant named Mei and checks the result from both sides: assertions
// inside the script cover what scripts can read, and C++ expectations cover the lists, slots and
// pointers behind it. Property calls act on the data library's active object, so Mei is pushed
// before a test starts, and a script that makes another object active has to pop it before it
// speaks to her again. Misuse is printed to stderr and does not stop the script, which is why Run
// hands back the captured text. The script-running tests write small files and let them record
// their calls in Lua globals.
class CombatantLuaTest : public CombatantFixture
{
protected:
    void SetUp() override
    {
        CombatantFixture::SetUp();
        mEntity = new AdvCombatEntity();
        mEntity->SetInternalName("Mei");
        // Needs the base set-up to have run, since that makes the data library. Mei is pushed as a
        // RootObject, the same base the later checks cast to before they compare bare addresses.
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(mEntity));
    }
    void TearDown() override
    {
        // Undoes the set-up backwards: the pop comes before the delete so that the active object
        // does not point at a deleted combatant, and the Lua state goes last.
        DataLibrary::Fetch()->PopActiveEntity();
        delete mEntity;
        CombatantFixture::TearDown();
    }

    // Runs the source, which must succeed, and answers what it printed.
    std::string Run(const std::string& source)
    {
        quilltest::StderrCapture capture;
        bool ok = mLua->Run(source);
        std::string printed = capture.Take();
        // A fatal ASSERT cannot be used in a function that returns a value, so a failing script is
        // recorded here and the test goes on with whatever was printed.
        EXPECT_TRUE(ok) << mLua->LastError() << "\n" << source;
        return printed;
    }

    // Owned by the fixture and deleted in TearDown. A test must leave it on top of the active
    // objects, because TearDown pops exactly one entry.
    AdvCombatEntity* mEntity = nullptr;
};

const char* const cxGet = "AdvCombatEntity_GetProperty";
const char* const cxSet = "AdvCombatEntity_SetProperty";

TEST_F(CombatantLuaTest, PoolsAndStatisticsThroughProperties)
{
    // The setter takes group, index and value; the getter reads the final group when given one
    // number and a chosen group when given two. Pools are held to the computed maxima: health 50
    // becomes 30, half of 30 is 15, a quarter of 40 magic is 10, and 9 combo points become 5.
    // Magic stops at 0 while adrenaline may go below it.
    std::string printed = Run(R"(
        local S, G = AdvCombatEntity_SetProperty, AdvCombatEntity_GetProperty
        S("Statistic", 0, 0, 30)       -- base maximum health
        S("Statistic", 0, 1, 40)       -- base maximum magic
        S("Statistic", 0, 3, 5)        -- base maximum combo points
        S("Statistic", 3, 6, 7)        -- script attack
        S("Recompute Stats")
        assert(G("Statistic", 0) == 30)
        assert(G("Statistic", 6) == 7)
        assert(G("Statistic", 3, 6) == 7)
        assert(G("Statistic", 25) == 0)
        S("Health", 50)               assert(G("Health") == 30)
        S("Health Percent", 0.5)      assert(G("Health") == 15)
        S("Magic Percent", 0.25)      assert(G("Magic") == 10)
        S("Magic", -3)                assert(G("Magic") == 0)
        S("Combo Points", 9)          assert(G("Combo Points") == 5)
        S("Shields", 4)               assert(G("Shields") == 4)
        S("Adrenaline", -2)           assert(G("Adrenaline") == -2)
        S("Is Stunnable", false)      assert(G("Is Stunnable") == false)
        S("Stun", 3)                  assert(G("Stun") == 3)
        S("Stun Resist", 2)           assert(G("Stun Resist") == 2)
        S("Stun Resist Timer", 6)     assert(G("Stun Resist Counter") == 6)
        assert(G("Can Act") == true and G("Is Normal Target") == true)
        S("Health", 0)
        assert(G("Can Act") == false and G("Is Normal Target") == false)
        assert(G("Free Actions Available") == 0 and G("Free Actions Performed") == 0)
        -- A write into the final group lasts until the next recomposition.
        S("Statistic", 6, 6, 99)      assert(G("Statistic", 6) == 99)
        S("Recompute Stats")          assert(G("Statistic", 6) == 7)
        -- A group outside 0-6 warns and uses the base group.
        S("Statistic", 9, 8, 4)       assert(G("Statistic", 0, 8) == 4)
        assert(G("Statistic", 7, 8) == 4)
        -- Property names match without case.
        assert(G("hEaLtH") == 0)
    )");
    // The number in the warning is the group, although the text says index. Both calls fall back
    // to group 0, so the 4 written through group 9 is read back through group 7 as well.
    EXPECT_NE(printed.find("Warning: Statistics index 9 is out of range.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Warning: Statistics index 7 is out of range.\n"), std::string::npos) << printed;
}

TEST_F(CombatantLuaTest, IdentityTagsRewardsAndPosition)
{
    // With 0 as the last argument the new place holds at once, without UpdatePosition. The script
    // reads whole numbers with the fraction cut off, 12 and 30.
    mEntity->MoveToPosition(12.7f, 30.2f, 0);
    // The display name "Default" is a request for the internal name and is not stored as text. Tag
    // counts stop at zero: 3 - 2 leaves 1, and taking 5 more leaves 0, not -4.
    Run(R"(
        local S, G = AdvCombatEntity_SetProperty, AdvCombatEntity_GetProperty
        assert(G("Static Dummy") == 0)
        assert(G("Internal Name") == "Mei")
        assert(G("Response Path") == "Null")
        S("Display Name", "Mei the Bold")   assert(G("Display Name") == "Mei the Bold")
        S("Display Name", "Default")        assert(G("Display Name") == "Mei")
        S("Response Script", "Response.lua") assert(G("Response Path") == "Response.lua")
        local x, y = G("Position")
        assert(x == 12 and y == 30)
        S("Add Tag", "Burning", 3)    assert(G("Tag Count", "Burning") == 3)
        S("Remove Tag", "Burning", 2) assert(G("Tag Count", "Burning") == 1)
        S("Remove Tag", "Burning", 5) assert(G("Tag Count", "Burning") == 0)
        S("Add Tag", "Burning", 0)    assert(G("Tag Count", "Burning") == 0)
        S("Reward XP", 40) S("Reward JP", -3) S("Reward Platina", 12) S("Reward Doctor", 2)
        S("Reward Item", "Potion") S("Reward Item", "Ether")
        S("UI Render Position", 4, 100, 200)
        assert(G("Abilities Total") == 0)
    )");
    EXPECT_EQ(mEntity->GetRewardXP(), 40);
    // The script wrote -3; a negative reward is stored as 0.
    EXPECT_EQ(mEntity->GetRewardJP(), 0);
    EXPECT_EQ(mEntity->GetRewardPlatina(), 12);
    EXPECT_EQ(mEntity->GetRewardDoctor(), 2);
    ASSERT_EQ(mEntity->GetRewardList()->GetListSize(), 2);
    // Rewards keep the order in which they were added, so "Potion" is in slot 0 and "Ether" in
    // slot 1.
    EXPECT_STREQ(static_cast<const char*>(mEntity->GetRewardList()->GetElementBySlot(1)), "Ether");
    float x = 0.0f, y = 0.0f;
    mEntity->GetUIRenderPosition(4, x, y);
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 200.0f);
}

TEST_F(CombatantLuaTest, ExperienceTableNeedsNoActiveCombatant)
{
    // Four levels use the indices 0 to 3, so the entry at 4 is dropped without a word. The
    // validity check then makes the table strictly rising, each entry against the corrected one
    // before it: 5, 3, 3, 10 becomes 5, 6, 7, 10.
    std::string printed = Run(R"(
        DL_PushActiveEntity()   -- no active object
        AdvCombatEntity_SetProperty("Max Levels", 4)
        AdvCombatEntity_SetProperty("Exp For Level", 0, 5)
        AdvCombatEntity_SetProperty("Exp For Level", 1, 3)
        AdvCombatEntity_SetProperty("Exp For Level", 2, 3)
        AdvCombatEntity_SetProperty("Exp For Level", 3, 10)
        AdvCombatEntity_SetProperty("Exp For Level", 4, 99)
        AdvCombatEntity_SetProperty("Check Level Validity")
        DL_PopActiveEntity()
    )");
    // Compared as a whole, so neither the dropped entry nor the corrected ones may print anything.
    EXPECT_EQ(printed, "Set max levels to 4\n");
    ASSERT_EQ(AdvCombatEntity::xMaxLevel, 4);
    EXPECT_EQ(AdvCombatEntity::xExpTable[1], 6);
    EXPECT_EQ(AdvCombatEntity::xExpTable[2], 7);
    EXPECT_EQ(AdvCombatEntity::xExpTable[3], 10);

    printed = Run(R"(AdvCombatEntity_SetProperty("Max Levels", 0))");
    EXPECT_EQ(printed, "") << "an empty table prints nothing";
    EXPECT_EQ(AdvCombatEntity::xMaxLevel, 0);
    mEntity->SetXP(50);
    // With no table there is no next level to count towards, and -1 says so whatever the
    // experience is.
    EXPECT_EQ(mEntity->GetXPToNextLevel(), -1);
}

TEST_F(CombatantLuaTest, MisuseIsReported)
{
    struct Case
    {
        const char* what;
        const char* source;
        const char* printed; // expected in the output; "" for silence
    };
    // Rows that push an object also pop it, so the next row finds Mei active again. In the job row
    // the pushing is done by 'Create Job': the second call then meets the job instead of the
    // combatant.
    const std::vector<Case> cases = {
        {"getter without arguments", "AdvCombatEntity_GetProperty()",
         "AdvCombatEntity_GetProperty: Failed, invalid argument list."},
        {"setter without arguments", "AdvCombatEntity_SetProperty()",
         "AdvCombatEntity_SetProperty: Failed, invalid argument list."},
        {"getter without an active object",
         "DL_PushActiveEntity() AdvCombatEntity_GetProperty('Health') DL_PopActiveEntity()",
         "AdvCombatEntity_GetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"setter without an active object",
         "DL_PushActiveEntity() AdvCombatEntity_SetProperty('Health', 4) DL_PopActiveEntity()",
         "AdvCombatEntity_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"setter on an object of another type",
         "AdvCombatEntity_SetProperty('Create Job', 'Fencer') AdvCombatEntity_SetProperty('Health', 4) "
         "DL_PopActiveEntity()",
         "AdvCombatEntity_SetProperty: Failed, rActiveObject was wrong type, or NULL."},
        {"static dummy needs no active object",
         "DL_PushActiveEntity() assert(AdvCombatEntity_GetProperty('Static Dummy', 1, 2) == 0) DL_PopActiveEntity()",
         ""},
        {"position with three arguments", "AdvCombatEntity_GetProperty('Position', 1, 2)",
         "AdvCombatEntity_GetProperty: Failed, cannot resolve Position with 3 args."},
        {"unknown getter returns no value", "assert(select('#', AdvCombatEntity_GetProperty('Banana')) == 0)",
         "AdvCombatEntity_GetProperty: Failed, cannot resolve Banana with 1 args."},
        {"setter with a missing value", "AdvCombatEntity_SetProperty('Health')",
         "AdvCombatEntity_SetProperty: Failed, cannot resolve Health with 1 args."},
        {"table-wide row with the wrong count", "AdvCombatEntity_SetProperty('Max Levels')",
         "AdvCombatEntity_SetProperty: Failed, cannot resolve Max Levels with 1 args."},
        {"a property name that is not text", "AdvCombatEntity_GetProperty(nil)",
         "AdvCombatEntity_GetProperty: Failed, invalid argument list."},
    };
    for(const Case& c : cases)
    {
        std::string printed = Run(c.source);
        // Silence is compared exactly, but a report is searched for as a part of the output,
        // because the messages go on after the text given here.
        if(c.printed[0] == '\0') EXPECT_EQ(printed, "") << c.what;
        else EXPECT_NE(printed.find(c.printed), std::string::npos) << c.what << ": " << printed;
    }
    // A new combatant has 1 health, so a 4 here would mean that one of the rejected writes had got
    // through.
    EXPECT_EQ(mEntity->GetHealth(), 1) << "no misuse changed the combatant";
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), static_cast<void*>(static_cast<RootObject*>(mEntity)));
}

TEST_F(CombatantLuaTest, CreatedJobsAndAbilitiesBecomeActiveUntilPopped)
{
    // The type numbers tell which object is active: 55 is the combatant, 56 a job and 52 an
    // ability. Ability slot 10 is out of range, so that call is ignored and "Guard" is left in one
    // secondary slot and the passive list.
    Run(R"(
        local S, G = AdvCombatEntity_SetProperty, AdvCombatEntity_GetProperty
        S("Create Job", "Fencer")
        assert(DL_GetActiveObjectType() == 56)
        DL_PopActiveEntity()
        assert(DL_GetActiveObjectType() == 55)
        S("Create Ability", "Slash")  assert(DL_GetActiveObjectType() == 52)  DL_PopActiveEntity()
        S("Create Ability", "Guard")  DL_PopActiveEntity()
        assert(G("Abilities Total") == 2)
        S("Set Ability Slot", 0, 0, "Slash")
        S("Set Secondary Slot", 1, 2, "Guard")
        S("Set Ability Slot", 10, 0, "Guard")
        S("Add Passive Ability", "Guard")
        S("Register Ability To Job", "Slash", "Fencer")
        S("Active Job", "Fencer")
        S("Remove Ability", "Guard")
        assert(G("Abilities Total") == 1)
    )");
    EXPECT_EQ(mEntity->GetJobList()->GetListSize(), 1);
    EXPECT_EQ(mEntity->GetActiveJob(), mEntity->GetJobList()->GetHead());
    AdvCombatAbility* slash = static_cast<AdvCombatAbility*>(mEntity->GetAbilityList()->GetElementByName("Slash"));
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(mEntity->GetAbilityBySlot(0, 0), slash);
    // Removing "Guard" also empties the secondary slot and the passive list that referred to it;
    // otherwise they would keep a pointer to an ability the combatant no longer has.
    EXPECT_EQ(mEntity->GetSecondaryBySlot(1, 2), nullptr);
    EXPECT_EQ(mEntity->GetPassiveAbilityList()->GetListSize(), 0);
}

// Without a name nothing is made (it could not be registered, so no list
// would own it), but an empty active object is pushed for the script's pop.
TEST_F(CombatantLuaTest, CreatingWithoutANameMakesNothingAndPushesNone)
{
    // Type 0 is the empty active object. The first assertion sees that it was pushed, the second
    // that a single pop brings the combatant back.
    Run(R"(
        local S = AdvCombatEntity_SetProperty
        for _, sName in ipairs({"Create Job", "Create Ability"}) do
            S(sName, nil)
            assert(DL_GetActiveObjectType() == 0, sName .. " pushed an object")
            DL_PopActiveEntity()
            assert(DL_GetActiveObjectType() == 55, sName .. " left the combatant's push unpaired")
        end
    )");
    EXPECT_EQ(mEntity->GetJobList()->GetListSize(), 0);
    EXPECT_EQ(mEntity->GetAbilityList()->GetListSize(), 0);
}

TEST_F(CombatantLuaTest, EquipmentMovesBetweenTheInventoryAndTheSlots)
{
    AdventureItem* sword = MakeItem("Sword", {{STATS_ATTACK, 6}});
    sword->SetEquipmentAttackAnimation("Slash Anim");
    sword->SetEquipmentCriticalSound("Crit");
    // Equipping looks an item up by name in the inventory, so both items have to be registered
    // before the script runs.
    Inventory()->RegisterItem(sword);
    Inventory()->RegisterItem(MakeItem("Shield", {{STATS_EVADE, 2}}));
    // Requests that cannot be met change nothing: "Sabre" is not in the inventory, so the sword
    // stays in its slot, and there is no "Hat" slot, so the shield stays in the inventory.
    // Equipping recomposes the totals by itself, which is why attack reads 6 at once; changing the
    // slot's statistics flag is followed by an explicit recomposition before attack reads 0.
    Run(R"(
        local S, G = AdvCombatEntity_SetProperty, AdvCombatEntity_GetProperty
        assert(G("Slot For Weapon Damage") == "Null")
        S("Create Equipment Slot", "Armour")
        S("Create Equipment Slot", "Weapon")
        S("Set Equipment Slot Used For Weapon Damage", "Weapon")
        assert(G("Slot For Weapon Damage") == "Weapon")
        assert(G("Weapon Attack Animation") == "Null")
        S("Equip Item To Slot", "Weapon", "Sword")
        S("Equip Item To Slot", "Weapon", "Sabre")    -- not in the inventory
        S("Equip Item To Slot", "Hat", "Shield")      -- no such slot
        assert(G("Equipment In Slot", "Weapon") == "Sword")
        assert(G("Equipment In Slot", "Armour") == "Null")
        assert(G("Equipment In Slot", "Hat") == "Null")
        assert(G("Statistic", 6) == 6)
        assert(G("Weapon Attack Animation") == "Slash Anim")
        assert(G("Weapon Attack Sound") == "Null")
        assert(G("Weapon Critical Sound") == "Crit")
        S("Push Item In Slot", "Weapon")  assert(DL_GetActiveObjectType() == 35)  DL_PopActiveEntity()
        S("Push Item In Slot", "Armour")  assert(DL_GetActiveObjectType() == 0)   DL_PopActiveEntity()
        S("Unequip Slot", "Armour")       -- empty: nothing but a recomposition
        S("Set Equipment Slot Is Used For Statistics", "Weapon", false)
        S("Recompute Stats")
        assert(G("Statistic", 6) == 0)
        S("Set Equipment Slot Can Be Empty", "Weapon", true)
        S("Unequip Slot", "Weapon")
        assert(G("Equipment In Slot", "Weapon") == "Null")
        S("Set Equipment Slot Used For Weapon Damage", "Hat")
        assert(G("Slot For Weapon Damage") == "Null")
    )");
    EXPECT_EQ(Inventory()->GetItemCount(), 2) << "the sword is back, the shield never left";
    // The same pointer as before: the item itself moves to the slot and back, and no copy is made.
    EXPECT_EQ(Inventory()->GetItem("Sword"), sword);
    EXPECT_TRUE(mEntity->GetEquipmentSlotPackageS("Weapon")->mCanBeEmpty);
    // Naming a slot that does not exist clears the earlier choice of "Weapon"; the script sees
    // this as "Null" and C++ as -1.
    EXPECT_EQ(mEntity->GetSlotForWeaponDamage(), -1);
}

// The scripts a combatant runs record their code, argument count and the
// active combatant into a global table.
const char* const cxRecorder = R"(
calls = calls or {}
local name = "none"
if(DL_GetActiveObjectType() == 55) then name = AdvCombatEntity_GetProperty("Internal Name") end
table.insert(calls, string.format("%s:%s:%d:%d", TAG, name, LM_GetNumOfArgs(), LM_GetScriptArgument(0, "N")))
)";

TEST_F(CombatantLuaTest, ResponseScriptRunsOnlyForFlaggedCodes)
{
    // Both files share the recorder and differ in the tag set ahead of it, so an entry shows which
    // script ran.
    mLua->Dir().Write("Response.lua", std::string("TAG = 'R'\n") + cxRecorder);
    mLua->Dir().Write("AI.lua", std::string("TAG = 'A'\n") + cxRecorder);
    Run(R"(
        local S = AdvCombatEntity_SetProperty
        S("Response Script", "Response.lua")
        S("Response Code", 1, true)
        S("Response Code", 3, true)
        S("Response Code", 8, true)
        S("Response Code", 9, true)   -- outside 0-8: ignored
        S("Response Code", 3, false)
        S("AI Script", "AI.lua")
    )");
    // Only 1 and 8 are still flagged: 3 was switched off again and 9 was never accepted. Twelve
    // calls therefore leave two entries, and the unflagged codes do not start the script.
    for(int code = -1; code <= 10; code++) mEntity->CallResponseScript(code);
    // The AI script has no flags to pass, so even codes like 42 and -1 reach it.
    mEntity->CallAIResponseScript(42);
    mEntity->CallAIResponseScript(-1);
    // The start of combat is answered through the response script with code 1, which is flagged;
    // this makes the last entry of the list.
    mEntity->HandleCombatStart();

    ASSERT_TRUE(mLua->Run(R"(result = table.concat(calls or {}, ","))")) << mLua->LastError();
    // An entry reads tag, active combatant, number of arguments, code. The name "Mei" proves that
    // the combatant is the active object while its script runs.
    EXPECT_EQ(mLua->Text("result"), "R:Mei:1:1,R:Mei:1:8,A:Mei:1:42,A:Mei:1:-1,R:Mei:1:1");

    Run(R"(AdvCombatEntity_SetProperty("AI Script", "Null") calls = {})");
    mEntity->CallAIResponseScript(3);
    ASSERT_TRUE(mLua->Run(R"(result = table.concat(calls, ","))"));
    EXPECT_EQ(mLua->Text("result"), "") << "a removed AI script runs no more";
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), static_cast<void*>(static_cast<RootObject*>(mEntity)))
        << "each run restores the active object";
}

TEST_F(CombatantLuaTest, AScriptMayReplaceItsOwnPathWhileRunning)
{
    // The file swaps both paths of the combatant that is running it, so the call must not rely on
    // the stored path once the script has begun.
    mLua->Dir().Write("First.lua", R"(
ran = (ran or "") .. "first;"
AdvCombatEntity_SetProperty("Response Script", "Second.lua")
AdvCombatEntity_SetProperty("AI Script", "Null")
)");
    mLua->Dir().Write("Second.lua", R"(ran = (ran or "") .. "second;")");
    mEntity->SetResponseScript("First.lua");
    mEntity->SetResponseScriptCode(2, true);
    mEntity->SetAIScript("First.lua");
    mEntity->CallAIResponseScript(0);
    mEntity->CallResponseScript(2);
    mEntity->CallAIResponseScript(0);
    // The first AI call runs First.lua, which points the response at Second.lua and removes the AI
    // script. Code 2 then runs the new file, since its flag outlives the change of path, and the
    // last AI call does nothing.
    EXPECT_EQ(mLua->Text("ran"), "first;second;");
    EXPECT_STREQ(mEntity->GetResponsePath(), "Second.lua");
    EXPECT_EQ(mEntity->GetAIPath(), nullptr);
}
}

TEST_F(CombatantLuaTest, EveryKindOfMisuseIsReportedExactly)
{
    const std::string get = "AdvCombatEntity_GetProperty: Failed, ";
    const std::string set = "AdvCombatEntity_SetProperty: Failed, ";
    // The exact text matters here: this message ends in a full stop after "No Script", while the
    // two wrong-type messages below do not.
    const std::string noGetArgs = get + "invalid argument list. No Script.\n";
    const std::string getType = get + "rActiveObject was wrong type, or NULL. No Script\n";
    const std::string setType = set + "rActiveObject was wrong type, or NULL. No Script\n";
    // Stands for an active object of the wrong type. It is a local that Mei does not own, and it
    // outlives the loop that pushes it.
    AdvCombatJob job;
    struct Case
    {
        RootObject* mActive; // null: none
        quilltest::PropertyCall mCall;
    };
    // The rows pin the order of the checks: first the argument list, then the type of the active
    // object, then the name with its argument count. So 'Nope' without an object is a wrong type,
    // and with Mei it cannot be resolved. 'Max Levels' without its value loses its exemption and
    // is treated in the same way.
    const Case cases[] = {
        {mEntity, {"AdvCombatEntity_GetProperty()", noGetArgs, 0}},
        {mEntity, {"AdvCombatEntity_SetProperty()", set + "invalid argument list. No Script.\n", 0}},
        {mEntity, {"AdvCombatEntity_GetProperty(nil)", noGetArgs, 0}},
        // A number is read as the name it spells.
        {mEntity, {"AdvCombatEntity_GetProperty(5)", get + "cannot resolve 5 with 1 args. No Script.\n", 0}},
        {nullptr, {"AdvCombatEntity_GetProperty('static DUMMY', 1, 2)", "", 1}},
        // The setter has no dummy row: the binding kit answers it by doing nothing.
        {mEntity, {"AdvCombatEntity_SetProperty('Static Dummy')", "", 0}},
        {nullptr, {"AdvCombatEntity_SetProperty('Static Dummy')", "", 0}},
        {nullptr, {"AdvCombatEntity_GetProperty('Health')", getType, 0}},
        {&job, {"AdvCombatEntity_GetProperty('Health')", getType, 0}},
        {&job, {"AdvCombatEntity_SetProperty('Health', 4)", setType, 0}},
        {nullptr, {"AdvCombatEntity_GetProperty('Nope')", getType, 0}},
        {mEntity, {"AdvCombatEntity_GetProperty('Nope')", get + "cannot resolve Nope with 1 args. No Script.\n", 0}},
        // Experience is paid by the victory tally and shown by the menus; scripts do not read it.
        {mEntity,
         {"AdvCombatEntity_GetProperty('Experience')", get + "cannot resolve Experience with 1 args. No Script.\n", 0}},
        {mEntity, {"AdvCombatEntity_GetProperty('health')", "", 1}},
        {mEntity, {"AdvCombatEntity_GetProperty('POSITION')", "", 2}},
        {mEntity,
         {"AdvCombatEntity_GetProperty('Position', 1, 2)", get + "cannot resolve Position with 3 args. No Script.\n",
          0}},
        {mEntity,
         {"AdvCombatEntity_SetProperty('Health', 4, 5)", set + "cannot resolve Health with 3 args. No Script.\n", 0}},
        // The experience table's rows need no combatant, but only with their own count.
        {nullptr, {"AdvCombatEntity_SetProperty('max levels', 0)", "", 0}},
        {&job, {"AdvCombatEntity_SetProperty('Check Level Validity')", "", 0}},
        {nullptr, {"AdvCombatEntity_SetProperty('Max Levels')", setType, 0}},
        {mEntity,
         {"AdvCombatEntity_SetProperty('Max Levels')", set + "cannot resolve Max Levels with 1 args. No Script.\n", 0}},
        {mEntity,
         {"AdvCombatEntity_GetProperty('Max Levels', 0)", get + "cannot resolve Max Levels with 2 args. No Script.\n",
          0}},
    };
    for(const Case& c : cases)
    {
        // The row's object goes on top of the one pushed in SetUp, and the pop takes off just
        // that, so rows do not affect each other and TearDown still finds its own entry.
        DataLibrary::Fetch()->PushActiveEntity(c.mActive);
        quilltest::ExpectPropertyCall(*mLua, c.mCall);
        DataLibrary::Fetch()->PopActiveEntity();
    }
    // Neither the 4 sent to the job nor the call with a surplus argument may have changed Mei's
    // health.
    EXPECT_EQ(mEntity->GetHealth(), 1);
}
