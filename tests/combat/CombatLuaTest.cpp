// The AdvCombat_ family as scripts see it: its properties and their misuse.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/Storage/AliasStorage.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/MapManager.h"
#include "PropertyCallCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CombatLuaTest = CombatTest;

// Runs the source with stderr captured and answers what was printed. The run itself must succeed,
// because misuse is expected to print a message and let the script carry on, not to raise a Lua
// error.
std::string Printed(CombatLuaTest* test, quilltest::LuaTestState& lua, const std::string& source)
{
    (void)test;
    // The capture has to exist before the run, or the messages would go to the real stderr.
    quilltest::StderrCapture capture;
    EXPECT_TRUE(lua.Run(source)) << lua.LastError();
    return capture.Take();
}
}

// Feeds wrong calls to both functions and checks two things: the message on stderr, and that a
// refused getter hands nil to the script.
TEST_F(CombatLuaTest, MisuseIsReportedAndReturnsNothing)
{
    struct Case
    {
        const char* source;
        const char* printed;
    };
    // The counts in the messages include the property name, so 'Current Turn' with one extra value
    // is reported as 2 args and 'No Such Thing' alone as 1.
    const std::vector<Case> cases = {
        {"gxR = AdvCombat_GetProperty()", "AdvCombat_GetProperty: Failed, invalid argument list."},
        {"AdvCombat_SetProperty()", "AdvCombat_SetProperty: Failed, invalid argument list."},
        {"gxR = AdvCombat_GetProperty(5)", "AdvCombat_GetProperty: Failed, invalid argument list."},
        {"gxR = AdvCombat_GetProperty('Current Turn', 1)",
         "AdvCombat_GetProperty: Failed, cannot resolve Current Turn with 2 args."},
        {"AdvCombat_SetProperty('Activate', true)",
         "AdvCombat_SetProperty: Failed, cannot resolve Activate with 2 args."},
        {"AdvCombat_SetProperty('No Such Thing')",
         "AdvCombat_SetProperty: Failed, cannot resolve No Such Thing with 1 args."},
    };
    for(const Case& c : cases)
    {
        // The marker is set again for each case, so a nil afterwards can only come from that
        // case's assignment and not from an earlier one.
        Lua("gxR = 'untouched'");
        std::string printed = Printed(this, *mLua, c.source);
        // A substring search is enough here, since the real message goes on with the name of the
        // script. The last test in this file compares the full text.
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.source << "\n" << printed;
        // The nil check is turned into 1 or 0 within Lua, so that C++ can read the result as a
        // number.
        ASSERT_TRUE(mLua->Run("gxNil = (gxR == nil) and 1 or 0"));
        // Setter cases do not assign gxR and leave it 'untouched', so the nil check applies just
        // to sources that begin with the assignment.
        if(std::string(c.source).find("gxR =") == 0) EXPECT_EQ(mLua->Number("gxNil"), 1) << c.source;
    }
    // The case that passes 'Activate' an extra argument must be refused outright, without starting
    // the combat.
    EXPECT_FALSE(Combat()->IsActive());
}

// The dummy property matches in either letter case and skips the argument count check: one
// argument and four both answer 0, and nothing is printed.
TEST_F(CombatLuaTest, StaticDummyIsAcceptedWithAnyCount)
{
    std::string printed = Printed(this, *mLua,
                                  "gxA = AdvCombat_GetProperty('Static Dummy')\n"
                                  "gxB = AdvCombat_GetProperty('static dummy', 1, 2, 3)\n"
                                  "AdvCombat_SetProperty('Static Dummy', 'x', 'y')\n");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(mLua->Number("gxA"), 0);
    EXPECT_EQ(mLua->Number("gxB"), 0);
}

// No battle has been activated and no event, prediction or application is in progress, so each
// query has to fall back to its empty answer.
TEST_F(CombatLuaTest, OutsideTheirMomentsTheQueriesAnswerEmpty)
{
    // The numeric queries are added up in one expression. Lua raises an error when adding nil, so
    // a query that answered nothing would fail the run before the total is compared.
    Lua(R"(
gxTurn = AdvCombat_GetProperty("Current Turn")
gxActing = AdvCombat_GetProperty("ID of Acting Entity")
gxQuery = AdvCombat_GetProperty("Query Ability Name")
gxPath = AdvCombat_GetProperty("Query Ability Path")
gxCluster = AdvCombat_GetProperty("Query Targets Cluster Name")
gxPred = AdvCombat_GetProperty("Prediction Get Cluster Name")
gxApp = AdvCombat_GetProperty("Application Get String")
gxTotal = AdvCombat_GetProperty("Query Targets Total") + AdvCombat_GetProperty("Active Event Targets")
  + AdvCombat_GetProperty("Total Targets In Cluster", 0) + AdvCombat_GetProperty("Target ID In Cluster", 0, 0)
  + AdvCombat_GetProperty("ID Of Target", 0) + AdvCombat_GetProperty("Application Get Target ID")
  + AdvCombat_GetProperty("Prediction Get Cluster ID") + AdvCombat_GetProperty("Total Target Clusters")
)");
    // Turns count from 0 once a battle runs, which is why the idle value is -1 and not 0.
    EXPECT_EQ(mLua->Number("gxTurn"), -1);
    EXPECT_EQ(mLua->Number("gxActing"), 0);
    // Text queries answer the word "Null" instead of a Lua nil, so scripts can join or compare the
    // result without a check.
    for(const char* g : {"gxQuery", "gxPath", "gxCluster", "gxPred", "gxApp"}) EXPECT_EQ(mLua->Text(g), "Null") << g;
    EXPECT_EQ(mLua->Number("gxTotal"), 0);
}

// Without an event there is no target to push, yet the script still pops afterwards. The run has
// to finish without a Lua error, leaving just the warning.
TEST_F(CombatLuaTest, PushTargetOutsideAnEventWarnsAndPushesNone)
{
    std::string printed = Printed(this, *mLua,
                                  "AdvCombat_SetProperty('Push Target', 0)\n"
                                  "gxType = RO_GetType()\n"
                                  "DL_PopActiveObject()\n");
    EXPECT_NE(printed.find("- No firing package, or no target cluster in package.\n"), std::string::npos) << printed;
    // Position 0 means the output begins with the warning prefix, so nothing else was printed
    // ahead of it.
    EXPECT_EQ(printed.find("Warning: "), 0u);
}

// Registers the same name twice and slots one real and one unknown name, then reaches the first
// member by name and by ID.
TEST_F(CombatLuaTest, PartyMembersAreRegisteredSlottedAndQueried)
{
    // gxFirst is read while the first Mei is still the active object. Each push is paired with a
    // pop, so later RO_GetID calls see the object just pushed.
    Lua(R"(
AdvCombat_SetProperty("Register Party Member", "Mei")
gxFirst = RO_GetID()
gxDisplay = AdvCombatEntity_GetProperty("Display Name")
DL_PopActiveObject()
AdvCombat_SetProperty("Register Party Member", "Mei")
DL_PopActiveObject()
AdvCombat_SetProperty("Party Slot", 0, "Mei")
AdvCombat_SetProperty("Party Slot", 1, "Nobody")
gxExists = tostring(AdvCombat_GetProperty("Does Party Member Exist", "Mei"))
gxMissing = tostring(AdvCombat_GetProperty("Does Party Member Exist", "Nobody"))
AdvCombat_SetProperty("Push Party Member", "Mei")
gxPushed = RO_GetID()
DL_PopActiveObject()
AdvCombat_SetProperty("Reinitialize")
gxGroup = AdvCombat_GetProperty("Party Of ID", gxFirst)
AdvCombat_SetProperty("Push Entity By ID", gxFirst)
gxByID = RO_GetID()
DL_PopActiveObject()
)");
    // A repeated name is not merged: both registrations stay in the roster.
    EXPECT_EQ(Combat()->GetRosterCount(), 2);
    // Slotting "Nobody" fills nothing, so slot 0 is the one that counts.
    EXPECT_EQ(Combat()->GetActivePartyCount(), 1);
    EXPECT_EQ(mLua->Text("gxDisplay"), "Mei");
    EXPECT_EQ(mLua->Text("gxExists"), "true");
    EXPECT_EQ(mLua->Text("gxMissing"), "false");
    // Lookups by the name find the first.
    EXPECT_EQ(mLua->Number("gxPushed"), mLua->Number("gxFirst"));
    EXPECT_EQ(mLua->Number("gxByID"), mLua->Number("gxFirst"));
    // Group 1 is what a slotted party member belongs to after Reinitialize.
    EXPECT_EQ(mLua->Number("gxGroup"), 1);
}

// The creating properties push what they make; called without a name they
// make nothing but still push (an empty active object), so the script's
// pop that follows does not take away the object it had active before.
TEST_F(CombatLuaTest, CreatingWithoutANameStillPairsThePop)
{
    // Mei stays active for the whole loop. Each of the three properties adds two entries, one for
    // the empty object having ID 0 and one for Mei being active again after the pop, which gives
    // six times "true".
    Lua(R"(
AdvCombat_SetProperty("Register Party Member", "Mei")
gxMei = RO_GetID()
gxAfter = {}
for _, sName in ipairs({"Register Enemy", "Register Party Member", "Create Animation"}) do
    if(sName == "Register Enemy") then AdvCombat_SetProperty(sName, nil, 0) else AdvCombat_SetProperty(sName, nil) end
    gxAfter[#gxAfter + 1] = tostring(RO_GetID() == 0)
    DL_PopActiveObject()
    gxAfter[#gxAfter + 1] = tostring(RO_GetID() == gxMei)
end
gxAfter = table.concat(gxAfter, " ")
DL_PopActiveObject()
)");
    EXPECT_EQ(mLua->Text("gxAfter"), "true true true true true true");
    // Mei is the one roster entry, so the nameless party registration added nobody.
    EXPECT_EQ(Combat()->GetRosterCount(), 1);
}

// Covers the ID counter and the group an enemy starts in, which depends on the turns argument it
// is registered with.
TEST_F(CombatLuaTest, EnemiesAndUniqueIDs)
{
    Lua(R"(
AdvCombat_SetProperty("Reinitialize")
gxIDs = AdvCombat_GetProperty("Generate Unique ID") .. AdvCombat_GetProperty("Generate Unique ID")
AdvCombat_SetProperty("Register Enemy", "Slime", 0)
gxSlime = RO_GetID()
gxName = AdvCombatEntity_GetProperty("Internal Name")
DL_PopActiveObject()
AdvCombat_SetProperty("Register Enemy", "Bat", 2)
gxBat = RO_GetID()
DL_PopActiveObject()
gxGroups = AdvCombat_GetProperty("Party Of ID", gxSlime) .. AdvCombat_GetProperty("Party Of ID", gxBat)
AdvCombat_SetProperty("Reinitialize")
gxAfter = AdvCombat_GetProperty("Generate Unique ID")
)");
    // The two IDs are joined as text, so "01" stands for 0 followed by 1.
    EXPECT_EQ(mLua->Text("gxIDs"), "01");
    EXPECT_EQ(mLua->Text("gxName"), "Slime");
    // Two group numbers joined: the slime with 0 turns lands in group 2, the bat with 2 turns in
    // group 4.
    EXPECT_EQ(mLua->Text("gxGroups"), "24");
    // Reinitialize starts the counter over, so an ID is unique just until the next one.
    EXPECT_EQ(mLua->Number("gxAfter"), 0);
}

TEST_F(CombatLuaTest, EnemyPathsAndAliases)
{
    // The order matters: an alias takes over the path that its target has at that moment, so one
    // is made before the path and one after.
    Lua(R"(
AdvCombat_SetProperty("Create Enemy Alias", "Blob", "Slime")
AdvCombat_SetProperty("Create Enemy Path", "Slime", "Enemies/Slime.lua")
AdvCombat_SetProperty("Create Enemy Alias", "Goo", "Slime")
)");
    AliasStorage* aliases = Combat()->GetEnemyAliasStorage();
    EXPECT_STREQ(aliases->GetString("Goo"), "Enemies/Slime.lua");
    EXPECT_EQ(aliases->GetString("Blob"), nullptr); // aliased before the path existed
    Lua("AdvCombat_SetProperty('Clear Enemy Aliases')");
    EXPECT_EQ(aliases->GetString("Goo"), nullptr);
}

// Sets options through a script and reads them back through the C++ getters, then checks which
// kind of setting a reinitialize drops.
TEST_F(CombatLuaTest, OptionsRulesScriptsAndMusic)
{
    Lua(R"(
AdvCombat_SetProperty("Auto Doctor Bag", false)
AdvCombat_SetProperty("Tourist Mode", true)
AdvCombat_SetProperty("Memory Cursor", false)
AdvCombat_SetProperty("Unwinnable", true)
AdvCombat_SetProperty("Unloseable", true)
AdvCombat_SetProperty("Unsurrenderable", true)
AdvCombat_SetProperty("Unretreatable", true)
AdvCombat_SetProperty("Standard Victory Script", "v.lua")
AdvCombat_SetProperty("Retreat Script", "r.lua")
AdvCombat_SetProperty("Default Combat Music", "Battle", 1.5)
AdvCombat_SetProperty("Activate")
)");
    AdvCombat* c = Combat();
    EXPECT_FALSE(c->IsAutoUseDoctorBag());
    EXPECT_TRUE(c->IsTouristMode());
    EXPECT_FALSE(c->IsMemoryCursor());
    EXPECT_TRUE(c->IsUnwinnable() && c->IsUnloseable() && c->IsUnsurrenderable() && c->IsUnretreatable());
    EXPECT_STREQ(c->GetStandardVictoryScript(), "v.lua");
    EXPECT_STREQ(c->GetRetreatScript(), "r.lua");
    EXPECT_STREQ(c->GetDefaultCombatMusic(), "Battle");
    EXPECT_FLOAT_EQ(c->GetCombatMusicStart(), 1.5f);
    EXPECT_TRUE(c->IsActive());
    // The unwinnable rule and the retreat script belong to a single battle. They must be gone
    // after this, or the next battle would inherit them.
    Lua("AdvCombat_SetProperty('Reinitialize')");
    EXPECT_FALSE(c->IsUnwinnable());
    EXPECT_EQ(c->GetRetreatScript(), nullptr);
}

// One cluster is made by hand and one by a macro, so both ways of adding must end up in the same
// list.
TEST_F(CombatLuaTest, ClustersThroughScripts)
{
    AdvCombatEntity* hero = AddPartyMember("Hero", 10, 0);
    Combat()->Reinitialize();
    AdvCombatEntity* slime = AddEnemy("Slime", 10, 0, 0);
    Lua("AdvCombat_SetProperty('Create Target Cluster', 'Mine', 'My Cluster')\n"
        "AdvCombat_SetProperty('Add Target To Cluster', 'Mine', " +
        std::to_string(slime->GetID()) +
        ")\n"
        "AdvCombat_SetProperty('Run Target Macro', 'Target Self', " +
        std::to_string(hero->GetID()) +
        ")\n"
        "gxTotal = AdvCombat_GetProperty('Total Target Clusters')\n"
        "gxCount = AdvCombat_GetProperty('Total Targets In Cluster', 0)\n"
        "gxID = AdvCombat_GetProperty('Target ID In Cluster', 0, 0)\n"
        "gxMissing = AdvCombat_GetProperty('Target ID In Cluster', 0, 5)\n"
        "AdvCombat_SetProperty('Clear Target Clusters')\n"
        "gxAfter = AdvCombat_GetProperty('Total Target Clusters')\n");
    EXPECT_EQ(mLua->Number("gxTotal"), 2);
    // Index 0 is the cluster 'Mine', made first, and it holds the slime alone.
    EXPECT_EQ(mLua->Number("gxCount"), 1);
    EXPECT_EQ(mLua->Number("gxID"), slime->GetID());
    // Slot 5 lies past the single target, and the query answers 0 instead of failing.
    EXPECT_EQ(mLua->Number("gxMissing"), 0);
    EXPECT_EQ(mLua->Number("gxAfter"), 0);
}

TEST_F(CombatLuaTest, SystemAbilitiesAndAnimationsAreReachedByScripts)
{
    // The script logs its owner and its code, then renames the ability, which shows that the
    // retreat ability is the active object while the script runs.
    std::string script = WriteScript("props.lua", R"(
table.insert(gxLog, AdvCombatAbility_GetProperty("Owner ID") .. ":" .. LM_GetScriptArgument(0, "N"))
AdvCombatAbility_SetProperty("Display Name", "Run Away")
)");
    Lua("AdvCombat_SetProperty('Set Retreat Properties', '" + script +
        "')\n"
        "AdvCombat_SetProperty('Create Animation', 'Slash')\n"
        "gxType = RO_GetType()\n"
        "DL_PopActiveObject()\n"
        "AdvCombat_SetProperty('Create Animation Instance', 'Slash', 'one', 0, 10.0, 20.0)\n"
        "AdvCombat_SetProperty('Create Animation Instance', 'Missing', 'two', 0, 10.0, 20.0)\n");
    // The script ran once, at the moment its path was set. The first 0 is the owner ID, as no
    // combatant owns this ability, and the second is the code.
    EXPECT_EQ(Log(), std::vector<std::string>({"0:0"}));
    EXPECT_STREQ(Combat()->GetSystemRetreat()->GetDisplayName(), "Run Away");
    EXPECT_EQ(mLua->Number("gxType"), 53);
    // Asking for an instance of 'Missing' does not create an animation by that name.
    EXPECT_EQ(Combat()->GetAnimationList()->GetListSize(), 1);
    // The instance of 'Slash' counts as animating at once, without any update in between.
    EXPECT_TRUE(Combat()->IsAnythingAnimating());
}

// Compares the whole output of each call, first with a combat and then without one, which also
// pins down the order in which the family makes its checks.
TEST_F(CombatLuaTest, EveryKindOfMisuseIsReportedExactly)
{
    using quilltest::PropertyCall;
    const char* const noArgs = "AdvCombat_GetProperty: Failed, invalid argument list. No Script.\n";
    // The last number is 1 where a getter answers a value and 0 for setters and refused calls. The
    // name must be a real string: 5 is refused although Lua could convert it.
    const PropertyCall withCombat[] = {
        {"AdvCombat_GetProperty()", noArgs, 0},
        {"AdvCombat_SetProperty()", "AdvCombat_SetProperty: Failed, invalid argument list. No Script.\n", 0},
        {"AdvCombat_GetProperty(5)", noArgs, 0},
        {"AdvCombat_GetProperty(true, 1)", noArgs, 0},
        {"AdvCombat_GetProperty('Static Dummy', 1, 2)", "", 1},
        {"AdvCombat_SetProperty('STATIC DUMMY')", "", 0},
        {"AdvCombat_GetProperty('current TURN')", "", 1},
        {"AdvCombat_GetProperty('Current Turn', 1)",
         "AdvCombat_GetProperty: Failed, cannot resolve Current Turn with 2 args. No Script.\n", 0},
        {"AdvCombat_GetProperty('Nope')",
         "AdvCombat_GetProperty: Failed, cannot resolve Nope with 1 args. No Script.\n", 0},
        {"AdvCombat_SetProperty('Tourist Mode')",
         "AdvCombat_SetProperty: Failed, cannot resolve Tourist Mode with 1 args. No Script.\n", 0},
        {"AdvCombat_SetProperty('tourist mode', false)", "", 0},
    };
    for(const PropertyCall& c : withCombat) quilltest::ExpectPropertyCall(*mLua, c);

    // Without the combat the family stays quiet, whatever the name.
    delete Global::Shared()->mMapManager;
    // The combat is reached through the map manager, so clearing the pointer makes Fetch answer
    // null instead of following a deleted object.
    Global::Shared()->mMapManager = nullptr;
    ASSERT_EQ(Combat(), nullptr);
    // The rows show the order of checks. A bad argument list is still reported and the static
    // dummy still answers, so both come before the look for a combat. Names and counts are
    // resolved after it, which is why 'Nope' prints nothing here.
    const PropertyCall withoutCombat[] = {
        {"AdvCombat_GetProperty()", noArgs, 0},
        {"AdvCombat_GetProperty(5)", noArgs, 0},
        {"AdvCombat_GetProperty('Current Turn')", "", 0},
        {"AdvCombat_GetProperty('Nope', 1)", "", 0},
        {"AdvCombat_SetProperty('Tourist Mode', true)", "", 0},
        {"AdvCombat_GetProperty('static dummy')", "", 1},
    };
    for(const PropertyCall& c : withoutCombat) quilltest::ExpectPropertyCall(*mLua, c);
    // Puts a manager back in the global slot before TearDown takes down the state that installed
    // the first one.
    Global::Shared()->mMapManager = new MapManager();
}
