#include "Classes/World/BlueSphereLevel/SphereLoopCapture.h"

#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include <cstddef>
#include <vector>

namespace
{
int WrapInto(int value, int size)
{
    int r = value % size;
    return r < 0 ? r + size : r;
}

struct Box
{
    int lft, top, rgt, bot; // unwrapped, border included
};

class Capture
{
public:
    Capture(int32_t* grid, int xSize, int ySize)
        : mGrid(grid), mX(xSize), mY(ySize), mSeen(static_cast<size_t>(xSize) * ySize, -1)
    {
    }

    int32_t At(int x, int y) const { return mGrid[Index(x, y)]; }
    bool IsRed(int x, int y) const
    {
        int32_t v = At(x, y);
        return v == BSL_RED || v == BSL_TOUCHED;
    }

    // Floods the blue region holding (x, y) unless it was flooded before; a
    // region that is a rectangle inside an all-red border becomes a box.
    void Consider(int x, int y)
    {
        if(At(x, y) != BSL_BLUE || mSeen[Index(x, y)] >= 0) return;
        Box box;
        if(FloodRectangle(x, y, box) && BorderIsRed(box)) mBoxes.push_back(box);
    }

    bool RowIsRed(int y) const
    {
        for(int x = 0; x < mX; x++)
            if(!IsRed(x, y)) return false;
        return true;
    }
    bool ColumnIsRed(int x) const
    {
        for(int y = 0; y < mY; y++)
            if(!IsRed(x, y)) return false;
        return true;
    }

    // Empties the blue and touched cells of every box (decided on the grid as
    // it was before any of them was emptied).
    bool EmptyBoxes()
    {
        bool emptied = false;
        for(const Box& b : mBoxes)
            for(int bx = b.lft; bx <= b.rgt; bx++)
                for(int by = b.top; by <= b.bot; by++)
                {
                    int32_t& cell = mGrid[Index(bx, by)];
                    if(cell != BSL_TOUCHED && cell != BSL_BLUE) continue;
                    cell = BSL_EMPTY;
                    emptied = true;
                }
        return emptied;
    }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(WrapInto(x, mX)) * mY + WrapInto(y, mY); }

    // Breadth-first over the blue region in unwrapped coordinates. A region
    // that meets itself across the wrap (the same cell at two unwrapped
    // places) goes round the globe and has no border; a rectangle fills its
    // whole bounding box.
    bool FloodRectangle(int x, int y, Box& box)
    {
        mQueue.clear();
        mQueue.push_back({x, y});
        mSeen[Index(x, y)] = static_cast<int32_t>(mQueue.size() - 1) + mBase;
        bool wraps = false;
        int lft = x, rgt = x, top = y, bot = y;
        static const int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for(size_t head = 0; head < mQueue.size(); head++)
        {
            const Cell c = mQueue[head];
            if(c.x < lft) lft = c.x;
            if(c.x > rgt) rgt = c.x;
            if(c.y < top) top = c.y;
            if(c.y > bot) bot = c.y;
            for(const auto& step : kSteps)
            {
                int nx = c.x + step[0], ny = c.y + step[1];
                size_t index = Index(nx, ny);
                if(mGrid[index] != BSL_BLUE) continue;
                int32_t seen = mSeen[index];
                if(seen >= mBase)
                {
                    const Cell& there = mQueue[static_cast<size_t>(seen - mBase)];
                    if(there.x != nx || there.y != ny) wraps = true;
                    continue;
                }
                mSeen[index] = static_cast<int32_t>(mQueue.size()) + mBase;
                mQueue.push_back({nx, ny});
            }
        }
        mBase += static_cast<int32_t>(mQueue.size());
        if(wraps) return false;
        int64_t area = static_cast<int64_t>(rgt - lft + 1) * (bot - top + 1);
        if(area != static_cast<int64_t>(mQueue.size())) return false;
        box = {lft - 1, top - 1, rgt + 1, bot + 1};
        return true;
    }

    bool BorderIsRed(const Box& b) const
    {
        for(int bx = b.lft; bx <= b.rgt; bx++)
            if(!IsRed(bx, b.top) || !IsRed(bx, b.bot)) return false;
        for(int by = b.top + 1; by < b.bot; by++)
            if(!IsRed(b.lft, by) || !IsRed(b.rgt, by)) return false;
        return true;
    }

    struct Cell
    {
        int x, y;
    };
    int32_t* mGrid;
    int mX, mY;
    // Per cell: -1 before any flood, else mBase of its flood plus its place
    // in that flood's queue.
    std::vector<int32_t> mSeen;
    int32_t mBase = 0;
    std::vector<Cell> mQueue;
    std::vector<Box> mBoxes;
};
}

bool CaptureSphereLoops(int32_t* grid, int xSize, int ySize, int x, int y)
{
    if(!grid || xSize < 1 || ySize < 1) return false;
    Capture capture(grid, xSize, ySize);
    // Boxes with the collected cell on their border: their inside touches one
    // of its eight neighbours.
    for(int dx = -1; dx <= 1; dx++)
        for(int dy = -1; dy <= 1; dy++)
            if(dx || dy) capture.Consider(x + dx, y + dy);
    // A loop may also run round the globe along the collected cell's row or
    // column and close on a box that sits on that red line.
    if(capture.RowIsRed(y))
        for(int bx = 0; bx < xSize; bx++)
        {
            capture.Consider(bx, y - 1);
            capture.Consider(bx, y + 1);
        }
    if(capture.ColumnIsRed(x))
        for(int by = 0; by < ySize; by++)
        {
            capture.Consider(x - 1, by);
            capture.Consider(x + 1, by);
        }
    return capture.EmptyBoxes();
}
