// Map textures: the palette, flats, wall textures composed from patches,
// lookups by name, and texture data that must be refused.
#include "WadFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Managers/System/DebugManager.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace wadtest;
using quilltest::StderrCapture;

namespace
{
// Patch A: three columns, the middle one empty.
std::string PatchA() { return Picture(3, 3, {{{0, {10, 11}}}, {}, {{1, {20, 21, 22}}}}); }
// Each column is a list of posts, and a post is its top row followed by its palette indices.
// Column 2, for example, leaves row 0 empty and draws index 33 in row 1.
std::string PatchB() { return Picture(4, 2, {{{0, {30, 31}}}, {{0, {32}}}, {{1, {33}}}, {{0, {34, 35}}}}); }

WadWriter TexturedRoom()
{
    // WALL1 mixes usable and unusable placements, whose third number picks a patch name. 0 and 1
    // are real patches, 2 is NOPATCH, which has no lump, and 7 lies past the three names. PATCHB
    // is four columns wide and starts at column 6 of 8, so its last two columns fall outside.
    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette())
        .Add("PNAMES", PatchNames({"PATCHA", "PATCHB", "NOPATCH"}))
        .Add("TEXTURE1", TextureLump({{"WALL1", 8, 4, {{0, 0, 0}, {6, 1, 1}, {0, 0, 2}, {0, 0, 7}}}}))
        .Add("TEXTURE2", TextureLump({{"WALL2", 4, 4, {{0, 0, 0}}}, {"WALL1", 2, 2, {}}}))
        .Add("PATCHA", PatchA())
        .Add("PATCHB", PatchB());
    RoomMap::Square().AddClassic(wad, "MAP01");
    wad.Add("F_START").Add("FLOOR1", Flat(5)).Add("F_SKY1", Flat(9)).Add("F_END");
    return wad;
}

// Channels are kept as ints, so the sums in Entry and the bytes read by At compare without
// narrowing.
struct Pixel
{
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Four bytes per pixel, row after row from the start of the buffer: in a texture 4 wide, x = 3 and
// y = 1 begin at byte (1 * 4 + 3) * 4 = 28. y counts buffer rows, and in decoded pictures row 0 is
// the bottom one.
Pixel At(const uint8_t* pixels, int width, int x, int y)
{
    const uint8_t* p = pixels + (y * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
// The test palette's entry as RGBA bytes.
Pixel Entry(int i) { return {i, 255 - i, i / 2, 255}; }
// What pixels hold where no patch draws: alpha 0, but white rather than black, and the colour is
// compared too.
const Pixel cxClear = {255, 255, 255, 0};

// The definition points into places and copies nothing, so the vector must outlive it and must not
// grow while it is in use. That is also why it is taken by reference.
WAD_Texture_Definition Definition(int width, int height, std::vector<WAD_Patch_Placement>& places)
{
    WAD_Texture_Definition definition;
    memset(&definition, 0, sizeof(definition));
    strcpy(definition.name, "TEST");
    definition.width = static_cast<int16_t>(width);
    definition.height = static_cast<int16_t>(height);
    definition.patchesTotal = static_cast<int16_t>(places.size());
    definition.patches = places.data();
    return definition;
}
}

TEST_F(WadTest, LevelTexturesAreBuiltFromFlatsAndPatches)
{
    StderrCapture capture;
    auto level = Load(TexturedRoom());
    level->BeginLevel(0);
    capture.Take();
    ASSERT_TRUE(level->IsLevelActive());

    EXPECT_EQ(level->GetPatchNamesTotal(), 3);
    // Compared as eight raw bytes, the width of a name in the lump: the six letters and two zeros
    // of padding.
    EXPECT_EQ(memcmp(level->GetPatchName(1), "PATCHB\0\0", 8), 0);
    // Entry 10 has green 255 - 10 = 245, and the level keeps colours scaled to the range 0 to 1.
    EXPECT_EQ(level->GetPaletteEntry(10).g, 245.0f / 255.0f);

    // Flats in order of first use; WALL1 from TEXTURE1, then TEXTURE2's WALL1 and WALL2
    // appended after it, so WALL1 appears twice and lookups find the first.
    ASSERT_EQ(level->GetFlatsTotal(), 2);
    ASSERT_EQ(level->GetWallTexturesTotal(), 3);
    ASSERT_EQ(level->GetTexturesTotal(), 5);
    EXPECT_STREQ(level->GetTextureEntry(0)->name, "FLOOR1");
    EXPECT_STREQ(level->GetTextureEntry(1)->name, "F_SKY1");
    EXPECT_STREQ(level->GetTextureEntry(2)->name, "WALL1");
    EXPECT_STREQ(level->GetTextureEntry(3)->name, "WALL1");
    EXPECT_STREQ(level->GetTextureEntry(4)->name, "WALL2");
    // Entries run from 0 to 4; one step outside at either end gives null.
    EXPECT_EQ(level->GetTextureEntry(5), nullptr);
    EXPECT_EQ(level->GetTextureEntry(-1), nullptr);
    EXPECT_EQ(level->GetWallTexture("WALL1"), level->GetTextureEntry(2)->image);

    struct Size
    {
        int entry, width, height;
    };
    // Entry 3 is the 2 by 2 WALL1 from TEXTURE2, which has no patches at all and still gets an
    // image of its size.
    for(const Size& s : std::vector<Size>{{0, 64, 64}, {1, 64, 64}, {2, 8, 4}, {3, 2, 2}, {4, 4, 4}})
    {
        AmberBitmap* image = level->GetTextureEntry(s.entry)->image;
        ASSERT_NE(image, nullptr) << s.entry;
        EXPECT_EQ(image->GetWidth(), s.width) << s.entry;
        EXPECT_EQ(image->GetHeight(), s.height) << s.entry;
    }
    EXPECT_EQ(level->GetSkyTexture(), level->GetTextureEntry(1)->image);
    EXPECT_TRUE(level->IsSkyTexture(level->GetFlatTexture("F_SKY1")));

    // Lookups fall back from flats to walls and back, once.
    EXPECT_EQ(level->GetWallTexture("floor1"), level->GetTextureEntry(0)->image);
    EXPECT_EQ(level->GetFlatTexture("WALL2"), level->GetTextureEntry(4)->image);
    // A name found in neither group must end in null, so the fallback may not keep passing it back
    // and forth.
    EXPECT_EQ(level->GetFlatTexture("NOTHING"), nullptr);
    EXPECT_EQ(level->GetWallTexture(nullptr), nullptr);
}

TEST_F(WadTest, NeededNamesAreListedOnce)
{
    auto level = std::unique_ptr<WADFile>(new WADFile());
    const std::string text = "sector{\ntexturefloor = \"AAA\";\ntextureceiling = \"AAA\";\n}\n"
                             "sector{\ntexturefloor = \"BBB\";\ntextureceiling = \"aaa\";\n}\n"
                             "sidedef{\ntexturetop = \"W1\";\ntexturemiddle = \"W1\";\ntexturebottom = \"W2\";\n}\n"
                             "sidedef{\ntexturemiddle = \"W2\";\n}\n";
    level->ParseUDMF(static_cast<int>(text.size()), text.data());
    int count = 0;
    char** flats = level->GetFlatTexturesNeeded(count);
    // Four names are used, but repeats are dropped without regard to case: "aaa" counts as AAA.
    // The order is that of first use.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(flats[0], "AAA");
    EXPECT_STREQ(flats[1], "BBB");
    // The array is the caller's to release with free. The names in it are not freed one by one.
    free(flats);
    char** walls = level->GetWallTexturesNeeded(count);
    // The second sidedef sets just its middle texture. The top one keeps the starting name "-",
    // which is listed like any other name.
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(walls[0], "W1");
    EXPECT_STREQ(walls[1], "W2");
    EXPECT_STREQ(walls[2], "-");
    free(walls);
}

TEST_F(WadTest, PatchesArePlacedBottomRowFirstAndClippedToTheTexture)
{
    WadWriter wad;
    wad.Add("PLAYPAL", Palette()).Add("PNAMES", PatchNames({"PATCHA", "NOPATCH"})).Add("PATCHA", PatchA());
    auto level = Load(wad);
    // Without BeginLevel, the palette and the patch names have to be loaded by hand before
    // composing. 768 bytes are 256 colours of three bytes.
    level->SetPaletteFromBytes(level->FindLump("PLAYPAL")->data, 768);
    level->LoadPatchNames();

    // The first placement puts PATCHA at column 1. The other two name a patch without a lump and
    // an index past the two names; they draw nothing and add to neither count.
    std::vector<WAD_Patch_Placement> inside = {{1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 5, 0, 0}};
    WAD_Texture_Definition definition = Definition(4, 4, inside);
    int legal = 0, illegal = 0;
    uint8_t* pixels = level->ComposeWallTexture(&definition, legal, illegal);
    ASSERT_NE(pixels, nullptr);
    // PATCHA draws two pixels in its first column and three in its last, 5 in all.
    EXPECT_EQ(legal, 5);
    EXPECT_EQ(illegal, 0);
    // Column 0 of the patch at texture column 1, column 2 at column 3; rows count up from the bottom.
    EXPECT_EQ(At(pixels, 4, 1, 3), Entry(10));
    EXPECT_EQ(At(pixels, 4, 1, 2), Entry(11));
    // The post starts at patch row 1, which is buffer row 4 - 1 - 1 = 2. Its three pixels go down
    // to row 0; the last lies below the patch's own height of 3 but still inside the texture.
    EXPECT_EQ(At(pixels, 4, 3, 2), Entry(20));
    EXPECT_EQ(At(pixels, 4, 3, 1), Entry(21));
    EXPECT_EQ(At(pixels, 4, 3, 0), Entry(22));
    EXPECT_EQ(At(pixels, 4, 2, 2), cxClear); // the empty column draws nothing
    EXPECT_EQ(At(pixels, 4, 0, 0), cxClear);
    free(pixels);

    std::vector<WAD_Patch_Placement> partly = {{3, 2, 0, 0, 0}};
    definition = Definition(4, 4, partly);
    pixels = level->ComposeWallTexture(&definition, legal, illegal);
    ASSERT_NE(pixels, nullptr);
    // At column 3, row 2, the first patch column fits with its two pixels. The last one would land
    // in column 5 of a texture 4 wide, so its three are counted as illegal. The counts start again
    // with each call, or legal would be 7 here.
    EXPECT_EQ(legal, 2);
    EXPECT_EQ(illegal, 3);
    EXPECT_EQ(At(pixels, 4, 3, 1), Entry(10));
    EXPECT_EQ(At(pixels, 4, 3, 0), Entry(11));
    free(pixels);

    // Unusable sizes give no texture.
    for(int side : {0, -4, 5000})
    {
        definition = Definition(side, 4, partly);
        StderrCapture capture;
        // Nothing is allocated for the caller on this path, so there is no free.
        EXPECT_EQ(level->ComposeWallTexture(&definition, legal, illegal), nullptr);
        EXPECT_NE(capture.Take().find("unusable size"), std::string::npos);
    }
}

TEST_F(WadTest, FlatsAndSpritesDecodeThroughThePalette)
{
    WadWriter wad;
    wad.Add("PLAYPAL", Palette()).Add("F_START").Add("FLOOR1", Flat(7)).Add("F_END");
    auto level = Load(wad);
    level->SetPaletteFromBytes(level->FindLump("PLAYPAL")->data, 768);
    uint8_t* flat = level->DecodeFlat(level->FindLump("FLOOR1"));
    ASSERT_NE(flat, nullptr);
    // Entry(7) is 7, 248, 3, 255. The two opposite corners show that all 64 by 64 pixels were
    // reached.
    EXPECT_EQ(At(flat, 64, 0, 0), Entry(7));
    EXPECT_EQ(At(flat, 64, 63, 63), Entry(7));
    free(flat);

    std::string picture = PatchA();
    int width = 0, height = 0;
    uint8_t* sprite = level->DecodePicture(reinterpret_cast<const uint8_t*>(picture.data()),
                                           static_cast<int>(picture.size()), width, height);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 3);
    // Patch row 0 is the top, so in a picture 3 high it lands in buffer row 2.
    EXPECT_EQ(At(sprite, 3, 0, 2), Entry(10));
    EXPECT_EQ(At(sprite, 3, 2, 0), Entry(21)); // the post runs past the bottom row: 22 is dropped
    EXPECT_EQ(At(sprite, 3, 1, 1), cxClear);
    free(sprite);

    // Under a printing debug block each column's offset is listed, with the
    // picture's size; unprinted, nothing is.
    const std::string lines[] = {"   Column Ptr 0: 20 / " + std::to_string(picture.size()) + "\n", "   Column Ptr 2: "};
    // Column 0 begins at byte 20: a header of 8 bytes and three column offsets of 4 bytes each.
    for(const bool shown : {true, false})
    {
        StderrCapture capture;
        // Each PushPrint needs its PopPrint. Both lie inside the capture, so the block's own text
        // does not reach the test output.
        DebugManager::PushPrint(shown, "Picture\n");
        free(level->DecodePicture(reinterpret_cast<const uint8_t*>(picture.data()), static_cast<int>(picture.size()),
                                  width, height));
        DebugManager::PopPrint("\n");
        const std::string printed = capture.Take();
        for(const std::string& line : lines)
            EXPECT_EQ(printed.find(line) != std::string::npos, shown) << line << " in: " << printed;
    }
}

TEST_F(WadTest, BadTextureDataIsRefusedWithAnErrorLine)
{
    // The counts are chosen to overflow 32-bit sizes: 0x10000000 names of 8 bytes, like 0x20000000
    // offsets of 4 bytes, make 2147483648, one more than a signed int holds. A check on the
    // wrapped product would let them pass.
    Bytes hugeNames;
    hugeNames.I32(0x10000000).Name("PATCHA");
    Bytes hugeTextures;
    hugeTextures.I32(0x20000000).I32(8);
    Bytes farEntry;
    farEntry.I32(1).I32(5000);
    // The lump ends right after the texture's 22-byte header, so none of the 300 placements it
    // claims is there.
    Bytes manyPatches;
    manyPatches.I32(1).I32(8).Name("WALL1").I32(0).I16(4).I16(4).I32(0).I16(300);
    // Offset 16 is valid: it follows the 8-byte header and two offsets, and holds the 255 that
    // ends a column. Just the first column, at 4000, lies outside.
    Bytes farColumns;
    farColumns.I16(2).I16(2).I16(0).I16(0).I32(4000).I32(16).U8(255);
    // The post claims 200 pixels, but the lump ends after the first one.
    Bytes cutPost;
    cutPost.I16(1).I16(8).I16(0).I16(0).I32(12).U8(0).U8(200).U8(0).U8(5);

    struct Case
    {
        const char* name;
        std::string pnames, texture1, patch, flat, palette;
        const char* message;
    };
    // Each case spoils one lump and keeps the others good, so the expected message can be traced
    // to that lump.
    const std::string goodTexture = TextureLump({{"WALL1", 8, 4, {{0, 0, 0}}}});
    const std::string names = PatchNames({"PATCHA"});
    const std::vector<Case> cases = {
        {"names beyond the lump", hugeNames.s, goodTexture, PatchA(), Flat(1), Palette(), "PNAMES claims"},
        {"texture count beyond the lump", names, hugeTextures.s, PatchA(), Flat(1), Palette(),
         "claims 536870912 textures"},
        {"texture entry past the end", names, farEntry.s, PatchA(), Flat(1), Palette(), "texture entry 0 lies outside"},
        {"placements past the end", names, manyPatches.s, PatchA(), Flat(1), Palette(),
         "patches of texture WALL1 lie outside"},
        {"column past the end", names, goodTexture, farColumns.s, Flat(1), Palette(), "patch PATCHA is malformed"},
        {"post past the end", names, goodTexture, cutPost.s, Flat(1), Palette(), "patch PATCHA is malformed"},
        {"short flat", names, goodTexture, PatchA(), std::string(100, '\1'), Palette(), "Flat FLOOR1 holds 100 bytes"},
        {"short palette", names, goodTexture, PatchA(), Flat(1), std::string(20, '\1'), "PLAYPAL holds 20 bytes"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WadWriter wad;
        wad.Add("PLAYPAL", c.palette).Add("PNAMES", c.pnames).Add("TEXTURE1", c.texture1).Add("PATCHA", c.patch);
        RoomMap::Square().AddClassic(wad, "MAP01");
        wad.Add("F_START").Add("FLOOR1", c.flat).Add("F_END");
        // Loading comes before the capture starts, so the message has to come from BeginLevel,
        // where the texture lumps are read.
        auto level = Load(wad);
        StderrCapture capture;
        level->BeginLevel(0);
        std::string out = capture.Take();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        // Refused texture data does not stop the map: the level still becomes active.
        EXPECT_TRUE(level->IsLevelActive());
    }
}
