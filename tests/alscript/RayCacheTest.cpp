// The ray-collision engines of a map: built from the collision grids and
// cached in the map archive on the first load, read back on later loads;
// the sight lines of doors, also after a door is removed.
#include "Managers.h"
#include "MapLumps.h"
#include "TestSupport.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A level whose first collision depth gets a wall column at tile x 5 (rows
// 0 to 7) just before compiling, when asked to: the map's tiles have no
// images, so their own grid is all free.
class WalledLevel : public AdventureLevel
{
public:
    explicit WalledLevel(bool walls) : mWalls(walls) {}
    void CompileAfterParse() override
    {
        if(mWalls && mCollisionLayersTotal > 0 && mCollisionLayers[0].mCollisionData)
        {
            for(int y = 0; y < 8; y++) mCollisionLayers[0].mCollisionData[5][y] = 1;
        }
        AdventureLevel::CompileAfterParse();
    }

private:
    bool mWalls;
};

struct Ray
{
    float x1, y1, x2, y2;
};

const std::vector<Ray> kRays = {
    {8.0f, 40.0f, 150.0f, 40.0f},   // into the wall from the left
    {150.0f, 20.0f, 8.0f, 20.0f},   // from the right
    {8.0f, 150.0f, 150.0f, 150.0f}, // below the wall: free
    {20.0f, 20.0f, 40.0f, 60.0f},   // short of the wall
};

class RayCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map is one of the game's own: the cache goes only into those.
        mDir.Enter();
        mManagers.Keep(TileLayer::cxSizePerTile, 16.0f);
        using namespace maplumps;
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", MapInfo({{"Walls", 16}})},
            {"Layer 00", Layer(TileBody("Floor", {}, 12, 12, std::vector<int>(144, 0)))},
            {"Layer 01", Layer(TileBody("Collide0", {{"Collision", ""}, {"CollisionDepth", "0"}}, 12, 12,
                                        std::vector<int>(144, -1)))},
            {"Layer 02", Layer(TileBody("Collide1", {{"Collision", ""}, {"CollisionDepth", "1"}}, 12, 12,
                                        std::vector<int>(144, -1)))}};
        mPath = mDir.File("MapData.alf");
        ASSERT_TRUE(Write(mPath, lumps));
    }

    std::vector<std::pair<float, float>> Load(bool walls, int& engines)
    {
        WalledLevel level(walls);
        AmberLumpManager lumps;
        EXPECT_TRUE(lumps.Open(mPath.c_str()));
        level.ParseFile(&lumps);
        lumps.Close();
        engines = level.GetRayCollisionEnginesTotal();
        std::vector<std::pair<float, float>> answers;
        for(const Ray& ray : kRays)
        {
            float x = -1.0f, y = -1.0f;
            level.GetLineCollision(0, ray.x1, ray.y1, ray.x2, ray.y2, x, y);
            answers.push_back({x, y});
        }
        return answers;
    }

    bool HasLump(const char* name)
    {
        AmberLumpManager lumps;
        if(!lumps.Open(mPath.c_str())) return false;
        bool has = lumps.DoesLumpExist(name);
        lumps.Close();
        return has;
    }

    quilltest::ScratchDir mDir;
    std::string mPath;
    quilltest::Managers mManagers;
};
}

TEST_F(RayCacheTest, FirstLoadWritesTheLumpsAndTheSecondReadsThem)
{
    ASSERT_FALSE(HasLump("RCE00"));
    int engines = 0;
    std::vector<std::pair<float, float>> first = Load(true, engines);
    EXPECT_EQ(engines, 2);
    EXPECT_TRUE(HasLump("RCE00"));
    EXPECT_TRUE(HasLump("RCE01"));
    EXPECT_TRUE(HasLump("AMapInfo"));
    // The wall's left face is at x 80; the ray from the left stops there.
    EXPECT_NEAR(first[0].first, 80.0f, 0.01f);
    EXPECT_NEAR(first[0].second, 40.0f, 0.01f);
    EXPECT_NEAR(first[1].first, 96.0f, 0.01f);
    EXPECT_FLOAT_EQ(first[2].first, 150.0f);
    EXPECT_FLOAT_EQ(first[3].first, 40.0f);
    EXPECT_FLOAT_EQ(first[3].second, 60.0f);

    // The second load has no wall in its grid, so only the cached lump can
    // answer the same; and it writes nothing.
    const std::string bytes = quilltest::ReadWholeFile(mPath);
    std::vector<std::pair<float, float>> second = Load(false, engines);
    EXPECT_EQ(engines, 2);
    EXPECT_EQ(second, first);
    EXPECT_EQ(quilltest::ReadWholeFile(mPath), bytes);
}

TEST_F(RayCacheTest, DoorLinesBlockUntilTheDoorOpens)
{
    WalledLevel level(false);
    DoorPackage* door = static_cast<DoorPackage*>(calloc(1, sizeof(DoorPackage)));
    door->mX = 48;
    door->mY = 32;
    level.GetDoorList()->AddElementAsTail("Gate", door, DoorPackage::DeleteThis);
    AmberLumpManager lumps;
    ASSERT_TRUE(lumps.Open(mPath.c_str()));
    level.ParseFile(&lumps);
    lumps.Close();
    float x = 0.0f, y = 0.0f;
    level.GetLineCollision(1, 8.0f, 40.0f, 150.0f, 40.0f, x, y);
    EXPECT_NEAR(x, 48.0f, 0.01f);
    level.OpenDoor("Gate");
    level.GetLineCollision(1, 8.0f, 40.0f, 150.0f, 40.0f, x, y);
    EXPECT_FLOAT_EQ(x, 150.0f);
    level.CloseDoor("Gate");
    level.GetLineCollision(0, 8.0f, 40.0f, 150.0f, 40.0f, x, y);
    EXPECT_NEAR(x, 48.0f, 0.01f);
}

TEST_F(RayCacheTest, ARemovedDoorStopsBlockingAndTheDoorsAfterItKeepTheirLines)
{
    // Three doors in a row across the ray's path, at x 48, 96 and 144.
    WalledLevel level(false);
    const char* names[] = {"A", "B", "C"};
    for(int i = 0; i < 3; i++)
    {
        DoorPackage* door = static_cast<DoorPackage*>(calloc(1, sizeof(DoorPackage)));
        door->mX = 48 + 48 * i;
        door->mY = 32;
        level.GetDoorList()->AddElementAsTail(names[i], door, DoorPackage::DeleteThis);
    }
    AmberLumpManager lumps;
    ASSERT_TRUE(lumps.Open(mPath.c_str()));
    level.ParseFile(&lumps);
    lumps.Close();
    auto hit = [&]() {
        float x = 0.0f, y = 0.0f;
        level.GetLineCollision(0, 8.0f, 40.0f, 180.0f, 40.0f, x, y);
        return x;
    };
    EXPECT_NEAR(hit(), 48.0f, 0.01f);
    level.RemoveObject("Door", "A");
    EXPECT_NEAR(hit(), 96.0f, 0.01f) << "the removed door still blocks sight";
    // Opening and closing B moves B's lines, not those of the door that
    // stood before it in the list.
    level.OpenDoor("B");
    EXPECT_NEAR(hit(), 144.0f, 0.01f);
    level.CloseDoor("B");
    EXPECT_NEAR(hit(), 96.0f, 0.01f);
    level.OpenDoor("C");
    level.OpenDoor("B");
    EXPECT_FLOAT_EQ(hit(), 180.0f);
    MemoryManager::DumpAllMemory();
}
