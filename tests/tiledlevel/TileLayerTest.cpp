// Tile layers over hand-made tileset tables: resolving tile numbers to
// tilesets and texture rectangles, flip bits, collision codes and the
// animation shift. The bitmaps carry sizes only (nothing is uploaded).
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<AmberBitmap> Sized(int w, int h)
{
    auto bitmap = std::make_unique<AmberBitmap>();
    bitmap->SetSizes(w, h);
    bitmap->SetTrueSizes(w, h);
    return bitmap;
}

TilesetInfoPack Pack(AmberBitmap* image, int tiles)
{
    TilesetInfoPack pack;
    pack.Initialize();
    pack.mImage = image;
    pack.mValueB = tiles;
    return pack;
}

// Three tilesets: 4 tiles on a 72x18 bordered sheet, 6 tiles with no image,
// 300 tiles on a 256x512 bordered sheet.
class TileLayerTest : public ::testing::Test
{
protected:
    void SetUp() override { mTable = {Pack(mSmall.get(), 4), Pack(nullptr, 6), Pack(mLarge.get(), 300)}; }
    void Fill(TileLayer& layer, int w, int h, const std::vector<int16_t>& tiles)
    {
        layer.ProvideTileReferences(static_cast<int>(mTable.size()), mTable.data());
        layer.ProvideTileData(w, h, tiles.data(), false);
    }
    std::unique_ptr<AmberBitmap> mSmall = Sized(72, 18);
    std::unique_ptr<AmberBitmap> mLarge = Sized(256, 512);
    std::vector<TilesetInfoPack> mTable;
};
}

TEST_F(TileLayerTest, TileNumbersResolveOverTheTilesetsInTableOrder)
{
    struct Case
    {
        int16_t number;
        AmberBitmap* image; // null: empty cell
        float left, top;    // in pixels of the image
    };
    const float n = -1.0f;
    const std::vector<Case> cases = {
        {0, mSmall.get(), 1, 1},
        {3, mSmall.get(), 18 * 3 + 1, 1},
        {4, nullptr, n, n}, // the imageless tileset
        {9, nullptr, n, n},
        {10, mLarge.get(), 1, 1},        // first tile of the third tileset
        {10 + 15, mLarge.get(), 19, 19}, // 14 per row: column 1 of row 1
        {10 + 14, mLarge.get(), 1, 19},
        {10 + 299, mLarge.get(), 18 * (299 % 14) + 1, 18 * (299 / 14) + 1},
        {10 + 300, nullptr, n, n}, // past every tileset
        {-1, nullptr, n, n},
        {-32768, nullptr, n, n},
    };
    std::vector<int16_t> tiles;
    for(const Case& c : cases) tiles.push_back(c.number);
    TileLayer layer;
    Fill(layer, 1, static_cast<int>(tiles.size()), tiles);
    ASSERT_EQ(layer.GetXSize(), 1);
    ASSERT_EQ(layer.GetYSize(), static_cast<int>(cases.size()));

    for(size_t i = 0; i < cases.size(); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.number);
        const TilesetTile* tile = layer.GetTile(0, static_cast<int>(i));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->rImage, c.image);
        EXPECT_EQ(tile->mFlipBits, 0);
        if(!c.image)
        {
            EXPECT_EQ(layer.GetTileIndexAt(0, static_cast<int>(i)), 0);
            if(c.number < 0)
            {
                EXPECT_EQ(tile->mTileNumber, 0);
                EXPECT_FLOAT_EQ(tile->mLft, -2.0f);
                EXPECT_FLOAT_EQ(tile->mBot, -1.0f);
            }
            continue;
        }
        const float w = static_cast<float>(c.image->GetWidth());
        const float h = static_cast<float>(c.image->GetHeight());
        EXPECT_EQ(tile->mTileNumber, c.number);
        EXPECT_EQ(layer.GetTileIndexAt(0, static_cast<int>(i)), c.number);
        EXPECT_FLOAT_EQ(tile->mLft, c.left / w);
        EXPECT_FLOAT_EQ(tile->mTop, c.top / h);
        EXPECT_FLOAT_EQ(tile->mRgt, (c.left + 16) / w);
        EXPECT_FLOAT_EQ(tile->mBot, (c.top + 16) / h);
    }
    EXPECT_EQ(layer.GetTile(1, 0), nullptr);
    EXPECT_EQ(layer.GetTile(0, -1), nullptr);
    EXPECT_EQ(layer.GetTileIndexAt(5, 5), 0);
}

TEST_F(TileLayerTest, PlainSheetsInsetHalfATexelAndTheVerticalFlagSwapsTopAndBottom)
{
    auto plain = Sized(64, 32);
    TilesetInfoPack table[1] = {Pack(plain.get(), 8)};
    TileLayer layer;
    layer.SetBorderedTiles(false);
    layer.ProvideTileReferences(1, table);
    const int16_t tiles[2] = {5, 5};
    layer.ProvideTileData(1, 1, tiles, false);
    const TilesetTile* tile = layer.GetTile(0, 0);
    ASSERT_TRUE(tile && tile->rImage);
    // Tile 5 of a 4-per-row sheet: column 1, row 1.
    EXPECT_FLOAT_EQ(tile->mLft, (16 + 0.5f) / 64);
    EXPECT_FLOAT_EQ(tile->mRgt, (32 - 0.5f) / 64);
    EXPECT_FLOAT_EQ(tile->mTop, (16 + 0.5f) / 32);
    EXPECT_FLOAT_EQ(tile->mBot, (32 - 0.5f) / 32);

    layer.ProvideTileData(1, 1, tiles, true);
    tile = layer.GetTile(0, 0);
    EXPECT_FLOAT_EQ(tile->mTop, (32 - 0.5f) / 32);
    EXPECT_FLOAT_EQ(tile->mBot, (16 + 0.5f) / 32);

    // A sheet narrower than one tile holds none.
    auto narrow = Sized(10, 10);
    TilesetInfoPack narrowTable[1] = {Pack(narrow.get(), 8)};
    TileLayer thin;
    thin.ProvideTileReferences(1, narrowTable);
    thin.ProvideTileData(1, 1, tiles, false);
    EXPECT_EQ(thin.GetTile(0, 0)->rImage, nullptr);
}

TEST_F(TileLayerTest, FlipValuesAreMergedWithTheTransposingPairExchanged)
{
    // Value stored for each flip value 0..7 (4 and 7 change places); bits
    // above the low byte are dropped.
    const std::vector<int16_t> flips = {0, 1, 2, 3, 4, 5, 6, 7, 0x0101};
    const std::vector<uint8_t> stored = {0, 1, 2, 3, 7, 5, 6, 4, 1};
    TileLayer layer;
    Fill(layer, 1, static_cast<int>(flips.size()), std::vector<int16_t>(flips.size(), 0));
    layer.ProvideFlipData(1, static_cast<int>(flips.size()), flips.data());
    for(size_t i = 0; i < flips.size(); i++)
        EXPECT_EQ(layer.GetTile(0, static_cast<int>(i))->mFlipBits, stored[i]) << i;

    // A larger flip grid than the layer: only values for cells inside are
    // taken, in column order, so the second column's values are skipped.
    TileLayer small;
    Fill(small, 1, 2, {0, 0});
    const int16_t wide[6] = {1, 2, 0, 6, 6, 6};
    small.ProvideFlipData(3, 2, wide);
    EXPECT_EQ(small.GetTile(0, 0)->mFlipBits, 1);
    EXPECT_EQ(small.GetTile(0, 1)->mFlipBits, 2);

    // Before any tiles there is nothing to flip.
    TileLayer empty;
    empty.ProvideFlipData(3, 2, wide);
    EXPECT_EQ(empty.GetXSize(), 0);
}

TEST_F(TileLayerTest, CornersFollowTheFlipBits)
{
    TilesetTile tile{};
    const float l = 0.1f, t = 0.2f, r = 0.3f, b = 0.4f;
    struct Case
    {
        uint8_t bits;
        std::vector<float> corners; // (u, v) of the four vertices in order
    };
    const std::vector<Case> cases = {
        {0, {l, t, r, t, r, b, l, b}}, {1, {r, t, l, t, l, b, r, b}}, {2, {l, b, r, b, r, t, l, t}},
        {3, {r, b, l, b, l, t, r, t}}, {4, {r, b, r, t, l, t, l, b}}, {5, {l, b, l, t, r, t, r, b}},
        {7, {l, t, l, b, r, b, r, t}},
    };
    for(const Case& c : cases)
    {
        tile.mFlipBits = c.bits;
        float out[8];
        TileLayer::CornerCoordinates(tile, l, t, r, b, out);
        for(int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(out[i], c.corners[i]) << "bits " << int(c.bits) << " slot " << i;
    }
}

TEST_F(TileLayerTest, CollisionCodesAreTheIndexInsideTheTilesetPlusOne)
{
    // Column by column: [0][0..2], [1][0..2].
    const std::vector<int16_t> tiles = {0, 3, 4, -1, 10 + 254, 10 + 255};
    TileLayer layer;
    Fill(layer, 2, 3, tiles);
    const int16_t flips[6] = {1, 0, 0, 0, 4, 2};
    layer.ProvideFlipData(2, 3, flips);
    int w = -1, h = -1;
    uint8_t** codes = layer.ProcessCollision(w, h);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(codes[0][0], 1);
    EXPECT_EQ(codes[0][1], 4);
    EXPECT_EQ(codes[0][2], 0); // a tileset without its image counts as free
    EXPECT_EQ(codes[1][0], 0); // empty
    EXPECT_EQ(codes[1][1], 255);
    EXPECT_EQ(codes[1][2], 0); // index 255 wraps to 0
    int16_t** flipGrid = layer.ProcessCollisionFlips(w, h);
    ASSERT_NE(flipGrid, nullptr);
    EXPECT_EQ(flipGrid[0][0], 1);
    EXPECT_EQ(flipGrid[1][1], 7);
    EXPECT_EQ(flipGrid[1][2], 2);
    for(int x = 0; x < w; x++)
    {
        free(codes[x]);
        free(flipGrid[x]);
    }
    free(codes);
    free(flipGrid);

    TileLayer empty;
    EXPECT_EQ(empty.ProcessCollision(w, h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(TileLayerTest, AnimationShiftsTheTextureRectangle)
{
    auto sheet = Sized(360, 18); // the manual shift is measured on the true width
    struct Case
    {
        const char* what;
        uint32_t ticks;
        bool dislocated;
        float shift; // added to left and right
    };
    TileLayer fast, slow, manual, manualOnePerFrame;
    fast.SetAnimatedFlag(true);
    slow.SetAnimatedSlowlyFlag(true);
    manual.AnimatedManual(4, 2, 5);
    manualOnePerFrame.AnimatedManual(4, 1, 1);
    struct Row
    {
        TileLayer* layer;
        Case c;
    };
    const std::vector<Row> rows = {
        {&fast, {"fast, first half", 7, false, 0.5f}},
        {&fast, {"fast, second half", 8, false, 0.0f}},
        {&fast, {"fast, wraps", 16, false, 0.5f}},
        {&slow, {"slow, first half", 15, false, 0.5f}},
        {&slow, {"slow, second half", 16, false, 0.0f}},
        {&manual, {"manual frame 0", 4, false, 0.0f}},
        {&manual, {"manual frame 3 begins", 15, false, 108.0f / 360.0f}},
        {&manual, {"manual frame 3 ends", 19, false, 108.0f / 360.0f}},
        {&manual, {"manual wraps to frame 0", 20, false, 0.0f}},
        {&manual, {"manual, dislocated", 15, true, 108.0f / 360.0f}},
        {&manualOnePerFrame, {"one tick per frame", 3, false, 54.0f / 360.0f}},
        {&manualOnePerFrame, {"one tick per frame, dislocated", 3, true, 0.0f}},
    };
    for(const Row& row : rows)
    {
        float left = 0.1f, right = 0.15f;
        row.layer->ShiftForAnimation(row.c.ticks, sheet.get(), left, right, row.c.dislocated);
        EXPECT_NEAR(left, 0.1f + row.c.shift, 1e-5) << row.c.what;
        EXPECT_NEAR(right - left, 0.05f, 1e-5) << row.c.what;
    }

    // The shifted left edge wraps into the image.
    TileLayer far;
    far.AnimatedManual(30, 1, 1);
    float left = 0.9f, right = 0.95f;
    far.ShiftForAnimation(20, sheet.get(), left, right, false);
    EXPECT_NEAR(left, 0.9f + 1.0f - 1.0f, 1e-5);
    EXPECT_NEAR(right, left + 0.05f, 1e-5);
}
