// Round trip through the archive tool: PNG files written here, an archive
// built by lumpbuild, read back and decoded to the same pixels.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/Palette/AmberPalette.h"
#include "LumpEncode.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/TarballEntry.h"
#include "TestSupport.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A 7 x 5 sprite with a transparent border and a few holes.
lumpbuild::Image Sprite()
{
    lumpbuild::Image image;
    image.mWidth = 7;
    image.mHeight = 5;
    // Zero fill makes each pixel transparent black, so the border and the hole need no writes of
    // their own.
    image.mPixels.assign(7 * 5 * 4, 0);
    for(int y = 1; y < 4; y++)
        for(int x = 1; x < 6; x++)
        {
            // This pixel, index 2 * 7 + 3 = 17, stays transparent inside the block. It splits the
            // opaque run of row 2 into x 1 to 2 and x 4 to 5, and that of column 3 in the same
            // way.
            if(x == 3 && y == 2) continue;
            uint8_t* p = &image.mPixels[(y * 7 + x) * 4];
            // Red follows x and green follows y, so a mirrored or swapped axis changes the bytes.
            // The largest values, 40 * 5 = 200 and 60 * 3 = 180, still fit in a byte.
            p[0] = static_cast<uint8_t>(40 * x);
            p[1] = static_cast<uint8_t>(60 * y);
            p[2] = static_cast<uint8_t>(x * y);
            p[3] = 255;
        }
    return image;
}

// The picture as the engine holds it: texture row 0 is the bottom row.
std::vector<uint8_t> BottomFirst(const lumpbuild::Image& image)
{
    std::vector<uint8_t> out(image.mPixels.size());
    size_t row = static_cast<size_t>(image.mWidth) * 4;
    // Whole rows are copied, so the column order stays: out row 0 takes source row 4, and out row
    // 4 takes source row 0.
    for(int y = 0; y < image.mHeight; y++) memcpy(&out[y * row], &image.mPixels[(image.mHeight - 1 - y) * row], row);
    return out;
}

int RunTool(const std::string& arguments)
{
    // The quotes keep a tool path with spaces in one piece; callers quote their own file
    // arguments. The tool's error output is joined to its standard output.
    std::string command = std::string("\"") + LUMPBUILD_PATH + "\" " + arguments + " 2>&1";
    // The raw result of system() is handed back. Its encoding differs between platforms, so
    // callers compare it with zero and nothing else.
    return system(command.c_str());
}

struct RamMode
{
    // The initializer runs before the constructor body, so the old setting is read before it is
    // overwritten.
    bool mSaved = VirtualFile::xUseRAMLoading;
    RamMode() { VirtualFile::xUseRAMLoading = true; }
    // Restoring in the destructor also covers a failed ASSERT, which returns from the test at
    // once.
    ~RamMode() { VirtualFile::xUseRAMLoading = mSaved; }
};
}

TEST(LumpBuild, ImagesOfEveryDecodableKindComeBackPixelForPixel)
{
    quilltest::ScratchDir dir;
    lumpbuild::Image sprite = Sprite();
    std::string png = dir.File("sprite.png");
    ASSERT_NE(stbi_write_png(png.c_str(), sprite.mWidth, sprite.mHeight, 4, sprite.mPixels.data(), sprite.mWidth * 4),
              0);
    dir.Write("colours.txt", "# two source colours\ncolors FF0000 00FF00\npalette Night 000080 102030\n");
    dir.Write("hello.lua", "gHello = 1\n");
    std::string archive = dir.File("out.alf");
    // One call packs six forms of the same PNG, a palette and a script, so a difference between
    // the images comes from the encoding and not from the source.
    ASSERT_EQ(RunTool("\"" + archive + "\" image Raw \"" + png + "\" raw image HRuns \"" + png +
                      "\" hruns image VRuns \"" + png + "\" vruns image Trimmed \"" + png +
                      "\" raw+trim image Mono \"" + png + "\" mono image Dxt \"" + png + "\" dxt5 palette Pal \"" +
                      dir.File("colours.txt") + "\" lua Hello \"" + dir.File("hello.lua") + "\""),
              0);

    // Declared before the manager and so destroyed after it: RAM loading stays on for the
    // manager's whole life.
    RamMode ram;
    AmberLumpManager manager;
    ASSERT_TRUE(manager.Open(archive.c_str()));
    EXPECT_EQ(manager.GetTotalLumps(), 8u);
    std::vector<uint8_t> expected = BottomFirst(sprite);

    for(const char* name : {"Raw", "HRuns", "VRuns"})
    {
        SCOPED_TRACE(name);
        AmberBitmapPrecache* p = manager.GetImageData(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->mWidth, 7);
        EXPECT_EQ(p->mTrueHeight, 5);
        // Copies are passed because GetDataFrom changes its arguments: len goes in as the stored
        // size and comes back as the decoded one, 140 bytes, even for the shorter run-coded lumps.
        int w = p->mWidth, h = p->mHeight, len = p->mDataLen;
        uint8_t* pixels = AmberBitmap::GetDataFrom(p->mData, w, h, p->mKind, len);
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(len, 7 * 5 * 4);
        EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + len), expected);
        // The decoder may hand back the record's own buffer. That one is released with the record
        // below, so only a separate buffer is freed here.
        if(pixels != p->mData) free(pixels);
        AmberBitmapPrecache::FreePrecache(p);
    }
    // Runs keep transparent images small.
    AmberBitmapPrecache* runs = manager.GetImageData("HRuns");
    EXPECT_LT(runs->mDataLen, 7 * 5 * 4);
    AmberBitmapPrecache::FreePrecache(runs);

    AmberBitmapPrecache* trimmed = manager.GetImageData("Trimmed");
    ASSERT_NE(trimmed, nullptr);
    // The one-pixel border goes on all sides: 7 x 5 becomes 5 x 3, and the offsets say where the
    // block sat. The true width still gives the size before trimming.
    EXPECT_EQ(trimmed->mXOffset, 1);
    EXPECT_EQ(trimmed->mYOffset, 1);
    EXPECT_EQ(trimmed->mWidth, 5);
    EXPECT_EQ(trimmed->mHeight, 3);
    EXPECT_EQ(trimmed->mTrueWidth, 7);
    // Bottom row of the trimmed block is source row 3, columns 1 to 5.
    EXPECT_EQ(0, memcmp(trimmed->mData, &sprite.mPixels[(3 * 7 + 1) * 4], 5 * 4));
    AmberBitmapPrecache::FreePrecache(trimmed);

    AmberBitmapPrecache* mono = manager.GetImageData("Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->mKind, 7);
    EXPECT_EQ(mono->mDataLen, 4);
    AmberBitmapPrecache::FreePrecache(mono);

    AmberBitmapPrecache* dxt = manager.GetImageData("Dxt");
    ASSERT_NE(dxt, nullptr);
    EXPECT_EQ(dxt->mKind, 6);
    EXPECT_EQ(dxt->mDataLen, 2 * 2 * 16); // 7 x 5 rounds up to 2 x 2 blocks
    AmberBitmapPrecache::FreePrecache(dxt);

    AmberPalette* palette = manager.GetPalette("Pal");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTotalColors(), 2);
    ASSERT_NE(palette->GetPalette("Night"), nullptr);
    // 000080 is the first colour of Night, and its blue byte 0x80 is 128. The line carries two
    // colours because the file declares two source colours.
    EXPECT_FLOAT_EQ(palette->GetPalette("Night")[0].b, 128 / 255.0f);
    delete palette;

    // Both bounds are inclusive, so eight lumps are searched from 0 to 7.
    int slot = manager.BinaryGetLookup("Hello", 0, static_cast<int>(manager.GetTotalLumps()) - 1);
    TarballEntry* script = manager.GetTarball(slot);
    ASSERT_NE(script, nullptr);
    // The string is built from the stored size, so the check does not lean on a terminating zero
    // and would notice extra bytes.
    EXPECT_EQ(std::string(script->mSource, script->mSourceSize), "gHello = 1\n");
    TarballEntry::DeleteThis(script);
    // Wrong type: not an image.
    quilltest::StderrCapture capture;
    EXPECT_EQ(manager.GetImageData("Pal"), nullptr);
    EXPECT_NE(capture.Take().find("Error in ALF file " + archive + ": lump Pal is not of type IMAGE\n"),
              std::string::npos);
}

TEST(LumpBuild, CompressedBlocksOfASolidColour)
{
    lumpbuild::Image red;
    red.mWidth = 4;
    red.mHeight = 4;
    // Sixteen equal pixels fill exactly one 4 x 4 block, so the encoded data is a single block.
    for(int i = 0; i < 16; i++) red.mPixels.insert(red.mPixels.end(), {255, 0, 0, 255});
    struct Case
    {
        int mKind;
        // Kinds 5 and 6 put 8 bytes of alpha ahead of the colours in a 16-byte block; kinds 3 and
        // 4 have an 8-byte block that starts with them.
        size_t mColourAt;
    };
    for(Case c : std::vector<Case>{{3, 0}, {4, 0}, {5, 8}, {6, 8}})
    {
        std::vector<uint8_t> lump = lumpbuild::EncodeImage(red, c.mKind, false);
        // The encoder's bytes go straight to the parser, so neither the tool nor an archive takes
        // part in this test.
        AmberBitmapPrecache* p =
            AmberLumpManager::ParseImageLump(lump.data(), static_cast<uint32_t>(lump.size()), "Red");
        ASSERT_NE(p, nullptr) << c.mKind;
        ASSERT_EQ(p->mDataLen, c.mKind <= 4 ? 8 : 16);
        // Pure red is exact in 5:6:5, so the block's end point is 0xF800.
        uint16_t colour0 = static_cast<uint16_t>(p->mData[c.mColourAt] | (p->mData[c.mColourAt + 1] << 8));
        uint16_t colour1 = static_cast<uint16_t>(p->mData[c.mColourAt + 2] | (p->mData[c.mColourAt + 3] << 8));
        // An encoder may store its two end points in either order, so red is accepted in either
        // place. Bytes 00 F8, low byte first, give 0xF800.
        EXPECT_TRUE(colour0 == 0xF800 || colour1 == 0xF800) << c.mKind;
        if(c.mKind == 5) EXPECT_EQ(p->mData[0], 0xFF); // explicit alpha, all opaque
        AmberBitmapPrecache::FreePrecache(p);
    }
}

TEST(LumpBuild, BadSourcesFail)
{
    quilltest::ScratchDir dir;
    // One source colour and one palette colour agree, so the 64-character name is the only thing
    // to refuse.
    dir.Write("long.txt", "colors 010203\npalette " + std::string(64, 'n') + " 040506\n");
    // Two source colours call for two colours in each palette, but P lists one.
    dir.Write("short.txt", "colors 010203 040506\npalette P 070809\n");
    std::string archive = dir.File("out.alf");
    EXPECT_NE(RunTool("\"" + archive + "\" palette P \"" + dir.File("long.txt") + "\""), 0);
    EXPECT_NE(RunTool("\"" + archive + "\" palette P \"" + dir.File("short.txt") + "\""), 0);
    EXPECT_NE(RunTool("\"" + archive + "\" image I \"" + dir.File("missing.png") + "\" raw"), 0);
    // x.png is not written here either, so the call has to fail whichever argument the tool looks
    // at first.
    EXPECT_NE(RunTool("\"" + archive + "\" image I x.png nosuchkind"), 0);
}
