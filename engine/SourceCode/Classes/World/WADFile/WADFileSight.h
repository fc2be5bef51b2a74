// What the eye can see of a map: the sectors a ray from the eye can reach
// through the openings of two-sided lines, each opening narrowing the set of
// directions, solid walls, floors and ceilings stopping it (run by
// WADFileSight.cpp). Built from the map, its floor polygons and its walls the
// first time the drawing items are compiled.
//
// A classic map's own partition tree, when it fits the map, answers the same
// question more closely: its leaves walked nearest first, each solid wall the
// walk passes closes its directions for everything behind it.
//
// The answer only ever leaves out what cannot give a pixel: a sector whose
// walls, floors or ceilings do not close it off (a missing or see-through
// texture, a gap between two ceilings that no upper wall fills, a sloped flat,
// floor polygons that do not cover it exactly) lets the rays that reach it go
// on in any direction, and everything those directions hold is kept.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class AmberBitmap;

struct WadSight
{
    // A set of directions around the eye on the map's plane: the arc of
    // half-width h around angle c (radians), or every direction.
    struct Cone
    {
        double c = 0.0, h = 0.0;
        bool full = true;
    };

    struct Line
    {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
        int32_t sector[2] = {-1, -1}; // front, back (-1: one-sided)
        // A ray may pass to the other side (floors and ceilings leave an
        // opening), and, from each side, whether the walls facing that side
        // fill what the opening leaves (else the rays go on past the line).
        bool open = false;
        bool sealed[2] = {true, true};
        // From a side not sealed, the heights between which rays may pass
        // the line other than through the opening.
        float gap[2][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}};
        // The opening's bottom and top (when open), and whether both sides'
        // sectors are level and their polygons keep to them (the heights
        // bound what rays past the line can reach).
        float opening[2] = {0.0f, 0.0f};
        bool level = false;
    };

    // A set of directions from the eye: azimuths from low to high (as Arcs
    // takes them) and elevations from down to up (radians over the level);
    // past it, rays keep between heights below and above (a window wholly
    // under the eye sends them down, one wholly over it up).
    struct Window
    {
        double low = 0.0, high = 0.0, down = 0.0, up = 0.0;
        double below = 1e30, above = -1e30;
        // How far from the eye (on the level) its nearest point lies: only
        // what reaches past that is seen through it.
        double nearest = 0.0;
    };

    // A set of directions as disjoint spans of angle (low, high), sorted,
    // each inside [-pi, pi].
    struct Arcs
    {
        std::vector<std::pair<double, double>> spans;
        void Clear() { spans.clear(); }
        // The arc from low to high (high - low under a whole turn; either end
        // may lie past pi or -pi).
        void Add(double low, double high);
        // Whether the set holds the whole arc, or any of it.
        bool Covers(double low, double high) const;
        bool Meets(double low, double high) const;
        bool Whole() const;
        // Whether two arcs (each given as Add takes it) share a direction.
        static bool Overlap(double lowA, double highA, double lowB, double highB);

    private:
        void AddSpan(double low, double high);
        bool CoversSpan(double low, double high) const;
        bool MeetsSpan(double low, double high) const;
    };

    // atan2 by a polynomial, within cxRoughAtan2Error radians of the true
    // one: the walk asks a question of it first and takes the true atan2
    // only when that error could change the answer.
    static double RoughAtan2(double y, double x);
    static constexpr double cxRoughAtan2Error = 2.5e-4;
    // On (the default), the walk asks of RoughAtan2 first; off, every
    // answer from the true atan2 (the same answers, found more slowly).
    static inline bool xRoughFirst = true;

    // Around the eye in bins of azimuth, the elevations the walls met so far
    // hide: everything under floor[bin] (the top of a step, an opening's
    // bottom), everything over ceiling[bin]. Walking nearest first, what
    // lies past them in a bin shows only between the two.
    struct Horizon
    {
        static constexpr int cxBins = 4096;
        std::vector<float> floor, ceiling;
        void Clear();
        // Whether anything between elevations down and up, at azimuths low
        // to high (as Arcs takes them), shows in some bin.
        bool Shows(double low, double high, double down, double up) const;
        // Each bin wholly inside azimuths low to high, in turn: bounds(a0,
        // a1, bottom, top) given the bin's edges, and bottom and top set to
        // the bin's floor and ceiling, gives the elevations its floor is
        // raised to and its ceiling lowered to (leaving one as it came
        // keeps the bin's).
        template <typename Bounds>
        void Close(double low, double high, Bounds bounds);
        static int Bin(double a);
    };

    // The partition tree: a node's line (map frame) and its two children's
    // boxes (minimum x, y, maximum x, y; level frame); a child with
    // cxLeaf set is a leaf (a convex piece of one sector) and its segs run
    // along the lines it borders.
    static constexpr uint32_t cxLeaf = 0x8000;
    struct Node
    {
        float x = 0.0f, y = 0.0f, dx = 0.0f, dy = 0.0f;
        float box[2][4] = {};
        uint32_t child[2] = {0, 0};
    };
    struct Leaf
    {
        int32_t firstSeg = 0, segsTotal = 0, sector = -1;
        // Rays reaching it may leave through its floor or ceiling: through
        // holes inside holeBox (minimum x, y, maximum x, y; level frame)
        // when holes is set, else anywhere over it.
        bool leaks = true, holes = false;
        float holeBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    struct Seg
    {
        float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f; // level frame
        int32_t line = -1;                                // into mLines
        uint8_t side = 0;                                 // the line's side it lies on
    };
    bool mHasTree = false;
    std::vector<Node> mNodes;
    std::vector<Leaf> mLeaves;
    std::vector<Seg> mSegs;
    // The directions walls have closed in the walk so far, and the windows
    // through which rays went on past a leak (everything a ray through one
    // can meet lies in its directions); the walk's stack (a child, and the box
    // to test when its turn comes, null for the eye's side).
    Arcs mClosed;
    Horizon mHorizon;
    std::vector<Window> mLeakWindows;
    // The windows' directions as one set, made after each search.
    Arcs mLeakArcs;
    struct Visit
    {
        uint32_t child;
        const float* box;
    };
    std::vector<Visit> mWalk;
    // The drawing's lists each placed in the leaves of its sectors its box
    // meets (leaf l's are mLeafLists[mLeafListStarts[l]] to
    // [mLeafListStarts[l + 1]]); placed once the lists are compiled. A list
    // is called the first time the walk reaches one of its leaves and the
    // list's box shows past what closed before, ranked by that order
    // (mListStamp, mListRank); lists placed nowhere are seen by sector.
    bool mListsPlaced = false;
    std::vector<int32_t> mLeafListStarts, mLeafLists;
    std::vector<uint8_t> mListPlaced;
    std::vector<uint32_t> mListStamp;
    std::vector<int32_t> mListRank;
    int32_t mNextListRank = 0;
    bool IsListCalled(size_t list) const { return mListStamp[list] == mStamp; }
    // The lines by the eye the near plane may cut this frame, stamped per line.
    std::vector<int32_t> mCutLines;
    std::vector<uint32_t> mCutStamp;
    // Per wall, its line (into mLines, -1 when not along one); per line, the
    // frame stamp the walk last saw one of its segs in.
    std::vector<int32_t> mWallLine;
    std::vector<uint32_t> mLineSeenStamp;

    bool mBuilt = false;
    // False when the map's walls did not line up with its lines: every
    // sector is then taken for seen.
    bool mUsable = false;
    std::vector<Line> mLines;
    // Sector s's lines are mSectorLines[mSectorStarts[s]] to [mSectorStarts[s + 1]].
    std::vector<int32_t> mSectorStarts, mSectorLines;
    // Per sector: rays reaching it may go on anywhere (leaks); its items are
    // drawn wherever the frustum holds them (its floor polygons reach past it).
    std::vector<uint8_t> mLeaks, mAlways;
    // Per leaking sector, the heights between which rays may leave it (its
    // floor to its ceiling; any height when its flats slope).
    std::vector<float> mLeakLow, mLeakHigh;
    // Whether a line's front sidedef lies on its left (v1 to v2), and
    // whether the map says so clearly enough to find the eye's sector.
    bool mFrontOnLeft = true, mSidesKnown = false;
    // Heights per sector, as the walls were built from them.
    std::vector<float> mFloor, mCeiling;

    // The last frame's answer: per sector the frame stamp it was reached in
    // and the order it was first reached in (nearest first); the directions
    // in which the rays went on past a leak are in mLeakWindows.
    uint32_t mStamp = 0;
    std::vector<uint32_t> mSeenStamp;
    // Per sector, four floats: the box of the leaves it was seen in (every
    // box when the search had no leaves).
    std::vector<float> mSeenBoxes;
    std::vector<int32_t> mRank;
    int32_t mNextRank = 0;
    // Per sector, the directions it was already searched from this frame.
    std::vector<std::vector<Cone>> mSearched;
    bool mAnswered = false; // the last frame had an eye inside the map
    // Why the last frame's search did not answer (null when it did).
    const char* mUnanswered = nullptr;
    double mEyeX = 0.0, mEyeY = 0.0, mEyeZ = 0.0;
    std::vector<std::pair<int, Cone>> mQueue;

    // Per image, how its texels cover (read back once): every texel fully
    // opaque, each either opaque or wholly clear, or some partly clear.
    static constexpr uint8_t cxTexelsOpaque = 0, cxTexelsOpaqueOrClear = 1, cxTexelsPartlyClear = 2;
    std::vector<std::pair<const AmberBitmap*, uint8_t>> mOpacity;

    // Marks the sector reached this frame, ranked after those before it;
    // false when it already was.
    bool Reach(int sector)
    {
        if(mSeenStamp[sector] == mStamp) return false;
        mSeenStamp[sector] = mStamp;
        mRank[sector] = mNextRank++;
        float* box = &mSeenBoxes[static_cast<size_t>(sector) * 4];
        box[0] = box[1] = -1e30f, box[2] = box[3] = 1e30f;
        return true;
    }
    // Walking the tree, the sector was reached in a leaf inside box: its
    // seen box is the bounds of those leaves.
    void ReachInLeaf(int sector, const float* leafBox)
    {
        const bool first = Reach(sector);
        float* box = &mSeenBoxes[static_cast<size_t>(sector) * 4];
        if(!leafBox)
        {
            box[0] = box[1] = -1e30f, box[2] = box[3] = 1e30f;
            return;
        }
        for(int k = 0; k < 2; k++)
        {
            box[k] = first ? leafBox[k] : std::min(box[k], leafBox[k]);
            box[k + 2] = first ? leafBox[k + 2] : std::max(box[k + 2], leafBox[k + 2]);
        }
    }
    // Whether a box (minimum x, y, maximum x, y) meets where the sector was seen.
    bool IsSeenNear(int sector, const float* box2) const
    {
        if(!IsSeen(sector)) return false;
        const float* seen = &mSeenBoxes[static_cast<size_t>(sector) * 4];
        return box2[0] <= seen[2] + 1.0f && box2[2] >= seen[0] - 1.0f && box2[1] <= seen[3] + 1.0f &&
               box2[3] >= seen[1] - 1.0f;
    }
    bool IsLineSeen(int line) const
    {
        return line >= 0 && line < static_cast<int>(mLineSeenStamp.size()) && mLineSeenStamp[line] == mStamp;
    }
    bool IsSeen(int sector) const
    {
        return sector >= 0 && sector < static_cast<int>(mSeenStamp.size()) && mSeenStamp[sector] == mStamp;
    }
    void Clear() { *this = WadSight{}; }

    // The cone helpers (angles wrapped into (-pi, pi]).
    static double Wrap(double a);
    static Cone Meet(const Cone& a, const Cone& b, bool& empty);
    static bool Holds(const Cone& outer, const Cone& inner);
    // The directions from the eye (ex, ey) to the segment, widened by a
    // small margin; every direction when the eye is on or very near it.
    static Cone SegmentCone(double ex, double ey, double x1, double y1, double x2, double y2);
};

template <typename Bounds>
void WadSight::Horizon::Close(double low, double high, Bounds bounds)
{
    if(floor.empty() || !(high > low)) return;
    constexpr double pi = 3.14159265358979323846, width = 2.0 * pi / cxBins;
    if(high - low >= 2.0 * pi) return; // no bin lies wholly inside a whole turn's edges
    // In the bins' own turn, low from -pi on.
    while(low < -pi) low += 2.0 * pi, high += 2.0 * pi;
    while(low >= pi) low -= 2.0 * pi, high -= 2.0 * pi;
    const int first = Bin(low) + 1, last = Bin(low) + static_cast<int>((high - low) / width) + 1;
    // Bins from first on whose far edge stays inside high.
    const double start = -pi + width * static_cast<double>(first);
    for(int k = first; k < last; k++)
    {
        const double a0 = start + width * static_cast<double>(k - first);
        const double a1 = start + width * static_cast<double>(k - first + 1); // the next bin's a0
        if(a0 < low || a1 > high) continue;
        const int b = ((k % cxBins) + cxBins) % cxBins;
        double bottom = floor[b], top = ceiling[b];
        bounds(a0, a1, bottom, top);
        floor[b] = std::max(floor[b], static_cast<float>(bottom));
        ceiling[b] = std::min(ceiling[b], static_cast<float>(top));
    }
}
