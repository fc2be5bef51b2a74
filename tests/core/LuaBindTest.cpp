// The binding kit: row lookup (case, counts, any-count rows, first row
// wins), the order of static rows and the object check, and the error hooks.
#include "Managers/External/LuaBind.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
struct Counter
{
    int mValue = 0;
};

Counter gCounter;
bool gHaveCounter = true;
Counter* FetchCounter() { return gHaveCounter ? &gCounter : nullptr; }

// clang-format off
const luabind::Row<Counter> kRows[] = {
    {"Static Dummy", 0, &luabind::PushZero<Counter>, luabind::kStatic | luabind::kAnyCount},
    {"Value", 1,
     [](lua_State* L, Counter* c) {
         lua_pushinteger(L, c->mValue);
         return 1;
     }},
    {"Value", 2,
     [](lua_State* L, Counter* c) {
         c->mValue = luabind::ToInt(L, 2);
         return 0;
     }},
    {"Value", 2, [](lua_State*, Counter* c) { c->mValue = -1; return 0; }}, // shadowed by the row above
    {"Exact", 1, [](lua_State* L, Counter*) { lua_pushstring(L, "exact"); return 1; }, luabind::kExactCase},
    {"Any", 0, [](lua_State* L, Counter*) { lua_pushinteger(L, lua_gettop(L)); return 1; }, luabind::kAnyCount},
    {"Free", 1,
     [](lua_State* L, Counter* c) {
         lua_pushboolean(L, c == nullptr);
         return 1;
     },
     luabind::kStatic},
};
// clang-format on

const luabind::Family<Counter> kFamily("Test_Property", kRows, luabind::Fetched(&FetchCounter));
const luabind::Family<Counter> kStrict("Test_Strict", kRows, luabind::Fetched(&FetchCounter),
                                       luabind::kCaseSensitive | luabind::kStringNameOnly);

const luabind::Family<Counter> kAfter("Test_After", kRows, luabind::Fetched(&FetchCounter), luabind::kNameAfterObject);
const luabind::Family<Counter> kLate("Test_Late", kRows, luabind::Fetched(&FetchCounter),
                                     luabind::kObjectBeforeName | luabind::kNullName);
const luabind::Family<Counter> kFirst("Test_First", kRows, luabind::Fetched(&FetchCounter),
                                      luabind::kObjectFirst | luabind::kNullName);

// The same rows with the fetch built into the family.
const luabind::Family<Counter, &FetchCounter> kBuiltIn("Test_BuiltIn", kRows);

int Hook(lua_State* L) { return kFamily.Dispatch(L); }
int BuiltIn(lua_State* L) { return kBuiltIn.Dispatch(L); }
int After(lua_State* L) { return kAfter.Dispatch(L); }
int Strict(lua_State* L) { return kStrict.Dispatch(L); }
int Late(lua_State* L) { return kLate.Dispatch(L); }
int First(lua_State* L) { return kFirst.Dispatch(L); }

class LuaBindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "Test_Property", &Hook);
        lua_register(L, "Test_Strict", &Strict);
        lua_register(L, "Test_After", &After);
        lua_register(L, "Test_Late", &Late);
        lua_register(L, "Test_First", &First);
        lua_register(L, "Test_BuiltIn", &BuiltIn);
        gCounter.mValue = 0;
        gHaveCounter = true;
    }
    void TearDown() override { lua_close(L); }
    // Runs a chunk that returns one value, as text ("nil" for none).
    std::string Eval(const std::string& expression)
    {
        std::string chunk = "return tostring((" + expression + "))";
        if(luaL_dostring(L, chunk.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string result = lua_tostring(L, -1);
        lua_settop(L, 0);
        return result;
    }
    lua_State* L = nullptr;
};

TEST_F(LuaBindTest, RowsMatchNameWithoutCaseAndCount)
{
    struct Case
    {
        const char* mCall;
        const char* mResult;
    } cases[] = {
        {"Test_Property('Value', 7)", "nil"},
        {"Test_Property('value')", "7"},
        {"Test_Property('VALUE')", "7"},
        {"Test_Property('Exact')", "exact"},
        {"Test_Property('exact')", "nil"}, // its row keeps its case
        {"Test_Property('Any')", "1"},
        {"Test_Property('any', 1, 2, 3)", "4"},
        {"Test_Property('Static Dummy', 5)", "0"},
        {"Test_Property('Free')", "true"}, // static rows never see the object
    };
    for(const Case& c : cases) EXPECT_EQ(c.mResult, Eval(c.mCall)) << c.mCall;
    EXPECT_EQ(7, gCounter.mValue) << "the first row of one name and count wins";
}

TEST_F(LuaBindTest, FamilyFlagsCaseAndStringNames)
{
    EXPECT_EQ("7", Eval("Test_Property('Value', 7) or Test_Strict('Value')"));
    EXPECT_EQ("nil", Eval("Test_Strict('value')"));
    quilltest::StderrCapture capture;
    EXPECT_EQ("nil", Eval("Test_Strict(5)"));
    EXPECT_NE(std::string::npos, capture.Take().find("Test_Strict: Failed, invalid argument list."));
}

TEST_F(LuaBindTest, ErrorsAndStaticRowsWithoutObject)
{
    gHaveCounter = false;
    EXPECT_EQ("true", Eval("Test_Property('Free')")) << "static rows run without the object";
    EXPECT_EQ("0", Eval("Test_Property('Static Dummy')"));
    struct Case
    {
        const char* mCall;
        const char* mText;
    } cases[] = {
        {"Test_Property()", "Test_Property: Failed, invalid argument list."},
        {"Test_Property('Value')", "Test_Property: Failed, rActiveObject was wrong type, or NULL."},
        {"Test_Property('Nope')", "Test_Property: Failed, rActiveObject was wrong type, or NULL."},
    };
    for(const Case& c : cases)
    {
        quilltest::StderrCapture capture;
        Eval(c.mCall);
        EXPECT_NE(std::string::npos, capture.Take().find(c.mText)) << c.mCall;
    }
    gHaveCounter = true;
    quilltest::StderrCapture capture;
    Eval("Test_Property('Value', 1, 2)");
    EXPECT_NE(std::string::npos, capture.Take().find("Test_Property: Failed, cannot resolve Value with 3 args."));
}

// A name a family has seen is answered from what it kept: every call gives
// the value and the error line the second and third time that it gave the
// first, with and without the object, under each family's flags; a number in
// place of a kept name of the same text is still no name to a family that
// takes only strings; and a family with its fetch built in answers as the one
// that fetches through its source.
TEST_F(LuaBindTest, KeptNamesAnswerAsTheFirstCall)
{
    const char* const calls[] = {
        "Test_Property('Value')", "Test_Property('value')",
        "Test_Property('Free')",  "Test_Property('Static Dummy', 1)",
        "Test_Property('Nope')",  "Test_Property('Value', 1, 2)",
        "Test_Property(12)",      "Test_Strict('Value')",
        "Test_Strict('5')",       "Test_Strict(5)",
        "Test_After('Value')",    "Test_Late('Value')",
        "Test_First('Value')",    "Test_First('Free')",
    };
    auto run = [&](const std::string& call) {
        quilltest::StderrCapture capture;
        std::string value = Eval(call);
        return value + " | " + capture.Take();
    };
    for(bool have : {true, false})
    {
        gHaveCounter = have;
        gCounter.mValue = 4;
        for(const char* call : calls)
        {
            const std::string first = run(call);
            for(int again = 0; again < 2; again++) EXPECT_EQ(first, run(call)) << call << " with object " << have;
        }
        EXPECT_NE(std::string::npos, run("Test_Strict(5)").find("Test_Strict: Failed, invalid argument list."));
        for(const char* call : calls)
        {
            std::string property(call);
            if(property.rfind("Test_Property(", 0) != 0) continue;
            std::string builtIn = "Test_BuiltIn(" + property.substr(strlen("Test_Property("));
            std::string expected = run(call);
            for(int turn = 0; turn < 2; turn++)
            {
                std::string got = run(builtIn);
                for(size_t at; (at = got.find("Test_BuiltIn")) != std::string::npos;)
                    got.replace(at, 12, "Test_Property");
                EXPECT_EQ(expected, got) << builtIn << " with object " << have;
            }
        }
    }
}

TEST_F(LuaBindTest, MissingNameAfterTheObject)
{
    struct Case
    {
        bool mHaveObject;
        const char* mCall;
        const char* mText; // the whole of what is printed
    } cases[] = {
        {false, "Test_After(nil, 1)", "Test_After: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
        {false, "Test_Property(nil, 1)", "Test_Property: Failed, invalid argument list. No Script.\n"},
        {false, "Test_After('Static Dummy')", ""},
        {true, "Test_After(nil, 1)", "Test_After: Failed, cannot resolve NULL with 2 args. No Script.\n"},
        {true, "Test_After({})", "Test_After: Failed, cannot resolve NULL with 1 args. No Script.\n"},
        {true, "Test_After('value')", ""},
        {true, "Test_After()", "Test_After: Failed, invalid argument list. No Script.\n"},
    };
    for(const Case& c : cases)
    {
        gHaveCounter = c.mHaveObject;
        quilltest::StderrCapture capture;
        Eval(c.mCall);
        EXPECT_EQ(c.mText, capture.Take()) << c.mCall;
    }
}

// Where the object check stands against the count and the name, and the
// "NULL" wording of a name that is no text.
TEST_F(LuaBindTest, ObjectCheckOrderFlags)
{
    const std::string kArgs = ": Failed, invalid argument list. No Script.\n";
    const std::string kType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const std::string kNull = ": Failed, cannot resolve NULL with 2 args. No Script.\n";
    struct Case
    {
        bool mHaveCounter;
        const char* mFunction;
        const char* mArguments;
        std::string mPrinted;
    };
    const Case cases[] = {
        {false, "Test_Property", "{}, 1", "Test_Property" + kArgs}, // the name before the object
        {true, "Test_Property", "{}, 1", "Test_Property" + kArgs},
        {false, "Test_Late", "", "Test_Late" + kArgs},
        {false, "Test_Late", "{}, 1", "Test_Late" + kType},
        {true, "Test_Late", "{}, 1", "Test_Late" + kNull},
        {false, "Test_Late", "'Free'", ""}, // static rows still come first
        {false, "Test_First", "", "Test_First" + kType},
        {false, "Test_First", "'Free'", "Test_First" + kType},
        {false, "Test_First", "'Static Dummy'", "Test_First" + kType},
        {true, "Test_First", "", "Test_First" + kArgs},
        {true, "Test_First", "nil, 1", "Test_First" + kNull},
        {true, "Test_First", "'Value', 1", ""},
    };
    for(const Case& c : cases)
    {
        const std::string call = std::string(c.mFunction) + "(" + c.mArguments + ")";
        gHaveCounter = c.mHaveCounter;
        quilltest::StderrCapture capture;
        Eval(call);
        EXPECT_EQ(c.mPrinted, capture.Take()) << call;
    }
}

TEST_F(LuaBindTest, FamiliesAreListedWithTheirRows)
{
    bool found = false;
    for(const luabind::FamilyBase* family : luabind::FamilyBase::All())
    {
        if(std::string(family->Function()) != "Test_Property") continue;
        found = true;
        ASSERT_EQ(7u, family->Rows().size());
        EXPECT_STREQ("Value", family->Rows()[1].mName);
        EXPECT_EQ(1, family->Rows()[1].mArgs);
    }
    EXPECT_TRUE(found);
}

// Chart times and other counts read to the nearest: halves away from zero,
// texts that are numbers read, anything else 0, the ends of int held.
TEST_F(LuaBindTest, NearestIntReaderRoundsAndClamps)
{
    struct Case
    {
        const char* mValue;
        int mRead;
    } cases[] = {
        {"0.999", 1},
        {"1.00002", 1},
        {"1.5", 2},
        {"-1.5", -2},
        {"-0.4", 0},
        {"'2.6'", 3},
        {"nil", 0},
        {"{}", 0},
        {"0/0", 0},
        {"1e12", 2147483647},
        {"-1e12", -2147483647 - 1},
        {"2147483646.6", 2147483647},
        {"-2147483647.6", -2147483647 - 1},
    };
    for(const Case& c : cases)
    {
        std::string chunk = std::string("return ") + c.mValue;
        ASSERT_EQ(0, luaL_dostring(L, chunk.c_str())) << c.mValue;
        EXPECT_EQ(c.mRead, luabind::ToNearestInt(L, -1)) << c.mValue;
        lua_settop(L, 0);
    }
}

// Plain hooks through the kit's one entry call: the count first (at least
// or exactly), then the object, each failure printing its line once; a
// family's own wording in place of the engine's.
const luabind::Target<Counter> kCounterTarget(luabind::Fetched(&FetchCounter));
void NoCounter(const char* function) { fprintf(stderr, "%s - no counter\n", function); }
void FewArgs(const char* function) { fprintf(stderr, "%s - few args\n", function); }
const luabind::HookErrors kOwnWords = {&FewArgs, &NoCounter};
const luabind::Target<Counter> kWorded(luabind::Fetched(&FetchCounter), &kOwnWords);

int AtLeastTwo(lua_State* L)
{
    Counter* c = kCounterTarget.Enter(L, "Test_AtLeastTwo", luabind::AtLeast(2));
    if(!c) return luabind::PushBool(L, false);
    return luabind::PushInt(L, ++c->mValue);
}
int ExactlyOne(lua_State* L)
{
    Counter* c = kWorded.Enter(L, "Test_ExactlyOne", luabind::Exactly(1));
    if(!c) return 0;
    return luabind::PushInt(L, ++c->mValue);
}
int ObjectOnly(lua_State*)
{
    if(Counter* c = kWorded.Need("Test_ObjectOnly")) c->mValue++;
    return 0;
}
int CountOnly(lua_State* L)
{
    if(!luabind::HasArgs(L, "Test_CountOnly", luabind::Exactly(2))) return 0;
    return luabind::PushText(L, luabind::ToStringOnly(L, 1));
}

TEST_F(LuaBindTest, PlainHooksCheckCountThenObject)
{
    lua_register(L, "Test_AtLeastTwo", &AtLeastTwo);
    lua_register(L, "Test_ExactlyOne", &ExactlyOne);
    lua_register(L, "Test_ObjectOnly", &ObjectOnly);
    lua_register(L, "Test_CountOnly", &CountOnly);
    struct Case
    {
        bool mHaveObject;
        const char* mCall;
        const char* mResult;
        const char* mText; // the whole of what is printed
        int mValue;        // the counter afterwards
    } cases[] = {
        {true, "Test_AtLeastTwo(1, 2)", "1", "", 1},
        {true, "Test_AtLeastTwo(1, 2, 3, 4)", "1", "", 1},
        {true, "Test_AtLeastTwo(1)", "false", "Test_AtLeastTwo: Failed, invalid argument list. No Script.\n", 0},
        {false, "Test_AtLeastTwo(1)", "false", "Test_AtLeastTwo: Failed, invalid argument list. No Script.\n", 0},
        {false, "Test_AtLeastTwo(1, 2)", "false",
         "Test_AtLeastTwo: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
        {true, "Test_ExactlyOne('x')", "1", "", 1},
        {true, "Test_ExactlyOne()", "nil", "Test_ExactlyOne - few args\n", 0},
        {true, "Test_ExactlyOne(1, 2)", "nil", "Test_ExactlyOne - few args\n", 0},
        {false, "Test_ExactlyOne(1)", "nil", "Test_ExactlyOne - no counter\n", 0},
        {true, "Test_ObjectOnly()", "nil", "", 1},
        {false, "Test_ObjectOnly(1, 2, 3)", "nil", "Test_ObjectOnly - no counter\n", 0},
        {false, "Test_CountOnly('name', 2)", "name", "", 0},
        {false, "Test_CountOnly(12, 2)", "Null", "", 0}, // a number is no name here
        {false, "Test_CountOnly('name')", "nil", "Test_CountOnly: Failed, invalid argument list. No Script.\n", 0},
    };
    for(const Case& c : cases)
    {
        gCounter.mValue = 0;
        gHaveCounter = c.mHaveObject;
        quilltest::StderrCapture capture;
        EXPECT_EQ(c.mResult, Eval(c.mCall)) << c.mCall;
        EXPECT_EQ(c.mText, capture.Take()) << c.mCall;
        EXPECT_EQ(c.mValue, gCounter.mValue) << c.mCall;
    }
}

// A range of counts (optional trailing arguments): both ends pass, one
// past either end fails with the count line; the object is checked after.
int OneOrTwo(lua_State* L)
{
    Counter* c = kCounterTarget.Enter(L, "Test_OneOrTwo", luabind::Between(1, 2));
    if(!c) return luabind::PushBool(L, false);
    return luabind::PushInt(L, c->mValue += lua_gettop(L));
}

TEST_F(LuaBindTest, PlainHooksTakeARangeOfCounts)
{
    lua_register(L, "Test_OneOrTwo", &OneOrTwo);
    const std::string countLine = "Test_OneOrTwo: Failed, invalid argument list. No Script.\n";
    struct Case
    {
        bool mHaveObject;
        const char* mCall;
        const char* mResult;
        std::string mText;
    } cases[] = {
        {true, "Test_OneOrTwo('a')", "1", ""},
        {true, "Test_OneOrTwo('a', 'b')", "2", ""},
        {true, "Test_OneOrTwo()", "false", countLine},
        {true, "Test_OneOrTwo('a', 'b', 'c')", "false", countLine},
        {false, "Test_OneOrTwo()", "false", countLine},
        {false, "Test_OneOrTwo('a')", "false",
         "Test_OneOrTwo: Failed, rActiveObject was wrong type, or NULL. No Script\n"},
    };
    for(const Case& c : cases)
    {
        gCounter.mValue = 0;
        gHaveCounter = c.mHaveObject;
        quilltest::StderrCapture capture;
        EXPECT_EQ(c.mResult, Eval(c.mCall)) << c.mCall;
        EXPECT_EQ(c.mText, capture.Take()) << c.mCall;
    }
}

// The shared pushers: one value each, ids above 2^31 kept positive.
TEST_F(LuaBindTest, PushersPushOneValue)
{
    EXPECT_EQ(1, luabind::PushID(L, 4000000000u));
    EXPECT_EQ(1, luabind::PushInt(L, -7));
    EXPECT_EQ(1, luabind::PushBool(L, true));
    EXPECT_EQ(1, luabind::PushText(L, nullptr));
    ASSERT_EQ(4, lua_gettop(L));
    EXPECT_EQ(4000000000.0, lua_tonumber(L, 1));
    EXPECT_EQ(-7, lua_tointeger(L, 2));
    EXPECT_EQ(1, lua_toboolean(L, 3));
    EXPECT_STREQ("Null", lua_tostring(L, 4));
    lua_settop(L, 0);
}

TEST(LuaBindIndex, ManyRowsAllFound)
{
    // A family as large as the biggest one, every row found by its own name.
    static std::string names[200];
    static luabind::Row<Counter> rows[200];
    for(int i = 0; i < 200; i++)
    {
        names[i] = "Property Number " + std::to_string(i);
        rows[i] = {names[i].c_str(), 1 + i % 4, &luabind::Nothing<Counter>};
    }
    luabind::Family<Counter> family("Test_Many", rows, luabind::Fetched(&FetchCounter));
    for(int i = 0; i < 200; i++)
    {
        EXPECT_EQ(i, family.Find(names[i].c_str(), names[i].size(), 1 + i % 4));
        EXPECT_EQ(-1, family.Find(names[i].c_str(), names[i].size(), 5));
    }
}
}

namespace
{
int Find(const luabind::FamilyBase& family, const std::string& text, int args)
{
    return family.Find(text.data(), text.size(), args);
}
}

TEST(LuaBindIndex, NamesCompareWholeWithoutCaseAtEveryLength)
{
    // Lengths around the eight-byte words the lookup reads at a time.
    // clang-format off
    static const luabind::Row<Counter> rows[] = {
        {"Abcdefg", 1, &luabind::Nothing<Counter>},           // 7
        {"Abcdefgh", 1, &luabind::Nothing<Counter>},          // 8
        {"Abcdefghi", 1, &luabind::Nothing<Counter>},         // 9
        {"Abcdefghijklmnop", 1, &luabind::Nothing<Counter>},  // 16
        {"Abcdefghijklmnopq", 1, &luabind::Nothing<Counter>}, // 17
        {"A@B[C]D^", 1, &luabind::Nothing<Counter>},          // bytes one case bit from others
        {"", 1, &luabind::Nothing<Counter>},
    };
    // clang-format on
    luabind::Family<Counter> family("Test_Lengths", rows, luabind::Fetched(&FetchCounter));
    struct Case
    {
        std::string mText;
        int mSlot;
    } cases[] = {
        {"abcdefg", 0},
        {"ABCDEFGH", 1},
        {"abcdefgH", 1},
        {"Abcdefghi", 2},
        {"abcdefghI", 2},
        {"abcdefghijklmnoP", 3},
        {"abcdefghijklmnopQ", 4},
        {"Abcdefghijklmnopq", 4},
        {"Abcdefgx", -1},
        {"Abcdefghijklmnox", -1},
        {"Abcdefghijklmnopx", -1},
        {"xbcdefghijklmnopq", -1},
        {"Abcdef", -1},
        {"Abcdefghijklmnopqr", -1},
        {std::string("Abcdefg\0", 8), -1}, // a zero byte is part of the name
        {"a@b[c]d^", 5},
        {"a`b[c]d^", -1}, // '@' and '`' differ only in the case bit
        {"A@B{C]D^", -1}, // so do '[' and '{'
        {"A@B[C}D^", -1},
        {"A@B[C]D~", -1},
        {"", 6},
    };
    for(const Case& c : cases) EXPECT_EQ(c.mSlot, Find(family, c.mText, 1)) << c.mText;
}

TEST(LuaBindIndex, ARepeatedTextIsLookedUpAgainWhenItChanged)
{
    // A script's name text may sit at one address call after call, or a
    // new text may come to sit where an old one was.
    // clang-format off
    static const luabind::Row<Counter> rows[] = {
        {"Static Dummy", 0, &luabind::Nothing<Counter>, luabind::kAnyCount},
        {"Speed Value", 1, &luabind::Nothing<Counter>, luabind::kExactCase},
        {"speed value", 1, &luabind::Nothing<Counter>},
        {"Speed Value", 2, &luabind::Nothing<Counter>},
        {"Speed Valve", 1, &luabind::Nothing<Counter>},
    };
    // clang-format on
    luabind::Family<Counter> family("Test_Reused", rows, luabind::Fetched(&FetchCounter));
    char text[] = "Speed Value";
    const size_t length = sizeof(text) - 1;
    struct Step
    {
        const char* mWrite; // written over the text before the lookup
        int mArgs;
        int mSlot;
    } steps[] = {
        {"Speed Value", 1, 1}, {"Speed Value", 1, 1},  {"SPEED VALUE", 1, 2}, {"Speed Value", 1, 1},
        {"Speed Value", 2, 3}, {"Speed Value", 1, 1},  {"Speed Valve", 1, 4}, {"Speed Valu!", 1, -1},
        {"speed value", 1, 2}, {"speed value", 3, -1}, {"Speed Value", 1, 1},
    };
    for(const Step& step : steps)
    {
        memcpy(text, step.mWrite, length);
        EXPECT_EQ(step.mSlot, family.Find(text, length, step.mArgs)) << step.mWrite << " with " << step.mArgs;
    }
    EXPECT_EQ(0, family.Find("static dummy", 12, 9));
}

namespace
{
// FindCalled for the string s as argument 1 of a call in L, beside the
// plain lookup of the same text.
struct Lookups
{
    int mCalled;
    int mPlain;
};
Lookups LookUpBoth(lua_State* L, const luabind::FamilyBase& family, int args)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    return {family.FindCalled(L, text, length, args), family.Find(text, length, args)};
}

// clang-format off
const luabind::Row<Counter> kKeptRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<Counter>, luabind::kAnyCount},
    {"Speed Value", 1, &luabind::Nothing<Counter>, luabind::kExactCase},
    {"speed value", 1, &luabind::Nothing<Counter>},
    {"Speed Value", 2, &luabind::Nothing<Counter>},
    {"Speed Valve", 1, &luabind::Nothing<Counter>},
    {"Any Count", 0, &luabind::Nothing<Counter>, luabind::kAnyCount},
    {"", 1, &luabind::Nothing<Counter>},
};
// clang-format on
const char* const kKeptNames[] = {"Speed Value",  "SPEED VALUE", "speed value",  "Speed Valve", "Speed Valu!",
                                  "any count",    "ANY COUNT",   "static dummy", "Unknown Row", "",
                                  "Speed Value ", "Speed"};
}

// The kept answers are the plain lookup's, for every name, case and count,
// in a family that ignores case and in one that keeps it, while strings come
// and go (a new string may sit where a collected one was) and more names
// than there are entries take turns.
TEST(LuaBindKept, KeptAnswersAreThePlainLookups)
{
    luabind::Family<Counter> folded("Test_KeptFolded", kKeptRows, luabind::Fetched(&FetchCounter));
    luabind::Family<Counter> exact("Test_KeptExact", kKeptRows, luabind::Fetched(&FetchCounter),
                                   luabind::kCaseSensitive);
    lua_State* L = luaL_newstate();
    int checked = 0;
    for(int round = 0; round < 40; round++)
        for(const char* name : kKeptNames)
            for(int args = 1; args <= 3; args++)
            {
                // A fresh string for every call in odd rounds (collected
                // soon after); one string per name in even rounds.
                if(round % 2) lua_pushfstring(L, "%s", name);
                else lua_pushstring(L, name);
                for(const luabind::FamilyBase* family : {&folded, &exact})
                {
                    Lookups found = LookUpBoth(L, *family, args);
                    ASSERT_EQ(found.mPlain, found.mCalled)
                        << family->Function() << " '" << name << "' with " << args << " in round " << round;
                    checked++;
                }
                lua_settop(L, 0);
                if(round % 4 == 1) lua_gc(L, LUA_GCCOLLECT, 0);
            }
    EXPECT_EQ(40 * 12 * 3 * 2, checked);
    lua_close(L);
}

// A state that closes takes its kept strings with it: the next state's
// strings, which may sit at the same addresses, are looked up afresh.
TEST(LuaBindKept, AClosedStateLeavesNothingKept)
{
    luabind::Family<Counter> family("Test_KeptClosed", kKeptRows, luabind::Fetched(&FetchCounter));
    // The same count each time, so that an entry left behind would answer.
    for(int run = 0; run < 200; run++)
    {
        lua_State* L = luaL_newstate();
        const char* name = kKeptNames[run % 5];
        lua_pushstring(L, name);
        Lookups found = LookUpBoth(L, family, 1);
        ASSERT_EQ(found.mPlain, found.mCalled) << "'" << name << "' in state " << run;
        lua_close(L);
    }
}

// Two states at once and a family built after the first lookups: each
// family answers from its own rows, each state from its own strings.
TEST(LuaBindKept, StatesAndFamiliesKeepApart)
{
    luabind::Family<Counter> first("Test_KeptFirst", kKeptRows, luabind::Fetched(&FetchCounter));
    lua_State* a = luaL_newstate();
    lua_State* b = luaL_newstate();
    lua_pushstring(a, "speed value");
    lua_pushstring(b, "Speed Value");
    EXPECT_EQ(2, LookUpBoth(a, first, 1).mCalled);
    EXPECT_EQ(1, LookUpBoth(b, first, 1).mCalled);
    // clang-format off
    static const luabind::Row<Counter> laterRows[] = {
        {"Speed Value", 1, &luabind::Nothing<Counter>},
        {"speed value", 1, &luabind::Nothing<Counter>, luabind::kExactCase},
    };
    // clang-format on
    luabind::Family<Counter> later("Test_KeptLater", laterRows, luabind::Fetched(&FetchCounter));
    for(int i = 0; i < 3; i++)
    {
        EXPECT_EQ(0, LookUpBoth(a, later, 1).mCalled);
        EXPECT_EQ(0, LookUpBoth(b, later, 1).mCalled);
        EXPECT_EQ(2, LookUpBoth(a, first, 1).mCalled);
        EXPECT_EQ(1, LookUpBoth(b, first, 1).mCalled);
        EXPECT_EQ(-1, LookUpBoth(b, later, 2).mCalled);
    }
    lua_close(a);
    lua_pushstring(b, "SPEED VALUE");
    lua_replace(b, 1);
    EXPECT_EQ(2, LookUpBoth(b, first, 1).mCalled);
    EXPECT_EQ(0, LookUpBoth(b, later, 1).mCalled);
    lua_close(b);
}
