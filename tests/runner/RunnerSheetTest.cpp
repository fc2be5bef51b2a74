// Cutting the runner's sprite sheet: which cells become which images, their
// texture rectangles, and when the sheet counts as ready.
#include "RunnerFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "TestWidgets.h"

#include <vector>

namespace
{
// Adds a data library that knows the sheet's path but holds no images yet, so each test decides
// which images exist before it calls Construct.
class RunnerSheetTest : public RunnerTest
{
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        // The library must be made before Fetch is used on the next line.
        mManagers->Make(&Global::mDataLibrary);
        DataLibrary::Fetch()->AddPath(RunningMinigame::cxSheetPath);
    }
    void TearDown() override { RunnerTest::TearDown(); }
    // Registers the first count pages in order; passing 5 leaves the page at index 5 missing.
    void RegisterTutorials(int count)
    {
        for(int i = 0; i < count; i++) quilltest::RegisterBlankImage(RunningMinigame::cxTutorialPaths[i], 1366, 768);
    }
};

// Size of the sheet in texels, 8 by 10 cells of 16. It must match the 128 by 160 image the tests
// register, or each expected rectangle shifts.
constexpr float kW = 128.0f, kH = 160.0f;

// Texture coordinates with the vertical axis pointing up, so top is the larger value.
struct Rect
{
    float left, top, right, bottom;
};

// The texture rectangle of cols x rows cells from (c, r), flipped, shrunk
// by half a texel when it is a cell image.
Rect Expected(int c, int r, int cols, int rows, bool shrunk)
{
    // Cell (3, 0) of one by one gives left 48/128 = 0.375, right 64/128 = 0.5, top 1 and bottom 1
    // - 16/160 = 0.9.
    Rect rect{c * 16.0f / kW, 1.0f - r * 16.0f / kH, (c + cols) * 16.0f / kW, 1.0f - (r + rows) * 16.0f / kH};
    if(shrunk)
    {
        // Each edge moves inwards by half a texel, 0.5/128 across and 0.5/160 down; top is lowered
        // and bottom raised because of the flip.
        rect.left += 0.5f / kW;
        rect.right -= 0.5f / kW;
        rect.top -= 0.5f / kH;
        rect.bottom += 0.5f / kH;
    }
    return rect;
}

// The null check ends only this helper, not the calling test. The tolerance is far below half a
// texel, so a shrunk rectangle can't pass for an unshrunk one.
void ExpectImage(const AmberBitmap* image, const Rect& rect, int width, int height)
{
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), width);
    EXPECT_EQ(image->GetHeight(), height);
    EXPECT_NEAR(image->GetAtlasLft(), rect.left, 1e-6f);
    EXPECT_NEAR(image->GetAtlasTop(), rect.top, 1e-6f);
    EXPECT_NEAR(image->GetAtlasRgt(), rect.right, 1e-6f);
    EXPECT_NEAR(image->GetAtlasBot(), rect.bottom, 1e-6f);
}
}

TEST_F(RunnerSheetTest, TheSheetIsCutIntoItsPieces)
{
    AmberBitmap* sheet = quilltest::RegisterBlankImage(RunningMinigame::cxSheetPath, 128, 160);
    RegisterTutorials(6);
    RunningMinigame game;
    game.Construct();
    ASSERT_TRUE(game.IsSheetReady());

    ExpectImage(game.GetHeartImg(), Expected(3, 0, 1, 1, false), 16, 16);
    for(int i = 0; i < 3; i++)
    {
        SCOPED_TRACE(i);
        // Bars lie in row 0 at columns 4 to 6, banners in row 1 at columns 2 to 4, none of them
        // shrunk.
        ExpectImage(game.GetBarImg(i), Expected(4 + i, 0, 1, 1, false), 16, 16);
        ExpectImage(game.GetBannerImg(i), Expected(2 + i, 1, 1, 1, false), 16, 16);
    }
    struct Cell
    {
        // Position and extent are in cells, w and h in pixels. The pixel size is listed separately
        // because it doesn't always follow from the cells: slots 22 and 23 span 2 by 3 cells, 32
        // by 48 texels, but report 32 by 40.
        int slot, c, r, cols, rows, w, h;
    };
    const std::vector<Cell> cells = {
        {0, 0, 0, 1, 1, 16, 16},  {2, 2, 0, 1, 1, 16, 16},  {3, 0, 1, 1, 1, 16, 16},  {4, 1, 1, 1, 1, 16, 16},
        {5, 0, 2, 1, 1, 16, 16},  {12, 7, 2, 1, 1, 16, 16}, {13, 0, 3, 1, 2, 16, 32}, {14, 1, 3, 1, 1, 16, 16},
        {15, 1, 4, 1, 1, 16, 16}, {16, 0, 5, 1, 2, 16, 32}, {18, 2, 5, 1, 2, 16, 32}, {19, 0, 7, 1, 2, 16, 32},
        {21, 2, 7, 1, 2, 16, 32}, {22, 3, 3, 2, 3, 32, 40}, {23, 5, 3, 2, 3, 32, 40},
    };
    for(const Cell& c : cells)
    {
        SCOPED_TRACE(c.slot);
        ExpectImage(game.GetCellImg(c.slot), Expected(c.c, c.r, c.cols, c.rows, true), c.w, c.h);
    }
    // The tutorial pages are the data library's own images.
    for(int i = 0; i < 6; i++)
        EXPECT_EQ(game.GetCellImg(24 + i), DataLibrary::Fetch()->GetBitmap(RunningMinigame::cxTutorialPaths[i]));
    // Cutting again does nothing once ready.
    AmberBitmap* heart = game.GetHeartImg();
    // The same pointer afterwards shows that the pieces were kept and not made anew.
    game.Construct();
    EXPECT_EQ(game.GetHeartImg(), heart);
    EXPECT_NE(sheet, nullptr);
}

TEST_F(RunnerSheetTest, AMissingSheetOrPageLeavesItUnready)
{
    {
        // In its own scope, so this runner is gone before the sheet is registered below.
        RunningMinigame game;
        game.Construct();
        EXPECT_FALSE(game.IsSheetReady());
        EXPECT_EQ(game.GetHeartImg(), nullptr);
        // Unready, it draws nothing, whatever the fade (no display needed).
        game.Activate();
        Steps(game, 95);
        game.Render();
    }
    quilltest::RegisterBlankImage(RunningMinigame::cxSheetPath, 128, 160);
    RegisterTutorials(5);
    RunningMinigame game;
    game.Construct();
    EXPECT_FALSE(game.IsSheetReady());
    // The sheet alone is enough for the pieces to be cut; being ready also takes all six pages.
    EXPECT_NE(game.GetHeartImg(), nullptr);
    // The last page arrives: the next Construct cuts afresh and is ready.
    quilltest::RegisterBlankImage(RunningMinigame::cxTutorialPaths[5], 1366, 768);
    game.Construct();
    EXPECT_TRUE(game.IsSheetReady());
}

TEST_F(RunnerSheetTest, ASubBitmapSharesTheTextureWithoutOwningIt)
{
    // The vertical edges go in measured from the top and come out flipped: 0.75 is stored as 1 -
    // 0.75 = 0.25, while 0.5 stays 0.5.
    AmberBitmap* piece = MakeSubBitmapOf(0, 16, 32, 0.25f, 0.5f, 0.5f, 0.75f);
    EXPECT_EQ(piece->GetWidth(), 16);
    EXPECT_EQ(piece->GetHeight(), 32);
    EXPECT_FLOAT_EQ(piece->GetAtlasLft(), 0.25f);
    EXPECT_FLOAT_EQ(piece->GetAtlasTop(), 0.5f);
    EXPECT_FLOAT_EQ(piece->GetAtlasRgt(), 0.5f);
    EXPECT_FLOAT_EQ(piece->GetAtlasBot(), 0.25f);
    // The piece belongs to the caller, who deletes it.
    delete piece;
}
