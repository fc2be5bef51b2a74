// The base of every level drawn from an orthogonal tile map: reads the map
// lumps of an open lump archive into a tileset table, tile layers, map
// objects and one collision grid per collision depth, and answers collision
// queries on those grids.
#pragma once

#include "Classes/Root/RootLevel.h"

#include <cstdint>

class AmberLinkedList;
class AmberLumpManager;
class TileLayer;
class VirtualFile;
struct PropertiesPack;
struct TilesetInfoPack;

// The collision grid of one collision depth. Codes are 0 for free, else the
// collision code of the tile (its index inside its tileset plus one, modulo
// 256); flips hold each cell's flip bits. Both are indexed [x][y].
struct CollisionPack
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    uint8_t** mCollisionData = nullptr;
    int16_t** mFlipData = nullptr;

    void Initialize();
    // Frees both grids and their columns, not the record.
    static void FreeThis(CollisionPack* pack);
};

// One map object as the map converter placed it (map pixels).
struct ObjectInfoPack
{
    char* mName;
    char* mType;
    float mX;
    float mY;
    float mW;
    float mH;
    int32_t mTileNumber;
    PropertiesPack* mProperties;

    static void DeleteThis(void* pack);
};

class TiledLevel : public RootLevel
{
public:
    TiledLevel();
    ~TiledLevel() override;
    TiledLevel(const TiledLevel&) = delete;
    TiledLevel& operator=(const TiledLevel&) = delete;

    // The map manager's active level when it is a tile-map level.
    static TiledLevel* Fetch();

    // Level slots. A plain tile map is drawn and ticked by its subclass.
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override {}
    void Update() override {}
    // Blocked on collision depth 0.
    bool GetClipAt(float x, float y, float z) override;
    // x and y in tiles; blocked outside the depth's grid.
    virtual bool GetClipAt(float x, float y, float z, int depth);
    virtual void CompileAfterParse() {}
    virtual void ParseObjectData() {}

    // Reading the map lumps of the manager's open archive.
    void ParseFile(AmberLumpManager* lumps);
    bool ParseLayerLump(AmberLumpManager* lumps, bool hasFlipData);
    bool ReadObjectData(VirtualFile* file);

    // Accessors.
    AmberLinkedList* GetObjectData() { return mObjectData; }
    AmberLinkedList* GetLayerList() { return mTileLayers; }
    float GetCameraScale() const { return mCameraScale; }
    int GetMapWidth() const { return mXSize; }
    int GetMapHeight() const { return mYSize; }
    int GetTilesetsTotal() const { return mTilesetsTotal; }
    TilesetInfoPack* GetTileset(int slot);
    int GetCollisionDepthsTotal() const { return mCollisionLayersTotal; }
    CollisionPack* GetCollisionPack(int depth);

protected:
    // Builds a tile layer from a read layer pack, collision included.
    void AddTileLayer(const char* name, PropertiesPack* properties, int width, int height, const int16_t* tiles,
                      const int16_t* flips);
    void DropMapContents();
    // Frees the tileset table with its names, and the images when this level
    // loaded them from its map (a generated map's images stay with the data
    // library). The layers that borrow the table must be gone first.
    void FreeTilesetTable();
    // Moves the objects of a read object layer into the object list.
    void AdoptObjects(AmberLinkedList* objects);

    float mCameraScale = 3.0f;
    int32_t mXSize = 0;
    int32_t mYSize = 0;
    int32_t mTilesetsTotal = 0;
    TilesetInfoPack* mTilesetPacks = nullptr;
    bool mOwnsTilesetImages = false;
    AmberLinkedList* mTileLayers;
    AmberLinkedList* mObjectData;
    int32_t mCollisionLayersTotal = 0;
    CollisionPack* mCollisionLayers = nullptr;
    // The archive being read, set while CompileAfterParse runs.
    AmberLumpManager* rParsingLumps = nullptr;

private:
    // End of the lump being parsed (-1: the file's end).
    int mParseLimit = -1;
};
