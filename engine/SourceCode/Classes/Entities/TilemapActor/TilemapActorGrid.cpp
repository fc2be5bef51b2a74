#include "Classes/Entities/TilemapActor/TilemapActorGrid.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Filing
{
    uint64_t mKey;
    size_t mSlot;
};

// Built on first use and never destroyed, so actors freed during static
// destruction still find it.
struct Grid
{
    std::unordered_map<uint64_t, std::vector<TilemapActor*>> mCells;
    std::unordered_map<TilemapActor*, Filing> mFiled;
};

Grid& TheGrid()
{
    static Grid* grid = new Grid();
    return *grid;
}

void Unfile(Grid& grid, TilemapActor* actor, const Filing& filing)
{
    auto found = grid.mCells.find(filing.mKey);
    if(found == grid.mCells.end()) return;
    std::vector<TilemapActor*>& cell = found->second;
    if(filing.mSlot + 1 < cell.size())
    {
        cell[filing.mSlot] = cell.back();
        grid.mFiled[cell[filing.mSlot]].mSlot = filing.mSlot;
    }
    cell.pop_back();
    if(cell.empty()) grid.mCells.erase(found);
    (void)actor;
}
} // namespace

namespace TilemapActorGrid
{
int32_t CellOf(float v)
{
    // A corner that is not a number never covers a point; it is kept in the
    // square at the origin, where it is looked at and refused.
    if(std::isnan(v)) return 0;
    const double cell = std::floor(static_cast<double>(v) / cxCellSize);
    return static_cast<int32_t>(std::max(-1073741824.0, std::min(1073741824.0, cell)));
}

uint64_t KeyOf(int32_t cx, int32_t cy)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy);
}

const std::vector<TilemapActor*>* Cell(uint64_t key)
{
    Grid& grid = TheGrid();
    auto found = grid.mCells.find(key);
    return found == grid.mCells.end() ? nullptr : &found->second;
}

void File(TilemapActor* actor, float x, float y)
{
    Grid& grid = TheGrid();
    const uint64_t key = KeyOf(CellOf(x), CellOf(y));
    auto filed = grid.mFiled.find(actor);
    if(filed != grid.mFiled.end())
    {
        if(filed->second.mKey == key) return;
        const Filing old = filed->second;
        Unfile(grid, actor, old);
    }
    std::vector<TilemapActor*>& cell = grid.mCells[key];
    grid.mFiled[actor] = Filing{key, cell.size()};
    cell.push_back(actor);
}

void Remove(TilemapActor* actor)
{
    Grid& grid = TheGrid();
    auto filed = grid.mFiled.find(actor);
    if(filed == grid.mFiled.end()) return;
    const Filing old = filed->second;
    Unfile(grid, actor, old);
    grid.mFiled.erase(actor);
}
} // namespace TilemapActorGrid
