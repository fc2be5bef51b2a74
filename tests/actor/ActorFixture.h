// An adventure level the actor walks on (the map manager's active level), an
// entity manager, a data library and test images.
#pragma once

#include "CollisionGrid.h"
#include "Managers.h"
#include "LuaTestState.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace actortest
{
// An adventure level whose clip test takes pixels, as its own does: the
// tile's code, with 5 blocking the tile's upper half and 14 its
// left half; any other non-zero code blocks the whole tile.
class WalkLevel : public quilltest::TextGridLevelOn<AdventureLevel>
{
public:
    // A single blocked pixel, on top of the grid.
    void BlockPixel(int x, int y) { mPixels.push_back({x, y}); }
    bool GetClipAt(float x, float y, float z, int depth) override
    {
        (void)z;
        for(auto& p : mPixels)
            if(static_cast<int>(x) == p.first && static_cast<int>(y) == p.second) return true;
        // Other actors block as the adventure level counts them.
        EntityManager* entities = EntityManager::Fetch();
        if(entities)
        {
            AmberLinkedList* list = entities->GetEntityList();
            for(int i = 0; i < list->GetListSize(); i++)
            {
                auto* e = static_cast<RootEntity*>(list->GetElementBySlot(i));
                if(e->IsOfType(1003) &&
                   static_cast<TilemapActor*>(e)->IsPositionClipped(static_cast<int>(x), static_cast<int>(y)))
                    return true;
            }
        }
        if(depth < 0 || depth >= mCollisionLayersTotal) return true;
        const CollisionPack& pack = mCollisionLayers[depth];
        if(x < 0 || y < 0) return true;
        int tx = static_cast<int>(x) / 16;
        int ty = static_cast<int>(y) / 16;
        if(tx >= pack.mWidth || ty >= pack.mHeight) return true;
        int code = pack.mCollisionData[tx][ty];
        int px = static_cast<int>(x) % 16;
        int py = static_cast<int>(y) % 16;
        if(code == 0) return false;
        if(code == 5) return py < 8;
        if(code == 14) return px < 8;
        return true;
    }
    bool GetClipAt(float x, float y, float z) override { return GetClipAt(x, y, z, 0); }

private:
    std::vector<std::pair<int, int>> mPixels;
};

// Managers over a real Lua state, with a WalkLevel as the active level.
class ActorWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(1);
        mManagers.Keep(TileLayer::cxSizePerTile, 16.0f);
        mManagers.Set(&Global::mTickCounter, 1u);
        mEntities = mManagers.Make(&Global::mEntityManager);
        mMaps = mManagers.Make(&Global::mMapManager);
        mLevel = new WalkLevel();
        mLevel->SetGrid(0, {"........", "........", "........", "........", "........", "........"});
        mMaps->ReceiveLevel(mLevel);
    }
    void TearDown() override
    {
        mMaps->LiberateLevel();
        delete mLevel;
        mManagers.Release();
        for(AmberBitmap* b : mImages) delete b;
        TilemapActor::xAllowRender = false;
    }
    // An actor owned by the entity manager.
    TilemapActor* Spawn(const char* name, float x, float y)
    {
        auto* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        mEntities->RegisterPointer(name, actor, &RootObject::DeleteThis);
        return actor;
    }
    // A blank image registered at the path.
    AmberBitmap* Image(const std::string& path)
    {
        auto* image = new AmberBitmap();
        mImages.push_back(image);
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath(path.c_str());
        library->RegisterPointer(path.c_str(), image, &DontDeleteThis);
        return image;
    }

    quilltest::LuaTestState mLua;
    EntityManager* mEntities = nullptr;
    MapManager* mMaps = nullptr;
    WalkLevel* mLevel = nullptr;
    std::vector<AmberBitmap*> mImages;
    quilltest::Managers mManagers;
};
}
