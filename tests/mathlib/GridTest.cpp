/*
 * Checks a grid builder and the list of linked cells made from it. BuildGrid returns columns of
 * integers with a border of one cell around the real ones, numbers cells outward from a start and
 * leaves the rest at -1. BuildGridList then appends one package per requested number, holding the
 * neighbours' numbers and a position. The grid must be given back through DeallocateGrid, while
 * the packages belong to the list or to the caller, depending on how the list was made.
 */
#include "Macros/GridHandler.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Owns a grid for the length of a test.
struct Grid
{
    // Indexed as [x][y], column first; real cells start at 1 because index 0 is the border.
    int** cells;
    // Kept because freeing the grid needs the same width it was built with.
    int width;
    Grid(int w, int h, int sx, int sy, int count) : cells(GridHandler::BuildGrid(w, h, sx, sy, count)), width(w) {}
    ~Grid() { GridHandler::DeallocateGrid(cells, width); }
};

// Rows of the real cells (y = 1 .. height), each x = 1 .. width.
std::vector<std::vector<int>> Rows(const Grid& g, int width, int height)
{
    std::vector<std::vector<int>> rows;
    for(int y = 1; y <= height; y++)
    {
        std::vector<int> row;
        // Swaps the column-first storage into rows, so the expected tables read the way the grid
        // looks.
        for(int x = 1; x <= width; x++) row.push_back(g.cells[x][y]);
        rows.push_back(row);
    }
    return rows;
}
} // namespace

TEST(GridHandler, NumbersCellsOutwardFromTheStart)
{
    struct Case
    {
        const char* name;
        // The start is counted from 0 without the border, so start (1, 1) is stored at
        // cells[2][2].
        int width, height, startX, startY, count;
        std::vector<std::vector<int>> rows;
    };
    // Numbers spread breadth first, and each cell tries up, down, right, then left: in the first
    // case the centre is 0, the cell above 1, below 2, right 3 and left 4. In the second case the
    // x of -1 goes to column 2 instead of being clamped to 0.
    std::vector<Case> cases = {
        {"3x3 count 5 from the centre", 3, 3, 1, 1, 5, {{-1, 1, -1}, {4, 0, 3}, {-1, 2, -1}}},
        {"start (-1, 7) on 4x2 starts at (2, 1)", 4, 2, -1, 7, 1, {{-1, -1, -1, -1}, {-1, -1, 0, -1}}},
        {"count above the cell total fills everything", 2, 2, 0, 0, 9, {{0, 2}, {1, 3}}},
        {"full 3x1 row from the left", 3, 1, 0, 0, 3, {{0, 1, 2}}},
        {"count 0 numbers nothing", 2, 2, 0, 0, 0, {{-1, -1}, {-1, -1}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Grid g(c.width, c.height, c.startX, c.startY, c.count);
        // Rows reads through the pointer, so a null grid has to end the test here.
        ASSERT_NE(g.cells, nullptr);
        EXPECT_EQ(Rows(g, c.width, c.height), c.rows);
        // The outer ring stays empty.
        for(int x = 0; x < c.width + 2; x++)
        {
            // The border value matches the -1 that packages carry for a missing neighbour.
            EXPECT_EQ(g.cells[x][0], -1);
            EXPECT_EQ(g.cells[x][c.height + 1], -1);
        }
        for(int y = 0; y < c.height + 2; y++)
        {
            EXPECT_EQ(g.cells[0][y], -1);
            EXPECT_EQ(g.cells[c.width + 1][y], -1);
        }
    }
}

TEST(GridHandler, RefusesEmptySizes)
{
    EXPECT_EQ(GridHandler::BuildGrid(0, 3, 0, 0, 1), nullptr);
    EXPECT_EQ(GridHandler::BuildGrid(3, -1, 0, 0, 1), nullptr);
    GridHandler::DeallocateGrid(nullptr, 3); // nothing happens
}

TEST(GridHandler, PackagesHoldNeighboursAndPositions)
{
    // Full 3x3 from the top-left corner: numbering
    //   0 2 5
    //   1 4 7
    //   3 6 8
    Grid g(3, 3, 0, 0, 9);
    ASSERT_EQ(Rows(g, 3, 3), (std::vector<std::vector<int>>{{0, 2, 5}, {1, 4, 7}, {3, 6, 8}}));

    // Made with true, the list owns its elements and frees the packages when it goes out of scope.
    AmberLinkedList list(true);
    GridHandler::BuildGridList(&list, g.cells, 3, 3, 9, 100.0f, 200.0f, 10.0f, 20.0f);
    ASSERT_EQ(list.GetListSize(), 9);
    EXPECT_STREQ(list.GetNameOfElementBySlot(0), "X");

    struct Expect
    {
        // Neighbours are given as cell numbers, which are also slots in this list. Entry 4 sits in
        // the middle of the drawing above, so it has 1 to the left, 2 above, 7 to the right and 6
        // below.
        int entry, left, up, right, down;
        float x, y;
    };
    // Midpoints (3 + 2) / 2 = 2, so column 1 lies at 100 - 10 and row 1 at 200 - 20.
    std::vector<Expect> expected = {
        {0, -1, -1, 2, 1, 90, 180},
        {4, 1, 2, 7, 6, 100, 200},
        {8, 6, 7, -1, -1, 110, 220},
        {5, 2, -1, -1, 7, 110, 180},
    };
    for(const Expect& e : expected)
    {
        SCOPED_TRACE(e.entry);
        GridPackage* p = static_cast<GridPackage*>(list.GetElementBySlot(e.entry));
        ASSERT_NE(p, nullptr);
        // Stays 0 even for entry 8, so the field does not carry the cell's number.
        EXPECT_EQ(p->mIndex, 0);
        EXPECT_EQ(p->mLft, e.left);
        EXPECT_EQ(p->mTop, e.up);
        EXPECT_EQ(p->mRgt, e.right);
        EXPECT_EQ(p->mBot, e.down);
        EXPECT_FLOAT_EQ(p->mXPos, e.x);
        EXPECT_FLOAT_EQ(p->mYPos, e.y);
    }
}

TEST(GridHandler, PackagesBeyondTheNumberedCellsStayZero)
{
    Grid g(2, 1, 0, 0, 5); // only two cells exist
    AmberLinkedList list(true);
    // The count decides how many packages are appended, even where no cell has a matching number.
    GridHandler::BuildGridList(&list, g.cells, 2, 1, 5, 0, 0, 1, 1);
    ASSERT_EQ(list.GetListSize(), 5);
    for(int slot = 2; slot < 5; slot++)
    {
        GridPackage* p = static_cast<GridPackage*>(list.GetElementBySlot(slot));
        EXPECT_EQ(p->mLft, 0);
        EXPECT_EQ(p->mTop, 0);
        EXPECT_EQ(p->mRgt, 0);
        EXPECT_EQ(p->mBot, 0);
        EXPECT_FLOAT_EQ(p->mXPos, 0);
        EXPECT_FLOAT_EQ(p->mYPos, 0);
    }
    GridPackage* first = static_cast<GridPackage*>(list.GetElementBySlot(0));
    EXPECT_EQ(first->mRgt, 1);
}

TEST(GridHandler, EntriesAddressTheAppendedPackagesNotEarlierEntries)
{
    Grid g(2, 1, 0, 0, 2);
    // Made with false, the list only refers to its elements; it must not free the local variable
    // added next.
    AmberLinkedList list(false);
    int earlier = 1234;
    list.AddElementAsTail("Earlier", &earlier);
    GridHandler::BuildGridList(&list, g.cells, 2, 1, 2, 0, 0, 1, 1);
    ASSERT_EQ(list.GetListSize(), 3);
    // The older entry holds slot 0. If cell number 0 were taken as slot 0 of the whole list,
    // package data would be written over this integer.
    EXPECT_EQ(earlier, 1234);
    // Cell 0 is at slot 1 here, yet its right neighbour is still stored as cell number 1, not as
    // slot 2.
    GridPackage* zero = static_cast<GridPackage*>(list.GetElementBySlot(1));
    EXPECT_EQ(zero->mRgt, 1);
    EXPECT_EQ(zero->mLft, -1);
    // The referring list does not free its packages.
    free(list.GetElementBySlot(1));
    free(list.GetElementBySlot(2));
}

TEST(GridHandler, BuildGridListIgnoresBadArguments)
{
    Grid g(2, 2, 0, 0, 4);
    AmberLinkedList list(true);
    // One argument is bad in each call: a null list, a null grid, a width of 0 and a count of 0.
    // None of them may append anything.
    GridHandler::BuildGridList(nullptr, g.cells, 2, 2, 4, 0, 0, 1, 1);
    GridHandler::BuildGridList(&list, nullptr, 2, 2, 4, 0, 0, 1, 1);
    GridHandler::BuildGridList(&list, g.cells, 0, 2, 4, 0, 0, 1, 1);
    GridHandler::BuildGridList(&list, g.cells, 2, 2, 0, 0, 0, 1, 1);
    EXPECT_EQ(list.GetListSize(), 0);
}
