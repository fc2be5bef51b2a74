// Line-of-sight over one collision grid: the grid's wall outlines as line
// segments in map pixels, filed into square buckets, answering how far a
// straight line gets before it meets a wall. Built once per map and
// collision depth, or read back from the map archive's cached
// "RCEDATA000" lump; doors add named lines that can be switched off and on.
#pragma once

#include <cstdint>
#include <vector>

class AmberLinkedList;
class VirtualFile;
struct CollisionPack;

// One wall segment. The angle is the direction from the first to the second
// end, taken when the line is made; the stamp is the number of the last
// query that tested the line.
struct RCELine
{
    float mX1;
    float mY1;
    float mX2;
    float mY2;
    float mAngle;
    int32_t mStamp;

    void Set(float x1, float y1, float x2, float y2);
    void RecomputeAngle();
};

class RayCollisionEngine
{
public:
    RayCollisionEngine();
    ~RayCollisionEngine();
    RayCollisionEngine(const RayCollisionEngine&) = delete;
    RayCollisionEngine& operator=(const RayCollisionEngine&) = delete;

    // Cell size of the grid, in pixels, and the built bucket size.
    static constexpr float cxCellSize = 16.0f;
    static constexpr float cxBuiltBucketSize = 64.0f;

    // Filling. Each fill replaces whatever the engine held before.
    void BuildWith(CollisionPack pack);
    // Reads a lump body (the file positioned just behind its 10-byte type),
    // bounded by the file's end or by the given end position. Bad data gives
    // an error line and leaves the engine empty and not ready.
    void ReadFromFile(VirtualFile* file);
    void ReadFromFile(VirtualFile* file, int end);
    // The whole lump, type field included, as a new block (freed with free)
    // and its size; null with size 0 when it cannot be allocated.
    uint8_t* CreateDataBuffer(uint32_t& outSize);
    uint8_t* CreateDataBuffer(int& outSize);

    // Sets (outX, outY) to the end of the part of (x1, y1)-(x2, y2) that
    // lies before the nearest wall; (x2, y2) when nothing is in the way or
    // the engine is not ready.
    void GetShortestIntercept(float x1, float y1, float x2, float y2, float& outX, float& outY);

    // Named lines (doors): added at the head of the list and filed into the
    // buckets they touch; unsetting moves a line out of the map, resetting
    // brings it back.
    void RegisterVariableLine(const char* name, float x1, float y1, float x2, float y2);
    void UnsetVariableLine(const char* name);
    void ResetVariableLine(const char* name);

    // Debug drawing of the lines: draws nothing.
    void RenderLines(float offsetX, float offsetY, float scale);

    // The side tests and side builders of the grid outline: a side is
    // blocked when the neighbour across it has a full edge facing the cell;
    // a builder appends the side's lines of the cell's code.
    static bool IsLftBlocked(int x, int y, const CollisionPack& pack);
    static bool IsTopBlocked(int x, int y, const CollisionPack& pack);
    static bool IsRgtBlocked(int x, int y, const CollisionPack& pack);
    static bool IsBotBlocked(int x, int y, const CollisionPack& pack);
    static void CreateLftLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines);
    static void CreateTopLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines);
    static void CreateRgtLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines);
    static void CreateBotLine(int x, int y, const CollisionPack& pack, std::vector<RCELine>& lines);

    // The steps of building, exposed for checking: every unblocked side's
    // lines in grid order, and the merge of collinear touching lines.
    static void CollectGridLines(const CollisionPack& pack, std::vector<RCELine>& lines);
    static void MergeLines(std::vector<RCELine>& lines);
    // Whether a line touches a rectangle (an end inside, edges included, or
    // meeting one of its edges).
    static bool LineTouchesRect(const RCELine& line, float left, float top, float right, float bottom);

    // Accessors.
    bool IsReady() const { return mBuckets.mIsReady; }
    int GetQueryCounter() const { return mQueryCounter; }
    AmberLinkedList* GetLineList() { return mLineList; }
    int GetLinesTotal() const;
    int GetBucketColumns() const { return mBuckets.mColumns; }
    int GetBucketRows() const { return mBuckets.mRows; }
    float GetBucketWidth() const { return mBucketWidth; }
    float GetBucketHeight() const { return mBucketHeight; }
    // Null outside the bucket grid.
    AmberLinkedList* GetBucket(int column, int row);

private:
    void Clear();
    bool AllocateBuckets(int columns, int rows);
    void FileIntoBuckets(RCELine* line);
    bool ReadBody(VirtualFile* file, int end, const char*& problem);
    RCELine* NewLine(float x1, float y1, float x2, float y2, float angle);
    void SwapVariableLine(const char* name, bool unset);

    int32_t mQueryCounter = 0;
    AmberLinkedList* mLineList;
    // The grid the lines are filed into: columns of rows of line lists, and
    // whether a geometry has been loaded and filed. Clear renews it.
    struct BucketGrid
    {
        bool mIsReady = false;
        int32_t mColumns = 0;
        int32_t mRows = 0;
        AmberLinkedList*** mCells = nullptr;
    };
    BucketGrid mBuckets;
    float mBucketWidth = 256.0f;
    float mBucketHeight = 256.0f;
};
