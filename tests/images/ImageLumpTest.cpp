// Image lumps on the CPU side: line-run decoding, edge padding, stored-size
// checks, framed tilesets, and hostile lumps that must be refused.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Bitmap/ImageLimits.h"
#include "Managers/External/AmberLumpManager.h"
#include "LumpBytes.h"
#include "Managers.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using lumpbytes::Bytes;
using lumpbytes::I32;
using lumpbytes::U16;

// A pixel whose four bytes are all the same marker value.
void Px(Bytes& b, uint8_t v) { b.insert(b.end(), {v, v, v, v}); }

// Marker of each decoded pixel (its red byte), row 0 of the block first.
std::vector<int> Markers(const uint8_t* block, int w, int h)
{
    // One byte in four is enough, because Px writes the same value to all four bytes of a pixel.
    std::vector<int> out;
    for(int i = 0; i < w * h; i++) out.push_back(block[i * 4]);
    return out;
}

// One table row for the run decoder: packed input with its kind and size, and the pixels that must
// come out. The refusal table leaves mExpected empty, since a refused image has no pixels.
struct RunCase
{
    const char* mName;
    // 8 packs the image as runs along rows, 9 as runs down columns.
    int mKind;
    int mWidth;
    int mHeight;
    Bytes mData;
    std::vector<int> mExpected; // texture row 0 first
};

// Joins runs and end marks into one stream. Order matters, as a run belongs to whichever row or
// column the end marks before it have reached.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for(const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One run: a 16-bit pixel count, a 16-bit start position within the row or column, then four bytes
// a pixel. The count is written as given and not checked against the markers, so a well-formed run
// needs the two to agree.
Bytes RunOf(unsigned count, unsigned start, std::initializer_list<uint8_t> markers)
{
    Bytes b;
    U16(b, count);
    U16(b, start);
    for(uint8_t m : markers) Px(b, m);
    return b;
}

// A zero count closes the current row or column. It has no start field, so the mark is two bytes
// long, which is also the least that a row or column can take up.
Bytes End()
{
    Bytes b;
    U16(b, 0);
    return b;
}

// Saves the padding switch when built and puts it back when the scope ends, so a test that leaves
// early through an ASSERT does not change the setting for the tests after it.
struct Restore
{
    bool mPad = AmberBitmap::xPadSpriteForEdging;
    ~Restore() { AmberBitmap::xPadSpriteForEdging = mPad; }
};
}

TEST(ImageRuns, DecodeTable)
{
    // Expected pixels are listed from texture row 0, the bottom of the picture. In the first
    // vertical case, 2 x 3, markers 1 and 2 run down column 0 from the top, so they land in
    // texture rows 2 and 1, at indexes 4 and 2. Marker 3 starts at position 2 of column 1, which
    // is texture row 0, index 1.
    const std::vector<RunCase> cases = {
        // First stored row is the top of the image: texture row height - 1.
        {"horizontal rows top first",
         8,
         3,
         2,
         Concat({RunOf(2, 0, {1, 2}), End(), RunOf(1, 2, {3}), End()}),
         {0, 0, 3, 1, 2, 0}},
        {"horizontal data ends early leaves rows clear",
         8,
         2,
         3,
         Concat({RunOf(2, 0, {7, 8}), End()}),
         {0, 0, 0, 0, 7, 8}},
        {"horizontal two runs in one row", 8, 4, 1, Concat({RunOf(1, 0, {5}), RunOf(1, 3, {6}), End()}), {5, 0, 0, 6}},
        {"horizontal ends after the last row", 8, 1, 1, Concat({RunOf(1, 0, {9}), End(), RunOf(1, 0, {4})}), {9}},
        // Vertical runs start from the top of a column.
        {"vertical columns from the left",
         9,
         2,
         3,
         Concat({RunOf(2, 0, {1, 2}), End(), RunOf(1, 2, {3}), End()}),
         {0, 3, 2, 0, 1, 0}},
        {"vertical empty column", 9, 2, 1, Concat({End(), RunOf(1, 0, {4}), End()}), {0, 4}},
    };
    for(const RunCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // GetDataFrom rewrites these three with the size of its result, so it gets copies and the
        // table keeps the input values.
        int w = c.mWidth, h = c.mHeight, len = static_cast<int>(c.mData.size());
        uint8_t* out = AmberBitmap::GetDataFrom(c.mData.data(), w, h, c.mKind, len);
        ASSERT_NE(out, nullptr);
        // The sizes stay as they were only if no edge is added, so this test needs
        // xPadSpriteForEdging to be false on entry.
        EXPECT_EQ(w, c.mWidth);
        EXPECT_EQ(h, c.mHeight);
        // The length went in as the packed size and comes back as the decoded one.
        EXPECT_EQ(len, w * h * 4);
        EXPECT_EQ(Markers(out, w, h), c.mExpected);
        // Runs always decode into a new block here, and it belongs to the caller.
        free(out);
    }
}

TEST(ImageRuns, HostileRunsAreRefused)
{
    // Each case breaks one bound. In the first, start 2 plus count 2 reaches 4 in a row of 3. In
    // the third, a count of 8 needs 32 bytes of pixels and 4 follow. In the last, 4 pixels need 16
    // bytes and 8 follow.
    const std::vector<RunCase> cases = {
        {"run past the row end", 8, 3, 1, RunOf(2, 2, {1, 2}), {}},
        {"run start far outside", 8, 3, 1, RunOf(1, 60000, {1}), {}},
        {"run longer than its data", 8, 8, 1, Concat({Bytes{8, 0, 0, 0}, Bytes(4, 1)}), {}},
        {"header cut after the count", 8, 2, 1, Bytes{1, 0}, {}},
        {"vertical run past the column end", 9, 1, 2, RunOf(3, 0, {1, 2, 3}), {}},
        {"vertical run longer than its data", 9, 1, 4, Concat({Bytes{4, 0, 0, 0}, Bytes(8, 1)}), {}},
    };
    for(const RunCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A fresh capture for each case keeps the message of an earlier case from satisfying the
        // check below.
        quilltest::StderrCapture capture;
        int w = c.mWidth, h = c.mHeight, len = static_cast<int>(c.mData.size());
        EXPECT_EQ(AmberBitmap::GetDataFrom(c.mData.data(), w, h, c.mKind, len), nullptr);
        EXPECT_NE(capture.Take().find("AmberBitmap:  Error"), std::string::npos);
    }
}

TEST(ImageData, KindsAndPadding)
{
    Restore restore;
    Bytes raw;
    for(int i = 0; i < 4; i++) Px(raw, static_cast<uint8_t>(10 + i));

    AmberBitmap::xPadSpriteForEdging = false;
    int w = 2, h = 2, len = 16;
    // With padding off, raw pixels need no work, so the input pointer itself comes back and there
    // is nothing to free.
    EXPECT_EQ(AmberBitmap::GetDataFrom(raw.data(), w, h, 1, len), raw.data()); // kept in place

    // One colour: 1 x 1, whatever the header says.
    w = 32, h = 32, len = 4;
    EXPECT_EQ(AmberBitmap::GetDataFrom(raw.data(), w, h, 7, len), raw.data());
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);

    // Unknown kinds give nothing.
    for(int kind : {0, 2, 10, 255})
    {
        w = 2, h = 2, len = 16;
        EXPECT_EQ(AmberBitmap::GetDataFrom(raw.data(), w, h, kind, len), nullptr) << kind;
    }

    // Padding: (w + 4) x (h + 4), pixel (x, y) at (x + 2, y + 2), the rest clear.
    AmberBitmap::xPadSpriteForEdging = true;
    w = 2, h = 2, len = 16;
    uint8_t* padded = AmberBitmap::GetDataFrom(raw.data(), w, h, 1, len);
    ASSERT_NE(padded, nullptr);
    // The larger image needs a block of its own, so this one has to be freed, unlike the results
    // above.
    ASSERT_NE(padded, raw.data());
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(len, 6 * 6 * 4);
    std::vector<int> m = Markers(padded, 6, 6);
    // Pixel (0, 0) moves to (2, 2), index 14 in a row of 6. The other three follow at 15, 20 and
    // 21.
    EXPECT_EQ(m[2 * 6 + 2], 10);
    EXPECT_EQ(m[2 * 6 + 3], 11);
    EXPECT_EQ(m[3 * 6 + 2], 12);
    EXPECT_EQ(m[3 * 6 + 3], 13);
    int lit = 0;
    // The markers 10 to 13 are all non-zero, so a count of exactly four shows that nothing was
    // written into the edge.
    for(int v : m) lit += v != 0;
    EXPECT_EQ(lit, 4);
    free(padded);

    // Runs pad by themselves.
    Bytes runs = Concat({RunOf(1, 0, {9}), End()});
    // The 1 x 1 image grows to 5 x 5 while it is decoded, and its only pixel lands at index 12.
    w = 1, h = 1, len = static_cast<int>(runs.size());
    uint8_t* paddedRuns = AmberBitmap::GetDataFrom(runs.data(), w, h, 8, len);
    ASSERT_NE(paddedRuns, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(Markers(paddedRuns, 5, 5)[2 * 5 + 2], 9);
    free(paddedRuns);

    // Compressed data is never padded, and must hold its blocks.
    Bytes blocks(8 * 4, 0);
    // An 8 x 8 image is four blocks of 4 x 4. Kind 3 takes 8 bytes a block, so 32 bytes are just
    // enough. Padding is still switched on, and the unchanged pointer and width show that it was
    // passed over.
    w = 8, h = 8, len = 32;
    EXPECT_EQ(AmberBitmap::GetDataFrom(blocks.data(), w, h, 3, len), blocks.data());
    EXPECT_EQ(w, 8);
    w = 8, h = 8, len = 31;
    quilltest::StderrCapture capture;
    EXPECT_EQ(AmberBitmap::GetDataFrom(blocks.data(), w, h, 6, len), nullptr); // DXT5 needs 64
}

TEST(ImageData, ShortOrHugeDataIsRefused)
{
    Bytes tiny(16, 1);
    quilltest::StderrCapture capture;
    struct Case
    {
        int mKind, mW, mH, mLen;
    };
    // The first case needs 36 bytes and has 16. The fourth needs 0x7FFF x 0x7FFF x 4 =
    // 4,294,705,156 bytes, which does not fit a signed 32-bit int and would wrap to a negative
    // number, so the size check has to be made in a wider type.
    for(Case c : std::vector<Case>{
            {1, 3, 3, 16}, {7, 5, 5, 3}, {1, 100000, 1, 16}, {1, 0x7FFF, 0x7FFF, 16}, {8, -4, 2, 16}, {1, 2, 2, 0}})
    {
        int w = c.mW, h = c.mH, len = c.mLen;
        EXPECT_EQ(AmberBitmap::GetDataFrom(tiny.data(), w, h, c.mKind, len), nullptr) << c.mKind << " " << c.mW;
    }
}

TEST(ImageTiles, FramesEveryTileWithItsOwnEdge)
{
    // 4 x 2 image of two 2 x 2 tiles; markers 1..8 row by row.
    Bytes raw;
    // The stored rows are 1 2 3 4 and 5 6 7 8, so the left tile holds 1 2 over 5 6 and the right
    // one 3 4 over 7 8.
    for(int i = 1; i <= 8; i++) Px(raw, static_cast<uint8_t>(i));
    // The arguments after the pixels are the row width in pixels, the tile columns and rows, and
    // the tile width and height.
    uint8_t* framed = AmberBitmap::BuildPaddedTiles(raw.data(), 4, 2, 1, 2, 2);
    ASSERT_NE(framed, nullptr);
    // 2 x (2 + 2) by 1 x (2 + 2).
    std::vector<int> expected = {
        1, 1, 2, 2, 3, 3, 4, 4, //
        1, 1, 2, 2, 3, 3, 4, 4, //
        5, 5, 6, 6, 7, 7, 8, 8, //
        5, 5, 6, 6, 7, 7, 8, 8,
    };
    // Every tile repeats its own border pixels outwards by one. Where the tiles meet, the row
    // reads 2 2 3 3, so a sample taken just outside a tile still finds that tile's colour and not
    // its neighbour's.
    EXPECT_EQ(Markers(framed, 8, 4), expected);
    free(framed);
    // No columns means no tiles, and the answer is null and not an empty block.
    EXPECT_EQ(AmberBitmap::BuildPaddedTiles(raw.data(), 4, 0, 1, 2, 2), nullptr);
    // A row shorter than the tiles it would hold is refused.
    EXPECT_EQ(AmberBitmap::BuildPaddedTiles(raw.data(), 3, 2, 1, 2, 2), nullptr);
}

// ---- Whole lumps -------------------------------------------------------------------
namespace
{
// Lays out a whole image lump: a kind byte, seven 32-bit fields, the pixel data, then the hitbox
// part. That makes a header of 29 bytes, with the data length at offset 25. A dataLen of INT32_MIN
// means the real size of data; any other value, negative ones included, is written as it stands so
// that a lump can lie about its length. The default tail is a hitbox count of 0.
Bytes ImageLump(int kind, int tw, int th, int xo, int yo, int w, int h, const Bytes& data, int dataLen = INT32_MIN,
                Bytes tail = {0})
{
    Bytes b{static_cast<uint8_t>(kind)};
    I32(b, tw);
    I32(b, th);
    I32(b, xo);
    I32(b, yo);
    I32(b, w);
    I32(b, h);
    I32(b, dataLen == INT32_MIN ? static_cast<int>(data.size()) : dataLen);
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}
}

TEST(ImageLumps, ReadsEveryField)
{
    Bytes pixels;
    for(int i = 0; i < 6; i++) Px(pixels, static_cast<uint8_t>(i));
    Bytes hitboxes{2};
    // The mask keeps the low 16 bits of a negative value: -2 is stored as 0xFFFE and must be read
    // back as -2.
    for(int v : {1, -2, 3, 4, 5, 6, 7, -8}) U16(hitboxes, static_cast<unsigned>(v) & 0xFFFF);
    // The true size of 10 x 12 differs from the stored 3 x 2, as in a trimmed sprite, so a reader
    // that mixed up the two pairs would fail below.
    Bytes lump = ImageLump(1, 10, 12, 3, 4, 3, 2, pixels, INT32_MIN, hitboxes);
    AmberBitmapPrecache* p =
        AmberLumpManager::ParseImageLump(lump.data(), static_cast<uint32_t>(lump.size()), "Sprite");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mKind, 1);
    EXPECT_EQ(p->mTrueWidth, 10);
    EXPECT_EQ(p->mTrueHeight, 12);
    EXPECT_EQ(p->mXOffset, 3);
    EXPECT_EQ(p->mYOffset, 4);
    EXPECT_EQ(p->mWidth, 3);
    EXPECT_EQ(p->mHeight, 2);
    EXPECT_EQ(p->mDataLen, 24);
    EXPECT_EQ(Bytes(p->mData, p->mData + 24), pixels);
    ASSERT_EQ(p->mHitboxesTotal, 2);
    // Each hitbox is four values in the order left, top, right, bottom. -2 is the second value of
    // the first box and -8 the last of the second.
    EXPECT_EQ(p->mHitboxes[0].mTop, -2);
    EXPECT_EQ(p->mHitboxes[1].mBot, -8);
    EXPECT_TRUE(AmberBitmapPrecache::HoldsRawPixels(p));
    AmberBitmapPrecache::FreePrecache(p);

    // Kind 0 answers a record with its kind only.
    Bytes bad = ImageLump(0, 1, 1, 0, 0, 1, 1, Bytes(4, 0));
    quilltest::StderrCapture capture;
    p = AmberLumpManager::ParseImageLump(bad.data(), static_cast<uint32_t>(bad.size()), "Broken");
    // A pointer that is not null does not promise pixels: this record has no data, so a caller has
    // to look at the kind or ask HoldsRawPixels first.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mKind, 0);
    EXPECT_EQ(p->mData, nullptr);
    EXPECT_FALSE(AmberBitmapPrecache::HoldsRawPixels(p));
    AmberBitmapPrecache::FreePrecache(p);
    EXPECT_NE(capture.Take().find("Compression error in Broken\n"), std::string::npos);
}

TEST(ImageLumps, HostileLumpsAreRefused)
{
    // Sixteen bytes are exactly a raw 2 x 2 image, so the cases built on that size are sound
    // except for the fault they are named after.
    Bytes px16(16, 7);
    struct Case
    {
        const char* mName;
        Bytes mLump;
    };
    // Run images are measured against two bytes for each row or column. The 4 x 4 case needs 8 and
    // has 6. The 12032 x 31244 case needs 62,488 and has 6, while its decoded block would take
    // about 1.5 GB. In the last case, three hitboxes need 24 bytes and 4 follow the count.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", Bytes{1, 2, 0, 0, 0}},
        {"data length beyond the lump", ImageLump(1, 2, 2, 0, 0, 2, 2, px16, 1000)},
        {"negative data length", ImageLump(1, 2, 2, 0, 0, 2, 2, px16, -5)},
        {"raw data shorter than w*h*4", ImageLump(1, 4, 4, 0, 0, 4, 4, px16)},
        {"one colour without its colour", ImageLump(7, 4, 4, 0, 0, 4, 4, Bytes(3, 1))},
        {"negative width", ImageLump(1, 2, 2, 0, 0, -2, 2, px16)},
        {"huge sizes", ImageLump(1, 2, 2, 0, 0, 0x40000000, 0x40000000, px16)},
        {"compressed data short of its blocks", ImageLump(4, 8, 8, 0, 0, 8, 8, Bytes(16, 0))},
        {"run image of no size", ImageLump(8, 0, 0, 0, 0, 0, 5, Bytes{0, 0})},
        // A few bytes of runs cannot end the rows of a huge image: refused
        // before its block is allocated and cleared.
        {"row runs too short for their rows", ImageLump(8, 16, 8, 0, 0, 12032, 31244, Bytes(6, 0))},
        {"column runs too short for their columns", ImageLump(9, 16, 8, 0, 0, 11792, 32768, Bytes(8, 0))},
        {"row runs one row mark short", ImageLump(8, 4, 4, 0, 0, 4, 4, Bytes(6, 0))},
        {"no hitbox count", ImageLump(1, 2, 2, 0, 0, 2, 2, px16, INT32_MIN, {})},
        {"hitboxes beyond the lump", ImageLump(1, 2, 2, 0, 0, 2, 2, px16, INT32_MIN, {3, 1, 2, 3, 4})},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        quilltest::StderrCapture capture;
        EXPECT_EQ(AmberLumpManager::ParseImageLump(c.mLump.data(), static_cast<uint32_t>(c.mLump.size()), "Bad"),
                  nullptr);
        // The message has to name the lump, so null alone does not pass.
        EXPECT_NE(capture.Take().find("Error, image lump Bad"), std::string::npos);
    }
}

TEST(ImageLumps, SidesPastTheLargestTextureTheGLReportedAreRefused)
{
    // Lowers the limit for this test only; the old value returns when the scope ends.
    quilltest::ScopedStatic limit(imagelimits::gReportedMaxTextureSide, 64);
    // Two zero bytes for each of the 65 rows make a complete, empty run image, so the height is
    // the only thing left to refuse.
    const Bytes tall = ImageLump(8, 2, 2, 0, 0, 2, 65, Bytes(2 * 65, 0));
    quilltest::StderrCapture capture;
    EXPECT_EQ(AmberLumpManager::ParseImageLump(tall.data(), static_cast<uint32_t>(tall.size()), "Tall"), nullptr);
    EXPECT_EQ(capture.Take(),
              "AmberLumpManager:  Error, image lump Tall is 2x65, larger than the largest texture (64)\n");
    // A side equal to the limit is still accepted.
    const Bytes fits = ImageLump(8, 2, 2, 0, 0, 2, 64, Bytes(2 * 64, 0));
    AmberBitmapPrecache* p = AmberLumpManager::ParseImageLump(fits.data(), static_cast<uint32_t>(fits.size()), "Fits");
    ASSERT_NE(p, nullptr);
    AmberBitmapPrecache::FreePrecache(p);
    // Raw pixels past the limit are kept: the upload trims them.
    const Bytes wide = ImageLump(1, 65, 2, 0, 0, 65, 2, Bytes(65 * 2 * 4, 7));
    quilltest::StderrCapture quiet;
    p = AmberLumpManager::ParseImageLump(wide.data(), static_cast<uint32_t>(wide.size()), "Wide");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mWidth, 65);
    // Parsing stays silent about the extra width, since the warning belongs to the upload.
    EXPECT_EQ(quiet.Take(), "");
    AmberBitmapPrecache::FreePrecache(p);
}

TEST(ImageLumps, TheFuzzersSlowFindsAreRefusedAtOnce)
{
    // Each file is the fuzz target's input: a mode byte, then the lump.
    int files = 0;
    for(const auto& entry : std::filesystem::directory_iterator(QUILL_IMAGE_REGRESSIONS))
    {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(input.size(), 1u);
        // Sets padding from the same bit of the mode byte as the fuzz target does, so each file is
        // replayed under the setting it was found with.
        quilltest::ScopedStatic pad(AmberBitmap::xPadSpriteForEdging, (input[0] & 2) != 0);
        quilltest::StderrCapture capture;
        EXPECT_EQ(AmberLumpManager::ParseImageLump(input.data() + 1, static_cast<uint32_t>(input.size() - 1), "Found"),
                  nullptr);
        EXPECT_NE(capture.Take().find("Error, image lump Found holds"), std::string::npos);
        // The decoder alone refuses them as well, without allocating the image.
        auto field = [&](size_t at) {
            // The fields are stored lowest byte first. The top byte is widened to unsigned before
            // its shift, because a value of 0x80 or more shifted by 24 does not fit a signed int.
            return static_cast<int>(input[at] | (input[at + 1] << 8) | (input[at + 2] << 16) |
                                    (static_cast<uint32_t>(input[at + 3]) << 24));
        };
        // Offsets count the mode byte, so each lies one past its place in the lump: kind at 1,
        // true size at 2 and 6, offsets at 10 and 14, then width, height and data length here, and
        // the data from 30.
        int w = field(18), h = field(22), len = field(26);
        quilltest::StderrCapture decoderCapture;
        EXPECT_EQ(AmberBitmap::GetDataFrom(input.data() + 30, w, h, input[1], len), nullptr);
        EXPECT_NE(decoderCapture.Take().find("too few to fill"), std::string::npos);
        files++;
    }
    // Without a fixed count, an empty folder would pass unnoticed. The number has to change when a
    // file is added or removed.
    EXPECT_EQ(files, 2);
}

// ---- Bitmap geometry (no texture needed) ------------------------------------------------
TEST(BitmapGeometry, QuadPlacementAndFlips)
{
    AmberBitmap bitmap;
    // A 40 x 20 image placed at (10, 3) inside a 64 x 32 frame leaves 14 pixels free on the right
    // and 9 below. These are the offsets a mirrored draw has to use.
    bitmap.SetTrueSizes(64, 32);
    bitmap.SetSizes(40, 20);
    bitmap.SetOffset(10, 3);
    struct Case
    {
        // Bit 1 mirrors left to right and bit 2 top to bottom.
        int mFlags;
        bool mInternal;
        float mX, mY, mLft, mTop, mRgt, mBot;
    };
    const std::vector<Case> cases = {
        {0, false, 110, 53, 0, 0, 1, 1},
        {1, false, 114, 53, 1, 0, 0, 1}, // 100 + (64 - 40 - 10), left and right swapped
        {2, false, 110, 59, 0, 1, 1, 0}, // 50 + (32 - 20 - 3)
        {0, true, 110, 53, 0, 1, 1, 0},  // archive bitmaps show texture row 0 at the bottom
        {2, true, 110, 59, 0, 0, 1, 1},  // swapped twice: row 0 at the top
    };
    for(const Case& c : cases)
    {
        bitmap.SetInternalFlip(c.mInternal);
        AmberBitmap::QuadPlan plan = bitmap.PlanQuad(100, 50, c.mFlags);
        // Adding 10 tells the internal-flip cases apart in a failure message: 12 is flag 2 with
        // the flip set.
        SCOPED_TRACE(c.mFlags + (c.mInternal ? 10 : 0));
        EXPECT_FLOAT_EQ(plan.mX, c.mX);
        EXPECT_FLOAT_EQ(plan.mY, c.mY);
        EXPECT_FLOAT_EQ(plan.mLft, c.mLft);
        EXPECT_FLOAT_EQ(plan.mTop, c.mTop);
        EXPECT_FLOAT_EQ(plan.mRgt, c.mRgt);
        EXPECT_FLOAT_EQ(plan.mBot, c.mBot);
    }
    // The two axes move with opposite signs: left and right go from 0 and 1 to 0.25 and 0.75, top
    // and bottom from 0 and 1 to -0.125 and 1.125.
    bitmap.MoveAtlasInBy(0.25f, 0.125f);
    EXPECT_FLOAT_EQ(bitmap.GetAtlasLft(), 0.25f);
    EXPECT_FLOAT_EQ(bitmap.GetAtlasRgt(), 0.75f);
    EXPECT_FLOAT_EQ(bitmap.GetAtlasTop(), -0.125f);
    EXPECT_FLOAT_EQ(bitmap.GetAtlasBot(), 1.125f);
    bitmap.FlipAtlasCoordinates();
    EXPECT_FLOAT_EQ(bitmap.GetAtlasTop(), 1.125f);
    EXPECT_EQ(bitmap.GetWidthSafe(), 40);
    AmberBitmap empty;
    // A bitmap with no size answers 1 and not 0, so the result can be used as a divisor.
    EXPECT_EQ(empty.GetTrueHeightSafe(), 1);
}

TEST(BitmapGeometry, Hitboxes)
{
    AmberBitmap bitmap;
    bitmap.AllocateHitboxes(2);
    bitmap.SetHitbox(1, 5, 6, 7, 8);
    // Two hitboxes have slots 0 and 1. Writes to 2 and -1 must be dropped without touching the
    // count or the neighbours.
    bitmap.SetHitbox(2, 1, 1, 1, 1);
    bitmap.SetHitbox(-1, 1, 1, 1, 1);
    EXPECT_EQ(bitmap.GetTotalHitboxes(), 2);
    EXPECT_EQ(bitmap.GetHitbox(1).mBot, 8);
    for(int slot : {-1, 2})
    {
        AmHitbox h = bitmap.GetHitbox(slot);
        // The combined bits are 0 only if all four sides are 0, so one check covers the whole box.
        EXPECT_EQ(h.mLft | h.mTop | h.mRgt | h.mBot, 0) << slot;
    }
    bitmap.AllocateHitboxes(0);
    EXPECT_EQ(bitmap.GetTotalHitboxes(), 0);
}
