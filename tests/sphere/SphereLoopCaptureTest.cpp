// Loop capture on the sphere grid against a reference: the walker that tries
// every rectangle-like path of red spheres from the collected cell, branching
// at every cell, as the level first did it. Both must leave the same grid on
// every layout; the walker is exponential, so the grids stay small.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"
#include "Classes/World/BlueSphereLevel/SphereLoopCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// A grid that wraps in both directions: At folds any coordinates into range, so callers may step
// past an edge without checking. The sizes must be positive before At is used.
struct Grid
{
    int xSize = 0, ySize = 0;
    std::vector<int32_t> cells; // column by column, as the level stores them

    int32_t& At(int x, int y) { return cells[static_cast<size_t>(Wrap(x, xSize)) * ySize + Wrap(y, ySize)]; }
    static int Wrap(int v, int size)
    {
        // The remainder keeps the sign of v, so -1 on a grid of 5 gives -1 and is lifted to 4,
        // while 7 gives 2.
        int r = v % size;
        return r < 0 ? r + size : r;
    }
};

// Rows of text, one character per cell: '.' empty, 'R' red, 'T' touched,
// 'B' blue, 'U' bumper, 'S' spring.
Grid FromRows(const std::vector<std::string>& rows)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter. Characters outside the legend become empty cells.
    Grid g;
    g.ySize = static_cast<int>(rows.size());
    g.xSize = static_cast<int>(rows[0].size());
    g.cells.assign(static_cast<size_t>(g.xSize) * g.ySize, BSL_EMPTY);
    for(int y = 0; y < g.ySize; y++)
        for(int x = 0; x < g.xSize; x++)
        {
            char c = rows[y][x];
            g.At(x, y) = c == 'R'   ? BSL_RED
                         : c == 'T' ? BSL_TOUCHED
                         : c == 'B' ? BSL_BLUE
                         : c == 'U' ? BSL_BUMPER
                         : c == 'S' ? BSL_SPRING
                                    : BSL_EMPTY;
        }
    return g;
}

std::vector<std::string> ToRows(Grid& g)
{
    std::vector<std::string> rows(g.ySize, std::string(g.xSize, '.'));
    for(int y = 0; y < g.ySize; y++)
        for(int x = 0; x < g.xSize; x++)
        {
            int32_t v = g.At(x, y);
            rows[y][x] = v == BSL_RED       ? 'R'
                         : v == BSL_TOUCHED ? 'T'
                         : v == BSL_BLUE    ? 'B'
                         : v == BSL_BUMPER  ? 'U'
                         : v == BSL_SPRING  ? 'S'
                                            : '.';
        }
    return rows;
}

// ---- The reference walker ----------------------------------------------------------------------
struct RefBox
{
    // All four edges are inclusive and stay unwrapped, so lft may be negative and rgt may pass
    // xSize. That keeps width and height plain differences for a box across an edge.
    int lft, top, rgt, bot;
};

class Reference
{
public:
    explicit Reference(Grid& g) : g(g) {}

    bool Red(int x, int y) { return g.At(x, y) == BSL_RED || g.At(x, y) == BSL_TOUCHED; }

    // Follows one straight leg and, at each cell where a turn is allowed, recurses for the next
    // leg before going on straight. Directions are 0 up, 2 right, 4 down and 6 left; turnKind 1
    // turns anticlockwise, otherwise clockwise. The box is passed by value, so each branch keeps
    // its own edges.
    void Walk(int ox, int oy, int x, int y, int direction, int turnKind, int turnsLeft, RefBox box)
    {
        bool alongX = direction == 2 || direction == 6;
        // A leg may run one full lap and end on the cell it left. The two by two case needs this:
        // from (1,0) the box is 1..3 by 0..2, and its inside cell (2,1) wraps to (0,1).
        int budget = alongX ? g.xSize : g.ySize;
        int dx = direction == 2 ? 1 : direction == 6 ? -1 : 0;
        int dy = direction == 4 ? 1 : direction == 0 ? -1 : 0;
        while(budget-- > 0)
        {
            x += dx;
            y += dy;
            if(!Red(x, y)) return;
            // Four legs fix the four edges. A fifth leg only returns along the side the walk
            // started on, so it must leave the box alone.
            if(turnsLeft > 0)
            {
                if(direction == 0) box.top = y;
                else if(direction == 2) box.rgt = x;
                else if(direction == 4) box.bot = y;
                else box.lft = x;
            }
            // The fourth leg heads back towards the starting row or column. Once past it, the walk
            // can no longer close the rectangle and is dropped.
            if(turnsLeft == 1 && ((direction == 0 && y < oy) || (direction == 4 && y > oy) ||
                                  (direction == 2 && x > ox) || (direction == 6 && x < ox)))
                return;
            // Closing on the fourth leg means the start was a corner, on the fifth a point along a
            // side. The comparison is wrapped, so a red row round the globe also closes: from
            // (0,0) the table's box is 3..5 by 0..2, and the last leg runs right from x = 3 to x =
            // 8, which is column 0.
            if(turnsLeft <= 1 && Grid::Wrap(x, g.xSize) == Grid::Wrap(ox, g.xSize) &&
               Grid::Wrap(y, g.ySize) == Grid::Wrap(oy, g.ySize))
            {
                // A difference of 2 leaves at least one cell inside, so a solid 2x2 block of red
                // is not recorded.
                if(box.rgt - box.lft >= 2 && box.bot - box.top >= 2) boxes.push_back(box);
                return;
            }
            // The first three turns may come at any cell, but the fourth only level with the
            // start, because the last leg has to run along the start's own row or column.
            if(turnsLeft >= 2 || (turnsLeft == 1 && (alongX ? x == ox : y == oy)))
                Walk(ox, oy, x, y, turnKind == 1 ? (direction + 6) % 8 : (direction + 2) % 8, turnKind, turnsLeft - 1,
                     box);
        }
    }

    // The cell (x, y) must already be marked touched: Walk tests for red before it tests for
    // closing, so a start still blue would never close a loop. Boxes pile up in the member list,
    // so use a new Reference for each capture.
    bool Capture(int x, int y)
    {
        for(int d = 0; d < 8; d += 2)
        {
            Walk(x, y, x, y, d, 2, 4, {x, y, x, y});
            Walk(x, y, x, y, d, 1, 4, {x, y, x, y});
        }
        // Boxes are judged on the untouched grid and emptied in the copy. Otherwise clearing one
        // box would put empty cells inside an overlapping one and make the result depend on their
        // order.
        Grid copy = g;
        bool emptied = false;
        for(const RefBox& b : boxes)
        {
            bool allBlue = true;
            for(int bx = b.lft + 1; bx < b.rgt && allBlue; bx++)
                for(int by = b.top + 1; by < b.bot && allBlue; by++) allBlue = g.At(bx, by) == BSL_BLUE;
            if(!allBlue) continue;
            for(int bx = b.lft; bx <= b.rgt; bx++)
                for(int by = b.top; by <= b.bot; by++)
                {
                    int32_t& c = copy.At(bx, by);
                    // Red border cells stay red; only touched and blue cells are emptied. A box
                    // found twice, once in each turning sense, does no harm.
                    if(c != BSL_TOUCHED && c != BSL_BLUE) continue;
                    c = BSL_EMPTY;
                    emptied = true;
                }
        }
        g = copy;
        return emptied;
    }

    Grid& g;
    std::vector<RefBox> boxes;
};

// Collects (x, y) on two copies of the grid, once through each capture.
void ExpectSameCapture(const Grid& start, int x, int y, const std::string& name)
{
    Grid ours = start, theirs = start;
    ours.At(x, y) = BSL_TOUCHED;
    theirs.At(x, y) = BSL_TOUCHED;
    bool oursEmptied = CaptureSphereLoops(ours.cells.data(), ours.xSize, ours.ySize, x, y);
    bool theirsEmptied = Reference(theirs).Capture(x, y);
    EXPECT_EQ(ToRows(ours), ToRows(theirs)) << name << " at " << x << "," << y;
    EXPECT_EQ(oursEmptied, theirsEmptied) << name << " at " << x << "," << y;
}
}

// Each layout is checked against the walker and against a result written by hand, so a mistake
// shared by both captures still shows. In the first case the walk from (2,1) goes right to x = 3,
// down to y = 3, left to x = 1, up to y = 1 and back, giving the box 1..3 by 1..3 round the blue
// cell (2,2).
TEST(SphereLoopCapture, ClearsWhatTheExhaustiveWalkerClearsOnATableOfGrids)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int x, y; // the blue cell collected
        bool clears;
    };
    const std::vector<Case> cases = {
        {"ring away from the edges, entered mid-side",
         {".......", ".RBR...", ".RBR...", ".RRR...", "......B"},
         2,
         1,
         true},
        {"entered at a corner", {".......", ".BRR...", ".RBR...", ".RRR...", "......B"}, 1, 1, true},
        {"entered at each side of a 3x2 block",
         {"........", ".RRRRR..", ".RBBBR..", ".RBBBR..", ".RRBRR..", "........"},
         3,
         4,
         true},
        {"a red sphere inside clears nothing", {".......", ".RBR...", ".RRR...", ".RRR...", "......."}, 2, 1, false},
        {"an L-shaped blue region is no box",
         {"........", ".RRRRR..", ".RBBBR..", ".RBRRR..", ".RBR....", ".RRR....", "........"},
         2,
         1,
         false},
        {"an open ring", {".......", ".RRB...", ".RB....", ".RRR...", "......."}, 3, 1, false},
        {"a ring with a missing corner", {".......", "..RB...", ".RBR...", ".RRR...", "......."}, 3, 1, false},
        {"blue regions joined under a red divider make no box",
         {".........", ".RRRRRRR.", ".RBBRBBR.", ".RBBBBBR.", ".RRRRRRR.", "........."},
         4,
         1,
         false},
        {"two boxes meet at the collected corner",
         {"........", ".RRR....", ".RBR....", ".RRBRR..", "...RBR..", "...RRR..", "........"},
         3,
         3,
         true},
        {"across the left and right edges", {"RB..R", "BR..R", "RR..R", ".....", "..B.."}, 1, 0, true},
        {"across the top and bottom edges", {"RBR..", ".....", "B....", "RRR..", "RBR.."}, 1, 0, true},
        {"across all four edges at once", {"BR.RB", "RR.RR", ".....", "RR.RR", "BR.RB"}, 1, 1, true},
        {"a box as wide as the globe", {"RRRR", "BBBB", "RRRR", "...."}, 1, 0, false},
        {"a box as wide as the globe, blue under a red row", {"RRRR", "BBBR", "RRRR", "...."}, 1, 2, true},
        {"a blue band round the globe", {"RRRRR", "BBBBB", "RRRRR", "....."}, 2, 0, false},
        {"a red row round the globe closes on a box along it",
         {"RRRRRRRR", "BR.RBR..", "RR.RRR..", "........", "........"},
         0,
         0,
         true},
        {"a red column round the globe closes on a box beside it",
         {"R..", "R..", "R..", "RRR", "RBR", "RRR", "R..", "R.."},
         0,
         1,
         true},
        {"a bumper in the border", {".......", ".RUB...", ".RBR...", ".RRR...", "......."}, 3, 1, false},
        {"a spring inside", {".......", ".RRB...", ".RSR...", ".RRR...", "......."}, 3, 1, false},
        {"one cell wide grid", {"R", "B", "R", "B"}, 0, 1, false},
        {"two by two: a lone blue closed in over the wrap", {"RB", "BR"}, 1, 0, true},
        {"all blue", {"BBBB", "BBBB", "BBBB"}, 1, 1, false},
    };
    for(const Case& c : cases)
    {
        Grid g = FromRows(c.rows);
        ExpectSameCapture(g, c.x, c.y, c.name);
        // The capture changes the cells in place, so this second check needs its own copy with the
        // collected cell marked again.
        Grid ours = g;
        ours.At(c.x, c.y) = BSL_TOUCHED;
        EXPECT_EQ(CaptureSphereLoops(ours.cells.data(), ours.xSize, ours.ySize, c.x, c.y), c.clears) << c.name;
    }
}

// Grids of every mix, many of them loop-rich: rings stamped over a random
// background, every cell tried as the collected one.
TEST(SphereLoopCapture, ClearsWhatTheExhaustiveWalkerClearsOnRandomGrids)
{
    // The fixed seed and plain remainders give the same grids on every run, so the round number in
    // a failure message is enough to find the layout again.
    std::mt19937 rng(1234);
    int cleared = 0;
    for(int round = 0; round < 400; round++)
    {
        Grid g;
        g.xSize = 3 + static_cast<int>(rng() % 7);
        g.ySize = 3 + static_cast<int>(rng() % 7);
        g.cells.resize(static_cast<size_t>(g.xSize) * g.ySize);
        int redShare = 20 + static_cast<int>(rng() % 40);
        for(int32_t& c : g.cells)
        {
            int r = static_cast<int>(rng() % 100);
            // With a redShare of 35, rolls 0 to 34 give red, 35 to 89 blue and 90 to 99 empty.
            c = r < redShare ? BSL_RED : r < 90 ? BSL_BLUE : BSL_EMPTY;
        }
        for(int rings = static_cast<int>(rng() % 3); rings > 0; rings--)
        {
            int lx = static_cast<int>(rng() % g.xSize), ty = static_cast<int>(rng() % g.ySize);
            // A ring covers w + 1 columns, from 3 up to xSize + 2, so it has an inside at the
            // smallest size and can overlap itself round the wrap at the largest.
            int w = 2 + static_cast<int>(rng() % g.xSize), h = 2 + static_cast<int>(rng() % g.ySize);
            for(int bx = lx; bx <= lx + w; bx++)
                for(int by = ty; by <= ty + h; by++)
                    g.At(bx, by) = (bx == lx || bx == lx + w || by == ty || by == ty + h) ? BSL_RED : BSL_BLUE;
        }
        for(int x = 0; x < g.xSize; x++)
            for(int y = 0; y < g.ySize; y++)
            {
                if(g.At(x, y) != BSL_BLUE) continue;
                Grid probe = g;
                probe.At(x, y) = BSL_TOUCHED;
                cleared += CaptureSphereLoops(probe.cells.data(), g.xSize, g.ySize, x, y);
                ExpectSameCapture(g, x, y, "round " + std::to_string(round));
            }
    }
    // Without this, two captures that never cleared anything would agree on every grid and pass.
    EXPECT_GT(cleared, 100); // the layouts do hold loops
}
