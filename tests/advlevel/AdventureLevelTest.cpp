// The adventure level without a display: construction and registries, map
// compilation from a small map, clipping per collision depth, depth ordering
// and party movement on the leader's trail, activation, the camera, the
// order and timers of the per-tick update, and records reset to their
// declared starting values.
#include "Managers.h"
#include "GetterTable.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/Entities/TilemapActor/ActorNotice.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Events/ActorEvent.h"
#include "Classes/Events/CameraEvent.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using maplumps::Layer;
using maplumps::MapInfo;
using maplumps::TileBody;

// Gives each test an active level with an entity manager and a map manager behind it, but no map.
// Tests that need tiles call ParseMap, and tests that need actors call AddActor, which finds its
// list in the entity manager made here.
class AdventureLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEntities = mManagers.Make(&Global::mEntityManager);
        mMaps = mManagers.Make(&Global::mMapManager);
        // Created after both managers are installed, then handed to the map manager, which takes
        // it over: no test deletes mLevel, and a test that hands in another level or null also
        // resets the pointer.
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        mManagers.Keep(TilemapActor::xAutofireCooldown, 0);
    }
    void TearDown() override
    {
        // The order goes from user to used. The level leaves first, while the managers and actors
        // still exist; the managers follow; the actors are deleted last because the entity list
        // holds plain pointers to them.
        mMaps->ReceiveLevel(nullptr);
        mManagers.Release();
        for(TilemapActor* actor : mActors) delete actor;
        mLumps.Close();
    }

    // An actor on the entity list, owned by the test.
    TilemapActor* AddActor(const char* name, float x, float y)
    {
        TilemapActor* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        // Registration is what lets the level find the actor by name or ID. An actor made without
        // it exists but is missing from the entity list, which the clip comparison below makes use
        // of.
        mEntities->RegisterPointer(name, actor);
        mActors.push_back(actor);
        return actor;
    }

    // Reads a map of w x h tiles with the given number of collision depths.
    void ParseMap(int w, int h, int depths)
    {
        // The floor is filled with tile 0 and the collision layers with -1, so a new map blocks
        // nowhere inside its edges until a test calls SetCollision.
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", MapInfo({{"Walls", 16}})},
            {"Layer 00", Layer(TileBody("Floor", {}, w, h, std::vector<int>(w * h, 0)))}};
        // Collision depth d goes into the layer numbered d + 1, since number 0 is the floor. For
        // two depths the layers are Floor, Collide0 and Collide1.
        for(int d = 0; d < depths; d++)
            lumps.push_back(
                {maplumps::LayerName(d + 1), Layer(TileBody("Collide" + std::to_string(d),
                                                            {{"Collision", ""}, {"CollisionDepth", std::to_string(d)}},
                                                            w, h, std::vector<int>(w * h, -1)))});
        // The same file is written on each call, so a test that parses a second map closes mLumps
        // first.
        const std::string path = mDir.File("Map.alf");
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on with
        // whatever map the level had.
        ASSERT_TRUE(maplumps::Write(path, lumps));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        mLevel->ParseFile(&mLumps);
        ASSERT_EQ(mLevel->GetCollisionDepthsTotal(), depths);
    }

    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    quilltest::Managers mManagers;
    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
    AdventureLevel* mLevel = nullptr;
    std::vector<TilemapActor*> mActors;
};
}

// ---- Construction and registries -------------------------------------------------------------------
TEST_F(AdventureLevelTest, ANewLevelAnswersItsCodesDefaultsAndIsTheActiveAdventureLevel)
{
    // Codes 2001 and 2002 lie between accepted ones and are refused, so a type has to be matched
    // by its own code and not by a range.
    for(int code : {2000, 2004, 2005}) EXPECT_TRUE(mLevel->IsOfType(code)) << code;
    for(int code : {0, 1003, 2001, 2002}) EXPECT_FALSE(mLevel->IsOfType(code)) << code;
    EXPECT_EQ(AdventureLevel::Fetch(), mLevel);
    EXPECT_EQ(TiledLevel::Fetch(), mLevel);
    EXPECT_FLOAT_EQ(mLevel->GetCameraScale(), 3.0f);
    TwoDimensionReal camera = mLevel->GetCameraDimensions();
    // The view is the 1366 by 768 canvas divided by the scale: at 3 it is about 455.33 by 256
    // world units.
    EXPECT_FLOAT_EQ(camera.GetWidth(), 1366.0f / 3.0f);
    EXPECT_FLOAT_EQ(camera.GetHeight(), 768.0f / 3.0f);
    EXPECT_TRUE(mLevel->IsFadingIn());
    EXPECT_EQ(mLevel->GetForcedFade(), -1);
    EXPECT_FLOAT_EQ(mLevel->GetStamina(), 100.0f);
    EXPECT_FLOAT_EQ(mLevel->GetTransitionPercentage(), 0.5f);
    EXPECT_EQ(mLevel->GetMenuOpenCooldown(), 1);
    EXPECT_NE(mLevel->GetMenu(), nullptr);
    EXPECT_NE(mLevel->GetDebugMenu(), nullptr);
    EXPECT_STREQ(AdventureLevel::xListing[10], "GL_SRC_ALPHA_SATURATE");
    EXPECT_EQ(AdventureLevel::xIntListing[5], 0x303);

    // A plain tile-map level is no adventure level.
    mMaps->ReceiveLevel(new TiledLevel());
    // The map manager has let go of the old level by now, so the pointer is dropped before
    // anything can use it. The plain level stays active for the next two checks: the adventure
    // Fetch looks at the type of the active level and answers null, while the tile-map Fetch
    // accepts it.
    mLevel = nullptr;
    EXPECT_EQ(AdventureLevel::Fetch(), nullptr);
    EXPECT_NE(TiledLevel::Fetch(), nullptr);
    mLevel = new AdventureLevel();
    mMaps->ReceiveLevel(mLevel);
}

TEST_F(AdventureLevelTest, RegistriesFindByNameAndMissingNamesDoNothing)
{
    // Takes a corner and a size but answers edges: 20 + 40 gives the bottom edge 60. A missing
    // node answers a rectangle of zeros, so a caller cannot tell it from a real node of no size at
    // the origin.
    mLevel->AddPatrolNode("Node", 10, 20, 30, 40);
    TwoDimensionReal node = mLevel->GetPatrolNode("Node");
    EXPECT_FLOAT_EQ(node.mLft, 10.0f);
    EXPECT_FLOAT_EQ(node.mBot, 60.0f);
    TwoDimensionReal none = mLevel->GetPatrolNode("Missing");
    EXPECT_FLOAT_EQ(none.mLft, 0.0f);
    EXPECT_FLOAT_EQ(none.mRgt, 0.0f);

    // Also stored as corner and size: 5 + 7 = 12 on the right and 6 + 8 = 14 at the bottom. Here a
    // missing name gives -1 in all four outputs, unlike the zeros of a patrol node.
    mLevel->AddExaminable(5, 6, 7, 8, 0, "Sign");
    int l, t, r, b;
    mLevel->GetExaminablePos("Sign", l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({5, 6, 12, 14}));
    mLevel->GetExaminablePos("Nothing", l, t, r, b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({-1, -1, -1, -1}));

    // A third convention for missing names: the outputs keep what the caller put in, so they have
    // to be initialised before the call.
    float x = 3.0f, y = 4.0f;
    mLevel->GetLocationByName("Nowhere", x, y);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);

    // Lockouts: no duplicates; "clear" empties.
    mLevel->AddLockout("Cutscene");
    mLevel->AddLockout("Cutscene");
    mLevel->AddLockout("Menu");
    EXPECT_EQ(mLevel->GetLockoutList()->GetListSize(), 2);
    EXPECT_TRUE(mLevel->AreControlsLocked());
    // Locked controls also hide the stamina bar, whatever the stamina is.
    EXPECT_FALSE(mLevel->IsStaminaBarVisible());
    mLevel->RemoveLockout("Missing");
    EXPECT_EQ(mLevel->GetLockoutList()->GetListSize(), 2);
    mLevel->RemoveLockout("clear");
    EXPECT_FALSE(mLevel->AreControlsLocked());

    // Missing names change nothing and do not crash.
    mLevel->OpenDoor("NoDoor");
    mLevel->CloseDoor("NoDoor");
    mLevel->SetSwitchState("NoSwitch", true);
    mLevel->FlagObjectiveComplete("NoObjective");
    mLevel->ModifyDislocationPack("NoPack", 1.0f, 1.0f);
    mLevel->SetAnimationRender("NoAnimation", true);
    mLevel->SetMajorAnimationMode("NoAnimation");
    EXPECT_FALSE(mLevel->IsMajorAnimationMode());
    EXPECT_FALSE(mLevel->IsDoorOpen("NoDoor"));
    EXPECT_FALSE(mLevel->DoesExitExist("NoExit"));

    // Refused records.
    mLevel->AddChest(nullptr, 0, 0, false, "Potion");
    mLevel->AddChest("Chest", 0, 0, false, nullptr);
    // The null is the fifth argument here, where the next test passes "Wolf". The chests above
    // lack their name and their contents in turn.
    mLevel->AddEnemy("Wolf", 0, 0, "Party", nullptr, "Scene", 1, "", "");
    mLevel->RegisterDislocationPack("Piece", "Floor", 0, 0, 0, 1, 0.0f, 0.0f);
    EXPECT_EQ(mLevel->GetChestList()->GetListSize(), 0);
    EXPECT_EQ(mLevel->GetSpawnList()->GetListSize(), 0);
    EXPECT_EQ(mLevel->GetDislocationList()->GetListSize(), 0);

    mLevel->RegisterObjective("Find the key");
    mLevel->FlagObjectiveComplete("Find the key");
    // The list keeps one byte per objective, and 1 marks it as complete.
    EXPECT_EQ(*static_cast<uint8_t*>(mLevel->GetObjectiveList()->GetElementByName("Find the key")), 1);
    mLevel->ClearObjectives();
    EXPECT_EQ(mLevel->GetObjectiveList()->GetListSize(), 0);
}

TEST_F(AdventureLevelTest, NamingQualifiesSpawnNamesUnlessTheLevelIsRandom)
{
    // The enemy is added before the level has its name, so SetName has to go back over the spawns
    // already listed. The comparison with the random level's name ignores case.
    mLevel->AddEnemy("Wolf", 32, 48, "Wolves", "Wolf", "Beaten", 2, "", "");
    mLevel->SetName("randomlevel");
    EXPECT_TRUE(mLevel->IsRandomLevel());
    // The pointer is kept across the second SetName: the spawn's name is rewritten inside the same
    // record, not in a new one.
    SpawnPackage* spawn = static_cast<SpawnPackage*>(mLevel->GetSpawnList()->GetElementBySlot(0));
    ASSERT_NE(spawn, nullptr);
    EXPECT_STREQ(spawn->mUniqueSpawnName, "Wolf");
    EXPECT_EQ(spawn->mDontReface, 1);
    EXPECT_FLOAT_EQ(spawn->mDimensions.GetWidth(), 16.0f);

    mLevel->SetName("Forest");
    EXPECT_STREQ(mLevel->GetName(), "Forest");
    // Built from a fixed prefix, the level's name and the plain name, so equal enemies on two
    // levels get different spawn names.
    EXPECT_STREQ(spawn->mUniqueSpawnName, "STD|Forest|Wolf");
}

TEST_F(AdventureLevelTest, ShakePeriodicityStartsWithItsPauseAndCyclesThroughTheUpdate)
{
    // Below zero the counter is a pause. It climbs from -30, and the thirtieth update loads the
    // shake length 10 at once; ten more updates bring back -30, so a cycle is 40 updates long.
    mLevel->SetScreenShakePeriodicity(10, 30, 0);
    EXPECT_EQ(mLevel->GetScreenShake(), -30);
    // These updates include the twenty-fifth, on which the fade-in ends the update early. No count
    // is lost, so the shake has to be counted before the fade-in in the update order.
    for(int i = 0; i < 30; i++) mLevel->Update();
    EXPECT_EQ(mLevel->GetScreenShake(), 10);
    for(int i = 0; i < 10; i++) mLevel->Update();
    EXPECT_EQ(mLevel->GetScreenShake(), -30);

    // No off-time: a single shake stops.
    mLevel->SetScreenShakePeriodicity(0, 0, 0);
    // Five updates for a shake of 3: the last two show that the counter rests at 0 and does not
    // run on into a pause.
    mLevel->SetScreenShake(3);
    for(int i = 0; i < 5; i++) mLevel->Update();
    EXPECT_EQ(mLevel->GetScreenShake(), 0);
}

// ---- Map compilation ---------------------------------------------------------------------------------
TEST_F(AdventureLevelTest, CompilingAMapMakesOneEngineSlotPerCollisionDepth)
{
    ParseMap(4, 3, 2);
    EXPECT_EQ(mLevel->GetRayCollisionEnginesTotal(), 2);
    EXPECT_EQ(mLevel->GetMapWidth(), 4);
    float x = 0.0f, y = 0.0f;
    // With no solid tile on the map nothing stops the line, so the outputs are its own end point.
    mLevel->GetLineCollision(0, 1.0f, 2.0f, 30.0f, 40.0f, x, y);
    EXPECT_FLOAT_EQ(x, 30.0f);
    EXPECT_FLOAT_EQ(y, 40.0f);
    // A second read replaces the slots.
    mLumps.Close();
    // The count falls from 2 to 1, so the slots are made anew and not appended to the earlier
    // ones.
    ParseMap(2, 2, 1);
    EXPECT_EQ(mLevel->GetRayCollisionEnginesTotal(), 1);
}

// ---- Clipping ----------------------------------------------------------------------------------------
TEST_F(AdventureLevelTest, PartialTileShapesBlockTheirPixels)
{
    struct Case
    {
        int code, x, y;
        bool blocked;
    };
    // The coordinates are pixels inside one 16 by 16 tile, 0 to 15. Many rows stand in pairs on
    // both sides of an edge: code 5 blocks row 7 and frees row 8, code 14 blocks column 7 and
    // frees column 8. Code 15 blocks at both sides, with column 2 and column 14 solid and column
    // 13 free. A change of a comparison from less to less-or-equal shows up here.
    const std::vector<Case> cases = {
        {4, 7, 15, true},  {4, 8, 8, false},  {5, 0, 7, true},    {5, 0, 8, false},   {6, 8, 15, true},
        {6, 7, 8, false},  {7, 0, 15, true},  {7, 0, 13, false},  {18, 8, 8, true},   {8, 5, 5, true},
        {17, 5, 7, false}, {9, 8, 8, true},   {9, 7, 8, false},   {10, 5, 5, true},   {10, 6, 5, false},
        {14, 7, 0, true},  {14, 8, 0, false}, {15, 2, 0, true},   {15, 13, 0, false}, {15, 14, 0, true},
        {16, 8, 0, true},  {19, 5, 5, false}, {19, 6, 5, true},   {20, 8, 8, false},  {20, 7, 7, true},
        {24, 8, 7, false}, {24, 8, 8, true},  {25, 0, 8, true},   {26, 7, 7, false},  {27, 2, 9, true},
        {27, 3, 9, false}, {28, 13, 0, true}, {28, 12, 0, false}, {29, 7, 7, true},   {29, 8, 7, false},
        {30, 8, 7, true},  {39, 7, 8, true},  {39, 8, 8, false},  {40, 8, 8, true},   {40, 7, 8, false},
        {2, 8, 8, true},   {100, 0, 0, true},
    };
    for(const Case& c : cases)
        EXPECT_EQ(AdventureLevel::IsClippedWithin(c.code, c.x, c.y), c.blocked)
            << c.code << " at " << c.x << "," << c.y;
}

TEST_F(AdventureLevelTest, ClipQueriesReadTheDepthsGridAndBlockOutsideIt)
{
    ParseMap(4, 4, 2);
    // The arguments are column, row, depth and code. This makes column 1 solid at depth 0, gives
    // column 2 the partial code 5 at depth 0, and makes column 0 solid at depth 1 only.
    mLevel->SetCollision(1, 0, 0, 1);
    mLevel->SetCollision(2, 0, 0, 5);
    mLevel->SetCollision(0, 0, 1, 1);
    mLevel->SetCollision(9, 9, 0, 1); // outside: ignored
    struct Query
    {
        float x, y;
        int depth;
        bool blocked;
    };
    // Pixels are divided by 16 and truncated. 17 gives column 1; 35 gives column 2, where the row
    // inside the tile decides. -5 / 16 truncates to 0 and reads the free column 0, but -17 / 16
    // gives -1 and is outside. 64 / 16 = 4 equals the width, so it is outside too. Being outside
    // in position or depth counts as blocked.
    const std::vector<Query> queries = {
        {17.0f, 3.0f, 0, true},  // solid tile
        {17.0f, 3.0f, 1, false}, // the other depth is free there
        {35.0f, 7.0f, 0, true},  // upper half of code 5
        {35.0f, 8.0f, 0, false}, // lower half
        {-5.0f, 3.0f, 0, false}, // truncation toward zero: column 0
        {-17.0f, 3.0f, 0, true}, // column -1
        {3.0f, 3.0f, 1, true},
        {3.0f, 3.0f, 2, true}, // depth equal to the count
        {3.0f, 3.0f, -1, true},
        {64.0f, 3.0f, 0, true}, // past the right edge
        // Points no map holds: not a number, or past an int's tiles.
        {std::nanf(""), 3.0f, 0, true},
        {3.0f, std::nanf(""), 1, true},
        {1e30f, 3.0f, 0, true},
        {-1e30f, 3.0f, 0, true},
        {3.0f, INFINITY, 0, true},
        {3.0f, -INFINITY, 1, true},
    };
    for(const Query& q : queries)
        EXPECT_EQ(mLevel->GetClipAt(q.x, q.y, 0.0f, q.depth), q.blocked) << q.x << "," << q.y << " depth " << q.depth;
    EXPECT_TRUE(mLevel->GetClipAt(17.0f, 3.0f, 0.0f));
    // The map manager asks the level at whole units, truncated toward zero.
    ASSERT_EQ(mMaps->GetActiveLevel(), static_cast<RootLevel*>(mLevel));
    // 17.9 becomes 17 and still lies in solid column 1; -5.5 becomes -5 and reads column 0, which
    // is free at depth 0.
    EXPECT_TRUE(mMaps->GetClipAt(17.9f, 3.5f));
    EXPECT_FALSE(mMaps->GetClipAt(-5.5f, 3.5f));
    EXPECT_TRUE(mMaps->GetClipAt(1e30f, 3.0f));
    EXPECT_TRUE(mMaps->GetClipAt(std::nanf(""), 3.0f));

    // Line tests: start tested, end not; short lines never.
    EXPECT_TRUE(mLevel->IsLineClipped(3.0f, 3.0f, 30.0f, 3.0f, 0));
    EXPECT_FALSE(mLevel->IsLineClipped(3.0f, 3.0f, 15.5f, 3.0f, 0));
    EXPECT_FALSE(mLevel->IsLineClipped(17.0f, 3.0f, 18.5f, 3.0f, 0));
}

TEST_F(AdventureLevelTest, DoorsChestsAndBoundaryObjectsBlockTheirTiles)
{
    ParseMap(6, 6, 1);
    // The chest fills the tile from 48 to 63 across and 16 to 31 down, so 50 is inside and 66 is
    // on a later tile. The map grid is free there, so the depth query has to ask the entities as
    // well.
    mLevel->AddChest("Box", 48, 16, false, "Potion");
    EXPECT_TRUE(mLevel->GetEntityClipAt(50.0f, 20.0f, 0.0f));
    EXPECT_TRUE(mLevel->GetClipAt(50.0f, 20.0f, 0.0f, 0));
    EXPECT_FALSE(mLevel->GetEntityClipAt(66.0f, 20.0f, 0.0f));
    // Impossible positions answer differently here: no entity can be there, so the entity test
    // says free, while the map grid says blocked.
    for(float far : {std::nanf(""), 1e30f, -INFINITY})
    {
        EXPECT_FALSE(mLevel->GetEntityClipAt(far, 20.0f, 0.0f)) << far;
        EXPECT_FALSE(mLevel->GetEntityClipAt(50.0f, far, 0.0f)) << far;
    }
    AddActor("Walker", 0.0f, 0.0f);
    // The stub actor never blocks.
    EXPECT_FALSE(mLevel->GetEntityClipAt(2.0f, 2.0f, 0.0f));
    EXPECT_FALSE(mLevel->GetWanderClipAt(2.0f, 2.0f));
}

// The clip test of the actors, answered from the grid of nearby actors, gives
// the answers of a walk over the whole entity list: seeded layouts of actors
// on and off the list, blocking or not, placed, walked into each other (the
// walk nudges them a pixel aside and back while it tests), taken off the list
// and destroyed.
TEST_F(AdventureLevelTest, ActorClipsMatchAWalkOverTheEntityList)
{
    // The map is 24 by 24 tiles of 16, or 384 units a side, and has no solid tile, so the actors
    // alone decide what blocks.
    ParseMap(24, 24, 1);
    AmberLinkedList* list = mEntities->GetEntityList();
    // The reference answer: asks each tile-map actor on the list in turn. Leaving early needs
    // PopIterator to give the iterator back, while the loop that runs out ends without it.
    auto walk = [&](float x, float y) {
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            // The list holds entities of any kind, so the type is checked before the cast to an
            // actor.
            RootEntity* entity = static_cast<RootEntity*>(e);
            if(entity->IsOfType(kTypeTilemapActor) && static_cast<TilemapActor*>(entity)->IsPositionClipped(x, y))
            {
                list->PopIterator();
                return true;
            }
        }
        return false;
    };
    int mismatches = 0;
    int blocked = 0;
    // Points are gathered here while the list is being walked and are checked afterwards, so that
    // the reference walk does not run inside another walk over the same list.
    std::vector<std::pair<float, float>> pending;
    // The caller works out the expected answer. Blocked points are counted for the check at the
    // end of the test.
    auto check = [&](float x, float y, const char* stage, bool expected) {
        blocked += expected ? 1 : 0;
        // The counter rises on a difference only, and the first five differences are reported, so
        // a broken grid does not flood the log with thousands of lines.
        if(mLevel->GetEntityClipAt(x, y, 0.0f) != expected && ++mismatches <= 5)
            ADD_FAILURE() << stage << ": (" << x << ", " << y << ") should " << (expected ? "" : "not ") << "block";
    };
    // The seed is passed by reference and goes on from stage to stage, so each comparison tries
    // new points.
    auto compare = [&](uint32_t& seed, const char* stage) {
        for(int i = 0; i < 3000; i++)
        {
            seed = seed * 1103515245u + 12345u;
            // The remainder runs from 0 to 40999, which gives -12.00 to 397.99: the whole map of
            // 384 units and a margin on every side. The unsigned multiplication wraps around,
            // which the language defines.
            const float x = static_cast<float>(seed % 41000) / 100.0f - 12.0f;
            seed = seed * 1103515245u + 12345u;
            const float y = static_cast<float>(seed % 41000) / 100.0f - 12.0f;
            const bool expected = walk(x, y);
            check(x, y, stage, expected);
        }
        // And on and just past the edges of every actor's box, where a stale
        // filing shows first.
        const float offsets[] = {-1.0f, 0.0f, 0.5f, 4.0f, 8.0f, 8.5f, 9.0f};
        // Seven offsets on each axis make 49 points per actor, taken from its present position.
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            RootEntity* entity = static_cast<RootEntity*>(e);
            if(!entity->IsOfType(kTypeTilemapActor)) continue;
            const TilemapActor* actor = static_cast<TilemapActor*>(entity);
            for(float dx : offsets)
                for(float dy : offsets)
                {
                    const float x = actor->GetWorldX() + dx;
                    const float y = actor->GetWorldY() + dy;
                    pending.push_back({x, y});
                }
        }
        for(const auto& point : pending) check(point.first, point.second, stage, walk(point.first, point.second));
        // Emptied so that the next stage does not test places where the actors used to be.
        pending.clear();
    };

    // Fixed seeds keep a failure repeatable. Actors of earlier rounds stay on the list where they
    // stopped, apart from the quarter taken off, so later rounds are more crowded; the seed in the
    // name keeps the names distinct.
    for(uint32_t seed : {1u, 7u, 1234u, 99991u})
    {
        std::vector<TilemapActor*> actors;
        // These actors are owned by the round itself. They are not in mActors, so the loop at the
        // end has to delete them and TearDown does not.
        std::vector<TilemapActor*> offList;
        uint32_t r = seed;
        // Answers 0 to n - 1; n must not be 0. The shift drops the lowest bits, which repeat in
        // short cycles in a generator of this kind and would make the choices of one in two
        // regular.
        auto next = [&](uint32_t n) {
            r = r * 1664525u + 1013904223u;
            return (r >> 8) % n;
        };
        for(int i = 0; i < 150; i++)
        {
            const std::string name = "Walker" + std::to_string(seed) + "_" + std::to_string(i);
            const float x = static_cast<float>(next(3800)) / 10.0f;
            const float y = static_cast<float>(next(3800)) / 10.0f;
            TilemapActor* actor;
            // About one actor in six stays off the list. The reference walk cannot see it, so the
            // grid must not let it block even though it is placed and moves.
            if(next(6) == 0)
            {
                actor = new TilemapActor();
                actor->SetPositionByPixel(x, y);
                offList.push_back(actor);
            }
            else
            {
                actor = AddActor(name.c_str(), x, y);
                actors.push_back(actor);
            }
            // About half are placed a second time through the other setter, with values from 0 to
            // 23 to suit the 24 by 24 map, so that both ways of placing have to file the actor.
            if(next(2) == 0) actor->SetPosition(static_cast<float>(next(24)), static_cast<float>(next(24)));
            // Four in five have the flag set; the rest cover actors that should let a point
            // through.
            actor->SetCollisionFlag(next(5) != 0);
        }
        compare(r, "placed");

        // Walk everyone towards a few shared points, so they meet and slide,
        // and for five steps out of ten in random directions.
        for(int step = 0; step < 40; step++)
        {
            // The shared targets are x 48, 144 and 240 and y 64, 144 and 224. The x changes with
            // each step and the y after three steps.
            const int tx = 48 + 96 * (step % 3);
            const int ty = 64 + 80 * ((step / 3) % 3);
            for(TilemapActor* actor : actors)
            {
                // Steps 0 to 4 of each ten walk to the target at a speed of 1 to 3; steps 5 to 9
                // move at random.
                if((step / 5) % 2 == 0) actor->HandleMoveTo(tx, ty, 1.0f + static_cast<float>(next(3)));
                else actor->EmulateMovement(next(2) == 0, next(2) == 0, next(2) == 0, next(2) == 0);
            }
            for(TilemapActor* actor : offList)
                actor->EmulateMovement(next(2) == 0, next(2) == 0, next(2) == 0, next(2) == 0);
            // After steps 4, 9, 14 and so on, which makes eight comparisons over the 40 steps.
            if(step % 5 == 4) compare(r, "walked");
        }

        // Off the list, an actor no longer blocks; destroyed, it leaves the grid.
        for(size_t i = 0; i < actors.size(); i += 4) mEntities->LiberatePointerP(actors[i]);
        compare(r, "taken off the list");
        // Deleting an actor has to remove it from the grid as well, or the next comparison would
        // meet a pointer to freed memory.
        for(TilemapActor* actor : offList) delete actor;
        compare(r, "destroyed");
    }
    EXPECT_EQ(mismatches, 0);
    // Without this the test could pass on empty ground, where both answers are "free" at every
    // point.
    EXPECT_GT(blocked, 500); // the layouts do put actors under the points
}

TEST_F(AdventureLevelTest, InflectionsAndClimbablesGiveTheDepthOfTheirHalf)
{
    // With no zone under the point the answer is -1, so that no real depth is meant.
    EXPECT_EQ(mLevel->GetEffectiveDepth(5.0f, 5.0f), -1);
    // Allocated with malloc because the list receives it together with FreeThis. Initialize sets
    // the fields first, and the test must not free the record after handing it over.
    InflectionPackage* pack = static_cast<InflectionPackage*>(malloc(sizeof(InflectionPackage)));
    pack->Initialize();
    pack->mX = 0;
    pack->mY = 0;
    pack->mW = 16;
    pack->mH = 32;
    pack->mLowerDepth = 0;
    pack->mUpperDepth = 2;
    mLevel->GetInflectionList()->AddElementAsTail("Ramp", pack, FreeThis);
    // The zone is 32 high, so its middle is at 16. The middle itself still belongs to the upper
    // half and gives 2; 16.5 already gives the lower depth 0.
    EXPECT_EQ(mLevel->GetEffectiveDepth(5.0f, 16.0f), 2);
    EXPECT_EQ(mLevel->GetEffectiveDepth(5.0f, 16.5f), 0);
    EXPECT_EQ(mLevel->GetEffectiveDepth(16.0f, 32.0f), 0); // edges included
    EXPECT_EQ(mLevel->GetEffectiveDepth(17.0f, 5.0f), -1);
    EXPECT_FALSE(mLevel->IsInClimbableZone(5.0f, 5.0f));
}

// ---- Party movement and depth ordering -----------------------------------------------------------------
TEST_F(AdventureLevelTest, FollowersWalkOnTheLeadersTrailAndTakeRowDepths)
{
    TilemapActor* leader = AddActor("Leader", 0.0f, 100.0f);
    std::vector<TilemapActor*> followers;
    for(const char* name : {"A", "B", "C", "D"}) followers.push_back(AddActor(name, 0.0f, 0.0f));
    mLevel->SetControlEntityID(leader->GetID());
    // The order of adding decides the slot: LocateFollowingActor(3) is the fourth one added, and
    // slot 4 is past the end.
    for(TilemapActor* f : followers) mLevel->AddFollowEntityID(f->GetID());
    EXPECT_EQ(mLevel->LocatePlayerActor(), leader);
    EXPECT_EQ(mLevel->LocateFollowingActor(3), followers[3]);
    EXPECT_EQ(mLevel->LocateFollowingActor(4), nullptr);
    EXPECT_TRUE(leader->IsPartyEntity());
    // The actor is named "C", so the look-up ignores case.
    EXPECT_TRUE(mLevel->IsCharacterInWorldParty("c"));
    EXPECT_FALSE(mLevel->IsCharacterInWorldParty("Nobody"));

    // With a leader in place the point -700 is not used: the trail is filled from the leader's own
    // position, so its slot 80 reads y 100.
    mLevel->RepositionParty(nullptr, -700.0f, -700.0f);
    EXPECT_FLOAT_EQ(mLevel->GetFollowerTrail().mY[80], 100.0f);

    // The leader walks right one pixel per step.
    for(int step = 1; step <= 80; step++)
    {
        // The leader moves first, so that MovePartyMembers puts the new position into slot 0 and
        // shifts the older ones back.
        leader->SetPositionByPixel(static_cast<float>(step), 100.0f);
        mLevel->MovePartyMembers();
    }
    const FollowerTrail& trail = mLevel->GetFollowerTrail();
    // After 80 steps slot 0 holds x 80, slot 12 holds 80 - 12 = 68, and slot 80 holds the starting
    // x 0.
    EXPECT_FLOAT_EQ(trail.mX[0], 80.0f);
    EXPECT_FLOAT_EQ(trail.mX[12], 68.0f);
    // Offsets -12, -24, -36 stay; the fourth follower sits on slot 80.
    EXPECT_FLOAT_EQ(followers[0]->GetWorldX(), 68.0f);
    EXPECT_FLOAT_EQ(followers[1]->GetWorldX(), 56.0f);
    EXPECT_FLOAT_EQ(followers[2]->GetWorldX(), 44.0f);
    // Even spacing would put the fourth follower at 80 - 48 = 32; it is at 0 because it reads slot
    // 80.
    EXPECT_FLOAT_EQ(followers[3]->GetWorldX(), 0.0f);
    // All on one depth: no override for the leader; followers by map row.
    EXPECT_FLOAT_EQ(leader->GetOverrideDepth(), -2.0f);
    // Row 100 / 16 = 6.25 gives 0.000625 - 0.5 = -0.499375. The leader's -2 shows that no override
    // is in force.
    EXPECT_NEAR(followers[0]->GetOverrideDepth(), 0.0001f * (100.0f / 16.0f) - 0.5f, 1e-6);

    // A follower still on a higher depth lifts the leader's depth.
    mLevel->RepositionParty(leader, 0.0f, 160.0f);
    followers[0]->SetCollisionDepth(0);
    leader->SetCollisionDepth(1);
    // Twelve moves at depth 1 fill slots 0 to 11. The thirteenth, made at depth 0, shifts the
    // oldest of them to slot 12, which the first follower reads. It is then on depth 1 while the
    // leader is back on 0.
    for(int step = 0; step < 12; step++) mLevel->MovePartyMembers();
    leader->SetCollisionDepth(0);
    mLevel->MovePartyMembers();
    // Worked out: 2 x 160 / 16 = 20, times 0.0001 is 0.002, less 0.5 and plus 0.0002 gives
    // -0.4978.
    EXPECT_NEAR(leader->GetOverrideDepth(), 0.0001f * (2.0f * 160.0f / 16.0f) - 0.5f + 0.0002f, 1e-6);
    EXPECT_EQ(followers[0]->GetCollisionDepth(), 1);
}

TEST_F(AdventureLevelTest, ChaseOffsetsSnapOnlyTheListedValues)
{
    struct Case
    {
        float in, out;
    };
    // Both neighbours of 22 move onto it, 10 and 15 go up by one, and 32 and 68 go down by one.
    // The values 0, 20, 22 and 10.5 stay, which shows that a value has to match exactly.
    const std::vector<Case> cases = {{10, 11}, {-10, -11}, {15, 16}, {21, 22}, {-21, -22}, {22, 22}, {23, 22},
                                     {20, 20}, {32, 31},   {47, 48}, {68, 67}, {-68, -67}, {0, 0},   {10.5f, 10.5f}};
    for(const Case& c : cases)
    {
        // The second axis gets the opposite sign, so one call tests both signs and both axes. The
        // results come back through the references.
        float dx = c.in, dy = -c.in;
        AdventureLevel::CalibrateChaseOffsets(0, true, dx, dy);
        EXPECT_FLOAT_EQ(dx, c.out) << c.in;
        EXPECT_FLOAT_EQ(dy, -c.out) << c.in;
    }
}

TEST_F(AdventureLevelTest, RepositioningWithoutALeaderPutsFollowersOnThePointFacingSouth)
{
    TilemapActor* follower = AddActor("Follower", 5.0f, 5.0f);
    // Turned away from 4 first, so the facing check below proves that the repositioning turned the
    // actor.
    follower->SetFacing(2);
    mLevel->AddFollowEntityID(follower->GetID());
    mLevel->RepositionParty(nullptr, -700.0f, -700.0f);
    EXPECT_FLOAT_EQ(follower->GetWorldX(), -700.0f);
    EXPECT_EQ(follower->GetFacing(), 4);
    EXPECT_TRUE(mLevel->AutofoldPartyMembers());
    // The name matches without regard to case, and removal also takes back the actor's party mark.
    mLevel->RemoveFollowEntityName("FOLLOWER");
    EXPECT_EQ(mLevel->GetFollowerList()->GetListSize(), 0);
    EXPECT_FALSE(follower->IsPartyEntity());
}

// ---- Activation --------------------------------------------------------------------------------------
TEST_F(AdventureLevelTest, ActivationOpensUnlockedChestsOnTheirTileOnly)
{
    mLevel->AddChest("Box", 32, 16, false, "CATALYST|Skill");
    mLevel->AddChest("Locked", 64, 16, false, "Potion");
    // Set directly in the record, since AddChest has no argument for it. Chests and doors share
    // the DoorPackage type.
    static_cast<DoorPackage*>(mLevel->GetChestList()->GetElementByName("Locked"))->mIsScriptLocked = 1;
    // The chest covers x 32 to 47; 20 is on the tile to its left and does not open it.
    EXPECT_FALSE(mLevel->ActivateAt(20.0f, 20.0f));
    EXPECT_TRUE(mLevel->ActivateAt(40.0f, 20.0f));
    DoorPackage* box = static_cast<DoorPackage*>(mLevel->GetChestList()->GetElementByName("Box"));
    EXPECT_EQ(box->mIsOpened, 1);
    // For contents with the CATALYST prefix the position of the opened chest is remembered, here
    // its left edge 32.
    EXPECT_FLOAT_EQ(mLevel->GetLastCatalystChestX(), 32.0f);
    // Opened: nothing answers any more.
    EXPECT_FALSE(mLevel->ActivateAt(40.0f, 20.0f));
    // Locked, no examine name: not opened and no answer.
    EXPECT_FALSE(mLevel->ActivateAt(70.0f, 20.0f));
    EXPECT_EQ(static_cast<DoorPackage*>(mLevel->GetChestList()->GetElementByName("Locked"))->mIsOpened, 0);
}

TEST_F(AdventureLevelTest, AnOpenedChestWithoutAnExamineNameSaysWhatWasReceived)
{
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    ASSERT_NE(dialogue, nullptr);
    // Joins the lines of the page, so the comparison does not depend on where the text was
    // wrapped.
    auto pageText = [dialogue]() {
        std::string text;
        for(const std::string& line : dialogue->GetPageText()) text += line;
        return text;
    };
    mLevel->AddChest("Box", 32, 16, false, "Potion");
    mLevel->AddChest("Spark", 64, 16, false, "CATALYST|Skill");
    mLevel->AddChest("Talker", 96, 16, false, "Rope");
    ResetString(static_cast<DoorPackage*>(mLevel->GetChestList()->GetElementByName("Talker"))->mExamineScript,
                "Talker");

    // A catalyst and a chest with an examine name show no box of their own.
    EXPECT_TRUE(mLevel->ActivateAt(70.0f, 20.0f));
    EXPECT_TRUE(mLevel->ActivateAt(100.0f, 20.0f));
    EXPECT_FALSE(dialogue->IsVisible());

    // Switched on beforehand, so the check below shows that receiving an item switches it off.
    dialogue->SetMajorSequence(true);
    EXPECT_TRUE(mLevel->ActivateAt(40.0f, 20.0f));
    EXPECT_TRUE(dialogue->IsVisible());
    EXPECT_FALSE(dialogue->IsMajorSequence());
    EXPECT_TRUE(dialogue->IsSilent());
    EXPECT_EQ(pageText(), "Received Potion.");
}

TEST_F(AdventureLevelTest, ChargersRefillThePlayerLightOnlyWhenItIsAvailable)
{
    mLevel->AddCharger(0, 0, 16, 16);
    // A power of 5 leaves room for a refill, but ActivatePlayerLight was not called, so the
    // charger under the point gives no answer.
    mLevel->SetPlayerLightPower(5);
    EXPECT_FALSE(mLevel->ActivateAt(8.0f, 8.0f));
    EXPECT_FALSE(mLevel->DoesPlayerHaveLightSource());
}

// ---- Camera ------------------------------------------------------------------------------------------
TEST_F(AdventureLevelTest, IdealCameraCentresSmallMapsAndClampsAtEdges)
{
    ParseMap(20, 100, 1);
    TwoDimensionReal small = mLevel->GetIdealCameraPosition(100.0f, 100.0f);
    // The map is 20 x 16 = 320 units wide, or 960 canvas pixels at scale 3. The 406 pixels left
    // over are split into 203 a side, which puts the left edge at about -67.67. The height of 1600
    // exceeds the view's 256, so that axis is clamped at 0 instead.
    EXPECT_NEAR(small.mLft, -(1366.0f - 960.0f) / 2.0f / 3.0f, 1e-3);
    EXPECT_FLOAT_EQ(small.mTop, 0.0f);
    TwoDimensionReal low = mLevel->GetIdealCameraPosition(100.0f, 1600.0f);
    // The view's bottom stops at the map's bottom: 1600 - 256 = 1344. In the middle of the map the
    // view is centred on the point: 800 - 128 = 672.
    EXPECT_FLOAT_EQ(low.mTop, 1600.0f - 768.0f / 3.0f);
    TwoDimensionReal mid = mLevel->GetIdealCameraPosition(100.0f, 800.0f);
    EXPECT_FLOAT_EQ(mid.mTop, 800.0f - 128.0f);

    mLumps.Close();
    ParseMap(100, 20, 1);
    TwoDimensionReal right = mLevel->GetIdealCameraPosition(1600.0f, 100.0f);
    EXPECT_FLOAT_EQ(right.mLft, 1600.0f - 1366.0f / 3.0f);
    EXPECT_FLOAT_EQ(right.GetWidth(), 1366.0f / 3.0f);

    // A scale of 0 cannot divide the canvas; it ends as 1, so the view is the full 1366 wide.
    mLevel->SetCameraScale(0.0f);
    TwoDimensionReal unit = mLevel->GetIdealCameraPosition(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mLevel->GetCameraScale(), 1.0f);
    EXPECT_FLOAT_EQ(unit.GetWidth(), 1366.0f);
}

TEST_F(AdventureLevelTest, TheCameraFollowsThePlayerAndLockingHoldsIt)
{
    // 3200 units a side keep the places used here far from the edges, so neither clamping nor
    // centring affects the numbers.
    ParseMap(200, 200, 1);
    TilemapActor* player = AddActor("Player", 1000.0f, 1000.0f);
    TilemapActor* other = AddActor("Other", 2000.0f, 2000.0f);
    mLevel->SetControlEntityID(player->GetID());
    mLevel->UpdateCameraPosition();
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), 1000.0f - 683.0f / 3.0f);
    EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), 1000.0f - 128.0f);

    mLevel->SetCameraLocking(true);
    player->SetPositionByPixel(1500.0f, 1500.0f);
    mLevel->UpdateCameraPosition();
    // The player has moved 500 units, but a locked camera without a target stays at the old place.
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), 1000.0f - 683.0f / 3.0f);
    mLevel->SetCameraFollowTarget(other->GetID());
    mLevel->UpdateCameraPosition();
    // A follow target works in spite of the lock: 2000 - 128 = 1872.
    EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), 2000.0f - 128.0f);
    // Unlocking forgets the target; locking again keeps the camera still.
    mLevel->SetCameraLocking(false);
    EXPECT_EQ(mLevel->GetCameraFollowID(), 0u);
    mLevel->SetCameraLocking(true);
    other->SetPositionByPixel(100.0f, 100.0f);
    mLevel->UpdateCameraPosition();
    EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), 2000.0f - 128.0f);
}

TEST_F(AdventureLevelTest, CameraZonesStopTheCameraAfterItsFirstTenFrames)
{
    ParseMap(200, 200, 1);
    TilemapActor* player = AddActor("Player", 1000.0f, 1000.0f);
    mLevel->SetControlEntityID(player->GetID());
    TwoDimensionReal* zone = static_cast<TwoDimensionReal*>(malloc(sizeof(TwoDimensionReal)));
    // A wall just right of the camera's starting view.
    const float startLeft = 1000.0f - 683.0f / 3.0f;
    zone->Set(startLeft + 1366.0f / 3.0f + 5.0f, 0.0f, startLeft + 1366.0f / 3.0f + 50.0f, 3200.0f);
    mLevel->GetCameraZoneList()->AddElementAsTail("X", zone, FreeThis);
    // During these first ten updates the camera goes straight to the player, even from far away;
    // the zones count afterwards.
    for(int i = 0; i < 10; i++) mLevel->UpdateCameraPosition();
    EXPECT_EQ(mLevel->GetCameraSettleCounter(), 10);
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), startLeft);
    // Now the camera walks and stops before the zone; the vertical axis still follows.
    player->SetPositionByPixel(1100.0f, 1020.0f);
    mLevel->UpdateCameraPosition();
    // The player asks for 100 units, but the camera goes 4. The view's right edge is then 1 unit
    // short of the zone, which begins 5 units beyond the starting view, and a fifth unit would
    // touch it.
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), startLeft + 4.0f);
    EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), 1020.0f - 128.0f);
}

// ---- Camera events and the player entity --------------------------------------------------------------
TEST_F(AdventureLevelTest, ACameraEventWalksTheCameraToAPointAndSnapsOnArrival)
{
    ParseMap(200, 200, 1);
    const TwoDimensionReal target = mLevel->GetIdealCameraPosition(1000.0f, 1000.0f);
    // The start is 12 to the left at the right height, so the steps show on one axis and the other
    // has to stay put.
    mLevel->SetCameraPosition(target.mLft - 12.0f, target.mTop);
    CameraEvent event;
    event.SetMaxMoveSpeed(5.0f);
    event.SetFocusPosition(1000.0f, 1000.0f);
    // 12 units away at 5 a step: 5, 5, then the last 2 land on the target.
    for(float expected : {target.mLft - 7.0f, target.mLft - 2.0f})
    {
        event.Update();
        EXPECT_FALSE(event.IsComplete());
        EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), expected);
        EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), target.mTop);
    }
    event.Update();
    EXPECT_TRUE(event.IsComplete());
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), target.mLft);
    EXPECT_FLOAT_EQ(mLevel->GetCameraDimensions().GetWidth(), target.GetWidth());
    // The event locks the camera and leaves no follow target for a point.
    EXPECT_TRUE(mLevel->IsCameraLocked());
    EXPECT_EQ(mLevel->GetCameraFollowID(), 0u);
}

TEST_F(AdventureLevelTest, ACameraEventOnAnActorEndsFollowingItOrReportsAMissingOne)
{
    ParseMap(200, 200, 1);
    TilemapActor* ghost = AddActor("Ghost", 1500.0f, 900.0f);
    CameraEvent event;
    // More than any distance on this map, so the event arrives within a single update.
    event.SetMaxMoveSpeed(100000.0f);
    event.SetFocusActorByName("Ghost");
    EXPECT_EQ(event.GetFocusMode(), CameraEvent::FOCUS_ACTOR);
    // The name is turned into an ID when it is set, before the first Update, so the actor has to
    // be registered by then.
    EXPECT_EQ(event.GetFocusActorID(), ghost->GetID());
    event.Update();
    EXPECT_TRUE(event.IsComplete());
    const TwoDimensionReal ideal = mLevel->GetIdealCameraPosition(ghost->GetWorldX(), ghost->GetWorldY());
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), ideal.mLft);
    EXPECT_FLOAT_EQ(mLevel->GetCameraTop(), ideal.mTop);
    EXPECT_EQ(mLevel->GetCameraFollowID(), ghost->GetID());

    CameraEvent lost;
    // No actor of this test has this ID.
    lost.SetFocusActorByID(ghost->GetID() + 1000);
    quilltest::StderrCapture capture;
    lost.Update();
    EXPECT_EQ(capture.Take(), "Unable to find actor with ID: " + std::to_string(ghost->GetID() + 1000) + "\n");
    // The event ends although its actor is missing, so whatever waits for it can go on. The follow
    // target left by the first event is cleared too.
    EXPECT_TRUE(lost.IsComplete());
    EXPECT_EQ(mLevel->GetCameraFollowID(), 0u);
}

TEST_F(AdventureLevelTest, PartyOrdersOfACutsceneMoveTheFollowers)
{
    ParseMap(40, 40, 1);
    mManagers.Keep(Global::Shared()->mTickCounter, 5u);
    TilemapActor* leader = AddActor("Leader", 200.0f, 200.0f);
    TilemapActor* follower = AddActor("Follower", 200.0f, 200.0f);
    mLevel->SetControlEntityID(leader->GetID());
    mLevel->AddFollowEntityID(follower->GetID());
    // Fills the trail with the leader's position, which is where the merge below has to bring the
    // follower back to.
    mLevel->RepositionParty(leader, 200.0f, 200.0f);

    // Merge: the followers take their trail places for 80 updates; the 81st ends the order.
    follower->SetPositionByPixel(40.0f, 40.0f);
    ActorEvent merge;
    merge.SetSubjectByID(leader->GetID());
    merge.SetMergeParty();
    merge.Update();
    EXPECT_FLOAT_EQ(follower->GetWorldX(), 200.0f);
    EXPECT_FLOAT_EQ(follower->GetWorldY(), 200.0f);
    // Starts at 1 because the update above was the first; together they make 80.
    for(int i = 1; i < 80; i++) merge.Update();
    EXPECT_FALSE(merge.IsComplete());
    merge.Update();
    EXPECT_TRUE(merge.IsComplete());

    // Autofold: the followers walk onto the leader; done once all have arrived.
    follower->SetPositionByPixel(180.0f, 200.0f);
    ActorEvent fold;
    fold.SetSubjectByID(leader->GetID());
    fold.SetSimpleInstruction(ActorEvent::INSTRUCTION_AUTOFOLDPARTY);
    fold.Update();
    EXPECT_FALSE(fold.IsComplete());
    // Closer but not yet there: the fold makes the follower walk, while the merge puts it in place
    // at once.
    EXPECT_GT(follower->GetWorldX(), 180.0f);
    // The limit of 100 keeps a fold that does not finish from hanging the test.
    for(int i = 0; i < 100 && !fold.IsComplete(); i++) fold.Update();
    EXPECT_TRUE(fold.IsComplete());
    EXPECT_FLOAT_EQ(follower->GetWorldX(), 200.0f);
}

TEST_F(AdventureLevelTest, PlayerEntityNamesTheLevelsPlayerActor)
{
    TilemapActor* player = AddActor("Walker", 100.0f, 100.0f);
    // The actor is on the list, but the special name means the level's player, and no player is
    // set yet.
    EXPECT_EQ(mEntities->GetEntity("PlayerEntity"), nullptr);
    mLevel->SetControlEntityID(player->GetID());
    for(const char* name : {"PlayerEntity", "playerentity"}) EXPECT_EQ(mEntities->GetEntity(name), player) << name;
    // Taking the level away also takes the meaning of the name away, although the actor is still
    // registered.
    mMaps->ReceiveLevel(nullptr);
    mLevel = nullptr;
    EXPECT_EQ(mEntities->GetEntity("PlayerEntity"), nullptr);
}

// ---- Update order -------------------------------------------------------------------------------------
TEST_F(AdventureLevelTest, TheFadeInLetsTheUpdateRunOnExceptOnItsCompletingTick)
{
    // A lockout makes the letterbox grow once per tick that reaches the player's turn.
    mLevel->AddLockout("Scene");
    mLevel->Update();
    EXPECT_EQ(mLevel->GetMenuOpenCooldown(), 0);
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 1);
    // Starts at 1 after the single update above, so 24 updates have run here.
    for(int i = 1; i < 24; i++) mLevel->Update();
    EXPECT_TRUE(mLevel->IsFadingIn());
    EXPECT_EQ(mLevel->GetFadeTimer(), 24);
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 24);
    // The twenty-fifth update completes the fade-in and stops there: the letterbox stays at 24.
    // The next update runs through again and brings 25.
    mLevel->Update();
    EXPECT_FALSE(mLevel->IsFadingIn());
    EXPECT_EQ(mLevel->GetFadeTimer(), 0);
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 24);
    mLevel->Update();
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 25);
}

TEST_F(AdventureLevelTest, ThePulseAndTheRestSequenceOwnTheirTicks)
{
    // Completes the fade-in first, so that its shortened last update does not disturb the counts
    // below.
    for(int i = 0; i < 25; i++) mLevel->Update();
    mLevel->AddLockout("Scene");
    mLevel->SetReinforcementPulseMode(true);
    // One update short of the pulse's 120. The letterbox does not grow, because an update in which
    // the pulse runs does not get as far as the player's turn.
    for(int i = 0; i < 119; i++) mLevel->Update();
    EXPECT_TRUE(mLevel->IsPulsing());
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 0);
    mLevel->Update();
    EXPECT_FALSE(mLevel->IsPulsing());
    EXPECT_EQ(mLevel->GetPulseTimer(), 120);

    mLevel->BeginRestSequence();
    for(int i = 0; i < 90; i++) mLevel->Update();
    EXPECT_TRUE(mLevel->IsResting());
    EXPECT_EQ(mLevel->GetRestTimer(), 90);
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 0);
    // The ninety-first update ends the rest and still runs on, so the letterbox grows to 1. The
    // last update of the pulse did not: the letterbox was still 0 after it.
    mLevel->Update();
    EXPECT_FALSE(mLevel->IsResting());
    EXPECT_EQ(mLevel->GetLetterboxTimer(), 1);
}

TEST_F(AdventureLevelTest, CatalystChimeAndImageLayersTickWithTheLevel)
{
    mLevel->FlagCatalystTone();
    EXPECT_EQ(mLevel->GetCatalystToneCountdown(), 15);
    for(int i = 0; i < 15; i++) mLevel->Update();
    EXPECT_FALSE(mLevel->IsCatalystTonePending());

    // Layer fades belong to the image-layer unit; a layer made by hand ticks here.
    mLevel->SetAnimationLoop("None", 0, 1, "Loop", 1, 1);
    mLevel->AddAnimation("Spin", 0.0f, 0.0f, 0.0f);
    mLevel->SetAnimationLoop("Spin", 2.0f, 6.0f, "Loop", 1.0f, 4.0f);
    mLevel->SetAnimationRender("Spin", true);
    PerMapAnimation* spin = static_cast<PerMapAnimation*>(mLevel->GetAnimationList()->GetElementByName("Spin"));
    std::vector<float> frames;
    for(int i = 0; i < 10; i++)
    {
        mLevel->Update();
        frames.push_back(spin->mCurrentFrame);
    }
    // The frame rises by 1 an update and first runs through to 6. Then 7 becomes 3, and later 6
    // becomes 2: both drop by 4, the length of the loop from 2 to 6. The tenth of these updates is
    // the level's twenty-fifth, so animations tick before the fade-in cuts the update short.
    EXPECT_EQ(frames, std::vector<float>({1, 2, 3, 4, 5, 6, 3, 4, 5, 2}));
}

TEST_F(AdventureLevelTest, NoticesAgeWithTheLevelAndAreDeletedOnceExpired)
{
    // Two notices of different lifetimes: each ages one tick a level update,
    // the short one leaves the list when it expires and the long one stays.
    auto* brief = new ActorNotice();
    brief->SetTimerMax(3);
    auto* lasting = new ActorNotice();
    lasting->SetTimerMax(180);
    // The level takes the notices over and deletes them when their time is up.
    mLevel->RegisterNotice(brief);
    mLevel->RegisterNotice(lasting);
    mLevel->Update();
    mLevel->Update();
    ASSERT_EQ(mLevel->GetNoticeList()->GetListSize(), 2);
    EXPECT_TRUE(mLevel->DoesNoticeExist(brief));
    mLevel->Update();
    ASSERT_EQ(mLevel->GetNoticeList()->GetListSize(), 1);
    // The notice has been deleted by now, so its pointer serves only as an address to look for.
    EXPECT_FALSE(mLevel->DoesNoticeExist(brief));
    EXPECT_TRUE(mLevel->DoesNoticeExist(lasting));
    // 3 + 176 = 179 updates, one short of the 180 allowed.
    for(int i = 0; i < 176; i++) mLevel->Update();
    EXPECT_TRUE(mLevel->DoesNoticeExist(lasting));
    EXPECT_FALSE(lasting->IsExpired());
    mLevel->Update();
    EXPECT_EQ(mLevel->GetNoticeList()->GetListSize(), 0);
}

TEST_F(AdventureLevelTest, ExitsStartTransitionsWithThePositionAlongTheirLongSide)
{
    TilemapActor* player = AddActor("Player", 40.0f, 4.0f);
    player->SetFacing(2);
    ExitPackage* exit = static_cast<ExitPackage*>(malloc(sizeof(ExitPackage)));
    exit->Initialize();
    exit->mX = 32;
    exit->mY = 0;
    exit->mW = 32;
    exit->mH = 16;
    // The destinations of an exit are character arrays inside the record, so they are copied in; a
    // door holds pointers and uses ResetString.
    strcpy(exit->mMapDestination, "Cave");
    strcpy(exit->mExitDestination, "Entrance");
    mLevel->GetExitList()->AddElementAsTail("East", exit, FreeThis);
    EXPECT_TRUE(mLevel->CheckActorAgainstExits(player));
    EXPECT_STREQ(mLevel->GetTransitionDestinationMap(), "Cave");
    EXPECT_STREQ(mLevel->GetTransitionDestinationExit(), "Entrance");
    // The exit is 32 wide and 16 high, so the position is taken across its width: (40 - 32) / 32 =
    // 0.25.
    EXPECT_FLOAT_EQ(mLevel->GetTransitionPercentage(), 0.25f);
    EXPECT_EQ(mLevel->GetTransitionFacing(), 2);
    EXPECT_TRUE(mLevel->IsTransitionOut());
    // No update has run, so the level was still fading in; starting a transition out ends that
    // phase.
    EXPECT_FALSE(mLevel->IsFadingIn());
    EXPECT_EQ(mLevel->GetFadeTimer(), 15);
    // Touching the edge is not inside.
    player->SetPositionByPixel(32.0f, 4.0f);
    EXPECT_FALSE(mLevel->CheckActorAgainstExits(player));
    EXPECT_FALSE(mLevel->CheckActorAgainstExits(nullptr));
}

TEST_F(AdventureLevelTest, AStaircaseArrivedOnFiresOnlyAfterBeingLeft)
{
    TilemapActor* player = AddActor("Player", 0.0f, 0.0f);
    ExitPackage* stair = static_cast<ExitPackage*>(malloc(sizeof(ExitPackage)));
    stair->Initialize();
    stair->mX = 0;
    stair->mY = 0;
    stair->mW = 8;
    stair->mH = 8;
    stair->mIsStaircase = 1;
    strcpy(stair->mMapDestination, "Up");
    mLevel->GetExitList()->AddElementAsTail("Stair", stair, FreeThis);
    mLevel->SetStaircaseHold(true);
    // The hold stops the staircase under the player from firing, and it stays on while the player
    // stands there.
    EXPECT_FALSE(mLevel->CheckActorAgainstExits(player));
    EXPECT_TRUE(mLevel->IsStaircaseHold());
    player->SetPositionByPixel(40.0f, 40.0f);
    // The check that finds the player off the staircase also lifts the hold, so the next arrival
    // fires.
    EXPECT_FALSE(mLevel->CheckActorAgainstExits(player));
    EXPECT_FALSE(mLevel->IsStaircaseHold());
    player->SetPositionByPixel(0.0f, 0.0f);
    EXPECT_TRUE(mLevel->CheckActorAgainstExits(player));
}

TEST_F(AdventureLevelTest, StaminaRecoversWhileStandingAndExhaustionEndsAtSeventy)
{
    TilemapActor* player = AddActor("Player", 0.0f, 0.0f);
    mLevel->SetControlEntityID(player->GetID());
    for(int i = 0; i < 25; i++) mLevel->Update();
    mLevel->SetStamina(10.0f);
    mLevel->SetExhausted(true);
    std::vector<float> seen;
    for(int i = 0; i < 18; i++)
    {
        mLevel->Update();
        seen.push_back(mLevel->GetStamina());
        if(!mLevel->IsExhausted()) break;
    }
    // The stub actor never moves: +3.5 a tick, exhausted until 70.
    EXPECT_FLOAT_EQ(seen.front(), 13.5f);
    EXPECT_FALSE(mLevel->IsExhausted());
    // 10 + 17 x 3.5 = 69.5 is still too little; the eighteenth update reaches 73 and ends the
    // exhaustion. The loop stops there, so the last value seen is the one that ended it.
    EXPECT_FLOAT_EQ(seen.back(), 73.0f);
}

namespace
{
// Puts a closed door on the level's list and returns it for the test to adjust. The list owns the
// record and releases it through DeleteThis, which suits a record that holds strings of its own.
DoorPackage* AddDoor(AdventureLevel* level, const char* name, int x, int y)
{
    DoorPackage* door = static_cast<DoorPackage*>(malloc(sizeof(DoorPackage)));
    door->Initialize();
    door->mX = x;
    door->mY = y;
    level->GetDoorList()->AddElementAsTail(name, door, DoorPackage::DeleteThis);
    return door;
}
}

TEST_F(AdventureLevelTest, DoorsOpenOnActivationBlockWhileClosedAndTransitionDoorsNeedAFrontalApproach)
{
    ParseMap(8, 8, 1);
    DoorPackage* plain = AddDoor(mLevel, "Plain", 32, 32);
    DoorPackage* wide = AddDoor(mLevel, "Wide", 64, 64);
    // The wide door covers x 64 to 95: 84 is on its right-hand tile and 100 is past it.
    wide->mIsWide = 1;
    DoorPackage* locked = AddDoor(mLevel, "Locked", 96, 32);
    locked->mIsScriptLocked = 1;
    DoorPackage* exitDoor = AddDoor(mLevel, "Exit", 16, 96);
    ResetString(exitDoor->mTransitionMap, "Town");
    ResetString(exitDoor->mTransitionExit, "Gate");

    // Closed doors block their tile; a wide one also the tile to its right.
    EXPECT_TRUE(mLevel->GetClipAt(40.0f, 40.0f, 0.0f, 0));
    EXPECT_TRUE(mLevel->GetClipAt(84.0f, 70.0f, 0.0f, 0));
    EXPECT_FALSE(mLevel->GetClipAt(100.0f, 70.0f, 0.0f, 0));

    EXPECT_TRUE(mLevel->ActivateAt(40.0f, 40.0f));
    EXPECT_TRUE(mLevel->IsDoorOpen("Plain"));
    EXPECT_FALSE(mLevel->GetClipAt(40.0f, 40.0f, 0.0f, 0));
    mLevel->CloseDoor("Plain");
    EXPECT_TRUE(mLevel->GetClipAt(40.0f, 40.0f, 0.0f, 0));
    // The wide door answers on its right-hand tile.
    EXPECT_TRUE(mLevel->ActivateAt(84.0f, 70.0f));
    EXPECT_TRUE(mLevel->IsDoorOpen("Wide"));
    // Locked without an examine name: no answer, stays shut.
    EXPECT_FALSE(mLevel->ActivateAt(100.0f, 40.0f));
    EXPECT_FALSE(mLevel->IsDoorOpen("Locked"));

    // A transition door ignores a player facing east.
    TilemapActor* player = AddActor("Player", 20.0f, 120.0f);
    mLevel->SetControlEntityID(player->GetID());
    player->SetFacing(2);
    EXPECT_FALSE(mLevel->ActivateAt(20.0f, 100.0f));
    // The refused attempt must leave no destination behind.
    EXPECT_EQ(mLevel->GetTransitionDestinationMap(), nullptr);
    player->SetFacing(0);
    EXPECT_TRUE(mLevel->ActivateAt(20.0f, 100.0f));
    EXPECT_STREQ(mLevel->GetTransitionDestinationMap(), "Town");
    EXPECT_STREQ(mLevel->GetTransitionDestinationExit(), "Gate");
}

TEST_F(AdventureLevelTest, TheLevelMusicSwitchKeepsItsNameAndStripsTheLayerPrefix)
{
    AdventureLevel::SetMusic("Forest", false);
    EXPECT_STREQ(AdventureLevel::xLevelMusic, "Forest");
    AdventureLevel::SetMusic("forest", true);
    // The name differs only in case, so it counts as the same music and the stored spelling stays.
    EXPECT_STREQ(AdventureLevel::xLevelMusic, "Forest");
    AdventureLevel::SetMusic("LAYER|Cave", false);
    EXPECT_STREQ(AdventureLevel::xLevelMusic, "Cave");
    // The word "null" stands for no music. It also leaves the static name empty for the tests that
    // run later.
    AdventureLevel::SetMusic("null", false);
    EXPECT_EQ(AdventureLevel::xLevelMusic, nullptr);
}

TEST_F(AdventureLevelTest, AnimationFrameArraysRefuseImpossibleCounts)
{
    mLevel->AddAnimation("Big", 0.0f, 0.0f, 0.0f);
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mLevel->GetAnimationList()->GetElementByName("Big"));
    animation->Allocate(3);
    EXPECT_EQ(animation->mImagesTotal, 3);
    // The largest int. The count and the pointer go back to zero together, so a loop over
    // mImagesTotal does not reach a missing array, and the three earlier slots are gone.
    animation->Allocate(0x7FFFFFFF);
    EXPECT_EQ(animation->mImagesTotal, 0);
    EXPECT_EQ(animation->mrImages, nullptr);
    EXPECT_FLOAT_EQ(animation->mFrameScale, 1.0f);
}

TEST_F(AdventureLevelTest, ACameraTargetThatIsNotANumberLeavesTheCameraWhereItIs)
{
    ParseMap(200, 200, 1);
    TilemapActor* player = AddActor("Player", 1000.0f, 1000.0f);
    mLevel->SetControlEntityID(player->GetID());
    TwoDimensionReal* zone = static_cast<TwoDimensionReal*>(malloc(sizeof(TwoDimensionReal)));
    zone->Set(3000.0f, 3000.0f, 3100.0f, 3100.0f);
    mLevel->GetCameraZoneList()->AddElementAsTail("X", zone, FreeThis);
    // Gets past the ten settling updates, so the next update has to move the camera step by step
    // towards a target that is not a number.
    for(int i = 0; i < 10; i++) mLevel->UpdateCameraPosition();
    const float left = mLevel->GetCameraLft();
    player->SetPositionByPixel(std::nanf(""), 1000.0f);
    mLevel->UpdateCameraPosition();
    // A left edge that had become not-a-number would fail here, since such a value equals nothing.
    EXPECT_FLOAT_EQ(mLevel->GetCameraLft(), left);
}

TEST_F(AdventureLevelTest, TheWorldStopsForRestAndNotWithoutALevel)
{
    // Go by the values and not the names: with nothing stopping the world, the second function
    // already answers true. A rest turns both answers round, and without a level both are false.
    EXPECT_FALSE(AdventureLevel::IsWorldStopped());
    EXPECT_TRUE(AdventureLevel::IsWorldStoppedFromCutsceneOnly());
    mLevel->BeginRestSequence();
    EXPECT_TRUE(AdventureLevel::IsWorldStopped());
    EXPECT_FALSE(AdventureLevel::IsWorldStoppedFromCutsceneOnly());
    mMaps->ReceiveLevel(nullptr);
    mLevel = nullptr;
    EXPECT_FALSE(AdventureLevel::IsWorldStopped());
    EXPECT_FALSE(AdventureLevel::IsWorldStoppedFromCutsceneOnly());
}

TEST_F(AdventureLevelTest, AnOpenedChestStaysOpenedOnTheNextVisitButNotOnRandomLevels)
{
    quilltest::Managers installed;
    DataLibrary* library = installed.Make(&Global::mDataLibrary);
    {
        // The inner block ends before the installed library does, so the two levels made inside it
        // are destroyed while the library still exists.
        mLevel->SetName("Forest");
        mLevel->AddChest("Box", 32, 16, false, "Potion");
        EXPECT_TRUE(mLevel->ActivateAt(40.0f, 20.0f));
        SysVar* variable = library->GetSysVar("Root/Variables/Chests/Forest/Box");
        ASSERT_NE(variable, nullptr);
        // The value is 0, so it is the presence of the variable that marks a chest as opened, not
        // its number.
        EXPECT_FLOAT_EQ(variable->mValue, 0.0f);
        EXPECT_EQ(variable->mSaveFlag, 1);

        // The next visit: the chest is read before the name is set.
        AdventureLevel again;
        again.AddChest("Box", 32, 16, false, "Potion");
        again.AddChest("Other", 64, 16, false, "CATALYST|Health");
        // SetName goes over the chests already added and finds the variable for "Box" but none for
        // "Other".
        again.SetName("Forest");
        EXPECT_EQ(static_cast<DoorPackage*>(again.GetChestList()->GetElementByName("Box"))->mIsOpened, 1);
        EXPECT_EQ(static_cast<DoorPackage*>(again.GetChestList()->GetElementByName("Other"))->mIsOpened, 0);
        EXPECT_FALSE(again.IsCatalystTonePending());

        AdventureLevel random;
        random.SetName("RandomLevel");
        // Named before the chest is added, the reverse of the level above; opening the chest still
        // leaves no variable behind.
        random.AddChest("Box", 32, 16, false, "Potion");
        EXPECT_TRUE(random.ActivateAt(40.0f, 20.0f));
        EXPECT_EQ(library->GetSysVar("Root/Variables/Chests/RandomLevel/Box"), nullptr);
    }
}

// ---- Records ---------------------------------------------------------------------------------------
// What a reset of the level's records does: free what they own, give each its
// declared starting values, and size the camera and look the images up again
// as construction does.
class AdventureLevelTestAccess
{
public:
    // Each record has its own line, so a record added to the level has to be added here too. The
    // last three calls fill in what the declared values lack, and they need the new records to be
    // in place.
    static void ResetRecords(AdventureLevel& level)
    {
        // First, because the assignments drop the pointers to whatever the old records own.
        level.FreeRecords();
        level.mCamera = AdventureLevelCamera();
        level.mImageLayers = AdventureLevelImageLayers();
        level.mScriptFade = AdventureLevelScriptFade();
        level.mParty = AdventureLevelParty();
        level.mStamina = AdventureLevelStamina();
        level.mTransition = AdventureLevelTransition();
        level.mTriggers = AdventureLevelTriggers();
        level.mShake = AdventureLevelShake();
        level.mRocks = AdventureLevelRocks();
        level.mRest = AdventureLevelSequence();
        level.mPulse = AdventureLevelSequence();
        level.mCatalystTone = AdventureLevelSequence();
        level.mLights = AdventureLevelLights();
        level.mUnderwater = AdventureLevelUnderwater();
        level.mInterface = AdventureLevelInterfaceImages();
        level.SetCameraPosition(0.0f, 0.0f);
        level.ResolveInterfaceImages();
        level.CreateUnderwaterTarget();
    }
};

namespace
{
std::string Num(double value) { return quilltest::AnswerOf(value); }
std::string Text(const char* value) { return quilltest::AnswerOf(value); }
std::string Color(const QuillmossColor& c) { return Num(c.r) + " " + Num(c.g) + " " + Num(c.b) + " " + Num(c.a); }
// A missing list and an empty one give different texts, and the entries themselves are not
// compared.
std::string Size(AmberLinkedList* list) { return list ? Num(list->GetListSize()) : "(null)"; }

// Built once on the first call. The last value of a row says whether Use changes the getter's
// answer, so Use and the flags have to be altered together.
const std::vector<quilltest::GetterRow<AdventureLevel>>& Rows()
{
    using L = AdventureLevel;
    static const std::vector<quilltest::GetterRow<AdventureLevel>> rows = {
        // Transition.
        {"GetTransitionDestinationMap", [](L& l) { return Text(l.GetTransitionDestinationMap()); }, true},
        {"GetTransitionDestinationExit", [](L& l) { return Text(l.GetTransitionDestinationExit()); }, true},
        {"GetTransitionPostExec", [](L& l) { return Text(l.GetTransitionPostExec()); }, true},
        {"GetTransitionFacing", [](L& l) { return Num(l.GetTransitionFacing()); }, true},
        {"GetTransitionPercentage", [](L& l) { return Num(l.GetTransitionPercentage()); }, true},
        {"GetForcedFade", [](L& l) { return Num(l.GetForcedFade()); }, true},
        {"IsStaircaseHold", [](L& l) { return Num(l.IsStaircaseHold()); }, true},
        {"IsFadingIn", [](L& l) { return Num(l.IsFadingIn()); }, false},
        {"IsTransitionOut", [](L& l) { return Num(l.IsTransitionOut()); }, false},
        {"GetFadeTimer", [](L& l) { return Num(l.GetFadeTimer()); }, false},
        {"GetTransitionCountdown", [](L& l) { return Num(l.GetTransitionCountdown()); }, false},
        {"GetTriggerList", [](L& l) { return Size(l.GetTriggerList()); }, false},
        // Stamina.
        {"GetStamina", [](L& l) { return Num(l.GetStamina()); }, true},
        {"GetStaminaMax", [](L& l) { return Num(l.GetStaminaMax()); }, false},
        {"IsExhausted", [](L& l) { return Num(l.IsExhausted()); }, true},
        {"GetStaminaBarTimer", [](L& l) { return Num(l.GetStaminaBarTimer()); }, true},
        // Party.
        {"GetLetterboxTimer", [](L& l) { return Num(l.GetLetterboxTimer()); }, true},
        {"GetControlEntityID", [](L& l) { return Num(l.GetControlEntityID()); }, true},
        {"GetLockoutList", [](L& l) { return Size(l.GetLockoutList()); }, true},
        {"AreControlsLocked", [](L& l) { return Num(l.AreControlsLocked()); }, true},
        {"GetFollowerList", [](L& l) { return Size(l.GetFollowerList()); }, true},
        {"GetFollowerTrail",
         [](L& l) { return Num(l.GetFollowerTrail().mX[0]) + Num(l.GetFollowerTrail().mDepth[80]); }, false},
        // Camera.
        {"IsCameraLocked", [](L& l) { return Num(l.IsCameraLocked()); }, true},
        {"GetCameraFollowID", [](L& l) { return Num(l.GetCameraFollowID()); }, true},
        {"GetCameraDimensions",
         [](L& l) {
             TwoDimensionReal r = l.GetCameraDimensions();
             return Num(r.mLft) + " " + Num(r.mTop) + " " + Num(r.mRgt) + " " + Num(r.mBot);
         },
         true},
        {"GetCameraSettleCounter", [](L& l) { return Num(l.GetCameraSettleCounter()); }, false},
        {"GetCameraZoneList", [](L& l) { return Size(l.GetCameraZoneList()); }, false},
        // Script fade and image layers.
        {"IsScriptFadeActive", [](L& l) { return Num(l.IsScriptFadeActive()); }, true},
        {"IsScriptFadeHeld", [](L& l) { return Num(l.IsScriptFadeHeld()); }, true},
        {"GetScriptFadeLayer", [](L& l) { return Num(l.GetScriptFadeLayer()); }, true},
        {"GetScriptFadeStart", [](L& l) { return Color(l.GetScriptFadeStart()); }, true},
        {"GetScriptFadeEnd", [](L& l) { return Color(l.GetScriptFadeEnd()); }, true},
        {"IsAlternateBlending", [](L& l) { return Num(l.IsAlternateBlending()); }, true},
        {"GetForegroundPacksTotal", [](L& l) { return Num(l.GetForegroundPacksTotal()); }, true},
        {"GetBackgroundPacksTotal", [](L& l) { return Num(l.GetBackgroundPacksTotal()); }, true},
        {"GetBackgroundImage", [](L& l) { return Num(l.GetBackgroundImage() != nullptr); }, false},
        // Lights.
        {"IsLightingActive", [](L& l) { return Num(l.IsLightingActive()); }, true},
        {"DoesPlayerHaveLightSource", [](L& l) { return Num(l.DoesPlayerHaveLightSource()); }, true},
        {"GetLightList", [](L& l) { return Size(l.GetLightList()); }, true},
        // Shake, rocks and the sequences.
        {"GetScreenShake", [](L& l) { return Num(l.GetScreenShake()); }, true},
        {"GetShakeSoundList", [](L& l) { return Size(l.GetShakeSoundList()); }, true},
        {"GetFallingRockList", [](L& l) { return Size(l.GetFallingRockList()); }, false},
        {"IsResting", [](L& l) { return Num(l.IsResting()); }, true},
        {"GetRestTimer", [](L& l) { return Num(l.GetRestTimer()); }, false},
        {"IsPulsing", [](L& l) { return Num(l.IsPulsing()); }, true},
        {"GetPulseTimer", [](L& l) { return Num(l.GetPulseTimer()); }, false},
        {"IsCatalystTonePending", [](L& l) { return Num(l.IsCatalystTonePending()); }, true},
        {"GetCatalystToneCountdown", [](L& l) { return Num(l.GetCatalystToneCountdown()); }, true},
        // Frame.
        {"IsUnderwater", [](L& l) { return Num(l.IsUnderwater()); }, true},
        {"AreImagesReady", [](L& l) { return Num(l.AreImagesReady()); }, false},
        // The level's own fields; the use leaves them.
        {"GetMenuOpenCooldown", [](L& l) { return Num(l.GetMenuOpenCooldown()); }, false},
        {"IsRandomLevel", [](L& l) { return Num(l.IsRandomLevel()); }, false},
        {"GetPlayerStartX", [](L& l) { return Num(l.GetPlayerStartX()); }, false},
        {"GetBasePath", [](L& l) { return Text(l.GetBasePath()); }, false},
        {"IsMajorAnimationMode", [](L& l) { return Num(l.IsMajorAnimationMode()); }, false},
        {"GetExaminationScript", [](L& l) { return Text(l.GetExaminationScript()); }, false},
        {"GetChestList", [](L& l) { return Size(l.GetChestList()); }, false},
        {"GetRayCollisionEnginesTotal", [](L& l) { return Num(l.GetRayCollisionEnginesTotal()); }, false},
    };
    return rows;
}

// Drives the level through its setters, one or more per concern.
void Use(AdventureLevel& level)
{
    // Each value differs from the starting one, for instance forced fade 5 against -1 and
    // percentage 0.25 against 0.5; an equal value would make a flagged row fail.
    level.SetTransitionDestination("Cave", "Door");
    level.SetTransitionPostExec("Arrive.lua");
    level.SetTransitionPosition(2, 0.25f);
    level.SetForcedFade(5);
    level.SetStaircaseHold(true);
    level.SetTriggerScript("Triggers.lua");
    level.SetStamina(40.0f);
    level.SetExhausted(true);
    level.SetStaminaBarTimer(7);
    level.SetLetterboxTimer(12);
    level.SetControlEntityID(77);
    level.AddLockout("Menu");
    level.AddFollowEntityID(78);
    // Set before the follow target, because unlocking the camera clears that target; a later
    // unlock here would undo the next line.
    level.SetCameraLocking(true);
    level.SetCameraFollowTarget(9);
    level.SetCameraPosition(10.0f, 20.0f);
    level.ActivateScriptFade(30, QuillmossColor(0.1f, 0.2f, 0.3f, 0.4f), QuillmossColor(0.5f, 0.6f, 0.7f, 0.8f), 2,
                             true);
    level.SetAlternateBlending(true);
    level.AllocateForegroundPacks(2);
    level.AllocateBackgroundPacks(3);
    level.SetBackgroundPositions(4.0f, 5.0f);
    level.ActivateLighting();
    level.SetAmbientLight(0.2f, 0.3f, 0.4f, 1.0f);
    level.SetPlayerLightPower(50);
    level.ActivatePlayerLight();
    level.RegisterLight(new AdventureLight());
    level.SetScreenShake(30);
    // Replaces the shake of 30 with the pause that opens a cycle, so the GetScreenShake row sees
    // the result of this call.
    level.SetScreenShakePeriodicity(4, 6, 2);
    level.AddShakeSoundEffect("World|Rumble");
    level.SetRockFallChance(10);
    // Nothing here runs an Update, so the rest and pulse timers keep their starting values while
    // the catalyst countdown is set at once.
    level.BeginRestSequence();
    level.SetReinforcementPulseMode(true);
    level.FlagCatalystTone();
    level.ActivateUnderwaterShader();
}
} // namespace

// A used level whose records are given back their declared starting values
// answers every getter as a fresh level does: nothing the level keeps per
// concern starts anywhere but in its record.
TEST_F(AdventureLevelTest, AUsedLevelWithFreshRecordsAnswersAsAFreshOne)
{
    // Not handed to the map manager, so mLevel stays the active level and, untouched since SetUp,
    // serves as the fresh one.
    AdventureLevel used;
    Use(used);
    // Has to come before the reset: it proves that the use reached the flagged getters, without
    // which equal answers afterwards would say nothing.
    quilltest::ExpectOnlyUsedRowsDiffer(Rows(), used, *mLevel);
    AdventureLevelTestAccess::ResetRecords(used);
    quilltest::ExpectSameAnswers(Rows(), used, *mLevel);
}
