// The font registry as scripts see it: Font_Register, the Font_ property
// functions and aliases, and the AmberFont_ functions on the active object.
// No TrueType file is opened here (no context): registered fonts stay empty.
#include "Managers.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Global/Global.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}

// The kerning script itself is the probe: it leaves what it saw in Lua globals, and the test reads
// them back after registration and after each kind of rebuild.
TEST(FontRegistry, RegisterRunsTheKerningScriptWithTheFontActive)
{
    LuaTestState lua;
    // The "or 0" lets the first run count up from an unset global, so the counter reads 1 after
    // one run. The type is overwritten on each run, the count is not.
    lua.Dir().Write("Kern.lua", "giKernType = DL_GetActiveObjectType()\ngiKernRuns = (giKernRuns or 0) + 1\n");
    const std::string kern = lua.Dir().File("Kern.lua");
    // All steps run as one chunk, so a failed Lua assert makes Run return false and its message
    // arrives through LastError.
    ASSERT_TRUE(lua.Run("Font_Register('Menu', 'Missing.ttf', '" + kern +
                        "', 20, 1)\n"
                        "Font_Register('Menu', 'Missing.ttf', '" +
                        kern +
                        "', 20, 1)\n"
                        "Font_Register('Quiet', 'Missing.ttf', 'null', 20, 1)\n"
                        "assert(Font_GetProperty('Font Exists', 'Menu'))\n"
                        "assert(Font_GetProperty('Font Exists', 'Quiet'))\n"))
        << lua.LastError();
    // Once for the first registration; the second name is refused before any
    // font is made, and "null" runs nothing.
    EXPECT_EQ(lua.Number("giKernRuns"), 1);
    // The font has to be the active object while its script runs, because the AmberFont_ functions
    // a kerning script calls take no font argument and work on whatever is active.
    EXPECT_EQ(lua.Number("giKernType"), kTypeAmberFont);

    // Rebuilding the kerning runs the script of every font that has one.
    DataLibrary::Fetch()->RebuildAllKerning();
    // Two fonts are registered but the count goes only from 1 to 2: Menu runs its script again and
    // Quiet has none to run.
    EXPECT_EQ(lua.Number("giKernRuns"), 2);
    // Rebuilding a font without a script is a quiet no-op, so the count stays at 2.
    DataLibrary::Fetch()->RebuildFontKerning("Quiet");
    EXPECT_EQ(lua.Number("giKernRuns"), 2);
}

TEST(FontRegistry, IllegalSizeRegistersNothing)
{
    LuaTestState lua;
    StderrCapture capture;
    // Size 0 is refused before the name is taken. The refusal is printed rather than raised as a
    // Lua error, so the chunk carries on to its own assert.
    ASSERT_TRUE(lua.Run("Font_Register('Tiny', 'Missing.ttf', 'Null', 0, 0)\n"
                        "assert(not Font_GetProperty('Font Exists', 'Tiny'))\n"))
        << lua.LastError();
    EXPECT_TRUE(Contains(capture.Take(), "Font_Register: Failed, font has illegal size 0."));
}

// Boot starts the font library after Data/Scripts/Startup.lua: a font
// registered before then is kept under its name, empty, and one line says why
// and where fonts belong. Once the library runs, no such line is printed.
TEST(FontRegistry, RegisteringBeforeTheFontLibraryStartsSaysSo)
{
    LuaTestState lua;
    // The early message depends on this static handle being null, so the test stops here if
    // something earlier in the process left a library running.
    ASSERT_EQ(AmberFont::xFTLibrary, nullptr);
    StderrCapture early;
    // The same name is registered twice, yet the exact comparison below allows one message: the
    // repeat must print nothing.
    ASSERT_TRUE(lua.Run("Font_Register('Early', 'Data/UIFont.ttf', 'Null', 20, 0)\n"
                        "Font_Register('Early', 'Data/UIFont.ttf', 'Null', 20, 0)\n"
                        "assert(Font_GetProperty('Font Exists', 'Early'))\n"))
        << lua.LastError();
    EXPECT_EQ(early.Take(), "Font_Register: Error, the font library has not started yet, so the font Early is "
                            "registered empty and draws nothing: register fonts in "
                            "Data/Scripts/Fonts/EngineFonts.lua, which runs once it has started.\n");

    // Starts FreeType by hand in place of the engine's boot. With the handle set, registration
    // goes on to open the file, so the complaint changes to one about the missing font.
    ASSERT_EQ(FT_Init_FreeType(&AmberFont::xFTLibrary), 0);
    StderrCapture later;
    ASSERT_TRUE(lua.Run("Font_Register('Later', 'Missing.ttf', 'Null', 20, 0)\n")) << lua.LastError();
    const std::string printed = later.Take();
    FT_Done_FreeType(AmberFont::xFTLibrary);
    // FT_Done_FreeType gets the handle by value and cannot clear it. Left as it was, the static
    // would point at freed memory and later tests would take the library for started.
    AmberFont::xFTLibrary = nullptr;
    EXPECT_FALSE(Contains(printed, "has not started")) << printed;
    EXPECT_TRUE(Contains(printed, "cannot read the font Missing.ttf")) << printed;
}

TEST(FontRegistry, AliasesAndTheirLookups)
{
    LuaTestState lua;
    // Adding an alias to the unknown font Nobody raises no script error; it just leaves Orphan
    // undefined.
    ASSERT_TRUE(lua.Run("Font_Register('Menu', 'Missing.ttf', 'Null', 20, 0)\n"
                        "Font_SetProperty('Add Alias', 'Menu', 'Heading')\n"
                        "Font_SetProperty('Add Alias', 'Nobody', 'Orphan')\n"
                        "assert(Font_GetProperty('Alias Exists', 'Heading'))\n"
                        "assert(not Font_GetProperty('Alias Exists', 'Orphan'))\n"))
        << lua.LastError();
    DataLibrary* library = DataLibrary::Fetch();
    EXPECT_NE(library->GetFont("Heading"), nullptr);
    // Capturing starts after the successful lookup, so the exact match below covers just the two
    // failing ones. It holds only the warning for Menu, which shows that a null name returns null
    // without printing.
    StderrCapture capture;
    // A font's own name is not an alias.
    EXPECT_EQ(library->GetFont("Menu"), nullptr);
    EXPECT_EQ(library->GetFont(nullptr), nullptr);
    EXPECT_EQ(capture.Take(), "Warning: No font with alias Menu was found!\n");
}

TEST(FontRegistry, PropertiesMatchNameAndArgumentCount)
{
    LuaTestState lua;
    // The four constants are separate bits, so a sum such as 2 + 4 = 6 still tells which options
    // were chosen. The lower-case query shows that case is ignored.
    ASSERT_TRUE(lua.Run("assert(Font_GetProperty('Constant Precache With Nearest') == 1)\n"
                        "assert(Font_GetProperty('constant precache with edge') == 2)\n"
                        "assert(Font_GetProperty('Constant Precache With Downfade') == 4)\n"
                        "assert(Font_GetProperty('Constant Precache With Special S') == 8)\n"
                        "Font_SetProperty('Downfade', 2.0, 0.25)\n"
                        "Font_SetProperty('Outline Width', 7)\n"))
        << lua.LastError();
    // The begin value 2.0 is cut to 1.0, while 0.25 is within range and kept.
    EXPECT_FLOAT_EQ(AmberFont::xDownfadeBegin, 1.0f);
    EXPECT_FLOAT_EQ(AmberFont::xDownfadeEnd, 0.25f);
    EXPECT_EQ(AmberFont::xOutlineSize, 3);
    AmberFont::SetDownfade(-1.0f, 0.5f);
    AmberFont::SetOutlineWidth(-1);
    EXPECT_FLOAT_EQ(AmberFont::xDownfadeBegin, 1.5f);
    EXPECT_FLOAT_EQ(AmberFont::xDownfadeEnd, 0.5f);
    // Together with the 7 cut to 3 above, the -1 raised to 1 shows that the outline width is held
    // between 1 and 3.
    EXPECT_EQ(AmberFont::xOutlineSize, 1);

    StderrCapture capture;
    // One call has a known name with an argument too many, the other an unknown name. Both are
    // reported on stderr and return normally, so the chunk still succeeds.
    ASSERT_TRUE(lua.Run("local v = Font_GetProperty('Constant Precache With Edge', 1)\n"
                        "Font_SetProperty('No Such Thing', 1)\n"))
        << lua.LastError();
    std::string printed = capture.Take();
    EXPECT_TRUE(Contains(printed, "Font_GetProperty")) << printed;
    EXPECT_TRUE(Contains(printed, "Font_SetProperty")) << printed;
}

TEST(FontRegistry, FontFunctionsNeedAFontActive)
{
    LuaTestState lua;
    StderrCapture capture;
    // The active entity is cleared first, so neither call has a font to work on. Each must name
    // itself in the output and return without stopping the script.
    ASSERT_TRUE(lua.Run("DL_ClearActiveEntity()\n"
                        "AmberFont_SetKerning(1.0)\n"
                        "AmberFont_SetBitmapCharacter(65, 0, 0, 1, 1)\n"))
        << lua.LastError();
    std::string printed = capture.Take();
    EXPECT_TRUE(Contains(printed, "AmberFont_SetKerning")) << printed;
    EXPECT_TRUE(Contains(printed, "AmberFont_SetBitmapCharacter")) << printed;
}

// The Font_ property functions match a name without its case but with its
// argument count, answer "Static Dummy" with any count, report a missing name
// as "(null)", and run their rows with no data library too.
TEST(FontRegistry, PropertyMisuseTable)
{
    LuaTestState lua;
    const std::string get = "Font_GetProperty: Failed, ";
    const std::string set = "Font_SetProperty: Failed, ";
    // The reported count includes the name itself, so 'Font Exists' alone is 1 args. A number
    // passed as the name is matched as its text, and a name known to the getter is still unknown
    // to the setter.
    const std::vector<quilltest::LuaCall> calls = {
        {"Font_GetProperty()", get + "invalid argument list. No Script.\n", 0},
        {"Font_SetProperty()", set + "invalid argument list. No Script.\n", 0},
        {"Font_GetProperty(nil, 'Menu')", get + "cannot resolve (null) with 2 args. No Script.\n", 0},
        {"Font_GetProperty('Font Exists')", get + "cannot resolve Font Exists with 1 args. No Script.\n", 0},
        {"Font_SetProperty('Add Alias', 'Menu')", set + "cannot resolve Add Alias with 2 args. No Script.\n", 0},
        {"Font_SetProperty('Font Exists', 'Menu')", set + "cannot resolve Font Exists with 2 args. No Script.\n", 0},
        {"Font_GetProperty(3)", get + "cannot resolve 3 with 1 args. No Script.\n", 0},
        {"Font_GetProperty('FONT EXISTS', 'Menu')", "", 1},
        {"Font_GetProperty('Static Dummy', 1, 2)", "", 0},
        {"Font_SetProperty('static dummy')", "", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), calls);

    quilltest::Managers withoutLibrary;
    // With no library, a row must still be found by name and count: the alias lookup gives its one
    // result, adding an alias does nothing, and only the wrong count is reported.
    withoutLibrary.Set(&Global::mDataLibrary, nullptr);
    const std::vector<quilltest::LuaCall> callsWithoutLibrary = {
        {"Font_GetProperty('Alias Exists', 'Menu')", "", 1},
        {"Font_SetProperty('Add Alias', 'Menu', 'Heading')", "", 0},
        {"Font_SetProperty('Outline Width', 3)", "", 0},
        {"Font_SetProperty('Add Alias')", set + "cannot resolve Add Alias with 1 args. No Script.\n", 0},
    };
    quilltest::ExpectLuaCalls(lua.L(), callsWithoutLibrary);
    withoutLibrary.Release();
    // The width lives in a static of AmberFont, not in the library, so the setting made without
    // one still took effect.
    EXPECT_EQ(AmberFont::xOutlineSize, 3);
    // Statics outlive the test, so the width is put back to 1 for whatever runs next in this
    // process.
    AmberFont::SetOutlineWidth(1);
}
