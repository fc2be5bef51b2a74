/*
 * Turns a grid of collision codes into line segments and answers where a query segment first meets
 * one of them. BuildWith collects the open sides of the wall cells, merges them, copies the result
 * into mLineList and files each line into coarse buckets; ReadFromFile restores the same state
 * from a lump written by CreateDataBuffer. The list owns the lines, while buckets only point at
 * them. Queries answer with their far end until the buckets are marked ready, and they write
 * stamps into the lines, so even a lookup changes shared state. Variable lines must be registered
 * after a build or load, since both begin by clearing everything.
 */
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
#include <unordered_map>
#include <utility>

namespace
{
// ---- Side lines of the collision codes -------------------------------------------------------
enum
{
    // These values index CodeLines::mSides, so they must keep the order in which kCodeTable lists
    // the sides.
    SIDE_LFT = 0,
    SIDE_TOP = 1,
    SIDE_RGT = 2,
    SIDE_BOT = 3,
};

struct SideLines
{
    // Only the first mCount segments are meaningful; the rest of the array is zero-filled and must
    // not be read as lines.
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
    // A plain search is enough for so short a table. Null means the code makes no lines, which is
    // also the answer for code 0.
    for(const CodeLines& entry : kCodeTable)
        if(entry.mCode == code) return &entry;
    return nullptr;
}

// The code of a cell; 0 outside the grid or where the grid holds nothing.
int CodeAt(const CollisionPack& pack, int x, int y)
{
    if(x < 0 || y < 0 || x >= pack.mWidth || y >= pack.mHeight) return 0;
    // The grid is an array of columns, indexed x first, and a single column may be null.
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
    // Moves the cell's own segments to map pixels. With a cell size of 16, the right side of code
    // 5 in cell (2, 1) goes from (16, 0)-(16, 8) to (48, 16)-(48, 24).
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
    // The angle is part of the key, so ends at the same point get different numbers when their
    // lines run in different directions. That keeps a corner from being merged away.
    uint32_t mAngle;
    uint32_t mX;
    uint32_t mY;
    bool operator==(const EndKey& other) const { return mAngle == other.mAngle && mX == other.mX && mY == other.mY; }
};

uint32_t Bits(float v)
{
    // This is not a no-op: -0 compares equal to 0, so it is replaced by +0. Without it the two
    // would have different bits and never match as the same end.
    if(v == 0.0f) v = 0.0f;
    uint32_t out;
    memcpy(&out, &v, 4);
    return out;
}

EndKey KeyOf(float angle, float x, float y) { return EndKey{Bits(angle), Bits(x), Bits(y)}; }

// Gives every distinct line end (of one angle) a small number, in one flat
// open-addressed table. Ends are placed by the grid cell they lie in (a
// little mixed within the cell), so lines made cell after cell look up
// neighbouring slots; any float still works, only the placement differs.
class EndNumbers
{
public:
    EndNumbers(size_t expected, float maxY)
    {
        // The capacity is a power of two, so that the mask can stand in for a modulo, and at least
        // twice the expected keys, so that probing always reaches a free slot. 20 expected ends
        // give 64 slots.
        size_t capacity = 16;
        while(capacity < expected * 2) capacity *= 2;
        mSlots.assign(capacity, -1);
        mMask = capacity - 1;
        mKeys.reserve(expected);
        // The stride must exceed the highest row, or cells of neighbouring columns would start at
        // the same slots. With 16-pixel cells a maxY of 100 lies in row 6 and gives a stride of 8.
        mRows = CellOf(maxY) + 2;
    }
    int NumberOf(const EndKey& key, float x, float y)
    {
        uint64_t mix = (static_cast<uint64_t>(key.mAngle) * 0x9E3779B97F4A7C15ull) ^ (key.mX * 0xBF58476D1CE4E5B9ull) ^
                       (key.mY * 0x94D049BB133111EBull);
        mix ^= mix >> 29;
        const uint64_t cell = CellOf(x) * mRows + CellOf(y);
        // Each cell has eight starting slots, and the low three bits of the mix pick one: cell 5
        // with bits 3 starts at slot 43. From there the probe walks forward and wraps at the end
        // of the table.
        for(size_t slot = (cell * 8 + (mix & 7)) & mMask;; slot = (slot + 1) & mMask)
        {
            int id = mSlots[slot];
            // Nothing is ever removed from the table, so the first free slot proves the key is
            // new. It gets the next number, counting from 0 in order of first appearance.
            if(id < 0)
            {
                mSlots[slot] = static_cast<int>(mKeys.size());
                mKeys.push_back(key);
                return mSlots[slot];
            }
            // The whole key is compared, so a clash of placement costs only extra steps and never
            // joins two different ends.
            if(mKeys[static_cast<size_t>(id)] == key) return id;
        }
    }
    int Count() const { return static_cast<int>(mKeys.size()); }

private:
    // The cell column or row of a coordinate; 0 for what is not a number
    // or lies before the map, bounded above.
    static uint64_t CellOf(float v)
    {
        if(!(v > 0.0f)) return 0;
        float cell = v / RayCollisionEngine::cxCellSize;
        // The bound is tested before the cast, because converting an infinite or oversized float
        // to an integer is undefined.
        return cell < 1.0e6f ? static_cast<uint64_t>(cell) : 1000000u;
    }
    std::vector<int> mSlots;
    std::vector<EndKey> mKeys;
    size_t mMask;
    uint64_t mRows;
};

// The lines filed under each end number, one chain per number, linked
// through the lines themselves: filing and unfiling are constant time.
class EndChains
{
public:
    // In all four arrays -1 means none. A line can sit in only one chain of an EndChains at a
    // time, which is why the merge keeps one object for first ends and another for second ends.
    EndChains(int ends, int lines)
        : mHead(static_cast<size_t>(ends), -1), mNext(static_cast<size_t>(lines), -1),
          mPrev(static_cast<size_t>(lines), -1), mEnd(static_cast<size_t>(lines), -1)
    {
    }
    // The line must not be filed at this moment, or its old neighbours would keep links to it. New
    // lines go to the head, so a chain is in no particular order.
    void File(int line, int end)
    {
        mEnd[line] = end;
        mPrev[line] = -1;
        mNext[line] = mHead[end];
        if(mHead[end] >= 0) mPrev[mHead[end]] = line;
        mHead[end] = line;
    }
    void Unfile(int line)
    {
        int end = mEnd[line];
        // Unfiling a line that is in no chain does nothing.
        if(end < 0) return;
        if(mPrev[line] >= 0) mNext[mPrev[line]] = mNext[line];
        else mHead[end] = mNext[line];
        if(mNext[line] >= 0) mPrev[mNext[line]] = mPrev[line];
        mEnd[line] = -1;
    }
    int EndOf(int line) const { return mEnd[line]; }
    int First(int end) const { return mHead[end]; }
    int Next(int line) const { return mNext[line]; }
    // The least line above self filed under end, into best.
    void MinOtherAbove(int end, int self, int& best) const
    {
        // Chains are unsorted, so the whole chain is walked. best carries over between calls,
        // which lets the caller take the minimum over several chains; it must start at -1.
        for(int id = mHead[end]; id >= 0; id = mNext[id])
            if(id > self && (best < 0 || id < best)) best = id;
    }

private:
    std::vector<int> mHead, mNext, mPrev, mEnd;
};

// A set of line numbers answering its least member: a bit per number and a
// summary bit per word, level upon level, so each step costs a few word
// operations whatever the size.
class LineSet
{
public:
    explicit LineSet(int size)
    {
        // The extra word means that even size 0 gets one. For 5000 numbers the levels have 79, 2
        // and 1 words.
        size_t words = static_cast<size_t>(size) / 64 + 1;
        for(;;)
        {
            mLevels.emplace_back(words, 0);
            if(words == 1) break;
            words = words / 64 + 1;
        }
    }
    void Insert(int id)
    {
        size_t at = static_cast<size_t>(id);
        for(std::vector<uint64_t>& level : mLevels)
        {
            // Inserting 130 sets bit 2 of word 2 in the lowest level, then bit 2 of word 0 in the
            // level above. Inserting a member again changes nothing.
            level[at / 64] |= 1ull << (at % 64);
            at /= 64;
        }
    }
    void Erase(int id)
    {
        size_t at = static_cast<size_t>(id);
        for(std::vector<uint64_t>& level : mLevels)
        {
            level[at / 64] &= ~(1ull << (at % 64));
            // While the word still has other members, its summary bits above must stay set, so the
            // climb stops here.
            if(level[at / 64] != 0) return;
            at /= 64;
        }
    }
    // The least member, or -1 when empty.
    int Least() const
    {
        size_t at = 0;
        for(size_t l = mLevels.size(); l-- > 0;)
        {
            // Walks from the top word down, following the lowest set bit. With 130 as the only
            // member of a two-level set, bit 2 on top leads to word 2, whose bit 2 gives 2 * 64 +
            // 2 = 130. The zero check also keeps __builtin_ctzll from a zero argument, for which
            // it is undefined.
            uint64_t word = mLevels[l][at];
            if(word == 0) return -1;
            at = at * 64 + static_cast<size_t>(__builtin_ctzll(word));
        }
        return static_cast<int>(at);
    }

private:
    std::vector<std::vector<uint64_t>> mLevels; // [0] holds the numbers, the last one word
};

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
    // Comes last because it reads the four coordinates just stored.
    RecomputeAngle();
}

// The angle runs from the first end to the second, so swapping the ends changes it. A line going
// straight down in map pixels has pi/2, one from (16, 0) to (0, 16) has 3 pi/4.
void RCELine::RecomputeAngle() { mAngle = std::atan2(mY2 - mY1, mX2 - mX1); }

// ---- Construction ------------------------------------------------------------------------------------
RayCollisionEngine::RayCollisionEngine() : mLineList(new AmberLinkedList(true)) {}

RayCollisionEngine::~RayCollisionEngine()
{
    // Clear empties the line list but keeps it, so the list object itself is deleted afterwards.
    Clear();
    delete mLineList;
}

void RayCollisionEngine::Clear()
{
    if(mBuckets.mCells)
    {
        for(int c = 0; c < mBuckets.mColumns; c++)
        {
            // A column is null when AllocateBuckets ran out of memory before reaching it.
            if(!mBuckets.mCells[c]) continue;
            for(int r = 0; r < mBuckets.mRows; r++) delete mBuckets.mCells[c][r];
            free(mBuckets.mCells[c]);
        }
        free(mBuckets.mCells);
    }
    // The line list is owned and kept, emptied.
    mBuckets = {};
    mLineList->ClearList();
}

bool RayCollisionEngine::AllocateBuckets(int columns, int rows)
{
    SetMemoryData(__FILE__, __LINE__);
    mBuckets.mCells = reinterpret_cast<AmberLinkedList***>(
        quilmemoryallocarray(static_cast<size_t>(columns), sizeof(AmberLinkedList**)));
    if(!mBuckets.mCells) return false;
    // All columns are nulled and the sizes stored before any column is allocated, so that Clear
    // can release a half-made grid. After a false return the caller must call Clear.
    for(int c = 0; c < columns; c++) mBuckets.mCells[c] = nullptr;
    mBuckets.mColumns = columns;
    mBuckets.mRows = rows;
    for(int c = 0; c < columns; c++)
    {
        SetMemoryData(__FILE__, __LINE__);
        mBuckets.mCells[c] = reinterpret_cast<AmberLinkedList**>(
            quilmemoryallocarray(static_cast<size_t>(rows), sizeof(AmberLinkedList*)));
        if(!mBuckets.mCells[c]) return false;
        // The lists do not own their entries, because one line may be filed in several buckets and
        // would otherwise be freed more than once.
        for(int r = 0; r < rows; r++) mBuckets.mCells[c][r] = new AmberLinkedList(false);
    }
    return true;
}

// Takes the angle from the caller instead of computing it, because a merged line keeps the angle
// it was matched by and a loaded line the one in its data.
RCELine* RayCollisionEngine::NewLine(float x1, float y1, float x2, float y2, float angle)
{
    SetMemoryData(__FILE__, __LINE__);
    // The block is raw memory, since the lines are later released with FreeThis or free. No
    // constructor runs, so every field has to be set by hand here.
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
    if(!mBuckets.mCells || column < 0 || row < 0 || column >= mBuckets.mColumns || row >= mBuckets.mRows)
        return nullptr;
    return mBuckets.mCells[column][row];
}

// ---- Side tests and builders ---------------------------------------------------------------------
bool RayCollisionEngine::IsLftBlocked(int x, int y, const CollisionPack& pack)
{
    // Lists the codes whose right side in kCodeTable covers the full cell height, so the shared
    // edge is already wall. Code 5 is absent because its right side spans only 0 to 8. The other
    // three tests do the same for their edge, so a change to the table must be carried into these
    // lists.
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

// This builder and the three after it add a side without looking at the neighbour;
// CollectGridLines asks the matching test first.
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
    // Room for the usual four sides of every wall cell, made once.
    size_t walls = 0;
    // The count is only a size hint. A cell can add more than four lines, as code 15 does, and the
    // vector then grows as usual.
    for(int x = 0; x < pack.mWidth; x++)
        for(int y = 0; y < pack.mHeight; y++) walls += CodeAt(pack, x, y) != 0;
    lines.reserve(lines.size() + walls * 4);
    for(int x = 0; x < pack.mWidth; x++)
    {
        for(int y = 0; y < pack.mHeight; y++)
        {
            // Two full cells side by side, both of code 1 with nothing around them, give six
            // lines: left, top and bottom from the first, top, right and bottom from the second.
            // The merge then turns the two tops into one line and the two bottoms into another,
            // leaving four. Neighbours outside the grid never block, so walls on the map's border
            // get their outer lines too.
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
    if(n < 2) return;
    // Every end a line has now or will have is one of the ends the lines
    // start with (a join only hands ends over), so they are numbered once.
    float maxY = 0.0f;
    for(const RCELine& l : lines) maxY = std::fmax(maxY, std::fmax(l.mY1, l.mY2));
    EndNumbers numbers(static_cast<size_t>(n) * 2, maxY);
    std::vector<int> beginOf(static_cast<size_t>(n)), endOf(static_cast<size_t>(n));
    for(int i = 0; i < n; i++)
    {
        const RCELine& l = lines[i];
        // Both ends are numbered from the same table, so a line starting where another of the same
        // angle stops gets the same number there.
        beginOf[i] = numbers.NumberOf(KeyOf(l.mAngle, l.mX1, l.mY1), l.mX1, l.mY1);
        endOf[i] = numbers.NumberOf(KeyOf(l.mAngle, l.mX2, l.mY2), l.mX2, l.mY2);
    }
    EndChains begins(numbers.Count(), n);
    EndChains ends(numbers.Count(), n);
    LineSet candidates(n);
    std::vector<bool> alive(static_cast<size_t>(n), true);
    for(int i = 0; i < n; i++)
    {
        begins.File(i, beginOf[i]);
        ends.File(i, endOf[i]);
        candidates.Insert(i);
    }

    // A candidate is a line that may still have a later partner. Each pass erases a candidate or
    // takes at least one line out of play, and a join adds no lines, so the loop comes to an end.
    for(int k = candidates.Least(); k >= 0; k = candidates.Least())
    {
        // A line swallowed by a join is not taken out of the candidates at that time; it is
        // dropped here when its turn comes.
        if(!alive[k])
        {
            candidates.Erase(k);
            continue;
        }
        RCELine& K = lines[k];
        const int kb = begins.EndOf(k);
        const int ke = ends.EndOf(k);
        int j = -1;
        // The four lookups cover each way two lines can touch: start to start, end to end, and end
        // to start both ways round. Only later lines are looked for, because a pair is handled
        // when its earlier line is the least candidate.
        begins.MinOtherAbove(kb, k, j);
        ends.MinOtherAbove(ke, k, j);
        ends.MinOtherAbove(kb, k, j);
        begins.MinOtherAbove(ke, k, j);
        if(j < 0)
        {
            candidates.Erase(k);
            continue;
        }

        RCELine& J = lines[j];
        // J's end numbers must be read before it is unfiled, since Unfile resets them to -1.
        const int jb = begins.EndOf(j);
        const int je = ends.EndOf(j);
        begins.Unfile(k);
        ends.Unfile(k);
        begins.Unfile(j);
        ends.Unfile(j);
        alive[j] = false;
        bool removeK = false;
        int nb = kb, ne = ke;
        if(J.mX1 == K.mX1 && J.mY1 == K.mY1)
        {
            // Equal lines cancel each other entirely, so both disappear.
            if(J.mX2 == K.mX2 && J.mY2 == K.mY2) removeK = true;
            else
            {
                // Both start at the same point, so only the stretch beyond the shorter one
                // remains: K from 0 to 32 with J from 0 to 16 leaves 16 to 32. If J is the longer
                // one, K ends up running backwards, and mAngle is deliberately left alone so that
                // K still matches lines of its original angle.
                K.mX1 = J.mX2;
                K.mY1 = J.mY2;
                nb = je;
            }
        }
        else if(J.mX2 == K.mX2 && J.mY2 == K.mY2)
        {
            // Both stop at the same point: K from 0 to 32 with J from 16 to 32 leaves 0 to 16.
            K.mX2 = J.mX1;
            K.mY2 = J.mY1;
            ne = jb;
        }
        else if(J.mX2 == K.mX1 && J.mY2 == K.mY1)
        {
            // J is K walked backwards, which can arise from the reversal above; the two cover the
            // same stretch and cancel.
            if(J.mX1 == K.mX2 && J.mY1 == K.mY2) removeK = true;
            else
            {
                // J leads into K: J from 0 to 16 and K from 16 to 32 give 0 to 32.
                K.mX1 = J.mX1;
                K.mY1 = J.mY1;
                nb = jb;
            }
        }
        else
        {
            // The one case left is J starting where K stops: K from 0 to 16 and J from 16 to 32
            // give 0 to 32.
            K.mX2 = J.mX2;
            K.mY2 = J.mY2;
            ne = je;
        }

        if(removeK)
        {
            // J was already marked dead and neither line is filed any more, so nothing can pair
            // with them again.
            alive[k] = false;
            candidates.Erase(k);
            continue;
        }

        // K's new ends may give it, or lines already there, a new partner.
        for(int end : {nb, ne})
        {
            // An earlier line that was dropped for want of a partner may now touch K. Put back, it
            // has the lower number and is taken before K, which keeps the order of joins. K itself
            // was never erased and stays a candidate.
            for(const EndChains* chains : {&begins, &ends})
                for(int id = chains->First(end); id >= 0; id = chains->Next(id)) candidates.Insert(id);
        }
        begins.File(k, nb);
        ends.File(k, ne);
    }

    size_t out = 0;
    // Survivors move down in place. out never passes i, so no line is overwritten before it has
    // been read, and the order is kept.
    for(int i = 0; i < n; i++)
        if(alive[i]) lines[out++] = lines[i];
    lines.resize(out);
}

// ---- Buckets ------------------------------------------------------------------------------------
bool RayCollisionEngine::LineTouchesRect(const RCELine& line, float left, float top, float right, float bottom)
{
    // The borders count as inside, so a line running along the border of two buckets is filed in
    // both.
    auto inside = [&](float x, float y) { return x >= left && x <= right && y >= top && y <= bottom; };
    if(inside(line.mX1, line.mY1) || inside(line.mX2, line.mY2)) return true;
    const float a = line.mX1, b = line.mY1, c = line.mX2, d = line.mY2;
    // With both ends outside, a line can touch the rectangle only by crossing one of its four
    // edges. The meeting point itself is not needed, hence the null outputs.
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
    // For a line of 320 pixels and buckets of 64 by 64 the margin is 1 + 0.001 * 448, about 1.45
    // pixels.
    const float margin = 1.0f + 0.001f * (length + mBucketWidth + mBucketHeight);
    auto clampIndex = [](float q, int count) {
        // Written as a negation so that a value that is not a number also gives 0. Both limits are
        // tested before the cast.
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
            // The index range is only a first guess from the bounding box; a long diagonal passes
            // many of those buckets by, and this test leaves them out.
            if(LineTouchesRect(*line, left, top, (c + 1) * mBucketWidth, (r + 1) * mBucketHeight))
                mBuckets.mCells[c][r]->AddElementAsTail("X", line);
        }
    }
}

// ---- Building -------------------------------------------------------------------------------------
void RayCollisionEngine::BuildWith(CollisionPack pack)
{
    Clear();
    // The pack is a copy, so clamping negative sizes to 0 does not reach the caller's data.
    int width = pack.mWidth > 0 ? pack.mWidth : 0;
    int height = pack.mHeight > 0 ? pack.mHeight : 0;
    pack.mWidth = width;
    pack.mHeight = height;

    std::vector<RCELine> lines;
    CollectGridLines(pack, lines);
    MergeLines(lines);
    for(const RCELine& l : lines)
    {
        // The vector ends with this call, while the list and buckets keep pointers, so each line
        // is copied into a block of its own that the list frees through FreeThis.
        RCELine* line = NewLine(l.mX1, l.mY1, l.mX2, l.mY2, l.mAngle);
        if(!line) break;
        mLineList->AddElementAsTail("X", line, &FreeThis);
    }

    mBucketWidth = cxBuiltBucketSize;
    mBucketHeight = cxBuiltBucketSize;
    // The extra column takes the remainder and the far border. A width of 160 pixels with buckets
    // of 64 gives 2 + 1 = 3, and an empty grid still gets one bucket.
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
    // Set only after each line is filed, so no query runs on a half-filled grid.
    mBuckets.mIsReady = true;
}

// ---- The cached lump -----------------------------------------------------------------------------
uint8_t* RayCollisionEngine::CreateDataBuffer(uint32_t& outSize)
{
    outSize = 0;
    AmberAutoBuffer buffer;
    // The lump is this type, the line count, five floats per line, the bucket grid's size in
    // columns, rows and pixels, then for each bucket, column by column, a count and that many line
    // positions. One line in a single bucket makes 10 + 4 + 20 + 16 + 8 = 58 bytes. ReadBody must
    // follow the same order.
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

    // The size is taken before LiberateData takes the data out of the buffer. When that gives
    // null, outSize stays 0.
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

// end is a position in the file, not a length, and the file must already stand behind the
// ten-character type, which is not read here.
void RayCollisionEngine::ReadFromFile(VirtualFile* file, int end)
{
    if(!file) return;
    Clear();
    const char* problem = "the data is cut short";
    if(!ReadBody(file, end, problem))
    {
        // Lines and buckets read before the refusal are dropped, so a bad lump leaves no partial
        // map behind.
        Clear();
        DebugManager::ForcePrint(
            "RayCollisionEngine: Error, the cached line data was refused (%s). The engine is left empty.\n", problem);
        return;
    }
    mBuckets.mIsReady = true;
}

// Reads the lump after its type. Every count is checked against the bytes
// left before it is used.
bool RayCollisionEngine::ReadBody(VirtualFile* file, int end, const char*& problem)
{
    if(end > file->GetLength()) end = file->GetLength();
    // Clears a mark left by earlier reads, so that the check at the end speaks only for this lump.
    file->ClearPastEnd();
    auto room = [&]() -> int64_t { return static_cast<int64_t>(end) - file->GetCurPosition(); };

    // The reason is set before each check, so whichever one returns false has already named its
    // cause.
    problem = "the line count is cut short";
    if(room() < 4) return false;
    const int32_t lineCount = file->ReadInt32();
    problem = "the line count does not fit in the data";
    // A line takes five floats, 20 bytes. The product is made in 64 bits because a count of 200
    // million would overflow 32. Passing this also bounds the table reserved below.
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
        // The list takes the line at once, so the Clear after a later refusal frees it.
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
    // Queries divide by these sizes, so zero, negative and non-finite values are refused.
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
                // Positions count from 0 in list order, just as CreateDataBuffer wrote them. One
                // beyond the last line is passed over and the rest of the bucket still loads.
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
    // The far end is the answer when nothing is hit, and also when the buckets are not ready.
    outX = x2;
    outY = y2;
    if(!mBuckets.mIsReady || !mBuckets.mCells) return;
    // A new number for each query makes the stamps of earlier ones stale without a walk over the
    // lines to reset them.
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
    // The query may run in either direction, while the loops below only count upwards. They visit
    // the whole rectangle of buckets between the two ends.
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
                // A line filed in several buckets is tested once. That is enough, because the
                // query segment only gets shorter: a line it missed before cannot be met later.
                if(line->mStamp == mQueryCounter) continue;
                float hx, hy;
                // The segment tested ends at the nearest hit so far, so no distances need
                // comparing. For a query from (0, 0) to (100, 0) and upright lines at x 60, 40 and
                // 80, the end moves to 60, then 40, and the line at 80 is no longer reached.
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
        // The list did not take the line, so it still belongs to this method and is freed here.
        free(line);
        return;
    }
    // Does nothing while there are no buckets; the line would then be in the list but found by no
    // query.
    FileIntoBuckets(line);
}

void RayCollisionEngine::SwapVariableLine(const char* name, bool unset)
{
    if(!name) return;
    auto* line = static_cast<RCELine*>(mLineList->GetElementByName(name));
    if(!line) return;
    // Returns when the line is already in the wanted state, so repeated calls do not flip it back.
    // A first x above -1000 counts as in place, which requires lines to be registered with an x of
    // 0 or more: 0 itself moves to -1000 and reads as unset.
    if(unset != (line->mX1 > -1000.0f)) return;
    // The mapping undoes itself: 50 becomes -1050, and -1000 + 1050 is 50 again. The line stays
    // filed in its old buckets throughout, so it needs no refiling when it returns, and meanwhile
    // queries on the map test it there without meeting it.
    line->mX1 = -1000.0f - line->mX1;
    line->mY1 = -1000.0f - line->mY1;
    line->mX2 = -1000.0f - line->mX2;
    line->mY2 = -1000.0f - line->mY2;
}

void RayCollisionEngine::UnsetVariableLine(const char* name) { SwapVariableLine(name, true); }

void RayCollisionEngine::ResetVariableLine(const char* name) { SwapVariableLine(name, false); }

void RayCollisionEngine::RenderLines(float, float, float) {}
