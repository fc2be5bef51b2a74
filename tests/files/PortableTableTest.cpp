// Portable Lua table: capture, write, read back into the Lua state, and
// files or tables that must be refused.
#include "Libraries/PortableLuaState.h"
#include "LuaTestState.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <lua.hpp>

using namespace quilltest;

namespace
{
// Appends the low size bytes of value, lowest byte first, so Put(out, 0x0102, 2) adds 02 then 01.
// The helpers below build every multi-byte field through it, and size must not exceed 8 because
// the shift would reach the width of the value.
void Put(std::string& out, uint64_t value, int size)
{
    for(int i = 0; i < size; i++) out.push_back(static_cast<char>(value >> (8 * i)));
}
// A text key is the kind byte 2, a two-byte length and the raw characters with no terminator:
// "abc" becomes 02 03 00 61 62 63.
std::string TextKey(const std::string& key)
{
    std::string out(1, '\x02');
    Put(out, key.size(), 2);
    return out + key;
}
// Writes just the start of a table: its key, the kind byte 5 and a four-byte entry count. The
// caller appends the entries, so count can disagree with what follows. It is signed so a case can
// pass -1, stored as FF FF FF FF.
std::string TableHead(const std::string& key, int32_t count)
{
    std::string out = TextKey(key) + '\x05';
    Put(out, static_cast<uint32_t>(count), 4);
    return out;
}
// One whole entry of ten bytes: kind 1, four key bytes, kind 3, four value bytes. The cases that
// cut it with substr rely on this layout: six bytes end right after the second kind byte, seven
// keep one byte of the value.
std::string NumberRecord(float key, float value)
{
    std::string out(1, '\x01');
    uint32_t bits;
    // Copies the bit pattern; a plain conversion to an integer would turn 1.0f into 1 instead of
    // 0x3F800000.
    memcpy(&bits, &key, 4);
    Put(out, bits, 4);
    out += '\x03';
    memcpy(&bits, &value, 4);
    Put(out, bits, 4);
    return out;
}

class PortableTable : public ::testing::Test
{
protected:
    // Captures gzTextVar, writes it, clears it and reads it back.
    bool RoundTrip()
    {
        PortableLuaState out;
        out.OperateOn(lua.L(), "gzTextVar");
        if(!out.WriteToFile(lua.Dir().File("save.tls").c_str())) return false;
        // With the global cleared and a second state object used below, whatever the tests find in
        // gzTextVar must have come from the file.
        if(!lua.Run("gzTextVar = nil")) return false;
        PortableLuaState in;
        in.ReadFromFile(lua.Dir().File("save.tls").c_str());
        // True means a table was restored, not that every entry was. Callers still have to check
        // the contents from Lua.
        return in.IsCaptured();
    }
    LuaTestState lua;
};
}

TEST_F(PortableTable, RoundTripKeepsValuesKeysAndNesting)
{
    // The values target lossy spots. 2^24 + 1 is 16777217, which a float would round to 16777216,
    // and 0.1 and the key 2^40 + 0.5 also need a double. Text that reads as a number comes back as
    // one: the key "3" returns as 3 and the value "10" as 10.
    ASSERT_TRUE(lua.Run(R"(
        gzTextVar = { a = 1, b = 2.5, flag = true, off = false, word = "x",
                      quote = 'say "hi" \\ end\n', ["3"] = "three", ten = "10",
                      big = 2^24 + 1, list = { "p", "q", { deep = { deeper = 0.25 } } },
                      ["not a name"] = 7, precise = 0.1, [2^40 + 0.5] = "wide key" }
    )")) << lua.LastError();
    ASSERT_TRUE(RoundTrip());
    EXPECT_TRUE(lua.Run(R"(
        local t = gzTextVar
        assert(t.a == 1 and t.b == 2.5)
        assert(t.flag == true and t.off == false)
        assert(t.word == "x")
        assert(t.quote == 'say "hi" \\ end\n', t.quote)
        assert(t[3] == "three" and t["3"] == nil)
        assert(t.ten == 10 and type(t.ten) == "number")
        assert(t.big == 2^24 + 1, t.big)
        assert(t.precise == 0.1 and t[2^40 + 0.5] == "wide key")
        assert(t.list[1] == "p" and t.list[2] == "q" and t.list[3].deep.deeper == 0.25)
        assert(t["not a name"] == 7)
    )")) << lua.LastError();
}

TEST_F(PortableTable, NonTableGlobalCapturesNothing)
{
    ASSERT_TRUE(lua.Run("gzTextVar = 5"));
    PortableLuaState state;
    state.OperateOn(lua.L(), "gzTextVar");
    EXPECT_FALSE(state.IsCaptured());
    EXPECT_FALSE(state.WriteToFile(lua.Dir().File("none.tls").c_str()));
    EXPECT_EQ(lua.Dir().Read("none.tls"), "");
    // A refused capture must also leave the Lua stack balanced, or later calls on the same state
    // would find stray values.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(PortableTable, NonFiniteNumbersAndDeepNestingAreRefused)
{
    // 1e300 is beyond the float range but finite as a double, so it must survive while inf and nan
    // are dropped from the same table.
    ASSERT_TRUE(lua.Run("gzTextVar = { ok = 1, inf = math.huge, nan = 0/0, huge = 1e300 }"));
    {
        StderrCapture capture;
        ASSERT_TRUE(RoundTrip());
        EXPECT_NE(capture.Take().find("refusing a non-finite number"), std::string::npos);
    }
    EXPECT_TRUE(lua.Run("assert(gzTextVar.ok == 1 and gzTextVar.inf == nil and gzTextVar.nan == nil "
                        "and gzTextVar.huge == 1e300)"))
        << lua.LastError();

    // Cycles and very deep tables refuse the whole capture with a message.
    struct Refused
    {
        const char* mSource;
        const char* mMessage;
    };
    // The sources cover a table holding itself, a link back to an ancestor that is not the root,
    // and a chain of 200 tables without any cycle, which the depth limit has to stop.
    for(const Refused& c : std::vector<Refused>{
            {"gzTextVar = {} gzTextVar.me = gzTextVar", "refers to itself"},
            {"gzTextVar = { a = { b = {} } } gzTextVar.a.b.up = gzTextVar.a", "refers to itself"},
            {"gzTextVar = {} local t = gzTextVar for i = 1, 200 do t.n = {} t = t.n end", "nest deeper than"}})
    {
        ASSERT_TRUE(lua.Run(c.mSource));
        StderrCapture capture;
        PortableLuaState state;
        state.OperateOn(lua.L(), "gzTextVar");
        EXPECT_FALSE(state.IsCaptured()) << c.mSource;
        EXPECT_NE(capture.Take().find(c.mMessage), std::string::npos) << c.mSource;
        EXPECT_EQ(lua_gettop(lua.L()), 0);
    }
    // A table met twice on different branches is no cycle: both copies are kept.
    ASSERT_TRUE(lua.Run("local shared = { v = 3 } gzTextVar = { a = shared, b = shared }"));
    ASSERT_TRUE(RoundTrip());
    EXPECT_TRUE(lua.Run("assert(gzTextVar.a.v == 3 and gzTextVar.b.v == 3)")) << lua.LastError();
}

TEST_F(PortableTable, CodeAndHandlesAreLeftOutAndTheRestKept)
{
    // A function, a thread or a userdata is no data: its pair is dropped with
    // one line each, and every other pair, nested ones too, is saved.
    ASSERT_TRUE(lua.Run("gzTextVar = { ok = 1, fn = print, inner = { co = coroutine.create(print), word = 'w' },"
                        " file = io.stderr, [print] = 'code key' }"));
    std::string printed;
    {
        StderrCapture capture;
        ASSERT_TRUE(RoundTrip());
        printed = capture.Take();
    }
    size_t lines = 0;
    // Counts the messages by searching again from one past the last hit. Three are due, for fn,
    // inner.co and file; the entry keyed by print is reported by the separate key warning instead.
    for(size_t at = printed.find("Unhandled type!\n"); at != std::string::npos;
        at = printed.find("Unhandled type!\n", at + 1))
        lines++;
    EXPECT_EQ(lines, 3u) << printed;
    EXPECT_NE(printed.find("== Warning - Unhandled key type! =="), std::string::npos) << printed;
    // The final count of 2 covers ok and inner, which proves that the entry with the function key
    // left nothing behind under another key.
    EXPECT_TRUE(lua.Run("assert(gzTextVar.ok == 1 and gzTextVar.fn == nil and gzTextVar.file == nil)"
                        " assert(gzTextVar.inner.word == 'w' and gzTextVar.inner.co == nil)"
                        " local n = 0 for _ in pairs(gzTextVar) do n = n + 1 end assert(n == 2, n)"))
        << lua.LastError();
}

TEST_F(PortableTable, HostileFilesRestoreNothing)
{
    float inf = HUGE_VALF;
    std::string deep;
    // Each head announces one child, and the innermost has none. The depth message is expected, so
    // the limit has to be reached before the bytes run out.
    for(int i = 0; i < 100; i++) deep += TableHead("d", 1);
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Bytes holding a zero need the explicit length, and the literals are split because "\x00abc"
    // would be read as a single hex escape. "truncated key" claims 16 characters and supplies 3.
    // For one child, six bytes fail the count check, while eight pass it and fail later inside the
    // value. An empty message matches any output.
    std::vector<Case> cases = {
        {"unknown identifier", std::string("\x07", 1) + "rest", "Warning: Unhandled identifier 7.\n"},
        {"empty file", "", ""},
        {"truncated key", std::string("\x02\x10\x00", 3) + "abc", "truncated"},
        {"count larger than the file", TableHead("gzTextVar", 1000000) + NumberRecord(1, 2), "does not fit"},
        {"negative count", TableHead("gzTextVar", -1), "does not fit"},
        {"truncated child", TableHead("gzTextVar", 1) + NumberRecord(1, 2).substr(0, 6), "does not fit"},
        {"cut inside a value", TableHead("gzTextVar", 1) + NumberRecord(1, 2).substr(0, 7) + "\x7F", "truncated"},
        {"huge text length", TableHead("gzTextVar", 1) + TextKey("k") + '\x04' + std::string("\xFF\xFF", 2) + "ab",
         "truncated"},
        {"infinite number", NumberRecord(1, inf), "non-finite"},
        {"deep nesting", deep, "nest deeper than"},
        {"unknown value kind", TableHead("gzTextVar", 2) + TextKey("k") + '\x09' + NumberRecord(1, 2),
         "Unhandled value"},
        {"root is no table", NumberRecord(1, 2), "holds no table"},
        {"truncated double", TableHead("gzTextVar", 1) + TextKey("k") + '\x07' + std::string("\x01\x02\x03", 3),
         "truncated"},
    };
    for(const Case& c : cases)
    {
        // Set anew for each case, so a reader that cleared or replaced the global before failing
        // would show up in the last check.
        ASSERT_TRUE(lua.Run("gzTextVar = 'untouched'"));
        lua.Dir().Write("bad.tls", c.bytes);
        StderrCapture capture;
        PortableLuaState state;
        state.ReadFromFile(lua.Dir().File("bad.tls").c_str());
        std::string out = capture.Take();
        EXPECT_FALSE(state.IsCaptured()) << c.what << ": " << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(lua.Text("gzTextVar"), "untouched") << c.what;
    }
}

TEST_F(PortableTable, FailedChildIsSkippedAndTheRestRestored)
{
    // The second child has an infinite value; the first and third survive.
    std::string bytes = TableHead("saved", 3) + NumberRecord(1, 10) + NumberRecord(2, HUGE_VALF) + NumberRecord(3, 30);
    // The root is stored under the key "saved", yet the table is looked up in gzTextVar below, so
    // the stored root name does not choose the global. The bad record has its full ten bytes,
    // which lets the reader find where the third one starts.
    lua.Dir().Write("part.tls", bytes);
    StderrCapture capture;
    PortableLuaState state;
    state.ReadFromFile(lua.Dir().File("part.tls").c_str());
    EXPECT_TRUE(state.IsCaptured());
    EXPECT_TRUE(lua.Run("assert(gzTextVar[1] == 10 and gzTextVar[2] == nil and gzTextVar[3] == 30)"))
        << lua.LastError();
}
