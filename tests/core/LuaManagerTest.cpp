/*
 * Drives the script manager from both sides: the tests write small Lua files into a scratch
 * directory or run inline script text, then read back Lua globals, the Lua stack, the script call
 * stack and captured stderr. Each test builds its own LuaTestState before it touches the manager.
 * Some state is static and outlives a test, such as LuaManager::xFailSilently and the tick source,
 * so a test that changes it must put it back. Error texts are part of what is checked, so
 * rewording a message in the engine also means a change here.
 */
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "LuaTestState.h"
#include "Managers/External/LuaManager.h"
#include "TestSupport.h"
#include "Managers/System/OptionsManager.h"

#include <functional>
#include <lua.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Asks for the manager at each use, so no pointer is carried from one test's LuaTestState to the
// next.
LuaManager* Lua() { return LuaManager::Fetch(); }

// The tick source is passed as a plain function pointer, which cannot carry data, so the time it
// reports lives in this variable. A test moves time on by assigning to it.
uint32_t xClock = 0;
uint32_t TestClock() { return xClock; }

size_t Count(const std::string& haystack, const std::string& needle)
{
    size_t n = 0;
    for(size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) n++;
    return n;
}
}

TEST(LuaManager, TypedArgumentsAreStoredAsText)
{
    LuaTestState lua;
    lua.Dir().Write("Args.lua", "gCount = LM_GetNumOfArgs()\n"
                                "gFirstText = LM_GetScriptArgument(0)\n"
                                "gFirstNumber = LM_GetScriptArgument(0, 'N')\n"
                                "gSecond = LM_GetScriptArgument(1)\n"
                                "gMissing = LM_GetScriptArgument(5)\n");
    // The 2 counts type-and-value pairs, not words: "N", 3.0 fills slot 0 and "S", "abc" fills
    // slot 1.
    Lua()->ExecuteLuaFile("Args.lua", 2, "N", 3.0, "S", "abc");
    EXPECT_EQ(lua.Number("gCount"), 2);
    // Slot 0 holds text with six decimals. The 'N' form of LM_GetScriptArgument turns that same
    // slot back into a number for gFirstNumber.
    EXPECT_EQ(lua.Text("gFirstText"), "3.000000");
    EXPECT_EQ(lua.Number("gFirstNumber"), 3.0);
    EXPECT_EQ(lua.Text("gSecond"), "abc");
    // An index past the end of the list reads back as empty text and does not stop the script.
    EXPECT_EQ(lua.Text("gMissing"), "");

    // A type text that is neither N nor S is reported and consumes nothing.
    StderrCapture capture;
    // "X" uses up one of the two counted types but no slot and no value, so the next word read is
    // the type "S", and "kept" lands in slot 0 instead of slot 1.
    Lua()->ExecuteLuaFile("Args.lua", 2, "X", "S", "kept");
    EXPECT_NE(capture.Take().find("LuaManager::ExecuteLuaFile:  Error, cannot resolve type X\n"), std::string::npos);
    EXPECT_EQ(lua.Text("gFirstText"), "kept");

    // Large numbers are not cut.
    Lua()->SetArgumentListSize(1);
    // Written out with six decimals, this value takes 31 digits, a point and 6 more digits, 38
    // characters in all. Just the leading digits are compared, because the nearest float to 1e30
    // is not exactly 1e30.
    Lua()->AddArgument(1e30f);
    EXPECT_EQ(std::string(Lua()->GetScriptArgument(0)).substr(0, 7), "1000000");
    EXPECT_GT(std::string(Lua()->GetScriptArgument(0)).size(), 31u);
}

TEST(LuaManager, NestedScriptReplacesTheSharedArgumentList)
{
    LuaTestState lua;
    lua.Dir().Write("Inner.lua", "gInner = LM_GetScriptArgument(0)\n");
    lua.Dir().Write("Outer.lua", "gBefore = LM_GetScriptArgument(0)\n"
                                 "LM_ExecuteScript('Inner.lua', 'nested', 7, nil)\n"
                                 "gAfter = LM_GetScriptArgument(0)\n"
                                 "gAfterCount = LM_GetNumOfArgs()\n"
                                 "gThird = LM_GetScriptArgument(2)\n");
    // Outer.lua starts with the single argument "mine". Its call to Inner.lua refills the list
    // with three arguments, and returning does not bring the old list back, so a script must read
    // its own arguments before it runs another.
    Lua()->ExecuteLuaFile("Outer.lua", 1, "S", "mine");
    EXPECT_EQ(lua.Text("gBefore"), "mine");
    EXPECT_EQ(lua.Text("gInner"), "nested");
    EXPECT_EQ(lua.Text("gAfter"), "nested");
    // The trailing nil counts as an argument, so the size is 3 and not 2.
    EXPECT_EQ(lua.Number("gAfterCount"), 3);
    EXPECT_EQ(lua.Text("gThird"), ""); // the nil left its slot empty
}

TEST(LuaManager, CallStackNamesTheRunningScripts)
{
    LuaTestState lua;
    // Index 0 is the innermost running script and higher indexes go outwards through its callers.
    // While Child.lua runs, 0 is Child.lua, 1 is Parent.lua and 2 is past the end.
    lua.Dir().Write("Child.lua",
                    "gChild0 = LM_GetCallStack(0)\ngChild1 = LM_GetCallStack(1)\ngChild2 = LM_GetCallStack(2)\n");
    // Reads index 0 after the child has returned, which gives Parent.lua only if the child's entry
    // was removed.
    lua.Dir().Write("Parent.lua", "LM_ExecuteScript('Child.lua')\ngParent0 = LM_GetCallStack(0)\n");
    Lua()->ExecuteLuaFile("Parent.lua");
    EXPECT_EQ(lua.Text("gChild0"), "Child.lua");
    EXPECT_EQ(lua.Text("gChild1"), "Parent.lua");
    EXPECT_EQ(lua.Text("gChild2"), "");
    EXPECT_EQ(lua.Text("gParent0"), "Parent.lua");
    // With no script running, the C++ accessor gives null, where a script sees empty text. C++
    // callers must check before they use the result as a string.
    EXPECT_EQ(Lua()->GetCallStack(0), nullptr);

    // A failing script still leaves the stack balanced.
    lua.Dir().Write("Broken.lua", "error('boom')\n");
    StderrCapture capture;
    Lua()->ExecuteLuaFile("Broken.lua");
    // Lua's error() puts the file and line in front of a string message, which is where
    // "Broken.lua:1:" comes from.
    EXPECT_NE(capture.Take().find("Lua Error during Execution A: Broken.lua:1: boom\n"), std::string::npos);
    EXPECT_EQ(Lua()->GetCallStack(0), nullptr);
}

TEST(LuaManager, LoadFailuresNameTheFileAndLine)
{
    LuaTestState lua;
    lua.Dir().Write("Syntax.lua", "local x = \nif then\n");
    StderrCapture capture;
    EXPECT_FALSE(Lua()->LoadLuaFile("Syntax.lua"));
    EXPECT_FALSE(Lua()->LoadLuaFile("Missing.lua"));
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("Lua Error during (B) Loading: Syntax.lua:2:"), std::string::npos) << printed;
    EXPECT_NE(printed.find(" Reg Path: Syntax.lua\n"), std::string::npos);
    EXPECT_NE(printed.find("cannot open Missing.lua"), std::string::npos);
    // A failed load leaves an error message on the Lua stack, and it must be popped. Otherwise the
    // stack would grow with each failure.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
    EXPECT_EQ(Lua()->GetCallStack(0), nullptr);
}

TEST(LuaManager, RunTimeErrorsNameWhereTheyWereRaised)
{
    LuaTestState lua;
    lua.Dir().Write("Helpers.lua", "function Explode()\n  local t = nil\n  return t.field\nend\n");
    lua.Dir().Write("Child.lua", "LM_ExecuteScript('Helpers.lua')\nExplode()\n");
    lua.Dir().Write("Parent.lua", "LM_ExecuteScript('Child.lua')\n");
    StderrCapture capture;
    // Explode() is called from Child.lua after Helpers.lua has finished, yet the report must name
    // Helpers.lua:3, where the nil value is indexed. The whole output is compared, so a second
    // report from an outer script would fail the test.
    Lua()->ExecuteLuaFile("Parent.lua");
    std::string printed = capture.Take();
    // One line: the message with the file and line it was raised at.
    EXPECT_EQ(printed, "Lua Error during Execution A: Helpers.lua:3: attempt to index local 't' (a nil value)\n");
    EXPECT_EQ(Lua()->GetCallStack(0), nullptr);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST(LuaManager, MisusedEngineFunctionsNameTheCallingLine)
{
    LuaTestState lua;
    lua.Dir().Write("Caller.lua", "local a = 1\nLM_NewMacro()\nRO_GetType()\n");
    StderrCapture capture;
    Lua()->ExecuteLuaFile("Caller.lua");
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("LM_NewMacro: Failed, invalid argument list. Caller.lua. [Caller.lua:2]\n"),
              std::string::npos)
        << printed;
}

TEST(LuaManager, AlternateDirectoryRetry)
{
    LuaTestState lua;
    lua.Dir().Write("Mods/Data/Scripts/X.lua", "gFromMods = true\n");
    ASSERT_TRUE(lua.Run("LM_SetAlternateDirectory('Data/', 'Mods/Data/')"));
    // The prefix matches whatever its letter case: "data/" is replaced by "Mods/Data/" and the
    // rest is kept, giving Mods/Data/Scripts/X.lua.
    Lua()->ExecuteLuaFile("data/Scripts/X.lua");
    ASSERT_TRUE(lua.Run("assert(gFromMods == true)")) << lua.LastError();

    StderrCapture capture;
    Lua()->ExecuteLuaFile("Data/Scripts/Y.lua");
    std::string printed = capture.Take();
    // Y.lua exists in neither place, so both attempts report, each with its own path: "Alt Path"
    // for the replaced one and "Reg Path" for the one asked for.
    EXPECT_NE(printed.find("Lua Error: cannot open Mods/Data/Scripts/Y.lua"), std::string::npos) << printed;
    EXPECT_NE(printed.find(" Alt Path: Mods/Data/Scripts/Y.lua\n"), std::string::npos);
    EXPECT_NE(printed.find("Lua Error during (B) Loading: cannot open Data/Scripts/Y.lua"), std::string::npos);
    EXPECT_NE(printed.find(" Reg Path: Data/Scripts/Y.lua\n"), std::string::npos);

    // Paths outside the prefix are not retried.
    StderrCapture other;
    Lua()->ExecuteLuaFile("Elsewhere/Z.lua");
    EXPECT_EQ(other.Take().find("Alt Path"), std::string::npos);
}

TEST(LuaManager, ErrorReportersAndTheSilenceFlag)
{
    LuaTestState lua;
    lua.Dir().Write("Script.lua", "LM_StartTimer()\n");
    struct Case
    {
        std::function<int()> report;
        std::string expected;
        // True when xFailSilently keeps the reporter quiet. In the table below,
        // LuaPropertyNoMatchError is the one that prints either way.
        bool silenced;
    };
    const std::vector<Case> cases = {
        {[] { return LuaArgError("Fn"); }, "Fn: Failed, invalid argument list. No Script.\n", true},
        {[] { return LuaArgError("Fn", "count", 3); }, "Fn: Failed, invalid argument list. count 3 - No Script.\n",
         true},
        {[] { return LuaTypeError("Fn"); }, "Fn: Failed, rActiveObject was wrong type, or NULL. No Script\n", true},
        {[] { return LuaPropertyError("Fn", "Size", 2); }, "Fn: Failed, cannot resolve Size with 2 args. No Script.\n",
         true},
        {[] { return LuaPropertyNoMatchError("Fn", "Size"); },
         "Fn: Failed, Size does not match any property. No Script.\n", false},
    };
    for(const Case& c : cases)
    {
        LuaManager::xFailSilently = false;
        {
            StderrCapture capture;
            // The return value is the number of results a Lua C function hands back, so 0 means
            // the script receives nothing.
            EXPECT_EQ(c.report(), 0);
            EXPECT_EQ(capture.Take(), c.expected);
        }
        LuaManager::xFailSilently = true;
        {
            StderrCapture capture;
            c.report();
            EXPECT_EQ(capture.Take().empty(), c.silenced) << c.expected;
        }
    }
    // The flag is static, so leaving it set would also silence the messages that later checks look
    // for.
    LuaManager::xFailSilently = false;

    // Inside a script the message names the running script and the calling line.
    StderrCapture capture;
    Lua()->ExecuteLuaFile("Script.lua");
    EXPECT_EQ(capture.Take(), "LM_StartTimer: Failed, invalid argument list. Script.lua. [Script.lua:1]\n");

    // The pushing forms hand nil back to the script; null names print nothing.
    ASSERT_TRUE(
        lua.Run("LM_SetSilenceFlag(true)\nLoadLuaMissing = LM_ExecuteScript('nope.lua')\nLM_SetSilenceFlag(false)"));
    EXPECT_FALSE(LuaManager::xFailSilently);
    StderrCapture none;
    LuaArgError(nullptr);
    LuaPropertyNoMatchError("Fn", nullptr);
    EXPECT_EQ(none.Take(), "");
    // Given a Lua state, the reporter pushes nil and returns 1 to announce it. No Lua call is
    // there to collect that value, so the test pops it itself.
    EXPECT_EQ(LuaArgError("Fn", lua.L()), 1);
    EXPECT_TRUE(lua_isnil(lua.L(), -1));
    lua_pop(lua.L(), 1);
}

TEST(LuaManager, RandomNumbersStayInRange)
{
    LuaTestState lua;
    srand(7);
    // The two ends may come in either order and both can be drawn: 5, 2 means 2 to 5, and 500
    // draws must show all four values. The wide range spans 4000000000, more than a signed 32-bit
    // integer can hold, so its width needs a larger type.
    ASSERT_TRUE(lua.Run("for i = 1, 500 do local v = LM_GetRandomNumber(5, 2); assert(v >= 2 and v <= 5, v) end\n"
                        "assert(LM_GetRandomNumber(4, 4) == 4)\n"
                        "local seen = {}\n"
                        "for i = 1, 500 do seen[LM_GetRandomNumber(2, 5)] = true end\n"
                        "assert(seen[2] and seen[3] and seen[4] and seen[5])\n"
                        "local wide = LM_GetRandomNumber(-2000000000, 2000000000)\n"
                        "assert(wide >= -2000000000 and wide <= 2000000000)\n"
                        // Ends as far apart as the integers go (1e300 clamps to the highest one,
                        // -1e300 and -1/0 to the lowest; a NaN reads as 0).
                        "assert(LM_GetRandomNumber(0, 1e300) >= 0)\n"
                        "assert(LM_GetRandomNumber(-1e300, 5) <= 5)\n"
                        "assert(LM_GetRandomNumber(-1/0, 1/0) ~= nil)\n"
                        "assert(LM_GetRandomNumber(0/0, 0/0) == 0)\n"))
        << lua.LastError();
    StderrCapture capture;
    // One argument is too few: the call reports the problem and still returns 0, so the script
    // goes on.
    ASSERT_TRUE(lua.Run("assert(LM_GetRandomNumber(1) == 0)"));
    EXPECT_NE(capture.Take().find("LM_GetRandomNumber: Failed, invalid argument list."), std::string::npos);
}

TEST(LuaManager, StopwatchesStartOnWholeSeconds)
{
    LuaTestState lua;
    SetTickSource(&TestClock);
    xClock = 10700;
    ASSERT_TRUE(lua.Run("LM_StartTimer('race')"));
    xClock = 12200;
    ASSERT_TRUE(
        lua.Run("gElapsed = LM_CheckTimer('race')\ngFinal = LM_FinishTimer('race')\ngGone = LM_CheckTimer('race')"));
    // The start at 10700 is taken down to the whole second, 10000. At 12200 the timer therefore
    // shows 2.2 seconds and not 1.5.
    EXPECT_NEAR(lua.Number("gElapsed"), 2.2, 1e-4);
    EXPECT_NEAR(lua.Number("gFinal"), 2.2, 1e-4);
    // LM_FinishTimer removes the timer as it reads it, so a later check by the same name gives 0.
    EXPECT_EQ(lua.Number("gGone"), 0.0);
    // Without this, later tests would go on reading the frozen xClock.
    SetTickSource(nullptr);
}

TEST(LuaManager, MacrosExpandNumberedArguments)
{
    LuaTestState lua;
    // The bar ends the argument number and is dropped: "%1|2" is argument 1 followed by a plain 2,
    // where "%12" would ask for argument 12.
    ASSERT_TRUE(lua.Run("LM_NewMacro('M', 'gOut = \"%0 and %1|2\"')"));
    StderrCapture capture;
    ASSERT_TRUE(lua.Run("LM_Call('M', 'x', 'y')"));
    std::string printed = capture.Take();
    EXPECT_EQ(lua.Text("gOut"), "x and y2");
    EXPECT_NE(printed.find("Lua arg 0 = x\n"), std::string::npos);
    EXPECT_NE(printed.find("String was y\n"), std::string::npos);

    ASSERT_TRUE(lua.Run("LM_Call('m', 'only')")); // names are case-insensitive
    // A placeholder with no matching argument expands to the text NULL.
    EXPECT_EQ(lua.Text("gOut"), "only and NULL2");

    struct Case
    {
        const char* text;
        std::vector<const char*> args;
        const char* expected;
    };
    // The first text is a\%0b once C++ has read it: the backslash keeps the percent sign literal
    // and is dropped. In "%010" the octal 10 is 8, the ninth entry. A bare "%" stands for argument
    // 0.
    const std::vector<Case> cases = {
        {"a\\%0b", {"X"}, "a%0b"},
        {"tail %1", {"A", "B"}, "tail B"},
        {"%010", {"z", "o", "n", "e", "f", "g", "h", "i", "eight"}, "eight"}, // a leading 0 reads as octal
        {"", {}, ""},
        {"%", {"first"}, "first"},
    };
    for(const Case& c : cases)
    {
        // The arguments stay in the manager between expansions, so each case must clear those of
        // the case before it.
        Lua()->ClearMacroArguments();
        for(const char* a : c.args) Lua()->AppendMacroArgument(a);
        StderrCapture quiet;
        char* out = Lua()->GetArgumentAddedMacro(c.text);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.expected) << c.text;
        // The expanded text belongs to the caller and must be released with free(), even when it
        // is empty.
        free(out);
    }

    ASSERT_TRUE(lua.Run("LM_NewMacro('Lines', 'gLines = 1')\nLM_AppendMacro('Lines', 'gLines = gLines + 1')\n"
                        "LM_AppendMacro('Lines', 'gLines = gLines * 10')\nLM_Call('Lines')"));
    // The appended lines run in the order they were added: (1 + 1) * 10 is 20, where the reverse
    // order would give 11.
    EXPECT_EQ(lua.Number("gLines"), 20);
}

TEST(LuaManager, PlatformAndOperatingSystemNames)
{
    LuaTestState lua;
    ASSERT_TRUE(lua.Run("gLib = LM_GetSystemLibrary()\ngOS = LM_GetSystemOS()"));
    EXPECT_EQ(lua.Text("gOS"), "Windows");
    EXPECT_EQ(lua.Text("gLib"), "None"); // no platform layer in unit tests
}

TEST(LuaManager, ConsoleCommandsRunSourceAndMacros)
{
    LuaTestState lua;
    // The commands must be registered before GetCommand() can find them by name.
    LuaManager::RegisterCommands();
    ConsoleCommandFunc execute = OptionsManager::Fetch()->GetCommand("LM_Execute");
    ConsoleCommandFunc call = OptionsManager::Fetch()->GetCommand("LM_Call");
    ASSERT_NE(execute, nullptr);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(OptionsManager::Fetch()->GetCommand("LM"), execute);
    // A handler receives the whole console line, its own name included. The quotes hold the Lua
    // source together as one word, so the space in 'a b' survives.
    execute("LM_Execute \"gConsole = 'a b'\"");
    EXPECT_EQ(lua.Text("gConsole"), "a b");
    ASSERT_TRUE(lua.Run("LM_NewMacro('M', 'gMacro = \"%0-%1\"')"));
    StderrCapture quiet;
    // The first word after the command is the macro's name, and the words after that become %0 and
    // %1.
    call("LM_Call M a b");
    EXPECT_EQ(lua.Text("gMacro"), "a-b");
}
