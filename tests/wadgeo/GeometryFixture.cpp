/*
 * Draws small maps from lists of corners, packs them into WADs with a fixed set of textures and
 * flats, and measures the floor pieces a level makes of them. Sectors are added first, since Loop
 * needs their index; the finished map then goes out as classic lumps through Wad or as text
 * through Textmap and UdmfWad. GeoTest::Build writes the classic form to the scratch folder and
 * starts its first map. Outlines are in map coordinates while a level's pieces have y negated,
 * which changes no area but must be undone when looking up a point.
 */
#include "GeometryFixture.h"

#include <algorithm>
#include <cmath>

using namespace wadtest;

namespace geotest
{
// Shoelace formula: half the absolute sum of the edges' cross products, so the winding does not
// matter. A square of side 128 from the origin sums 0 + 16384 + 16384 + 0 and gives 16384. An
// outline that crosses itself gives its net area, not the area it covers.
double OutlineArea(const std::vector<Point>& points)
{
    double sum = 0.0;
    for(size_t i = 0; i < points.size(); i++)
    {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) * 0.5;
}

// The same sum as OutlineArea, over a built piece; a piece without vertices gives 0, as the loop
// never reaches the modulo.
double PieceArea(const WAD_FloorPoly& polygon)
{
    double sum = 0.0;
    int n = polygon.verticesTotal;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = polygon.vertices[i];
        const UDMFVertex& b = polygon.vertices[(i + 1) % n];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(sum) * 0.5;
}

// Takes the turn at each corner from the cross product of its two edges; a convex piece never
// turns both ways, whichever way it winds.
bool IsConvex(const WAD_FloorPoly& polygon)
{
    int n = polygon.verticesTotal;
    int positive = 0, negative = 0;
    for(int i = 0; i < n; i++)
    {
        const UDMFVertex& a = polygon.vertices[i];
        const UDMFVertex& b = polygon.vertices[(i + 1) % n];
        const UDMFVertex& c = polygon.vertices[(i + 2) % n];
        double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                       (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        // Corners on a straight line give about zero and count for neither side, so extra vertices
        // along an edge do not matter.
        if(cross > 1e-6) positive++;
        if(cross < -1e-6) negative++;
    }
    return positive == 0 || negative == 0;
}

// Even-odd test: each edge crossed by a ray going right from the point flips the answer. In a
// square from 0 to 128, the point (64,64) meets only the edge at x = 128 and is inside.
bool PointInOutline(const std::vector<Point>& points, double x, double y)
{
    bool inside = false;
    size_t n = points.size();
    for(size_t i = 0; i < n; i++)
    {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        // One end counts as above only when strictly above, so a corner at the ray's height is not
        // counted twice, and a level edge is skipped before it could divide by zero.
        if((a.y > y) != (b.y > y))
        {
            double crossX = a.x + (y - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            if(x < crossX) inside = !inside;
        }
    }
    return inside;
}

// Takes map coordinates; sector -2 accepts pieces of any sector. A result above 1 means that
// pieces overlap at the point, 0 that none covers it.
int PiecesContaining(WADFile& level, double x, double y, int sector)
{
    int count = 0;
    for(int p = 0; p < level.GetFloorPolysTotal(); p++)
    {
        const WAD_FloorPoly& polygon = level.GetFloorPolys()[p];
        if(sector != -2 && polygon.sector != sector) continue;
        bool inside = false;
        int n = polygon.verticesTotal;
        double wy = -y; // the level's y is the map's negated
        for(int i = 0; i < n; i++)
        {
            const UDMFVertex& a = polygon.vertices[i];
            const UDMFVertex& b = polygon.vertices[(i + 1) % n];
            if((a.y > wy) != (b.y > wy))
            {
                double crossX = a.x + (wy - a.y) * (b.x - a.x) / (static_cast<double>(b.y) - a.y);
                if(x < crossX) inside = !inside;
            }
        }
        if(inside) count++;
    }
    return count;
}

int MapBuilder::Vertex(int x, int y)
{
    // Equal corners must share one index, because Loop finds a shared line by comparing vertex
    // indices.
    for(size_t i = 0; i < map.vertices.size(); i++)
        if(map.vertices[i].x == x && map.vertices[i].y == y) return static_cast<int>(i);
    map.vertices.push_back({x, y});
    return static_cast<int>(map.vertices.size()) - 1;
}

int MapBuilder::AddSector(int floor, int ceiling, int tag, const std::string& flat)
{
    // The ceiling flat is fixed, and the floor flat should be one that the WAD functions below
    // add: FLOOR1, FLOOR2 or CEIL1.
    map.sectors.push_back({floor, ceiling, flat, "CEIL1", 160, 0, tag});
    return static_cast<int>(map.sectors.size()) - 1;
}

// Adds one sidedef per edge and closes the outline from the last point to the first. An edge an
// earlier loop drew, in either direction, gets no second line: the new side becomes its back, and
// the line keeps its first direction and front.
void MapBuilder::Loop(const std::vector<Point>& points, int sector, const std::string& middle, const std::string& upper,
                      const std::string& lower)
{
    for(size_t i = 0; i < points.size(); i++)
    {
        int a = Vertex(points[i].x, points[i].y);
        int b = Vertex(points[(i + 1) % points.size()].x, points[(i + 1) % points.size()].y);
        map.sidedefs.push_back({0, 0, upper, lower, middle, sector});
        int side = static_cast<int>(map.sidedefs.size()) - 1;
        bool shared = false;
        for(Linedef& line : map.linedefs)
            if((line.v1 == a && line.v2 == b) || (line.v1 == b && line.v2 == a))
            {
                line.back = side;
                // Bit 4 is the classic two-sided flag; a line new to the map starts one-sided,
                // with -1 as its back.
                line.flags |= 4;
                shared = true;
                break;
            }
        if(!shared) map.linedefs.push_back({a, b, 1, 0, 0, side, -1});
    }
}

// The fixture's resources around a UDMF map.
std::vector<Point> Reversed(std::vector<Point> points)
{
    // The points came in by value, so the caller's outline keeps its order and can be drawn again
    // for the sector inside.
    std::reverse(points.begin(), points.end());
    return points;
}

std::string UdmfWad(const std::string& textmap)
{
    // Palette, textures and flats match those in MapBuilder::Wad, so the two differ only in how
    // the map is stored. TEXTMAP has to stand between the map's marker and ENDMAP.
    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 4, {{0, 0, 0}}}, {"TALL", 8, 64, {{0, 0, 0}}}}))
        .Add("PATCHA", Picture(3, 3, {{{0, {10, 11}}}, {}, {{1, {20, 21, 22}}}}))
        .Add("MAP01")
        .Add("TEXTMAP", textmap)
        .Add("ENDMAP");
    wad.Add("F_START").Add("FLOOR1", Flat(5)).Add("FLOOR2", Flat(6)).Add("CEIL1", Flat(7)).Add("F_END");
    return wad.Build();
}

std::string Textmap(const RoomMap& map, const std::vector<Special>& specials, const std::string& things)
{
    std::string t = "namespace = \"zdoom\";\n" + things;
    // Each block below must fit in this buffer; snprintf would cut a longer one short and lose its
    // end.
    char text[320];
    for(const Vertex& v : map.vertices)
    {
        snprintf(text, sizeof(text), "vertex\n{\nx = %i.0;\ny = %i.0;\n}\n", v.x, v.y);
        t += text;
    }
    for(size_t i = 0; i < map.linedefs.size(); i++)
    {
        const Linedef& l = map.linedefs[i];
        snprintf(text, sizeof(text), "linedef\n{\nid = %i;\nv1 = %i;\nv2 = %i;\nsidefront = %i;\nsideback = %i;\n",
                 l.tag, l.v1, l.v2, l.front, l.back);
        t += text;
        // Of the flags only the two peg bits are written; a second side shows through sideback
        // alone.
        if(l.flags & 8) t += "dontpegtop = true;\n";
        if(l.flags & 16) t += "dontpegbottom = true;\n";
        // A special names its line by index in map.linedefs: {line, 160, 5, 1} writes special 160
        // with arg0 5 and arg1 1.
        for(const Special& s : specials)
            if(s.line == static_cast<int>(i))
            {
                snprintf(text, sizeof(text), "special = %i;\narg0 = %i;\narg1 = %i;\n", s.special, s.arg0, s.arg1);
                t += text;
            }
        t += "}\n";
    }
    for(const Sidedef& s : map.sidedefs)
    {
        snprintf(text, sizeof(text),
                 "sidedef\n{\noffsetx = %i;\noffsety = %i;\ntexturetop = \"%s\";\ntexturebottom = "
                 "\"%s\";\ntexturemiddle = \"%s\";\nsector = %i;\n}\n",
                 s.xoff, s.yoff, s.upper.c_str(), s.lower.c_str(), s.middle.c_str(), s.sector);
        t += text;
    }
    for(const Sector& s : map.sectors)
    {
        snprintf(text, sizeof(text),
                 "sector\n{\nheightfloor = %i;\nheightceiling = %i;\ntexturefloor = \"%s\";\ntextureceiling = "
                 "\"%s\";\nlightlevel = %i;\nid = %i;\n}\n",
                 s.floor, s.ceiling, s.floorFlat.c_str(), s.ceilingFlat.c_str(), s.light, s.tag);
        t += text;
    }
    return t;
}

WadWriter MapBuilder::Wad() const
{
    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 4, {{0, 0, 0}}}, {"TALL", 8, 64, {{0, 0, 0}}}}))
        .Add("PATCHA", Picture(3, 3, {{{0, {10, 11}}}, {}, {{1, {20, 21, 22}}}}));
    // The classic map lumps follow the textures, and the flats stay between their F_START and
    // F_END markers.
    map.AddClassic(wad, "MAP01");
    wad.Add("F_START").Add("FLOOR1", Flat(5)).Add("FLOOR2", Flat(6)).Add("CEIL1", Flat(7)).Add("F_END");
    return wad;
}
}

std::unique_ptr<geotest::GeoLevel> GeoTest::Build(const geotest::MapBuilder& builder)
{
    std::unique_ptr<geotest::GeoLevel> level(new geotest::GeoLevel());
    level->Clear(false);
    // Capturing starts before the parse, so mBuildOutput holds the messages of both loading and
    // building; the next Build replaces them, and geo.wad too.
    quilltest::StderrCapture capture;
    level->ParseFile(builder.Wad().WriteTo(mScratch.File("geo.wad")).c_str());
    level->BeginLevel(0);
    mBuildOutput = capture.Take();
    return level;
}
