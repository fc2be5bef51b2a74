// The TL_ family: its answers to misuse, the rows that run without a level,
// saves that keep every value exactly and are never run as code, hostile
// save files, where saves may be written and which save names scripts see.
#include "TextLevelFixture.h"

#include "LuaCallTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

using namespace quilltest;

namespace
{
class TextLua : public TextLevelFixture
{
protected:
    bool Exists(const std::string& relative) { return std::filesystem::exists(mLua.Dir().File(relative)); }
    void SetUp() override
    {
        // The base SetUp comes first, before the scratch folder is written to. Writing a small
        // file into each folder makes Saves and Data exist before a test saves there.
        TextLevelFixture::SetUp();
        mLua.Dir().Write("Saves/.keep", "");
        mLua.Dir().Write("Data/.keep", "");
    }
};

// Writes the low byte first and drops whatever lies above size bytes: 0x0102 with size 2 gives 02
// then 01. The size must not exceed 8, since a shift by 64 or more is undefined for a 64-bit
// value.
void Put(std::string& out, uint64_t value, int size)
{
    for(int i = 0; i < size; i++) out.push_back(static_cast<char>(value >> (8 * i)));
}
// Builds the key part of an entry: a 02 byte, a two-byte length and the characters, so "a" becomes
// 02 01 00 61. Table and Text both put a type byte and their value after it.
std::string Key(const std::string& key)
{
    std::string out(1, '\x02');
    Put(out, key.size(), 2);
    return out + key;
}
// Writes just the head of a table; the caller appends the entries. The count is not checked
// against them, which lets tests state a false one. A negative count goes through unsigned, so -5
// is stored as FB FF FF FF.
std::string Table(const std::string& key, int32_t count)
{
    std::string out = Key(key) + '\x05';
    Put(out, static_cast<uint32_t>(count), 4);
    return out;
}
// With key "a" and value "b" this gives eight bytes: 02 01 00 61 04 01 00 62.
std::string Text(const std::string& key, const std::string& value)
{
    std::string out = Key(key) + '\x04';
    Put(out, value.size(), 2);
    return out + value;
}

TEST_F(TextLua, MisuseIsReportedWordForWord)
{
    const std::string type = "Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // No level exists yet, so rows that need one report the wrong object type. 'Is Building
    // Commands' and 'Reset Script' must work here without a message, and an empty argument list is
    // reported ahead of the missing level.
    ExpectLuaCalls(
        mLua.L(),
        {
            {"TL_GetProperty()", "TL_GetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"TL_GetProperty('Last ID')", "TL_GetProperty: " + type, 0},
            {"TL_GetProperty('Is Building Commands')", "", 1},
            {"TL_SetProperty('Reset Script', 'x.lua')", "", 0},
            {"TL_SetProperty('Append', 'x')", "TL_SetProperty: " + type, 0},
            {"TL_SetTypeCombatProperty('Set Difficulty', 1)", "TL_SetTypeCombatProperty: " + type, 0},
            {"TL_Save('Saves/a.tls')", "TL_Save: " + type, 0},
            {"TL_Save()", "TL_Save: Failed, invalid argument list. No Script.\n", 0},
            {"TL_Exists('missing.tls')", "", 1},
            {"TL_Exists()", "TL_Exists: Failed, invalid argument list. No Script.\n", 1},
            {"TL_GetSaveFileList('Saves')", "TL_GetSaveFileList: Failed, invalid argument list. No Script.\n", 1},
        });
    MakeLevel();
    // With a level present, a row is picked by its exact name and its argument count. 'save path
    // at' fails on its lower case, and the count includes the name, so five values after 'Register
    // Locality Entry' are reported as 6 args. For the overlay, 0/0 is not a number and math.huge
    // is infinite; both are turned down with the same message, while the call with finite values
    // prints nothing.
    ExpectLuaCalls(
        mLua.L(),
        {
            {"TL_GetProperty('Bogus')", "TL_GetProperty: Failed, cannot resolve Bogus with 1 args. No Script.\n", 0},
            {"TL_GetProperty('save path at')",
             "TL_GetProperty: Failed, cannot resolve save path at with 1 args. No Script.\n", 0},
            {"TL_GetProperty('Save Path At', 25)", "", 1},
            {"TL_SetProperty('Register Locality Entry', 'a', 'b', 'c', 1, 2)",
             "TL_SetProperty: Failed, cannot resolve Register Locality Entry with 6 args. No Script.\n", 0},
            {"TL_SetProperty('Register Locality Entry', 'a', 'handler.lua')", "", 0},
            {"TL_SetProperty('Exec Script', 'x.lua')",
             "TL_SetProperty: Failed, cannot resolve Exec Script with 2 args. No Script.\n", 0},
            {"TL_SetTypeCombatProperty('Set Difficulty', 1)",
             "TL_SetTypeCombatProperty: Failed, Typing Combat was NULL. Not initialized or not the active combat "
             "type.\n",
             0},
            {"TL_SetProperty('Register Overlay', 'Fog', 'Null', 0, 0, 0, 1, 1, 0/0, 64)",
             "Register Overlay: Error, overlay Fog has a position, speed or wrap size that is not a number; it is not "
             "added.\n",
             0},
            {"TL_SetProperty('Register Overlay', 'Fog', 'Null', 0, math.huge, 0, 1, 1, 64, 64)",
             "Register Overlay: Error, overlay Fog has a position, speed or wrap size that is not a number; it is not "
             "added.\n",
             0},
            {"TL_SetProperty('Register Overlay', 'Fog', 'Null', 0, 0, 0, 1, 1, 64, 64)", "", 0},
            {"TL_SetWordCombatProperty('Add Shields', 1)",
             "TL_SetWordCombatProperty: Failed, Sentence Combat was NULL. Not initialized or not the active combat "
             "type.\n",
             0},
        });
    // Values read from a level that has only been constructed; an index with no save behind it
    // gives the text 'Null', not nil.
    EXPECT_TRUE(mLua.Run("assert(TL_GetProperty('Save Path At', 25) == 'Null') "
                         "assert(TL_GetProperty('Current Scale Index') == 4) "
                         "assert(TL_GetProperty('Is Combat Active') == false) "
                         "assert(TL_GetProperty('Player HP') == 20) "
                         "assert(TL_GetProperty('Room Exists At', 0, 0, 0) == false)"))
        << mLua.LastError();
}

// Saves gzTextVar, wipes it and loads it back; true when every value came back exactly.
const char* const kRoundTrip = R"(
local function fnCopy(t) local c = {} for k, v in pairs(t) do c[k] = type(v) == "table" and fnCopy(v) or v end return c end
local function fnSame(a, b)
    for k, v in pairs(a) do
        if(type(v) == "table") then if(type(b[k]) ~= "table" or not fnSame(v, b[k])) then return false end
        elseif(b[k] ~= v or type(b[k]) ~= type(v)) then gsDiff = tostring(k) return false end
    end
    for k in pairs(b) do if(a[k] == nil) then gsDiff = tostring(k) return false end end
    return true
end
local zSaved = fnCopy(gzTextVar)
TL_Save("Saves/Adventure.tls")
gzTextVar = { "something else" }
TL_Load("Saves/Adventure.tls")
gbSame = fnSame(zSaved, gzTextVar)
)";

TEST_F(TextLua, ASaveKeepsEveryVariableExactly)
{
    MakeLevel();
    // The values sit where a narrower format would lose them: 16777217 is 2^24 + 1, which a 32-bit
    // float cannot hold, and -2^31 - 7 is below a 32-bit integer. sLong is 3 * 21845 = 65535
    // characters, the most a two-byte length can state. Fractional, wide and negative keys check
    // that keys are kept as exactly as values.
    ASSERT_TRUE(mLua.Run(R"(
        gzTextVar = {
            iGold = 16777217, iBig = 2^53 - 1, iNegative = -2^31 - 7, fHalf = 0.5, fTenth = 0.1,
            fTiny = -3.75e-9, fHuge = 1.5e300, bDoor = true, bLamp = false,
            sQuote = 'She said "run" and \'hid\'', sLong = string.rep("abc", 21845), sLines = "line one\nline two\r\n\ttabbed", sSlash = "a\\b]]--",
            zRooms = { { sName = "Hall", iVisits = 3 }, { sName = "Cellar", zItems = { "rope", "lamp", [10] = 2^30 + 1 } } },
            [0.25] = "quarter key", [2^40] = "wide key", [-1] = "negative key",
        }
    )")) << mLua.LastError();
    // The script deep-copies gzTextVar first, because the load replaces that table. It compares in
    // both directions, so an extra key fails as well as a lost one, and it compares types as well
    // as values.
    ASSERT_TRUE(mLua.Run(kRoundTrip)) << mLua.LastError();
    // gsDiff becomes the message of the failed assert and names the key that differed.
    EXPECT_TRUE(mLua.Run("assert(gbSame, gsDiff)")) << mLua.LastError();
    // Compares with literals, so this check does not depend on the script's own copy and compare
    // functions.
    EXPECT_TRUE(mLua.Run("assert(gzTextVar.iGold == 16777217 and gzTextVar.fTenth == 0.1 and "
                         "gzTextVar.zRooms[2].zItems[10] == 2^30 + 1)"))
        << mLua.LastError();
}

TEST_F(TextLua, ASaveIsReadAsDataAndNeverRun)
{
    MakeLevel();
    // Texts and keys that would run if the file were turned into source.
    const std::string bytes = Table("gzTextVar", 3) + Text("code", "\"]] gbRan = true --[[") +
                              Text("x\"] = 1 gbRan = true --", "key") + Text("plain", "os.exit(3)");
    mLua.Dir().Write("Saves/Crafted.tls", bytes);
    ASSERT_TRUE(mLua.Run("TL_Load('Saves/Crafted.tls')")) << mLua.LastError();
    EXPECT_TRUE(mLua.Run(R"lua(
        assert(gbRan == nil)
        assert(gzTextVar.code == '"]] gbRan = true --[[')
        assert(gzTextVar['x"] = 1 gbRan = true --'] == "key")
        assert(gzTextVar.plain == "os.exit(3)")
    )lua"))
        << mLua.LastError();
}

TEST_F(TextLua, HostileSavesAreRefusedAndChangeNothing)
{
    MakeLevel();
    std::string deep;
    // Eighty tables, each the single entry of the one before. The innermost promises an entry that
    // is not there, but the nesting must be reported instead.
    for(int i = 0; i < 80; i++) deep += Table("d", 1);
    struct Case
    {
        const char* mWhat;
        std::string mBytes;
        const char* mMessage;
    };
    // In the first case the count asks for two entries with five bytes left. In the second, nine
    // bytes remain of the text entry: seven for its key, type and length, then two of the seven
    // characters it announces. The garbage case passes its length, because a plain literal would
    // end at the zero byte.
    const std::vector<Case> cases = {
        {"truncated", Table("gzTextVar", 2) + Text("a", "b").substr(0, 5), "does not fit"},
        {"cut in a text", Table("gzTextVar", 1) + Text("a", "bcdefgh").substr(0, 9), "truncated"},
        {"huge count", Table("gzTextVar", 0x7FFFFFFF) + Text("a", "b"), "does not fit"},
        {"negative count", Table("gzTextVar", -5), "does not fit"},
        {"deep nesting", deep, "nest deeper than"},
        {"no table", Text("gzTextVar", "just text"), "holds no table"},
        {"garbage", std::string("\xFF\x00\x13\x37", 4), "Unhandled identifier"},
    };
    for(const Case& c : cases)
    {
        // Set anew for each case, so a table changed by one load cannot affect the check of the
        // next.
        ASSERT_TRUE(mLua.Run("gzTextVar = { kept = 1 }"));
        mLua.Dir().Write("Saves/Bad.tls", c.mBytes);
        const std::string printed = mLua.RunPrinting("TL_Load('Saves/Bad.tls')");
        EXPECT_NE(printed.find(c.mMessage), std::string::npos) << c.mWhat << ": " << printed;
        EXPECT_TRUE(mLua.Run("assert(gzTextVar.kept == 1)")) << c.mWhat;
    }
    // A file far larger than any save is not read.
    {
        // Grows the last case's file, which still begins with its garbage bytes. The message about
        // size rather than about an unknown identifier shows that the size is checked before the
        // content.
        std::filesystem::resize_file(mLua.Dir().File("Saves/Bad.tls"), 65u * 1024u * 1024u);
        const std::string printed = mLua.RunPrinting("TL_Load('Saves/Bad.tls')");
        EXPECT_NE(printed.find("larger than a save can be"), std::string::npos) << printed;
        EXPECT_TRUE(mLua.Run("assert(gzTextVar.kept == 1)"));
    }
    // A missing file changes nothing and says nothing.
    EXPECT_EQ(mLua.RunPrinting("TL_Load('Saves/None.tls')"), "");
}

TEST_F(TextLua, WhatCannotBeSavedWritesNoFile)
{
    MakeLevel();
    struct Case
    {
        const char* mSource;
        const char* mMessage;
    };
    // 70000 characters exceed the 65535 that a two-byte length can state, for a value and for a
    // key alike. The doubled backslash leaves \0 for Lua to turn into a zero byte. The last source
    // makes gzTextVar a number instead of a table.
    for(const Case& c :
        std::vector<Case>{{"gzTextVar = { a = {} } gzTextVar.a.back = gzTextVar", "refers to itself"},
                          {"gzTextVar = { journal = string.rep('x', 70000) }", "longer than a save holds"},
                          {"gzTextVar = { [string.rep('k', 70000)] = 1 }", "longer than a save holds"},
                          {"gzTextVar = { a = 'one\\0two' }", "zero byte"},
                          {"gzTextVar = 7", "gzTextVar could not be saved"}})
    {
        ASSERT_TRUE(mLua.Run(c.mSource));
        const std::string printed = mLua.RunPrinting("TL_Save('Saves/Refused.tls')");
        EXPECT_NE(printed.find(c.mMessage), std::string::npos) << c.mSource << ": " << printed;
        // The cases share one path, so a file left behind by one of them would show here.
        EXPECT_FALSE(Exists("Saves/Refused.tls")) << c.mSource;
    }
}

TEST_F(TextLua, SavesAreWrittenOnlyInsideSavesAndData)
{
    MakeLevel();
    ASSERT_TRUE(mLua.Run("gzTextVar = { a = 1 }"));
    struct Case
    {
        const char* mPath;
        bool mWritten;
    };
    // A path is judged after its dots are folded: "Saves/../Data/Four.tls" ends in Data and is
    // written, while "Saves/../Nine.tls" ends beside the folders and is not. The bare name of the
    // folder, an absolute path, a backslash and a drive letter are refused too.
    const std::vector<Case> cases = {
        {"Saves/One.tls", true},
        {"Data/Sub/../Three.tls", true},
        {"Saves/../Data/Four.tls", true},
        {"./Saves/Five.tls", true},
        {"Outside.tls", false},
        {"Other/Six.tls", false},
        {"Saves", false},
        {"../Seven.tls", false},
        {"Saves/../../Eight.tls", false},
        {"Saves/../Nine.tls", false},
        {"/tmp/quill-textlevel-ten.tls", false},
        {"Saves\\Eleven.tls", false},
        {"C:/Twelve.tls", false},
    };
    for(const Case& c : cases)
    {
        // Long brackets keep Lua from reading the backslash in "Saves\Eleven.tls" as an escape.
        const std::string printed = mLua.RunPrinting(std::string("TL_Save([[") + c.mPath + "]])");
        EXPECT_EQ(printed.empty(), c.mWritten) << c.mPath << ": " << printed;
        if(!c.mWritten) EXPECT_NE(printed.find("nothing is written"), std::string::npos) << c.mPath;
    }
    // Looks for the files under their folded paths, so "Data/Sub/../Three.tls" must have landed in
    // Data itself.
    for(const char* written : {"Saves/One.tls", "Data/Three.tls", "Data/Four.tls", "Saves/Five.tls"})
        EXPECT_TRUE(Exists(written)) << written;
    EXPECT_FALSE(Exists("Outside.tls"));
}

TEST_F(TextLua, ASaveThroughALinkLandsOnlyInsideTheGame)
{
    // The folded path names Saves, but a link there may lead anywhere: only
    // where the write would really land counts.
    MakeLevel();
    ASSERT_TRUE(mLua.Run("gzTextVar = { a = 1 }"));
    ScratchDir outside;
    // One link leads from Saves to a second scratch folder, the other from Saves into Data, where
    // saves are allowed.
    std::filesystem::create_directory_symlink(outside.Path(), mLua.Dir().File("Saves/outlink"));
    std::filesystem::create_directory_symlink(mLua.Dir().File("Data"), mLua.Dir().File("Saves/inlink"));
    struct Case
    {
        const char* mPath;
        bool mWritten;
    };
    // Deeper does not exist behind the link, so the second path must be refused even though its
    // folder cannot be looked up in full.
    for(const Case& c : std::vector<Case>{{"Saves/outlink/Escape.tls", false},
                                          {"Saves/outlink/Deeper/Escape.tls", false},
                                          {"Saves/inlink/Inside.tls", true}})
    {
        const std::string printed = mLua.RunPrinting(std::string("TL_Save([[") + c.mPath + "]])");
        EXPECT_EQ(Exists(c.mPath), c.mWritten) << c.mPath;
        if(!c.mWritten)
            EXPECT_EQ(printed, std::string("TL_Save: Error, ") + c.mPath +
                                   " is not a file inside the game folder; nothing is written.\n");
    }
    // Empty means that not even the folder Deeper was created behind the link.
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
    EXPECT_TRUE(Exists("Data/Inside.tls"));
}

TEST_F(TextLua, ASaveThatCannotBeReadOrWrittenSaysWhy)
{
    MakeLevel();
    ASSERT_TRUE(mLua.Run("gzTextVar = { a = 1 }"));
    // A folder where the save should be is no save.
    std::filesystem::create_directories(mLua.Dir().File("Saves/TextAdventure.tls"));
    EXPECT_EQ(mLua.RunPrinting("TL_Load('Saves/TextAdventure.tls')"),
              "TL_Load: Error, Saves/TextAdventure.tls is a folder, not a save; nothing is loaded.\n");
    // A write the disk refuses names its cause (here the file size limit
    // stands in for a full disk).
    // Room for the lines this test reads back, none for the save.
    ASSERT_TRUE(mLua.Run("gzTextVar = { a = string.rep('x', 5000) }"));
    std::string printed;
    {
        // The limit lasts to the end of this block. The printed text is held in a string declared
        // outside it, so the checks run after the limit is lifted. The 5000 characters cannot fit
        // in 1024 bytes, so the write must fail.
        FileSizeLimit full(1024);
        printed = mLua.RunPrinting("TL_Save('Saves/Full.tls')");
    }
    EXPECT_EQ(printed, "TL_Save: Error, cannot write Saves/Full.tls: " + std::string(strerror(EFBIG)) + ".\n");
    // A write that fails part way must not leave a partial save under the name.
    EXPECT_FALSE(Exists("Saves/Full.tls"));
}

TEST_F(TextLua, TheSaveListShowsAtMostTwentyPlainNames)
{
    MakeLevel();
    // Twenty-five saves exceed the limit of twenty, and the text file must not be counted as one.
    for(int i = 0; i < 25; i++) mLua.Dir().Write("Many/Game" + std::to_string(i) + ".tls", "x");
    mLua.Dir().Write("Many/notes.txt", "x");
    ASSERT_TRUE(mLua.Run("giCount = TL_GetSaveFileList('Many/')"));
    EXPECT_EQ(mLua.Number("giCount"), 20.0);
    // Twenty names fill indexes 0 to 19, so 20 is the first one past the end.
    ASSERT_TRUE(mLua.Run("gsFirst = TL_GetProperty('Save Path At', 0) gsLast = TL_GetProperty('Save Path At', 19) "
                         "gsPast = TL_GetProperty('Save Path At', 20)"));
    // Checks only that the name begins with "Game" and has lost its extension, since which save
    // comes first is not fixed here.
    EXPECT_EQ(mLua.Text("gsFirst").rfind("Game", 0), 0u) << mLua.Text("gsFirst");
    EXPECT_EQ(mLua.Text("gsFirst").find(".tls"), std::string::npos);
    EXPECT_EQ(mLua.Text("gsPast"), "Null");

    // The name with a bar is left out with a message, while an extension in capitals still counts
    // as a save and is removed from the name.
    mLua.Dir().Write("Odd/Load Game|Other.tls", "x");
    mLua.Dir().Write("Odd/Plain Name.TLS", "x");
    std::string printed =
        mLua.RunPrinting("giCount = TL_GetSaveFileList('Odd/') gsName = TL_GetProperty('Save Path At', 0)");
    // One name, not twenty-one: a new listing replaces the previous one instead of adding to it.
    EXPECT_EQ(mLua.Number("giCount"), 1.0);
    EXPECT_EQ(mLua.Text("gsName"), "Plain Name");
    EXPECT_NE(printed.find("is not listed"), std::string::npos) << printed;

    // This folder is never created; it lists as empty, and the name from the previous listing must
    // be gone from index 0.
    ASSERT_TRUE(mLua.Run("giCount = TL_GetSaveFileList('Empty/')"));
    EXPECT_EQ(mLua.Number("giCount"), 0.0);
    ASSERT_TRUE(mLua.Run("gsName = TL_GetProperty('Save Path At', 0)"));
    EXPECT_EQ(mLua.Text("gsName"), "Null");
}
}
