// A small first-person map drawn with a real context. The map: a lit room A,
// a corridor B with a bridge (a 3D floor from 48 to 64) across it, a dark
// room C, and a room D north of A whose floor slopes up to 64. Each frame is
// measured where it matters: the bridge from above and from below, the lit
// and the dark room, and the same view through the three drawing paths and
// through the drawing of what the view holds.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "TestSupport.h"
#include "TestWidgets.h"
#include "WadWriter.h"

#include "Classes/World/WADFile/AdvancedClasses/WorldPolygon.h"
#include "Classes/World/WADFile/WADFile.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;
using namespace wadtest;

namespace
{
// Flat colours through the test palette (entry i is (i, 255 - i, i / 2)).
const int cxWallIndex = 90, cxFloorIndex = 40, cxStripeIndex = 160, cxCeilIndex = 120, cxTopIndex = 200,
          cxBottomIndex = 250;

struct Rgb
{
    int r, g, b;
};
Rgb PaletteColour(int i) { return {i, 255 - i, i / 2}; }

// UDMF text for the fixture map; lines shared by two outlines become two-sided.
struct Udmf
{
    struct Line
    {
        int v1, v2, front, back, special, arg0;
    };
    struct Side
    {
        std::string middle;
        int sector;
    };
    struct Vert
    {
        int x, y;
        bool hasZ;
        int z;
    };
    std::vector<Vert> vertices;
    std::vector<Line> lines;
    std::vector<Side> sides;
    std::vector<std::string> sectors, things;

    int Vertex(int x, int y)
    {
        for(size_t i = 0; i < vertices.size(); i++)
            if(vertices[i].x == x && vertices[i].y == y) return static_cast<int>(i);
        vertices.push_back({x, y, false, 0});
        return static_cast<int>(vertices.size()) - 1;
    }
    int Sector(int floor, int ceiling, int light, int id, const char* floorFlat = "FLOOR1",
               const char* ceilFlat = "CEIL1")
    {
        char text[256];
        snprintf(text, sizeof(text),
                 "sector\n{\nheightfloor = %i;\nheightceiling = %i;\ntexturefloor = \"%s\";\ntextureceiling = \"%s\";\n"
                 "lightlevel = %i;\nid = %i;\n}\n",
                 floor, ceiling, floorFlat, ceilFlat, light, id);
        sectors.push_back(text);
        return static_cast<int>(sectors.size()) - 1;
    }
    // Clockwise outline (the sector on each line's right, its front side);
    // answers the index of its first line.
    int Loop(const std::vector<std::pair<int, int>>& points, int sector)
    {
        int first = -1;
        for(size_t i = 0; i < points.size(); i++)
        {
            int a = Vertex(points[i].first, points[i].second);
            int b = Vertex(points[(i + 1) % points.size()].first, points[(i + 1) % points.size()].second);
            sides.push_back({"WALL1", sector});
            int side = static_cast<int>(sides.size()) - 1;
            bool shared = false;
            for(size_t l = 0; l < lines.size(); l++)
                if(lines[l].v1 == b && lines[l].v2 == a)
                {
                    lines[l].back = side;
                    sides[side].middle = "-";
                    sides[lines[l].front].middle = "-";
                    shared = true;
                    if(first < 0) first = static_cast<int>(l);
                }
            if(!shared)
            {
                lines.push_back({a, b, side, -1, 0, 0});
                if(first < 0) first = static_cast<int>(lines.size()) - 1;
            }
        }
        return first;
    }
    std::string Text() const
    {
        std::string t = "namespace = \"zdoom\";\n";
        char text[256];
        for(const std::string& thing : things) t += thing;
        for(const Vert& v : vertices)
        {
            snprintf(text, sizeof(text), "vertex\n{\nx = %i.0;\ny = %i.0;\n", v.x, v.y);
            t += text;
            if(v.hasZ)
            {
                snprintf(text, sizeof(text), "zfloor = %i.0;\n", v.z);
                t += text;
            }
            t += "}\n";
        }
        for(const Line& l : lines)
        {
            snprintf(text, sizeof(text), "linedef\n{\nv1 = %i;\nv2 = %i;\nsidefront = %i;\n", l.v1, l.v2, l.front);
            t += text;
            if(l.back >= 0)
            {
                snprintf(text, sizeof(text), "sideback = %i;\ntwosided = true;\n", l.back);
                t += text;
            }
            if(l.special)
            {
                snprintf(text, sizeof(text), "special = %i;\narg0 = %i;\n", l.special, l.arg0);
                t += text;
            }
            t += "blocking = true;\n}\n";
        }
        for(const Side& s : sides)
        {
            snprintf(text, sizeof(text), "sidedef\n{\ntexturemiddle = \"%s\";\nsector = %i;\n}\n", s.middle.c_str(),
                     s.sector);
            t += text;
        }
        for(const std::string& s : sectors) t += s;
        return t;
    }
};

// Map coordinates of the rooms (y up); the level stores y negated.
struct Box
{
    int x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2.0f; }
    float cy() const { return -(y0 + y1) / 2.0f; }
};
const Box cxRoomA{0, 0, 256, 256}, cxCorridor{256, 0, 384, 256}, cxRoomC{384, 0, 640, 256}, cxRoomD{0, 256, 256, 384};
const int cxBridgeBottom = 48, cxBridgeTop = 64, cxSlopeTop = 64;

// The room floor: one colour with a stripe across the middle of the flat
// (texels 28 to 35 each way), so a floor that does not repeat its texture
// shows. Room centres fall on texel 0.
std::string StripedFlat()
{
    std::string flat(4096, static_cast<char>(cxFloorIndex));
    for(int r = 0; r < 64; r++)
        for(int c = 0; c < 64; c++)
            if((c >= 28 && c < 36) || (r >= 28 && r < 36)) flat[r * 64 + c] = static_cast<char>(cxStripeIndex);
    return flat;
}

std::string FixtureWad(bool withBridge)
{
    Udmf m;
    int a = m.Sector(0, 128, 255, 0);
    int b = m.Sector(0, 128, 160, 7);
    int c = m.Sector(0, 128, 64, 0);
    int d = m.Sector(0, 128, 160, 0);
    int control = m.Sector(cxBridgeBottom, cxBridgeTop, 160, 0, "BRBOT", "BRTOP");
    auto box = [](const Box& r) {
        return std::vector<std::pair<int, int>>{{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y1}, {r.x1, r.y0}};
    };
    m.Loop(box(cxRoomA), a);
    m.Loop(box(cxCorridor), b);
    m.Loop(box(cxRoomC), c);
    m.Loop(box(cxRoomD), d);
    int controlLine = m.Loop(box({1000, 0, 1064, 64}), control);
    if(withBridge)
    {
        m.lines[controlLine].special = 160;
        m.lines[controlLine].arg0 = 7;
    }
    for(Udmf::Vert& v : m.vertices)
        if(v.y == cxRoomD.y1) v.hasZ = true, v.z = cxSlopeTop;
    // A tree in the lit room and a bush in the dark one.
    m.things.push_back("thing\n{\nx = 64.0;\ny = 192.0;\ntype = 43;\n}\n");
    m.things.push_back("thing\n{\nx = 512.0;\ny = 128.0;\ntype = 47;\n}\n");
    // The light of room A, and the player's start.
    m.things.push_back("thing\n{\nx = 128.0;\ny = 128.0;\nheight = 40.0;\ntype = 9825;\narg0 = 30;\n}\n");
    m.things.push_back("thing\n{\nx = 64.0;\ny = 64.0;\nangle = 0;\ntype = 1;\n}\n");

    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 8, {{0, 0, 0}}}}))
        .Add("PATCHA", Picture(8, 8, std::vector<std::vector<Post>>(8, {{0, std::vector<int>(8, cxWallIndex)}})))
        .Add("MAP01")
        .Add("TEXTMAP", m.Text())
        .Add("ENDMAP")
        .Add("F_START")
        .Add("FLOOR1", StripedFlat())
        .Add("CEIL1", Flat(cxCeilIndex))
        .Add("BRTOP", Flat(cxTopIndex))
        .Add("BRBOT", Flat(cxBottomIndex))
        .Add("F_END");
    return wad.Build();
}

class World3D : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(mEngine->Boot()) << mEngine->Diagnostics();
    }
    void TearDown() override
    {
        if(HasFailure())
            for(size_t i = 0; i < mFrames.size(); i++)
                quilltest::WriteFramePng(mFrames[i],
                                         std::string(QUILL_WAD3D_OUTPUT_DIR) + "/wad3d-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                             std::to_string(i) + ".png");
        mLevels.clear();
        delete mEngine;
    }

    WADFile* Build(bool withBridge = true)
    {
        std::string path = mScratch.File("world" + std::to_string(mLevels.size()) + ".wad");
        FILE* out = fopen(path.c_str(), "wb");
        std::string bytes = FixtureWad(withBridge);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
        return Open(path, 0);
    }
    // A level reading the WAD at path and beginning its map of that slot.
    WADFile* Open(const std::string& path, int map)
    {
        mLevels.emplace_back(new WADFile());
        WADFile* level = mLevels.back().get();
        quilltest::StderrCapture quiet;
        level->Clear(false);
        level->ParseFile(path.c_str());
        level->BeginLevel(map);
        return level;
    }
    WADFile* Load(const std::string& cache, int shaderCode)
    {
        mLevels.emplace_back(new WADFile());
        WADFile* level = mLevels.back().get();
        quilltest::StderrCapture quiet;
        level->Clear(false);
        level->SetShaderCode(shaderCode);
        level->LoadFromFile(cache.c_str());
        mLoadLog = quiet.Take();
        return level;
    }

    // The eye at level point (x, y, z) looking straight down or straight up.
    // Both views are mirrored in the same way, so a face turned towards the
    // eye is drawn in both.
    Frame Draw(WADFile& level, float x, float y, float z, bool up)
    {
        auto eye = [&] {
            if(up)
            {
                glScalef(1.0f, 1.0f, -1.0f);
                glTranslatef(-x, -y, -z);
                return;
            }
            glTranslatef(0.0f, 0.0f, -z);
            glScalef(1.0f, -1.0f, 1.0f);
            glTranslatef(-x, -y, 0.0f);
        };
        mFrames.push_back(quilltest::DrawInFrustum(
            eye, [&] { level.Render(); }, true));
        glDisable(GL_CULL_FACE);
        return mFrames.back();
    }
    // The average colour of the 21x21 pixels at the middle of the frame.
    static Rgb Middle(const Frame& frame)
    {
        long sum[3] = {0, 0, 0};
        int n = 0;
        for(int dy = -10; dy <= 10; dy++)
            for(int dx = -10; dx <= 10; dx++, n++)
            {
                const uint8_t* p = frame.At(frame.w / 2 + dx, frame.h / 2 + dy);
                for(int c = 0; c < 3; c++) sum[c] += p[c];
            }
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
    }

    EngineHarness* mEngine = nullptr;
    quilltest::ScratchDir mScratch;
    std::vector<std::unique_ptr<WADFile>> mLevels;
    std::vector<Frame> mFrames;
    std::string mLoadLog;
    // The drawing settings each test starts from, put back at its end.
    quilltest::ScopedStatic<uint8_t> mTextures{WADFile::xRenderTextures, 1}, mLightmaps{WADFile::xRenderLightmaps, 1};
    quilltest::ScopedStatic<uint8_t> mVAOs{WADFile::xRenderWithVAOs, 0}, mWire{WADFile::xAlwaysRenderWireframes, 0};
    quilltest::ScopedStatic<uint8_t> mNoAtlas{WADFile::xDisallowTextureAtlas, 0};
    quilltest::ScopedStatic<int> mMaxTexture{AmberBitmap::xMaxTextureSize, AmberBitmap::xMaxTextureSize};
};

void ExpectColour(const Rgb& seen, const Rgb& wanted, int tolerance, const std::string& what)
{
    EXPECT_NEAR(seen.r, wanted.r, tolerance) << what;
    EXPECT_NEAR(seen.g, wanted.g, tolerance) << what;
    EXPECT_NEAR(seen.b, wanted.b, tolerance) << what;
}

Rgb Scaled(const Rgb& c, int by) { return {c.r * by / 255, c.g * by / 255, c.b * by / 255}; }
}

// Without world polygons the level draws its floor and wall polygons and the
// 3D floors over them: the bridge's top flat from above, its bottom flat from
// below; beside the bridge, or with no bridge, the room's own floor and ceiling.
TEST_F(World3D, BridgeIsSeenFromAboveAndFromBelow)
{
    struct Case
    {
        const char* what;
        bool bridge;
        Box room;
        float eyeZ;
        bool up;
        int index;
    } cases[] = {
        {"above the bridge", true, cxCorridor, 100, false, cxTopIndex},
        {"under the bridge", true, cxCorridor, 20, true, cxBottomIndex},
        {"high above the bridge", true, cxCorridor, 300, false, cxTopIndex},
        {"room floor beside it", true, cxRoomA, 100, false, cxFloorIndex},
        {"room ceiling beside it", true, cxRoomA, 20, true, cxCeilIndex},
        {"corridor floor, no bridge", false, cxCorridor, 100, false, cxFloorIndex},
        {"corridor ceiling, no bridge", false, cxCorridor, 20, true, cxCeilIndex},
    };
    for(const Case& c : cases)
    {
        WADFile* level = Build(c.bridge);
        ASSERT_EQ(level->GetWorldPolygonList(), nullptr);
        Frame frame = Draw(*level, c.room.cx(), c.room.cy(), c.eyeZ, c.up);
        ExpectColour(Middle(frame), PaletteColour(c.index), 3, c.what);
    }
}

// The bake turns floors, ceilings, walls, the slope and the bridge into lit
// polygons: counted by kind, each facing the way its surface faces, with its
// lightmap coordinates inside the lightmap.
TEST_F(World3D, BakedPolygonsFaceTheirWayAndMapIntoTheirLightmaps)
{
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath("Root/Images/3DSprites/Trees/X");
    library->AddPath("Root/Images/3DSprites/Bushes/X");
    AmberBitmap* tree = quilltest::RegisterFlatImage("Root/Images/3DSprites/Trees/Tree00", 16, 32, 200, 200, 200);
    AmberBitmap* bush = quilltest::RegisterFlatImage("Root/Images/3DSprites/Bushes/Bush00", 24, 8, 200, 200, 200);
    WADFile* level = Build();
    level->BuildLighting();
    AmberLinkedList* list = level->GetWorldPolygonList();
    ASSERT_NE(list, nullptr);

    // Each plant is two crossed upright planes, a face to each side: four
    // quads as wide and tall as its image, standing on the floor (the bush
    // sunk 12 into it), centred on the thing.
    struct Plant
    {
        AmberBitmap* image;
        float x, y, bottom;
        int faces = 0;
        float normalSum[3] = {0, 0, 0};
        int brightest = 0;
    } plants[] = {{tree, 64.0f, -192.0f, 0.0f}, {bush, 512.0f, -128.0f, -12.0f}};

    int control = 0, floors = 0, ceilings = 0, walls = 0, bridgeTops = 0, bridgeBottoms = 0, bridgeSides = 0,
        slopes = 0;
    for(WorldPolygon* p = static_cast<WorldPolygon*>(list->PushIterator()); p;
        p = static_cast<WorldPolygon*>(list->AutoIterate()))
    {
        ASSERT_GE(p->pointsTotal, 3);
        Plant* plant = p->rTexture == tree ? &plants[0] : p->rTexture == bush ? &plants[1] : nullptr;
        if(plant)
        {
            plant->faces++;
            ASSERT_EQ(p->pointsTotal, 4);
            float w = static_cast<float>(plant->image->GetWidth()), h = static_cast<float>(plant->image->GetHeight());
            EXPECT_NEAR(hypotf(p->points[1].mX - p->points[0].mX, p->points[1].mY - p->points[0].mY), w, 1e-3f);
            EXPECT_NEAR(p->points[0].mZ, plant->bottom + h, 1e-4f);
            EXPECT_NEAR(p->points[2].mZ, plant->bottom, 1e-4f);
            EXPECT_NEAR(p->center.mX, plant->x, 1e-3f);
            EXPECT_NEAR(p->center.mY, plant->y, 1e-3f);
            EXPECT_NEAR(p->normal.mZ, 0.0f, 1e-5f);
            plant->normalSum[0] += p->normal.mX, plant->normalSum[1] += p->normal.mY,
                plant->normalSum[2] += p->normal.mZ;
            int lw = 0, lh = 0;
            uint8_t* luxels = p->lightmap ? p->lightmap->ReadBackPixels(lw, lh) : nullptr;
            for(int k = 0; luxels && k < lw * lh; k++)
                plant->brightest = std::max(plant->brightest, int(luxels[k * 4]));
            free(luxels);
            continue;
        }
        float length = sqrtf(p->normal.mX * p->normal.mX + p->normal.mY * p->normal.mY + p->normal.mZ * p->normal.mZ);
        EXPECT_NEAR(length, 1.0f, 1e-3f);
        float zMin = p->points[0].mZ, zMax = zMin;
        for(int k = 0; k < p->pointsTotal; k++)
        {
            zMin = std::min(zMin, p->points[k].mZ), zMax = std::max(zMax, p->points[k].mZ);
            EXPECT_GE(p->lightmapCoords[k].mX, 0.0f);
            EXPECT_LE(p->lightmapCoords[k].mX, 1.0f);
            EXPECT_GE(p->lightmapCoords[k].mY, 0.0f);
            EXPECT_LE(p->lightmapCoords[k].mY, 1.0f);
        }
        ASSERT_NE(p->lightmap, nullptr);
        EXPECT_GT(p->lightmapWidth * p->lightmapHeight, 0);
        bool flat = zMin == zMax;
        bool inCorridor = p->center.mX > cxCorridor.x0 && p->center.mX < cxCorridor.x1;
        if(p->center.mX >= 1000.0f)
        {
            // The control sector is a small room of its own, from 48 to 64.
            control++;
            EXPECT_GE(zMin, static_cast<float>(cxBridgeBottom));
            EXPECT_LE(zMax, static_cast<float>(cxBridgeTop));
        }
        else if(!flat && fabsf(p->normal.mZ) > 0.1f)
        {
            // Room D's floor: rising 64 over 128 northwards (level y falls).
            slopes++;
            EXPECT_NEAR(p->normal.mZ, 2.0f / sqrtf(5.0f), 1e-3f);
            EXPECT_NEAR(fabsf(p->normal.mY), 1.0f / sqrtf(5.0f), 1e-3f);
            EXPECT_EQ(zMin, 0.0f);
            EXPECT_EQ(zMax, static_cast<float>(cxSlopeTop));
        }
        else if(!flat)
        {
            EXPECT_NEAR(p->normal.mZ, 0.0f, 1e-4f);
            if(zMin == cxBridgeBottom && zMax == cxBridgeTop)
            {
                bridgeSides++;
                // The side faces look out of the corridor.
                float outX = p->center.mX - cxCorridor.cx(), outY = p->center.mY - cxCorridor.cy();
                EXPECT_GT(p->normal.mX * outX + p->normal.mY * outY, 0.0f) << p->center.mX << "," << p->center.mY;
            }
            else
            {
                walls++;
                EXPECT_EQ(zMin, 0.0f);
                EXPECT_EQ(zMax, 128.0f);
                // A wall faces into its room: a step along the normal is inside the map.
                float x = p->center.mX + p->normal.mX * 4.0f, y = -(p->center.mY + p->normal.mY * 4.0f);
                EXPECT_TRUE(x > 0 && x < cxRoomC.x1 && y > 0 && (y < cxRoomA.y1 || (x < cxRoomD.x1 && y < cxRoomD.y1)))
                    << "wall at " << p->center.mX << "," << p->center.mY << " faces out";
            }
        }
        else if(zMin == 0.0f)
        {
            floors++;
            EXPECT_GT(p->normal.mZ, 0.999f);
        }
        else if(zMin == 128.0f)
        {
            ceilings++;
            EXPECT_LT(p->normal.mZ, -0.999f);
        }
        else if(zMin == cxBridgeTop)
        {
            bridgeTops++;
            EXPECT_GT(p->normal.mZ, 0.999f);
            EXPECT_TRUE(inCorridor);
        }
        else if(zMin == cxBridgeBottom)
        {
            bridgeBottoms++;
            EXPECT_LT(p->normal.mZ, -0.999f);
            EXPECT_TRUE(inCorridor);
        }
        else ADD_FAILURE() << "unexpected flat polygon at " << zMin;
    }
    EXPECT_EQ(floors, 3); // A, B, C; D slopes
    EXPECT_EQ(slopes, 1);
    EXPECT_EQ(ceilings, 4); // the four rooms
    EXPECT_EQ(bridgeTops, 1);
    EXPECT_EQ(bridgeBottoms, 1);
    EXPECT_EQ(bridgeSides, 4); // one per edge of the corridor
    EXPECT_EQ(walls, 10);      // the one-sided lines around the four rooms
    EXPECT_EQ(control, 6);     // its floor, its ceiling and its four walls
    for(const Plant& plant : plants)
    {
        EXPECT_EQ(plant.faces, 4);
        // Opposite faces cancel out.
        for(float sum : plant.normalSum) EXPECT_NEAR(sum, 0.0f, 1e-3f);
    }
    // The tree stands near the light, the bush in the dark.
    EXPECT_GT(plants[0].brightest, plants[1].brightest + 40);
    EXPECT_NEAR(plants[1].brightest, WorldPolygon::xLightmapAmbient, 4);
    EXPECT_EQ(list->GetListSize(),
              8 + control + floors + slopes + ceilings + bridgeTops + bridgeBottoms + bridgeSides + walls);

    // The lit room's floor is bright under its light; the dark room only
    // has the ambient light. No atlas yet: drawn without a program.
    level->SetShaderCode(3);
    Frame lit = Draw(*level, cxRoomA.cx(), cxRoomA.cy(), 100, false);
    Frame dark = Draw(*level, cxRoomC.cx(), cxRoomC.cy(), 100, false);
    Rgb floor = PaletteColour(cxFloorIndex), seenLit = Middle(lit), seenDark = Middle(dark);
    EXPECT_GT(seenLit.g, seenDark.g + 60) << seenLit.g << " vs " << seenDark.g;
    ExpectColour(seenDark, Scaled(floor, WorldPolygon::xLightmapAmbient), 6, "dark room at the ambient light");
    EXPECT_GT(seenLit.g, floor.g * 150 / 255);
}

// The cache keeps every texture byte for byte; the atlas it packs holds each
// texture at its own place, none overlapping, all inside.
TEST_F(World3D, CacheKeepsTheTexturesAndTheAtlasPacksThem)
{
    WADFile* built = Build();
    built->BuildLighting();
    std::string cache = mScratch.File("world.agd");
    built->SaveToFile(cache.c_str());
    AmberLinkedList* before = built->GetCompressedTextureList();
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->GetListSize(), 5); // WALL1 and the four flats

    auto pixelsOf = [](AmberBitmap* image, int& w, int& h) {
        uint8_t* bytes = image->ReadBackPixels(w, h);
        std::vector<uint8_t> copy(bytes, bytes + (bytes ? w * h * 4 : 0));
        free(bytes);
        return copy;
    };
    std::vector<std::vector<uint8_t>> original;
    std::vector<std::pair<int, int>> sizes;
    for(int i = 0; i < before->GetListSize(); i++)
    {
        int w = 0, h = 0;
        original.push_back(pixelsOf(static_cast<AmberBitmap*>(before->GetElementBySlot(i)), w, h));
        sizes.push_back({w, h});
        ASSERT_FALSE(original.back().empty());
    }

    // Read back without the atlas: each polygon has its own texture again.
    WADFile::xDisallowTextureAtlas = 1;
    WADFile* own = Load(cache, 3);
    ASSERT_EQ(own->GetTextureAtlas(), nullptr);
    AmberLinkedList* after = own->GetCompressedTextureList();
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetListSize(), before->GetListSize());
    for(int i = 0; i < after->GetListSize(); i++)
    {
        int w = 0, h = 0;
        std::vector<uint8_t> read = pixelsOf(static_cast<AmberBitmap*>(after->GetElementBySlot(i)), w, h);
        EXPECT_EQ(w, sizes[i].first);
        EXPECT_EQ(h, sizes[i].second);
        EXPECT_TRUE(read == original[i]) << "texture " << i;
    }
    ASSERT_EQ(own->GetWorldPolygonList()->GetListSize(), built->GetWorldPolygonList()->GetListSize());

    // With the atlas, on shelves no wider than 192: five textures 264 wide
    // in all take two shelves and the atlas is exactly the limit wide.
    WADFile::xDisallowTextureAtlas = 0;
    AmberBitmap::xMaxTextureSize = 192;
    WADFile* packed = Load(cache, 0);
    AmberBitmap* atlas = packed->GetTextureAtlas();
    ASSERT_NE(atlas, nullptr) << mLoadLog;
    int W = 0, H = 0;
    std::vector<uint8_t> atlasPixels = pixelsOf(atlas, W, H);
    EXPECT_EQ(W, 192);
    Point3DPack* at = packed->GetAtlasPositions();
    ASSERT_NE(at, nullptr);
    const int n = static_cast<int>(sizes.size());
    for(int i = 0; i < n; i++)
    {
        int x = static_cast<int>(at[i].mX), y = static_cast<int>(at[i].mY), w = sizes[i].first, h = sizes[i].second;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, W) << "texture " << i;
        EXPECT_LE(y + h, H) << "texture " << i;
        for(int j = 0; j < i; j++)
        {
            int xj = static_cast<int>(at[j].mX), yj = static_cast<int>(at[j].mY);
            bool apart = x + w <= xj || xj + sizes[j].first <= x || y + h <= yj || yj + sizes[j].second <= y;
            EXPECT_TRUE(apart) << "textures " << i << " and " << j << " overlap";
        }
        // The texture's pixels are in its rectangle (opaque texels stay opaque).
        int wrong = 0;
        for(int r = 0; r < h && y + r < H; r++)
            for(int c = 0; c < w && x + c < W; c++)
                for(int k = 0; k < 4; k++)
                {
                    uint8_t want = original[i][(r * w + c) * 4 + k];
                    if(k == 3) want = want > 191 ? 255 : 0;
                    if(atlasPixels[((y + r) * W + x + c) * 4 + k] != want) wrong++;
                }
        EXPECT_EQ(wrong, 0) << "texture " << i;
    }
}

// After a cache load the level draws the same picture through the fixed
// function with its own textures, through the atlas shader from a display
// list, and through the atlas shader from one vertex array.
TEST_F(World3D, ThreeDrawingPathsGiveTheSamePicture)
{
    WADFile* built = Build();
    built->BuildLighting();
    std::string cache = mScratch.File("paths.agd");
    built->SaveToFile(cache.c_str());

    struct View
    {
        float x, y, z;
        bool up;
    } views[] = {
        {320.0f, -192.0f, 500.0f, false},                // the whole map from above
        {cxCorridor.cx(), cxCorridor.cy(), 20.0f, true}, // under the bridge
        {cxRoomD.cx(), cxRoomD.cy(), 100.0f, false},     // over the slope
    };
    for(const View& v : views)
    {
        WADFile::xDisallowTextureAtlas = 1;
        WADFile::xRenderWithVAOs = 0;
        Frame plain = Draw(*Load(cache, 3), v.x, v.y, v.z, v.up);
        WADFile::xDisallowTextureAtlas = 0;
        WADFile* shaded = Load(cache, 0);
        ASSERT_NE(shaded->GetTextureAtlas(), nullptr);
        Frame shader = Draw(*shaded, v.x, v.y, v.z, v.up);
        WADFile::xRenderWithVAOs = 1;
        Frame vertexArray = Draw(*Load(cache, 0), v.x, v.y, v.z, v.up);
        WADFile::xRenderWithVAOs = 0;

        // Most of the frame is drawn, in the loaded level's even light.
        int drawn = 0;
        for(size_t i = 0; i < plain.px.size(); i += 4) drawn += plain.px[i] + plain.px[i + 1] + plain.px[i + 2] > 30;
        EXPECT_GT(drawn, plain.w * plain.h / 10) << v.x << "," << v.y;
        struct Other
        {
            const char* name;
            const Frame* frame;
        } others[] = {{"shader", &shader}, {"vertex array", &vertexArray}};
        for(const Other& other : others)
        {
            ASSERT_EQ(other.frame->px.size(), plain.px.size());
            // Own textures are filtered linearly and the atlas is not, which
            // softens texel edges by a few pixels: a pixel matches when the
            // plain frame has its colour within 3 pixels of it.
            int differing = 0;
            for(int y = 0; y < plain.h; y++)
                for(int x = 0; x < plain.w; x++)
                {
                    const uint8_t* p = other.frame->At(x, y);
                    bool found = false;
                    for(int dy = -3; dy <= 3 && !found; dy++)
                        for(int dx = -3; dx <= 3 && !found; dx++)
                        {
                            int qx = x + dx, qy = y + dy;
                            if(qx < 0 || qy < 0 || qx >= plain.w || qy >= plain.h) continue;
                            const uint8_t* q = plain.At(qx, qy);
                            found = abs(p[0] - q[0]) <= 12 && abs(p[1] - q[1]) <= 12 && abs(p[2] - q[2]) <= 12;
                        }
                    differing += !found;
                }
            // Thin normal markers may differ, nothing more.
            EXPECT_LT(differing, plain.w * plain.h / 100) << other.name << " at " << v.x << "," << v.y << "," << v.z;
        }
    }
    // The variants: "White" draws the light alone; "Zero" holds coordinates
    // at the texture's edge, so the repeated floor stripes are gone.
    WADFile::xDisallowTextureAtlas = 0;
    Frame lit = mFrames[6];
    Frame white = Draw(*Load(cache, 1), views[2].x, views[2].y, views[2].z, views[2].up);
    ExpectColour(Middle(white), {192, 192, 192}, 2, "light alone");
    Frame zero = Draw(*Load(cache, 2), views[2].x, views[2].y, views[2].z, views[2].up);
    auto stripes = [](const Frame& frame) {
        int n = 0;
        Rgb stripe = Scaled(PaletteColour(cxStripeIndex), 192);
        for(size_t i = 0; i < frame.px.size(); i += 4)
            n += abs(frame.px[i] - stripe.r) < 4 && abs(frame.px[i + 1] - stripe.g) < 4 &&
                 abs(frame.px[i + 2] - stripe.b) < 4;
        return n;
    };
    EXPECT_GT(stripes(lit), lit.w * lit.h / 20);
    EXPECT_LT(stripes(zero), stripes(lit) / 4);
    // The middle of the under-the-bridge view is the bridge's bottom flat in the loaded light.
    ExpectColour(Middle(mFrames[3]), Scaled(PaletteColour(cxBottomIndex), 192), 4, "bridge bottom");
}

namespace
{
struct LevelEye
{
    float x, y, z, heading;
};

// The eye at level point (x, y, z) looking level along the heading, through
// the level's own scale and pitch and its projection's upside-down frustum.
void LookFrom(const LevelEye& e)
{
    glScalef(1.0f, -1.0f, 1.0f);
    glScalef(0.05f, 0.05f, 0.05f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(e.heading, 0.0f, 0.0f, 1.0f);
    glTranslatef(-e.x, -e.y, -e.z);
}

Frame DrawLevelFrom(WADFile& level, const LevelEye& e)
{
    Frame frame = quilltest::DrawInFrustum([&] { LookFrom(e); }, [&] { level.Render(); }, true);
    glDisable(GL_CULL_FACE);
    return frame;
}

// Draws each eye through the items the view holds and through a reference:
// the same pixels, frames with something in them, and, over the eyes, items
// left out. The reference is the whole list, or with immediate set the same
// drawing sent without any list.
void ExpectSamePixelsBothWays(WADFile& level, const std::vector<LevelEye>& eyes, const char* name,
                              bool immediate = false)
{
    int leftOut = 0;
    for(const LevelEye& e : eyes)
    {
        SCOPED_TRACE(std::string(name) + " from " + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                     std::to_string(e.z) + " heading " + std::to_string(e.heading));
        WADFile::xDrawWhatTheViewHolds = 0;
        Frame reference;
        if(immediate)
        {
            reference = quilltest::DrawInFrustum([&] { LookFrom(e); },
                                                 [&] {
                                                     glEnable(GL_CULL_FACE);
                                                     glCullFace(GL_FRONT);
                                                     level.EmitWorldDrawing();
                                                     glDisable(GL_CULL_FACE);
                                                     level.RenderWorldSprites();
                                                 },
                                                 true);
        }
        else reference = DrawLevelFrom(level, e);
        WADFile::xDrawWhatTheViewHolds = 1;
        Frame culled = DrawLevelFrom(level, e);
        ASSERT_EQ(reference.px.size(), culled.px.size());
        int drawn = 0, differing = 0;
        for(size_t i = 0; i < reference.px.size(); i += 4)
        {
            drawn += reference.px[i] + reference.px[i + 1] + reference.px[i + 2] > 0;
            differing += reference.px[i] != culled.px[i] || reference.px[i + 1] != culled.px[i + 1] ||
                         reference.px[i + 2] != culled.px[i + 2];
        }
        EXPECT_GT(drawn, reference.w * reference.h / 10);
        EXPECT_EQ(differing, 0);
        ASSERT_GT(level.GetDrawItemsTotal(), 0);
        leftOut += level.GetDrawItemsTotal() - level.GetDrawItemsCalled();
    }
    EXPECT_GT(leftOut, 0) << name;
}
}

// Calling only the items whose boxes meet the view's frustum (single items on
// our map, runs of them on freedoom's) draws the same picture as replaying
// the whole list, from eyes inside our map (its raw
// polygons, and the cache's world polygons) and inside freedoom2's MAP02.
// Our raw polygons are also held to the drawing sent without a list: under
// the bridge, the software GL's one long list draws the control sector's
// faces in the colour set before their per-vertex white, where the GL draws
// them white without a list and in the items' shorter lists alike.
TEST_F(World3D, DrawingWhatTheViewHoldsKeepsThePixels)
{
    // The frustum alone: the eye's search (nearest first, sectors out of
    // sight left out) has its own test below.
    WADFile::xDrawWhatTheEyeSees = 0;
    struct EyeSearchBackOn
    {
        ~EyeSearchBackOn() { WADFile::xDrawWhatTheEyeSees = 1; }
    } searchBackOn;
    const std::vector<LevelEye> ours = {
        {cxRoomA.cx(), cxRoomA.cy(), 40.0f, 0.0f},         {cxRoomA.cx(), cxRoomA.cy(), 40.0f, 90.0f},
        {cxCorridor.cx(), cxCorridor.cy(), 30.0f, 270.0f}, {cxRoomC.cx(), cxRoomC.cy(), 60.0f, 45.0f},
        {cxRoomD.cx(), cxRoomD.cy(), 80.0f, 180.0f},       {600.0f, 20.0f, 50.0f, 135.0f}};
    // Our map is small: its items each get a list, so the views leave some out.
    const int defaultRun = WADFile::xDrawItemRun;
    WADFile::xDrawItemRun = 1;
    const std::vector<LevelEye> awayFromTheBridge = {ours[0], ours[1], ours[3], ours[5]};
    ExpectSamePixelsBothWays(*Build(), awayFromTheBridge, "our map's polygons");
    ExpectSamePixelsBothWays(*Build(), ours, "our map's polygons, sent without a list", true);
    WADFile* built = Build();
    built->BuildLighting();
    std::string cache = mScratch.File("culled.agd");
    built->SaveToFile(cache.c_str());
    ExpectSamePixelsBothWays(*Load(cache, 0), ours, "our map's world polygons");
    WADFile::xDrawItemRun = defaultRun;

    const std::string wad = QUILL_FREEDOOM_DIR "/usr/share/games/doom/freedoom2.wad";
    if(FILE* probe = fopen(wad.c_str(), "rb")) fclose(probe);
    else GTEST_SKIP() << wad << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    WADFile* map = Open(wad, 1);
    std::vector<LevelEye> theirs;
    for(int i = 0; i < map->GetWorldSpritesTotal(); i++)
        if(map->GetWorldSprites()[i].type == 1)
        {
            const float x = map->GetWorldSprites()[i].x, y = map->GetWorldSprites()[i].y;
            const float z = map->GetHeightAtPoint(x, y) + 41.0f;
            for(float heading : {0.0f, 100.0f, 230.0f}) theirs.push_back({x, y, z, heading});
        }
    const int polygons = map->GetFloorPolysTotal();
    for(int i = 1; i <= 3 && polygons > 0; i++)
    {
        const WAD_FloorPoly& polygon = map->GetFloorPolys()[(i * polygons) / 4];
        if(!polygon.vertices || polygon.verticesTotal < 1) continue;
        float x = 0.0f, y = 0.0f;
        for(int k = 0; k < polygon.verticesTotal; k++) x += polygon.vertices[k].x, y += polygon.vertices[k].y;
        theirs.push_back(
            {x / polygon.verticesTotal, y / polygon.verticesTotal, polygon.heightFloor + 41.0f, 60.0f * i});
    }
    ASSERT_GE(theirs.size(), 3u);
    ExpectSamePixelsBothWays(*map, theirs, "freedoom2 MAP02");
}

namespace
{
// Counts the pixels two frames differ in, and those drawn in the first.
void CountDifferences(const Frame& a, const Frame& b, int& drawn, int& differing)
{
    drawn = differing = 0;
    for(size_t i = 0; i + 2 < a.px.size() && i + 2 < b.px.size(); i += 4)
    {
        drawn += a.px[i] + a.px[i + 1] + a.px[i + 2] > 0;
        differing += a.px[i] != b.px[i] || a.px[i + 1] != b.px[i + 1] || a.px[i + 2] != b.px[i + 2];
    }
}
}

// The plain floor polygons of a run drawn floors first and ceilings after
// draw the same picture as each polygon's floor and ceiling in turn, through
// the same lists (as many, as many called), level and pitched up or down,
// whole and culled: on our map (its bridge's 3D floors and its sloped room
// keep their order among the rest) and on freedoom2's MAP02.
TEST_F(World3D, FlatsDrawnByFaceKeepThePixelsAndTheLists)
{
    struct Case
    {
        std::string name;
        WADFile* level;
        std::vector<LevelEye> eyes;
    };
    std::vector<Case> cases;
    const std::vector<LevelEye> ours = {{cxRoomA.cx(), cxRoomA.cy(), 40.0f, 0.0f},
                                        {cxCorridor.cx(), cxCorridor.cy(), 30.0f, 270.0f},
                                        {cxCorridor.cx(), cxCorridor.cy(), 70.0f, 90.0f},
                                        {cxRoomC.cx(), cxRoomC.cy(), 60.0f, 45.0f},
                                        {cxRoomD.cx(), cxRoomD.cy(), 80.0f, 180.0f}};
    cases.push_back({"our map", Build(), ours});
    const std::string wad = QUILL_FREEDOOM_DIR "/usr/share/games/doom/freedoom2.wad";
    if(FILE* probe = fopen(wad.c_str(), "rb"))
    {
        fclose(probe);
        WADFile* map = Open(wad, 1);
        std::vector<LevelEye> theirs;
        const int polygons = map->GetFloorPolysTotal();
        for(int i = 0; i < 4 && polygons > 0; i++)
        {
            const WAD_FloorPoly& polygon = map->GetFloorPolys()[(i * polygons) / 4];
            if(!polygon.vertices || polygon.verticesTotal < 1) continue;
            float x = 0.0f, y = 0.0f;
            for(int k = 0; k < polygon.verticesTotal; k++) x += polygon.vertices[k].x, y += polygon.vertices[k].y;
            theirs.push_back(
                {x / polygon.verticesTotal, y / polygon.verticesTotal, polygon.heightFloor + 41.0f, 75.0f * i});
        }
        cases.push_back({"freedoom2 MAP02", map, theirs});
    }
    const int defaultRun = WADFile::xDrawItemRun;
    for(const Case& c : cases)
        for(int run : {1, defaultRun})
        {
            WADFile::xDrawItemRun = run;
            for(uint8_t culled : {1, 0})
                for(const LevelEye& e : c.eyes)
                    for(float pitch : {0.0f, 35.0f, -35.0f})
                    {
                        SCOPED_TRACE(c.name + " run " + std::to_string(run) + (culled ? " culled" : " whole") +
                                     " from " + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                                     std::to_string(e.z) + " heading " + std::to_string(e.heading) + " pitch " +
                                     std::to_string(pitch));
                        WADFile::xDrawWhatTheViewHolds = culled;
                        auto look = [&] {
                            glRotatef(pitch, 1.0f, 0.0f, 0.0f);
                            LookFrom(e);
                        };
                        // The same level both ways, its lists compiled
                        // again on the frame after each change.
                        WADFile::xGroupFlatsByFace = 1;
                        c.level->ReleaseDrawingLists();
                        Frame grouped = quilltest::DrawInFrustum(
                            look, [&] { c.level->Render(); }, true);
                        const int groupedItems = c.level->GetDrawItemsTotal(),
                                  groupedCalled = c.level->GetDrawItemsCalled();
                        WADFile::xGroupFlatsByFace = 0;
                        c.level->ReleaseDrawingLists();
                        Frame inTurn = quilltest::DrawInFrustum(
                            look, [&] { c.level->Render(); }, true);
                        const int inTurnItems = c.level->GetDrawItemsTotal(),
                                  inTurnCalled = c.level->GetDrawItemsCalled();
                        WADFile::xGroupFlatsByFace = 1;
                        c.level->ReleaseDrawingLists();
                        glDisable(GL_CULL_FACE);
                        int drawn = 0, differing = 0;
                        CountDifferences(inTurn, grouped, drawn, differing);
                        EXPECT_GT(drawn, inTurn.w * inTurn.h / 10);
                        EXPECT_EQ(differing, 0);
                        EXPECT_EQ(groupedItems, inTurnItems);
                        EXPECT_EQ(groupedCalled, inTurnCalled);
                        if(HasFailure())
                        {
                            mFrames.push_back(inTurn);
                            mFrames.push_back(grouped);
                            WADFile::xDrawItemRun = defaultRun;
                            WADFile::xDrawWhatTheViewHolds = 1;
                            return;
                        }
                    }
        }
    WADFile::xDrawItemRun = defaultRun;
    WADFile::xDrawWhatTheViewHolds = 1;
}

namespace
{
// The eye at level point (x, y, z) through the level's own projection (its
// near plane 2 map units ahead), looking along the heading, pitched.
void LookThroughTheLevelsLens(const LevelEye& e, float pitch)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = static_cast<double>(Global::Shared()->mWindowWidth) / Global::Shared()->mWindowHeight;
    glFrustum(-0.1 * 0.75 * aspect, 0.1 * 0.75 * aspect, 0.075, -0.075, 0.1, 4000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(0.05f, 0.05f, 0.05f);
    glRotatef(90.0f + pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(e.heading, 0.0f, 0.0f, 1.0f);
    glTranslatef(-e.x, -e.y, -e.z);
}

// The depth buffer of the frame just drawn, rows as the frame's.
std::vector<float> ReadDepth(const Frame& frame)
{
    std::vector<float> depth(static_cast<size_t>(frame.w) * frame.h);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frame.w, frame.h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    return depth;
}

// Eyes 41 units over the player starts and over floor polygons spread
// through the map, each turned its own way: where a player could stand, at
// least a player's width from every line and under a ceiling over its head.
std::vector<LevelEye> EyesOver(WADFile& map, int polygonsWanted)
{
    std::vector<LevelEye> eyes;
    for(int i = 0; i < map.GetWorldSpritesTotal(); i++)
        if(map.GetWorldSprites()[i].type == 1)
        {
            const float x = map.GetWorldSprites()[i].x, y = map.GetWorldSprites()[i].y;
            for(float heading : {0.0f, 150.0f}) eyes.push_back({x, y, map.GetHeightAtPoint(x, y) + 41.0f, heading});
        }
    auto clear = [&](float x, float y) {
        for(int l = 0; l < map.GetLinedefsTotal(); l++)
        {
            const UDMFLinedef& line = map.GetLinedefs()[l];
            if(line.v1 < 0 || line.v2 < 0 || line.v1 >= map.GetVerticesTotal() || line.v2 >= map.GetVerticesTotal())
                continue;
            const UDMFVertex& a = map.GetVertices()[line.v1];
            const UDMFVertex& b = map.GetVertices()[line.v2];
            const float dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
            const float t = length > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0f, 1.0f) : 0.0f;
            if(std::hypot(a.x + t * dx - x, a.y + t * dy - y) < 20.0f) return false;
        }
        return true;
    };
    const int polygons = map.GetFloorPolysTotal();
    for(int i = 1; i <= polygonsWanted && polygons > 0; i++)
        for(int j = (i * polygons) / (polygonsWanted + 1); j < polygons; j++)
        {
            const WAD_FloorPoly& polygon = map.GetFloorPolys()[j];
            if(!polygon.vertices || polygon.verticesTotal < 3 || polygon.sector < 0 ||
               polygon.sector >= map.GetSectorsTotal())
                continue;
            float x = 0.0f, y = 0.0f;
            for(int k = 0; k < polygon.verticesTotal; k++) x += polygon.vertices[k].x, y += polygon.vertices[k].y;
            x /= polygon.verticesTotal, y /= polygon.verticesTotal;
            const float z = map.GetHeightAtPoint(x, y) + 41.0f;
            if(z + 16.0f > map.GetSectors()[polygon.sector].heightceiling || !clear(x, y)) continue;
            eyes.push_back({x, y, z, 47.0f * i});
            break;
        }
    return eyes;
}
}

namespace
{
const char* const cxFreedoom2 = QUILL_FREEDOOM_DIR "/usr/share/games/doom/freedoom2.wad";

bool IsFileAtHand(const std::string& path)
{
    FILE* probe = fopen(path.c_str(), "rb");
    if(probe) fclose(probe);
    return probe != nullptr;
}

struct EyeDrawing
{
    Frame whole, seen;
    int drawn = 0, differing = 0;
};

// One eye's frame drawn three ways, through the level's own lens: the whole
// drawing (as one list, or without lists when immediate), every item's list
// in turn, and what the eye's search calls. The search's frame must show
// every pixel of every list's, but where the map's own polygons leave a
// crack (a flat's edge running past a vertex of the wall beside it) or
// touch along an edge: a ray through the crack meets what lies past the
// walls, which the eye's search leaves out, and an edge pixel goes to
// whichever face was drawn first. Those pixels show something no nearer,
// one here and there; without lists, none.
EyeDrawing DrawAsTheEyeSees(
    WADFile& map, const LevelEye& e, float pitch, bool immediate, const std::function<void()>& state = [] {})
{
    EyeDrawing result;
    auto look = [&] {
        LookThroughTheLevelsLens(e, pitch);
        state();
    };
    WADFile::xDrawWhatTheViewHolds = 0;
    result.whole = quilltest::DrawInFrustum(
        look,
        [&] {
            if(!immediate)
            {
                map.Render();
                return;
            }
            glEnable(GL_CULL_FACE);
            glCullFace(GL_FRONT);
            map.EmitWorldDrawing();
            glDisable(GL_CULL_FACE);
            map.RenderWorldSprites();
        },
        true);
    WADFile::xDrawWhatTheViewHolds = 1;
    WADFile::xDrawEveryItem = 1;
    Frame every = quilltest::DrawInFrustum(
        look, [&] { map.Render(); }, true);
    const std::vector<float> everyDepth = ReadDepth(every);
    WADFile::xDrawEveryItem = 0;
    result.seen = quilltest::DrawInFrustum(
        look, [&] { map.Render(); }, true);
    const std::vector<float> seenDepth = ReadDepth(result.seen);
    glDisable(GL_CULL_FACE);
    int differingFromOneList = 0, throughCracks = 0;
    CountDifferences(every, result.seen, result.drawn, result.differing);
    for(size_t i = 0; i < seenDepth.size(); i++)
        if(memcmp(&every.px[i * 4], &result.seen.px[i * 4], 3) != 0) throughCracks += seenDepth[i] >= everyDepth[i];
    EXPECT_EQ(result.differing - throughCracks, 0);
    EXPECT_LE(throughCracks, immediate ? 0 : every.w * every.h / 16000);
    int drawn = 0;
    CountDifferences(result.whole, result.seen, drawn, differingFromOneList);
    EXPECT_LE(differingFromOneList, every.w * every.h / 16000);
    return result;
}
}

// Calling only the items of the sectors the eye can see through the map's
// openings, nearest first, draws the same picture as the whole drawing,
// through the level's own lens: from eyes over freedoom2's MAP02, MAP12 and
// MAP15 and over the sample's own first-person map, level and pitched. The
// whole drawing through every item's list gives the very same pixels; the
// whole drawing as one long list differs in a handful at most, where the
// software GL lays that list's polygons out apart from the short lists'
// (the same with the frustum alone). The sample's map has a bridge, whose
// faces the software GL colours apart in one long list (see
// DrawingWhatTheViewHoldsKeepsThePixels): there the whole drawing is sent
// without a list. Over each map's eyes the search answers (the eye stands
// inside the map) and leaves out lists the frustum held.
TEST_F(World3D, DrawingWhatTheEyeSeesKeepsThePixels)
{
    WADFile::xDrawWhatTheEyeSees = 1;
    struct Case
    {
        std::string name, wad;
        int map, polygons;
        bool immediate;
    };
    std::vector<Case> cases = {
        {"the sample's first-person map", mEngine->Dir() + "/Data/FirstPerson/FirstPerson.wad", 0, 4, true}};
    const std::string freedoom = cxFreedoom2;
    if(IsFileAtHand(freedoom))
    {
        cases.push_back({"freedoom2 MAP02", freedoom, 1, 6, false});
        cases.push_back({"freedoom2 MAP12", freedoom, 11, 6, false});
        cases.push_back({"freedoom2 MAP15", freedoom, 14, 6, false});
    }
    int eyesTotal = 0;
    for(const Case& c : cases)
    {
        WADFile* map = Open(c.wad, c.map);
        ASSERT_GT(map->GetFloorPolysTotal(), 0) << c.name;
        const std::vector<LevelEye> eyes = EyesOver(*map, c.polygons);
        int answered = 0, leftOut = 0, draws = 0;
        for(const LevelEye& e : eyes)
            for(float pitch : {0.0f, -25.0f})
            {
                SCOPED_TRACE(c.name + " from " + std::to_string(e.x) + "," + std::to_string(e.y) + "," +
                             std::to_string(e.z) + " heading " + std::to_string(e.heading) + " pitch " +
                             std::to_string(pitch));
                const EyeDrawing drawing = DrawAsTheEyeSees(*map, e, pitch, c.immediate);
                EXPECT_GT(drawing.drawn, drawing.whole.w * drawing.whole.h / 10);
                answered += map->GetDrawItemsSeenByEye();
                leftOut += map->GetDrawItemsInFrustum() - map->GetDrawItemsCalled();
                draws++;
                if(drawing.differing && mFrames.size() < 4)
                {
                    mFrames.push_back(drawing.whole);
                    mFrames.push_back(drawing.seen);
                }
            }
        eyesTotal += static_cast<int>(eyes.size());
        EXPECT_GT(answered, draws / 2) << c.name;
        EXPECT_GT(leftOut, 0) << c.name;
    }
    if(cases.size() < 4) GTEST_SKIP() << freedoom << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    EXPECT_GE(eyesTotal, 20);
}

// Under the engine's own blending a list with see-through textures is
// called nearest first like the rest when the alpha test drops clear texels
// (each texel then either covers as an opaque one does or leaves no trace),
// and the pixels stay those of every list in turn, from eyes over
// freedoom2's MAP12 and MAP15. Without the alpha test a clear texel hides
// what is drawn behind it later, so there the drawing's own order stays.
TEST_F(World3D, SeeThroughTexturesUnderBlendingKeepThePixels)
{
    const std::string freedoom = cxFreedoom2;
    if(!IsFileAtHand(freedoom)) GTEST_SKIP() << freedoom << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    WADFile::xDrawWhatTheEyeSees = 1;
    const GLboolean alphaWas = glIsEnabled(GL_ALPHA_TEST);
    GLint alphaFunc = GL_ALWAYS;
    GLfloat alphaRef = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    struct Case
    {
        const char* name;
        bool alphaTest, nearestFirst;
    };
    const Case cases[] = {{"the alpha test dropping clear texels", true, true}, {"no alpha test", false, false}};
    for(int index : {11, 14})
    {
        WADFile* map = Open(freedoom, index);
        ASSERT_GT(map->GetFloorPolysTotal(), 0);
        for(const Case& c : cases)
        {
            auto blending = [&] {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                if(c.alphaTest) glEnable(GL_ALPHA_TEST), glAlphaFunc(GL_GREATER, 0.0f);
                else glDisable(GL_ALPHA_TEST);
            };
            int seeThrough = 0;
            for(const LevelEye& e : EyesOver(*map, 8))
            {
                SCOPED_TRACE(std::string(c.name) + " on MAP" + std::to_string(index + 1) + " from " +
                             std::to_string(e.x) + "," + std::to_string(e.y) + " heading " + std::to_string(e.heading));
                if(c.alphaTest) DrawAsTheEyeSees(*map, e, 0.0f, false, blending);
                else
                    quilltest::DrawInFrustum(
                        [&] {
                            LookThroughTheLevelsLens(e, 0.0f);
                            blending();
                        },
                        [&] { map->Render(); }, true);
                if(!map->GetDrawItemsSeenByEye() || !map->CalledSeeThroughItems()) continue;
                seeThrough++;
                EXPECT_EQ(map->CalledItemsNearestFirst(), c.nearestFirst);
            }
            EXPECT_GT(seeThrough, 0) << c.name << " on MAP" << index + 1;
        }
    }
    glDisable(GL_BLEND);
    if(alphaWas) glEnable(GL_ALPHA_TEST);
    else glDisable(GL_ALPHA_TEST);
    glAlphaFunc(static_cast<GLenum>(alphaFunc), alphaRef);
}

// Where a map's floor polygons leave holes in its sectors (freedoom2's
// MAP12 has dozens, from a few to thousands of square units), the search
// lets rays out through each hole's box alone: every box lies over a place
// no floor polygon of the map covers, and eyes beside the holes, looking
// down into them, see the same pixels as through every list.
TEST_F(World3D, TheEyeSeesThroughHolesInTheFloorPolygons)
{
    const std::string freedoom = cxFreedoom2;
    if(!IsFileAtHand(freedoom)) GTEST_SKIP() << freedoom << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    WADFile::xDrawWhatTheEyeSees = 1;
    WADFile* map = Open(freedoom, 11);
    ASSERT_GT(map->GetFloorPolysTotal(), 0);
    // The first frame builds the search.
    quilltest::DrawInFrustum(
        [&] {
            LookThroughTheLevelsLens({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
        },
        [&] { map->Render(); }, true);
    ASSERT_TRUE(map->IsSightByTree());
    const std::vector<WADFile::SightHole> holes = map->GetSightHoles();
    ASSERT_GE(holes.size(), 10u);
    int looked = 0;
    for(const WADFile::SightHole& hole : holes)
    {
        const std::array<float, 4>& box = hole.box;
        SCOPED_TRACE("sector " + std::to_string(hole.sector) + "'s hole box " + std::to_string(box[0]) + "," +
                     std::to_string(box[1]) + " to " + std::to_string(box[2]) + "," + std::to_string(box[3]));
        // Somewhere in the box, no polygon of the sector.
        bool uncovered = false;
        const float stepX = std::max(0.05f, (box[2] - box[0]) / 64.0f),
                    stepY = std::max(0.05f, (box[3] - box[1]) / 64.0f);
        for(float x = box[0] + stepX * 0.5f; x < box[2] && !uncovered; x += stepX)
            for(float y = box[1] + stepY * 0.5f; y < box[3] && !uncovered; y += stepY)
            {
                const WAD_FloorPoly* under = map->FindContainingFloorPoly(x, y);
                uncovered = !under || under->sector != hole.sector;
            }
        EXPECT_TRUE(uncovered);
        // The eye 64 units from the hole's middle, turned to it, looking
        // down; where a player could stand.
        if(looked >= 12) continue;
        const float cx = (box[0] + box[2]) * 0.5f, cy = (box[1] + box[3]) * 0.5f;
        for(int turn = 0; turn < 8 && looked < 12; turn++)
        {
            const float a = static_cast<float>(turn) * 0.785398f;
            const float x = cx + 64.0f * std::cos(a), y = cy + 64.0f * std::sin(a);
            const WAD_FloorPoly* under = map->FindContainingFloorPoly(x, y);
            if(!under || under->sector < 0) continue;
            const UDMFSector& sector = map->GetSectors()[under->sector];
            const float z = static_cast<float>(sector.heightfloor) + 41.0f;
            if(z + 16.0f > sector.heightceiling) continue;
            const LevelEye eye{x, y, z, std::atan2(cx - x, cy - y) * 57.29578f};
            for(float pitch : {-25.0f, -50.0f}) DrawAsTheEyeSees(*map, eye, pitch, false);
            looked++;
            break;
        }
    }
    EXPECT_GE(looked, 8);
}

namespace
{
// The bytes of lump name after the marker of map in a WAD's bytes, or null.
uint8_t* FindMapLump(std::vector<uint8_t>& wad, const char* map, const char* name, int32_t& size)
{
    if(wad.size() < 12) return nullptr;
    auto i32 = [&](size_t at) {
        return static_cast<int32_t>(wad[at] | (wad[at + 1] << 8) | (wad[at + 2] << 16) | (wad[at + 3] << 24));
    };
    const int32_t lumps = i32(4), directory = i32(8);
    bool inMap = false;
    for(int32_t i = 0; i < lumps; i++)
    {
        const size_t entry = static_cast<size_t>(directory) + static_cast<size_t>(i) * 16;
        if(entry + 16 > wad.size()) return nullptr;
        const char* lumpName = reinterpret_cast<const char*>(&wad[entry + 8]);
        if(strncmp(lumpName, map, 8) == 0) inMap = true;
        else if(inMap && strncmp(lumpName, name, 8) == 0)
        {
            size = i32(entry + 4);
            return &wad[static_cast<size_t>(i32(entry))];
        }
    }
    return nullptr;
}
}

namespace
{
// Everything the eye's last search answered, in one row: the sectors seen
// (each with its rank and seen box), the lines seen, the lists called (with
// their ranks), the windows past leaks, the directions closed, the
// horizon's bins, and whether boxes show past a leak (the partition tree's
// boxes, each between the floor and the ceiling of a sector in turn).
std::vector<double> SightAnswer(const WADFile& map)
{
    const WadSight& sight = map.GetSight();
    std::vector<double> leaks;
    for(size_t n = 0; n < sight.mNodes.size(); n++)
        for(const float* b : sight.mNodes[n].box)
        {
            const size_t sector = (n * 7 + (b == sight.mNodes[n].box[1])) % sight.mFloor.size();
            const float box[6] = {b[0], b[1], sight.mFloor[sector], b[2], b[3], sight.mCeiling[sector]};
            leaks.push_back(map.IsSeenInLeak(box));
        }
    std::vector<double> row = {static_cast<double>(sight.mAnswered)};
    for(size_t k = 0; k < sight.mSeenStamp.size(); k++)
        if(sight.mSeenStamp[k] == sight.mStamp)
        {
            row.insert(row.end(), {static_cast<double>(k), static_cast<double>(sight.mRank[k])});
            row.insert(row.end(), sight.mSeenBoxes.begin() + k * 4, sight.mSeenBoxes.begin() + k * 4 + 4);
        }
    for(size_t k = 0; k < sight.mLineSeenStamp.size(); k++)
        if(sight.mLineSeenStamp[k] == sight.mStamp) row.push_back(-1.0 - static_cast<double>(k));
    for(size_t k = 0; k < sight.mListStamp.size(); k++)
        if(sight.mListStamp[k] == sight.mStamp)
            row.insert(row.end(), {static_cast<double>(k), static_cast<double>(sight.mListRank[k])});
    for(const WadSight::Window& w : sight.mLeakWindows)
        row.insert(row.end(), {w.low, w.high, w.down, w.up, w.below, w.above, w.nearest});
    for(const auto& [low, high] : sight.mClosed.spans) row.insert(row.end(), {low, high});
    row.insert(row.end(), sight.mHorizon.floor.begin(), sight.mHorizon.floor.end());
    row.insert(row.end(), sight.mHorizon.ceiling.begin(), sight.mHorizon.ceiling.end());
    row.insert(row.end(), leaks.begin(), leaks.end());
    return row;
}
}

// The walk of a map's partition tree asks its questions of a rough atan2
// first and of the true one only where the rough one's error could change
// the answer, and so does the test of boxes past its leaks: from eyes all over freedoom2's MAP02, MAP12, MAP15 and MAP24,
// turned two ways and pitched, it answers to the last bit what the walk
// through the true atan2 alone answers.
TEST_F(World3D, TheSightsRoughFirstAnswersAreTheTrueOnes)
{
    if(!IsFileAtHand(cxFreedoom2))
        GTEST_SKIP() << cxFreedoom2 << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    WADFile::xDrawWhatTheEyeSees = 1;
    for(int index : {1, 11, 14, 23})
    {
        WADFile* map = Open(cxFreedoom2, index);
        // The first frame builds the search and places the lists.
        quilltest::DrawInFrustum(
            [&] {
                LookThroughTheLevelsLens({0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
            },
            [&] { map->Render(); }, true);
        ASSERT_TRUE(map->IsSightByTree());
        int answered = 0, asked = 0;
        for(const LevelEye& e : EyesOver(*map, 40))
            for(float turn : {0.0f, 120.0f})
                for(float pitch : {0.0f, -25.0f})
                {
                    SCOPED_TRACE("MAP" + std::to_string(index + 1) + " from " + std::to_string(e.x) + "," +
                                 std::to_string(e.y) + "," + std::to_string(e.z) + " heading " +
                                 std::to_string(e.heading + turn) + " pitch " + std::to_string(pitch));
                    LookThroughTheLevelsLens({e.x, e.y, e.z, e.heading + turn}, pitch);
                    WadSight::xRoughFirst = false;
                    const bool trueAnswered = map->SeeFromEye();
                    const std::vector<double> truly = SightAnswer(*map);
                    WadSight::xRoughFirst = true;
                    EXPECT_EQ(map->SeeFromEye(), trueAnswered);
                    const std::vector<double> roughFirst = SightAnswer(*map);
                    ASSERT_EQ(roughFirst.size(), truly.size());
                    const auto differ = std::mismatch(roughFirst.begin(), roughFirst.end(), truly.begin());
                    EXPECT_TRUE(differ.first == roughFirst.end())
                        << "first differs at " << differ.first - roughFirst.begin() << " of " << truly.size();
                    answered += trueAnswered, asked++;
                }
        EXPECT_GT(answered, asked / 2) << "MAP" << index + 1;
    }
}

// A classic map's own partition tree is walked only when it fits the map:
// nodes naming a child twice or out of range, and segs off their lines, are
// refused, and the eye's search goes through the map's openings instead,
// still answering and drawing the level.
TEST_F(World3D, PartitionTreesThatDoNotFitTheMapAreNotWalked)
{
    const std::string freedoom = QUILL_FREEDOOM_DIR "/usr/share/games/doom/freedoom2.wad";
    FILE* in = fopen(freedoom.c_str(), "rb");
    if(!in) GTEST_SKIP() << freedoom << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
    std::vector<uint8_t> original;
    uint8_t chunk[65536];
    for(size_t got; (got = fread(chunk, 1, sizeof chunk, in)) > 0;) original.insert(original.end(), chunk, chunk + got);
    fclose(in);

    struct Case
    {
        const char* name;
        const char* lump;
        std::function<void(uint8_t*, int32_t)> spoil;
        bool tree;
    };
    auto put16 = [](uint8_t* p, int value) { p[0] = value & 0xff, p[1] = (value >> 8) & 0xff; };
    const std::vector<Case> cases = {
        {"as it is", "NODES", [](uint8_t*, int32_t) {}, true},
        {"a node naming the root", "NODES", [&](uint8_t* p, int32_t size) { put16(p + 24, size / 28 - 1); }, false},
        {"a node naming a child twice", "NODES", [&](uint8_t* p, int32_t) { put16(p + 28 + 24, p[24] | (p[25] << 8)); },
         false},
        {"a leaf past the last", "NODES", [&](uint8_t* p, int32_t) { put16(p + 26, 0xffff); }, false},
        {"a seg off its line", "SEGS",
         [&](uint8_t* p, int32_t size) { put16(p + 2, (p[size - 12] | (p[size - 11] << 8))); }, false},
        {"a seg on a line past the last", "SEGS", [&](uint8_t* p, int32_t) { put16(p + 6, 0xfff0); }, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = original;
        int32_t size = 0;
        uint8_t* lump = FindMapLump(bytes, "MAP02", c.lump, size);
        ASSERT_NE(lump, nullptr);
        ASSERT_GT(size, 56);
        c.spoil(lump, size);
        const std::string path = mScratch.File(std::string("spoilt") + std::to_string(&c - cases.data()) + ".wad");
        FILE* out = fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);

        WADFile* map = Open(path, 1);
        const std::vector<LevelEye> eyes = EyesOver(*map, 2);
        ASSERT_FALSE(eyes.empty());
        int answered = 0;
        for(const LevelEye& e : eyes)
        {
            Frame seen =
                quilltest::DrawInFrustum([&] { LookThroughTheLevelsLens(e, 0.0f); }, [&] { map->Render(); }, true);
            glDisable(GL_CULL_FACE);
            int drawn = 0;
            for(size_t i = 0; i + 2 < seen.px.size(); i += 4) drawn += seen.px[i] + seen.px[i + 1] + seen.px[i + 2] > 0;
            EXPECT_GT(drawn, seen.w * seen.h / 10);
            answered += map->GetDrawItemsSeenByEye();
        }
        EXPECT_EQ(map->IsSightByTree(), c.tree);
        EXPECT_GT(answered, 0);
    }
}

namespace
{
// The GL state the world's drawing leaves for what follows it.
struct DrawingLeaves
{
    GLint texture = 0, shadeModel = 0, arrayBuffer = 0, clientUnit = 0, stencilFunc = 0;
    GLboolean texturing = 0, vertexArray = 0, colourArray = 0, texCoordArray = 0;
    GLfloat colour[4] = {0, 0, 0, 0};

    static DrawingLeaves Read()
    {
        DrawingLeaves s;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &s.clientUnit);
        glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        s.vertexArray = glIsEnabled(GL_VERTEX_ARRAY);
        s.colourArray = glIsEnabled(GL_COLOR_ARRAY);
        s.texCoordArray = glIsEnabled(GL_TEXTURE_COORD_ARRAY);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        return s;
    }
    void ExpectSameAs(const DrawingLeaves& o) const
    {
        EXPECT_EQ(texture, o.texture);
        EXPECT_EQ(shadeModel, o.shadeModel);
        EXPECT_EQ(arrayBuffer, o.arrayBuffer);
        EXPECT_EQ(clientUnit, o.clientUnit);
        EXPECT_EQ(stencilFunc, o.stencilFunc);
        EXPECT_EQ(texturing, o.texturing);
        EXPECT_EQ(vertexArray, o.vertexArray);
        EXPECT_EQ(colourArray, o.colourArray);
        EXPECT_EQ(texCoordArray, o.texCoordArray);
        for(int k = 0; k < 4; k++) EXPECT_EQ(colour[k], o.colour[k]) << "colour " << k;
    }
};
}

// A frame of the same view of the same items as the last one draws the
// items found then, cut as they were then, to the same pixels; another eye,
// a state the order depends on (blending), or the items built again finds
// them anew, and the frames after those draw what the change shows.
TEST_F(World3D, TheSameViewDrawsTheItemsFoundForTheLastFrame)
{
    WADFile* level = Build();
    const LevelEye here{cxRoomA.cx(), cxRoomA.cy(), 40.0f, 0.0f}, there{cxRoomC.cx(), cxRoomC.cy(), 60.0f, 45.0f};
    auto draw = [&](const LevelEye& e, bool blend) {
        Frame frame = quilltest::DrawInFrustum(
            [&] {
                LookThroughTheLevelsLens(e, 0.0f);
                if(blend) glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            },
            [&] { level->Render(); }, true);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        return frame;
    };
    level->ReleaseDrawingLists();
    const Frame first = draw(here, false);
    EXPECT_FALSE(level->DrewTheLastView());
    const int called = level->GetDrawItemsCalled();
    const Frame again = draw(here, false);
    EXPECT_TRUE(level->DrewTheLastView());
    EXPECT_EQ(level->GetDrawItemsCalled(), called);
    int drawn = 0, differing = 0;
    CountDifferences(first, again, drawn, differing);
    EXPECT_GT(drawn, first.w * first.h / 10);
    EXPECT_EQ(differing, 0);
    struct Change
    {
        const char* name;
        LevelEye eye;
        bool blend, rebuild;
    };
    const Change changes[] = {{"another eye", there, false, false},
                              {"blending", here, true, false},
                              {"items built again", here, false, true}};
    for(const Change& c : changes)
    {
        SCOPED_TRACE(c.name);
        // The frame each change is held to, drawn with nothing kept.
        level->ReleaseDrawingLists();
        const Frame reference = draw(c.eye, c.blend);
        draw(here, false);
        if(c.rebuild) level->ReleaseDrawingLists();
        const Frame changed = draw(c.eye, c.blend);
        EXPECT_FALSE(level->DrewTheLastView());
        CountDifferences(reference, changed, drawn, differing);
        EXPECT_EQ(differing, 0);
        const Frame kept = draw(c.eye, c.blend);
        EXPECT_TRUE(level->DrewTheLastView());
        CountDifferences(reference, kept, drawn, differing);
        EXPECT_EQ(differing, 0);
    }
}

// The floor and wall items drawn as ranges of one vertex buffer give the
// very pixels of a display list each, call the same items, and leave the GL
// as the lists leave it: on our map (its bridge's faces coloured at each
// vertex, its sloped room) and on freedoom2's MAP02, MAP12 and MAP15, level
// and pitched, through the eye's search, through the frustum alone and
// through every item. The buffer takes fewer calls than it draws primitives:
// ranges sharing a texture go in one, and drawn nearest first a range joins
// the last one of its texture where no range it passes lies near enough to
// share a pixel and a depth with it (fewer calls still on freedoom's maps;
// moved past its neighbours too, it would change a pixel). A colour set for a whole
// wall is the wall's to the last bit: interpolated across its vertices, the
// software GL rounds it a step apart here and there.
TEST_F(World3D, DrawingItemsFromOneBufferKeepsThePixels)
{
    struct Case
    {
        std::string name;
        WADFile* level;
        std::vector<LevelEye> eyes;
    };
    std::vector<Case> cases;
    cases.push_back({"our map",
                     Build(),
                     {{cxRoomA.cx(), cxRoomA.cy(), 40.0f, 0.0f},
                      {cxCorridor.cx(), cxCorridor.cy(), 30.0f, 270.0f},
                      {cxCorridor.cx(), cxCorridor.cy(), 70.0f, 90.0f},
                      {cxRoomC.cx(), cxRoomC.cy(), 60.0f, 45.0f},
                      {cxRoomD.cx(), cxRoomD.cy(), 80.0f, 180.0f}}});
    const bool freedoom = IsFileAtHand(cxFreedoom2);
    if(freedoom)
        for(int map : {1, 11, 14})
        {
            WADFile* level = Open(cxFreedoom2, map);
            cases.push_back({"freedoom2 MAP" + std::to_string(map + 1), level, EyesOver(*level, 3)});
        }
    struct Way
    {
        const char* name;
        uint8_t eyeSees, everyItem;
    };
    const Way ways[] = {{"seen by the eye", 1, 0}, {"in the frustum", 0, 0}, {"every item", 1, 1}};
    int drawnWithFewerCalls = 0, groupedWithFewerCalls = 0;
    for(const Case& c : cases)
        for(const Way& way : ways)
            for(const LevelEye& e : c.eyes)
                for(float pitch : {0.0f, -25.0f})
                {
                    SCOPED_TRACE(c.name + " " + way.name + " from " + std::to_string(e.x) + "," + std::to_string(e.y) +
                                 "," + std::to_string(e.z) + " heading " + std::to_string(e.heading) + " pitch " +
                                 std::to_string(pitch));
                    WADFile::xDrawWhatTheEyeSees = way.eyeSees;
                    WADFile::xDrawEveryItem = way.everyItem;
                    auto look = [&] { LookThroughTheLevelsLens(e, pitch); };
                    Frame frames[3];
                    DrawingLeaves leaves[3];
                    int called[3] = {0, 0, 0}, draws[3] = {0, 0, 0};
                    // Lists, the buffer, the buffer in the items' order.
                    for(int buffer = 0; buffer < 3; buffer++)
                    {
                        WADFile::xDrawItemsFromBuffer = static_cast<uint8_t>(buffer > 0);
                        WADFile::xGroupRangesByTexture = static_cast<uint8_t>(buffer < 2);
                        if(buffer == 2 && !c.level->CalledItemsNearestFirst()) break;
                        c.level->ReleaseDrawingLists();
                        frames[buffer] = quilltest::DrawInFrustum(
                            look,
                            [&] {
                                c.level->Render();
                                leaves[buffer] = DrawingLeaves::Read();
                            },
                            true);
                        glDisable(GL_CULL_FACE);
                        called[buffer] = c.level->GetDrawItemsCalled();
                        draws[buffer] = c.level->GetDrawItemsBufferDraws();
                    }
                    int drawn = 0, differing = 0;
                    CountDifferences(frames[0], frames[1], drawn, differing);
                    EXPECT_GT(drawn, frames[0].w * frames[0].h / 10);
                    EXPECT_EQ(differing, 0);
                    if(draws[2] > 0)
                    {
                        CountDifferences(frames[0], frames[2], drawn, differing);
                        EXPECT_EQ(differing, 0) << "in the items' order";
                    }
                    EXPECT_EQ(called[0], called[1]);
                    EXPECT_EQ(draws[0], 0);
                    EXPECT_GT(draws[1], 0);
                    leaves[1].ExpectSameAs(leaves[0]);
                    drawnWithFewerCalls += draws[1] < called[1];
                    if(draws[2] > 0) EXPECT_LE(draws[1], draws[2]);
                    groupedWithFewerCalls += draws[1] < draws[2];
                    if(HasFailure())
                    {
                        mFrames = {frames[0], frames[1]};
                        break;
                    }
                }
    WADFile::xDrawWhatTheEyeSees = 1;
    WADFile::xDrawEveryItem = 0;
    WADFile::xDrawItemsFromBuffer = 1;
    WADFile::xGroupRangesByTexture = 1;
    for(const Case& c : cases) c.level->ReleaseDrawingLists();
    EXPECT_GT(drawnWithFewerCalls, 0);
    if(freedoom) EXPECT_GT(groupedWithFewerCalls, 0);
    if(!freedoom) GTEST_SKIP() << cxFreedoom2 << " is not at hand (scripts/build.sh, quill_fetch_freedoom)";
}
