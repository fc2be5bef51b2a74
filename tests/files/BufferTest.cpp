// Byte buffer and virtual file: layout of what is written, and bounded reads.
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "TestSupport.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using quilltest::ScratchDir;

namespace
{
// Checks how the byte buffer lays out and grows what is appended, how a virtual file reads bytes
// back within the file's bounds, and that a safe write leaves its target alone until it is
// committed. Buffer contents are compared as a vector copied from the start of the block up to the
// cursor, so spare capacity stays out of the comparison. The file tests write known bytes into a
// scratch folder, open them in memory and in drive mode, and expect the same answers from both.
// Texts read from a file, and a block released by a buffer, are the caller's to free.
std::vector<uint8_t> Bytes(const AmberAutoBuffer& b)
{
    return std::vector<uint8_t>(b.GetRawData(), b.GetRawData() + b.GetCursor());
}
}

TEST(AutoBuffer, StartsAt256BytesAndKeepsOneByteFree)
{
    AmberAutoBuffer b;
    EXPECT_EQ(b.GetSize(), 256);
    // 255 appends fill indexes 0 to 254 and leave one of the 256 bytes free. The next append would
    // take that last byte, so the block doubles to 512 first. With the 44 that follow, the cursor
    // stands at 255 + 1 + 44 = 300.
    for(int i = 0; i < 255; i++) b.AppendUInt8(static_cast<unsigned char>(i));
    EXPECT_EQ(b.GetSize(), 256);
    b.AppendUInt8(255);
    EXPECT_EQ(b.GetSize(), 512);
    for(int i = 0; i < 44; i++) b.AppendUInt8(1);
    EXPECT_EQ(b.GetCursor(), 300u);
    EXPECT_EQ(b.GetSize(), 512);
    EXPECT_EQ(b.GetRawData()[200], 200);
}

// A large file written a few bytes at a time: the block doubles, so the
// reallocations (each growth of the capacity is one) stay logarithmic in the
// size, the capacity stays a multiple of 256 with a byte free, and the bytes
// are exactly those appended.
TEST(AutoBuffer, GrowsGeometricallyKeepingTheBytesWritten)
{
    struct Case
    {
        const char* mWhat;
        uint32_t mPiece; // bytes per append
        uint32_t mTotal; // bytes in all
    };
    // Each total is a multiple of its piece, because the loop below appends whole pieces: 700000
    // is 100000 pieces of seven. A total that did not divide evenly would write more than mTotal
    // and upset the bound on growths.
    const Case cases[] = {
        {"one byte at a time", 1, 1000000},
        {"seven bytes at a time", 7, 700000},
        {"one large append", 3000000, 3000000},
        {"pieces larger than the block", 1000, 200000},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        AmberAutoBuffer b;
        std::vector<uint8_t> expected;
        expected.reserve(c.mTotal);
        std::vector<uint8_t> piece(c.mPiece);
        int growths = 0;
        int capacity = b.GetSize();
        bool everyStepKept = true;
        for(uint32_t written = 0; written < c.mTotal; written += c.mPiece)
        {
            // The value depends on the byte's position in the whole stream, not just in its piece,
            // so pieces swapped or misplaced while the block moves show up in the comparison.
            for(uint32_t i = 0; i < c.mPiece; i++) piece[i] = static_cast<uint8_t>((written + i) * 2654435761u >> 13);
            ASSERT_EQ(b.AppendVoidData(piece.data(), c.mPiece), static_cast<int>(c.mPiece));
            expected.insert(expected.end(), piece.begin(), piece.end());
            if(b.GetSize() != capacity) growths++;
            capacity = b.GetSize();
            // Collected in a flag and checked once after the loop, as the first case alone makes a
            // million appends. The strict comparison with the cursor is the rule of the one free
            // byte.
            everyStepKept = everyStepKept && capacity % 256 == 0 && b.GetCursor() < static_cast<uint32_t>(capacity);
        }
        EXPECT_TRUE(everyStepKept);
        EXPECT_EQ(Bytes(b), expected);
        // Doubling from 256 bytes past the total takes this many growths.
        int most = 0;
        // For 1000000 bytes the blocks 256 to 524288 count, which makes 12 doublings and ends at
        // 1048576. It is an upper bound: the single append of 3000000 bytes has a bound of 14, but
        // the capacity is compared once per append, so it counts as one growth.
        for(uint64_t block = 256; block <= c.mTotal; block *= 2) most++;
        EXPECT_LE(growths, most);
        EXPECT_GE(growths, 1);
        // The bytes past the cursor are clear.
        const uint8_t* raw = b.GetRawData();
        EXPECT_TRUE(std::all_of(raw + b.GetCursor(), raw + b.GetSize(), [](uint8_t v) { return v == 0; }));
    }
}

TEST(AutoBuffer, IntegersAndFloatsAreLittleEndian)
{
    AmberAutoBuffer b;
    EXPECT_EQ(b.AppendInt16(-2), 2);
    EXPECT_EQ(b.AppendUInt32(0x01020304u), 4);
    EXPECT_EQ(b.AppendFloat(1.0f), 4);
    EXPECT_EQ(b.AppendNull(), 1);
    // -2 is 0xFFFE in 16 bits and 1.0f is 0x3F800000, each stored lowest byte first. The null adds
    // one zero byte, 2 + 4 + 4 + 1 = 11 bytes in all.
    std::vector<uint8_t> want = {0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00};
    EXPECT_EQ(Bytes(b), want);
}

TEST(AutoBuffer, LengthPrefixedTexts)
{
    struct Case
    {
        bool oneByte;
        size_t length;
        std::vector<uint8_t> prefix;
        int returned;
    };
    // A text longer than its prefix can express is cut to the largest length that fits: 70000
    // becomes 65535 with two bytes, 300 becomes 255 with one. The returned count includes the
    // prefix, so an empty text still gives 2.
    std::vector<Case> cases = {
        {false, 3, {3, 0}, 5},        {true, 3, {3}, 4},     {false, 70000, {0xFF, 0xFF}, 2 + 65535},
        {true, 300, {0xFF}, 1 + 255}, {false, 0, {0, 0}, 2},
    };
    for(const Case& c : cases)
    {
        AmberAutoBuffer b;
        b.Set8BitsForStringLengths(c.oneByte);
        std::string text(c.length, 'q');
        EXPECT_EQ(b.AppendStringWithLen(text.c_str()), c.returned) << c.length;
        std::vector<uint8_t> got = Bytes(b);
        ASSERT_EQ(got.size(), static_cast<size_t>(c.returned));
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), got.begin()));
    }
    AmberAutoBuffer b;
    // With one argument a null text writes nothing. With a null second argument as well, the word
    // NOSTRING is written behind its two-byte prefix, hence 2 + 8.
    EXPECT_EQ(b.AppendStringWithLen(nullptr), 0);
    EXPECT_EQ(b.AppendStringWithLen(nullptr, nullptr), 2 + 8);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b.GetRawData()) + 2, 8), "NOSTRING");
    EXPECT_EQ(b.AppendString("ab"), 3);
    EXPECT_EQ(b.AppendString(nullptr), 0);
}

TEST(AutoBuffer, RemoveSeekAndRelease)
{
    AmberAutoBuffer b;
    b.AppendUInt32(7);
    // Removing more than the 4 bytes present stops at the start, and the bytes given up are
    // cleared.
    b.RemoveBytes(10);
    EXPECT_EQ(b.GetCursor(), 0u);
    EXPECT_EQ(b.GetRawData()[0], 0);
    // Targets outside the block, below or above it, both put the cursor on 255, the last index of
    // the 256 bytes.
    b.Seek(-5);
    EXPECT_EQ(b.GetCursor(), 255u);
    b.Seek(1000);
    EXPECT_EQ(b.GetCursor(), 255u);

    // Ownership of the block passes to the caller, who frees it. The buffer is then without
    // storage and appends return 0 until Reinitialize gives it a new block.
    uint8_t* block = b.LiberateData();
    ASSERT_NE(block, nullptr);
    free(block);
    EXPECT_EQ(b.AppendUInt32(1), 0);
    EXPECT_EQ(b.GetRawData(), nullptr);
    EXPECT_EQ(b.GetSize(), 0);
    b.Reinitialize();
    EXPECT_EQ(b.AppendUInt32(1), 4);
    EXPECT_EQ(b.GetCursor(), 4u);
}

// The parameter is the second constructor argument of VirtualFile: true asks for memory mode,
// false for drive mode.
class VirtualFileModes : public ::testing::TestWithParam<bool>
{
protected:
    std::string Make(const std::vector<uint8_t>& bytes)
    {
        std::string path = mDir.File("data.bin");
        mDir.Write("data.bin", std::string(bytes.begin(), bytes.end()));
        return path;
    }
    ScratchDir mDir;
};

TEST_P(VirtualFileModes, ReadsTypedValuesAndStrings)
{
    // A four-byte integer, "abc" behind a one-byte length, "xy" behind a two-byte length, and a
    // last byte: 4 + 4 + 4 + 1 = 13. One-byte lengths are the default, so the setting is changed
    // between the two texts.
    std::vector<uint8_t> bytes = {0x04, 0x03, 0x02, 0x01, 3, 'a', 'b', 'c', 2, 0, 'x', 'y', 0xFF};
    VirtualFile file(Make(bytes).c_str(), GetParam());
    ASSERT_TRUE(file.IsReady());
    EXPECT_EQ(file.IsInMemoryMode(), GetParam());
    EXPECT_EQ(file.GetLength(), 13);
    EXPECT_EQ(file.ReadUInt32(), 0x01020304u);
    char* s = file.ReadLenString();
    EXPECT_STREQ(s, "abc");
    free(s);
    file.SetUseOneByteForStringLengths(false);
    s = file.ReadLenString();
    EXPECT_STREQ(s, "xy");
    free(s);
    EXPECT_FALSE(file.IsPastEnd());
    // Reading the very last byte does not raise the flag; it takes a read that asks for more than
    // is left.
    EXPECT_EQ(file.ReadUInt8(), 0xFF);
    EXPECT_FALSE(file.IsPastEnd());
}

TEST_P(VirtualFileModes, ReadPastEndGivesZerosAndRaisesFlag)
{
    VirtualFile file(Make({1, 2, 3}).c_str(), GetParam());
    ASSERT_TRUE(file.IsReady());
    uint8_t out[8];
    // The filler is neither data nor zero, so the zeros found at indexes 3 to 7 must have been
    // written by the read.
    memset(out, 0xAA, sizeof(out));
    file.Read(out, 1, 8);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    for(int i = 3; i < 8; i++) EXPECT_EQ(out[i], 0);
    EXPECT_TRUE(file.IsPastEnd());
    EXPECT_EQ(file.GetCurPosition(), 3);
    EXPECT_EQ(file.ReadUInt32(), 0u);
}

TEST_P(VirtualFileModes, StringLongerThanFileIsEmpty)
{
    // A two-byte prefix of 60000 with only two bytes behind it.
    VirtualFile file(Make({0x60, 0xEA, 'a', 'b'}).c_str(), GetParam());
    file.SetUseOneByteForStringLengths(false);
    // The unchecked read answers a cut text with an empty string that still has to be freed, so
    // only the flag tells it from a text that really is empty.
    char* s = file.ReadLenString();
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    free(s);
    EXPECT_TRUE(file.IsPastEnd());
}

// The checked read answers a whole text, and null for one cut by the end of
// the file (its prefix, or its bytes).
TEST_P(VirtualFileModes, CheckedStringIsNullWhereTheFileEnds)
{
    VirtualFile file(Make({2, 'o', 'k', 5, 'c', 'u'}).c_str(), GetParam());
    char* whole = file.ReadLenStringChecked();
    EXPECT_STREQ(whole, "ok");
    free(whole);
    // The prefix asks for 5 bytes and 2 remain. The call after it fails too, so a loop over such
    // texts can stop at the first null.
    EXPECT_EQ(file.ReadLenStringChecked(), nullptr);
    EXPECT_EQ(file.ReadLenStringChecked(), nullptr) << "no prefix left";
}

TEST_P(VirtualFileModes, ZeroLengthMeans256OnlyWhenAsked)
{
    std::vector<uint8_t> bytes(1 + 256, 'z');
    bytes[0] = 0;
    std::string path = Make(bytes);
    {
        VirtualFile file(path.c_str(), GetParam());
        char* s = file.ReadLenString();
        EXPECT_STREQ(s, "");
        free(s);
    }
    // Opened anew to start at the zero prefix again. With the setting on, the text takes all 256
    // bytes and ends exactly at the end of the file, so the flag stays down.
    VirtualFile file(path.c_str(), GetParam());
    file.SetZeroLengthMeans256(true);
    char* s = file.ReadLenString();
    EXPECT_EQ(std::string(s), std::string(256, 'z'));
    free(s);
    EXPECT_FALSE(file.IsPastEnd());
}

TEST_P(VirtualFileModes, SeeksStayInsideTheFile)
{
    VirtualFile file(Make({10, 20, 30, 40}).c_str(), GetParam());
    // A relative seek too far stops on the last byte, index 3 of 4, not behind it, so the next
    // read still gives 40. Too far back stops at 0.
    file.SeekRelative(100);
    EXPECT_EQ(file.GetCurPosition(), 3);
    EXPECT_EQ(file.ReadUInt8(), 40);
    file.Seek(1);
    EXPECT_EQ(file.ReadUInt8(), 20);
    file.SeekRelative(-50);
    EXPECT_EQ(file.ReadUInt8(), 10);
    file.Seek(2);
    file.SkipLenString(); // prefix 30 runs past the end
    EXPECT_TRUE(file.IsPastEnd());
}

TEST_P(VirtualFileModes, MissingFileIsNotReady)
{
    VirtualFile file(mDir.File("absent.bin").c_str(), GetParam());
    EXPECT_FALSE(file.IsReady());
    EXPECT_EQ(file.ReadUInt32(), 0u);
    VirtualFile none(nullptr, GetParam());
    EXPECT_FALSE(none.IsReady());
}

// Reads that start, end or lie across the edges of the drive-mode read-ahead
// window, reads larger than it, seeks back into what it held, positioned
// reads and views, all against the file's own bytes.
TEST_P(VirtualFileModes, ReadsAnywhereGiveTheFilesBytes)
{
    const int window = VirtualFile::cxWindowSize;
    std::vector<uint8_t> bytes(static_cast<size_t>(window) * 3 + 123);
    for(size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<uint8_t>((i * 7919u) >> 3);
    const int length = static_cast<int>(bytes.size());
    VirtualFile file(Make(bytes).c_str(), GetParam());
    ASSERT_TRUE(file.IsReady());

    struct Step
    {
        int seek; // -1: read on from where the last read ended
        int count;
    };
    // The steps build on each other: after 10 bytes from window - 5 the position is window + 5,
    // and the following -1 reads a whole window from there. The reads that finish exactly at the
    // end of the file must not raise the flag.
    const std::vector<Step> steps = {
        {0, 10}, {-1, 20},        {window - 5, 10}, {-1, window},    {10, 3},           {window * 2, window + 7},
        {-1, 1}, {5, window * 2}, {length - 4, 4},  {window - 1, 2}, {window * 3, 123}, {100, 0},
    };
    int position = 0;
    for(const Step& step : steps)
    {
        if(step.seek >= 0)
        {
            file.Seek(step.seek);
            position = step.seek;
        }
        std::vector<uint8_t> out(static_cast<size_t>(step.count) + 1, 0xEE);
        file.Read(out.data(), 1, step.count);
        ASSERT_FALSE(file.IsPastEnd()) << step.seek << "+" << step.count;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + step.count, bytes.begin() + position))
            << step.seek << "+" << step.count;
        EXPECT_EQ(out[static_cast<size_t>(step.count)], 0xEE); // nothing written beyond the count
        position += step.count;
        EXPECT_EQ(file.GetCurPosition(), position);
    }

    // Positioned reads and views leave the position alone; a long view that
    // begins inside what was read ahead takes that part from it.
    ReadBuffer buffer;
    // Reading one byte here makes drive mode read ahead, which gives the view at 200 something to
    // begin in.
    file.Seek(100);
    file.ReadUInt8();
    const uint8_t* across = file.View(200, window + 50, buffer);
    ASSERT_NE(across, nullptr);
    EXPECT_TRUE(std::equal(across, across + window + 50, bytes.begin() + 200));
    file.Seek(7);
    for(int offset : {0, window - 3, window * 2 + 1, length - 9})
    {
        for(int count : {9, window + 2})
        {
            // At length - 9 the 9 bytes end exactly at the end of the file, while window + 2 would
            // run past it.
            if(offset + count > length) continue;
            std::vector<uint8_t> out(static_cast<size_t>(count));
            ASSERT_TRUE(file.ReadAt(offset, out.data(), count)) << offset << "+" << count;
            EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + offset)) << offset << "+" << count;
            const uint8_t* view = file.View(offset, count, buffer);
            ASSERT_NE(view, nullptr) << offset << "+" << count;
            EXPECT_TRUE(std::equal(view, view + count, bytes.begin() + offset)) << offset << "+" << count;
        }
    }
    EXPECT_EQ(file.GetCurPosition(), 7);
    uint8_t spare[4];
    // Positioned reads and views are all or nothing: a range that leaves the file is refused, even
    // an empty one that starts beyond the end, and the past-end flag is not touched. The plain
    // read below hands out what there is and raises it.
    EXPECT_FALSE(file.ReadAt(length - 2, spare, 4));
    EXPECT_FALSE(file.ReadAt(-1, spare, 1));
    EXPECT_EQ(file.View(length - 2, 4, buffer), nullptr);
    EXPECT_EQ(file.View(length + 1, 0, buffer), nullptr);
    EXPECT_FALSE(file.IsPastEnd());

    // Past the end: what is there, then zeros.
    file.Seek(length - 3);
    uint8_t tail[6];
    file.Read(tail, 1, 6);
    EXPECT_TRUE(file.IsPastEnd());
    EXPECT_TRUE(std::equal(tail, tail + 3, bytes.end() - 3));
    EXPECT_EQ(tail[3] | tail[4] | tail[5], 0);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndDrive, VirtualFileModes, ::testing::Values(true, false));

TEST(VirtualFile, DriveModeHasNoDataPointer)
{
    ScratchDir dir;
    dir.Write("a.bin", "abc");
    // The setting is static and shared with the other tests, so it is put back as soon as the file
    // has been opened.
    bool saved = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = false;
    VirtualFile file(dir.File("a.bin").c_str(), false);
    VirtualFile::xUseRAMLoading = saved;
    quilltest::StderrCapture capture;
    EXPECT_EQ(file.GetData(), nullptr);
    EXPECT_NE(capture.Take().find("Unable to return valid data pointer when in drive-loading mode."),
              std::string::npos);
}

TEST(SafeFileWrite, ReplacesTargetOnlyOnCommit)
{
    ScratchDir dir;
    dir.Write("t.bin", "old");
    {
        SafeFileWrite w(dir.File("t.bin").c_str());
        w.Put("new!", 4);
        // Destroyed without commit: the target keeps its content.
    }
    EXPECT_EQ(dir.Read("t.bin"), "old");
    EXPECT_TRUE(SafeFileWrite::WriteWhole(dir.File("t.bin").c_str(), "new!", 4));
    EXPECT_EQ(dir.Read("t.bin"), "new!");
    // The folder is not created for the caller; the write reports failure.
    EXPECT_FALSE(SafeFileWrite::WriteWhole(dir.File("nofolder/t.bin").c_str(), "x", 1));
}
