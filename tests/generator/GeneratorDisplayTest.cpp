// The viewer's drawing in the booted engine: before texturing, floor tiles
// are coloured by their flood distance and rock is left black; after step 7
// the tiles show their atlas pieces.
#include "Managers.h"
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using quilltest::EngineHarness;

namespace
{
// Boots the sample engine for one generator and samples the drawn frame at tile centres. The
// helpers pick out tiles whose colour nothing else on the map disturbs.
class GeneratorDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The generator keeps static state that outlives its objects, so it is reset before the
        // test and again after it.
        AdventureLevelGenerator::ResetStatics();
        mEngine.reset(new EngineHarness("sample"));
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
        mManagers.Keep(DisplayManager::xUseHardLetterbox, true);
    }
    void TearDown() override
    {
        // The frame is written first, while it is still at hand. The generator then goes before
        // the engine it was created in, and the statics are reset once both are gone.
        quilltest::WriteFrameIfFailed(mFrame, QUILL_GENERATOR_OUTPUT_DIR, "generator");
        mGen.reset();
        mEngine.reset();
        AdventureLevelGenerator::ResetStatics();
    }

    void Draw()
    {
        // Cleared before drawing, so that finding it set afterwards shows this Render set it and
        // not an earlier one.
        MapManager::xHasRenderedMenus = 0;
        mFrame = quilltest::DrawOnCanvas([this] { mGen->Render(); });
        EXPECT_TRUE(MapManager::xHasRenderedMenus);
    }
    // The canvas point at the centre of a tile.
    const uint8_t* TileCentre(int x, int y) const
    {
        // Tiles are 16 canvas units wide and 8 reaches the middle: with a view offset of 0, tile 2
        // is sampled at 40.
        return mFrame.AtCanvas(mGen->GetViewOffsetX() + x * 16.0f + 8.0f, mGen->GetViewOffsetY() + y * 16.0f + 8.0f);
    }
    bool OnCanvas(int x, int y) const
    {
        float cx = mGen->GetViewOffsetX() + x * 16.0f + 8.0f, cy = mGen->GetViewOffsetY() + y * 16.0f + 8.0f;
        // Keeps sample points more than 4 units inside the 1366 x 768 canvas.
        return cx > 4 && cy > 4 && cx < 1362 && cy < 764;
    }
    // No enemy marker, ladder or treasure within two tiles: the markers are
    // tinted by their slot colour and reach into the tiles above and below.
    bool Unmarked(int x, int y) const
    {
        for(int dx = -2; dx <= 2; dx++)
            for(int dy = -2; dy <= 2; dy++)
            {
                const ALGTile* t = mGen->GetTile(x + dx, y + dy);
                // A missing neighbour counts as marked, so a tile too close to the map's edge is
                // left out.
                if(!t || t->IsEnemySpawn() || t->IsPathNode() || t->mIsEntrance || t->mIsExit || t->mIsTreasure)
                    return false;
            }
        return true;
    }
    // Rock whose whole 5 x 5 neighbourhood is unmarked rock: nothing of any
    // tile reaches its centre.
    bool QuietRock(int x, int y) const
    {
        for(int dx = -2; dx <= 2; dx++)
            for(int dy = -2; dy <= 2; dy++)
            {
                const ALGTile* t = mGen->GetTile(x + dx, y + dy);
                if(!t || !t->IsWallTile()) return false;
            }
        return Unmarked(x, y);
    }

    // Near the lines the viewer draws for a stretched room.
    bool NearRoomLine(int x, int y) const
    {
        for(int i = 0; i < mGen->GetRoomCount(); i++)
        {
            const ALGRoom* r = mGen->GetRoom(i);
            // A room whose two points coincide is not stretched and has no line. Otherwise the box
            // between the points is widened by one tile: from (10, 5) to (6, 5) it covers x 5 to
            // 11 and y 4 to 6.
            if(r->mX == r->mX2 && r->mY == r->mY2) continue;
            if(x >= std::min(r->mX, r->mX2) - 1 && x <= std::max(r->mX, r->mX2) + 1 &&
               y >= std::min(r->mY, r->mY2) - 1 && y <= std::max(r->mY, r->mY2) + 1)
                return true;
        }
        return false;
    }

    std::unique_ptr<EngineHarness> mEngine;
    std::unique_ptr<AdventureLevelGenerator> mGen;
    quilltest::Frame mFrame;
    quilltest::Managers mManagers;
};
}

TEST_F(GeneratorDisplay, TheViewerDrawsFloorByDistanceThenTheAtlasPieces)
{
    mGen.reset(new AdventureLevelGenerator());
    // A fixed seed keeps the level, and with it the counts below, repeatable.
    mGen->SetSeed(2026);
    mGen->RunStepsTo(6);
    ASSERT_EQ(mGen->GetGenerationStep(), 6);

    Draw();
    int floors = 0, rocks = 0;
    // Starting at 2 and stopping short of the last two keeps the 5 x 5 neighbourhoods inside the
    // map.
    for(int x = 2; x < mGen->GetWidth() - 2; x++)
        for(int y = 2; y < mGen->GetHeight() - 2; y++)
        {
            if(!OnCanvas(x, y)) continue;
            const ALGTile* t = mGen->GetTile(x, y);
            const uint8_t* p = TileCentre(x, y);
            bool lit = p[0] > 100 || p[1] > 100 || p[2] > 100;
            if(t->IsFloorTile() && !NearRoomLine(x, y))
            {
                floors++;
                float r, g, b;
                ALGTile::GetDebugColor(t->mDistance, r, g, b);
                // A debug colour may exceed 1, so it is clamped before scaling to bytes. A channel
                // of 0.5 expects 127.5 and accepts 125 to 130.
                EXPECT_NEAR(p[0], std::min(1.0f, r) * 255, 3) << x << "," << y;
                EXPECT_NEAR(p[1], std::min(1.0f, g) * 255, 3) << x << "," << y;
                EXPECT_NEAR(p[2], std::min(1.0f, b) * 255, 3) << x << "," << y;
            }
            else if(QuietRock(x, y))
            {
                rocks++;
                EXPECT_FALSE(lit) << "rock lit at " << x << "," << y;
            }
        }
    // Without these minimums the test would pass even if the filters had skipped every tile.
    EXPECT_GT(floors, 100);
    EXPECT_GT(rocks, 20);

    // A plain green atlas: after step 7 every floor tile shows green.
    std::vector<uint8_t> green(192 * 192 * 4);
    // The vector starts as zeros, so setting bytes 1 and 3 of each pixel gives opaque pure green.
    for(size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
    AmberBitmap* atlas = new AmberBitmap(green.data(), 192, 192);
    DataLibrary::Fetch()->AddPath("Root/Images/GenDisplay/Sheets/Atlas");
    // The library receives the bitmap together with its delete function, so the test does not
    // delete it. Registration has to precede SetTextureMap, which looks the atlas up by path.
    DataLibrary::Fetch()->RegisterPointer("Root/Images/GenDisplay/Sheets/Atlas", atlas, &AmberBitmap::DeleteThis);
    mGen->SetTextureMap("Root/Images/GenDisplay/Sheets/Atlas");
    ASSERT_EQ(mGen->GetAtlas(), atlas);
    mGen->SetPatternPosition(0, 0);
    // One floor slot is allocated before slot 0 is filled. As the atlas is a single colour, the
    // exact UV position does not affect the result.
    mGen->AllocateFloors(1);
    mGen->SetFloorUV(0, 16, 16);
    mGen->BuildTextures();
    ASSERT_EQ(mGen->GetGenerationStep(), 7);

    Draw();
    floors = rocks = 0;
    for(int x = 2; x < mGen->GetWidth() - 2; x++)
        for(int y = 2; y < mGen->GetHeight() - 2; y++)
        {
            if(!OnCanvas(x, y)) continue;
            const ALGTile* t = mGen->GetTile(x, y);
            const uint8_t* p = TileCentre(x, y);
            // The markers are tinted, so floor near one is skipped in this pass.
            if(t->IsFloorTile() && Unmarked(x, y))
            {
                floors++;
                EXPECT_GT(p[1], 200) << x << "," << y;
            }
            else if(QuietRock(x, y))
            {
                rocks++;
                // No wall pieces were set up, so rock must stay dark even though the whole atlas
                // is green.
                EXPECT_LT(p[1], 100) << "rock without a wall piece lit at " << x << "," << y;
            }
        }
    EXPECT_GT(floors, 100);
    EXPECT_GT(rocks, 20);
}
