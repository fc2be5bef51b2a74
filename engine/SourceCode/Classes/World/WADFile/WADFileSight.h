// What the eye can see of a map: the sectors a ray from the eye can reach
// through the openings of two-sided lines, each opening narrowing the set of
// directions, solid walls, floors and ceilings stopping it (run by
// WADFileSight.cpp). Built from the map, its floor polygons and its walls the
// first time the drawing items are compiled.
//
// The answer only ever leaves out what cannot give a pixel: a sector whose
// walls, floors or ceilings do not close it off (a missing or see-through
// texture, a gap between two ceilings that no upper wall fills, a sloped flat,
// floor polygons that do not cover it exactly) lets the rays that reach it go
// on in any direction, and everything those directions hold is kept.
#pragma once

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
    };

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
    // Whether a line's front sidedef lies on its left (v1 to v2), and
    // whether the map says so clearly enough to find the eye's sector.
    bool mFrontOnLeft = true, mSidesKnown = false;
    // Heights per sector, as the walls were built from them.
    std::vector<float> mFloor, mCeiling;

    // The last frame's answer: per sector the frame stamp it was reached in
    // and the order it was first reached in (nearest first), and the
    // directions in which the rays went on past a leak.
    uint32_t mStamp = 0;
    std::vector<uint32_t> mSeenStamp;
    std::vector<int32_t> mRank;
    std::vector<Cone> mLeakCones;
    // Per sector, the directions it was already searched from this frame.
    std::vector<std::vector<Cone>> mSearched;
    bool mAnswered = false; // the last frame had an eye inside the map
    double mEyeX = 0.0, mEyeY = 0.0;
    std::vector<std::pair<int, Cone>> mQueue;

    // Per image: whether every texel is fully opaque (read back once).
    std::vector<std::pair<const AmberBitmap*, bool>> mOpacity;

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
    // The directions from the eye to a box (minimum x, y, maximum x, y).
    static Cone BoxCone(double ex, double ey, const float* box2);
};
