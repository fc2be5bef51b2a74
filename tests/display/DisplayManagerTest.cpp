// The display manager with a real window and context: projections, shader
// programs from a shader script, aliases, enumerations and the DM_ family.
#include "Managers.h"
#include "EngineHarness.h"
#include "LuaCallTable.h"
#include "Global/Global.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/GLEntryPoints.h"
#include "Classes/Root/RootExecutor.h"
#include "Managers/Game/TransitionManager.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "ZBoot/Platform.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <regex>

using quilltest::EngineHarness;

namespace
{
// Runs a chunk in the engine's Lua state. On an error it records a non-fatal failure with Lua's
// message and pops that message off the stack. Only a Lua error counts: a DM_ call that merely
// prints a complaint still gives true.
bool RunLua(const char* source)
{
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    if(luaL_dostring(L, source) == LUA_OK) return true;
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
    return false;
}

// Evaluates an expression by running it as a return chunk. -12345 marks one that did not compile
// or run, which keeps it apart from the 0 that several checks expect. lua_tonumber gives 0 for a
// value that is no number, such as nil, and an expression with several results is read by its
// last.
double LuaNumber(const char* expression)
{
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    std::string source = std::string("return ") + expression;
    if(luaL_dostring(L, source.c_str()) != LUA_OK) return -12345;
    double v = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return v;
}
}

TEST(DisplayManager, OpensTheWindowAndFetchesEntryPoints)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    DisplayManager* display = DisplayManager::Fetch();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsWindowOpen());
    // The platform layer tells the core that the window's context is current.
    EXPECT_TRUE(Platform().HasCurrentGLContext());
    EXPECT_TRUE(display->IsUsingSortedRendering());
    EXPECT_GT(Global::Shared()->mWindowWidth, 0);
    // Mesa gives every entry point; none is left null.
    for(const GLEntryPoint& entry : gxGLEntryPoints) EXPECT_NE(*entry.mSlot, nullptr) << entry.mName;
    EXPECT_NE(reinterpret_cast<void*>(aglCreateProgram), nullptr);
    std::string printed = engine.Diagnostics();
    EXPECT_EQ(printed.find("Error wrangling"), std::string::npos) << printed;
    // The sample game's shader script builds its programs and every alias the
    // engine draws with; all of them compile and link cleanly.
    EXPECT_EQ(display->GetProgramCount(), 11);
    EXPECT_EQ(display->GetAliasCount(), 12);
    // A GLSL compiler message reads "0:5(10): error: ...".
    EXPECT_FALSE(std::regex_search(printed, std::regex(R"(\d+:\d+\(\d+\): error)"))) << printed;
    for(const char* alias :
        {"XPaletteSwap", "TilemapActor ColorOutline", "Underwater", "VelvetchimeDialogue ColorInvert",
         "VelvetchimeLevel ColorInvert", "AdventureLevel Lighting", "WADFile RenderAtlas", "WADFile RenderAtlasWhite",
         "WADFile RenderAtlasZero", "WADFile RenderAtlasLightmap", "WADFile RenderAtlasLightmapWhite",
         "WADFile RenderAtlasLightmapZero"})
    {
        display->ActivateProgram(alias);
        // ActivateProgram sets mActiveProgram to 0 for a name it does not know, so a non-zero
        // handle shows that the alias leads to a program.
        EXPECT_NE(display->mActiveProgram, 0u) << alias;
    }
    display->ActivateProgram(nullptr);

    // Valid indexes run from 0 to the total less one. The nearest index outside on either side, -1
    // and the total itself, gives a mode named ERROR.
    DisplayModeInfo error = display->GetDisplayMode(-1);
    EXPECT_EQ(error.mWidth, 0);
    EXPECT_STREQ(error.mName, "ERROR");
    EXPECT_STREQ(display->GetDisplayMode(display->GetTotalDisplayModes()).mName, "ERROR");

    EXPECT_TRUE(RunLua("gW, gH = DM_GetResolution()"));
    EXPECT_EQ(LuaNumber("gW"), Global::Shared()->mWindowWidth);
    EXPECT_EQ(LuaNumber("DM_GetDisplayModeInfo('total modes')"), display->GetTotalDisplayModes());
    EXPECT_EQ(LuaNumber("DM_GetDisplayModeInfo('CURRENT MODE')"), 0);
    EXPECT_EQ(LuaNumber("select(1, DM_GetDisplayModeInfo('Data', -5))"), 0);
    EXPECT_EQ(LuaNumber("DM_GetEnumeration('GL_REPEAT')"), 10497);
    EXPECT_EQ(LuaNumber("DM_GetEnumeration('GL_CLAMP_TO_EDGE')"), GL_CLAMP_TO_EDGE);
    engine.Diagnostics();
    EXPECT_EQ(LuaNumber("DM_GetEnumeration('GL_NOPE')"), 0);
    // Mirrored repeat is the Allegro program's only (tests/allegro).
    EXPECT_EQ(LuaNumber("DM_GetEnumeration('GL_MIRRORED_REPEAT')"), 0);
    EXPECT_TRUE(RunLua("DM_GetDisplayModeInfo('Data')"));
    std::string errors = engine.Diagnostics();
    EXPECT_NE(errors.find("Error locating enumeration GL_NOPE\n"), std::string::npos);
    EXPECT_NE(errors.find("DM_GetDisplayModeInfo: Failed, cannot resolve Data with 1 args."), std::string::npos);
}

// DM_GetDisplayModeInfo matches a name without its case but with its
// argument count; a missing name or a missing display manager is reported as
// an unknown name.
TEST(DisplayManager, DisplayModeInfoMisuseTable)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    lua_State* L = LuaManager::Fetch()->GetLuaState();
    const std::string failed = "DM_GetDisplayModeInfo: Failed, ";
    // Each row gives a call, the exact text it prints and the number of values it returns: 1 for
    // the total or the current mode, 3 for the data of a mode, 0 after a complaint. 'Static Dummy'
    // is silent yet returns nothing, and the number 2 is looked up as text.
    const std::vector<quilltest::LuaCall> withDisplay = {
        {"DM_GetDisplayModeInfo()", failed + "invalid argument list. No Script.\n", 0},
        {"DM_GetDisplayModeInfo(nil)", failed + "cannot resolve NULL with 1 args. No Script.\n", 0},
        {"DM_GetDisplayModeInfo('Data')", failed + "cannot resolve Data with 1 args. No Script.\n", 0},
        {"DM_GetDisplayModeInfo('Total Modes', 1)", failed + "cannot resolve Total Modes with 2 args. No Script.\n", 0},
        {"DM_GetDisplayModeInfo('Static Dummy')", "", 0},
        {"DM_GetDisplayModeInfo(2)", failed + "cannot resolve 2 with 1 args. No Script.\n", 0},
        {"DM_GetDisplayModeInfo('TOTAL MODES')", "", 1},
        {"DM_GetDisplayModeInfo('current mode')", "", 1},
        {"DM_GetDisplayModeInfo('data', 0)", "", 3},
    };
    quilltest::ExpectLuaCalls(L, withDisplay);

    quilltest::Managers without;
    // Only the global pointer goes; the engine stays booted. The calls with no argument and with
    // nil answer as before, while 'Total Modes' with its right argument count now fails.
    without.Set(&Global::mDisplayManager, nullptr);
    const std::vector<quilltest::LuaCall> withoutDisplay = {
        {"DM_GetDisplayModeInfo()", failed + "invalid argument list. No Script.\n", 0},
        {"DM_GetDisplayModeInfo(nil)", failed + "cannot resolve NULL with 1 args. No Script.\n", 0},
        {"DM_GetDisplayModeInfo('Total Modes')", failed + "cannot resolve Total Modes with 1 args. No Script.\n", 0},
    };
    quilltest::ExpectLuaCalls(L, withoutDisplay);
    without.Release();
}

TEST(DisplayManager, HardAndSoftLetterboxProjections)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot());
    Global* g = Global::Shared();
    // For 1280x1024 the scales are 1280 / 1366 = 0.937 and 1024 / 768 = 1.333, so 0.937 is used.
    // The canvas is then 719.6 high, and half the rest, 152.2, becomes 152. 2800x1600 shows that
    // the fraction is dropped, not rounded: 12.9 becomes 12.
    struct Case
    {
        int w, h;
        float scale;
        int offsetX, offsetY;
    };
    // Each window takes the smaller of its two scales; the other axis is
    // centred.
    const std::vector<Case> soft = {
        {1366, 768, 1.0f, 0, 0},
        {1920, 1080, 1920.0f / 1366.0f, 0, 0},
        {1280, 1024, 1280.0f / 1366.0f, 0, 152},
        {2800, 1600, 2800.0f / 1366.0f, 0, 12},
        {1600, 900, 1600.0f / 1366.0f, 0, 0},
        {1024, 768, 1024.0f / 1366.0f, 0, 96},
        {2000, 768, 1.0f, 317, 0},
    };
    for(const Case& c : soft)
    {
        // Only the recorded window size changes. The offsets must be worked out again from it
        // before StdOrtho uses them, and CleanOrtho ends each round before the next size is set.
        g->mWindowWidth = c.w;
        g->mWindowHeight = c.h;
        DisplayManager::LetterboxOffsets();
        DisplayManager::xUseHardLetterbox = false;
        DisplayManager::StdOrtho();
        EXPECT_FLOAT_EQ(DisplayManager::xViewportScaleX, c.scale) << c.w;
        EXPECT_FLOAT_EQ(DisplayManager::xViewportScaleY, c.scale) << c.w;
        EXPECT_EQ(DisplayManager::xHorizontalOffset, c.offsetX) << c.w;
        EXPECT_EQ(DisplayManager::xVerticalOffset, c.offsetY) << c.w;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.w);
        // The canvas is scaled, then moved by the offsets, on the model view.
        float model[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, model);
        // GL stores matrices by column: 0 and 5 hold the scales, 12 and 13 the shift. At 1280x1024
        // the canvas bottom, y 768, lands at 768 * 0.937 + 152 = 871.6.
        EXPECT_FLOAT_EQ(model[0], c.scale) << c.w;
        EXPECT_FLOAT_EQ(model[5], c.scale) << c.w;
        EXPECT_FLOAT_EQ(model[12], static_cast<float>(c.offsetX)) << c.w;
        EXPECT_FLOAT_EQ(model[13], static_cast<float>(c.offsetY)) << c.w;
        DisplayManager::CleanOrtho();
    }

    // Hard letterbox on the same five windows: the viewport is the letterbox
    // rectangle.
    struct HardCase
    {
        // Window size first, then the expected viewport. Its height is the window less the
        // whole-number offset on both sides: 1024 - 2 * 152 = 720, and 1600 - 2 * 12 = 1576, a
        // little more than the exact 1574.2.
        int w, h;
        int x, y, vw, vh;
    };
    // The flag is static and would carry over into later tests, so its value is put back after the
    // loop. The checks in between are non-fatal and do not skip that line.
    const bool savedDirect = DisplayManager::xForceDirectAspectRatios;
    DisplayManager::xForceDirectAspectRatios = false;
    const std::vector<HardCase> hard = {
        {1366, 768, 0, 0, 1366, 768},    {1920, 1080, 0, 0, 1920, 1080}, {1280, 1024, 0, 152, 1280, 720},
        {2800, 1600, 0, 12, 2800, 1576}, {1600, 900, 0, 0, 1600, 900},
    };
    for(const HardCase& c : hard)
    {
        g->mWindowWidth = c.w;
        g->mWindowHeight = c.h;
        DisplayManager::LetterboxOffsets();
        DisplayManager::xUseHardLetterbox = true;
        DisplayManager::StdOrtho();
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], c.x) << c.w;
        EXPECT_EQ(viewport[1], c.y) << c.w;
        EXPECT_EQ(viewport[2], c.vw) << c.w;
        EXPECT_EQ(viewport[3], c.vh) << c.w;
        DisplayManager::CleanOrtho();
    }
    DisplayManager::xForceDirectAspectRatios = savedDirect;

    // Hard letterbox: a 1366x768 box in the letterbox rectangle.
    g->mWindowWidth = 1280;
    g->mWindowHeight = 1024;
    DisplayManager::LetterboxOffsets();
    DisplayManager::xUseHardLetterbox = true;
    DisplayManager::StdOrtho();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 152);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The projection spans 1366 by 768 canvas units although the window is 1280x1024, so in hard
    // mode the viewport does the scaling. The negative y term makes y grow downwards.
    EXPECT_NEAR(projection[0], 2.0f / 1366.0f, 1e-7);
    EXPECT_NEAR(projection[5], -2.0f / 768.0f, 1e-7);
    EXPECT_FLOAT_EQ(DisplayManager::xScaledOffsetY, 152.0f);
    DisplayManager::CleanOrtho();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(DisplayManager, ShaderScriptBuildsProgramsAndAliases)
{
    EngineHarness engine("shaders");
    ASSERT_TRUE(engine.Boot());
    std::string printed = engine.Diagnostics();
    DisplayManager* display = DisplayManager::Fetch();
    // lua_tonumber reads a boolean as 0, even true, so the flag is turned into 1 or 0 first.
    EXPECT_EQ(LuaNumber("gShaderScriptRan and 1 or 0"), 1);
    EXPECT_EQ(display->GetProgramCount(), 3);
    EXPECT_EQ(display->GetShaderCount(), 6);
    EXPECT_EQ(display->GetAliasCount(), 2); // the early alias added nothing
    EXPECT_NE(printed.find("==== Set shader path to Data/Shaders/Shaders.lua\n"), std::string::npos);
    EXPECT_NE(printed.find("  Programs built: 3.\n"), std::string::npos) << printed;
    // A source that cannot be read and a shader that does not compile are reported without
    // stopping the script, which still builds its three programs.
    EXPECT_NE(printed.find("Shader source Data/Shaders/NoSuchFile.frag could not be read."), std::string::npos);
    EXPECT_NE(printed.find("not_a_variable"), std::string::npos) << "the broken shader's log is printed";

    display->ActivateProgram("Underwater");
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(display->mActiveProgram, 0u);
    EXPECT_EQ(static_cast<GLuint>(current), display->mActiveProgram);
    ShaderUniform4f(display->mActiveProgram, 1, 0.5f, 0.25f, 1, "uTint");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // An unknown alias clears the active program but leaves GL's as it was.
    display->ActivateProgram("Nobody");
    // From here a zero mActiveProgram does not mean that GL draws without a program: the two
    // differ until the null alias below clears both.
    EXPECT_EQ(display->mActiveProgram, 0u);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_NE(current, 0);
    display->ActivateProgram(nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    // A second compile finds everything compiled (the broken one retries) and
    // links nothing.
    engine.Diagnostics();
    EXPECT_TRUE(RunLua("DM_CompileShaders()"));
    EXPECT_EQ(display->GetProgramConstructionList()->GetListSize(), 0);

    EXPECT_TRUE(RunLua("DM_ClearShaders()"));
    EXPECT_EQ(display->GetProgramCount(), 0);
    EXPECT_EQ(display->GetShaderCount(), 0);
    EXPECT_EQ(display->GetAliasCount(), 0);
}

namespace
{
// Both counters belong to the whole process and are not reset, so the exact values checked below
// hold for a single transition.
int xExecuted = 0;
int xExecutorsDeleted = 0;
class CountingExecutor : public RootExecutor
{
public:
    // Counting here shows that the transition manager owns the executor: the test hands it over
    // with new and does not delete it.
    ~CountingExecutor() override { xExecutorsDeleted++; }
    void Execute() override { xExecuted++; }
};
}

TEST(TransitionManager, CapturesFadesOutRunsTheExecutorAndFadesIn)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot());
    TransitionManager* transitions = TransitionManager::Fetch();
    ASSERT_NE(transitions, nullptr);
    engine.Tick();
    engine.Render();
    transitions->BeginTransition(new CountingExecutor(), true);
    // IsTransitioning covers less than every state but Idle: it is false while the capture is
    // pending, and again once the executor has run, though the fade-in still goes on.
    EXPECT_FALSE(transitions->IsTransitioning());
    engine.Tick(); // nothing moves until a frame captures the screen
    EXPECT_EQ(transitions->GetState(), TransitionManager::CapturePending);
    engine.Render();
    EXPECT_EQ(transitions->GetState(), TransitionManager::FadingOut);
    EXPECT_TRUE(transitions->IsTransitioning());

    int ticksOut = 0;
    // The limit of 100 makes a fade that never ends fail the count below instead of hanging the
    // test. Each pass ticks and then renders, so the tenth has drawn the full fade.
    while(transitions->GetState() == TransitionManager::FadingOut && ticksOut < 100)
    {
        engine.Tick();
        engine.Render();
        ticksOut++;
    }
    EXPECT_EQ(ticksOut, 10);
    EXPECT_FLOAT_EQ(transitions->GetFadeLevel(), 1.0f);
    // Full fade and execution are a tick apart: the executor runs on the next tick, once the fade
    // level has reached 1, and is deleted on that same tick.
    EXPECT_EQ(xExecuted, 0);
    engine.Tick();
    EXPECT_EQ(xExecuted, 1);
    EXPECT_EQ(xExecutorsDeleted, 1);
    EXPECT_FALSE(transitions->IsTransitioning());
    int ticksIn = 0;
    while(transitions->GetState() != TransitionManager::Idle && ticksIn < 100)
    {
        engine.Tick();
        engine.Render();
        ticksIn++;
    }
    EXPECT_EQ(ticksIn, 11); // ten ticks of fade, one to finish
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
