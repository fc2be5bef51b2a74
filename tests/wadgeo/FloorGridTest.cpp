// The floor grid's point search: what it finds for a point is what testing
// every polygon by the crossing rule finds, with the cells' noted states
// (inside or outside a polygon as a whole) or without them, on and beside
// edges and corners, inside holes, past the grid and at large coordinates.
#include "Classes/World/WADFile/FloorGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Outline = std::vector<std::pair<float, float>>;

// Owns the polygon records a grid is built over. The pointers handed out lead into the records
// vector, so they hold only while this object lives and the vector is not resized.
struct Polygons
{
    std::vector<WAD_FloorPoly> records;

    // Sizes the vector once up front, so filling the records never moves them. Each record is
    // initialized before its vertices are allocated.
    explicit Polygons(const std::vector<Outline>& outlines) : records(outlines.size())
    {
        for(size_t i = 0; i < outlines.size(); i++)
        {
            records[i].Initialize();
            records[i].AllocVertices(static_cast<int>(outlines[i].size()));
            for(size_t k = 0; k < outlines[i].size(); k++)
                records[i].vertices[k].x = outlines[i][k].first, records[i].vertices[k].y = outlines[i][k].second;
        }
    }
    ~Polygons()
    {
        for(WAD_FloorPoly& record : records) record.FreeVertices();
    }
    // Keeps the order of the outlines: position i here is the index that both the grid and
    // EveryHolder report, which lets their answers be compared directly.
    std::vector<WAD_FloorPoly*> Pointers()
    {
        std::vector<WAD_FloorPoly*> out;
        for(WAD_FloorPoly& record : records) out.push_back(&record);
        return out;
    }
};

Outline Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A ring of corners about a centre, every other one pulled in when starred.
Outline Ring(float cx, float cy, float r, int corners, bool starred)
{
    Outline out;
    for(int k = 0; k < corners; k++)
    {
        double a = 2.0 * 3.14159265358979 * k / corners;
        // Odd corners sit at 0.3 of the radius: a starred ring of 40 corners with r = 800
        // alternates between 800 and 240, giving 20 tips.
        double radius = starred && k % 2 ? r * 0.3 : r;
        out.push_back({static_cast<float>(cx + radius * std::cos(a)), static_cast<float>(cy + radius * std::sin(a))});
    }
    return out;
}

// Points where a wrong state would show: every corner and edge midpoint,
// nudged by a float step and by small and larger offsets either way, and a
// lattice over the whole box and past it.
std::vector<std::pair<float, float>> ProbePoints(const std::vector<Outline>& outlines)
{
    std::vector<std::pair<float, float>> points;
    // The box starts inside out, so the first finite corner sets all four sides.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    const float offsets[] = {0.0f, 0.01f, 0.3f, 0.6f, 1.0f, 1.5f, 3.0f, 8.0f};
    for(const Outline& outline : outlines)
        for(size_t k = 0; k < outline.size(); k++)
        {
            auto [ax, ay] = outline[k];
            auto [bx, by] = outline[(k + 1) % outline.size()];
            // An edge with an end that is not finite would give meaningless probes, so it is
            // passed over; the outline's remaining edges still count.
            if(!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) continue;
            x0 = std::min(x0, ax), x1 = std::max(x1, ax), y0 = std::min(y0, ay), y1 = std::max(y1, ay);
            // Stops at the midpoint because the edge's far end is the next edge's t = 0.
            for(float t : {0.0f, 0.25f, 0.5f})
            {
                float px = ax + (bx - ax) * t, py = ay + (by - ay) * t;
                for(float d : offsets)
                    for(float sx : {-1.0f, 1.0f})
                        for(float sy : {-1.0f, 0.0f, 1.0f}) points.push_back({px + sx * d, py + sy * d});
                // At large coordinates the fixed offsets can vanish: near 1,000,000 floats lie
                // 0.0625 apart, so adding 0.01 changes nothing. One float step always gives a
                // neighbouring point.
                points.push_back({std::nextafter(px, 1e30f), std::nextafter(py, -1e30f)});
                points.push_back({std::nextafter(px, -1e30f), std::nextafter(py, 1e30f)});
            }
        }
    float w = x1 - x0, h = y1 - y0;
    // Steps of 1/64 of the box, running four steps past each side. For a box 512 wide from 0, x
    // goes from -31.875 to 544.125 in steps of 8.
    for(int i = -4; i <= 68; i++)
        for(int j = -4; j <= 68; j++) points.push_back({x0 + w * i / 64.0f + 0.125f, y0 + h * j / 64.0f + 0.375f});
    // A point that is not a number must also get the same answer from both searches.
    points.push_back({std::numeric_limits<float>::quiet_NaN(), y0});
    return points;
}

// The reference answer, found without the grid. Indices come out ascending and once each, and the
// test compares whole vectors, so the grid must report its holders in that order without repeats.
std::vector<int> EveryHolder(const std::vector<WAD_FloorPoly*>& polygons, float x, float y)
{
    std::vector<int> out;
    for(size_t i = 0; i < polygons.size(); i++)
        if(FloorGrid::Contains(polygons[i], x, y)) out.push_back(static_cast<int>(i));
    return out;
}
}

TEST(FloorGrid, FindsWhatTestingEveryPolygonFinds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<Outline> outlines;
    };
    const Case cases[] = {
        {"a room around a pillar and the pillar", {Rect(0, 0, 512, 512), Rect(192, 192, 320, 320)}},
        {"overlapping rooms of a map", {Rect(0, 0, 300, 200), Rect(100, -50, 400, 150), Rect(-64, 180, 64, 900)}},
        {"a U-shaped room whose arms hold another",
         {{{0, 0}, {600, 0}, {600, 600}, {400, 600}, {400, 200}, {200, 200}, {200, 600}, {0, 600}},
          Rect(250, 250, 350, 700)}},
        {"a round room of many corners (edges in bands)", {Ring(0, 0, 1000, 96, false), Rect(-100, -100, 100, 100)}},
        {"a star of long slanted edges", {Ring(50, -20, 800, 40, true), Ring(60, -10, 200, 7, false)}},
        {"rooms at large coordinates",
         {Rect(1.0e6f, 1.0e6f, 1.0e6f + 512, 1.0e6f + 300), Ring(1.0e6f, 1.0e6f, 90, 24, true)}},
        {"a sliver and a room with a corner that is not a number",
         {{{0, 0}, {1000, 1}, {0, 2}}, {{10, 10}, {nan, 40}, {80, 90}}, Rect(-20, -20, 40, 40)}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Polygons polygons(c.outlines);
        // Each case is built four ways, with and without states at two cell settings, and all four
        // must agree with the same reference.
        for(bool classify : {false, true})
            for(double cells : {1.0, 16.0})
            {
                SCOPED_TRACE(std::string(classify ? "with states, " : "without states, ") + std::to_string(cells));
                FloorGrid grid;
                grid.Build(polygons.Pointers(), cells, classify);
                int wrong = 0;
                for(const auto& point : ProbePoints(c.outlines))
                {
                    const float x = point.first, y = point.second;
                    std::vector<int> found;
                    grid.ForEachHolding(x, y, [&](int i) { found.push_back(i); });
                    std::vector<int> expected = EveryHolder(polygons.Pointers(), x, y);
                    // The count rises only on a mismatch, since && skips it otherwise. The first
                    // five are described in full, and the total is checked after the loop, which
                    // keeps a broken grid from flooding the output.
                    if(found != expected && wrong++ < 5)
                        ADD_FAILURE() << "at (" << x << ", " << y << "): " << found.size() << " found, "
                                      << expected.size() << " hold it";
                    // Must return the lowest holding index, or -1 when nothing holds the point. At
                    // (256, 256) in the pillar case both outlines hold it, so the expected list is
                    // 0, 1 and the answer 0.
                    int first = grid.FirstWhere(x, y, [&](int i) { return grid.Holds(i, x, y); });
                    EXPECT_EQ(first, expected.empty() ? -1 : expected.front());
                }
                EXPECT_EQ(wrong, 0);
            }
    }
}
