/*
 * Numbers the cells of a grid outward from a start cell, then turns the numbered cells into list
 * entries holding a position and the numbers of the four neighbours. BuildGrid makes the array,
 * BuildGridList reads it, and DeallocateGrid frees it, given the width it was built with. Cells
 * left at -1 get no entry.
 */
#include "Macros/GridHandler.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

void GridPackage::Initialize() { *this = {}; }

GridHandler::GridHandler() {}

int** GridHandler::BuildGrid(int width, int height, int startX, int startY, int count)
{
    if(width < 1 || height < 1) return nullptr;

    // One extra cell on each side stays at -1, so reading the neighbours of an edge cell needs no
    // bounds test.
    int** grid = new int*[width + 2];
    for(int x = 0; x < width + 2; x++)
    {
        grid[x] = new int[height + 2];
        for(int y = 0; y < height + 2; y++) grid[x][y] = -1;
    }

    // Nothing to number: the grid stays empty.
    if(count <= 0) return grid;

    if(startX < 0 || startX >= width) startX = width / 2;
    if(startY < 0 || startY >= height) startY = height / 2;

    // Breadth-first fill; only a newly numbered cell queues its neighbours, so
    // the queue runs dry once every reachable cell is numbered.
    std::deque<std::pair<int, int>> queue;
    queue.emplace_back(startX + 1, startY + 1);
    int next = 0;
    while(!queue.empty())
    {
        int x = queue.front().first;
        int y = queue.front().second;
        if(x < 1 || x > width || y < 1 || y > height)
        {
            fprintf(stderr, "Illegal pos %i %i\n", x, y);
            break;
        }
        // Several neighbours can queue the same cell before it is numbered; the later copies are
        // dropped here.
        if(grid[x][y] == -1)
        {
            grid[x][y] = next++;
            if(next >= count) break;
            // The queueing order sets the numbering: from the middle of a 3 by 3 grid, (2, 2) gets
            // 0, then (2, 1), (2, 3), (3, 2) and (1, 2) get 1 to 4.
            if(y > 1) queue.emplace_back(x, y - 1);
            if(y < height) queue.emplace_back(x, y + 1);
            if(x < width) queue.emplace_back(x + 1, y);
            if(x > 1) queue.emplace_back(x - 1, y);
        }
        queue.pop_front();
    }
    return grid;
}

void GridHandler::BuildGridList(AmberLinkedList* list, int** grid, int width, int height, int count, float centerX,
                                float centerY, float spacingX, float spacingY)
{
    if(!list || !grid || width <= 0 || height <= 0 || count <= 0) return;

    // Entry numbers address the packages appended here, whatever the list
    // held before.
    std::vector<GridPackage*> packages;
    packages.reserve(count);
    for(int i = 0; i < count; i++)
    {
        SetMemoryData(__FILE__, __LINE__);
        GridPackage* package = reinterpret_cast<GridPackage*>(quilmemoryalloc(sizeof(GridPackage)));
        if(!package) return;
        package->Initialize();
        list->AddElementAsTail("X", package, &FreeThis);
        packages.push_back(package);
    }

    // Width 3 gives a middle of 2 and offsets -1 to 1; width 4 gives 3 and offsets -2 to 1, so an
    // even grid sits half a spacing off centre.
    int midX = (width + 2) / 2;
    int midY = (height + 2) / 2;
    for(int x = 1; x <= width; x++)
    {
        for(int y = 1; y <= height; y++)
        {
            int entry = grid[x][y];
            if(entry < 0 || entry >= count) continue;
            GridPackage* package = packages[entry];
            package->mLft = grid[x - 1][y];
            package->mTop = grid[x][y - 1];
            package->mRgt = grid[x + 1][y];
            package->mBot = grid[x][y + 1];
            package->mXPos = (x - midX) * spacingX + centerX;
            package->mYPos = (y - midY) * spacingY + centerY;
        }
    }
}

void GridHandler::DeallocateGrid(int** grid, int width)
{
    if(!grid || width <= 0) return;
    for(int x = 0; x < width + 2; x++) delete[] grid[x];
    delete[] grid;
}
