// Field enemies on an open adventure map: the sight cone, the alert gauge,
// chasing and giving up, retracing the trail, patrols, squads, contact and
// battle start, reinforcements, ignore pulses and the bag refill.
#include "EnemyFixture.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Storage/AliasStorage.h"
#include "Macros/HitDetection.h"

#include <cmath>

using enemytest::EnemyWorld;

namespace
{
// Drives enemies by hand, one at a time. Only UpdateEnemyMode runs, for the actor given to Tick,
// so the level and all other actors stand still between calls and the number of ticks can be
// compared exactly. Player positions are set directly, mostly at depth 0 to be noticed or at depth
// 1 to be out of sight and reach whatever the distance.
class EnemyTest : public EnemyWorld
{
protected:
    // The player is moved to a pixel position and depth.
    void PutPlayer(float x, float y, int depth = 0)
    {
        // Both parts are set each time, so a call without a depth brings the player back to depth
        // 0.
        mPlayer->SetPositionByPixel(x, y);
        mPlayer->SetCollisionDepth(depth);
    }
    void Tick(TilemapActor* enemy, int ticks = 1)
    {
        for(int i = 0; i < ticks; i++) enemy->UpdateEnemyMode();
    }
};
}

// ---- Perception ---------------------------------------------------------------------------------------
TEST_F(EnemyTest, TheSightConeSeesWithinItsAngleAndDistanceAndNotThroughWalls)
{
    struct Case
    {
        const char* what;
        float viewAngle, px, py;
        int depth;
        bool wall, camouflage, seen;
    };
    // The watcher stands at (48, 48). Angles are in degrees with y pointing down, so 0 is east, 90
    // is south and -90 is north. The player at (80, 80) is 45 degrees off the southern view and
    // seen; at (120, 52) it is about 87 degrees off and not seen. Straight ahead, 52 pixels is
    // within the view distance and 82 is beyond it.
    const std::vector<Case> cases = {
        {"straight ahead", 90.0f, 48.0f, 80.0f, 0, false, false, true},
        {"ahead and to the right", 90.0f, 80.0f, 80.0f, 0, false, false, true},
        {"ahead and to the left", 90.0f, 16.0f, 80.0f, 0, false, false, true},
        {"behind", 90.0f, 48.0f, 16.0f, 0, false, false, false},
        {"to the side", 90.0f, 120.0f, 52.0f, 0, false, false, false},
        {"beyond the view distance", 90.0f, 48.0f, 130.0f, 0, false, false, false},
        {"behind a wall", 90.0f, 48.0f, 100.0f, 0, true, false, false},
        {"same place without the wall", 90.0f, 48.0f, 100.0f, 0, false, false, true},
        {"on another depth", 90.0f, 48.0f, 80.0f, 1, false, false, false},
        {"camouflaged", 90.0f, 48.0f, 80.0f, 0, false, true, false},
        {"looking east", 0.0f, 100.0f, 48.0f, 0, false, false, true},
        {"looking north through the wrap", -90.0f, 48.0f, 16.0f, 0, false, false, true},
        {"looking north, player south", -90.0f, 48.0f, 80.0f, 0, false, false, false},
    };
    TilemapActor* enemy = Enemy("Watcher", 48.0f, 48.0f);
    for(const Case& c : cases)
    {
        TA::ViewAngle(enemy) = c.viewAngle;
        PutPlayer(c.px, c.py, c.depth);
        // Tile (3, 5) covers x 48 to 63 and y 80 to 95, right between the watcher and a player at
        // (48, 100). It is written in each case, so a wall from the case before is taken away
        // again.
        mLevel->SetCollision(3, 5, 0, c.wall ? 1 : 0);
        AdventureDebug::xCamouflageMode = c.camouflage;
        EXPECT_EQ(enemy->IsPlayerInSightCone(), c.seen) << c.what;
    }
    // The camouflage switch is static and would blind the enemies of later tests if left on.
    AdventureDebug::xCamouflageMode = false;
    mLevel->SetCollision(3, 5, 0, 0);
}

TEST_F(EnemyTest, AnEnemyWithoutAPlayerSeesAndTouchesNothing)
{
    TilemapActor* enemy = Enemy("Alone", 48.0f, 48.0f);
    mLevel->SetControlEntityID(0);
    // Without a player the range is measured to (-10000, -10000), which puts it beyond every view
    // and contact distance.
    EXPECT_FLOAT_EQ(enemy->GetRangeToPlayer(), GetPlanarDistance(48.0f, 48.0f, -10000.0f, -10000.0f));
    EXPECT_FALSE(enemy->IsPlayerInSightCone());
    Tick(enemy, 5);
    EXPECT_EQ(TA::Countdown(enemy), 0);
    EXPECT_EQ(TA::Alert(enemy), 0);
}

TEST_F(EnemyTest, TheAlertStartsAtOneOnSightingAndGrowsByFourUpCloseUntilTheChase)
{
    TilemapActor* enemy = Enemy("Guard", 48.0f, 48.0f);
    TA::ViewAngle(enemy) = 90.0f;
    // The first tick on sight sets the gauge to 1, and each further tick this close adds 4.
    PutPlayer(48.0f, 63.0f); // 15 pixels: below a quarter of the view distance
    Tick(enemy);
    EXPECT_EQ(TA::Alert(enemy), 1);
    EXPECT_FLOAT_EQ(AdventureLevel::xClosestEnemy, 15.0f);
    for(int tick = 2; tick <= 11; tick++)
    {
        Tick(enemy);
        // Tick 2 gives 1 + 4 = 5, and tick 11 gives 1 + 40 = 41, which is still not enough for a
        // chase.
        EXPECT_EQ(TA::Alert(enemy), 1 + 4 * (tick - 1)) << tick;
        EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_ROAM);
    }
    // It stood still while noticing.
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), 48.0f);
    EXPECT_FLOAT_EQ(enemy->GetWorldY(), 48.0f);
    Tick(enemy);
    // The twelfth tick takes the gauge from 41 to 45, and the chase starts within that same tick.
    EXPECT_EQ(TA::Alert(enemy), 45);
    EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_CHASE);
    EXPECT_GT(enemy->GetWorldY(), 48.0f); // the chase moved it this tick
    // A chasing enemy reports a distance of 0, not its real one, which was 15 while it was still
    // noticing.
    EXPECT_FLOAT_EQ(AdventureLevel::xClosestEnemy, 0.0f);
}

TEST_F(EnemyTest, TheAlertStaysFor45TicksAfterLosingSightThenFallsEveryThirdTick)
{
    TilemapActor* enemy = Enemy("Guard", 48.0f, 48.0f);
    // The other depth hides the player, so the gauge has no reason to rise and only its fall is
    // seen.
    PutPlayer(48.0f, 80.0f, 1);
    TA::Alert(enemy) = 10;
    // The gauge holds for 45 ticks and then loses 1 on each third tick: the first drop comes on
    // tick 45 + 3 = 48 and the next on tick 51.
    Tick(enemy, 47);
    EXPECT_EQ(TA::Alert(enemy), 10);
    Tick(enemy);
    EXPECT_EQ(TA::Alert(enemy), 9);
    Tick(enemy, 2);
    EXPECT_EQ(TA::Alert(enemy), 9);
    Tick(enemy);
    EXPECT_EQ(TA::Alert(enemy), 8);
}

TEST_F(EnemyTest, AnInvisiblePlayerIsNeitherSpottedNorTouched)
{
    TilemapActor* enemy = Enemy("Guard", 48.0f, 48.0f);
    TA::ViewAngle(enemy) = 90.0f;
    // Six pixels straight ahead is inside both the sight cone and the contact range of 8, so the
    // invisibility flag alone keeps the gauge and the countdown at 0.
    PutPlayer(48.0f, 54.0f);
    AdventureLevel::xIsPlayerInInvisZone = 1;
    Tick(enemy, 3);
    EXPECT_EQ(TA::Alert(enemy), 0);
    EXPECT_EQ(TA::Countdown(enemy), 0);
    AdventureLevel::xIsPlayerInInvisZone = 0;
}

// ---- Chase, give-up and return ----------------------------------------------------------------------------
TEST_F(EnemyTest, AChaseGivesUpBeyondItsRangeFromThePlayerOrFromTheLeash)
{
    struct Case
    {
        const char* what;
        bool relentless;
        float enemyX, leashX, playerX;
        bool stillChasing;
    };
    // The two limits are tested apart. In the first four cases the enemy stands on its leash, and
    // only the player's distance counts: 130 ends a normal chase but not a relentless one, and 260
    // ends both. In the last two the player is only 50 pixels away, and the 140 pixels to the
    // leash decide.
    const std::vector<Case> cases = {
        {"normal, player at 100", false, 100.0f, 100.0f, 200.0f, true},
        {"normal, player at 130", false, 100.0f, 100.0f, 230.0f, false},
        {"relentless, player at 130", true, 100.0f, 100.0f, 230.0f, true},
        {"relentless, player at 260", true, 100.0f, 100.0f, 360.0f, false},
        {"normal, 140 from the leash", false, 200.0f, 60.0f, 250.0f, false},
        {"relentless, 140 from the leash", true, 200.0f, 60.0f, 250.0f, true},
    };
    int n = 0;
    for(const Case& c : cases)
    {
        // Each case needs its own name, since the actors of earlier cases are still registered
        // with the entity manager.
        std::string name = "Chaser" + std::to_string(n++);
        TilemapActor* enemy = Enemy(name.c_str(), c.enemyX, 100.0f);
        // Replaces the leash that Enemy put at the starting position.
        enemy->SetLeashingPoint(c.leashX, 100.0f);
        enemy->SetRelentless(c.relentless);
        enemy->ActivateTeamChase();
        // The gauge is set to 45, the value at which a chase begins by itself, so the state and
        // the gauge agree.
        TA::Alert(enemy) = 45;
        PutPlayer(c.playerX, 100.0f, 0);
        Tick(enemy);
        if(c.stillChasing)
        {
            EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_CHASE) << c.what;
            EXPECT_GT(enemy->GetWorldX(), c.enemyX) << c.what;
            // Each tick of the chase drops one crumb, which the way back relies on.
            EXPECT_EQ(TA::Crumbs(enemy)->GetListSize(), 1) << c.what;
        }
        else
        {
            EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_RETURN) << c.what;
            EXPECT_EQ(TA::Alert(enemy), 0) << c.what;
            // The tick that gives up does not move the enemy any more.
            EXPECT_FLOAT_EQ(enemy->GetWorldX(), c.enemyX) << c.what;
        }
        // The actor stays in the entity list, so it is switched off to keep it out of the
        // following cases.
        enemy->SetDisable(true);
    }
}

TEST_F(EnemyTest, AfterGivingUpTheEnemyPausesThenRetracesItsTrailNewestFirst)
{
    TilemapActor* enemy = Enemy("Hound", 100.0f, 100.0f);
    enemy->ActivateTeamChase();
    TA::Alert(enemy) = 45;
    PutPlayer(160.0f, 130.0f);
    // The player is about 67 pixels away, near enough to keep the chase going for all ten ticks,
    // and each tick leaves a crumb.
    Tick(enemy, 10);
    const int crumbs = TA::Crumbs(enemy)->GetListSize();
    EXPECT_EQ(crumbs, 10);
    const float chasedX = enemy->GetWorldX(), chasedY = enemy->GetWorldY();
    EXPECT_GT(chasedX, 100.0f);

    // The position is the same; only the depth changes, and that alone ends the chase.
    PutPlayer(160.0f, 130.0f, 1); // out of reach
    Tick(enemy);
    ASSERT_EQ(TA::State(enemy), TilemapActor::TA_AI_RETURN);
    // The enemy stands still for these 15 ticks before it sets off along the trail.
    Tick(enemy, 15);
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), chasedX);
    EXPECT_FLOAT_EQ(enemy->GetWorldY(), chasedY);
    // The trail leads back, one crumb at a time, to roaming.
    int ticks = 0;
    int lastCount = crumbs;
    // The cap of 500 ends the test with a failure below if the enemy never gets home.
    while(TA::State(enemy) == TilemapActor::TA_AI_RETURN && ticks < 500)
    {
        Tick(enemy);
        // Crumbs are only used up on the way back. A rising count would mean that the return lays
        // a trail of its own.
        EXPECT_LE(TA::Crumbs(enemy)->GetListSize(), lastCount);
        lastCount = TA::Crumbs(enemy)->GetListSize();
        ticks++;
    }
    EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_ROAM);
    EXPECT_EQ(TA::Crumbs(enemy)->GetListSize(), 0);
    // The way back ends near the starting point and not exactly on it, hence the 3 pixels of
    // tolerance.
    EXPECT_NEAR(enemy->GetWorldX(), 100.0f, 3.0f);
    EXPECT_NEAR(enemy->GetWorldY(), 100.0f, 3.0f);
}

// ---- Patrols --------------------------------------------------------------------------------------------
TEST_F(EnemyTest, PatrolPathsCountTheirBarsAndDropTextAfterTheLast)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> nodes;
    };
    // A node is closed by the bar behind it, so "A|B|C" loses its C and "||" makes two nodes with
    // empty names. "Null" in either spelling and the empty path give no patrol.
    const std::vector<Case> cases = {
        {"A|B|C|", {"A", "B", "C"}}, {"A|B|C", {"A", "B"}}, {"Null", {}}, {"NULL", {}}, {"", {}}, {"||", {"", ""}},
    };
    TilemapActor* enemy = Enemy("Walker", 48.0f, 48.0f);
    for(const Case& c : cases)
    {
        // The same walker is used throughout, so each call must replace the nodes of the one
        // before, and a path without nodes must end the patrol.
        enemy->ActivatePatrolMode(c.path);
        ASSERT_EQ(TA::NodesTotal(enemy), static_cast<int>(c.nodes.size())) << c.path;
        EXPECT_EQ(TA::Patrolling(enemy), !c.nodes.empty()) << c.path;
        for(size_t i = 0; i < c.nodes.size(); i++)
            EXPECT_STREQ(TA::Node(enemy, static_cast<int>(i)), c.nodes[i].c_str());
    }
    // The patrol from "||" is still running here, so null has to switch it off.
    enemy->ActivatePatrolMode(nullptr);
    EXPECT_FALSE(TA::Patrolling(enemy));
}

TEST_F(EnemyTest, APatrolWalksFromNodeToNodeAndWraps)
{
    mLevel->AddPatrolNode("A", 160, 96, 16, 16); // centre (168, 104)
    mLevel->AddPatrolNode("B", 96, 160, 16, 16); // centre (104, 168)
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* enemy = Enemy("Walker", 100.0f, 100.0f);
    enemy->ActivatePatrolMode("A|B|");
    // Turning and pausing would both interrupt the walk. With them off the enemy stays in the
    // roaming state and only the path is tested.
    enemy->SetDontRefaceFlag(true);
    enemy->SetNeverPauses(true);
    int ticks = 0;
    while(TA::NodeIndex(enemy) == 0 && ticks++ < 1000) Tick(enemy);
    // The enemy ends exactly on the node's centre, not just near it, and the leash moves along to
    // the node. A chase that starts later is measured from there.
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), 168.0f);
    EXPECT_FLOAT_EQ(enemy->GetWorldY(), 104.0f);
    EXPECT_FLOAT_EQ(TA::LeashX(enemy), 168.0f);
    EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_ROAM);
    ticks = 0;
    while(TA::NodeIndex(enemy) == 1 && ticks++ < 1000) Tick(enemy);
    // Past the last node the index returns to 0 instead of running off the end.
    EXPECT_EQ(TA::NodeIndex(enemy), 0);
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), 104.0f);
    EXPECT_FLOAT_EQ(enemy->GetWorldY(), 168.0f);
}

TEST_F(EnemyTest, APatrolPausesAfterItsFirstStepUnlessItNeverPauses)
{
    mLevel->AddPatrolNode("A", 160, 96, 16, 16);
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* pauses = Enemy("Pauses", 100.0f, 100.0f);
    pauses->ActivatePatrolMode("A|");
    // A single tick is enough: the step is taken and the pause begins in the same update.
    Tick(pauses);
    EXPECT_EQ(TA::State(pauses), TilemapActor::TA_AI_LOOKAROUND);
    TilemapActor* steady = Enemy("Steady", 100.0f, 120.0f);
    steady->ActivatePatrolMode("A|");
    steady->SetNeverPauses(true);
    // Five ticks reach well past the point where the first enemy stopped.
    Tick(steady, 5);
    EXPECT_EQ(TA::State(steady), TilemapActor::TA_AI_ROAM);
}

TEST_F(EnemyTest, TurningToANodeStepsTheShortSideOfTheAngleCountedFromEast)
{
    // The node lies about 9 degrees below east; facing north (270) turns
    // counter-clockwise all the way round to east.
    mLevel->AddPatrolNode("N", 148, 107, 2, 2);
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* enemy = Enemy("Turner", 100.0f, 100.0f);
    enemy->ActivatePatrolMode("N|");
    // Facings run clockwise from 0 for north, so 2 is east, 4 is south and 6 is west.
    TA::Facing(enemy) = 0;
    TA::State(enemy) = TilemapActor::TA_AI_TURNTONODE;
    // Sets the state's timer by hand, because the state was forced and not entered in the usual
    // way.
    TA::StateTimer(enemy) = 1;
    std::vector<int> facings;
    int ticks = 0;
    while(TA::State(enemy) == TilemapActor::TA_AI_TURNTONODE && ticks++ < 1000)
    {
        int before = enemy->GetFacing();
        Tick(enemy);
        // Notes a facing only when it changes, so the list holds the order of the turns and not
        // their length.
        if(enemy->GetFacing() != before) facings.push_back(enemy->GetFacing());
    }
    // The turn goes through north-west, west and south and stops at 2, the facing nearest to the
    // node: six steps, where the other way round would take two. The angles are compared as plain
    // numbers from east, and 270 runs down to about 9.
    EXPECT_EQ(facings, (std::vector<int>{7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(TA::State(enemy), TilemapActor::TA_AI_ROAM);
    // Each of the six steps takes at least 30 ticks.
    EXPECT_GE(ticks, 6 * 30);
}

// ---- Squads -----------------------------------------------------------------------------------------------
TEST_F(EnemyTest, FollowersFormUpOnTheLeaderAndTheWholeSquadChases)
{
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* leader = Enemy("Leader", 100.0f, 100.0f);
    TilemapActor* first = Enemy("First", 160.0f, 100.0f);
    TilemapActor* second = Enemy("Second", 100.0f, 160.0f);
    first->SetFollowTarget("Leader");
    second->SetFollowTarget("Leader");
    // A follower signs up with its leader in its own update, not in SetFollowTarget. The order of
    // these two ticks therefore decides who holds slot 0.
    Tick(first);
    Tick(second);
    AmberLinkedList* followers = leader->GetFollowersList();
    ASSERT_EQ(followers->GetListSize(), 2);
    EXPECT_STREQ(followers->GetNameOfElementBySlot(0), "First");
    EXPECT_STREQ(followers->GetNameOfElementBySlot(1), "Second");
    // Far from its place, the follower walks there and drags its leash along.
    const float before = GetPlanarDistance(first->GetWorldX(), first->GetWorldY(), 100.0f, 100.0f);
    Tick(first, 20);
    EXPECT_LT(GetPlanarDistance(first->GetWorldX(), first->GetWorldY(), 100.0f, 100.0f), before);
    // The leash follows the walker, so a chase that starts later is measured from its place in the
    // squad and not from where it spawned.
    EXPECT_FLOAT_EQ(TA::LeashX(first), first->GetWorldX());

    // The first follower starts chasing: the leader joins, then its squad.
    PutPlayer(200.0f, 100.0f, 0);
    first->ActivateTeamChase();
    TA::Alert(first) = 45;
    // The alarm spreads one link per update. The first follower's tick rouses the leader, but the
    // second follower goes on roaming until the leader has had a tick of its own.
    Tick(first);
    EXPECT_EQ(TA::State(leader), TilemapActor::TA_AI_CHASE);
    EXPECT_EQ(TA::State(second), TilemapActor::TA_AI_ROAM);
    // Gives the leader a full gauge to match the chase it was pulled into.
    TA::Alert(leader) = 45;
    Tick(leader);
    EXPECT_EQ(TA::State(second), TilemapActor::TA_AI_CHASE);
}

TEST_F(EnemyTest, AFollowerWhoseLeaderIsGoneForgetsItAndWandersAtOnce)
{
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* follower = Enemy("Stray", 100.0f, 100.0f);
    follower->SetFollowTarget("Nobody");
    // The leader's name finds no actor, so this first tick drops the target instead of searching
    // again each time.
    Tick(follower);
    EXPECT_EQ(follower->GetFollowTarget(), nullptr);
    // Four more ticks are enough to see it move, so the follower does not wait out a pause first.
    Tick(follower, 4);
    EXPECT_EQ(TA::State(follower), TilemapActor::TA_AI_ROAM);
    EXPECT_TRUE(follower->GetWorldX() != 100.0f || follower->GetWorldY() != 100.0f);
}

// ---- Contact and battle start ---------------------------------------------------------------------------
TEST_F(EnemyTest, ContactStartsABattleAndRegistersTheEnemyAsAWorldReference)
{
    struct Case
    {
        int alert, state;
        bool initiative;
    };
    const std::vector<Case> cases = {
        {0, TilemapActor::TA_AI_ROAM, true},       {0, TilemapActor::TA_AI_LOOKAROUND, true},
        {0, TilemapActor::TA_AI_TURNTONODE, true}, {0, TilemapActor::TA_AI_CHASE, false},
        {0, TilemapActor::TA_AI_RETURN, false},    {3, TilemapActor::TA_AI_ROAM, false},
    };
    AdvCombat* combat = AdvCombat::Fetch();
    ASSERT_NE(combat, nullptr);
    int n = 0;
    for(const Case& c : cases)
    {
        std::string name = "Brute" + std::to_string(n++);
        TilemapActor* enemy = Enemy(name.c_str(), 100.0f, 100.0f);
        TA::Alert(enemy) = c.alert;
        TA::State(enemy) = c.state;
        // The player stands to the east while the enemy looks north. It is not seen, so sight
        // cannot raise the gauge the case has set.
        TA::ViewAngle(enemy) = -90.0f; // looking away
        // A distance of 7.9 pixels lies just inside the contact range, which ends at 8.
        PutPlayer(107.9f, 100.0f);
        // Clears the battle and the world references of the case before, so that the single
        // reference counted below is this enemy's.
        combat->Reinitialize();
        Tick(enemy);
        // Contact sets the countdown to 45, which keeps the enemy frozen after the battle.
        EXPECT_EQ(TA::Countdown(enemy), 45) << c.alert << "/" << c.state;
        // The battle is active with this enemy as its world reference; the
        // initiative for an unaware enemy is the combat's to give, and it
        // never gives it.
        EXPECT_TRUE(combat->IsActive()) << c.alert << "/" << c.state;
        // Must hold before the list is used on the next line.
        ASSERT_NE(combat->GetWorldReferences(), nullptr);
        EXPECT_EQ(combat->GetWorldReferences()->GetListSize(), 1) << c.alert << "/" << c.state;
        EXPECT_FALSE(combat->DoesPlayerHaveInitiative());
        // Frozen after the battle, draining stamina.
        AdventureLevel::xEntitiesDrainStamina = 0;
        const float x = enemy->GetWorldX();
        // The player is still touching the enemy. Even so the countdown only drops to 44: no new
        // contact is handled while it runs.
        Tick(enemy);
        EXPECT_EQ(TA::Countdown(enemy), 44);
        EXPECT_EQ(AdventureLevel::xEntitiesDrainStamina, 1);
        EXPECT_FLOAT_EQ(enemy->GetWorldX(), x);
        enemy->SetDisable(true);
    }
}

TEST_F(EnemyTest, NoContactAtEightPixelsOrOnAnotherDepth)
{
    struct Case
    {
        float dx;
        int depth;
        bool battle;
    };
    // The limit itself is outside: 7.9 starts a battle and 8.0 does not. On another depth even a
    // distance of 0 is no contact.
    const std::vector<Case> cases = {{7.9f, 0, true}, {8.0f, 0, false}, {7.9f, 1, false}, {0.0f, 1, false}};
    int n = 0;
    for(const Case& c : cases)
    {
        std::string name = "Toucher" + std::to_string(n++);
        TilemapActor* enemy = Enemy(name.c_str(), 100.0f, 100.0f);
        TA::ViewAngle(enemy) = -90.0f;
        // Keeps the enemy looking north, so that it does not turn towards the player and notice
        // it.
        enemy->SetDontRefaceFlag(true);
        PutPlayer(100.0f + c.dx, 100.0f, c.depth);
        Tick(enemy);
        EXPECT_EQ(TA::Countdown(enemy) == 45, c.battle) << c.dx << " depth " << c.depth;
        enemy->SetDisable(true);
    }
}

TEST_F(EnemyTest, ANoBattleEnemyRunsItsDefeatSceneOnEveryTickOfContact)
{
    const std::string script = mDir.File("Lose.lua");
    mDir.Write("Lose.lua", "gSceneRuns = (gSceneRuns or 0) + 1\n");
    // The scene is found in two steps: the alias "LoseScene" leads to the entry "LosePath", which
    // holds the script's path.
    AliasStorage* chapter = AliasStorage::GetChapterPathAliasStorage();
    chapter->StoreString("LosePath", script.c_str());
    chapter->RegisterAliasToString("LoseScene", "LosePath");

    // Made with Actor and not Enemy, because Enemy would add a "Goblin" and with it a real
    // opponent.
    TilemapActor* enemy = Actor("Ghost", 100.0f, 100.0f);
    enemy->ActivateEnemyMode("Ghost");
    // "nobattle" is a marker in the list of opponents: contact then runs the defeat scene directly
    // and starts no battle.
    enemy->AddCombatEnemy("nobattle");
    enemy->SetDefeatScene("LoseScene");
    PutPlayer(104.0f, 100.0f);
    // The capture has to begin before the ticks, since the line it looks for is printed while the
    // scene is started.
    quilltest::StderrCapture capture;
    Tick(enemy, 3);
    const std::string printed = capture.Take();
    EXPECT_NE(printed.find("Alias was LoseScene, path was " + script + "\n"), std::string::npos) << printed;
    // Three ticks give three runs. The countdown stays at 0, so nothing freezes the enemy between
    // them.
    EXPECT_EQ(mLua.Number("gSceneRuns"), 3.0);
    EXPECT_EQ(TA::Countdown(enemy), 0);
    // It never reinforces.
    enemy->ComputeReinforcement();
    EXPECT_EQ(TA::Countdown(enemy), 0);
    EXPECT_EQ(TA::Turns(enemy), 0);
    // The alias storage is shared, and its entry points into this test's scratch folder.
    chapter->Wipe();
}

// ---- Reinforcements -------------------------------------------------------------------------------------
TEST_F(EnemyTest, ReinforcementsJoinAfterTurnsByTheirWalkOrAtOnceWhenClose)
{
    struct Case
    {
        const char* what;
        float x;
        int depth;
        int turns, countdown;
    };
    // The player stands at (200, 200); a tile is 16 pixels, so 3 tiles are 48.
    const std::vector<Case> cases = {
        {"100 steps away", 68.0f, 0, 2, 0},
        {"30 pixels away", 170.0f, 0, 0, 45},
        {"beyond ten tiles", 30.0f, 0, 0, 0},
        {"another depth", 170.0f, 1, 0, 0},
    };
    // Measured from x = 200, the cases lie 132, 30, 170 and 30 pixels away. At 30 the enemy is
    // within 48 and joins at once; 170 is more than ten tiles (160), so it does not join at all.
    PutPlayer(200.0f, 200.0f);
    int n = 0;
    for(const Case& c : cases)
    {
        std::string name = "Backup" + std::to_string(n++);
        TilemapActor* enemy = Enemy(name.c_str(), c.x, 200.0f);
        enemy->SetCollisionDepth(c.depth);
        // Facing 6 looks west, away from the player. The trial walk leads east, so a facing that
        // was not put back would show.
        enemy->SetFacing(6);
        enemy->ComputeReinforcement();
        // Zero turns can mean two things: the enemy has joined already, with a countdown of 45, or
        // it will not come, with a countdown of 0. Both values are needed to tell them apart.
        EXPECT_EQ(TA::Turns(enemy), c.turns) << c.what;
        EXPECT_EQ(TA::Countdown(enemy), c.countdown) << c.what;
        // The trial walk left no trace.
        EXPECT_FLOAT_EQ(enemy->GetWorldX(), c.x) << c.what;
        EXPECT_FLOAT_EQ(enemy->GetWorldY(), 200.0f) << c.what;
        EXPECT_EQ(enemy->GetFacing(), 6) << c.what;
        EXPECT_EQ(enemy->GetCollisionDepth(), c.depth) << c.what;
        enemy->SetDisable(true);
    }
}

// ---- Ignore pulses and special kinds ----------------------------------------------------------------------
TEST_F(EnemyTest, IgnorePulsesMatchAlwaysOrAnIgnoreNameButNeverChangeAWanderer)
{
    TilemapActor* enemy = Enemy("Bee", 100.0f, 100.0f);
    enemy->AddIgnoreString("Queen");
    struct Case
    {
        const char* pulse;
        bool ignoring;
    };
    // The order matters, because "Drone" and null come after a match and must switch the ignoring
    // off again.
    const std::vector<Case> cases = {{"Queen", true}, {"always", true}, {"Drone", false}, {nullptr, false}};
    for(const Case& c : cases)
    {
        enemy->PulseIgnore(c.pulse);
        EXPECT_EQ(TA::Ignoring(enemy), c.ignoring) << (c.pulse ? c.pulse : "null");
    }
    TilemapActor* wanderer = Actor("Wanderer", 50.0f, 50.0f);
    // A wanderer ignores the player from the start. The same pulses that clear an ordinary enemy
    // leave it ignoring.
    wanderer->ActivateWanderMode();
    EXPECT_TRUE(wanderer->IsEnemy("any"));
    for(const Case& c : cases)
    {
        wanderer->PulseIgnore(c.pulse);
        EXPECT_TRUE(TA::Ignoring(wanderer));
    }
}

TEST_F(EnemyTest, ABagRefillIsCollectedOnTouchAndRecordedAsDestroyed)
{
    TilemapActor* bag = Actor("Bag", 100.0f, 100.0f);
    // The unique name is given here because collecting the bag records it as destroyed, which
    // keeps it from spawning again.
    bag->ActivateEnemyMode("STD|Forest|Bag");
    bag->ActivateBagRefillMode();
    PutPlayer(120.0f, 100.0f);
    Tick(bag);
    EXPECT_FALSE(bag->GetSelfDestruct());
    // Five pixels is near enough, so only the other depth prevents the pickup here.
    PutPlayer(105.0f, 100.0f, 1);
    Tick(bag);
    EXPECT_FALSE(bag->GetSelfDestruct());
    PutPlayer(105.0f, 100.0f, 0);
    Tick(bag);
    EXPECT_TRUE(bag->GetSelfDestruct());
    EXPECT_TRUE(AdventureLevel::IsEnemyDead("STD|Forest|Bag"));
    // Collecting records the bag exactly once.
    EXPECT_EQ(AdventureLevel::GetDestroyedEnemiesList()->GetListSize(), 1);
}

TEST_F(EnemyTest, ACollectedBagRefillFillsTheDoctorBagAndSaysSo)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(dialogue, nullptr);
    // With 1 charge out of 5, a refill to the maximum can be told from one that merely adds a
    // charge.
    inventory->SetDoctorBagMaxCharges(5);
    inventory->SetDoctorBagCharges(1);
    TilemapActor* bag = Actor("Bag", 100.0f, 100.0f);
    bag->ActivateEnemyMode("STD|Forest|Bag");
    bag->ActivateBagRefillMode();
    PutPlayer(120.0f, 100.0f);
    // From 20 pixels away nothing happens, which shows that the message and the charges below come
    // from the touch.
    Tick(bag);
    EXPECT_FALSE(dialogue->IsVisible());
    EXPECT_EQ(inventory->GetDoctorBagCharges(), 1);
    PutPlayer(105.0f, 100.0f, 0);
    Tick(bag);
    EXPECT_EQ(inventory->GetDoctorBagCharges(), 5);
    EXPECT_TRUE(dialogue->IsVisible());
    EXPECT_FALSE(dialogue->IsMajorSequence());
    EXPECT_TRUE(dialogue->IsSilent());
    std::string text;
    // The page may be broken into several lines, so they are joined before comparing and the test
    // does not depend on the width.
    for(const std::string& line : dialogue->GetPageText()) text += line;
    EXPECT_EQ(text, "Doctor Bag charges refilled!");
}

TEST_F(EnemyTest, ADyingEnemySpinsForThirtyTicksAndDoesNothingElse)
{
    TilemapActor* enemy = Enemy("Loser", 100.0f, 100.0f);
    PutPlayer(103.0f, 100.0f);
    enemy->BeginDying();
    // Forty ticks run past the thirty of the spin, so the enemy must stay passive after it as
    // well. The player stands 3 pixels away the whole time, which would normally start a battle.
    Tick(enemy, 40);
    EXPECT_EQ(TA::Countdown(enemy), 0); // no battle on contact
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), 100.0f);
}

// The gathered loot is paid out - job points through AwardJP and
// experience through AwardXP, each with its notice.
TEST_F(EnemyTest, AMuggingPaysOutTheJobPointsAndExperienceItAnnounces)
{
    // The rewards need somebody to receive them, so a hero is registered and put into the first
    // party slot.
    ASSERT_TRUE(mLua.Run("AdvCombat_SetProperty('Register Party Member', 'Hero')\n"
                         "AdvCombat_SetProperty('Party Slot', 0, 'Hero')\n"));
    AdvCombat* combat = AdvCombat::Fetch();
    ASSERT_NE(combat, nullptr);
    AdvCombatEntity* hero = combat->GetActiveMemberI(0);
    ASSERT_NE(hero, nullptr);
    // The hero's values are read beforehand, so the test checks what was added and does not depend
    // on what the hero starts with.
    const int xp = hero->GetXP();
    const int jp = hero->GetGlobalJP();

    const std::string script = mDir.File("Loot.lua");
    // The script sets its loot only while the mugging check is on, so the rewards cannot come from
    // some other run of it.
    mDir.Write("Loot.lua", "if(TA_GetProperty('Is Mugging Check') == true) then\n"
                           "  TA_SetProperty('Mug Job Points', 7)\n"
                           "  TA_SetProperty('Mug Experience', 11)\n"
                           "end\n");
    combat->GetEnemyAliasStorage()->StoreString("LootPath", script.c_str());
    // Enemy gives each enemy the opponent "Goblin", and this alias leads from that name to the
    // loot script.
    combat->GetEnemyAliasStorage()->RegisterAliasToString("Goblin", "LootPath");

    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* enemy = Enemy("STD|Forest|Rich", 100.0f, 100.0f);
    enemy->SetMuggable(true);
    enemy->SetMugLootable(true);
    // Notices are counted against this figure: two more are expected, one for the job points and
    // one for the experience.
    const int noticesBefore = mLevel->GetNoticeList()->GetListSize();
    enemy->HandleMugging();
    ASSERT_EQ(mLevel->GetNoticeList()->GetListSize(), noticesBefore + 2);
    EXPECT_EQ(hero->GetGlobalJP(), jp + 7) << "Got 7 JP! pays the job points";
    EXPECT_EQ(hero->GetXP(), xp + 11) << "Got 11 exp! pays the experience";
}

TEST_F(EnemyTest, AMuggingWithoutLootStunsTheEnemyRecordsItAndBreaksItFromItsSquad)
{
    PutPlayer(300.0f, 300.0f, 1);
    TilemapActor* leader = Enemy("Chief", 100.0f, 100.0f);
    TilemapActor* enemy = Enemy("STD|Forest|Thief", 140.0f, 100.0f);
    enemy->SetMuggable(true);
    enemy->SetMugLootable(true);
    enemy->SetFollowTarget("Chief");
    // One tick signs the thief up with its leader, so there is a squad to break away from.
    Tick(enemy);
    ASSERT_EQ(leader->GetFollowersList()->GetListSize(), 1);

    const int noticesBefore = mLevel->GetNoticeList()->GetListSize();
    // No loot script is registered for "Goblin" here, so the mugging finds nothing.
    enemy->HandleMugging();
    ASSERT_EQ(mLevel->GetNoticeList()->GetListSize(), noticesBefore + 1);
    // New notices go to the end of the list, so the tail is the one just made.
    auto* notice = static_cast<ActorNotice*>(mLevel->GetNoticeList()->GetTail());
    EXPECT_STREQ(notice->GetText(), "Nothing to steal...");
    EXPECT_TRUE(enemy->WasMugged());
    EXPECT_FALSE(TA::MugLootable(enemy));
    // The unique name is recorded too, so a later spawn of this enemy cannot be robbed again.
    EXPECT_TRUE(AdventureLevel::IsEnemyMugged("STD|Forest|Thief"));
    EXPECT_EQ(enemy->GetFollowTarget(), nullptr);
    // The tie is cut on both sides: the thief forgets its leader, and the leader drops it from its
    // list.
    EXPECT_EQ(leader->GetFollowersList()->GetListSize(), 0);

    // A stunned enemy stands for its 300 ticks, even when touched.
    PutPlayer(143.0f, 100.0f, 0);
    const float x = enemy->GetWorldX();
    // The player stands 3 pixels away, so only the stun prevents a battle during these ticks.
    Tick(enemy, 299);
    EXPECT_EQ(TA::Countdown(enemy), 0);
    EXPECT_FLOAT_EQ(enemy->GetWorldX(), x);
    // These two ticks carry it past the 300th, and the contact that was there all along now starts
    // the battle.
    Tick(enemy, 2);
    EXPECT_EQ(TA::Countdown(enemy), 45);

    // Activation never starts a mugging.
    EXPECT_FALSE(enemy->HandleEnemyActivation(static_cast<int>(x), 100));
}
