// The mod report over identifier lists, and the script checker over small
// scripts of our own and over the sample game's scripts.
#include "Classes/Debug/ModParser.h"
#include "Classes/Debug/ScriptHunter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Feeds the list to a new parser through a string stream, so no name or number carries over from
// one call to the next.
std::string ReportOf(const std::string& list)
{
    ModParser parser;
    std::istringstream in(list);
    parser.Read(in);
    return parser.Report();
}

// Each expected report lists the unused numbers from 0 up to the highest one seen for a name.
// Item1, Item2 and Item5 therefore leave 0 to 0 and 3 to 4.
TEST(ModReport, GapsBelowTheHighestNumberOfEveryName)
{
    struct Case
    {
        const char* mList;
        // A null report marks the row for 999999, whose expected text is written out in the loop
        // instead.
        const char* mReport;
    };
    // One character more than the 31-character name that is accepted further down, so the two
    // together pin the limit from both sides.
    const std::string longName(32, 'N');
    const std::string longNumber(32, '7');
    // A line holding only a number belongs to the name before it: 42 after Gem7 gives the gap 8 to
    // 41. Gold1000000 does not raise the highest number, while 999999 still does. Digits end at
    // the first other character, so Item2x9 counts as 2 and Item4-1 as 4. The literal with the
    // accented letter is split because the hex escape would otherwise take in the 9.
    const std::vector<Case> cases = {
        {"Item1\nItem2\nItem5\n", "Namespace: Item\n Empty group: 0 to 0\n Empty group: 3 to 4\n"},
        {"Item3\nitem7\n", "Namespace: Item\n Empty group: 0 to 2\n Empty group: 4 to 6\n"},
        {"Gold1000000\nGold2\n", "Namespace: Gold\n Empty group: 1 to 1\n"},
        {"Gem7\n42\n", "Namespace: Gem\n Empty group: 0 to 6\n Empty group: 8 to 41\n"},
        {"Gem0\nGem\nGem3\n", "Namespace: Gem\n Empty group: 1 to 2\n"},
        // Only the previous line's name part is compared without case; the
        // list is searched by the exact name.
        {"A2\nB1\na4\n", "Namespace: A\n Empty group: 0 to 1\nNamespace: B\n Empty group: 0 to 0\nNamespace: a\n Empty "
                         "group: 0 to 3\n"},
        {"A2\nB1\nA4\n",
         "Namespace: A\n Empty group: 0 to 1\n Empty group: 3 to 3\nNamespace: B\n Empty group: 0 to 0\n"},
        {"Item999999\n", nullptr},
        {"Item2x9\nItem4-1\nItem\xc3\xa9"
         "9\n",
         "Namespace: Item\n Empty group: 0 to 1\n Empty group: 3 to 3\n"},
        {"Item3\r\nItem1\r\n", "Namespace: Item\n Empty group: 0 to 0\n Empty group: 2 to 2\n"},
        {"", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mList);
        std::string report = ReportOf(c.mList);
        if(c.mReport) EXPECT_EQ(report, c.mReport);
        else EXPECT_EQ(report, "Namespace: Item\n Empty group: 0 to 999998\n");
    }
    // Over-long parts are skipped, not cut into another name or number.
    ModParser parser;
    // The first line stores 2, the next two are skipped for a 32-character name and a 32-digit
    // number, and the last is kept with its 31-character name.
    std::istringstream in("Item2\n" + longName + "5\nItem" + longNumber + "\n" + std::string(31, 'M') + "1\n");
    parser.Read(in);
    EXPECT_EQ(parser.GetSkippedLines(), 2);
    EXPECT_EQ(parser.Report(),
              "Namespace: Item\n Empty group: 0 to 1\nNamespace: " + std::string(31, 'M') + "\n Empty group: 0 to 0\n");
}

TEST(ModReport, ParseFileWritesTheReportOnlyWhenBothFilesOpen)
{
    // The parser is given relative names and writes ModOutput.txt to the working directory, so the
    // test must enter the scratch folder first.
    ScratchDir dir;
    dir.Enter();
    dir.Write("ids.txt", "Item1\nItem3\n");
    {
        StderrCapture capture;
        ModParser().ParseFile("ids.txt");
        std::string printed = capture.Take();
        EXPECT_NE(printed.find("[Beginning Mod Parser Report]\n"), std::string::npos);
        EXPECT_NE(printed.find("[Conclude Mod Parser Report]\n"), std::string::npos);
    }
    EXPECT_EQ(dir.Read("ModOutput.txt"), "Namespace: Item\n Empty group: 0 to 0\n Empty group: 2 to 2\n");
    // Known contents make it visible if a failed call opens the output, since opening it for
    // writing would empty it.
    dir.Write("ModOutput.txt", "old");
    ModParser().ParseFile("missing.txt");
    ModParser().ParseFile(nullptr);
    EXPECT_EQ(dir.Read("ModOutput.txt"), "old");
}

// ---- Script checker ---------------------------------------------------------------------
std::string Checked(const std::string& script, bool* reported = nullptr)
{
    // The script goes through a real file because the checker takes a path. The capture must begin
    // before the check and be taken after it.
    ScratchDir dir;
    dir.Write("s.lua", script);
    StderrCapture capture;
    bool any = ScriptHunter::CheckBinaryForBugs(dir.File("s.lua").c_str());
    if(reported) *reported = any;
    std::string printed = capture.Take();
    // The path heads the warnings; the tests compare what follows.
    size_t end = printed.find('\n');
    // Without a newline the text is returned whole, so stray output still fails a row that expects
    // nothing.
    return end == std::string::npos ? printed : printed.substr(end + 1);
}

TEST(ScriptChecker, WarningsOfOneScript)
{
    struct Case
    {
        std::string mScript;
        std::string mWarnings;
    };
    const std::vector<Case> cases = {
        {"fnDialogue([[Say \"hi\"]])\n",
         " Warning: Non-escaped quote found on line 1.\n Warning: Non-escaped quote found on line 1.\n"},
        {"print([[Say \"hi\"]])\n", ""},
        {"fnDialogue([[Say \\\"hi\\\"]])\n", ""},
        {"fnDialogue(\"x\")\n[[a \"b\"]]\n", ""},
        {"-- fine\nfnDialogue([[ok]]) x = [[\"]]\n", " Warning: Non-escaped quote found on line 2.\n"},
        {"x = [[\nfnDialogue(\"q)\n]]\n", " Warning: Non-escaped quote found on line 2.\n"},
        {"t = a[b[c]]]\n", " Warning: Three R-brackets found on line 1.\n"},
        {"\n\nt = ]]]]\n",
         " Warning: Three R-brackets found on line 3.\n Warning: Three R-brackets found on line 3.\n"},
        {"ok\r\nx = 1 \xe2\x80\x94 2\r\n]]]\n", " Warning: Non-ASCII character at line 2 column 7.\n"},
        {"a\rb]]]\r\n", " Warning: Three R-brackets found on line 2.\n"},
        {"ffnDialogue([[\"]])\n", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mScript);
        bool reported = false;
        EXPECT_EQ(Checked(c.mScript, &reported), c.mWarnings);
        // The return value must agree with the printed text: true exactly when a warning was
        // written.
        EXPECT_EQ(reported, !c.mWarnings.empty());
    }
}

TEST(ScriptChecker, ChecksEveryScriptUnderTheFolder)
{
    ScratchDir dir;
    dir.Write("Tree/Script.LUA", "fnDialogue([[\"]])\n");
    dir.Write("Tree/Deep/Notes.lua.bak", "]]]\n");
    dir.Write("Tree/Deep/Er/x.lua", "\x80");
    dir.Write("Tree/Deep/readme.txt", "]]]\n");
    dir.Write("Tree/clean.lua", "print(1)\n");
    ScriptHunter hunter;
    StderrCapture capture;
    // With no target directory set, nothing is scanned and the count is 0.
    EXPECT_EQ(hunter.Execute(), 0);
    hunter.SetTargetDirectory(dir.File("Tree").c_str());
    // Four names contain ".lua" in either case, including Notes.lua.bak and the one without
    // findings. readme.txt is left out although its contents would warn.
    EXPECT_EQ(hunter.Execute(), 4);
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("Script.LUA\n Warning: Non-escaped quote found on line 1.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Notes.lua.bak\n Warning: Three R-brackets found on line 1.\n"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("x.lua\n Warning: Non-ASCII character at line 1 column 1.\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("readme.txt\n Warning"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("clean.lua\n Warning"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Script hunter completes. 4 lua files scanned.\n"), std::string::npos) << printed;
}

// The sample game's own scripts are clean.
TEST(ScriptChecker, SampleGameScriptsPass)
{
    ScriptHunter hunter;
    hunter.SetTargetDirectory(QUILL_SAMPLE_DIR);
    StderrCapture capture;
    int scanned = hunter.Execute();
    std::string printed = capture.Take();
    // Without this check a wrong or empty folder would pass, as no scripts means no warnings.
    EXPECT_GT(scanned, 0);
    EXPECT_EQ(printed.find("Warning:"), std::string::npos) << printed;
}
}
