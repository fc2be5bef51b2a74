// One room of a classic room level: a named place on a grid and a floor, up
// to six exits to other rooms (north, east, south, west, up, down), the
// actors standing in it and its table of shortest paths to every room.
#pragma once

#include "Classes/Root/RootObject.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>
#include <vector>

struct lua_State;
class Actor;
class AmberBitmap;
class RootEffect;
class InventoryItem;
class InventorySubClass;
class WorldContainer;

// One entry of a room's grouped ground list: an item standing for every
// item of its name lying here, and how many there are.
struct InventoryPack
{
    InventoryItem* rItem = nullptr;
    int mCount = 0;
    int mViewSlot = -1;
    int mLastSeenTick = 0;
    int mVisibility = 0;
    // The item's picture in the 3D view, kept for when the item is gone.
    AmberBitmap* r3DImage = nullptr;
    static void DeleteThis(void* pack);
};

// Directions of the room graph.
enum RoomDirection
{
    kDirNorth = 0,
    kDirEast = 1,
    kDirSouth = 2,
    kDirWest = 3,
    kDirUp = 4,
    kDirDown = 5,
    kDirTotal = 6,
};

// One entry of a room's path table: the shortest run of exits to a target.
// The room's lookups hand entries out whole; while mPending is set, the
// length and steps are still to be written from the room's search links.
struct PathInstructions
{
    std::string mTargetName;
    std::vector<int> mSteps; // direction indices, first step first
    class BrackenholdRoom* rTarget = nullptr;
    int mBestLength = -1; // -1: not reachable
    bool mHasTargetName = false;
    bool mPending = false;

    int GetStepCount() const { return static_cast<int>(mSteps.size()); }
    void Reset();
    void CopyPathList(int count, const int* steps);
};

class BrackenholdRoom : public RootObject
{
public:
    BrackenholdRoom();
    ~BrackenholdRoom() override;

    // Identity and position.
    const char* GetName() const { return mName.c_str(); }
    void SetName(const char* name);
    void SetPosition(int x, int y, int floor);
    int GetWorldX() const { return static_cast<int>(mGridX); }
    int GetWorldY() const { return static_cast<int>(mGridY); }
    int GetWorldZ() const { return mFloor; }

    // Connections: names stored by the room script, resolved when the level
    // finalises its rooms. Each room names its own exits.
    void SetConnectivity(int direction, const char* name);
    const char* GetConnectionName(int direction) const;
    virtual void BuildConnectivity(int count, BrackenholdRoom** rooms);
    BrackenholdRoom* GetConnection(int direction) const;
    BrackenholdRoom* GetConnection(const char* text) const;
    // The direction index a text names ("North"/"N" .. "Down"/"D", any case), or -1.
    static int DirectionFromWord(const char* text);

    // Path table: one entry per room of the array, each holding the
    // shortest run of exits from here to that room, the first in exit order
    // (north, east, south, west, up, down) among runs of equal length.
    void BuildPathing(int count, BrackenholdRoom** rooms);
    void ClearPathing();
    virtual PathInstructions* GetPathTo(const char* name);
    // The graph the path table is built over: whether a room may be entered
    // and passed through, and where exit direction of room from leads (null
    // for none). By default every room, through its resolved connections.
    virtual bool IsPathable(BrackenholdRoom* room);
    virtual BrackenholdRoom* PathStep(BrackenholdRoom* from, int direction);
    PathInstructions* GetPathingPackS(const char* name);
    PathInstructions* GetPathingPackP(BrackenholdRoom* room);
    int GetPathTableSize() const { return static_cast<int>(mPaths.size()); }
    int GetDistanceFromFirst() const { return mDistanceFromFirst; }
    void SetDistanceFromFirst(int distance) { mDistanceFromFirst = distance; }

    // Actors standing here (the entity manager owns them).
    void RegisterActor(Actor* actor);
    void UnregisterActor(Actor* actor);
    int GetEntitiesPresentTotal() { return mActors->GetListSize(); }
    Actor* GetEntity(int slot);
    AmberLinkedList* GetEntityList() { return mActors; }

    // Items lying here (the room owns them) and their grouped list.
    int RegisterItem(InventoryItem* item);
    void LiberateItem(InventoryItem* item);
    int GetItemsTotal();
    InventoryItem* GetItem(int slot);
    InventoryItem* GetItem(const char* name);
    InventorySubClass* GetLocalInventory() { return mGroundItems; }
    int GetCompressedInventorySize();
    InventoryPack* GetItemPack(int slot);
    void ReconstituteInventory();
    bool IsOneItemPresent();
    bool IsOneWeaponPresent();

    // Containers (the room owns them).
    void RegisterContainer(WorldContainer* container);
    int GetContainersTotal();
    AmberLinkedList* GetContainerList() { return mContainers; }
    int GetSlotOfContainer(WorldContainer* container);
    // Opens the container in that slot for the opener; the player watching
    // sees the sentence in the console.
    void OpenContainer(int slot, const char* opener, bool isPlayer);

    // Queries.
    Actor* IsPlayerPresent();
    bool IsPlayerAdjacent();
    bool HasHostileEntity(int team);
    bool IsActorWithTagPresent(int renderType);

    // Per tick and movement responses.
    void UpdatePulse();
    // Effects laid on the room: the room owns them. Each pulse runs every
    // effect once, then ends (script 2) and deletes those that finished.
    void EffectPulse();
    void RegisterEffect(RootEffect* effect);
    int GetEffectsTotal() const { return static_cast<int>(mEffects.size()); }
    RootEffect* GetEffect(int slot) const;
    bool IsEffectPresent(const char* displayName) const;
    bool HasDarknessCloud() const { return IsEffectPresent("[Cloud of Darkness]"); }
    virtual void RespondToActorExit(Actor* actor);
    virtual void RespondToActorEntry(Actor* actor, BrackenholdRoom* previous);
    static void SetupPathingNames();
    static const char* GetDirectionName(int direction);
    static const char* GetReverseName(int direction);
    // "north" .. "down", and where an arrival comes from: "the south" .. "above".
    static const char* const xDirectionNames[kDirTotal];
    static const char* const xReverseNames[kDirTotal];

    // Drawing on the level's map: the body, its exits and the actors here.
    virtual void Render();
    virtual void RenderBody();
    virtual void RenderReducedBody();
    virtual void RenderEntities(bool skipIcons);
    virtual void RenderConnections();
    virtual void RenderSpecialIcons();
    // How bright the body is drawn: 1 lit, a slow pulse under a cloud of
    // darkness, 0.6 where the player can see nothing.
    float GetLightingFactor();

    // Symbols on the map, each at a point relative to the room's centre; a
    // symbol whose picture is missing is not drawn.
    static void RenderHumanSymbol(float x, float y);
    static void RenderMonsterSymbol(float x, float y);
    static void RenderTubeSymbol(float x, float y);
    static void RenderMirrorSymbol(float x, float y);
    static void RenderNestSymbol(float x, float y);
    static void RenderCoffinSymbol(float x, float y);
    static void RenderChestSymbol(float x, float y);
    static void RenderItemSymbol(float x, float y);
    static void RenderWeaponSymbol(float x, float y);
    static void RenderGlyphSymbol(float x, float y);
    static void RenderCircle(float x, float y, float radius, float step);

    static constexpr float cSpacing = 100.0f;
    static constexpr float cSquareOuter = 50.0f;
    static constexpr float cSquareInner = 40.0f;
    static constexpr float cLineWidth = 5.0f;
    // Places of one to six symbols sharing a room, like the pips of a die:
    // row k holds k + 1 places (x, y offsets from the centre, and a size).
    struct DicePackage
    {
        float mX = 0.0f, mY = 0.0f, mSize = 0.0f;
        void Set(float x, float y, float size);
    };
    static DicePackage xDicePackages[6][6];
    static bool xHasSetupRenderingPositions;
    static void SetupRenderingPositions();

    static void HookToLuaState(lua_State* L);

    // Set while a first room's path table is being built for a level: the
    // search then records each room's distance from that room.
    static bool xFirstPath;
    static bool xHasBuiltDirectionNames;

protected:
    // Whether the bool option of that name exists and is on.
    static bool IsOptionOn(const char* name);

    std::string mName = "Unnamed Room";
    float mGridX = 0.0f;
    float mGridY = 0.0f;
    int mFloor = 0;
    std::string mConnectionNames[kDirTotal];
    bool mHasConnectionName[kDirTotal] = {};
    BrackenholdRoom* rConnections[kDirTotal] = {};
    // Entries are read through the lookups, which write out pending ones.
    std::vector<PathInstructions> mPaths;
    // Per entry of the table: its length (-1 not reached), the slot the
    // search reached it from and the exit taken there (its last step).
    struct PathLink
    {
        int mFrom = -1;
        int mDirection = -1;
        int mLength = -1;
    };
    std::vector<PathLink> mPathLinks;
    // This room's slot in the path table being built (when its stamp is
    // that build's).
    unsigned mPathStamp = 0;
    int mPathSlot = -1;
    static unsigned xPathStamp;
    // Counts namings of rooms (a new room counts too): a table built when no
    // room has been named since its last build keeps the names it holds.
    static unsigned long long xNameEpoch;
    unsigned long long mPathNameEpoch = 0;
    // The search's queue of slots, kept between builds.
    static std::vector<int> xPathQueue;
    // The slot of room in the table being built under stamp, or -1 with
    // the lookup's error line.
    static int PathSlotOf(BrackenholdRoom* room, unsigned stamp)
    {
        if(room && room->mPathStamp == stamp) return room->mPathSlot;
        ReportMissingPathSlot(room);
        return -1;
    }
    static void ReportMissingPathSlot(BrackenholdRoom* room);
    bool mBuildingPaths = false;
    static void StampPathSlots(size_t count, BrackenholdRoom** rooms, unsigned stamp);
    // The search from slot start (none below 0) over the exits step gives.
    template <typename Step>
    void SearchLinks(int start, unsigned stamp, BrackenholdRoom** rooms, std::vector<int>& queue, Step step);
    // The entry with its length and steps written out.
    PathInstructions* WithSteps(PathInstructions& entry);
    AmberLinkedList* mActors;
    AmberBitmap* rUpArrow = nullptr;
    AmberBitmap* rDnArrow = nullptr;
    AmberBitmap* rUpDnArrow = nullptr;
    int mDistanceFromFirst = -1;
    std::vector<RootEffect*> mEffects;
    InventorySubClass* mGroundItems;
    AmberLinkedList* mCompressedItems;
    AmberLinkedList* mContainers;
    // The compiled connection bars (0 until first drawn).
    unsigned int mConnectionList = 0;
};
