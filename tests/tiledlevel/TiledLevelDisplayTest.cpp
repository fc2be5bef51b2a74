// A tile map with real tileset images on the booted sample game: the
// framed tileset sheets, tile numbers resolved over two tilesets, collision
// codes per depth, and one layer drawn and read back pixel by pixel (a
// horizontally flipped cell shows its halves swapped; a collision layer
// draws nothing).
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "LumpEncode.h"
#include "MapLumps.h"
#include "TilesetSheets.h"

#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/AmberLumpManager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
using namespace tilesheets;

class TiledLevelDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        // Ground: tile 0 red|green, tile 1 blue. Walls: two white tiles.
        std::vector<quilltest::LumpSpec> lumps = {
            {"AMapInfo", maplumps::MapInfo({{"Ground", 2}, {"Walls", 2}})},
            {"Tileset|Ground", ImageLump(Sheet({{kRed, kGreen}, {kBlue, kBlue}}))},
            {"Tileset|Walls", ImageLump(Sheet({{kWhite, kWhite}, {kWhite, kWhite}}))},
            // 3x1, the middle cell flipped left to right.
            {"Layer 00", maplumps::Layer(maplumps::TileBody("Floor", {}, 3, 1, {0, 0, 1}, {0, 1, 0}), "LAYERDATA1")},
            // Depth 0, 2x2 column by column: [0][0] wall 0, [0][1] empty,
            // [1][0] wall 1, [1][1] a floor tile.
            {"Layer 01", maplumps::Layer(maplumps::TileBody("Walls", {{"Collision", ""}}, 2, 2, {2, -1, 3, 1}))},
            {"Layer 02",
             maplumps::Layer(maplumps::TileBody("Upper", {{"Collision", ""}, {"CollisionDepth", "1"}}, 1, 1, {3}))},
        };
        const std::string path = mEngine.Dir() + "/MapData.alf";
        ASSERT_TRUE(maplumps::Write(path, lumps));
        ASSERT_TRUE(mLumps.Open(path.c_str()));
        mLevel.ParseFile(&mLumps);
        ASSERT_EQ(mLevel.GetLayerList()->GetListSize(), 3);
    }
    void TearDown() override
    {
        quilltest::WriteFrameIfFailed(mFrame, QUILL_TILEDLEVEL_OUTPUT_DIR, "tiledlevel");
        mLumps.Close();
    }
    TileLayer* LayerAt(int slot) { return static_cast<TileLayer*>(mLevel.GetLayerList()->GetElementBySlot(slot)); }

    EngineHarness mEngine{"sample"};
    AmberLumpManager mLumps;
    TiledLevel mLevel;
    quilltest::Frame mFrame;
};

void ExpectPixel(const quilltest::Frame& frame, int x, int y, Rgb c, const char* what)
{
    const uint8_t* p = frame.AtTop(x, y);
    EXPECT_EQ(p[0], c.r) << what << " at " << x << "," << y;
    EXPECT_EQ(p[1], c.g) << what << " at " << x << "," << y;
    EXPECT_EQ(p[2], c.b) << what << " at " << x << "," << y;
}
}

TEST_F(TiledLevelDisplay, TilesResolveOnFramedSheetsAndCollisionGridsTakeTheirCodes)
{
    ASSERT_EQ(mLevel.GetTilesetsTotal(), 2);
    AmberBitmap* ground = mLevel.GetTileset(0)->mImage;
    AmberBitmap* walls = mLevel.GetTileset(1)->mImage;
    ASSERT_TRUE(ground && walls);
    // Each 16-pixel tile is framed by one pixel: two tiles make 36x18.
    EXPECT_EQ(ground->GetWidth(), 36);
    EXPECT_EQ(ground->GetHeight(), 18);

    TileLayer* floor = LayerAt(0);
    const TilesetTile* blue = floor->GetTile(2, 0);
    ASSERT_TRUE(blue && blue->rImage == ground);
    EXPECT_FLOAT_EQ(blue->mLft, 19.0f / 36.0f);
    EXPECT_FLOAT_EQ(blue->mTop, 1.0f / 18.0f);
    EXPECT_FLOAT_EQ(blue->mRgt, 35.0f / 36.0f);
    EXPECT_EQ(floor->GetTile(1, 0)->mFlipBits, TILE_FLIP_HORIZONTAL);
    EXPECT_EQ(LayerAt(1)->GetTile(1, 0)->rImage, walls);

    EXPECT_EQ(mLevel.GetMapWidth(), 3);
    EXPECT_EQ(mLevel.GetMapHeight(), 2);
    ASSERT_EQ(mLevel.GetCollisionDepthsTotal(), 2);
    CollisionPack* depth0 = mLevel.GetCollisionPack(0);
    ASSERT_TRUE(depth0 && depth0->mCollisionData);
    EXPECT_EQ(depth0->mCollisionData[0][0], 1);
    EXPECT_EQ(depth0->mCollisionData[0][1], 0);
    EXPECT_EQ(depth0->mCollisionData[1][0], 2);
    EXPECT_EQ(depth0->mCollisionData[1][1], 2); // a floor tile's own index + 1
    struct Query
    {
        float x, y;
        int depth;
        bool blocked;
    };
    for(const Query& q : std::vector<Query>{{0.5f, 0.5f, 0, true},
                                            {0.5f, 1.9f, 0, false},
                                            {1.99f, 0.0f, 0, true},
                                            {2.0f, 0.0f, 0, true},
                                            {-0.1f, 1.5f, 0, true},
                                            {0.5f, 0.5f, 1, true},
                                            {0.5f, 1.5f, 1, true},
                                            {0.5f, 0.5f, 2, true}})
        EXPECT_EQ(mLevel.GetClipAt(q.x, q.y, 0.0f, q.depth), q.blocked) << q.x << "," << q.y << " depth " << q.depth;
    EXPECT_EQ(mLevel.GetCollisionPack(1)->mCollisionData[0][0], 2);
}

TEST_F(TiledLevelDisplay, ALayerDrawsItsCellsFlippedAsTheFlipBitsSay)
{
    // Drawn at (100, 100) four times enlarged: a cell is 64 pixels square.
    mFrame = quilltest::DrawInWindowPixels([&] {
        glPushMatrix();
        glTranslatef(100.0f, 100.0f, 0.0f);
        glScalef(4.0f, 4.0f, 1.0f);
        LayerAt(0)->Render();
        glTranslatef(0.0f, 40.0f, 0.0f);
        LayerAt(1)->Render(); // a collision layer: nothing
        glTranslatef(0.0f, 40.0f, 0.0f);
        LayerAt(0)->RenderRange(-5, -5, 1000, 1000);
        glPopMatrix();
    });
    ExpectPixel(mFrame, 116, 132, kRed, "cell 0, left half");
    ExpectPixel(mFrame, 148, 132, kGreen, "cell 0, right half");
    ExpectPixel(mFrame, 180, 132, kGreen, "flipped cell 1, left half");
    ExpectPixel(mFrame, 212, 132, kRed, "flipped cell 1, right half");
    ExpectPixel(mFrame, 260, 132, kBlue, "cell 2");
    ExpectPixel(mFrame, 291, 163, kBlue, "cell 2, last pixel");
    ExpectPixel(mFrame, 293, 132, {0, 0, 0}, "past the layer");
    ExpectPixel(mFrame, 116, 300, {0, 0, 0}, "the collision layer");
    // The clamped range draws the same three cells.
    ExpectPixel(mFrame, 116, 452, kRed, "range, cell 0");
    ExpectPixel(mFrame, 212, 452, kRed, "range, flipped cell 1");
    ExpectPixel(mFrame, 260, 452, kBlue, "range, cell 2");
    ExpectPixel(mFrame, 99, 452, {0, 0, 0}, "range, before the layer");
}

TEST_F(TiledLevelDisplay, AMapsOwnTilesetImagesGoWithTheMap)
{
    // The fixture's level read its map once; a second read replaces the
    // images of the first, and destroying the level destroys the second's.
    AmberBitmap* first = mLevel.GetTileset(0)->mImage;
    ASSERT_EQ(KindOfObject(first), ObjectKind::Bitmap);
    mLevel.ParseFile(&mLumps);
    AmberBitmap* second = mLevel.GetTileset(0)->mImage;
    ASSERT_NE(second, nullptr);
    // The second read may reuse the first image's memory.
    EXPECT_TRUE(KindOfObject(first) != ObjectKind::Bitmap || first == second || first == mLevel.GetTileset(1)->mImage);
    AmberBitmap* kept[2] = {};
    {
        TiledLevel other;
        other.ParseFile(&mLumps);
        kept[0] = other.GetTileset(0)->mImage;
        kept[1] = other.GetTileset(1)->mImage;
        ASSERT_EQ(KindOfObject(kept[0]), ObjectKind::Bitmap);
        ASSERT_EQ(KindOfObject(kept[1]), ObjectKind::Bitmap);
    }
    EXPECT_NE(KindOfObject(kept[0]), ObjectKind::Bitmap);
    EXPECT_NE(KindOfObject(kept[1]), ObjectKind::Bitmap);
}
