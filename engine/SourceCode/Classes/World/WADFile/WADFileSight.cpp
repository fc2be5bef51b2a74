// What the eye can see of a map (see WADFileSight.h): the map's lines, the
// walls along them and the sectors they close, built once; then, each frame,
// a search from the eye's sector through the openings, each opening
// narrowing the directions the search goes on in.
#include "Classes/World/WADFile/WADFileSight.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <GL/gl.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr double cxPi = 3.14159265358979323846;
// Directions are widened by this much (a few pixels' worth), so a pixel the
// GL rounds across an opening's edge is still counted in.
constexpr double cxConeMargin = 0.005;
// Closer than this to a line, the eye sees it at every angle.
constexpr double cxNearLine = 0.5;
// Searches longer than this give up: the frustum alone decides.
constexpr int cxSearchBudget = 200000;
constexpr size_t cxLeakConesMost = 256;
// A leaf whose floor polygons leave at most this much of it uncovered
// (square units), and that no wider on average along its edges (units),
// has cracks, not holes: it lets no rays out. Seen from the eye's height
// over its floor, such a crack is under a pixel wide.
constexpr double cxCrackArea = 2.0, cxCrackWidth = 0.02;

// Inverts a 4x4 column-major matrix; false when it is singular.
bool Invert(const double m[16], double out[16])
{
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if(!(std::fabs(det) > 1e-300)) return false;
    for(int i = 0; i < 16; i++) out[i] = inv[i] / det;
    return true;
}

// m (column-major) times (x, y, z, w), divided through by the result's w;
// false when that w is not usable.
bool Apply(const double m[16], double x, double y, double z, double w, double out[3])
{
    double r[4];
    for(int k = 0; k < 4; k++) r[k] = m[k] * x + m[4 + k] * y + m[8 + k] * z + m[12 + k] * w;
    if(!(std::fabs(r[3]) > 1e-12)) return false;
    for(int k = 0; k < 3; k++) out[k] = r[k] / r[3];
    return true;
}

// Whether the segment comes within margin of the convex hull of the points:
// no axis (an edge's normal of either) keeps them apart by more.
bool SegmentNearPoints(double x1, double y1, double x2, double y2, const double (*points)[2], int count, double margin)
{
    auto apart = [&](double nx, double ny) {
        const double length = std::sqrt(nx * nx + ny * ny);
        if(!(length > 1e-12)) return false;
        nx /= length, ny /= length;
        double low = 1e300, high = -1e300;
        for(int k = 0; k < count; k++)
        {
            const double d = points[k][0] * nx + points[k][1] * ny;
            low = std::min(low, d), high = std::max(high, d);
        }
        const double a = x1 * nx + y1 * ny, b = x2 * nx + y2 * ny;
        return std::min(a, b) > high + margin || std::max(a, b) < low - margin;
    };
    if(apart(-(y2 - y1), x2 - x1)) return false;
    for(int i = 0; i < count; i++)
        for(int j = i + 1; j < count; j++)
            if(apart(-(points[j][1] - points[i][1]), points[j][0] - points[i][0])) return false;
    return true;
}

double DistanceToSegment(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1, length = dx * dx + dy * dy;
    double t = length > 0.0 ? ((px - x1) * dx + (py - y1) * dy) / length : 0.0;
    t = std::min(1.0, std::max(0.0, t));
    const double qx = x1 + t * dx - px, qy = y1 + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Whether the spans (bottom, top) cover [low, high].
bool Covers(std::vector<std::pair<float, float>> spans, float low, float high)
{
    if(!(high > low)) return true;
    std::sort(spans.begin(), spans.end());
    float reached = low;
    for(const auto& [bottom, top] : spans)
    {
        if(bottom > reached) break;
        reached = std::max(reached, top);
        if(reached >= high) return true;
    }
    return reached >= high;
}
}

// ---- Cones ----------------------------------------------------------------------------------------
double WadSight::Wrap(double a)
{
    // Within a turn either way fmod gives a itself.
    if(!(a > -2.0 * cxPi && a < 2.0 * cxPi)) a = std::fmod(a, 2.0 * cxPi);
    if(a <= -cxPi) a += 2.0 * cxPi;
    else if(a > cxPi) a -= 2.0 * cxPi;
    return a;
}

WadSight::Cone WadSight::Meet(const Cone& a, const Cone& b, bool& empty)
{
    empty = false;
    if(a.full) return b;
    if(b.full) return a;
    // Both arcs are under half a turn, so they meet in one arc or none.
    const double d = Wrap(b.c - a.c);
    const double low = std::max(-a.h, d - b.h), high = std::min(a.h, d + b.h);
    if(low > high)
    {
        empty = true;
        return a;
    }
    Cone out;
    out.full = false;
    out.c = Wrap(a.c + (low + high) * 0.5);
    out.h = (high - low) * 0.5;
    return out;
}

bool WadSight::Holds(const Cone& outer, const Cone& inner)
{
    if(outer.full) return true;
    if(inner.full) return false;
    return std::fabs(Wrap(inner.c - outer.c)) + inner.h <= outer.h + 1e-9;
}

WadSight::Cone WadSight::SegmentCone(double ex, double ey, double x1, double y1, double x2, double y2)
{
    Cone cone;
    if(DistanceToSegment(ex, ey, x1, y1, x2, y2) < cxNearLine) return cone;
    const double a1 = std::atan2(y1 - ey, x1 - ex), a2 = std::atan2(y2 - ey, x2 - ex);
    const double d = Wrap(a2 - a1);
    const double h = std::fabs(d) * 0.5 + cxConeMargin;
    if(h >= cxPi * 0.5 - 0.01) return cone;
    cone.full = false;
    cone.c = Wrap(a1 + d * 0.5);
    cone.h = h;
    return cone;
}

double WadSight::RoughAtan2(double y, double x)
{
    const double ax = std::fabs(x), ay = std::fabs(y);
    const double big = std::max(ax, ay), small = std::min(ax, ay);
    if(big == 0.0) return 0.0;
    const double a = small / big, s = a * a;
    double r = ((-0.0464964749 * s + 0.15931422) * s - 0.327622764) * s * a + a;
    if(ay > ax) r = cxPi / 2.0 - r;
    if(x < 0.0) r = cxPi - r;
    return y < 0.0 ? -r : r;
}

// ---- Sets of directions -------------------------------------------------------------------------
void WadSight::Arcs::Add(double low, double high)
{
    if(!(high > low)) high = low;
    if(high - low >= 2.0 * cxPi)
    {
        spans.assign(1, {-cxPi, cxPi});
        return;
    }
    // Into [-pi, pi], split where it wraps.
    const double shift = Wrap(low) - low;
    low += shift, high += shift;
    if(high > cxPi)
    {
        AddSpan(low, cxPi);
        AddSpan(-cxPi, high - 2.0 * cxPi);
    }
    else AddSpan(low, high);
}

void WadSight::Arcs::AddSpan(double low, double high)
{
    // Spans that meet or touch merge: two walls sharing a corner close the
    // directions between them with no gap.
    auto at = std::lower_bound(spans.begin(), spans.end(), std::pair<double, double>{low, low});
    if(at != spans.begin() && std::prev(at)->second >= low) --at;
    auto end = at;
    while(end != spans.end() && end->first <= high)
    {
        low = std::min(low, end->first);
        high = std::max(high, end->second);
        ++end;
    }
    at = spans.erase(at, end);
    spans.insert(at, {low, high});
}

bool WadSight::Arcs::CoversSpan(double low, double high) const
{
    auto at = std::upper_bound(spans.begin(), spans.end(), std::pair<double, double>{low, cxPi * 4.0});
    if(at == spans.begin()) return false;
    --at;
    return at->first <= low && at->second >= high;
}

bool WadSight::Arcs::MeetsSpan(double low, double high) const
{
    auto at = std::lower_bound(spans.begin(), spans.end(), std::pair<double, double>{low, low});
    if(at != spans.end() && at->first <= high) return true;
    return at != spans.begin() && std::prev(at)->second >= low;
}

bool WadSight::Arcs::Covers(double low, double high) const
{
    if(spans.empty()) return false;
    if(high - low >= 2.0 * cxPi) return Whole();
    const double shift = Wrap(low) - low;
    low += shift, high += shift;
    if(high > cxPi) return CoversSpan(low, cxPi) && CoversSpan(-cxPi, high - 2.0 * cxPi);
    return CoversSpan(low, high);
}

bool WadSight::Arcs::Meets(double low, double high) const
{
    if(spans.empty()) return false;
    if(high - low >= 2.0 * cxPi) return true;
    const double shift = Wrap(low) - low;
    low += shift, high += shift;
    if(high > cxPi) return MeetsSpan(low, cxPi) || MeetsSpan(-cxPi, high - 2.0 * cxPi);
    return MeetsSpan(low, high);
}

bool WadSight::Arcs::Overlap(double lowA, double highA, double lowB, double highB)
{
    if(highA - lowA >= 2.0 * cxPi || highB - lowB >= 2.0 * cxPi) return true;
    // B moved by whole turns to start within half a turn of A's start.
    const double shift = Wrap(lowB - lowA) - (lowB - lowA);
    lowB += shift, highB += shift;
    for(double turn : {-2.0 * cxPi, 0.0, 2.0 * cxPi})
        if(lowB + turn <= highA && highB + turn >= lowA) return true;
    return false;
}

void WadSight::Horizon::Clear()
{
    floor.assign(cxBins, -4.0f);
    ceiling.assign(cxBins, 4.0f);
}

int WadSight::Horizon::Bin(double a)
{
    double t = (a + cxPi) / (2.0 * cxPi);
    t -= std::floor(t);
    return std::min(cxBins - 1, static_cast<int>(t * cxBins));
}

bool WadSight::Horizon::Shows(double low, double high, double down, double up) const
{
    if(floor.empty() || high - low >= 2.0 * cxPi - 1e-9) return true;
    const int first = Bin(low);
    int count = Bin(high) - first;
    if(count < 0) count += cxBins;
    for(int k = 0; k <= count; k++)
    {
        const int b = (first + k) % cxBins;
        if(up > floor[b] && down < ceiling[b]) return true;
    }
    return false;
}

bool WadSight::Arcs::Whole() const { return spans.size() == 1 && spans[0].first <= -cxPi && spans[0].second >= cxPi; }

// ---- Building ---------------------------------------------------------------------------------
uint8_t WADFile::KnownTexelCover(const AmberBitmap* image) const
{
    if(!image) return WadSight::cxTexelsOpaque; // drawn as an untextured quad
    for(const auto& [known, cover] : mDrawing.mSight.mOpacity)
        if(known == image) return cover;
    return WadSight::cxTexelsPartlyClear;
}

bool WADFile::IsImageOpaque(const AmberBitmap* image)
{
    if(!image) return true;
    for(const auto& [known, cover] : mDrawing.mSight.mOpacity)
        if(known == image) return cover == WadSight::cxTexelsOpaque;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    int w = 0, h = 0;
    uint8_t* pixels = image->ReadBackPixels(w, h);
    uint8_t cover = pixels ? WadSight::cxTexelsOpaque : WadSight::cxTexelsPartlyClear;
    for(size_t i = 0; pixels && i < static_cast<size_t>(w) * static_cast<size_t>(h); i++)
    {
        const uint8_t alpha = pixels[i * 4 + 3];
        if(alpha == 0) cover = WadSight::cxTexelsOpaqueOrClear;
        else if(alpha != 255)
        {
            cover = WadSight::cxTexelsPartlyClear;
            break;
        }
    }
    free(pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    mDrawing.mSight.mOpacity.push_back({image, cover});
    return cover == WadSight::cxTexelsOpaque;
}

void WADFile::BuildSight()
{
    WadSight& sight = mDrawing.mSight;
    sight.Clear();
    sight.mBuilt = true;
    const int sectors = mMap.mSectorsTotal;
    if(sectors < 1 || !mMap.mSectors || mMap.mLinedefsTotal < 1 || !mMap.mLinedefs || !mMap.mSidedefs ||
       !mMap.mVertices)
        return;
    auto validSide = [&](int i) { return i >= 0 && i < mMap.mSidedefsTotal; };
    auto validSector = [&](int i) { return i >= 0 && i < sectors; };
    sight.mLeaks.assign(sectors, 0);
    sight.mAlways.assign(sectors, 0);
    sight.mLeakLow.resize(sectors);
    sight.mLeakHigh.resize(sectors);
    sight.mFloor.resize(sectors);
    sight.mCeiling.resize(sectors);
    for(int s = 0; s < sectors; s++)
    {
        sight.mFloor[s] = static_cast<float>(mMap.mSectors[s].heightfloor);
        sight.mCeiling[s] = static_cast<float>(mMap.mSectors[s].heightceiling);
        sight.mLeakLow[s] = std::min(sight.mFloor[s], sight.mCeiling[s]);
        sight.mLeakHigh[s] = std::max(sight.mFloor[s], sight.mCeiling[s]);
        if(sight.mFloor[s] > sight.mCeiling[s]) sight.mLeaks[s] = 1, sight.mAlways[s] = 1;
    }

    // The lines, and the walls the wall building made along each, in the
    // order it made them: for each line it kept, one wall for a one-sided
    // line, else an upper, a lower and a middle wall, each only when made.
    std::vector<double> sectorArea(sectors, 0.0);
    std::vector<std::vector<std::pair<float, float>>> spans[2];
    std::vector<int32_t> lineOf(mMap.mLinedefsTotal, -1);
    int next = 0;
    const int wallsTotal = mWalls.mWallPolys ? mWalls.mWallPolysTotal : 0;
    sight.mWallLine.assign(wallsTotal, -1);
    auto wallAt = [&](const UDMFVertex& a, const UDMFVertex& b, bool flipped, int sector, float bottom, float top,
                      bool topAtMost) -> const WAD_WallPoly* {
        if(next >= wallsTotal) return nullptr;
        const WAD_WallPoly& w = mWalls.mWallPolys[next];
        const UDMFVertex& first = flipped ? b : a;
        const UDMFVertex& second = flipped ? a : b;
        if(w.is3DFloorWall || w.sector != sector || w.x1 != first.x || w.y1 != first.y || w.x2 != second.x ||
           w.y2 != second.y || w.bottom != bottom || (topAtMost ? w.top > top : w.top != top))
            return nullptr;
        next++;
        return &w;
    };
    for(int i = 0; i < mMap.mLinedefsTotal; i++)
    {
        const UDMFLinedef& line = mMap.mLinedefs[i];
        const int frontSector = validSide(line.sidefront) ? mMap.mSidedefs[line.sidefront].sector : -1;
        const int backSector = validSide(line.sideback) ? mMap.mSidedefs[line.sideback].sector : -1;
        const bool vertices =
            line.v1 >= 0 && line.v1 < mMap.mVerticesTotal && line.v2 >= 0 && line.v2 < mMap.mVerticesTotal;
        if(!vertices || !validSector(frontSector))
        {
            // No walls were made along it: whatever lies past it shows.
            if(validSector(frontSector)) sight.mLeaks[frontSector] = 1, sight.mAlways[frontSector] = 1;
            if(validSector(backSector)) sight.mLeaks[backSector] = 1, sight.mAlways[backSector] = 1;
            continue;
        }
        const UDMFVertex& va = mMap.mVertices[line.v1];
        const UDMFVertex& vb = mMap.mVertices[line.v2];
        const double cross = static_cast<double>(va.x) * vb.y - static_cast<double>(vb.x) * va.y;
        WadSight::Line entry;
        entry.x1 = va.x, entry.y1 = va.y, entry.x2 = vb.x, entry.y2 = vb.y;
        entry.sector[0] = frontSector;
        sectorArea[frontSector] += cross;
        std::vector<std::pair<float, float>> faces[2];
        auto note = [&](const WAD_WallPoly* w, int side) {
            if(w) sight.mWallLine[w - mWalls.mWallPolys] = static_cast<int32_t>(sight.mLines.size());
            if(w && IsImageOpaque(w->rImage)) faces[side].push_back({w->bottom, w->top});
        };
        const float FF = sight.mFloor[frontSector], FC = sight.mCeiling[frontSector];
        if(!validSector(backSector))
        {
            note(wallAt(va, vb, false, frontSector, FF, FC, false), 0);
            entry.sealed[0] = Covers(faces[0], FF, FC);
            entry.gap[0][0] = FF, entry.gap[0][1] = FC;
        }
        else
        {
            entry.sector[1] = backSector;
            sectorArea[backSector] -= cross;
            const float BF = sight.mFloor[backSector], BC = sight.mCeiling[backSector];
            if(BC != FC)
            {
                if(BC < FC) note(wallAt(va, vb, false, frontSector, BC, FC, false), 0);
                else note(wallAt(va, vb, true, backSector, FC, BC, false), 1);
            }
            if(BF != FF)
            {
                if(BF < FF) note(wallAt(va, vb, true, backSector, BF, FF, false), 1);
                else note(wallAt(va, vb, false, frontSector, FF, BF, false), 0);
            }
            note(BC < FC ? wallAt(va, vb, false, frontSector, FF, FC, true)
                         : wallAt(va, vb, false, frontSector, BF, BC, true),
                 0);
            const float low = std::max(FF, BF), high = std::min(FC, BC);
            entry.open = high > low;
            entry.opening[0] = low, entry.opening[1] = high;
            for(int side = 0; side < 2 && frontSector != backSector; side++)
            {
                const float F = side ? BF : FF, C = side ? BC : FC;
                entry.gap[side][0] = F, entry.gap[side][1] = C;
                if(!entry.open)
                {
                    entry.sealed[side] = Covers(faces[side], F, C);
                    continue;
                }
                const bool below = Covers(faces[side], F, std::min(low, C)),
                           above = Covers(faces[side], std::max(high, F), C);
                entry.sealed[side] = below && above;
                if(below) entry.gap[side][0] = std::max(high, F);
                if(above) entry.gap[side][1] = std::min(low, C);
            }
        }
        lineOf[i] = static_cast<int32_t>(sight.mLines.size());
        sight.mLines.push_back(entry);
    }
    // Walls left over that are not the 3D floors' own: the walls were not
    // made the way they are read here, so nothing is left out.
    if(next < wallsTotal && !mWalls.mWallPolys[next].is3DFloorWall) return;

    // The floor polygons: each sector's must be drawn, opaque, level, and
    // cover the sector's area exactly.
    std::vector<double> polygonArea(sectors, 0.0);
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
    {
        const WAD_FloorPoly& polygon = mFloors.mFloorPolys[f];
        if(!validSector(polygon.sector) || !polygon.vertices) continue;
        const int s = polygon.sector;
        if(!polygon.rFloorImage || !polygon.rCeilingImage || !IsImageOpaque(polygon.rFloorImage) ||
           !IsImageOpaque(polygon.rCeilingImage))
            sight.mLeaks[s] = 1;
        double area = 0.0;
        for(int k = 0; k < polygon.verticesTotal; k++)
        {
            const UDMFVertex& a = polygon.vertices[k];
            const UDMFVertex& b = polygon.vertices[(k + 1) % polygon.verticesTotal];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
            if(a.hasZFloor || a.hasZCeiling)
            {
                sight.mLeaks[s] = 1;
                sight.mLeakLow[s] = -1e30f, sight.mLeakHigh[s] = 1e30f;
            }
        }
        polygonArea[s] += std::fabs(area) * 0.5;
    }
    // The 3D floors' flats, looked at now so items can tell theirs (a GL
    // read cannot run while a list is compiled).
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
    {
        const WAD_FloorPoly& polygon = mFloors.mFloorPolys[f];
        for(int k = 0; k < polygon.floors3DTotal && polygon.floors3DSectors; k++)
        {
            const int c = polygon.floors3DSectors[k];
            if(!validSector(c)) continue;
            IsImageOpaque(GetFlatTexture(mMap.mSectors[c].textureceiling));
            IsImageOpaque(GetFlatTexture(mMap.mSectors[c].texturefloor));
        }
    }
    for(int w = 0; w < wallsTotal; w++) IsImageOpaque(mWalls.mWallPolys[w].rImage);
    // Floor polygons over more than the sector's area may reach past it:
    // the sector's items are drawn wherever the frustum holds them. Under
    // it, rays pass through where they are missing: when nothing else lets
    // them out, the tree's leaves can tell where (holed, the area missing).
    std::vector<double> holed(sectors, -1.0);
    for(int s = 0; s < sectors; s++)
    {
        const double area = std::fabs(sectorArea[s]) * 0.5, tolerance = 1.0 + area * 1e-4;
        if(polygonArea[s] > area + tolerance) sight.mAlways[s] = 1;
        if(polygonArea[s] < area - tolerance)
        {
            if(!sight.mLeaks[s] && !sight.mAlways[s]) holed[s] = area - polygonArea[s];
            sight.mLeaks[s] = 1;
        }
    }
    // Which side of a line its front sidedef lies on: the side most sectors'
    // outlines turn around (a sector's signed area is positive with its
    // inside on the left of its lines).
    int left = 0, right = 0;
    for(int s = 0; s < sectors; s++) left += sectorArea[s] > 0.0, right += sectorArea[s] < 0.0;
    sight.mFrontOnLeft = left > right;
    sight.mSidesKnown = left + right > 0 && std::min(left, right) * 20 < left + right;
    // Each sector's lines.
    sight.mSectorStarts.assign(sectors + 1, 0);
    for(const WadSight::Line& entry : sight.mLines)
    {
        sight.mSectorStarts[entry.sector[0] + 1]++;
        if(entry.sector[1] >= 0 && entry.sector[1] != entry.sector[0]) sight.mSectorStarts[entry.sector[1] + 1]++;
    }
    for(int s = 0; s < sectors; s++) sight.mSectorStarts[s + 1] += sight.mSectorStarts[s];
    sight.mSectorLines.resize(sight.mSectorStarts[sectors]);
    std::vector<int32_t> fill(sight.mSectorStarts.begin(), sight.mSectorStarts.end() - 1);
    for(size_t l = 0; l < sight.mLines.size(); l++)
    {
        const WadSight::Line& entry = sight.mLines[l];
        sight.mSectorLines[fill[entry.sector[0]]++] = static_cast<int32_t>(l);
        if(entry.sector[1] >= 0 && entry.sector[1] != entry.sector[0])
            sight.mSectorLines[fill[entry.sector[1]]++] = static_cast<int32_t>(l);
    }
    sight.mSeenStamp.assign(sectors, 0);
    sight.mSeenBoxes.assign(static_cast<size_t>(sectors) * 4, 0.0f);
    sight.mCutStamp.assign(sight.mLines.size(), 0);
    sight.mLineSeenStamp.assign(sight.mLines.size(), 0);
    sight.mRank.assign(sectors, 0);
    sight.mSearched.assign(sectors, {});
    auto levelSector = [&](int s) {
        return s >= 0 && !sight.mAlways[s] && sight.mLeakLow[s] == sight.mFloor[s] &&
               sight.mLeakHigh[s] == sight.mCeiling[s];
    };
    for(WadSight::Line& entry : sight.mLines)
        entry.level = entry.open && levelSector(entry.sector[0]) && levelSector(entry.sector[1]);
    BuildSightTree(lineOf);
    if(sight.mHasTree) FindLeakingLeaves(sectorArea, holed);
    sight.mUsable = true;
}

void WADFile::BuildSightTree(const std::vector<int32_t>& lineOf)
{
    WadSight& sight = mDrawing.mSight;
    sight.mHasTree = false;
    sight.mNodes.clear();
    sight.mLeaves.clear();
    sight.mSegs.clear();
    const int level = mDirectory.mActiveLevel;
    if(level < 0 || level >= mDirectory.mLevelSlotsTotal || !sight.mSidesKnown) return;
    const WAD_LevelSlot& slot = mDirectory.mLevelSlots[level];
    if(slot.isUDMF || !slot.segs || !slot.ssectors || !slot.nodes) return;
    const WAD_Directory_Entry& segs = *slot.segs;
    const WAD_Directory_Entry& leaves = *slot.ssectors;
    const WAD_Directory_Entry& nodes = *slot.nodes;
    if(!segs.data || !leaves.data || segs.size < 12 || leaves.size < 4 || segs.size % 12 || leaves.size % 4 ||
       nodes.size % 28 || (nodes.size > 0 && !nodes.data))
        return;
    const int segsTotal = segs.size / 12, leavesTotal = leaves.size / 4, nodesTotal = nodes.size / 28;
    if(nodesTotal == 0 && leavesTotal != 1) return;
    if(leavesTotal > static_cast<int>(WadSight::cxLeaf) || nodesTotal > static_cast<int>(WadSight::cxLeaf)) return;

    // The segs: each must lie along its line (else the nodes were built for
    // other lines and say nothing of these).
    auto sectorOfSide = [&](const UDMFLinedef& line, int side) {
        const int sidedef = side ? line.sideback : line.sidefront;
        if(sidedef < 0 || sidedef >= mMap.mSidedefsTotal) return -1;
        const int sector = mMap.mSidedefs[sidedef].sector;
        return sector >= 0 && sector < mMap.mSectorsTotal ? sector : -1;
    };
    std::vector<int32_t> segSector(segsTotal, -1);
    sight.mSegs.resize(segsTotal);
    for(int i = 0; i < segsTotal; i++)
    {
        const uint8_t* p = segs.data + i * 12;
        const int v1 = wadbytes::U16(p), v2 = wadbytes::U16(p + 2), linedef = wadbytes::U16(p + 6),
                  direction = wadbytes::I16(p + 8);
        if(v1 >= mMap.mVerticesTotal || v2 >= mMap.mVerticesTotal || linedef >= mMap.mLinedefsTotal ||
           (direction != 0 && direction != 1))
            return;
        const UDMFLinedef& line = mMap.mLinedefs[linedef];
        if(line.v1 < 0 || line.v2 < 0 || line.v1 >= mMap.mVerticesTotal || line.v2 >= mMap.mVerticesTotal) return;
        WadSight::Seg& seg = sight.mSegs[i];
        seg.x1 = mMap.mVertices[v1].x, seg.y1 = mMap.mVertices[v1].y;
        seg.x2 = mMap.mVertices[v2].x, seg.y2 = mMap.mVertices[v2].y;
        seg.line = lineOf[linedef];
        seg.side = static_cast<uint8_t>(direction);
        const UDMFVertex& a = mMap.mVertices[line.v1];
        const UDMFVertex& b = mMap.mVertices[line.v2];
        const double lx = b.x - a.x, ly = b.y - a.y, length = std::sqrt(lx * lx + ly * ly);
        if(!(length > 0.0)) return;
        for(const auto& [x, y] : {std::pair<double, double>{seg.x1, seg.y1}, {seg.x2, seg.y2}})
            if(std::fabs(lx * (y - a.y) - ly * (x - a.x)) / length > 1.5) return;
        // Running the line's way on its front, against it on its back.
        if((lx * (seg.x2 - seg.x1) + ly * (seg.y2 - seg.y1) > 0.0) != (direction == 0)) return;
        segSector[i] = sectorOfSide(line, direction);
    }
    // The leaves: each a run of segs of one sector.
    sight.mLeaves.resize(leavesTotal);
    for(int i = 0; i < leavesTotal; i++)
    {
        const uint8_t* p = leaves.data + i * 4;
        WadSight::Leaf& leaf = sight.mLeaves[i];
        leaf.segsTotal = wadbytes::U16(p);
        leaf.firstSeg = wadbytes::U16(p + 2);
        if(leaf.segsTotal < 1 || leaf.firstSeg + leaf.segsTotal > segsTotal) return;
        leaf.sector = segSector[leaf.firstSeg];
        if(leaf.sector < 0) return;
        for(int k = leaf.firstSeg; k < leaf.firstSeg + leaf.segsTotal; k++)
            if(segSector[k] != leaf.sector) return;
    }
    // The nodes, each child named once: a tree.
    sight.mNodes.resize(nodesTotal);
    std::vector<uint8_t> named(nodesTotal + leavesTotal, 0);
    for(int i = 0; i < nodesTotal; i++)
    {
        const uint8_t* p = nodes.data + i * 28;
        WadSight::Node& node = sight.mNodes[i];
        node.x = wadbytes::I16(p), node.y = wadbytes::I16(p + 2);
        node.dx = wadbytes::I16(p + 4), node.dy = wadbytes::I16(p + 6);
        if(node.dx == 0.0f && node.dy == 0.0f) return;
        for(int c = 0; c < 2; c++)
        {
            // Top, bottom, left, right in the map's frame; the level's y
            // runs the other way.
            const uint8_t* box = p + 8 + c * 8;
            node.box[c][0] = wadbytes::I16(box + 4);
            node.box[c][1] = -static_cast<float>(wadbytes::I16(box));
            node.box[c][2] = wadbytes::I16(box + 6);
            node.box[c][3] = -static_cast<float>(wadbytes::I16(box + 2));
            if(node.box[c][0] > node.box[c][2] || node.box[c][1] > node.box[c][3]) return;
            const uint32_t child = wadbytes::U16(p + 24 + c * 2);
            const bool leaf = (child & WadSight::cxLeaf) != 0;
            const uint32_t index = child & ~WadSight::cxLeaf;
            if(leaf ? index >= static_cast<uint32_t>(leavesTotal) : index >= static_cast<uint32_t>(nodesTotal)) return;
            uint8_t& once = named[leaf ? nodesTotal + index : index];
            if(once || (!leaf && index == static_cast<uint32_t>(i))) return;
            once = 1;
            node.child[c] = child;
        }
    }
    // The root (the last node) is no one's child, and every child lies
    // below it: walking down from the root meets each node once.
    if(nodesTotal > 0)
    {
        if(named[nodesTotal - 1]) return;
        std::vector<uint32_t> stack = {static_cast<uint32_t>(nodesTotal - 1)};
        int reached = 0;
        while(!stack.empty())
        {
            const uint32_t at = stack.back();
            stack.pop_back();
            if(++reached > nodesTotal) return;
            for(uint32_t child : sight.mNodes[at].child)
                if(!(child & WadSight::cxLeaf)) stack.push_back(child);
        }
    }
    // A line the nodes left without segs (one they found too short, say) is
    // never met in the walk: its walls are seen by their sector alone.
    std::vector<uint8_t> met(sight.mLines.size(), 0);
    for(const WadSight::Seg& seg : sight.mSegs)
        if(seg.line >= 0) met[seg.line] = 1;
    for(int32_t& line : sight.mWallLine)
        if(line >= 0 && !met[line]) line = -1;
    sight.mHasTree = true;
}

namespace
{
using PlaneCell = std::vector<std::array<double, 2>>;

// The part of a polygon on the left of the line through (x, y) along
// (dx, dy), into out.
void KeepLeftOf(const PlaneCell& in, double x, double y, double dx, double dy, PlaneCell& out)
{
    out.clear();
    const size_t n = in.size();
    for(size_t i = 0; i < n; i++)
    {
        const std::array<double, 2>& a = in[i];
        const std::array<double, 2>& b = in[(i + 1) % n];
        const double sa = dx * (a[1] - y) - dy * (a[0] - x), sb = dx * (b[1] - y) - dy * (b[0] - x);
        if(sa >= 0.0) out.push_back(a);
        if((sa >= 0.0) != (sb >= 0.0))
        {
            const double t = sa / (sa - sb);
            out.push_back({a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t});
        }
    }
}

double CellArea(const PlaneCell& cell)
{
    double area = 0.0;
    for(size_t i = 0, n = cell.size(); i < n; i++)
    {
        const std::array<double, 2>& a = cell[i];
        const std::array<double, 2>& b = cell[(i + 1) % n];
        area += a[0] * b[1] - b[0] * a[1];
    }
    return std::fabs(area) * 0.5;
}

// Pieces left over smaller than this (square units) are the rounding of
// the cuts, not holes.
constexpr double cxPieceArea = 1e-4;
// A leaf cut into more pieces than this is taken for holed all over.
constexpr size_t cxPiecesMost = 4096;

// What of the convex pieces a convex polygon does not cover (pieces in,
// pieces out); false, the pieces kept whole, when the polygon is not convex.
bool Subtract(std::vector<PlaneCell>& pieces, const UDMFVertex* points, int count, PlaneCell& inside,
              PlaneCell& outside)
{
    double turn = 0.0;
    int left = 0, right = 0;
    for(int v = 0; v < count; v++)
    {
        const UDMFVertex& a = points[v];
        const UDMFVertex& b = points[(v + 1) % count];
        const UDMFVertex& c = points[(v + 2) % count];
        turn += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        const double bend = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                            (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        left += bend > 1e-9, right += bend < -1e-9;
    }
    if(left && right) return false;
    const double sign = turn >= 0.0 ? 1.0 : -1.0;
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for(int v = 0; v < count; v++)
        minX = std::min<double>(minX, points[v].x), maxX = std::max<double>(maxX, points[v].x),
        minY = std::min<double>(minY, points[v].y), maxY = std::max<double>(maxY, points[v].y);
    std::vector<PlaneCell> kept;
    for(PlaneCell& piece : pieces)
    {
        double pMinX = 1e300, pMinY = 1e300, pMaxX = -1e300, pMaxY = -1e300;
        for(const std::array<double, 2>& p : piece)
            pMinX = std::min(pMinX, p[0]), pMaxX = std::max(pMaxX, p[0]), pMinY = std::min(pMinY, p[1]),
            pMaxY = std::max(pMaxY, p[1]);
        if(pMinX >= maxX || pMaxX <= minX || pMinY >= maxY || pMaxY <= minY)
        {
            kept.push_back(std::move(piece));
            continue;
        }
        // Each edge in turn: what lies outside it is left uncovered, what
        // lies inside goes on to the next edge.
        for(int v = 0; v < count && piece.size() >= 3; v++)
        {
            const UDMFVertex& a = points[v];
            const UDMFVertex& b = points[(v + 1) % count];
            const double dx = sign * (static_cast<double>(b.x) - a.x), dy = sign * (static_cast<double>(b.y) - a.y);
            if(dx == 0.0 && dy == 0.0) continue; // a point twice: no edge
            KeepLeftOf(piece, a.x, a.y, -dx, -dy, outside);
            if(outside.size() >= 3 && CellArea(outside) > cxPieceArea) kept.push_back(outside);
            KeepLeftOf(piece, a.x, a.y, dx, dy, inside);
            piece.swap(inside);
        }
    }
    pieces.swap(kept);
    return true;
}
}

void WADFile::FindLeakingLeaves(const std::vector<double>& sectorArea, const std::vector<double>& holed)
{
    // A leaf of a leaking sector lets rays out, unless the sector leaks only
    // where its floor polygons fall short of it: then each leaf's piece of
    // the plane (the partitions above it, then the lines its segs lie
    // along) less the sector's polygons is what it leaves open. A leaf left
    // with cracks alone lets no rays out; one left with holes lets them out
    // through the box of its holes. When the leaves do not add up to the
    // sector, or their holes to what the sector's polygons miss, all of its
    // leaves let rays out through their whole box.
    WadSight& sight = mDrawing.mSight;
    const int sectors = static_cast<int>(holed.size());
    for(WadSight::Leaf& leaf : sight.mLeaves) leaf.leaks = sight.mLeaks[leaf.sector], leaf.holes = false;
    std::vector<std::vector<int32_t>> polygonsOf(sectors);
    bool any = false;
    for(int f = 0; f < mFloors.mFloorPolysTotal && mFloors.mFloorPolys; f++)
    {
        const WAD_FloorPoly& polygon = mFloors.mFloorPolys[f];
        if(polygon.sector >= 0 && polygon.sector < sectors && holed[polygon.sector] >= 0.0 && polygon.vertices &&
           polygon.verticesTotal >= 3)
            polygonsOf[polygon.sector].push_back(f), any = true;
    }
    if(!any) return;

    std::vector<double> areaOf(sectors, 0.0), holesOf(sectors, 0.0);
    PlaneCell inside, outside, scratch;
    std::vector<PlaneCell> pieces;
    auto measure = [&](uint32_t index, PlaneCell cell) {
        const WadSight::Leaf& leaf = sight.mLeaves[index];
        if(holed[leaf.sector] < 0.0) return;
        for(int k = leaf.firstSeg; k < leaf.firstSeg + leaf.segsTotal && cell.size() >= 3; k++)
        {
            const WadSight::Seg& seg = sight.mSegs[k];
            if(seg.line < 0) continue;
            const WadSight::Line& line = sight.mLines[seg.line];
            // The sector lies on its line's front side for a seg running
            // the line's way.
            const double sign = (seg.side == 0) == sight.mFrontOnLeft ? 1.0 : -1.0;
            KeepLeftOf(cell, line.x1, line.y1, sign * (line.x2 - line.x1), sign * (line.y2 - line.y1), scratch);
            cell.swap(scratch);
        }
        if(cell.size() < 3) return;
        areaOf[leaf.sector] += CellArea(cell);
        double perimeter = 0.0;
        for(size_t e = 0, n = cell.size(); e < n; e++)
            perimeter += std::hypot(cell[(e + 1) % n][0] - cell[e][0], cell[(e + 1) % n][1] - cell[e][1]);
        // A polygon that is not convex is not taken away: what it covers
        // counts among the holes.
        pieces.assign(1, cell);
        for(int32_t f : polygonsOf[leaf.sector])
        {
            const WAD_FloorPoly& polygon = mFloors.mFloorPolys[f];
            Subtract(pieces, polygon.vertices, polygon.verticesTotal, inside, outside);
            if(pieces.empty() || pieces.size() > cxPiecesMost) break;
        }
        double holes = 0.0;
        float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        for(const PlaneCell& piece : pieces)
        {
            holes += CellArea(piece);
            for(const std::array<double, 2>& p : piece)
                box[0] = std::min(box[0], static_cast<float>(p[0])),
                box[1] = std::min(box[1], static_cast<float>(p[1])),
                box[2] = std::max(box[2], static_cast<float>(p[0])),
                box[3] = std::max(box[3], static_cast<float>(p[1]));
        }
        holesOf[leaf.sector] += holes;
        WadSight::Leaf& measured = sight.mLeaves[index];
        measured.leaks = pieces.size() > cxPiecesMost || holes > cxCrackArea || holes > cxCrackWidth * perimeter;
        measured.holes = measured.leaks && pieces.size() <= cxPiecesMost;
        std::copy(box, box + 4, measured.holeBox);
    };
    // Down the tree, each child's cell the part of its node's on the
    // child's side (child 0 on the left of the line in the level's frame).
    std::vector<std::pair<uint32_t, PlaneCell>> stack;
    const double big = 1e6;
    stack.push_back({sight.mNodes.empty() ? WadSight::cxLeaf : static_cast<uint32_t>(sight.mNodes.size() - 1),
                     PlaneCell{{-big, -big}, {big, -big}, {big, big}, {-big, big}}});
    while(!stack.empty())
    {
        const uint32_t at = stack.back().first;
        PlaneCell cell = std::move(stack.back().second);
        stack.pop_back();
        if(at & WadSight::cxLeaf)
        {
            measure(at & ~WadSight::cxLeaf, std::move(cell));
            continue;
        }
        const WadSight::Node& node = sight.mNodes[at];
        for(int c = 0; c < 2; c++)
        {
            const double sign = c == 0 ? 1.0 : -1.0;
            PlaneCell side;
            KeepLeftOf(cell, node.x, -node.y, sign * node.dx, -sign * node.dy, side);
            stack.push_back({node.child[c], std::move(side)});
        }
    }
    for(WadSight::Leaf& leaf : sight.mLeaves)
    {
        const int s = leaf.sector;
        if(holed[s] < 0.0) continue;
        const double area = std::fabs(sectorArea[s]) * 0.5, tolerance = 1.0 + area * 1e-4;
        if(std::fabs(areaOf[s] - area) > tolerance || holesOf[s] + tolerance < holed[s])
            leaf.leaks = true, leaf.holes = false;
    }
}

void WADFile::PlaceListsInLeaves()
{
    WadSight& sight = mDrawing.mSight;
    sight.mListsPlaced = true;
    const size_t total = mDrawing.mItemLists.size();
    sight.mListPlaced.assign(total, 0);
    sight.mListStamp.assign(total, 0);
    sight.mListRank.assign(total, 0);
    sight.mLeafListStarts.assign(sight.mLeaves.size() + 1, 0);
    sight.mLeafLists.clear();
    if(!sight.mHasTree || mDrawing.mItemSectorStarts.size() != total || mDrawing.mItemBoxes.size() != total * 6) return;
    // Down the tree with each list's box, to the leaves of its sectors.
    std::vector<std::pair<int32_t, int32_t>> placed; // leaf, list
    std::vector<uint32_t> stack;
    for(size_t i = 0; i < total; i++)
    {
        const float* box = &mDrawing.mItemBoxes[i * 6];
        const size_t end =
            i + 1 < total ? static_cast<size_t>(mDrawing.mItemSectorStarts[i + 1]) : mDrawing.mItemSectors.size();
        const size_t begin = static_cast<size_t>(mDrawing.mItemSectorStarts[i]);
        if(begin == end) continue;
        auto meets = [box](const float* b) {
            return box[0] <= b[2] + 1.0f && box[3] >= b[0] - 1.0f && box[1] <= b[3] + 1.0f && box[4] >= b[1] - 1.0f;
        };
        stack.assign(1, sight.mNodes.empty() ? WadSight::cxLeaf : static_cast<uint32_t>(sight.mNodes.size() - 1));
        while(!stack.empty())
        {
            const uint32_t at = stack.back();
            stack.pop_back();
            if(at & WadSight::cxLeaf)
            {
                const int32_t leaf = static_cast<int32_t>(at & ~WadSight::cxLeaf);
                const int sector = sight.mLeaves[leaf].sector;
                for(size_t k = begin; k < end; k++)
                    if(mDrawing.mItemSectors[k] == sector)
                    {
                        placed.push_back({leaf, static_cast<int32_t>(i)});
                        break;
                    }
                continue;
            }
            const WadSight::Node& node = sight.mNodes[at];
            for(int c = 0; c < 2; c++)
                if(meets(node.box[c])) stack.push_back(node.child[c]);
        }
    }
    for(const auto& [leaf, list] : placed)
    {
        sight.mLeafListStarts[leaf + 1]++;
        sight.mListPlaced[list] = 1;
    }
    for(size_t l = 0; l < sight.mLeaves.size(); l++) sight.mLeafListStarts[l + 1] += sight.mLeafListStarts[l];
    sight.mLeafLists.resize(placed.size());
    std::vector<int32_t> fill(sight.mLeafListStarts.begin(), sight.mLeafListStarts.end() - 1);
    for(const auto& [leaf, list] : placed) sight.mLeafLists[fill[leaf]++] = list;
}

// ---- Seeing ---------------------------------------------------------------------------------------
bool WADFile::SeeFromEye()
{
    WadSight& sight = mDrawing.mSight;
    sight.mAnswered = false;
    if(!sight.mBuilt) BuildSight();
    auto unanswered = [&](const char* why) {
        sight.mUnanswered = why;
        return false;
    };
    if(!sight.mUsable) return unanswered("the map's walls did not line up with its lines");
    float projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    double p[16], m[16], clip[16], inverseModelview[16], inverseClip[16];
    for(int k = 0; k < 16; k++) p[k] = projection[k], m[k] = modelview[k];
    for(int c = 0; c < 4; c++)
        for(int r = 0; r < 4; r++)
        {
            double sum = 0.0;
            for(int k = 0; k < 4; k++) sum += p[k * 4 + r] * m[c * 4 + k];
            clip[c * 4 + r] = sum;
        }
    if(!Invert(m, inverseModelview) || !Invert(clip, inverseClip)) return unanswered("the view does not invert");
    double eye[3];
    if(!Apply(inverseModelview, 0.0, 0.0, 0.0, 1.0, eye)) return unanswered("the view does not invert");
    sight.mEyeX = eye[0], sight.mEyeY = eye[1];

    // The space between the eye and the near plane is not drawn: it must
    // hold nothing (no line of the eye's sector, no floor or ceiling), or
    // the rays would start past what stops them.
    double near[5][2] = {{eye[0], eye[1]}}, zLow = eye[2], zHigh = eye[2];
    for(int k = 0; k < 4; k++)
    {
        double corner[3];
        if(!Apply(inverseClip, k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, -1.0, 1.0, corner))
            return unanswered("the view does not invert");
        near[k + 1][0] = corner[0], near[k + 1][1] = corner[1];
        zLow = std::min(zLow, corner[2]), zHigh = std::max(zHigh, corner[2]);
    }
    const int first = EyeSector(eye[0], eye[1]);
    if(first < 0) return unanswered("the eye is not inside the map");
    // A line by that space may be an opening the space fits through, into a
    // sector it fits in, whose own lines keep to the same rule. Walking the
    // tree, it may also be a wall, which the near plane may cut: rays pass
    // it (it is taken for a wall that does not fill its line).
    auto fits = [&](int s) { return zLow > sight.mFloor[s] + 0.01 && zHigh < sight.mCeiling[s] - 0.01; };
    if(!fits(first)) return unanswered("the eye is by a floor or a ceiling");
    int touched[8] = {first}, touchedTotal = 1;
    std::vector<int32_t>& cut = sight.mCutLines;
    cut.clear();
    for(int t = 0; t < touchedTotal; t++)
        for(int k = sight.mSectorStarts[touched[t]]; k < sight.mSectorStarts[touched[t] + 1]; k++)
        {
            const WadSight::Line& line = sight.mLines[sight.mSectorLines[k]];
            if(!SegmentNearPoints(line.x1, line.y1, line.x2, line.y2, near, 5, 1.0)) continue;
            const int other = line.sector[0] == touched[t] ? line.sector[1] : line.sector[0];
            if(sight.mHasTree && (other < 0 || !line.open))
            {
                cut.push_back(sight.mSectorLines[k]);
                continue;
            }
            if(!line.open || other < 0 || !fits(other)) return unanswered("the eye is by a step or a wall");
            if(std::find(touched, touched + touchedTotal, other) != touched + touchedTotal) continue;
            if(touchedTotal == 8) return unanswered("the eye is by a step or a wall");
            touched[touchedTotal++] = other;
        }

    sight.mStamp++;
    if(sight.mStamp == 0)
    {
        std::fill(sight.mSeenStamp.begin(), sight.mSeenStamp.end(), 0u);
        std::fill(sight.mCutStamp.begin(), sight.mCutStamp.end(), 0u);
        std::fill(sight.mLineSeenStamp.begin(), sight.mLineSeenStamp.end(), 0u);
        std::fill(sight.mListStamp.begin(), sight.mListStamp.end(), 0u);
        sight.mStamp = 1;
    }
    sight.mNextRank = 0;
    sight.mNextListRank = 0;
    sight.mLeakWindows.clear();
    for(int32_t line : cut) sight.mCutStamp[line] = sight.mStamp;
    sight.mEyeZ = eye[2];
    const bool searched =
        sight.mHasTree ? WalkSightTree(eye[0], eye[1], eye[2]) : SearchThroughOpenings(first, eye[0], eye[1]);
    sight.mLeakArcs.Clear();
    for(const WadSight::Window& window : sight.mLeakWindows) sight.mLeakArcs.Add(window.low, window.high);
    if(!searched) return false;
    sight.mUnanswered = nullptr;
    sight.mAnswered = true;
    return true;
}

bool WADFile::SearchThroughOpenings(int first, double ex, double ey)
{
    // Breadth first, so the ranks run nearest first.
    WadSight& sight = mDrawing.mSight;
    auto unanswered = [&](const char* why) {
        sight.mUnanswered = why;
        return false;
    };
    std::vector<WadSight::Cone> leakCones;
    std::vector<std::pair<int, WadSight::Cone>>& queue = sight.mQueue;
    queue.clear();
    auto reach = [&](int s, const WadSight::Cone& cone) {
        if(sight.Reach(s)) sight.mSearched[s].clear();
        else
            for(const WadSight::Cone& done : sight.mSearched[s])
                if(WadSight::Holds(done, cone)) return;
        sight.mSearched[s].push_back(cone);
        queue.push_back({s, cone});
    };
    reach(first, WadSight::Cone{});
    for(size_t q = 0; q < queue.size(); q++)
    {
        if(q > static_cast<size_t>(cxSearchBudget)) return unanswered("the search ran too long");
        const int s = queue[q].first;
        const WadSight::Cone cone = queue[q].second;
        if(sight.mLeaks[s])
        {
            if(cone.full) return unanswered("the eye's sector leaks");
            leakCones.push_back(cone);
        }
        for(int k = sight.mSectorStarts[s]; k < sight.mSectorStarts[s + 1]; k++)
        {
            const WadSight::Line& line = sight.mLines[sight.mSectorLines[k]];
            const int side = line.sector[0] == s ? 0 : 1;
            if(!line.open && line.sealed[side]) continue;
            bool empty = false;
            const WadSight::Cone through =
                WadSight::Meet(cone, WadSight::SegmentCone(ex, ey, line.x1, line.y1, line.x2, line.y2), empty);
            if(empty) continue;
            if(!line.sealed[side])
            {
                if(through.full) return unanswered("the eye is on a wall rays pass");
                leakCones.push_back(through);
            }
            if(line.open) reach(line.sector[1 - side], through);
        }
        if(leakCones.size() > cxLeakConesMost) return unanswered("too many leaks");
    }
    for(const WadSight::Cone& cone : leakCones)
        sight.mLeakWindows.push_back({cone.c - cone.h, cone.c + cone.h, -cxPi, cxPi});
    return true;
}

namespace
{
// The eye in the box (minimum x, y, maximum x, y), or too near it to tell.
bool IsEyeAtBox(double ex, double ey, const float* box)
{
    return ex >= box[0] - cxNearLine && ex <= box[2] + cxNearLine && ey >= box[1] - cxNearLine &&
           ey <= box[3] + cxNearLine;
}

// The directions from the eye outside a box to its corners as an arc
// (low, high), through the given atan2; the arc's width returned.
template <typename Atan2>
double CornerArc(Atan2 atan2, double ex, double ey, const float* box, double& low, double& high)
{
    const double xs[4] = {box[0], box[2], box[2], box[0]}, ys[4] = {box[1], box[1], box[3], box[3]};
    const double a0 = atan2(ys[0] - ey, xs[0] - ex);
    double lowest = 0.0, highest = 0.0;
    for(int k = 1; k < 4; k++)
    {
        const double d = WadSight::Wrap(atan2(ys[k] - ey, xs[k] - ex) - a0);
        lowest = std::min(lowest, d), highest = std::max(highest, d);
    }
    low = a0 + lowest, high = a0 + highest;
    return highest - lowest;
}

// The two atan2s as objects of their own types, so each call through a
// template is direct.
struct TrueAtan2By
{
    double operator()(double y, double x) const { return std::atan2(y, x); }
};
struct RoughAtan2By
{
    double operator()(double y, double x) const { return WadSight::RoughAtan2(y, x); }
};
constexpr TrueAtan2By TrueAtan2{};
constexpr RoughAtan2By RoughAtan2{};

// Through RoughAtan2, only the two corners outlining the box from the eye
// outside it: the same directions but for each end's rough error.
double CornerArc(RoughAtan2By atan2, double ex, double ey, const float* box, double& low, double& high)
{
    const int column = ex < box[0] ? 0 : ex > box[2] ? 2 : 1, row = ey < box[1] ? 0 : ey > box[3] ? 2 : 1;
    if(row == 1 && column == 1) return CornerArc<RoughAtan2By>(atan2, ex, ey, box, low, high);
    // Per place of the eye round the box, the outline's corners (x and y
    // of the one, x and y of the other, as indices into the box).
    static constexpr int8_t cxOutline[3][3][4] = {{{2, 1, 0, 3}, {0, 1, 2, 1}, {0, 1, 2, 3}},
                                                  {{0, 1, 0, 3}, {0, 1, 0, 1}, {2, 1, 2, 3}},
                                                  {{0, 1, 2, 3}, {0, 3, 2, 3}, {2, 1, 0, 3}}};
    const int8_t* corners = cxOutline[row][column];
    const double a = atan2(box[corners[1]] - ey, box[corners[0]] - ex);
    const double d = WadSight::Wrap(atan2(box[corners[3]] - ey, box[corners[2]] - ex) - a);
    low = d > 0.0 ? a : a + d, high = low + std::fabs(d);
    return std::fabs(d);
}

// The directions from the eye to a box as an arc (low, high); false when the
// eye is in it or too near to tell.
bool BoxArc(double ex, double ey, const float* box, double& low, double& high)
{
    if(IsEyeAtBox(ex, ey, box)) return false;
    CornerArc(TrueAtan2, ex, ey, box, low, high);
    return true;
}

// Queries about what lies behind a closed direction widen by this much
// (a hundredth of a pixel): a pixel the GL rounds past a wall's end counts.
constexpr double cxQueryMargin = 1e-5;
// Elevations (radians) are widened by this much, a pixel's worth or two.
constexpr double cxElevationMargin = 0.003;

// The elevations from the eye at height ez to heights low to high over
// level points from near to far away.
template <typename Atan2>
void ElevationsBy(Atan2 atan2, double ez, double low, double high, double near, double far, double& down, double& up)
{
    down = atan2(low - ez, low < ez ? near : far);
    up = atan2(high - ez, high > ez ? near : far);
}

void Elevations(double ez, double low, double high, double near, double far, double& down, double& up)
{
    ElevationsBy(TrueAtan2, ez, low, high, near, far, down, up);
}

// A window of azimuths low to high through heights bottom to top, lying
// from near to far away from the eye at height ez.
WadSight::Window WindowThrough(double low, double high, double ez, double bottom, double top, double near, double far)
{
    WadSight::Window window{low, high};
    Elevations(ez, bottom, top, near, far, window.down, window.up);
    if(top < ez) window.below = top + 1.0;
    if(bottom > ez) window.above = bottom - 1.0;
    window.nearest = near;
    return window;
}

double DistanceToBox(double ex, double ey, const float* box, double& far)
{
    const double dx = std::max({box[0] - ex, 0.0, ex - box[2]}), dy = std::max({box[1] - ey, 0.0, ey - box[3]});
    const double fx = std::max(std::fabs(box[0] - ex), std::fabs(box[2] - ex)),
                 fy = std::max(std::fabs(box[1] - ey), std::fabs(box[3] - ey));
    far = std::sqrt(fx * fx + fy * fy);
    return std::sqrt(dx * dx + dy * dy);
}

// The elevations (down, up) from the eye at height ez of heights bottom to
// top over a box on the level, through the given atan2.
template <typename Atan2>
void BoxElevationsBy(Atan2 atan2, double ex, double ey, double ez, const float* box2, double bottom, double top,
                     double& down, double& up)
{
    double far = 0.0;
    const double near = DistanceToBox(ex, ey, box2, far);
    ElevationsBy(atan2, ez, bottom, top, near, far, down, up);
}

// The directions from the eye to a seg's ends as an arc (from, to), through
// the given atan2; the arc's width returned.
template <typename Atan2>
double SegArc(Atan2 atan2, double ex, double ey, const WadSight::Seg& seg, double& from, double& to)
{
    const double a1 = atan2(seg.y1 - ey, seg.x1 - ex);
    const double d = WadSight::Wrap(atan2(seg.y2 - ey, seg.x2 - ex) - a1);
    from = d > 0.0 ? a1 : a1 + d, to = from + std::fabs(d);
    return std::fabs(d);
}

constexpr double cxRough = WadSight::cxRoughAtan2Error;

// An arc from the eye (low to high) and elevations (down to up), each end
// within error of what the true atan2 gives (0: found through it).
struct Sighting
{
    double low = 0.0, high = 0.0, down = 0.0, up = 0.0, error = 0.0;
};

// Whether the directions closed so far hold the arc widened by the query
// margin: 1 they do, 0 they do not, -1 the arc's error could change that.
int ClosedHolds(const WadSight::Arcs& closed, const Sighting& s)
{
    const double e = s.error;
    if(closed.Covers(s.low - e - cxQueryMargin, s.high + e + cxQueryMargin)) return 1;
    if(e == 0.0) return 0;
    const double low = s.low + e - cxQueryMargin, high = s.high - e + cxQueryMargin;
    return low <= high && !closed.Covers(low, high) ? 0 : -1;
}

// Whether anything in the arc between the elevations, widened by their
// margins, shows past the horizon: 1, 0 or -1 as ClosedHolds answers.
int OverHorizon(const WadSight::Horizon& horizon, const Sighting& s)
{
    const double e = s.error;
    if(!horizon.Shows(s.low - e - cxConeMargin, s.high + e + cxConeMargin, s.down - e - cxElevationMargin,
                      s.up + e + cxElevationMargin))
        return 0;
    if(e == 0.0) return 1;
    const double low = s.low + e - cxConeMargin, high = s.high - e + cxConeMargin;
    return low <= high && horizon.Shows(low, high, s.down + e - cxElevationMargin, s.up - e + cxElevationMargin) ? 1
                                                                                                                 : -1;
}

// Whether what lies in an arc from the eye (and, with heights, between two
// elevations) shows past the directions closed so far and the horizon:
// arc(atan2, low, high) gives the arc and its width, elevations(atan2,
// down, up) the elevations. Asked of RoughAtan2's sighting first (an arc
// well under half a turn), of the true atan2's only where the rough one's
// error could change the answer; s is left the sighting last asked.
template <typename Arc, typename ElevationsOf>
bool ShowsPastClosed(const WadSight& sight, Arc arc, ElevationsOf elevations, bool heights, Sighting& s)
{
    const bool rough = WadSight::xRoughFirst && arc(RoughAtan2, s.low, s.high) < cxPi - 0.1;
    s.error = rough ? cxRough : 0.0;
    if(!rough) arc(TrueAtan2, s.low, s.high);
    const int closed = ClosedHolds(sight.mClosed, s);
    if(closed == 1) return false;
    int over = 1;
    if(heights)
    {
        if(rough) elevations(RoughAtan2, s.down, s.up);
        else elevations(TrueAtan2, s.down, s.up);
        over = OverHorizon(sight.mHorizon, s);
        if(over == 0) return false;
    }
    if(closed == 0 && over == 1) return true;
    arc(TrueAtan2, s.low, s.high);
    s.error = 0.0;
    if(closed < 0 && ClosedHolds(sight.mClosed, s) == 1) return false;
    if(over == 1) return true;
    elevations(TrueAtan2, s.down, s.up);
    return OverHorizon(sight.mHorizon, s) == 1;
}

// Whether a box outside the eye (with heights, bottom to top over it) shows
// past what closed so far, as ShowsPastClosed answers.
bool BoxShows(const WadSight& sight, double ex, double ey, double ez, const float* box2, const double* heights,
              Sighting& s)
{
    return ShowsPastClosed(
        sight, [&](auto atan2, double& low, double& high) { return CornerArc(atan2, ex, ey, box2, low, high); },
        [&](auto atan2, double& down, double& up) {
            BoxElevationsBy(atan2, ex, ey, ez, box2, heights[0], heights[1], down, up);
        },
        heights != nullptr, s);
}

// The true arc of a sighting.
void TrueBoxArc(double ex, double ey, const float* box2, Sighting& s)
{
    if(s.error > 0.0) CornerArc(TrueAtan2, ex, ey, box2, s.low, s.high), s.error = 0.0;
}

// Along a level line's seg (the eye off it, toLine from its line), each bin
// wholly inside the seg's arc (from, to) raised to the elevation rays past
// it keep over (passLow) and lowered to the one they keep under (passHigh).
// A bin's elevations come from the reach of the seg's line along its edges:
// at least toLine (less rounding) and, nearest, at most toLine. With the
// rough atan2 first, a bin they cannot change is left without its edges'
// reach, and an elevation that cannot change it without its true atan2.
// An elevation from the nearest reach is toLine's in every bin whose edges
// keep off the foot of the eye's perpendicular to the line: off it by more
// than a millionth of a radian, a ray's reach is past toLine by far more
// than rounding.
void CloseHorizonAlong(WadSight::Horizon& horizon, const WadSight::Seg& seg, double ex, double ey, double ez,
                       double from, double to, double passLow, double passHigh, double toLine)
{
    const double sx = seg.x2 - seg.x1, sy = seg.y2 - seg.y1;
    // Along the ray at azimuth a, how far the seg's line lies; the bins come
    // in turn, each starting where the last ended.
    auto reach = [&](double a) {
        // One call for both (glibc's sincos gives sin's and cos's very values).
        double dx = 0.0, dy = 0.0;
        ::sincos(a, &dy, &dx);
        const double denominator = sx * dy - sy * dx;
        if(std::fabs(denominator) < 1e-12) return 1e30;
        return std::fabs((sx * (seg.y1 - ey) - sy * (seg.x1 - ex)) / denominator);
    };
    const bool rough = WadSight::xRoughFirst;
    const double lowRise = passLow - ez, highRise = passHigh - ez, shortest = toLine * (1.0 - 1e-9);
    const bool bottomByFar = passLow > ez, topByFar = !(passHigh > ez);
    const double bottomMost = WadSight::RoughAtan2(lowRise, bottomByFar ? shortest : toLine) + cxRough;
    const double topLeast = WadSight::RoughAtan2(highRise, topByFar ? shortest : toLine) - cxRough;
    // The foot's direction, and how near a bin's edge must come to it to
    // be reached.
    const bool lineLeft = sx * (ey - seg.y1) - sy * (ex - seg.x1) < 0.0;
    const double foot = rough ? WadSight::RoughAtan2(lineLeft ? sx : -sx, lineLeft ? -sy : sy) : 0.0;
    constexpr double cxFootWindow = cxRough + 1e-6;
    auto offFoot = [&](double a0, double a1) {
        double t = a0 - foot;
        while(t >= cxPi) t -= 2.0 * cxPi;
        while(t < -cxPi) t += 2.0 * cxPi;
        return std::fabs(t) < cxPi * 0.5 && (t > cxFootWindow || t + (a1 - a0) < -cxFootWindow);
    };
    double atLine[2] = {0.0, 0.0};
    bool atLineKnown[2] = {false, false};
    auto elevationAtLine = [&](int k, double rise, double margin) {
        if(!atLineKnown[k]) atLine[k] = std::atan2(rise, toLine) + margin, atLineKnown[k] = true;
        return atLine[k];
    };
    // The elevation of rise over x with the margin, into value unless the
    // rough one shows it cannot pass value (raising: over it; else under it).
    auto elevation = [&](int k, double rise, double x, double margin, double& value) {
        if(rough && x == toLine)
        {
            value = elevationAtLine(k, rise, margin);
            return;
        }
        const double r = rough ? WadSight::RoughAtan2(rise, x) + margin : 0.0;
        if(rough && (margin < 0.0 ? r + cxRough <= value : r - cxRough >= value)) return;
        value = std::atan2(rise, x) + margin;
    };
    double edge = 0.0, edgeReach = 0.0;
    bool edgeKnown = false;
    horizon.Close(from, to, [&](double a0, double a1, double& bottom, double& top) {
        const bool raise = !rough || bottomMost - cxElevationMargin > bottom;
        const bool lower = !rough || topLeast + cxElevationMargin < top;
        if(!raise && !lower) return;
        if(rough && !(raise && bottomByFar) && !(lower && topByFar) && offFoot(a0, a1))
        {
            if(raise) bottom = elevationAtLine(0, lowRise, -cxElevationMargin);
            if(lower) top = elevationAtLine(1, highRise, cxElevationMargin);
            return;
        }
        const double d0 = edgeKnown && a0 == edge ? edgeReach : reach(a0), d1 = reach(a1);
        edge = a1, edgeReach = d1, edgeKnown = true;
        const double nearest = std::min({d0, d1, toLine}), farthest = std::max(d0, d1);
        if(raise) elevation(0, lowRise, bottomByFar ? farthest : nearest, -cxElevationMargin, bottom);
        if(lower) elevation(1, highRise, topByFar ? farthest : nearest, cxElevationMargin, top);
    });
}

// The walk reaching a leaf: its lists not yet called whose boxes (of
// itemBoxes, six floats each) show past what closed so far, called in turn.
void CallListsShowing(WadSight& sight, const float* itemBoxes, uint32_t leaf, double ex, double ey, double ez)
{
    for(int32_t k = sight.mLeafListStarts[leaf]; k < sight.mLeafListStarts[leaf + 1]; k++)
    {
        const int32_t list = sight.mLeafLists[k];
        if(sight.mListStamp[list] == sight.mStamp) continue;
        const float* box = &itemBoxes[static_cast<size_t>(list) * 6];
        const float box2[4] = {box[0], box[1], box[3], box[4]};
        const double heights[2] = {box[2], box[5]};
        Sighting s;
        if(!IsEyeAtBox(ex, ey, box2) && !BoxShows(sight, ex, ey, ez, box2, heights, s)) continue;
        sight.mListStamp[list] = sight.mStamp;
        sight.mListRank[list] = sight.mNextListRank++;
    }
}

// The windows through which rays leave a leaking leaf (inside box): through
// its holes' box when it has one and that shows past what closed so far,
// else the whole box (its arc low to high when arc is set, else every way).
void LeakThroughLeaf(WadSight& sight, const WadSight::Leaf& leaf, const float* box, bool arc, double low, double high,
                     double ex, double ey, double ez)
{
    if(leaf.holes)
    {
        box = leaf.holeBox;
        arc = BoxArc(ex, ey, box, low, high);
        if(arc && sight.mClosed.Covers(low - cxQueryMargin, high + cxQueryMargin)) arc = false, box = nullptr;
    }
    if(!arc) low = -cxPi, high = cxPi;
    double far = 0.0, near = box ? DistanceToBox(ex, ey, box, far) : 0.0;
    if(!arc) near = 0.0;
    const int s = leaf.sector;
    const bool level = sight.mLeakLow[s] == sight.mFloor[s] && sight.mLeakHigh[s] == sight.mCeiling[s];
    for(int k = 0; k < (level ? 2 : 1) && box; k++)
    {
        const double bottom = level ? (k ? sight.mCeiling[s] : sight.mFloor[s]) : sight.mLeakLow[s];
        const double top = level ? bottom : sight.mLeakHigh[s];
        sight.mLeakWindows.push_back(
            WindowThrough(low - cxConeMargin, high + cxConeMargin, ez, bottom, top, near, far));
    }
}

// A seg of the leaf the walk reached, seen from its front: its line seen
// where it shows past what closed before, the horizon closed along it when
// its line is level, its directions closed when rays cannot pass it, else
// a window for the rays that do.
void SeeSeg(WadSight& sight, const WadSight::Seg& seg, double ex, double ey, double ez)
{
    if(seg.line < 0) return; // no walls along it: its sectors leak
    const WadSight::Line& line = sight.mLines[seg.line];
    const double cross = (seg.x2 - seg.x1) * (ey - seg.y1) - (seg.y2 - seg.y1) * (ex - seg.x1);
    if(cross == 0.0 || (cross > 0.0) != sight.mFrontOnLeft) return; // seen from behind
    const bool isCut = sight.mCutStamp[seg.line] == sight.mStamp;
    const bool sealed = line.sealed[seg.side] && !isCut;
    const double near = DistanceToSegment(ex, ey, seg.x1, seg.y1, seg.x2, seg.y2);
    const double far = std::max(std::hypot(seg.x1 - ex, seg.y1 - ey), std::hypot(seg.x2 - ex, seg.y2 - ey));
    if(near < cxNearLine)
    {
        // On the line: rays through what its walls leave go every way
        // round, at the elevations its gap allows.
        sight.mLineSeenStamp[seg.line] = sight.mStamp;
        if(sealed) return;
        sight.mLeakWindows.push_back(WindowThrough(-cxPi, cxPi, ez, isCut ? -1e30 : line.gap[seg.side][0],
                                                   isCut ? 1e30 : line.gap[seg.side][1], 0.0, far));
        return;
    }
    // The line shows where the seg is not behind what closed before (nor,
    // its walls reaching from the lower floor to the higher ceiling, under
    // or over what the walls before it hide).
    const int other = line.sector[1 - seg.side];
    const int own = line.sector[seg.side];
    const double bottom = own < 0      ? 0.0
                          : other >= 0 ? std::min(sight.mLeakLow[own], sight.mLeakLow[other])
                                       : sight.mLeakLow[own];
    const double top = own < 0      ? 0.0
                       : other >= 0 ? std::max(sight.mLeakHigh[own], sight.mLeakHigh[other])
                                    : sight.mLeakHigh[own];
    Sighting s;
    if(!ShowsPastClosed(
           sight, [&](auto atan2, double& low, double& high) { return SegArc(atan2, ex, ey, seg, low, high); },
           [&](auto atan2, double& down, double& up) { ElevationsBy(atan2, ez, bottom, top, near, far, down, up); },
           own >= 0, s))
        return;
    if(s.error > 0.0) SegArc(TrueAtan2, ex, ey, seg, s.low, s.high);
    const double from = s.low, to = s.high;
    sight.mLineSeenStamp[seg.line] = sight.mStamp;
    if(line.level && !isCut)
    {
        // Past an opening, rays keep between its bottom and top, or the
        // heights its unfilled walls leave, at the line.
        const double passLow = sealed ? line.opening[0] : std::min(line.opening[0], line.gap[seg.side][0]);
        const double passHigh = sealed ? line.opening[1] : std::max(line.opening[1], line.gap[seg.side][1]);
        const double sx = seg.x2 - seg.x1, sy = seg.y2 - seg.y1;
        const double toLine = std::fabs(cross) / std::sqrt(sx * sx + sy * sy);
        CloseHorizonAlong(sight.mHorizon, seg, ex, ey, ez, from, to, passLow, passHigh, toLine);
    }
    if(sealed)
    {
        if(!line.open) sight.mClosed.Add(from, to);
        return;
    }
    // A wall the near plane may cut lets rays through at any height.
    sight.mLeakWindows.push_back(WindowThrough(from - cxConeMargin, to + cxConeMargin, ez,
                                               isCut ? -1e30 : line.gap[seg.side][0],
                                               isCut ? 1e30 : line.gap[seg.side][1], near, far));
}
}

bool WADFile::WalkSightTree(double ex, double ey, double ez)
{
    // Nearest first: at each node the side holding the eye, then the other
    // side if its box shows past the walls closed so far. A wall met seen
    // from its sector's side closes its directions when rays cannot pass it
    // (no opening, its faces filling the sector's height). Rays that can
    // pass where no wall stops them (a leaking sector's flats, a wall not
    // filling its line) are kept apart as windows: what they meet lies in
    // the window's directions, whatever closes later.
    WadSight& sight = mDrawing.mSight;
    sight.mClosed.Clear();
    sight.mHorizon.Clear();
    const double rx = ex, ry = -ey; // the nodes' lines are in the map's frame
    std::vector<WadSight::Visit>& stack = sight.mWalk;
    stack.clear();
    if(sight.mNodes.empty()) stack.push_back({WadSight::cxLeaf, nullptr});
    else stack.push_back({static_cast<uint32_t>(sight.mNodes.size() - 1), nullptr});
    while(!stack.empty())
    {
        const WadSight::Visit visit = stack.back();
        stack.pop_back();
        const bool isLeaf = visit.child & WadSight::cxLeaf;
        const WadSight::Leaf* leaf = isLeaf ? &sight.mLeaves[visit.child & ~WadSight::cxLeaf] : nullptr;
        // Past what closed before, and for a leaf over what the walls
        // before it hide.
        Sighting s;
        const bool boxArc = visit.box && !IsEyeAtBox(ex, ey, visit.box);
        const double heights[2] = {leaf ? sight.mLeakLow[leaf->sector] : 0.0,
                                   leaf ? sight.mLeakHigh[leaf->sector] : 0.0};
        if(boxArc && !BoxShows(sight, ex, ey, ez, visit.box, leaf ? heights : nullptr, s)) continue;
        if(!leaf)
        {
            const WadSight::Node& node = sight.mNodes[visit.child];
            const int near = (ry - node.y) * node.dx < node.dy * (rx - node.x) ? 0 : 1;
            stack.push_back({node.child[1 - near], node.box[1 - near]});
            stack.push_back({node.child[near], node.box[near]});
            continue;
        }
        sight.ReachInLeaf(leaf->sector, visit.box);
        // Its lists not yet called that show past what closed before: the
        // leaf's own walls close only after.
        if(sight.mListsPlaced)
            CallListsShowing(sight, mDrawing.mItemBoxes.data(), visit.child & ~WadSight::cxLeaf, ex, ey, ez);
        if(leaf->leaks)
        {
            // Rays leave a level sector through its floor or its ceiling
            // where its polygons leave a hole or show through, a sloped one
            // anywhere between; round an eye inside the box, every way.
            if(!visit.box)
            {
                sight.mUnanswered = "the map is one leaking leaf";
                return false;
            }
            if(boxArc) TrueBoxArc(ex, ey, visit.box, s);
            LeakThroughLeaf(sight, *leaf, visit.box, boxArc, s.low, s.high, ex, ey, ez);
        }
        for(int k = leaf->firstSeg; k < leaf->firstSeg + leaf->segsTotal; k++)
            SeeSeg(sight, sight.mSegs[k], ex, ey, ez);
        if(sight.mClosed.Whole()) break;
    }
    return true;
}

int WADFile::EyeSector(double ex, double ey)
{
    // The sector on the eye's side of the first line a ray from the eye
    // meets; the floor polygon under the eye must agree unless its sector's
    // polygons reach past the sector.
    const WadSight& sight = mDrawing.mSight;
    if(!sight.mSidesKnown) return -1;
    const double directions[3][2] = {{1.0, 0.0001234}, {-0.0002345, 1.0}, {-1.0, -0.0003456}};
    int found = -1;
    if(sight.mHasTree)
    {
        // The leaf holding it (the nodes' lines are in the map's frame).
        uint32_t at = sight.mNodes.empty() ? WadSight::cxLeaf : static_cast<uint32_t>(sight.mNodes.size() - 1);
        while(!(at & WadSight::cxLeaf))
        {
            const WadSight::Node& node = sight.mNodes[at];
            at = node.child[(-ey - node.y) * node.dx < node.dy * (ex - node.x) ? 0 : 1];
        }
        found = sight.mLeaves[at & ~WadSight::cxLeaf].sector;
    }
    for(const auto& d : directions)
    {
        if(found >= 0) break;
        double nearest = 1e300;
        int line = -1;
        bool clean = true;
        for(size_t l = 0; l < sight.mLines.size(); l++)
        {
            const WadSight::Line& L = sight.mLines[l];
            const double sx = L.x2 - L.x1, sy = L.y2 - L.y1;
            const double denominator = d[0] * sy - d[1] * sx;
            if(std::fabs(denominator) < 1e-12) continue;
            const double qx = L.x1 - ex, qy = L.y1 - ey;
            const double t = (qx * sy - qy * sx) / denominator;     // along the ray
            const double u = (qx * d[1] - qy * d[0]) / denominator; // along the line
            if(t <= 0.0 || u < 0.0 || u > 1.0 || t >= nearest) continue;
            nearest = t, line = static_cast<int>(l);
            const double length = std::sqrt(sx * sx + sy * sy);
            clean = u * length > 0.01 && (1.0 - u) * length > 0.01;
        }
        if(line < 0) return -1; // outside the map
        if(!clean) continue;
        const WadSight::Line& L = sight.mLines[line];
        const double side = (L.x2 - L.x1) * (ey - L.y1) - (L.y2 - L.y1) * (ex - L.x1);
        if(side == 0.0) continue;
        found = L.sector[(side > 0.0) == sight.mFrontOnLeft ? 0 : 1];
        break;
    }
    if(found < 0) return -1;
    const WAD_FloorPoly* under = FindContainingFloorPoly(static_cast<float>(ex), static_cast<float>(ey));
    const int polygonSector = under ? under->sector : -1;
    if(polygonSector != found &&
       (polygonSector < 0 || polygonSector >= static_cast<int>(sight.mAlways.size()) || !sight.mAlways[polygonSector]))
        return -1;
    return found;
}

namespace
{
// Rough answers widen by this much, ten times their error.
constexpr double cxRoughMargin = 2e-3;

// Directions low to high at elevations down to up pass through the window.
bool ShowsThrough(const WadSight::Window& window, double low, double high, double down, double up)
{
    return window.down <= up + cxConeMargin && window.up >= down - cxConeMargin &&
           WadSight::Arcs::Overlap(low - cxConeMargin, high + cxConeMargin, window.low, window.high);
}

// Whether the box (the eye outside it, near and far its distances, heights
// bottom to top) shows through a window reaches() keeps, asked of its
// directions and elevations from RoughAtan2: 1 surely (narrowed by its error
// they show through one), 0 surely not (widened past ten times its error
// they show through none), -1 when that cannot tell.
template <typename Reaches>
int ShowsThroughRoughly(const WadSight& sight, const float* box2, double bottom, double top, double near, double far,
                        Reaches reaches)
{
    double low = 0.0, high = 0.0, down = 0.0, up = 0.0;
    // Near half a turn the wrapped differences could fall on the other side.
    if(CornerArc(RoughAtan2, sight.mEyeX, sight.mEyeY, box2, low, high) > cxPi - 0.1) return -1;
    const double e = cxRough, m = cxRoughMargin;
    // Past every window's directions (and a hair more than rounding), through none.
    const double past = m + cxConeMargin + 1e-9;
    if(!sight.mLeakArcs.Meets(low - past, high + past)) return 0;
    ElevationsBy(RoughAtan2, sight.mEyeZ, bottom, top, near, far, down, up);
    bool may = false;
    for(const WadSight::Window& window : sight.mLeakWindows)
    {
        if(!reaches(window) || !ShowsThrough(window, low - m, high + m, down - m, up + m)) continue;
        if(low + e <= high - e && ShowsThrough(window, low + e, high - e, down + e, up - e)) return 1;
        may = true;
    }
    return may ? -1 : 0;
}
}

bool WADFile::IsSeenInLeak(const float* box) const
{
    const WadSight& sight = mDrawing.mSight;
    if(sight.mLeakWindows.empty()) return false;
    const float box2[4] = {box[0], box[1], box[3], box[4]};
    const double ex = sight.mEyeX, ey = sight.mEyeY;
    if(IsEyeAtBox(ex, ey, box2)) return true;
    // The heights and the distance first: the directions only for a window
    // the box could show through.
    double far = 0.0;
    const double near = DistanceToBox(ex, ey, box2, far);
    auto reaches = [&](const WadSight::Window& window) {
        return box[2] <= window.below && box[5] >= window.above && far + 1.0 >= window.nearest;
    };
    if(std::none_of(sight.mLeakWindows.begin(), sight.mLeakWindows.end(), reaches)) return false;
    if(WadSight::xRoughFirst)
    {
        const int rough = ShowsThroughRoughly(sight, box2, box[2], box[5], near, far, reaches);
        if(rough >= 0) return rough == 1;
    }
    double low = 0.0, high = 0.0, down = 0.0, up = 0.0;
    CornerArc(TrueAtan2, ex, ey, box2, low, high);
    Elevations(sight.mEyeZ, box[2], box[5], near, far, down, up);
    for(const WadSight::Window& window : sight.mLeakWindows)
        if(reaches(window) && ShowsThrough(window, low, high, down, up)) return true;
    return false;
}
