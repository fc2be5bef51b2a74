// The build tool: the steps a package shows in its log, what they do on the
// drive, the paths it refuses, failures reported as failures, the developer
// switch, and the BP_ family.
#include "Classes/Debug/BuildPackage.h"
#include "Classes/Debug/DeveloperTools.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "LuaTestState.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quilltest::LuaTestState;
using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Works in a scratch folder (the working folder) with the developer switch on.
class BuildTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The packages below use relative folders, so the scratch folder has to be the working
        // folder before a step runs. Otherwise "Game/" and "Dist/" would be looked up wherever the
        // test program was started.
        mScratch.Enter();
        // The switch is a static shared by the whole process. Execute refuses to work while it is
        // 0, so it is raised for each test here and put back in TearDown.
        DeveloperTools::xEnabled = 1;
        // This file lies beside Dist, not in it. TearDown reads it after each test of the fixture,
        // so a step that reaches out of the build folder and harms it fails the test it happened
        // in, even if that test checks something else.
        mScratch.Write("canary.txt", "still here");
        mScratch.Write("Game/readme.txt", "readme");
        mScratch.Write("Game/Data/a.lua", "-- a");
        mScratch.Write("Game/Data/Sub/b.lua", "-- b");
        mPackage = std::make_unique<BuildPackage>();
        mPackage->SetCoreDirectory("Game/");
        mPackage->SetBuildDirectory("Dist/");
    }
    void TearDown() override
    {
        DeveloperTools::xEnabled = 0;
        EXPECT_EQ(mScratch.Read("canary.txt"), "still here");
    }

    // The log of one run.
    std::string Run(bool dryRun, bool* result = nullptr)
    {
        // Execute writes to a FILE*, so the log goes to an unnamed temporary file that vanishes at
        // fclose and leaves nothing in the scratch folder for the tests to trip over.
        FILE* log = tmpfile();
        bool done = mPackage->Execute(dryRun, log);
        if(result) *result = done;
        std::string text;
        // After the writing, the position stands at the end of the log. C also asks for a
        // repositioning call between writing to a stream and reading from it.
        rewind(log);
        // The character is held as an int because EOF lies outside the range of unsigned char. In
        // a char, a byte of 0xFF could be taken for the end of the log.
        for(int c; (c = fgetc(log)) != EOF;) text += static_cast<char>(c);
        fclose(log);
        return text;
    }
    // A real run with its error lines held back: whether it succeeded.
    bool RunQuietly(std::string* log = nullptr)
    {
        // The capture has to be in place before the run, since a failing step prints to stderr as
        // well as to the log. The log text itself comes back through Run.
        StderrCapture quiet;
        bool done = true;
        std::string text = Run(false, &done);
        quiet.Take();
        if(log) *log = text;
        return done;
    }
    bool Exists(const std::string& relative) { return fs::exists(mScratch.File(relative)); }

    // Declared before the package so that it is destroyed after it: members go in reverse order of
    // declaration.
    ScratchDir mScratch;
    std::unique_ptr<BuildPackage> mPackage;
};

// The expected lines show which folder each path belongs to. A copy of "Data/a.lua" reads
// Game\Data\a.lua and writes Dist\Data\a.lua, while the create and delete steps name paths under
// Dist alone. The slashes given at registration are turned to suit the command form.
TEST_F(BuildTool, DryRunLogsEveryLineInBothFormsAndTouchesNothing)
{
    mPackage->RegisterCreateFolderCommand("Data/Sub");
    mPackage->RegisterCopyFileCommand("Data/a.lua", "Data/a.lua");
    mPackage->RegisterCopyFolderCommand("Data", "Data");
    mPackage->RegisterDeleteFileCommand("readme.txt");
    mPackage->RegisterDeleteFolderCommand("Old");
    EXPECT_EQ(Run(true), "mkdir \"Dist\\Data\\Sub\"\n"
                         "copy \"Game\\Data\\a.lua\" \"Dist\\Data\\a.lua\"\n"
                         "robocopy \"Game\\Data\" \"Dist\\Data\" /E /NJH /NJS\n"
                         "del \"Dist\\readme.txt\" /Q\n"
                         "rmdir \"Dist\\Old\" /Q /S\n");
    // The form is applied when the steps are written out, not when they are registered. The same
    // five steps therefore come out again in the other style, and a run does not use them up.
    mPackage->SetCommandForm(cxBuildFormUnix);
    EXPECT_EQ(Run(true), "mkdir \"Dist/Data/Sub\"\n"
                         "cp \"Game/Data/a.lua\" \"Dist/Data/a.lua\"\n"
                         "cp -a \"Game/Data\" \"Dist/Data\"\n"
                         "rm -f \"Dist/readme.txt\"\n"
                         "rm -rf \"Dist/Old\"\n");
    EXPECT_FALSE(Exists("Dist"));
}

TEST_F(BuildTool, SetupLineMovesTheOldBuildAsideWithoutItsTrailingSlash)
{
    mPackage->RegisterSetupBuildDirectory();
    std::string log = Run(true);
    // rfind with position 0 can match at the very start alone, so this is a prefix test. The rest
    // of the backup name is left open, and the next check picks up again at its closing quote. Had
    // "Dist/" kept its slash, the backup name would begin "Dist/ Backup" and lie inside the folder
    // being moved.
    ASSERT_EQ(log.rfind("if exist \"Dist\" move \"Dist\" \"Dist Backup ", 0), 0u) << log;
    EXPECT_NE(log.find("\"\nmkdir \"Dist\"\n"), std::string::npos) << log;
    mPackage->SetCommandForm(cxBuildFormUnix);
    log = Run(true);
    ASSERT_EQ(log.rfind("if test -e \"Dist\"; then mv \"Dist\" \"Dist Backup ", 0), 0u) << log;
    EXPECT_NE(log.find("\"; fi\nmkdir \"Dist\"\n"), std::string::npos) << log;
}

TEST_F(BuildTool, PackageWithoutStepsWritesNothing)
{
    // Starts as false so that the success below has to come from Execute. A package with an empty
    // list counts as done, not as failed.
    bool done = false;
    EXPECT_EQ(Run(false, &done), "");
    EXPECT_TRUE(done);
}

TEST_F(BuildTool, BuildMakesTheFolderAndKeepsTheEarlierBuild)
{
    // The order matters: setup provides an empty Dist, and the create step makes Data before
    // anything is copied into it. Data/a.lua is copied by the fifth step and deleted by the sixth,
    // so its absence at the end shows that the steps run as registered. In the opposite order the
    // file would remain. The delete works on Dist, not on the source in Game.
    mPackage->RegisterSetupBuildDirectory();
    mPackage->RegisterCreateFolderCommand("Data");
    mPackage->RegisterCopyFileCommand("readme.txt", "readme.txt");
    mPackage->RegisterCopyFolderCommand("Data/Sub", "Data/Sub");
    mPackage->RegisterCopyFileCommand("Data/a.lua", "Data/a.lua");
    mPackage->RegisterDeleteFileCommand("Data/a.lua");
    bool done = false;
    Run(false, &done);
    EXPECT_TRUE(done);
    EXPECT_EQ(mScratch.Read("Dist/readme.txt"), "readme");
    EXPECT_EQ(mScratch.Read("Dist/Data/Sub/b.lua"), "-- b");
    EXPECT_FALSE(Exists("Dist/Data/a.lua"));

    // Twice more: each earlier build is kept under its own backup name.
    mScratch.Write("Dist/marker.txt", "first");
    // The marker exists in the first build alone. This run moves that build aside, and the next
    // one moves the second build, which has no marker. That gives two backups, one of them with
    // the marker, and a current Dist without it.
    Run(false, &done);
    EXPECT_TRUE(done);
    Run(false, &done);
    EXPECT_TRUE(done);
    int backups = 0;
    bool markerKept = false;
    for(const fs::directory_entry& entry : fs::directory_iterator(mScratch.Path()))
    {
        std::string name = entry.path().filename().string();
        if(name.rfind("Dist Backup ", 0) != 0) continue;
        backups++;
        // The iterator gives entries in no set order, so the flag gathers the answer over all
        // backups instead of expecting the marker in a certain one.
        markerKept |= fs::exists(entry.path() / "marker.txt");
    }
    EXPECT_EQ(backups, 2);
    EXPECT_TRUE(markerKept);
    EXPECT_FALSE(Exists("Dist/marker.txt"));

    // This joins the six steps already in the list. The run below therefore repeats the whole
    // build and removes Data as its seventh step, which leaves readme.txt in place.
    mPackage->RegisterDeleteFolderCommand("Data");
    Run(false, &done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(Exists("Dist/Data"));
    EXPECT_TRUE(Exists("Dist/readme.txt"));
}

TEST_F(BuildTool, FailingCopyIsReportedAndTheRestStillRuns)
{
    // There is no setup step here, so Dist does not exist yet. Creating Data has to make its
    // parent as well.
    mPackage->RegisterCreateFolderCommand("Data");
    mPackage->RegisterCopyFileCommand("Data/missing.lua", "Data/missing.lua");
    mPackage->RegisterCopyFolderCommand("NoSuchFolder", "Data/Other");
    mPackage->RegisterCopyFileCommand("readme.txt", "readme.txt");
    StderrCapture capture;
    // Starts as true, so the EXPECT_FALSE below can pass only if Execute reports the failure.
    bool done = true;
    std::string log = Run(false, &done);
    std::string printed = capture.Take();
    EXPECT_FALSE(done);
    EXPECT_NE(log.find("Failed: the source is no file."), std::string::npos) << log;
    EXPECT_NE(log.find("Failed: the source is no folder."), std::string::npos) << log;
    // Steps are counted from 1: creating the folder is step 1 and the missing file is step 2. The
    // missing folder is step 3, and step 4 still copies readme.txt, so a failure does not end the
    // run but does turn the overall result to false.
    EXPECT_NE(printed.find("BuildPackage: Step 2 failed"), std::string::npos) << printed;
    EXPECT_EQ(mScratch.Read("Dist/readme.txt"), "readme");
}

// Paths a script may hand the steps: the ones that would leave the build
// folder are refused; shell characters are plain characters of a name.
TEST_F(BuildTool, HostilePathsStayInsideTheBuildFolderAndRunNothing)
{
    struct Case
    {
        std::string mPath;
        // True if the log must open with "Refused: ". For the other paths the result of the run is
        // left unchecked, because deleting a name that does not exist may count either way. What
        // matters there is that nothing else changed.
        bool mRefused;
    };
    // The empty path, "." and "./" name the build folder itself, which a delete step would wipe
    // out. "Data/../../canary.txt" goes into Data, back to Dist and then out of it. Backslashes
    // count as separators too. Two dots are refused only as a whole path part: in the "rm -f
    // ../canary.txt" case the part is a longer name that merely ends in dots, so it stays an
    // ordinary folder name.
    const std::vector<Case> cases = {
        {"", true},
        {".", true},
        {"./", true},
        {"..", true},
        {"../canary.txt", true},
        {"Data/../../canary.txt", true},
        {"..\\canary.txt", true},
        {"/", true},
        {"/tmp", true},
        {mScratch.File("canary.txt"), true},
        {"\\canary.txt", true},
        {"x\" & del canary.txt & \"", false},
        {"\"; rm -f ../canary.txt; \"", false},
        {"$(touch pwned)", false},
        {"`touch pwned`", false},
        {"%COMSPEC% /c echo pwned", false},
        {"a;touch pwned", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE("path: " + c.mPath);
        for(int kind : {BUILD_COMMAND_CREATE_DIRECTORY, BUILD_COMMAND_DELETE_FOLDER, BUILD_COMMAND_DELETE_FILE,
                        BUILD_COMMAND_COPY_FILE})
        {
            SCOPED_TRACE(kind);
            // A package keeps its steps after a run, so each path and kind gets a new one.
            // Otherwise the steps of earlier cases would run again and blur the result.
            mPackage = std::make_unique<BuildPackage>();
            mPackage->SetCoreDirectory("Game/");
            mPackage->SetBuildDirectory("Dist/");
            fs::create_directories(mScratch.File("Dist"));
            mScratch.Write("Dist/keep.txt", "kept");
            if(kind == BUILD_COMMAND_CREATE_DIRECTORY) mPackage->RegisterCreateFolderCommand(c.mPath.c_str());
            if(kind == BUILD_COMMAND_DELETE_FOLDER) mPackage->RegisterDeleteFolderCommand(c.mPath.c_str());
            if(kind == BUILD_COMMAND_DELETE_FILE) mPackage->RegisterDeleteFileCommand(c.mPath.c_str());
            // For a copy the path under test is the target. The source is a file that exists, so a
            // refusal can come from the target alone.
            if(kind == BUILD_COMMAND_COPY_FILE) mPackage->RegisterCopyFileCommand("readme.txt", c.mPath.c_str());
            std::string log;
            bool done = RunQuietly(&log);
            if(c.mRefused)
            {
                EXPECT_FALSE(done);
                EXPECT_EQ(log.rfind("Refused: ", 0), 0u) << log;
            }
            EXPECT_EQ(mScratch.Read("canary.txt"), "still here");
            // Guards the build folder's own contents: a delete step given "" or "." must not empty
            // it.
            EXPECT_EQ(mScratch.Read("Dist/keep.txt"), "kept");
            EXPECT_TRUE(Exists("Game/readme.txt"));
            EXPECT_FALSE(Exists("pwned"));
            EXPECT_FALSE(Exists("Dist/pwned"));
            // The characters have to arrive on the drive as they are. A slash still separates, so
            // a name such as "%COMSPEC% /c echo pwned" becomes one folder inside another.
            if(!c.mRefused && kind == BUILD_COMMAND_CREATE_DIRECTORY)
                EXPECT_TRUE(fs::is_directory(mScratch.File("Dist/" + c.mPath)));
            // Dist is built anew for each kind, so a folder made by one step cannot affect the
            // next.
            fs::remove_all(mScratch.File("Dist"));
        }
    }
}

TEST_F(BuildTool, CopySourcesMustLieInsideTheCoreFolder)
{
    // The canary exists, so those sources cannot fail merely for being missing. The empty source
    // names the core folder itself, and ".." the scratch folder, which also holds Dist.
    for(const char* source : {"", "..", "../canary.txt", "/etc/hostname", "Data/../../canary.txt"})
    {
        SCOPED_TRACE(source);
        mPackage = std::make_unique<BuildPackage>();
        mPackage->SetCoreDirectory("Game/");
        mPackage->SetBuildDirectory("Dist/");
        // Makes the folder the copies would land in, so that a missing target folder cannot be the
        // reason why nothing was copied.
        mPackage->RegisterCreateFolderCommand("Data");
        mPackage->RegisterCopyFileCommand(source, "Data/copy.txt");
        mPackage->RegisterCopyFolderCommand(source, "Data/copy");
        EXPECT_FALSE(RunQuietly());
        EXPECT_FALSE(Exists("Dist/Data/copy.txt"));
        EXPECT_FALSE(Exists("Dist/Data/copy"));
    }
}

// The build folder itself: never empty, never the working folder or one of
// its parents, never climbing with "..".
TEST_F(BuildTool, BuildFolderThatHoldsTheWorkingFolderIsRefused)
{
    std::string here = fs::current_path().string();
    std::string parent = fs::current_path().parent_path().string();
    // "Dist/../.." steps into Dist, back to the working folder and on to its parent. The absolute
    // forms are tried with and without a closing slash, since a plain text comparison would miss
    // one of them.
    for(const std::string& folder : {std::string(""), std::string("."), std::string("./"), std::string(".."),
                                     std::string("Dist/../.."), here, here + "/", parent, std::string("/")})
    {
        SCOPED_TRACE(folder);
        mPackage = std::make_unique<BuildPackage>();
        mPackage->SetBuildDirectory(folder.c_str());
        mPackage->RegisterSetupBuildDirectory();
        // If a folder such as "." were accepted, this step would delete the test's own Game
        // folder, which the readme check below would notice.
        mPackage->RegisterDeleteFolderCommand("Game");
        std::string log;
        EXPECT_FALSE(RunQuietly(&log));
        EXPECT_EQ(log.find("mkdir"), std::string::npos) << log;
        // Had the setup step moved the working folder aside, the process would now be standing in
        // a folder of another name.
        EXPECT_EQ(fs::current_path().string(), here);
        EXPECT_TRUE(Exists("Game/readme.txt"));
    }
    // The package's own default build folder is the working folder.
    mPackage = std::make_unique<BuildPackage>();
    mPackage->RegisterSetupBuildDirectory();
    EXPECT_FALSE(RunQuietly());
}

TEST_F(BuildTool, LinkOutOfTheBuildFolderIsRefused)
{
    fs::create_directories(mScratch.File("Dist"));
    // The link leads back to the scratch folder. "out/canary.txt" has no ".." and no leading
    // slash, so its spelling gives nothing away and the link has to be resolved to see where it
    // ends. TearDown then confirms that the canary is still there.
    fs::create_directory_symlink(mScratch.Path(), mScratch.File("Dist/out"));
    mPackage->RegisterDeleteFileCommand("out/canary.txt");
    EXPECT_FALSE(RunQuietly());
}

TEST_F(BuildTool, IconEditorGetsItsArgumentsWithoutAShell)
{
    mScratch.Write("Game/icon.ico", "icon");
    fs::create_directories(mScratch.File("Dist"));
    // Program and icon both exist, the one under Dist and the other under Game, so the result of
    // each case depends on the editor alone.
    mScratch.Write("Dist/Game.exe", "exe");
    struct Case
    {
        std::string mEditor;
        bool mDone;
    };
    // The step succeeds if the editor could be started and ended with status 0: /bin/true does,
    // /bin/false does not. The last entry is taken whole as the name of a program, which does not
    // exist, instead of being split at the semicolon.
    for(const Case& c : std::vector<Case>{{"", false},
                                          {"/bin/true", true},
                                          {"/bin/false", false},
                                          {"/no/such/editor", false},
                                          {"/bin/true; touch pwned", false}})
    {
        SCOPED_TRACE(c.mEditor);
        BuildPackage::xResourceEditorPath = c.mEditor;
        mPackage = std::make_unique<BuildPackage>();
        mPackage->SetCoreDirectory("Game/");
        mPackage->SetBuildDirectory("Dist/");
        mPackage->RegisterChangeIconCommand("Game.exe", "icon.ico");
        EXPECT_EQ(RunQuietly(), c.mDone);
        EXPECT_FALSE(Exists("pwned"));
    }
    // The path is a static, so it would outlast this test and reach the packages of later ones.
    BuildPackage::xResourceEditorPath.clear();
}

// The editor sees each path as one argument, shell characters and all.
TEST_F(BuildTool, IconEditorArgumentsArriveWhole)
{
    // A shell would split these names at the spaces and run the touch inside them.
    const std::string program = "Game $(touch pwned).exe";
    const std::string icon = "icon `touch pwned`.ico";
    mScratch.Write("Game/" + icon, "icon");
    fs::create_directories(mScratch.File("Dist"));
    mScratch.Write("Dist/" + program, "exe");
    // The script writes one argument to a line, so an argument split at a space would show up as
    // two lines. args.txt is a relative name and lands in the folder the editor was started in.
    mScratch.Write("editor.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n");
    // Without the execute permission the script could not be started as a program.
    fs::permissions(mScratch.File("editor.sh"), fs::perms::owner_all);
    BuildPackage::xResourceEditorPath = mScratch.File("editor.sh");
    mPackage->RegisterChangeIconCommand(program.c_str(), icon.c_str());
    bool done = RunQuietly();
    // Cleared before the ASSERT below, which leaves the function when it fails and would otherwise
    // keep the path set for the tests that follow.
    BuildPackage::xResourceEditorPath.clear();
    ASSERT_TRUE(done);
    // The tool hands over absolute paths with links resolved. The expected ones go through
    // canonical as well, or a scratch folder reached through a link would not compare equal.
    std::string dist = fs::canonical(mScratch.File("Dist")).string() + "/";
    std::string game = fs::canonical(mScratch.File("Game")).string() + "/";
    EXPECT_EQ(mScratch.Read("args.txt"), "-open\n" + dist + program + "\n-save\n" + dist + program +
                                             "\n-action\naddoverwrite\n-res\n" + game + icon +
                                             "\n-mask\nICONGROUP,A,\n");
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(Exists("Dist/pwned"));
}

TEST_F(BuildTool, NothingRunsWhileTheDeveloperSwitchIsOff)
{
    // SetUp built the package while the switch was on. Turning it off now shows that it is read
    // when the package runs, while registering steps works either way.
    DeveloperTools::xEnabled = 0;
    mPackage->RegisterSetupBuildDirectory();
    mPackage->RegisterCreateFolderCommand("Data");
    StderrCapture capture;
    bool done = true;
    std::string log = Run(false, &done);
    // A dry run is refused as well, and before its log file is created, as the check for "Build
    // Output.txt" confirms.
    EXPECT_FALSE(mPackage->ExecuteToPath(true, "Build Output.txt"));
    std::string printed = capture.Take();
    EXPECT_FALSE(done);
    EXPECT_EQ(log, "");
    EXPECT_FALSE(Exists("Dist"));
    EXPECT_FALSE(Exists("Build Output.txt"));
    EXPECT_NE(printed.find("developer tools are off"), std::string::npos) << printed;
}

TEST_F(BuildTool, ExecuteToPathWritesTheLogFile)
{
    mPackage->RegisterCreateFolderCommand("Data");
    EXPECT_TRUE(mPackage->ExecuteToPath(true, "Build Output.txt"));
    EXPECT_EQ(mScratch.Read("Build Output.txt"), "mkdir \"Dist\\Data\"\n");
    EXPECT_FALSE(mPackage->ExecuteToPath(true, nullptr));
    StderrCapture quiet;
    // The folders leading to the log file are not made for the caller, so the file cannot be
    // opened and the answer is false.
    EXPECT_FALSE(mPackage->ExecuteToPath(true, "No/Such/Folder/log.txt"));
}

// ---- Scripts ------------------------------------------------------------------------------
class BuildScripts : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Packages made by BP_Create stay in a list shared by the whole process. Without this the
        // next test would still find them by name and count them.
        BuildPackage::ClearBuildList();
        DeveloperTools::xEnabled = 0;
    }
    LuaTestState mLua;
};

TEST_F(BuildScripts, ScanRunsBuildScriptsOnlyWithTheDebugOption)
{
    // BP_Create makes the package the active object that BP_SetProperty works on, and
    // DL_PopActiveObject takes it off again. The BP_Exists guard keeps a second scan from adding
    // the package or its step twice, while iScans sits outside the guard and counts each run of
    // the script.
    mLua.Dir().Write("BuildFiles/Build Scripts/Release.lua",
                     "if(BP_Exists(\"Release\") == false) then\n"
                     "  BP_Create(\"Release\")\n"
                     "  BP_SetProperty(\"Build Directory\", \"Dist/\")\n"
                     "  BP_SetProperty(\"Register Command\", \"copy file\", \"a\", \"b\")\n"
                     "  DL_PopActiveObject()\n"
                     "end\n"
                     "iScans = (iScans or 0) + 1\n");
    // If text files were run too, this one would push iScans to 100 or more. The script below it
    // checks that subfolders are searched and that the ending may be in capitals.
    mLua.Dir().Write("BuildFiles/Build Scripts/Notes.txt", "iScans = 100");
    mLua.Dir().Write("BuildFiles/Build Scripts/More/Extra.LUA", "iExtra = (iExtra or 0) + 1");

    // Off by default, as in a shipped game's configuration.
    ASSERT_NE(OptionsManager::Fetch(), nullptr);
    OptionsManager::Fetch()->SetupOptionList();
    EXPECT_EQ(OptionsManager::Fetch()->GetOptionType("DebugTools"), OPTION_TYPE_BOOL);
    EXPECT_FALSE(OptionsManager::Fetch()->GetOptionB("DebugTools"));
    {
        StderrCapture quiet;
        BuildPackage::Scan();
    }
    EXPECT_EQ(BuildPackage::FetchBuildList()->GetListSize(), 0);

    OptionsManager::Fetch()->SetOptionB("DebugTools", true);
    {
        StderrCapture quiet;
        BuildPackage::Scan();
        BuildPackage::Scan();
    }
    // Two scans ran with the option on. Had the scan before it also run the scripts, this would be
    // 3.
    EXPECT_EQ(mLua.Number("iScans"), 2);
    EXPECT_EQ(mLua.Number("iExtra"), 2);
    ASSERT_EQ(BuildPackage::FetchBuildList()->GetListSize(), 1);
    BuildPackage* package = static_cast<BuildPackage*>(BuildPackage::FetchBuildList()->GetElementBySlot(0));
    // The script gave "Dist/"; the package stores its folder with backslashes.
    EXPECT_STREQ(package->GetBuildDirectory(), "Dist\\");
    EXPECT_EQ(package->GetInstructionList()->GetListSize(), 1);
}

TEST_F(BuildScripts, FamilyReportsItsFaults)
{
    struct Case
    {
        std::string mSource;
        std::string mPrinted;
    };
    // The count in the messages includes the property name: "Register Command", "Copy File" and
    // "a" make 3, one short of the 4 a copy needs. BP_SetProperty() complains of its arguments
    // although no package is active, so the arguments are checked before the active object.
    const std::vector<Case> cases = {
        {"BP_Exists()", "BP_Exists: Failed, invalid argument list."},
        {"BP_Create()", "BP_Create: Failed, invalid argument list."},
        {"BP_SetProperty()", "BP_SetProperty: Failed, invalid argument list."},
        {"BP_SetProperty(\"Core Directory\", \"x\")", "BP_SetProperty: Failed, rActiveObject was wrong type"},
        {"BP_Create(\"A\") BP_SetProperty(\"Core Directory\") DL_PopActiveObject()",
         "BP_SetProperty: Failed, cannot resolve Core Directory with 1 args."},
        {"BP_Create(\"A\") BP_SetProperty(\"Register Command\") DL_PopActiveObject()",
         "BP_SetProperty: Failed, cannot resolve Register Command with 1 args."},
        {"BP_Create(\"A\") BP_SetProperty(\"Register Command\", \"Format Drive\", \"C\") DL_PopActiveObject()",
         "BP_SetProperty: Failed, cannot resolve command Register Command Format Drive with 3 args."},
        {"BP_Create(\"A\") BP_SetProperty(\"Register Command\", \"Copy File\", \"a\") DL_PopActiveObject()",
         "BP_SetProperty: Failed, cannot resolve command Register Command Copy File with 3 args."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mSource);
        std::string printed = mLua.RunPrinting(c.mSource);
        EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
    }
    // Nothing above registered a step.
    AmberLinkedList* list = BuildPackage::FetchBuildList();
    for(int i = 0; i < list->GetListSize(); i++)
        EXPECT_EQ(static_cast<BuildPackage*>(list->GetElementBySlot(i))->GetInstructionList()->GetListSize(), 0);
}

TEST_F(BuildScripts, EveryCommandRegistersItsStep)
{
    // The steps are registered in the order of their kind numbers, which the loop below relies on.
    // The odd capitals check that case is ignored in property and command names. The last line
    // turns a Lua boolean into 1 or 0 so that Number can read it.
    ASSERT_TRUE(mLua.Run("BP_Create(\"All\")\n"
                         "BP_SetProperty(\"Register Command\", \"Setup Build Directory\")\n"
                         "BP_SetProperty(\"REGISTER COMMAND\", \"create directory\", \"A\")\n"
                         "BP_SetProperty(\"Register Command\", \"Copy File\", \"a/b\", \"c\")\n"
                         "BP_SetProperty(\"Register Command\", \"Copy Folder\", \"a\", \"c\")\n"
                         "BP_SetProperty(\"Register Command\", \"Delete File\", \"a\")\n"
                         "BP_SetProperty(\"Register Command\", \"Delete Folder\", \"a\")\n"
                         "BP_SetProperty(\"Register Command\", \"Change Icon\", \"p.exe\", \"i.ico\")\n"
                         "BP_SetProperty(\"Command Form\", 1)\n"
                         "DL_PopActiveObject()\n"
                         "iExists = (BP_Exists(\"All\") and not BP_Exists(\"None\")) and 1 or 0"))
        << mLua.LastError();
    EXPECT_EQ(mLua.Number("iExists"), 1);
    BuildPackage* package = static_cast<BuildPackage*>(BuildPackage::FetchBuildList()->GetElementByName("All"));
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetCommandForm(), cxBuildFormUnix);
    AmberLinkedList* steps = package->GetInstructionList();
    ASSERT_EQ(steps->GetListSize(), 7);
    // Slot and kind agree from 0 for the setup step to 6 for the icon step. Reordering the script
    // above or renumbering the kinds breaks this.
    for(int i = 0; i < 7; i++) EXPECT_EQ(static_cast<BuildPackageInstruction*>(steps->GetElementBySlot(i))->mKind, i);
    // Slot 2 is the file copy. Its source is stored as given apart from the turned slash, with no
    // core folder in front.
    EXPECT_STREQ(static_cast<BuildPackageInstruction*>(steps->GetElementBySlot(2))->mPathA, "a\\b");
}
}
