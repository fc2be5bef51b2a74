// Script tests of the ALF_ functions and the Lua manager's script archive.
#include "ArchiveBuilder.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quilltest;

namespace
{
// A Lua test state, with the shared lump manager in place.
class ScriptArchive : public ::testing::Test
{
protected:
    // Main.lua exists in both places with different values, so gWhere tells which copy ran.
    // Other.lua is just on the drive, Inner.lua and Broken.lua just in the archive.
    void MakeScripts()
    {
        // mkdir makes one level at a time, so Data comes first. The path is relative, so the
        // working directory has to be the scratch folder that the writes below go to.
        mkdir("Data", 0755);
        mkdir("Data/Scripts", 0755);
        lua.Dir().Write("Data/Scripts/Main.lua", "gWhere = 'drive'\n");
        lua.Dir().Write("Data/Scripts/Other.lua", "gOther = 'drive'\n");
        ASSERT_TRUE(
            WriteArchiveWithEngine(lua.Dir().File("Scripts.alf"), {{"Main.lua", ScriptLump("gWhere = 'archive'")},
                                                                   {"Broken.lua", ScriptLump("this is not lua (")},
                                                                   {"Deep/Inner.lua", ScriptLump("gInner = 7")}}));
    }
    LuaTestState lua;
};
}

TEST_F(ScriptArchive, AlfFunctionsDriveTheSharedManager)
{
    MakeScripts();
    // With no archive open the path is the text "NULL", not nil, so scripts must compare against
    // that string.
    EXPECT_TRUE(lua.Run(R"(
        assert(ALF_IsFileOpen() == false)
        assert(ALF_GetOpenPath() == "NULL")
        ALF_Open("Scripts.alf")
        assert(ALF_IsFileOpen() == true)
        assert(ALF_GetOpenPath() == "Scripts.alf")
        ALF_Close()
        assert(ALF_IsFileOpen() == false)
        ALF_SetDebugFlag(true)
        ALF_SetDebugFlag(false)
    )")) << lua.LastError();
    StderrCapture capture;
    // Wrong argument counts must print a message and return normally; a raised Lua error would
    // make Run fail. None of these calls may leave an archive open.
    EXPECT_TRUE(lua.Run("ALF_Open() ALF_Open('a', 'b') ALF_SetDebugFlag()")) << lua.LastError();
    std::string out = capture.Take();
    EXPECT_NE(out.find("AmberLumpManager: Failed, invalid argument list."), std::string::npos) << out;
    EXPECT_FALSE(AmberLumpManager::Fetch()->IsFileOpen());
}

TEST_F(ScriptArchive, LoadsFromTheArchiveFirstThenTheDrive)
{
    MakeScripts();
    StderrCapture capture;
    // Booting compiles the archive's scripts at once, so Broken.lua is reported here under its
    // Data/Scripts/ name, though nothing has run it. One bad script does not stop the mode from
    // being turned on.
    ASSERT_TRUE(lua.Run("LM_BootTarballMode('Scripts.alf')")) << lua.LastError();
    std::string out = capture.Take();
    EXPECT_NE(out.find("LuaManager:  Tarball is open!  Scripts.alf\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Warning:  There was an error in compilation of 0 Data/Scripts/Broken.lua\n"), std::string::npos)
        << out;
    ASSERT_TRUE(LuaManager::Fetch()->IsTarballMode());

    EXPECT_TRUE(lua.Run(R"(
        LM_ExecuteScript("Data/Scripts/Sub/../Main.lua")
        assert(gWhere == "archive", tostring(gWhere))
        LM_ExecuteScript("Data/Scripts/Deep/Inner.lua")
        assert(gInner == 7)
        LM_ExecuteScript("Data/Scripts/Other.lua")
        assert(gOther == "drive")
    )")) << lua.LastError();

    // Absent.lua is in neither place, so the load ends with the cannot-open message.
    StderrCapture missing;
    EXPECT_FALSE(LuaManager::Fetch()->LoadLuaFile("Data/Scripts/Absent.lua"));
    EXPECT_NE(missing.Take().find("Lua Error during Loading: cannot open Data/Scripts/Absent.lua"), std::string::npos);

    // Error 3 is Lua's syntax error code, which shows that the script was found in the archive and
    // failed to compile.
    StderrCapture broken;
    EXPECT_FALSE(LuaManager::Fetch()->LoadLuaFile("Data/Scripts/Broken.lua"));
    EXPECT_NE(broken.Take().find("Lua Error 3 during Loading: "), std::string::npos);

    // The one-shot drive flag skips the archive once.
    LuaManager::Fetch()->SetNextLoadFromDrive();
    // The first run uses up the flag and gets the drive copy; the second, with the flag gone, gets
    // the archive copy again.
    EXPECT_TRUE(lua.Run("LM_ExecuteScript('Data/Scripts/Main.lua') assert(gWhere == 'drive')")) << lua.LastError();
    EXPECT_TRUE(lua.Run("LM_ExecuteScript('Data/Scripts/Main.lua') assert(gWhere == 'archive')")) << lua.LastError();
}

TEST_F(ScriptArchive, MissingOrInvalidArchiveLeavesDriveLoading)
{
    MakeScripts();
    // Starts from a working archive, so the checks below show that booting with a missing file
    // turns the mode off instead of keeping the old archive.
    ASSERT_TRUE(lua.Run("LM_BootTarballMode('Scripts.alf')")) << lua.LastError();
    ASSERT_TRUE(LuaManager::Fetch()->IsTarballMode());
    {
        StderrCapture capture;
        ASSERT_TRUE(lua.Run("LM_BootTarballMode('Nothing.alf')")) << lua.LastError();
        // A missing archive is a normal setup and stays silent, unlike the existing but unreadable
        // file below, which must be reported.
        EXPECT_EQ(capture.Take(), "");
    }
    EXPECT_FALSE(LuaManager::Fetch()->IsTarballMode());
    EXPECT_TRUE(lua.Run("LM_ExecuteScript('Data/Scripts/Main.lua') assert(gWhere == 'drive')")) << lua.LastError();

    lua.Dir().Write("Junk.alf", "not an archive at all");
    StderrCapture capture;
    ASSERT_TRUE(lua.Run("LM_BootTarballMode('Junk.alf')")) << lua.LastError();
    EXPECT_NE(capture.Take().find("LuaManager:  File exists but tarball was invalid: Junk.alf\n"), std::string::npos);
    EXPECT_FALSE(LuaManager::Fetch()->IsTarballMode());
}
