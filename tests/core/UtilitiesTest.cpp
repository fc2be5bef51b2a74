/*
 * Pins down the edge cases of free helper functions that split command lines, replace and format C
 * strings, handle eight-character names, look for empty pointer slots and write the error log.
 * Strings handed back by the argument and formatting helpers are heap blocks that the caller
 * releases with free. Two pieces of global state run through the tests: the options manager's
 * error flag, which is cleared before the calls under test, and gxLastIssue, which LogError writes
 * out and then resets.
 */
#include "Global/Utilities.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Copies the argument into a std::string and frees the C block, so callers can compare without
// leaking. A null result becomes "<null>", which keeps it distinct from an empty string.
std::string TakeArg(const char* line, int index)
{
    char* arg = GetArgumentS(line, index);
    std::string out = arg ? arg : "<null>";
    free(arg);
    return out;
}
}

TEST(CommandLineParser, QuotesEscapesAndCounts)
{
    // Without the C++ escapes the parser sees: cmd "two words" 3.5 \"x. The command word is not
    // counted, so index 0 is the quoted pair, and the escaped quote is an ordinary character of
    // the last argument.
    const char* line = "cmd \"two words\" 3.5 \\\"x";
    OptionsManager::xErrorFlag = false;
    EXPECT_EQ(GetTotalArguments(line), 3);
    EXPECT_EQ(TakeArg(line, 0), "two words");
    EXPECT_FLOAT_EQ(GetArgumentF(line, 1), 3.5f);
    EXPECT_EQ(GetArgumentI(line, 1), 3);
    EXPECT_EQ(TakeArg(line, 2), "\"x");
    EXPECT_FALSE(OptionsManager::xErrorFlag);

    // Whole numbers past an int hold its nearest end; one that is not a
    // number reads as 0.
    const char* wide = "cmd 1e30 -1e30 1e99 nan -7.9";
    // Converting an out-of-range floating value to int is undefined in C++, so the limits have to
    // be applied before the cast. In range, the fraction is dropped toward zero: -7.9 gives -7,
    // not -8.
    EXPECT_EQ(GetArgumentI(wide, 0), INT_MAX);
    EXPECT_EQ(GetArgumentI(wide, 1), INT_MIN);
    EXPECT_EQ(GetArgumentI(wide, 2), INT_MAX);
    EXPECT_EQ(GetArgumentI(wide, 3), 0);
    EXPECT_EQ(GetArgumentI(wide, 4), -7);
}

TEST(CommandLineParser, MissingAndEmptyArgumentsSetTheErrorFlag)
{
    struct Case
    {
        const char* line;
        int index;
    };
    const std::vector<Case> cases = {
        {"cmd \"\" after", 0}, // an empty pair of quotes
        {"cmd one", 1},        // past the end
        {"cmd one", -1},       // negative index
        {nullptr, 0},          // no line
    };
    for(const Case& c : cases)
    {
        // Cleared for each row; otherwise the flag left by the row before would let the check
        // pass.
        OptionsManager::xErrorFlag = false;
        EXPECT_EQ(TakeArg(c.line, c.index), "<null>") << (c.line ? c.line : "null") << " #" << c.index;
        EXPECT_TRUE(OptionsManager::xErrorFlag) << (c.line ? c.line : "null") << " #" << c.index;
    }
    EXPECT_FLOAT_EQ(GetArgumentF("cmd word", 0), 0.0f);
    EXPECT_FLOAT_EQ(GetArgumentF("cmd", 3), 0.0f);
}

TEST(CommandLineParser, BlanksInsideQuotesDoNotSplit)
{
    const char* line = "LM_Execute \"print( 'a b' )\" next";
    EXPECT_EQ(GetTotalArguments(line), 2);
    EXPECT_EQ(TakeArg(line, 0), "print( 'a b' )");
    EXPECT_EQ(TakeArg(line, 1), "next");
    // A run of blanks counts as one separator, so no empty arguments appear between the words.
    EXPECT_EQ(GetTotalArguments("cmd   a    b"), 2);
    EXPECT_EQ(GetTotalArguments("cmd"), 0);
}

TEST(StringHelpers, ResetAndInitialize)
{
    char* field = nullptr;
    ResetString(field, "first");
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field, "first");
    char* same = field;
    // Passing the field its own text must leave the pointer alone; freeing the old block before
    // copying would read freed memory.
    ResetString(field, field);
    EXPECT_EQ(field, same);
    EXPECT_STREQ(field, "first");
    ResetString(field, nullptr);
    EXPECT_EQ(field, nullptr);

    // A null format still yields an allocated, empty string, so the result can be freed like any
    // other.
    char* empty = InitializeString(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    free(empty);

    char* formatted = InitializeString("%s=%i", "count", 42);
    EXPECT_STREQ(formatted, "count=42");
    free(formatted);

    // Output is cut to the formatting buffer, never overrun.
    std::string huge(40000, 'q');
    char* cut = InitializeString("%s", huge.c_str());
    // 32767 characters and the terminator fill 32768 bytes; the other 7233 characters are dropped.
    EXPECT_EQ(std::string(cut).size(), 32767u);
    free(cut);
}

TEST(StringHelpers, ClampCompareAndCopyEight)
{
    // Angles are brought into one turn starting at 0: -30 + 360 = 330, and two full turns either
    // way come out as 0.
    const std::vector<std::pair<float, float>> angles = {{-30.f, 330.f}, {720.f, 0.f}, {359.5f, 359.5f}, {-720.f, 0.f}};
    for(auto [in, out] : angles)
    {
        float v = in;
        ClampToCircle(v);
        EXPECT_FLOAT_EQ(v, out) << in;
    }
    EXPECT_TRUE(CompareEight("doortrak", "DOORTRAK"));
    // Only the first eight characters count, without regard to case, so the differing tails are
    // ignored.
    EXPECT_TRUE(CompareEight("ABCDEFGHxyz", "abcdefghQQQ"));
    EXPECT_FALSE(CompareEight("ABCDEFGX", "ABCDEFGH"));
    // Eight dots plus the literal's terminator fill the nine bytes, so there is room for eight
    // characters and an end.
    char dest[9] = "........";
    CopyEight(dest, "12345678tail");
    EXPECT_STREQ(dest, "12345678");
    CopyEight(nullptr, "x");
    CopyEight(dest, nullptr);
}

TEST(StringHelpers, VerifyStructureReportsEverySlot)
{
    // Only the addresses matter, so the integers are left without values.
    int a, b, d;
    void* block[4] = {&a, &b, nullptr, &d};
    EXPECT_FALSE(VerifyStructure(block, sizeof(block), sizeof(void*)));
    // Capturing starts after the quiet call, so the text examined comes from the reporting call
    // alone.
    StderrCapture capture;
    EXPECT_FALSE(VerifyStructure(block, sizeof(block), sizeof(void*), true));
    std::string printed = capture.Take();
    EXPECT_EQ(printed.find("Begin.\n"), 0u);
    // Slot 3 lies behind the null in slot 2, so this fails if the report stops at the first empty
    // slot.
    for(int i = 0; i < 4; i++) EXPECT_NE(printed.find(" Slot " + std::to_string(i) + ": "), std::string::npos);
    void* full[2] = {&a, &b};
    EXPECT_TRUE(VerifyStructure(full, sizeof(full), sizeof(void*)));
    EXPECT_FALSE(VerifyStructure(nullptr, 8, 8));
    EXPECT_FALSE(VerifyStructure(full, 0, 8));
}

TEST(ErrorLog, EntriesUseTheAsctimeForm)
{
    ScratchDir dir;
    // The log is read back from the scratch directory, so it has to be entered before the first
    // line is written.
    dir.Enter();
    AppendErrorLogLine("Begin program execution.\n");
    snprintf(gxLastIssue, sizeof(gxLastIssue), "Something broke.");
    // The issue text has no newline of its own, unlike the line appended before it, yet both must
    // end up as entries of the same form.
    LogError();
    EXPECT_STREQ(gxLastIssue, "No issue.");
    std::string log = dir.Read("ErrorLog.txt");
    // asctime: "Www Mmm dd hh:mm:ss yyyy\n", then " - " and the message.
    const std::regex entry(R"(([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\n - [^\n]*\n))");
    auto begin = std::sregex_iterator(log.begin(), log.end(), entry);
    std::vector<std::string> entries;
    for(auto it = begin; it != std::sregex_iterator(); ++it) entries.push_back(it->str());
    // Stops the test here if the count is off, since both entries are indexed below.
    ASSERT_EQ(entries.size(), 2u) << log;
    EXPECT_NE(entries[0].find(" - Begin program execution.\n"), std::string::npos);
    EXPECT_NE(entries[1].find(" - Something broke.\n"), std::string::npos);
    // Equal sizes prove that nothing in the log lies outside the two matched entries.
    EXPECT_EQ(entries[0].size() + entries[1].size(), log.size());
}

TEST(Deleters, FreeDubCharFreesTextAndHolder)
{
    // FreeDubChar frees the holder too, so it must come from malloc. Its pointer is then nulled
    // because ResetString works on the field's old value, and fresh malloc memory holds garbage.
    char** holder = static_cast<char**>(malloc(sizeof(char*)));
    *holder = nullptr;
    ResetString(*holder, "text");
    FreeDubChar(holder); // leak checkers flag this if either block stays
    FreeDubChar(nullptr);
    DontDeleteThis(holder);
}
