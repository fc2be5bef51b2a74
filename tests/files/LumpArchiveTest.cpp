// Lump archive: writing and reading back in both modes, lookups, seeks, and
// files that lie about their own sizes.
#include "ArchiveBuilder.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "Managers/External/TarballEntry.h"
#include "TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace quilltest;

namespace
{
// Writes lump archives into a scratch folder, opens them with AmberLumpManager and checks the
// directory, the lookups, the seeks and the bytes read back. Good archives come from the engine's
// own writer, broken ones are put together as raw bytes. The loading mode is a static setting
// shared by the whole program, so a guard object sets it for one scope and restores it afterwards;
// it has to exist before Open, which settles the mode of the archive's file. Slots count the
// sorted directory, not the order in which lumps were handed to the writer.
struct ModeGuard
{
    explicit ModeGuard(bool memory) : saved(VirtualFile::xUseRAMLoading) { VirtualFile::xUseRAMLoading = memory; }
    // Runs also when a failed ASSERT returns early from the test, so the mode does not leak into
    // the next one.
    ~ModeGuard() { VirtualFile::xUseRAMLoading = saved; }
    bool saved;
};

// Sorted, AMapInfo is slot 0, Icon slot 1 and Layer 00 slot 2, while index 0 of this list is Icon.
// Each lump starts with a type field of 10 bytes, so Icon is 10 + 6 = 16 bytes long.
std::vector<LumpSpec> ThreeLumps()
{
    // Registered out of order: the writer sorts them.
    return {{"Icon", TypeField("IMAGE") + "pixels"},
            {"AMapInfo", TypeField("MAPINFO") + std::string(1, '\x07')},
            {"Layer 00", TypeField("LAYERDATA") + std::string(300, 'L')}};
}

// Finds the lump by name and reads it through the archive's own file, which moves that file's
// position. A name not found gives a marker text, so the comparison in the test fails readably
// instead of using a bad slot.
std::string LumpBytes(AmberLumpManager& m, const char* name)
{
    // Both ends of the search range are inclusive. With no lumps the last slot is -1 and the range
    // is empty.
    int slot = m.BinaryGetLookup(name, 0, static_cast<int>(m.GetTotalLumps()) - 1);
    if(slot < 0) return "<missing>";
    const RootLump* lump = m.GetLump(slot);
    std::string out(lump->mSize, '\0');
    VirtualFile* f = m.GetVirtualFile();
    f->Seek(static_cast<int>(lump->mOffset));
    f->Read(&out[0], 1, static_cast<int>(lump->mSize));
    return out;
}
}

// The parameter is the loading mode handed to ModeGuard: true for memory, false for drive.
class LumpArchiveModes : public ::testing::TestWithParam<bool>
{
protected:
    ScratchDir dir;
};

TEST_P(LumpArchiveModes, WrittenArchiveReadsBackSortedWithIdenticalBytes)
{
    std::string path = dir.File("a.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, ThreeLumps()));

    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    EXPECT_EQ(m.GetVirtualFile()->IsInMemoryMode(), GetParam());
    ASSERT_EQ(m.GetTotalLumps(), 3u);
    EXPECT_STREQ(m.GetLump(0)->mName, "AMapInfo");
    EXPECT_STREQ(m.GetLump(1)->mName, "Icon");
    EXPECT_STREQ(m.GetLump(2)->mName, "Layer 00");
    // A directory record points at its bytes only when the whole file is in memory. In drive mode
    // the pointer is null and the bytes have to be read through the file.
    EXPECT_EQ(m.GetLump(0)->mData != nullptr, GetParam());
    for(const LumpSpec& l : ThreeLumps()) EXPECT_EQ(LumpBytes(m, l.name.c_str()), l.bytes) << l.name;

    EXPECT_EQ(m.BinaryGetLookup("Icon", 0, 2), 1);
    EXPECT_EQ(m.BinaryGetLookup("icon", 0, 2), -1);
    // This switch is static as well, so it is turned off again right after the one lookup that
    // needs it. Left on, it would change the lookups of later tests.
    AmberLumpManager::xIsCaseInsensitive = true;
    EXPECT_EQ(m.BinaryGetLookup("icon", 0, 2), 1);
    AmberLumpManager::xIsCaseInsensitive = false;
    EXPECT_FALSE(m.DoesLumpExist(nullptr));
    EXPECT_FALSE(m.DoesLumpExist("Nope"));

    // The type is the byte behind the type field, written as 7 in ThreeLumps. A lump that is not
    // map info gives -1.
    EXPECT_EQ(m.GetMapType("AMapInfo"), 7);
    EXPECT_EQ(m.GetMapType("Icon"), -1);
    // The header is a block of its own that the caller frees.
    char* header = m.GetHeaderOf("Layer 00");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(std::string(header, 10), TypeField("LAYERDATA"));
    free(header);
}

TEST_P(LumpArchiveModes, StandardSeekLeavesReaderBehindTypeField)
{
    std::string path = dir.File("a.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, ThreeLumps()));
    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    const RootLump* icon = m.GetLump(1);

    EXPECT_TRUE(m.StandardSeek("Icon", "IMAGE"));
    // The type field is 10 bytes, so a reader can go straight on with the lump's contents.
    EXPECT_EQ(static_cast<uint64_t>(m.GetVirtualFile()->GetCurPosition()), icon->mOffset + 10);
    m.GetVirtualFile()->Seek(0);
    // A wrong type returns false but still leaves the reader behind the type field, so callers
    // must go by the result and not by the position.
    EXPECT_FALSE(m.StandardSeek("Icon", "PALETTE"));
    EXPECT_EQ(static_cast<uint64_t>(m.GetVirtualFile()->GetCurPosition()), icon->mOffset + 10);
    EXPECT_FALSE(m.StandardSeek("Missing", "IMAGE"));
    EXPECT_FALSE(m.StandardSeek("Icon", nullptr));
    // Three lumps make 0 to 2 the valid slots.
    EXPECT_TRUE(m.SlotwiseSeek(2));
    EXPECT_FALSE(m.SlotwiseSeek(3));
    EXPECT_FALSE(m.SlotwiseSeek(-1));
}

// The map readers bound themselves by where a lump ends.
TEST_P(LumpArchiveModes, SeekLumpEndAnswersWhereTheLumpEnds)
{
    std::string path = dir.File("a.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, ThreeLumps()));
    ModeGuard mode(GetParam());
    AmberLumpManager closed;
    // Without an open archive the answer is the same -1 as for a lump that is not found.
    EXPECT_EQ(closed.SeekLumpEnd("Icon", "IMAGE"), -1);
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    const RootLump* info = m.GetLump(0);
    const RootLump* icon = m.GetLump(1);
    const RootLump* layer = m.GetLump(2);
    const int fileLength = m.GetVirtualFile()->GetLength();
    // The last lump ends with the file, with nothing behind it, which is why the case for Layer 00
    // below expects the file's length.
    ASSERT_EQ(layer->mOffset + layer->mSize, static_cast<uint64_t>(fileLength));
    struct Case
    {
        const char* mName;
        const char* mType;
        int64_t mEnd;
    };
    // "IMA" is accepted for Icon because the type has to match only as far as the text given;
    // "PALETTE" differs from the first letter on. A missing lump, a wrong type and a null argument
    // all give -1.
    const std::vector<Case> cases = {
        {"AMapInfo", "MAPINFO", static_cast<int64_t>(info->mOffset + info->mSize)},
        {"Icon", "IMAGE", static_cast<int64_t>(icon->mOffset + icon->mSize)},
        {"Icon", "IMA", static_cast<int64_t>(icon->mOffset + icon->mSize)},
        {"Layer 00", "LAYERDATA", fileLength},
        {"Icon", "PALETTE", -1},
        {"Missing", "IMAGE", -1},
        {"Icon", nullptr, -1},
        {nullptr, "IMAGE", -1},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(m.SeekLumpEnd(c.mName, c.mType), c.mEnd)
            << (c.mName ? c.mName : "null") << " / " << (c.mType ? c.mType : "null");
        // A position is checked only where a lump was found.
        if(c.mEnd > 0)
            EXPECT_EQ(static_cast<uint64_t>(m.GetVirtualFile()->GetCurPosition()),
                      m.GetLump(m.BinaryGetLookup(c.mName, 0, 2))->mOffset + 10)
                << c.mName << ": the reader is left behind the type field";
    }
}

// Lumps of every size against the read-ahead window, read in an order that
// makes the window move back and forth.
TEST_P(LumpArchiveModes, EveryLumpReadsBackWhole)
{
    const int window = VirtualFile::cxWindowSize;
    // The seed shifts the pattern, so that bytes taken from the wrong lump do not match.
    auto filled = [](size_t n, int seed) {
        std::string out(n, '\0');
        for(size_t i = 0; i < n; i++) out[i] = static_cast<char>((i * 131u + seed) >> 2);
        return out;
    };
    // The names are already in sorted order, so a slot is also an index into this list. C Window
    // is exactly one window long, as its filling leaves out the 10 bytes of the type field, and D
    // Large is 15 bytes more than three windows.
    std::vector<LumpSpec> lumps = {
        {"A Bare", TypeField("IMAGE")},
        {"B Small", TypeField("PALETTE") + filled(300, 1)},
        {"C Window", TypeField("LAYERDATA") + filled(static_cast<size_t>(window) - 10, 2)},
        {"D Large", TypeField("IMAGE") + filled(static_cast<size_t>(window) * 3 + 5, 3)},
        {"E Last", TypeField("MAPINFO") + filled(17, 4)},
    };
    std::string path = dir.File("sizes.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, lumps));
    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    ASSERT_EQ(m.GetTotalLumps(), lumps.size());
    ReadBuffer buffer;
    for(int slot : {4, 0, 3, 1, 2, 3, 4, 1})
    {
        uint32_t size = 0;
        const uint8_t* bytes = m.ReadLump(slot, size, buffer);
        ASSERT_NE(bytes, nullptr) << slot;
        const std::string& want = lumps[static_cast<size_t>(slot)].bytes;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), want) << slot;
        // In memory mode the lump is pointed at, never copied.
        if(GetParam()) EXPECT_EQ(bytes, m.GetLump(slot)->mData) << slot;
    }
    // Starts at a value other than zero to show that a refused read sets the size itself.
    uint32_t size = 7;
    EXPECT_EQ(m.ReadLump(-1, size, buffer), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(m.ReadLump(5, size, buffer), nullptr);
    // After closing, a slot that was valid before is refused too.
    m.Close();
    EXPECT_EQ(m.ReadLump(0, size, buffer), nullptr);
}

// Names far longer than the first read of the directory expects.
TEST_P(LumpArchiveModes, LongNamesAreReadInFull)
{
    std::vector<LumpSpec> lumps;
    for(int i = 0; i < 300; i++)
    {
        char head[16];
        // The leading zeros make the sorted order equal to the numeric order, so slot i holds
        // lumps[i].
        snprintf(head, sizeof(head), "%03i", i);
        lumps.push_back(
            {std::string(head) + std::string(240, static_cast<char>('a' + i % 26)), TypeField("IMAGE") + head});
    }
    std::string path = dir.File("long.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, lumps));
    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    ASSERT_EQ(m.GetTotalLumps(), 300u);
    for(int i : {0, 1, 150, 299})
    {
        EXPECT_EQ(m.GetLump(i)->mName, lumps[static_cast<size_t>(i)].name) << i;
        EXPECT_EQ(LumpBytes(m, lumps[static_cast<size_t>(i)].name.c_str()), lumps[static_cast<size_t>(i)].bytes) << i;
    }

    // The same directory cut short in its last entries.
    std::string whole = RawArchive(lumps);
    // The directory starts behind 16 bytes of magic and a 4-byte count. Each entry is a length
    // byte, the name and an 8-byte offset, here 1 + 243 + 8 = 252 bytes, so cutting 100 bytes off
    // the end falls inside the last entry.
    size_t directoryEnd = 20;
    for(const LumpSpec& l : lumps) directoryEnd += 1 + l.name.size() + 8;
    ScratchDir cut;
    cut.Write("cut.alf", whole.substr(0, directoryEnd - 100));
    AmberLumpManager broken;
    StderrCapture capture;
    EXPECT_FALSE(broken.Open(cut.File("cut.alf").c_str()));
    EXPECT_NE(capture.Take().find("directory of"), std::string::npos);
    EXPECT_EQ(broken.GetTotalLumps(), 0u);
}

// A directory far larger than the first read of it and than the read-ahead
// window, its names of every length from empty to the longest: every record
// has its name, its offset and its size, whichever piece of the directory
// its entry fell in.
TEST_P(LumpArchiveModes, EveryRecordOfALargeDirectoryIsRead)
{
    std::vector<LumpSpec> lumps;
    for(int i = 0; i < 3000; i++)
    {
        char head[16];
        snprintf(head, sizeof(head), "%04i", i);
        // The tail runs from 0 to 251, which with the four digits gives names of 4 to 255 bytes.
        // 255 is the most that the one-byte length in the directory can hold.
        const size_t tail = static_cast<size_t>(i * 37 % 252);
        lumps.push_back({std::string(head) + std::string(tail, static_cast<char>('a' + i % 26)),
                         TypeField("IMAGE") + std::string(static_cast<size_t>(i % 7), 'p') + head});
    }
    lumps[0].name.clear();
    lumps[1].name = std::string(255, 'z');
    std::string path = dir.File("large.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, lumps));
    // The writer sorts its own list; the same order is needed here to compare slot by slot. The
    // empty name comes first and the one of 255 z's last, at slot 2999.
    std::sort(lumps.begin(), lumps.end(), [](const LumpSpec& a, const LumpSpec& b) { return a.name < b.name; });
    size_t directoryEnd = 20;
    for(const LumpSpec& l : lumps) directoryEnd += 1 + l.name.size() + 8;
    ASSERT_GT(directoryEnd, static_cast<size_t>(VirtualFile::cxWindowSize));

    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    ASSERT_EQ(m.GetTotalLumps(), lumps.size());
    // Opening reads exactly the directory and leaves the reader on the first lump's bytes.
    EXPECT_EQ(static_cast<size_t>(m.GetVirtualFile()->GetCurPosition()), directoryEnd);
    // The lumps follow the directory in sorted order without gaps, so each offset is the
    // directory's end plus the sizes before it.
    uint64_t offset = directoryEnd;
    ReadBuffer buffer;
    for(int i = 0; i < static_cast<int>(lumps.size()); i++)
    {
        const LumpSpec& want = lumps[static_cast<size_t>(i)];
        const RootLump* lump = m.GetLump(i);
        ASSERT_NE(lump, nullptr) << i;
        EXPECT_EQ(std::string(lump->mName), want.name) << i;
        EXPECT_EQ(lump->mOffset, offset) << i;
        // An entry has no room for a size, so this checks one worked out from where the lumps lie.
        EXPECT_EQ(lump->mSize, want.bytes.size()) << i;
        uint32_t size = 0;
        const uint8_t* bytes = m.ReadLump(i, size, buffer);
        ASSERT_NE(bytes, nullptr) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), want.bytes) << i;
        offset += want.bytes.size();
    }
    EXPECT_EQ(m.BinaryGetLookup(lumps[2999].name.c_str(), 0, 2999), 2999);
}

// Merged records own their names and bytes; a write elsewhere sorts them in
// among the directory's records, which own nothing. Closing frees each owned
// block once (the sanitizer build reports a leak or a double free).
TEST_P(LumpArchiveModes, MergedLumpsSortedAmongTheDirectorysAreFreedOnce)
{
    std::string path = dir.File("a.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, ThreeLumps()));
    ModeGuard mode(GetParam());
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    // Of the 12 bytes, 10 are the type field and the remaining 2 start as zeros. That is why the
    // expected strings below are given an explicit length: without it they would stop at the first
    // zero.
    for(const char* name : {"Zed", "B Cache"}) m.RegisterLump(AmberLumpManager::CreateLump(name, "RCEDATA000", 12));
    m.MergeLumps();
    // Writing also reorders the records of the open manager: B Cache moves to slot 1, between
    // AMapInfo and Icon, and Zed to slot 4.
    ASSERT_TRUE(m.Write(dir.File("b.alf").c_str()));
    ASSERT_EQ(m.GetTotalLumps(), 5u);
    EXPECT_STREQ(m.GetLump(1)->mName, "B Cache");
    EXPECT_STREQ(m.GetLump(4)->mName, "Zed");
    ReadBuffer buffer;
    uint32_t size = 0;
    const uint8_t* bytes = m.ReadLump(1, size, buffer);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), size), std::string("RCEDATA000\0\0", 12));
    m.Close();
    EXPECT_EQ(m.GetTotalLumps(), 0u);

    ASSERT_TRUE(m.Open(dir.File("b.alf").c_str()));
    EXPECT_EQ(m.GetTotalLumps(), 5u);
    EXPECT_EQ(LumpBytes(m, "Icon"), ThreeLumps()[0].bytes);
    EXPECT_EQ(LumpBytes(m, "Zed"), std::string("RCEDATA000\0\0", 12));
    m.Close();

    // Merged with no archive open: the records are the manager's to free.
    m.RegisterLump(AmberLumpManager::CreateLump("Alone", "RCEDATA000", 10));
    m.MergeLumps();
    EXPECT_EQ(m.GetTotalLumps(), 1u);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDrive, LumpArchiveModes, ::testing::Values(true, false));

TEST(LumpArchive, MergedLumpIsWrittenInPlaceAndFoundAfterReopen)
{
    ScratchDir dir;
    std::string path = dir.File("MapData.alf");
    ASSERT_TRUE(WriteArchiveWithEngine(path, ThreeLumps()));
    ModeGuard mode(true);
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(path.c_str()));
    RootLump* lump = AmberLumpManager::CreateLump("B Cache", "RCEDATA000", 16);
    ASSERT_NE(lump, nullptr);
    // A lump must at least hold its 10-byte type field, so a size of 9 gives null.
    EXPECT_EQ(AmberLumpManager::CreateLump("x", "RCEDATA000", 9), nullptr);
    // The contents start behind the type field: 16 - 10 leaves room for exactly these 6 bytes.
    // They have to be filled in before the write.
    memcpy(lump->mData + 10, "abcdef", 6);
    m.RegisterLump(lump);
    m.MergeLumps();
    EXPECT_EQ(m.GetTotalLumps(), 4u);
    // The target is the very file the manager has open, so the write has to replace it and bring
    // the records up to date with the new layout.
    ASSERT_TRUE(m.Write(m.GetOpenPath()));

    // The open archive describes the rewritten file.
    EXPECT_EQ(m.BinaryGetLookup("B Cache", 0, 3), 1);
    EXPECT_EQ(LumpBytes(m, "B Cache"), std::string("RCEDATA000abcdef"));
    EXPECT_EQ(LumpBytes(m, "Layer 00"), ThreeLumps()[2].bytes);

    AmberLumpManager again;
    ASSERT_TRUE(again.Open(path.c_str()));
    EXPECT_EQ(again.GetTotalLumps(), 4u);
    EXPECT_EQ(LumpBytes(again, "B Cache"), std::string("RCEDATA000abcdef"));
    // No temporary file is left beside the archive.
    EXPECT_EQ(std::system(("test $(ls " + dir.Path() + " | wc -l) -eq 1").c_str()), 0);
}

TEST(LumpArchive, DriveModeArchiveCanBeWrittenElsewhere)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteArchiveWithEngine(dir.File("a.alf"), ThreeLumps()));
    ModeGuard mode(false);
    AmberLumpManager m;
    ASSERT_TRUE(m.Open(dir.File("a.alf").c_str()));
    ASSERT_TRUE(m.Write(dir.File("b.alf").c_str()));
    // The source came from the same writer and is already sorted, so writing it again must give
    // the same bytes.
    EXPECT_EQ(dir.Read("a.alf"), dir.Read("b.alf"));
    // The open archive still reads its own file.
    EXPECT_EQ(LumpBytes(m, "Icon"), ThreeLumps()[0].bytes);
}

TEST(LumpArchive, OpenReportsAndReusesPaths)
{
    ScratchDir dir;
    ASSERT_TRUE(WriteArchiveWithEngine(dir.File("a.alf"), ThreeLumps()));
    ASSERT_TRUE(WriteArchiveWithEngine(dir.File("empty.alf"), {}));
    AmberLumpManager m;
    {
        StderrCapture capture;
        EXPECT_FALSE(m.Open(dir.File("nothere.alf").c_str()));
        EXPECT_NE(capture.Take().find("AmberLumpManager:  Error, could not find "), std::string::npos);
    }
    EXPECT_FALSE(m.IsFileOpen());

    // An archive without lumps is valid and opens; lookups in it find nothing, and slot 0 does not
    // exist.
    ASSERT_TRUE(m.Open(dir.File("empty.alf").c_str()));
    EXPECT_EQ(m.GetTotalLumps(), 0u);
    EXPECT_FALSE(m.DoesLumpExist("Icon"));
    EXPECT_EQ(m.GetTarball(0), nullptr);

    ASSERT_TRUE(m.Open(dir.File("a.alf").c_str()));
    // The content is ruined on purpose: the three lumps can still be there only if the second Open
    // did not go back to the file.
    dir.Write("a.alf", "changed on disk");
    EXPECT_TRUE(m.Open(dir.File("a.alf").c_str())); // same path: not read again
    EXPECT_EQ(m.GetTotalLumps(), 3u);
    {
        StderrCapture capture;
        // A null path is reported but leaves the archive that is open as it was, unlike the failed
        // open of another file below, which closes it and clears the path.
        m.Open(nullptr);
        EXPECT_EQ(capture.Take(), "No path provided, exiting.\n");
    }
    EXPECT_TRUE(m.IsFileOpen());
    {
        StderrCapture capture;
        dir.Write("b.alf", "changed on disk");
        // As many bytes are compared as the expected magic has: "OtherMagic" is 10 long, so the
        // message quotes "changed on" out of the file's text.
        EXPECT_FALSE(m.Open(dir.File("b.alf").c_str(), "OtherMagic"));
        EXPECT_NE(capture.Take().find("Error, file header changed on does not match expected OtherMagic: " +
                                      dir.File("b.alf") + " is not a lump archive\n"),
                  std::string::npos);
    }
    EXPECT_FALSE(m.IsFileOpen());
    EXPECT_EQ(m.GetOpenPath(), nullptr);
}

TEST(LumpArchive, HostileFilesGiveAnErrorAndAnEmptyManager)
{
    std::vector<LumpSpec> two = {{"A", TypeField("IMAGE") + "aa"}, {"B", TypeField("IMAGE") + "bb"}};
    std::string valid = RawArchive(two);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The count is checked against the bytes left before entries are read. Two entries need at
    // least 2 * (1 + 8) = 18 bytes, so 5 fail as a bad count, while 18 pass and the cut shows up
    // in the second entry. With three entries of 10 bytes the directory ends at 20 + 30 = 50, so
    // 53 and 60 are accepted and 55, being below 60, names lump C.
    std::vector<Case> cases = {
        {"magic only", "AmberLumpFile100", "lump count"},
        {"short magic", "AmberLump", "does not match"},
        {"truncated directory", valid.substr(0, 16 + 4 + 5), "lump count"},
        {"directory cut in an entry", valid.substr(0, 16 + 4 + 18), "truncated"},
        {"count larger than the file", RawArchive(two, {}, 1000000), "lump count"},
        {"huge count", RawArchive(two, {}, 0xFFFFFFFFu - 1), "lump count"},
        {"offset past the end", RawArchive(two, {38, 1ull << 40}), "bad offset"},
        {"offset at the top of the range", RawArchive(two, {~0ull, 38}), "bad offset"},
        {"offset inside the directory", RawArchive(two, {3, 38}), "bad offset"},
        {"descending offsets", RawArchive(two, {50, 38}), "bad offset"},
        {"the first lump out of order is named",
         RawArchive({{"A", TypeField("IMAGE")}, {"B", TypeField("IMAGE")}, {"C", TypeField("IMAGE")}}, {53, 60, 55}),
         "lump C of"},
        {"a first offset inside the directory is named", RawArchive(two, {20, 38}), "lump A of"},
    };
    for(const Case& c : cases)
    {
        ScratchDir dir;
        dir.Write("bad.alf", c.bytes);
        for(bool memory : {true, false})
        {
            ModeGuard mode(memory);
            AmberLumpManager m;
            // Set up before Open, so that the message is caught and can be searched.
            StderrCapture capture;
            EXPECT_FALSE(m.Open(dir.File("bad.alf").c_str())) << c.what;
            EXPECT_NE(capture.Take().find(c.message), std::string::npos) << c.what;
            // A refused archive must leave nothing half loaded: no open file, no records, and
            // lookups that still work and find nothing.
            EXPECT_FALSE(m.IsFileOpen()) << c.what;
            EXPECT_EQ(m.GetTotalLumps(), 0u) << c.what;
            EXPECT_FALSE(m.DoesLumpExist("A")) << c.what;
        }
    }
}

TEST(LumpArchive, ScriptLumpSizesAreCheckedAgainstTheLump)
{
    std::string lying = TypeField("SCRIPT");
    // The explicit length keeps the two zero bytes of the little-endian size, which would
    // otherwise end the string. Only 8 bytes of script stand behind the claim.
    lying += std::string("\xFF\xFF\x00\x00", 4) + "print(1)"; // claims 65535 bytes
    ScratchDir dir;
    dir.Write("s.alf", RawArchive({{"A.lua", ScriptLump("x = 1")}, {"B.lua", lying}, {"C.lua", "short"}}));
    for(bool memory : {true, false})
    {
        ModeGuard mode(memory);
        AmberLumpManager m;
        ASSERT_TRUE(m.Open(dir.File("s.alf").c_str()));
        // The entry is built for the caller, who hands it back with DeleteThis. Its path is the
        // lump's name put behind Data/Scripts/, and the length of the source is taken from
        // mSourceSize.
        TarballEntry* good = m.GetTarball(0);
        ASSERT_NE(good, nullptr);
        EXPECT_STREQ(good->mPath, "Data/Scripts/A.lua");
        EXPECT_EQ(std::string(good->mSource, good->mSourceSize), "x = 1");
        EXPECT_EQ(good->mCompiledData, nullptr);
        TarballEntry::DeleteThis(good);
        StderrCapture capture;
        EXPECT_EQ(m.GetTarball(1), nullptr);
        // C.lua is 5 bytes, too short even for the type field, and slot 3 is one past the last
        // lump. Both give null just like the false size.
        EXPECT_EQ(m.GetTarball(2), nullptr);
        EXPECT_EQ(m.GetTarball(3), nullptr);
        EXPECT_NE(capture.Take().find("claims 65535 bytes"), std::string::npos);
    }
}
