// A tile map read from the map lumps of a lump archive into plain records:
// tilesets with their images, and layers with their tile grids or objects.
// Every count and size is checked against the lump it comes from; a bad
// lump gives an error line and an empty result.
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberLinkedList;
class AmberLumpManager;
class VirtualFile;

// The key and value texts of a map layer or map object, in map order.
struct PropertiesPack
{
    int16_t mPropertiesTotal;
    char** mKeys;
    char** mValues;
};

// One tileset. The two values are unsigned 16-bit in the file: the first is
// kept and unused, the second is how many consecutive tile numbers belong to
// the tileset (tile numbers run over the tilesets in table order).
struct TilesetInfoPack
{
    char* mName = nullptr;
    AmberBitmap* mImage = nullptr;
    int32_t mValueA = 0;
    int32_t mValueB = 0;

    void Initialize();
};

struct TiledObjectPack
{
    char* mName;
    char* mType;
    float mX;
    float mY;
    float mW;
    float mH;
    uint16_t mValue;
    PropertiesPack* mProperties;
};

enum
{
    TILED_LAYER_OTHER = 0,
    TILED_LAYER_TILES = 1,
    TILED_LAYER_OBJECTS = 2,
};

struct TiledLayerPack
{
    char* mName;
    int32_t mType;
    PropertiesPack* mProperties;
    int16_t mX;
    int16_t mY;
    int16_t mW;
    int16_t mH;
    uint16_t* mTileData;
    AmberLinkedList* mObjects;
    // Width x height flip values in tile order, when the lump carries them.
    int16_t* mFlipData;
};

class TiledRawData
{
public:
    TiledRawData();
    ~TiledRawData();
    TiledRawData(const TiledRawData&) = delete;
    TiledRawData& operator=(const TiledRawData&) = delete;

    // Property lists. ReadProperties reads from the reader's position; null
    // for a null reader or a list that does not fit (error line printed).
    static PropertiesPack* ReadProperties(VirtualFile* file);
    static PropertiesPack* ReadProperties(VirtualFile* file, int end);
    // Count pairs of key and value texts (the count read by the caller).
    static PropertiesPack* ReadPropertyPairs(VirtualFile* file, int end, int count);
    static const char* GetValueFromKey(PropertiesPack* pack, const char* key);

    // Deleters.
    static void DeleteTilesetPack(void* pack);
    static void DeleteLayerPack(void* pack);
    static void DeletePropertiesPack(void* pack);
    static void DeleteObjectPack(void* pack);

    // Reading, on the global lump manager.
    void ReadLevel(const char* path);
    // The readers below stop at the current lump's end (the whole file when
    // no lump bound is set) and answer false for data that does not fit.
    bool ReadTilesets(AmberLumpManager* lumps, VirtualFile* file);
    TiledLayerPack* ReadLayer(VirtualFile* file);
    bool ReadTileData(VirtualFile* file, TiledLayerPack* layer);
    bool ReadObjectData(VirtualFile* file, TiledLayerPack* layer);
    static TiledLayerPack* CreateLayerPack();

    // The map lumps as the tile-map level lays them out (map archives of
    // the adventure mode): tileset counts and layer property counts are
    // unsigned 16-bit, tileset images get their tiles framed, an image
    // layer carries only its kind, and a tile layer may carry flip values.
    // The readers print their trace through the caller's print scope.
    bool ReadMapTilesets(AmberLumpManager* lumps, VirtualFile* file);
    TiledLayerPack* ReadMapLayer(VirtualFile* file, bool hasFlips);
    // The rest of an object layer after its kind: the name and the layer's
    // properties (both discarded) and the objects.
    bool ReadMapObjectLayer(VirtualFile* file, TiledLayerPack* layer);
    bool ReadFlipData(VirtualFile* file, TiledLayerPack* layer);
    // Seeks a lump of a type; the file position where it ends, or -1.
    static int SeekLumpEnd(AmberLumpManager* lumps, const char* name, const char* type);
    // Bounds the readers at a file position (-1: the file's end).
    void SetReadLimit(int end) { mReadLimit = end; }

    // Accessors.
    const char* GetName() const { return mName; }
    bool WasReadSuccessful() const { return mReadSuccessful; }
    int GetLayersTotal() const;
    TiledLayerPack* GetLayer(int slot);
    int GetTilesetsTotal() const;
    TilesetInfoPack* GetTileset(int slot);
    int GetTotalWidth() const { return mLargestWidth; }
    int GetTotalHeight() const { return mLargestHeight; }
    AmberLinkedList* LiberateTilesetData();

private:
    int LimitFor(VirtualFile* file) const;
    bool ReadTilesetRecords(VirtualFile* file, int end, int count);
    void DropContents();

    bool mReadSuccessful = false;
    char* mName = nullptr;
    AmberLinkedList* mTilesets;
    int32_t mLargestWidth = 0;
    int32_t mLargestHeight = 0;
    AmberLinkedList* mLayers;
    int mReadLimit = -1;
};
