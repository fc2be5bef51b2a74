// The script-variable block: layout, round trip and hostile blocks.
#include "Managers.h"
#include "Classes/Root/RootLevel.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Checks how the variables under Root/Variables/ are written to a block of bytes and read back. A
// block is a 32-bit count followed by records of a length-prefixed path, a kind letter, and either
// a float for N or a length-prefixed text for S. Blocks come from WriteToBuffer or are put
// together by hand with BlockWriter, then go through a scratch file into ReadFromFile. A damaged
// block must change nothing, while a record with an unsuitable path is skipped and the rest
// applied.
std::string BufferBytes(AmberAutoBuffer& buffer)
{
    // The cursor gives the number of bytes written. It is passed as the length because a block
    // contains zero bytes, which would end a plain C string early.
    return std::string(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor());
}

class SaveBlockTest : public ::testing::Test
{
protected:
    // GetGamePath is static and reads the library from Global, so the fixture's library is lent
    // there.
    void SetUp() override { mManagers.Lend(&Global::mDataLibrary, &library); }
    // Takes the pointer out of Global before the fixture's library is destroyed.
    void TearDown() override { mManagers.Release(); }

    // Finds or creates the variable and sets its number. A null text leaves the text alone, so a
    // new variable stays numeric and is written as N; with a text it is written as S.
    SysVar* Make(const char* path, float value, const char* text)
    {
        SysVar* variable = library.FindOrMakeSysVar(path);
        variable->mValue = value;
        if(text) ResetString(variable->mText, text);
        return variable;
    }

    // Reads a block from bytes through a file, as the save readers do.
    bool ReadBlock(DataLibrary& target, const std::string& bytes, bool oneByteLengths)
    {
        dir.Write("block.bin", bytes);
        VirtualFile file(dir.File("block.bin").c_str(), true);
        // Must match the prefix size the block was written with, and must be set before reading
        // starts; otherwise the first path length would be read wrongly.
        file.SetUseOneByteForStringLengths(oneByteLengths);
        return target.ReadFromFile(&file);
    }

    ScratchDir dir;
    DataLibrary library;
    quilltest::Managers mManagers;
};

// A block written by hand: 16-bit prefixes.
struct BlockWriter
{
    AmberAutoBuffer buffer;
    // The number is not checked against the records that follow, so a test can write a count that
    // is wrong on purpose.
    BlockWriter& Count(int n)
    {
        buffer.AppendInt32(n);
        return *this;
    }
    // Returns the writer, like the other steps, so a block can be built in one expression. The
    // order of the calls is the order of the bytes.
    BlockWriter& Number(const char* path, float value)
    {
        buffer.AppendStringWithLen(path);
        buffer.AppendCharacter('N');
        buffer.AppendFloat(value);
        return *this;
    }
    BlockWriter& Text(const char* path, const char* text)
    {
        buffer.AppendStringWithLen(path);
        buffer.AppendCharacter('S');
        buffer.AppendStringWithLen(text);
        return *this;
    }
    std::string Bytes() { return BufferBytes(buffer); }
};
}

TEST_F(SaveBlockTest, NoVariablesSectionWritesFourZeroBytes)
{
    AmberAutoBuffer buffer;
    library.WriteToBuffer(&buffer);
    // An empty block is still a block: the 32-bit count 0 and no records.
    EXPECT_EQ(BufferBytes(buffer), std::string(4, '\0'));
    // Nothing to compare here; the call only has to return without using the null buffer.
    library.WriteToBuffer(nullptr);
}

TEST_F(SaveBlockTest, LayoutOfOneNumberAndOneText)
{
    Make("Root/Variables/A/B/iCount", 2.0f, nullptr);
    Make("Root/Variables/A/B/sName", 0.0f, "Al");
    AmberAutoBuffer buffer;
    library.WriteToBuffer(&buffer);
    std::string expected;
    // The count 2, lowest byte first. The explicit length keeps the zero bytes, at which the
    // string constructor would otherwise stop.
    expected += std::string("\x02\x00\x00\x00", 4);
    // 0x19 is 25, the length of the path. 2.0f is 0x40000000, so its bytes are 00 00 00 40 with
    // the lowest first.
    expected += std::string("\x19\x00", 2) + "Root/Variables/A/B/iCount" + "N" + std::string("\x00\x00\x00\x40", 4);
    // This path has 24 characters, 0x18. The text carries the same kind of 16-bit prefix, and no
    // closing zero is stored.
    expected += std::string("\x18\x00", 2) + "Root/Variables/A/B/sName" + "S" + std::string("\x02\x00", 2) + "Al";
    EXPECT_EQ(BufferBytes(buffer), expected);
}

TEST_F(SaveBlockTest, RoundTripKeepsOrderKindsAndValues)
{
    Make("Root/Variables/Chapter1/Scenes/iFloor", 3.0f, nullptr);
    // Has both a number and a text. A record carries only one of them, so the 9 is lost on the
    // way.
    Make("Root/Variables/Chapter1/Scenes/sName", 9.0f, "Quill");
    Make("Root/Variables/Chapter2/Flags/fVolume", 0.25f, nullptr);
    // Something that is not a variable under Root/Variables/ is not written.
    library.RegisterPointer("Root/Variables/Chapter2/Flags/Level", new RootLevel(), &RootObject::DeleteThis);
    // Path variables are not part of the block.
    Make("Root/Paths/System/Startup/sAdventurePath", 0.0f, "Games/");
    AmberAutoBuffer buffer;
    library.WriteToBuffer(&buffer);

    DataLibrary restored;
    // The target starts empty, so the reader also has to build the catalogues and headings named
    // in the paths.
    ASSERT_TRUE(ReadBlock(restored, BufferBytes(buffer), false));
    SysVar* floor = restored.GetSysVar("Root/Variables/Chapter1/Scenes/iFloor");
    SysVar* name = restored.GetSysVar("Root/Variables/Chapter1/Scenes/sName");
    SysVar* volume = restored.GetSysVar("Root/Variables/Chapter2/Flags/fVolume");
    ASSERT_TRUE(floor && name && volume);
    EXPECT_FLOAT_EQ(floor->mValue, 3.0f);
    EXPECT_TRUE(floor->IsNumeric());
    EXPECT_STREQ(name->mText, "Quill");
    // The S record brought no number, so the new variable keeps its starting value 0 and not the 9
    // of the source.
    EXPECT_FLOAT_EQ(name->mValue, 0.0f);
    EXPECT_FLOAT_EQ(volume->mValue, 0.25f);
    // The reader made these variables, so they start with the save flag at 1.
    EXPECT_EQ(floor->mSaveFlag, 1);
    EXPECT_EQ(restored.GetEntry("Root/Variables/Chapter2/Flags/Level"), nullptr);
    EXPECT_EQ(restored.GetEntry("Root/Paths/System/Startup/sAdventurePath"), nullptr);

    // Written again, the restored library gives the same block.
    AmberAutoBuffer again;
    restored.WriteToBuffer(&again);
    // Equal bytes show that the order of the variables survived as well as their values.
    EXPECT_EQ(BufferBytes(again), BufferBytes(buffer));
}

TEST_F(SaveBlockTest, NumberIntoExistingTextVariableKeepsItsText)
{
    Make("Root/Variables/A/B/sName", 1.0f, "Keep");
    // An N record sets only the number. The variable had a text before the read and must still
    // have it afterwards.
    ASSERT_TRUE(ReadBlock(library, BlockWriter().Count(1).Number("Root/Variables/A/B/sName", 8.0f).Bytes(), false));
    SysVar* variable = library.GetSysVar("Root/Variables/A/B/sName");
    EXPECT_FLOAT_EQ(variable->mValue, 8.0f);
    EXPECT_STREQ(variable->mText, "Keep");
}

TEST_F(SaveBlockTest, OneBytePrefixesWithZeroMeaning256)
{
    AmberAutoBuffer buffer;
    // Applies to the path prefixes as well, so the whole block has one-byte lengths.
    buffer.Set8BitsForStringLengths(true);
    buffer.AppendInt32(1);
    buffer.AppendStringWithLen("Root/Variables/A/B/sLong");
    buffer.AppendCharacter('S');
    // One byte reaches only 255, so inside a block the prefix 0 stands for 256 characters. It is
    // written by hand here, with the raw text after it.
    buffer.AppendUInt8(0);
    std::string text(256, 'z');
    buffer.AppendVoidData(text.data(), 256);
    ASSERT_TRUE(ReadBlock(library, BufferBytes(buffer), true));
    EXPECT_EQ(std::string(library.GetSysVar("Root/Variables/A/B/sLong")->mText), text);
}

TEST_F(SaveBlockTest, HostileBlocksChangeNothingOutsideVariables)
{
    static float xPixel = 1.0f;
    library.AddPath("Root/Images/System/System/");
    library.RegisterPointer("Root/Images/System/System/WhitePixel", &xPixel);
    // A real variable, but outside Root/Variables/. This shows that the path decides, not only the
    // kind of the entry.
    Make("Root/Paths/System/Startup/sAdventurePath", 0.0f, "Games/Adventure/");
    library.AddPath("Root/Variables/Obj/Obj/");
    auto* level = new RootLevel();
    library.RegisterPointer("Root/Variables/Obj/Obj/sLevel", level, &RootObject::DeleteThis);

    // Five records, of which only sFine may be applied. The others name a variable in another
    // section, an entry that is not a variable, a level under Root/Variables/, and a path without
    // heading and entry.
    std::string block = BlockWriter()
                            .Count(5)
                            .Text("Root/Paths/System/Startup/sAdventurePath", "Evil/")
                            .Text("Root/Images/System/System/WhitePixel", "Evil")
                            .Number("Root/Variables/Obj/Obj/sLevel", 1.0f)
                            .Text("Root/Variables/Good/Good/sFine", "ok")
                            .Number("Root/Variables/Short/", 1.0f)
                            .Bytes();
    StderrCapture capture;
    // Skipped records do not make the read fail. Their values still have to be read past, or the
    // following records would start at the wrong byte.
    ASSERT_TRUE(ReadBlock(library, block, false));
    std::string out = capture.Take();
    EXPECT_NE(out.find("Skipped Root/Paths/System/Startup/sAdventurePath"), std::string::npos);
    EXPECT_NE(out.find("Skipped Root/Images/System/System/WhitePixel"), std::string::npos);
    EXPECT_NE(out.find("Skipped Root/Variables/Obj/Obj/sLevel"), std::string::npos);
    EXPECT_NE(out.find("Skipped Root/Variables/Short/"), std::string::npos);
    EXPECT_STREQ(DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath"), "Games/Adventure/");
    // Four bytes of plain data; writing to it as a SysVar would have gone beyond them.
    EXPECT_FLOAT_EQ(xPixel, 1.0f);
    EXPECT_STREQ(level->GetName(), "Unnamed Level");
    EXPECT_EQ(library.GetEntry("Root/Variables/Obj/Obj/sLevel"), static_cast<void*>(level));
    ASSERT_NE(library.GetSysVar("Root/Variables/Good/Good/sFine"), nullptr);
    EXPECT_STREQ(library.GetSysVar("Root/Variables/Good/Good/sFine")->mText, "ok");
}

TEST_F(SaveBlockTest, BadCountsAndTruncationApplyNothing)
{
    // Layout used by the cuts below: 4 bytes of count, then for iOne 2 + 23 bytes of path, 1 of
    // kind and 4 of float. The last 5 bytes are the prefix and the letters of "two".
    std::string good =
        BlockWriter().Count(2).Number("Root/Variables/A/B/iOne", 1).Text("Root/Variables/A/B/sTwo", "two").Bytes();
    struct Case
    {
        const char* label;
        std::string bytes;
    };
    // The cuts follow from that layout: 12 bytes end six characters into the first path, and 4 + 2
    // + 23 + 1 + 2 = 32 bytes end halfway through the float. The over-long text swaps its last 5
    // bytes for a prefix of 65535 with only three characters behind it.
    std::vector<Case> cases = {
        {"huge count", BlockWriter().Count(0x7fffffff).Number("Root/Variables/A/B/iOne", 1).Bytes()},
        {"negative count", BlockWriter().Count(-1).Number("Root/Variables/A/B/iOne", 1).Bytes()},
        {"count beyond the records",
         BlockWriter().Count(3).Number("Root/Variables/A/B/iOne", 1).Text("Root/Variables/A/B/sTwo", "two").Bytes()},
        {"cut in the count", good.substr(0, 3)},
        {"cut in a path", good.substr(0, 12)},
        {"cut in a float", good.substr(0, 4 + 2 + 23 + 1 + 2)},
        {"cut in the last text", good.substr(0, good.size() - 1)},
        {"text length beyond the end", good.substr(0, good.size() - 5) + std::string("\xff\xff", 2) + "two"},
        {"empty", std::string()},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        DataLibrary target;
        StderrCapture capture;
        EXPECT_FALSE(ReadBlock(target, c.bytes, false));
        EXPECT_NE(capture.Take().find("DataLibrary::ReadFromFile:  Error"), std::string::npos);
        // Several rows hold a complete iOne record before the damage, and even that must not
        // appear. The reader therefore has to check the whole block before it creates the first
        // variable.
        EXPECT_EQ(target.GetSection("Root/Variables/"), nullptr);
    }
    DataLibrary target;
    // The uncut block is accepted, so the failures above come from the damage and not from the
    // records themselves.
    EXPECT_TRUE(ReadBlock(target, good, false));
    EXPECT_NE(target.GetSysVar("Root/Variables/A/B/sTwo"), nullptr);
    EXPECT_FALSE(target.ReadFromFile(nullptr));
}

TEST_F(SaveBlockTest, ReadingKeepsSaveFlagsAndEndsTheZeroLengthRule)
{
    // An existing variable keeps the save flag a script gave it; one the
    // block makes starts with the flag at 1.
    Make("Root/Variables/A/B/iKept", 1.0f, nullptr)->mSaveFlag = 0;
    AmberAutoBuffer buffer;
    buffer.Set8BitsForStringLengths(true);
    // Counts only the two variables. The two texts appended after them lie outside the block, and
    // the reader must stop in front of them.
    buffer.AppendInt32(2);
    buffer.AppendStringWithLen("Root/Variables/A/B/iKept");
    buffer.AppendCharacter('N');
    buffer.AppendFloat(4.0f);
    buffer.AppendStringWithLen("Root/Variables/A/B/iMade");
    buffer.AppendCharacter('N');
    buffer.AppendFloat(5.0f);
    // What follows the block: an empty text, then a marker.
    buffer.AppendUInt8(0);
    buffer.AppendStringWithLen("after");
    dir.Write("block.bin", BufferBytes(buffer));
    VirtualFile file(dir.File("block.bin").c_str(), true);
    file.SetUseOneByteForStringLengths(true);
    // Read through a file opened here and not through ReadBlock, because the test goes on reading
    // from the same file afterwards.
    ASSERT_TRUE(library.ReadFromFile(&file));
    EXPECT_EQ(library.GetSysVar("Root/Variables/A/B/iKept")->mSaveFlag, 0);
    EXPECT_FLOAT_EQ(library.GetSysVar("Root/Variables/A/B/iKept")->mValue, 4.0f);
    EXPECT_EQ(library.GetSysVar("Root/Variables/A/B/iMade")->mSaveFlag, 1);

    // The 0-means-256 rule stops with the block: a zero prefix behind it is
    // an empty text again, and the next text reads as written.
    char* empty = file.ReadLenString();
    ASSERT_NE(empty, nullptr);
    // Only 6 bytes are left after this prefix, so reading it as 256 could not give an empty text
    // and would also spoil the next read.
    EXPECT_STREQ(empty, "");
    // ReadLenString hands its text to the caller, who frees it even when it is empty.
    free(empty);
    char* after = file.ReadLenString();
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after, "after");
    free(after);
}
