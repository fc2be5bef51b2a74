// What scripts see of the control manager: the Profile_, CM_ and
// ControlManager_ functions.
#include "Managers.h"
#include "ControlFixture.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Global/Global.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Scripts run in a real Lua state while a control manager with faked input sits behind the script
// functions. A test calls RunOk with Lua source, then reads the manager through mControls to see
// what the calls changed, or compares the printed text that RunOk hands back. Misused functions
// print a line and return nothing, without raising a Lua error, so such scripts still count as
// successful. An assert that fails inside a script does raise one and fails the test through
// RunOk.
class ControlScripts : public ::testing::Test
{
protected:
    void SetUp() override { mControls = quilltest::InstallFakeControls(mLua.Installed()); }
    // Runs a script, expecting it to succeed; returns what it printed.
    std::string RunOk(const std::string& source)
    {
        // The capture has to start before the script runs and be taken before the expectation, so
        // that a failed script's own output can be quoted beside the Lua error.
        StderrCapture capture;
        bool ok = mLua.Run(source);
        std::string printed = capture.Take();
        EXPECT_TRUE(ok) << mLua.LastError() << "\n" << printed;
        return printed;
    }

    // SetUp installs the manager through this state's Installed(), and mControls only points at
    // it; the fixture never deletes it.
    LuaTestState mLua;
    ControlManager* mControls = nullptr;
};
}

TEST_F(ControlScripts, RebindAndOverbind)
{
    // CM_Rebind takes code strings and sets both sides, so "NULL" leaves the secondary side at -1.
    // CM_Overbind takes raw codes for key, mouse and joystick and sets one side: true picks the
    // secondary one, which is why Cancel keeps its primary key 27 below.
    RunOk(R"(
        CM_Rebind("Activate", "KEY_Return", "NULL")
        CM_Overbind("Cancel", true, 42, -1, 6)
    )");
    ControlState* activate = mControls->GetControlState("Activate");
    EXPECT_EQ(activate->mWatchKeyPri, 40);
    EXPECT_EQ(activate->mWatchKeySec, -1);
    ControlState* cancel = mControls->GetControlState("Cancel");
    EXPECT_EQ(cancel->mWatchKeyPri, 27);
    EXPECT_EQ(cancel->mWatchKeySec, 42);
    EXPECT_EQ(cancel->mWatchJoySec, 6);
}

TEST_F(ControlScripts, InputCodesByString)
{
    // The three results come back as key, mouse and joystick, with -1 for a device the string does
    // not name. The property name may be written in any case.
    RunOk(R"(
        local k, m, j = ControlManager_GetProperty("Input Codes By String", "JOYBTN12")
        assert(k == -1 and m == -1 and j == 12)
        k, m, j = ControlManager_GetProperty("input codes by STRING", "KEY_Up")
        assert(k == 82 and m == -1 and j == -1)
        k, m, j = ControlManager_GetProperty("Input Codes By String", "NULL")
        assert(k == -1 and m == -1 and j == -1)
    )");
}

TEST_F(ControlScripts, ProfilesFromScripts)
{
    // Rebinds between Profile_Begin and Profile_End are recorded instead of applied, so "Up" must
    // still have its default secondary key 26 right after this script.
    RunOk(R"(
        Profile_Begin("Arrows Only")
        CM_Rebind("Up", "KEY_Up", "NULL")
        CM_Rebind("Down", "KEY_Down", "NULL")
        Profile_End()
    )");
    EXPECT_EQ(mControls->GetControlState("Up")->mWatchKeySec, 26);
    RunOk(R"(Profile_SetActive("Arrows Only"))");
    // Activation replays the recorded "NULL", which turns the secondary key from 26 into -1; a
    // replay that skipped "NULL" would leave 26 bound.
    EXPECT_EQ(mControls->GetControlState("Up")->mWatchKeySec, -1);
    EXPECT_EQ(mControls->GetControlState("Down")->mWatchKeySec, -1);
    EXPECT_EQ(mControls->GetControlState("Down")->mWatchKeyPri, 81);
}

TEST_F(ControlScripts, ImagePackProperties)
{
    // Packs count from 0, so 1 is the second of four. It gets key 29, the default primary key of
    // "Activate", and the slot lookup below finds it by that code.
    RunOk(R"(
        ControlManager_SetProperty("Allocate Control Image Packs", 4)
        ControlManager_SetProperty("Set Control Image Pack", 1, 29, -1, -1, "Root/Images/Controls/Z")
        ControlManager_SetProperty("Set Control Error Image", "Root/Images/System/System/WhitePixel")
    )");
    EXPECT_EQ(mControls->GetImageCount(), 4);
    EXPECT_EQ(mControls->GetControlImageSlot("Activate"), 1);
}

TEST_F(ControlScripts, MisuseIsReportedAndChangesNothing)
{
    struct Case
    {
        const char* mSource;
        const char* mPrinted;
    };
    // The select('#') row proves that a refused property gives no results at all, where returned
    // nils would be counted.
    const std::vector<Case> cases = {
        {R"(CM_Rebind("Activate", "KEY_Return"))", "CM_Rebind: Failed, invalid argument list."},
        {R"(CM_Overbind("Activate", false, 40, -1))", "CM_Overbind: Failed, invalid argument list."},
        {R"(Profile_Begin())", "Profile_Begin: Failed, invalid argument list."},
        {R"(Profile_SetActive("A", "B"))", "Profile_SetActive: Failed, invalid argument list."},
        {R"(ControlManager_GetProperty())", "ControlManager_GetProperty: Failed, invalid argument list."},
        {R"(ControlManager_SetProperty())", "ControlManager_SetProperty: Failed, invalid argument list."},
        {R"(assert(select('#', ControlManager_GetProperty("Input Codes By String")) == 0))",
         "ControlManager_GetProperty: Failed, cannot resolve Input Codes By String with 1 args."},
        {R"(ControlManager_SetProperty("Set Control Image Pack", 1, 29))",
         "ControlManager_SetProperty: Failed, cannot resolve Set Control Image Pack with 3 args."},
        {R"(ControlManager_SetProperty("Input Codes By String", "KEY_Up"))",
         "ControlManager_SetProperty: Failed, cannot resolve Input Codes By String with 2 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mSource);
        std::string printed = RunOk(c.mSource);
        // Only a part of the output is compared, because the report goes on after this text with
        // where the call came from.
        EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
    }
    EXPECT_EQ(mControls->GetControlState("Activate")->mWatchKeyPri, 29);
    EXPECT_FALSE(mControls->IsRecordingProfile());
    // "Static Dummy" is accepted and does nothing.
    EXPECT_EQ(RunOk(R"(ControlManager_SetProperty("Static Dummy"))"), "");
}

// The property functions match a name without its case but with its argument
// count; "Static Dummy" is answered with any count; without a manager a known
// row does nothing and says nothing, while a missing name ("NULL") or an
// unknown one is still reported.
TEST_F(ControlScripts, PropertyMisuseTable)
{
    const std::string get = "ControlManager_GetProperty: Failed, ";
    const std::string set = "ControlManager_SetProperty: Failed, ";
    // A row holds the call, the text it prints and the number of values it returns: 3 for a
    // resolved code string, 0 for the others.
    const std::vector<quilltest::LuaCall> withManager = {
        {"ControlManager_GetProperty()", get + "invalid argument list. No Script.\n", 0},
        {"ControlManager_GetProperty(nil, 'KEY_Up')", get + "cannot resolve NULL with 2 args. No Script.\n", 0},
        {"ControlManager_SetProperty(true)", set + "cannot resolve NULL with 1 args. No Script.\n", 0},
        {"ControlManager_GetProperty('Input Codes', 'KEY_Up')",
         get + "cannot resolve Input Codes with 2 args. No Script.\n", 0},
        {"ControlManager_SetProperty('Set Control Error Image')",
         set + "cannot resolve Set Control Error Image with 1 args. No Script.\n", 0},
        {"ControlManager_SetProperty(12, 1)", set + "cannot resolve 12 with 2 args. No Script.\n", 0},
        {"ControlManager_GetProperty('INPUT CODES BY STRING', 'KEY_Up')", "", 3},
        {"ControlManager_GetProperty('static dummy', 1, 2)", "", 0},
        {"ControlManager_SetProperty('ALLOCATE CONTROL IMAGE PACKS', 3)", "", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), withManager);
    EXPECT_EQ(mControls->GetImageCount(), 3);

    quilltest::Managers without;
    // Scripts now find no manager, while mControls still points at it, so its pack count can be
    // read afterwards.
    without.Set(&Global::mControlManager, nullptr);
    const std::vector<quilltest::LuaCall> withoutManager = {
        {"ControlManager_GetProperty('Input Codes By String', 'KEY_Up')", "", 0},
        {"ControlManager_SetProperty('Allocate Control Image Packs', 5)", "", 0},
        {"ControlManager_SetProperty('Static Dummy')", "", 0},
        {"ControlManager_SetProperty('Allocate Control Image Packs')",
         set + "cannot resolve Allocate Control Image Packs with 1 args. No Script.\n", 0},
        {"ControlManager_GetProperty(nil)", get + "cannot resolve NULL with 1 args. No Script.\n", 0},
    };
    quilltest::ExpectLuaCalls(mLua.L(), withoutManager);
    without.Release();
    // The 3 packs from the first table are still there: the request for 5 was made without a
    // manager and reached nothing.
    EXPECT_EQ(mControls->GetImageCount(), 3);
}
