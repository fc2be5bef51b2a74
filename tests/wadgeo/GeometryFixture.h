// Maps built from sector outlines for the world geometry tests: vertices
// shared by coordinates, a line shared by two outlines becomes two-sided.
#pragma once

#include "Classes/World/WADFile/WADFile.h"
#include "WadFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace geotest
{
struct Point
{
    int x, y;
};

// The outline run the other way round.
std::vector<Point> Reversed(std::vector<Point> points);
// Outline area in map units (shoelace).
double OutlineArea(const std::vector<Point>& points);
// Area of a floor polygon.
double PieceArea(const WAD_FloorPoly& polygon);
// True when the polygon turns the same way at every corner (collinear allowed).
bool IsConvex(const WAD_FloorPoly& polygon);
// Crossing-rule test in map coordinates (the level stores y negated).
bool PointInOutline(const std::vector<Point>& points, double x, double y);
// How many floor polygons of the level contain the map point (strictly inside).
int PiecesContaining(WADFile& level, double x, double y, int sector = -2);

struct MapBuilder
{
    wadtest::RoomMap map;
    int Vertex(int x, int y);
    int AddSector(int floor, int ceiling, int tag = 0, const std::string& flat = "FLOOR1");
    // One outline of a sector; a line already made by another outline gets
    // this sector as its back side.
    void Loop(const std::vector<Point>& points, int sector, const std::string& middle = "WALL1",
              const std::string& upper = "-", const std::string& lower = "-");
    // The WAD: palette, patches, textures WALL1 (8x4) and TALL (8x64), the
    // map and the flats FLOOR1, FLOOR2, CEIL1.
    wadtest::WadWriter Wad() const;
};

// The fixture's resources around a UDMF map.
std::string UdmfWad(const std::string& textmap);
// The builder's map as UDMF text (line flags 8 and 16 as the peg keys), with
// specials on chosen lines and extra things.
struct Special
{
    int line, special, arg0, arg1;
};
std::string Textmap(const wadtest::RoomMap& map, const std::vector<Special>& specials, const std::string& things);

// A level that exposes its world polygons.
class GeoLevel : public WADFile
{
public:
    using WADFile::mWorld;
};
}

class GeoTest : public WadTest
{
protected:
    // Reads the map and activates level 0; stderr of the build is kept.
    std::unique_ptr<geotest::GeoLevel> Build(const geotest::MapBuilder& builder);
    std::string mBuildOutput;
};
