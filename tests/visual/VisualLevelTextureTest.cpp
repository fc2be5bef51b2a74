// Texture replacement of a first-person level: the map's textures take the
// archive's images of the same name in any letter case, the floors are
// pointed at the new images, and a replaced image that the sky still borrows
// stays alive and unchanged.
#include "EngineHarness.h"
#include "TestSupport.h"
#include "ArchiveBuilder.h"
#include "../wad/WadWriter.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/WADFile/WadStructures.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Managers/External/AmberLumpManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace wadtest;

namespace
{
// A raw 2x2 image lump: kind 1, sizes, offsets, then its RGBA bytes and no hitboxes.
std::string ImageLump(uint8_t shade)
{
    Bytes b;
    b.Raw(quilltest::TypeField("IMAGE"));
    b.U8(1);
    for(int v : {2, 2, 0, 0, 2, 2, 16}) b.I32(v);
    for(int i = 0; i < 4; i++) b.U8(shade).U8(shade).U8(shade).U8(255);
    b.U8(0);
    return b.s;
}

TEST(VisualLevelTextures, ReplacedImagesReachTheFloorsAndBorrowedOnesStayAlive)
{
    // Images are uploaded as textures: the booted engine has a window.
    quilltest::EngineHarness engine{"sample"};
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    quilltest::ScratchDir scratch;

    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette());
    RoomMap::Square().AddClassic(wad, "MAP01");
    wad.Add("F_START").Add("FLOOR1", Flat(5)).Add("F_SKY1", Flat(9)).Add("F_END");
    const std::string wadPath = wad.WriteTo(scratch.File("room.wad"));
    const std::string archive = scratch.File("textures.slf");
    // Lower-case names still match; a lump named like no texture is left alone.
    ASSERT_TRUE(quilltest::WriteArchiveWithEngine(
        archive, {{"floor1", ImageLump(40)}, {"f_sky1", ImageLump(80)}, {"UNUSED", ImageLump(120)}}));

    quilltest::StderrCapture capture;
    VisualLevel level;
    level.ConstructWithFile(wadPath.c_str());
    WADFile* file = level.GetWADFile();
    ASSERT_NE(file, nullptr);
    ASSERT_GE(file->GetTexturesTotal(), 2);
    AmberBitmap* oldFloor = file->GetFlatTexture("FLOOR1");
    AmberBitmap* oldSky = file->GetSkyTexture();
    ASSERT_NE(oldFloor, nullptr);
    ASSERT_NE(oldSky, nullptr);
    const int skyWidth = oldSky->GetWidth();

    capture.Take();
    EXPECT_EQ(level.ReplaceTexturesFrom(archive.c_str()), 2) << capture.Take();
    AmberBitmap* newFloor = file->GetFlatTexture("FLOOR1");
    EXPECT_NE(newFloor, oldFloor);
    ASSERT_NE(newFloor, nullptr);
    EXPECT_EQ(newFloor->GetWidth(), 2);
    EXPECT_NE(file->GetFlatTexture("F_SKY1"), oldSky);
    EXPECT_FALSE(AmberLumpManager::xIsCaseInsensitive);

    // Every floor of the map draws the new image.
    int floors = 0;
    for(int i = 0; i < file->GetFloorPolysTotal(); i++)
    {
        if(!file->GetFloorPolys()[i].rFloorImage) continue;
        EXPECT_EQ(file->GetFloorPolys()[i].rFloorImage, newFloor);
        floors++;
    }
    EXPECT_GT(floors, 0);

    // The sky still points at the image it had, which was not freed.
    EXPECT_EQ(file->GetSkyTexture(), oldSky);
    EXPECT_EQ(oldSky->GetWidth(), skyWidth);

    // A missing archive or no path changes nothing.
    EXPECT_EQ(level.ReplaceTexturesFrom(scratch.File("missing.slf").c_str()), 0);
    EXPECT_EQ(level.ReplaceTexturesFrom(nullptr), 0);
    EXPECT_EQ(file->GetFlatTexture("FLOOR1"), newFloor);
}
}
