// The lump directory: reading, flats, level tags, lookups by name, level
// markers, merging a second file, and files that must be refused.
#include "WadFixture.h"

#include <cstring>
#include <vector>

using namespace wadtest;
using quilltest::StderrCapture;

// Loads three lumps, one of them empty, and reads each back by index, so entries must keep the
// order in which they were added.
TEST_F(WadTest, DirectoryHoldsEveryLumpWithItsData)
{
    WadWriter wad("IWAD");
    wad.Add("PLAYPAL", Palette()).Add("EMPTY").Add("DATA", std::string("abcdef"));
    auto level = Load(wad);
    ASSERT_TRUE(level->IsReady());
    ASSERT_EQ(level->GetLumpsTotal(), 3);
    EXPECT_STREQ(level->GetLump(0)->name, "PLAYPAL");
    EXPECT_EQ(level->GetLump(0)->size, 768);
    // An empty lump still takes up an index, but its data pointer is null, so size has to be
    // checked before data is read.
    EXPECT_EQ(level->GetLump(1)->size, 0);
    EXPECT_EQ(level->GetLump(1)->data, nullptr);
    ASSERT_NE(level->GetLump(2)->data, nullptr);
    EXPECT_EQ(memcmp(level->GetLump(2)->data, "abcdef", 6), 0);
    // The 12-byte header comes first, then 768 bytes of PLAYPAL. EMPTY adds no bytes, so DATA
    // starts at 780.
    EXPECT_EQ(level->GetLump(2)->offset, 12 + 768);
}

TEST_F(WadTest, FlatsLieBetweenTheMarkers)
{
    WadWriter wad;
    // FLOOR1 appears both outside and inside the markers so that the lookups below have to choose
    // between two lumps of one name. FF_START opens the second run, which the plain F_END closes.
    wad.Add("FLOOR1", Flat(1))
        .Add("F_START")
        .Add("FLOOR1", Flat(2))
        .Add("F_END")
        .Add("FF_START")
        .Add("FLOOR2", Flat(3))
        .Add("S_END")
        .Add("FLOOR3", Flat(4))
        .Add("F_END")
        .Add("FLOOR4", Flat(5));
    auto level = Load(wad);
    std::vector<int> flats;
    // One flag is collected per lump, in directory order. S_END at index 6 is flagged like any
    // lump inside the run, because it does not close it.
    for(int i = 0; i < level->GetLumpsTotal(); i++) flats.push_back(level->GetLump(i)->isFlat);
    // Only F_END ends the flats; the markers are not flats.
    EXPECT_EQ(flats, (std::vector<int>{0, 0, 1, 0, 0, 1, 1, 1, 0, 0}));
    // The non-flat lookup passes over the flat of the same name, ignoring case.
    EXPECT_EQ(level->FindLumpNonFlat("floor1"), level->GetLump(0));
    // FLOOR2 exists only as a flat, so the non-flat lookup finds nothing.
    EXPECT_EQ(level->FindLumpNonFlat("FLOOR2"), nullptr);
    // FindLump matches the whole name and its case, and returns the first match. That is why both
    // "floor1" and the prefix "FLOOR" give null.
    EXPECT_EQ(level->FindLump("FLOOR1"), level->GetLump(0));
    EXPECT_EQ(level->FindLump("floor1"), nullptr);
    EXPECT_EQ(level->FindLump("FLOOR"), nullptr);
}

TEST_F(WadTest, LevelLumpsTakeTheTagOfTheirMarker)
{
    struct Case
    {
        const char* marker;
        int tag;
    };
    // The tag is the map number less one, so MAP32 gives 31 and E1M4 gives 3. MAP00 and MAP33 fall
    // outside 1 to 32 and leave their lumps at -1.
    const std::vector<Case> cases = {{"MAP01", 0},  {"MAP32", 31}, {"MAP33", -1},
                                     {"MAP00", -1}, {"E1M1", 0},   {"E1M4", 3}};
    for(const Case& c : cases)
    {
        WadWriter wad;
        RoomMap::Square().AddClassic(wad, c.marker);
        auto level = Load(wad);
        SCOPED_TRACE(c.marker);
        EXPECT_EQ(level->GetLump(1)->levelTag, c.tag); // THINGS
        EXPECT_EQ(level->GetLump(5)->levelTag, -1);    // SEGS is never tagged
        EXPECT_EQ(level->GetLump(0)->levelTag, -1);    // the marker itself
    }
}

TEST_F(WadTest, LevelMarkersChooseTheLumpsOfALevel)
{
    // E1M1 wins over MAP01; of two E1M1 markers the later one is used.
    WadWriter wad;
    // Each classic level adds 11 lumps, so the three markers sit at 0, 11 and 22, and the next
    // lump added is 33.
    RoomMap::Square().AddClassic(wad, "MAP01");
    RoomMap::Square().AddClassic(wad, "E1M1");
    RoomMap::Square().AddClassic(wad, "E1M1");
    // Both markers belong to level 9: E1M10 is lump 33 with its TEXTMAP at 34, and MAP10 is 35
    // with its TEXTMAP at 36.
    wad.Add("E1M10").Add("TEXTMAP", std::string("vertex{\n}\n")).Add("MAP10").Add("TEXTMAP", std::string("x"));
    wad.Add("MAP02").Add("THINGS", std::string(10, '\0'));
    wad.Add("MAP03");
    auto level = Load(wad);
    level->SetLevelPointers(0);
    WAD_LevelSlot* slot = level->GetLevelSlot(0);
    EXPECT_EQ(slot->levelNumber, 0);
    EXPECT_EQ(slot->isUDMF, 0);
    // THINGS directly follows its marker, so 23 belongs to the second E1M1 at 22. The first E1M1
    // would give 12 and MAP01 would give 1.
    EXPECT_EQ(slot->things, level->GetLump(23));

    // Level 9 looks for E1M10 first.
    level->SetLevelPointers(9);
    EXPECT_EQ(level->GetLevelSlot(9)->isUDMF, 1);
    EXPECT_EQ(level->GetLevelSlot(9)->textMap, level->GetLump(34));

    // A run missing classic lumps, and a marker that is the last lump, are unusable.
    level->SetLevelPointers(1);
    level->SetLevelPointers(2);
    EXPECT_EQ(level->GetLevelSlot(1)->levelNumber, -1);
    EXPECT_EQ(level->GetLevelSlot(2)->levelNumber, -1);
    // Capture starts after the slots are filled, so the text checked below comes from
    // ActivateLevel alone.
    StderrCapture capture;
    // Slot 1 exists but holds -1, while 40 has no slot at all. Each is reported with its own
    // message, and neither makes a level active.
    level->ActivateLevel(1);
    level->ActivateLevel(40);
    std::string out = capture.Take();
    EXPECT_NE(out.find("Room 1 was -1 in the lookups. Skipping.\n"), std::string::npos);
    EXPECT_NE(out.find("Error, room 40 was out of range.\n"), std::string::npos);
    EXPECT_FALSE(level->IsLevelActive());
}

TEST_F(WadTest, MergingReplacesLumpsBeforeTheFirstMarkerAndTurnsALevelToUDMF)
{
    WadWriter base("IWAD");
    base.Add("PLAYPAL", Palette()).Add("TEXTURE1", std::string("old"));
    RoomMap::Square().AddClassic(base, "E1M1");
    WadWriter patch;
    std::string bright(768, '\x7f');
    patch.Add("PLAYPAL", bright)
        .Add("EXTRA", std::string("new"))
        .Add("E1M1")
        .Add("TEXTMAP", RoomMap::Square().Textmap())
        .Add("PLAYPAL", std::string(768, '\x01'))
        .Add("ENDMAP");
    auto level = Load(base);
    int before = level->GetLumpsTotal();
    // Parsing a second file into a loaded directory merges it instead of starting afresh.
    level->ParseFile(patch.WriteTo(mScratch.File("patch.wad")).c_str());

    // PLAYPAL replaced in place; EXTRA, TEXTMAP and the second PLAYPAL appended; markers dropped.
    ASSERT_EQ(level->GetLumpsTotal(), before + 3);
    // 0x7f comes from the patch's first PLAYPAL. The one after E1M1 holds 0x01 and must not
    // overwrite it, since replacement stops at the first level marker.
    EXPECT_EQ(level->GetLump(0)->data[0], 0x7f);
    EXPECT_STREQ(level->GetLump(before)->name, "EXTRA");
    EXPECT_STREQ(level->GetLump(before + 1)->name, "TEXTMAP");
    // The patch's marker is gone, so the tag set while parsing is what still shows that these
    // appended lumps belong to level 0.
    EXPECT_EQ(level->GetLump(before + 1)->levelTag, 0);
    EXPECT_EQ(level->GetLump(before + 2)->levelTag, 0);

    StderrCapture capture;
    level->SetLevelPointers(0);
    EXPECT_NE(capture.Take().find("--> This level went from WAD to UDMF.\n"), std::string::npos);
    EXPECT_EQ(level->GetLevelSlot(0)->isUDMF, 1);
    // The slot points at the appended TEXTMAP even though it does not sit next to the E1M1 marker
    // of the base file.
    EXPECT_EQ(level->GetLevelSlot(0)->textMap, level->GetLump(before + 1));
}

// A lump of the second file that holds nothing still replaces its namesake
// (the first one only, and only before the file's first level marker), so a
// patch can blank a lump; a lump with no data is never appended.
TEST_F(WadTest, MergingAnEmptyLumpEmptiesItsNamesakeInPlace)
{
    WadWriter base("IWAD");
    base.Add("TEXTURE2", std::string("old textures"))
        .Add("SPARE", std::string("keep"))
        .Add("SPARE", std::string("two"));
    WadWriter patch;
    // TEXTURE2 and SPARE have namesakes to empty. E1M1 and DEMO1 have none and hold no data, so
    // the total stays at 3.
    patch.Add("TEXTURE2").Add("SPARE").Add("E1M1").Add("DEMO1");
    auto level = Load(base);
    level->ParseFile(patch.WriteTo(mScratch.File("patch.wad")).c_str());

    ASSERT_EQ(level->GetLumpsTotal(), 3) << "nothing appended";
    EXPECT_STREQ(level->GetLump(0)->name, "TEXTURE2");
    EXPECT_EQ(level->GetLump(0)->size, 0);
    EXPECT_EQ(level->GetLump(0)->data, nullptr);
    EXPECT_EQ(level->GetLump(1)->size, 0) << "the first SPARE is emptied";
    ASSERT_EQ(level->GetLump(2)->size, 3) << "one new lump replaces one old one";
    EXPECT_EQ(memcmp(level->GetLump(2)->data, "two", 3), 0);
    // An emptied lump keeps its name and index, so a lookup returns it with size 0 and not null.
    EXPECT_EQ(level->FindLump("TEXTURE2"), level->GetLump(0));
}

TEST_F(WadTest, FilesThatAreNotWadsChangeNothing)
{
    WADFile level;
    StderrCapture capture;
    level.ParseFile(nullptr);
    level.ParseFile(mScratch.File("missing.wad").c_str());
    // Sixteen bytes are enough for a full header, so this file is turned down for its signature
    // and not for its length.
    level.ParseFile(Write("text.wad", "JUNKJUNKJUNKJUNK").c_str());
    level.ParseFile(Write("empty.wad", "").c_str());
    capture.Take();
    EXPECT_FALSE(level.IsReady());
    EXPECT_EQ(level.GetLumpsTotal(), 0);
}

TEST_F(WadTest, HostileDirectoriesAreRefusedWithAnErrorLine)
{
    WadWriter good;
    good.Add("PLAYPAL", Palette()).Add("DATA", std::string("abc"));
    const std::string bytes = good.Build();
    // Returns a copy of the good file with four bytes overwritten at the given position, so each
    // case differs from a valid file in one field.
    auto patched = [&](size_t at, int64_t value) {
        std::string copy = bytes;
        Bytes b;
        b.I32(value);
        copy.replace(at, 4, b.s);
        return copy;
    };
    // The directory follows the header and both lumps, at 783. Its entries are 16 bytes each:
    // offset, size, then name. PLAYPAL's entry is at directory and DATA's at directory + 16.
    const size_t directory = 12 + 768 + 3;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The whole file is 783 + 32 = 815 bytes. In the header the lump count is at 4 and the
    // directory position at 8. A directory placed at 815 leaves no room for its two entries, and
    // cutting 5 bytes leaves only 27 of the 32 needed.
    const std::vector<Case> cases = {
        {"header cut", bytes.substr(0, 9)},
        {"directory cut", bytes.substr(0, bytes.size() - 5)},
        {"huge count", patched(4, 0x7fffffff)},
        {"negative count", patched(4, -3)},
        {"directory past the end", patched(8, static_cast<int64_t>(bytes.size()))},
        {"negative directory", patched(8, -16)},
        {"offset past the end", patched(directory + 16, static_cast<int64_t>(bytes.size()))},
        {"size past the end", patched(directory + 4, 100000)},
        {"negative size", patched(directory + 20, -1)},
        {"offset and size overflow", patched(directory + 16, 0x7ffffff0)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh object per case keeps lumps from an earlier case out of the count.
        WADFile level;
        StderrCapture capture;
        level.ParseFile(Write("bad.wad", c.bytes).c_str());
        std::string out = capture.Take();
        EXPECT_NE(out.find("[WADFile] Error"), std::string::npos) << out;
        EXPECT_FALSE(level.IsReady());
        // Refusal is all or nothing: when only DATA's entry is bad, the valid PLAYPAL before it is
        // not kept either.
        EXPECT_EQ(level.GetLumpsTotal(), 0);
    }
}

TEST_F(WadTest, ClearEmptiesEverythingButKeepsTheLevelSlots)
{
    WadWriter wad;
    RoomMap::Square().AddClassic(wad, "MAP01");
    auto level = Load(wad);
    level->BeginLevel(0);
    ASSERT_TRUE(level->IsLevelActive());
    // Set to a distinct value before Clear so that the check below can show it survives.
    level->SetShaderCode(2);
    level->Clear(false);
    EXPECT_FALSE(level->IsReady());
    EXPECT_FALSE(level->IsLevelActive());
    EXPECT_EQ(level->GetLumpsTotal(), 0);
    EXPECT_EQ(level->GetVerticesTotal(), 0);
    EXPECT_EQ(level->GetWorldSpritesTotal(), 0);
    // The slot can still be fetched after Clear, but its level number is back to -1, the mark of
    // an unusable level.
    EXPECT_EQ(level->GetLevelSlot(0)->levelNumber, -1);
    EXPECT_EQ(level->GetShaderCode(), 2);
    EXPECT_NE(level->GetReferenceFloorList(), nullptr);
    EXPECT_NE(level->GetCompressedTextureList(), nullptr);
    EXPECT_EQ(level->FindLump("THINGS"), nullptr);
}
