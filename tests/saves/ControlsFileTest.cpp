// The controls script in the Saves folder: written, run back, and a hostile
// file that can reach nothing but CM_Overbind.
#include "SaveFixture.h"

#include "Managers/External/SaveManager.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using quilltest::ReadWholeFile;
using quilltest::SaveFixture;
using quilltest::StderrCapture;

namespace
{
// The tests work as a round trip: bindings are set through fx.controls, fx.saves writes or runs
// the script, and the result is read back from fx.controls or from the folder. Googletest builds a
// new fixture object for each test, so each one starts with its own fx.
class ControlsFileTest : public ::testing::Test
{
protected:
    // The "SDL" part is fixed here, so this path matches what the save manager writes only while
    // the platform's file tag gives that name. The file tag test relies on the mismatch.
    std::string ControlsPath() { return fx.SavePath("AdventureControlsSDL.lua"); }
    bool Exists(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "rb");
        if(file) fclose(file);
        return file != nullptr;
    }
    SaveFixture fx;
};

TEST_F(ControlsFileTest, WrittenScriptHoldsTwentyOneLinesAndRestoresTheBindings)
{
    // The three numbers are key, mouse button and joystick, in that order; false picks the primary
    // set and true the secondary. They differ from each other so that a swapped slot shows in the
    // checks below.
    fx.controls->OverbindControl("Activate", false, 29, 1, 3);
    fx.controls->OverbindControl("Activate", true, -1, -1, -1);
    fx.controls->OverbindControl("DnLevel", true, 77, -1, 104);
    ASSERT_TRUE(fx.saves->SaveControlsFile());

    std::string text = ReadWholeFile(ControlsPath());
    std::vector<std::string> lines;
    std::istringstream in(text);
    for(std::string line; std::getline(in, line);) lines.push_back(line);
    // Three heading lines and 18 calls. The calls start at index 3, and Activate's primary and
    // secondary lines sit side by side at 11 and 12. getline adds no empty entry for a final
    // newline.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "--[Adventure Mode Control Rebinds]");
    EXPECT_EQ(lines[2], "-- Do not hand-edit this file as it will be overwritten during the next save.");
    // rfind from position 0 can match only at the start, so this is a prefix check. The numbers
    // are left open because this test never binds Up.
    EXPECT_EQ(lines[3].rfind("CM_Overbind(\"Up\", false, ", 0), 0u);
    EXPECT_EQ(lines[11], "CM_Overbind(\"Activate\", false, 29, 1, 3)");
    EXPECT_EQ(lines[12], "CM_Overbind(\"Activate\", true, -1, -1, -1)");
    EXPECT_EQ(lines[20], "CM_Overbind(\"DnLevel\", true, 77, -1, 104)");

    // Overwritten with fives first, so the 29, 1, 3, 77 and 104 checked below can only have come
    // from running the script.
    fx.controls->OverbindControl("Activate", false, 5, 5, 5);
    fx.controls->OverbindControl("DnLevel", true, 5, 5, 5);
    ASSERT_TRUE(fx.saves->RunControlsFile());
    ControlState* activate = fx.controls->GetControlState("Activate");
    EXPECT_EQ(activate->mWatchKeyPri, 29);
    EXPECT_EQ(activate->mWatchMousePri, 1);
    EXPECT_EQ(activate->mWatchJoyPri, 3);
    ControlState* down = fx.controls->GetControlState("DnLevel");
    EXPECT_EQ(down->mWatchKeySec, 77);
    EXPECT_EQ(down->mWatchJoySec, 104);
}

TEST_F(ControlsFileTest, HostileScriptsReachNothingButOverbind)
{
    struct HostileCase
    {
        const char* mName;
        std::string mSource;
    };
    std::string marker = fx.Root() + "/pwned";
    // Each entry tries one route out of the script, with the marker file as proof that it worked.
    // The endless loop has no marker: it passes only if the run is cut off and returns. The last
    // source needs its explicit length of 6 because a plain C string would lose the closing NUL
    // byte.
    const std::vector<HostileCase> cases = {
        {"os.execute", "os.execute('touch " + marker + "')\n"},
        {"io.open", "local f = io.open('" + marker + "', 'w') f:write('x') f:close()\n"},
        {"require", "require('os').execute('touch " + marker + "')\n"},
        {"globals through _G", "_G.os.execute('touch " + marker + "')\n"},
        {"load", "load(\"os.execute('touch " + marker + "')\")()\n"},
        {"endless loop", "while true do end\n"},
        {"binary chunk after text", std::string("\x1bLua\x52\x00", 6)},
    };
    for(const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A valid call comes first, so the failure is caused by the text after it.
        fx.lua.Dir().Write("Saves/AdventureControlsSDL.lua", "CM_Overbind(\"Run\", false, 11, 0, 0)\n" + c.mSource);
        StderrCapture capture;
        EXPECT_FALSE(fx.saves->RunControlsFile());
        EXPECT_NE(capture.Take().find("SaveManager::RunControlsFile:  Error"), std::string::npos);
        EXPECT_FALSE(Exists(marker));
    }
    // The engine's own globals stay untouched and the state is usable after.
    EXPECT_TRUE(fx.lua.Run("assert(os and io and CM_Overbind)"));
}

TEST_F(ControlsFileTest, MissingScriptIsNotAnError)
{
    remove(ControlsPath().c_str());
    StderrCapture capture;
    // The result is false as it is for a failing script; the empty error output is what tells the
    // two apart.
    EXPECT_FALSE(fx.saves->RunControlsFile());
    EXPECT_EQ(capture.Take(), "");
}
}

TEST_F(ControlsFileTest, AFreshGameWithoutASavesFolderGetsOne)
{
    // A game copied fresh has no Saves folder yet: the first controls script
    // and the first save make it.
    ASSERT_EQ(rmdir((fx.Root() + "/Saves").c_str()), 0);
    ASSERT_TRUE(fx.saves->SaveControlsFile());
    EXPECT_TRUE(Exists(ControlsPath()));
    // rmdir takes only an empty folder, so the script must go first. A leftover temporary file
    // would also make the next line fail.
    ASSERT_EQ(remove(ControlsPath().c_str()), 0);
    ASSERT_EQ(rmdir((fx.Root() + "/Saves").c_str()), 0);
    ASSERT_TRUE(fx.saves->SaveAdventureFile(fx.SavePath("File03.alf").c_str()));
    LoadingPack* info = fx.saves->GetSaveInfo(fx.SavePath("File03.alf").c_str());
    EXPECT_NE(info, nullptr);
    free(info);
}

// Each program keeps its own rebinding: the platform's file tag names the file
// (the Allegro program's is "AdventureControlsAL.lua"), written through the
// same safe writer and run back from the same name.
TEST_F(ControlsFileTest, TheProgramsFileTagNamesItsControlsFile)
{
    // The tag is shared by the whole process. Both results are kept in variables and the tag is
    // put back before the first ASSERT, since a failed ASSERT leaves the test at once and later
    // tests would then run with "AL".
    const char* previous = Platform().FileTag;
    Platform().FileTag = "AL";
    fx.controls->OverbindControl("Activate", false, 29, 1, 3);
    const bool saved = fx.saves->SaveControlsFile();
    fx.controls->OverbindControl("Activate", false, 5, 5, 5);
    const bool ran = fx.saves->RunControlsFile();
    Platform().FileTag = previous;
    ASSERT_TRUE(saved);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Exists(fx.SavePath("AdventureControlsAL.lua")));
    EXPECT_FALSE(Exists(fx.SavePath("AdventureControlsAL.lua.tmp")));
    EXPECT_FALSE(Exists(ControlsPath()));
    EXPECT_EQ(fx.controls->GetControlState("Activate")->mWatchKeyPri, 29);
}
