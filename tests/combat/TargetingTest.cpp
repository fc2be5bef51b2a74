// Target clusters: macros and their automatic names, the dummy cluster,
// registering by id, clones, and the party's places for an active cluster.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// Sets up a battle of three party members and four enemies and checks how target clusters are
// filled, read back and turned into places on the screen. The tests call the controller through
// Combat() and then look a cluster up by slot or by internal name. Slots follow the order of
// creation and automatic names follow a running count, so both depend on when the list was last
// cleared. A clone stands outside that list and has to be deleted by the test that made it.
class TargetingTest : public CombatTest
{
protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        mA = AddPartyMember("A", 10, 0);
        mB = AddPartyMember("B", 10, 0);
        mC = AddPartyMember("C", 10, 0);
        Combat()->Reinitialize();
        mX = AddEnemy("X", 10, 0, 0);
        mY = AddEnemy("Y", 10, 0, 0);
        mZ = AddEnemy("Z", 10, 0, 0);
        // The last argument sets R apart from the three fighters: as a reinforcement it can call
        // macros for the enemy side, yet it is missing from their clusters, so "Target All" holds
        // 6 and not 7.
        mR = AddEnemy("R", 10, 0, 2);
        // Enemies show their internal names.
        for(AdvCombatEntity* e : {mX, mY, mZ, mR}) e->SetDisplayName("DEFAULT");
    }
    Strings Names()
    {
        Strings names;
        for(int i = 0; i < Combat()->GetTargetClusterTotal(); i++)
            names.push_back(Combat()->GetTargetClusterI(i)->mDisplayName);
        return names;
    }
    int Size(int slot) { return Combat()->GetTargetClusterI(slot)->mElements->GetListSize(); }
    AdvCombatEntity *mA, *mB, *mC, *mX, *mY, *mZ, *mR;
};
}

TEST_F(TargetingTest, MacrosBuildClustersForTheRightSide)
{
    struct Case
    {
        const char* macro;
        int caller; // 0 A (party), 1 X (fighting enemy), 2 R (reinforcement)
        Strings displayNames;
        std::vector<int> sizes;
    };
    // Sides are relative to the caller: the single-enemy macro gives X, Y, Z to A but A, B, C to
    // X. The lower-case row shows that macro names match without case.
    const std::vector<Case> cases = {
        {"Target Self", 0, {"A"}, {1}},
        {"Target Enemies Single", 0, {"X", "Y", "Z"}, {1, 1, 1}},
        {"target enemies single", 1, {"A", "B", "C"}, {1, 1, 1}},
        {"Target Enemies All", 0, {"All Enemies"}, {3}},
        {"Target Enemies All", 1, {"All Enemies"}, {3}},
        {"Target Allies Single", 0, {"A", "B", "C"}, {1, 1, 1}},
        {"Target Allies Single", 2, {"X", "Y", "Z"}, {1, 1, 1}},
        {"Target All", 1, {"Everyone"}, {6}},
    };
    AdvCombatEntity* callers[] = {mA, mX, mR};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.macro) + " by " + callers[c.caller]->GetName());
        Combat()->ClearTargetClusters();
        Combat()->PopulateTargetsByCode(c.macro, callers[c.caller]);
        EXPECT_EQ(Names(), c.displayNames);
        // A mismatch in Names() does not end the test, so the loop is bounded by the clusters
        // present as well; Size() reads through its slot without a null check.
        for(size_t i = 0; i < c.sizes.size() && i < Names().size(); i++)
            EXPECT_EQ(Size(static_cast<int>(i)), c.sizes[i]);
    }
}

TEST_F(TargetingTest, AutomaticNamesCountFromTheLastClear)
{
    Combat()->ClearTargetClusters();
    Combat()->PopulateTargetsByCode("Target Enemies Single", mA);
    Combat()->PopulateTargetsByCode("Target Enemies All", mA);
    EXPECT_NE(Combat()->GetTargetClusterS("AUTOCLUS 000"), nullptr);
    EXPECT_NE(Combat()->GetTargetClusterS("AUTOCLUS 002"), nullptr);
    // The three single clusters took 000 to 002, so the group cluster gets 003.
    TargetCluster* all = Combat()->GetTargetClusterS("AUTOCLUS 003");
    ASSERT_NE(all, nullptr);
    EXPECT_STREQ(all->mDisplayName, "All Enemies");
    // Again without clearing: the count goes on, so new names are made.
    Combat()->PopulateTargetsByCode("Target Self", mA);
    Combat()->PopulateTargetsByCode("Target Self", mB);
    TargetCluster* self = Combat()->GetTargetClusterS("Self");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->mElements->GetListSize(), 2); // the existing cluster is returned
    // Three singles, one group and one shared "Self" make five.
    EXPECT_EQ(Combat()->GetTargetClusterTotal(), 5);
}

TEST_F(TargetingTest, MisuseIsReportedAndHarmless)
{
    quilltest::StderrCapture capture;
    Combat()->PopulateTargetsByCode("Target Friends", mA);
    TargetCluster* dummy = Combat()->CreateTargetCluster(nullptr, "x");
    TargetCluster* again = Combat()->CreateTargetCluster("y", nullptr);
    Combat()->CreateTargetCluster("Real", "Real");
    Combat()->RegisterEntityToClusterByID("Real", 987654);
    Combat()->RegisterEntityToClusterByID("Real", 0);
    Combat()->RegisterEntityToClusterByID("Missing", mA->GetID());
    Combat()->PopulateTargetsByCode(nullptr, mA);
    Combat()->PopulateTargetsByCode("Target Self", nullptr);
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("AdvCombat:PopulateTargetsByCode() - Error, no macro Target Friends.\n"), std::string::npos);
    EXPECT_NE(printed.find("AdvCombat:RegisterEntityToClusterByID() - Error, could not find ID 987654.\n"),
              std::string::npos);
    // The dummy cluster is made once, reported once.
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy, again);
    EXPECT_STREQ(dummy->mDisplayName, "DUMMY CLUSTER");
    size_t first = printed.find("AdvCombat:CreateTargetCluster() - Error, cluster name was NULL.\n");
    ASSERT_NE(first, std::string::npos);
    // The second search starts one character past the first hit, which the assertion above
    // guarantees; without a hit the start would wrap round to 0.
    EXPECT_EQ(printed.find("cluster name was NULL", printed.find("cluster name was NULL") + 1), std::string::npos);
    EXPECT_EQ(Combat()->GetTargetClusterS("Real")->mElements->GetListSize(), 0);
    // Both calls with a null name gave the same dummy, so it counts once beside "Real"; the
    // unknown macro added nothing.
    EXPECT_EQ(Combat()->GetTargetClusterTotal(), 2);
}

TEST_F(TargetingTest, ElementsAreKeptOnceAndClonesCopyThem)
{
    TargetCluster* cluster = Combat()->CreateTargetCluster("Pair", "Pair");
    Combat()->RegisterEntityToClusterByID("Pair", mY->GetID());
    Combat()->RegisterEntityToClusterByID("Pair", mA->GetID());
    Combat()->RegisterEntityToClusterByID("Pair", mY->GetID());
    ASSERT_EQ(cluster->mElements->GetListSize(), 2);
    EXPECT_EQ(Combat()->GetEntityInCluster("Pair", 0), mY);
    EXPECT_EQ(Combat()->GetEntityInCluster("Pair", 1), mA);
    // Read before cloning, because the copy takes the next number from this shared counter.
    uint32_t last = TargetCluster::xTargetClusterIDs;
    TargetCluster* copy = cluster->Clone();
    EXPECT_EQ(copy->mID, last + 1);
    EXPECT_STREQ(copy->mDisplayName, "Pair");
    ASSERT_EQ(copy->mElements->GetListSize(), 2);
    EXPECT_EQ(copy->mElements->GetElementBySlot(0), mY);
    // The copy outlives the controller's clusters.
    Combat()->ClearTargetClusters();
    EXPECT_EQ(Combat()->GetTargetClusterTotal(), 0);
    EXPECT_EQ(copy->mElements->GetElementBySlot(1), mA);
    TargetCluster::DeleteThis(copy);
}

TEST_F(TargetingTest, TheActiveClusterPlacesThePartyMembersItHolds)
{
    // The turn order puts A first (acting); a cluster holds B and C.
    Combat()->GetTurnOrder()->AddElementAsTail("A", mA);
    AdvCombatEntity* d = AddPartyMember("D", 10, 0);
    Combat()->GetCombatParty()->AddElementAsTail("D", d);
    TargetCluster* cluster = Combat()->CreateTargetCluster("BC", "BC");
    cluster->RegisterElement(mB);
    cluster->RegisterElement(mC);
    // X is no party member, so it takes no place: the spacing is still worked out for three, A, B
    // and C.
    cluster->RegisterElement(mX);
    Combat()->SetTargetClusterAsActive(0);
    Combat()->MovePartyByActiveCluster();
    // Movement advances through UpdatePosition, so the members are stepped until they have arrived
    // before their places are read.
    for(int i = 0; i < 30; i++)
        for(AdvCombatEntity* e : {mA, mB, mC, d}) e->UpdatePosition();
    EXPECT_FLOAT_EQ(mA->GetCombatX(), AdvCombat::ComputeIdealX(true, 0, 3));
    EXPECT_FLOAT_EQ(mB->GetCombatX(), AdvCombat::ComputeIdealX(true, 1, 3));
    EXPECT_FLOAT_EQ(mC->GetCombatX(), AdvCombat::ComputeIdealX(true, 2, 3));
    EXPECT_FLOAT_EQ(d->GetCombatX(), -100.0f);

    Combat()->SetTargetClusterAsActive(5); // none
    Combat()->MovePartyByActiveCluster();
    for(int i = 0; i < 30; i++)
        for(AdvCombatEntity* e : {mA, mB}) e->UpdatePosition();
    // With no active cluster the acting A keeps a place and B leaves; a lone member stands at
    // 341.5, as in PlacementFormulas.
    EXPECT_FLOAT_EQ(mA->GetCombatX(), 341.5f);
    EXPECT_FLOAT_EQ(mB->GetCombatX(), -100.0f);
}

TEST_F(TargetingTest, PlacementFormulas)
{
    EXPECT_FLOAT_EQ(AdvCombat::ComputeIdealX(true, 0, 1), 341.5f);
    // A party place is the middle of an equal share, counted leftwards from 409.8: for two members
    // the first is 409.8 - 0.5 * 341.5 / 2 = 324.425. A single member has its own value, 341.5,
    // instead.
    EXPECT_FLOAT_EQ(AdvCombat::ComputeIdealX(true, 0, 2), 409.8f - 0.5f * (409.8f - 68.3f) / 2);
    // A count of 0 also has a value of its own, since equal shares would divide by zero.
    EXPECT_FLOAT_EQ(AdvCombat::ComputeIdealX(false, 0, 0), 887.9f);
    EXPECT_FLOAT_EQ(AdvCombat::ComputeIdealX(false, 2, 3), 751.3f + 2.5f * (1297.7f - 751.3f) / 3);
    EXPECT_FLOAT_EQ(AdvCombat::ComputeOffscreenX(true, nullptr), -100.0f);
    EXPECT_FLOAT_EQ(AdvCombat::ComputeOffscreenX(false, nullptr), 1376.0f);
}
