// Whole battles through the turn flow: two scripted combatants from
// Activate to the end, turn order by initiative, AI scripts choosing
// abilities, applications dealing damage, response scripts with their codes,
// defeat, retreat, surrender and arriving reinforcements.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// The AI: logs every run; acts on the second code-2 run of its own action
// (the first is the action-start response every combatant gets).
const char* kAI = R"(
local code = math.floor(LM_GetScriptArgument(0, "N"))
local me = RO_GetID()
local name = AdvCombatEntity_GetProperty("Internal Name")
table.insert(gxLog, "AI:" .. name .. ":" .. code)
if code == 2 and AdvCombat_GetProperty("ID of Acting Entity") == me then
  local key = AdvCombat_GetProperty("Current Turn") .. ":" .. me
  gxSeen[key] = (gxSeen[key] or 0) + 1
  if gxSeen[key] == 2 then
    table.insert(gxLog, "ACT:" .. name)
    local order = gxOrders[name]
    if order then AdvCombat_SetProperty(order) return end
    if gxPassive[name] then return end
    AdvCombat_SetProperty("Set Ability As Active", 0)
    AdvCombat_SetProperty("Run Active Ability Target Script")
    AdvCombat_SetProperty("Set Target Cluster As Active", 0)
    AdvCombat_SetProperty("Run Active Ability On Active Targets")
  end
end
)";

// The attack: targets each enemy, can run, hits the first target.
const char* kAttack = R"(
local code = math.floor(LM_GetScriptArgument(0, "N"))
local owner = AdvCombatAbility_GetProperty("Owner ID")
if code == 7 then
  AdvCombat_SetProperty("Run Target Macro", "Target Enemies Single", owner)
elseif code == 16 then
  AdvCombat_SetProperty("Set Event Can Run", true)
elseif code == 9 then
  table.insert(gxLog, "HIT:" .. owner .. ">" .. AdvCombat_GetProperty("ID Of Target", 0))
  AdvCombat_SetProperty("Register Application Pack", owner, AdvCombat_GetProperty("ID Of Target", 0), 0, gxDamage[owner])
end
)";

class BattleTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        Lua("gxSeen = {} gxOrders = {} gxPassive = {} gxDamage = {}");
        mAI = WriteScript("ai.lua", kAI);
        mAttack = WriteScript("attack.lua", kAttack);
        mHeroResponse = WriteScript("hero_response.lua", LoggingBody("R:Hero"));
        mSlimeResponse = WriteScript("slime_response.lua", LoggingBody("R:Slime"));
    }

    // Hero against Slime, each with the attack dealing the given damage.
    void TwoCombatants(int heroHP, int heroInit, int heroDamage, int slimeHP, int slimeInit, int slimeDamage)
    {
        mHero = AddPartyMember("Hero", heroHP, heroInit, mAI, mHeroResponse);
        Combat()->Reinitialize();
        Combat()->Activate();
        mSlime = AddEnemy("Slime", slimeHP, slimeInit, 0, mAI, mSlimeResponse);
        GiveAbility(mHero, "Attack", mAttack);
        GiveAbility(mSlime, "Attack", mAttack);
        Lua("gxDamage[" + std::to_string(mHero->GetID()) + "] = 'Damage|" + std::to_string(heroDamage) + "'\n" +
            "gxDamage[" + std::to_string(mSlime->GetID()) + "] = 'Damage|" + std::to_string(slimeDamage) + "'");
    }

    std::string mAI, mAttack, mHeroResponse, mSlimeResponse;
    AdvCombatEntity* mHero = nullptr;
    AdvCombatEntity* mSlime = nullptr;
};
}

TEST_F(BattleTest, OneBlowWinsTheBattleWithTheCodesOfEveryMoment)
{
    TwoCombatants(100, 200, 30, 30, 0, 5);
    ASSERT_GE(RunUntilResolved(), 0);

    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_VICTORY);
    EXPECT_EQ(mSlime->GetHealth(), 0);
    EXPECT_EQ(mHero->GetHealth(), 100);
    EXPECT_EQ(Combat()->GetPartyGroupingID(mSlime->GetID()), ADVCOMBAT_GROUP_DEFEATED);
    EXPECT_EQ(LogOf("ACT:"), Strings({"Hero"}));
    EXPECT_EQ(LogOf("HIT:"), Strings({std::to_string(mHero->GetID()) + ">" + std::to_string(mSlime->GetID())}));

    // Response scripts: combat start (the party member's own start, then the
    // end of the introduction), turn start, action start, ability executed,
    // action end; knockouts reach no response script.
    EXPECT_EQ(LogOf("R:Hero:"), Strings({"1", "1", "2", "3", "8", "5"}));
    EXPECT_EQ(LogOf("R:Slime:"), Strings({"1", "2", "3", "8", "5"}));
    // AI scripts: 0 combat start, 1 turn start, 2 action start (and the
    // actor's choice), 0 ability executed, 8 and 9 around the application,
    // 4 action end, 6 the knockout.
    EXPECT_EQ(LogOf("AI:Hero:"), Strings({"0", "1", "2", "2", "0", "8", "9", "4", "6"}));
    EXPECT_EQ(LogOf("AI:Slime:"), Strings({"0", "1", "2", "0", "8", "9", "4", "6"}));
    EXPECT_EQ(Combat()->GetTurn(), 0);
}

TEST_F(BattleTest, TurnsAlternateUntilTheEnemyFalls)
{
    TwoCombatants(100, 200, 20, 30, 0, 10);
    ASSERT_GE(RunUntilResolved(), 0);
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_VICTORY);
    EXPECT_EQ(LogOf("ACT:"), Strings({"Hero", "Slime", "Hero"}));
    EXPECT_EQ(mHero->GetHealth(), 90);
    EXPECT_EQ(Combat()->GetTurn(), 1);
}

TEST_F(BattleTest, TheFasterEnemyWinsAndThePartyLoses)
{
    TwoCombatants(40, 0, 5, 100, 200, 999);
    ASSERT_GE(RunUntilResolved(), 0);
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_DEFEAT);
    EXPECT_EQ(LogOf("ACT:"), Strings({"Slime"}));
    EXPECT_EQ(mHero->GetHealth(), 0);
}

TEST_F(BattleTest, OrdersEndTheBattleAsRetreatOrDefeat)
{
    struct Case
    {
        const char* order;
        int sequence;
    };
    // A surrender ends the battle as a defeat.
    for(const Case& c : std::vector<Case>{{"Order Retreat", ADVCOMBAT_RESOLUTION_RETREAT},
                                          {"Order Surrender", ADVCOMBAT_RESOLUTION_DEFEAT}})
    {
        SCOPED_TRACE(c.order);
        TearDown();
        SetUp();
        TwoCombatants(100, 200, 1, 100, 0, 1);
        Lua(std::string("gxOrders.Hero = '") + c.order + "'");
        ASSERT_GE(RunUntilResolved(), 0);
        EXPECT_EQ(Combat()->GetResolutionSequence(), c.sequence);
        EXPECT_TRUE(LogOf("HIT:").empty());
    }
}

TEST_F(BattleTest, AnAITurnThatQueuesNothingPasses)
{
    TwoCombatants(100, 200, 1, 100, 0, 1);
    Lua("gxPassive.Hero = true gxPassive.Slime = true");
    for(int tick = 0; tick < 400; tick++) Combat()->Update();
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_NONE);
    EXPECT_GE(Combat()->GetTurn(), 2);
    Strings acts = LogOf("ACT:");
    ASSERT_GE(acts.size(), 4u);
    EXPECT_EQ(Strings(acts.begin(), acts.begin() + 4), Strings({"Hero", "Slime", "Hero", "Slime"}));
}

TEST_F(BattleTest, AnEmptyPartyLosesAtTheFirstCheck)
{
    Combat()->Reinitialize();
    Combat()->Activate();
    AddEnemy("Slime", 10, 0, 0, mAI);
    // The first check comes right after the 15-tick introduction.
    ASSERT_GE(RunUntilResolved(15 + 10), 0);
    EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_DEFEAT);
}

TEST_F(BattleTest, NothingHappensWhileInactive)
{
    TwoCombatants(100, 200, 30, 30, 0, 5);
    Combat()->Deactivate();
    for(int tick = 0; tick < 200; tick++) Combat()->Update();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Combat()->GetTurn(), -1);
}

TEST_F(BattleTest, AReinforcementJoinsAndOnlyThenTakesPart)
{
    TwoCombatants(100, 200, 1, 100, 0, 1);
    Lua("gxPassive.Slime = true gxPassive.Bat = true");
    AdvCombatEntity* bat = AddEnemy("Bat", 10, 100, 2, mAI);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(Combat()->GetPartyGroupingID(bat->GetID()), ADVCOMBAT_GROUP_REINFORCEMENTS);
    EXPECT_EQ(bat->GetReinforcementTurns(), 2);
    // On turn 1 the hero calls the bat in instead of attacking.
    Lua("gxOrders = setmetatable({}, {__index = function(t, k)\n"
        "  if k == 'Hero' and AdvCombat_GetProperty('Current Turn') == 1 then\n"
        "    AdvCombat_SetProperty('Register Application Pack', 0, " +
        std::to_string(bat->GetID()) +
        ", 0, 'Change Party|2')\n"
        "    return 'Mark Handled Action'\n"
        "  end\n"
        "end})");
    for(int tick = 0; tick < 600 && Combat()->GetTurn() < 3; tick++) Combat()->Update();
    ASSERT_GE(Combat()->GetTurn(), 3);

    EXPECT_EQ(Combat()->GetPartyGroupingID(bat->GetID()), ADVCOMBAT_GROUP_ENEMIES);
    // The bat heard nothing before it arrived; afterwards it takes turns.
    Strings acts = LogOf("ACT:");
    EXPECT_NE(std::find(acts.begin(), acts.end(), "Bat"), acts.end());
    Strings batCalls = LogOf("AI:Bat:");
    ASSERT_FALSE(batCalls.empty());
    Strings all = Log();
    auto firstBat =
        std::find_if(all.begin(), all.end(), [](const std::string& e) { return e.rfind("AI:Bat:", 0) == 0; });
    auto arrival = std::find(all.begin(), all.end(), "ACT:Hero");
    ASSERT_NE(arrival, all.end());
    // Every bat call comes after the hero's turn-1 action.
    int heroActs = 0;
    for(auto it = all.begin(); it != firstBat; ++it)
        if(*it == "ACT:Hero") heroActs++;
    EXPECT_GE(heroActs, 2);
}

TEST_F(BattleTest, TurnOrderFollowsInitiative)
{
    struct Case
    {
        std::vector<std::pair<std::string, int>> party;
        std::vector<std::pair<std::string, int>> enemies;
        Strings order;
    };
    const std::vector<Case> cases = {
        {{{"A", 200}, {"B", 100}}, {{"X", 150}, {"Y", 0}}, {"A", "X", "B", "Y"}},
        {{{"A", 0}}, {{"X", 300}, {"Y", 150}}, {"X", "Y", "A"}},
        {{{"A", 50}, {"B", 500}}, {}, {"B", "A"}},
    };
    for(const Case& c : cases)
    {
        TearDown();
        SetUp();
        for(auto& member : c.party) AddPartyMember(member.first, 10, member.second);
        Combat()->Reinitialize();
        for(auto& enemy : c.enemies) AddEnemy(enemy.first, 10, enemy.second, 0);
        Combat()->RollTurnOrder();
        Strings order;
        AmberLinkedList* turns = Combat()->GetTurnOrder();
        for(int i = 0; i < turns->GetListSize(); i++) order.push_back(turns->GetNameOfElementBySlot(i));
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(BattleTest, EqualInitiativeGoesToTheLaterTurnID)
{
    AdvCombatEntity* a = AddPartyMember("A", 10, 0);
    AdvCombatEntity* b = AddPartyMember("B", 10, 0);
    AdvCombatEntity* c = AddPartyMember("C", 10, 0);
    a->SetCurrentInitiative(20);
    a->SetTurnID(0);
    b->SetCurrentInitiative(20);
    b->SetTurnID(1);
    c->SetCurrentInitiative(25);
    c->SetTurnID(2);
    AmberLinkedList list(false);
    list.AddElementAsTail("A", a);
    list.AddElementAsTail("B", b);
    list.AddElementAsTail("C", c);
    list.SortListUsing(&AdvCombat::SortByInitiative);
    EXPECT_STREQ(list.GetNameOfElementBySlot(0), "C");
    EXPECT_STREQ(list.GetNameOfElementBySlot(1), "B");
    EXPECT_STREQ(list.GetNameOfElementBySlot(2), "A");
}

TEST_F(BattleTest, AnEventLastsAtLeast25StillTicksOrTheTimerItsScriptSets)
{
    const char* kTimed = R"(
local code = math.floor(LM_GetScriptArgument(0, "N"))
if code == 16 then AdvCombat_SetProperty("Set Event Can Run", gxCanRun) end
if code == 9 then
  table.insert(gxLog, "RAN")
  if gxTimer then AdvCombat_SetProperty("Event Timer", gxTimer) end
end
)";
    struct Case
    {
        const char* setup;
        bool ran;
        int ticks = 0;
    };
    std::vector<Case> cases = {{"gxCanRun = false gxTimer = nil", false},
                               {"gxCanRun = true gxTimer = nil", true},
                               {"gxCanRun = true gxTimer = 10", true},
                               {"gxCanRun = true gxTimer = 90", true}};
    for(Case& c : cases)
    {
        TearDown();
        SetUp();
        std::string ability = WriteScript("timed.lua", kTimed);
        // A hero without AI waits for the player, so nothing else is queued.
        AdvCombatEntity* hero = AddPartyMember("Hero", 100, 0);
        Combat()->Reinitialize();
        Combat()->Activate();
        AddEnemy("Slime", 100, 0, 0);
        GiveAbility(hero, "Timed", ability);
        AdvCombatAbility* timed = static_cast<AdvCombatAbility*>(hero->GetAbilityList()->GetElementBySlot(0));
        timed->SetNeedsTarget(false);
        for(int i = 0; i < 40; i++) Combat()->Update();
        ASSERT_EQ(Combat()->GetActingEntity(), hero);
        Lua(c.setup);
        Combat()->ExecuteAbility(timed, nullptr);
        ASSERT_EQ(Combat()->GetEventQueue()->GetListSize(), 1);
        while(Combat()->GetEventQueue()->GetListSize() > 0 && c.ticks < 500)
        {
            Combat()->Update();
            c.ticks++;
        }
        EXPECT_EQ(!LogOf("RAN").empty(), c.ran) << c.setup;
    }
    // The acting hero already stands in its place, so an event that runs
    // counts its timer at once: 25 ticks at least, longer when its script
    // says so. One that cannot run first sends the party off screen (25
    // moving ticks) and then still waits its 25 still ticks.
    EXPECT_EQ(cases[1].ticks, 25);
    EXPECT_EQ(cases[2].ticks, 25);
    EXPECT_EQ(cases[3].ticks, 90);
    EXPECT_EQ(cases[0].ticks, 50);
}
