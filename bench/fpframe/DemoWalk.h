// The walks the first-person frames are measured on, as both programs see
// them: a demo the source port plays (one command a tic: forward move,
// turn) and the eye's place at each tic as the port's player moves under it,
// so our frames can be drawn from the same places. The player's movement is
// the classic one (each tic a thrust of forward/32 units along the facing
// while on the ground, the move, then friction 0xE800/0x10000; a turn byte b
// adds b/256 of a circle), and it holds only while nothing touches the
// player: each leg of a walk is kept clear of blocking lines (one-sided,
// impassable, too high a step, too low a gap, a line with a special, a floor
// that hurts or moves), of the things that may stand in the way, and of the
// lines' ends, with a margin, so no collision or trigger can turn the port's
// player off the path computed here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace demowalk
{
constexpr double cxPi = 3.14159265358979323846;

// The map as the classic lumps give it, y up as the map has it.
struct Map
{
    struct Vertex
    {
        double x, y;
    };
    struct Line
    {
        int v1, v2, flags, special, front, back; // front/back: sector, -1 none
    };
    struct Sector
    {
        int floor, ceiling, special;
    };
    struct Thing
    {
        double x, y;
        int angle, type;
    };
    struct Node
    {
        double x, y, dx, dy;
        int right, left; // children; bit 15 marks a subsector
    };
    std::vector<Vertex> vertices;
    std::vector<Line> lines;
    std::vector<Sector> sectors;
    std::vector<Thing> things;
    std::vector<Node> nodes;
    std::vector<int> subsectorSector;
    std::string why;

    // The sector under a point, through the map's node tree; -1 when none.
    int SectorAt(double x, double y) const
    {
        if(nodes.empty()) return subsectorSector.empty() ? -1 : subsectorSector[0];
        int n = static_cast<int>(nodes.size()) - 1;
        for(int guard = 0; guard < 4096; guard++)
        {
            const Node& node = nodes[n];
            const bool left = (x - node.x) * node.dy - (y - node.y) * node.dx <= 0.0;
            const int child = left ? node.left : node.right;
            if(child & 0x8000)
            {
                const int s = child & 0x7FFF;
                return s < static_cast<int>(subsectorSector.size()) ? subsectorSector[s] : -1;
            }
            if(child >= static_cast<int>(nodes.size())) return -1;
            n = child;
        }
        return -1;
    }
};

inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
inline int32_t I32(const uint8_t* p) { return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24)); }

// The map named (e.g. "MAP02") of a WAD in the classic binary form; why says
// what is missing when it cannot be read.
inline Map LoadMap(const std::string& wad, const std::string& name)
{
    Map map;
    FILE* file = fopen(wad.c_str(), "rb");
    if(!file)
    {
        map.why = "the WAD could not be opened";
        return map;
    }
    auto read = [&](long at, size_t size) {
        std::vector<uint8_t> bytes(size);
        if(fseek(file, at, SEEK_SET) != 0 || fread(bytes.data(), 1, size, file) != size) bytes.clear();
        return bytes;
    };
    const std::vector<uint8_t> header = read(0, 12);
    std::vector<uint8_t> directory;
    int lumps = 0;
    if(header.size() == 12)
    {
        lumps = I32(&header[4]);
        if(lumps > 0 && lumps < 100000) directory = read(I32(&header[8]), static_cast<size_t>(lumps) * 16);
    }
    if(directory.empty())
    {
        fclose(file);
        map.why = "the WAD's directory could not be read";
        return map;
    }
    int first = -1;
    for(int i = 0; i < lumps && first < 0; i++)
        if(strncmp(reinterpret_cast<const char*>(&directory[i * 16 + 8]), name.c_str(), 8) == 0) first = i;
    auto lump = [&](const char* lumpName) {
        for(int i = first + 1; first >= 0 && i < lumps && i <= first + 11; i++)
            if(strncmp(reinterpret_cast<const char*>(&directory[i * 16 + 8]), lumpName, 8) == 0)
                return read(I32(&directory[i * 16]), static_cast<size_t>(I32(&directory[i * 16 + 4])));
        return std::vector<uint8_t>();
    };
    const std::vector<uint8_t> things = lump("THINGS"), lines = lump("LINEDEFS"), sides = lump("SIDEDEFS"),
                               vertices = lump("VERTEXES"), segs = lump("SEGS"), subsectors = lump("SSECTORS"),
                               nodes = lump("NODES"), sectors = lump("SECTORS");
    fclose(file);
    if(first < 0 || lines.empty() || sides.empty() || vertices.empty() || segs.empty() || subsectors.empty() ||
       sectors.empty())
    {
        map.why = "the WAD has no " + name + " in the classic form";
        return map;
    }
    for(size_t i = 0; i + 4 <= vertices.size(); i += 4)
        map.vertices.push_back({double(I16(&vertices[i])), double(I16(&vertices[i + 2]))});
    for(size_t i = 0; i + 26 <= sectors.size(); i += 26)
        map.sectors.push_back({I16(&sectors[i]), I16(&sectors[i + 2]), I16(&sectors[i + 22])});
    const int sidesTotal = static_cast<int>(sides.size() / 30);
    auto sideSector = [&](int side) {
        if(side < 0 || side >= sidesTotal) return -1;
        const int sector = I16(&sides[side * 30 + 28]);
        return sector >= 0 && sector < static_cast<int>(map.sectors.size()) ? sector : -1;
    };
    for(size_t i = 0; i + 14 <= lines.size(); i += 14)
    {
        const int v1 = static_cast<uint16_t>(I16(&lines[i])), v2 = static_cast<uint16_t>(I16(&lines[i + 2]));
        if(v1 >= static_cast<int>(map.vertices.size()) || v2 >= static_cast<int>(map.vertices.size())) continue;
        const int front = static_cast<uint16_t>(I16(&lines[i + 10])), back = static_cast<uint16_t>(I16(&lines[i + 12]));
        map.lines.push_back({v1, v2, I16(&lines[i + 4]), I16(&lines[i + 6]), sideSector(front),
                             back == 0xFFFF ? -1 : sideSector(back)});
    }
    for(size_t i = 0; i + 10 <= things.size(); i += 10)
        map.things.push_back(
            {double(I16(&things[i])), double(I16(&things[i + 2])), I16(&things[i + 4]), I16(&things[i + 6])});
    for(size_t i = 0; i + 28 <= nodes.size(); i += 28)
        map.nodes.push_back({double(I16(&nodes[i])), double(I16(&nodes[i + 2])), double(I16(&nodes[i + 4])),
                             double(I16(&nodes[i + 6])), static_cast<uint16_t>(I16(&nodes[i + 24])),
                             static_cast<uint16_t>(I16(&nodes[i + 26]))});
    const int segsTotal = static_cast<int>(segs.size() / 12);
    for(size_t i = 0; i + 4 <= subsectors.size(); i += 4)
    {
        const int seg = static_cast<uint16_t>(I16(&subsectors[i + 2]));
        int sector = -1;
        if(seg < segsTotal)
        {
            const int line = static_cast<uint16_t>(I16(&segs[seg * 12 + 6]));
            const int direction = I16(&segs[seg * 12 + 8]);
            if(line < static_cast<int>(lines.size() / 14))
                sector = sideSector(static_cast<uint16_t>(I16(&lines[line * 14 + (direction ? 12 : 10)])));
        }
        map.subsectorSector.push_back(sector);
    }
    return map;
}

// The eye at one tic: where the player stands (map units, y up), the height
// of its feet (the floor under it, or above while it falls) and the facing
// in degrees (0 east, counter-clockwise).
struct Pose
{
    double x, y, z, angle;
};

// A demo's commands and the poses after each of its tics.
struct Demo
{
    std::vector<int8_t> forward;
    std::vector<uint8_t> turn;
    std::vector<Pose> poses;
    int places = 0; // places walked to, the start counted
    std::string why;
};

// What the walk keeps away from.
struct Obstacles
{
    struct Segment
    {
        double x1, y1, x2, y2;
    };
    std::vector<Segment> lines;
    std::vector<std::pair<double, double>> things;

    static double DistanceToSegment(double px, double py, const Segment& s)
    {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double length = dx * dx + dy * dy;
        double t = length > 0.0 ? ((px - s.x1) * dx + (py - s.y1) * dy) / length : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - (s.x1 + t * dx), py - (s.y1 + t * dy));
    }
};

inline bool HarmlessSector(const Map::Sector& sector)
{
    // Light changes and the secret mark only: no damage, no timed doors.
    static const int harmless[] = {0, 1, 2, 3, 8, 9, 12, 13, 17};
    return std::find(std::begin(harmless), std::end(harmless), sector.special) != std::end(harmless);
}

// Whether a thing may stand in the player's way: everything but the
// player starts and teleport landings, what the player picks up (weapons,
// ammunition, health, armour, power-ups, keys) and the monsters, which a demo
// without monsters never places. What is left (the decorations, solid or
// not) is kept clear of.
inline bool Solid(int type)
{
    static const int passable[] = {
        1,    2,    3,    4,    11,   14,                                                   // starts, teleport landings
        2001, 2002, 2003, 2004, 2005, 2006, 82,                                             // weapons
        2007, 2008, 2010, 2046, 2047, 2048, 2049, 17,   8,                                  // ammunition, the backpack
        2011, 2012, 2013, 2014, 2015, 2018, 2019, 83,   2022, 2023, 2024, 2025, 2026, 2045, // health, armour, power-ups
        5,    6,    13,   38,   39,   40,                                                   // keys
        3004, 9,    65,   3001, 3002, 58,   3005, 3006, 3003, 69,   68,   71,   66,   67,
        64,   16,   7,    84,   72,   88,   89,   87, // monsters
    };
    return std::find(std::begin(passable), std::end(passable), type) == std::end(passable);
}

inline Obstacles FindObstacles(const Map& map)
{
    Obstacles found;
    for(const Map::Line& line : map.lines)
    {
        bool blocks = line.front < 0 || line.back < 0 || (line.flags & 1) || line.special != 0;
        if(!blocks)
        {
            const Map::Sector& a = map.sectors[line.front];
            const Map::Sector& b = map.sectors[line.back];
            blocks = std::abs(a.floor - b.floor) > 24 ||
                     std::min(a.ceiling, b.ceiling) - std::max(a.floor, b.floor) < 64 || !HarmlessSector(a) ||
                     !HarmlessSector(b);
        }
        if(blocks)
        {
            const Map::Vertex& v1 = map.vertices[line.v1];
            const Map::Vertex& v2 = map.vertices[line.v2];
            found.lines.push_back({v1.x, v1.y, v2.x, v2.y});
        }
    }
    for(const Map::Thing& thing : map.things)
        if(Solid(thing.type)) found.things.push_back({thing.x, thing.y});
    return found;
}

// The floor the player stands on: its centre's sector's, raised to the
// higher side of every two-sided line that touches its box (16 each way),
// as the classic position check finds it.
inline double FloorUnder(const Map& map, double x, double y)
{
    const int centre = map.SectorAt(x, y);
    double floor = centre >= 0 ? map.sectors[centre].floor : 0.0;
    const double r = 16.0;
    for(const Map::Line& line : map.lines)
    {
        if(line.front < 0 || line.back < 0) continue;
        const Map::Vertex& a = map.vertices[line.v1];
        const Map::Vertex& b = map.vertices[line.v2];
        if(std::max(a.x, b.x) <= x - r || std::min(a.x, b.x) >= x + r || std::max(a.y, b.y) <= y - r ||
           std::min(a.y, b.y) >= y + r)
            continue;
        // The box's corners on both sides of the line: it crosses the box.
        int sides = 0;
        for(const double cx : {x - r, x + r})
            for(const double cy : {y - r, y + r})
                sides |= (cx - a.x) * (b.y - a.y) - (cy - a.y) * (b.x - a.x) > 0.0 ? 1 : 2;
        if(sides != 3) continue;
        floor = std::max({floor, static_cast<double>(map.sectors[line.front].floor),
                          static_cast<double>(map.sectors[line.back].floor)});
    }
    return floor;
}

// The player's movement, tic by tic. On a map, the player stands on the
// highest floor under its box; over a lower floor it falls (gravity 1 unit a
// tic, 2 in the first), and while in the air it is neither thrust nor slowed.
struct Mover
{
    double x, y, momentumX = 0.0, momentumY = 0.0;
    uint32_t angle = 0; // a circle is 2^32
    double z = 0.0, momentumZ = 0.0;

    void Tic(int8_t forward, uint8_t turn, const Map* map = nullptr)
    {
        angle += static_cast<uint32_t>(turn) << 24;
        const bool onGround = z <= (map ? FloorUnder(*map, x, y) : 0.0);
        if(onGround)
        {
            // The facing as the classic sine table holds it (8,192 steps).
            const double radians = static_cast<double>(angle >> 19) * 2.0 * cxPi / 8192.0;
            const double thrust = forward / 32.0;
            momentumX += thrust * std::cos(radians);
            momentumY += thrust * std::sin(radians);
        }
        x += momentumX;
        y += momentumY;
        const double floor = map ? FloorUnder(*map, x, y) : 0.0;
        const double stop = 1.0 / 16.0;
        if(z <= floor)
        {
            if(forward == 0 && std::abs(momentumX) < stop && std::abs(momentumY) < stop) momentumX = momentumY = 0.0;
            else momentumX *= 59392.0 / 65536.0, momentumY *= 59392.0 / 65536.0;
        }
        z += momentumZ;
        if(z <= floor) z = floor, momentumZ = 0.0;
        else momentumZ = momentumZ == 0.0 ? -2.0 : momentumZ - 1.0;
    }
    double Degrees() const { return static_cast<double>(angle) * 360.0 / 4294967296.0; }
};

// Standing on the player's start.
inline Mover StartMover(const Map& map, const Map::Thing& start)
{
    Mover mover{start.x, start.y, 0.0, 0.0, static_cast<uint32_t>(start.angle / 45) << 29};
    mover.z = FloorUnder(map, start.x, start.y);
    return mover;
}

// Clear of every obstacle with the margins: the player's box (16 units each
// way, so up to 23 from its centre) and 1 more from a line; a thing's box (at
// most 32 each way) and the player's, corner to corner, from a thing. On a
// floor that does not hurt.
inline bool Clear(const Map& map, const Obstacles& obstacles, double x, double y)
{
    for(const Obstacles::Segment& s : obstacles.lines)
        if(Obstacles::DistanceToSegment(x, y, s) < 24.0) return false;
    for(const auto& [tx, ty] : obstacles.things)
        if(std::abs(x - tx) < 50.0 && std::abs(y - ty) < 50.0) return false;
    const int sector = map.SectorAt(x, y);
    return sector >= 0 && HarmlessSector(map.sectors[sector]);
}

inline const Map::Thing* PlayerStart(const Map& map)
{
    for(const Map::Thing& thing : map.things)
        if(thing.type == 1) return &thing;
    return nullptr;
}

struct Recorder
{
    const Map& map;
    Demo& demo;
    Mover mover;

    void Tic(int8_t forward, uint8_t turn)
    {
        mover.Tic(forward, turn, &map);
        demo.forward.push_back(forward);
        demo.turn.push_back(turn);
        demo.poses.push_back({mover.x, mover.y, mover.z, mover.Degrees()});
    }
};

// Standing at the player's start for tics tics.
inline Demo Standing(const Map& map, int tics)
{
    Demo demo;
    const Map::Thing* start = PlayerStart(map);
    if(!start)
    {
        demo.why = "the map has no player start";
        return demo;
    }
    Recorder recorder{map, demo, StartMover(map, *start)};
    for(int i = 0; i < tics; i++) recorder.Tic(0, 0);
    demo.places = 1;
    return demo;
}

// A walk over `places` places from the player's start: at each place the
// eye looks once around (128 tics, 2.8 degrees a tic), turns to the next leg
// and walks it at walking speed, then stands until it stops. Each leg is the
// longest clear straight walk (at most 100 tics of pressing forward) of the
// 32 headings from where the eye stands, among those that end at least 96
// units from every place before (48, then 24, in a small room). The walk
// then goes back over its legs to the start and out again; it ends after
// `tics` tics.
inline Demo FivePlaceWalk(const Map& map, int places, int tics)
{
    Demo demo;
    const Map::Thing* start = PlayerStart(map);
    if(!start)
    {
        demo.why = "the map has no player start";
        return demo;
    }
    const Obstacles obstacles = FindObstacles(map);
    struct Leg
    {
        uint32_t heading;
        int pressed;
    };
    std::vector<Leg> legs;
    std::vector<std::pair<double, double>> visited{{start->x, start->y}};
    Mover at = StartMover(map, *start);
    // The turn from one facing to another in steps of 2/256 of a circle
    // (both facings are multiples of it).
    auto turnTics = [](uint32_t from, uint32_t to) {
        const int32_t difference = static_cast<int32_t>(to - from);
        return static_cast<int>(difference / (static_cast<int32_t>(2) << 24));
    };
    // Pressing forward for `pressed` tics along heading, then standing until
    // the player stops; false when any place on the way is not clear (the
    // first two tics' aside: the player's start may stand close to a wall).
    auto walkLeg = [&](Mover mover, uint32_t heading, int pressed, Mover& end) {
        mover.angle = heading;
        for(int i = 0; i < pressed + 80; i++)
        {
            mover.Tic(i < pressed ? 25 : 0, 0, &map);
            if(i >= 2 && !Clear(map, obstacles, mover.x, mover.y)) return false;
            if(i >= pressed && mover.momentumX == 0.0 && mover.momentumY == 0.0) break;
        }
        end = mover;
        return true;
    };
    for(int place = 1; place < places; place++)
    {
        Leg best{0, 0};
        Mover bestEnd = at;
        // Places well apart where the map allows; closer in a small room.
        for(double apart : {96.0, 48.0, 24.0})
        {
            double bestLength = 0.0;
            for(int h = 0; h < 32; h++)
            {
                const uint32_t heading = at.angle + (static_cast<uint32_t>(h) << 27);
                int low = 0, high = 100;
                Mover end = at;
                // The longest clear press, found by halving (a shorter press
                // walks less of the same line).
                while(low < high)
                {
                    const int mid = (low + high + 1) / 2;
                    Mover probe = at;
                    if(walkLeg(at, heading, mid, probe)) low = mid;
                    else high = mid - 1;
                }
                if(low < 4 || !walkLeg(at, heading, low, end)) continue;
                bool far = true;
                for(const auto& [vx, vy] : visited) far = far && std::hypot(end.x - vx, end.y - vy) >= apart;
                const double length = std::hypot(end.x - at.x, end.y - at.y);
                if(far && length > bestLength) best = {heading, low}, bestEnd = end, bestLength = length;
            }
            if(best.pressed > 0) break;
        }
        if(best.pressed == 0) break;
        legs.push_back(best);
        bestEnd.angle = best.heading;
        at = bestEnd;
        at.momentumX = at.momentumY = 0.0;
        visited.push_back({at.x, at.y});
    }
    if(legs.empty())
    {
        demo.why = "no clear walk leaves the player's start";
        return demo;
    }
    demo.places = static_cast<int>(legs.size()) + 1;

    // Played out: look around, turn, walk, stop; out and back again.
    Recorder recorder{map, demo, StartMover(map, *start)};
    auto look = [&] {
        for(int i = 0; i < 128; i++) recorder.Tic(0, 2);
    };
    auto leg = [&](uint32_t heading, int pressed) {
        const int turns = turnTics(recorder.mover.angle, heading);
        for(int i = 0; i < std::abs(turns); i++) recorder.Tic(0, turns > 0 ? 2 : static_cast<uint8_t>(-2));
        for(int i = 0; i < pressed + 80; i++)
        {
            recorder.Tic(i < pressed ? 25 : 0, 0);
            if(i >= pressed && recorder.mover.momentumX == 0.0 && recorder.mover.momentumY == 0.0) break;
        }
    };
    while(static_cast<int>(demo.poses.size()) < tics)
    {
        for(const Leg& l : legs)
        {
            look();
            leg(l.heading, l.pressed);
        }
        for(size_t i = legs.size(); i-- > 0;)
        {
            look();
            leg(legs[i].heading + 0x80000000u, legs[i].pressed);
        }
    }
    demo.forward.resize(tics);
    demo.turn.resize(tics);
    demo.poses.resize(tics);
    return demo;
}

// The demo in the classic form: the 13-byte header (version 109, skill 3,
// the map of the second game's numbering, no monsters, one player), four
// bytes a tic (forward, side, turn, buttons) and the end marker.
inline bool WriteDemo(const std::string& path, int map, const Demo& demo)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    const uint8_t header[13] = {109, 2, 1, static_cast<uint8_t>(map), 0, 0, 0, 1, 0, 1, 0, 0, 0};
    bool good = fwrite(header, 1, sizeof header, file) == sizeof header;
    for(size_t i = 0; i < demo.forward.size() && good; i++)
    {
        const uint8_t command[4] = {static_cast<uint8_t>(demo.forward[i]), 0, demo.turn[i], 0};
        good = fwrite(command, 1, sizeof command, file) == sizeof command;
    }
    const uint8_t end = 0x80;
    good = good && fwrite(&end, 1, 1, file) == 1;
    return fclose(file) == 0 && good;
}
}
