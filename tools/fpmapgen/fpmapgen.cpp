// Writes the sample's first-person level: a PWAD holding its palette, wall
// patches, PNAMES and TEXTURE1, flats and one UDMF map, and the level's
// zone-node file, written through the engine's own node writer.
//
// The map, in map units (y grows north):
//
//   y 848..1104  Dark Vault (floor 96, light 80): the warden waits here
//   y 784..848  a ramp (two triangles, vertex floor heights 64 -> 96)
//   y 768..784  a landing (floor 64)
//   y 256..768  the Chasm (x -160..416): a pit (floor -64) crossed north to
//               south by a wooden bridge, a 3D floor (bottom 48, top 64) over the
//               strip x 96..160 (sector id 5)
//   y   0..256  Lantern Hall (floor 64, light 255, a point light)
//
// Every floor a node stands on stays below 100, the height above which the
// radar takes the player for one floor up.
//
// Nodes: Hall (128, 96), Bridge (128, 512), Vault (128, 976), each with four
// facings (0 looks north, 90 west, 180 south, 270 east); north leads on,
// south leads back.
//
// The level's archive, FirstPersonArt.alf, holds the warden's picture
// ("FirstPerson|Warden"), which the level shows for him, Tamsin's portrait
// ("FirstPerson|Tamsin", her face in the band the character card shows:
// 162 wide from row 49 to row 125), and the pieces of
// the first-person interface the sample has no other picture for
// ("FirstPerson|SelfMenuBtn", "SystemMenuBtn", "SkipTurnBtn", "HitOverlay",
// "Armor"; its card border is the sample's own).
//
// Usage: fpmapgen <folder>  (writes FirstPerson.wad, FirstPerson.nodes and
// FirstPersonArt.alf)
#include "ColourPicture.h"
#include "LittleEndianBytes.h"
#include "LumpEncode.h"
#include "PackArchive.h"

#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// ---- Little-endian bytes and the WAD container ----------------------------------------------
struct Bytes : quilltools::LittleEndianBytes<Bytes>
{
};

struct Lump
{
    std::string name, data;
};

std::string BuildWad(const std::vector<Lump>& lumps)
{
    std::string body;
    Bytes directory;
    int cursor = 12;
    for(const Lump& lump : lumps)
    {
        directory.I32(cursor).I32(static_cast<int>(lump.data.size())).Name(lump.name);
        body += lump.data;
        cursor += static_cast<int>(lump.data.size());
    }
    Bytes head;
    head.s = "PWAD";
    head.I32(static_cast<int>(lumps.size())).I32(cursor);
    return head.s + body + directory.s;
}

// ---- Palette and pictures ---------------------------------------------------------------------
// Four ramps of 64 shades: grey stone, warm wood, green moss, blue slate.
enum Ramp
{
    kStone = 0,
    kWood = 64,
    kMoss = 128,
    kSlate = 192,
};

std::string Palette()
{
    const int bases[4][3] = {{200, 200, 196}, {230, 140, 50}, {90, 170, 80}, {120, 150, 210}};
    Bytes b;
    for(int ramp = 0; ramp < 4; ramp++)
        for(int k = 0; k < 64; k++)
            for(int c = 0; c < 3; c++) b.U8(bases[ramp][c] * (k + 16) / 79);
    return b.s;
}

// A shade of a ramp, 0 (dark) to 63 (light), kept in range.
int Shade(int ramp, int k) { return ramp + (k < 0 ? 0 : k > 63 ? 63 : k); }

// A small fixed hash for texture grain.
int Grain(int x, int y, int seed)
{
    // Unsigned throughout: the products wrap, as the hash means them to.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 7);
}

using Shader = int (*)(int x, int y);

// Stone blocks 32 wide and 16 high, every other row offset by half a block.
int StoneBlocks(int x, int y)
{
    const int row = y / 16;
    const int bx = (x + (row % 2) * 16) % 32;
    if(y % 16 == 0 || bx == 0) return Shade(kStone, 14);
    return Shade(kStone, 40 + Grain(x, y, 1) - (row % 3) * 3);
}

// Planks running along x, 8 pixels each, with dark seams.
int Planks(int x, int y)
{
    if(y % 8 == 0) return Shade(kWood, 12);
    return Shade(kWood, 44 + Grain(x / 4, y, 2) + ((y / 8) % 2) * 4);
}

// Square floor tiles of 32 pixels.
int Tiles(int x, int y)
{
    if(x % 32 == 0 || y % 32 == 0) return Shade(kSlate, 16);
    return Shade(kSlate, 38 + Grain(x / 2, y / 2, 3));
}

int Moss(int x, int y) { return Shade(kMoss, 26 + Grain(x, y, 4) * 2); }
int Plaster(int x, int y) { return Shade(kStone, 30 + Grain(x / 2, y / 2, 5)); }

// A column picture of the given size, every column one post per 128 rows.
std::string Picture(int width, int height, Shader shader)
{
    Bytes head;
    head.I16(width).I16(height).I16(0).I16(0);
    Bytes posts;
    std::vector<int> offsets;
    const int base = 8 + 4 * width;
    for(int x = 0; x < width; x++)
    {
        offsets.push_back(base + static_cast<int>(posts.s.size()));
        for(int top = 0; top < height; top += 128)
        {
            const int length = std::min(128, height - top);
            posts.U8(top).U8(length).U8(0);
            for(int y = top; y < top + length; y++) posts.U8(shader(x, y));
            posts.U8(0);
        }
        posts.U8(255);
    }
    for(int offset : offsets) head.I32(offset);
    return head.s + posts.s;
}

std::string Flat(Shader shader)
{
    std::string flat(4096, '\0');
    for(int y = 0; y < 64; y++)
        for(int x = 0; x < 64; x++) flat[static_cast<size_t>(y * 64 + x)] = static_cast<char>(shader(x, y));
    return flat;
}

// PNAMES and TEXTURE1 for textures made of one patch each.
struct Texture
{
    const char* name;
    int width, height;
    Shader shader;
};
const Texture kTextures[] = {
    {"STONE", 64, 128, &StoneBlocks},
    {"PLANKS", 64, 16, &Planks},
};

std::string PatchNames()
{
    Bytes b;
    b.I32(static_cast<int>(std::size(kTextures)));
    for(const Texture& t : kTextures) b.Name(std::string("P_") + t.name);
    return b.s;
}

std::string TextureLump()
{
    Bytes entries;
    std::vector<int> offsets;
    const int count = static_cast<int>(std::size(kTextures));
    const int base = 4 + 4 * count;
    for(int i = 0; i < count; i++)
    {
        const Texture& t = kTextures[i];
        offsets.push_back(base + static_cast<int>(entries.s.size()));
        entries.Name(t.name).I32(0).I16(t.width).I16(t.height).I32(0).I16(1);
        entries.I16(0).I16(0).I16(i).I16(1).I16(0);
    }
    Bytes lump;
    lump.I32(count);
    for(int offset : offsets) lump.I32(offset);
    return lump.s + entries.s;
}

// ---- The map --------------------------------------------------------------------------------
struct Point
{
    int x, y;
    float zfloor = NAN;
};
struct Side
{
    std::string upper, lower, middle;
    int sector;
};
struct Line
{
    int v1, v2, front, back = -1;
    int special = 0, arg0 = 0, arg1 = 0;
};
struct Sector
{
    int floor, ceiling, light, id;
    std::string floorFlat, ceilingFlat;
};

struct Map
{
    std::vector<Point> vertices;
    std::vector<Side> sides;
    std::vector<Line> lines;
    std::vector<Sector> sectors;
    std::string things;

    int Vertex(int x, int y)
    {
        for(size_t i = 0; i < vertices.size(); i++)
            if(vertices[i].x == x && vertices[i].y == y) return static_cast<int>(i);
        vertices.push_back({x, y});
        return static_cast<int>(vertices.size()) - 1;
    }
    int AddSector(int floor, int ceiling, int light, int id, const char* floorFlat, const char* ceilingFlat)
    {
        sectors.push_back({floor, ceiling, light, id, floorFlat, ceilingFlat});
        return static_cast<int>(sectors.size()) - 1;
    }
    // One outline of a sector, given counter-clockwise and walked clockwise,
    // so that every line's front side faces into the sector; a line another
    // outline already made gets this sector as its back side. The index of
    // the outline's first line.
    int Loop(std::vector<Point> points, int sector, const char* middle = "STONE", const char* upper = "STONE",
             const char* lower = "STONE")
    {
        std::reverse(points.begin(), points.end());
        int first = -1;
        for(size_t i = 0; i < points.size(); i++)
        {
            const int a = Vertex(points[i].x, points[i].y);
            const Point& next = points[(i + 1) % points.size()];
            const int b = Vertex(next.x, next.y);
            sides.push_back({upper, lower, middle, sector});
            const int side = static_cast<int>(sides.size()) - 1;
            int made = -1;
            for(size_t l = 0; l < lines.size(); l++)
                if((lines[l].v1 == a && lines[l].v2 == b) || (lines[l].v1 == b && lines[l].v2 == a))
                {
                    lines[l].back = side;
                    made = static_cast<int>(l);
                    break;
                }
            if(made < 0)
            {
                lines.push_back({a, b, side});
                made = static_cast<int>(lines.size()) - 1;
            }
            if(first < 0) first = made;
        }
        return first;
    }
    void SetFloorHeight(int x, int y, float z) { vertices[static_cast<size_t>(Vertex(x, y))].zfloor = z; }

    std::string Textmap() const
    {
        std::string t = "namespace = \"zdoom\";\n" + things;
        char text[400];
        for(const Point& v : vertices)
        {
            snprintf(text, sizeof(text), "vertex\n{\nx = %i.0;\ny = %i.0;\n", v.x, v.y);
            t += text;
            if(!std::isnan(v.zfloor))
            {
                snprintf(text, sizeof(text), "zfloor = %.1f;\n", v.zfloor);
                t += text;
            }
            t += "}\n";
        }
        for(const Line& l : lines)
        {
            // A two-sided line's middle is open: the sides keep only their
            // upper and lower walls.
            snprintf(text, sizeof(text), "linedef\n{\nv1 = %i;\nv2 = %i;\nsidefront = %i;\nsideback = %i;\n", l.v1,
                     l.v2, l.front, l.back);
            t += text;
            t += l.back >= 0 ? "twosided = true;\n" : "blocking = true;\n";
            if(l.special)
            {
                snprintf(text, sizeof(text), "special = %i;\narg0 = %i;\narg1 = %i;\n", l.special, l.arg0, l.arg1);
                t += text;
            }
            t += "}\n";
        }
        for(size_t i = 0; i < sides.size(); i++)
        {
            const Side& s = sides[i];
            bool twoSided = false;
            for(const Line& l : lines)
                if((l.front == static_cast<int>(i) || l.back == static_cast<int>(i)) && l.back >= 0 && l.special == 0)
                    twoSided = true;
            snprintf(
                text, sizeof(text),
                "sidedef\n{\ntexturetop = \"%s\";\ntexturebottom = \"%s\";\ntexturemiddle = \"%s\";\nsector = %i;\n}\n",
                s.upper.c_str(), s.lower.c_str(), twoSided ? "-" : s.middle.c_str(), s.sector);
            t += text;
        }
        for(const Sector& s : sectors)
        {
            snprintf(
                text, sizeof(text),
                "sector\n{\nheightfloor = %i;\nheightceiling = %i;\ntexturefloor = \"%s\";\ntextureceiling = \"%s\";\n"
                "lightlevel = %i;\nid = %i;\n}\n",
                s.floor, s.ceiling, s.floorFlat.c_str(), s.ceilingFlat.c_str(), s.light, s.id);
            t += text;
        }
        return t;
    }
};

// The tag of the bridge's strip, which the 3D floor's control line names.
constexpr int kBridgeTag = 5;

Map BuildMap()
{
    Map m;
    // Lantern Hall; its north edge is split where the chasm's three strips meet it.
    const int hall = m.AddSector(64, 256, 255, 1, "TILES", "PLASTER");
    m.Loop({{0, 0}, {256, 0}, {256, 256}, {160, 256}, {96, 256}, {0, 256}}, hall);

    // The chasm: two pits and the bridge strip between them.
    const int pitWest = m.AddSector(-64, 256, 176, 2, "MOSS", "PLASTER");
    const int strip = m.AddSector(-64, 256, 176, kBridgeTag, "MOSS", "PLASTER");
    const int pitEast = m.AddSector(-64, 256, 176, 2, "MOSS", "PLASTER");
    m.Loop({{-160, 256}, {0, 256}, {96, 256}, {96, 768}, {-160, 768}}, pitWest);
    m.Loop({{96, 256}, {160, 256}, {160, 768}, {96, 768}}, strip);
    m.Loop({{160, 256}, {256, 256}, {416, 256}, {416, 768}, {160, 768}}, pitEast);

    // The landing at the bridge's far end and the ramp up to the vault, two
    // triangles whose corners carry their own floor heights.
    const int landing = m.AddSector(64, 224, 150, 3, "PLANKSF", "PLASTER");
    m.Loop({{96, 768}, {160, 768}, {160, 784}, {96, 784}}, landing);
    const int rampEast = m.AddSector(64, 224, 120, 3, "TILES", "PLASTER");
    const int rampWest = m.AddSector(64, 224, 120, 3, "TILES", "PLASTER");
    m.Loop({{96, 784}, {160, 784}, {160, 848}}, rampEast, "STONE", "STONE", "-");
    m.Loop({{96, 784}, {160, 848}, {96, 848}}, rampWest, "STONE", "STONE", "-");
    m.SetFloorHeight(96, 784, 64);
    m.SetFloorHeight(160, 784, 64);
    m.SetFloorHeight(160, 848, 96);
    m.SetFloorHeight(96, 848, 96);

    // The dark vault.
    const int vault = m.AddSector(96, 192, 80, 4, "TILES", "PLASTER");
    m.Loop({{0, 848}, {96, 848}, {160, 848}, {256, 848}, {256, 1104}, {0, 1104}}, vault);

    // The bridge's control sector, away from the rooms: its floor and
    // ceiling are the bridge's bottom and top, its walls the bridge's sides.
    const int control = m.AddSector(48, 64, 176, 0, "PLANKSF", "PLANKSF");
    const int first = m.Loop({{1024, 0}, {1088, 0}, {1088, 64}, {1024, 64}}, control, "PLANKS");
    m.lines[static_cast<size_t>(first)].special = 160;
    m.lines[static_cast<size_t>(first)].arg0 = kBridgeTag;
    m.lines[static_cast<size_t>(first)].arg1 = 1;

    // The player's start in the hall and the hall's lamp.
    m.things = "thing\n{\nx = 128.0;\ny = 96.0;\nangle = 90;\ntype = 1;\n}\n"
               "thing\n{\nx = 128.0;\ny = 128.0;\nheight = 160.0;\ntype = 9825;\narg0 = 320;\n}\n";
    return m;
}

// ---- Zone nodes -----------------------------------------------------------------------------
struct NodePlan
{
    const char* name;
    uint32_t id;
    float x, y, z;
    uint32_t north, south;
};
const NodePlan kNodes[] = {
    {"Hall", 1, 128, 96, 64, 2, 0},
    {"Bridge", 2, 128, 512, 64, 3, 1},
    {"Vault", 3, 128, 976, 96, 0, 2},
};

// ---- The warden's picture --------------------------------------------------------------------
using imagegen::Colour;

// The warden in a box 0..1 wide and 0..1.8 high (y down): a brimmed hat, a
// pale face, a long coat widening to its hem and a lit lamp held out at
// his right.
// Whether (x, y) lies in the ellipse about (cx, cy) with radii rx and ry.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0f;
}

Colour Warden(float x, float y)
{
    auto in = [&](float cx, float cy, float rx, float ry) { return InEllipse(x, y, cx, cy, rx, ry); };
    const Colour hat{0.16f, 0.12f, 0.10f, 1.0f}, face{0.88f, 0.76f, 0.62f, 1.0f}, coat{0.34f, 0.24f, 0.18f, 1.0f};
    const Colour seam{0.22f, 0.15f, 0.11f, 1.0f}, glass{1.0f, 0.86f, 0.35f, 1.0f}, frame{0.25f, 0.25f, 0.28f, 1.0f};
    if(in(0.78f, 0.98f, 0.07f, 0.09f)) return glass;
    if(std::fabs(x - 0.78f) < 0.09f && std::fabs(y - 0.87f) < 0.02f) return frame;
    if(std::fabs(x - 0.72f) < 0.13f && std::fabs(y - 0.8f) < 0.03f) return coat;
    if(std::fabs(x - 0.45f) < 0.26f && std::fabs(y - 0.26f) < 0.025f) return hat;
    if(std::fabs(x - 0.45f) < 0.13f && y > 0.08f && y < 0.26f) return hat;
    if(in(0.45f, 0.38f, 0.11f, 0.12f)) return face;
    const float dx = std::fabs(x - 0.45f);
    if(y > 0.5f && y < 1.75f && dx < 0.16f + 0.14f * (y - 0.5f) / 1.25f) return dx < 0.012f && y > 0.6f ? seam : coat;
    return Colour{0.0f, 0.0f, 0.0f, 0.0f};
}

// Tamsin, head and shoulders on a lamp-lit backdrop, 176 pixels square: auburn
// hair, her face between rows 55 and 117, a teal coat and her satchel's strap.
Colour Tamsin(float x, float y)
{
    auto in = [&](float cx, float cy, float rx, float ry) { return InEllipse(x, y, cx, cy, rx, ry); };
    const Colour skin{0.93f, 0.78f, 0.64f, 1.0f}, shade{0.80f, 0.64f, 0.52f, 1.0f}, hair{0.55f, 0.27f, 0.14f, 1.0f};
    const Colour eye{0.16f, 0.12f, 0.10f, 1.0f}, lip{0.62f, 0.26f, 0.24f, 1.0f}, coat{0.18f, 0.36f, 0.38f, 1.0f};
    const Colour strap{0.42f, 0.28f, 0.16f, 1.0f};
    if(in(78.0f, 84.0f, 3.0f, 3.0f) || in(98.0f, 84.0f, 3.0f, 3.0f)) return eye;
    if(std::fabs(y - 101.0f) < 1.5f && std::fabs(x - 88.0f) < 7.0f) return lip;
    if(in(88.0f, 86.0f, 26.0f, 31.0f) && !(y < 70.0f && !in(88.0f, 92.0f, 24.0f, 28.0f))) return skin;
    if(in(88.0f, 80.0f, 36.0f, 42.0f) && y < 112.0f) return hair;
    if(std::fabs(x - 88.0f) < 10.0f && y >= 110.0f && y < 128.0f) return shade;
    if(y >= 122.0f && std::fabs(x - 88.0f) < 30.0f + (y - 122.0f) * 1.6f)
        return std::fabs((x - 88.0f) + (y - 150.0f) * 0.9f) < 5.0f ? strap : coat;
    const float t = y / 176.0f;
    return Colour{0.20f + 0.22f * t, 0.16f + 0.14f * t, 0.22f - 0.02f * t, 1.0f};
}

// ---- The level's interface pieces ---------------------------------------------------------------
const Colour kNone{0.0f, 0.0f, 0.0f, 0.0f};
const Colour kPanel{0.09f, 0.08f, 0.07f, 1.0f};
const Colour kBronze{0.78f, 0.62f, 0.38f, 1.0f};
const Colour kInk{0.93f, 0.88f, 0.78f, 1.0f};

// A button of the given size: a dark plate with a bronze rim, rounded by
// four pixels, and the glyph's colour where the glyph says so.
template <typename Glyph>
Colour Button(float x, float y, float w, float h, Glyph glyph)
{
    const float cx = std::min(std::max(x, 4.0f), w - 4.0f), cy = std::min(std::max(y, 4.0f), h - 4.0f);
    const float corner = std::hypot(x - cx, y - cy);
    if(corner > 4.0f) return kNone;
    if(corner > 2.5f || x < 1.5f || y < 1.5f || x > w - 1.5f || y > h - 1.5f) return kBronze;
    return glyph(x, y) ? kInk : kPanel;
}

// The self menu: a head and shoulders.
Colour SelfMenuButton(float x, float y)
{
    return Button(x, y, 30, 30, [](float gx, float gy) {
        return std::hypot(gx - 15.0f, gy - 11.0f) < 4.5f ||
               (gy > 17.0f && gy < 24.0f && std::fabs(gx - 15.0f) < 8.0f - (24.0f - gy) * 0.3f);
    });
}

// The system menu: three bars.
Colour SystemMenuButton(float x, float y)
{
    return Button(x, y, 30, 30, [](float gx, float gy) {
        const bool bar = std::fabs(gy - 9.5f) < 1.5f || std::fabs(gy - 15.0f) < 1.5f || std::fabs(gy - 20.5f) < 1.5f;
        return bar && gx > 8.0f && gx < 22.0f;
    });
}

// Passing the turn: two triangles pointing on.
Colour SkipTurnButton(float x, float y)
{
    return Button(x, y, 40, 24, [](float gx, float gy) {
        const float dy = std::fabs(gy - 12.0f);
        return (gx > 11.0f && gx < 20.0f && dy < (20.0f - gx) * 0.7f) ||
               (gx > 20.0f && gx < 29.0f && dy < (29.0f - gx) * 0.7f);
    });
}

// The red glow over the view when the player is hurt, clear in the middle.
Colour HitOverlay(float x, float y)
{
    const float d = std::hypot(x - 32.0f, y - 32.0f) / 45.0f;
    return Colour{0.85f, 0.05f, 0.05f, std::min(1.0f, std::max(0.0f, (d - 0.35f) * 1.2f))};
}

// The armour row's icon: a shield.
Colour ArmorIcon(float x, float y)
{
    const float dx = std::fabs(x - 8.0f);
    const bool shield = y > 2.0f && y < 14.5f && dx < (y < 8.0f ? 6.0f : 6.0f * (14.5f - y) / 6.5f);
    if(!shield) return kNone;
    return dx < 1.0f ? Colour{0.55f, 0.55f, 0.6f, 1.0f} : Colour{0.75f, 0.77f, 0.82f, 1.0f};
}

bool WriteNodes(const std::string& path)
{
    ZoneEditor nodes;
    for(const NodePlan& plan : kNodes)
    {
        auto* node = new ZoneNode();
        node->SetName(plan.name);
        node->SetUniqueID(plan.id);
        node->SetPosition(plan.x, plan.y, plan.z);
        const float headings[4] = {0, 90, 180, 270};
        for(float heading : headings) node->AddFacing(90, 0, heading);
        node->SetFacingConnection(0, plan.north);
        node->SetFacingConnection(2, plan.south);
        nodes.AppendNode(node);
    }
    AmberAutoBuffer buffer;
    if(!nodes.WriteToBuffer(&buffer)) return false;
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    const bool ok = fwrite(buffer.GetRawData(), 1, buffer.GetCursor(), file) == static_cast<size_t>(buffer.GetCursor());
    return fclose(file) == 0 && ok;
}
}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: fpmapgen <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    std::vector<Lump> lumps = {{"PLAYPAL", Palette()}, {"PNAMES", PatchNames()}, {"TEXTURE1", TextureLump()}};
    for(const Texture& t : kTextures)
        lumps.push_back({std::string("P_") + t.name, Picture(t.width, t.height, t.shader)});
    lumps.push_back({"MAP01", ""});
    lumps.push_back({"TEXTMAP", BuildMap().Textmap()});
    lumps.push_back({"ENDMAP", ""});
    lumps.push_back({"F_START", ""});
    lumps.push_back({"TILES", Flat(&Tiles)});
    lumps.push_back({"MOSS", Flat(&Moss)});
    lumps.push_back({"PLASTER", Flat(&Plaster)});
    lumps.push_back({"PLANKSF", Flat(&Planks)});
    lumps.push_back({"F_END", ""});

    const std::string wadPath = folder + "/FirstPerson.wad";
    const std::string wad = BuildWad(lumps);
    FILE* file = fopen(wadPath.c_str(), "wb");
    if(!file || fwrite(wad.data(), 1, wad.size(), file) != wad.size() || fclose(file) != 0)
    {
        fprintf(stderr, "fpmapgen: cannot write %s\n", wadPath.c_str());
        return 1;
    }
    const std::string nodesPath = folder + "/FirstPerson.nodes";
    if(!WriteNodes(nodesPath))
    {
        fprintf(stderr, "fpmapgen: cannot write %s\n", nodesPath.c_str());
        return 1;
    }
    const std::string artPath = folder + "/FirstPersonArt.alf";
    const int raw = lumpbuild::KindFromName("raw");
    auto encode = [raw](const lumpbuild::Image& image) { return lumpbuild::EncodeImage(image, raw, false); };
    const std::vector<imagegen::EncodedLump> art = {
        {"FirstPerson|Warden",
         encode(imagegen::DrawPicture(160, 288, [](float x, float y) { return Warden(x / 160.0f, y / 160.0f); }))},
        {"FirstPerson|Tamsin", encode(imagegen::DrawPicture(176, 176, &Tamsin))},
        {"FirstPerson|SelfMenuBtn", encode(imagegen::DrawPicture(30, 30, &SelfMenuButton))},
        {"FirstPerson|SystemMenuBtn", encode(imagegen::DrawPicture(30, 30, &SystemMenuButton))},
        {"FirstPerson|SkipTurnBtn", encode(imagegen::DrawPicture(40, 24, &SkipTurnButton))},
        {"FirstPerson|HitOverlay", encode(imagegen::DrawPicture(64, 64, &HitOverlay))},
        {"FirstPerson|Armor", encode(imagegen::DrawPicture(16, 16, &ArmorIcon))},
    };
    return imagegen::PackArchive("fpmapgen", artPath.c_str(), art);
}
