// Grid menus: numbers entries outward from a start cell on a small grid and
// turns the grid into one package per entry with its neighbours and position.
#pragma once

#include <cstdint>

class AmberLinkedList;

struct GridPackage
{
    int32_t mIndex = 0;
    int32_t mLft = 0;
    int32_t mTop = 0;
    int32_t mRgt = 0;
    int32_t mBot = 0;
    float mXPos = 0.0f;
    float mYPos = 0.0f;

    void Initialize();
};

class GridHandler
{
public:
    GridHandler();

    // A (width + 2) x (height + 2) grid, addressed grid[x][y], -1 for empty
    // cells and the outer ring. Null for a width or height below 1.
    static int** BuildGrid(int width, int height, int startX, int startY, int count);
    // Appends count packages named "X" to the list and fills them from the grid.
    static void BuildGridList(AmberLinkedList* list, int** grid, int width, int height, int count, float centerX,
                              float centerY, float spacingX, float spacingY);
    static void DeallocateGrid(int** grid, int width);
};
