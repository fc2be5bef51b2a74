#include "Classes/World/AdventureLevel/RayCollisionEngine.h"

#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/Geometry.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <unordered_map>
#include <utility>

namespace
{
// ---- Side lines of the collision codes -------------------------------------------------------
enum
{
    SIDE_LFT = 0,
    SIDE_TOP = 1,
    SIDE_RGT = 2,
    SIDE_BOT = 3,
};

struct SideLines
{
    int mCount;
    float mSegs[2][4];
};

struct CodeLines
{
    int mCode;
    SideLines mSides[4];
};

// Segments in pixels from the cell's top-left corner, left, top, right and
// bottom side; codes that are not listed make no lines.
const CodeLines kCodeTable[] = {
    {1, {{1, {{0, 0, 0, 16}}}, {1, {{0, 0, 16, 0}}}, {1, {{16, 0, 16, 16}}}, {1, {{0, 16, 16, 16}}}}},
    {4,
     {{1, {{0, 0, 0, 16}}},
      {1, {{0, 0, 16, 0}}},
      {2, {{16, 0, 16, 8}, {8, 8, 8, 16}}},
      {2, {{0, 16, 8, 16}, {8, 8, 16, 8}}}}},
    {5, {{1, {{0, 0, 0, 8}}}, {1, {{0, 0, 16, 0}}}, {1, {{16, 0, 16, 8}}}, {1, {{0, 8, 16, 8}}}}},
    {6,
     {{2, {{0, 0, 0, 8}, {8, 8, 8, 16}}},
      {1, {{0, 0, 16, 0}}},
      {1, {{16, 0, 16, 16}}},
      {2, {{8, 16, 16, 16}, {0, 8, 8, 8}}}}},
    {7, {{1, {{16, 0, 0, 16}}}, {0, {}}, {0, {}}, {0, {}}}},
    {8, {{0, {}}, {0, {}}, {1, {{0, 0, 16, 16}}}, {0, {}}}},
    {9, {{1, {{16, 0, 0, 16}}}, {0, {}}, {1, {{16, 0, 16, 16}}}, {1, {{0, 16, 16, 16}}}}},
    {10, {{1, {{0, 0, 0, 16}}}, {0, {}}, {1, {{0, 0, 16, 16}}}, {1, {{0, 16, 16, 16}}}}},
    {14, {{1, {{0, 0, 0, 16}}}, {1, {{0, 0, 8, 0}}}, {1, {{8, 0, 8, 16}}}, {1, {{0, 16, 8, 16}}}}},
    {15,
     {{2, {{0, 0, 0, 16}, {13, 0, 13, 16}}},
      {2, {{0, 0, 3, 0}, {13, 0, 16, 0}}},
      {2, {{16, 0, 16, 16}, {3, 0, 3, 16}}},
      {2, {{0, 16, 3, 16}, {13, 16, 16, 16}}}}},
    {16, {{1, {{8, 0, 8, 16}}}, {1, {{8, 0, 16, 0}}}, {1, {{16, 0, 16, 16}}}, {1, {{8, 16, 16, 16}}}}},
    {17, {{0, {}}, {0, {}}, {1, {{0, 0, 16, 16}}}, {0, {}}}},
    {18, {{1, {{16, 0, 0, 16}}}, {0, {}}, {0, {}}, {0, {}}}},
    {19, {{0, {}}, {1, {{0, 0, 16, 0}}}, {2, {{16, 0, 16, 16}, {0, 0, 16, 16}}}, {0, {}}}},
    {20, {{2, {{0, 0, 0, 16}, {16, 0, 0, 16}}}, {1, {{0, 0, 16, 0}}}, {0, {}}, {0, {}}}},
    {24,
     {{1, {{0, 0, 0, 16}}},
      {2, {{0, 0, 8, 0}, {8, 8, 16, 8}}},
      {2, {{8, 0, 8, 8}, {16, 8, 16, 16}}},
      {1, {{0, 16, 16, 16}}}}},
    {25, {{1, {{0, 8, 0, 16}}}, {1, {{0, 8, 16, 8}}}, {1, {{16, 8, 16, 16}}}, {1, {{0, 16, 16, 16}}}}},
    {26,
     {{2, {{8, 0, 8, 8}, {0, 8, 0, 16}}},
      {2, {{8, 0, 16, 0}, {0, 8, 8, 8}}},
      {1, {{16, 0, 16, 16}}},
      {1, {{0, 16, 16, 16}}}}},
    {27, {{1, {{0, 0, 0, 16}}}, {1, {{0, 0, 3, 0}}}, {1, {{3, 0, 3, 16}}}, {1, {{0, 16, 3, 16}}}}},
    {28, {{1, {{13, 0, 13, 16}}}, {1, {{13, 0, 16, 0}}}, {1, {{16, 0, 16, 16}}}, {1, {{13, 16, 16, 16}}}}},
};

const CodeLines* LinesOfCode(int code)
{
    for(const CodeLines& entry : kCodeTable)
        if(entry.mCode == code) return &entry;
    return nullptr;
}

// The code of a cell; 0 outside the grid or where the grid holds nothing.
int CodeAt(const CollisionPack& pack, int x, int y)
{
    if(x < 0 || y < 0 || x >= pack.mWidth || y >= pack.mHeight) return 0;
    if(!pack.mCollisionData || !pack.mCollisionData[x]) return 0;
    return pack.mCollisionData[x][y];
}

bool CellExists(const CollisionPack& pack, int x, int y)
{
    return x >= 0 && y >= 0 && x < pack.mWidth && y < pack.mHeight;
}

bool CodeIsOneOf(int code, std::initializer_list<int> codes)
{
    for(int c : codes)
        if(c == code) return true;
    return false;
}

void AppendSide(int x, int y, const CollisionPack& pack, int side, std::vector<RCELine>& lines)
{
    const CodeLines* entry = LinesOfCode(CodeAt(pack, x, y));
    if(!entry) return;
    const SideLines& s = entry->mSides[side];
    const float left = x * RayCollisionEngine::cxCellSize;
    const float top = y * RayCollisionEngine::cxCellSize;
    for(int i = 0; i < s.mCount; i++)
    {
        RCELine line;
        line.Set(left + s.mSegs[i][0], top + s.mSegs[i][1], left + s.mSegs[i][2], top + s.mSegs[i][3]);
        lines.push_back(line);
    }
}

// ---- Merging -------------------------------------------------------------------------------------
// A line end of one angle, compared exactly (0 and -0 are the same).
struct EndKey
{
    uint32_t mAngle;
    uint32_t mX;
    uint32_t mY;
    bool operator==(const EndKey& other) const
    {
        return mAngle == other.mAngle && mX == other.mX && mY == other.mY;
    }
};

struct EndKeyHash
{
    size_t operator()(const EndKey& k) const
    {
        uint64_t h = k.mAngle * 0x9E3779B97F4A7C15ull;
        h ^= (k.mX + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
        h ^= (k.mY * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2));
        return static_cast<size_t>(h);
    }
};

uint32_t Bits(float v)
{
    if(v == 0.0f) v = 0.0f;
    uint32_t out;
    memcpy(&out, &v, 4);
    return out;
}

EndKey KeyOf(float angle, float x, float y) { return EndKey{Bits(angle), Bits(x), Bits(y)}; }

using EndMap = std::unordered_map<EndKey, std::vector<int>, EndKeyHash>;

void AddTo(EndMap& map, const EndKey& key, int id) { map[key].push_back(id); }

void RemoveFrom(EndMap& map, const EndKey& key, int id)
{
    auto found = map.find(key);
    if(found == map.end()) return;
    std::vector<int>& ids = found->second;
    for(size_t i = 0; i < ids.size(); i++)
    {
        if(ids[i] == id)
        {
            ids.erase(ids.begin() + static_cast<long>(i));
            break;
        }
    }
    if(ids.empty()) map.erase(found);
}

void MinOtherAbove(const EndMap& map, const EndKey& key, int self, int& best)
{
    auto found = map.find(key);
    if(found == map.end()) return;
    for(int id : found->second)
        if(id > self && (best < 0 || id < best)) best = id;
}

// ---- Reading ---------------------------------------------------------------------------------------
bool IsFinite(float v) { return std::isfinite(v); }
}

// ---- RCELine ---------------------------------------------------------------------------------------
void RCELine::Set(float x1, float y1, float x2, float y2)
{
    mX1 = x1;
    mY1 = y1;
    mX2 = x2;
    mY2 = y2;
    mStamp = 0;
    RecomputeAngle();
}

void RCELine::RecomputeAngle() { mAngle = std::atan2(mY2 - mY1, mX2 - mX1); }

// ---- Construction ------------------------------------------------------------------------------------
RayCollisionEngine::RayCollisionEngine() : mLineList(new AmberLinkedList(true)) {}

RayCollisionEngine::~RayCollisionEngine()
{
    Clear();
    delete mLineList;
}

void RayCollisionEngine::Clear()
{
    if(mBuckets.mCells)
    {
        for(int c = 0; c < mBuckets.mColumns; c++)
        {
            if(!mBuckets.mCells[c]) continue;
            for(int r = 0; r < mBuckets.mRows; r++) delete mBuckets.mCells[c][r];
            free(mBuckets.mCells[c]);
        }
        free(mBuckets.mCells);
    }
    mBuckets = {};
    mLineList->ClearList();
    mIsReady = false;
}

bool RayCollisionEngine::AllocateBuckets(int columns, int rows)
{
    SetMemoryData(__FILE__, __LINE__);
    mBuckets.mCells = reinterpret_cast<AmberLinkedList***>(quilmemoryalloc(sizeof(AmberLinkedList**) * columns));
    if(!mBuckets.mCells) return false;
    for(int c = 0; c < columns; c++) mBuckets.mCells[c] = nullptr;
    mBuckets.mColumns = columns;
    mBuckets.mRows = rows;
    for(int c = 0; c < columns; c++)
    {
        SetMemoryData(__FILE__, __LINE__);
        mBuckets.mCells[c] = reinterpret_cast<AmberLinkedList**>(quilmemoryalloc(sizeof(AmberLinkedList*) * rows));
        if(!mBuckets.mCells[c]) return false;
        for(int r = 0; r < rows; r++) mBuckets.mCells[c][r] = new AmberLinkedList(false);
    }
    return true;
}

RCELine* RayCollisionEngine::NewLine(float x1, float y1, float x2, float y2, float angle)
{
    SetMemoryData(__FILE__, __LINE__);
    auto* line = reinterpret_cast<RCELine*>(quilmemoryalloc(sizeof(RCELine)));
    if(!line) return nullptr;
    line->mX1 = x1;
    line->mY1 = y1;
    line->mX2 = x2;
    line->mY2 = y2;
    line->mAngle = angle;
    line->mStamp = 0;
    return line;
}

int RayCollisionEngine::GetLinesTotal() const { return mLineList->GetListSize(); }

AmberLinkedList* RayCollisionEngine::GetBucket(int column, int row)
{
    if(!mBuckets.mCells || column < 0 || row < 0 || column >= mBuckets.mColumns || row >= mBuckets.mRows) return nullptr;
    return mBuckets.mCells[column][row];
}

// ---- Side tests and builders ---------------------------------------------------------------------
bool RayCollisionEngine::IsLftBlocked(int x, int y, const CollisionPack& pack)
{
    return CellExists(pack, x - 1, y) && CodeIsOneOf(CodeAt(pack, x - 1, y), {1, 6, 9, 15, 16, 19, 26, 28});
}

bool RayCollisionEngine::IsTopBlocked(int x, int y, const CollisionPack& pack)
{
    return CellExists(pack, x, y - 1) && CodeIsOneOf(CodeAt(pack, x, y - 1), {1, 9, 10, 24, 25, 26});
}

bool RayCollisionEngine::IsRgtBlocked(int x, int y, const CollisionPack& pack)
{
    return CellExists(pack, x + 1, y) && CodeIsOneOf(CodeAt(pack, x + 1, y), {1, 4, 10, 14, 15, 20, 24, 27});
}

bool RayCollisionEngine::IsBotBlocked(int x, int y, const CollisionPack& pack)
{
    return CellExists(pack, x, y + 1) && CodeIsOneOf(CodeAt(pack, x, y + 1), {1, 4, 5, 6, 19, 20});
}

void RayCollisionEngine::CreateLftLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines)
{
    AppendSide(x, y, pack, SIDE_LFT, lines);
}

void RayCollisionEngine::CreateTopLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines)
{
    AppendSide(x, y, pack, SIDE_TOP, lines);
}

void RayCollisionEngine::CreateRgtLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines)
{
    AppendSide(x, y, pack, SIDE_RGT, lines);
}

void RayCollisionEngine::CreateBotLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines)
{
    AppendSide(x, y, pack, SIDE_BOT, lines);
}

void RayCollisionEngine::CollectGridLines(const CollisionPack& pack, std::vector<RCELine>& lines)
{
    if(!pack.mCollisionData) return;
    for(int x = 0; x < pack.mWidth; x++)
    {
        for(int y = 0; y < pack.mHeight; y++)
        {
            if(CodeAt(pack, x, y) == 0) continue;
            if(!IsLftBlocked(x, y, pack)) CreateLftLine(x, y, pack, lines);
            if(!IsTopBlocked(x, y, pack)) CreateTopLine(x, y, pack, lines);
            if(!IsRgtBlocked(x, y, pack)) CreateRgtLine(x, y, pack, lines);
            if(!IsBotBlocked(x, y, pack)) CreateBotLine(x, y, pack, lines);
        }
    }
}

// The merge takes, again and again, the earliest line that shares an end
// with a later line of exactly the same angle, and the earliest such later
// line, and joins them (their overlap cancels), until no two lines share an
// end. The ends are kept in hash maps so each step costs little; the result
// and the order of what remains are those of walking the list from its head
// after every change.
void RayCollisionEngine::MergeLines(std::vector<RCELine>& lines)
{
    const int n = static_cast<int>(lines.size());
    std::vector<bool> alive(static_cast<size_t>(n), true);
    EndMap begins;
    EndMap ends;
    begins.reserve(static_cast<size_t>(n));
    ends.reserve(static_cast<size_t>(n));
    std::set<int> candidates;
    for(int i = 0; i < n; i++)
    {
        AddTo(begins, KeyOf(lines[i].mAngle, lines[i].mX1, lines[i].mY1), i);
        AddTo(ends, KeyOf(lines[i].mAngle, lines[i].mX2, lines[i].mY2), i);
        candidates.insert(candidates.end(), i);
    }

    auto unfile = [&](int id) {
        RemoveFrom(begins, KeyOf(lines[id].mAngle, lines[id].mX1, lines[id].mY1), id);
        RemoveFrom(ends, KeyOf(lines[id].mAngle, lines[id].mX2, lines[id].mY2), id);
    };

    while(!candidates.empty())
    {
        const int k = *candidates.begin();
        if(!alive[k])
        {
            candidates.erase(candidates.begin());
            continue;
        }
        RCELine& K = lines[k];
        const EndKey kb = KeyOf(K.mAngle, K.mX1, K.mY1);
        const EndKey ke = KeyOf(K.mAngle, K.mX2, K.mY2);
        int j = -1;
        MinOtherAbove(begins, kb, k, j);
        MinOtherAbove(ends, ke, k, j);
        MinOtherAbove(ends, kb, k, j);
        MinOtherAbove(begins, ke, k, j);
        if(j < 0)
        {
            candidates.erase(candidates.begin());
            continue;
        }

        RCELine& J = lines[j];
        unfile(k);
        unfile(j);
        alive[j] = false;
        bool removeK = false;
        if(J.mX1 == K.mX1 && J.mY1 == K.mY1)
        {
            if(J.mX2 == K.mX2 && J.mY2 == K.mY2) removeK = true;
            else
            {
                K.mX1 = J.mX2;
                K.mY1 = J.mY2;
            }
        }
        else if(J.mX2 == K.mX2 && J.mY2 == K.mY2)
        {
            K.mX2 = J.mX1;
            K.mY2 = J.mY1;
        }
        else if(J.mX2 == K.mX1 && J.mY2 == K.mY1)
        {
            if(J.mX1 == K.mX2 && J.mY1 == K.mY2) removeK = true;
            else
            {
                K.mX1 = J.mX1;
                K.mY1 = J.mY1;
            }
        }
        else
        {
            K.mX2 = J.mX2;
            K.mY2 = J.mY2;
        }

        if(removeK)
        {
            alive[k] = false;
            candidates.erase(candidates.begin());
            continue;
        }

        // K's new ends may give it, or lines already there, a new partner.
        const EndKey nb = KeyOf(K.mAngle, K.mX1, K.mY1);
        const EndKey ne = KeyOf(K.mAngle, K.mX2, K.mY2);
        for(const EndKey& key : {nb, ne})
        {
            for(EndMap* map : {&begins, &ends})
            {
                auto found = map->find(key);
                if(found == map->end()) continue;
                for(int id : found->second) candidates.insert(id);
            }
        }
        AddTo(begins, nb, k);
        AddTo(ends, ne, k);
    }

    size_t out = 0;
    for(int i = 0; i < n; i++)
        if(alive[i]) lines[out++] = lines[i];
    lines.resize(out);
}

// ---- Buckets ------------------------------------------------------------------------------------
bool RayCollisionEngine::LineTouchesRect(const RCELine& line, float left, float top, float right, float bottom)
{
    auto inside = [&](float x, float y) { return x >= left && x <= right && y >= top && y <= bottom; };
    if(inside(line.mX1, line.mY1) || inside(line.mX2, line.mY2)) return true;
    const float a = line.mX1, b = line.mY1, c = line.mX2, d = line.mY2;
    if(MeetSegments(a, b, c, d, left, top, right, top, nullptr, nullptr)) return true;
    if(MeetSegments(a, b, c, d, right, top, right, bottom, nullptr, nullptr)) return true;
    if(MeetSegments(a, b, c, d, left, bottom, right, bottom, nullptr, nullptr)) return true;
    return MeetSegments(a, b, c, d, left, top, left, bottom, nullptr, nullptr) != 0;
}

// Files a line into every bucket it touches. Only the buckets around the
// line's bounding box can touch it (the margin covers the end-point
// tolerance), so only those are tested.
void RayCollisionEngine::FileIntoBuckets(RCELine* line)
{
    if(!mBuckets.mCells || !line) return;
    const float length = std::hypot(line->mX2 - line->mX1, line->mY2 - line->mY1);
    const float margin = 1.0f + 0.001f * (length + mBucketWidth + mBucketHeight);
    auto clampIndex = [](float q, int count) {
        if(!(q > 0.0f)) return 0;
        if(q >= static_cast<float>(count - 1)) return count - 1;
        return static_cast<int>(q);
    };
    const float minX = std::fmin(line->mX1, line->mX2) - margin;
    const float maxX = std::fmax(line->mX1, line->mX2) + margin;
    const float minY = std::fmin(line->mY1, line->mY2) - margin;
    const float maxY = std::fmax(line->mY1, line->mY2) + margin;
    const int c0 = clampIndex(std::floor(minX / mBucketWidth), mBuckets.mColumns);
    const int c1 = clampIndex(std::floor(maxX / mBucketWidth), mBuckets.mColumns);
    const int r0 = clampIndex(std::floor(minY / mBucketHeight), mBuckets.mRows);
    const int r1 = clampIndex(std::floor(maxY / mBucketHeight), mBuckets.mRows);
    for(int c = c0; c <= c1; c++)
    {
        for(int r = r0; r <= r1; r++)
        {
            const float left = c * mBucketWidth;
            const float top = r * mBucketHeight;
            if(LineTouchesRect(*line, left, top, (c + 1) * mBucketWidth, (r + 1) * mBucketHeight))
                mBuckets.mCells[c][r]->AddElementAsTail("X", line);
        }
    }
}

// ---- Building -------------------------------------------------------------------------------------
void RayCollisionEngine::BuildWith(CollisionPack pack)
{
    Clear();
    int width = pack.mWidth > 0 ? pack.mWidth : 0;
    int height = pack.mHeight > 0 ? pack.mHeight : 0;
    pack.mWidth = width;
    pack.mHeight = height;

    std::vector<RCELine> lines;
    CollectGridLines(pack, lines);
    MergeLines(lines);
    for(const RCELine& l : lines)
    {
        RCELine* line = NewLine(l.mX1, l.mY1, l.mX2, l.mY2, l.mAngle);
        if(!line) break;
        mLineList->AddElementAsTail("X", line, &FreeThis);
    }

    mBucketWidth = cxBuiltBucketSize;
    mBucketHeight = cxBuiltBucketSize;
    const int columns = static_cast<int>(width * cxCellSize / cxBuiltBucketSize) + 1;
    const int rows = static_cast<int>(height * cxCellSize / cxBuiltBucketSize) + 1;
    if(!AllocateBuckets(columns, rows))
    {
        Clear();
        return;
    }
    for(auto* line = static_cast<RCELine*>(mLineList->SetToHeadAndReturn()); line;
        line = static_cast<RCELine*>(mLineList->IncrementAndGetRandomPointerEntry()))
    {
        FileIntoBuckets(line);
    }
    mIsReady = true;
}

// ---- The cached lump -----------------------------------------------------------------------------
uint8_t* RayCollisionEngine::CreateDataBuffer(uint32_t& outSize)
{
    outSize = 0;
    AmberAutoBuffer buffer;
    buffer.AppendStringWithoutNull("RCEDATA000");

    // Each line's position in the list, for the bucket entries.
    std::unordered_map<const RCELine*, uint32_t> positions;
    positions.reserve(static_cast<size_t>(mLineList->GetListSize()));
    buffer.AppendUInt32(static_cast<uint32_t>(mLineList->GetListSize()));
    uint32_t slot = 0;
    for(auto* line = static_cast<RCELine*>(mLineList->SetToHeadAndReturn()); line;
        line = static_cast<RCELine*>(mLineList->IncrementAndGetRandomPointerEntry()))
    {
        positions.emplace(line, slot++);
        buffer.AppendFloat(line->mX1);
        buffer.AppendFloat(line->mY1);
        buffer.AppendFloat(line->mX2);
        buffer.AppendFloat(line->mY2);
        buffer.AppendFloat(line->mAngle);
    }

    buffer.AppendUInt32(static_cast<uint32_t>(mBuckets.mCells ? mBuckets.mColumns : 0));
    buffer.AppendUInt32(static_cast<uint32_t>(mBuckets.mCells ? mBuckets.mRows : 0));
    buffer.AppendFloat(mBucketWidth);
    buffer.AppendFloat(mBucketHeight);
    for(int c = 0; mBuckets.mCells && c < mBuckets.mColumns; c++)
    {
        for(int r = 0; r < mBuckets.mRows; r++)
        {
            AmberLinkedList* bucket = mBuckets.mCells[c][r];
            buffer.AppendUInt32(static_cast<uint32_t>(bucket->GetListSize()));
            for(void* e = bucket->SetToHeadAndReturn(); e; e = bucket->IncrementAndGetRandomPointerEntry())
                buffer.AppendUInt32(positions[static_cast<RCELine*>(e)]);
        }
    }

    uint32_t size = buffer.GetCursor();
    uint8_t* data = buffer.LiberateData();
    if(!data) return nullptr;
    outSize = size;
    return data;
}

uint8_t* RayCollisionEngine::CreateDataBuffer(int& outSize)
{
    uint32_t size = 0;
    uint8_t* data = CreateDataBuffer(size);
    outSize = static_cast<int>(size);
    return data;
}

void RayCollisionEngine::ReadFromFile(VirtualFile* file)
{
    if(!file) return;
    ReadFromFile(file, file->GetLength());
}

void RayCollisionEngine::ReadFromFile(VirtualFile* file, int end)
{
    if(!file) return;
    Clear();
    const char* problem = "the data is cut short";
    if(!ReadBody(file, end, problem))
    {
        Clear();
        DebugManager::ForcePrint("RayCollisionEngine: Error, the cached line data was refused (%s). The engine is left empty.\n",
                                 problem);
        return;
    }
    mIsReady = true;
}

// Reads the lump after its type. Every count is checked against the bytes
// left before it is used.
bool RayCollisionEngine::ReadBody(VirtualFile* file, int end, const char*& problem)
{
    if(end > file->GetLength()) end = file->GetLength();
    file->ClearPastEnd();
    auto room = [&]() -> int64_t { return static_cast<int64_t>(end) - file->GetCurPosition(); };

    problem = "the line count is cut short";
    if(room() < 4) return false;
    const int32_t lineCount = file->ReadInt32();
    problem = "the line count does not fit in the data";
    if(lineCount < 0 || static_cast<int64_t>(lineCount) * 20 > room()) return false;

    // The lines in list order, with a table of them for the bucket entries.
    std::vector<RCELine*> table;
    table.reserve(static_cast<size_t>(lineCount));
    for(int32_t i = 0; i < lineCount; i++)
    {
        float v[5];
        for(float& f : v) f = file->ReadFloat();
        problem = "a line holds a coordinate that is not a number";
        for(float f : v)
            if(!IsFinite(f)) return false;
        RCELine* line = NewLine(v[0], v[1], v[2], v[3], v[4]);
        problem = "out of memory";
        if(!line) return false;
        mLineList->AddElementAsTail("X", line, &FreeThis);
        table.push_back(line);
    }

    problem = "the bucket header is cut short";
    if(room() < 16) return false;
    const uint32_t columns = file->ReadUInt32();
    const uint32_t rows = file->ReadUInt32();
    const float width = file->ReadFloat();
    const float height = file->ReadFloat();
    problem = "the bucket size is not a positive number";
    if(!IsFinite(width) || !IsFinite(height) || !(width > 0.0f) || !(height > 0.0f)) return false;
    problem = "the bucket grid is empty or does not fit in the data";
    if(columns < 1 || rows < 1) return false;
    if(static_cast<uint64_t>(columns) * rows * 4 > static_cast<uint64_t>(room())) return false;

    mBucketWidth = width;
    mBucketHeight = height;
    problem = "out of memory";
    if(!AllocateBuckets(static_cast<int>(columns), static_cast<int>(rows))) return false;
    for(uint32_t c = 0; c < columns; c++)
    {
        for(uint32_t r = 0; r < rows; r++)
        {
            problem = "a bucket count is cut short";
            if(room() < 4) return false;
            const uint32_t count = file->ReadUInt32();
            problem = "a bucket count does not fit in the data";
            if(static_cast<uint64_t>(count) * 4 > static_cast<uint64_t>(room())) return false;
            AmberLinkedList* bucket = mBuckets.mCells[c][r];
            for(uint32_t i = 0; i < count; i++)
            {
                const uint32_t number = file->ReadUInt32();
                if(number < table.size()) bucket->AddElementAsTail("X", table[number]);
            }
        }
    }
    problem = "the data is cut short";
    return !file->IsPastEnd();
}

// ---- Queries --------------------------------------------------------------------------------------
void RayCollisionEngine::GetShortestIntercept(float x1, float y1, float x2, float y2, float& outX, float& outY)
{
    outX = x2;
    outY = y2;
    if(!mIsReady || !mBuckets.mCells) return;
    mQueryCounter++;

    auto index = [](float q, int count) {
        if(!(q > 0.0f)) return 0;
        if(q >= static_cast<float>(count - 1)) return count - 1;
        return static_cast<int>(q);
    };
    int c0 = index(x1 / mBucketWidth, mBuckets.mColumns);
    int c1 = index(x2 / mBucketWidth, mBuckets.mColumns);
    int r0 = index(y1 / mBucketHeight, mBuckets.mRows);
    int r1 = index(y2 / mBucketHeight, mBuckets.mRows);
    if(c1 < c0) std::swap(c0, c1);
    if(r1 < r0) std::swap(r0, r1);

    for(int c = c0; c <= c1; c++)
    {
        for(int r = r0; r <= r1; r++)
        {
            AmberLinkedList* bucket = mBuckets.mCells[c][r];
            for(auto* line = static_cast<RCELine*>(bucket->SetToHeadAndReturn()); line;
                line = static_cast<RCELine*>(bucket->IncrementAndGetRandomPointerEntry()))
            {
                if(line->mStamp == mQueryCounter) continue;
                float hx, hy;
                if(MeetSegments(x1, y1, outX, outY, line->mX1, line->mY1, line->mX2, line->mY2, &hx, &hy))
                {
                    outX = hx;
                    outY = hy;
                }
                line->mStamp = mQueryCounter;
            }
        }
    }
}

// ---- Variable lines -------------------------------------------------------------------------------
void RayCollisionEngine::RegisterVariableLine(const char* name, float x1, float y1, float x2, float y2)
{
    if(!name) return;
    RCELine* line = NewLine(x1, y1, x2, y2, 0.0f);
    if(!line) return;
    line->RecomputeAngle();
    if(!mLineList->AddElementAsHead(name, line, &FreeThis))
    {
        free(line);
        return;
    }
    FileIntoBuckets(line);
}

void RayCollisionEngine::SwapVariableLine(const char* name, bool unset)
{
    if(!name) return;
    auto* line = static_cast<RCELine*>(mLineList->GetElementByName(name));
    if(!line) return;
    if(unset != (line->mX1 > -1000.0f)) return;
    line->mX1 = -1000.0f - line->mX1;
    line->mY1 = -1000.0f - line->mY1;
    line->mX2 = -1000.0f - line->mX2;
    line->mY2 = -1000.0f - line->mY2;
}

void RayCollisionEngine::UnsetVariableLine(const char* name) { SwapVariableLine(name, true); }

void RayCollisionEngine::ResetVariableLine(const char* name) { SwapVariableLine(name, false); }

void RayCollisionEngine::RenderLines(float, float, float) {}
