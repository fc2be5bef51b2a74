// The text level's map builder. Authors draw the world as tile maps, one
// lump archive per floor (a Z-level); the builder reads each archive, turns
// its map objects into automap rooms, doors, sounds, patrol paths and named
// locations, lays every room into one grid over all floors and works out
// from the wall, door and floor tiles which neighbours each room reaches.
// Scripts then read the result cell by cell and free the temporary lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class AmberLinkedList;
class AmberLumpManager;
class TextLevelWorld;
class TileLayer;
struct AutomapPack;
struct ObjectInfoPack;
struct TilesetInfoPack;

// One parsed floor: its map and tile layers, moved out of the reader.
struct TextLevZLevel
{
    TextLevZLevel();
    ~TextLevZLevel();
    TextLevZLevel(const TextLevZLevel&) = delete;
    TextLevZLevel& operator=(const TextLevZLevel&) = delete;
    static void DeleteThis(void* level);

    int32_t mZ = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mTileOffX = 0; // pixels, from a room's "TileOffX"
    int32_t mTileOffY = 0;
    int32_t mTilesetsTotal = 0;
    TilesetInfoPack* mTilesets = nullptr; // owned with their images
    AmberLinkedList* mTileLayers;         // owned TileLayers, named by layer name
    AmberLinkedList* mObjects;            // owned ObjectInfoPacks

    // The tile layer of that name, or null.
    TileLayer* GetLayer(const char* name);
};

// A door object: its cell and its text (direction letter, state letter,
// a blank, the lock name).
struct TextLevelDoorPack
{
    int32_t mX = 0, mY = 0, mZ = 0;
    char mText[84] = {};
};

// An audio or a location record.
struct TextLevelPlacePack
{
    int32_t mX = 0, mY = 0, mZ = 0;
    char mName[80] = {};
};

// One patrol path of the map.
struct TextLevelPatrolDataPack
{
    static constexpr int cxNodesMax = 100;
    static constexpr int32_t cxUnset = -10000;
    char mIdentity[80] = "Null"; // the path's name on the map
    char mEnemyIdentity[80] = "Null";
    char mEnemyType[80] = "Null";
    int32_t mNodesTotal = 0;
    int32_t mNodes[cxNodesMax][3];

    TextLevelPatrolDataPack();
};

// True when the array is present, count is above 0 and one of its first
// count entries is the tile.
bool TileMatchesInArray(int tile, int count, const int* array);

class TextLevelMapBuilder
{
public:
    explicit TextLevelMapBuilder(TextLevelWorld& world);
    ~TextLevelMapBuilder();
    TextLevelMapBuilder(const TextLevelMapBuilder&) = delete;
    TextLevelMapBuilder& operator=(const TextLevelMapBuilder&) = delete;

    // The largest builder grid, as the world grid's.
    static constexpr int cxGridSideMax = 2048;
    static constexpr int cxGridFloorsMax = 256;
    static constexpr long long cxGridCellsMax = 1LL << 21;

    // ---- Parsing ----
    // One Z-level from an archive, on the global lump manager.
    void ParseALFFile(const char* path, int z);
    void ParseALFFile(AmberLumpManager* lumps, const char* path, int z);
    // The objects of the map being parsed, in map order.
    void ParseObjectData(AmberLinkedList* objects);
    void HandleObject(ObjectInfoPack* object);

    // ---- The grid ----
    void AssembleBuilderWorld();
    void BuilderWorldConnectivity();
    void DeallocateBuilderWorld();
    void CleanUpTempStructures();
    bool HasGrid() const { return !mGrid.empty(); }

    // ---- Queries ----
    TextLevZLevel* GetZLevel(int z);
    int GetZLevelsTotal() const { return static_cast<int>(mZLevels.size()); }
    TextLevZLevel* GetZLevelAt(int slot)
    {
        return slot >= 0 && slot < GetZLevelsTotal() ? mZLevels[static_cast<size_t>(slot)].get() : nullptr;
    }
    int GetLftExtent() const { return mLft; }
    int GetTopExtent() const { return mTop; }
    int GetRgtExtent() const { return mRgt; }
    int GetBotExtent() const { return mBot; }
    int GetZLoExtent() const { return mZLo; }
    int GetZHiExtent() const { return mZHi; }
    AutomapPack* GetBuilderPack(int x, int y, int z) const;
    bool DoesBuilderRoomExist(int x, int y, int z) const { return GetBuilderPack(x, y, z) != nullptr; }
    bool IsBuilderRoomUnenterable(int x, int y, int z) const;
    bool IsBuilderRoomNoSee(int x, int y, int z) const;
    int GetBuilderVisOverrideAt(int x, int y, int z, int facing) const;
    int GetBuilderVisDown(int x, int y, int z) const;

    void PopulateBuilderRoomName(int x, int y, int z);
    void PopulateBuilderRoomIdentity(int x, int y, int z);
    void PopulateBuilderRoomConnectivity(int x, int y, int z);
    void PopulateBuilderRoomOpenEdges(int x, int y, int z);
    void PopulateBuilderRoomDoor(int x, int y, int z, int n);
    void PopulateBuilderRoomAnimation(int x, int y, int z, int n);
    void PopulateBuilderRoomAudio(int x, int y, int z);
    void PopulateBuilderRoomStrangerGroup(int x, int y, int z);
    void PopulateBuilderPatrolIdentity(int n);
    void PopulateBuilderPatrolEnemyType(int n);
    void PopulateBuilderPatrolLocation(int n, int k);
    void PopulateBuilderLocationName(int n);
    void PopulateBuilderLocationRoom(int n);
    const char* GetBuilderStringBuffer() const { return mBuffer; }

    // The temporary lists, for tests and tools.
    int GetDoorsTotal() const { return static_cast<int>(mDoors.size()); }
    int GetAudioTotal() const { return static_cast<int>(mAudio.size()); }
    int GetPatrolsTotal() const { return static_cast<int>(mPatrols.size()); }
    int GetLocationsTotal() const { return static_cast<int>(mLocations.size()); }
    void GetGridSizes(int& x, int& y, int& z) const;

private:
    void SetBuffer(const char* text);
    // A map object's cell, truncated toward zero; false (with an error line)
    // for a position no cell can hold.
    bool ObjectCell(const ObjectInfoPack* object, float offsetY, int& x, int& y) const;
    void HandleRoom(ObjectInfoPack* object, int x, int y);
    void HandleDoor(ObjectInfoPack* object, int x, int y);
    void HandlePatrolNode(ObjectInfoPack* object, int x, int y);
    bool GridIndex(int dx, int dy, int dz, size_t& index) const;

    TextLevelWorld& mWorld;
    int32_t mParseZ = 0;
    int32_t mZeroX = 0;
    int32_t mZeroY = 0;
    std::vector<std::unique_ptr<TextLevZLevel>> mZLevels;
    int32_t mLft = 100;
    int32_t mTop = 100;
    int32_t mRgt = -100;
    int32_t mBot = -100;
    int32_t mZLo = 100;
    int32_t mZHi = -100;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mSizeZ = 0;
    std::vector<TextLevelDoorPack> mDoors;
    std::vector<TextLevelPlacePack> mAudio;
    std::vector<std::unique_ptr<TextLevelPatrolDataPack>> mPatrols;
    std::vector<TextLevelPlacePack> mLocations;
    // [x][y][z] flattened, borrowing the world's rooms.
    std::vector<AutomapPack*> mGrid;
    char mBuffer[80] = {};
};
