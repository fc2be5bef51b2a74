/*
 * Keeps the data of one camera point and moves it to and from the bytes of a node file. A node
 * owns its name and two lists, the facings and the auto-transitions, and the two are linked by
 * node ids: a transition is accepted only if a facing leads to its destination, and removing a
 * facing takes the matching transitions along. Reading goes through a bounds-checked cursor that
 * remembers running out of data, so a record can be read straight through and checked at the end.
 * WriteToFile and ReadFromFile must keep the same field order.
 */
#include "Classes/World/ZoneEditor/ZoneNode.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- Reading cursor ----------------------------------------------------------------------------
bool ZoneFileCursor::Read(void* destination, size_t length)
{
    // Comparing with what is left avoids adding position and length, a sum that could overflow.
    // With 3 bytes left, a read of 4 gives zeros and moves to the end, so later reads of one byte
    // or more fail too and the mark stays set.
    if(length > GetRemaining())
    {
        memset(destination, 0, length);
        mPosition = mSize;
        mPastEnd = true;
        return false;
    }
    if(length) memcpy(destination, mData + mPosition, length);
    mPosition += length;
    return true;
}

uint8_t ZoneFileCursor::ReadUInt8()
{
    uint8_t value;
    // The result can go unchecked, because a failed read zeroes the value. The same holds for the
    // other typed reads.
    Read(&value, 1);
    return value;
}

uint32_t ZoneFileCursor::ReadUInt32()
{
    uint8_t bytes[4];
    Read(bytes, 4);
    // Put together byte by byte, lowest first, so the result does not depend on the machine's byte
    // order: 01 02 00 00 gives 1 + 2 * 256 = 513.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t ZoneFileCursor::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

float ZoneFileCursor::ReadFloat()
{
    uint32_t bits = ReadUInt32();
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// ---- Construction ------------------------------------------------------------------------------
ZoneNode::ZoneNode()
    : mName(strdup("New Node")), mFacings(new AmberLinkedList(true)), mTransitions(new AmberLinkedList(true))
{
    // A random opaque colour tells the nodes apart in the editor. It is not part of the file
    // record, so it differs from one load to the next.
    mColor.SetRGBAI(rand() % 255, rand() % 255, rand() % 255, 255);
}

ZoneNode::~ZoneNode()
{
    free(mName);
    delete mFacings;
    delete mTransitions;
}

void ZoneNode::DeleteThis(void* node) { delete static_cast<ZoneNode*>(node); }

void ZoneNode::SetName(const char* name)
{
    if(!name) return;
    // The copy is made before the old name is freed, so passing the node its own name works.
    char* copy = strdup(name);
    free(mName);
    mName = copy;
}

void ZoneNode::SetPosition(float x, float y, float z)
{
    // Both the position in play and the one kept for the file are set. Height has a single value
    // because the grid affects only x and y.
    mX = mStoredX = x;
    mY = mStoredY = y;
    mZ = z;
}

float ZoneNode::NormalizeHeading(float angle)
{
    // The loops would not end for infinity, nor for a value so large that 360 is lost in rounding,
    // hence this check and the fmod. For example, -3700 becomes -100 and then 260. Adding comes
    // before subtracting, because a tiny negative angle plus 360 can round to exactly 360, which
    // must become 0.
    if(!std::isfinite(angle)) return 0.0f;
    // Far-off values come back in one step; the loops then settle the rest.
    if(angle < -3600.0f || angle >= 3600.0f) angle = std::fmod(angle, 360.0f);
    while(angle < 0.0f) angle += 360.0f;
    while(angle >= 360.0f) angle -= 360.0f;
    return angle;
}

// ---- Facings -----------------------------------------------------------------------------------
int ZoneNode::GetFacingsTotal() const { return mFacings->GetListSize(); }

NodeFacing* ZoneNode::GetFacing(int slot) const { return static_cast<NodeFacing*>(mFacings->GetElementBySlot(slot)); }

int ZoneNode::GetSlotOfFacing(const NodeFacing* facing) const
{
    return facing ? mFacings->GetSlotOfElementByPtr(const_cast<NodeFacing*>(facing)) : -1;
}

NodeFacing* ZoneNode::GetFacingByAngle(float angle) const
{
    angle = NormalizeHeading(angle);
    for(int i = 0; i < GetFacingsTotal(); i++)
    {
        NodeFacing* facing = GetFacing(i);
        if(std::fabs(facing->mRotationZ - angle) < 1.0f) return facing;
    }
    return nullptr;
}

NodeFacing* ZoneNode::GetFacingByDestination(uint32_t id) const
{
    // An id of 0 would find the first facing that leads nowhere, so a caller looking for a real
    // destination has to rule out 0 first, as AddAutoTransition does.
    for(int i = 0; i < GetFacingsTotal(); i++)
        if(GetFacing(i)->mConnection == id) return GetFacing(i);
    return nullptr;
}

NodeFacing* ZoneNode::GetNearestFacingByAngle(float angle) const
{
    angle = NormalizeHeading(angle);
    NodeFacing* best = nullptr;
    float bestDistance = 0.0f;
    for(int i = 0; i < GetFacingsTotal(); i++)
    {
        NodeFacing* facing = GetFacing(i);
        float d = std::fabs(facing->mRotationZ - angle);
        // Takes the shorter way round the circle: 350 and 10 differ by 340, which becomes 20. On a
        // tie the earlier facing is kept, and a node without facings gives null.
        if(d >= 180.0f) d = 360.0f - d;
        if(!best || d < bestDistance)
        {
            best = facing;
            bestDistance = d;
        }
    }
    return best;
}

void ZoneNode::AddFacing(float rx, float ry, float rz)
{
    // malloc leaves the memory unset, so each field is filled in before the facing joins the list.
    auto* facing = static_cast<NodeFacing*>(malloc(sizeof(NodeFacing)));
    facing->mRotationX = rx;
    facing->mRotationY = ry;
    facing->mRotationZ = NormalizeHeading(rz);
    facing->mConnection = 0;
    mFacings->AddElementAsTail("X", facing, FreeThis);
}

void ZoneNode::SetFacingDirection(int slot, float rx, float ry, float rz)
{
    NodeFacing* facing = GetFacing(slot);
    if(!facing) return;
    facing->mRotationX = rx;
    facing->mRotationY = ry;
    facing->mRotationZ = NormalizeHeading(rz);
}

void ZoneNode::SetFacingConnection(int slot, uint32_t id)
{
    if(NodeFacing* facing = GetFacing(slot)) facing->mConnection = id;
}

void ZoneNode::RemoveFacing(int slot)
{
    NodeFacing* facing = GetFacing(slot);
    if(!facing) return;
    // The destination is read before the facing is removed from the list. The loop runs backwards
    // so that a removal does not shift the slots still to be visited.
    const uint32_t connection = facing->mConnection;
    for(int i = GetAutoTransitionsTotal() - 1; i >= 0; i--)
        if(GetAutoTransition(i)->mToID == connection) mTransitions->RemoveElementI(i);
    mFacings->RemoveElementI(slot);
}

// ---- Auto-transitions --------------------------------------------------------------------------
int ZoneNode::GetAutoTransitionsTotal() const { return mTransitions->GetListSize(); }

NodeAutoTransition* ZoneNode::GetAutoTransition(int slot) const
{
    return static_cast<NodeAutoTransition*>(mTransitions->GetElementBySlot(slot));
}

void ZoneNode::RemoveAutoTransition(int slot)
{
    if(GetAutoTransition(slot)) mTransitions->RemoveElementI(slot);
}

NodeAutoTransition* ZoneNode::GetAutoTransitionFrom(uint32_t id) const
{
    // An id of 0 stands for no node and matches nothing. If several transitions share a source,
    // the earliest in the list decides.
    if(!id) return nullptr;
    for(int i = 0; i < GetAutoTransitionsTotal(); i++)
        if(GetAutoTransition(i)->mFromID == id) return GetAutoTransition(i);
    return nullptr;
}

bool ZoneNode::AddAutoTransition(uint32_t from, uint32_t to)
{
    if(!from || !to || !GetFacingByDestination(to)) return false;
    // calloc clears the teleport flag and the reserved bytes, so a new transition starts as a walk
    // and writes zeros for the bytes it does not use.
    auto* transition = static_cast<NodeAutoTransition*>(calloc(1, sizeof(NodeAutoTransition)));
    transition->mFromID = from;
    transition->mToID = to;
    mTransitions->AddElementAsTail("X", transition, FreeThis);
    return true;
}

void ZoneNode::RemoveIllegalAutoTransitions()
{
    for(int i = GetAutoTransitionsTotal() - 1; i >= 0; i--)
    {
        NodeAutoTransition* transition = GetAutoTransition(i);
        if(!transition->mFromID || !transition->mToID) mTransitions->RemoveElementI(i);
    }
}

void ZoneNode::ToggleTeleportCase()
{
    if(GetAutoTransitionsTotal() < 1) return;
    // The first transition decides for the whole node: flags of 1, 0 and 1 become 0, 0 and 0. The
    // position does not change here; the step onto the grid is made when a node is read.
    const uint8_t flag = GetAutoTransition(0)->mIsTeleport ^ 1u;
    for(int i = 0; i < GetAutoTransitionsTotal(); i++) GetAutoTransition(i)->mIsTeleport = flag;
}

bool ZoneNode::HasTeleport() const
{
    for(int i = 0; i < GetAutoTransitionsTotal(); i++)
        if(GetAutoTransition(i)->mIsTeleport) return true;
    return false;
}

// ---- Drawing colour ----------------------------------------------------------------------------
void ZoneNode::ActivateColorMixer() const { mColor.SetAsMixer(); }

void ZoneNode::ActivateReverseColorMixer() const
{
    QuillmossColor::SetMixer(1.0f - mColor.r, 1.0f - mColor.g, 1.0f - mColor.b, 1.0f);
}

// ---- File record -------------------------------------------------------------------------------
namespace
{
// A one-byte count and that many records of the size, each appended to the
// list as it lies in the file; stops at the end of the file.
void ReadRecords(ZoneFileCursor* file, AmberLinkedList* list, size_t size)
{
    // The count is one byte, so at most 255 records follow. Checking the cursor on each turn stops
    // a short file early, and a record that is cut off is freed instead of joining the list.
    const uint8_t count = file->ReadUInt8();
    for(int i = 0; i < count && !file->IsPastEnd(); i++)
    {
        void* record = malloc(size);
        if(!file->Read(record, size))
        {
            free(record);
            return;
        }
        list->AddElementAsTail("X", record, FreeThis);
    }
}
} // namespace

void ZoneNode::ClearLists()
{
    mFacings->ClearList();
    mTransitions->ClearList();
}

bool ZoneNode::CanBeStored() const
{
    const size_t length = mName ? strlen(mName) : 0;
    return length >= 1 && length <= cxMaxStoredCount && GetFacingsTotal() <= cxMaxStoredCount &&
           GetAutoTransitionsTotal() <= cxMaxStoredCount;
}

bool ZoneNode::WriteToFile(AmberAutoBuffer* buffer) const
{
    // Everything is checked before the first byte is appended, so a refused node leaves no partial
    // record in the buffer.
    if(!buffer || !CanBeStored()) return false;
    const size_t length = strlen(mName);
    buffer->AppendUInt8(static_cast<unsigned char>(length));
    buffer->AppendVoidData(mName, static_cast<unsigned>(length));
    buffer->AppendUInt32(mNodeID);
    // The position as placed is written, not mX and mY, which may have been moved onto the grid.
    buffer->AppendFloat(mStoredX);
    buffer->AppendFloat(mStoredY);
    buffer->AppendFloat(mZ);
    buffer->AppendUInt8(static_cast<unsigned char>(GetFacingsTotal()));
    for(int i = 0; i < GetFacingsTotal(); i++) buffer->AppendVoidData(GetFacing(i), sizeof(NodeFacing));
    buffer->AppendUInt8(static_cast<unsigned char>(GetAutoTransitionsTotal()));
    for(int i = 0; i < GetAutoTransitionsTotal(); i++)
        buffer->AppendVoidData(GetAutoTransition(i), sizeof(NodeAutoTransition));
    return true;
}

bool ZoneNode::ReadFromFile(ZoneFileCursor* file)
{
    if(!file) return false;
    free(mName);
    mName = nullptr;
    ClearLists();

    const uint8_t length = file->ReadUInt8();
    // A missing length byte also reads as 0. The caller can tell the two apart, because only then
    // is the cursor past its end.
    if(length == 0)
    {
        mName = strdup("Erroneous Node");
        return false;
    }
    // One zeroed byte more than the length keeps the name terminated, since the file stores no
    // terminator.
    mName = static_cast<char*>(calloc(length + 1u, 1));
    if(!file->Read(mName, length)) return false;
    mNodeID = file->ReadUInt32();
    mX = mStoredX = file->ReadFloat();
    mY = mStoredY = file->ReadFloat();
    mZ = file->ReadFloat();

    ReadRecords(file, mFacings, sizeof(NodeFacing));
    ReadRecords(file, mTransitions, sizeof(NodeAutoTransition));
    // One check covers the id, the position and both lists, because the mark stays set after the
    // first short read.
    if(file->IsPastEnd()) return false;

    // Teleport nodes stand on the 16-unit grid in play.
    if(HasTeleport())
    {
        // This has to follow the reading of the transitions, which hold the teleport flag. fmod
        // keeps the sign, so the step goes towards zero: 100 becomes 96 and -20 becomes -16. The
        // stored position is left alone.
        mX = std::isfinite(mX) ? mX - std::fmod(mX, 16.0f) : mX;
        mY = std::isfinite(mY) ? mY - std::fmod(mY, 16.0f) : mY;
    }
    return true;
}
