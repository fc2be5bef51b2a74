// Texture upload with a real context: kinds, edge padding, trimming, framed
// tilesets, atlases, and drawing read back from the frame buffer.
#include "Managers.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Bitmap/ImageLimits.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "EngineHarness.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DisplayManager.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using quilltest::EngineHarness;

namespace
{
using Bytes = std::vector<uint8_t>;

// Appends the low size bytes of v, lowest byte first: 0x1234 in two bytes becomes 34 12. Size can
// be at most 8, the width of v.
void Put(Bytes& b, uint64_t v, int size)
{
    for(int i = 0; i < size; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One archive entry. The payload excludes the type field, which WriteArchive puts in front of it.
struct Lump
{
    std::string mName;
    std::string mType;
    Bytes mPayload;
};

// Writes an archive by hand; names must be given in ascending order.
void WriteArchive(const std::string& path, const std::vector<Lump>& lumps)
{
    // The archive is a 16-byte signature, a 32-bit lump count, a directory, then the lump bodies.
    // A directory entry is a length byte, the name and a 64-bit offset. A body is a 10-byte type
    // field followed by the payload.
    Bytes head{'A', 'm', 'b', 'e', 'r', 'L', 'u', 'm', 'p', 'F', 'i', 'l', 'e', '1', '0', '0'};
    Put(head, lumps.size(), 4);
    size_t directory = head.size();
    // Offsets count from the start of the file, so the size of the whole directory must be known
    // before its first entry is written. A single lump named Flag gives 20 + 1 + 4 + 8 = 33 as its
    // offset.
    for(const Lump& l : lumps) directory += 1 + l.mName.size() + 8;
    uint64_t offset = directory;
    Bytes body;
    for(const Lump& l : lumps)
    {
        // The length takes one byte, so a name can have at most 255 characters.
        head.push_back(static_cast<uint8_t>(l.mName.size()));
        head.insert(head.end(), l.mName.begin(), l.mName.end());
        Put(head, offset, 8);
        Bytes type(10, 0);
        // The zero fill pads shorter types. The type must not be longer than the ten bytes of the
        // field.
        memcpy(type.data(), l.mType.data(), l.mType.size());
        body.insert(body.end(), type.begin(), type.end());
        body.insert(body.end(), l.mPayload.begin(), l.mPayload.end());
        // Has to advance by exactly what was added to body, or every later directory entry would
        // point to the wrong place.
        offset += 10 + l.mPayload.size();
    }
    FILE* f = fopen(path.c_str(), "wb");
    // A failed ASSERT only leaves this function, and it needs the function to return void.
    ASSERT_NE(f, nullptr);
    fwrite(head.data(), 1, head.size(), f);
    fwrite(body.data(), 1, body.size(), f);
    fclose(f);
}

// Builds a sound image lump whose true size equals its stored size, so it counts as untrimmed. The
// header takes 29 bytes, and the single hitbox with its count takes the last 9. The broken lumps
// further down are made by cutting or changing these bytes.
Bytes ImagePayload(int kind, int w, int h, const Bytes& data, int xo = 0, int yo = 0)
{
    Bytes b;
    Put(b, static_cast<uint64_t>(kind), 1);
    for(int v : {w, h, xo, yo, w, h}) Put(b, static_cast<uint32_t>(v), 4);
    Put(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    b.push_back(1); // one hitbox
    for(int v : {1, 2, 3, 4}) Put(b, static_cast<uint16_t>(v), 2);
    return b;
}

Bytes Solid(int w, int h, std::initializer_list<uint8_t> rgba)
{
    Bytes b;
    for(int i = 0; i < w * h; i++) b.insert(b.end(), rgba);
    return b;
}

struct TexSize
{
    int mW, mH;
};

// Asks the driver for the size of mip level 0, which can differ from the size the bitmap reports.
// The texture stays bound afterwards, and TexturePixels depends on that.
TexSize SizeOf(uint32_t texture)
{
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    return {w, h};
}

Bytes TexturePixels(uint32_t texture)
{
    TexSize s = SizeOf(texture);
    Bytes out(static_cast<size_t>(s.mW) * s.mH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads from the texture that SizeOf has just bound. Row 0 of the texture comes first, and
    // compressed textures are returned unpacked.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Gives each test a booted engine and an archive manager. The bitmap settings that tests change
// most are saved after the boot and put back at the end, so one test's padding or size limit does
// not reach the next. Settings outside these three have to be restored by the test itself.
class ImageUpload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The boot comes first, so the values saved below are the ones the engine starts with and
        // TearDown does not undo its work.
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        memcpy(mFlags, AmberBitmap::xStaticFlags, sizeof(mFlags));
        mPad = AmberBitmap::xPadSpriteForEdging;
        mMax = AmberBitmap::xMaxTextureSize;
    }
    void TearDown() override
    {
        memcpy(AmberBitmap::xStaticFlags, mFlags, sizeof(mFlags));
        AmberBitmap::xPadSpriteForEdging = mPad;
        AmberBitmap::xMaxTextureSize = mMax;
    }
    // Writes the lumps to a file in the harness folder and opens it. The path is the same on every
    // call, so a test that calls twice closes the manager before the second. The returned pointer
    // is the fixture's own member and must not be deleted.
    AmberLumpManager* OpenArchive(const std::vector<Lump>& lumps)
    {
        std::string path = mEngine.Dir() + "/images.alf";
        WriteArchive(path, lumps);
        // EXPECT and not ASSERT, because this function returns a value.
        EXPECT_TRUE(mManager.Open(path.c_str()));
        return &mManager;
    }

    // Declared before the manager, so it is destroyed after it and the engine outlives the open
    // archive.
    EngineHarness mEngine{"sample"};
    AmberLumpManager mManager;
    int mFlags[ALB_FLAGS_TOTAL];
    bool mPad;
    int mMax;
};
}

TEST_F(ImageUpload, KindsSizesAndPadding)
{
    Bytes tenByTen = Solid(10, 10, {9, 8, 7, 255});
    // Short claims 10 x 10 raw pixels, which need 400 bytes, and brings 40.
    AmberLumpManager* lumps = OpenArchive({{"Mono", "IMAGE", ImagePayload(7, 32, 32, {10, 20, 30, 255})},
                                           {"Raw", "IMAGE", ImagePayload(1, 10, 10, tenByTen, 3, 4)},
                                           {"Short", "IMAGE", ImagePayload(1, 10, 10, Bytes(40, 1))}});
    AmberBitmap::xPadSpriteForEdging = false;
    AmberBitmap* mono = lumps->GetImage("Mono");
    ASSERT_NE(mono, nullptr);
    TexSize s = SizeOf(mono->GetGLTextureHandle());
    EXPECT_EQ(s.mW, 1);
    EXPECT_EQ(s.mH, 1);
    // The texture is a single pixel, but the bitmap keeps the lump's 32 x 32 and so covers the
    // same area when drawn.
    EXPECT_EQ(mono->GetWidth(), 32);
    EXPECT_EQ(mono->GetHeight(), 32);
    EXPECT_EQ(TexturePixels(mono->GetGLTextureHandle()), (Bytes{10, 20, 30, 255}));
    EXPECT_TRUE(mono->GetInternalFlip());
    EXPECT_EQ(mono->GetHitbox(0).mBot, 4);
    // The lump has one hitbox, so slot 1 is out of range and answers zeros.
    EXPECT_EQ(mono->GetHitbox(1).mLft, 0);
    delete mono;

    AmberBitmap::xPadSpriteForEdging = true;
    AmberBitmap* raw = lumps->GetImage("Raw");
    ASSERT_NE(raw, nullptr);
    s = SizeOf(raw->GetGLTextureHandle());
    // Two clear pixels on each side: 10 + 4.
    EXPECT_EQ(s.mW, 14);
    EXPECT_EQ(s.mH, 14);
    // The offset moves back by the edge, 3 - 2 and 4 - 2, so the visible pixels stay where the
    // lump put them.
    EXPECT_EQ(raw->GetXOffset(), 1);
    EXPECT_EQ(raw->GetYOffset(), 2);
    EXPECT_EQ(raw->GetWidth(), 14);
    // The frame size is unchanged by padding; only the stored size grows.
    EXPECT_EQ(raw->GetTrueWidth(), 10);
    Bytes pixels = TexturePixels(raw->GetGLTextureHandle());
    EXPECT_EQ(pixels[3], 0);                // the frame is clear
    EXPECT_EQ(pixels[(2 * 14 + 2) * 4], 9); // the image starts at (2, 2)
    delete raw;

    quilltest::StderrCapture capture;
    EXPECT_EQ(lumps->GetImage("Short"), nullptr);
    EXPECT_EQ(lumps->GetImage("Missing"), nullptr);
    std::string printed = capture.Take();
    const std::string archive = lumps->GetOpenPath();
    // A refused lump gives two lines, one from the parser with the reason and one from the loader.
    // A missing lump likewise gives one from the name search and one from the loader.
    EXPECT_NE(printed.find("AmberLumpManager:  Error, image lump Short of " + archive), std::string::npos) << printed;
    EXPECT_NE(printed.find("Failed, can't find data for image Short in " + archive + "\n"), std::string::npos);
    EXPECT_NE(printed.find("Error in ALF file " + archive + ": no lump is named Missing\n"), std::string::npos);
    EXPECT_NE(printed.find("Failed, can't find data for image Missing in " + archive + "\n"), std::string::npos);
}

// An image loaded at once is uploaded from where its lump was read (the
// file's window, a read of its own, the archive in memory); a precache taken
// for later holds its own copy. Each gives the pixels its lump stores, in
// both reading modes, for images inside and beyond one window's reach, one
// after another from the same archive.
TEST_F(ImageUpload, ImagesUploadTheirLumpsPixelsWhereverTheyWereRead)
{
    // The seed shifts every byte, so bytes left over from another image do not compare equal.
    // Pixel 1, channel 2, seed 3 gives 7 + 62 + 3 = 72. Larger sums wrap at 256.
    auto pattern = [](int w, int h, int seed) {
        Bytes b;
        for(int i = 0; i < w * h; i++)
            for(int c = 0; c < 4; c++) b.push_back(static_cast<uint8_t>(i * 7 + c * 31 + seed));
        return b;
    };
    struct Case
    {
        const char* name;
        int w, h;
    };
    // 16x16 lies in one window; 200x100 (80,000 bytes) is read apart, and
    // so are E, larger, and F, smaller, read where E's bytes were.
    const std::vector<Case> cases = {{"A", 16, 16},   {"B", 200, 100}, {"C", 16, 16},
                                     {"D", 200, 100}, {"E", 300, 120}, {"F", 180, 100}};
    std::vector<Lump> lumps;
    // The position in the table is the seed, so the checks below can build the same pixels again.
    for(size_t i = 0; i < cases.size(); i++)
        lumps.push_back(
            {cases[i].name, "IMAGE",
             ImagePayload(1, cases[i].w, cases[i].h, pattern(cases[i].w, cases[i].h, static_cast<int>(i)))});
    // The fixture does not save this switch, so the test keeps the old value and puts it back at
    // the end.
    bool memoryMode = VirtualFile::xUseRAMLoading;
    AmberBitmap::xPadSpriteForEdging = false;
    for(bool inMemory : {false, true})
    {
        SCOPED_TRACE(inMemory ? "memory mode" : "drive mode");
        VirtualFile::xUseRAMLoading = inMemory;
        // The mode is set and the old archive closed before the file is written and opened again,
        // so the whole round runs in one mode.
        mManager.Close();
        AmberLumpManager* archive = OpenArchive(lumps);
        // A precache taken first keeps its pixels through the loads after it.
        AmberBitmapPrecache* later = archive->GetImageData("A");
        ASSERT_NE(later, nullptr);
        for(size_t i = 0; i < cases.size(); i++)
        {
            SCOPED_TRACE(cases[i].name);
            AmberBitmap* image = archive->GetImage(cases[i].name);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(TexturePixels(image->GetGLTextureHandle()), pattern(cases[i].w, cases[i].h, static_cast<int>(i)));
            EXPECT_EQ(image->GetWidth(), cases[i].w);
            EXPECT_EQ(image->GetHitbox(0).mBot, 4);
            delete image;
        }
        // The precache is used only now, after six other loads from the same archive. If it
        // pointed into a shared read buffer, these pixels would belong to a later image.
        uint32_t texture = AmberBitmap::UploadCompressed(later);
        EXPECT_EQ(TexturePixels(texture), pattern(16, 16, 0));
        GLuint name = texture;
        glDeleteTextures(1, &name);
        // The upload does not take over the precache, so it is freed separately from the texture.
        AmberBitmapPrecache::FreePrecache(later);
    }
    VirtualFile::xUseRAMLoading = memoryMode;
}

// A broken image lump too long for the read-ahead window, read from the
// drive between loads of a large image, is refused with its own error line
// by both readers, and the large image still loads whole after it.
TEST_F(ImageUpload, BrokenLumpsAfterALargeImageGiveTheirOwnErrors)
{
    auto pattern = [](int w, int h) {
        Bytes b;
        for(int i = 0; i < w * h; i++)
            for(int c = 0; c < 4; c++) b.push_back(static_cast<uint8_t>(i * 5 + c * 17));
        return b;
    };
    Bytes large = ImagePayload(1, 200, 120, pattern(200, 120));
    // Both broken lumps are longer than a read-ahead window, so they are read
    // apart, as the large image is.
    Bytes noHitboxes = large;
    // Nine bytes are the hitbox count and the four 16-bit sides of its one box, so the lump now
    // ends with its last pixel.
    noHitboxes.resize(noHitboxes.size() - 9);
    Bytes overclaim = large;
    // The length is 200 x 120 x 4 = 96,000, or 0x00017700. With the new top byte it becomes
    // 0x7F017700, still positive but far larger than the lump, so a check for negative lengths
    // would not catch it.
    overclaim[28] = 0x7f; // the pixel data length's top byte
    struct Case
    {
        const char* name;
        const char* wrong;
    };
    const std::vector<Case> broken = {{"NoHitboxes", "has no hitbox count"},
                                      {"Overclaim", "claims more pixel data than it holds"}};
    bool memoryMode = VirtualFile::xUseRAMLoading;
    // Only drive mode reads a long lump apart, which is the path this test is about.
    VirtualFile::xUseRAMLoading = false;
    AmberBitmap::xPadSpriteForEdging = false;
    AmberLumpManager* archive = OpenArchive(
        {{"Large", "IMAGE", large}, {"NoHitboxes", "IMAGE", noHitboxes}, {"Overclaim", "IMAGE", overclaim}});
    const std::string path = archive->GetOpenPath();
    for(const Case& c : broken)
    {
        // The line names the lump and its archive.
        const std::string line =
            "AmberLumpManager:  Error, image lump " + std::string(c.name) + " of " + path + " " + c.wrong + "\n";
        SCOPED_TRACE(c.name);
        // Loads the large image before each broken one, so a reader that reused its bytes would
        // find valid data where the broken lump should fail.
        AmberBitmap* image = archive->GetImage("Large");
        ASSERT_NE(image, nullptr);
        delete image;
        quilltest::StderrCapture capture;
        // Two readers are tried: one makes a bitmap at once, the other a precache for later. Each
        // must print the line itself, which is why it is searched for twice below.
        EXPECT_EQ(archive->GetImage(c.name), nullptr);
        EXPECT_EQ(archive->GetImageData(c.name), nullptr);
        std::string printed = capture.Take();
        size_t at = printed.find(line);
        EXPECT_NE(at, std::string::npos) << printed;
        EXPECT_NE(printed.find(line, at + 1), std::string::npos) << printed;
        // The refusal must not leave the reader in a state that spoils the next good load.
        image = archive->GetImage("Large");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(TexturePixels(image->GetGLTextureHandle()), pattern(200, 120));
        delete image;
    }
    VirtualFile::xUseRAMLoading = memoryMode;
}

TEST_F(ImageUpload, OversizedImagesAreTrimmedWithOneWarning)
{
    AmberBitmap::xMaxTextureSize = 16;
    // The warning is given once and then held back by this flag. Clearing it makes the result
    // independent of images trimmed earlier in the same process.
    AmberBitmap::xHasWarnedTrim = false;
    Bytes wide(32 * 4 * 4);
    for(int y = 0; y < 4; y++)
        for(int x = 0; x < 32; x++) wide[(y * 32 + x) * 4] = static_cast<uint8_t>(x * 8 + y);
    quilltest::StderrCapture capture;
    uint32_t first = AmberBitmap::UploadData(wide.data(), 32, 4);
    // The second upload is trimmed in the same way but must stay silent.
    uint32_t second = AmberBitmap::UploadData(wide.data(), 32, 4);
    std::string printed = capture.Take();
    ASSERT_NE(first, 0u);
    TexSize s = SizeOf(first);
    EXPECT_EQ(s.mW, 16);
    EXPECT_EQ(s.mH, 4);
    Bytes pixels = TexturePixels(first);
    // Column 15 of row 1 must be 121. Had the data been read as rows of 16, this place would hold
    // column 31 of row 0, which is 248.
    EXPECT_EQ(pixels[(1 * 16 + 15) * 4], 15 * 8 + 1); // the first 16 columns of each row
    const std::string warning =
        "==[WARNING]==\n The engine had to trim a bitmap off as it was too large for your OpenGL "
        "implementation. Visual bugs may result!\n";
    size_t at = printed.find(warning);
    EXPECT_NE(at, std::string::npos);
    // Searching again from just past the first match proves there is no second warning.
    EXPECT_EQ(printed.find(warning, at + 1), std::string::npos);
    GLuint names[2] = {first, second};
    glDeleteTextures(2, names);
}

TEST_F(ImageUpload, ARawLumpPastTheLargestTextureIsTrimmedNotRefused)
{
    AmberBitmap::xPadSpriteForEdging = false;
    AmberBitmap::xMaxTextureSize = 16;
    AmberBitmap::xHasWarnedTrim = false;
    // Two limits play a part: this one is used when the lump is parsed and xMaxTextureSize when it
    // is uploaded. Both are set to 16 so that the lump passes the first and is trimmed by the
    // second.
    quilltest::ScopedStatic limit(imagelimits::gReportedMaxTextureSide, 16);
    Bytes wide(32 * 4 * 4);
    for(int y = 0; y < 4; y++)
        for(int x = 0; x < 32; x++) wide[(y * 32 + x) * 4] = static_cast<uint8_t>(x * 8 + y);
    AmberLumpManager* lumps = OpenArchive({{"Wide", "IMAGE", ImagePayload(1, 32, 4, wide)}});
    quilltest::StderrCapture capture;
    AmberBitmap* image = lumps->GetImage("Wide");
    const std::string printed = capture.Take();
    ASSERT_NE(image, nullptr) << printed;
    EXPECT_NE(printed.find("The engine had to trim a bitmap off"), std::string::npos) << printed;
    TexSize s = SizeOf(image->GetGLTextureHandle());
    EXPECT_EQ(s.mW, 16);
    EXPECT_EQ(s.mH, 4);
    EXPECT_EQ(TexturePixels(image->GetGLTextureHandle())[(1 * 16 + 15) * 4], 15 * 8 + 1);
    EXPECT_EQ(image->GetWidth(), 32); // the bitmap keeps the lump's size
    delete image;
}

TEST_F(ImageUpload, PaddedTilesets)
{
    AmberBitmap::xPadSpriteForEdging = false;
    // The tile size decides how GetPaddedTileImage cuts the image, so it is set before any tileset
    // is loaded.
    AmberLumpManager::xTileSizeX = 16;
    AmberLumpManager::xTileSizeY = 16;
    // Runs is a sound but empty image, one end mark for each of its 20 rows, so it can only be
    // refused for its kind.
    AmberLumpManager* lumps = OpenArchive({{"Runs", "IMAGE", ImagePayload(8, 40, 20, Bytes(2 * 20, 0))},
                                           {"Small", "IMAGE", ImagePayload(1, 8, 8, Solid(8, 8, {1, 2, 3, 4}))},
                                           {"Tiles", "IMAGE", ImagePayload(1, 40, 20, Solid(40, 20, {5, 6, 7, 255}))}});
    AmberBitmap* tiles = lumps->GetPaddedTileImage("Tiles");
    ASSERT_NE(tiles, nullptr);
    TexSize s = SizeOf(tiles->GetGLTextureHandle());
    // 40 / 16 gives 2 whole columns and 20 / 16 one row; the 8 columns and 4 rows left over are
    // dropped. Each tile grows from 16 to 18 pixels, which makes 36 x 18.
    EXPECT_EQ(s.mW, 36);
    EXPECT_EQ(s.mH, 18);
    EXPECT_EQ(tiles->GetTrueWidth(), 36);
    EXPECT_EQ(tiles->GetTrueHeight(), 18);
    delete tiles;

    AmberBitmap* small = lumps->GetPaddedTileImage("Small");
    ASSERT_NE(small, nullptr);
    // No whole 16 x 16 tile fits into 8 x 8, so the image is uploaded as it is, without frames.
    EXPECT_EQ(SizeOf(small->GetGLTextureHandle()).mW, 8);
    delete small;

    // A tileset that is not raw pixels is refused.
    quilltest::StderrCapture capture;
    EXPECT_EQ(lumps->GetPaddedTileImage("Runs"), nullptr);
    EXPECT_NE(capture.Take().find("is not untrimmed raw pixels"), std::string::npos);
}

TEST_F(ImageUpload, AtlasSharesOneTexture)
{
    bool savedDisallow = AmberBitmap::xDisallowAtlasing;
    float savedSize = AmberBitmap::xAtlasMaxSize;
    AmberBitmap::xDisallowAtlasing = false;
    // Must be on before the images are loaded, because each joins the atlas as it is loaded.
    AmberBitmap::xIsAtlasModeActive = true;
    AmberBitmap::xAtlasMaxSize = 64.0f;
    AmberBitmap::xPadSpriteForEdging = false;
    AmberLumpManager* lumps = OpenArchive({{"A", "IMAGE", ImagePayload(1, 4, 4, Solid(4, 4, {200, 0, 0, 255}))},
                                           {"B", "IMAGE", ImagePayload(7, 8, 8, {0, 200, 0, 255})}});
    // The first image loaded becomes the owner of the atlas, and later ones are added to its list.
    AmberBitmap* a = lumps->GetImage("A");
    AmberBitmap* b = lumps->GetImage("B");
    // A member deleted before the atlas is finished leaves the owner's list.
    delete lumps->GetImage("B");
    // The list holds the members without the owner: only the first B is left once the second has
    // been deleted.
    EXPECT_EQ(a->GetAtlasList()->GetListSize(), 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetGLTextureHandle(), 0u); // nothing until the atlas is finished
    // Builds the shared texture and hands its handle and the atlas coordinates to the members.
    a->FinishAtlas();
    EXPECT_NE(a->GetGLTextureHandle(), 0u);
    EXPECT_EQ(b->GetGLTextureHandle(), a->GetGLTextureHandle());
    // B lies directly to the right of A's four columns. It is a one-colour image and takes a
    // single texel, so it spans 4/64 to 5/64 while its width stays 8.
    EXPECT_FLOAT_EQ(b->GetAtlasLft(), 4.0f / 64.0f);
    EXPECT_FLOAT_EQ(b->GetAtlasRgt(), 5.0f / 64.0f);
    EXPECT_EQ(b->GetWidth(), 8);
    Bytes pixels = TexturePixels(a->GetGLTextureHandle());
    EXPECT_EQ(pixels[0], 200);
    // Pixel 4 of row 0 is B's texel, and the second byte is its green.
    EXPECT_EQ(pixels[4 * 4 + 1], 200);
    delete b; // a member never deletes the shared texture
    delete a;
    AmberBitmap::xDisallowAtlasing = savedDisallow;
    AmberBitmap::xIsAtlasModeActive = false;
    AmberBitmap::xAtlasMaxSize = savedSize;
}

TEST_F(ImageUpload, ArchiveImagesDrawTopRowAtTheTop)
{
    // Stored bottom row first: row 0 blue (bottom), row 1 red (top).
    Bytes data = Solid(2, 1, {0, 0, 255, 255});
    Bytes red = Solid(2, 1, {255, 0, 0, 255});
    data.insert(data.end(), red.begin(), red.end());
    AmberLumpManager* lumps = OpenArchive({{"Flag", "IMAGE", ImagePayload(1, 2, 2, data)}});
    AmberBitmap* flag = lumps->GetImage("Flag");
    ASSERT_NE(flag, nullptr);

    // Drawn at the top left of the canvas; the lit box is found in the frame
    // buffer and sampled in its upper (row 0) or lower (row 1) half.
    DisplayManager::LetterboxOffsets();
    // Draws the image on a black frame, finds the box of lit pixels and returns the colour in the
    // middle column of its upper or lower half. Finding the box first makes the check independent
    // of window size and letterboxing.
    auto drawAndRead = [&](int flags, int row) {
        // A stencil test left on by earlier drawing could hide the image.
        glDisable(GL_STENCIL_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DisplayManager::StdOrtho();
        // Full white leaves the image's own colours unchanged.
        QuillmossColor::SetMixer(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        flag->DrawScaled(0.0f, 0.0f, 100.0f, 100.0f, flags);
        DisplayManager::CleanOrtho();
        glFinish();
        int w = Global::Shared()->mWindowWidth;
        int h = Global::Shared()->mWindowHeight;
        std::vector<uint8_t> all(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        // The bounds start inside out, so the first lit pixel sets all four, and a maxx of -1
        // means that none was found.
        int minx = w, maxx = -1, miny = h, maxy = -1;
        for(int y = 0; y < h; y++)
            for(int x = 0; x < w; x++)
                if(all[(static_cast<size_t>(y) * w + x) * 4] || all[(static_cast<size_t>(y) * w + x) * 4 + 2])
                {
                    minx = std::min(minx, x);
                    maxx = std::max(maxx, x);
                    miny = std::min(miny, y);
                    maxy = std::max(maxy, y);
                }
        // No colour byte can be -1, so an empty frame fails every comparison and the index below
        // is never built from empty bounds.
        if(maxx < 0) return std::vector<int>{-1, -1, -1};
        // Frame-buffer rows count from the bottom.
        int x = (minx + maxx) / 2;
        // A quarter in from the edge is the middle of that half, well away from the seam between
        // the colours. With rows 0 to 199 lit, row 0 samples 150 and row 1 samples 49.
        int y = row == 0 ? maxy - (maxy - miny) / 4 : miny + (maxy - miny) / 4;
        const uint8_t* pixel = &all[(static_cast<size_t>(y) * w + x) * 4];
        return std::vector<int>{pixel[0], pixel[1], pixel[2]};
    };
    EXPECT_EQ(drawAndRead(0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(drawAndRead(0, 1), (std::vector<int>{0, 0, 255}));
    // Mirrored vertically, the bottom row comes up.
    EXPECT_EQ(drawAndRead(2, 0), (std::vector<int>{0, 0, 255}));
    // Zero scale draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    flag->DrawScaled(0.0f, 0.0f, 0.0f, 3.0f);
    delete flag;
}

TEST_F(ImageUpload, ExtractBitmapTakesTheDummysPlace)
{
    AmberBitmap::xPadSpriteForEdging = false;
    AmberLumpManager* lumps = OpenArchive({{"Red", "IMAGE", ImagePayload(1, 3, 2, Solid(3, 2, {255, 0, 0, 255}))}});
    quilltest::Managers swapped;
    // The Lua functions take their archive from the global manager, so it points to the test's
    // archive while the scripts run.
    swapped.Lend(&Global::mLumpManager, lumps);
    // The boot's dummy image, if the boot has not made it.
    const uint8_t white[4] = {255, 255, 255, 255};
    if(!DataLibrary::Fetch()->GetEntry("Root/Images/System/System/DummyPixel"))
        DataLibrary::Fetch()->RegisterPointer("Root/Images/System/System/DummyPixel", new AmberBitmap(white, 1, 1),
                                              &AmberBitmap::DeleteThis);
    void* dummy = DataLibrary::Fetch()->GetEntry("Root/Images/System/System/DummyPixel");
    ASSERT_NE(dummy, nullptr);
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    // The folder has to be added before anything is put into it; the last call of the second
    // script shows what happens without it.
    ASSERT_EQ(luaL_dostring(L, R"(
        DL_AddPath("Root/Images/Test/Set/")
        DL_ExtractDummyBitmap("Root/Images/Test/Set/Slot")
    )"),
              LUA_OK);
    // The slot holds the dummy's own pointer and not a copy. Whatever later replaces it must
    // therefore leave the dummy alive, as is checked below.
    EXPECT_EQ(DataLibrary::Fetch()->GetEntry("Root/Images/Test/Set/Slot"), dummy);
    quilltest::StderrCapture capture;
    // One script covers success, a padded tileset, a missing lump and paths that cannot be filed.
    // The failures only print a line, so the script as a whole still has to end with LUA_OK.
    ASSERT_EQ(luaL_dostring(L, R"(
        DL_ExtractBitmap("Red", "Root/Images/Test/Set/Slot")
        DL_ExtractBitmap("Red", "Root/Images/Test/Set/Tiles", true)
        DL_ExtractBitmap("Missing", "Root/Images/Test/Set/None")
        DL_ExtractBitmap("Red", "Root/Images/Test/Short")
        DL_ReportBitmap("Root/Images/Test/Set/Slot")
        DL_ReportBitmap("Root/Images/Test/Set/None")
        DL_ExtractDummyBitmap("Root/Images/Nowhere/Set/Slot")
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    // Gives the global manager back before any check that could leave the test early.
    swapped.Release();
    std::string printed = capture.Take();
    DataLibrary* library = DataLibrary::Fetch();
    auto* slot = static_cast<AmberBitmap*>(library->GetEntry("Root/Images/Test/Set/Slot"));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(static_cast<void*>(slot), dummy);
    EXPECT_EQ(library->GetEntry("Root/Images/System/System/DummyPixel"), dummy); // the dummy itself lives on
    EXPECT_EQ(slot->GetWidth(), 3);
    EXPECT_NE(library->GetEntry("Root/Images/Test/Set/Tiles"), nullptr);
    EXPECT_EQ(library->GetEntry("Root/Images/Test/Set/None"), nullptr);
    EXPECT_NE(printed.find("DL_ExtractBitmap:  Failed, no Bitmap named Missing found.\n"), std::string::npos);
    // A path with too few parts for the library to file says so.
    EXPECT_EQ(library->GetEntry("Root/Images/Test/Short"), nullptr);
    EXPECT_NE(printed.find("DL_ExtractBitmap:  Failed, no library folder can hold Root/Images/Test/Short.\n"),
              std::string::npos);
    EXPECT_NE(printed.find("Bitmap Root/Images/Test/Set/Slot exists, 3 x 2\n"), std::string::npos);
    EXPECT_NE(printed.find("Bitmap Root/Images/Test/Set/None does not exist.\n"), std::string::npos);
    // So does the dummy's, for a path whose folder was never made.
    EXPECT_EQ(library->GetEntry("Root/Images/Nowhere/Set/Slot"), nullptr);
    EXPECT_NE(
        printed.find("DL_ExtractDummyBitmap:  Failed, no library folder can hold Root/Images/Nowhere/Set/Slot.\n"),
        std::string::npos);
}

TEST_F(ImageUpload, CompressedKindsAndHandles)
{
    // One DXT1 block of pure red (both end points 0xF800, every index 0).
    const uint8_t block[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    // A 4 x 4 image is a single block, and the last argument is the 8 bytes it takes.
    uint32_t texture = AmberBitmap::UploadCompressed(block, 4, 4, 0, 3, 8);
    ASSERT_NE(texture, 0u);
    GLint compressed = 0, format = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(compressed, GL_TRUE);
    EXPECT_EQ(format, 0x83F0);
    Bytes pixels = TexturePixels(texture);
    // 0xF800 has all five red bits set and no green or blue, which unpacks to 255, 0, 0.
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    // Short compressed data uploads nothing.
    quilltest::StderrCapture capture;
    // At 8 x 8 the same kind needs four blocks, 32 bytes, and only 8 are given. The length must be
    // checked before the driver is asked to read from the pointer.
    EXPECT_EQ(AmberBitmap::UploadCompressed(block, 8, 8, 0, 3, 8), 0u);
    capture.Take();

    // The bitmap owns the texture; assigning 0 deletes it and leaves it empty.
    AmberBitmap bitmap(texture);
    // No size was passed in, so the bitmap has to read it from the texture.
    EXPECT_EQ(bitmap.GetWidth(), 4);
    EXPECT_EQ(bitmap.GetTrueHeight(), 4);
    bitmap.AssignHandle(0, true, false);
    EXPECT_EQ(bitmap.GetGLTextureHandle(), 0u);
    // The texture is already gone here, so the test does not delete it itself.
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
    bitmap.Draw(); // nothing to draw, and no fault
}
