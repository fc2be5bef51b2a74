// The virtual console without a display: its wrap modes (a word longer than
// the line included), the last line reused, the bounded input line and the
// commands it runs, decision mode, the VC_ family and the console commands
// that echo into the shared console.
#include "Classes/GUI/VirtualConsole/VirtualConsole.h"
#include "CoreClasses/Camera/AmberCamera2D.h"
#include "GetterTable.h"
#include "LuaTestState.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"
#include "WidgetFixture.h"

#include <lua.hpp>

#include <string>
#include <vector>

using namespace quilltest;

namespace
{
// The text ends at the first zero cell, so a row that was never written reads as empty, while a
// row blanked by Clear reads as 80 spaces. The extra byte holds the terminator.
std::string Line(const VirtualConsole& console, int y)
{
    char text[cxConsoleColumns + 1];
    console.GetLine(y, text);
    return text;
}

// Trailing blanks of a line left by a moved word do not matter here.
std::string Trimmed(const VirtualConsole& console, int y)
{
    // This also makes an unwritten row and a cleared one compare equal, since both trim down to
    // nothing.
    std::string text = Line(console, y);
    while(!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Words "w00 w01 ..." of four characters with a blank after each.
std::string Words(int count)
{
    std::string text;
    for(int i = 0; i < count; i++)
    {
        char word[8];
        // The two-digit number keeps each word at exactly four characters up to w99, so that 20
        // words fill the 80 columns.
        snprintf(word, sizeof(word), "w%02d ", i);
        text += word;
    }
    return text;
}

TEST(VirtualConsole, WrapModes)
{
    const std::string words = Words(25); // 100 characters, 20 words a line
    const std::string longWord(100, 'x');
    const std::string crossing = std::string(78, 'a') + " bcdef ghi";
    struct Case
    {
        const char* mName;
        uint8_t mMode;
        std::string mText;
        std::vector<std::string> mLines; // lines 0.. after AddLine, trimmed
        // AddLine ends the line it wrote, so this is the row below the text, not the row holding
        // its last character.
        int mCursorY;
    };
    // In the crossing text "bcdef" starts at column 79. Hard wrap leaves its b there and carries
    // "cdef ghi" down, while word wrap moves the whole word and leaves 78 letters. The
    // 200-character word fills two rows and puts 40 on a third. In stop mode row 1 stays empty,
    // yet the cursor still ends on row 2.
    const std::vector<Case> cases = {
        {"stop drops the rest", VC_WRAP_STOP, longWord, {std::string(80, 'x'), ""}, 2},
        {"hard wrap breaks anywhere", VC_WRAP_HARD, crossing, {std::string(78, 'a') + " b", "cdef ghi"}, 2},
        {"word wrap moves the crossing word", VC_WRAP_WORD, crossing, {std::string(78, 'a'), "bcdef ghi"}, 2},
        {"word wrap of words", VC_WRAP_WORD, words, {Words(20).substr(0, 79), Words(25).substr(80, 19)}, 2},
        // A word longer than the line is broken where the line ends.
        {"word wrap of a word longer than the line",
         VC_WRAP_WORD,
         longWord,
         {std::string(80, 'x'), std::string(20, 'x')},
         2},
        {"word wrap of a 200-character word",
         VC_WRAP_WORD,
         std::string(200, 'y'),
         {std::string(80, 'y'), std::string(80, 'y'), std::string(40, 'y')},
         3},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new console for each row keeps text and cursor from carrying over.
        VirtualConsole console;
        console.SetWrapMode(c.mMode);
        console.AddLine(c.mText.c_str());
        for(size_t i = 0; i < c.mLines.size(); i++) EXPECT_EQ(Trimmed(console, static_cast<int>(i)), c.mLines[i]) << i;
        EXPECT_EQ(console.GetCursorX(), 0);
        EXPECT_EQ(console.GetCursorY(), c.mCursorY);
    }
}

TEST(VirtualConsole, WordWrapCarriesOnAfterTheMovedWord)
{
    VirtualConsole console;
    // "w19 " ends at column 79 exactly; the next word starts a fresh line.
    console.AppendAtCursor(Words(21).c_str());
    EXPECT_EQ(Line(console, 0), Words(20));
    EXPECT_EQ(Line(console, 1), "w20 ");
    EXPECT_EQ(console.GetCursorY(), 1);
    EXPECT_EQ(console.GetCursorX(), 4);
}

TEST(VirtualConsole, LinesPastTheLastOverwriteIt)
{
    VirtualConsole console;
    for(int i = 0; i < 20; i++) console.AddLine(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(Line(console, 0), "line 0");
    EXPECT_EQ(Line(console, 13), "line 13");
    EXPECT_EQ(Line(console, 14), "line 19");
    EXPECT_EQ(console.GetCursorY(), 14);

    console.SetLine(3, "three");
    EXPECT_EQ(Line(console, 3), "three3"); // written over "line 3"
    // SetLine takes the cursor along to the row after the one it wrote.
    EXPECT_EQ(console.GetCursorY(), 4);
    console.Clear();
    // Clear fills the cells with blanks, not zeros, so the row reads as 80 spaces.
    EXPECT_EQ(Line(console, 3), std::string(80, ' '));
    EXPECT_EQ(console.GetCursorY(), 0);
}

TEST(VirtualConsole, CharactersAndCursorOutsideTheGridAreIgnored)
{
    VirtualConsole console;
    console.SetCharacter(80, 0, 'a');
    console.SetCharacter(0, 15, 'b');
    console.SetCharacter(-1, 0, 'c');
    // The last valid cell, next to the limits that the writes above overstep by one.
    console.SetCharacter(79, 14, 'd');
    // Row 0 was never written, so any of the refused characters landing at its start would show
    // here.
    EXPECT_EQ(Line(console, 0), "");
    EXPECT_EQ(console.GetCharacter(79, 14), 'd');
    // Reading outside the grid gives 0 and not a neighbouring cell.
    EXPECT_EQ(console.GetCharacter(80, 0), 0);

    console.SetCursor(5, 6);
    console.SetCursor(80, 15); // both out of range: nothing moves
    EXPECT_EQ(console.GetCursorX(), 5);
    EXPECT_EQ(console.GetCursorY(), 6);
    // Each coordinate is checked by itself: the bad x is dropped and the good y still counts.
    console.SetCursor(-1, 2); // only y is taken
    EXPECT_EQ(console.GetCursorX(), 5);
    EXPECT_EQ(console.GetCursorY(), 2);
    console.AppendAtCursor(nullptr);
    EXPECT_EQ(console.GetCursorX(), 5);
}

// The registered command is a plain function with no object of its own, so the lines it gets are
// kept here. They outlive a test, and SetUp empties them.
std::vector<std::string> gxCommandLines;
void RecordCommand(const char* line) { gxCommandLines.push_back(line); }

class VirtualConsoleInput : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        gxCommandLines.clear();
        OptionsManager::RegisterCommand("VCTest_Record", &RecordCommand);
    }
    void Type(VirtualConsole& console, const std::string& text)
    {
        // Codes go straight to the console without keys or ticks. The cast keeps bytes above 127
        // from turning negative where char is signed.
        for(char c : text) console.ReceiveInputCode(static_cast<unsigned char>(c));
    }
};

TEST_F(VirtualConsoleInput, InputLineIsBoundedTo79Characters)
{
    VirtualConsole console;
    console.BeginInput();
    ASSERT_TRUE(console.IsInputActive());
    // The line takes 79 of the 120 characters and drops the rest, while input stays active.
    Type(console, std::string(120, 'q'));
    EXPECT_EQ(std::string(console.GetInputLine()), std::string(79, 'q'));

    console.ReceiveInputCode(cxConsoleCodeBackspace);
    // The Backspace made room for one character, so r goes in and s is refused.
    Type(console, "rs");
    EXPECT_EQ(std::string(console.GetInputLine()), std::string(78, 'q') + "r");

    // Codes that are not printable and not one of the three are skipped.
    console.BeginInput();
    // BeginInput started an empty line, or the earlier 79 characters would still be there at the
    // end. Only a and b are kept from this text, so the third Backspace below finds nothing to
    // remove.
    Type(console, "a\tb\x01");
    console.ReceiveInputCode(200);
    console.ReceiveInputCode(cxConsoleCodeBackspace);
    console.ReceiveInputCode(cxConsoleCodeBackspace);
    console.ReceiveInputCode(cxConsoleCodeBackspace); // on an empty line
    EXPECT_STREQ(console.GetInputLine(), "");
    EXPECT_TRUE(console.IsInputActive());
}

TEST_F(VirtualConsoleInput, ReturnRunsTheLineAsACommandAndEndsInput)
{
    VirtualConsole console;
    console.BeginInput();
    Type(console, "VCTest_Record one two");
    console.ReceiveInputCode(cxConsoleCodeReturn);
    EXPECT_FALSE(console.IsInputActive());
    // An assertion, because the next line would read past the end if nothing had been recorded.
    ASSERT_EQ(gxCommandLines.size(), 1u);
    // The command receives the whole line, its own name included.
    EXPECT_EQ(gxCommandLines[0], "VCTest_Record one two");

    // 253 ends input without running anything; typing afterwards needs a new input.
    console.BeginInput();
    Type(console, "VCTest_Record three");
    console.ReceiveInputCode(cxConsoleCodeCancel);
    EXPECT_FALSE(console.IsInputActive());
    EXPECT_EQ(gxCommandLines.size(), 1u);

    // An unknown word runs nothing.
    console.BeginInput();
    Type(console, "NoSuchCommand");
    // The capture has to be in place before Return, as that is when the failure is printed.
    StderrCapture capture;
    console.ReceiveInputCode(cxConsoleCodeReturn);
    EXPECT_NE(capture.Take().find("Failed to execute command NoSuchCommand"), std::string::npos);
    EXPECT_EQ(gxCommandLines.size(), 1u);
}

// The console reads what key presses typed, as the platform layers report
// them: Enter (with nothing waiting) begins input, every key of a tick is
// taken, Shift-held keys type their shifted character, Backspace rubs out
// and Enter runs the line.
TEST_F(VirtualConsoleInput, KeyPressesTypeIntoTheInputLine)
{
    VirtualConsole console;
    PressKey(kKeyReturn);
    // This Enter only opens the line; it is not taken as the end of an empty command.
    Tick([&] { console.Update(); });
    ASSERT_TRUE(console.IsInputActive());
    const int keys[] = {LetterKey('v'), LetterKey('c')};
    for(int key : keys) PressKey(key);
    PressKey(kKeyLShift);
    for(int key : {LetterKey('t'), LetterKey('e')}) PressKey(key);
    ReleaseKey(kKeyLShift);
    // The Backspace removes the x typed just before it. With Shift coming and going within one
    // tick, the queue reads as v, c, T, E, s, t and then "!".
    for(int key : {LetterKey('s'), LetterKey('t'), LetterKey('x'), static_cast<int>(kKeyBackspace)}) PressKey(key);
    PressKey(kKeyLShift);
    PressKey(kKey1);
    ReleaseKey(kKeyLShift);
    Tick([&] { console.Update(); });
    EXPECT_STREQ(console.GetInputLine(), "vcTEst!");
    // Beginning again while input is active drops "vcTEst!" and starts an empty line.
    console.BeginInput();
    for(char c : std::string("VCTest_Record up"))
    {
        const bool capital = c >= 'A' && c <= 'Z';
        const bool shifted = capital || c == '_';
        if(shifted) PressKey(kKeyLShift);
        // Key 45 gives the underscore when shifted. Letters are not released here, and repeated
        // ones such as e and t are pressed again while still down; each press types once more.
        PressKey(c == ' ' ? kKeySpace : c == '_' ? 45 : LetterKey(static_cast<char>(capital ? c - 'A' + 'a' : c)));
        if(shifted) ReleaseKey(kKeyLShift);
    }
    // Enter is last in the same tick's queue, so the line is complete by the time it runs.
    PressKey(kKeyReturn);
    Tick([&] { console.Update(); });
    EXPECT_FALSE(console.IsInputActive());
    ASSERT_EQ(gxCommandLines.size(), 1u);
    EXPECT_EQ(gxCommandLines[0], "VCTest_Record up");
}

TEST_F(VirtualConsoleInput, UpdateRaisesTheCaretOnlyWhileInputIsActive)
{
    VirtualConsole console;
    Tick([&] { console.Update(); });
    EXPECT_FALSE(console.IsInputActive());
    console.BeginInput();
    for(int i = 0; i < 3; i++) Tick([&] { console.Update(); });
    // The tick before BeginInput did not count. Ending input stops the counter without resetting
    // it, so it still reads 3 at the end.
    EXPECT_EQ(console.GetInputCaretCounter(), 3);
    console.EndInput();
    Tick([&] { console.Update(); });
    EXPECT_EQ(console.GetInputCaretCounter(), 3);
}

TEST_F(VirtualConsoleInput, DecisionsAreListedAndSelectedWithUpAndDown)
{
    VirtualConsole console;
    console.AddDecision("ignored", "x.lua", 1.0f); // not in decision mode
    EXPECT_EQ(console.GetDecisionCount(), 0);

    // The list starts at the cursor's row, so the three decisions take rows 2, 3 and 4.
    console.SetCursor(0, 2);
    console.BeginDecisionMode();
    console.AddDecision("Fight", "fight.lua", 1.0f);
    console.AddDecision(nullptr, "none.lua", 2.0f); // both texts needed
    console.AddDecision("Flee", "flee.lua", 2.0f);
    console.AddDecision("Talk", "talk.lua", 3.5f);
    console.FinishAddingDecisions();
    ASSERT_EQ(console.GetDecisionCount(), 3);
    // The refused decision used up neither an index nor a row: Talk is third, on row 4.
    EXPECT_EQ(console.GetDecision(2)->mLine, 4);
    EXPECT_EQ(console.GetDecision(2)->mArgument, 3.5f);
    // Texts start at column 1, leaving column 0 for the selection mark.
    EXPECT_EQ(console.GetCharacter(1, 3), 'F');

    auto marks = [&] {
        std::string m;
        // An unset cell is shown as '0', which tells it apart from a blank. Otherwise a zero
        // character would slip into the string unseen.
        for(int y = 2; y <= 4; y++) m += console.GetCharacter(0, y) ? console.GetCharacter(0, y) : '0';
        return m;
    };
    Tick([&] { console.Update(); });
    EXPECT_EQ(marks(), ">  ");
    EXPECT_EQ(Line(console, 3), " Flee");
    PressKey(kKeyUp); // from the first to the last
    Tick([&] { console.Update(); });
    EXPECT_EQ(console.GetSelectedDecision(), 2);
    EXPECT_EQ(marks(), "  >");
    // The key goes up and a tick passes, so the next arrow counts as a new press.
    ReleaseKey(kKeyUp);
    Tick([&] { console.Update(); });
    PressKey(kKeyDown); // from the last to the first
    Tick([&] { console.Update(); });
    EXPECT_EQ(console.GetSelectedDecision(), 0);
    ReleaseKey(kKeyDown);
    Tick([&] { console.Update(); });
    PressKey(kKeyDown);
    Tick([&] { console.Update(); });
    // The first Down wrapped round from Talk to Fight, and this one moves on to Flee in the middle
    // row.
    EXPECT_EQ(marks(), " > ");

    // Ending without a Lua manager clears the decisions and leaves the mode.
    console.EndDecisionMode();
    EXPECT_FALSE(console.IsDecisionMode());
    EXPECT_EQ(console.GetDecisionCount(), 0);
}

TEST(VirtualConsoleScripts, EndingDecisionModeRunsTheSelectedScriptWithItsArgument)
{
    LuaTestState lua;
    // The script stores its first argument in a global, so one value shows both that it ran and
    // what it was given.
    lua.Dir().Write("pick.lua", "gxPicked = LM_GetScriptArgument(0, 'N')\n");
    lua.Dir().Write("other.lua", "gxOther = 1\n");
    VirtualConsole console;
    console.BeginDecisionMode();
    console.AddDecision("One", lua.Dir().File("pick.lua").c_str(), 7.0f);
    console.AddDecision("Two", lua.Dir().File("other.lua").c_str(), 1.0f);
    console.FinishAddingDecisions();
    // No Update has run, so the choice does not depend on a tick or on the marks having been
    // drawn.
    console.EndDecisionMode(); // the first is selected at the start
    EXPECT_FALSE(console.IsDecisionMode());
    EXPECT_EQ(lua.Number("gxPicked"), 7.0);
    // A global that was never set reads as 0 here, so this shows that the second script did not
    // run.
    EXPECT_EQ(lua.Number("gxOther"), 0.0);
}

TEST(VirtualConsoleScripts, VCFunctionsReportAndDoNothing)
{
    LuaTestState lua;
    VirtualConsole::HookToLuaState(lua.L());
    StderrCapture capture;
    // Calls with too few arguments must not raise a Lua error, or the run would stop and the later
    // functions would never be reached.
    ASSERT_TRUE(lua.Run("VC_SetChar(1, 2)\n"
                        "VC_SetChar(1, 2, 'a')\n"
                        "VC_SetLine()\n"
                        "VC_SetLine('x')\n"
                        "VC_SetLine(1, 'x')\n"
                        "VC_Clear()\n"
                        "VC_BeginDecision()\n"
                        "VC_AppendDecision('a', 'b')\n"
                        "VC_AppendDecision('a', 'b', 1)\n"
                        "VC_FinalizeDecisions()\n"))
        << lua.LastError();
    const std::string printed = capture.Take();
    // Each name has to be printed at least once; which of its calls printed it is not checked.
    for(const char* name :
        {"VC_SetChar", "VC_SetLine", "VC_Clear", "VC_BeginDecision", "VC_AppendDecision", "VC_FinalizeDecisions"})
        EXPECT_NE(printed.find(name), std::string::npos) << name;
}

TEST(VirtualConsoleScripts, ConsoleCommandsEchoTheirLineIntoTheSharedConsole)
{
    LuaTestState lua;
    // Checked before the reference below is taken from the pointer.
    ASSERT_NE(VirtualConsole::xStaticConsole, nullptr);
    VirtualConsole& console = *VirtualConsole::xStaticConsole;
    LuaManager::Fetch()->RegisterCommands();
    AmberCamera2D::RegisterCommands();
    lua.Dir().Write("echo.lua", "gxEchoed = 1\n");

    const std::vector<std::string> lines = {
        "LM_Execute \"" + lua.Dir().Path() + "/echo.lua\"",
        "LM_Call NoSuchMacro",
        "Cam_MouseMode 1",
    };
    // The console is shared, so text or a cursor left by other tests would shift the rows compared
    // below.
    console.Clear();
    StderrCapture capture;
    for(const std::string& line : lines) OptionsManager::ExecuteCommand(line.c_str());
    // The lines appear as they were entered, quotes included, and the call of a macro that does
    // not exist is echoed like the rest.
    for(size_t i = 0; i < lines.size(); i++) EXPECT_EQ(Trimmed(console, static_cast<int>(i)), lines[i]) << i;
    EXPECT_EQ(console.GetCursorY(), 3);
    console.Clear();
}
}

// Clear sends the cursor home and blanks the grid; the wrap mode stays.
TEST(VirtualConsole, ClearedConsoleReadsLikeANewOneButForItsWrapMode)
{
    // Rows are trimmed because a new console has zero cells where a cleared one has blanks. The
    // bar marks where each row ends, so text on the wrong row would show.
    auto gridText = [](VirtualConsole& c) {
        std::string all;
        for(int y = 0; y < cxConsoleLines; y++) all += Trimmed(c, y) + "|";
        return all;
    };
    const std::vector<GetterRow<VirtualConsole>> renewed = {
        {"cursor x", [](VirtualConsole& c) { return std::to_string(c.GetCursorX()); }, true},
        {"cursor y", [](VirtualConsole& c) { return std::to_string(c.GetCursorY()); }, true},
        {"grid", gridText, true}};
    const std::vector<GetterRow<VirtualConsole>> kept = {
        {"wrap mode", [](VirtualConsole& c) { return std::to_string(c.GetWrapMode()); }, true}};
    VirtualConsole fresh, used;
    // Picks a mode other than the starting one, since a Clear that reset the mode would go
    // unnoticed if both were the same.
    used.SetWrapMode(fresh.GetWrapMode() == VC_WRAP_WORD ? VC_WRAP_HARD : VC_WRAP_WORD);
    used.AddLine("first");
    // Together with the text appended next, this leaves the cursor at column 10 of row 3, so both
    // coordinates and the grid differ from the new console before Clear.
    used.SetCursor(7, 3);
    used.AppendAtCursor("abc");
    ExpectResetRenews<VirtualConsole>(renewed, kept, used, fresh, [](VirtualConsole& c) { c.Clear(); });
}
