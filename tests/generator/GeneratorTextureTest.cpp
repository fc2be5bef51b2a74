// Step 7 on hand-made maps: which atlas piece each tile's layers take for a
// chosen neighbourhood, the wall-shape table and the atlas rectangles.
#include "GeneratorFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using gentest::GeneratorTest;

namespace
{
// Lays out small maps by hand, runs the texture step on them and compares the rectangles the tiles
// receive with rectangles worked out here from the atlas layout. The fixture registers a 192 x 192
// atlas, tells the generator where its groups of pieces lie and leaves a 12 x 12 map at step 6.
// Map tests then change tiles, call Build and read a tile's layer mask and stored rectangles.
// Expected values for tiles go through Stored, Cell or Inset, so they are in the same mirrored
// form the tiles use. The last tests turn such rectangles into sheet numbers for the export.
const char* const cxAtlasPath = "Root/Images/GeneratorTest/Sheets/Atlas";
// One 16-pixel cell as a share of the 192-pixel sheet, which is 1/12. The sheet is square, so the
// same number serves for widths and heights.
const float cw = 16.0f / 192.0f;

// A rectangle as the tile stores it: vertical coordinates mirrored.
TwoDimensionReal Stored(float l, float t, float r, float b)
{
    TwoDimensionReal rect;
    // The top edge ends up as the larger number: t = 0 and b = 16/192 are stored as 1 and about
    // 0.917.
    rect.Set(l, 1.0f - t, r, 1.0f - b);
    return rect;
}
// An exact atlas cell.
TwoDimensionReal Cell(int x, int y) { return Stored(x * cw, y * cw, (x + 1) * cw, (y + 1) * cw); }
// A cell of a block, shrunk by half a pixel on each side.
TwoDimensionReal Inset(int column, int row, float baseU, float baseV)
{
    // cw / 32 is half a pixel, because cw stands for 16 of them. Column 1 with a base of 0 starts
    // at pixel 16.5, is 15 pixels wide and ends at 31.5.
    float l = column * cw + baseU + cw / 32.0f;
    float t = row * cw + baseV + cw / 32.0f;
    return Stored(l, t, l + cw - 2.0f * cw / 32.0f, t + cw - 2.0f * cw / 32.0f);
}

// Where the test atlas keeps its pieces (cells unless noted).
const int cxPatternPx[2] = {0, 0};
// Given in pixels, like the pattern position. Pixel 112 is the left edge of cell 7, since 7 * 16 =
// 112.
const int cxFloorPx[2] = {112, 0};
const int cxBlackout[2] = {4, 6};
const int cxCliff[2] = {0, 8};
const int cxEdge[2] = {7, 0};
// Two pairs of column and row. The first is the top of the ladder at the exit, the second the top
// of the ladder at the entrance; both run three cells down.
const int cxLadder[4] = {10, 0, 11, 0};
const int cxTreasure[2] = {9, 6};
const int cxEnemy[2] = {8, 6};

// Maps a cliff index to its column and row inside the cliff block. The order is the generator's
// numbering, not reading order: index 6 is cell (1, 2), which lies at atlas cell (1, 10) because
// the block starts at row 8.
const int cxCliffCells[19][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {5, 2}, {3, 2},
                                 {5, 0}, {3, 0}, {4, 0}, {5, 1}, {4, 2}, {3, 1}, {6, 0}, {6, 1}, {1, 1}};
TwoDimensionReal CliffPiece(int i)
{
    return Inset(cxCliffCells[i][0], cxCliffCells[i][1], cxCliff[0] * cw, cxCliff[1] * cw);
}

// N, NE, E, SE, S, SW, W, NW.
const int cxEdgeCells[8][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
TwoDimensionReal EdgePiece(int i) { return Cell(cxEdge[0] + cxEdgeCells[i][0], cxEdge[1] + cxEdgeCells[i][1]); }

::testing::AssertionResult SameRect(const TwoDimensionReal& got, const TwoDimensionReal& want)
{
    // One pixel is about 0.0052 of the sheet, so this tolerance absorbs float rounding but still
    // tells apart rectangles that differ by half a pixel.
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-6f; };
    if(near(got.mLft, want.mLft) && near(got.mTop, want.mTop) && near(got.mRgt, want.mRgt) && near(got.mBot, want.mBot))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.mLft << ", " << got.mTop << ", " << got.mRgt << ", "
                                         << got.mBot << ") want (" << want.mLft << ", " << want.mTop << ", "
                                         << want.mRgt << ", " << want.mBot << ")";
}

class TextureTest : public GeneratorTest
{
protected:
    // The order matters: the data library must exist before the atlas is registered, and the atlas
    // must be registered before SetTextureMap looks for it. The floor comes after both the atlas
    // and AllocateFloors, because SetFloorUV ignores a call made before an atlas is set or with an
    // index outside the count.
    void SetUp() override
    {
        GeneratorTest::SetUp();
        mManagers->Make(&Global::mDataLibrary);
        AmberBitmap* atlas = new AmberBitmap();
        atlas->SetSizes(192, 192);
        DataLibrary::Fetch()->AddPath(cxAtlasPath);
        // The library gets the bitmap together with the function that deletes it, so the fixture
        // does not delete it itself.
        DataLibrary::Fetch()->RegisterPointer(cxAtlasPath, atlas, &AmberBitmap::DeleteThis);

        mGen.reset(new AdventureLevelGenerator());
        mGen->SetTextureMap(cxAtlasPath);
        mGen->SetPatternPosition(cxPatternPx[0], cxPatternPx[1]);
        mGen->AllocateFloors(1);
        mGen->SetFloorUV(0, cxFloorPx[0], cxFloorPx[1]);
        mGen->SetBlackoutPosition(cxBlackout[0], cxBlackout[1]);
        mGen->SetCliffPosition(cxCliff[0], cxCliff[1]);
        mGen->SetFloorEdgingPosition(cxEdge[0], cxEdge[1]);
        mGen->SetLadderPosition(cxLadder[0], cxLadder[1], cxLadder[2], cxLadder[3]);
        mGen->SetTreasurePosition(cxTreasure[0], cxTreasure[1]);
        mGen->SetEnemyUV(cxEnemy[0], cxEnemy[1]);
        mGen->SizeMap(12, 12);
        mGen->SetGenerationStep(6);
    }
    void TearDown() override
    {
        // The generator is destroyed first, so it cannot outlive anything the base teardown
        // releases.
        mGen.reset();
        GeneratorTest::TearDown();
    }

    ALGTile* T(int x, int y) { return mGen->GetTile(x, y); }
    // Paints a 3 x 3 patch centred on (cx, cy): '.' floor, 'o' pit, '#' wall.
    void Paint(int cx, int cy, const char* rows[3])
    {
        for(int dy = 0; dy < 3; dy++)
            for(int dx = 0; dx < 3; dx++)
            {
                ALGTile* t = T(cx - 1 + dx, cy - 1 + dy);
                char c = rows[dy][dx];
                // A pit is a solid tile with the pit flag on top, so 'o' sets both fields and '#'
                // only the first. Both fields are written for every cell, which lets a patch be
                // painted over an earlier one.
                t->mSolid = c == '.' ? 0 : 1;
                t->mPitFlag = c == 'o' ? 1 : 0;
            }
    }
    void Build()
    {
        // BuildTextures leaves the step at 7 and starts only from 4, 5 or 6, so the step is put
        // back here. That is what lets a test build several times.
        mGen->SetGenerationStep(6);
        mGen->BuildTextures();
        ASSERT_EQ(mGen->GetGenerationStep(), 7);
    }

    std::unique_ptr<AdventureLevelGenerator> mGen;
};
}

// ---- The wall-shape table --------------------------------------------------------------------
TEST_F(TextureTest, WallGridsHoldEveryShapeWithItsCentreInAscendingOrder)
{
    // Only the centre is set: x = 1, y = 1 is bit 3 * 1 + 1 = 4, worth 16. The last entry has all
    // nine bits set, 511.
    EXPECT_EQ(mGen->GetWallGrid(0).mFastMatch, 16);
    EXPECT_EQ(mGen->GetWallGrid(255).mFastMatch, 511);
    for(int k = 0; k < 256; k++)
    {
        const WallGrid& grid = mGen->GetWallGrid(k);
        EXPECT_TRUE(grid.mFastMatch & 16);
        // There are exactly 256 nine-bit codes with bit 4 set. Since 256 entries rise strictly and
        // all have that bit, none is missing and none appears twice.
        if(k > 0) EXPECT_GT(grid.mFastMatch, mGen->GetWallGrid(k - 1).mFastMatch);
        EXPECT_EQ(WallGrid::CodeOf(grid.mGrid), grid.mFastMatch);
        // Before SetWallGridProperties is called no shape has a fill.
        EXPECT_EQ(grid.rFill, nullptr);
    }
    // Bit 3 * y + x for cell [x][y].
    bool grid[3][3] = {};
    // The first index is x and the second y, so this is bit 3 * 0 + 2 = 2 and the next line bit 3
    // * 2 + 0 = 6, together 68.
    grid[2][0] = true; // top right
    grid[0][2] = true; // bottom left
    EXPECT_EQ(WallGrid::CodeOf(grid), (1 << 2) | (1 << 6));
}

// ---- Atlas rectangles --------------------------------------------------------------------------
TEST_F(TextureTest, PiecesAreCutFromTheirBlocks)
{
    // The reference is taken before the pattern moves, and the checks below expect the new place
    // through it, so it has to refer to the generator's live data.
    const ALGTextureData& d = mGen->GetTextureData();
    EXPECT_FLOAT_EQ(d.mCellW, cw);
    EXPECT_FLOAT_EQ(d.mCellH, cw);
    mGen->SetPatternPosition(32, 16);
    float bu = 32.0f / 192.0f, bv = 16.0f / 192.0f;
    // The fill is cell (1, 1) of the pattern block: 16 + 32 + 0.5 = pixel 48.5 from the left and
    // 16 + 16 + 0.5 = 32.5 from the top. These source rectangles are not mirrored; that happens
    // when a tile takes them over.
    EXPECT_FLOAT_EQ(d.mFill.mLft, cw + bu + cw / 32.0f);
    EXPECT_FLOAT_EQ(d.mFill.mTop, cw + bv + cw / 32.0f);
    EXPECT_FLOAT_EQ(d.mFill.mRgt, cw + bu + cw / 32.0f + cw - cw / 16.0f);
    // Pattern 13 is cell (2, 5) of the block, so its left edge is at pixel 32 + 32 + 0.5 = 64.5.
    EXPECT_FLOAT_EQ(d.mPatterns[13].mLft, 2 * cw + bu + cw / 32.0f);
    EXPECT_FLOAT_EQ(d.mPatterns[13].mTop, 5 * cw + bv + cw / 32.0f);
    // A floor starts exactly on its given pixel and spans 15 pixels, from 112 to 127, with no
    // half-pixel inset.
    EXPECT_FLOAT_EQ(d.mFloors[0].mLft, 112.0f / 192.0f);
    EXPECT_FLOAT_EQ(d.mFloors[0].mBot, 15.0f / 192.0f);
    EXPECT_FLOAT_EQ(d.mEntranceLadder[2].mTop, 2 * cw);
    EXPECT_FLOAT_EQ(d.mEntranceLadder[2].mLft, 11 * cw);
    // The three enemy pieces lie below one another, so piece 2 is at row 6 + 2 = 8.
    EXPECT_FLOAT_EQ(d.mEnemy[2].mTop, 8 * cw);

    // A floor outside the count, or any floor before an atlas, is ignored.
    mGen->SetFloorUV(1, 0, 0);
    mGen->SetFloorUV(-1, 0, 0);
    AdventureLevelGenerator bare;
    bare.AllocateFloors(2);
    bare.SetFloorUV(0, 32, 32);
    EXPECT_EQ(bare.GetTextureData().mFloors[0].mLft, 0.0f);
    // Without an atlas the fill is the whole sheet.
    EXPECT_EQ(bare.GetTextureData().mFill.mRgt, 1.0f);
}

// ---- Wall tiles --------------------------------------------------------------------------------
TEST_F(TextureTest, WallTilesTakeThePiecesOfTheirShape)
{
    bool full[3][3] = {{true, true, true}, {true, true, true}, {true, true, true}};
    // The arguments after the grid are the fill flag, the pattern index and the blackout index.
    // They end up on layers 3, 5 and 7 of a matching wall tile.
    mGen->SetWallGridProperties(full, 1, 3, 2);
    bool lone[3][3] = {};
    // The centre of this grid is false, yet the entry it describes is shape 16: the table holds
    // only shapes with the centre set, so the eight neighbours alone decide.
    mGen->SetWallGridProperties(lone, 0, 13, 7);
    // Indices out of range leave the pointers as they are.
    mGen->SetWallGridProperties(lone, 1, 14, 8);
    // -1 is how a caller changes only the fill flag. Patterns run from 0 to 13 and blackouts from
    // 0 to 7, so 14 and 8 in the call above are just past the end.
    mGen->SetWallGridProperties(lone, 1, -1, -1);

    const char* island[3] = {"...", ".#.", "..."};
    Paint(8, 8, island);
    Build();

    // Rock all round: shape 511.
    const ALGTile* rock = T(3, 3);
    EXPECT_TRUE(rock->HasLayer(3));
    EXPECT_TRUE(SameRect(rock->mUVs[3], Inset(1, 1, 0, 0)));
    EXPECT_TRUE(SameRect(rock->mUVs[5], Inset(0, 1, 0, 0)));                                   // pattern 3
    EXPECT_TRUE(SameRect(rock->mUVs[7], Inset(1, 0, cxBlackout[0] * cw, cxBlackout[1] * cw))); // blackout 2

    // Floor on all eight sides: shape 16; the later fill flag of 1 stands.
    const ALGTile* pillar = T(8, 8);
    // Pattern 13 and blackout 7 come from the first call for this shape; the two later calls, with
    // indices out of range, have not replaced them.
    EXPECT_TRUE(SameRect(pillar->mUVs[5], Inset(2, 5, 0, 0)));                                   // pattern 13
    EXPECT_TRUE(SameRect(pillar->mUVs[7], Inset(4, 0, cxBlackout[0] * cw, cxBlackout[1] * cw))); // blackout 7
    EXPECT_TRUE(pillar->HasLayer(3));

    // A shape no line described gets nothing: the wall at (7, 6) has floor below and rock above.
    const ALGTile* rim = T(8, 6);
    // The rows above and beside the tile are rock, bits 0 to 5, and the three cells below are
    // floor, so the code is 63. Only 16 and 511 were described.
    EXPECT_EQ(rim->mLayerMask, 0);
    // The outermost ring is never textured.
    EXPECT_EQ(T(0, 5)->mLayerMask, 0);
    EXPECT_EQ(T(11, 11)->mLayerMask, 0);
}

TEST_F(TextureTest, APitNextToAWallDoesNotCountAsWall)
{
    bool full[3][3] = {{true, true, true}, {true, true, true}, {true, true, true}};
    mGen->SetWallGridProperties(full, 1, -1, -1);
    // The tile stays solid and only gains the flag. For (5, 5) that clears bit 3 * 2 + 1 = 7, and
    // 511 - 128 = 383 has no fill, while (5, 4) does not touch the pit and keeps shape 511.
    T(5, 6)->mPitFlag = 1; // below (5, 5)
    Build();
    EXPECT_TRUE(T(5, 4)->HasLayer(3));
    EXPECT_FALSE(T(5, 5)->HasLayer(3));
}

// ---- Floor edging ----------------------------------------------------------------------------
struct EdgeCase
{
    const char* name;
    const char* rows[3];
    int layer1; // edging index or -1
    int layer2;
};

TEST_F(TextureTest, FloorTilesAreEdgedByTheirOrthogonalNeighbours)
{
    // Rock and pit both cause an edge, as the second case shows. Left with above, and right with
    // below, join into one corner piece on layer 1. Left with below has no joint piece and takes W
    // on layer 1 and S on layer 2. With all four sides closed the two corner pieces NW and SE
    // cover everything. Diagonal neighbours alone give nothing.
    const EdgeCase cases[] = {
        {"open", {"...", "...", "..."}, -1, -1},
        {"wall left and above, pit below", {"##.", "#..", ".o."}, ALG_EDGE_NW, ALG_EDGE_S},
        {"left only", {"#..", "#..", "#.."}, ALG_EDGE_W, -1},
        {"above only", {"###", "...", "..."}, ALG_EDGE_N, -1},
        {"right only", {"..#", "..#", "..#"}, ALG_EDGE_E, -1},
        {"below only", {"...", "...", "###"}, ALG_EDGE_S, -1},
        {"right and below", {"...", "..#", ".##"}, ALG_EDGE_SE, -1},
        {"left and below", {"...", "#..", "###"}, ALG_EDGE_W, ALG_EDGE_S},
        {"all four", {".#.", "#.#", ".#."}, ALG_EDGE_NW, ALG_EDGE_SE},
        {"diagonals only", {"#.#", "...", "#.#"}, -1, -1},
    };
    for(const EdgeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for(int x = 4; x <= 6; x++)
            for(int y = 4; y <= 6; y++) T(x, y)->mSolid = 1, T(x, y)->mPitFlag = 0;
        // Paint takes an array of non-const pointers, which the rows of a const case do not
        // convert to, so the three pointers are copied.
        const char* rows[3] = {c.rows[0], c.rows[1], c.rows[2]};
        Paint(5, 5, rows);
        Build();
        const ALGTile* t = T(5, 5);
        ASSERT_TRUE(t->HasLayer(0));
        // With one floor allocated the roll can only choose floor 0, which keeps this rectangle
        // fixed.
        EXPECT_TRUE(SameRect(t->mUVs[0], Stored(112 / 192.0f, 0, 127 / 192.0f, 15 / 192.0f)));
        EXPECT_EQ(t->HasLayer(1), c.layer1 != -1);
        // The rectangle is compared only when an edge is expected; for -1 the mask check above is
        // the whole test.
        if(c.layer1 != -1) EXPECT_TRUE(SameRect(t->mUVs[1], EdgePiece(c.layer1)));
        EXPECT_EQ(t->HasLayer(2), c.layer2 != -1);
        if(c.layer2 != -1) EXPECT_TRUE(SameRect(t->mUVs[2], EdgePiece(c.layer2)));
    }
}

// ---- Cliffs around pits --------------------------------------------------------------------------
struct CliffCase
{
    const char* name;
    const char* rows[3]; // the centre is the pit
    int layer0;          // cliff index or -1
    int layer1;
};

TEST_F(TextureTest, PitTilesTakeTheCliffPiecesOfTheirNeighbourhood)
{
    // Open means that the neighbour is not a pit, whether rock or floor. A pair of sides may have
    // a joint piece, such as 2 for above and right, or may need two layers, such as 3 and 4 for
    // left and right. Corners matter only where they are not already next to an open side: the
    // lone pit has four open corners and still takes just piece 18. Both upper corners share piece
    // 16 and both lower ones piece 17.
    const CliffCase cases[] = {
        {"lone pit", {"###", "#o#", "###"}, 18, -1},
        {"pits all round", {"ooo", "ooo", "ooo"}, -1, -1},
        {"only below open", {"ooo", "ooo", "o#o"}, 6, -1},
        {"below open, upper corners open", {"#o#", "ooo", "o#o"}, 6, 16},
        {"upper left corner only", {"#oo", "ooo", "ooo"}, 8, -1},
        {"upper right corner only", {"oo#", "ooo", "ooo"}, 9, -1},
        {"lower corners only", {"ooo", "ooo", "#o#"}, 17, -1},
        {"lower left corner only", {"ooo", "ooo", "#oo"}, 10, -1},
        {"upper right and lower right corners", {"oo#", "ooo", "oo#"}, 9, 11},
        {"left and right open", {"ooo", "#o#", "ooo"}, 3, 4},
        {"left and below open, upper right open", {"oo#", "#oo", "o#o"}, 5, 9},
        {"left and below open", {"ooo", "#oo", "o#o"}, 5, -1},
        {"left open, upper right open", {"oo#", "#oo", "ooo"}, 3, 9},
        {"left open", {"ooo", "#oo", "ooo"}, 3, -1},
        {"right and below open, upper left open", {"#oo", "oo#", "o#o"}, 7, 8},
        {"right open, upper left open", {"#oo", "oo#", "ooo"}, 4, 8},
        {"right open", {"ooo", "oo#", "ooo"}, 4, -1},
        {"above and below open", {"o#o", "ooo", "o#o"}, 1, 6},
        {"above open", {"o#o", "ooo", "ooo"}, 1, -1},
        {"above and right open", {"o#o", "oo#", "ooo"}, 2, -1},
        {"left and above open", {"o#o", "#oo", "ooo"}, 0, -1},
        {"all but below open", {"o#o", "#o#", "ooo"}, 12, -1},
        {"all but right open", {"o#o", "#oo", "o#o"}, 15, -1},
        {"all but above open", {"ooo", "#o#", "o#o"}, 14, -1},
        {"all but left open", {"o#o", "oo#", "o#o"}, 13, -1},
        {"floor counts as open", {"...", ".o.", "..."}, 18, -1},
    };
    for(const CliffCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        for(int x = 3; x <= 7; x++)
            for(int y = 3; y <= 7; y++) T(x, y)->mSolid = 1, T(x, y)->mPitFlag = 0;
        const char* rows[3] = {c.rows[0], c.rows[1], c.rows[2]};
        Paint(5, 5, rows);
        Build();
        const ALGTile* t = T(5, 5);
        EXPECT_EQ(t->HasLayer(0), c.layer0 != -1);
        // For the lone pit this is piece 18, cell (1, 1) of the cliff block, so atlas cell (1, 9)
        // less half a pixel on each side.
        if(c.layer0 != -1) EXPECT_TRUE(SameRect(t->mUVs[0], CliffPiece(c.layer0)));
        EXPECT_EQ(t->HasLayer(1), c.layer1 != -1);
        if(c.layer1 != -1) EXPECT_TRUE(SameRect(t->mUVs[1], CliffPiece(c.layer1)));
    }
}

// ---- Ladders and markers ---------------------------------------------------------------------
TEST_F(TextureTest, LaddersStandOnTheEntranceAndRunDownIntoTheExitHole)
{
    // Entrance at (3, 5) below rock, with floor to both sides and below so
    // that no edging takes its layer 2.
    const char* entrance[3] = {"###", "...", "..."};
    Paint(3, 5, entrance);
    T(3, 5)->mIsEntrance = true;
    // Exit: the floor tile (7, 4) above a 3 x 3 hole whose top centre carries the flag.
    T(7, 4)->mSolid = 0;
    // The hole covers x 6 to 8 and y 5 to 7, which makes (7, 5) its top centre and (7, 6) its
    // middle.
    for(int x = 6; x <= 8; x++)
        for(int y = 5; y <= 7; y++) T(x, y)->mPitFlag = 1;
    T(7, 5)->mIsExit = true;
    Build();

    EXPECT_TRUE(SameRect(T(3, 5)->mUVs[1], EdgePiece(ALG_EDGE_N)));
    // The entrance ladder is built upwards: its bottom piece, row 2, stands on the entrance tile,
    // and the two pieces above it go on layers 4 and 6 of the wall tile behind.
    EXPECT_TRUE(SameRect(T(3, 5)->mUVs[2], Cell(cxLadder[2], cxLadder[3] + 2)));
    EXPECT_TRUE(SameRect(T(3, 4)->mUVs[4], Cell(cxLadder[2], cxLadder[3] + 1)));
    EXPECT_TRUE(SameRect(T(3, 4)->mUVs[6], Cell(cxLadder[2], cxLadder[3])));

    // This floor tile has rock on three sides and a pit below, so edging fills its layers 1 and 2.
    // The ladder's top piece sits on layer 3, clear of both.
    EXPECT_TRUE(SameRect(T(7, 4)->mUVs[3], Cell(cxLadder[0], cxLadder[1])));
    EXPECT_TRUE(SameRect(T(7, 5)->mUVs[1], Cell(cxLadder[0], cxLadder[1] + 1)));
    EXPECT_TRUE(SameRect(T(7, 5)->mUVs[0], CliffPiece(1))); // the rim under the floor above
    EXPECT_TRUE(SameRect(T(7, 6)->mUVs[1], Cell(cxLadder[0], cxLadder[1] + 2)));
    EXPECT_FALSE(T(7, 6)->HasLayer(0)); // pits all round
}

TEST_F(TextureTest, TreasureSpawnsAndPathsGetTheirMarkers)
{
    T(4, 4)->mSolid = 0;
    T(4, 4)->mIsTreasure = true;
    T(6, 6)->mSolid = 0;
    // A spawn in slot 3 is enough to mark the tile, and it takes two pieces, on layers 9 and 10.
    // The path label below is also put in slot 3 and takes the third piece on layer 11.
    T(6, 6)->mEnemySpawn[3] = true;
    T(6, 7)->mSolid = 0;
    std::snprintf(T(6, 7)->mPathLabels[3], cxALGPathLabelLen, "D02");
    Build();
    EXPECT_TRUE(SameRect(T(4, 4)->mUVs[8], Cell(cxTreasure[0], cxTreasure[1])));
    EXPECT_TRUE(SameRect(T(6, 6)->mUVs[9], Cell(cxEnemy[0], cxEnemy[1])));
    EXPECT_TRUE(SameRect(T(6, 6)->mUVs[10], Cell(cxEnemy[0], cxEnemy[1] + 1)));
    EXPECT_TRUE(SameRect(T(6, 7)->mUVs[11], Cell(cxEnemy[0], cxEnemy[1] + 2)));
    EXPECT_FALSE(T(6, 7)->HasLayer(9));
}

TEST_F(TextureTest, FloorVariantsFollowTheRoll)
{
    // The expected floors are computed from the same static noise object the generator reads, so
    // it is seeded and booted before Build and not touched again until the comparison is done.
    QuillmossPerlin::xgStatic->SetSeed(99);
    QuillmossPerlin::xgStatic->Boot();
    mGen->AllocateFloors(3);
    for(int i = 0; i < 3; i++) mGen->SetFloorUV(i, 16 * i, 160);
    // Only the inner 10 x 10 tiles are opened, because the outermost ring gets no textures.
    for(int x = 1; x <= 10; x++)
        for(int y = 1; y <= 10; y++) T(x, y)->mSolid = 0;
    Build();
    int seen[3] = {};
    for(int x = 1; x <= 10; x++)
        for(int y = 1; y <= 10; y++)
        {
            // The offsets 0.55 and the third coordinate must equal those the generator uses, or
            // the roll differs and the wrong variant is expected.
            float roll =
                AdventureLevelGenerator::NormalizeRoll(QuillmossPerlin::xgStatic, x + 0.55f, y + 0.55f, 106.75f);
            // A roll of 0.5 gives 1.5, so floor 1, which starts at pixel 16. A roll of exactly 1
            // would give 3, one past the last floor, hence the limit of 2.
            int i = std::min(2, static_cast<int>(roll * 3));
            seen[i]++;
            EXPECT_TRUE(SameRect(T(x, y)->mUVs[0],
                                 Stored(16 * i / 192.0f, 160 / 192.0f, (16 * i + 15) / 192.0f, 175 / 192.0f)));
        }
    EXPECT_GT(seen[0] + seen[1] + seen[2], 0);
}

TEST_F(TextureTest, ASecondRunRebuildsTheLayersAndFollowsAMovedPattern)
{
    bool full[3][3] = {{true, true, true}, {true, true, true}, {true, true, true}};
    mGen->SetWallGridProperties(full, 0, 0, -1);
    Build();
    EXPECT_TRUE(SameRect(T(5, 5)->mUVs[5], Inset(1, 0, 0, 0)));
    mGen->SetPatternPosition(48, 96);
    T(5, 5)->mSolid = 0; // now floor: the wall layers go
    Build();
    // The wall shape was not described again, so the new position reaches it through the pattern
    // itself. (3, 3) is used because the opened tile (5, 5) is not among its neighbours.
    EXPECT_TRUE(SameRect(T(3, 3)->mUVs[5], Inset(1, 0, 48 / 192.0f, 96 / 192.0f)));
    // The earlier layers have to be cleared before a tile is textured again, or the old wall
    // pattern would lie over the floor.
    EXPECT_FALSE(T(5, 5)->HasLayer(5));
    EXPECT_TRUE(T(5, 5)->HasLayer(0));
}

TEST_F(TextureTest, WithoutAnAtlasOrFloorsTheStepWaits)
{
    // The atlas is still set here, so the missing floors alone hold the step back.
    mGen->AllocateFloors(0);
    mGen->BuildTextures();
    EXPECT_EQ(mGen->GetGenerationStep(), 6);

    AdventureLevelGenerator bare;
    bare.SizeMap(12, 12);
    // This time a floor is allocated and the step is right, which leaves the missing atlas as the
    // only obstacle.
    bare.AllocateFloors(1);
    bare.SetTextureMap("Root/Images/GeneratorTest/Sheets/Missing");
    EXPECT_EQ(bare.GetAtlas(), nullptr);
    bare.SetGenerationStep(6);
    bare.BuildTextures();
    EXPECT_EQ(bare.GetGenerationStep(), 6);
    // Step 7 runs only after step 4, 5 or 6.
    mGen->AllocateFloors(1);
    mGen->SetGenerationStep(3);
    mGen->BuildTextures();
    EXPECT_EQ(mGen->GetGenerationStep(), 3);
}

TEST_F(TextureTest, SetUVKeepsTwelveLayersAndMirrorsTheVerticalEdges)
{
    ALGTile tile;
    // Valid layers are 0 to 11. An index on either side of that range must leave the mask
    // untouched.
    tile.SetUV(12, 0.1f, 0.2f, 0.3f, 0.4f);
    tile.SetUV(-1, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(tile.mLayerMask, 0);
    tile.SetUV(11, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(tile.mLayerMask, 1 << 11);
    EXPECT_FLOAT_EQ(tile.mUVs[11].mTop, 0.8f);
    EXPECT_FLOAT_EQ(tile.mUVs[11].mBot, 0.6f);
    EXPECT_FLOAT_EQ(tile.mUVs[11].mLft, 0.1f);
    tile.ClearUVs();
    EXPECT_EQ(tile.mLayerMask, 0);
}

TEST_F(TextureTest, DebugColoursFollowTheDistanceBands)
{
    struct Case
    {
        int d;
        float r, g, b;
    };
    // After 0, which is white, the colours change every 20 steps and brighten within a band by
    // 0.025 a step from 0.5: 45 is the fifth step past 40, so red is 0.5 + 5 * 0.025 = 0.625. From
    // 100 on the band is open-ended and not clamped, so 130 gives a green of 1.25.
    const Case cases[] = {{0, 1, 1, 1},       {1, 0, 0, 0.525f},  {19, 0, 0, 0.975f},
                          {20, 0, 0.5f, 0},   {45, 0.625f, 0, 0}, {60, 1, 0, 0.5f},
                          {99, 1, 1, 0.975f}, {100, 1, 0.5f, 0},  {130, 1, 1.25f, 0}};
    for(const Case& c : cases)
    {
        float r, g, b;
        ALGTile::GetDebugColor(c.d, r, g, b);
        EXPECT_FLOAT_EQ(r, c.r) << c.d;
        EXPECT_FLOAT_EQ(g, c.g) << c.d;
        EXPECT_FLOAT_EQ(b, c.b) << c.d;
    }
}

// ---- The export's tile data ------------------------------------------------------------------
TEST_F(TextureTest, CompiledLayersHoldSheetNumbersAndTheRaisedLayersSitOneCellHigher)
{
    bool full[3][3] = {{true, true, true}, {true, true, true}, {true, true, true}};
    mGen->SetWallGridProperties(full, 1, 2, 5);
    const char* open[3] = {"...", "...", "..."};
    Paint(8, 8, open);
    Build();

    const int w = 12, h = 12;
    // Eight layers of w * h numbers, stored column by column at x * h + y. 777 is a number no tile
    // of this sheet can have, so a cell that still holds it was not written; an empty layer writes
    // -1 instead.
    std::vector<std::vector<int16_t>> numbers(8, std::vector<int16_t>(w * h, 777));
    int16_t* layers[8];
    for(int i = 0; i < 8; i++) layers[i] = numbers[i].data();
    std::vector<std::vector<uint8_t>> codes(w, std::vector<uint8_t>(h, 9));
    uint8_t* columns[12];
    for(int x = 0; x < w; x++) columns[x] = codes[x].data();
    int sheetW = 0, sheetH = 0;
    mGen->GetAtlasCells(sheetW, sheetH);
    ASSERT_EQ(sheetW, 12);
    ASSERT_EQ(sheetH, 12);
    for(int x = 0; x < w; x++)
        for(int y = 0; y < h; y++) mGen->GetTile(x, y)->CompileDataTo(x, y, w, h, layers, columns, sheetW, sheetH);

    // Cells count from the sheet's bottom row, as the image is stored.
    auto number = [](int column, int row) { return column + (11 - row) * 12; };
    // Rock at (5, 5): the fill (pattern cell (1, 1)) on Layer3, pattern 2
    // (cell (0, 0)) on Layer5 one cell higher, blackout 5 on Layer7 likewise.
    EXPECT_EQ(numbers[3][5 * h + 5], number(1, 1));
    // Layer 5 of the tile in row 5 is written to row 4. Cell (0, 0) is in the top row of the
    // sheet, so its number is 0 + 11 * 12 = 132.
    EXPECT_EQ(numbers[5][5 * h + 4], number(0, 0));
    // Blackout 5 is cell (2, 1) of its block, atlas cell (6, 7), which gives 6 + 4 * 12 = 54.
    EXPECT_EQ(numbers[7][5 * h + 4], number(cxBlackout[0] + 2, cxBlackout[1] + 1));
    EXPECT_EQ(numbers[0][5 * h + 5], -1);
    // Floor at (8, 8): its floor on Layer0, nothing on the rest.
    EXPECT_EQ(numbers[0][8 * h + 8], number(cxFloorPx[0] / 16, cxFloorPx[1] / 16));
    EXPECT_EQ(numbers[1][8 * h + 8], -1);
    // Floor edging at the open patch's top-left corner, an exact cell.
    EXPECT_EQ(numbers[1][7 * h + 7], number(cxEdge[0], cxEdge[1]));
    // The top row writes nothing into the raised layers; the bottom row of a
    // column takes the raised layers of nobody.
    EXPECT_EQ(numbers[5][4 * h + 11], 777);
    for(int x = 0; x < w; x++) EXPECT_EQ(numbers[0][x * h + 0], -1);

    EXPECT_EQ(codes[8][8], 0);
    EXPECT_EQ(codes[5][5], 1);
    // The flag leaves the tile solid, so its code stays 1: the code separates floor from
    // everything else and does not tell a pit from a wall.
    T(3, 3)->mPitFlag = 1;
    T(3, 3)->CompileDataTo(3, 3, w, h, layers, columns, sheetW, sheetH);
    EXPECT_EQ(codes[3][3], 1);

    // A top-row tile whose raised layers are set writes nothing into the
    // column before it.
    T(3, 0)->SetUV(5, 0.0f, 0.0f, cw, cw);
    // One cell above (3, 0) would be index 3 * 12 - 1 = 35, and that is also 2 * 12 + 11, the
    // bottom of column 2. The marker 555 shows whether the write was skipped.
    numbers[5][2 * h + 11] = 555;
    T(3, 0)->CompileDataTo(3, 0, w, h, layers, columns, sheetW, sheetH);
    EXPECT_EQ(numbers[5][2 * h + 11], 555);
    // Outside the map nothing is written.
    T(3, 3)->CompileDataTo(12, 3, w, h, layers, columns, sheetW, sheetH);
}

TEST_F(TextureTest, TileNumbersFollowTheAtlasSheetSize)
{
    // A 256 x 128 sheet: 16 cells to a row, 8 rows.
    AmberBitmap* wide = new AmberBitmap();
    wide->SetSizes(256, 128);
    DataLibrary::Fetch()->AddPath("Root/Images/GeneratorTest/Sheets/Wide");
    DataLibrary::Fetch()->RegisterPointer("Root/Images/GeneratorTest/Sheets/Wide", wide, &AmberBitmap::DeleteThis);
    mGen->SetTextureMap("Root/Images/GeneratorTest/Sheets/Wide");
    // Set after the atlas is changed, so that the piece is cut with the new cell size of 16/256 by
    // 16/128.
    mGen->SetTreasurePosition(13, 2);
    int columns = 0, rows = 0;
    mGen->GetAtlasCells(columns, rows);
    EXPECT_EQ(columns, 16);
    EXPECT_EQ(rows, 8);
    ALGTile tile;
    tile.SetUV(0, mGen->GetTextureData().mTreasure);
    // Row 2 from the top is row 5 from the bottom, so the number is 13 + 5 * 16 = 93.
    EXPECT_EQ(ALGTile::TileNumberOf(tile.mUVs[0], columns, rows), 13 + (7 - 2) * 16);

    AdventureLevelGenerator bare;
    // With no atlas the generator reports a 12 x 12 sheet, so a caller still gets usable counts.
    bare.GetAtlasCells(columns, rows);
    EXPECT_EQ(columns, 12);
    EXPECT_EQ(rows, 12);
}
