// The geometry cache: what is written reads back as the same polygons, and
// damaged or hostile files are refused without touching the level.
#include "LightFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace wadlight;

namespace
{
// A file that cannot be opened gives an empty vector rather than an error, so a failed save shows
// up in the callers as a wrong size or different bytes.
std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A level holding a floor, a wall and a five-point ceiling.
void FillLevel(LitLevel& level)
{
    // Later tests rely on there being exactly three polygons with 4, 4 and 5 points: the expected
    // file size and the "level kept" checks are counted from them.
    level.TakePolygons({FloorSquare(0, 0, 64, 64, 0), MakePolygon({{0, 0, 128}, {300, 0, 128}, {300, 0, 0}, {0, 0, 0}}),
                        MakePolygon({{0, 0, 96}, {0, 50, 96}, {25, 70, 96}, {50, 50, 96}, {50, 0, 96}})});
}

// The ASSERT checks leave only this helper, not the calling test. They come before the loops so
// that neither list is indexed past its end.
void ExpectSamePolygons(AmberLinkedList* a, AmberLinkedList* b)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetListSize(), b->GetListSize());
    for(int i = 0; i < a->GetListSize(); i++)
    {
        auto* p = static_cast<WorldPolygon*>(a->GetElementBySlot(i));
        auto* q = static_cast<WorldPolygon*>(b->GetElementBySlot(i));
        ASSERT_EQ(p->pointsTotal, q->pointsTotal) << i;
        for(int k = 0; k < p->pointsTotal; k++)
        {
            // Positions are compared as raw bytes, stricter than ==: 0.0 and -0.0 would differ
            // here, but not in the coordinates below.
            EXPECT_EQ(memcmp(&p->points[k], &q->points[k], sizeof(Point3DPack)), 0) << i << "/" << k;
            EXPECT_EQ(p->texCoords[k].mX, q->texCoords[k].mX);
            EXPECT_EQ(p->texCoords[k].mY, q->texCoords[k].mY);
            EXPECT_EQ(p->lightmapCoords[k].mX, q->lightmapCoords[k].mX);
            EXPECT_EQ(p->lightmapCoords[k].mY, q->lightmapCoords[k].mY);
        }
        EXPECT_EQ(q->textureSlot, -1);
    }
}

// Field-by-field builder of cache bytes for the hostile cases.
struct Bytes
{
    std::vector<uint8_t> b;
    // Copies up to the terminator but not the terminator itself, so a zero byte in the file needs
    // its own U8(0), as in Header.
    Bytes& Raw(const char* text)
    {
        b.insert(b.end(), text, text + strlen(text));
        return *this;
    }
    Bytes& U8(int v)
    {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& I16(int v)
    {
        U8(v & 0xFF);
        return U8((v >> 8) & 0xFF);
    }
    // Low byte first. The 64-bit parameter lets F pass all 32 bits of a float unsigned, while -1
    // still comes out as four 0xFF bytes.
    Bytes& I32(int64_t v)
    {
        for(int i = 0; i < 4; i++) U8(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& F(float f)
    {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        return I32(bits);
    }
    // One polygon record of 1 + 3 * 28 + 2 = 87 bytes. Float f of vertex k has the value k * 10 +
    // f, so vertex 2 holds 20 to 26 and a swapped or skipped field shows in the value read back.
    Bytes& Triangle(int slot)
    {
        U8(3);
        for(int k = 0; k < 3; k++)
            for(int f = 0; f < 7; f++) F(static_cast<float>(k * 10 + f));
        return I16(slot);
    }
    Bytes& Header(int flags) { return Raw("AGD").U8(0).U8(flags); }
};
}

TEST(GeometryCache, WriteThenReadGivesTheSamePolygons)
{
    quilltest::ScratchDir scratch;
    const std::string path = scratch.File("level.agd");
    LitLevel source;
    FillLevel(source);
    // An old file is replaced whole.
    scratch.Write("level.agd", std::string(5000, 'x'));
    // The 5000 bytes already there are far more than the 408 expected below, so any left-over tail
    // would fail the size check.
    source.SaveToFile(path.c_str());

    std::vector<uint8_t> bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(memcmp(bytes.data(), "AGD\0\7", 5), 0);
    // Header, POLY with two quads and a pentagon, an empty TEXS, and LGHT with
    // three empty lightmaps (no context to read them back): nothing more.
    EXPECT_EQ(bytes.size(), 5u + 8 + 2 * (1 + 4 * 28 + 2) + (1 + 5 * 28 + 2) + 6 + 4 + 3 * 4);
    // Nothing but the cache is left in the folder: the temporary file was renamed over it.
    int entries = 0;
    // If the folder cannot be opened the count stays 0 and the check after it fails. Names
    // starting with a dot are skipped, which covers the "." and ".." entries.
    if(DIR* dir = opendir(scratch.Path().c_str()))
    {
        while(dirent* e = readdir(dir))
            if(e->d_name[0] != '.') entries++;
        closedir(dir);
    }
    EXPECT_EQ(entries, 1);

    LitLevel loaded;
    loaded.Clear(false);
    loaded.LoadFromFile(path.c_str());
    EXPECT_TRUE(loaded.IsReady());
    EXPECT_TRUE(loaded.IsLevelActive());
    ExpectSamePolygons(source.GetWorldPolygonList(), loaded.GetWorldPolygonList());

    // Writing the loaded level again gives the same bytes.
    const std::string again = scratch.File("again.agd");
    // Equal bytes also cover what ExpectSamePolygons does not compare, such as the source's
    // texture slots.
    loaded.SaveToFile(again.c_str());
    EXPECT_EQ(ReadAll(again), bytes);
}

TEST(GeometryCache, SkyPolygonsAreDroppedAndBadSlotsBecomeNone)
{
    Bytes file;
    // Slot -1 is kept as no texture, -2 is the sky polygon that gets dropped, and 7 points past
    // the empty texture list.
    file.Header(7).Raw("POLY").I32(3).Triangle(-1).Triangle(-2).Triangle(7).Raw("TEXS").I16(0).Raw("LGHT");
    // One empty lightmap for each of the three polygons in the file, the dropped one included.
    for(int i = 0; i < 3; i++) file.I16(0).I16(0);
    LitLevel level;
    level.Clear(false);
    quilltest::StderrCapture capture;
    ASSERT_TRUE(level.LoadFromMemory(file.b.data(), static_cast<int64_t>(file.b.size())));
    std::string printed = capture.Take();
    ASSERT_EQ(level.GetWorldPolygonList()->GetListSize(), 2);
    // This is the third triangle of the file. With the sky polygon gone it sits at index 1, which
    // is also the number the error message gives.
    auto* second = static_cast<WorldPolygon*>(level.GetWorldPolygonList()->GetElementBySlot(1));
    EXPECT_EQ(second->textureSlot, -1);
    EXPECT_EQ(second->rTexture, nullptr);
    EXPECT_NE(printed.find("WADFile:LoadFromFile - Error, polygon 1 had a NULL texture in slot 7.\n"),
              std::string::npos)
        << printed;
    // The seven floats of each vertex come back as written.
    EXPECT_EQ(second->points[2].mX, 20.0f);
    EXPECT_EQ(second->texCoords[2].mY, 24.0f);
    EXPECT_EQ(second->lightmapCoords[2].mY, 26.0f);
}

TEST(GeometryCache, HostileBytesAreRefusedAndTheLevelKept)
{
    // The lambda returns a copy, not a reference to the temporary, so each case extends its own
    // sound start: header and one untextured triangle.
    auto base = [] { return Bytes().Header(7).Raw("POLY").I32(1).Triangle(-1); };
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each entry is sound up to one broken spot. The point count of 200 asks for 5600 bytes where
    // 4 follow, and 32767 x 32767 pixels of 4 bytes come to 4294705156, more than a signed 32-bit
    // size can hold.
    std::vector<Case> cases = {
        {"empty", {}},
        {"wrong magic", Bytes().Raw("AGX").U8(0).U8(7).b},
        {"no terminator", Bytes().Raw("AGDX").U8(7).b},
        {"header only", Bytes().Header(7).b},
        {"no polygons flagged", Bytes().Header(0).b},
        {"bad POLY tag", Bytes().Header(1).Raw("POLX").I32(0).b},
        {"negative polygon count", Bytes().Header(1).Raw("POLY").I32(-1).b},
        {"huge polygon count", Bytes().Header(1).Raw("POLY").I32(0x7FFFFFFF).Triangle(-1).b},
        {"polygon past the end", Bytes().Header(1).Raw("POLY").I32(2).Triangle(-1).U8(200).F(1).b},
        {"missing TEXS", base().b},
        {"bad TEXS tag", base().Raw("TEXZ").I16(0).b},
        {"negative texture count", base().Raw("TEXS").I16(-5).b},
        {"texture count past the end", base().Raw("TEXS").I16(30000).I16(1).I16(1).I32(0).b},
        {"second texture header past the end", base().Raw("TEXS").I16(2).I16(1).I16(1).I32(0).I16(1).b},
        {"negative texture size", base().Raw("TEXS").I16(1).I16(-2).I16(4).b},
        {"texture pixels past the end", base().Raw("TEXS").I16(1).I16(32767).I16(32767).I32(0).b},
        {"missing LGHT", base().Raw("TEXS").I16(0).b},
        {"lightmap past the end", base().Raw("TEXS").I16(0).Raw("LGHT").I16(4).I16(4).I32(0).b},
        {"negative lightmap size", base().Raw("TEXS").I16(0).Raw("LGHT").I16(-1).I16(1).b},
    };
    // Every cut of a sound file is refused too.
    std::vector<uint8_t> sound = base().Raw("TEXS").I16(1).I16(1).I16(1).I32(-1).Raw("LGHT").I16(1).I16(1).I32(-1).b;
    // Runs from the empty prefix to one byte short of the whole. The full length is left out
    // because it must load, as the end of the test checks.
    for(size_t cut = 0; cut < sound.size(); cut++)
        cases.push_back({"cut", std::vector<uint8_t>(sound.begin(), sound.begin() + static_cast<long>(cut))});

    for(const Case& c : cases)
    {
        LitLevel level;
        FillLevel(level);
        // Set beforehand so that the IsReady check can tell whether a refused load cleared the
        // flag.
        level.SetReadyForDrawing();
        // The list's address is remembered because a refusal must leave this very list in place,
        // not an equal copy.
        AmberLinkedList* before = level.GetWorldPolygonList();
        EXPECT_FALSE(level.LoadFromMemory(c.bytes.data(), static_cast<int64_t>(c.bytes.size())))
            << c.name << " " << c.bytes.size();
        EXPECT_EQ(level.GetWorldPolygonList(), before) << c.name;
        EXPECT_EQ(before->GetListSize(), 3) << c.name;
        EXPECT_TRUE(level.IsReady()) << c.name;
    }
    LitLevel level;
    level.Clear(false);
    // The uncut bytes load, so the cuts above were refused for their missing end and not for some
    // other flaw in the data.
    EXPECT_TRUE(level.LoadFromMemory(sound.data(), static_cast<int64_t>(sound.size())));
    EXPECT_EQ(level.GetWorldPolygonList()->GetListSize(), 1);
}

TEST(GeometryCache, ARefusedFileIsReportedAndTheGeometryRebuilt)
{
    quilltest::ScratchDir scratch;
    scratch.Write("bad.agd", "AGD");
    LitLevel level;
    FillLevel(level);
    level.SetReadyForDrawing();
    quilltest::StderrCapture capture;
    // Unlike LoadFromMemory, which leaves the level alone on refusal, this call replaces the
    // geometry: the three polygons from FillLevel give way to an empty list.
    level.LoadFromFile(scratch.File("bad.agd").c_str());
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("was refused"), std::string::npos) << printed;
    // Rebuilt from the map, which here has no floors or walls.
    ASSERT_NE(level.GetWorldPolygonList(), nullptr);
    EXPECT_EQ(level.GetWorldPolygonList()->GetListSize(), 0);

    // A missing file leaves the level as it was.
    LitLevel other;
    FillLevel(other);
    // A rebuild would leave no polygons here either, so the count of three shows that a missing
    // file does not start one.
    other.LoadFromFile(scratch.File("none.agd").c_str());
    EXPECT_EQ(other.GetWorldPolygonList()->GetListSize(), 3);
}
