// An actor on a level read from a map archive (written through the engine's
// own archive writer): it walks on the collision depth its layer names and
// stops at the map's edge. Without a window tileset images do not load, so
// every cell of a grid is free; only the grid's size and depth matter here.
#include "ActorFixture.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Managers/External/AmberLumpManager.h"

using actortest::ActorWorld;

namespace
{
class ActorOnParsedMap : public ActorWorld
{
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        // A 5 x 3 map whose only collision layer is depth 1.
        std::string path = mDir.File("Walk.alf");
        std::vector<int> tiles(15, 0);
        ASSERT_TRUE(maplumps::Write(
            path, {{"AMapInfo", maplumps::MapInfo({{"Walls", 16}})},
                   {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, 5, 3, tiles))},
                   {"Layer 01", maplumps::Layer(maplumps::TileBody(
                                    "Walls", {{"Collision", ""}, {"CollisionDepth", "1"}}, 5, 3, tiles))}}));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        mLevel->SetGrid(0, {"."});
        mParsed = new actortest::WalkLevel();
        mParsed->ParseFile(&mLumps);
        mLumps.Close();
        mMaps->ReceiveLevel(mParsed); // deletes the fixture's level
        mLevel = new actortest::WalkLevel();
    }
    void TearDown() override
    {
        mMaps->LiberateLevel();
        delete mParsed;
        ActorWorld::TearDown();
    }
    quilltest::ScratchDir mDir;
    AmberLumpManager mLumps;
    actortest::WalkLevel* mParsed = nullptr;
};

TEST_F(ActorOnParsedMap, WalksItsDepthUpToTheMapEdge)
{
    ASSERT_EQ(mParsed->GetCollisionDepthsTotal(), 2);
    ASSERT_EQ(TiledLevel::Fetch(), mParsed);
    TilemapActor actor;
    actor.SetPosition(0.0f, 1.0f);
    actor.SetCollisionDepth(1);
    for(int i = 0; i < 100; i++) actor.EmulateMovement(false, false, true, false);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), 5 * 16 - 8);
    EXPECT_EQ(actor.GetX(), 4);
    for(int i = 0; i < 100; i++) actor.EmulateMovement(false, false, false, true);
    EXPECT_FLOAT_EQ(actor.GetWorldY(), 3 * 16 - 8);
    // Depth 0 has no grid in this map: every side is blocked.
    actor.SetCollisionDepth(0);
    EXPECT_TRUE(actor.IsLftClipped());
    EXPECT_TRUE(actor.IsTopClippedNarrow());
    float x = actor.GetWorldX();
    actor.EmulateMovement(true, false, false, false);
    EXPECT_FLOAT_EQ(actor.GetWorldX(), x);
}
}
