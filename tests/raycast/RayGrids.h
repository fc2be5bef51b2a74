// Collision grids for the ray-collision tests and benchmarks: an owned
// CollisionPack filled cell by cell or from seeded random codes.
#pragma once

#include "Classes/World/TiledLevel/TiledLevel.h"

#include <cstdint>
#include <cstdlib>
#include <random>

namespace quilltest
{
// Holds a column-major grid, indexed x first, whose cells start at 0 and change through Set, which
// Fill and Randomize call per cell. These return the grid for chaining, and Pack lends it by
// reference.
class TestGrid
{
public:
    TestGrid(int width, int height)
    {
        mPack.Initialize();
        mPack.mWidth = width;
        mPack.mHeight = height;
        if(width <= 0) return;
        mPack.mCollisionData = static_cast<uint8_t**>(calloc(static_cast<size_t>(width), sizeof(uint8_t*)));
        // A height of zero or less still gets one byte per column.
        for(int x = 0; x < width; x++)
            mPack.mCollisionData[x] = static_cast<uint8_t*>(calloc(static_cast<size_t>(height > 0 ? height : 1), 1));
    }
    ~TestGrid() { CollisionPack::FreeThis(&mPack); }
    // A copy would pass the same column arrays to FreeThis a second time.
    TestGrid(const TestGrid&) = delete;
    TestGrid& operator=(const TestGrid&) = delete;

    // No range check: x and y must lie inside the grid; a code of 256 stores 0.
    TestGrid& Set(int x, int y, int code)
    {
        mPack.mCollisionData[x][y] = static_cast<uint8_t>(code);
        return *this;
    }
    TestGrid& Fill(int code)
    {
        for(int x = 0; x < mPack.mWidth; x++)
            for(int y = 0; y < mPack.mHeight; y++) Set(x, y, code);
        return *this;
    }
    // Each cell free with the given share, else one of the shaped codes.
    TestGrid& Randomize(uint32_t seed, double freeShare)
    {
        // 1 takes three of the 22 slots, so about 3 in 22 shaped cells get it.
        static const int kCodes[] = {1, 1, 1, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 28};
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(kCodes) / sizeof(kCodes[0])) - 1);
        for(int x = 0; x < mPack.mWidth; x++)
            for(int y = 0; y < mPack.mHeight; y++) Set(x, y, share(rng) < freeShare ? 0 : kCodes[pick(rng)]);
        return *this;
    }
    const CollisionPack& Pack() const { return mPack; }

private:
    CollisionPack mPack;
};
}
