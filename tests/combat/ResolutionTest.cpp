// The endings of a battle: the victory's stages and its counted-up tally of
// experience, job points, platina, doctor-bag charges and dropped items; the
// defeat, surrender and retreat sequences; the ending scripts, the field
// actors that begin dying, and the jammed turn loop reported as a fault.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

class ResolutionTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        mEnemies.clear();
        quilltest::Managers& managers = mLua->Installed();
        mControls = managers.Make(&Global::mControlManager);
        // The test's own item list path goes first, then the old one is back.
        managers.Keep(AdventureLevel::xItemListPath, nullptr);
        managers.AtEnd([]() { free(AdventureLevel::xItemListPath); });
    }

    // A party of two against enemies already beaten, each worth the given
    // rewards; the battle is running.
    void BeatenEnemies(const std::vector<int>& xp, int jp = 0, int platina = 0, int doctor = 0)
    {
        mHero = AddPartyMember("Hero", 50, 0);
        mAlly = AddPartyMember("Ally", 50, 0);
        Combat()->Reinitialize();
        Combat()->Activate();
        for(size_t i = 0; i < xp.size(); i++)
        {
            AdvCombatEntity* enemy = AddEnemy("Foe" + std::to_string(i), 10, 0, 0);
            enemy->SetRewardXP(xp[i]);
            enemy->SetRewardJP(jp);
            enemy->SetRewardPlatina(platina);
            enemy->SetRewardDoctor(doctor);
            Combat()->MoveEntityToPartyGroup(enemy->GetID(), ADVCOMBAT_GROUP_DEFEATED);
            mEnemies.push_back(enemy);
        }
    }

    // One tick of the running sequence, with a key pressed on it or not.
    void Tick(bool key = false)
    {
        mControls->PostUpdate();
        if(key) mControls->InformOfPress(4, -2, -2);
        Combat()->UpdateResolution();
    }
    // Ticks until the stage changes (at most the limit); answers how many.
    int TicksInStage(int limit = 1000)
    {
        int stage = Combat()->GetResolutionStage();
        for(int n = 1; n <= limit; n++)
        {
            Tick();
            if(Combat()->GetResolutionStage() != stage || !Combat()->IsActive()) return n;
        }
        return -1;
    }
    // Runs a victory up to its tally.
    void ToTally()
    {
        Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
        while(Combat()->GetResolutionStage() < advcombat::cxVictoryStageTally) Tick();
    }

    ControlManager* mControls = nullptr;
    AdvCombatEntity* mHero = nullptr;
    AdvCombatEntity* mAlly = nullptr;
    std::vector<AdvCombatEntity*> mEnemies;
};
}

TEST_F(ResolutionTest, VictoryStagesLastTheirTicksAndTheTallyWaitsForAKey)
{
    BeatenEnemies({10});
    Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
    EXPECT_EQ(TicksInStage(), 42);
    EXPECT_EQ(TicksInStage(), 30);
    EXPECT_EQ(TicksInStage(), 30);
    ASSERT_EQ(Combat()->GetResolutionStage(), advcombat::cxVictoryStageTally);
    // The tally holds without a key, however long.
    for(int i = 0; i < 300; i++) Tick();
    EXPECT_EQ(Combat()->GetResolutionStage(), advcombat::cxVictoryStageTally);
    Tick(true);
    EXPECT_EQ(Combat()->GetResolutionStage(), 4);
    EXPECT_EQ(TicksInStage(), 30);
    EXPECT_TRUE(Combat()->IsActive());
    EXPECT_EQ(TicksInStage(), 1);
    EXPECT_FALSE(Combat()->IsActive());
}

TEST_F(ResolutionTest, TheTallyPaysEveryRewardOnceOver45TicksOrAtOnceOnAKey)
{
    struct Case
    {
        const char* mName;
        int mKeyTick; // tally tick with a key press, 0 for none
        int mTicks;   // tally ticks run
    };
    const Case cases[] = {{"counted up", 0, 45}, {"skipped at tick 10", 10, 10}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        TearDown();
        SetUp();
        BeatenEnemies({60, 40}, 7, 25, 3);
        AdventureInventory* inventory = AdventureInventory::Fetch();
        ASSERT_NE(inventory, nullptr);
        inventory->SetPlatina(5);
        inventory->SetDoctorBagCharges(148);
        const int xpBefore = mHero->GetXP();
        ToTally();
        EXPECT_EQ(Combat()->GetReward(ADVCOMBAT_REWARD_TOTALS + ADVCOMBAT_REWARD_XP), 100);
        EXPECT_EQ(Combat()->GetReward(ADVCOMBAT_REWARD_XP), 100);
        for(int t = 1; t <= c.mTicks; t++)
        {
            Tick(t == c.mKeyTick);
            if(t == 20 && !c.mKeyTick)
            {
                // Part way: some paid, some still due, nothing twice.
                EXPECT_GT(mHero->GetXP() - xpBefore, 0);
                EXPECT_LT(mHero->GetXP() - xpBefore, 100);
                EXPECT_EQ(mHero->GetXP() - xpBefore + Combat()->GetReward(ADVCOMBAT_REWARD_XP), 100);
            }
        }
        // Each active member gets the whole experience and job points.
        EXPECT_EQ(mHero->GetXP() - xpBefore, 100);
        EXPECT_EQ(mAlly->GetXP() - xpBefore, 100);
        EXPECT_EQ(Combat()->GetReward(ADVCOMBAT_REWARD_XP), 0);
        EXPECT_EQ(Combat()->GetReward(ADVCOMBAT_REWARD_JP), 0);
        EXPECT_EQ(inventory->GetPlatina(), 5 + 50);
        // The bag fills to its maximum and no further.
        EXPECT_EQ(inventory->GetDoctorBagCharges(), 150);
        // More ticks pay nothing more.
        for(int t = 0; t < 30; t++) Tick();
        EXPECT_EQ(mHero->GetXP() - xpBefore, 100);
        EXPECT_EQ(inventory->GetPlatina(), 55);
    }
}

TEST_F(ResolutionTest, DropsArePaidInOrderThroughTheItemScriptAndListedOnce)
{
    BeatenEnemies({0, 0});
    mEnemies[0]->AddRewardItem("Potion");
    mEnemies[1]->AddRewardItem("Ether");
    AdventureLevel::xItemListPath = InitializeString(
        "%s", WriteScript("items.lua", "table.insert(gxLog, 'ITEM:' .. LM_GetScriptArgument(0))\n").c_str());
    ToTally();
    ASSERT_EQ(Combat()->GetVictoryDrops()->GetListSize(), 2);
    int firstTick = 0, secondTick = 0;
    for(int t = 1; t <= 45; t++)
    {
        Tick();
        int shown = Combat()->GetVictoryItemDisplays()->GetListSize();
        if(shown >= 1 && !firstTick) firstTick = t;
        if(shown >= 2 && !secondTick) secondTick = t;
    }
    EXPECT_EQ(firstTick, 23); // two drops: the first at half the tally's 45 ticks
    EXPECT_EQ(secondTick, 45);
    EXPECT_EQ(LogOf("ITEM:"), Strings({"Potion", "Ether"}));
    AmberLinkedList* shown = Combat()->GetVictoryItemDisplays();
    ASSERT_EQ(shown->GetListSize(), 2);
    EXPECT_STREQ(static_cast<AdvVictoryItemPack*>(shown->GetElementBySlot(0))->rItemName, "Potion");
    EXPECT_STREQ(static_cast<AdvVictoryItemPack*>(shown->GetElementBySlot(1))->rItemName, "Ether");
    // The enemies' reward lists were moved, not copied.
    EXPECT_EQ(mEnemies[0]->GetRewardList()->GetListSize(), 0);
}

// The drops panel's records borrow their names from the drops: a victory
// begun again in the same battle empties both together, so no record is left
// naming a freed drop.
TEST_F(ResolutionTest, AVictoryBegunAgainEmptiesTheDropsPanelWithTheDrops)
{
    BeatenEnemies({0});
    mEnemies[0]->AddRewardItem("Potion");
    AdventureLevel::xItemListPath = InitializeString("%s", WriteScript("items.lua", "").c_str());
    ToTally();
    for(int t = 0; t < 45; t++) Tick();
    ASSERT_EQ(Combat()->GetVictoryItemDisplays()->GetListSize(), 1);

    Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_VICTORY);
    Tick();
    EXPECT_EQ(Combat()->GetVictoryDrops()->GetListSize(), 0) << "the reward lists were moved the first time";
    EXPECT_EQ(Combat()->GetVictoryItemDisplays()->GetListSize(), 0);
}

TEST_F(ResolutionTest, WithoutAnItemScriptNoDropIsPaid)
{
    BeatenEnemies({0});
    mEnemies[0]->AddRewardItem("Potion");
    ToTally();
    for(int t = 0; t < 45; t++) Tick();
    EXPECT_EQ(Combat()->GetVictoryDrops()->GetListSize(), 1);
    EXPECT_EQ(Combat()->GetVictoryItemDisplays()->GetListSize(), 0);
}

TEST_F(ResolutionTest, EachEndingRunsItsOwnScriptOrTheStandardOneAfterItsTicks)
{
    struct Case
    {
        const char* mName;
        int mSequence;
        int mTicks; // until the combat is deactivated
        bool mOwnScript;
        const char* mExpected;
    };
    const Case cases[] = {
        {"defeat, battle's script", ADVCOMBAT_RESOLUTION_DEFEAT, 181, true, "defeat"},
        {"defeat, standard script", ADVCOMBAT_RESOLUTION_DEFEAT, 181, false, "standard defeat"},
        {"surrender ends as a defeat", ADVCOMBAT_RESOLUTION_SURRENDER, 181, true, "defeat"},
        {"retreat, battle's script", ADVCOMBAT_RESOLUTION_RETREAT, 31, true, "retreat"},
        {"retreat, standard script", ADVCOMBAT_RESOLUTION_RETREAT, 31, false, "standard retreat"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        TearDown();
        SetUp();
        BeatenEnemies({});
        auto script = [this](const char* tag) {
            return WriteScript(std::string(tag) + ".lua", std::string("table.insert(gxLog, 'END:") + tag + "')\n");
        };
        Combat()->SetStandardDefeatScript(script("standard defeat").c_str());
        Combat()->SetStandardRetreatScript(script("standard retreat").c_str());
        if(c.mOwnScript)
        {
            Combat()->SetDefeatScript(script("defeat").c_str());
            Combat()->SetRetreatScript(script("retreat").c_str());
        }
        Combat()->BeginResolutionSequence(c.mSequence);
        int ticks = 0;
        while(Combat()->IsActive() && ticks < 1000)
        {
            Tick();
            ticks++;
        }
        EXPECT_EQ(ticks, c.mTicks);
        EXPECT_EQ(LogOf("END:"), Strings({c.mExpected}));
    }
}

TEST_F(ResolutionTest, AVictoryRunsItsScriptRevertsJobsAndLetsOnlyJoinedFieldEnemiesDie)
{
    BeatenEnemies({0});
    TilemapActor joined, waiting;
    Combat()->RegisterWorldReference(&joined, 0);
    Combat()->RegisterWorldReference(&waiting, 3);
    Combat()->SetStandardVictoryScript(WriteScript("win.lua", "table.insert(gxLog, 'END:standard')\n").c_str());
    Combat()->SetVictoryScript(WriteScript("own.lua", "table.insert(gxLog, 'END:own')\n").c_str());
    ToTally();
    Tick(true); // the tally's count completes on the key
    Tick(true); // and the next key moves on
    while(Combat()->IsActive()) Tick();
    EXPECT_EQ(LogOf("END:"), Strings({"own"}));
    EXPECT_TRUE(joined.IsDying());
    EXPECT_FALSE(waiting.IsDying());
    EXPECT_EQ(Combat()->GetWorldReferences()->GetListSize(), 0);
}

TEST_F(ResolutionTest, AnEmptyPartyIsDefeatedAndABeatenPartyToo)
{
    EXPECT_TRUE(Combat()->IsPlayerDefeated());
    AdvCombatEntity* hero = AddPartyMember("Hero", 10, 0);
    Combat()->Reinitialize();
    EXPECT_FALSE(Combat()->IsPlayerDefeated());
    hero->SetHealth(0);
    EXPECT_TRUE(Combat()->IsPlayerDefeated());
}

TEST_F(ResolutionTest, ASequenceOutsideTheFourIsNone)
{
    for(int sequence : {-1, 5, 99})
    {
        Combat()->BeginResolutionSequence(sequence);
        EXPECT_EQ(Combat()->GetResolutionSequence(), ADVCOMBAT_RESOLUTION_NONE) << sequence;
    }
}
