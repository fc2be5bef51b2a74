// Every live tile-map actor filed by the square of the map its top-left
// corner stands in, so a point's clip test looks at the few actors nearby
// instead of walking the whole entity list. Actors file themselves when made,
// moved and destroyed.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class TilemapActor;

namespace TilemapActorGrid
{
// The side of one square in pixels: larger than an actor's 8-pixel box, so a
// point is covered only by actors of the squares around it.
constexpr float cxCellSize = 32.0f;

// Files the actor by its corner (x, y), moving it out of its old square.
void File(TilemapActor* actor, float x, float y);
// Takes the actor off the grid.
void Remove(TilemapActor* actor);
// Calls visit(actor) for each filed actor whose corner lies within
// [x - 8 - margin, x + margin] by [y - 8 - margin, y + margin] (margin a
// couple of pixels), and maybe a few more; stops when visit returns true and
// answers whether it did.
template <typename Visit>
bool AnyNear(float x, float y, Visit visit);

// ---- Internals used by the template above ----
int32_t CellOf(float v);
uint64_t KeyOf(int32_t cx, int32_t cy);
const std::vector<TilemapActor*>* Cell(uint64_t key);

template <typename Visit>
bool AnyNear(float x, float y, Visit visit)
{
    const int32_t x0 = CellOf(x - 10.0f), x1 = CellOf(x + 2.0f);
    const int32_t y0 = CellOf(y - 10.0f), y1 = CellOf(y + 2.0f);
    for(int32_t cx = x0; cx <= x1; cx++)
    {
        for(int32_t cy = y0; cy <= y1; cy++)
        {
            const std::vector<TilemapActor*>* cell = Cell(KeyOf(cx, cy));
            if(!cell) continue;
            for(TilemapActor* actor : *cell)
                if(visit(actor)) return true;
        }
    }
    return false;
}
} // namespace TilemapActorGrid
