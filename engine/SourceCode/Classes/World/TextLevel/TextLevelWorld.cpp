/*
 * Holds the automap of a text level: rooms with their tiles, doors, animations and indicators, the
 * connections between rooms, and a grid that finds a room by its cell. Rooms come first, because
 * connections, tiles and indicators are attached by looking a room up and do nothing when it is
 * missing. FinalizeWorld then builds the grid and the door edges, on which RecomputeFadeVisibility
 * and the hover test rely. Registration and visibility calls mostly set targets and timers, and
 * TickWorld moves the timers on, one step a tick. Rooms are owned here, while the grid and the
 * connections borrow plain pointers to them.
 */
#include "Classes/World/TextLevel/TextLevelWorld.h"

#include "Classes/World/TextLevel/TextLevelMapBuilder.h"
#include "Classes/World/TextLevel/TextLevelOverlays.h"
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Global/Limits.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Text too long for the target is cut and still terminated, and null is stored as an empty string.
void CopyText(char* target, size_t size, const char* text) { snprintf(target, size, "%s", text ? text : ""); }

// A room coordinate as a whole cell (truncated toward zero); false for a
// value that no cell can hold (not finite, or beyond a billion).
bool CellOf(float value, int& out)
{
    // The test has to come before the cast, because converting a float that an int cannot hold is
    // undefined. A billion is well inside the range of an int.
    if(!std::isfinite(value) || std::fabs(value) > 1.0e9f) return false;
    out = static_cast<int>(value);
    return true;
}

// Fade timers run from 0 to 15 and rest there, so a fade that has finished costs no further
// bookkeeping.
int Clamp15Up(int v) { return v < 15 ? v + 1 : 15; }
int Clamp0Down(int v) { return v > 0 ? v - 1 : 0; }

// The edge case of a room from which of its neighbours are not seen
// (bit 1 north, 2 east, 4 south, 8 west).
const int kEdgeCaseOfUnseen[16] = {0, 1, 2, 6, 3, 10, 7, 12, 4, 5, 9, 11, 8, 14, 13, 16};
} // namespace

// ---- Records ----------------------------------------------------------------------------------------
void AutomapPackTilemapLayer::SetPositionTarget(float x, float y, float alpha)
{
    // The glide starts from where the indicator is now, not from its last target, so a change of
    // target halfway does not make it jump. UpdateRoomTimers carries it to the target over 15
    // ticks.
    mGlideTimer = 0;
    mGlideDuration = 15;
    mOriginX = mX;
    mOriginY = mY;
    mOriginAlpha = mAlpha;
    mTargetX = x;
    mTargetY = y;
    mTargetAlpha = alpha;
}

// The phase is a number from 0 to 99, drawn separately for each object, so that rooms created
// together need not animate in step.
AutomapPack::AutomapPack() : mAnimationPhase(rand() % 100) {}

// The pointer is borrowed from the room's list and is void once that indicator is removed.
AutomapPackTilemapLayer* AutomapPack::GetIndicator(const char* name)
{
    if(!name) return nullptr;
    for(auto& indicator : mIndicators)
        if(strcmp(indicator->mName, name) == 0) return indicator.get();
    return nullptr;
}

// Callers pass the shut and open type of one door together, 4 and 5 for the south edge or 6 and 7
// for the east edge, so the answer does not depend on whether the door is open.
bool AutomapPack::HasSlotOfTypes(int typeA, int typeB) const
{
    for(int i = 0; i < mSlotsTotal; i++)
        if(mSlots[i].mType == typeA || mSlots[i].mType == typeB) return true;
    return false;
}

// ---- World ------------------------------------------------------------------------------------------
TextLevelWorld::TextLevelWorld()
    : mBuilder(new TextLevelMapBuilder(*this)), mOverlays(new TextLevelOverlays()), mPlayerMap(new TextLevelPlayerMap())
{
    // Until other sizes are applied, a door area covers the whole cell.
    for(TwoDimensionReal& rect : mDoorRects) rect.SetWH(0.0f, 0.0f, 1.0f, 1.0f);
}

TextLevelWorld::~TextLevelWorld()
{
    // The builder's grid borrows the rooms: it goes first.
    mBuilder.reset();
}

// ---- Skin and tileset -------------------------------------------------------------------------------
void TextLevelWorld::ApplySkinCellSize()
{
    mCellW = 64.0f;
    mCellH = 64.0f;
    mHalfCellW = 32.0f;
    mHalfCellH = 32.0f;
    const float a = (21.0f / mCellW) / 2.0f, b = (8.0f / mCellH) / 2.0f;
    const float c = (8.0f / mCellW) / 2.0f, d = (21.0f / mCellH) / 2.0f;
    mDoorRects[0].SetWH(0.5f - a, 0.0f, a, b);
    mDoorRects[1].SetWH(1.0f - c, 0.5f - d, c, d);
    mDoorRects[2].SetWH(0.5f - a, 1.0f - b, a, b);
    mDoorRects[3].SetWH(0.0f, 0.5f - d, c, d);
}

// A missing library or path is passed on as a null image, so it ends in the same state as an image
// that was not found.
void TextLevelWorld::SetAutomapTileset(const char* path, float tileW, float tileH)
{
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* image = (library && path) ? library->GetBitmap(path) : nullptr;
    SetAutomapTilesetImage(image, tileW, tileH);
}

void TextLevelWorld::SetAutomapTilesetImage(AmberBitmap* image, float tileW, float tileH)
{
    rTileset = image;
    // Without an image the cell and tile sizes stay as they were; the early return also keeps the
    // divisions below away from a missing image's size.
    if(!image)
    {
        mNoTileset = true;
        return;
    }
    mNoTileset = false;
    mTilesetW = static_cast<float>(image->GetTrueWidthSafe());
    mTilesetH = static_cast<float>(image->GetTrueHeightSafe());
    mTileW = tileW;
    mTileH = tileH;
    mCellW = 63.99f;
    mCellH = 63.99f;
    mHalfCellW = mCellW / 2.0f;
    mHalfCellH = mCellH / 2.0f;
    // One tile's share of the image: a 64 wide tile in a 1024 wide image gives 0.0625. CellRect
    // multiplies by these, and indicators store its result when they are registered, so the
    // tileset has to be set before them.
    mTileU = tileW / mTilesetW;
    mTileV = tileH / mTilesetH;
    const float W = mCellW, H = mCellH;
    mDoorRects[0].SetWH(0.5f - 10.5f / W, 0.0f, 10.5f / W, 4.0f / H);
    mDoorRects[1].SetWH(1.0f - 4.0f / W, 0.5f - 10.5f / H, 4.0f / W, 10.5f / H);
    mDoorRects[2].SetWH(0.5f - 10.5f / W, 1.0f - 4.0f / H, 10.5f / W, 4.0f / H);
    mDoorRects[3].SetWH(0.0f, 0.5f - 10.5f / H, 4.0f / W, 10.5f / H);
    // Areas 4 to 7 are the strips the hover test uses, in the order north, east, south, west. They
    // are fractions of a cell, 29 by 8 units and centred on their edge: the north one starts at
    // 0.5 - 14.5 / 63.99, about 0.273, and is about 0.453 wide.
    mDoorRects[4].SetWH(0.5f - 14.5f / W, 0.0f, 29.0f / W, 8.0f / H);
    mDoorRects[5].SetWH(1.0f - 8.0f / W, 0.5f - 14.5f / H, 8.0f / W, 29.0f / H);
    mDoorRects[6].SetWH(0.5f - 14.5f / W, 1.0f - 8.0f / H, 29.0f / W, 8.0f / H);
    mDoorRects[7].SetWH(0.0f, 0.5f - 14.5f / H, 8.0f / W, 29.0f / H);
}

void TextLevelWorld::SetTilesetFadePositions(const float pairs[12])
{
    // The tileset has to be set first, as its sizes are the divisors. Pairs are column then row:
    // column 3 of 64 wide tiles in a 1024 wide image becomes 0.1875.
    if(!HasTileset() || !pairs) return;
    for(int i = 0; i < 6; i++)
    {
        mFadeCells[i][0] = pairs[i * 2] * mTileW / mTilesetW;
        mFadeCells[i][1] = pairs[i * 2 + 1] * mTileH / mTilesetH;
    }
}

void TextLevelWorld::SetTilesetAlarmPositions(const float pairs[4])
{
    // Same conversion and same precondition as for the fade cells, with two pairs instead of six.
    if(!HasTileset() || !pairs) return;
    for(int i = 0; i < 2; i++)
    {
        mAlarmCells[i][0] = pairs[i * 2] * mTileW / mTilesetW;
        mAlarmCells[i][1] = pairs[i * 2 + 1] * mTileH / mTilesetH;
    }
}

TwoDimensionReal TextLevelWorld::CellRect(int column, int row) const
{
    // Measured from the image's top; an image uploaded bottom row first
    // (as archive images are) has its top at v = 1.
    const bool fromBottom = !rTileset || rTileset->GetInternalFlip();
    const float top = static_cast<float>(row) * mTileV;
    TwoDimensionReal rect;
    rect.mLft = static_cast<float>(column) * mTileU;
    rect.mRgt = rect.mLft + mTileU;
    // With a tile height of 0.125, row 2 has its top at 0.25. Counted from the bottom that becomes
    // 0.75, with the bottom edge at 0.625, so mTop is then the larger value.
    rect.mTop = fromBottom ? 1.0f - top : top;
    rect.mBot = fromBottom ? 1.0f - (top + mTileV) : top + mTileV;
    rect.mXCenter = (rect.mLft + rect.mRgt) / 2.0f;
    rect.mYCenter = (rect.mTop + rect.mBot) / 2.0f;
    return rect;
}

// ---- Animations -------------------------------------------------------------------------------------
void TextLevelWorld::RegisterAnimation(const char* name, int ticksPerFrame, int baseColumn, int baseRow, int frameCount,
                                       int framesPerRow)
{
    // A frame time or a frame count below 1 is refused, and nothing is registered.
    if(!name || ticksPerFrame <= 0 || frameCount <= 0) return;
    // A cell no tileset holds would run the columns and rows past an int.
    const long long farthest = std::max(std::llabs(baseColumn), std::llabs(baseRow));
    if(!CountWithinLimit("TL_SetProperty", "Register Animation", farthest, limits::kAnimationCell)) return;
    // Each animation gets its own allocation, because rooms keep a pointer to it that must survive
    // the list growing.
    auto entry = std::make_unique<NamedAnimation>();
    entry->mName = name;
    TilesetAnimation& a = entry->mAnimation;
    a.mTicksPerFrame = ticksPerFrame;
    a.mBaseColumn = baseColumn;
    a.mBaseRow = baseRow;
    a.mFrameCount = frameCount;
    a.mFramesPerRow = framesPerRow;
    a.mCurrentColumn = baseColumn;
    a.mCurrentRow = baseRow;
    mAnimations.push_back(std::move(entry));
}

// The first animation of that name is returned, so a later one registered under the same name is
// not reached through here.
TilesetAnimation* TextLevelWorld::GetAnimation(const char* name)
{
    if(!name) return nullptr;
    for(auto& entry : mAnimations)
        if(entry->mName == name) return &entry->mAnimation;
    return nullptr;
}

// An animation advances once a tick however many rooms use it, so those rooms show the same frame.
void TextLevelWorld::UpdateAnimations()
{
    for(auto& entry : mAnimations) entry->mAnimation.Advance();
}

// ---- Rooms ------------------------------------------------------------------------------------------
AutomapPack* TextLevelWorld::RegisterAutomapRoom(const char* name, float x, float y, float z)
{
    if(!name) return nullptr;
    auto room = std::make_unique<AutomapPack>();
    CopyText(room->mName, sizeof(room->mName), name);
    room->mX = x;
    room->mY = y;
    room->mZ = z;
    // Rooms are allocated one by one, so the pointers held by the grid, the connections and the
    // caller stay good when the list grows. Names and positions are not checked for duplicates.
    mRooms.push_back(std::move(room));
    return mRooms.back().get();
}

AutomapPack* TextLevelWorld::GetRoom(int slot)
{
    if(slot < 0 || slot >= GetRoomsTotal()) return nullptr;
    return mRooms[static_cast<size_t>(slot)].get();
}

AutomapPack* TextLevelWorld::GetConnection(int slot)
{
    if(slot < 0 || slot >= GetConnectionsTotal()) return nullptr;
    return mConnections[static_cast<size_t>(slot)].get();
}

// With duplicate names the room registered first is found.
AutomapPack* TextLevelWorld::FindRoomByName(const char* name)
{
    if(!name) return nullptr;
    for(auto& room : mRooms)
        if(strcmp(room->mName, name) == 0) return room.get();
    return nullptr;
}

// Compares the floats exactly, so callers must pass the position as it was registered; 1.5 does
// not find a room at 1. The grid differs: it cuts positions to whole cells. With several rooms at
// one position the first is returned.
AutomapPack* TextLevelWorld::FindRoom(float x, float y, float z)
{
    for(auto& room : mRooms)
        if(room->mX == x && room->mY == y && room->mZ == z) return room.get();
    return nullptr;
}

// Unlike FindRoom, this reaches all rooms at the position. The explored, visible and flag setters
// and the room animations use it, while tiles, doors and indicators go to the first room alone.
template <class F>
void TextLevelWorld::ForEachRoomAt(float x, float y, float z, F&& action)
{
    for(auto& room : mRooms)
        if(room->mX == x && room->mY == y && room->mZ == z) action(*room);
}

// Connects two rooms that are already registered. A pair counts as the same in either order, so
// connecting B to A after A to B changes nothing.
void TextLevelWorld::RegisterRoomConnection(const char* nameA, const char* nameB)
{
    AutomapPack* a = FindRoomByName(nameA);
    AutomapPack* b = FindRoomByName(nameB);
    if(!a || !b) return;
    for(auto& c : mConnections)
        if((c->rFirstRoom == a && c->rSecondRoom == b) || (c->rFirstRoom == b && c->rSecondRoom == a)) return;
    auto connection = std::make_unique<AutomapPack>();
    connection->rFirstRoom = a;
    connection->rSecondRoom = b;
    connection->mX = a->mX;
    connection->mY = a->mY;
    connection->mZ = a->mZ;
    connection->mSecondX = b->mX;
    connection->mSecondY = b->mY;
    mConnections.push_back(std::move(connection));

    // Where B lies from A: the bit A gets, then the bit B gets.
    int onA = 0, onB = 0;
    const int dx = b->mX > a->mX ? 1 : (b->mX < a->mX ? -1 : 0);
    const int dy = b->mY > a->mY ? 1 : (b->mY < a->mY ? -1 : 0);
    // Bits 1, 2, 4 and 8 are north, east, south and west; 16, 32, 64 and 128 are northwest,
    // northeast, southeast and southwest, with y growing southwards. Just the sign of the distance
    // counts. From A at (2, 5) to B at (3, 6) both differences are 1, so A gets 64 and B gets 16.
    // Rooms that differ in z alone keep the connection but get no bit.
    if(dx == 1 && dy == 0) onA = 2, onB = 8;
    else if(dx == -1 && dy == 0) onA = 8, onB = 2;
    else if(dx == 0 && dy == 1) onA = 4, onB = 1;
    else if(dx == 0 && dy == -1) onA = 1, onB = 4;
    else if(dx == 1 && dy == 1) onA = 64, onB = 16;
    else if(dx == 1 && dy == -1) onA = 32, onB = 128;
    else if(dx == -1 && dy == 1) onA = 128, onB = 32;
    else if(dx == -1 && dy == -1) onA = 16, onB = 64;
    a->mConnectivity = static_cast<uint16_t>(a->mConnectivity | onA);
    b->mConnectivity = static_cast<uint16_t>(b->mConnectivity | onB);
}

void TextLevelWorld::SetRoomExplored(float x, float y, float z, bool flag)
{
    ForEachRoomAt(x, y, z, [flag](AutomapPack& room) {
        // The first exploration restarts the reveal and puts the edges and corners at a finished,
        // empty state. The next RecomputeFadeVisibility can then fade in the true edge case from
        // there. Exploring a room again leaves its timers alone.
        if(!room.mIsExplored && flag)
        {
            room.mRevealTimer = 0;
            room.mEdgeCase = 0;
            room.mCornerBits = 0;
            room.mPrevEdgeTimer = 0;
            room.mPrevEdgeCase = 0;
            room.mPrevCornerTimer = 0;
            room.mPrevCornerBits = 0;
            room.mEdgeTimer = 15;
            room.mCornerTimer = 15;
        }
        room.mIsExplored = flag;
    });
}

// Just the flag changes here. Edge cases follow at the next RecomputeFadeVisibility, and the
// indicators' opacity at the next ComputeIndicatorPositions.
void TextLevelWorld::SetRoomVisible(float x, float y, float z, bool flag)
{
    ForEachRoomAt(x, y, z, [flag](AutomapPack& room) { room.mIsVisible = flag; });
}

// Flags are added, not replaced: a false argument leaves that flag as it is, and ClearRoomFlags is
// the way to take flags away.
void TextLevelWorld::SetRoomFlags(float x, float y, float z, bool f1, bool f2, bool f3, bool f4)
{
    if(!f1 && !f2 && !f3 && !f4) return;
    const bool set[4] = {f1, f2, f3, f4};
    ForEachRoomAt(x, y, z, [&set](AutomapPack& room) {
        for(int i = 0; i < 4; i++)
            if(set[i]) room.mFlags[i] = true;
    });
}

void TextLevelWorld::ClearRoomFlags(float x, float y, float z)
{
    ForEachRoomAt(x, y, z, [](AutomapPack& room) {
        for(bool& f : room.mFlags) f = false;
    });
}

void TextLevelWorld::AddRoomTilemapLayer(float x, float y, float z, int column, int row, int type, uint8_t flip)
{
    AutomapPack* room = FindRoom(x, y, z);
    // Tiles beyond the room's slots are dropped. Door tiles have to be added before FinalizeWorld,
    // which derives the door edges from them.
    if(!room || room->mSlotsTotal >= AutomapPack::cxSlotsMax) return;
    AutomapTileSlot& slot = room->mSlots[room->mSlotsTotal++];
    slot.mColumn = column;
    slot.mRow = row;
    slot.mType = type;
    slot.mFlipBits = flip;
}

// A room holds the doors on its south and east edges, so a north door is changed through the room
// above and a west door through the room to the left. Open and shut are neighbouring types, 5 and
// 4 or 7 and 6, and the door edges stay valid because they accept both.
void TextLevelWorld::SetDoorState(float x, float y, float z, bool southEdge, bool open)
{
    AutomapPack* room = FindRoom(x, y, z);
    if(!room) return;
    for(int i = 0; i < room->mSlotsTotal; i++)
    {
        int& type = room->mSlots[i].mType;
        if(southEdge && (type == 4 || type == 5)) type = open ? 5 : 4;
        else if(!southEdge && (type == 6 || type == 7)) type = open ? 7 : 6;
    }
}

void TextLevelWorld::SetDoorIndicator(float x, float y, float z, bool southEdge, int column, int row)
{
    AutomapPack* room = FindRoom(x, y, z);
    if(!room) return;
    // The cell is stored just for a door the room has on that edge; otherwise the call changes
    // nothing.
    if(southEdge && room->HasSlotOfTypes(4, 5))
    {
        room->mSouthDoorColumn = column;
        room->mSouthDoorRow = row;
    }
    else if(!southEdge && room->HasSlotOfTypes(6, 7))
    {
        room->mEastDoorColumn = column;
        room->mEastDoorRow = row;
    }
}

void TextLevelWorld::RegisterAnimationToRoom(float x, float y, float z, const char* name)
{
    TilesetAnimation* animation = GetAnimation(name);
    // The animation has to be registered before it is attached. The room keeps a borrowed pointer
    // to it, and attaching it twice adds two entries.
    if(!animation) return;
    ForEachRoomAt(x, y, z, [&](AutomapPack& room) { room.mAnimations.push_back({name, animation}); });
}

void TextLevelWorld::SetUnderRenderingZ(int low, int high)
{
    mUnderLow = low;
    mUnderHigh = high;
}

// ---- Indicators -------------------------------------------------------------------------------------
void TextLevelWorld::RegisterTilemapIndicator(float x, float y, float z, const char* name, int column, int row,
                                              int kind)
{
    if(!name) return;
    AutomapPack* room = FindRoom(x, y, z);
    if(!room) return;
    // A name occurs once in a room. Registering it again keeps the existing tile and kind, which
    // ModifyTilemapIndicator changes instead.
    if(!room->GetIndicator(name))
    {
        auto indicator = std::make_unique<AutomapPackTilemapLayer>();
        CopyText(indicator->mName, sizeof(indicator->mName), name);
        indicator->mTileColumn = column;
        indicator->mTileRow = row;
        indicator->mKind = kind;
        // Lets ComputeIndicatorPositions put a new indicator at its place at once instead of
        // gliding it in from its starting values.
        indicator->mIsFresh = true;
        indicator->mIconRect = CellRect(column, row);
        room->mIndicators.push_back(std::move(indicator));
    }
    mIndicatorsDirty = true;
}

void TextLevelWorld::UnregisterTilemapIndicator(float x, float y, float z, const char* name)
{
    if(!name) return;
    AutomapPack* room = FindRoom(x, y, z);
    if(!room) return;
    auto& list = room->mIndicators;
    for(auto it = list.begin(); it != list.end(); ++it)
    {
        if(strcmp((*it)->mName, name) == 0)
        {
            // Erasing ends the use of the iterator, so the loop has to stop here.
            list.erase(it);
            break;
        }
    }
    // The remaining indicators are laid out again, as a gap in a stack has to close and a last one
    // may move to the centre.
    mIndicatorsDirty = true;
}

void TextLevelWorld::UnregisterAllTilemapIndicators()
{
    for(auto& room : mRooms) room->mIndicators.clear();
    mIndicatorsDirty = true;
}

void TextLevelWorld::ModifyTilemapIndicator(float x, float y, float z, const char* name, int column, int row, int kind)
{
    if(!name) return;
    AutomapPack* room = FindRoom(x, y, z);
    AutomapPackTilemapLayer* indicator = room ? room->GetIndicator(name) : nullptr;
    if(!indicator) return;
    indicator->mTileColumn = column;
    indicator->mTileRow = row;
    indicator->mKind = kind;
    indicator->mIconRect = CellRect(column, row);
    mIndicatorsDirty = true;
}

void TextLevelWorld::ModifyTilemapIndicatorHostility(float x, float y, float z, const char* name, int column, int row)
{
    if(!name) return;
    AutomapPack* room = FindRoom(x, y, z);
    AutomapPackTilemapLayer* indicator = room ? room->GetIndicator(name) : nullptr;
    if(!indicator) return;
    // A negative column or row is the way to take the hostile mark off. The layout is not marked
    // dirty, because the mark does not move the indicator.
    if(column < 0 || row < 0)
    {
        indicator->mIsHostile = false;
        return;
    }
    indicator->mIsHostile = true;
    indicator->mHostileColumn = column;
    indicator->mHostileRow = row;
    indicator->mHostilityRect = CellRect(column, row);
}

void TextLevelWorld::MoveTilemapIndicator(float x, float y, float z, const char* name, float newX, float newY,
                                          float newZ)
{
    if(!name) return;
    AutomapPack* room = FindRoom(x, y, z);
    if(!room) return;
    std::unique_ptr<AutomapPackTilemapLayer> moving;
    for(auto it = room->mIndicators.begin(); it != room->mIndicators.end(); ++it)
    {
        if(strcmp((*it)->mName, name) == 0)
        {
            // Ownership leaves the old room before the target is looked up. A move within one room
            // therefore does not meet itself in the name test at the end and is simply appended
            // again.
            moving = std::move(*it);
            room->mIndicators.erase(it);
            break;
        }
    }
    if(!moving) return;
    mIndicatorsDirty = true;

    AutomapPack* target = FindRoom(newX, newY, newZ);
    if(!target) return; // discarded
    // Kind 0 shifts the view rather than the indicator: the offset is the old position minus the
    // new one. Going from x = 3 to x = 4 with 64 wide tiles gives -64, and the scroll timer starts
    // again at 0 of 15.
    if(moving->mKind == 0)
    {
        mScrollOffsetX = (x - newX) * mTileW;
        mScrollOffsetY = (y - newY) * mTileH;
        mScrollTimer = 0;
        mScrollDuration = 15;
    }
    else
    {
        moving->rPreviousRoom = room;
        moving->mGlideTimer = 0;
        moving->mGlideDuration = 150;
        moving->mOriginX = x * mTileW;
        moving->mOriginY = y * mTileH;
        moving->mTargetX = newX * mTileW;
        moving->mTargetY = newY * mTileH;
    }
    // The moved indicator is destroyed on this return, which keeps names unique within a room.
    if(target->GetIndicator(name)) return; // the new room has one already
    target->mIndicators.push_back(std::move(moving));
}

// Gives the indicators of all rooms a target. One alone sits in the centre, or at the lower left
// if its kind is 2. Several are spread by kind: 1 down the left side, -1 down the right, 2 along
// the bottom, others in the centre. With 64 unit cells, the third of kind 1 in room (2, 1) goes to
// x = 128 - 22 = 106 and y = 64 + 28 - 22 = 70.
void TextLevelWorld::ComputeIndicatorPositions()
{
    const float w = mCellW, h = mCellH;
    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        const float x = room.mX, y = room.mY;
        const float alpha = room.mIsVisible ? 1.0f : 0.0f;
        const bool single = room.mIndicators.size() == 1;
        int t = 0, r = 0, c = 0;
        for(auto& indicator : room.mIndicators)
        {
            float tx = w * x, ty = h * y, ta = alpha, depth = cxDepthDefault;
            const int kind = indicator->mKind;
            if(single)
            {
                if(kind == 2)
                {
                    tx = w * x - 22.0f;
                    ty = h * y + 22.0f;
                    depth = cxDepthSecond;
                }
            }
            else if(kind == 1)
            {
                tx = w * x - 22.0f;
                ty = h * y + 14.0f * static_cast<float>(t++) - 22.0f;
                depth = cxDepthFirst;
            }
            else if(kind == -1)
            {
                tx = w * x + 22.0f;
                ty = h * y + 14.0f * static_cast<float>(r++) - 22.0f;
                depth = cxDepthSecond;
            }
            else if(kind == 2)
            {
                tx = w * x + 14.0f * static_cast<float>(c++) - 22.0f;
                ty = h * y + 22.0f;
                depth = cxDepthSecond;
            }
            else
            {
                // In company, an indicator of the remaining kinds is shown at full opacity even
                // when its room is not visible.
                ta = 1.0f;
            }
            indicator->SetPositionTarget(tx, ty, ta);
            indicator->mDepth = depth;
            if(kind == -2 || indicator->mIsFresh)
            {
                indicator->mIsFresh = false;
                // Leaves one tick of the glide, 14 of 15, so the next UpdateRoomTimers puts the
                // indicator on its target. This must follow SetPositionTarget, which resets the
                // timer.
                indicator->mGlideTimer = indicator->mGlideDuration - 1;
            }
        }
    }
}

// ---- Grid -------------------------------------------------------------------------------------------
bool TextLevelWorld::GridIndex(int x, int y, int z, size_t& index) const
{
    if(mGrid.empty()) return false;
    // The differences are taken in 64 bits, since a far cell minus the origin could overflow an
    // int.
    const long long dx = static_cast<long long>(x) - mGridOriginX;
    const long long dy = static_cast<long long>(y) - mGridOriginY;
    const long long dz = static_cast<long long>(z) - mGridOriginZ;
    if(dx < 0 || dy < 0 || dz < 0 || dx >= mGridSizeX || dy >= mGridSizeY || dz >= mGridSizeZ) return false;
    // Floors vary fastest, then y, then x. In a grid of 5 by 4 by 2, the offsets 2, 1, 1 give (2 *
    // 4 + 1) * 2 + 1 = 19.
    index = static_cast<size_t>((dx * mGridSizeY + dy) * mGridSizeZ + dz);
    return true;
}

// Null means either an empty cell or one outside the grid, so callers can ask for neighbours
// without checking the bounds.
AutomapPack* TextLevelWorld::GetGridRoom(int x, int y, int z) const
{
    size_t index = 0;
    return GridIndex(x, y, z, index) ? mGrid[index] : nullptr;
}

void TextLevelWorld::GetGridOrigin(int& x, int& y, int& z) const
{
    x = mGridOriginX;
    y = mGridOriginY;
    z = mGridOriginZ;
}

void TextLevelWorld::GetGridSizes(int& x, int& y, int& z) const
{
    x = mGridSizeX;
    y = mGridSizeY;
    z = mGridSizeZ;
}

bool TextLevelWorld::IsSeen(int x, int y, int z) const
{
    AutomapPack* room = GetGridRoom(x, y, z);
    return room && room->mIsVisible;
}

// Builds the grid from the rooms registered so far; a room added later is not in it until this
// runs again.
void TextLevelWorld::FinalizeWorld()
{
    if(mRooms.empty()) return;
    long long lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool first = true, representable = true;
    for(auto& room : mRooms)
    {
        int c[3];
        if(!CellOf(room->mX, c[0]) || !CellOf(room->mY, c[1]) || !CellOf(room->mZ, c[2]))
        {
            representable = false;
            break;
        }
        for(int i = 0; i < 3; i++)
        {
            if(first || c[i] < lo[i]) lo[i] = c[i];
            if(first || c[i] > hi[i]) hi[i] = c[i];
        }
        first = false;
    }
    // Adds one empty column or row on each side, but none between floors. Rooms from x = 2 to x =
    // 5 give a width of 6 with the origin at 1.
    const long long sx = hi[0] - lo[0] + 3, sy = hi[1] - lo[1] + 3, sz = hi[2] - lo[2] + 1;
    // The sides are tested before their product, so by the time they are multiplied they are small
    // enough not to overflow.
    if(!representable || sx > cxGridSideMax || sy > cxGridSideMax || sz > cxGridFloorsMax ||
       sx * sy * sz > cxGridCellsMax)
    {
        if(representable)
            DebugManager::ForcePrint("Finalize World: Error, the rooms span %lld x %lld x %lld cells, more than the "
                                     "automap holds (%i x %i x %i, %lld cells); the world has no grid.\n",
                                     sx, sy, sz, cxGridSideMax, cxGridSideMax, cxGridFloorsMax, cxGridCellsMax);
        else
            DebugManager::ForcePrint("Finalize World: Error, a room lies at a position no cell can hold; the world "
                                     "has no grid.\n");
        // An empty grid makes GridIndex refuse all cells, and RecomputeFadeVisibility then returns
        // at once.
        mGrid.clear();
        mGridSizeX = mGridSizeY = mGridSizeZ = 0;
        return;
    }
    mGridOriginX = static_cast<int32_t>(lo[0] - 1);
    mGridOriginY = static_cast<int32_t>(lo[1] - 1);
    mGridOriginZ = static_cast<int32_t>(lo[2]);
    mGridSizeX = static_cast<int32_t>(sx);
    mGridSizeY = static_cast<int32_t>(sy);
    mGridSizeZ = static_cast<int32_t>(sz);
    mGrid.assign(static_cast<size_t>(sx * sy * sz), nullptr);
    for(auto& room : mRooms)
    {
        size_t index = 0;
        // If two rooms fall into one cell, the later one takes it. The casts are within range
        // because CellOf accepted all positions above.
        if(GridIndex(static_cast<int>(room->mX), static_cast<int>(room->mY), static_cast<int>(room->mZ), index))
            mGrid[index] = room.get();
    }

    // Door edges: a room's north and west doors are its neighbours' south
    // and east doors.
    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        const int x = static_cast<int>(room.mX), y = static_cast<int>(room.mY), z = static_cast<int>(room.mZ);
        AutomapPack* above = GetGridRoom(x, y - 1, z);
        AutomapPack* left = GetGridRoom(x - 1, y, z);
        // The bits are 1 north, 2 east, 4 south and 8 west. A room at (3, 4) with a south door
        // gets 4 itself and gives 1 to the room at (3, 5), so both sides of the door can be
        // hovered.
        if(above && above->HasSlotOfTypes(4, 5)) room.mDoorEdges |= 1;
        if(left && left->HasSlotOfTypes(6, 7)) room.mDoorEdges |= 8;
        if(room.HasSlotOfTypes(4, 5)) room.mDoorEdges |= 4;
        if(room.HasSlotOfTypes(6, 7)) room.mDoorEdges |= 2;
    }
}

void TextLevelWorld::RecomputeFadeVisibility()
{
    // Before the grid exists no room has neighbours to fade against.
    if(mGrid.empty()) return;

    // Pass 1: the edge cases.
    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        int x = 0, y = 0, z = 0;
        if(!CellOf(room.mX, x) || !CellOf(room.mY, y) || !CellOf(room.mZ, z)) continue;
        const int oldCase = room.mEdgeCase;
        const uint8_t oldCorners = room.mCornerBits;
        if(room.mIsExplored && room.mIsVisible)
        {
            int unseen = 0;
            if(!IsSeen(x, y - 1, z)) unseen |= 1;
            if(!IsSeen(x + 1, y, z)) unseen |= 2;
            if(!IsSeen(x, y + 1, z)) unseen |= 4;
            if(!IsSeen(x - 1, y, z)) unseen |= 8;
            // Neighbours unseen to the north and west give 1 + 8 = 9, which the table turns into
            // case 5. All four unseen give 15 and case 16, and none gives 0. Case 17, below, is
            // kept for a room that is itself unexplored or not visible.
            room.mEdgeCase = kEdgeCaseOfUnseen[unseen];
            if(room.mEdgeCase != oldCase)
            {
                // The old case fades out from the strength it had reached: with the edge timer at
                // 6, it counts 6 down to 0 while the new case counts up from 0.
                room.mPrevEdgeTimer = room.mEdgeTimer;
                room.mPrevEdgeCase = oldCase;
                room.mEdgeTimer = 0;
                room.mPrevCornerBits = oldCorners;
            }
        }
        else
        {
            room.mEdgeCase = 17;
            room.mCornerBits = 0;
            if(room.mEdgeCase != oldCase)
            {
                room.mPrevEdgeTimer = room.mEdgeTimer;
                room.mPrevEdgeCase = oldCase;
                room.mEdgeTimer = 0;
            }
            if(oldCorners != 0)
            {
                room.mPrevCornerTimer = room.mCornerTimer;
                room.mPrevCornerBits = oldCorners;
                room.mCornerTimer = 0;
            }
        }
    }

    // Pass 2: the corners, where two seen neighbours both fade towards the
    // diagonal cell.
    auto caseIn = [](int c, int a, int b, int d, int e) { return c == a || c == b || c == d || c == e; };
    // A second loop is needed because a corner depends on the neighbours' edge cases, which must
    // all be up to date first.
    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        int x = 0, y = 0, z = 0;
        if(!CellOf(room.mX, x) || !CellOf(room.mY, y) || !CellOf(room.mZ, z)) continue;
        AutomapPack* n = GetGridRoom(x, y - 1, z);
        AutomapPack* e = GetGridRoom(x + 1, y, z);
        AutomapPack* s = GetGridRoom(x, y + 1, z);
        AutomapPack* w = GetGridRoom(x - 1, y, z);
        const bool ns = n && n->mIsVisible, es = e && e->mIsVisible, ss = s && s->mIsVisible, ws = w && w->mIsVisible;
        uint8_t bits = 0;
        // Bits 1, 2, 4 and 8 are the northwest, northeast, southeast and southwest corners. For
        // the northwest, the listed cases are those where the north room has its west unseen but
        // its south seen, and the west room has its north unseen but its east seen. Renumbering
        // the edge case table means changing these lists too.
        if(ns && ws && caseIn(n->mEdgeCase, 4, 5, 9, 11) && caseIn(w->mEdgeCase, 1, 5, 10, 14)) bits |= 1;
        if(ns && es && caseIn(n->mEdgeCase, 2, 6, 9, 11) && caseIn(e->mEdgeCase, 1, 6, 10, 12)) bits |= 2;
        if(ss && es && caseIn(s->mEdgeCase, 2, 7, 9, 13) && caseIn(e->mEdgeCase, 3, 7, 10, 12)) bits |= 4;
        if(ss && ws && caseIn(s->mEdgeCase, 4, 8, 9, 13) && caseIn(w->mEdgeCase, 3, 8, 10, 14)) bits |= 8;
        if(bits != room.mCornerBits)
        {
            room.mPrevCornerTimer = room.mCornerTimer;
            room.mPrevCornerBits = room.mCornerBits;
            room.mCornerTimer = 0;
            room.mCornerBits = bits;
        }
    }
}

// ---- Per tick ---------------------------------------------------------------------------------------
void TextLevelWorld::TickWorld()
{
    UpdateScrollTimer();
    // However many indicators change within a tick, they are laid out once. This comes before
    // UpdateRoomTimers, so a fresh indicator reaches its place in the same tick.
    if(mIndicatorsDirty)
    {
        mIndicatorsDirty = false;
        ComputeIndicatorPositions();
    }
    UpdateRoomTimers();
    UpdateAnimations();
}

void TextLevelWorld::UpdateScrollTimer()
{
    if(mScrollTimer < mScrollDuration) mScrollTimer++;
}

void TextLevelWorld::UpdateRoomTimers()
{
    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        // New edges and corners count up while the ones they replace count down, so the two cross
        // over.
        room.mRevealTimer = Clamp15Up(room.mRevealTimer);
        room.mEdgeTimer = Clamp15Up(room.mEdgeTimer);
        room.mCornerTimer = Clamp15Up(room.mCornerTimer);
        room.mPrevEdgeTimer = Clamp0Down(room.mPrevEdgeTimer);
        room.mPrevCornerTimer = Clamp0Down(room.mPrevCornerTimer);
        for(auto& indicator : room.mIndicators)
        {
            AutomapPackTilemapLayer& i = *indicator;
            // A finished glide is left alone and the indicator stays on its target.
            if(i.mGlideTimer >= i.mGlideDuration) continue;
            i.mGlideTimer++;
            const float e =
                EasingFunction::QuadraticOut(static_cast<float>(i.mGlideTimer), static_cast<float>(i.mGlideDuration));
            // The position is worked out from the origin on each tick rather than added to, so
            // rounding does not build up and the glide ends on the target.
            i.mX = i.mOriginX + (i.mTargetX - i.mOriginX) * e;
            i.mY = i.mOriginY + (i.mTargetY - i.mOriginY) * e;
            i.mAlpha = i.mOriginAlpha + (i.mTargetAlpha - i.mOriginAlpha) * e;
        }
    }
}

// ---- Hover ------------------------------------------------------------------------------------------
const char* TextLevelWorld::HandleWorldMouse(const AutomapMouse& mouse)
{
    // Stands for no command and is what the caller gets when nothing can be done under the mouse.
    // The returned text lives in this object and is overwritten by the next call.
    CopyText(mHoverCommand, sizeof(mHoverCommand), "Null");
    const TwoDimensionReal& region = mouse.mRegion;
    if(!region.IsPointWithin(mouse.mX, mouse.mY)) return mHoverCommand;
    const float s = mouse.mScale, w = mCellW, h = mCellH;
    // Written as a negated test so that a size that is not a number is refused along with zero and
    // negative ones, before the divisions below.
    if(!(s * w > 0.0f) || !(s * h > 0.0f)) return mHoverCommand;
    const float originX = s * w * mouse.mFocusX + region.mXCenter - mScrollDisplaceX;
    const float originY = s * h * mouse.mFocusY + region.mYCenter - mScrollDisplaceY;
    // The half is added because a room's coordinate is the centre of its cell. With a region
    // starting at 0 and centred on 320, scale 1, 64 unit cells, no displacement and a focus of -2,
    // the origin is 192. A mouse at 320 then gives 128 / 64 + 0.5 = 2.5, the middle of tile 2.
    const float u = ((mouse.mX - region.mLft) - originX) / (s * w) + 0.5f;
    const float v = ((mouse.mY - region.mTop) - originY) / (s * h) + 0.5f;
    // The tile under the mouse: rounded down, so that the cells west and
    // north of tile 0 are -1 and not 0 as well.
    int tx = 0, ty = 0;
    if(!CellOf(std::floor(u), tx) || !CellOf(std::floor(v), ty)) return mHoverCommand;
    // The remainder is the place within the tile, from 0 up to 1, which is the unit the door areas
    // are kept in.
    const float fx = u - static_cast<float>(tx), fy = v - static_cast<float>(ty);
    const int px = mouse.mPlayerX, py = mouse.mPlayerY;
    auto in = [&](int rect) { return mDoorRects[rect].IsPointWithin(fx, fy); };

    for(auto& roomPtr : mRooms)
    {
        AutomapPack& room = *roomPtr;
        int rx = 0, ry = 0, rz = 0;
        const bool hovered = CellOf(room.mX, rx) && CellOf(room.mY, ry) && CellOf(room.mZ, rz) && rz == mRenderingZ &&
                             rx == tx && ry == ty;
        if(!hovered)
        {
            // The loop visits all rooms rather than stopping at a match, so the room hovered
            // before loses its highlight.
            room.mIsHighlighted = false;
            room.mHighlightPart = 0;
            continue;
        }
        auto highlight = [&](int part, const char* command) {
            room.mIsHighlighted = true;
            room.mHighlightPart = part;
            CopyText(mHoverCommand, sizeof(mHoverCommand), command);
        };
        const int doors = room.mDoorEdges;
        if(rx == px && ry == py)
        {
            // The plain command is set first and a door under the mouse then overwrites it, so
            // doors win over the rest of the cell.
            highlight(0, "look");
            if(in(4) && (doors & 1)) highlight(1, "openclose n");
            else if(in(5) && (doors & 2)) highlight(2, "openclose e");
            else if(in(6) && (doors & 4)) highlight(4, "openclose s");
            else if(in(7) && (doors & 8)) highlight(8, "openclose w");
        }
        else if(rx == px - 1 && ry == py)
        {
            highlight(0, "w");
            // For a neighbouring room just the door facing the player counts, and the command
            // names the direction as the player sees it: the east door of the room to the west
            // gives "openclose w".
            if(in(5) && (doors & 2)) highlight(2, "openclose w");
        }
        else if(rx == px + 1 && ry == py)
        {
            highlight(0, "e");
            if(in(7) && (doors & 8)) highlight(8, "openclose e");
        }
        else if(rx == px && ry == py - 1)
        {
            highlight(0, "n");
            if(in(6) && (doors & 4)) highlight(4, "openclose n");
        }
        else if(rx == px && ry == py + 1)
        {
            highlight(0, "s");
            if(in(4) && (doors & 1)) highlight(1, "openclose s");
        }
    }
    return mHoverCommand;
}
