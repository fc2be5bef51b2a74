// The random level's export into an ordinary adventure level: its size,
// layers, collision grid and start position follow the generator's tiles.
#include "GeneratorFixture.h"

#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <memory>
#include <string>

using gentest::GeneratorTest;

// For three seeds, generates a level, exports it, and compares the result with the generator that
// produced it, so expected sizes, walls and start position come from the generator and not from
// stored numbers. Size checks are ASSERTs because later steps index by those sizes; a failure
// there ends the test, skipping the remaining seeds.
TEST_F(GeneratorTest, ExportGivesALevelWhoseCollisionMatchesTheTiles)
{
    // The clip query below uses 16-pixel tiles, so this shared static has to match before any
    // level is exported.
    TileLayer::cxSizePerTile = 16.0f;
    for(uint32_t seed : {7u, 2026u, 31337u})
    {
        auto generator = Generate(seed, 7);
        // Taken before the export, so that any change the export makes to the generator's grid
        // shows up as a text difference.
        const std::string before = gentest::GridText(*generator);
        std::unique_ptr<AdventureLevel> level(generator->ExportToAdventureLevel());
        ASSERT_NE(level, nullptr) << seed;
        EXPECT_EQ(gentest::GridText(*generator), before) << "the export leaves the generator as it was";

        const int w = generator->GetWidth();
        const int h = generator->GetHeight();
        ASSERT_EQ(level->GetMapWidth(), w);
        ASSERT_EQ(level->GetMapHeight(), h);
        ASSERT_EQ(level->GetTilesetsTotal(), 1);
        EXPECT_STREQ(level->GetTileset(0)->mName, "Standard");
        EXPECT_EQ(level->GetTileset(0)->mValueA, 0);
        EXPECT_EQ(level->GetTileset(0)->mValueB, 144);

        AmberLinkedList* layers = level->GetLayerList();
        ASSERT_EQ(layers->GetListSize(), 8);
        // Neighbouring depths differ by as little as 0.000001, still well over the four float
        // steps EXPECT_FLOAT_EQ tolerates, so two swapped layers would fail.
        const float depths[8] = {-1.0f,      -0.999999f, -0.999998f, -0.49993f,
                                 -0.499929f, -0.49981f,  -0.499809f, -0.000001f};
        for(int i = 0; i < 8; i++)
        {
            TileLayer* layer = static_cast<TileLayer*>(layers->GetElementByName(("Layer" + std::to_string(i)).c_str()));
            ASSERT_NE(layer, nullptr) << i;
            EXPECT_FLOAT_EQ(layer->GetDepth(), depths[i]) << i;
            EXPECT_EQ(layer->IsMidground(), i >= 3 && i <= 6) << i;
        }

        ASSERT_EQ(level->GetCollisionDepthsTotal(), 1);
        CollisionPack* pack = level->GetCollisionPack(0);
        ASSERT_NE(pack, nullptr);
        ASSERT_EQ(pack->mWidth, w);
        ASSERT_EQ(pack->mHeight, h);
        // Cells are counted, not checked one by one, so a wrong grid gives one failure per seed
        // instead of one per cell.
        int mismatches = 0, floors = 0;
        for(int x = 0; x < w; x++)
            for(int y = 0; y < h; y++)
            {
                const bool floor = generator->GetTile(x, y)->IsFloorTile();
                floors += floor ? 1 : 0;
                // The grid is indexed column first, and holds 0 for floor and 1 for everything
                // else.
                if(pack->mCollisionData[x][y] != (floor ? 0 : 1)) mismatches++;
                if(pack->mFlipData[x][y] != 0) mismatches++;
                // The level's own clip answer agrees (pixels).
                if(level->GetClipAt(x * 16.0f + 8.0f, y * 16.0f + 8.0f, 0.0f, 0) == floor) mismatches++;
            }
        EXPECT_EQ(mismatches, 0) << seed;
        // Without this, a map of solid wall would pass the comparison.
        EXPECT_GT(floors, 0) << seed;

        EXPECT_EQ(level->GetRayCollisionEnginesTotal(), 1);
        // The entrance is compared unscaled, with no factor of 16.
        EXPECT_FLOAT_EQ(level->GetPlayerStartX(), static_cast<float>(generator->GetEntranceX()));
        EXPECT_FLOAT_EQ(level->GetPlayerStartY(), static_cast<float>(generator->GetEntranceY()));
    }
}

TEST_F(GeneratorTest, AnUngeneratedGeneratorExportsNothing)
{
    // Constructed directly, bypassing the fixture's Generate, so no tiles have been generated when
    // the export is asked for.
    AdventureLevelGenerator generator;
    EXPECT_EQ(generator.ExportToAdventureLevel(), nullptr);
}
