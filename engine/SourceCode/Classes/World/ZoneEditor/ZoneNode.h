// One hand-placed camera point of a first-person level: a named position
// with an id, the directions the player may look in while standing there
// (each optionally leading to another node) and the rules that carry a
// player arriving from a given node straight on to another one.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstddef>
#include <cstdint>

class AmberAutoBuffer;
class AmberLinkedList;

// One way the camera may face at a node. Stored in the node file exactly as
// it lies in memory (16 bytes, little-endian).
struct NodeFacing
{
    float mRotationX; // pitch
    float mRotationY;
    float mRotationZ;     // heading, kept in [0, 360)
    uint32_t mConnection; // node this facing leads to, 0 for none
};
static_assert(sizeof(NodeFacing) == 16, "NodeFacing is stored byte for byte");

// A player reaching the node from mFromID is carried on to mToID. Stored
// exactly as in memory (12 bytes); the reserved bytes a file holds are
// carried along unchanged.
struct NodeAutoTransition
{
    uint8_t mIsTeleport; // non-zero: the move is a jump, not a walk
    uint8_t mReserved[3];
    uint32_t mFromID;
    uint32_t mToID;
};
static_assert(sizeof(NodeAutoTransition) == 12, "NodeAutoTransition is stored byte for byte");

// Reads a node file held in memory. Every read checks what is left: a read
// that wants more than that reads nothing, zeroes its target and marks the
// cursor as past the end.
class ZoneFileCursor
{
public:
    ZoneFileCursor(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Read(void* destination, size_t length);
    uint8_t ReadUInt8();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    float ReadFloat();
    size_t GetRemaining() const { return mSize - mPosition; }
    bool IsPastEnd() const { return mPastEnd; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    bool mPastEnd = false;
};

class ZoneNode
{
public:
    ZoneNode();
    ~ZoneNode();
    ZoneNode(const ZoneNode&) = delete;
    ZoneNode& operator=(const ZoneNode&) = delete;
    // Deleter for the node lists.
    static void DeleteThis(void* node);

    // The largest facing count, transition count and name length a node
    // file can hold (each is stored in one byte).
    static constexpr int cxMaxStoredCount = 255;

    // Fields.
    uint32_t GetNodeID() const { return mNodeID; }
    const char* GetName() const { return mName; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    float GetZ() const { return mZ; }
    const QuillmossColor& GetColor() const { return mColor; }
    void SetUniqueID(uint32_t id) { mNodeID = id; }
    void SetName(const char* name);
    void SetPosition(float x, float y, float z);

    // Facings.
    int GetFacingsTotal() const;
    NodeFacing* GetFacing(int slot) const;
    int GetSlotOfFacing(const NodeFacing* facing) const;
    NodeFacing* GetFacingByAngle(float angle) const;
    NodeFacing* GetFacingByDestination(uint32_t id) const;
    NodeFacing* GetNearestFacingByAngle(float angle) const;
    void AddFacing(float rx, float ry, float rz);
    void SetFacingDirection(int slot, float rx, float ry, float rz);
    void SetFacingConnection(int slot, uint32_t id);
    void RemoveFacing(int slot);

    // Auto-transitions.
    int GetAutoTransitionsTotal() const;
    NodeAutoTransition* GetAutoTransition(int slot) const;
    void RemoveAutoTransition(int slot);
    NodeAutoTransition* GetAutoTransitionFrom(uint32_t id) const;
    bool AddAutoTransition(uint32_t from, uint32_t to);
    void RemoveIllegalAutoTransitions();
    void ToggleTeleportCase();
    bool HasTeleport() const;

    // Drawing colour.
    void ActivateColorMixer() const;
    void ActivateReverseColorMixer() const;

    // A heading brought into [0, 360).
    static float NormalizeHeading(float angle);

    // One node record. Writing refuses (false, nothing appended) a node the
    // file cannot hold: an empty name, or a name, facing count or
    // transition count over 255. Reading answers false for a record with an
    // empty name (the node is then named "Erroneous Node") or one cut short
    // by the end of the file (the cursor then says so).
    bool CanBeStored() const;
    bool WriteToFile(AmberAutoBuffer* buffer) const;
    bool ReadFromFile(ZoneFileCursor* file);

private:
    void ClearLists();

    char* mName = nullptr;
    uint32_t mNodeID = 0;
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
    // A node whose transitions teleport stands on the 16-unit grid while
    // the level plays; the file keeps the position it was placed at, so
    // that loading and saving moves nothing.
    float mStoredX = 0.0f, mStoredY = 0.0f;
    QuillmossColor mColor;
    AmberLinkedList* mFacings;
    AmberLinkedList* mTransitions;
};
