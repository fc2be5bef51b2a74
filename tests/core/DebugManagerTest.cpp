/*
 * Checks what DebugManager writes to stderr, and at which indent, as sections are pushed and
 * popped from C++ and from Lua scripts. The flag on top of the stack decides whether Print shows
 * anything, and each enabled level indents by one space. That stack, the indent and the
 * full-disable switch are static state shared by all callers, so pushes and pops have to balance.
 * Named flags form a separate store that has to be registered before it can be set.
 */
#include "Managers.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

// The manager's state is static and outlives a test, so it is reset on both sides: a test that
// stops halfway leaves no levels behind for the next one.
class DebugPrinting : public ::testing::Test
{
protected:
    void SetUp() override { DebugManager::ResetForTests(); }
    void TearDown() override { DebugManager::ResetForTests(); }
};

// A header is printed before its level adds indent, and a footer after its level is gone, so both
// line up while the body sits one space deeper.
TEST_F(DebugPrinting, SectionHeaderBodyAndFooterIndent)
{
    StderrCapture capture;
    DebugManager::PushPrint(true, "[Outer]\n");
    DebugManager::Print("body\n");
    DebugManager::PushPrint(true, "[Inner]\n");
    DebugManager::Print("deep\n");
    DebugManager::PopPrint("[/Inner]\n");
    DebugManager::PopPrint("[/Outer]\n");
    EXPECT_EQ(capture.Take(), "[Outer]\n body\n [Inner]\n  deep\n [/Inner]\n[/Outer]\n");
    EXPECT_EQ(DebugManager::xCurrentIndent, 0);
}

// Only the top flag counts: an enabled section inside a disabled one still prints. The disabled
// parent adds no indent, so [Shown] starts at column 0, and popping it puts the parent's false
// back in charge.
TEST_F(DebugPrinting, DisabledSectionsAreSilentAndAddNoIndent)
{
    StderrCapture capture;
    DebugManager::PushPrint(false, "[Hidden]\n");
    DebugManager::Print("hidden body\n");
    DebugManager::PushPrint(true, "[Shown]\n");
    DebugManager::Print("shown body\n");
    DebugManager::PopPrint("[/Shown]\n");
    DebugManager::Print("hidden again\n");
    DebugManager::PopPrint("[/Hidden]\n");
    DebugManager::Pop(); // a pop on an empty stack does nothing
    DebugManager::Print("no flag at all\n");
    EXPECT_EQ(capture.Take(), "[Shown]\n shown body\n[/Shown]\n");
    EXPECT_EQ(DebugManager::xCurrentIndent, 0);
}

// The level pushed beforehand sets the indent to 1. While xFullDisable is set, pushes and pops are
// both ignored, so the indent stays 1 and the forced line still carries one space.
TEST_F(DebugPrinting, FullDisableFreezesTheStackButForcePrintStillPrints)
{
    DebugManager::Push(true);
    DebugManager::xFullDisable = 1;
    StderrCapture capture;
    DebugManager::Push(true);
    DebugManager::PushPrint(true, "nope\n");
    DebugManager::Print("nope\n");
    DebugManager::Pop();
    DebugManager::ForcePrint("forced\n");
    EXPECT_EQ(capture.Take(), " forced\n");
    EXPECT_EQ(DebugManager::xCurrentIndent, 1);
    // Has to be cleared before the Pop, which would otherwise be ignored and leave the level on
    // the stack.
    DebugManager::xFullDisable = 0;
    DebugManager::Pop();
}

// With a string as first argument, the section's flag is looked up as an option. Without an
// options manager no level is pushed at all; with one, an unknown name pushes a disabled level,
// which needs its own pop.
TEST_F(DebugPrinting, OptionFormNeedsTheOptionsManagerAndUnknownOptionsAreOff)
{
    Global::ZeroForTests();
    StderrCapture capture;
    DebugManager::PushPrint("TRUE", "no manager yet\n"); // nothing pushed
    EXPECT_EQ(DebugManager::xSuppressList->GetListSize(), 0);
    quilltest::Managers installed;
    installed.Make(&Global::mOptionsManager);
    DebugManager::PushPrint("Debug_NoSuchOption", "unknown option\n");
    DebugManager::Print("still hidden\n");
    DebugManager::PopPrint("footer hidden\n");
    DebugManager::PushPrint("TRUE", "forced on\n");
    DebugManager::PopPrint("done\n");
    EXPECT_EQ(capture.Take(), "forced on\ndone\n");
    installed.Release();
    Global::ZeroForTests();
}

// Setting an unregistered name does not create it, and registering a name again overwrites its
// value, here from true back to false.
TEST_F(DebugPrinting, NamedFlags)
{
    EXPECT_FALSE(DebugManager::GetDebugFlag("Never"));
    DebugManager::SetDebugFlag("Never", true);
    EXPECT_FALSE(DebugManager::GetDebugFlag("Never"));
    DebugManager::RegisterDebugFlag("KPopDance", false);
    DebugManager::SetDebugFlag("KPopDance", true);
    EXPECT_TRUE(DebugManager::GetDebugFlag("KPopDance"));
    DebugManager::RegisterDebugFlag("KPopDance", false);
    EXPECT_FALSE(DebugManager::GetDebugFlag("KPopDance"));
    // Nothing is checked afterwards; the test only needs the call with a null name to return.
    DebugManager::RegisterDebugFlag(nullptr, true);
}

TEST_F(DebugPrinting, ScriptsSeeTheDebugFamily)
{
    LuaTestState lua;
    StderrCapture capture;
    std::string longVersion(200, 'v');
    // The doubled backslashes leave \n for Lua to turn into a newline. A failing Lua assert makes
    // Run return false, and LastError then says why.
    ASSERT_TRUE(lua.Run("Debug_SetVersion('" + longVersion +
                        "')\n"
                        "Debug_PushPrint(true, '[Script %s]\\n')\n"
                        "Debug_Print('inside\\n')\n"
                        "Debug_PopPrint('[done]\\n')\n"
                        "Debug_Print('outside\\n')\n"
                        "Debug_RegisterFlag('Fish', true)\n"
                        "assert(Debug_GetFlag('Fish') == true)\n"
                        "assert(Debug_GetFlag('Unregistered') == false)\n"
                        "Debug_SetFlag('Fish', false)\n"
                        "assert(Debug_GetFlag('Fish') == false)\n"
                        "Debug_ForcePrint('forced %d\\n')\n"
                        "Debug_RegisterFlag('Only one')\n"))
        << lua.LastError();
    std::string printed = capture.Take();
    // The 200 characters passed in are cut to the first 79.
    EXPECT_EQ(std::string(Global::Shared()->mVersionString), std::string(79, 'v'));
    // Script texts are printed as they are, never used as formats.
    EXPECT_NE(printed.find("[Script %s]\n inside\n[done]\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("outside"), std::string::npos);
    EXPECT_NE(printed.find("forced %d\n"), std::string::npos);
    // A call with too few arguments prints this message without stopping the script, since Run
    // still succeeded.
    EXPECT_NE(printed.find("Debug_RegisterFlag: Failed, invalid argument list."), std::string::npos);
}
