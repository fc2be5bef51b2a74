/*
 * Feeds made-up command lines to HandleCommandLine() and checks the global and static settings
 * that each switch writes. Those settings outlive a test, so the helpers put them back to known
 * values before a command line is tried. Redirection is tested in a child process, where replacing
 * stderr cannot disturb the test run. The last test pins the number of registrars.
 */
#include "Classes/AdvCombat/AdvCombatControls.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Global/Global.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/OptionsManager.h"
#include "TestSupport.h"
#include "ZBoot/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using quilltest::ScratchDir;

namespace
{
// Gives each switch target the value it has when no switch was passed. xRenderTextures is the one
// that starts at 1, so a check that it is still 1 shows that a profile was not applied.
void ResetSwitchTargets()
{
    Global::ZeroForTests();
    AudioManager::xBlockAllAudio = AudioManager::xBlockMusic = AudioManager::xBlockSound = false;
    OptionsManager::xAutoLaunch3DMode = 0;
    WADFile::xRenderWithVAOs = 0;
    WADFile::xRenderTextures = 1;
    WADFile::xRenderLightmaps = 0;
    WADFile::xDisallowTextureAtlas = 0;
    WADFile::xAlwaysRenderWireframes = 0;
    WADFile::xForceNPOTAtlas = 0;
    CombatPlayerInterface::xDeveloperKeys = false;
}

// Takes the words by value because argv needs writable characters. The pointers are good only
// until this function returns, so whatever must last, such as the program path, has to be copied
// by HandleCommandLine().
void RunWords(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for(std::string& w : words) argv.push_back(w.data());
    HandleCommandLine(static_cast<int>(argv.size()), argv.data());
}
}

TEST(CommandLine, EachSwitchSetsItsTarget)
{
    struct Case
    {
        const char* word;
        std::function<bool()> isSet;
    };
    Global* g = Global::Shared();
    const std::vector<Case> cases = {
        {"-startupdebug", [g] { return g->mStartupDebug == 1; }},
        {"-blockaudio", [] { return AudioManager::xBlockAllAudio; }},
        {"-blockmusic", [] { return AudioManager::xBlockMusic; }},
        {"-blocksound", [] { return AudioManager::xBlockSound; }},
        {"-bootjoystick", [g] { return g->mBootJoystick == 1; }},
        {"-autorun3D", [] { return OptionsManager::xAutoLaunch3DMode == 1; }},
        {"-logfps", [g] { return g->mLogFPS == 1; }},
        {"-wireframe", [] { return WADFile::xAlwaysRenderWireframes == 1; }},
        {"-atlasNPOT", [] { return WADFile::xForceNPOTAtlas == 1; }},
        {"-fasttitle", [g] { return g->mFastTitle == 1; }},
        {"-devkeys", [] { return CombatPlayerInterface::xDeveloperKeys; }},
    };
    for(const Case& c : cases)
    {
        ResetSwitchTargets();
        // Without this check, a target that was already set would let the case pass even if the
        // switch did nothing.
        EXPECT_FALSE(c.isSet()) << c.word;
        RunWords({"prog", c.word});
        EXPECT_TRUE(c.isSet()) << c.word;
        // Switches are compared exactly: other letter case is not one.
        ResetSwitchTargets();
        std::string upper = c.word;
        for(char& ch : upper) ch = static_cast<char>(toupper(ch));
        RunWords({"prog", upper});
        EXPECT_FALSE(c.isSet()) << upper;
    }
    ResetSwitchTargets();
    RunWords({"/path/to/prog"});
    EXPECT_STREQ(Global::Shared()->mProgramPath, "/path/to/prog");
    // The path is a copy on the C heap. It is freed here and then set to null so that the old
    // pointer is not used or freed again.
    free(Global::Shared()->mProgramPath);
    Global::Shared()->mProgramPath = nullptr;
    // A count of zero comes with no words at all, so the handler must not read even the program
    // name.
    HandleCommandLine(0, nullptr);
}

TEST(CommandLine, RenderProfilesSetTheFourWadSwitches)
{
    struct Case
    {
        const char* name;
        uint8_t vaos, textures, lightmaps, noAtlas;
    };
    const std::vector<Case> cases = {
        {"Standard", 0, 1, 0, 0},  {"potato", 0, 1, 0, 1},  {"OnlyLightmap", 0, 0, 1, 1},
        {"FullNoVAO", 0, 1, 0, 0}, {"FULLVAO", 1, 1, 1, 0},
    };
    for(const Case& c : cases)
    {
        ResetSwitchTargets();
        WADFile::xRenderTextures = 7; // so "Standard" visibly writes it
        RunWords({"prog", "-renderprofile", c.name});
        EXPECT_EQ(WADFile::xRenderWithVAOs, c.vaos) << c.name;
        EXPECT_EQ(WADFile::xRenderTextures, c.textures) << c.name;
        EXPECT_EQ(WADFile::xRenderLightmaps, c.lightmaps) << c.name;
        EXPECT_EQ(WADFile::xDisallowTextureAtlas, c.noAtlas) << c.name;
    }
    ResetSwitchTargets();
    // An unknown profile name changes nothing, so xRenderTextures keeps the 1 from the reset.
    RunWords({"prog", "-renderprofile", "Fancy"});
    EXPECT_EQ(WADFile::xRenderTextures, 1);
    RunWords({"prog", "-renderprofile"}); // no value word: nothing happens
    EXPECT_EQ(WADFile::xRenderTextures, 1);
}

TEST(CommandLine, ValueWordsAreAlsoScannedAsSwitches)
{
    ResetSwitchTargets();
    ScratchDir dir;
    // The redirect target is a relative name, so the file appears in the working directory.
    // Entering the scratch directory first keeps it there, where dir.Read() can find it.
    dir.Enter();
    // "-redirect" takes "-logfps" as its file name, and "-logfps" still acts.
    // Run in a child so the redirected stream stays out of the test's way.
    ASSERT_EXIT(
        {
            RunWords({"prog", "-redirect", "-logfps"});
            fprintf(stderr, "into the file\n");
            fflush(stderr);
            exit(Global::Shared()->mLogFPS == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child's memory is lost when it exits, so its results come back in two ways: the exit
    // code shows that mLogFPS was set, and this file shows that stderr was redirected.
    EXPECT_EQ(dir.Read("-logfps"), "into the file\n");

    // As the last word, "-redirect" is ignored.
    ResetSwitchTargets();
    // The switch in front shows that a "-redirect" without a file name does not undo or block the
    // other words.
    RunWords({"prog", "-fasttitle", "-redirect"});
    EXPECT_EQ(Global::Shared()->mFastTitle, 1);

    // A target that cannot be opened leaves the stream where it was.
    ASSERT_EXIT(
        {
            RunWords({"prog", "-redirect", "no/such/folder/log.txt"});
            fprintf(stderr, "still on the terminal\n");
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        "cannot redirect diagnostics to no/such/folder/log.txt(.|\n)*still on the terminal");
}

// The total is fixed, so adding or removing a registrar call means changing this number as well.
TEST(Registrars, EveryFamilyRegistrarIsCalled) { EXPECT_EQ(GetRegistrarCount(), 73); }
