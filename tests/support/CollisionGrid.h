// A tile-map level whose collision grids a test writes as rows of text: '.'
// is free, a digit is its own code, 'A' is 5 (the tile's upper half blocked)
// and 'B' is 14 (its left half blocked).
#pragma once

#include "Classes/World/TiledLevel/TiledLevel.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace quilltest
{
// On any tile-map level class (the adventure level too).
template <typename Level>
class TextGridLevelOn : public Level
{
public:
    using Level::mCollisionLayers;
    using Level::mCollisionLayersTotal;

    // Replaces the grid of one depth, adding depths up to it as needed.
    void SetGrid(int depth, const std::vector<std::string>& rows)
    {
        if(depth >= mCollisionLayersTotal)
        {
            mCollisionLayers =
                static_cast<CollisionPack*>(realloc(mCollisionLayers, sizeof(CollisionPack) * (depth + 1)));
            for(int i = mCollisionLayersTotal; i <= depth; i++) mCollisionLayers[i].Initialize();
            mCollisionLayersTotal = depth + 1;
        }
        CollisionPack& pack = mCollisionLayers[depth];
        CollisionPack::FreeThis(&pack);
        pack.mHeight = static_cast<int>(rows.size());
        pack.mWidth = static_cast<int>(rows[0].size());
        pack.mCollisionData = static_cast<uint8_t**>(malloc(sizeof(uint8_t*) * pack.mWidth));
        pack.mFlipData = nullptr;
        for(int x = 0; x < pack.mWidth; x++)
        {
            pack.mCollisionData[x] = static_cast<uint8_t*>(malloc(pack.mHeight));
            for(int y = 0; y < pack.mHeight; y++)
            {
                const char c = rows[y][x];
                pack.mCollisionData[x][y] = c == '.' ? 0 : (c == 'A' ? 5 : (c == 'B' ? 14 : c - '0'));
            }
        }
    }
};
using TextGridLevel = TextGridLevelOn<TiledLevel>;
}
