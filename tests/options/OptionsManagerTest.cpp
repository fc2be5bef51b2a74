// Options: typed access, the engine table, the OM_ script family, the
// configuration and load-counter scripts written and run again, and the
// console command line.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/System/OptionsManager.h"
#include "Managers/System/OptionsWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
// Fetched on each use and not stored, because Restart() deletes the manager and a stored pointer
// would dangle.
OptionsManager* Options() { return OptionsManager::Fetch(); }

// A fresh manager in place of the current one, as at the next start.
void Restart()
{
    // Option packs and strings obtained from the old manager are invalid from here on. The new one
    // knows no engine options and no script paths until a test calls SetupOptionList and
    // RegisterConfigPath again.
    delete Global::Shared()->mOptionsManager;
    Global::Shared()->mOptionsManager = new OptionsManager();
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Engine options write straight into these statics, which outlive a test and its manager. The
// values are the defaults the option table is expected to show, such as 15 for
// ActorsAnimateMoveTicks.
void ResetRoomLevelStatics()
{
    BrackenholdLevel::xActorIconsMove = false;
    BrackenholdLevel::xActorMoveTicks = 15;
    FlexMenu::xUseClassicUI = false;
}

} // namespace

// ---- Typed access ------------------------------------------------------------------------
TEST(OptionsTyped, EngineTableDefaultsAndTypes)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    struct Case
    {
        const char* name;
        int type;
        float value; // bools as 0/1
    };
    const std::vector<Case> cases = {
        {"Fullscreen", OPTION_TYPE_BOOL, 0},
        {"WinSizeX", OPTION_TYPE_INT, 800},
        {"WinSizeY", OPTION_TYPE_INT, 600},
        {"MusicVolume", OPTION_TYPE_INT, 75},
        {"SoundVolume", OPTION_TYPE_INT, 100},
        {"AccelVisual", OPTION_TYPE_INT, 1},
        {"OpenGLMajor", OPTION_TYPE_INT, 4},
        {"OpenGLMinor", OPTION_TYPE_INT, 5},
        {"ActorsAnimateMoveTicks", OPTION_TYPE_INT, 15},
        {"UseSmallConsoleFont", OPTION_TYPE_BOOL, 1},
        {"AutoRun3DMode", OPTION_TYPE_BOOL, 0},
        {"DisallowPerlinNoise", OPTION_TYPE_BOOL, 0},
        {"LowResAdventureMode", OPTION_TYPE_BOOL, 0},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(Options()->GetOptionType(c.name), c.type) << c.name;
        if(c.type == OPTION_TYPE_BOOL) EXPECT_EQ(Options()->GetOptionB(c.name), c.value != 0) << c.name;
        else EXPECT_EQ(Options()->GetOptionI(c.name), static_cast<int>(c.value)) << c.name;
    }
    EXPECT_EQ(Options()->GetOptionType("fullscreen"), OPTION_TYPE_NONE); // names are case-sensitive
    ASSERT_NE(Options()->GetOption("AutoRun3DMode"), nullptr);
    // An option marked this way stays out of the written scripts. AutoRun3DMode is the storage of
    // a command-line switch, so a single launch must not become a saved setting.
    EXPECT_EQ(Options()->GetOption("AutoRun3DMode")->mNeverWrite, 1);
    // This mark decides how an option is written: engine options as OM_SetOption lines,
    // script-defined ones as OM_DefineOption lines that can create them again.
    EXPECT_EQ(Options()->GetOption("Fullscreen")->mDefinedByScript, 0);
}

TEST(OptionsTyped, MismatchesConvertOrAnswerTheMissingValueAndSetTheErrorFlag)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    ASSERT_TRUE(lua.Run("OM_DefineOption('Gain', 'N', -2.5, 'Config_Engine.lua')\n"
                        "OM_DefineOption('Title', 'S', 'Hello', 'Config_Engine.lua')"));
    OptionsManager* o = Options();
    EXPECT_FALSE(o->GetErrorFlag());

    // A number read as the other number type is still converted, -2.5 to -2, but the error flag is
    // raised as well. A raised flag therefore does not mean that the value is unusable.
    EXPECT_EQ(o->GetOptionI("Gain"), -2); // float truncated toward zero
    EXPECT_TRUE(o->GetErrorFlag());
    EXPECT_FALSE(o->GetErrorFlag()); // reading clears it
    EXPECT_FLOAT_EQ(o->GetOptionF("WinSizeX"), 800.0f);
    EXPECT_TRUE(o->GetErrorFlag());

    // Setting converts too: 1024.7 is cut to 1024, not rounded to 1025, and the option keeps its
    // integer type.
    o->SetOptionF("WinSizeX", 1024.7f);
    EXPECT_EQ(o->GetOptionI("WinSizeX"), 1024);
    o->SetOptionI("Gain", 3);
    EXPECT_FLOAT_EQ(o->GetOptionF("Gain"), 3.0f);
    // Read for its side effect: it clears whatever the conversions above left, so the loop starts
    // with a lowered flag.
    o->GetErrorFlag();

    // A string option asked for a number behaves like an unknown name: false for a bool and -700
    // for a number. The flag is read after each call because reading clears it, so each access has
    // to raise it anew.
    for(const char* name : {"NoSuchOption", "Title"})
    {
        EXPECT_FALSE(o->GetOptionB(name)) << name;
        EXPECT_TRUE(o->GetErrorFlag());
        EXPECT_EQ(o->GetOptionI(name), -700) << name;
        EXPECT_TRUE(o->GetErrorFlag());
        EXPECT_FLOAT_EQ(o->GetOptionF(name), -700.0f) << name;
        EXPECT_TRUE(o->GetErrorFlag());
    }
    EXPECT_EQ(o->GetOptionS("WinSizeX"), nullptr);
    EXPECT_STREQ(o->GetOptionS("Title"), "Hello");

    // Mismatched sets change nothing and leave the option unchanged.
    o->ClearUpdateFlags();
    o->SetOptionB("WinSizeX", true);
    o->SetOptionS("WinSizeX", "9");
    o->SetOptionI("Title", 4);
    o->SetOptionB("NoSuchOption", true);
    EXPECT_EQ(o->GetOptionI("WinSizeX"), 1024);
    EXPECT_STREQ(o->GetOptionS("Title"), "Hello");
    EXPECT_EQ(o->GetOption("WinSizeX")->mChanged, 0);
    EXPECT_EQ(o->GetOption("Title")->mChanged, 0);
    o->SetOptionS("Title", "Bye");
    EXPECT_STREQ(o->GetOptionS("Title"), "Bye");
    EXPECT_EQ(o->GetOption("Title")->mChanged, 1);
}

TEST(OptionsTyped, EngineOptionsWriteThroughToTheirConsumersStorage)
{
    LuaTestState lua;
    ResetRoomLevelStatics();
    Options()->SetupOptionList();
    // No step is needed between OM_SetOption and the consumer: the option's storage is the
    // consumer's own variable, so the new value is there as soon as the script has run.
    ASSERT_TRUE(lua.Run("OM_SetOption('ActorsAnimateMoveTicks', 30)\n"
                        "OM_SetOption('ActorsAnimateMove', true)\n"
                        "OM_SetOption('UseClassic2DUI', true)\n"
                        "OM_SetOption('DisallowPerlinNoise', true)"));
    EXPECT_EQ(BrackenholdLevel::xActorMoveTicks, 30);
    EXPECT_TRUE(BrackenholdLevel::xActorIconsMove);
    EXPECT_TRUE(FlexMenu::xUseClassicUI);
    EXPECT_EQ(Global::Shared()->mDisallowPerlinNoise, 1);
    // And the other way: the command-line switch's storage is the option.
    OptionsManager::xAutoLaunch3DMode = 1;
    EXPECT_TRUE(Options()->GetOptionB("AutoRun3DMode"));
    // This storage is static as well, so it is put back before another test reads AutoRun3DMode.
    OptionsManager::xAutoLaunch3DMode = 0;
    ResetRoomLevelStatics();
}

// "ForcePowerOfTwo" reaches the bitmap class when the options are
// post-processed after the configuration scripts, and only then.
TEST(OptionsTyped, PostProcessingHandsForcePowerOfTwoToTheBitmaps)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    for(bool value : {true, false})
    {
        // Starts from the opposite value, so that in both rounds an early write by SetOptionB or a
        // missing one by PostProcess would show.
        AmberBitmap::xForcePowerOfTwo = !value;
        Options()->SetOptionB("ForcePowerOfTwo", value);
        EXPECT_EQ(AmberBitmap::xForcePowerOfTwo, !value) << "before post-processing";
        Options()->PostProcess();
        EXPECT_EQ(AmberBitmap::xForcePowerOfTwo, value);
    }
}

TEST(OptionsTyped, OwningScriptNameIsBoundedAndTerminated)
{
    LuaTestState lua;
    std::string longName(100, 'c');
    int value = 1;
    OptionPack* pack = Options()->AddOption("Long", &value, OPTION_TYPE_INT, longName.c_str());
    ASSERT_NE(pack, nullptr);
    // strlen finding exactly the limit shows that a terminator follows the last kept character; of
    // the 100 characters the rest is dropped and the option is still added.
    EXPECT_EQ(strlen(pack->mFileName), static_cast<size_t>(cxOptionFileNameLength));
    EXPECT_EQ(std::string(pack->mFileName), longName.substr(0, cxOptionFileNameLength));
}

TEST(OptionsTyped, NamesWithControlCharactersOrMissingPartsAreRefused)
{
    LuaTestState lua;
    int value = 1;
    StderrCapture quiet;
    // Each refused call breaks one rule: a control character or nothing in the name, a control
    // character in the script name, no storage, type 7, no script name. A refusal answers null.
    // Quotes in a name are allowed, as the last call shows.
    EXPECT_EQ(Options()->AddOption("Bad\nName", &value, OPTION_TYPE_INT, "Config_Engine.lua"), nullptr);
    EXPECT_EQ(Options()->AddOption("", &value, OPTION_TYPE_INT, "Config_Engine.lua"), nullptr);
    EXPECT_EQ(Options()->AddOption("Fine", &value, OPTION_TYPE_INT, "Bad\rFile.lua"), nullptr);
    EXPECT_EQ(Options()->AddOption("Fine", nullptr, OPTION_TYPE_INT, "Config_Engine.lua"), nullptr);
    EXPECT_EQ(Options()->AddOption("Fine", &value, 7, "Config_Engine.lua"), nullptr);
    EXPECT_EQ(Options()->AddOption("Fine", &value, OPTION_TYPE_INT, nullptr), nullptr);
    // The doubled backslash leaves \n for Lua to turn into a real line break. The refused
    // definition raises no Lua error, so the script itself succeeds.
    ASSERT_TRUE(lua.Run("OM_DefineOption('Two\\nLines', 'S', 'x', 'Config_Engine.lua')"));
    EXPECT_EQ(Options()->GetOption("Two\nLines"), nullptr);
    EXPECT_NE(Options()->AddOption("Fine \"quoted\" name", &value, OPTION_TYPE_INT, "Config_Engine.lua"), nullptr);
}

// ---- The OM_ family ------------------------------------------------------------------------
TEST(OptionsLua, DefineByLetterAndReadBackByType)
{
    LuaTestState lua;
    // Letters choose the type: B, I, S, and both N and F for a float. They are case-sensitive, so
    // 'b' defines nothing, just like the unknown 'X'. Numbers may come as text, and 7.9 set into
    // an integer becomes 7.
    ASSERT_TRUE(lua.Run(R"(
        OM_DefineOption('B1', 'B', true, 'C.lua')
        OM_DefineOption('I1', 'I', '42', 'C.lua')
        OM_DefineOption('N1', 'N', '1.5', 'C.lua')
        OM_DefineOption('F1', 'F', 2.25, 'C.lua')
        OM_DefineOption('S1', 'S', 'text', 'C.lua')
        OM_DefineOption('X1', 'X', 1, 'C.lua')
        OM_DefineOption('b1', 'b', true, 'C.lua')
        assert(OM_GetOption('B1') == true)
        assert(OM_GetOption('I1') == 42)
        assert(OM_GetOption('N1') == 1.5)
        assert(OM_GetOption('F1') == 2.25)
        assert(OM_GetOption('S1') == 'text')
        OM_SetOption('I1', 7.9)
        OM_SetOption('S1', 'other')
        OM_SetOption('B1', false)
        assert(OM_GetOption('I1') == 7)
        assert(OM_GetOption('S1') == 'other')
        assert(OM_GetOption('B1') == false)
    )")) << lua.LastError();
    struct Case
    {
        const char* name;
        int type;
    };
    for(const Case& c : std::vector<Case>{{"B1", OPTION_TYPE_BOOL},
                                          {"I1", OPTION_TYPE_INT},
                                          {"N1", OPTION_TYPE_FLOAT},
                                          {"F1", OPTION_TYPE_FLOAT},
                                          {"S1", OPTION_TYPE_STRING},
                                          {"X1", OPTION_TYPE_NONE},
                                          {"b1", OPTION_TYPE_NONE}})
        EXPECT_EQ(Options()->GetOptionType(c.name), c.type) << c.name;
    EXPECT_EQ(Options()->GetOption("S1")->mDefinedByScript, 1);
    EXPECT_STREQ(Options()->GetOption("S1")->mFileName, "C.lua");
    // The flag is up while OM_DefineOption adds its option. Left up, it would have later AddOption
    // calls taken for definitions by a script.
    EXPECT_FALSE(OptionsManager::xIsDefiningOption);
}

// An integer option given a number past an int's range (or not a number)
// holds the nearest end of the range (or 0), when defined and when set.
TEST(OptionsLua, IntegerOptionsClampNumbersPastAnInt)
{
    LuaTestState lua;
    struct Case
    {
        const char* value;
        int expected;
    };
    int defined = 0;
    // 2^31 is 2147483648, one past the largest int, and -2^31 - 1 is one below the smallest. The
    // smallest is spelled -2147483647 - 1 because 2147483648 does not fit an int before the minus
    // is applied. 0/0 gives a value that is not a number, which has no nearest end and becomes 0.
    for(const Case& c : std::vector<Case>{{"1e300", 2147483647},
                                          {"-1e300", -2147483647 - 1},
                                          {"2^31", 2147483647},
                                          {"-2^31 - 1", -2147483647 - 1},
                                          {"1/0", 2147483647},
                                          {"-1/0", -2147483647 - 1},
                                          {"0/0", 0},
                                          {"-7.9", -7}})
    {
        SCOPED_TRACE(c.value);
        // The counter gives each case a name of its own, so every definition creates an option and
        // none meets one left by an earlier case.
        const std::string name = "'Wide" + std::to_string(defined++) + "'";
        // Setting 5 in between moves the option off the defined value. Otherwise a set that did
        // nothing would still read back as expected.
        ASSERT_TRUE(lua.Run("OM_DefineOption(" + name + ", 'I', " + c.value + ", 'C.lua')\n" +
                            "giDefined = OM_GetOption(" + name + ")\n" + "OM_SetOption(" + name + ", 5)\n" +
                            "OM_SetOption(" + name + ", " + c.value + ")\n" + "giSet = OM_GetOption(" + name + ")"))
            << lua.LastError();
        EXPECT_EQ(lua.Number("giDefined"), c.expected);
        EXPECT_EQ(lua.Number("giSet"), c.expected);
    }
}

TEST(OptionsLua, MisuseAndUnknownNamesPrintAndAnswerMissing)
{
    LuaTestState lua;
    StderrCapture capture;
    // The answers differ: an unknown name gives -700 from both functions, but OM_SetOption with
    // too few arguments gives nil. None of the calls raises an error, so a script with a
    // misspelled option runs on. 'Short' lacks the owning script, the fourth argument, and is not
    // defined.
    ASSERT_TRUE(lua.Run(R"(
        assert(OM_GetOption('Nope') == -700)
        assert(OM_GetOption() == -700)
        assert(OM_SetOption('Nope', 1) == -700)
        assert(OM_SetOption('Nope') == nil)
        OM_DefineOption('Short', 'I', 1)
    )")) << lua.LastError();
    std::string err = capture.Take();
    EXPECT_NE(err.find("OM_GetOption:  Failed, option Nope not found\n"), std::string::npos) << err;
    EXPECT_NE(err.find("OM_GetOption:  Failed, invalid argument list\n"), std::string::npos) << err;
    EXPECT_NE(err.find("OM_SetOption:  Failed, option Nope not found\n"), std::string::npos) << err;
    EXPECT_NE(err.find("OM_SetOption:  Failed, invalid argument list\n"), std::string::npos) << err;
    EXPECT_NE(err.find("OM_DefineOption: Failed, invalid argument list."), std::string::npos) << err;
    EXPECT_EQ(Options()->GetOption("Short"), nullptr);
}

// ---- Configuration scripts -------------------------------------------------------------------
TEST(OptionsConfig, NoRegisteredScriptsWritesNothing)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    // A pending change alone is not enough: a script is written because its path is registered,
    // not because an option names it as owner.
    Options()->SetOptionI("MusicVolume", 10);
    Options()->WriteConfigFiles();
    EXPECT_FALSE(Exists("Config_Engine.lua"));
}

TEST(OptionsConfig, UnchangedRunLeavesScriptsAloneAndAChangeRewritesTheOwnerOnly)
{
    LuaTestState lua;
    ResetRoomLevelStatics();
    // The comment line and the missing engine options make this text unlike anything the writer
    // produces, so an unwanted rewrite would show in the comparison.
    const std::string engineScript = "-- hand-written\nOM_SetOption(\"MusicVolume\", \"60\")\n"
                                     "OM_DefineOption(\"Player Name\", \"S\", \"Ann\", \"Config_Engine.lua\")\n";
    const std::string classicScript = "OM_SetOption(\"ActorsAnimateMoveTicks\", \"20\")\n";
    lua.Dir().Write("Config_Engine.lua", engineScript);
    lua.Dir().Write("Config_Classic.lua", classicScript);
    lua.Dir().Write("Data/Scripts/ConfigList.lua", "OM_RegisterConfigPath('Config_Engine.lua')\n"
                                                   "OM_RegisterConfigPath('Config_Classic.lua')\n"
                                                   "OM_RegisterConfigPath('Config_Adventure.lua')\n");
    Options()->SetupOptionList();
    lua.RunFile("Data/Scripts/ConfigList.lua");
    EXPECT_EQ(Options()->GetConfigPathCount(), 3);
    Options()->RunConfigFiles(); // the missing adventure script is skipped
    EXPECT_EQ(Options()->GetOptionI("MusicVolume"), 60);
    EXPECT_EQ(BrackenholdLevel::xActorMoveTicks, 20);
    EXPECT_STREQ(Options()->GetOptionS("Player Name"), "Ann");

    Options()->WriteConfigFiles();
    // The scripts set options while they ran, yet that does not count as a change. If it did, each
    // start and exit would replace the hand-written file.
    EXPECT_EQ(lua.Dir().Read("Config_Engine.lua"), engineScript);
    EXPECT_EQ(lua.Dir().Read("Config_Classic.lua"), classicScript);

    // One changed option is enough to rewrite its owner as a whole. The new file holds the values
    // of the script's other options too, defaults included, and loses the hand-written comment.
    Options()->SetOptionB("Fullscreen", true);
    Options()->WriteConfigFiles();
    // Bools are written bare and numbers as quoted text. The engine options come in table order,
    // and the script's own option follows as an OM_DefineOption line, so it exists again at the
    // next start.
    const std::string expected = "OM_SetOption(\"Fullscreen\", true)\n"
                                 "OM_SetOption(\"MemoryMode\", false)\n"
                                 "OM_SetOption(\"BlockDepthBuffer\", false)\n"
                                 "OM_SetOption(\"BlockStencilBuffer\", false)\n"
                                 "OM_SetOption(\"StartWinX\", \"0\")\n"
                                 "OM_SetOption(\"StartWinY\", \"0\")\n"
                                 "OM_SetOption(\"WinSizeX\", \"800\")\n"
                                 "OM_SetOption(\"WinSizeY\", \"600\")\n"
                                 "OM_SetOption(\"ForcePowerOfTwo\", false)\n"
                                 "OM_SetOption(\"MusicVolume\", \"60\")\n"
                                 "OM_SetOption(\"SoundVolume\", \"100\")\n"
                                 "OM_SetOption(\"AccelVisual\", \"1\")\n"
                                 "OM_SetOption(\"OpenGLMajor\", \"4\")\n"
                                 "OM_SetOption(\"OpenGLMinor\", \"5\")\n"
                                 "OM_SetOption(\"NoAudioSuppression\", false)\n"
                                 "OM_SetOption(\"ForceDirectAspectRatios\", false)\n"
                                 "OM_SetOption(\"UseRAMLoading\", false)\n"
                                 "OM_SetOption(\"DebugTools\", false)\n"
                                 "OM_DefineOption(\"Player Name\", \"S\", \"Ann\", \"Config_Engine.lua\")\n";
    EXPECT_EQ(lua.Dir().Read("Config_Engine.lua"), expected);
    EXPECT_EQ(lua.Dir().Read("Config_Classic.lua"), classicScript);
    // The missing script is registered, but none of its options changed, so it is not created
    // either.
    EXPECT_FALSE(Exists("Config_Adventure.lua"));
    EXPECT_FALSE(Exists("Config_Engine.lua.tmp"));
    EXPECT_EQ(Options()->GetOption("Fullscreen")->mChanged, 0); // cleared after writing
    ResetRoomLevelStatics();
}

TEST(OptionsConfig, ValuesOfEveryTypeComeBackOnTheNextRun)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    Options()->RegisterConfigPath("Config_Engine.lua");
    // 'F' and 'N' both make a float and are both written as 'N'. Floats go out with six decimals,
    // 100 as "100.000000" and 0.125 as "0.125000", so a value needing more digits would come back
    // rounded.
    ASSERT_TRUE(lua.Run(R"(
        OM_DefineOption('Flag', 'B', true, 'Config_Engine.lua')
        OM_DefineOption('Count', 'I', -12, 'Config_Engine.lua')
        OM_DefineOption('Zoom', 'F', 100, 'Config_Engine.lua')
        OM_DefineOption('Speed', 'N', 0.125, 'Config_Engine.lua')
        OM_SetOption('WinSizeX', 1280)
    )"));
    Options()->WriteConfigFiles();
    std::string text = lua.Dir().Read("Config_Engine.lua");
    EXPECT_NE(text.find("OM_DefineOption(\"Zoom\", \"N\", \"100.000000\", \"Config_Engine.lua\")\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("OM_DefineOption(\"Count\", \"I\", \"-12\", \"Config_Engine.lua\")\n"), std::string::npos);
    EXPECT_NE(text.find("OM_DefineOption(\"Flag\", \"B\", true, \"Config_Engine.lua\")\n"), std::string::npos);

    // The new manager starts from the engine defaults, so the values checked below can have come
    // only from the written file.
    Restart();
    Options()->SetupOptionList();
    Options()->RegisterConfigPath("Config_Engine.lua");
    Options()->RunConfigFiles();
    EXPECT_TRUE(Options()->GetOptionB("Flag"));
    EXPECT_EQ(Options()->GetOptionI("Count"), -12);
    EXPECT_EQ(Options()->GetOptionType("Zoom"), OPTION_TYPE_FLOAT);
    EXPECT_FLOAT_EQ(Options()->GetOptionF("Zoom"), 100.0f);
    EXPECT_FLOAT_EQ(Options()->GetOptionF("Speed"), 0.125f);
    EXPECT_EQ(Options()->GetOptionI("WinSizeX"), 1280);
}

TEST(OptionsConfig, HostileTextsComeBackUnchangedAndRunNothing)
{
    // Written between plain quotes, many of these would end the Lua string early or change inside
    // it. For example, "); gInjected = 1 -- closes the string and the call, then sets a global.
    // The character \x01 is split from "23" because a C++ hex escape would take in those digits as
    // well.
    const std::vector<std::string> hostile = {
        "",
        "plain",
        "quote \" inside",
        "back\\slash and \\\" pair",
        "ends with a backslash\\",
        "line one\nline two",
        "\ngInjected = 1\n",
        "\"); gInjected = 1 --",
        "\\\"); gInjected = 1 --",
        "]]",
        "]] .. gInjected .. [[",
        "[==[ long ]==]",
        "tab\tcr\rbell\x07 del\x7f one\x01"
        "23",
        "-- a comment",
        "os.exit(1)",
        "\xc3\xa9t\xc3\xa9",
    };
    LuaTestState lua;
    Options()->RegisterConfigPath("Config_Engine.lua");
    // The owner's name is also a quoted argument of OM_DefineOption, so it has to survive the same
    // quoting as the values.
    const std::string weirdScript = "Odd \"name\" \\ file.lua";
    Options()->RegisterConfigPath(weirdScript.c_str());
    for(size_t i = 0; i < hostile.size(); i++)
    {
        std::string name = "Text " + std::to_string(i);
        // Raised by hand, as OM_DefineOption does it, so that the option counts as script-defined
        // and its written line creates it again. Lowered right after the call, before anything
        // else can be added under it.
        OptionsManager::xIsDefiningOption = true;
        // Heap storage, because the option is read by WriteConfigFiles long after this round of
        // the loop has ended.
        char* storage = strdup(hostile[i].c_str());
        OptionPack* pack = Options()->AddOption(name.c_str(), storage, OPTION_TYPE_STRING, "Config_Engine.lua");
        OptionsManager::xIsDefiningOption = false;
        ASSERT_NE(pack, nullptr);
        pack->mChanged = 1;
    }
    // Names and owning scripts with quotes and backslashes are written safely too.
    int value = 5;
    OptionsManager::xIsDefiningOption = true;
    OptionPack* odd = Options()->AddOption("Na\"me\\]]", &value, OPTION_TYPE_INT, weirdScript.c_str());
    OptionsManager::xIsDefiningOption = false;
    ASSERT_NE(odd, nullptr);
    odd->mChanged = 1;
    Options()->WriteConfigFiles();
    Options()->RemOption("Na\"me\\]]"); // its value lives on this stack frame

    Restart();
    Options()->RegisterConfigPath("Config_Engine.lua");
    Options()->RegisterConfigPath(weirdScript.c_str());
    StderrCapture capture;
    Options()->RunConfigFiles();
    // A line that failed to load or run would be reported on stderr, so silence shows that both
    // scripts were valid Lua.
    EXPECT_EQ(capture.Take(), "");
    ASSERT_TRUE(lua.Run("assert(gInjected == nil, 'injected')")) << lua.LastError();
    for(size_t i = 0; i < hostile.size(); i++)
    {
        std::string name = "Text " + std::to_string(i);
        const char* back = Options()->GetOptionS(name.c_str());
        // On failure the whole script is printed, since a missing option usually means that the
        // line before it swallowed this one.
        ASSERT_NE(back, nullptr) << name << "\n" << lua.Dir().Read("Config_Engine.lua");
        EXPECT_EQ(std::string(back), hostile[i]) << name;
    }
    EXPECT_EQ(Options()->GetOptionI("Na\"me\\]]"), 5);
    ASSERT_NE(Options()->GetOption("Na\"me\\]]"), nullptr);
    EXPECT_EQ(std::string(Options()->GetOption("Na\"me\\]]")->mFileName), weirdScript);
    // Each option is one line.
    std::string text = lua.Dir().Read("Config_Engine.lua");
    // SetupOptionList was not called, so the file holds just these texts. A line break written raw
    // would raise the count above the number of options.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), hostile.size());
}

TEST(OptionsConfig, QuotedLiteralEscapesOnlyWhatItMust)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The control character is written with three digits because Lua reads up to three after a
    // backslash: \1 before the "2" would become \12, a single character 12. "]]" passes unchanged,
    // since it has no meaning between double quotes.
    for(const Case& c : std::vector<Case>{{"abc", "\"abc\""},
                                          {"a\"b", "\"a\\\"b\""},
                                          {"a\\b", "\"a\\\\b\""},
                                          {"a\nb", "\"a\\nb\""},
                                          {"\x01"
                                           "2",
                                           "\"\\0012\""},
                                          {"]]", "\"]]\""}})
        EXPECT_EQ(OptionsWriter::QuoteLuaString(c.in), c.out) << c.in;
}

TEST(OptionsConfig, UnwritablePathIsSkippedAndTheOthersAreStillWritten)
{
    LuaTestState lua;
    std::filesystem::create_directory("Blocked.lua"); // a folder where the script should be
    Options()->RegisterConfigPath("NoFolder/Config.lua");
    Options()->RegisterConfigPath("Blocked.lua");
    Options()->RegisterConfigPath("Good.lua");
    // The good script is registered last, so it is written only if the loop goes on after both
    // failures. The options are changed after their definition, which gives 6 and not 3 in the
    // file.
    ASSERT_TRUE(lua.Run("OM_DefineOption('A', 'I', 1, 'NoFolder/Config.lua')\n"
                        "OM_DefineOption('B', 'I', 2, 'Blocked.lua')\n"
                        "OM_DefineOption('C', 'I', 3, 'Good.lua')\n"
                        "OM_SetOption('A', 4) OM_SetOption('B', 5) OM_SetOption('C', 6)"));
    Options()->WriteConfigFiles();
    EXPECT_EQ(lua.Dir().Read("Good.lua"), "OM_DefineOption(\"C\", \"I\", \"6\", \"Good.lua\")\n");
    EXPECT_TRUE(std::filesystem::is_directory("Blocked.lua"));
    // The temporary file of a write that could not be completed must not stay behind, and the
    // missing folder is not created for the script's sake.
    EXPECT_FALSE(Exists("Blocked.lua.tmp"));
    EXPECT_FALSE(Exists("NoFolder"));
}

// A configuration script that fails to load or to run is reported with its
// file and line, kept aside as "<name>.broken", and the options' values are
// written in its place at the next write even when nothing changed.
TEST(OptionsConfig, BrokenScriptIsReportedKeptAsideAndReplacedByTheValues)
{
    struct Case
    {
        const char* what;
        std::string script;
        // Compared as a part of the output, so the wording Lua adds after this start is left open.
        const char* expectedLine; // the start of the reported error
        int musicVolume;          // what the run left in the option
    };
    const std::vector<Case> cases = {
        {"syntax error", "OM_SetOption(\"MusicVolume\", \"60\")\nOM_SetOption(\"WinSizeX\", \n",
         "OptionsManager:  Error in configuration script Config_Engine.lua:3: unexpected symbol near <eof>", 75},
        {"garbage bytes", std::string("\x89\xff\x00 garbage\x80\n", 13),
         "OptionsManager:  Error in configuration script Config_Engine.lua:1: unexpected symbol", 75},
        {"precompiled chunk", std::string("\x1bLua\x52\x00\x01\x04", 8),
         "OptionsManager:  Error in configuration script Config_Engine.lua:1: attempt to load a binary chunk", 75},
        {"run-time error", "OM_SetOption(\"MusicVolume\", \"60\")\nlocal t = nil\nprint(t.field)\n",
         "OptionsManager:  Error in configuration script Config_Engine.lua:3: attempt to index local 't'", 60},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LuaTestState lua;
        // With a new Lua state and a new manager, neither a value nor a kept script of the
        // previous case can satisfy the checks of this one.
        Restart();
        Options()->SetupOptionList();
        Options()->RegisterConfigPath("Config_Engine.lua");
        lua.Dir().Write("Config_Engine.lua", c.script);

        StderrCapture capture;
        Options()->RunConfigFiles();
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find(c.expectedLine), std::string::npos) << printed;
        EXPECT_NE(printed.find("Kept it as Config_Engine.lua.broken"), std::string::npos) << printed;
        // The kept copy matches byte for byte, zero bytes included, and the original name is free
        // afterwards: the script is moved, not copied.
        EXPECT_EQ(lua.Dir().Read("Config_Engine.lua.broken"), c.script);
        EXPECT_FALSE(Exists("Config_Engine.lua"));
        EXPECT_EQ(Options()->GetOptionI("MusicVolume"), c.musicVolume);

        // Nothing changed during the run, and still the script comes back.
        Options()->WriteConfigFiles();
        const std::string written = lua.Dir().Read("Config_Engine.lua");
        // WinSizeX was never reached by the broken script, so its default is written. The volume
        // is whatever the run left, 75 or 60.
        EXPECT_NE(written.find("OM_SetOption(\"WinSizeX\", \"800\")\n"), std::string::npos) << written;
        EXPECT_NE(written.find("OM_SetOption(\"MusicVolume\", \"" + std::to_string(c.musicVolume) + "\")\n"),
                  std::string::npos)
            << written;
        // Writing the replacement must not touch the kept script, which is the one remaining copy
        // of the user's text.
        EXPECT_EQ(lua.Dir().Read("Config_Engine.lua.broken"), c.script);

        // The next start reads the written script without a word, and an
        // unchanged run leaves it alone again.
        Restart();
        Options()->SetupOptionList();
        Options()->RegisterConfigPath("Config_Engine.lua");
        // This capture spans the run and the write, so a complaint from either would fail the
        // check.
        StderrCapture again;
        Options()->RunConfigFiles();
        Options()->WriteConfigFiles();
        EXPECT_EQ(again.Take(), "");
        EXPECT_EQ(lua.Dir().Read("Config_Engine.lua"), written);
    }

    // A folder in the script's place is no broken script: it stays where it
    // is, and it is called a folder when the scripts run and when they are
    // written.
    LuaTestState lua;
    Restart();
    std::filesystem::create_directory("Config_Engine.lua");
    Options()->SetupOptionList();
    Options()->RegisterConfigPath("Config_Engine.lua");
    StderrCapture atLoad;
    Options()->RunConfigFiles();
    EXPECT_EQ(atLoad.Take(), "OptionsManager:  Error, configuration script Config_Engine.lua is a folder, not a file; "
                             "it is not read from the drive.\n");
    EXPECT_TRUE(std::filesystem::is_directory("Config_Engine.lua"));
    EXPECT_FALSE(Exists("Config_Engine.lua.broken"));
    // Gives the write something to do. With nothing changed it would not reach the folder in the
    // script's place, and no message would be printed.
    Options()->SetOptionI("MusicVolume", 40);
    StderrCapture atExit;
    Options()->WriteConfigFiles();
    EXPECT_EQ(atExit.Take(), "OptionsManager: Error, Config_Engine.lua is a folder, not a file; nothing is written.\n");
    EXPECT_TRUE(std::filesystem::is_directory("Config_Engine.lua"));
    Restart();
}

TEST(OptionsConfig, FailedWritesAreReportedWithTheirCauseAndKeepTheOldFile)
{
    LuaTestState lua;
    std::filesystem::create_directory("Locked");
    lua.Dir().Write("Locked/Config_Engine.lua", "OM_SetOption(\"MusicVolume\", \"60\")\n");
    // Read and execute without write: the old script can still be read, but no file can be created
    // beside it or renamed over it.
    std::filesystem::permissions("Locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // An account that may write anywhere (root) still cannot write under /sys.
    FILE* probe = fopen("Locked/probe", "wb");
    // Permissions do not bind root, so the probe tells whether the folder really refuses files. If
    // it does not, the "Locked" case is left out, as the write would succeed there.
    const bool folderLocks = probe == nullptr;
    if(probe)
    {
        fclose(probe);
        remove("Locked/probe");
    }
    struct Case
    {
        const char* path;
        bool hasOldFile;
        bool outsideTheGame = false;
    };
    std::vector<Case> cases = {{"/sys/kernel/Config_Engine.lua", false, true}, {"NoFolder/Config_Engine.lua", false}};
    if(folderLocks) cases.push_back({"Locked/Config_Engine.lua", true});
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        Restart();
        Options()->SetupOptionList();
        Options()->RegisterConfigPath(c.path);
        // The option names the failing path as its owner, and the change to "Bea" makes that
        // script due for writing.
        ASSERT_TRUE(lua.Run(std::string("OM_DefineOption('Player Name', 'S', 'Ann', '") + c.path + "')"));
        Options()->SetOptionS("Player Name", "Bea");
        StderrCapture capture;
        Options()->WriteConfigFiles();
        const std::string printed = capture.Take();
        // A path outside the game folder is not even tried.
        if(c.outsideTheGame)
        {
            EXPECT_EQ(printed, std::string("OptionsManager: Error, ") + c.path +
                                   " is not a file inside the game folder; nothing is written.\n");
            continue;
        }
        // The message is checked in two pieces, and the system's own cause between them is left
        // open. The closing words about the old file are the same when there was none, as in
        // "NoFolder".
        EXPECT_NE(printed.find(std::string("OptionsManager:  Error, could not write ") + c.path + ": "),
                  std::string::npos)
            << printed;
        EXPECT_NE(printed.find(". The old file is kept.\n"), std::string::npos) << printed;
        if(c.hasOldFile) EXPECT_EQ(lua.Dir().Read(c.path), "OM_SetOption(\"MusicVolume\", \"60\")\n");
    }
    // Write permission comes back before the scratch folder is removed, because files in a locked
    // folder cannot be deleted.
    std::filesystem::permissions("Locked", std::filesystem::perms::owner_all);
    Restart();
}

// Temporary files of a write that an earlier run never finished are removed
// when the configuration scripts run; a live process's file stays.
TEST(OptionsConfig, StaleTemporaryFilesOfEarlierRunsAreRemovedAtStart)
{
    LuaTestState lua;
    // The names differ in who left them: no process number, a number above the highest Linux
    // allows (4194304), this process itself, and its parent as one surely alive. A name of our own
    // found at the start can only be a leftover, so it goes too. "tmpx" carries no number and
    // "Other.lua" is not registered, so both stay.
    const std::string own = SafeFileWrite::TemporaryName("Config_Engine.lua");
    const std::string live = "Config_Engine.lua.tmp" + std::to_string(static_cast<long>(getppid()));
    for(const std::string& name : {std::string("Config_Engine.lua.tmp"), std::string("Config_Engine.lua.tmp999999999"),
                                   own, live, std::string("Config_Engine.lua.tmpx"), std::string("Other.lua.tmp")})
        lua.Dir().Write(name, "half");
    Options()->SetupOptionList();
    Options()->RegisterConfigPath("Config_Engine.lua");
    Options()->RunConfigFiles();
    EXPECT_FALSE(Exists("Config_Engine.lua.tmp"));
    EXPECT_FALSE(Exists("Config_Engine.lua.tmp999999999"));
    EXPECT_FALSE(Exists(own));
    EXPECT_TRUE(Exists(live));
    EXPECT_TRUE(Exists("Config_Engine.lua.tmpx"));
    EXPECT_TRUE(Exists("Other.lua.tmp"));

    // A write leaves no temporary file of its own behind.
    Options()->SetOptionI("MusicVolume", 10);
    Options()->WriteConfigFiles();
    EXPECT_FALSE(Exists(own));
    EXPECT_NE(lua.Dir().Read("Config_Engine.lua").find("\"MusicVolume\", \"10\""), std::string::npos);
    Restart();
}

// ---- Load counters ---------------------------------------------------------------------------
TEST(OptionsLoadCounters, CountersGoOnlyToTheLoadFileAndComeBackAsFloats)
{
    LuaTestState lua;
    lua.Dir().Write("LoadCountersSDL.lua", "OM_DefineOption(\"ExpectedLoad_BootSequence\", \"N\", \"10.000000\", "
                                           "\"LoadCountersSDL.lua\")\n");
    Options()->SetupOptionList();
    Options()->RegisterConfigPath("Config_Engine.lua");
    // Counters are known by the start of their name, whatever its case, so "expectedLOAD_Other" is
    // one although the engine script owns it. "Kept" is an ordinary option of the same owner and
    // serves as the contrast.
    ASSERT_TRUE(lua.Run("OM_DefineOption('expectedLOAD_Other', 'I', 5, 'Config_Engine.lua')\n"
                        "OM_DefineOption('Kept', 'I', 9, 'Config_Engine.lua')"));
    lua.RunFile("LoadCountersSDL.lua");
    Options()->PostProcess();
    EXPECT_EQ(Options()->GetOptionI("ExpectedLoad_BootSequence"), 10);

    // The boot stores the count it saw and rewrites the load file.
    Options()->SetOptionI("ExpectedLoad_BootSequence", 42);
    Options()->SetOptionI("expectedLOAD_Other", 6);
    Options()->WriteLoadFile("LoadCountersSDL.lua");
    // The letter is "N" for both, even for the integer counter, whose value still goes out as "6"
    // without decimals. Each line keeps its own owner, so the load file can hold counters that
    // belong to other scripts.
    EXPECT_EQ(lua.Dir().Read("LoadCountersSDL.lua"),
              "OM_DefineOption(\"expectedLOAD_Other\", \"N\", \"6\", \"Config_Engine.lua\")\n"
              "OM_DefineOption(\"ExpectedLoad_BootSequence\", \"N\", \"42.000000\", \"LoadCountersSDL.lua\")\n");

    // A changed counter makes its owner rewritten, but never appears in it.
    Options()->WriteConfigFiles();
    std::string engine = lua.Dir().Read("Config_Engine.lua");
    EXPECT_EQ(engine.find("ExpectedLoad"), std::string::npos) << engine;
    EXPECT_EQ(engine.find("expectedLOAD"), std::string::npos) << engine;
    EXPECT_NE(engine.find("OM_DefineOption(\"Kept\", \"I\", \"9\", \"Config_Engine.lua\")\n"), std::string::npos);

    Restart();
    lua.RunFile("LoadCountersSDL.lua");
    // Defined as an integer before, the counter is a float after one round trip because of the
    // letter "N". GetOptionI still gives whole counts through conversion, at the price of the
    // error flag.
    EXPECT_EQ(Options()->GetOptionType("expectedLOAD_Other"), OPTION_TYPE_FLOAT);
    EXPECT_FLOAT_EQ(Options()->GetOptionF("expectedLOAD_Other"), 6.0f);
    EXPECT_EQ(Options()->GetOptionI("ExpectedLoad_BootSequence"), 42);
    EXPECT_FALSE(Exists("LoadCountersSDL.lua.tmp"));
}

TEST(OptionsLoadCounters, WrittenFromLuaAndNeverWriteOptionsStayOut)
{
    LuaTestState lua;
    Options()->SetupOptionList();
    // The path given decides where the counters go, not their owner: the option names
    // LoadCountersSDL.lua but lands in Counters.lua. Its text holds a quote and a real line break,
    // both escaped in the file. The call without a path raises no error.
    ASSERT_TRUE(lua.Run("OM_DefineOption('ExpectedLoad_Map', 'S', 'a\"b\\n', 'LoadCountersSDL.lua')\n"
                        "OM_WriteLoadFile('Counters.lua')\n"
                        "OM_WriteLoadFile()"));
    EXPECT_EQ(lua.Dir().Read("Counters.lua"),
              "OM_DefineOption(\"ExpectedLoad_Map\", \"S\", \"a\\\"b\\n\", \"LoadCountersSDL.lua\")\n");
    Options()->GetOption("ExpectedLoad_Map")->mNeverWrite = 1;
    Options()->WriteLoadFile("Counters.lua");
    // With no counter left to write, the file is replaced by an empty one; the earlier contents do
    // not stay.
    EXPECT_EQ(lua.Dir().Read("Counters.lua"), "");
}

// ---- Console commands ------------------------------------------------------------------------
namespace
{
// Commands are plain function pointers that cannot carry state, so the handler reports through
// globals. gRaiseError makes it act like a command that failed.
std::string gSeenLine;
bool gRaiseError = false;
void CaptureCommand(const char* line)
{
    gSeenLine = line;
    if(gRaiseError) OptionsManager::xErrorFlag = true;
}
}

TEST(OptionsConsole, SlashWordsBecomeLuaCallsAndUnknownWordsAreReported)
{
    LuaTestState lua;
    // The real "LM_Call" entries step aside for the capture and come back after.
    ConsoleCommandFunc previous = OptionsManager::GetCommand("LM_Call");
    while(OptionsManager::GetCommand("LM_Call")) OptionsManager::xConsoleCommandList->RemoveElementS("LM_Call");
    // A lookup answers with the first entry of a word, so the capture would not be called while an
    // older entry stood before it.
    OptionsManager::RegisterCommand("LM_Call", &CaptureCommand);
    OptionsManager::RegisterCommand("Echo", &CaptureCommand);
    struct Case
    {
        const char* line;
        const char* seen;
    };
    // A leading slash turns the word into a quoted argument of LM_Call, and the rest of the line
    // follows unchanged; without arguments a trailing space remains. Other words are matched
    // without case, and the handler receives the whole line, its own word included.
    for(const Case& c : std::vector<Case>{{"/Greet a b", "LM_Call \"Greet\" a b"},
                                          {"/Greet", "LM_Call \"Greet\" "},
                                          {"echo hello there", "echo hello there"},
                                          {"ECHO", "ECHO"}})
    {
        // Cleared first, so a command that never reached the handler cannot pass on the line of
        // the case before.
        gSeenLine.clear();
        OptionsManager::ExecuteCommand(c.line);
        EXPECT_EQ(gSeenLine, c.seen) << c.line;
    }

    StderrCapture capture;
    OptionsManager::ExecuteCommand("Nothing here");
    OptionsManager::ExecuteCommand("");
    OptionsManager::ExecuteCommand(nullptr);
    gRaiseError = true;
    OptionsManager::ExecuteCommand("Echo broken");
    gRaiseError = false;
    // An unknown command is named by its first word, a failed one by its whole line. The empty and
    // the null line print nothing.
    EXPECT_EQ(capture.Take(), "Failed to execute command Nothing\nError in command: Echo broken\n");
    // ExecuteCommand lowers the flag after reporting it; left up, it would blame the next command
    // for this failure.
    EXPECT_FALSE(OptionsManager::xErrorFlag);

    // The command list is static and outlives the test, so the capture entries are removed and the
    // earlier handler goes back in.
    OptionsManager::xConsoleCommandList->RemoveElementS("LM_Call");
    if(previous) OptionsManager::RegisterCommand("LM_Call", previous);
    OptionsManager::xConsoleCommandList->RemoveElementS("Echo");
}

namespace
{
std::string gHandlerSeen;
// The handlers overwrite and do not append, so if both ran, the result would be "second" and the
// check would fail.
void FirstHandler(const char*) { gHandlerSeen = "first"; }
void SecondHandler(const char*) { gHandlerSeen = "second"; }
}

// RegisterCommand appends; the lookup finds the first entry of a
// word, so a word registered again keeps its first handler.
TEST(OptionsConsole, AWordRegisteredTwiceIsAppendedAndTheFirstHandlerAnswers)
{
    // Other commands may already be registered, so the sizes are compared with this count and not
    // with fixed numbers.
    const int before = OptionsManager::xConsoleCommandList->GetListSize();
    OptionsManager::RegisterCommand("TwiceWord", &FirstHandler);
    OptionsManager::RegisterCommand("TwiceWord", &SecondHandler);
    EXPECT_EQ(OptionsManager::xConsoleCommandList->GetListSize(), before + 2);
    gHandlerSeen.clear();
    OptionsManager::ExecuteCommand("twiceword now");
    EXPECT_EQ(gHandlerSeen, "first");
    // One call removes one entry, so the word registered twice has to be removed twice to bring
    // the list back to its old size.
    OptionsManager::xConsoleCommandList->RemoveElementS("TwiceWord");
    OptionsManager::xConsoleCommandList->RemoveElementS("TwiceWord");
    EXPECT_EQ(OptionsManager::xConsoleCommandList->GetListSize(), before);
}
